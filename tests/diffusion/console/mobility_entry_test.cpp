// ENTER_MOBILITY_DATA and AMEND_MOBILITY_DATA at the diffusion monitor:
// the parameter stored under its pseudo-phase and evaluated as a
// mobility, the names refused, ordered-part data, and the reference
// species of dilute data.
#include <array>
#include <cmath>
#include <fstream>
#include <string>

#include "diffusion/console/mobility_data_entry.hpp"
#include "diffusion/console/monitor_session.hpp"
#include "diffusion/data/mobility_evaluation.hpp"

namespace vn::testing {
namespace {

// Database read before each test. FCC_A1 starts with a mobility for NI alone, so whatever the
// tests find for FE there comes from their own entries. The last two lines declare B2 ordered and
// DIL dilute with FE and VA as references.
constexpr const char* kMobilityConsoleTdb =
    " ELEMENT /-   ELECTRON_GAS  0.0 0.0 0.0 !\n"
    " ELEMENT VA   VACUUM        0.0 0.0 0.0 !\n"
    " ELEMENT AL   FCC_A1        26.98 0.0 0.0 !\n"
    " ELEMENT C    GRAPHITE      12.01 0.0 0.0 !\n"
    " ELEMENT CR   BCC_A2        52.00 0.0 0.0 !\n"
    " ELEMENT FE   BCC_A2        55.85 0.0 0.0 !\n"
    " ELEMENT NI   FCC_A1        58.69 0.0 0.0 !\n"
    " TYPE_DEFINITION % SEQ * !\n"
    " PHASE FCC_A1 % 2 1 1 !\n CONSTITUENT FCC_A1 :CR,FE,NI : VA : !\n"
    " PARAMETER G(FCC_A1,CR:VA;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(FCC_A1,FE:VA;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(FCC_A1,NI:VA;0) 298.15 0; 6000 N !\n"
    " PARAMETER MQ(FCC_A1&NI,NI:VA;0) 298.15 -2.7E5; 6000 N !\n"
    " PHASE B2 % 2 1 1 !\n CONSTITUENT B2 :AL,FE : VA : !\n"
    " PARAMETER G(B2,AL:VA;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(B2,FE:VA;0) 298.15 0; 6000 N !\n"
    " PARAMETER MQ(B2&AL,AL:VA;0) 298.15 -2E5; 6000 N !\n"
    " PHASE DIL % 2 1 1 !\n CONSTITUENT DIL :FE : C,VA : !\n"
    " PARAMETER G(DIL,FE:C;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(DIL,FE:VA;0) 298.15 0; 6000 N !\n"
    " PARAMETER DQ(DIL&C,FE:VA;0) 298.15 -1.5E5; 6000 N !\n"
    " DIFFUSION ORDERED B2 !\n"
    " DIFFUSION DILUTE DIL : FE : VA : !\n";

class MobilityEntry : public MonitorSession {
 protected:
  void SetUp() override {
    MonitorSession::SetUp();
    // A failed ASSERT in the base SetUp leaves only that function, so without this check the
    // database would be read into a session that did not start.
    if (HasFatalFailure()) return;
    const std::string file = (folder_ / "mobility.tdb").string();
    std::ofstream(file) << kMobilityConsoleTdb;
    read_system(file, "AL C CR FE NI VA");
  }
  // Gives 0 when the look-up fails and leaves the error pending, so a caller that expects no match
  // has to call reserr afterwards.
  static i64 phase(const char* name) {
    i64 index = 0;
    gspha(name, index, rez());
    return error_pending() ? 0 : index;
  }
  // The mobility of FE in FCC_A1 of pure FE at T.
  static double mobility_of_fe(double t) {
    const double tp[2] = {t, 1e5};
    native_puttp(tp, rez());
    // Site fractions in constituent order: CR, FE and NI on the first sublattice, then VA alone on
    // the second.
    const std::array<double, 4> y = {0.0, 1.0, 0.0, 1.0};
    i64 set = 1;
    native_gspyf(phase("FCC_A1"), set, y.data(), rez());
    i64 fe = 0;
    gsspa("FE", fe, rez());
    double m = 0.0;
    dmcalc(phase("FCC_A1"), set, fe, 0, m, rez(), p3());
    EXPECT_EQ(fel1.code, 0) << message();
    return m;
  }
  // The mobility exp(Q/RT)/RT for a single activation term q in J/mol. At 1200 K RT is 9977.4, so
  // q = -364000 gives the exponent -36.48.
  static double by_hand(double q, double t) {
    const double rt = 8.31451 * t;
    return std::exp(q / rt) / rt;
  }
};

TEST_F(MobilityEntry, AnEnteredParameterIsTheMobilityAndIsAmended) {
  ASSERT_EQ(command("ENTER_MOBILITY_DATA MQ(FCC_A1&FE,FE:VA;0) 298.15 -2.8E5-70*T; 6000 N"), 0)
      << message();
  EXPECT_GT(phase("FCC_A1&FE"), 0);
  const double t = 1200.0;
  EXPECT_NEAR(mobility_of_fe(t) / by_hand(-2.8e5 - 70 * t, t), 1.0, 1e-10);
  // Entering the same name again has to replace the function. Had the first one stayed, the ratio
  // below would be off by a factor exp(114000/9977.4), about 9E4.
  ASSERT_EQ(command("ENTER_MOBILITY_DATA MQ(FCC_A1&FE,FE:VA;0) 298.15 -2.5E5; 6000 N"), 0)
      << message();
  EXPECT_NEAR(mobility_of_fe(t) / by_hand(-2.5e5, t), 1.0, 1e-10);
}

TEST_F(MobilityEntry, RefusedNamesStoreNothing) {
  struct Case {
    const char* line;
    const char* text;
  };
  // In order: an identifier that is not accepted, a phase without a species after &, AL, which is
  // loaded but is no constituent of FCC_A1, and a sublattice suffix that is not a number.
  const Case cases[] = {
      {"ENTER_MOBILITY_DATA GD(FCC_A1&FE,FE:VA;0) 298.15 0; 6000 N", "ILLEGAL IDENTIFIER"},
      {"ENTER_MOBILITY_DATA MQ(FCC_A1,FE:VA;0) 298.15 0; 6000 N",
       "USE MQ(PHASE&SPECIE, ...) SYNTAX"},
      {"ENTER_MOBILITY_DATA MQ(FCC_A1&AL,FE:VA;0) 298.15 0; 6000 N", "NO SUCH SPECIE MOBILITY"},
      {"ENTER_MOBILITY_DATA MQ(FCC_A1&FE#X,FE:VA;0) 298.15 0; 6000 N",
       "NO SUCH DIFFUSING SPECIE, FE#X"},
  };
  for (const Case& c : cases) {
    // A copy of the whole workspace, so that even a partly built record left by a refusal shows up
    // as a difference.
    const std::vector<i64> before(rez().data(), rez().data() + rez().size());
    EXPECT_EQ(command(c.line), 1000) << c.line;
    EXPECT_EQ(message(), c.text) << c.line;
    EXPECT_EQ(trim_blanks(fel2.name), "DMPINP");
    reserr();
    EXPECT_TRUE(std::vector<i64>(rez().data(), rez().data() + rez().size()) == before) << c.line;
  }
}

TEST_F(MobilityEntry, OrderedPartsAndNumberedSpeciesGetTheirPseudoPhases) {
  std::string line = " OQ(B2&AL,AL:VA;0) 298.15 -1E4; 6000 N";
  i64 pos = 0;
  i64 mode = 2;
  // Called directly because the test needs what it hands back: mode goes from 2 to 12, and the &
  // typed in the OQ name becomes @ in line itself.
  dmpinp(line, pos, mode, rez(), iw(), static_cast<i64>(line.size()));
  ASSERT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(mode, 12);
  EXPECT_EQ(line.find('&'), std::string::npos);
  EXPECT_NE(line.find("B2@AL"), std::string::npos);
  EXPECT_GT(phase("B2@AL"), 0);
  // A number after the species names its sublattice.
  ASSERT_EQ(command("ENTER_MOBILITY_DATA MQ(B2&FE#1,FE:VA;0) 298.15 -1E4; 6000 N"), 0)
      << message();
  EXPECT_GT(phase("B2&FE#1"), 0);
}

// A parameter text that would not fit the command line is refused: the
// abbreviated phase makes the stored name longer than the typed one, on a
// line filled to its end.
TEST_F(MobilityEntry, ATextLongerThanTheLineIsRefused) {
  const std::string head = " MQ(FCC_&FE,FE:VA;0) 298.15 -2.8E5";
  const std::string tail = "; 6000 N";
  // Blanks pad the line to exactly 2048 characters. Writing FCC_ out as FCC_A1 adds two more,
  // which makes 2050.
  std::string line = head + std::string(2048 - head.size() - tail.size(), ' ') + tail;
  i64 pos = 0;
  i64 mode = 2;
  const std::vector<i64> before(rez().data(), rez().data() + rez().size());
  dmpinp(line, pos, mode, rez(), iw(), static_cast<i64>(line.size()));
  EXPECT_EQ(fel1.code, 1000);
  EXPECT_EQ(message(), "PARAMETER TEXT TOO LONG");
  // This has to come before the look-up: phase returns 0 for any pending error, so the check below
  // would pass without proving anything.
  reserr();
  EXPECT_EQ(phase("FCC_A1&FE"), 0);
  reserr();
}

TEST_F(MobilityEntry, ReferenceSpeciesOfDiluteData) {
  // The -7 marks untouched slots: for a phase that is not dilute, ddildf must return false, raise
  // no error and leave the first slot as it was.
  std::array<i64, 5> references = {-7, -7, -7, -7, -7};
  EXPECT_FALSE(ddildf(phase("FCC_A1"), references.data(), rez()));
  EXPECT_EQ(fel1.code, 0);
  EXPECT_EQ(references[0], -7);
  EXPECT_TRUE(ddildf(phase("DIL"), references.data(), rez()));
  EXPECT_EQ(fel1.code, 0) << message();
  i64 fe = 0;
  i64 va = 0;
  gsspa("FE", fe, rez());
  gsspa("VA", va, rez());
  // The references come back as species indices in sublattice order, matching FE : VA in the
  // DILUTE line of the database.
  EXPECT_EQ(references[0], fe);
  EXPECT_EQ(references[1], va);
}

}  // namespace
}  // namespace vn::testing
