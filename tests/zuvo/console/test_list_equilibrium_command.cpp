// LIST_EQUILIBRIUM at the console and on handed-in lines.
#include <gtest/gtest.h>

#include <string>

#include "common/test_helpers.hpp"
#include "diffusion/diffusion.hpp"
#include "zuvo/console_fixture.hpp"

namespace vn::testing {
namespace {

// Tests here clear leokey in the shared console state, so teardown sets it back to 1 before the
// base class cleans up.
class ListEquilibrium : public Console {
 protected:
  void TearDown() override {
    rova3_console_state().leokey = 1;
    Console::TearDown();
  }
};

TEST_F(ListEquilibrium, ListsWithoutACalculationAfterStartUp) {
  line("LIST_EQUILIBRIUM SCREEN VWCP !");
  EXPECT_TRUE(has(out_, " Output from ROVA-3, equilibrium =     1, label A0  ")) << out_;
  EXPECT_TRUE(has(out_, "\n Conditions:\n"));
  EXPECT_TRUE(has(out_, " Component               Moles       W-Fraction"));
}

// With leokey at 0 the command prints only the refusal, as the exact match shows, and leaves both
// error codes at 0: it is a message, not a failure.
TEST_F(ListEquilibrium, RefusedAfterSteppingUntilComputedAgain) {
  rova3_console_state().leokey = 0;
  line("LIST_EQUILIBRIUM SCREEN VWCP !");
  EXPECT_EQ(out_,
            " After a STEP, MAP or DIRI command; The equilibrium state can not be listed unless a "
            "COMPUTE_EQUILIBRIUM or READ_WORKSPACES has been performed.\n");
  EXPECT_EQ(vokdbg.failure_code, 0);
  EXPECT_EQ(fel1.code, 0);
}

TEST_F(ListEquilibrium, CommentLinesComeFirst) {
  line("LIST_EQUILIBRIUM SCREEN VWCP !");
  const std::string comment = "First line!Second line";
  i64 record = 0;
  // The record is one word for the character count, here 22, followed by the packed text; hence
  // the + 1.
  wtake(record, nwss(static_cast<i64>(comment.size())) + 1, z);
  z[record] = static_cast<i64>(comment.size());
  storc(static_cast<i64>(comment.size()), z.at(record + 1), comment);
  // The equilibrium refers to its comment by the record's index in z.
  z[eq() + eqw::kComment] = record;
  line("LIST_EQUILIBRIUM SCREEN VWCP !");
  // The "!" in the stored text becomes a line break, and each comment line is indented by two
  // blanks.
  EXPECT_TRUE(out_.starts_with("  First line\n  Second line\n Output from ROVA-3")) << out_;
}

TEST_F(ListEquilibrium, AFileThatCannotBeOpenedIsReported) {
  // Nothing here creates the directory "missing", so opening the list file fails.
  console("LIST_EQUILIBRIUM " + (dir_ / "missing" / "list").string() + " VWCS\nEXIT\n");
  EXPECT_FALSE(has(out_, "Output from ROVA-3")) << out_;
  EXPECT_TRUE(has(out_, " IN MLOPEN: ")) << out_;
}

TEST_F(ListEquilibrium, NoRefusalWhenCompilingExperiments) {
  // Same flag value as in the refusal test, so only the compile route differs.
  rova3_console_state().leokey = 0;
  // A compilation starts on a fresh workspace: the command goes past the
  // refusal to the look-up of the equilibrium.
  compile("LIST_EQUILIBRIUM SCREEN VWCP\n");
  EXPECT_FALSE(has(out_, "After a STEP, MAP or DIRI command;")) << out_;
  EXPECT_TRUE(has(out_, " *** ERROR  1601 IN IQPREQ: NO SUCH EQUILIBRIUM")) << out_;
}

}  // namespace
}  // namespace vn::testing
