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
  VokfilBlock kept_;
  std::filesystem::path home_;
};

TEST_F(HomogenizationLayer, GrowsParabolically) {
  GTEST_SKIP() << "the layer needs the grid update after a step";
  const TieLine tie = hand_tie_line();
  set_up(tie.alpha, kSupersaturated, "1E3");
  const std::string out = simulate();
  EXPECT_EQ(fel1.code, 0) << message();
  std::cout << out.substr(0, 4000) << "\n....\n" << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
  const std::vector<double> times = reals_of("TIME.TXT");
  const std::vector<double> bounds = reals_of("BOUNDARIES.TXT");
  ASSERT_EQ(bounds.size(), 3 * times.size());
  const double k = growth_constant(tie, kSupersaturated, kCoupleD);
  for (std::size_t i = 0; i < times.size(); ++i)
    std::cout << times[i] << " " << bounds[3 * i + 1] << " " << (times[i] > 0 ? (bounds[3 * i + 1] - 1e-6) / std::sqrt(times[i]) / k : 0.0) << "\n";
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
