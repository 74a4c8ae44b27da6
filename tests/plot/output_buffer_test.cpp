// The drivers' output buffer: room rule, inserts, emptying and closing.
#include "common/test_helpers.hpp"
#include "common/unit_capture.hpp"
#include "plot_fixture.hpp"

namespace vn::testing {
namespace {

// A buffer initialised on the standard unit, writing into a capture of it.
class BufferTest : public PlotTest {
 protected:
  void start(std::string_view end_text, double unit = 0.0) {
    ciosto();
    // The status starts at 9, so the 0 checked below must come from gbzint.
    double a1[1] = {unit}, a2[1] = {9.0};
    gbzint('\0', end_text, a1, a2);
    EXPECT_EQ(a2[0], 0.0);
  }
  void fill(i64 n) {
    for (i64 k = 0; k < n; ++k) gbinsr('a');
  }
  UnitCapture out_{kStdoutUnit};
};

TEST_F(BufferTest, RoomTestEmptiesWhenThePieceWouldReachTheLimit) {
  start(std::string_view("\0", 1));
  EXPECT_EQ(gbbufr.output_unit, 6);
  // The buffer is emptied once fill position plus piece reaches 1023. An empty buffer stands at
  // position 1, so 1021 fits and 1022 does not; after ten characters it stands at 11 and the limit
  // moves to 1012.
  EXPECT_FALSE(gbtstf(1021));
  EXPECT_TRUE(gbtstf(1022));  // empties, even the empty buffer
  fill(10);
  EXPECT_FALSE(gbtstf(1011));
  EXPECT_EQ(out_.text(), "");
  EXPECT_TRUE(gbtstf(1012));
  EXPECT_EQ(out_.text(), std::string(10, 'a'));
  EXPECT_EQ(gbbufr.fill_position, 1);
}

TEST_F(BufferTest, EndTextMakesTheRoomTestTriggerOneCharacterEarlier) {
  start("#");
  EXPECT_EQ(gbbufr.end_text_length, 1);
  // The end text is kept in the same array as the buffered characters, and its length is taken off
  // the room.
  EXPECT_EQ(gbbufc[1025], '#');
  EXPECT_TRUE(gbtstf(1021));
  EXPECT_FALSE(gbtstf(1020));
}

TEST_F(BufferTest, UnitsOfInitialisation) {
  // Unit 0 selects the standard unit 6; other numbers are taken as they are.
  for (const auto& [unit, state] : {std::pair{6.0, 6}, {0.0, 6}, {30.0, 30}}) {
    double a1[1] = {unit}, a2[1] = {1.0};
    gbzint('\0', "", a1, a2);
    EXPECT_EQ(gbbufr.output_unit, state) << unit;
  }
  gbbufr.output_unit = 0;
}

TEST_F(BufferTest, InsertsStopAtNulOr124Characters) {
  start("");
  gbinst(std::string(200, 'b'));
  // 124 characters starting from position 1 leave the next free position at 125.
  EXPECT_EQ(gbbufr.fill_position, 125);
  // gbnwbf starts the buffer again without sending it, which is why neither the b's nor "cd"
  // appear in the final output.
  gbnwbf();
  gbinst(std::string("cd\0ef", 5));
  EXPECT_EQ(gbbufr.fill_position, 3);
  gbnwbf();
  // gbistr leaves out trailing blanks, so two characters go in.
  gbistr("gh  ");
  EXPECT_EQ(gbbufr.fill_position, 3);
  gbistr("    ");  // an empty text still gives its first character
  EXPECT_EQ(gbbufr.fill_position, 4);
  gbempt();
  EXPECT_EQ(out_.text(), "gh ");
}

TEST_F(BufferTest, EmptyingSendsNulsAndNothingForAnEmptyBuffer) {
  start("");
  gbempt();
  EXPECT_EQ(out_.text(), "");
  gbinsr('x');
  gbinsr('\0');
  // A NUL inside the buffer is ordinary data here, unlike in gbinst, where it ends the text.
  gbinsr('y');
  gbempt();
  EXPECT_EQ(out_.text(), std::string("x\0y", 3));
}

TEST_F(BufferTest, AfterAFinishedChannelTheStandardOutputTakesTheOutput) {
  ASSERT_TRUE(cfopn(path("first.txt")));
  // The channel is already closed when unit 6 is requested, so the output must not go to
  // first.txt.
  cfcls();
  double a1[1] = {6.0}, a2[1] = {1.0};
  gbzint('\0', "", a1, a2);
  gbinsr('w');
  gbempt();
  EXPECT_EQ(out_.text(), "w");
  gbbufr.output_unit = 0;
}

TEST_F(BufferTest, WithoutOutputCharactersAreDropped) {
  gbbufr.output_unit = 0;
  ciosto();
  gbinsr('z');
  gbempt();
  EXPECT_EQ(out_.text(), "");
}

TEST_F(BufferTest, ClosingWithAnEmptyTextDropsWhatWaitsAndClosesOnce) {
  const std::string file = path("closed.txt");
  ASSERT_TRUE(cfopn(file));
  double a1[1] = {0.0}, a2[1] = {1.0};
  gbzint('\0', "", a1, a2);
  gbinsr('q');
  // A closing text that begins with NUL counts as empty: the waiting 'q' is discarded and the file
  // stays empty.
  gbzfn(std::string_view("\0", 1));
  EXPECT_EQ(gbbufr.output_unit, 0);
  EXPECT_EQ(read_file(file), "");
  gbzfn(std::string_view("\0", 1));  // a second release has nothing to close
  EXPECT_EQ(gbbufr.output_unit, 0);
}

TEST_F(BufferTest, ClosingTextIsSentAfterWhatWaits) {
  start("");
  gbinsr('q');
  // A closing text with content first lets the waiting 'q' out, then follows it.
  gbzfn("ESC");
  EXPECT_EQ(out_.text(), "qESC");
  EXPECT_EQ(gbbufr.output_unit, 0);
}

TEST_F(BufferTest, GraphicInputPromptsAndReadsOneRecord) {
  start("");
  UnitInput in(kStdinUnit, "AB\n");
  char answer[4] = {'-', '-', '-', '-'};
  // The prompt ends at the NUL and gets a newline. Three characters are asked for, so the record
  // "AB" is padded with one blank and the fourth element keeps its '-'.
  gbzgin(std::string("HELLO\0junk", 10), 3, 0, answer);
  EXPECT_EQ(out_.text(), "HELLO\n");
  EXPECT_EQ(std::string(answer, 4), "AB -");
  gbbufr.output_unit = 0;
  gbzgin("X", 2, 0, answer);  // no output: no prompt and nothing read
  EXPECT_EQ(out_.text(), "HELLO\n");
}

}  // namespace
}  // namespace vn::testing
