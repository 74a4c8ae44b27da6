// A whole classic run below the eutectoid temperature of an Fe-C system
// whose three phases have closed-form equilibria (GAMMA and ALPHA
// (FE)1(C,VA)1 ideal in carbon, BETA (FE)3(C)1): one planar cell of a
// GAMMA region and, right of it, a pearlite region set up through the
// set-up dialogue and the composition entry. Every accepted step grows the
// pearlite region by |V| dt, and what the update stores holds the
// equations of both pearlite systems, recomputed here from the closed
// forms.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "api/host_diffusion_setup.hpp"
#include "api/host_session_fixture.hpp"
#include "common/unit_capture.hpp"
#include "diffusion/classic/classic_run_services.hpp"
#include "diffusion/diffusion.hpp"
#include "diffusion/pearlite/pearlite_data.hpp"
#include "diffusion/pearlite/pearlite_setup.hpp"
#include "diffusion/pearlite/pearlite_update.hpp"
#include "diffusion/classic/timestep_solve_double.hpp"
#include "rez/data/data.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "diffusion/record_builders.hpp"

namespace vn::testing {
namespace {

// The mobility parameters in kFeC are written with this same gas constant, so that MQ/RT reduces
// to a plain logarithm and the expected fluxes can be checked to 1e-9.
constexpr double kRgas = 8.31451;
constexpr double kT = 950.0;
// G of ALPHA FE:VA, ALPHA FE:C and BETA FE:C. The values are repeated as text in kFeC, as are
// kVolumes; change both places together, or the closed forms describe another system than the run.
constexpr double kAlphaFe = -287.5, kAlphaC = 29155.3, kBeta = -28466.1;
constexpr double kVolumes[2] = {7.1e-6, 5.9e-6};
// These repeat the three tension functions answered in build(), in the same order; kD0 and kQ
// repeat its 1E-5 and 1.2E5.
constexpr double kTensions[3] = {0.7, 0.8, 0.9};
constexpr double kD0 = 1e-5, kQ = 1.2e5;
constexpr double kFarField = 0.035;  // y(C) = u(C) of GAMMA
constexpr double kEnd = 2.0;
constexpr i64 kGammaPoints = 11;
constexpr i64 kPearlitePoints = 3;
constexpr double kGammaWidth = 100e-6;
constexpr double kPearliteWidth = 0.2e-6;
constexpr i64 kIn = 3471;

// Both G parameters of GAMMA are 0, which makes it the reference of the closed forms. C and VA are
// declared without volume, so a phase's volume counts per mole of FE, as capillarity() and
// alpha_fraction() take it.
constexpr const char* kFeC =
    " ELEMENT VA VACUUM 0 0 0 !\n"
    " ELEMENT C GRAPHITE 12.011 0 0 !\n"
    " ELEMENT FE BCC_A2 55.847 0 0 !\n"
    " TYPE_DEFINITION % SEQ * !\n"
    " ZEROVOLUME_SPECIES C VA !\n"
    " PHASE GAMMA % 2 1 1 !\n"
    " CONSTITUENT GAMMA :FE : C,VA : !\n"
    " PHASE ALPHA % 2 1 1 !\n"
    " CONSTITUENT ALPHA :FE : C,VA : !\n"
    " PHASE BETA % 2 3 1 !\n"
    " CONSTITUENT BETA :FE : C : !\n"
    " PARAMETER G(GAMMA,FE:VA;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(GAMMA,FE:C;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(ALPHA,FE:VA;0) 298.15 -287.5; 6000 N !\n"
    " PARAMETER G(ALPHA,FE:C;0) 298.15 29155.3; 6000 N !\n"
    " PARAMETER G(BETA,FE:C;0) 298.15 -28466.1; 6000 N !\n"
    " PARAMETER VS(ALPHA) 298.15 7.1E-6; 6000 N !\n"
    " PARAMETER VS(BETA) 298.15 5.9E-6; 6000 N !\n"
    " PARAMETER VS(GAMMA) 298.15 6.9E-6; 6000 N !\n"
    " PARAMETER MQ(GAMMA&C,FE:VA;0) 298.15 8.31451*T*LN(1E-12); 6000 N !\n"
    " PARAMETER MQ(GAMMA&FE,FE:VA;0) 298.15 8.31451*T*LN(1E-16); 6000 N !\n";

// Potential of FE in J/mol and carbon per FE atom, for a phase held at a given carbon potential.
struct PhaseAt {
  double mu_fe;
  double u;
};
double rt() { return kRgas * kT; }
// Inverts mu(C) = G(FE:C) - G(FE:VA) + RT ln(y/(1-y)), then takes mu(FE) = G(FE:VA) + RT ln(1-y).
// With one site on each sublattice y is also the u-fraction. At mu(C) = 0 and 950 K the
// exponential is about 41.6, so y is about 0.0235.
PhaseAt alpha(double mu_c) {
  const double y = 1.0 / (1.0 + std::exp(-(mu_c - kAlphaC + kAlphaFe) / rt()));
  return {kAlphaFe + rt() * std::log(1.0 - y), y};
}
// The same inversion with both end-member energies at 0: mu(C) = 0 gives y = 0.5, and the
// far-field content 0.035 corresponds to about -26200 J/mol.
PhaseAt gamma(double mu_c) {
  const double y = 1.0 / (1.0 + std::exp(-mu_c / rt()));
  return {rt() * std::log(1.0 - y), y};
}
// A stoichiometric phase has no composition to solve for: 3 mu(FE) + mu(C) = G fixes the potential
// of FE, and u stays 1/3 at whatever mu(C).
PhaseAt beta(double mu_c) { return {(kBeta - mu_c) / 3.0, 1.0 / 3.0}; }
// Rise of the FE potential in a lamella of width s (k = 0 ALPHA, 1 BETA) from the tension balance
// where three interfaces meet. The tension factors are 0.32/0.7 = 0.457 and 0.66/0.7 = 0.943,
// which add up to twice the first tension, 1.4. The width must not be 0.
double capillarity(int k, double s) {
  const double a = kTensions[0], b = kTensions[1], c = kTensions[2];
  return k == 0 ? kVolumes[0] * (a * a + b * b - c * c) / (a * s)
                : kVolumes[1] * (a * a - b * b + c * c) / (a * s);
}
// Turns lamella widths into the mole fraction of FE in ALPHA. Only the ratio of the widths counts;
// equal widths give 0.454 and not 0.5, because ALPHA has the larger molar volume.
double alpha_fraction(double sa, double sb) {
  const double a = sa / kVolumes[0];
  return a / (a + sb / kVolumes[1]);
}
// Series for steady diffusion ahead of a lamellar front, with p = V S / (2 D). The bracket is the
// decay rate of the n-th harmonic relative to its value for a front at rest, hence 1 at p = 0 and
// larger for a faster front. Terms fall off as 1/n^3.
double fourier_sum(double phi, double p) {
  constexpr double kPi = 3.14159;
  double sum = 0.0;
  for (int n = 1; n <= 1000; ++n) {
    const double c = p / (2 * kPi * n);
    sum += std::pow(std::sin(n * kPi * phi), 2) / std::pow(n * kPi, 3) * (c + std::sqrt(1 + c * c));
  }
  return sum;
}

// What one accepted step left in the pearlite records.
struct Step {
  double time = 0.0;
  std::vector<double> grid;
  double v = 0.0, s = 0.0, phi = 0.0, t = 0.0;
  // Indexed from 1 like the equations, so element 0 is unused. Elements 3 to 6 are carbon
  // potentials in both solves: ALPHA, GAMMA at ALPHA, BETA, GAMMA at BETA. Elements 1 and 2 are
  // the lamella widths in spacing, but log10 of the growth rate and the ALPHA fraction in growth.
  double spacing[7] = {}, growth[7] = {};
  i64 spacing_status = 0, growth_status = 0;
  double carbon[6] = {};  // element-model words 9-14
  double gamma_right = 0.0, pearlite_left = 0.0;
};

// Builds the cell once per test; a test then installs a cmpcal observer, calls simulate() and
// judges the records the observer read after each accepted step.
class PearliteRun : public HostSession {
 protected:
  // A fatal assertion leaves only the function it stands in, so each stage is followed by a check
  // before the next one uses its results.
  void SetUp() override {
    HostSession::SetUp();
    if (HasFatalFailure()) return;
    const std::string tdb = (folder_ / "fec.tdb").string();
    std::ofstream(tdb) << kFeC;
    read_system(tdb, "FE C VA");
    if (HasFatalFailure()) return;
    reset_pearlite_blocks();
    build();
  }
  // The debug, file and observer settings are global and outlive the fixture. The observer must go
  // because its lambda refers to locals of the test body, which no longer exist here.
  void TearDown() override {
    vokdbg.level = 0;
    vokdbg.failure_code = 0;
    vokfil.status = 0;
    cmpcal_observer() = nullptr;
    reset_pearlite_blocks();
    HostSession::TearDown();
  }

  static Ws iw() { return host::diffusion(); }
  static Ws p3() { return host::rova3(); }
  static Ws ws2() { return host::scratch(); }
  static Ws rez() { return host::rez(); }
  i64 main() const { return iw()[dws::kMainRecord]; }
  static i64 take(i64 n) {
    i64 l = 0;
    dtake(l, n, iw());
    return l;
  }
  static i64 phase(const char* name) {
    i64 iph = 0;
    gspha(name, iph, rez());
    return iph;
  }
  i64 region(const char* name, std::initializer_list<std::pair<const char*, i64>> phases) {
    const i64 d = take(regrec::kWords);
    storc(24, iw().at(d + regrec::kName), fixed_width(name, 24));
    // Points at the word that is to receive the next phase address: first the region's own, then
    // word 1 of the phase record just made. This keeps the phases in the order given. It is a
    // pointer into the workspace held across take(), so the workspace must not move meanwhile.
    i64* link = &iw()[d + regrec::kFirstPhase];
    for (const auto& [ph, type] : phases) {
      const i64 lap = take(phrec::kWords);
      iw()[lap + phrec::kPhase] = phase(ph);
      iw()[lap + phrec::kSet] = 1;
      iw()[lap + phrec::kType] = type;
      *link = lap;
      link = &iw()[lap + 1];
    }
    return d;
  }

  void build() {
    const Ws w = iw();
    std::string line(80, ' ');
    std::string name(24, ' ');
    i64 lts = 0, lcell = 0;
    dmnini(1, lts, lcell, line, name, w, rez(), p3());
    ASSERT_EQ(fel1.code, 0) << message();
    temperature_function();
    lts_ = take(tsrec::kWords);
    w[dws::kFirstTimeStep] = lts_;
    w[main() + mainrec::kCurrentTimeStep] = lts_;
    w[lts_ + tsrec::kCells] = 1;
    const i64 cell = take(cellrec::kWords);
    w[lts_ + tsrec::kFirstCell] = cell;
    w[cell + cellrec::kNumber] = 1;
    storr(cell + cellrec::kWeight, w, 1.0);
    // Two regions need three links: each of the first two holds a region and the position of its
    // left end, and the third only closes the cell at 100.2 um.
    for (i64 k = 0; k < 3; ++k) links_[k] = take(linkrec::kWords);
    w[cell + cellrec::kFirstLink] = links_[0];
    w[links_[0] + 1] = links_[1];
    w[links_[1] + 1] = links_[2];
    storr(links_[1] + linkrec::kPosition, w, kGammaWidth);
    storr(links_[2] + linkrec::kPosition, w, kGammaWidth + kPearliteWidth);
    w[links_[0] + linkrec::kRegion] = region("AUSTENITE", {{"GAMMA", phrec::kMatrix}});
    pearlite_ = region("PEARLITE", {{"ALPHA", phrec::kLamellar}, {"BETA", phrec::kLamellar}});
    w[links_[1] + linkrec::kRegion] = pearlite_;

    // The pearlite model through the set-up dialogue: carbon with the
    // volume model.
    const i64 saved = sgteio.input();
    sgteio.input() = kIn;
    std::string answers = fixed_width(
        "ALPHA BETA GAMMA 0 0.7; * N 0 0.8; * N 0 0.9; * N 2 FE VOLUME 1E-5 1.2E5 Y 1E-5 Y", 400);
    i64 pos = 0, lpe = 0;
    {
      UnitInput in(kIn, "");
      peaini(answers, pos, lpe, links_[1], 0, rez(), w);
    }
    // Restored ahead of the assertions, so that a failed set-up does not leave later input on the
    // test's unit.
    sgteio.input() = saved;
    ASSERT_EQ(fel1.code, 0) << message();
    ASSERT_GT(lpe, 0);
    lpe_ = lpe;
    i64 lc = 0;
    gsela("C", lc, rez());
    getlmx(lpe_, lc, carbon_, w);
    ASSERT_GT(carbon_, 0);

    ASSERT_EQ(cfdege(0), 0) << message();
    std::vector<double> x(kGammaPoints), y;
    for (i64 p = 0; p < kGammaPoints; ++p) {
      x[static_cast<std::size_t>(p)] = kGammaWidth * static_cast<double>(p) / (kGammaPoints - 1);
      // One row per point in the order FE, C, VA. Each sublattice sums to 1: FE alone, then 0.035
      // + 0.965.
      y.insert(y.end(), {1.0, kFarField, 1.0 - kFarField});
    }
    ASSERT_EQ(cfd_enter_grid(1, "AUSTENITE", kGammaPoints, x.data()), 0) << message();
    ASSERT_EQ(cfd_enter_compositions(1, "AUSTENITE", "GAMMA", "FE", 3, kGammaPoints, y.data()), 0)
        << message();
    std::vector<double> xp(kPearlitePoints);
    for (i64 p = 0; p < kPearlitePoints; ++p) {
      // Positions count from the region's own left end, not the cell's: 0, 0.1 and 0.2 um.
      xp[static_cast<std::size_t>(p)] = kPearliteWidth * static_cast<double>(p) / (kPearlitePoints - 1);
    }
    ASSERT_EQ(cfd_enter_grid(1, "PEARLITE", kPearlitePoints, xp.data()), 0) << message();
    // The pearlite region takes no values: its lamella records are set up.
    ASSERT_EQ(cfd_enter_compositions(1, "PEARLITE", "ALPHA", "FE", 3, 0, nullptr), 0) << message();
    ASSERT_GT(w[w[pearlite_ + regrec::kFirstPhase] + phrec::kSites], 0);
    // The step argument is a quarter of the run, 0.5, in line with the four or more steps
    // EveryStepGrowsThePearliteRegion asks for.
    ASSERT_EQ(cfdsst(kEnd, 0, kEnd / 4.0, 1e-6, 0.1), 0) << message();
    storr(main() + mainrec::kImplicity, w, 0.5);
    w[main() + mainrec::kInterpolationAllowed] = -1;
    w[main() + mainrec::kQuiet] = 0;
    w[main() + mainrec::kTemperatureSource] = 0;
  }

  static void temperature_function() {
    const Ws w = iw();
    const i64 f = add_function(w, "T");
    // to_string writes six decimals, which hold 950 exactly; the run test compares the stored
    // temperature for equality.
    std::string line = fixed_width("0 " + std::to_string(kT) + "; * N", 80);
    i64 pos = 0;
    dprmp3("T", line, pos, f + funcrec::kFirstRange, w);
  }

  i64 simulate() {
    // Preset to a value other than the 1 expected of a finished run, so a result left unwritten
    // does not pass.
    i64 result = -1;
    dmnsr(result, iw(), p3(), ws2(), rez(), Ws(cmpw_.data()), a_.data(), static_cast<i64>(w_.size()),
          w_.data(), b_.data());
    return result;
  }

  // The pearlite region of time step lts and its state.
  Step step_of(i64 lts) {
    const Ws w = iw();
    Step s;
    s.time = loadr(lts + tsrec::kTime, w);
    // Starts from the time step handed in, not from lts_ or pearlite_, so that the state read
    // belongs to the step just accepted.
    const i64 cell = w[lts + tsrec::kFirstCell];
    const i64 l0 = w[cell + cellrec::kFirstLink];
    const i64 l1 = w[l0 + 1];
    const i64 d = w[l1 + linkrec::kRegion];
    // Grid words count from 1 in the workspace and from 0 in the vector.
    for (i64 p = 1; p <= w[d + regrec::kPoints]; ++p) s.grid.push_back(loadr(w[d + regrec::kGrid] + p, w));
    s.gamma_right = loadr(w[l0 + linkrec::kRegion] + regvel::kRight, w);
    s.pearlite_left = loadr(d + regvel::kLeft, w);
    const i64 lpe = w[d + regrec::kPearlite];
    s.s = loadr(lpe + pearlite::kSpacing, w);
    s.phi = loadr(lpe + pearlite::kAlphaFraction, w);
    s.v = loadr(lpe + pearlite::kGrowthRate, w);
    s.t = loadr(lpe + pearlite::kTemperature, w);
    const i64 l1s = w[lpe + pearlite::kFirst], l2s = w[lpe + pearlite::kSecond];
    s.spacing_status = w[l1s + pearlsv::kStatus];
    s.growth_status = w[l2s + pearlsv::kStatus];
    for (i64 k = 1; k <= 6; ++k) {
      s.spacing[k] = loadr(l1s + pearlsv::kValues + k - 1, w);
      s.growth[k] = loadr(l2s + pearlsv::kValues + k - 1, w);
    }
    i64 lmx = 0;
    i64 lc = 0;
    gsela("C", lc, rez());
    getlmx(lpe, lc, lmx, w);
    // Without a carbon record the values become 0, which fails the comparison later instead of
    // reading a wrong address inside the observer.
    for (i64 k = 0; k < 6; ++k) s.carbon[k] = lmx > 0 ? loadr(lmx + pearlmx::kColonyMean + k, w) : 0.0;
    return s;
  }

  i64 lts_ = 0, pearlite_ = 0, lpe_ = 0, carbon_ = 0;
  i64 links_[3] = {0, 0, 0};
  std::vector<i64> cmpw_ = std::vector<i64>(10'000, 0);
  std::vector<double> a_ = std::vector<double>(100'000, 0.0);
  std::vector<double> w_ = std::vector<double>(200'000, 0.0);
  std::vector<double> b_ = std::vector<double>(100'000, 0.0);
};

TEST_F(PearliteRun, EveryStepGrowsThePearliteRegion) {
  std::vector<Step> steps;
  cmpcal_observer() = [&](i64 t, Ws) { steps.push_back(step_of(t)); };
  UnitCapture out(output_unit());
  EXPECT_EQ(simulate(), 1);
  const std::string text = out.text();
  ASSERT_EQ(fel1.code, 0) << message() << text;
  EXPECT_EQ(vokfil.status, 0);
  ASSERT_GE(steps.size(), 4u) << text;

  std::vector<double> before;
  for (i64 p = 0; p < kPearlitePoints; ++p) {
    before.push_back(kPearliteWidth * static_cast<double>(p) / (kPearlitePoints - 1));
  }
  double previous_time = 0.0;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.time);
    const double dt = s.time - previous_time;
    previous_time = s.time;
    // Grown at the left end by |V| dt; the region to the left is GAMMA.
    EXPECT_GT(s.v, 0.0);
    // A step adds one point at the moving left end. As positions count from that end, the old
    // points shift right: growth by 0.1 um would turn 0, 0.1, 0.2 into 0, 0.1, 0.2, 0.3.
    ASSERT_EQ(s.grid.size(), before.size() + 1);
    EXPECT_EQ(s.grid[0], 0.0);
    for (std::size_t j = 0; j < before.size(); ++j) {
      EXPECT_NEAR(s.grid[j + 1], before[j] + s.v * dt, 1e-9 * kPearliteWidth) << j;
    }
    before = s.grid;
    // The colony grows to the left, hence the minus sign; both regions must carry the identical
    // velocity for the interface they share.
    EXPECT_EQ(s.gamma_right, -s.v);
    EXPECT_EQ(s.pearlite_left, -s.v);
    EXPECT_EQ(s.t, kT);
    EXPECT_EQ(s.spacing_status, 6);
    EXPECT_EQ(s.growth_status, 6);

    // The critical spacing's equations at its stored solution.
    const double u0 = kFarField;
    const double* y = s.spacing;
    {
      const PhaseAt a = alpha(y[3]), ga = gamma(y[4]), b = beta(y[5]), gb = gamma(y[6]);
      const double fa = alpha_fraction(y[1], y[2]);
      // Potentials are compared relative to that of FE in GAMMA, about 281 J/mol in size at the
      // far-field content.
      const double scale = std::abs(ga.mu_fe);
      // At the critical spacing capillarity uses up the driving force: GAMMA has the same carbon
      // content before both lamellae and nothing diffuses between them.
      EXPECT_NEAR((ga.u - gb.u) / u0, 0.0, 1e-6);
      EXPECT_NEAR((fa * a.u + (1 - fa) * b.u - u0) / u0, 0.0, 1e-6);
      EXPECT_NEAR((a.mu_fe - ga.mu_fe + capillarity(0, y[1])) / scale, 0.0, 1e-6);
      EXPECT_NEAR((b.mu_fe - gb.mu_fe + capillarity(1, y[2])) / scale, 0.0, 1e-6);
      EXPECT_NEAR((y[3] - y[4]) / y[4], 0.0, 1e-6);
      EXPECT_NEAR((y[5] - y[6]) / y[6], 0.0, 1e-6);
      // The widths solved for add up to the critical spacing; the spacing stored for growth is
      // twice that.
      EXPECT_NEAR(s.s, 2.0 * (y[1] + y[2]), 1e-12 * s.s);
    }
    // The growth rate's equations at its stored solution.
    y = s.growth;
    const PhaseAt a = alpha(y[3]), ga = gamma(y[4]), b = beta(y[5]), gb = gamma(y[6]);
    // The solve works on the logarithm, which keeps the rate positive.
    EXPECT_DOUBLE_EQ(s.v, std::pow(10.0, y[1]));
    EXPECT_DOUBLE_EQ(s.phi, y[2]);
    const double d = kD0 * std::exp(-kQ / rt());
    // Carbon balance of the ALPHA lamella: its own content plus what diffusion carries sideways
    // through GAMMA towards BETA must come to the far-field content. D is about 2.5e-12 m2/s at
    // 950 K.
    const double u_bar = a.u + s.phi * (1 - s.phi) * (1 - s.phi) * (ga.u - gb.u) * d /
                                   (s.v * s.s * fourier_sum(s.phi, s.v * s.s / (2 * d)));
    const double fa = alpha_fraction(s.phi * s.s, (1 - s.phi) * s.s);
    const double scale = std::abs(ga.mu_fe);
    EXPECT_NEAR((u_bar - u0) / u0, 0.0, 1e-6);
    EXPECT_NEAR((fa * a.u + (1 - fa) * b.u - u0) / u0, 0.0, 1e-6);
    EXPECT_NEAR((a.mu_fe - ga.mu_fe + capillarity(0, s.phi * s.s)) / scale, 0.0, 1e-6);
    EXPECT_NEAR((b.mu_fe - gb.mu_fe + capillarity(1, (1 - s.phi) * s.s)) / scale, 0.0, 1e-6);
    // Carbon's potential is the same on both sides of each interface.
    EXPECT_NEAR((y[3] - y[4]) / y[4], 0.0, 1e-6);
    EXPECT_NEAR((y[5] - y[6]) / y[6], 0.0, 1e-6);
    // Order of the element-model words: colony mean, mean of GAMMA at the front, GAMMA at ALPHA,
    // GAMMA at BETA, ALPHA, BETA. The means are weighted with the mole fraction fa, not with the
    // width fraction phi.
    const double expected[] = {u0, fa * ga.u + (1 - fa) * gb.u, ga.u, gb.u, a.u, b.u};
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(s.carbon[k], expected[k], 1e-6 * expected[k]) << k;
  }
  EXPECT_NEAR(steps.back().time, kEnd, 1e-9);
}

// Iron sits alone on GAMMA's first sublattice: it does not diffuse, and
// its fluxes at the region's ends come from its mobility and the saved
// potentials at the two interfaces, k (mu1 - mu2) / L with k = M u(FE),
// u(FE) = 1 and M = exp(y(VA) MQ(FE:VA) / RT) / RT (MQ(FE:C) is 0).
TEST_F(PearliteRun, FixedStoichiometryFluxesFromTheSavedPotentials) {
  const Ws w = iw();
  i64 fe = 0;
  gsela("FE", fe, rez());
  const double mu[2] = {-1000.0, -3000.0};
  for (int k = 0; k < 2; ++k) {
    const i64 r = take(linkrec::kPotentialWords);
    const LinkPotentialView p(w, r);
    p[linkpot::kElement] = fe;
    p[linkpot::kPotential] = mu[k];
    // The first link stands at GAMMA's left end and the second at its interface with the colony,
    // so the pair spans the region.
    w[links_[k] + linkrec::kPotentials] = r;
  }
  std::vector<std::array<double, 4>> fluxes;
  // GAMMA's width after each step: it shrinks as the colony grows.
  std::vector<double> widths = {kGammaWidth};
  cmpcal_observer() = [&](i64 t, Ws) {
    const i64 l0 = w[w[t + tsrec::kFirstCell] + cellrec::kFirstLink];
    const i64 lrg = w[l0 + linkrec::kRegion];
    // The first grid point is 0, so the last one is the width. Appending it after the step makes
    // widths[k] the width at the start of step k.
    widths.push_back(loadr(w[lrg + regrec::kGrid] + w[lrg + regrec::kPoints], w));
    const i64 lap = w[lrg + regrec::kFirstPhase];
    for (i64 e = w[lap + phrec::kElements]; e > 0; e = w[e + 1]) {
      if (w[e + elrec::kElement] != fe) continue;
      fluxes.push_back({loadr(e + elrec::kLowerFlux, w), loadr(e + elrec::kUpperFlux, w),
                        loadr(e + elrec::kLowerFixedFlux, w), loadr(e + elrec::kUpperFixedFlux, w)});
    }
  };
  UnitCapture out(output_unit());
  simulate();
  ASSERT_EQ(fel1.code, 0) << message() << out.text();
  ASSERT_FALSE(fluxes.empty());
  // The fluxes of a step over the width GAMMA had at its start.
  const double m = std::pow(1e-16, 1.0 - kFarField) / rt();
  // Holds only if FE was found exactly once per step; otherwise fluxes and widths would be paired
  // across different steps.
  ASSERT_EQ(widths.size(), fluxes.size() + 1);
  for (std::size_t k = 0; k < fluxes.size(); ++k) {
    // For the first step: m is 3.63e-16 / 7899 = 4.60e-20, times 2000 J/mol over 1e-4 m gives
    // about 9.19e-13. Lower, upper and both fixed fluxes must all equal it.
    const double expected = m * (mu[0] - mu[1]) / widths[k];
    for (const double v : fluxes[k]) EXPECT_NEAR(v, expected, 1e-9 * expected) << k;
  }
}

// A failing update stops the step with "ERROR IN PANDA " after its cause
// is written: a growth solve
// that cannot evaluate its residual (a data kind without a formula), and a
// temperature without a start spacing, which is never a spacing of 0 or
// below.
TEST_F(PearliteRun, AFailingUpdateStopsTheRun) {
  const struct {
    const char* what;
    const char* cause;
  } cases[] = {{"growth solve", "SORRY, CANNOT CONTINUE..."},
               {"at 1175 K", "NO START SPACING AT OR ABOVE 1175 K"}};
  // The cases share one fixture, so each starts from the records the one before left behind.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string what = c.what;
    if (what == "growth solve") iw()[carbon_ + pearlmx::kDataKind] = 99;
    if (what == "at 1175 K") {
      // Replaces the 99 of the first case, which would otherwise stop this one before the
      // temperature matters.
      iw()[carbon_ + pearlmx::kDataKind] = pearlmx::kValues;
      const i64 f = iw()[dws::kFunctions];
      std::string line = fixed_width("0 1175; * N", 80);
      i64 pos = 0;
      // Overwrites the first range of the function at the head of the list, which
      // temperature_function() had set to 950.
      dprmp3("T", line, pos, f + funcrec::kFirstRange, iw());
      ASSERT_EQ(fel1.code, 0) << message();
    }
    int steps = 0;
    cmpcal_observer() = [&](i64, Ws) { ++steps; };
    UnitCapture out(output_unit()), err(error_unit());
    simulate();
    const std::string text = out.text() + err.text();
    // The cause, then the solve's report; the time loop ends the run.
    const std::size_t cause = text.find(c.cause);
    EXPECT_NE(cause, std::string::npos) << text;
    // Searching from the cause onwards checks the order as well; if the cause is absent, this
    // search fails too.
    EXPECT_NE(text.find("ERROR  1000 IN DCNS01: ERROR IN PANDA", cause), std::string::npos) << text;
    EXPECT_NE(fel1.code, 0);
    EXPECT_EQ(steps, 0);
    // Clears the error so that the next case is judged by its own.
    reserr();
    vokfil.status = 0;
  }
}

}  // namespace
}  // namespace vn::testing
