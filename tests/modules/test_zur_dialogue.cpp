// The ZUR dialogue through the lines it hands to the database module,
// ROVA-3 and DIRI, whose entries this program replaces by recorders: the
// database lines run on a small Fe-O-S database listed as ZUR, the others
// are only noted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/test_helpers.hpp"
#include "common/unit_capture.hpp"
#include "database/get_data_fixture.hpp"
#include "modules/command_entry_recorders.hpp"
#include "modules/diri_entry_doubles.hpp"
#include "modules/zur/zur.hpp"
#include "support/support.hpp"

namespace vn::testing {
namespace {

constexpr i64 kIn = 62;

struct Dialogue {
  std::string out;
  i64 next = -99;
  std::vector<std::string> database;
  std::vector<std::string> rova3;
  std::vector<std::string> diri;
  std::vector<i64> keys;
};

class ZurDialogue : public GetDataTest {
 protected:
  void SetUp() override {
    GetDataTest::SetUp();
    write("vn_initd.tdb", "ZUR zur.tdb Fe-O-S potential diagram !\n");
    write("zur.tdb", read_file(std::string(VN_TEST_DATA_DIR) + "/zur_fe_o_s.tdb"));
    forget_databases();
    fresh();
  }
  // Runs ZUR on the answers (one a line): the database lines run, the
  // ROVA-3 and DIRI lines are only noted.
  Dialogue zur(const std::string& answers) {
    command_entry_recorder() = CommandEntryRecorder{};
    command_entry_recorder().run_rova3 = false;
    diri_entry_double() = DiriEntryDouble{};
    const i64 input = sgteio.input();
    Dialogue d;
    {
      UnitInput in(kIn, answers);
      sgteio.input() = kIn;
      const RetrievalWorkspaces ws = workspaces();
      potmon(d.next, 0, nullptr, ws.diffusion, ws.scratch, ws.rova3, ws.rez, Ws(), Ws());
    }
    sgteio.input() = input;
    d.out = fresh();
    reserr();
    d.database = command_entry_recorder().database_lines;
    d.rova3 = command_entry_recorder().rova3_lines;
    d.diri = diri_entry_double().lines;
    d.keys = diri_entry_double().keys;
    command_entry_recorder() = CommandEntryRecorder{};
    return d;
  }
};

TEST_F(ZurDialogue, AllDefaultsGiveTheChainOfTheIronDiagram) {
  const Dialogue d = zur("\n\n\n\n\n");
  EXPECT_TRUE(has(d.out, "\n Simple potential phase diagram calculation module\n\n")) << d.out;
  const std::vector<std::string> database = {" !;", "REJ-SYS; DEF_ELEM FE       O        S       ; ! ;",
                                             "GET; !;"};
  EXPECT_EQ(d.database, database);
  const std::vector<std::string> rova3 = {"REIN !",
                                          "SPECIAL-OPTION NEVER-ADJUST-MIN-Y!",
                                          "SET_AXIS 1 LNACR(O2S1,GAS) -300 1 2; !;",
                                          "SET_AXIS 2 LNACR(O2,GAS) -300 1 2; !;",
                                          "SET_COND P=1E5,N=1",
                                          "SET_COND T=1000; C_E; !;",
                                          "SAVE ZUR Y; !;",
                                          "ADD 1; ADD -1; ADD 2; ADD -2; MAP; !;"};
  EXPECT_EQ(d.rova3, rova3);
  const std::vector<std::string> diri = {"SET_DIAGRAM-AXIS X LNACR(O2S1,GAS)", "SET_DIAGRAM-AXIS Y LNACR(O2,GAS)",
                                         "SET_LABEL B", "SET_TITLE FE O2S1 O2; Database: ZUR",
                                         "PLOT,,,,"};
  EXPECT_EQ(d.diri, diri);
  EXPECT_EQ(d.keys, std::vector<i64>{4711});
  // The Fe-O-S system is in REZ.
  EXPECT_TRUE(has(d.out, " -OK-")) << d.out;
}

TEST_F(ZurDialogue, AnswersShapeTheLines) {
  const Dialogue t = zur("\n\n\n\n1273.15\n");
  ASSERT_EQ(t.rova3.size(), 8u);
  EXPECT_EQ(t.rova3[5], "SET_COND T=1273.15; C_E; !;");
  // One element, then two that contain it: the other is the second
  // potential element, the species written back as O2S1.
  const Dialogue so2 = zur("\nfe\nO2\nSO2\n\n");
  ASSERT_EQ(so2.database.size(), 3u) << so2.out;
  EXPECT_EQ(so2.database[1], "REJ-SYS; DEF_ELEM FE       O        S       ; ! ;");
  ASSERT_EQ(so2.rova3.size(), 8u);
  EXPECT_EQ(so2.rova3[2], "SET_AXIS 1 LNACR(O2,GAS) -300 1 2; !;");
  EXPECT_EQ(so2.rova3[3], "SET_AXIS 2 LNACR(O2S1,GAS) -300 1 2; !;");
  ASSERT_EQ(so2.diri.size(), 5u);
  EXPECT_EQ(so2.diri[3], "SET_TITLE FE O2 O2S1; Database: ZUR");
}

// Species that do not make two potential elements end ZUR with next
// module 0 before any line of the calculation.
TEST_F(ZurDialogue, SpeciesBeyondTwoElementsEndTheDialogue) {
  for (const char* answers : {"\n\nO2\nO\n\n", "\n\nSO2\nN2\n\n", "\n\nFESO4\n"}) {
    SCOPED_TRACE(answers);
    const Dialogue d = zur(answers);
    EXPECT_TRUE(has(d.out, "Max 2 potential elements!\n")) << d.out;
    EXPECT_EQ(d.next, 0);
    EXPECT_EQ(d.database, std::vector<std::string>{" !;"});
    EXPECT_TRUE(d.rova3.empty());
    EXPECT_TRUE(d.keys.empty());
  }
}

// "?" to the matrix element lists the assessed systems and asks again.
TEST_F(ZurDialogue, QuestionMarkListsTheAssessedSystems) {
  const Dialogue d = zur("\n?\nFE\n\n\n\n");
  EXPECT_EQ(count_of(d.out, "Matrix element: "), 2u) << d.out;
  EXPECT_TRUE(has(d.out, "assessed systems")) << d.out;
  EXPECT_EQ(d.rova3.size(), 8u);
}

// Names that would carry a second command into a line are refused.
TEST_F(ZurDialogue, NamesThatWouldSplitALineAreRefused) {
  for (const char* answers : {"A;B\n", "\nFE;GET\n", "\n\n@X\n", "\n\nO2!\n"}) {
    SCOPED_TRACE(answers);
    const Dialogue d = zur(answers);
    EXPECT_TRUE(has(d.out, "ILLEGAL CHARACTER IN NAME")) << d.out;
    EXPECT_EQ(d.next, 0);
    EXPECT_TRUE(d.rova3.empty());
  }
}

}  // namespace
}  // namespace vn::testing
