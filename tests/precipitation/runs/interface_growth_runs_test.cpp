// A run end to end with growth model 4 (interface compositions solved at
// every radius) on the ternary A-B-C with the interstitial C: an ideal
// FCC_A1 (A,B)(C,VA) beside the carbide-like ABC (A,B)(C,VA), whose
// start equilibrium the run's default start values find. Every element's
// balance between the matrix and the particles holds in every stored
// record, and the particles grow.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "precipitation/runs/binary_run_fixture.hpp"

namespace vn::testing {
namespace {

// The fixture adds a three-element database to the binary one's folder, sets up a single ABC
// precipitate in FCC_A1 through the host's setters, and gives it a starting size distribution and
// volume fraction. The test then runs to the end time and reads the result file image by image
// into a workspace of its own, walking the chain of states in each image from the start state to
// the newest. SetUp has to come first, since set_up_ternary opens the database by the name
// registered there. A failed ASSERT leaves just the function it stands in, so each caller checks
// HasFatalFailure before going on.
class TernaryRun : public BinaryRun {
 protected:
  void SetUp() override {
    BinaryRun::SetUp();
    if (HasFatalFailure()) return;
    const std::filesystem::path tdb = folder_ / "abcprec.tdb";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before anything can read it.
    std::ofstream(tdb) << " TYPE_DEFINITION % SEQ * !\n"
                          " ELEMENT VA VACUUM 0 0 0 !\n"
                          " ELEMENT A FCC_A1 10 0 0 !\n"
                          " ELEMENT B FCC_A1 20 0 0 !\n"
                          " ELEMENT C GRAPHITE 12 0 0 !\n"
                          " ZEROVOLUME_SPECIES C VA !\n"
                          " PHASE FCC_A1 % 2 1 1 !\n"
                          " CONSTITUENT FCC_A1 :A,B : C,VA : !\n"
                          " PHASE ABC % 2 1 1 !\n"
                          " CONSTITUENT ABC :A,B : C,VA : !\n"
                          " PARAMETER G(ABC,A:C;0) 298.15 -10000; 6000 N !\n"
                          " PARAMETER G(ABC,B:C;0) 298.15 -60000; 6000 N !\n"
                          " PARAMETER G(ABC,A:VA;0) 298.15 20000; 6000 N !\n"
                          " PARAMETER G(ABC,B:VA;0) 298.15 20000; 6000 N !\n"
                          " PARAMETER MQ(FCC_A1&A,A:VA;0) 298.15 -200000; 6000 N !\n"
                          " PARAMETER MQ(FCC_A1&B,A:VA;0) 298.15 -190000; 6000 N !\n"
                          " PARAMETER MQ(FCC_A1&C,A:VA;0) 298.15 -150000; 6000 N !\n"
                          " ENDOFFILE !\n";
    // Opened for appending, so that the entries already in the list stay beside the new one.
    std::ofstream(folder_ / "data" / "vn_initd.tdb", std::ios::app) << "ABCPREC " + tdb.string() + " A-B-C !\n";
    forget_databases();
  }

  void set_up_ternary(const std::array<double, 3>& x0, double end_time) {
    ASSERT_EQ(::ftinit(), 0);
    const std::string db = "ABCPREC";
    const std::string elements = "A B C";
    std::int64_t three = 3;
    std::int64_t one = 1;
    std::int64_t bulk = 0;
    // The database is read with VA, the interstitial sublattices' vacancy.
    const std::string with_va = elements + " VA";
    // VA counts as a name here, which makes four; the element selection and the composition below
    // take the three real elements.
    std::int64_t four = three + 1;
    ASSERT_EQ(::ftspd(db.data(), with_va.data(), &four, len(db), len(with_va)), 0) << module_message();
    std::int64_t classes[] = {1};
    ASSERT_EQ(::ftsuda(&one, classes, &three), 0) << module_message();
    ASSERT_EQ(::ftsdef(), 0) << module_message();
    ASSERT_EQ(::ftsele(elements.data(), &three, len(elements)), 0) << module_message();
    const std::string abc = "ABC";
    ASSERT_EQ(::ftspre(&one, abc.data(), len(abc)), 0) << module_message();
    const std::string fcc = "FCC_A1";
    ASSERT_EQ(::ftsmat(fcc.data(), len(fcc)), 0) << module_message();
    // The setter takes a pointer to non-const values, hence the copy of the const argument.
    std::array<double, 3> x = x0;
    ASSERT_EQ(::ftscom(elements.data(), x.data(), &three, len(elements)), 0) << module_message();
    const std::string a = "A";
    ASSERT_EQ(::ftsdpc(a.data(), len(a)), 0) << module_message();
    double vm = kVm;
    ASSERT_EQ(::ftsmvol(&vm), 0) << module_message();
    ASSERT_EQ(::ftspvol(&vm, abc.data(), &bulk, len(abc)), 0) << module_message();
    double sigma = kSigma;
    ASSERT_EQ(::ftsfse(&sigma, abc.data(), &bulk, len(abc)), 0) << module_message();
    std::int64_t model = 0;
    ASSERT_EQ(::ftsnuc(&model, abc.data(), &bulk, len(abc)), 0) << module_message();
    std::int64_t growth = 4;
    std::int64_t interface = 0;
    ASSERT_EQ(::ftsgrmd(&growth, &interface, abc.data(), &bulk, len(abc)), 0) << module_message();
    double mobility = 1.0;
    ASSERT_EQ(::ftspbm(&mobility, abc.data(), &bulk, len(abc)), 0) << module_message();
    stempk(root(), 1000.0, pw());
    sftime(root(), end_time, pw());
    // Two radii bound one interval, so one value goes with them: the particles start in a narrow
    // band of one percent either side of 1e-7.
    std::vector<double> radii = {0.99e-7, 1.01e-7};
    std::vector<double> values = {1.0};
    std::int64_t two = 2;
    double fraction = 1e-4;
    ASSERT_EQ(::ftsipsd(&two, radii.data(), values.data(), abc.data(), &bulk, len(abc)), 0) << module_message();
    ASSERT_EQ(::ftsifra(&fraction, abc.data(), &bulk, len(abc)), 0) << module_message();
  }
};

TEST_F(TernaryRun, EveryElementBalancedWithGrowthFromInterfaceCompositions) {
  // In the order A, B, C the fractions add up to one: 0.888 + 0.10 + 0.012 = 1.
  set_up_ternary({0.888, 0.10, 0.012}, 1e-3);
  if (HasFatalFailure()) return;
  EXPECT_EQ(run(), 1) << module_message();
  std::vector<i64> image(static_cast<std::size_t>(kPrecipitationWords), 0);
  const Ws iw(image.data(), kPrecipitationWords);
  // The first read is made with mode 0 and the later ones with mode 1; a negative mode coming back
  // ends the loop.
  i64 mode = 0;
  int judged = 0;
  double last_time = -1.0;
  std::vector<double> mean_radii;
  for (int entries = 0; entries < 100000; ++entries) {
    i64 entry = 0;
    tkread(mode, iw, entry);
    if (mode < 0) break;
    mode = 1;
    // The root is taken afresh from each image, because the addresses below are positions within
    // that image.
    const i64 r = iw[kRootWord];
    const PrecipitationConditionView c = condition_of(r, iw);
    const double n = c[pcond::kSystemSize];
    i64 l = ClassView(iw, RootView(iw, r)[proot::kFirstClass])[pclass::kStartState];
    for (int k = 0; l > 0 && k < 100000; ++k, l = StateView(iw, l)[pstate::kNewerCopy]) {
      const StateView state(iw, l);
      const TimeView tr(iw, state[pstate::kTimeRecord]);
      // A state whose time is not past the last one judged is skipped, so states met again in a
      // later image count once. Starting from -1 lets a record at time 0 through.
      if (double(tr[ptime::kTime]) <= last_time) continue;
      last_time = tr[ptime::kTime];
      std::array<double, 3> held{};
      for (const i64 y : chain<SizeClass>(iw, state[pstate::kFirstSizeClass])) {
        const SizeClassView z(iw, y);
        if (z[psize::kParticles] <= 0.0) continue;
        for (i64 e = 1; e <= 3; ++e) held[static_cast<std::size_t>(e - 1)] += z[nth(psize::kElementMoles, e)];
      }
      for (i64 e = 1; e <= 3; ++e) {
        // The expected moles follow from the alloy composition: for a system size of 1, C has
        // 0.012 in total and may be off by 1.2e-12.
        const double total = n * double(c[nth(pcond::kAlloyComposition, e)]);
        const double matrix = double(tr[ptime::kMatrixMoles]) * double(tr[nth(ptime::kMatrixComposition, e)]);
        EXPECT_NEAR(matrix + held[static_cast<std::size_t>(e - 1)], total, 1e-10 * total)
            << "element " << e << " t = " << last_time;
      }
      ++judged;
      // The start record has no mean radius yet.
      if (state[pstate::kMeanRadius] > 0.0) mean_radii.push_back(state[pstate::kMeanRadius]);
    }
  }
  EXPECT_GE(judged, 3);
  // The particles grow: the matrix around them is supersaturated in B and C.
  ASSERT_GE(mean_radii.size(), 2u);
  // The comparison is strict, so it needs the two separate entries asserted above; with one entry,
  // front and back would be the same value.
  EXPECT_GT(mean_radii.back(), mean_radii.front());
}

}  // namespace
}  // namespace vn::testing
