// The CHANGE_STATUS lines of the phase status commands, for all phases
// (no phase name needed), and the component lines of a phase's elements;
// the lines are recorded, not run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/rova3_line_double.hpp"
#include "database/get_data_fixture.hpp"
#include "diffusion/diffusion.hpp"
#include "ips/ips.hpp"

namespace vn::testing {
namespace {

// Checks the command text that dsetst, dsphst and dsecfp send, by reading the shared list
// qequic_lines, where sent lines collect in order. Since the list and the error state outlive a
// call, the tests clear them between steps. The component tests first load a small database, and
// can install a qequic_reaction callback that makes a line fail.
TEST(PhaseStatusCommands, LinesForEveryStatus) {
  std::vector<i64> words(8, 0);
  const Ws w(words.data());
  qequic_runs_lines() = false;
  qequic_lines().clear();
  for (i64 status = 1; status <= 4; ++status) dsetst(-1, 1, status, w, w, w);
  dsphst(-1, 1, 1, 0.5, w, w, w);
  // Amounts are written with 12 significant digits, so the last three digits of 1.23456789012345
  // are dropped.
  dsphst(-1, 1, 3, 1.23456789012345, w, w, w);
  dsphst(-1, 1, 3, 2.5e-7, w, w, w);
  // Statuses 2 and 4 take no amount: the 0.5 passed here does not show up in the expected lines.
  dsphst(-1, 1, 2, 0.5, w, w, w);
  dsphst(-1, 1, 4, 0.5, w, w, w);
  EXPECT_EQ(qequic_lines(), (std::vector<std::string>{
                                "CHANGE_STATUS PHASE *=FIX 1,,,,;!",
                                "CHANGE_STATUS PHASE *=DORMANT,,,,;!",
                                "CHANGE_STATUS PHASE *=ENTERED 1,,,,;!",
                                "CHANGE_STATUS PHASE *=SUSPEND,,,,;!",
                                "CHANGE_STATUS PHASE *=FIX 0.5 ,,,,,,,,,;!",
                                "CHANGE_STATUS PHASE *=ENTERED 1.23456789012 ,,,,,,,,,;!",
                                "CHANGE_STATUS PHASE *=ENTERED 2.5E-7 ,,,,,,,,,;!",
                                "CHANGE_STATUS PHASE *=DORMANT,,,,;!",
                                "CHANGE_STATUS PHASE *=SUSPEND,,,,;!",
                            }));
  qequic_lines().clear();
}

TEST(PhaseStatusCommands, CodesWithoutAStatusWordAreRefused) {
  std::vector<i64> words(8, 0);
  const Ws w(words.data());
  qequic_lines().clear();
  // 0 and 5 lie just outside the valid codes 1 to 4.
  for (const i64 status : {0, 5, -1}) {
    dsetst(-1, 1, status, w, w, w);
    EXPECT_EQ(fel1.code, 1000);
    EXPECT_EQ(trim_blanks(fel2.name), "DSETST");
    EXPECT_EQ(trim_blanks(fel2.message), "ILLEGAL PHASE STATUS CODE");
    // Without this reset the DSPHST check below would start from the error that dsetst left.
    reserr();
    dsphst(-1, 1, status, 0.5, w, w, w);
    EXPECT_EQ(trim_blanks(fel2.name), "DSPHST");
    reserr();
  }
  EXPECT_TRUE(qequic_lines().empty());
}

class ComponentLines : public GetDataTest {
 protected:
  void SetUp() override {
    GetDataTest::SetUp();
    // B is an element of the system but no constituent of FCC_A1, and HOLE holds nothing but the
    // vacancy; the tests below rely on both.
    const std::string out = retrieve(file("abc.tdb",
                                          " ELEMENT VA VACUUM 0 0 0 !\n"
                                          " ELEMENT A FCC_A1 10 0 0 !\n"
                                          " ELEMENT B FCC_A1 20 0 0 !\n"
                                          " ELEMENT C GRAPHITE 12 0 0 !\n"
                                          " PHASE FCC_A1 % 2 1 1 !\n"
                                          " CONSTITUENT FCC_A1 :A,C : VA : !\n"
                                          " PHASE HOLE % 1 1 !\n"
                                          " CONSTITUENT HOLE :VA : !\n"
                                          " ENDOFFILE !\n"),
                                     "A B C VA");
    ASSERT_EQ(code(), 0) << message() << out;
    deldpst();
    qequic_lines().clear();
    qequic_reaction() = nullptr;
  }
  void TearDown() override {
    // The callback is global state; left in place, it would make lines fail in later tests.
    qequic_reaction() = nullptr;
    qequic_lines().clear();
    GetDataTest::TearDown();
  }
  // Runs dsecfp for one phase. The same eight zeroed words serve as two of its workspaces and last
  // just for this call.
  void enter(i64 phase) {
    std::vector<i64> rova3(8, 0);
    dsecfp(phase, Ws(), Ws(rova3.data()), w, Ws(rova3.data()));
  }
};

TEST_F(ComponentLines, OneLinePerElementOfThePhase) {
  const i64 fcc = phase_index("FCC_A1");
  enter(fcc);
  EXPECT_EQ(code(), 0) << message();
  // In element order, the vacancy and B (not in the phase) left out.
  EXPECT_EQ(qequic_lines(), (std::vector<std::string>{"CHANGE_STATUS COMP A=ENTERED ;!",
                                                      "CHANGE_STATUS COMP C=ENTERED ;!"}));
  // Emptied so that the checks below see lines from the later calls alone.
  qequic_lines().clear();
  enter(phase_index("HOLE"));
  // A phase whose sole constituent is the vacancy gives no line at all.
  EXPECT_TRUE(qequic_lines().empty());
  // A pending error: nothing is sent.
  st2err(7, "CALLER", "PENDING");
  enter(fcc);
  EXPECT_TRUE(qequic_lines().empty());
  EXPECT_EQ(code(), 7);
  reserr();
}

TEST_F(ComponentLines, TheFirstFailingLineEndsTheEntry) {
  const i64 fcc = phase_index("FCC_A1");
  // Sets an error for whatever line is sent, as a refused command would.
  qequic_reaction() = [](const std::string&) { st2err(1606, "QCHST", "NO SUCH COMPONENT"); };
  enter(fcc);
  EXPECT_EQ(code(), 1606);
  // The failing line is itself recorded, but the line for C, which would come next, is not sent.
  EXPECT_EQ(qequic_lines(), (std::vector<std::string>{"CHANGE_STATUS COMP A=ENTERED ;!"}));
  reserr();
}

}  // namespace
}  // namespace vn::testing
