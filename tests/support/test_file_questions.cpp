// File-name questions at the console and under the graphical front end,
// whose file dialogue is answered by lines fed on the default input unit.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "common/unit_capture.hpp"
#include "common/test_helpers.hpp"
#include "support/support.hpp"

namespace vn {
namespace {

using namespace vn::testing;

// The tests feed answers on unit 5 and capture on unit 6 what the questions write.
constexpr i64 kIn = 5;
constexpr i64 kOut = 6;

using FileQuestion = void (*)(std::string_view, std::string&, i64&, i64, std::string&,
                              std::string_view, std::string_view, i64, HelpRoutine);

// Gives an empty string when getcwd fails, for example on a name longer than PATH_MAX. The name
// has its links resolved, which SetUp relies on for `dir_`.
std::string cwd() {
  char buffer[PATH_MAX];
  return ::getcwd(buffer, sizeof buffer) != nullptr ? std::string(buffer) : std::string();
}


// Builds the three lines of a dialogue's answer: begin tag, chosen path, end tag. An empty
// `chosen` leaves the middle line empty, which stands for a cancelled dialogue.
std::string reply(const std::string& chosen) {
  return "VN_KELDO_BEGIN_FILE_MENU\n" + chosen + "\nVN_KELDO_END_FILE_MENU\n";
}

// Gives each test a fresh working folder holding here.txt and sub/there.txt, so that relative
// names have a known full path. The working folder, the default device and the error state belong
// to the whole process, so TearDown puts them back for the next test.
class FileQuestionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sioini();
    // Must be taken before the chdir below, as TearDown returns here.
    start_ = cwd();
    // mkdtemp replaces the X's in place, so this has to be a writable array.
    char pattern[] = "/tmp/vn-file-questions-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    ASSERT_EQ(::chdir(pattern), 0);
    dir_ = cwd();  // the resolved name
    ASSERT_EQ(::mkdir("sub", 0700), 0);
    std::ofstream("here.txt") << "x\n";
    std::ofstream("sub/there.txt") << "x\n";
  }
  void TearDown() override {
    postck.default_device = 1;
    reserr();
    // Leaves the temporary folder before it is deleted; the next SetUp could not read a working
    // folder that is gone.
    ASSERT_EQ(::chdir(start_.c_str()), 0);
    std::system(("rm -rf '" + dir_ + "'").c_str());
  }

  // Asks one question on the command line `typed` with `input` fed on the
  // default input unit; the output is kept in `output_`.
  std::string ask(FileQuestion q, const std::string& typed, const std::string& input,
                  std::string_view def = "", std::string_view ext = "", i64 flag = 0) {
    // Both guards must be alive while the question runs, and the captured text is fetched before
    // they end.
    testing::UnitCapture out(kOut);
    testing::UnitInput in(kIn, input);
    std::string line = fixed_width(typed, 80);
    i64 pos = 0;
    // The question fills a blank-padded field of fixed width, so it must be wide enough for the
    // temporary folder plus the name; the padding is trimmed on return.
    std::string answer(512, ' ');
    q("File name", line, pos, 1, answer, def, ext, flag, nohelp);
    output_ = out.text();
    return std::string(trim_blanks(answer));
  }

  std::string start_;
  std::string dir_;
  std::string output_;
};

// All eight share one signature, so a test can put the same cases to each of them.
const FileQuestion kAll[] = {gparfd, gparsd, gparwd, gpartd, gparf, gpars, gparw, gpart};

TEST_F(FileQuestionsTest, ConsoleQuestionsAnswerWithFullPaths) {
  for (FileQuestion q : kAll) {
    // The name is already on the command line, so no input needs to be fed.
    EXPECT_EQ(ask(q, "here.txt", ""), dir_ + "/here.txt");
    // With nothing typed the question prompts and reads its answer from the unit. The prompt
    // checked next shows the empty default between its two slashes.
    EXPECT_EQ(ask(q, "", "sub/there.txt\n"), dir_ + "/sub/there.txt");
    EXPECT_EQ(output_, "File name //: ");
    // The console keeps the reserved word in the case it was typed; the front end answers in upper
    // case.
    EXPECT_EQ(ask(q, "screen", ""), "screen");
    EXPECT_EQ(ask(q, "NONE", ""), "NONE");
    // An empty input line takes the default, which is expanded to a full path like a typed name.
    EXPECT_EQ(ask(q, "", "\n", "here.txt"), dir_ + "/here.txt");
    EXPECT_FALSE(error_pending());
  }
}

TEST_F(FileQuestionsTest, FolderFollowsTheChosenFileOnlyWithFlagOne) {
  EXPECT_EQ(ask(gparfd, "sub/there.txt", "", "", "", 1), dir_ + "/sub/there.txt");
  EXPECT_EQ(cwd(), dir_ + "/sub");
  // Flag 1 has moved into sub/, where "sub/there.txt" would not be found, so the second question
  // needs the first folder back.
  ASSERT_EQ(::chdir(dir_.c_str()), 0);
  EXPECT_EQ(ask(gparfd, "sub/there.txt", "", "", "", 0), dir_ + "/sub/there.txt");
  EXPECT_EQ(cwd(), dir_);
  // "SCREEN" names no folder.
  ASSERT_EQ(::mkdir("SCREEN", 0700), 0);
  // A real folder of that name exists here, so a mistaken move into it would succeed and show in
  // the next check.
  EXPECT_EQ(ask(gparsd, "SCREEN", "", "", "", 1), "SCREEN");
  EXPECT_EQ(cwd(), dir_);
}

TEST_F(FileQuestionsTest, FrontEndScreenOrFile) {
  postck.default_device = kFrontEndDevice;
  EXPECT_EQ(ask(gparsd, "screen", ""), "SCREEN");
  EXPECT_EQ(ask(gpartd, "SCREEN", ""), "SCREEN");
  // A name instead of SCREEN or FILE: output files are taken, input files
  // only when they exist.
  EXPECT_EQ(ask(gparsd, "new", "", "", "LST"), dir_ + "/new.LST");
  EXPECT_EQ(ask(gpartd, "here.txt", ""), dir_ + "/here.txt");
  EXPECT_EQ(ask(gpartd, "absent.txt", reply(dir_ + "/sub/there.txt")),
            dir_ + "/sub/there.txt");
  // `output_` holds the output of the last question alone, here the one about absent.txt.
  EXPECT_EQ(lines_of(output_).at(0), "VN_KELDO_BEGIN_FILE_MENU_OPEN");
}

TEST_F(FileQuestionsTest, FrontEndSaveDialogueWritesItsSixLines) {
  postck.default_device = kFrontEndDevice;
  const std::string chosen = dir_ + "/sub/out.DAT";
  EXPECT_EQ(ask(gparsd, "FILE", reply(chosen), "result", "DAT"), chosen);
  // After the begin tag come the folder, the file description, the proposed name and the pattern.
  // The description is built with its length because it holds a NUL: 8 characters, the NUL and a
  // blank make 10.
  const std::vector<std::string> expected = {
      "VN_KELDO_BEGIN_FILE_MENU_SAVE",
      dir_,
      std::string("DAT file\0 ", 10),
      dir_ + "/result.DAT",
      "*.DAT",
      "VN_KELDO_END_FILE_MENU_SAVE",
  };
  EXPECT_EQ(lines_of(output_), expected);
  // The dialogue moved into sub/; the question's own folder step restores.
  EXPECT_EQ(cwd(), dir_);
  EXPECT_FALSE(error_pending());

  // A proposal that names an existing file proposes the working folder.
  std::ofstream("result") << "x\n";
  ask(gparwd, "", reply(chosen), "result.DAT", "DAT");
  EXPECT_EQ(lines_of(output_).at(3), dir_);
  // The plain save dialogue proposes only the pattern.
  ask(gparw, "", reply(chosen), "result", "DAT");
  EXPECT_EQ(lines_of(output_).at(3), "*.DAT");
}

TEST_F(FileQuestionsTest, FrontEndOpenDialogueFilters) {
  postck.default_device = kFrontEndDevice;
  const std::string chosen = dir_ + "/here.txt";
  struct Case {
    const char* extensions;
    std::string description;
    const char* proposal;
    const char* pattern;
  };
  // Lower-case extensions come out in upper case, and a list becomes one pattern joined by
  // semicolons. The lengths keep the NULs: "TDB,DAT files " has 14 characters, and its NUL makes
  // 15.
  const std::vector<Case> cases = {
      {"tdb", std::string("TDB file\0 ", 10), "*.TDB", "*.TDB"},
      {"TDB,DAT", std::string("TDB,DAT files \0", 15), "???", "*.TDB;*.DAT"},
      {"", "All files (", "*.*", "*.*)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ask(gparfd, "", reply(chosen), "", c.extensions), chosen);
    const std::vector<std::string> lines = lines_of(output_);
    ASSERT_EQ(lines.size(), 6u) << output_;
    EXPECT_EQ(lines[0], "VN_KELDO_BEGIN_FILE_MENU_OPEN");
    EXPECT_EQ(lines[2], c.description);
    EXPECT_EQ(lines[3], c.proposal);
    EXPECT_EQ(lines[4], c.pattern);
    EXPECT_EQ(lines[5], "VN_KELDO_END_FILE_MENU_OPEN");
  }
  // A name left on the command line is taken when the file exists, else the
  // dialogue opens.
  EXPECT_EQ(ask(gparfd, "here.txt", ""), chosen);
  // Empty output shows that no dialogue was opened.
  EXPECT_EQ(output_, "");
  EXPECT_EQ(ask(gparfd, "absent", reply(chosen), "", "TDB"), chosen);
  EXPECT_EQ(lines_of(output_).at(0), "VN_KELDO_BEGIN_FILE_MENU_OPEN");
}

TEST_F(FileQuestionsTest, CancelledDialogue) {
  postck.default_device = kFrontEndDevice;
  // A cancelled dialogue is an answer, not an error: NONE here, but blank for gparsd after FILE.
  EXPECT_EQ(ask(gparfd, "", reply("")), "NONE");
  EXPECT_EQ(ask(gparwd, "", reply("")), "NONE");
  EXPECT_EQ(ask(gparsd, "FILE", reply("")), "");
  EXPECT_FALSE(error_pending());
}

TEST_F(FileQuestionsTest, ReplyWithoutBeginTagSetsErrorAndReadsNoFurther) {
  postck.default_device = kFrontEndDevice;
  testing::UnitCapture out(kOut);
  // The second line is there to be left over; reading it back below shows that the question
  // stopped after the bad tag.
  testing::UnitInput in(kIn, "GARBAGE\nnext line\n");
  std::string line = fixed_width("", 80);
  i64 pos = 0;
  std::string answer(80, ' ');
  gparfd("File name", line, pos, 1, answer, "", "TDB", 0, nohelp);
  EXPECT_EQ(fel1.code, 4711);
  EXPECT_EQ(trim_blanks(fel2.name), "GPARx");
  EXPECT_EQ(trim_blanks(fel2.message), "file error");
  EXPECT_EQ(trim_blanks(answer), "");
  std::string rest;
  ASSERT_TRUE(unit_read_line(kIn, rest));
  EXPECT_EQ(rest, "next line");
  reserr();

  // A missing end tag is an error too.
  testing::UnitInput bad_end(kIn, "VN_KELDO_BEGIN_FILE_MENU\n/x\nEND\n");
  gparfd("File name", line, pos, 1, answer, "", "TDB", 0, nohelp);
  EXPECT_EQ(fel1.code, 4711);
  EXPECT_EQ(trim_blanks(answer), "");
  // The folder that the dialogue moved to is left again.
  EXPECT_EQ(cwd(), dir_);
}

TEST_F(FileQuestionsTest, DialogueMovesTheWorkingFolderToTheChosenFile) {
  postck.default_device = kFrontEndDevice;
  testing::UnitCapture out(kOut);
  testing::UnitInput in(kIn, reply(dir_ + "/sub/a"));
  std::string file = fixed_width("", 512);
  // The text has 15 characters and ends with two NULs, hence 17; a plain literal would be cut at
  // the first NUL.
  std::string filter = std::string("All files (*.*)\0\0", 17);
  // Called directly, the dialogue leaves the working folder in sub/. The chosen file need not
  // exist: sub/a does not.
  winqueryfile(2, "Open file", file, filter);
  EXPECT_FALSE(error_pending());
  EXPECT_EQ(trim_blanks(file), dir_ + "/sub/a");
  EXPECT_EQ(cwd(), dir_ + "/sub");

  // Starts at the opposite of each expected answer, so the routine has to set it in both
  // directions. A regular file does not count as a folder.
  bool exists = false;
  directory_exists(dir_ + "/sub", exists);
  EXPECT_TRUE(exists);
  directory_exists(dir_ + "/here.txt", exists);
  EXPECT_FALSE(exists);
}

}  // namespace
}  // namespace vn
