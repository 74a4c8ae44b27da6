// Phase data and paraequilibrium through the host interface: the element
// table, a phase's Gibbs energy and its derivatives on the public Cu-Ni
// database, and the paraequilibrium's reordering of the host's elements.
#include <dlfcn.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "api/host_session_fixture.hpp"
#include "api/library_exports.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/stepmap/paraequilibrium.hpp"

namespace vn::testing {
namespace {

// What the paraequilibrium stand-in received while `active`.
struct ParaCall {
  bool active = false;
  i64 calls = 0;
  i64 mode = 0;
  std::vector<i64> interstitials;
  std::vector<double> composition;
  double temperature = 0.0;
};
ParaCall& para() {
  static ParaCall c;
  return c;
}

}  // namespace
}  // namespace vn::testing

namespace vn {

// Stands in front of the library's paraequilibrium while a test asks so:
// records its arguments, answers 10·k for system component k, and
// suspends every phase record of the current equilibrium.
void qparade(i64 mode, i64 matrix, i64 matrix_set, i64 precipitate, i64 precipitate_set, i64 ni,
             const i64* interstitials, const double* composition, double t, double& np,
             double* xp, double* xim, double* xip, double* amu, double* work, Ws w, Ws g) {
  auto& c = testing::para();
  if (!c.active) {
    using Fn = void (*)(i64, i64, i64, i64, i64, i64, const i64*, const double*, double, double&,
                        double*, double*, double*, double*, double*, Ws, Ws);
    static const Fn library = [] {
      Dl_info info{};
      dladdr(reinterpret_cast<void*>(&qparade), &info);
      return testing::next_definition<Fn>(info.dli_sname);
    }();
    library(mode, matrix, matrix_set, precipitate, precipitate_set, ni, interstitials,
            composition, t, np, xp, xim, xip, amu, work, w, g);
    return;
  }
  ++c.calls;
  c.mode = mode;
  c.interstitials.assign(interstitials, interstitials + ni);
  const i64 m = nelnova(g);
  c.composition.assign(composition, composition + m);
  c.temperature = t;
  np = 0.25;
  for (i64 k = 1; k <= m; ++k) xp[k - 1] = 10.0 * static_cast<double>(k);
  const i64 eq = iqpreq(w);
  for (i64 p = w[eq + eqw::kPhases]; p > 0; p = w[p]) w[p + zpw::kStatus] = kStatusSuspended;
}

}  // namespace vn

namespace vn::testing {
namespace {

class PhaseDataTest : public HostSession {
 protected:
  void SetUp() override {
    HostSession::SetUp();
    read_system(shared_tdb("cuni_nims.tdb"), "CU NI");
  }
  void TearDown() override {
    para() = ParaCall{};
    HostSession::TearDown();
  }

  static void at_temperature(double t) {
    const double tp[2] = {t, 1e5};
    puttp(tp, host::rez());
  }
  static i64 py(const std::string& phase, std::vector<double> y) {
    return ::cfg5py(phase.data(), y.data(), text_len(phase));
  }
  static i64 gd(const std::string& phase, std::vector<double>& first, std::vector<double>& second) {
    return ::cfg5gd(phase.data(), first.data(), second.data(), text_len(phase));
  }
  static double g_of(const std::vector<double>& y) {
    std::vector<double> first(8), second(16);
    EXPECT_EQ(py("FCC_A1", y), 0);
    EXPECT_EQ(gd("FCC_A1", first, second), 0) << message();
    return first[0];
  }
};

TEST_F(PhaseDataTest, ElementTableIsCountedAndNamedFromTheElectronOn) {
  i64 count = 0;
  EXPECT_EQ(::cfg5gn(&count), 0);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(fel1.code, 0);

  // Entries of two characters hold no NUL after a two-character name.
  std::string narrow(2 * 4, '*');
  EXPECT_EQ(::cfg5ge(narrow.data(), 2), 0);
  EXPECT_EQ(narrow, "/-VACUNI");
  // Wider entries: name, NUL, blanks, and a NUL in the last character.
  std::string wide(5 * 4, '*');
  EXPECT_EQ(::cfg5ge(wide.data(), 5), 0);
  EXPECT_EQ(wide.substr(10, 5), std::string("CU\0 \0", 5));
  EXPECT_EQ(wide.substr(0, 5), std::string("/-\0 \0", 5));
  EXPECT_EQ(fel1.code, 0);
}

TEST_F(PhaseDataTest, GibbsEnergyOfFccMatchesTheReferenceAndCentralDifferences) {
  at_temperature(1000.0);
  const std::vector<double> y{0.5, 0.5, 1.0};
  // Unused places keep what the host put there.
  const double mark = -12345.0;
  std::vector<double> first(8, mark), second(12, mark);
  ASSERT_EQ(py("fcc_a1", y), 0) << message();
  ASSERT_EQ(gd("FCC_A1", first, second), 0) << message();
  EXPECT_NEAR(first[0], -48456.858, 0.1);
  EXPECT_EQ(first[4], mark);
  EXPECT_EQ(second[6], mark);

  // The vacancy alone on its sublattice cannot be moved: differences in the
  // fractions of CU and NI.
  const double h = 1e-5;
  for (std::size_t k = 0; k < 2; ++k) {
    std::vector<double> up = y, down = y;
    up[k] += h;
    down[k] -= h;
    const double numeric = (g_of(up) - g_of(down)) / (2 * h);
    EXPECT_NEAR(first[k + 1], numeric, 1e-6 * std::max(1.0, std::abs(numeric))) << k;
  }
  // Second derivatives row by row: (1,1) (1,2) (1,3) (2,2) (2,3) (3,3).
  for (std::size_t k = 0; k < 2; ++k) {
    for (std::size_t l = k; l < 2; ++l) {
      const std::size_t at = k == 0 ? l : 3;
      std::vector<double> up = y, down = y, f(8), s(12);
      up[l] += h;
      down[l] -= h;
      ASSERT_EQ(py("FCC_A1", up), 0);
      ASSERT_EQ(gd("FCC_A1", f, s), 0);
      const double high = f[k + 1];
      ASSERT_EQ(py("FCC_A1", down), 0);
      ASSERT_EQ(gd("FCC_A1", f, s), 0);
      const double numeric = (high - f[k + 1]) / (2 * h);
      EXPECT_NEAR(second[at], numeric, 1e-5 * std::max(1.0, std::abs(numeric))) << k << l;
    }
  }
}

TEST_F(PhaseDataTest, CompositionSetSuffixCalculatesThatSet) {
  at_temperature(1000.0);
  const Ws rez = host::rez();
  i64 fcc = 0;
  gspha("FCC_A1", fcc, rez);
  i64 set = 2;
  newcs(fcc, set, rez);
  ASSERT_EQ(fel1.code, 0) << message();
  ASSERT_EQ(set, 2);
  std::vector<double> y2{0.9, 0.1, 1.0};
  gspyf(fcc, set, y2.data(), rez);
  ASSERT_EQ(py("FCC_A1", {0.5, 0.5, 1.0}), 0);

  std::vector<double> first(8), second(12);
  ASSERT_EQ(gd("FCC_A1#2", first, second), 0) << message();
  const double g2 = first[0];
  ASSERT_EQ(gd("FCC_A1", first, second), 0);
  EXPECT_GT(std::abs(first[0] - g2), 100.0);
  EXPECT_NEAR(g_of(y2), g2, 1e-6);
}

TEST_F(PhaseDataTest, RefusedPhaseAndUnknownNameGiveTheirErrors) {
  std::vector<double> first(8), second(12);
  const Ws rez = host::rez();
  i64 fcc = 0;
  gspha("FCC_A1", fcc, rez);
  i64 lokph = 0;
  ixind(fcc, rezh::kPhaseTable, lokph, rez);
  clrb(phase_bit::kCalculated, rez.at(lokph + phw::kBits));
  setb(phase_bit::kNeverFast, rez.at(lokph + phw::kBits));
  EXPECT_EQ(gd("FCC_A1", first, second), 1333);
  EXPECT_EQ(routine(), "CFG5GD");
  EXPECT_EQ(message(), "NO TURBO FOR THIS PHASE");
  clrb(phase_bit::kNeverFast, rez.at(lokph + phw::kBits));
  reserr();

  const i64 code = gd("NO_SUCH_PHASE", first, second);
  EXPECT_NE(code, 0);
  EXPECT_EQ(code, fel1.code);
}

TEST_F(PhaseDataTest, InterfacialEnergyLeavesTheEstimatesErrorAndNamesAreLookedUp) {
  std::vector<double> x{0.4, 0.6};
  double sigma = -1.0, a = 0.0, b = 0.0, t = 1000.0;
  i64 dependent = 1;
  EXPECT_EQ(::cfsigma(&sigma, "FCC_A1", "LIQUID", &dependent, &t, x.data(), &a, &b, 6, 6), 0);
  EXPECT_NE(fel1.code, 0);  // the estimate's own failure stays pending
  reserr();
  EXPECT_NE(::cfsigma(&sigma, "NOPE", "LIQUID", &dependent, &t, x.data(), &a, &b, 4, 6), 0);
}

class ParaequilibriumTest : public PhaseDataTest {
 protected:
  i64 cpe(const std::string& elements, const std::string& interstitials, std::vector<double> x,
          std::vector<double>& results) {
    i64 mode = 1;
    double t = 1100.0;
    std::vector<double> a(4), b(4), c(4);
    const std::string one = "FCC_A1", two = "LIQUID";
    return ::cfcpe(&mode, one.data(), two.data(), elements.data(), interstitials.data(),
                   x.data(), &t, results.data(), &scalar_, a.data(), b.data(), c.data(),
                   text_len(one), text_len(two), text_len(elements), text_len(interstitials));
  }
  double scalar_ = 0.0;
};

TEST_F(ParaequilibriumTest, HostOrderIsKeptAndStatusesAreRestored) {
  para().active = true;
  const Ws rova3 = host::rova3();
  const i64 eq = iqpreq(rova3);
  std::vector<i64> before;
  for (i64 p = rova3[eq + eqw::kPhases]; p > 0; p = rova3[p]) before.push_back(rova3[p + zpw::kStatus]);
  ASSERT_FALSE(before.empty());

  std::vector<double> results(2, 0.0);
  ASSERT_EQ(cpe("NI CU", "NI", {0.3, 0.7}, results), 0) << message();
  ASSERT_EQ(para().calls, 1);
  EXPECT_EQ(para().composition, (std::vector<double>{0.7, 0.3}));  // system order CU, NI
  EXPECT_EQ(para().interstitials, (std::vector<i64>{2}));
  EXPECT_DOUBLE_EQ(para().temperature, 1100.0);
  EXPECT_EQ(results, (std::vector<double>{20.0, 10.0}));  // NI's result first
  EXPECT_DOUBLE_EQ(scalar_, 0.25);
  std::vector<i64> after;
  for (i64 p = rova3[eq + eqw::kPhases]; p > 0; p = rova3[p]) after.push_back(rova3[p + zpw::kStatus]);
  EXPECT_EQ(after, before);
}

TEST_F(ParaequilibriumTest, ElementListsAreCheckedBeforeAnythingRuns) {
  para().active = true;
  std::vector<double> results(3, 0.0);
  struct Case {
    const char* elements;
    const char* interstitials;
    i64 code;
    const char* message;
  };
  for (const Case& c : {Case{"CU  NI", "NI", 9201, "wrong number of elements"},
                        Case{"CU", "NI", 9201, "wrong number of elements"},
                        Case{"CU NI", "  ", 9202, "no interstitial elements"}}) {
    reserr();
    EXPECT_EQ(cpe(c.elements, c.interstitials, {0.5, 0.5, 0.0}, results), c.code) << c.elements;
    EXPECT_EQ(routine(), "cfcpe");
    EXPECT_EQ(message(), c.message);
  }
  EXPECT_EQ(para().calls, 0);
}

TEST_F(ParaequilibriumTest, MoreThanFiveHundredPhaseRecordsAreRefused) {
  para().active = true;
  const Ws rova3 = host::rova3();
  const i64 eq = iqpreq(rova3);
  i64 last = rova3[eq + eqw::kPhases];
  while (rova3[last] > 0) last = rova3[last];
  // 500 more records chained behind the last one, in words nothing uses.
  const i64 base = 4'900'000;
  rova3[last] = base;
  for (i64 k = 0; k < 500; ++k) rova3[base + 30 * k] = k < 499 ? base + 30 * (k + 1) : 0;
  std::vector<double> results(2, 0.0);
  const i64 code = cpe("CU NI", "NI", {0.5, 0.5}, results);
  rova3[last] = 0;
  for (i64 k = 0; k < 500; ++k) rova3[base + 30 * k] = 0;
  EXPECT_NE(code, 0);
  EXPECT_EQ(code, fel1.code);
  EXPECT_EQ(para().calls, 0);
}

}  // namespace
}  // namespace vn::testing

namespace vn::testing {
namespace {

TEST(HostDiffusionAndPhaseDataExports, EveryRoutineIsExportedUnderItsName) {
  const std::set<std::string> exported = exported_names();
  ASSERT_FALSE(exported.empty());
  for (const char* name :
       {"cfder", "cfdeg", "cfdep", "cfdec", "cfd_enter_grid", "cfd_enter_compositions",
        "cfd_f_2_y", "cfdegc", "cfdebc", "cfdege", "cfdsst", "cfdssc", "cfdsr", "cfdmon",
        "cfdsw", "cfdrw", "cfdnumts", "cfdlts", "cfdsts", "cfdlp", "cfdri", "cfdgic", "cfdcyf",
        "cfisip", "cfdzep", "cfg5gn", "cfg5ge", "cfg5py", "cfg5gd", "cfsigma", "cfcpe",
        "cfpprw"}) {
    EXPECT_TRUE(exported.contains(name)) << name;
  }
}

}  // namespace
}  // namespace vn::testing
