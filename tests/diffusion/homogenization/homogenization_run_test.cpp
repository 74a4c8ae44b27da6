// The problems that a homogenization run refuses before it builds
// anything, over cells laid out by hand (solver_setup_fixture.hpp): each
// writes its message, leaves the error flag as the caller set it, leaves
// the error state set with the text it wrote, so that the caller sees the
// run fail, and gives the error unit back.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "diffusion/homogenization/solver_setup_fixture.hpp"

namespace vn::testing {
namespace {

const RegionSpec kFcc{{0.0, 1e-6, 2e-6, 3e-6}, {"FCC_A1"}};

class RunRefusals : public SolverSetUp {
 protected:
  // The one region's phase, with a composition entered.
  i64 first_phase() {
    const i64 link = CellView(iw(), cells_[0])[cellrec::kFirstLink];
    return RegionView(iw(), LinkView(iw(), link)[linkrec::kRegion])[regrec::kFirstPhase];
  }
  void compose() { PhaseView(iw(), first_phase())[phrec::kSiteFractions] = take(10); }
  // The temperature function: one range from 0 s to `upper`.
  void temperature(const char* expression, const char* upper = "*") {
    const i64 f = take(funcrec::kWords);
    storc(1, iw().at(f + funcrec::kName), "T");
    iw()[dws::kFunctions] = f;
    std::string line = fixed_width(concat({"0 ", expression, "; ", upper, " N"}), 80);
    i64 pos = 0;
    dprmp6("T", line, pos, f + funcrec::kFirstRange, iw());
    ASSERT_EQ(code(), 0) << message();
  }
};

TEST_F(RunRefusals, EachWritesItsMessage) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"no cell", [this] { first_time_step(iw(), 0); }, {"NO REGION ENTERED"}},
      {"surface tension",
       [this] {
         lay_out({{kFcc}}, false);
         compose();
         CellView(iw(), cells_[0])[cellrec::kInterfaceProperties] = 1;
       },
       {"SURFACE TENSION NOT IMPLEMENTED", "FOR HOMOGENIZATION MODEL"}},
      {"laminar phase",
       [this] {
         lay_out({{kFcc}}, false);
         compose();
         PhaseView(iw(), first_phase())[phrec::kType] = phrec::kLamellar;
       },
       {"ONLY MATRIX AND SPHEROID PHASES ALLOWED WITH", "HOMOGENIZATION MODEL"}},
      {"no composition",
       [this] { lay_out({{kFcc}}, false); },
       {"NO COMPOSITION ENTERED FOR FCC_A1"}},
      {"coarsening",
       [this] {
         lay_out({{kFcc}}, false);
         compose();
         MainView(iw(), iw()[dws::kMainRecord])[mainrec::kCoarsening] = 1;
       },
       {"COARSENING SIMULATION NOT IMPLEMENTED", "FOR HOMOGENIZATION MODEL"}},
      // Under heat-flux control the temperature is the time step's, so a
      // thermal gradient comes from the heat-transfer switch.
      {"heat flux with a temperature that varies in space",
       [this] {
         lay_out({{kFcc}}, false);
         compose();
         iw()[dws::kHeatTransfer] = 1;
         MainView(iw(), iw()[dws::kMainRecord])[mainrec::kTemperatureSource] = 1;
       },
       {"HEAT FLUX CONTROL NOT COMPATIBLE", "WITH NON-ISOTHERMAL SIMULATION"}},
      {"solidus tailing with a temperature that varies in space",
       [this] {
         lay_out({{kFcc}}, false);
         compose();
         temperature("1000+1E8*X");
         iw()[s.utilities + hutil::kSolidusTailing.word] = 1;
       },
       {"SPATIALLY NON-ISOTHERMAL SIMULATION NOT", "COMPATIBLE WITH T-SOLIDUS TAILING UTILITY"}},
      // The scan of the temperature over the run (to 1E4 s) leaves the
      // function's range.
      {"temperature that cannot be evaluated over the run",
       [this] {
         lay_out({{kFcc}}, false);
         compose();
         temperature("1000", "10");
       },
       {"INITIALIZATION ERROR"}},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    c.arrange();
    const i64 unit = error_unit();
    i64 error = 0;
    std::vector<double> work(64);
    mrxwsinit(iw(), p3(), w, scratch(), work.data(), 64, error, kFalse);
    EXPECT_EQ(error, 0) << c.what;
    EXPECT_EQ(error_unit(), unit) << c.what;
    EXPECT_EQ(code(), 1234) << c.what;
    EXPECT_EQ(message().find(c.lines.front()), 0U) << c.what << ": " << message();
    const std::string text = out();
    std::size_t at = 0;
    for (const std::string& line : c.lines) {
      at = text.find(line, at);
      EXPECT_NE(at, std::string::npos) << c.what << ": " << line << "\n" << text;
    }
    EXPECT_EQ(set_up_chain.solver_setups, 0) << c.what;
  }
}

// A set-up chain that fails (no composition file to read the start from)
// fails the run: the flag is 1 after the run's records are released, and
// the error state holds the line that reported the chain's flag.
TEST_F(RunRefusals, AFailedSetUpFailsTheRun) {
  lay_out({{kFcc}}, false);
  compose();
  std::filesystem::remove("XF.TXT");
  options()[hutil::kReadInitialComposition] = 1;
  i64 error = 0;
  std::vector<double> work(64);
  mrxwsinit(iw(), p3(), w, scratch(), work.data(), 64, error, kFalse);
  EXPECT_EQ(error, 1);
  EXPECT_EQ(code(), 1234);
  EXPECT_EQ(message(), "ERROR 1 IN WSINIT");
  const std::string text = out();
  std::size_t at = 0;
  for (const char* line : {"FILE XF.TXT NOT FOUND", "ERROR 1 IN WSINIT", "DEALLOCATING"}) {
    at = text.find(line, at);
    EXPECT_NE(at, std::string::npos) << line << "\n" << text;
  }
  EXPECT_EQ(set_up_chain.solver_setups, 0);
}

// The species B of zero volume on the interstitial sublattice of CEM,
// while FCC_A1 holds the element as the species B2, which has a volume:
// B is interstitial in one phase and substitutional in the other, and the
// run warns and goes on to the solver set-up.
class InterstitialAndSubstitutional : public RunRefusals {
 protected:
  const char* database() const override {
    return " TYPE_DEFINITION % SEQ * !\n"
           " ELEMENT VA VACUUM 0 0 0 !\n"
           " ELEMENT A FCC_A1 10 0 0 !\n"
           " ELEMENT B FCC_A1 20 0 0 !\n"
           " SPECIES B2 B2 !\n"
           " ZEROVOLUME_SPECIES B VA !\n"
           " PHASE FCC_A1 % 1 1 !\n"
           " CONSTITUENT FCC_A1 :A,B2 : !\n"
           " PHASE CEM % 2 1 1 !\n"
           " CONSTITUENT CEM :A:B,VA : !\n"
           " ENDOFFILE !\n";
  }
  std::vector<std::string> phases() const override { return {"FCC_A1", "CEM"}; }
};

TEST_F(InterstitialAndSubstitutional, WarnsThreeLinesAndRuns) {
  lay_out({{kFcc, RegionSpec{{0.0, 1e-6, 2e-6}, {"CEM"}}}}, false);
  // Both regions' phases with a composition entered.
  for (const i64 link : chain<DiffusionRecord>(iw(), CellView(iw(), cells_[0])[cellrec::kFirstLink])) {
    const i64 region = LinkView(iw(), link)[linkrec::kRegion];
    if (region <= 0) continue;
    PhaseView(iw(), RegionView(iw(), region)[regrec::kFirstPhase])[phrec::kSiteFractions] = take(10);
  }
  const i64 unit = error_unit();
  i64 error = 0;
  std::vector<double> work(64);
  // The species B has no volume: its flag in the diffusion data's
  // zero-volume list (the count in word 1, species k in word 1 + k),
  // set here because a database without mobility data leaves the list
  // empty.
  i64 b = 0;
  gsspa("B", b, w);
  const i64 zero_volume = w[lgwvok(w) + ddr::kZeroVolumeSpecies];
  ASSERT_GT(zero_volume, 0);
  ASSERT_LE(b, w[zero_volume + 1]);
  w[zero_volume + 1 + b] = 1;
  mrxwsinit(iw(), p3(), w, scratch(), work.data(), 64, error, kFalse);
  EXPECT_EQ(error, 0) << out();
  EXPECT_EQ(error_unit(), unit);
  const std::string text = out();
  const std::size_t at = text.find(" WARNING: ELEMENT B\n IS BOTH INTERSTITIAL AND SUBSTITUTIONAL\n"
                                   " AND RESULTS MUST BE INTERPRETED WITH CARE\n");
  EXPECT_NE(at, std::string::npos) << text;
  EXPECT_EQ(text.find("WARNING: ELEMENT A"), std::string::npos) << text;
  EXPECT_EQ(set_up_chain.solver_setups, 1) << text;
}

TEST(ErrorUnit, SuppressedAndRestored) {
  const i64 before = error_unit();
  i64 saved = -5;
  mrxsuppressoutput(saved);
  EXPECT_EQ(saved, before);
  EXPECT_EQ(error_unit(), 0);
  mrxresetoutput(saved);
  EXPECT_EQ(error_unit(), before);
}

}  // namespace
}  // namespace vn::testing
