// An ordered precipitate in its own disordered matrix, gamma' (FCC_L12) in
// gamma, on the public Ni-Cr-Al database as read (FCC_L12 with FCC_A1 as
// its disordered part): the matrix may be named by either name, and the
// equilibrium of the alloy at the start of a run puts gamma and gamma' into
// two sets of FCC_L12 in the amounts of the alloy's equilibrium, computed
// here at the vn prompt.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "precipitation/core/growth_rates.hpp"
#include "precipitation/core/rova3_helpers.hpp"
#include "precipitation/host/host_checks.hpp"
#include "precipitation/precipitation.hpp"
#include "precipitation/runs/precipitation_host_fixture.hpp"
#include "rez/data/elements.hpp"
#include "rez/data/outside_services.hpp"
#include "rez/data/phase_queries.hpp"
#include "rez/data/setter_entries.hpp"
#include "support/engine_workspaces.hpp"
#include "support/support.hpp"

namespace vn::testing {
namespace {

constexpr double kT = 1073.0;
constexpr double kXal = 0.098;
constexpr double kXcr = 0.083;
// The first steps of a run, in which gamma' nucleates.
constexpr double kNucleationEnd = 1e-2;
// A run long enough for gamma' to reach its equilibrium amount and coarsen.
constexpr double kCoarseningEnd = 1e6;
// Nickel's molar volume (fcc, a = 0.352 nm), taken for matrix and
// precipitate alike so that the volume fraction is gamma''s share of the
// atoms; and a coherent gamma/gamma' interfacial energy.
constexpr double kVm = 6.57e-6;
constexpr double kSigma = 0.025;

// The values "NAME=value" that SHOW_VALUE printed.
std::map<std::string, double> shown(const std::string& out) {
  std::map<std::string, double> v;
  const std::regex pair(R"(([A-Z_]+\([A-Z_0-9#,]+\))=([-+0-9.E]+))");
  for (auto it = std::sregex_iterator(out.begin(), out.end(), pair); it != std::sregex_iterator(); ++it)
    v[(*it)[1].str()] = std::stod((*it)[2].str());
  return v;
}

// The results of gamma' read through the host's getters under one name.
struct HostSeries {
  std::int64_t count = -1;
  std::vector<double> times, fractions, densities, radii;
};

HostSeries read_back(const std::string& name) {
  HostSeries s;
  std::int64_t bulk = 0;
  const auto length = static_cast<std::int64_t>(name.size());
  EXPECT_EQ(::ftgnts2(name.data(), &bulk, &s.count, length), 0);
  const std::size_t n = static_cast<std::size_t>(std::max<std::int64_t>(s.count, 0));
  s.times.assign(10'000, 0.0);
  s.fractions.assign(10'000, 0.0);
  s.densities.assign(10'000, 0.0);
  s.radii.assign(10'000, 0.0);
  std::int64_t nt = -1, nr = -1;
  EXPECT_EQ(::ftrtim2(name.data(), &bulk, s.times.data(), &nt, length), 0) << name;
  EXPECT_EQ(::ftrvfp(name.data(), &bulk, s.fractions.data(), nullptr, length), 0) << name;
  EXPECT_EQ(::ftrndp(name.data(), &bulk, s.densities.data(), nullptr, length), 0) << name;
  EXPECT_EQ(::ftrmpr(name.data(), &bulk, s.radii.data(), &nr, length), 0) << name;
  EXPECT_EQ(nt, s.count) << name;
  EXPECT_EQ(nr, s.count) << name;
  for (std::vector<double>* v : {&s.times, &s.fractions, &s.densities, &s.radii}) v->resize(n);
  return s;
}

class OrderedPrecipitate : public PrecipitationHost {
 protected:
  void SetUp() override {
    HostSession::SetUp();
    if (HasFatalFailure()) return;
    fresh_module();
    std::ofstream(folder_ / "data" / "vn_initd.tdb", std::ios::app)
        << "NICRAL " + shared_tdb("nicral_kawin.tdb") + " Ni-Cr-Al !\n";
    forget_databases();
  }
  void TearDown() override {
    fresh_module();
    HostSession::TearDown();
  }
  // The system, one FCC_L12 precipitate and the matrix by the name given.
  void set_up(const std::string& matrix) {
    ASSERT_EQ(::ftinit(), 0);
    const std::string db = "NICRAL";
    const std::string with_va = "AL CR NI VA";
    const std::string elements = "AL CR NI";
    std::int64_t one = 1, three = 3, four = 4;
    ASSERT_EQ(::ftspd(db.data(), with_va.data(), &four, len(db), len(with_va)), 0) << module_message();
    std::int64_t classes[] = {1};
    ASSERT_EQ(::ftsuda(&one, classes, &three), 0) << module_message();
    ASSERT_EQ(::ftsdef(), 0) << module_message();
    ASSERT_EQ(::ftsele(elements.data(), &three, len(elements)), 0) << module_message();
    const std::string l12 = "FCC_L12";
    ASSERT_EQ(::ftspre(&one, l12.data(), len(l12)), 0) << module_message();
    ASSERT_EQ(::ftsmat(matrix.data(), len(matrix)), 0) << module_message();
  }
  // The amount of gamma' in the alloy's equilibrium at temperature t,
  // computed at the vn prompt; -1 when it was not shown.
  static double gamma_prime_at_the_vn_prompt(double t) {
    ConsoleRunner console;
    console.start();
    const RunResult eq = console.run(
        "GOTO_MODULE TDB\nSWITCH_DATABASE USER " + shared_tdb("nicral_kawin.tdb") +
        "\nDEFINE_ELEMENTS AL CR NI VA\nGET_DATA\nGOTO_MODULE ROVA3\n"
        "SET_CONDITION T=" + std::to_string(t) + " P=101325 N=1 X(AL)=0.098 X(CR)=0.083\nCOMPUTE_EQUILIBRIUM\n"
        "SHOW_VALUE NP(FCC_L12#1) NP(FCC_L12#2) X(FCC_L12#2,AL)\nEXIT\n");
    console.finish();
    std::map<std::string, double> v = shown(eq.out);
    EXPECT_EQ(v.count("NP(FCC_L12#2)"), 1u) << eq.out;
    if (v.count("NP(FCC_L12#2)") != 1) return -1.0;
    // gamma' is the minor state at this composition.
    return std::min(v["NP(FCC_L12#1)"], v["NP(FCC_L12#2)"]);
  }
  // The composition of the alloy and the growth model for many elements.
  void alloy_and_growth_model() {
    const std::string elements = "AL CR NI";
    const std::string l12 = "FCC_L12";
    std::int64_t three = 3, bulk = 0, growth = pgrowth::kMobilities, interface = 0;
    std::array<double, 3> x = {kXal, kXcr, 1.0 - kXal - kXcr};
    ASSERT_EQ(::ftscom(elements.data(), x.data(), &three, len(elements)), 0) << module_message();
    ASSERT_EQ(::ftsdpc("NI", 2), 0) << module_message();
    ASSERT_EQ(::ftsgrmd(&growth, &interface, l12.data(), &bulk, len(l12)), 0) << module_message();
  }
  // The amount of gamma' in the alloy's equilibrium, and the system with
  // the alloy and the growth model for many elements.
  void alloy_with_gamma_prime(double& gamma_prime) {
    gamma_prime = gamma_prime_at_the_vn_prompt(kT);
    ASSERT_GT(gamma_prime, 0.05);
    set_up("FCC_A1");
    if (HasFatalFailure()) return;
    alloy_and_growth_model();
  }
  // An isothermal run at kT from time 0 to `end`, ended without error.
  static void run_until(double end) {
    double t = kT;
    ASSERT_EQ(::ftstem(&t), 0);
    ASSERT_EQ(::ftseti(&end), 0);
    ASSERT_EQ(::ftssim(), 0) << module_message();
    EXPECT_FALSE(error_pending()) << trim_blanks(fel2.message);
  }
  // The settings of the coarsening run: gamma' nucleates and grows with the
  // computed kinetic factor, nickel's molar volume and a coherent
  // interfacial energy.
  void coarsening_settings() {
    const std::string l12 = "FCC_L12";
    std::int64_t bulk = 0, growth = pgrowth::kComputedFactor, interface = 0, nucleation = 1;
    double vm = kVm, sigma = kSigma;
    ASSERT_EQ(::ftsgrmd(&growth, &interface, l12.data(), &bulk, len(l12)), 0) << module_message();
    ASSERT_EQ(::ftsnuc(&nucleation, l12.data(), &bulk, len(l12)), 0) << module_message();
    ASSERT_EQ(::ftsmvol(&vm), 0) << module_message();
    ASSERT_EQ(::ftspvol(&vm, l12.data(), &bulk, len(l12)), 0) << module_message();
    ASSERT_EQ(::ftsfse(&sigma, l12.data(), &bulk, len(l12)), 0) << module_message();
  }
  // gamma', named "FCC_L12" by the host and put by the run into a set of
  // its own, read back under the host's name as under the set's name: the
  // same records, the volume fraction at the end the alloy's equilibrium
  // amount of gamma'.
  static void read_back_under_both_names(double gamma_prime) {
    const Ws w = tkapid.workspace();
    const i64 precipitate = RootView(w, w[kRootWord])[proot::kFirstPrecipitate];
    ASSERT_EQ(PrecipitateView(w, precipitate)[pprec::kSet], 2);
    const HostSeries given = read_back("FCC_L12");
    ASSERT_GT(given.count, 0) << module_message();
    EXPECT_NEAR(given.fractions.back(), gamma_prime, 0.02 * gamma_prime);
    const HostSeries set = read_back("FCC_L12#2");
    EXPECT_EQ(set.count, given.count);
    EXPECT_EQ(set.times, given.times);
    EXPECT_EQ(set.fractions, given.fractions);
    EXPECT_EQ(set.densities, given.densities);
    EXPECT_EQ(set.radii, given.radii);
    EXPECT_EQ(module_message(), "");
  }
  static i64 phase_number(const std::string& name) {
    i64 phase = 0;
    gspha(name, phase, host::rez());
    return phase;
  }
};

TEST_F(OrderedPrecipitate, TheMatrixNamedByEitherNameIsTheOrderedPhase) {
  for (const std::string name : {"FCC_A1", "FCC_L12"}) {
    set_up(name);
    if (HasFatalFailure()) return;
    const i64 l12 = phase_number("FCC_L12");
    ASSERT_GT(l12, 0);
    ASSERT_NE(phase_number("FCC_A1"), l12);
    EXPECT_EQ(gmpind(tkapid.workspace()[kRootWord], tkapid.workspace()), l12) << name;
  }
  // A phase that is no disordered part keeps its own number.
  set_up("LIQUID");
  if (HasFatalFailure()) return;
  EXPECT_EQ(gmpind(tkapid.workspace()[kRootWord], tkapid.workspace()), phase_number("LIQUID"));
}

TEST_F(OrderedPrecipitate, GammaAndGammaPrimeInTwoSetsAsInTheAlloysEquilibrium) {
  const double gamma_prime = gamma_prime_at_the_vn_prompt(kT);
  ASSERT_GT(gamma_prime, 0.05);

  set_up("FCC_A1");
  if (HasFatalFailure()) return;
  const i64 l12 = phase_number("FCC_L12");
  std::array<i64, 2> matrix = {l12, 0};
  std::array<i64, 2> matrix_set = {1, 1};
  i64 precipitate_set = 1;
  // The alloy's mole fractions in the elements' order, NI dependent.
  std::array<double, 3> x{};
  i64 ni = 0, al = 0;
  for (i64 e = 1; e <= 3; ++e) {
    std::string name(2, ' ');
    gselb(name, e, host::rez());
    const std::string_view n = trim_blanks(name);
    if (n == "NI") ni = e;
    if (n == "AL") al = e;
    x[static_cast<std::size_t>(e - 1)] = n == "AL" ? kXal : n == "CR" ? kXcr : 1.0 - kXal - kXcr;
  }
  ASSERT_GT(ni, 0);
  ASSERT_GT(al, 0);
  const std::array<double, 2> cond = {kT, 101325.0};
  double amount = -1.0, matrix_amount = -1.0, volume = 0.0, matrix_volume = 0.0;
  std::array<double, 3> matrix_x{};
  std::array<double, kPrecipitateLead * 3> precipitate_x{};
  preqcalc(matrix.data(), matrix_set.data(), &l12, &precipitate_set, 1, ni, 3, cond.data(), x.data(),
           &amount, matrix_amount, &volume, matrix_volume, matrix_x.data(), precipitate_x.data(), host::rova3(),
           host::scratch(), host::rez());
  ASSERT_FALSE(error_pending()) << trim_blanks(fel2.message);
  EXPECT_EQ(matrix[0], l12);
  EXPECT_NE(precipitate_set, matrix_set[0]);
  EXPECT_NEAR(amount, gamma_prime, 1e-6);
  EXPECT_NEAR(matrix_amount, 1.0 - gamma_prime, 1e-6);
  // gamma' holds more Al than the alloy, gamma less.
  EXPECT_GT(precipitate_x[static_cast<std::size_t>(kPrecipitateLead * (al - 1))], 0.15);
  EXPECT_LT(matrix_x[static_cast<std::size_t>(al - 1)], kXal);
}

// The file names no zero-volume species: the vacancies of the interstitial
// sublattice are still no atoms, so a formula unit of FCC_L12 (0.75, 0.25,
// 1 VA) and of FCC_A1 (1, 1 VA) holds one substitutional atom, the unit by
// which the interface solver raises the precipitate's Gibbs energy.
TEST_F(OrderedPrecipitate, TheVacanciesOfAFormulaUnitAreNoAtoms) {
  set_up("FCC_A1");
  if (HasFatalFailure()) return;
  const std::vector<std::pair<std::string, std::vector<double>>> phases = {
      {"FCC_L12", {0.2, 0.3, 0.5, 0.6, 0.1, 0.3, 1.0}}, {"FCC_A1", {0.2, 0.3, 0.5, 1.0}}};
  for (const auto& [name, y] : phases) {
    i64 set = 1;
    gspyf(phase_number(name), set, y.data(), host::rez());
    ASSERT_FALSE(error_pending()) << trim_blanks(fel2.message);
    double atoms = -1.0;
    qcgnss(phase_number(name), 1, atoms, host::rez());
    ASSERT_FALSE(error_pending()) << trim_blanks(fel2.message);
    EXPECT_NEAR(atoms, 1.0, 1e-12) << name;
  }
}

// The binary growth model (the default) cannot serve the ternary: the run
// is refused with its error before anything runs, and a model for many
// elements is not.
TEST_F(OrderedPrecipitate, TheBinaryGrowthModelIsRefusedOnATernary) {
  set_up("FCC_A1");
  if (HasFatalFailure()) return;
  double t = kT;
  double end = 10.0;
  ASSERT_EQ(::ftstem(&t), 0);
  ASSERT_EQ(::ftseti(&end), 0);
  EXPECT_EQ(::ftssim(), 3411);
  EXPECT_EQ(module_message(), "THIS IS NOT A BINARY SYSTEM!");
  std::int64_t mode = 0;
  EXPECT_EQ(::ftscosi(&end, &mode), 3411);
  ::ftrerr();
  const std::string l12 = "FCC_L12";
  std::int64_t bulk = 0;
  std::int64_t growth = pgrowth::kMobilities;
  std::int64_t interface = 0;
  ASSERT_EQ(::ftsgrmd(&growth, &interface, l12.data(), &bulk, len(l12)), 0) << module_message();
  EXPECT_TRUE(precipitation_host::growth_models_serve_system());
  EXPECT_FALSE(error_pending());
}

// A run keeps the precipitate in the set of its own that the alloy's
// equilibrium gave it, and a second run starts from the same two sets.
TEST_F(OrderedPrecipitate, TheRunsKeepThePrecipitatesOwnSet) {
  set_up("FCC_A1");
  if (HasFatalFailure()) return;
  alloy_and_growth_model();
  if (HasFatalFailure()) return;
  double t = kT, end = 1e-3;
  ASSERT_EQ(::ftstem(&t), 0);
  ASSERT_EQ(::ftseti(&end), 0);
  const Ws w = tkapid.workspace();
  const i64 root = w[kRootWord];
  const i64 precipitate = RootView(w, root)[proot::kFirstPrecipitate];
  for (int run = 1; run <= 2; ++run) {
    ::ftssim();
    ::ftrerr();
    EXPECT_EQ(PrecipitateView(w, precipitate)[pprec::kSet], 2) << "run " << run;
  }
}

// gamma' nucleates in gamma on the file as read, FCC_L12 taking the
// mobilities that the file gives its disordered part: the run's first
// steps end as asked, with particles of gamma' whose volume fraction is
// still far below the alloy's equilibrium amount.
TEST_F(OrderedPrecipitate, GammaPrimeNucleatesWithTheDisorderedPartsMobilities) {
  double gamma_prime = 0.0;
  alloy_with_gamma_prime(gamma_prime);
  if (HasFatalFailure()) return;
  run_until(kNucleationEnd);
  if (HasFatalFailure()) return;
  const Ws w = tkapid.workspace();
  const i64 root = w[kRootWord];
  std::vector<double> f(10'000, 0.0);
  i64 n = 0;
  rdvolfra(root, RootView(w, root)[proot::kFirstPrecipitate], 0, f.data(), n, w);
  ASSERT_GT(n, 0);
  const double last = f[static_cast<std::size_t>(n - 1)];
  EXPECT_GT(last, 0.0);
  EXPECT_LT(last, 1e-3 * gamma_prime);
  // Particles well above the critical radius grow: the capillary raise of
  // gamma' is 2 sigma Vm / r per mole of atoms, no more.
  const i64 state = condition_of(root, w)[pcond::kNewestState];
  const double r_star = StateView(w, state)[pstate::kCriticalRadius];
  ASSERT_GT(r_star, 0.0);
  int above = 0;
  for (i64 z = StateView(w, state)[pstate::kFirstSizeClass]; z > 0; z = SizeClassView(w, z)[psize::kNext]) {
    const SizeClassView y(w, z);
    if (y[psize::kRadius] < 1.3 * r_star) continue;
    ++above;
    EXPECT_GT(double(y[psize::kRate]), 0.0) << "radius " << double(y[psize::kRadius]);
  }
  EXPECT_GT(above, 0);
}

// gamma' nucleates, grows and coarsens in gamma on the file as read, with
// the kinetic factor of the mobilities that FCC_L12 borrows from its
// disordered part evaluated at every radius: the run reaches its end time,
// nucleation has stopped, the particles coarsen (fewer and larger), and the
// volume fraction has come to the alloy's equilibrium amount of gamma'
// computed at the vn prompt; and the results read back through the host
// under the name the host gave gamma'.
TEST_F(OrderedPrecipitate, GammaPrimeCoarsensAtTheAlloysEquilibriumAmount) {
  double gamma_prime = 0.0;
  alloy_with_gamma_prime(gamma_prime);
  if (HasFatalFailure()) return;
  coarsening_settings();
  if (HasFatalFailure()) return;
  run_until(kCoarseningEnd);
  if (HasFatalFailure()) return;

  const Ws w = tkapid.workspace();
  const i64 root = w[kRootWord];
  const i64 state = condition_of(root, w)[pcond::kNewestState];
  EXPECT_NEAR(double(TimeView(w, StateView(w, state)[pstate::kTimeRecord])[ptime::kTime]), kCoarseningEnd,
              1e-6 * kCoarseningEnd);
  EXPECT_EQ(double(StateView(w, state)[pstate::kRatePerSite]), 0.0);
  const i64 precipitate = RootView(w, root)[proot::kFirstPrecipitate];
  std::vector<double> f(10'000, 0.0), radius(10'000, 0.0), density(10'000, 0.0);
  i64 n = 0, nr = 0, nd = 0;
  rdvolfra(root, precipitate, 0, f.data(), n, w);
  rdmeanr(precipitate, 0, radius.data(), nr, w);
  rdnumden(root, precipitate, 0, density.data(), nd, w);
  ASSERT_GT(n, 10);
  ASSERT_EQ(nr, n);
  ASSERT_EQ(nd, n);
  const auto at = [](const std::vector<double>& v, i64 i) { return v[static_cast<std::size_t>(i)]; };
  // Over the last tenth of the records the mean radius grows and the
  // number density falls while the fraction stays.
  const i64 late = n - 1 - n / 10;
  EXPECT_GT(at(radius, n - 1), 1.2 * at(radius, late));
  EXPECT_LT(at(density, n - 1), 0.8 * at(density, late));
  EXPECT_NEAR(at(f, n - 1), gamma_prime, 0.02 * gamma_prime);
  // The matrix was named FCC_A1 here.
  read_back_under_both_names(gamma_prime);
}

// The same run with the matrix named by the ordered phase itself.
TEST_F(OrderedPrecipitate, GammaPrimeInAMatrixNamedFccL12ReadBackUnderItsName) {
  const double gamma_prime = gamma_prime_at_the_vn_prompt(kT);
  ASSERT_GT(gamma_prime, 0.05);
  set_up("FCC_L12");
  if (HasFatalFailure()) return;
  alloy_and_growth_model();
  if (HasFatalFailure()) return;
  coarsening_settings();
  if (HasFatalFailure()) return;
  run_until(kCoarseningEnd);
  if (HasFatalFailure()) return;
  read_back_under_both_names(gamma_prime);
}

}  // namespace
}  // namespace vn::testing
