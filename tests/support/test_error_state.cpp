/*
 * Checks how an error is stored, reported and cleared through global blocks shared by the whole
 * program. st1err stores an error and reports it at once, st2err only stores it, and the next
 * sg1err writes a report that is still owed. sg2err and sg3err hand the stored data back, and
 * reserr clears it. Written lines are caught by a UnitCapture on unit 6, while calls to the host
 * land in the list behind events(). As all of this state outlives a test, the fixture resets it
 * around each one.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "common/unit_capture.hpp"
#include "support/support.hpp"

namespace {

// Host callbacks interposed by this test program, as a graphical host would.
struct Event {
  std::int64_t code;
  std::string text;
  // True for a call of throw_exception, false for one of fire_event.
  bool exception;
};
std::vector<Event>& events() {
  static std::vector<Event> e;
  return e;
}

}  // namespace

// Stands outside the unnamed namespace and has C linkage, so that the library's call by this name
// links to it. The text is copied into the event, which therefore stays valid after the caller's
// buffer changes.
extern "C" void fire_event(std::int64_t code, const char* text) {
  events().push_back({code, text, false});
}
// Records the call and returns instead of throwing, so the library carries on and its following
// fire_event call is recorded too.
extern "C" void throw_exception(std::int64_t code, const char* text) {
  events().push_back({code, text, true});
}

namespace vn {
namespace {

class ErrorStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reserr();
    unset_throw_exception_on_error();
    runacon.graphical = kFalse;
    set_error_unit(6);
    events().clear();
  }
  void TearDown() override {
    reserr();
    unset_throw_exception_on_error();
    runacon.graphical = kFalse;
  }
};

// The out arguments start with junk to show that a read without an error overwrites them: the code
// becomes 0, name and message become blanks over their full length.
TEST_F(ErrorStateTest, ClearedStateReadsAsNoError) {
  st2err(5, "X", "Y");
  reserr();
  i64 code = 99;
  EXPECT_FALSE(sg2err(code));
  EXPECT_EQ(code, 0);
  std::string name = "zzzzzz", message(40, 'q');
  EXPECT_FALSE(sg3err(code, name, message));
  EXPECT_EQ(name, "      ");
  EXPECT_EQ(message, std::string(40, ' '));
  EXPECT_EQ(alla.last, 0);
}

// The immediate report puts the colon right after the name, the deferred one after the name padded
// to six characters. In both, the code is right-aligned in six columns. Reading the error does not
// clear it, so alla.last still holds 1001.
TEST_F(ErrorStateTest, ErrorLineLayoutDiffersInTheNameOnly) {
  testing::UnitCapture out(6);
  st2err(1001, "WTAKE", "ATTEMPT TO RESERVE ONE WORD OR LESS");
  i64 code = 0;
  EXPECT_TRUE(sg1err(code));
  EXPECT_EQ(code, 1001);
  st1err(1001, "WTAKE", "ATTEMPT TO RESERVE ONE WORD OR LESS");
  EXPECT_EQ(out.text(),
            " *** ERROR  1001 IN WTAKE : ATTEMPT TO RESERVE ONE WORD OR LESS\n"
            " *** ERROR  1001 IN WTAKE: ATTEMPT TO RESERVE ONE WORD OR LESS\n");
  EXPECT_EQ(alla.last, 1001);
}

TEST_F(ErrorStateTest, EachErrorIsWrittenOnce) {
  testing::UnitCapture out(6);
  i64 code = 0;
  st1err(7, "ROUTINE", "FIRST");  // long name cut to 6 characters
  sg1err(code);
  st2err(8, "R2", "SECOND");
  sg1err(code);
  sg1err(code);
  EXPECT_EQ(out.text(),
            " *** ERROR     7 IN ROUTIN: FIRST\n"
            " *** ERROR     8 IN R2    : SECOND\n");
  std::string name(6, ' '), message(80, ' ');
  sg3err(code, name, message);
  EXPECT_EQ(name, "R2    ");
}

// An error that could not be written stays owed: st1err and two sg1err calls print nothing on
// units 0 and -1, then the first sg1err on unit 6 prints the line, in the padded layout, and the
// second adds nothing.
TEST_F(ErrorStateTest, NothingIsWrittenWhileTheErrorUnitIsNotPositive) {
  testing::UnitCapture out(6);
  set_error_unit(0);
  st1err(3, "A", "HIDDEN");
  i64 code = 0;
  EXPECT_TRUE(sg1err(code));
  set_error_unit(-1);
  EXPECT_TRUE(sg1err(code));
  EXPECT_EQ(out.text(), "");
  set_error_unit(6);
  sg1err(code);
  sg1err(code);
  EXPECT_EQ(out.text(), " *** ERROR     3 IN A     : HIDDEN\n");
}

TEST_F(ErrorStateTest, ErrorLineDropsTrailingControlCharacters) {
  testing::UnitCapture out(6);
  using namespace std::string_literals;
  // The s suffix keeps the characters behind the embedded NUL, where a plain C string would end.
  // Only the tail is trimmed, so the tab inside the second message survives.
  st1err(1030, "READ", "END OF LINE\t\0\r  "s);
  st2err(1031, "READ", "TAB\tINSIDE\x01"s);
  i64 code = 0;
  sg1err(code);
  EXPECT_EQ(out.text(),
            " *** ERROR  1030 IN READ: END OF LINE\n"
            " *** ERROR  1031 IN READ  : TAB\tINSIDE\n");
}

// The store holds 512 characters. A caller's string keeps its own size: 80 takes the first 80, and
// 600 gets all 512 followed by 88 blanks.
TEST_F(ErrorStateTest, MessageIsCopiedOutToTheCallersLength) {
  const std::string long_message(512, 'M');
  st2err(12, "NAME", long_message);
  i64 code = 0;
  std::string name(6, ' '), message(80, ' ');
  EXPECT_TRUE(sg3err(code, name, message));
  EXPECT_EQ(code, 12);
  EXPECT_EQ(message, std::string(80, 'M'));
  std::string wide(600, 'x');
  sg3err(code, name, wide);
  EXPECT_EQ(wide, long_message + std::string(88, ' '));
}

// An error set again from its own stored text, whole or from inside it,
// keeps that text: the new message is taken before the old one goes.
TEST_F(ErrorStateTest, AnErrorSetFromItsOwnTextKeepsIt) {
  st2err(7, "FIRST", "  NO SUCH PHASE");
  st2err(8, fel2.name, fel2.message);
  EXPECT_EQ(fel2.name, "FIRST ");
  EXPECT_EQ(fel2.message, "  NO SUCH PHASE" + std::string(497, ' '));
  // The view points into the very buffer being replaced. Offset 5 skips two blanks, "NO" and a
  // blank, which leaves the ten characters "SUCH PHASE".
  st2err(9, "NEXT", std::string_view(fel2.message).substr(5, 10));
  EXPECT_EQ(fel1.code, 9);
  EXPECT_EQ(fel2.message, "SUCH PHASE" + std::string(502, ' '));
  EXPECT_EQ(fel2.message.size(), 512u);
}

// Each message replaces the whole of the one before, however long that
// was, and so does a reset, also after the block was saved and restored
// around other errors.
TEST_F(ErrorStateTest, NoCharacterOfAnEarlierMessageIsLeftBehind) {
  st2err(1, "LONG", std::string(300, 'L'));
  st2err(2, "S", "SHORT");
  EXPECT_EQ(fel2.message, "SHORT" + std::string(507, ' '));
  EXPECT_EQ(fel2.name, "S     ");
  const Fel2Block short_one = fel2;
  st2err(3, "WIDE", std::string(600, 'W'));
  EXPECT_EQ(fel2.message, std::string(512, 'W'));
  const Fel2Block wide_one = fel2;
  fel2 = short_one;
  st2err(4, "N", "NEXT");
  EXPECT_EQ(fel2.message, "NEXT" + std::string(508, ' '));
  // The last message set had 4 characters but the restored one fills all 512, so a reset that
  // blanked only as far as the last message set would leave W's behind.
  fel2 = wide_one;
  reserr();
  EXPECT_EQ(fel2.message, std::string(512, ' '));
  EXPECT_EQ(fel2.name, std::string(6, ' '));
  st2err(5, "X", "AB");
  EXPECT_EQ(fel2.message, "AB" + std::string(510, ' '));
}

// The prefix takes 23 characters here, so 600 more would make a line of 623 if it were not cut.
// The newline is not counted.
TEST_F(ErrorStateTest, OverlongMessageKeepsTheLineWithin512Characters) {
  testing::UnitCapture out(6);
  st1err(1, "N", std::string(600, 'A'));
  const std::string text = out.text();
  ASSERT_FALSE(text.empty());
  EXPECT_LE(text.size() - 1, 512u);
}

// Each st1err gives one plain event with code 100, even with the exception switch on. The st2err
// gives none until sg1err reports it, first as an exception and then as an event, both with code
// 1002, hence four in all.
TEST_F(ErrorStateTest, DeferredReportUsesTheExceptionEventOnlyWhenAsked) {
  testing::UnitCapture out(6);
  set_is_graphicalmode();
  i64 code = 0;
  st1err(4, "ST1", "NEVER AN EXCEPTION");
  set_throw_exception_on_error();
  st1err(5, "ST1", "STILL NOT");
  st2err(6, "SG1", "AS EXCEPTION");
  sg1err(code);
  ASSERT_EQ(events().size(), 4u);
  EXPECT_EQ(events()[0].code, 100);
  EXPECT_FALSE(events()[0].exception);
  EXPECT_EQ(events()[1].code, 100);
  EXPECT_EQ(events()[2].code, 1002);
  EXPECT_TRUE(events()[2].exception);
  EXPECT_EQ(events()[3].code, 1002);
  EXPECT_FALSE(events()[3].exception);
  EXPECT_EQ(events()[3].text, "  *** ERROR     6 IN SG1   : AS EXCEPTION");
}

// The message is passed by reference and comes back blank. Trailing blanks are dropped from the
// line, and the host's text gets one blank in front.
TEST_F(ErrorStateTest, HostMessagesBlankTheBufferAndSkipBlankLines) {
  testing::UnitCapture out(6);
  std::string blank(20, ' ');
  logtofileandfirelogevent(6, blank);
  EXPECT_EQ(out.text(), "");
  set_is_graphicalmode();
  logtofileandfirelogevent(6, blank);
  EXPECT_TRUE(events().empty());
  std::string message = "ABC" + std::string(509, ' ');
  logtofileandfirelogevent(6, message);
  EXPECT_EQ(out.text(), "ABC\n");
  EXPECT_EQ(message, std::string(512, ' '));
  ASSERT_EQ(events().size(), 1u);
  EXPECT_EQ(events()[0].code, 100);
  EXPECT_EQ(events()[0].text, " ABC");
}

TEST_F(ErrorStateTest, NoCallbackOutsideGraphicalMode) {
  testing::UnitCapture out(6);
  logtofileandfireexception(6, std::string("LINE"));
  EXPECT_EQ(out.text(), "LINE\n");
  EXPECT_TRUE(events().empty());
}

// Graphical mode is off here, yet cfpmsg still calls the host. Codes 603, 800 and 1002 raise the
// exception first and the plain event after it; 100 and 801 give the event alone. The 21 is the
// length of the text.
TEST_F(ErrorStateTest, ExceptionCodesReachTheHostTwice) {
  const std::vector<std::pair<std::int64_t, bool>> cases = {
      {100, false}, {603, true}, {800, true}, {1002, true}, {801, false}};
  for (const auto& [code, raises] : cases) {
    events().clear();
    cfpmsg(&code, "Database not found: X", 21);
    ASSERT_EQ(events().size(), raises ? 2u : 1u) << code;
    EXPECT_EQ(events()[0].exception, raises) << code;
    EXPECT_FALSE(events().back().exception) << code;
    for (const Event& e : events()) {
      EXPECT_EQ(e.code, code);
      EXPECT_EQ(e.text, "Database not found: X");
    }
  }
}

// KeepPendingError clears the pending error when constructed and puts it back at the end of its
// scope, including the written flag and alla.last, over whatever was set meanwhile. With nothing
// pending at the start it restores nothing, so the inner error 99 remains for the caller.
TEST_F(ErrorStateTest, AKeptErrorComesBackWholeAndNoneLeavesTheInnerOne) {
  st2err(1234, "OUTER", "THE OUTER MESSAGE");
  fel3.written = 1;
  const std::string name = fel2.name;
  const std::string message = fel2.message;
  {
    KeepPendingError keep;
    EXPECT_EQ(fel1.code, 0);
    st2err(99, "INNER", "THE INNER MESSAGE");
  }
  EXPECT_EQ(fel1.code, 1234);
  EXPECT_EQ(fel2.name, name);
  EXPECT_EQ(fel2.message, message);
  EXPECT_EQ(fel3.written, 1);
  EXPECT_EQ(alla.last, 1234);
  reserr();
  {
    KeepPendingError keep;
    st2err(99, "INNER", "THE INNER MESSAGE");
  }
  EXPECT_EQ(fel1.code, 99);
  EXPECT_EQ(std::string(trim_blanks(fel2.name)), "INNER");
  reserr();
}

}  // namespace
}  // namespace vn
