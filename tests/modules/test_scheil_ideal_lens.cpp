// Scheil runs on an ideal lens written here: A melts at 1000 K, the solute
// B has the partition coefficient k = 0.5 at every temperature and never
// freezes completely (its liquid tends to pure B). The liquidus, the
// Scheil path and the lever rule have closed forms; the back-diffusion
// model's continuous solution is integrated here from its differential
// equation in fraction solid.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/unit_capture.hpp"
#include "modules/scheil/scheil.hpp"
#include "modules/scheil/scheil_run.hpp"
#include "rez/data/outside_services.hpp"
#include "scheil_rova3_doubles.hpp"
#include "scheil_run_doubles.hpp"
#include "support/text.hpp"
#include "zuvo/equilibrium/save_files.hpp"
#include "zuvo/equilibrium_fixture.hpp"

namespace vn::testing {
namespace {

// G(FCC_A1,B) - G(LIQUID,B) = R T ln 2 gives k = 0.5 for B; A's melting
// entropy is 10 J/mol/K.
constexpr const char* kLens = R"( TYPE_DEFINITION % SEQ * !
 ELEMENT VA VACUUM 0 0 0 !
 ELEMENT A FCC_A1 10 0 0 !
 ELEMENT B FCC_A1 20 0 0 !
 PHASE LIQUID % 1 1 !
 CONSTITUENT LIQUID :A,B : !
 PARAMETER G(LIQUID,A;0) 298.15 10000-10*T; 6000 N !
 PARAMETER G(LIQUID,B;0) 298.15 0; 6000 N !
 PHASE FCC_A1 % 1 1 !
 CONSTITUENT FCC_A1 :A,B : !
 PARAMETER G(FCC_A1,A;0) 298.15 0; 6000 N !
 PARAMETER G(FCC_A1,B;0) 298.15 5.763179164*T; 6000 N !
)";
constexpr double kR = 8.31451;
constexpr double kK = 0.5;
constexpr double kX0 = 0.3;

// The lens: A's partition coefficient, the liquid on the liquidus and its
// slope against cooling (d/d(-T)).
double k_a(double t) { return std::exp((10000.0 - 10.0 * t) / (kR * t)); }
double liquid_x(double t) { return (k_a(t) - 1.0) / (k_a(t) - kK); }
double liquid_x_rise(double t) {
  const double ka = k_a(t);
  return (1.0 - kK) / ((ka - kK) * (ka - kK)) * ka * 10000.0 / (kR * t * t);
}
double liquidus() { return 10000.0 / (10.0 + kR * std::log((1.0 - kK * kX0) / (1.0 - kX0))); }
double scheil_fs(double t) { return 1.0 - std::pow(kX0 / liquid_x(t), 1.0 / (1.0 - kK)); }
double lever_fs(double t) { return (liquid_x(t) - kX0) / ((1.0 - kK) * liquid_x(t)); }

// The continuous back-diffusion model along the cooling: the liquid
// (fraction 1 - fs, on the liquidus) loses solute to the solid that forms
// (k x per fraction solid) and to back diffusion J into the primary phase,
//   (1 - fs) dx = (1 - k) x dfs - J,   J = k min(beta, fs) dx,
// beta = (D / lambda^2) dt/dfs the step's Fourier number per fraction
// solid (cut at fs: the solid cannot take up more than its whole amount
// at the interface's rise k dx). Given beta as a function of dfs/dT (phi)
// the rate phi solves (1 - k) x phi = (1 - fs + k min(beta(phi), fs)) x',
// whose left side rises and right side falls with phi: bisection between
// the Scheil and the lever rates.
class BackDiffusionModel {
 public:
  explicit BackDiffusionModel(std::function<double(double)> beta) : beta_(std::move(beta)) {}
  double rate(double t, double fs) const {
    const double x = liquid_x(t);
    const double dx = liquid_x_rise(t);
    double lo = (1.0 - fs) * dx / ((1.0 - kK) * x);
    double hi = (1.0 - fs + kK * fs) * dx / ((1.0 - kK) * x);
    for (int i = 0; i < 200 && hi - lo > 1e-15 * hi; ++i) {
      const double phi = 0.5 * (lo + hi);
      const double g = (1.0 - kK) * x * phi - (1.0 - fs + kK * std::min(beta_(phi), fs)) * dx;
      (g < 0.0 ? lo : hi) = phi;
    }
    return 0.5 * (lo + hi);
  }
  // fs at T, integrated (fourth-order Runge-Kutta in steps of at most
  // 0.01 K) on from the last temperature asked, starting at the liquidus.
  double fs_at(double t) {
    while (t_ > t + 1e-12) {
      const double h = std::min(0.01, t_ - t);
      const double a = rate(t_, fs_);
      const double b = rate(t_ - 0.5 * h, fs_ + 0.5 * h * a);
      const double c = rate(t_ - 0.5 * h, fs_ + 0.5 * h * b);
      const double d = rate(t_ - h, fs_ + h * c);
      fs_ += h * (a + 2.0 * b + 2.0 * c + d) / 6.0;
      t_ -= h;
    }
    return fs_;
  }

 private:
  std::function<double(double)> beta_;
  double t_ = liquidus();
  double fs_ = 0.0;
};

// The model at a diffusivity, cooling rate and arm spacing: dt/dfs =
// 1 / (rate * phi).
BackDiffusionModel model_of(double d, double cooling_rate, double spacing) {
  const double c = d / (spacing * spacing * cooling_rate);
  return BackDiffusionModel([c](double phi) { return c / phi; });
}

// The integration against the closed forms of the model: no back
// diffusion is the Scheil path, unbounded beta the lever rule, and a
// constant beta the Brody-Flemings-type solution (lever rule up to
// fs = beta, then (1 + k beta - fs) x^(1/(1-k)) constant).
TEST(ScheilBackDiffusionModel, IntegrationAgainstClosedForms) {
  BackDiffusionModel scheil([](double) { return 0.0; });
  BackDiffusionModel lever([](double) { return 1e30; });
  const double beta = 0.1;
  BackDiffusionModel constant([beta](double) { return beta; });
  const double x_beta = kX0 / (1.0 - (1.0 - kK) * beta);
  for (double t = liquidus() - 5.0; t > 700.0; t -= 20.0) {
    SCOPED_TRACE(t);
    EXPECT_NEAR(scheil.fs_at(t), scheil_fs(t), 1e-9);
    EXPECT_NEAR(lever.fs_at(t), lever_fs(t), 1e-9);
    const double fs = constant.fs_at(t);
    if (lever_fs(t) <= beta) {
      EXPECT_NEAR(fs, lever_fs(t), 1e-9);
    } else {
      const double bf = 1.0 + kK * beta -
                        (1.0 + kK * beta - beta) * std::pow(x_beta / liquid_x(t), 1.0 / (1.0 - kK));
      EXPECT_NEAR(fs, bf, 1e-9);
    }
  }
}

struct LensRun {
  double tstep = 1.0;
  double tend = 0.0;
  bool back_diffusion = false;
  double diffusivity = 0.0;
  double cooling_rate = 1.0;
  double arm_spacing = 5e-5;
};

class ScheilLens : public EquilibriumTest {
 protected:
  void SetUp() override {
    EquilibriumTest::SetUp();
    scheil_doubles().clear();
    scheil_run_doubles().clear();
    further_.assign(400'000, 0);
    further_[1] = static_cast<i64>(further_.size());
    char pattern[] = "/tmp/vn_scheil_lens_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder_ = pattern;
    char here[PATH_MAX];
    ASSERT_NE(::getcwd(here, sizeof here), nullptr);
    home_ = here;
    ASSERT_EQ(::chdir(folder_.c_str()), 0);
    sstfil.current = "SCHEIL_STORE";
    sstfil.current.resize(256, ' ');
    load(kLens, "A B");
    send("SET_CONDITION T=900 P=1E5 N=1 X(B)=0.3");
    send("COMPUTE_EQUILIBRIUM");
    ASSERT_EQ(code(), 0) << message();
    liquid_ = phase_index("LIQUID");
    fcc_ = phase_index("FCC_A1");
  }
  void TearDown() override {
    scheil_doubles().clear();
    scheil_run_doubles().clear();
    (void)::chdir(home_.c_str());
    std::filesystem::remove_all(folder_);
    EquilibriumTest::TearDown();
  }
  void send(const std::string& text) {
    std::string line = text + " !";
    i64 pos = 0;
    qequic(line, pos, z, further(), w, static_cast<i64>(line.size()));
  }
  // One run through the driver, FCC_A1 the primary phase with back
  // diffusion, its diffusivity the value given; the log.
  std::string run(const LensRun& r) {
    auto& d = scheil_run_doubles();
    if (r.back_diffusion) {
      std::string text(26, ' ');
      qbphn1(fcc_, 1, text, w);
      d.script_values = true;
      d.values["DC(" + std::string(trim_blanks(text)) + ",B,B,A)"] = r.diffusivity;
    }
    UnitCapture out(output_unit());
    double rate = r.cooling_rate;
    double spacing = r.arm_spacing;
    i64 primary = r.back_diffusion ? fcc_ : -1;
    i64 set = r.back_diffusion ? 1 : -1;
    bool above = false;
    const i64 fast[5] = {};
    newsch(true, r.tstep, r.tend, 0.01, liquid_, 0, 0, 0, fast, r.back_diffusion, rate, spacing,
           primary, set, false, 10, above, false, "SCHEIL_WS", false, 100, 1, "XF.TXT", further(),
           further(), z, w, further());
    d.script_values = false;
    return out.text();
  }
  // The fraction solid of every state of the run below the liquidus.
  std::vector<std::pair<double, double>> path() const {
    std::vector<std::pair<double, double>> p;
    for (const auto& s : scheil_run_doubles().states) {
      if (s.t < liquidus() - 1e-6) p.emplace_back(s.t, 1.0 - s.liquid[0] - s.liquid[1]);
    }
    return p;
  }
  i64 store_entries(i64 list) { return scheil_store_entries(list); }
  Ws further() { return Ws(further_.data()); }
  std::vector<i64> further_;
  std::string folder_;
  std::string home_;
  i64 liquid_ = 0;
  i64 fcc_ = 0;
};

// A liquid that never freezes completely: the run steps down to its end
// temperature on the Scheil path (its closed form), makes its last step
// there, stores its results and says how much liquid is left.
TEST_F(ScheilLens, LiquidLeftAtTheEndTemperature) {
  LensRun r;
  r.tend = 800.0;
  const std::string log = run(r);
  ASSERT_EQ(code(), 0) << message() << log;
  EXPECT_NEAR(scheil_temperatures::get_scheil_temperature("LIQUIDUS"), liquidus(), 2e-3);
  EXPECT_NEAR(scheil_temperatures::get_scheil_temperature("SCHEILEND"), 800.0, 1e-9);
  const auto& states = scheil_run_doubles().states;
  ASSERT_GT(states.size(), 50u);
  const auto& last = states.back();
  EXPECT_NEAR(last.t, 800.0, 1e-9);
  const double left = last.liquid[0] + last.liquid[1];
  EXPECT_NEAR(last.liquid[1] / left, liquid_x(800.0), 1e-6);
  for (const auto& [t, fs] : path()) EXPECT_NEAR(fs, scheil_fs(t), 2e-3) << t;
  const std::string said = " Solidification incomplete, fraction of liquid left: ";
  const std::size_t at = log.find(said);
  ASSERT_NE(at, std::string::npos) << log;
  EXPECT_NEAR(std::strtod(log.c_str() + at + said.size(), nullptr), left, 1e-7);
  EXPECT_EQ(store_entries(3), 1);
}

// Back diffusion against the continuous model at arm spacings from
// Scheil-like (1e-4 m) through 3e-5 m to lever-like (1e-5 m), and with no
// diffusion at all (the Scheil path): within 2e-3 in fraction solid at a
// step of 0.5 K, and never above the lever rule. A diffusivity without
// bound gives the lever rule from the first step.
TEST_F(ScheilLens, BackDiffusionFollowsTheContinuousModel) {
  struct Case {
    double diffusivity;
    double spacing;
  };
  for (const Case c : {Case{1e-12, 1e-4}, Case{1e-12, 3e-5}, Case{1e-12, 1e-5}, Case{0.0, 3e-5}}) {
    SCOPED_TRACE(c.spacing);
    SCOPED_TRACE(c.diffusivity);
    LensRun r;
    r.tend = 800.0;
    r.tstep = 0.5;
    r.back_diffusion = true;
    r.diffusivity = c.diffusivity;
    r.arm_spacing = c.spacing;
    const std::string log = run(r);
    ASSERT_EQ(code(), 0) << message() << log;
    BackDiffusionModel m = model_of(r.diffusivity, r.cooling_rate, r.arm_spacing);
    const auto p = path();
    ASSERT_GT(p.size(), 100u);
    for (const auto& [t, fs] : p) {
      EXPECT_NEAR(fs, m.fs_at(t), 2e-3) << t;
      EXPECT_LE(fs, lever_fs(t) + 1e-9) << t;
    }
  }
  LensRun r;
  r.tend = 830.0;
  r.tstep = 0.25;
  r.back_diffusion = true;
  r.diffusivity = 1e-3;
  const std::string log = run(r);
  ASSERT_EQ(code(), 0) << message() << log;
  const auto p = path();
  ASSERT_GT(p.size(), 100u);
  for (const auto& [t, fs] : p) EXPECT_NEAR(fs, lever_fs(t), 1e-3) << t;
}

}  // namespace
}  // namespace vn::testing
