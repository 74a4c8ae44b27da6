// A 1 um ALPHA layer on BETA in the ideal ALPHA/BETA couple (ideal (A,B)1
// phases, x_B(ALPHA) = 0.54585 and x_B(BETA) = 0.26526 at the interface at
// 1000 K, D = 1e-14 m2/s in both), run with the homogenization model from
// the one-line entry, in a private working folder where the state dumps
// go.
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/unit_capture.hpp"
#include "diffusion/classic/couple_fixture.hpp"
#include "diffusion/classic/parabolic_growth_fixture.hpp"
#include "diffusion/console/monitor_session.hpp"
#include "diffusion/console/run_doubles.hpp"
#include "diffusion/homogenization/settings_records.hpp"
#include "support/diffusion_files.hpp"
#include "support/text.hpp"
#include "support/units.hpp"

namespace vn::testing {
namespace {

std::vector<double> reals_of(const std::string& name) {
  std::ifstream in(name);
  std::vector<double> values;
  for (std::string line; std::getline(in, line);) values.push_back(std::stod(line));
  return values;
}

class HomogenizationLayer : public MonitorSession {
 protected:
  const char* tdb_text() const override { return kCoupleTdb; }
  void SetUp() override {
    MonitorSession::SetUp();
    if (HasFatalFailure()) return;
    run_doubles().clear();
    kept_ = vokfil;
    vokfil = VokfilBlock{};
    home_ = std::filesystem::current_path();
    std::filesystem::create_directories(folder_ / "run");
    ASSERT_EQ(::chdir((folder_ / "run").c_str()), 0);
  }
  void TearDown() override {
    (void)::chdir(home_.c_str());
    vokfil = kept_;
    run_doubles().clear();
    MonitorSession::TearDown();
  }
  // The layer at x_B = layer_b on BETA at x_B = beta_b, run to `end`.
  void set_up(double layer_b, double beta_b, const std::string& end) {
    commands({"ENTER_REGION ALPHA", "ENTER_REGION BETA ALPHA YES",
              "ENTER_GRID_COORDINATES ALPHA 1E-6 LINEAR 5",
              "ENTER_GRID_COORDINATES BETA 1E-4 GEOMETRIC 40 1.1",
              "ENTER_PHASE_IN_REGION ACTIVE ALPHA MATRIX ALPHA",
              "ENTER_PHASE_IN_REGION ACTIVE BETA MATRIX BETA",
              concat({"ENTER_COMPOSITIONS ALPHA ALPHA A MOLE_FRACTION B FUNCTION ", fmt_g(layer_b, 16, 8), ";"}),
              concat({"ENTER_COMPOSITIONS BETA BETA A MOLE_FRACTION B FUNCTION ", fmt_g(beta_b, 16, 8), ";"}),
              "SET_CONDITION GLOBAL T 0 1000; * N",
              "SET_SIMULATION_TIME " + end + " YES 1E3 1E-4 1E-3", "HOMOGENIZATION_MODEL Y Y"});
  }
  static RecordView<HomRootRecord> root() { return {iw(), iw()[dws::kHomogenization]}; }
  std::string simulate() {
    RecordView<HomUtilitiesSettings>(iw(), root()[hroot::kUtilitiesSettings])[hutil::kDumpText] = 1;
    UnitCapture out(output_unit());
    command("SIMULATE_REACTION Y");
    accept_selection_refusal();
    return out.text();
  }
  // The amount of B of time step lts: the trapezoid sums of y(B) over
  // the grid points of every region.
  static double amount_of_b(i64 lts) {
    const Ws w = iw();
    double amount = 0.0;
    for (i64 l = CellView(w, TimeStepView(w, lts)[tsrec::kFirstCell])[cellrec::kFirstLink]; l > 0;
         l = LinkView(w, l)[linkrec::kNext]) {
      const i64 d = LinkView(w, l)[linkrec::kRegion];
      if (d <= 0) continue;
      const RegionView region(w, d);
      const i64 n = region[regrec::kPoints];
      const i64 y = PhaseView(w, region[regrec::kFirstPhase])[phrec::kSiteFractions];
      std::vector<double> x(static_cast<std::size_t>(n)), b(static_cast<std::size_t>(n));
      for (i64 p = 1; p <= n; ++p) {
        x[static_cast<std::size_t>(p - 1)] = loadr(region[regrec::kGrid] + p, w);
        b[static_cast<std::size_t>(p - 1)] = loadr(y + 1 + n + p, w);
      }
      amount += integral(x, b);
    }
    return amount;
  }
  // Every constituent record of the regions of time step lts names the
  // workspace index of its first value in its phase's site-fraction array
  // (the regions' grids changed in the run, so their arrays were taken
  // anew).
  static void expect_site_values_inside(i64 lts) {
    const Ws w = iw();
    for (i64 l = CellView(w, TimeStepView(w, lts)[tsrec::kFirstCell])[cellrec::kFirstLink]; l > 0;
         l = LinkView(w, l)[linkrec::kNext]) {
      const i64 d = LinkView(w, l)[linkrec::kRegion];
      if (d <= 0) continue;
      const i64 n = RegionView(w, d)[regrec::kPoints];
      for (i64 p = RegionView(w, d)[regrec::kFirstPhase]; p > 0; p = PhaseView(w, p)[phrec::kNext]) {
        const i64 sites = PhaseView(w, p)[phrec::kSiteFractions];
        i64 k = 0;
        for (i64 c = PhaseView(w, p)[phrec::kSites]; c > 0; c = SiteView(w, c)[siterec::kNext])
          EXPECT_EQ(SiteView(w, c)[siterec::kValueIndex], sites + 2 + (k++) * n);
      }
    }
  }
  // The names of the regions of time step lts, lowest first.
  static std::vector<std::string> regions_of(i64 lts) {
    const Ws w = iw();
    std::vector<std::string> names;
    for (i64 l = CellView(w, TimeStepView(w, lts)[tsrec::kFirstCell])[cellrec::kFirstLink]; l > 0;
         l = LinkView(w, l)[linkrec::kNext]) {
      const i64 d = LinkView(w, l)[linkrec::kRegion];
      if (d > 0) names.emplace_back(trim_blanks(RegionView(w, d).text(regrec::kName)));
    }
    return names;
  }
  VokfilBlock kept_;
  std::filesystem::path home_;
};

// BETA supersaturated in B feeds the layer: the layer's thickness (the
// ALPHA subregion and ALPHA's share of the interface volume, which the
// state dumps give as the interface position) grows as k sqrt(t), with the
// k of the flux balance solved by hand (parabolic_growth_fixture.hpp), and
// the amount of B stays.
TEST_F(HomogenizationLayer, GrowsAsTheSquareRootOfTime) {
  const TieLine tie = hand_tie_line();
  constexpr double kEnd = 400.0;
  set_up(tie.alpha, kSupersaturated, "400");
  const std::string out = simulate();
  ASSERT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(vokfil.status, 0);
  EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
  const std::vector<double> times = reals_of("TIME.TXT");
  const std::vector<double> bounds = reals_of("BOUNDARIES.TXT");
  ASSERT_EQ(bounds.size(), 3 * times.size());
  ASSERT_GE(times.size(), 4U);
  EXPECT_NEAR(times.back(), kEnd, 1e-6 * kEnd);
  // s = s0 + k sqrt(t) fitted to the states of the run's last three
  // quarters, past the start's transient.
  double n = 0.0, sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0;
  for (std::size_t i = 0; i < times.size(); ++i) {
    if (times[i] < 0.25 * kEnd) continue;
    const double r = std::sqrt(times[i]), s = bounds[3 * i + 1];
    n += 1.0;
    sx += r;
    sy += s;
    sxx += r * r;
    sxy += r * s;
  }
  ASSERT_GE(n, 3.0);
  const double k = (n * sxy - sx * sy) / (n * sxx - sx * sx);
  const double expected = growth_constant(tie, kSupersaturated, kCoupleD);
  EXPECT_NEAR(k, expected, 0.1 * expected);
  const double amount = tie.alpha * kStart + kSupersaturated * 1e-4;
  EXPECT_NEAR(amount_of_b(time_steps().back()), amount, 1e-6 * amount);
  expect_site_values_inside(time_steps().back());
}

// BETA poor in B takes the layer's B: the layer thins until it stays
// critically thin for the critical-step count and goes, and the run ends
// with BETA alone.
TEST_F(HomogenizationLayer, UndersaturatedBetaDissolvesTheLayer) {
  const TieLine tie = hand_tie_line();
  set_up(tie.alpha, 0.05, "300");
  const std::string out = simulate();
  EXPECT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(vokfil.status, 0);
  EXPECT_NE(out.find("INFO: DELETING REGION ALPHA"), std::string::npos) << out;
  const i64 last = time_steps().back();
  EXPECT_EQ(regions_of(last), std::vector<std::string>{"BETA"});
  const std::vector<double> regions = reals_of("REGIONS_PER_CELL.TXT");
  ASSERT_FALSE(regions.empty());
  EXPECT_EQ(regions.back(), 1.0);
  const double amount = tie.alpha * kStart + 0.05 * 1e-4;
  EXPECT_NEAR(amount_of_b(last), amount, 1e-6 * amount);
}

// The couple with a third ideal phase GAMMA far above both: it is stable
// nowhere.
class HomogenizationUnstableLayer : public HomogenizationLayer {
 protected:
  const char* tdb_text() const override {
    static const std::string text = std::string(kCoupleTdb) +
                                    " PHASE GAMMA % 1 1 !\n"
                                    " CONSTITUENT GAMMA :A,B : !\n"
                                    " PARAMETER G(GAMMA,A;0) 298.15 20000; 6000 N !\n"
                                    " PARAMETER G(GAMMA,B;0) 298.15 20000; 6000 N !\n";
    return text.c_str();
  }
};

// The layer holds BETA and GAMMA, the region above it ALPHA and BETA: the
// interface volume has ALPHA of the upper side, but GAMMA, the layer's own
// phase, is stable nowhere in the layer, and the run stops at set-up.
TEST_F(HomogenizationUnstableLayer, StopsAtSetUp) {
  commands({"ENTER_REGION LAYER", "ENTER_REGION MATRIX LAYER YES",
            "ENTER_GRID_COORDINATES LAYER 1E-6 LINEAR 5",
            "ENTER_GRID_COORDINATES MATRIX 1E-5 LINEAR 11",
            "ENTER_PHASE_IN_REGION ACTIVE LAYER MATRIX BETA",
            "ENTER_PHASE_IN_REGION ACTIVE LAYER SPHEROID GAMMA",
            "ENTER_PHASE_IN_REGION ACTIVE MATRIX MATRIX ALPHA",
            "ENTER_PHASE_IN_REGION ACTIVE MATRIX SPHEROID BETA",
            "ENTER_COMPOSITIONS LAYER BETA A MOLE_FRACTION B FUNCTION 0.2;",
            "ENTER_COMPOSITIONS LAYER GAMMA Y",
            "ENTER_COMPOSITIONS MATRIX ALPHA A MOLE_FRACTION B FUNCTION 0.6;",
            "ENTER_COMPOSITIONS MATRIX BETA Y",
            "SET_CONDITION GLOBAL T 0 1000; * N", "SET_SIMULATION_TIME 10 YES 1 1E-4 1E-3",
            "HOMOGENIZATION_MODEL Y Y"});
  const std::string out = simulate();
  EXPECT_NE(out.find("REQUIRED PHASE NOT STABLE IN REGION\n ERROR 805"), std::string::npos) << out;
  EXPECT_EQ(out.find("Starting time-step"), std::string::npos) << out;
}

}  // namespace
}  // namespace vn::testing
