// Console units: initial data, sioini, prompt output, line input with echo,
// the paging prompt, the terminal settings and the raw-terminal line editor
// (driven through pipes, never a terminal).
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "common/unit_capture.hpp"
#include "support/support.hpp"

namespace vn {
namespace {

// A unit whose output is collected in memory.
using MemoryUnit = testing::UnitCapture;

void attach_text(i64 unit, const std::string& text) {
  std::FILE* fp = std::tmpfile();
  std::fputs(text.c_str(), fp);
  std::rewind(fp);
  unit_attach(unit, fp, true);
}

class ConsoleUnits : public ::testing::Test {
 protected:
  void SetUp() override {
    sioini();
    out_ = std::make_unique<MemoryUnit>(6);
    attach_text(5, "");
  }
  void TearDown() override {
    out_.reset();
    unit_close(5);
    unit_close(50);
    postck.default_device = 1;
    emcsed.flag = 0;
    reserr();
    sioini();
  }
  std::unique_ptr<MemoryUnit> out_;
};

TEST_F(ConsoleUnits, InitialDataAndSioini) {
  EXPECT_EQ(allbl1.text.size(), 20u);
  EXPECT_EQ(allbl1.missing_text(), "NONE");
  EXPECT_EQ(allbl1.text.substr(4), "UNIX / BRU      ");
  EXPECT_EQ(allbl2.largest_integer, 2147483647);
  EXPECT_EQ(allbl2.smallest_integer, -2147483646);
  EXPECT_EQ(allbl2.missing_integer, kMissingInt);
  EXPECT_EQ(allbl3.tiny, 1e-36);
  EXPECT_EQ(allbl3.relative_precision, 1e-14);
  EXPECT_EQ(allbl3.missing_real, kMissingReal);
  EXPECT_EQ(nglog.unit, -1);
  EXPECT_EQ(doc1.unit, 19);
  EXPECT_EQ(trmspf.flag, 'N');

  for (i64 k = 1; k <= 18; ++k) sgteio[k] = 99;
  ms27.page_lines = 20;
  ms27.spare_tail[17] = 3;
  ngh1.newest_slot = 7;
  ngh1.earlier_entries = 40;
  st2err(1031, "GETINT", "LINE EMPTY");
  sioini();
  const i64 expected[14] = {5, 6, 6, 1, 50, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  for (i64 k = 1; k <= 14; ++k) EXPECT_EQ(sgteio[k], expected[k - 1]) << "word " << k;
  for (i64 k = 15; k <= SgteioBlock::kWords; ++k)
    EXPECT_EQ(sgteio[k], 99) << "word " << k << " is not written";
  EXPECT_EQ(fel1.code, 0);
  EXPECT_EQ(ngh1.newest_slot, 0);
  EXPECT_EQ(ngh1.earlier_entries, 0);
  const i64 codes[5] = {1, 8, 13, 10, 32};
  for (i64 k = 1; k <= 5; ++k) EXPECT_EQ(txterm[k], codes[k - 1]);
  for (i64 w : ms27.words()) EXPECT_EQ(w, 0);

  // Start-up points output and errors at the log through allbl2.
  allbl2.default_output = 88;
  allbl2.default_error = 88;
  sioini();
  EXPECT_EQ(output_unit(), 88);
  EXPECT_EQ(error_unit(), 88);
  allbl2.default_output = 6;
  allbl2.default_error = 6;
}

TEST_F(ConsoleUnits, PromptOutput) {
  boutxt(6, "Name: xyz", 6);
  EXPECT_EQ(out_->text(), "Name: ");
  postck.default_device = 22;
  boutxt(6, "Name: ", 6);
  EXPECT_EQ(out_->text(), std::string("Name: Name:") + '\x17');
  boutxt(6, "   ", 3);  // at least one character
  EXPECT_EQ(out_->text(), std::string("Name: Name:") + '\x17' + " " + '\x17');
}

TEST_F(ConsoleUnits, ConsoleLinesAreReadWithoutEcho) {
  attach_text(5, "abc  \t\r\n\nx\n");
  std::string line(6, '?');
  bintxt(5, line);
  EXPECT_EQ(line, "abc   ");
  bintxt(5, line);
  EXPECT_EQ(line, "      ");
  std::string shorter(0, ' ');
  bintxt(5, shorter);  // a line of no length takes nothing
  bintxt(5, line);
  EXPECT_EQ(line, "EXIT  ");
  bintxt(5, line);
  EXPECT_EQ(line, "EXIT  ");
  EXPECT_EQ(out_->text(), "");  // an empty console line writes nothing
}

TEST_F(ConsoleUnits, MacroLinesAreEchoed) {
  attach_text(50, "SET X 1\n\n@& pause\n@?ask\n@#1p\n@$ skip\n");
  std::string line(20, ' ');
  for (int k = 0; k < 7; ++k) bintxt(50, line);
  EXPECT_EQ(line, fixed_width("EXIT", 20));
  EXPECT_EQ(out_->text(), " SET X 1\n\n @$ skip\n");

  // With the echo switch off only empty lines show.
  sgteio.macro_echo() = 0;
  attach_text(50, "SET X 1\n\n");
  bintxt(50, line);
  bintxt(50, line);
  EXPECT_EQ(out_->text(), " SET X 1\n\n @$ skip\n\n");
}

TEST_F(ConsoleUnits, EchoLine) {
  echoln(6, "  text  ");
  echoln(6, "@#3 no");
  echoln(6, "@");
  EXPECT_EQ(out_->text(), "   text\n @\n");
}

TEST_F(ConsoleUnits, EditorModeWithoutEditorIsReset) {
  ms27.line_editor = 1;
  ms27.page_lines = 24;
  ngem2.length = 10;
  attach_text(5, "typed\n");
  std::string line(80, ' ');
  bintxt(5, line);
  EXPECT_EQ(line, fixed_width("typed", 80));
  EXPECT_EQ(out_->text(), " BINTXT ERROR FIX.     0    0    0   24    0    1    0    0    0    0    0    0\n");
  EXPECT_EQ(ms27.line_editor, 0);
  EXPECT_EQ(ms27.page_lines, 0);
}

TEST_F(ConsoleUnits, PagingPrompt) {
  attach_text(5, "q and more\n");
  std::string reply(1, ' ');
  ngmore("-- More --", reply, 0);
  EXPECT_EQ(reply, "q");
  EXPECT_EQ(out_->text(), "\n-- More --");

  // In editor mode the (empty) editor hook leaves the reply.
  ms27.line_editor = 2;
  ngmore("-- More --", reply, 0);
  EXPECT_EQ(reply, "q");
  EXPECT_EQ(out_->text(), "\n-- More --\n");
}

TEST_F(ConsoleUnits, PagingPromptDuringAMacroDoesNotEchoTheReply) {
  // The reply is one character read from the input unit; it is no macro
  // command line, so neither the reply nor an empty one shows on the output.
  attach_text(50, "q and more\n\n");
  sgteio.input() = 50;
  std::string reply(1, ' ');
  ngmore("-- More --", reply, 0);
  EXPECT_EQ(reply, "q");
  ngmore("-- More --", reply, 0);
  EXPECT_EQ(reply, " ");
  ngmore("-- More --", reply, 0);  // end of the input
  EXPECT_EQ(reply, "E");
  EXPECT_EQ(out_->text(), "\n-- More --\n-- More --\n-- More --");
}

TEST_F(ConsoleUnits, TerminalSettings) {
  std::string line = fixed_width("30,N,N,Y", 80);
  i64 pos = 0;
  xxflag(line, pos);
  EXPECT_EQ(fel1.code, 0);
  EXPECT_EQ(ms27.page_lines, 30);
  EXPECT_EQ(ms27.xon_xoff_disabled, 1);
  EXPECT_EQ(ms27.line_editor, 2);

  line = fixed_width("99,y,,,", 80);
  pos = 0;
  xxflag(line, pos);
  EXPECT_EQ(ms27.page_lines, 0);
  EXPECT_EQ(ms27.xon_xoff_disabled, 0);
  // Defaults now follow the stored values: EMACS "N", X.25 "Y".
  EXPECT_EQ(ms27.line_editor, 2);

  line = fixed_width("5,,y", 80);
  pos = 0;
  xxflag(line, pos);
  EXPECT_EQ(ms27.page_lines, 5);
  EXPECT_EQ(ms27.line_editor, 1);
  EXPECT_EQ(out_->text(), "");
}

// ---------------------------------------------------------------------------
// Raw-terminal editor through pipes.

class Editor : public ::testing::Test {
 protected:
  void SetUp() override {
    detail::igchar_reset_history();
    sink_ = ::open("/dev/null", O_WRONLY);
    ASSERT_GE(sink_, 0);
  }
  void TearDown() override {
    ::close(sink_);
    detail::igchar_reset_history();
  }
  // Edits one line from the keys; returns the buffer's text.
  std::string edit(const std::string& keys, i64 length = 64) {
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    EXPECT_EQ(::write(fds[1], keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    ::close(fds[1]);
    std::string buffer(static_cast<std::size_t>(length), 'x');
    const i64 rc = detail::igchar_edit(fds[0], sink_, buffer.data(), length);
    EXPECT_EQ(rc, keys.find('\n') == std::string::npos ? 1 : 0);
    ::close(fds[0]);
    return std::string(buffer.c_str());
  }
  int sink_ = -1;
};

TEST_F(Editor, KeysEditTheLine) {
  struct Case {
    std::string keys;
    std::string line;
  };
  const Case cases[] = {
      {"abc\n", "abc"},
      {"abc\x02\x02X\n", "aXbc"},
      {"abc\x1b[D\x1b[DX\n", "aXbc"},
      {"abc\x01\x04\n", "bc"},
      {"abc\x01\x06\x06\x05Z\n", "abcZ"},
      {"abc\x7f\x08X\n", "aX"},
      {"abcdef\x02\x02\x02\x0b\x01\x19\n", "defabc"},  // kill to end, yank at start
      {std::string("ab") + '\0' + "cd\x17\n", "ab"},  // kill region from the mark
      {"abc\x1bxZ\n", "abcZ"},                           // unknown escape ignored
      {"a\tb\x03\n", "ab"},                              // other control codes ignored
      {"abc", "EXIT"},                                   // end of input
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(edit(c.keys), c.line);
  }
}

TEST_F(Editor, LineHoldsAtMostBufferLengthMinusOne) {
  EXPECT_EQ(edit("abcdef\n", 4), "abc");
  EXPECT_EQ(edit("ab\x01xyz\n", 4), "xab");
  EXPECT_EQ(edit("", 3), "EX");
  EXPECT_EQ(edit("", 1), "");
}

TEST_F(Editor, HistoryRingOfTwentySlots) {
  for (int k = 1; k <= 20; ++k) edit(concat({"L", std::to_string(k), "\n"}));
  edit("L21\n");  // the 21st line goes into slot 0 again
  // The 22nd edit is in slot 1: Ctrl-P shows slot 0, then slot 19.
  EXPECT_EQ(edit("\x10\n"), "L21");
  EXPECT_EQ(edit("\x10\x10\x10\n"), "L20");
  EXPECT_EQ(edit("\x1b[A\x1b[A\x1b[A\x1b[A\x1b[A\x1b[A\x1b[B\n"), "L19");
  // Browsing keeps the edited text of the slot it leaves.
  EXPECT_EQ(edit("new\x10\x0e\n"), "new");
}

TEST(RawTerminal, PipesAreNoTerminal) {
  if (::isatty(STDIN_FILENO)) GTEST_SKIP() << "standard input is a terminal";
  EXPECT_EQ(cbmode(), -1);
  char buffer[16];
  EXPECT_EQ(igchar(buffer, 16), -1);
  resetterm();  // nothing was switched
}

}  // namespace
}  // namespace vn
