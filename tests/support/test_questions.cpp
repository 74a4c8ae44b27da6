// The question engine driven from command lines and from input units
// attached to temporary files; prompts and logs are caught in memory
// streams.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "common/unit_capture.hpp"
#include "support/question_replies.hpp"
#include "support/support.hpp"
#include "support/text_output.hpp"

namespace vn {
namespace {

// A unit whose output is collected in memory.
using Capture = testing::UnitCapture;

class Questions : public ::testing::Test {
 protected:
  void SetUp() override {
    sioini();
    new_output();
    type("");  // never the test process's own standard input
  }
  void TearDown() override {
    out_.reset();
    unit_close(5);
    unit_close(50);
    nglog.unit = -1;
    postck.default_device = 1;
    for (i64 k = 1; k <= 9; ++k) genvir.parameter(k) = std::string(60, ' ');
    reserr();
  }
  // Lines typed at the console (unit 5).
  static void type(const std::string& text) { attach_text(5, text); }
  static void attach_text(i64 unit, const std::string& text) {
    std::FILE* fp = std::tmpfile();
    std::fputs(text.c_str(), fp);
    std::rewind(fp);
    unit_attach(unit, fp, true);
  }
  std::string output() { return out_->text(); }
  // Starts collecting output afresh (the old stream is closed first).
  void new_output() {
    out_.reset();
    out_ = std::make_unique<Capture>(6);
  }
  static std::string line_of(std::string_view text, std::size_t width = 80) {
    return fixed_width(text, width);
  }
  static void expect_error(i64 code, std::string_view name, std::string_view message) {
    EXPECT_EQ(fel1.code, code);
    EXPECT_EQ(trim_blanks(fel2.name), name);
    EXPECT_EQ(trim_blanks(fel2.message), message);
  }

  std::unique_ptr<Capture> out_;
};

// Records what a help routine was handed.
std::vector<std::pair<std::string, std::string>> help_calls;
void recording_help(std::string_view prompt, std::string& rest) {
  help_calls.emplace_back(std::string(prompt), std::string(trim_blanks(rest)));
}

TEST_F(Questions, EmptyFieldsBetweenCommasTakeDefaults) {
  type("");
  std::string line = line_of("5,,7");
  i64 pos = 0;
  i64 a = 0, b = 0, c = 0;
  gparid("A", line, pos, a, 1, nohelp);
  gparid("B", line, pos, b, 2, nohelp);
  gparid("C", line, pos, c, 3, nohelp);
  EXPECT_EQ(fel1.code, 0);
  EXPECT_EQ(a, 5);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(c, 7);
  EXPECT_EQ(pos, 5);  // on the terminator after 7
  EXPECT_EQ(output(), "");  // nothing was asked
}

TEST_F(Questions, ItemsSeparatedByBlanksAndMixedKinds) {
  std::string line = line_of("  FCC_A1  0.25 , 12");
  i64 pos = 0;
  std::string name(24, ' ');
  double x = 0;
  i64 n = 0;
  i64 m = 0;
  gparc("Phase", line, pos, 1, name, "NONE", nohelp);
  gparr("X", line, pos, x, 0.0, nohelp);
  // The blank after 0.25 ended that item, so the "," is an empty field.
  gpari("N", line, pos, n, 3, nohelp);
  gpari("M", line, pos, m, 0, nohelp);
  EXPECT_EQ(fel1.code, 0);
  EXPECT_EQ(trim_blanks(name), "FCC_A1");
  EXPECT_EQ(x, 0.25);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(m, 12);
}

TEST_F(Questions, PromptShowsTheDefaultAndTheReplyIsRead) {
  type("\n7\n");
  std::string line = line_of("");
  i64 pos = 0;
  i64 steps = 0;
  gparid("Number of steps", line, pos, steps, 50, nohelp);
  EXPECT_EQ(steps, 50);
  EXPECT_EQ(output(), "Number of steps /50/: ");
  EXPECT_EQ(trim_blanks(ngem1.text), "Number of steps /50/:");
  EXPECT_EQ(ngem2.length, 22);

  // Without a default: no slashes; the reply is read into the caller's line.
  gparid("Number of steps", line, pos, steps, kMissingInt, nohelp);
  EXPECT_EQ(steps, 7);
  EXPECT_EQ(output(), "Number of steps /50/: Number of steps: ");
  EXPECT_EQ(trim_blanks(line), "7");
}

TEST_F(Questions, PromptFormsOfEachKind) {
  struct Case {
    std::string expected;
    void (*ask)(std::string&, i64&);
  };
  const Case cases[] = {
      {"Low limit /.5/: ",
       [](std::string& l, i64& p) { double v; gparrd("Low limit  ", l, p, v, 0.5, nohelp); }},
      {"Low limit: ",
       [](std::string& l, i64& p) { double v; gparrd("Low limit", l, p, v, kMissingReal, nohelp); }},
      {"Name /NONE/: ",
       [](std::string& l, i64& p) { std::string a(8, ' '); gparcd("Name", l, p, 1, a, "NONE", nohelp); }},
      {"Name //: ",
       [](std::string& l, i64& p) { std::string a(8, ' '); gparcd("Name", l, p, 1, a, "", nohelp); }},
      {"Name   ",
       [](std::string& l, i64& p) { std::string a(8, ' '); gparc("Name   ", l, p, 1, a, "X", nohelp); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    new_output();
    type("x\n");
    std::string line = line_of("");
    i64 pos = 0;
    c.ask(line, pos);
    reserr();
    EXPECT_EQ(output(), c.expected);
  }
}

TEST_F(Questions, FrontEndPromptEndsWithCode23) {
  postck.default_device = 22;
  type("3\n");
  std::string line = line_of("");
  i64 pos = 0;
  i64 v = 0;
  gpari("Value: ", line, pos, v, 1, nohelp);
  EXPECT_EQ(output(), std::string("Value:") + '\x17');
  EXPECT_EQ(v, 3);
}

TEST_F(Questions, BlankPromptNeverPrompts) {
  type("9\n");
  std::string line = line_of("");
  i64 pos = 0;
  i64 v = 0;
  gparid(" ", line, pos, v, 4, nohelp);
  EXPECT_EQ(v, 4);
  EXPECT_EQ(fel1.code, 0);
  gparid("", line, pos, v, kMissingInt, nohelp);
  expect_error(1032, "GPAR", "PARAMETER VALUE MISSING");
  reserr();
  std::string text(4, ' ');
  gparc(" ", line, pos, 1, text, "NONE", nohelp);
  expect_error(1032, "GPAR", "PARAMETER VALUE MISSING");
  EXPECT_EQ(output(), "");
}

TEST_F(Questions, EndOfInputReadsExit) {
  type("");
  std::string line = line_of("");
  i64 pos = 0;
  std::string answer(10, ' ');
  gparc("Command: ", line, pos, 1, answer, "NONE", nohelp);
  EXPECT_EQ(fel1.code, 0);
  EXPECT_EQ(trim_blanks(answer), "EXIT");

  i64 v = 5;
  line = line_of("");
  pos = 0;
  gpari("Number: ", line, pos, v, 1, nohelp);
  expect_error(1037, "GETINT", "NO DIGIT");
}

// Once a monitor has asked its command prompt, a question of a command
// that meets the end of the input gets no answer: it fails with 1040 and
// leaves its answer alone, while the command prompt reads "EXIT".
TEST_F(Questions, EndOfInputAbandonsTheQuestionsOfACommand) {
  type("");
  std::string line = line_of("");
  i64 pos = 0;
  std::string answer(10, ' ');
  gparc_command_prompt("SYS: ", line, pos, 5, answer, " ", nohelp);
  EXPECT_EQ(fel1.code, 0);
  EXPECT_EQ(trim_blanks(answer), "EXIT");

  struct Case {
    const char* what;
    void (*ask)(std::string& line, i64& pos);
  };
  static i64 number = 5;
  static double real = 2.5;
  static std::string text(10, ' ');
  const std::vector<Case> cases = {
      {"integer", [](std::string& l, i64& p) { gparid("Number", l, p, number, 1, nohelp); }},
      {"real", [](std::string& l, i64& p) { gparrd("Value", l, p, real, 1.0, nohelp); }},
      {"text", [](std::string& l, i64& p) { gparcd("File", l, p, 1, text, "SCREEN", nohelp); }},
      {"option list",
       [](std::string& l, i64& p) {
         const std::vector<std::string> names{fixed_width("VERBOSE", 24)};
         const std::vector<std::string> defaults{""};
         std::vector<std::string> values(1, std::string(8, ' '));
         i64 status = 0;
         gparop("Options: ", l, p, names, values, defaults, status, nohelp);
       }},
      // The keyboard ends while a macro directive asks it.
      {"directive", [](std::string& l, i64& p) {
         l = line_of("@?Give N");
         gpari("N", l, p, number, 1, nohelp);
       }}};
  for (const Case& c : cases) {
    line = line_of("SET_CONDITION T=");
    pos = 16;
    copy_to_width(text, "OLD");
    c.ask(line, pos);
    expect_error(1040, "GPAR", "END OF INPUT");
    EXPECT_EQ(number, 5) << c.what;
    EXPECT_EQ(real, 2.5) << c.what;
    EXPECT_EQ(trim_blanks(text), "OLD") << c.what;
    EXPECT_EQ(trim_blanks(line), "") << c.what;
    reserr();
  }

  // A dialogue that clears the error and asks again is not kept asking:
  // after the bound the answer is "EXIT" again, until the next prompt.
  for (i64 k = static_cast<i64>(cases.size()); k < kMaxQuestionsAfterEnd; ++k) {
    gparcd("File", line, pos, 1, text, "SCREEN", nohelp);
    EXPECT_EQ(fel1.code, 1040);
    reserr();
  }
  gparcd("File", line, pos, 1, text, "SCREEN", nohelp);
  EXPECT_EQ(fel1.code, 0);
  EXPECT_EQ(trim_blanks(text), "EXIT");
  pos = 0;
  gparc_command_prompt("SYS: ", line, pos, 5, answer, " ", nohelp);
  gparcd("File", line, pos, 1, text, "SCREEN", nohelp);
  EXPECT_EQ(fel1.code, 1040);
  reserr();

  // A new console start-up: questions outside a monitor read "EXIT".
  sioini();
  gparcd("File", line, pos, 1, text, "SCREEN", nohelp);
  EXPECT_EQ(fel1.code, 0);
  EXPECT_EQ(trim_blanks(text), "EXIT");
}

// Answers taken from a handed-in line only: an exhausted line neither
// prompts nor reads the input.
TEST_F(Questions, AnswersFromTheLineOnly) {
  type("7\n");
  std::string line = line_of("5");
  i64 pos = 0;
  i64 v = 0;
  {
    AnswersFromLineOnly only;
    EXPECT_TRUE(answers_from_line_only());
    gparid("Number", line, pos, v, 1, nohelp);
    EXPECT_EQ(fel1.code, 0);
    EXPECT_EQ(v, 5);
    // The line is used up: the end of the line is an empty reply, which
    // takes the default, or fails when there is none.
    gparid("Number", line, pos, v, 1, nohelp);
    EXPECT_EQ(fel1.code, 0);
    EXPECT_EQ(v, 1);
    gparid("Number", line, pos, v, kMissingInt, nohelp);
    expect_error(1032, "GPAR", "PARAMETER VALUE MISSING");
    EXPECT_EQ(v, 1);
    reserr();
    std::string text(8, ' ');
    gparcd("File", line, pos, 1, text, "NONE", nohelp);
    EXPECT_EQ(fel1.code, 1032);
    reserr();
    // "?" asks again as on an exhausted line.
    line = line_of("?");
    pos = 0;
    gparid("Number", line, pos, v, kMissingInt, nohelp);
    EXPECT_EQ(fel1.code, 1032);
    reserr();
    // "@?" would read the keyboard.
    line = line_of("@?Give N");
    pos = 0;
    gpari("N", line, pos, v, 1, nohelp);
    EXPECT_EQ(fel1.code, 1032);
    reserr();
    // Options end with the line.
    line = line_of("");
    pos = 0;
    const std::vector<std::string> names{fixed_width("VERBOSE", 24)};
    const std::vector<std::string> defaults{""};
    std::vector<std::string> values(1, std::string(8, ' '));
    i64 status = 0;
    gparop("Options: ", line, pos, names, values, defaults, status, nohelp);
    EXPECT_EQ(fel1.code, 0);
    EXPECT_EQ(status, -1);
  }
  EXPECT_FALSE(answers_from_line_only());
  EXPECT_EQ(output(), "");
  // The input was never read.
  line = line_of("");
  pos = 0;
  gparid("Number", line, pos, v, 1, nohelp);
  EXPECT_EQ(fel1.code, 0);
  EXPECT_EQ(v, 7);
}

TEST_F(Questions, ALineWithADirectiveCharacterAnywhereIsNotKept) {
  // Texts around the blocks of 16 characters in a 512-character line, with
  // "?", "@" or "#" at every place, or none.
  // Outside a line-only entry no line is kept.
  EXPECT_FALSE(keepable_line_text(line_of("SET-CONDITION T=1000", 512)));
  AnswersFromLineOnly only;
  for (std::size_t length = 1; length <= 40; ++length) {
    std::string text(length, 'A');
    for (std::size_t k = 0; k < length; k += 3) text[k] = ',';
    const std::string line = line_of(text, 512);
    const std::optional<std::string_view> plain = keepable_line_text(line);
    ASSERT_TRUE(plain) << "length " << length;
    EXPECT_EQ(*plain, text);
    for (std::size_t at = 0; at < length; ++at) {
      for (const char directive : {'?', '@', '#'}) {
        std::string marked = text;
        marked[at] = directive;
        EXPECT_FALSE(keepable_line_text(line_of(marked, 512)))
            << "length " << length << " at " << at << " " << directive;
      }
    }
  }
}

TEST_F(Questions, NoneGivesTheMissingValues) {
  std::string line = line_of("NONE NONE NONE");
  i64 pos = 0;
  i64 i = 0;
  double r = 0;
  std::string t(6, ' ');
  gpari("I", line, pos, i, 1, nohelp);
  gparr("R", line, pos, r, 1.0, nohelp);
  gparc("T", line, pos, 1, t, "X", nohelp);
  EXPECT_EQ(fel1.code, 0);
  EXPECT_EQ(i, kMissingInt);
  EXPECT_EQ(r, kMissingReal);
  EXPECT_EQ(trim_blanks(t), "NONE");
}

TEST_F(Questions, NumberErrorsEndTheQuestion) {
  std::string line = line_of("12x");
  i64 pos = 0;
  double r = 0;
  gparr("R", line, pos, r, 1.0, nohelp);
  // A letter glued to the number makes the answer an error.
  expect_error(1041, "GPAR", "ILLEGAL CHARACTER AFTER NUMBER");
  EXPECT_EQ(pos, 3);  // on the "x"
  reserr();

  line = line_of("1E999");
  pos = 0;
  gparr("R", line, pos, r, 1.0, nohelp);
  expect_error(1039, "GETREL", "EXPONENT TOO LARGE");
}

TEST_F(Questions, TextOptionsCutTheItem) {
  struct Case {
    const char* line;
    i64 option;
    const char* answer;
    i64 pos;
  };
  const Case cases[] = {
      {"\"a b\",x", 1, "a b", 5},
      {"x\"a b\" y", 1, "a b", 6},  // text before the first quote is passed over
      {"a,b c", 1, "a", 2},
      {"a,b c", 2, "a,b", 4},
      {"\"a b\" c", 2, "a b", 5},
      {"ab.c;d", 3, "ab", 3},
      {"a b;c", 4, "a b", 4},
      {"a b,c", 5, "a b,c", 81},
      {"A;B", 6, "A;", 3},
      {"A B", 6, "A B", 81},
      {"f(a, b),x", 7, "f(a, b)", 8},
      {"g(h(1 2)) z", 7, "g(h(1 2))", 10},
      {"ab=c", 61, "ab", 3},
      {".x", 3, " ", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    reserr();
    std::string line = line_of(c.line);
    i64 pos = 0;
    std::string answer(20, ' ');
    gparc("T", line, pos, c.option, answer, "NONE", nohelp);
    EXPECT_EQ(fel1.code, 0);
    EXPECT_EQ(answer, fixed_width(c.answer, 20));
    EXPECT_EQ(pos, c.pos);
  }
}

TEST_F(Questions, OptionSixPositionSkipsTheCharacterAfterTheSemicolon) {
  std::string line = line_of("A;BC");
  i64 pos = 0;
  std::string a(4, ' ');
  std::string b(4, ' ');
  gparc("T", line, pos, 6, a, "NONE", nohelp);
  gparc("T", line, pos, 6, b, "NONE", nohelp);
  EXPECT_EQ(trim_blanks(a), "A;");
  EXPECT_EQ(trim_blanks(b), "C");
}

TEST_F(Questions, TextOptionErrors) {
  std::string line = line_of("x");
  i64 pos = 0;
  std::string answer(4, ' ');
  gparc("T", line, pos, 0, answer, "NONE", nohelp);
  expect_error(1030, "GPARC", "NO SUCH TYPE OPTION");
  reserr();
  line = line_of("f(a,b c", 7);
  pos = 0;
  gparc("T", line, pos, 7, answer, "NONE", nohelp);
  EXPECT_EQ(fel1.code, 1235);
  EXPECT_EQ(trim_blanks(fel2.message), "NO MATCHING )");
}

TEST_F(Questions, QuestionMarkCallsHelpThenAsksAgain) {
  help_calls.clear();
  type("4\n");
  std::string line = line_of("? more");
  i64 pos = 0;
  i64 v = 0;
  gparid("Steps  ", line, pos, v, 1, recording_help);
  ASSERT_EQ(help_calls.size(), 1u);
  EXPECT_EQ(help_calls[0].first, "Steps");
  EXPECT_EQ(help_calls[0].second, "? more");
  EXPECT_EQ(v, 4);
  EXPECT_EQ(output(), "Steps /1/: ");
}

TEST_F(Questions, QuestionMarkBangHandsTheLineToTheCaller) {
  help_calls.clear();
  std::string line = line_of("?! LIST");
  i64 pos = 0;
  std::string answer(12, ' ');
  gparc("Which", line, pos, 1, answer, "NONE", recording_help);
  EXPECT_EQ(help_calls.size(), 1u);
  EXPECT_EQ(answer, fixed_width("?  LIST", 12));
  EXPECT_EQ(pos, 0);

  // A number question keeps its answer.
  line = line_of("?!");
  i64 v = 3;
  gpari("N", line, pos, v, 1, nohelp);
  EXPECT_EQ(v, 3);
  EXPECT_EQ(fel1.code, 0);

  // tophlp turns a lone "?" into the answer.
  line = line_of("?");
  std::string module(40, ' ');
  gparc("MODULE NAME: ", line, pos, 1, module, "", tophlp);
  EXPECT_EQ(trim_blanks(module), "?");
  EXPECT_EQ(output(), "");
}

TEST_F(Questions, RepliesAreLogged) {
  Capture log(88);
  nglog.unit = 88;
  type("\n  7  \n");
  std::string line = line_of("");
  i64 pos = 0;
  i64 v = 0;
  gparid("Number of steps", line, pos, v, 50, nohelp);
  gpari("Other", line, pos, v, 50, nohelp);
  EXPECT_EQ(v, 7);
  line = line_of("");
  pos = 0;
  type("\n");
  gpari("Third", line, pos, v, 9, nohelp);
  EXPECT_EQ(log.text(), "50\n  7\n \n");
  // Answers taken from the line are not logged.
  line = line_of("8");
  pos = 0;
  gpari("Fourth", line, pos, v, 9, nohelp);
  EXPECT_EQ(log.text(), "50\n  7\n \n");
  nglog.unit = -1;
}

TEST_F(Questions, MacroParametersAreSubstituted) {
  genvir.parameter(1) = fixed_width("FE", 60);
  genvir.parameter(2) = fixed_width("", 60);
  std::string line = line_of("SET ##1 X ##2 Y");
  gqxenv(line);
  EXPECT_EQ(trim_blanks(line), "SET FE X Y");
  line = line_of("A ##2B");  // an empty parameter drops the blanks before it
  gqxenv(line);
  EXPECT_EQ(trim_blanks(line), "AB");

  line = line_of("A ##0 ##1");  // "##0" stops the substitution
  gqxenv(line);
  EXPECT_EQ(trim_blanks(line), "A ##0 ##1");
  line = line_of("A ##Q ##1");
  gqxenv(line);
  EXPECT_EQ(trim_blanks(line), "A ##Q ##1");

  // The text after a reference is kept whole, however long.
  const std::string tail(300, 'z');
  line = line_of("##1 " + tail, 512);
  gqxenv(line);
  EXPECT_EQ(trim_blanks(line), "FE " + tail);

  // A parameter referring to itself ends with an error, not a hang.
  genvir.parameter(3) = fixed_width("##3", 60);
  line = line_of("##3");
  gqxenv(line);
  EXPECT_NE(fel1.code, 0);
  EXPECT_EQ(trim_blanks(fel2.name), "GQXENV");
}

TEST_F(Questions, SubstitutedParameterAnswersTheQuestion) {
  genvir.parameter(1) = fixed_width("1200", 60);
  std::string line = line_of("##1,5");
  i64 pos = 0;
  double t = 0;
  i64 n = 0;
  gparrd("T", line, pos, t, 300.0, nohelp);
  gparid("N", line, pos, n, 1, nohelp);
  EXPECT_EQ(t, 1200.0);
  EXPECT_EQ(n, 5);
}

TEST_F(Questions, DirectiveDollarSkipsToTheNextLine) {
  type("9\n");
  std::string line = line_of("@$ ignored");
  i64 pos = 0;
  i64 v = 0;
  gparid("V", line, pos, v, 1, nohelp);
  EXPECT_EQ(fel1.code, 0);
  EXPECT_EQ(v, 9);
  EXPECT_EQ(output(), "V /1/: ");
}

TEST_F(Questions, DirectivePauseWaitsUnlessPausesAreOff) {
  type("\n");
  std::string line = line_of("@&5");
  i64 pos = 0;
  i64 v = 0;
  set_output_unit(0);  // only the default output unit shows the pause
  gpari("V", line, pos, v, 1, nohelp);
  EXPECT_EQ(v, 5);
  EXPECT_EQ(fel1.code, 0);
  // One pause from the line's start and one for the item.
  EXPECT_EQ(output(), " Hit RETURN to continue\n Hit RETURN to continue\n");

  new_output();
  setb(1, sgteio.console_modes());
  line = line_of("@& 6");
  pos = 0;
  gpari("V", line, pos, v, 1, nohelp);
  EXPECT_EQ(v, 6);
  EXPECT_EQ(output(), "");
}

TEST_F(Questions, DirectiveHashReadsAMacroParameter) {
  type("1500\n");
  std::string line = line_of("@#2Give temperature");
  i64 pos = 0;
  i64 v = 77;
  gpari("V", line, pos, v, 1, nohelp);
  EXPECT_EQ(fel1.code, 0);
  EXPECT_EQ(v, 0);
  EXPECT_EQ(trim_blanks(genvir.parameter(2)), "1500");
  EXPECT_EQ(output(), "Give temperature ");

  // A text question answers with the directive itself.
  type("x\n");
  line = line_of("@#3Name?");
  pos = 0;
  std::string answer(20, ' ');
  gparc("T", line, pos, 1, answer, "NONE", nohelp);
  EXPECT_EQ(trim_blanks(answer), "@#3Name?");
  EXPECT_EQ(trim_blanks(genvir.parameter(3)), "x");
}

TEST_F(Questions, DirectiveQuestionPromptsAtTheKeyboard) {
  // Macro file on unit 50 holds the directive; the keyboard gives the answer.
  attach_text(50, "");
  sgteio.input() = 50;
  type("42\n");
  std::string line = line_of("@?Give N");
  i64 pos = 0;
  i64 v = 0;
  gpari("N", line, pos, v, 1, nohelp);
  EXPECT_EQ(v, 42);
  EXPECT_EQ(output(), "@?Give N\n");

  // At the console the text becomes a prompt.
  new_output();
  sgteio.input() = 5;
  type("43\n");
  line = line_of("@?Give N");
  pos = 0;
  gpari("N", line, pos, v, 1, nohelp);
  EXPECT_EQ(v, 43);
  EXPECT_EQ(output(), "Give N ");
}

TEST_F(Questions, DirectiveParenthesisSkipsLines) {
  attach_text(50, "skipped 1\nskipped 2\n@) end\nafter\n");
  sgteio.input() = 50;
  sgteio.macro_echo() = 0;
  std::string line = line_of("@(");
  i64 pos = 0;
  i64 v = 0;
  gpari("N", line, pos, v, 1, nohelp);
  // The number question keeps its error: the comment line is no number.
  EXPECT_EQ(fel1.code, 1037);
  EXPECT_EQ(trim_blanks(fel2.message), "NO DIGIT");
  EXPECT_EQ(trim_blanks(line), "@@ end");

  // At the end of the input the skipping stops.
  reserr();
  attach_text(50, "a\nb\n");
  line = line_of("@(");
  pos = 0;
  gpari("N", line, pos, v, 1, nohelp);
  EXPECT_EQ(trim_blanks(line), "EXIT");
}

TEST_F(Questions, Getext) {
  std::string line = line_of("abc,def;g h");
  i64 pos = 0;
  std::string a(8, ' ');
  EXPECT_EQ(getext(line, pos, 1, a, "DEF"), 3);
  EXPECT_EQ(trim_blanks(a), "abc");
  EXPECT_EQ(pos, 4);
  EXPECT_EQ(getext(line, pos, 4, a, "DEF"), 3);
  EXPECT_EQ(trim_blanks(a), "def");
  EXPECT_EQ(pos, 8);
  EXPECT_EQ(getext(line, pos, 2, a, "DEF"), 1);
  EXPECT_EQ(trim_blanks(a), "g");

  // Option 7 is the character of code 7; double quotes are ordinary.
  line = line_of("f(a, b)");
  pos = 0;
  EXPECT_EQ(getext(line, pos, 7, a, "D"), 80);  // the rest of the line
  EXPECT_EQ(trim_blanks(a), "f(a, b)");
  line = line_of("\"a b\"");
  pos = 0;
  EXPECT_EQ(getext(line, pos, 1, a, "D"), 2);
  EXPECT_EQ(trim_blanks(a), "\"a");

  // Defaults: at a "," and at the end.
  line = line_of(" ,x");
  pos = 0;
  EXPECT_EQ(getext(line, pos, 1, a, "DEF  "), 5);
  EXPECT_EQ(trim_blanks(a), "DEF");
  EXPECT_EQ(pos, 2);
  pos = 50;
  EXPECT_EQ(getext(line, pos, 1, a, "NONE"), 0);
  expect_error(1032, "GETEXT", "TEXT VALUE MISSING");
  reserr();
  // An empty item: one blank and 0.
  line = line_of(";x");
  pos = 0;
  EXPECT_EQ(getext(line, pos, 4, a, "D"), 0);
  EXPECT_EQ(a, std::string(8, ' '));
  pos = 0;
  getext(line, pos, 0, a, "D");
  expect_error(1030, "GETEXT", "NO SUCH TYPE OPTION");
  reserr();

  // The line as its own answer: the item moves to its start, the rest of
  // the line is blank.
  line = line_of("  ab,cd");
  pos = 0;
  EXPECT_EQ(getext(line, pos, 1, line, "D"), 2);
  EXPECT_EQ(line, line_of("ab"));
  EXPECT_EQ(pos, 5);
}

// Items after runs of blanks of every length around the blocks the blank
// skipping passes over whole, with and without a tab inside the run, in a
// long fixed-width line: the item and its terminator are where a search
// character by character finds them.
TEST_F(Questions, GetextFindsItemsAfterLongBlankRuns) {
  std::string a(8, ' ');
  for (std::size_t run = 0; run <= 40; ++run) {
    for (const bool tab : {false, true}) {
      std::string text(run + 3004, ' ');
      text[0] = 'A';
      text.replace(run + 2, 2, "BC");
      if (tab && run < 2) continue;  // a tab next to an item belongs to it
      if (tab) text[1 + run / 2] = '\t';
      SCOPED_TRACE(::testing::Message() << "run " << run << " tab " << tab);
      i64 pos = 0;
      EXPECT_EQ(getext(text, pos, 1, a, "D"), 1);
      EXPECT_EQ(pos, 2);
      EXPECT_EQ(getext(text, pos, 1, a, "D"), 2);
      EXPECT_EQ(trim_blanks(a), "BC");
      EXPECT_EQ(pos, static_cast<i64>(text.find("BC") + 3));
      EXPECT_EQ(getext(text, pos, 1, a, "D"), 1);
      EXPECT_EQ(trim_blanks(a), "D");
      EXPECT_EQ(pos, static_cast<i64>(text.size()) + 1);
    }
  }
}

TEST_F(Questions, OptionReader) {
  const std::vector<std::string> names{fixed_width("VERBOSE", 24), fixed_width("FILE=", 24),
                                       fixed_width("MODE:", 24)};
  const std::vector<std::string> defaults{"", "none.dat", "FAST"};
  std::vector<std::string> values(3, std::string(16, ' '));
  std::string line = line_of("FI=a.txt,VERB MO:slow");
  i64 pos = 0;
  i64 status = 7;
  gparop("Options: ", line, pos, names, values, defaults, status, nohelp);
  EXPECT_EQ(fel1.code, 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(trim_blanks(values[0]), "*");
  EXPECT_EQ(trim_blanks(values[1]), "a.txt");
  EXPECT_EQ(trim_blanks(values[2]), "slow");

  // Nothing given: the defaults and status -1 (an empty reply ends it).
  type("\n");
  line = line_of("");
  pos = 0;
  gparop("Options: ", line, pos, names, values, defaults, status, nohelp);
  EXPECT_EQ(status, -1);
  EXPECT_EQ(trim_blanks(values[1]), "none.dat");
  EXPECT_EQ(output(), "Options: ");

  // "?" lists the options with their values, then asks.
  new_output();
  type("VERBOSE\n");
  line = line_of("?");
  pos = 0;
  gparop("Options: ", line, pos, names, values, defaults, status, nohelp);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(output(), " VERBOSE  \n FILE=  none.dat\n MODE:  FAST\n\nOptions: ");

  // A position below 0: the line is exhausted, so the options are asked for.
  new_output();
  type("MODE:slow\n");
  line = line_of("VERBOSE");
  pos = -1;
  gparop("Options: ", line, pos, names, values, defaults, status, nohelp);
  EXPECT_EQ(output(), "Options: ");
  EXPECT_EQ(trim_blanks(values[0]), "");
  EXPECT_EQ(trim_blanks(values[2]), "slow");
}

TEST_F(Questions, OptionReaderErrorsAreReported) {
  const std::vector<std::string> names{fixed_width("VERBOSE", 24), fixed_width("FILE=", 24)};
  const std::vector<std::string> defaults{"", "x"};
  std::vector<std::string> values(2, std::string(8, ' '));
  std::string line = line_of("BOGUS");
  i64 pos = 0;
  i64 status = 0;
  gparop("", line, pos, names, values, defaults, status, nohelp);
  expect_error(1332, "GPAROP", "ILLEGAL OPTION");
  EXPECT_EQ(fel3.written, 1);
  reserr();
  line = line_of("FILE abc");
  pos = 0;
  gparop("", line, pos, names, values, defaults, status, nohelp);
  expect_error(1333, "GPAROP", "MISSING OPTION VALUE DELIMITER");
}

TEST_F(Questions, LongTextInPieces) {
  type("def\n\n");
  std::string line = line_of("abc");
  i64 pos = 0;
  std::string answer(40, ' ');
  gparl("Text", line, pos, ';', answer, "NONE", nohelp);
  EXPECT_EQ(fel1.code, 0);
  EXPECT_EQ(trim_blanks(answer), "abcdef;");
  EXPECT_EQ(output(), "& & ");

  // Ended on the first line by the terminating character.
  line = line_of("x+y;rest");
  pos = 0;
  gparld("Text", line, pos, ';', answer, "NONE", nohelp);
  EXPECT_EQ(trim_blanks(answer), "x+y");

  // An empty first piece takes the default.
  line = line_of(",");
  pos = 0;
  gparld("Text", line, pos, ';', answer, "DEFAULT", nohelp);
  EXPECT_EQ(trim_blanks(answer), "DEFAULT");

  // Longer than the answer.
  std::string small(4, ' ');
  type("more text here\n");
  line = line_of("abc");
  pos = 0;
  gparl("Text", line, pos, ';', small, "NONE", nohelp);
  EXPECT_EQ(trim_blanks(fel2.message), "TOO LONG INPUT");
  EXPECT_EQ(trim_blanks(fel2.name), "GPARL");
}

TEST_F(Questions, SmallTextRoutines) {
  i64 pos = 0;
  EXPECT_TRUE(eolch(" \t  ", pos));
  EXPECT_EQ(pos, 5);
  pos = 2;
  EXPECT_FALSE(eolch("a \tb", pos));
  EXPECT_EQ(pos, 4);

  pos = 1;
  EXPECT_EQ(nxtrct("  =x", pos, ":="), 2);
  EXPECT_EQ(pos, 3);
  pos = 1;
  EXPECT_EQ(nxtrct("  x", pos, ":="), 0);
  pos = 1;
  EXPECT_EQ(nxtrct("   ", pos, ":="), 0);

  std::string t = "fe_Cr 1a";
  capson(t);
  EXPECT_EQ(t, "FE_CR 1A");
  EXPECT_TRUE(yeschk("yes"));
  EXPECT_TRUE(yeschk("Y"));
  EXPECT_FALSE(yeschk(" Y"));
  EXPECT_FALSE(yeschk(""));
  EXPECT_EQ(lens("ab \t\r "), 2);
  // Long blank tails are passed over in blocks of eight: every length of
  // text and tail, and a control character inside a would-be block.
  for (std::size_t length = 0; length <= 17; ++length) {
    for (std::size_t tail = 0; tail <= 25; ++tail) {
      std::string text(length, 'x');
      text.append(tail, ' ');
      EXPECT_EQ(lens(text), static_cast<i64>(length)) << length << " + " << tail;
      if (tail >= 3) {
        text[length + 1] = '\n';
        EXPECT_EQ(lens(text), static_cast<i64>(length)) << length << " + " << tail << " with a newline";
      }
    }
  }

  gparq("Give the value", line_of("x  "), 1);
  EXPECT_EQ(output(), " Give the value\n");
  gparq("Not shown", line_of("x y"), 1);
  EXPECT_EQ(output(), " Give the value\n");
  // A position below 0 means the line is exhausted, whatever it holds.
  gparq("Below zero", line_of("x y"), -1);
  EXPECT_EQ(output(), " Give the value\n Below zero\n");
}

}  // namespace
}  // namespace vn
