#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/unit_capture.hpp"
#include "support/support.hpp"

namespace vn {
namespace {

constexpr i64 kOut = 63;
constexpr i64 kIn = 64;

std::vector<std::string> table(std::initializer_list<const char*> entries, std::size_t width = 24) {
  std::vector<std::string> t;
  for (const char* e : entries) t.push_back(fixed_width(e, width));
  return t;
}

std::string line_of(std::string_view text, std::size_t size = 80) { return fixed_width(text, size); }

bool file_exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

class CommandMatchingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reserr();
    runacon.graphical = kFalse;
    saved_ = sgteio;
    set_output_unit(kOut);
    set_error_unit(kOut);
    sgteio.macro_echo() = 0;
    ngh1.newest_slot = 0;
    ngh1.earlier_entries = 0;
    ngh1.command_start = 0;
    nglog.unit = -1;
    set_shell_escape_allowed(true);
  }
  void TearDown() override {
    sgteio = saved_;
    nglog.unit = -1;
    reserr();
  }
  SgteioBlock saved_;
};

TEST_F(CommandMatchingTest, AbbreviationsAmbiguityAndPartialMatches) {
  const auto t = table({"LIST_EQUILIBRIUM", "LIST_STATUS"});
  struct Case {
    const char* word;
    i64 code;
    i64 last;  // -1: not checked (left unchanged)
  };
  const Case cases[] = {
      {"L-S", 2, 4},
      {"LIST-ST", 2, 8},
      {"list_s", 2, 7},
      {"L-STATUS", 2, 9},
      {"LIST_STATUS", 2, 12},
      {"L", -1, -1},
      {"LIST", -1, -1},
      {"L-E-X", -3, 4},
      {"LIST-XYZ", 0, 1},   // two entries reach the separator: no candidate
      {"LIST_S-Q", -4, 7},  // LIST_STATUS alone matched up to the "-"
      {"STATUS", 0, 1},
      {"  L-E,,", 1, 6},    // leading blanks; the word ends at the comma
      {"L-E(X)", 1, 4},
      {"", 0, 81},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    i64 last = 777;
    EXPECT_EQ(ncomp2(line_of(c.word), t.data(), 2, last), c.code);
    EXPECT_EQ(last, c.last < 0 ? 777 : c.last);
  }
  // A fixed table remembers each word's match: the first call walks the
  // table, the later ones, also from another start, give what the walk
  // gives there.
  static const auto fixed = table({"LIST_EQUILIBRIUM", "LIST_STATUS"});
  for (const std::string lead : {"", "", "  "}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(lead + c.word);
      const std::string text = lead + c.word;
      i64 walked = 777;
      i64 remembered = 777;
      const i64 code = ncomp2(line_of(text), t.data(), 2, walked);
      EXPECT_EQ(ncomp2(line_of(text), fixed.data(), 2, remembered, true), code);
      EXPECT_EQ(remembered, walked);
      // The word just met, at once again from further on.
      walked = 777;
      remembered = 777;
      const i64 moved = ncomp2(line_of("   " + text), t.data(), 2, walked);
      EXPECT_EQ(ncomp2(line_of("   " + text), fixed.data(), 2, remembered, true), moved);
      EXPECT_EQ(remembered, walked);
    }
  }
}

TEST_F(CommandMatchingTest, EveryCharacterEndsTheWordOrBelongsToIt) {
  // A word of k letters that abbreviates the entry, then one character of
  // every code: letters of either case, digits, "_" and "-" go on with the
  // word (which then ends in "9" and matches nothing), any other ends it.
  const auto t = table({"ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMN"}, 40);
  const std::string& entry = t[0];
  for (std::size_t k = 1; k <= 38; ++k) {
    for (int code = 0; code < 256; ++code) {
      const char c = static_cast<char>(code);
      const bool in_word = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           (c >= '0' && c <= '9') || c == '_' || c == '-';
      SCOPED_TRACE(::testing::Message() << "k " << k << " code " << code);
      i64 last = 0;
      const i64 match = ncomp2(line_of(entry.substr(0, k) + c + "9"), t.data(), 1, last);
      if (in_word) {
        EXPECT_LE(match, 0);
      } else {
        EXPECT_EQ(match, 1);
        EXPECT_EQ(last, static_cast<i64>(k) + 1);
      }
    }
  }
}

TEST_F(CommandMatchingTest, APromptLineOnAFixedTableLeavesWhatAWalkedOneLeaves) {
  static const auto fixed = table({"LIST_EQUILIBRIUM", "LIST_STATUS", "EXIT"});
  const auto walked = table({"LIST_EQUILIBRIUM", "LIST_STATUS", "EXIT"});
  for (const char* text : {"l-s 1", "l-s 1", "LIST_E", "EX", "EX", "nothing"}) {
    SCOPED_TRACE(text);
    std::string a = line_of(text);
    std::string b = a;
    i64 last_a = 0;
    i64 last_b = 0;
    const i64 before = ngh1.newest_slot;
    doc2.text = std::string(40, ' ');
    const i64 code = ncomp(a, walked.data(), 3, last_a);
    const std::string doc = doc2.text;
    const i64 after = ngh1.newest_slot;
    const std::string recorded = ngh2.entry(std::max<i64>(after, 1));
    // The same state again, for the fixed table.
    ngh1.newest_slot = before;
    if (after != before) ngh2.entry(after) = std::string(80, ' ');
    doc2.text = std::string(40, ' ');
    EXPECT_EQ(ncomp(b, fixed.data(), 3, last_b, true), code);
    EXPECT_EQ(last_b, last_a);
    EXPECT_EQ(b, a);
    EXPECT_EQ(doc2.text, doc);
    EXPECT_EQ(ngh1.newest_slot, after);
    EXPECT_EQ(ngh2.entry(std::max<i64>(after, 1)), recorded);
  }
}

TEST_F(CommandMatchingTest, ExactMatchWinsOnlyBeforeASecondAbbreviation) {
  i64 last = 0;
  const auto two = table({"LIST-ALL", "LIST"});
  EXPECT_EQ(ncomp2(line_of("LIST 5"), two.data(), 2, last), 2);
  EXPECT_EQ(last, 5);
  const auto three = table({"LIST-ALL", "LIST-BETA", "LIST"});
  last = 0;
  EXPECT_EQ(ncomp2(line_of("LIST"), three.data(), 3, last), -1);
  EXPECT_EQ(last, 0);
  // Blank entries never match; unpadded entries work as well.
  const std::vector<std::string> sparse = {"", "GO", "   ", "GOTO_MODULE"};
  EXPECT_EQ(ncomp2(line_of("GOTO"), sparse.data(), 4, last), 4);
  EXPECT_EQ(ncomp2(line_of("GO"), sparse.data(), 4, last), 2);
}

TEST_F(CommandMatchingTest, Ncomp3StartsAfterLast) {
  const auto t = table({"ALL", "NONE", "SOME"});
  const std::string line = line_of("SET ALL NO,SOME");
  i64 last = 3;
  EXPECT_EQ(ncomp3(line, t.data(), 3, last), 1);
  EXPECT_EQ(last, 8);
  EXPECT_EQ(ncomp3(line, t.data(), 3, last), 2);
  EXPECT_EQ(last, 11);
  EXPECT_EQ(ncomp3(line, t.data(), 3, last), 3);  // the search starts after the comma
  EXPECT_EQ(last, 16);
  EXPECT_EQ(ncomp3(line, t.data(), 3, last), 0);
  EXPECT_EQ(last, 81);
}

TEST_F(CommandMatchingTest, ExitMayNotBeAbbreviatedAtThePrompt) {
  const auto t = table({"EXIT", "EXECUTE", "LIST_STATUS"});
  {
    testing::UnitCapture out(kOut);
    std::string line = line_of("EXI");
    i64 last = 0;
    EXPECT_EQ(ncomp(line, t.data(), 3, last), 0);
    EXPECT_EQ(last, 4);
    EXPECT_EQ(out.text(), " NO ABBREVIATION IS ALLOWED FOR THE EXIT COMMAND\n");
    EXPECT_EQ(ngh1.newest_slot, 0);  // a refused EXIT is not recorded
  }
  {
    testing::UnitCapture out(kOut);
    std::string line = line_of("EXIT");
    i64 last = 0;
    EXPECT_EQ(ncomp(line, t.data(), 3, last), 1);
    EXPECT_EQ(out.text(), "");
    EXPECT_EQ(doc2.text, fixed_width("EXIT", 40));
  }
  i64 last = 0;
  EXPECT_EQ(ncomp2(line_of("EXI"), t.data(), 3, last), 1);
  EXPECT_EQ(ncomp3(line_of("EXI"), t.data(), 3, last = 0), 1);
}

TEST_F(CommandMatchingTest, PromptRecordsCommandAndEchoesFullNameToTheLog) {
  const auto t = table({"LIST_EQUILIBRIUM", "LIST_STATUS"});
  testing::UnitCapture out(kOut);
  nglog.unit = 1;
  std::string line = line_of("  l-s gas");
  i64 last = 0;
  EXPECT_EQ(ncomp(line, t.data(), 2, last), 2);
  EXPECT_EQ(last, 6);
  EXPECT_EQ(doc2.text, fixed_width("LIST_STATUS", 40));
  EXPECT_EQ(out.text(), "   ... the command in full is LIST_STATUS\n");
  EXPECT_EQ(ngh1.newest_slot, 1);
  EXPECT_EQ(ngh1.command_start, 3);
  EXPECT_EQ(ngh2.entry(1), fixed_width("l-s gas", 80));

  // Exact matches are not echoed; unknown words are still recorded.
  std::string exact = line_of("LIST_STATUS");
  ncomp(exact, t.data(), 2, last);
  std::string unknown = line_of("FOO");
  EXPECT_EQ(ncomp(unknown, t.data(), 2, last), 0);
  EXPECT_EQ(out.text(), "   ... the command in full is LIST_STATUS\n");
  EXPECT_EQ(ngh1.newest_slot, 3);

  // A blank line gives 0 and is not recorded.
  std::string blank = line_of("");
  EXPECT_EQ(ncomp(blank, t.data(), 2, last), 0);
  EXPECT_EQ(ngh1.newest_slot, 3);
}

TEST_F(CommandMatchingTest, HistoryWrapsAfterTwentySlots) {
  const auto t = table({"GO"});
  i64 last = 0;
  for (int k = 1; k <= 21; ++k) {
    std::string line = line_of("GO " + std::to_string(k));
    ncomp(line, t.data(), 1, last);
  }
  EXPECT_EQ(ngh1.newest_slot, 1);
  EXPECT_EQ(ngh1.earlier_entries, 20);
  EXPECT_EQ(ngh2.entry(1), fixed_width("GO 21", 80));
  EXPECT_EQ(ngh2.entry(2), fixed_width("GO 2", 80));
}

TEST_F(CommandMatchingTest, QuestionMarkSelectsHelp) {
  const auto t = table({"EXIT", "HELP", "LIST_STATUS"});
  std::string line = line_of("?");
  i64 last = 0;
  EXPECT_EQ(ncomp(line, t.data(), 3, last), 2);
  EXPECT_EQ(last, 2);
  EXPECT_EQ(line.substr(0, 5), "? ,, ");
  EXPECT_EQ(ngh2.entry(1), fixed_width("? ,,", 80));

  std::string with_word = line_of("? LIST");
  EXPECT_EQ(ncomp(with_word, t.data(), 3, last), 2);
  EXPECT_EQ(with_word, line_of("? LIST"));

  // Without a HELP entry "?" is no word.
  const auto no_help = table({"EXIT", "LIST_STATUS"});
  std::string q = line_of("?");
  EXPECT_EQ(ncomp(q, no_help.data(), 2, last), 0);
  EXPECT_EQ(q, line_of("?"));
}

TEST_F(CommandMatchingTest, ShellEscapeOnlyAtTheCommandPrompt) {
  char dir_template[] = "/tmp/vn_ncomp_XXXXXX";
  ASSERT_NE(::mkdtemp(dir_template), nullptr);
  const std::string dir = dir_template;
  const auto t = table({"EXIT", "LIST_STATUS"});
  auto run = [&](const std::string& name) { return "@touch " + dir + "/" + name; };
  i64 last = 5;

  // Matchers on other texts: an "@" word is an unknown word; nothing runs.
  EXPECT_EQ(ncomp2(line_of(run("two")), t.data(), 2, last), 0);
  EXPECT_EQ(last, 1);
  last = 0;
  EXPECT_EQ(ncomp3(line_of(run("three")), t.data(), 2, last), 0);
  // "@@" and "@#" lines run nothing at the prompt either.
  std::string at_at = line_of(concat({"@", run("atat")}));
  EXPECT_EQ(ncomp(at_at, t.data(), 2, last), 0);
  std::string at_hash = line_of("@#" + run("hash").substr(1));
  EXPECT_EQ(ncomp(at_hash, t.data(), 2, last), 0);
  // Switched off for lines that the user did not type.
  set_shell_escape_allowed(false);
  std::string off = line_of(run("off"));
  EXPECT_EQ(ncomp(off, t.data(), 2, last), 0);
  set_shell_escape_allowed(true);
  EXPECT_FALSE(file_exists(dir + "/two"));
  EXPECT_FALSE(file_exists(dir + "/three"));
  EXPECT_FALSE(file_exists(dir + "/atat"));
  EXPECT_FALSE(file_exists(dir + "/hash"));
  EXPECT_FALSE(file_exists(dir + "/off"));

  // At the command prompt the rest of the line runs in the shell.
  std::string prompt_line = line_of(run("one"), 200);
  last = 9;
  EXPECT_EQ(ncomp(prompt_line, t.data(), 2, last), 0);
  EXPECT_EQ(last, 0);
  EXPECT_TRUE(file_exists(dir + "/one"));
  EXPECT_EQ(ngh2.entry(ngh1.newest_slot), fixed_width(run("one"), 80));

  for (const char* name : {"one"}) ::unlink((dir + "/" + name).c_str());
  ::rmdir(dir.c_str());
}

TEST_F(CommandMatchingTest, HistoryRecallRestartsTheMatch) {
  const auto t = table({"LIST_EQUILIBRIUM", "LIST_STATUS", "GO"});
  i64 last = 0;
  for (const char* typed : {"LIST_STATUS X", "GO", "LIST_EQ"}) {
    std::string line = line_of(typed);
    ncomp(line, t.data(), 3, last);
  }
  std::string recall = line_of("!LIST_S");
  EXPECT_EQ(ncomp(recall, t.data(), 3, last), 2);
  EXPECT_EQ(recall, line_of("LIST_STATUS X"));
  EXPECT_EQ(ngh1.newest_slot, 4);  // the recalled command is recorded, not "!"
  EXPECT_EQ(ngh2.entry(4), fixed_width("LIST_STATUS X", 80));

  testing::UnitCapture out(kOut);
  std::string miss = line_of("!ZZ");
  EXPECT_EQ(ncomp(miss, t.data(), 3, last), 0);
  EXPECT_EQ(last, 0);
  EXPECT_EQ(ngh1.newest_slot, 4);
}

TEST_F(CommandMatchingTest, NggotoAsksTwiceAndListsModulesOnce) {
  const auto names = table({"SYS", "", "DATABASE_RETRIEVAL", "GIBBS_ENERGY_SYSTEM"}, 40);
  {
    // A blank first answer lists the modules; the second answer matches.
    testing::UnitCapture out(kOut);
    testing::UnitInput in(kIn, "\ndata\n");
    sgteio.input() = kIn;
    std::string line = line_of("");
    i64 pos = 0;
    i64 module = -9;
    EXPECT_EQ(nggoto(line, pos, 4, names.data(), module), 3);
    EXPECT_EQ(module, 3);
    const std::string text = out.text();
    EXPECT_NE(text.find(" NO SUCH MODULE, USE ANY OF THESE:\n SYS\n DATABASE_RETRIEVAL\n"
                        " GIBBS_ENERGY_SYSTEM\n"),
              std::string::npos)
        << text;
  }
  {
    // Two unknown names: 0 after the second, without a second list.
    testing::UnitCapture out(kOut);
    testing::UnitInput in(kIn, "");
    sgteio.input() = kIn;
    std::string line = line_of("XX YY");
    i64 pos = 0;
    i64 module = -9;
    EXPECT_EQ(nggoto(line, pos, 4, names.data(), module), 0);
    EXPECT_EQ(module, 0);
    const std::string text = out.text();
    EXPECT_EQ(text.find("NO SUCH MODULE"), text.rfind("NO SUCH MODULE"));
  }
  {
    // Given on the command line: no prompt at all.
    testing::UnitCapture out(kOut);
    std::string line = line_of("GOTO gibbs");
    i64 pos = 4;
    i64 module = 0;
    EXPECT_EQ(nggoto(line, pos, 4, names.data(), module), 4);
    EXPECT_EQ(out.text(), "");
  }
}

TEST_F(CommandMatchingTest, LabbrBigletSsort) {
  struct Case {
    const char* word;
    const char* name;
    bool result;
    bool exact;
  };
  const Case cases[] = {
      {"CR", "CREATE", true, false},
      {"C-P", "CREATE_PHASE", true, false},
      {"create", "CREATE", false, false},
      {"CREATE", "CREATE  ", true, true},
      {"CREATE_PHASES", "CREATE_PHASE", false, false},
      {"C_X", "CREATE_PHASE", false, false},
      {"C--", "CREATE_PHASE", false, false},
      {"", "ANY", true, false},
  };
  for (const Case& c : cases) {
    bool exact = !c.exact;
    EXPECT_EQ(labbr(c.word, c.name, exact), c.result) << c.word << " / " << c.name;
    EXPECT_EQ(exact, c.exact) << c.word << " / " << c.name;
  }

  char u = 0;
  biglet(u, 'q');
  EXPECT_EQ(u, 'Q');
  biglet(u, '_');
  EXPECT_EQ(u, '_');

  const std::vector<std::string> texts = {"B", "A", "B", "A"};
  std::vector<i64> order(4);
  ssort(texts.data(), 4, order.data());
  EXPECT_EQ(order, (std::vector<i64>{2, 4, 1, 3}));

  // Blank entries sort first; only the first 40 characters count.
  const std::vector<std::string> more = {"LIST", "", "EXIT",
                                         std::string(40, 'Z') + "B", std::string(40, 'Z') + "A"};
  std::vector<i64> order5(5);
  ssort(more.data(), 5, order5.data());
  EXPECT_EQ(order5, (std::vector<i64>{2, 3, 1, 4, 5}));
}

}  // namespace
}  // namespace vn
