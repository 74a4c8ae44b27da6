// Phase matrices of one iteration: G/RT, the inverse of the matrix of
// second derivatives under the sublattice constraint, and its products
// with the gradients, against the closed forms of a regular solution.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "zuvo/equilibrium/iteration_phase_data.hpp"
#include "zuvo/newton_fixture.hpp"

namespace vn::testing {
namespace {

constexpr double kT = 1000.0;

class PhaseMatrices : public NewtonTest {
 protected:
  void SetUp() override {
    NewtonTest::SetUp();
    load_at(kPhasesTdb, "A B VA", kT);
    phase_state("ALPHA", 1, 1.0, {0.3, 0.7});
    phase_state("TWO", 0, 0.0, {0.4, 0.6, 0.25, 0.75});
    phase_state("WET", 0, 0.0, {0.2, 0.5, 0.3, 1.0});
    phase_state("DRY", 0, 0.0, {0.2, 0.8, 1.0});
    prepare();
  }
  double rt() const { return kGas * kT; }
  // Packed inverse element (i, j) of a phase record.
  double inverse(i64 loc, i64 i, i64 j) {
    const i64 n = z[loc + zpw::kMatrixDimension];
    return loadr(z[loc + zpw::kMatrixRecord] + n + iqind(i, j), z);
  }
  double vector(i64 loc, i64 kind, i64 k) {
    for (i64 v = z[loc + zpw::kVectorRecords]; v > 0; v = z[v]) {
      if (z[v + 2] == kind) return loadr(v + 2 + k, z);
    }
    ADD_FAILURE() << "no vector of kind " << kind;
    return 0.0;
  }
};

// ALPHA: G/RT = sum y_i G_i/RT + sum y ln y + y_A y_B L/RT. Its matrix has
// 1/y_i on the diagonal and L/RT off it; along the one direction (1, -1)
// that keeps the sum, the curvature is c = (1/y_A + 1/y_B - 2L/RT)/2, and
// the projected inverse is u u^T / c with u = (1, -1)/sqrt 2.
TEST_F(PhaseMatrices, BinaryPhaseInverseKeepsTheSublatticeSum) {
  for (bool on : {true, false}) {
    positive_definite(on);
    qphinv(0, 1, z, w);
    ASSERT_EQ(code(), 0) << message();
    const i64 loc = record("ALPHA");
    const double ya = 0.3, yb = 0.7, l = 6000.0 / rt();
    EXPECT_EQ(z[loc + zpw::kMatrixDimension], 2);
    EXPECT_NEAR(loadr(loc + zpw::kGibbsEnergy, z),
                (ya * 1000.0 - yb * 500.0) / rt() + ya * std::log(ya) + yb * std::log(yb) +
                    ya * yb * l,
                1e-12);
    const double c = (1.0 / ya + 1.0 / yb - 2.0 * l) / 2.0;
    EXPECT_NEAR(inverse(loc, 1, 1), 0.5 / c, 1e-12);
    EXPECT_NEAR(inverse(loc, 1, 2), -0.5 / c, 1e-12);
    EXPECT_NEAR(inverse(loc, 2, 2), 0.5 / c, 1e-12);
    EXPECT_NEAR(inverse(loc, 1, 1) + inverse(loc, 1, 2), 0.0, 1e-12);
    // Gradient and inverse times gradient.
    const double ga = 1000.0 / rt() + std::log(ya) + 1.0 + yb * l;
    const double gb = -500.0 / rt() + std::log(yb) + 1.0 + ya * l;
    EXPECT_NEAR(vector(loc, 3, 1), ga, 1e-12);
    EXPECT_NEAR(vector(loc, 3, 2), gb, 1e-12);
    EXPECT_NEAR(vector(loc, 0, 1), 0.5 * (ga - gb) / c, 1e-12);
    EXPECT_NEAR(vector(loc, 0, 2), -0.5 * (ga - gb) / c, 1e-12);
  }
}

// What a load of a phase record leaves in the iteration's phase data:
// everything a load gives, down to the charge sums and the lists per
// independent fraction.
struct LoadedHead {
  i64 loc, phase, set, n, ngroups, nsub;
  bool operator==(const LoadedHead&) const = default;
};
struct LoadedCharges {
  bool charged, charged_structure, whole_structure;
  double zbar, z2bar;
  bool operator==(const LoadedCharges&) const = default;
};
struct Loaded {
  LoadedHead head;
  LoadedCharges charges;
  std::vector<i64> counts, species, sublattice, group, fraction_species;
  std::vector<double> fractions, y, z, sites;
  bool operator==(const Loaded&) const = default;
};

Loaded loaded_now() {
  const auto& d = iteration::phase_data();
  Loaded l;
  l.head = {d.loc, d.phase, d.set, d.n, d.ngroups, d.s.nsub};
  l.charges = {d.charged, d.charged_structure, d.whole_structure, d.zbar, d.z2bar};
  l.species = d.s.species;
  l.fractions = d.s.fractions;
  for (i64 k = 0; k < d.s.nsub; ++k) l.counts.push_back(d.s.counts[static_cast<std::size_t>(k)]);
  for (i64 i = 1; i <= d.n; ++i) {
    const auto ii = static_cast<std::size_t>(i);
    l.sublattice.push_back(d.sublattice[ii]);
    l.group.push_back(d.group[ii]);
    l.fraction_species.push_back(d.species[ii]);
    l.y.push_back(d.y[ii]);
    l.z.push_back(d.z[ii]);
    l.sites.push_back(d.sites[ii]);
  }
  return l;
}

// Inside HeldPhaseLoads a record loaded again gives what the first load
// read, after loads of other records; a constitution written meanwhile is
// read only once the loads are forgotten, and after the scope closes.
TEST_F(PhaseMatrices, HeldLoadsGiveEachRecordAsRead) {
  const i64 two = record("TWO");
  const i64 wet = record("WET");
  ASSERT_TRUE(iteration::load_phase(two, z, w));
  const Loaded two_read = loaded_now();
  ASSERT_TRUE(iteration::load_phase(wet, z, w));
  const Loaded wet_read = loaded_now();
  EXPECT_EQ(two_read.y, (std::vector<double>{0.4, 0.6, 0.25, 0.75}));
  EXPECT_EQ(wet_read.y, (std::vector<double>{0.2, 0.5, 0.3}));  // B alone in sublattice 2

  const std::vector<double> moved = {0.1, 0.9, 0.5, 0.5};
  i64 set = 1;
  {
    const iteration::HeldPhaseLoads held;
    for (const i64 loc : {two, wet, two, wet, wet, two}) {
      ASSERT_TRUE(iteration::load_phase(loc, z, w));
      EXPECT_EQ(loaded_now(), loc == two ? two_read : wet_read);
    }
    gspyf(phase_index("TWO"), set, moved.data(), w);
    ASSERT_TRUE(iteration::load_phase(two, z, w));
    EXPECT_EQ(loaded_now(), two_read);
    iteration::forget_phase_loads();
    ASSERT_TRUE(iteration::load_phase(two, z, w));
    EXPECT_EQ(loaded_now().y, moved);
    ASSERT_TRUE(iteration::load_phase(wet, z, w));
    EXPECT_EQ(loaded_now(), wet_read);
  }
  gspyf(phase_index("TWO"), set, std::vector<double>{0.3, 0.7, 0.2, 0.8}.data(), w);
  ASSERT_TRUE(iteration::load_phase(two, z, w));
  EXPECT_EQ(loaded_now().y, (std::vector<double>{0.3, 0.7, 0.2, 0.8}));
  EXPECT_EQ(code(), 0) << message();
}

// Inside KeptRecordStructure the loads of a record after its first read
// only its fractions (and sums) again: after new fractions they give what a
// load outside the scope gives, also with another record loaded between.
TEST_F(PhaseMatrices, KeptRecordStructureReadsNewFractions) {
  const i64 two = record("TWO");
  const i64 wet = record("WET");
  const std::vector<double> first = {0.4, 0.6, 0.25, 0.75};
  const std::vector<double> moved = {0.1, 0.9, 0.5, 0.5};
  i64 set = 1;
  gspyf(phase_index("TWO"), set, moved.data(), w);
  ASSERT_TRUE(iteration::load_phase(two, z, w));
  const Loaded moved_read = loaded_now();
  EXPECT_EQ(moved_read.y, moved);
  gspyf(phase_index("TWO"), set, first.data(), w);
  ASSERT_TRUE(iteration::load_phase(two, z, w));
  const Loaded first_read = loaded_now();
  ASSERT_TRUE(iteration::load_phase(wet, z, w));
  const Loaded wet_read = loaded_now();
  {
    const iteration::KeptRecordStructure kept;
    ASSERT_TRUE(iteration::load_phase(two, z, w));
    EXPECT_EQ(loaded_now(), first_read);
    gspyf(phase_index("TWO"), set, moved.data(), w);
    ASSERT_TRUE(iteration::load_phase(two, z, w));
    EXPECT_EQ(loaded_now(), moved_read);
    EXPECT_EQ(loaded_now().y, moved);
    ASSERT_TRUE(iteration::load_phase(wet, z, w));
    EXPECT_EQ(loaded_now(), wet_read);
    ASSERT_TRUE(iteration::load_phase(two, z, w));
    EXPECT_EQ(loaded_now(), moved_read);
    gspyf(phase_index("TWO"), set, first.data(), w);
    ASSERT_TRUE(iteration::load_phase(two, z, w));
    EXPECT_EQ(loaded_now(), first_read);
  }
  EXPECT_EQ(code(), 0) << message();
}

// A phase whose matrix is taken in the ideal form: no inverse is formed;
// the products are y_i times the real gradient.
TEST_F(PhaseMatrices, IdealFormUsesTheFractionsForItsInverse) {
  setb(15, w.at(phase_record("ALPHA") + phw::kBits));
  qphinv(0, 1, z, w);
  ASSERT_EQ(code(), 0) << message();
  const i64 loc = record("ALPHA");
  const double ya = 0.3, yb = 0.7, l = 6000.0 / rt();
  const double ga = 1000.0 / rt() + std::log(ya) + 1.0 + yb * l;
  const double gb = -500.0 / rt() + std::log(yb) + 1.0 + ya * l;
  EXPECT_NEAR(vector(loc, 3, 1), ga, 1e-12);
  EXPECT_NEAR(vector(loc, 0, 1), ya * ga, 1e-12);
  EXPECT_NEAR(vector(loc, 0, 2), yb * gb, 1e-12);
  EXPECT_EQ(inverse(loc, 1, 1), 0.0);
}

TEST_F(PhaseMatrices, InverseOfTwoSublatticesKeepsEachSum) {
  qphinv(0, 1, z, w);
  ASSERT_EQ(code(), 0) << message();
  const i64 loc = record("TWO");
  ASSERT_EQ(z[loc + zpw::kMatrixDimension], 4);
  for (i64 i = 1; i <= 4; ++i) {
    EXPECT_NEAR(inverse(loc, i, 1) + inverse(loc, i, 2), 0.0, 1e-12) << i;
    EXPECT_NEAR(inverse(loc, i, 3) + inverse(loc, i, 4), 0.0, 1e-12) << i;
  }
}

TEST_F(PhaseMatrices, CompoundGetsOnlyItsGibbsEnergy) {
  storr(record("AB") + zpw::kStability, z, -7.0);
  qphinv(0, 1, z, w);
  ASSERT_EQ(code(), 0) << message();
  const i64 loc = record("AB");
  EXPECT_EQ(z[loc + zpw::kMatrixDimension], 0);
  EXPECT_EQ(z[loc + zpw::kMatrixRecord], 0);
  EXPECT_NEAR(loadr(loc + zpw::kGibbsEnergy, z), -20000.0 / rt(), 1e-12);
  // The stability computation is off: the value is left alone.
  EXPECT_EQ(loadr(loc + zpw::kStability, z), -7.0);
  // On: the phase's value from its calculation is stored.
  gstaba(w);
  qphinv(0, 1, z, w);
  double g = 0.0, stability = 0.0;
  gmc(phase_index("AB"), 1, g, w);
  const bool on = gstabt(stability, phase_index("AB"), 1, w);
  gstabb(w);
  ASSERT_TRUE(on);
  EXPECT_EQ(loadr(loc + zpw::kStability, z), stability);
  EXPECT_NE(stability, -7.0);
}

TEST_F(PhaseMatrices, RecordWithoutWorkRecordsIsAnError) {
  const i64 loc = record("ALPHA");
  z[loc + zpw::kMatrixRecord] = 0;
  qphinv(0, 1, z, w);
  EXPECT_EQ(code(), 1633);
  EXPECT_EQ(message(), "NO WORK RECORDS FOR A PHASE");
}

// The aqueous form: the matrix over the first sublattice without its
// vacancy is inverted as it stands (no projection) and re-expanded with a
// zero row and column for the vacancy. WET: 1/y on the diagonal of A and B,
// L/RT between them.
TEST_F(PhaseMatrices, AqueousInverseHasZeroRowAndColumnForTheVacancy) {
  const i64 loc = record("WET");
  double* e = qmat.at(kScratchE);
  qinvaq(loc, qmat.at(kScratchA), qmat.at(kScratchB), qmat.at(kScratchS), qmat.at(kScratchD), e,
         z, w);
  ASSERT_EQ(code(), 0) << message();
  // Constituent order of REZ in the first sublattice: A, B, VA.
  const double haa = 1.0 / 0.2, hbb = 1.0 / 0.5, hab = 3000.0 / rt();
  const double det = haa * hbb - hab * hab;
  auto inv = [&](i64 i, i64 j) { return e[iqind(i, j) - 1]; };
  EXPECT_NEAR(inv(1, 1), hbb / det, 1e-12);
  EXPECT_NEAR(inv(2, 2), haa / det, 1e-12);
  EXPECT_NEAR(inv(1, 2), -hab / det, 1e-12);
  for (i64 k = 1; k <= 3; ++k) {
    EXPECT_EQ(inv(3, k), 0.0) << k;
    EXPECT_EQ(inv(k, 3), 0.0) << k;
  }
}

// A phase given the aqueous form without a vacancy: the calculation is
// abandoned with the reason; the process goes on.
TEST_F(PhaseMatrices, AqueousFormWithoutVacancyIsAnError) {
  qinvaq(record("DRY"), qmat.at(kScratchA), qmat.at(kScratchB), qmat.at(kScratchS),
         qmat.at(kScratchD), qmat.at(kScratchE), z, w);
  EXPECT_EQ(code(), 1634);
  EXPECT_EQ(message(), "*** Fatal Error, No Vacancies in Aqueous Phase");
  EXPECT_EQ(std::string(trim_blanks(fel2.name)), "QINVAQ");
}

}  // namespace
}  // namespace vn::testing

namespace vn::testing {
namespace {

// A phase of ions, (A+2,A+3)1(B-2,VA)2: its inverse keeps both sublattice
// sums and the charge, 2 y(A+2) + 3 y(A+3) - 4 y(B-2), whatever the
// fractions change by.
constexpr const char* kIonTdb =
    " TYPE_DEFINITION % SEQ * !\n"
    " ELEMENT /- ELECTRON_GAS 0 0 0 !\n"
    " ELEMENT VA VACUUM 0 0 0 !\n"
    " ELEMENT A SOLID 10 0 0 !\n"
    " ELEMENT B SOLID 20 0 0 !\n"
    " SPECIES A+2 A1/+2 !\n"
    " SPECIES A+3 A1/+3 !\n"
    " SPECIES B-2 B1/-2 !\n"
    " PHASE ION % 2 1 2 !\n"
    " CONSTITUENT ION :A+2,A+3 : B-2,VA : !\n"
    " PARAMETER G(ION,A+2:B-2;0) 298.15 -10000; 6000 N !\n"
    " PARAMETER G(ION,A+3:B-2;0) 298.15 -12000; 6000 N !\n"
    " PARAMETER G(ION,A+2:VA;0) 298.15 1000; 6000 N !\n"
    " PARAMETER G(ION,A+3:VA;0) 298.15 3000; 6000 N !\n"
    " PARAMETER L(ION,A+2,A+3:B-2;0) 298.15 2000; 6000 N !\n";

TEST_F(NewtonTest, ChargedPhaseInverseKeepsSumsAndCharge) {
  load_at(kIonTdb, "A B VA /-", 1000.0);
  phase_state("ION", 1, 1.0, {0.6, 0.4, 0.6, 0.4});
  prepare();
  const i64 loc = record("ION");
  ASSERT_TRUE(phase_need_charge_constraint(loc, z, w));
  for (bool on : {true, false}) {
    positive_definite(on);
    qphinv(0, 1, z, w);
    ASSERT_EQ(code(), 0) << message();
    const i64 n = z[loc + zpw::kMatrixDimension];
    ASSERT_EQ(n, 4);
    const i64 first = z[loc + zpw::kMatrixRecord] + n;
    auto inv = [&](i64 i, i64 j) { return loadr(first + iqind(i, j), z); };
    const double charge[4] = {2.0, 3.0, -4.0, 0.0};
    double largest = 0.0;
    for (i64 j = 1; j <= 4; ++j) {
      EXPECT_NEAR(inv(1, j) + inv(2, j), 0.0, 1e-12) << j;
      EXPECT_NEAR(inv(3, j) + inv(4, j), 0.0, 1e-12) << j;
      double c = 0.0;
      for (i64 i = 1; i <= 4; ++i) {
        c += charge[i - 1] * inv(i, j);
        largest = std::max(largest, std::fabs(inv(i, j)));
      }
      EXPECT_NEAR(c, 0.0, 1e-12) << j;
    }
    EXPECT_GT(largest, 1e-3);  // not trivially zero
  }
}

}  // namespace
}  // namespace vn::testing
