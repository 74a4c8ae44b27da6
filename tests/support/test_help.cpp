// Help from a module help file made by the test itself ("?" and "??" at a
// question, HELP, INFORMATION), the command history, the news file and
// sequential help files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "common/unit_capture.hpp"
#include "support/support.hpp"

namespace vn {
namespace {

// Units 5 and 6 are the conventional Fortran numbers for terminal input and output. UnitInput
// feeds typed answers to the first and UnitCapture collects what is written on the second.
constexpr i64 kIn = 5;
constexpr i64 kOut = 6;

std::string line_of(std::string_view text, std::size_t width = 80) {
  return fixed_width(text, width);
}

// Records of a help file: a header puts the numbers from column 41, a
// question item from column 51, a subject item from column 61.
std::string header(std::string_view name, std::string_view numbers) {
  // The name fills 40 columns, the width running() gives the current command. The numbers are the
  // item count, then the first record and the record count of the description: "3 12 2" means
  // three items follow and the text is records 12 and 13.
  return fixed_width(name, 40) + std::string(numbers);
}
std::string question(std::string_view prompt, std::string_view numbers) {
  return "   " + fixed_width(prompt, 47) + std::string(numbers);
}
std::string subject(std::string_view name, std::string_view numbers) {
  // Three blanks and 57 columns of name put the single pair of numbers at column 61.
  return "   " + fixed_width(name, 57) + std::string(numbers);
}

// The module help file of these tests, record by record.
std::vector<std::string> module_help() {
  // Record 1 counts the headers. Each header is followed directly by its items, so the next one
  // sits at its own record plus the item count plus one: 2 + 3 + 1 = 6, then 6 + 2 + 1 = 9. The
  // texts are addressed by absolute record number, so inserting or removing a record means
  // renumbering every pair that points behind it. The blank records 10 and 11 only keep the texts
  // at their places.
  return {
      /* 1 */ "3",
      /* 2 */ header("MACRO_FILE_OPEN", "3 12 2"),
      /* 3 */ question("Macro filename", "14 1 15 2"),
      /* 4 */ question("Pauses", "0 0"),
      /* 5 */ question("Echo", "14 1"),
      /* 6 */ header("INFORMATION", "2 17 1"),
      /* 7 */ subject("PURPOSE", "18 1"),
      /* 8 */ subject("PARTS", "19 2"),
      /* 9 */ header("LIST_STATUS", "0 21 1"),
      /* 10 */ "",
      /* 11 */ "",
      /* 12 */ "Opens a macro file and reads commands from it.",
      /* 13 */ "The file stays open until SET_INTERACTIVE.",
      /* 14 */ "Give the name of the macro file.",
      /* 15 */ "The file holds command lines, one per line;",
      /* 16 */ "directives begin with @.",
      /* 17 */ "Shows documentation.",
      /* 18 */ "The purpose of the module.",
      /* 19 */ "Parts: one.",
      /* 20 */ "Parts: two.",
      /* 21 */ "Lists the status.",
  };
}

// Gives each test its own home directory with a help subdirectory and a fresh module.hlp, and puts
// the process-wide state it changes back afterwards: the environment variable, the current
// command, the news file name, the input unit and the pending error.
class HelpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sioini();
    // mkdtemp() overwrites the X characters with the name it chose, so this must be a writable
    // array and not a pointer to a literal.
    char pattern[] = "/tmp/vn-help-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    home_ = pattern;
    ASSERT_EQ(::mkdir((home_ + "/help").c_str(), 0700), 0);
    const char* old = std::getenv("VN23A_HOME");
    had_home_ = old != nullptr;
    // Copied before setenv() replaces the variable, because the pointer from getenv() need not
    // stay valid after that.
    if (had_home_) old_home_ = old;
    ::setenv("VN23A_HOME", home_.c_str(), 1);
    // The file has to exist under the new home before ngstfi() names it as the module's help file.
    write_help("module.hlp", module_help());
    ngstfi("module.hlp");
    saved_doc2_ = doc2.text;
  }
  void TearDown() override {
    // Help files are let go before the directory that holds them is removed below.
    detail::reset_help_files();
    doc2.text = saved_doc2_;
    newsf.text = std::string(256, ' ');
    sgteio.input() = kIn;
    reserr();
    if (had_home_) {
      ::setenv("VN23A_HOME", old_home_.c_str(), 1);
    } else {
      ::unsetenv("VN23A_HOME");
    }
    std::system(("rm -rf '" + home_ + "'").c_str());
  }

  // A formatted direct-access file: 80-character records, no line ends.
  void write_help(const std::string& name, const std::vector<std::string>& records) {
    // With no line ends, record n starts at byte 80 * (n - 1); a record of any other length would
    // shift all those after it.
    std::ofstream f(home_ + "/help/" + name, std::ios::binary);
    for (const std::string& r : records) f << fixed_width(r, 80);
  }
  std::string write_text(const std::string& name, const std::string& text) {
    const std::string path = home_ + "/" + name;
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file, so a caller can open the returned path at once.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // Names the command whose header filhlp() and filinf() look up; a test sets it before it asks
  // for an explanation.
  static void running(std::string_view command) { doc2.text = fixed_width(command, 40); }

  std::string home_;
  std::string old_home_;
  bool had_home_ = false;
  std::string saved_doc2_;
};

TEST_F(HelpTest, QuestionMarkShowsTheExplanationAndTheQuestionAsksAgain) {
  running("MACRO_FILE_OPEN");
  testing::UnitCapture out(kOut);
  // The scripted answer is for the second round: the "?" already in the line uses up the first,
  // and gparcd() then prompts again with the default x between slashes and reads this.
  testing::UnitInput in(kIn, "mine.vnm\n");
  std::string line = line_of("?");
  i64 pos = 0;
  std::string answer(40, ' ');
  gparcd("Macro filename: ", line, pos, 1, answer, "x", filhlp);
  EXPECT_EQ(trim_blanks(answer), "mine.vnm");
  EXPECT_EQ(out.text(), "\n Give the name of the macro file.\n\nMacro filename: /x/: ");
  EXPECT_FALSE(error_pending());
}

TEST_F(HelpTest, ExplanationsByPromptAndCommand) {
  struct Case {
    const char* command;
    const char* prompt;
    const char* rest;
    std::string expected;
  };
  // Where the lengths differ only the shorter one counts: "ECHO THE LINES" is compared with the
  // item "Echo" over four characters. The pair "0 0" of the item "Pauses" means no text and gives
  // code 54, while a prompt that matches no item is reported as an unknown question.
  const std::vector<Case> cases = {
      // "??" takes the second pair: the long explanation.
      {"MACRO_FILE_OPEN", "Macro filename:", "??",
       "\n The file holds command lines, one per line;\n directives begin with @.\n\n"},
      // An item with one pair: "??" shows the normal explanation.
      {"MACRO_FILE_OPEN", "ECHO THE LINES", "??", "\n Give the name of the macro file.\n\n"},
      // The prompt and the item agree in the shorter length, in any case.
      {"MACRO_FILE_OPEN", "macro", "?", "\n Give the name of the macro file.\n\n"},
      {"MACRO_FILE_OPEN", "Pauses?", "?",
       " NO EXPLANATION AVAILABLE, LINE: " + fmt_i(54, 22) + "\n"},
      {"MACRO_FILE_OPEN", "Which phase:", "?", " UNKNOWN QUESTION Which phase:\n"},
      // An entry without items knows no question.
      {"LIST_STATUS", "Output to", "?", " UNKNOWN QUESTION Output to\n"},
      {"SET_ALL", "Value:", "?", " NO HELP FOR SET_ALL\n"},
  };
  for (const Case& c : cases) {
    running(c.command);
    testing::UnitCapture out(kOut);
    std::string rest = c.rest;
    filhlp(c.prompt, rest);
    EXPECT_EQ(out.text(), c.expected) << c.command << " / " << c.prompt;
    // A question that cannot be explained is reported on the unit only; it must not leave an error
    // pending for the command that asked.
    EXPECT_FALSE(error_pending());
  }
}

TEST_F(HelpTest, RecordsEndingInLineFeedsAreReadAsWell) {
  {
    // Each record takes 81 bytes here. A reader that kept to steps of 80 would be 14 bytes off at
    // record 15, the first line of the long explanation. The inner block closes the stream before
    // the file is opened for reading.
    std::ofstream f(home_ + "/help/lines.hlp", std::ios::binary);
    for (const std::string& r : module_help()) f << fixed_width(r, 80) << '\n';
  }
  ngstfi("lines.hlp");
  running("MACRO_FILE_OPEN");
  testing::UnitCapture out(kOut);
  std::string rest = "??";
  filhlp("Macro filename:", rest);
  EXPECT_EQ(out.text(),
            "\n The file holds command lines, one per line;\n directives begin with @.\n\n");
}

TEST_F(HelpTest, BrokenOrMissingHelpFilesEndInAMessageAndAClearErrorState) {
  running("MACRO_FILE_OPEN");
  {
    write_help("broken.hlp", {"no number here"});
    ngstfi("broken.hlp");
    testing::UnitCapture out(kOut);
    std::string rest = "?";
    filhlp("Macro filename:", rest);
    EXPECT_EQ(out.text(), " Error occurred on line " + fmt_i(1, 22) + "\n ERROR " +
                              fmt_i(1037, 22) + " READING HELP FILE\n");
    EXPECT_FALSE(error_pending());
  }
  {
    ngstfi("missing.hlp");
    testing::UnitCapture out(kOut);
    std::string rest = "?";
    filhlp("Macro filename:", rest);
    EXPECT_EQ(out.text(), " ERROR " + fmt_i(1717, 22) + " READING HELP FILE\n");
    EXPECT_FALSE(error_pending());
  }
  {
    // After the reset no help file is named at all, which is a different error (1001) from a named
    // file that is missing. Called directly, ngopfi() leaves that error pending, hence the
    // reserr() that follows.
    detail::reset_help_files();
    ngopfi();
    EXPECT_EQ(fel1.code, 1001);
    EXPECT_EQ(trim_blanks(fel2.message), "NO HELP FILE AVAILABLE");
    reserr();
    // Messages are skipped when there is no error unit.
    set_error_unit(0);
    testing::UnitCapture out(kOut);
    std::string rest = "?";
    filhlp("Macro filename:", rest);
    EXPECT_EQ(out.text(), "");
    EXPECT_FALSE(error_pending());
  }
}

// A module whose help file is missing must not be answered from the file
// that the module before it had open.
TEST_F(HelpTest, AMissingHelpFileNeverShowsTheFileOpenBefore) {
  running("MACRO_FILE_OPEN");
  // Every call captures its own output, so the answers can be compared one by one.
  auto ask = [] {
    testing::UnitCapture out(kOut);
    std::string rest = "?";
    filhlp("Macro filename:", rest);
    return out.text();
  };
  EXPECT_EQ(ask(), "\n Give the name of the macro file.\n\n");
  ngstfi("missing.hlp");
  const std::string missing = " ERROR " + fmt_i(1717, 22) + " READING HELP FILE\n";
  EXPECT_EQ(ask(), missing);
  // Asked twice on purpose: the first failure must not leave a state in which the next question is
  // answered from the earlier file.
  EXPECT_EQ(ask(), missing);
  EXPECT_FALSE(error_pending());
  // The file named again is opened again.
  ngstfi("module.hlp");
  EXPECT_EQ(ask(), "\n Give the name of the macro file.\n\n");
}

TEST_F(HelpTest, TophlpHandsTheQuestionMarkOnAsTheAnswer) {
  testing::UnitCapture out(kOut);
  std::string line = line_of("?");
  i64 pos = 0;
  std::string answer(10, ' ');
  // No input is scripted, because with tophlp the question is not asked again: "?" itself comes
  // back as the answer.
  gparc("MODULE NAME: ", line, pos, 1, answer, " ", tophlp);
  EXPECT_EQ(trim_blanks(answer), "?");
}

// Builds a command table as ncomp() and nghelp() take it: names blank-padded to one width, passed
// as a pointer and a count. A command's code is its position counted from 1.
std::vector<std::string> table(std::initializer_list<const char*> names, std::size_t width = 24) {
  std::vector<std::string> t;
  for (const char* n : names) t.push_back(fixed_width(n, width));
  return t;
}

TEST_F(HelpTest, HelpCommandShowsDescriptionsAndLists) {
  const auto t = table({"SET_INTERACTIVE", "MACRO_FILE_OPEN", "LIST_STATUS", "", "HELP",
                        "LIST_AXIS", "LIST_ALL", "EXIT"});
  const i64 n = static_cast<i64>(t.size());
  auto help = [&](const char* typed) {
    testing::UnitCapture out(kOut);
    std::string line = line_of(typed);
    // Index 4 is the first character behind the word HELP; the argument is looked for from there.
    i64 pos = 4;
    nghelp(line, pos, t.data(), n);
    return out.text();
  };
  EXPECT_EQ(help("HELP macro"),
            "\n Opens a macro file and reads commands from it.\n"
            " The file stays open until SET_INTERACTIVE.\n\n");
  // A word that abbreviates three commands lists the three.
  EXPECT_EQ(help("HELP LIST"), " LIST_STATUS\n LIST_AXIS\n LIST_ALL\n");
  EXPECT_EQ(help("HELP XYZ"), " NO MATCHING COMMAND, USE HELP *\n");
  // Width 24: three columns, the blank entry dropped, sorted column by
  // column.
  auto cell = [](const char* name) { return " " + fixed_width(name, 24); };
  // Seven names in three columns make three rows, filled downwards: EXIT, HELP, LIST_ALL, then
  // LIST_AXIS, LIST_STATUS, MACRO_FILE_OPEN, then SET_INTERACTIVE alone. The last name of a row
  // carries no trailing blanks.
  EXPECT_EQ(help("HELP *"), cell("EXIT") + cell("LIST_AXIS") + " SET_INTERACTIVE\n" +
                                cell("HELP") + " LIST_STATUS\n" + cell("LIST_ALL") +
                                " MACRO_FILE_OPEN\n");
  // "?" at the command prompt reaches HELP with its default "*".
  std::string typed = line_of("?");
  i64 last = 0;
  // HELP is the fifth entry because the blank fourth one keeps its number. The call also changes
  // the line and the position, and both are handed on to nghelp() as they are.
  EXPECT_EQ(ncomp(typed, t.data(), n, last), 5);
  testing::UnitCapture out(kOut);
  nghelp(typed, last, t.data(), n);
  EXPECT_EQ(out.text().substr(0, 6), " EXIT ");
}

// Only the entries shown need a description: a header that gives no more
// than its item count is passed over.
TEST_F(HelpTest, DescriptionsAreReadOnlyForTheCommandsShown) {
  // RESERVED has an item count of 0 and no text numbers. The count alone is enough to step to the
  // next header, whose text is record 4.
  write_help("bare.hlp", {"2", header("RESERVED", "0"), header("OPEN_FILE", "0 4 1"),
                          "Opens a file."});
  ngstfi("bare.hlp");
  testing::UnitCapture out(kOut);
  fildoc("OPEN");
  EXPECT_EQ(out.text(), "\n Opens a file.\n\n");
  EXPECT_FALSE(error_pending());
}

TEST_F(HelpTest, LongTablesAreListedInTableOrderWithTheirBlankEntries) {
  std::vector<std::string> t;
  for (int i = 150; i >= 1; --i) {
    // Entry k holds C(151 - k), so the blank put in place of C100 is entry 51.
    t.push_back(fixed_width(i == 100 ? std::string() : concat({"C", std::to_string(i)}), 24));
  }
  testing::UnitCapture out(kOut);
  std::string line = line_of("*");
  i64 pos = 0;
  nghelp(line, pos, t.data(), 150);
  std::vector<std::string> lines;
  std::string text = out.text();
  for (std::size_t b = 0, e; (e = text.find('\n', b)) != std::string::npos; b = e + 1) {
    lines.push_back(text.substr(b, e - b));
  }
  // 150 entries in three columns make 50 rows; row r shows entries r, r + 50 and r + 100. C150
  // coming first shows that the names are not sorted, and the blank entry still takes its cell.
  ASSERT_EQ(lines.size(), 50u);
  // Row 1 holds entries 1, 51 and 101; entry 51 (C100) is blank.
  EXPECT_EQ(lines[0], " " + fixed_width("C150", 24) + " " + fixed_width("", 24) + " C50");
  EXPECT_EQ(lines[1], " " + fixed_width("C149", 24) + " " + fixed_width("C99", 24) + " C49");
}

TEST_F(HelpTest, InformationShowsSubjectsUntilABlankAnswer) {
  running("INFORMATION");
  testing::UnitCapture out(kOut);
  // The first empty answer accepts the default PURPOSE. That default is offered only once, so
  // after "pa", short for PARTS, an empty answer means no subject and ends the questions.
  testing::UnitInput in(kIn, "\npa\n\n");
  std::string line = line_of("INFORMATION");
  i64 pos = 12;
  filinf(line, pos);
  EXPECT_EQ(out.text(),
            "WHICH SUBJECT /PURPOSE/:  The purpose of the module.\n\n"
            "WHICH SUBJECT //:  Parts: one.\n Parts: two.\n\n"
            "WHICH SUBJECT //: ");
  EXPECT_FALSE(error_pending());

  // LIST_STATUS has a description but no items, so there is no subject to ask about and no input
  // is read.
  running("LIST_STATUS");
  testing::UnitCapture none(kOut);
  filinf(line, pos);
  EXPECT_EQ(none.text(), " NO INFORMATION AVAILABLE\n");
}

TEST_F(HelpTest, InformationEndsAtTheEndOfTheInput) {
  running("INFORMATION");
  testing::UnitCapture out(kOut);
  // One answer only: the next question meets the end of the input, and filinf() has to return
  // there instead of asking for ever.
  testing::UnitInput in(kIn, "purpose\n");
  std::string line = line_of("");
  i64 pos = 0;
  filinf(line, pos);
  EXPECT_NE(out.text().find("The purpose of the module."), std::string::npos);
}

// Adds a three-command table, in which LIST_STATUS is 1, GO is 2 and HELP is 3, and helpers that
// send lines through ncomp(), which records commands and also carries out the history commands.
class HistoryTest : public HelpTest {
 protected:
  void SetUp() override {
    HelpTest::SetUp();
    t_ = table({"LIST_STATUS", "GO", "HELP"});
  }
  // The returned code is dropped; the call is made for the history entry it leaves.
  void type(const std::string& typed) {
    std::string line = line_of(typed);
    i64 last = 0;
    ncomp(line, t_.data(), 3, last);
  }
  // A history command at the command prompt: returns the code and the line.
  std::pair<i64, std::string> bang(const std::string& typed) {
    // ncomp() overwrites this line with the recalled command, which is why the line is returned
    // next to the code.
    std::string line = line_of(typed);
    i64 last = 0;
    const i64 code = ncomp(line, t_.data(), 3, last);
    return {code, std::string(trim_blanks(line))};
  }
  std::vector<std::string> t_;
};

TEST_F(HistoryTest, TwentyFiveCommands) {
  // The history keeps the newest 20 commands under their running numbers, so after 25 only 6 to 25
  // are left. Number 20 is the one that differs, which gives the search by first letters a single
  // target.
  for (int i = 1; i <= 25; ++i) type((i == 20 ? "LIST_STATUS " : "GO ") + std::to_string(i));
  {
    testing::UnitCapture out(kOut);
    bang("!!");
    std::string expected;
    for (int i = 6; i <= 25; ++i) {
      expected += fmt_i(i, 5) + "> " + (i == 20 ? "LIST_STATUS " : "GO ") + std::to_string(i) + "\n";
    }
    EXPECT_EQ(out.text(), expected);
  }
  {
    testing::UnitCapture out(kOut);
    EXPECT_EQ(bang("!5").first, 0);
    EXPECT_EQ(out.text(), " Number outside history\n");
  }
  EXPECT_EQ(bang("!-1"), std::make_pair(i64{2}, std::string("GO 25")));
  // At most one recall has been added since number 25, so 7 is still among the 20 kept.
  EXPECT_EQ(bang("!7"), std::make_pair(i64{2}, std::string("GO 7")));
  EXPECT_EQ(bang("!L"), std::make_pair(i64{1}, std::string("LIST_STATUS 20")));
  // The recalls above were recorded: the newest is now the LIST_STATUS line.
  EXPECT_EQ(bang("!"), std::make_pair(i64{1}, std::string("LIST_STATUS 20")));
  {
    testing::UnitCapture out(kOut);
    EXPECT_EQ(bang("!ZZ").first, 0);
    EXPECT_EQ(out.text(), " No matching command\n");
  }
  {
    testing::UnitCapture out(kOut);
    bang("!?");
    const std::string text = out.text();
    EXPECT_EQ(text.substr(0, text.find('\n')),
              " History commands are useful when the same command  shall");
    EXPECT_NE(text.find(" !!    gives a list of the history\n"), std::string::npos);
    EXPECT_NE(text.find("\n NOTE the < > around digit and text should not be typed!\n"),
              std::string::npos);
  }
}

TEST_F(HistoryTest, EmptyHistory) {
  testing::UnitCapture out(kOut);
  // None of these lines may enter the history themselves: "!-1" would otherwise find one of the
  // four typed before it.
  for (const char* typed : {"!", "!*", "!!", "!3", "!-1", "!GO"}) {
    EXPECT_EQ(bang(typed).first, 0) << typed;
  }
  EXPECT_EQ(out.text(),
            " No history yet!\n No history yet!\n No history yet!\n"
            " Number outside history\n Number outside history\n No matching command\n");
}

TEST_F(HistoryTest, StarRecallsForEditingFirst) {
  type("GO 1");
  type("LIST_STATUS 2");
  testing::UnitCapture out(kOut);
  // The edit commands add a 9 to the recalled "GO 1". The result "GO 19" is then matched against
  // the table like a typed line and gives code 2. The search by text passes over the newer
  // LIST_STATUS line.
  testing::UnitInput in(kIn, "A I9@ E\n");
  EXPECT_EQ(bang("!*GO"), std::make_pair(i64{2}, std::string("GO 19")));
  EXPECT_NE(out.text().find("  1:G:>"), std::string::npos);
}

TEST_F(HelpTest, NewsItemsOneByOne) {
  // A separator line opens the file and stands after each item; a file with the separator alone
  // therefore holds no news.
  const std::string sep = "==========";
  newsf.text = fixed_width(write_text("news", sep + "\n"), 256);
  {
    testing::UnitCapture out(kOut);
    ngnews();
    EXPECT_EQ(out.text(), " No more\n");
  }
  newsf.text = fixed_width(
      write_text("news", sep + "\n240301 new solver\n" + sep + "\n231101 old item\n" + sep + "\n"),
      256);
  {
    testing::UnitCapture out(kOut);
    // Q stops after the first item, without the closing "No more" that appears when the items run
    // out.
    testing::UnitInput in(kIn, "q\n");
    ngnews();
    EXPECT_EQ(out.text(),
              " 240301 new solver\n\n<Press RETURN for more news, Q to quit>");
  }
  {
    testing::UnitCapture out(kOut);
    testing::UnitInput in(kIn, "\n\n");
    ngnews();
    EXPECT_EQ(out.text(),
              " 240301 new solver\n\n<Press RETURN for more news, Q to quit>"
              " 231101 old item\n\n<Press RETURN for more news, Q to quit> No more\n");
    // Reading to the end must also close the news file, or its unit would stay occupied.
    EXPECT_FALSE(unit_is_open(sgteio.list()));
  }
  {
    testing::UnitCapture out(kOut);
    // The argument is compared with the number that opens the newest item. A smaller one brings
    // the reminder, an equal one does not, so two calls print a single message.
    ngnwnw("240201");
    ngnwnw("240301");
    EXPECT_EQ(out.text(), " *** You should read the NEWS!\n\n");
  }
  newsf.text = fixed_width(home_ + "/no-news", 256);
  ngnews();
  EXPECT_EQ(fel1.code, 1717);
}

TEST_F(HelpTest, SequentialHelpFileSections) {
  // A "$" in column 1 starts a section and the rest of that line is its name. Lines before the
  // first one belong to no section and are never shown.
  const std::string path =
      write_text("seq.help", "  preamble\n$LIST_STATUS\nlists it\n  indented\n$GO\ngoes\n$LIST_ALL\nall\n");
  testing::UnitCapture out(kOut);
  helpff("LIST", path, kOut);
  // "LIST" selects both sections whose names begin with it and skips GO between them. Each line
  // gets a leading blank and the "$" is shown as a blank too, so the names stand two columns in.
  EXPECT_EQ(out.text(), "  LIST_STATUS\n lists it\n   indented\n  LIST_ALL\n all\n");
  EXPECT_FALSE(error_pending());

  helpff("GO", home_ + "/none", kOut);
  // Unlike filhlp(), helpff() leaves the error of a missing file pending for its caller, so it is
  // cleared before the next call.
  EXPECT_EQ(fel1.code, 1717);
  reserr();
  // A command text is only matched, never run.
  testing::UnitCapture none(kOut);
  helpff("@touch x", path, kOut);
  EXPECT_EQ(none.text(), "");
}

TEST(HelpSmallRoutines, LenscAndGd1hlp) {
  // The length runs from the first to the last character that is not blank, inner blanks included:
  // "ab c" gives 4. Tabs and line feeds at the ends count as blanks.
  EXPECT_EQ(lensc("   ab c  "), 4);
  EXPECT_EQ(lensc("      "), 0);
  EXPECT_EQ(lensc("\t x\n"), 1);
  testing::UnitCapture out(kOut);
  std::string rest = "?";
  gd1hlp("Default plotdevice number", rest);
  EXPECT_EQ(out.text(), " Refer to help in post-processor \"SET-PLOT-FORMAT ?\"\n");
}

}  // namespace
}  // namespace vn
