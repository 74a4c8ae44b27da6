// Opening files on units, name expansion and the engine's folders.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/test_helpers.hpp"
#include "common/unit_capture.hpp"
#include "support/support.hpp"

namespace vn {
namespace {

using namespace vn::testing;

namespace fs = std::filesystem;

// Reads in binary so that the bytes compare exactly. A file that cannot be opened gives an empty
// string, so an empty result alone does not prove that the file exists.
std::string read_all(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replaces earlier contents. The stream closes on return, so the file is complete before a test
// opens it on a unit. The parent folder must exist, as a failed open is not reported.
void write_file(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
}


// Every test runs in a fresh folder that is also the working folder.
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_cwd_ = fs::current_path();
    char pattern[] = "/tmp/vn-files-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    // Messages and expanded names carry resolved paths, so the expected ones are built from the
    // resolved folder too.
    dir_ = fs::canonical(pattern);
    fs::current_path(dir_);
    // The error state outlives a test; a leftover error would make error_pending() true before the
    // test has done anything.
    reserr();
  }
  void TearDown() override {
    // Units stay connected across tests, so the ones used here are closed even when an assertion
    // ended the test early, and before their files are removed.
    for (i64 unit : {60, 61, 62}) unit_close(unit);
    fs::current_path(old_cwd_);
    fs::remove_all(dir_);
    reserr();
  }

  // Reads the pending error into blank-padded fields, 6 wide for the name and 512 for the text,
  // and returns just the trimmed text.
  static std::string error_message() {
    i64 code = 0;
    std::string name(6, ' ');
    std::string message(512, ' ');
    sg3err(code, name, message);
    return std::string(trim_blanks(message));
  }

  fs::path old_cwd_;
  fs::path dir_;
};

TEST_F(FilesTest, AccessCodesOutsideTheImplementedSetAreRefused) {
  struct Case {
    i64 code;
    i64 status;
    i64 expected_code;
    const char* message;
  };
  // The access code itself is the error code, even where the status is at fault: 100 opens with
  // status 0 but is refused with status 4, and 100 is reported. With access code 0 the status is
  // reported instead, here 5.
  const Case cases[] = {
      {103, 0, 103, "MLOPEN ACCESS CODE NOT IMPLEMENTED"},
      {4, 0, 4, "MLOPEN ACCESS CODE NOT IMPLEMENTED"},
      {116, 0, 116, "MLOPEN ACCESS CODE NOT IMPLEMENTED"},
      {170, 0, 170, "WRONG MLOPEN ACCESS CODE"},
      {7, 0, 7, "WRONG MLOPEN ACCESS CODE"},
      {200, 0, 200, "WRONG MLOPEN ACCESS CODE"},
      {-1, 0, -1, "WRONG MLOPEN ACCESS CODE"},
      {100, 4, 100, "WRONG MLOPEN ACCESS CODE"},
      // An access code of 0 must not make the failure read as "no error".
      {0, 5, 5, "WRONG MLOPEN ACCESS CODE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // Clears the error of the case before, which could otherwise satisfy the checks of this one.
    reserr();
    mlopen(60, "f.dat", "", c.code, c.status, 0);
    i64 code = 0;
    ASSERT_TRUE(sg2err(code));
    EXPECT_EQ(code, c.expected_code);
    EXPECT_EQ(fel2.name, "MLOPEN");
    EXPECT_EQ(error_message(), c.message);
    // The refusal comes before the file is touched, so none is created.
    EXPECT_FALSE(fs::exists(dir_ / "f.dat"));
  }
}

TEST_F(FilesTest, MissingOldFileAndExistingNewFileAreErrors) {
  // Status 1 asks for a file that exists. The extension "dat" makes the bare name a full path,
  // which the message then shows.
  mlopen(60, "missing", "dat", 0, 1, 0);
  i64 code = 0;
  ASSERT_TRUE(sg2err(code));
  EXPECT_EQ(code, 1717);
  EXPECT_EQ(error_message(), "FILE DOES NOT EXIST: " + (dir_ / "missing.dat").string());
  EXPECT_FALSE(unit_is_open(60));

  reserr();
  write_file(dir_ / "there.dat", "x\n");
  // Status 2 asks for a file that does not exist yet; the contents are checked below to show that
  // the refused open left them alone.
  mlopen(60, "there.dat", "", 0, 2, 0);
  ASSERT_TRUE(sg2err(code));
  EXPECT_EQ(code, 1718);
  // Without a default extension a bare name is not given the folder.
  EXPECT_EQ(error_message(), "FILE ALREADY EXISTS: there.dat");
  EXPECT_EQ(read_all(dir_ / "there.dat"), "x\n");
}

TEST_F(FilesTest, LowerCaseExpExtensionFallsBackToUpperCase) {
  write_file(dir_ / "points.EXP", "line one\n");
  mlopen(60, "points.exp", "", 0, 1, 0);
  ASSERT_FALSE(error_pending());
  // The unit records the name that was really opened, not the one asked for. This needs a file
  // system that tells upper from lower case.
  EXPECT_EQ(mlopen_unit_info(60).name, "points.EXP");
  std::string line;
  ASSERT_TRUE(unit_read_line(60, line));
  EXPECT_EQ(line, "line one");
}

TEST_F(FilesTest, FormAccessAndRecordLengthFollowTheCode) {
  // Codes 100 and 110 both open unformatted files; the tens digit makes the second one direct.
  mlopen(60, "seq", "bin", 100, 0, 0);
  ASSERT_FALSE(error_pending());
  MlopenUnitInfo info = mlopen_unit_info(60);
  EXPECT_TRUE(info.unformatted);
  EXPECT_FALSE(info.direct);
  EXPECT_EQ(info.name, (dir_ / "seq.bin").string());

  mlopen(61, "direct", "bin", 110, 0, 64);
  ASSERT_FALSE(error_pending());
  info = mlopen_unit_info(61);
  EXPECT_TRUE(info.unformatted);
  EXPECT_TRUE(info.direct);
  // The record length is given in units of 8 bytes: 64 * 8 = 512.
  EXPECT_EQ(info.record_bytes, 512);

  // A unit connected to another stream since has no mlopen description.
  unit_close(61);
  // Opening the unit by another route than mlopen must not leave the earlier description of
  // direct.bin on it.
  ASSERT_TRUE(unit_open(61, (dir_ / "seq.bin").string(), UnitAccess::read));
  EXPECT_EQ(mlopen_unit_info(61).name, "");

  // Kinds 0, 1, 2 and 5 open alike.
  for (i64 code : {1, 2, 5, 12}) {
    // Unit 62 is not closed between the rounds, so each open has to replace the connection made by
    // the one before.
    mlopen(62, "kind", "txt", code, 0, 8);
    EXPECT_FALSE(error_pending()) << code;
  }
}

TEST_F(FilesTest, RewrittenSequentialFileHoldsOnlyTheNewRecords) {
  write_file(dir_ / "out.txt", "a much longer first line\nsecond line\n");
  // Status 0 takes the file whether or not it exists. The old contents are longer than the new
  // record, so a tail of them would remain if the first write did not cut the file.
  mlopen(60, "out.txt", "", 0, 0, 0);
  ASSERT_FALSE(error_pending());
  unit_write_line(60, "short");
  unit_close(60);
  EXPECT_EQ(read_all(dir_ / "out.txt"), "short\n");

  // Reading an existing file with status unknown leaves it intact.
  mlopen(60, "out.txt", "", 0, 0, 0);
  std::string line;
  ASSERT_TRUE(unit_read_line(60, line));
  EXPECT_EQ(line, "short");
  // Closing comes first, so that the file is compared as the unit finally leaves it.
  unit_close(60);
  EXPECT_EQ(read_all(dir_ / "out.txt"), "short\n");
}

TEST_F(FilesTest, ReadOnlyFileOpensForReading) {
  write_file(dir_ / "ro.tdb", "ELEMENT FE\n");
  // An ordinary user cannot open this file for writing, so mlopen has to manage with read access.
  // A superuser passes whatever the permissions are.
  fs::permissions(dir_ / "ro.tdb", fs::perms::owner_read);
  mlopen(60, "ro", "tdb", 0, 1, 0);
  ASSERT_FALSE(error_pending());
  std::string line;
  ASSERT_TRUE(unit_read_line(60, line));
  EXPECT_EQ(line, "ELEMENT FE");
}

// Lines are read up to each newline: an empty line is a line, a last line
// without its newline is one too, a NUL is kept, and the end of the file
// then reads nothing.
TEST_F(FilesTest, LinesAreReadToEachNewlineAndTheEndReadsNothing) {
  const std::string nul(1, '\0');
  // The NUL is joined in as a one-character string, since a literal holding it would end there.
  write_file(dir_ / "lines.tdb", "ELEMENT FE\n\n  PHASE X ! \nA" + nul + "B\nlast");
  mlopen(60, "lines", "tdb", 0, 1, 0);
  ASSERT_FALSE(error_pending());
  // Starts with old text so that the last check proves a read at the end of the file also empties
  // the line.
  std::string line = "left over";
  for (const std::string& expected :
       {std::string("ELEMENT FE"), std::string(), std::string("  PHASE X ! "), "A" + nul + "B",
        std::string("last")}) {
    ASSERT_TRUE(unit_read_line(60, line)) << expected;
    EXPECT_EQ(line, expected);
  }
  EXPECT_FALSE(unit_read_line(60, line));
  EXPECT_EQ(line, "");
}

TEST_F(FilesTest, ScratchFileLeavesNoName) {
  // Status 3 opens a scratch file, and the name given is not used.
  mlopen(60, "ignored", "", 0, 3, 0);
  ASSERT_FALSE(error_pending());
  unit_write_line(60, "scratch data");
  // Goes back to the start, so that the record just written can be read on the same connection.
  unit_rewind(60);
  std::string line;
  ASSERT_TRUE(unit_read_line(60, line));
  EXPECT_EQ(line, "scratch data");
  // Checked while the unit is still open: the file has no name in the working folder even during
  // use.
  EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(FilesTest, OpenFailuresCarryTheirStatusMessage) {
  fs::create_directory(dir_ / "folder");
  struct Case {
    const char* name;
    i64 code;
    const char* message;
  };
  // Status 0 would create a plain new file, so what fails is the place: one name is itself a
  // folder, the other lies in a folder that does not exist.
  const Case cases[] = {
      {"folder", 43, "FILE NAME SPECIFICATION ERROR"},
      {"nowhere/x", 29, "FILE NOT FOUND"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reserr();
    mlopen(60, c.name, "", 0, 0, 0);
    i64 code = 0;
    ASSERT_TRUE(sg2err(code));
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(error_message(), c.message);
  }
}

TEST_F(FilesTest, ExclusiveOpenCreatesPrivateFileAndRefusesExistingNames) {
  // The extension is added as by mlopen, so the file is run.LOG. The second call with the same
  // name must fail, although the first has closed it.
  mlopen_exclusive(60, "run", "LOG");
  ASSERT_FALSE(error_pending());
  struct stat st {};
  ASSERT_EQ(::stat((dir_ / "run.LOG").c_str(), &st), 0);
  // The mask drops the file type bits and leaves the permissions: read and write for the owner,
  // nothing for others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  unit_close(60);

  mlopen_exclusive(60, "run", "LOG");
  i64 code = 0;
  EXPECT_TRUE(sg2err(code));
  EXPECT_EQ(code, 1718);

  // A planted link is not followed, even when its target does not exist.
  reserr();
  fs::create_symlink(dir_ / "target", dir_ / "planted.LOG");
  mlopen_exclusive(60, "planted", "LOG");
  EXPECT_EQ(fel1.code, 1718);
  // An open through the link would have created the target.
  EXPECT_FALSE(fs::exists(dir_ / "target"));
}

// A name that names a folder keeps no default extension: opening it for
// writing is an error, and no file appears beside the folder. The folder
// a file would lie in is told when it is missing.
TEST_F(FilesTest, AFolderIsNoFileName) {
  fs::create_directories(dir_ / "plots");
  // Covers an existing folder by full and by relative name, and a name that is a folder only by
  // its final slash, since new/ does not exist.
  for (const std::string& name : {(dir_ / "plots").string(), std::string("plots"), std::string("new/")}) {
    reserr();
    mlopen(60, name, "ps", 0, 0, 0);
    EXPECT_EQ(fel1.code, 43) << name;
    EXPECT_EQ(error_message(), "FILE NAME SPECIFICATION ERROR") << name;
    std::string expanded = fixed_width(name, 80);
    fxdflt(expanded, "ps");
    EXPECT_EQ(trim_blanks(expanded).find(".ps"), std::string_view::npos) << expanded;
  }
  reserr();
  EXPECT_FALSE(fs::exists(dir_ / "plots.ps"));
  // An empty answer means that the folder is there; otherwise the folder part is returned as it
  // was written.
  EXPECT_EQ(missing_folder_of("plots/run", "ROVA3"), "");
  EXPECT_EQ(missing_folder_of("none/run", "ROVA3"), "none");
}

TEST_F(FilesTest, NameExpansion) {
  fs::create_directories(dir_ / "a.b");
  fs::create_directories(dir_ / "home");
  fs::create_directories(dir_ / "inst/data");
  fs::create_directories(dir_ / "real");
  const std::string d = dir_.string();
  // These variables may stand as the first part of a name. With my.dir set to the folder real,
  // "my.dir/k" becomes real/k plus the extension.
  EnvOverride home("HOME", d + "/home");
  EnvOverride vnpath("VNPATH", d + "/inst");
  EnvOverride bare("VNTESTBAREFILE", d + "/elsewhere/file");
  EnvOverride dotted("my.dir", d + "/real");

  struct Case {
    const char* name;
    const char* extension;
    std::string expected;
  };
  // Only a dot in the last part counts as an extension: "a.b/c" still gets one, "x.tdb" does not.
  // VN_DATA leads to the data folder under VNPATH, and vnpath is found in lower case. Without a
  // default extension "zuvo" stays bare, and a name in an unknown folder gains its extension but
  // no full path.
  const Case cases[] = {
      {"zuvo", "ROVA3", d + "/zuvo.ROVA3"},
      {"x.tdb", "ROVA3", d + "/x.tdb"},
      {"a.b/c", "ROVA3", d + "/a.b/c.ROVA3"},
      {"~/f", "ROVA3", d + "/home/f.ROVA3"},
      {"VN_DATA/g", "TDB", d + "/inst/data/g.TDB"},
      {"vnpath/data/h", "TDB", d + "/inst/data/h.TDB"},
      {"my.dir/k", "ROVA3", d + "/real/k.ROVA3"},
      {"VNTESTBAREFILE", "ROVA3", d + "/elsewhere/file.ROVA3"},
      {"zuvo", "", "zuvo"},
      {"/abs/no.where/f", "dat", "/abs/no.where/f.dat"},
      {"no_such_folder/alloy", "VOK", "no_such_folder/alloy.VOK"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string name = fixed_width(c.name, kFileNameWidth);
    fxdflt(name, c.extension);
    EXPECT_EQ(trim_blanks(name), c.expected);
    // The name is rewritten in place and must keep its width, blanks included.
    EXPECT_EQ(name.size(), kFileNameWidth);
    // An expanded name expanded again stays as it is.
    fxdflt(name, c.extension);
    EXPECT_EQ(trim_blanks(name), c.expected);
  }
}

// A name in a folder comes out as the system resolves it: links followed,
// "." and ".." taken out; a name that does not exist keeps its resolved
// folder.
TEST_F(FilesTest, NamesInFoldersResolveAsTheSystemResolvesThem) {
  fs::create_directories(dir_ / "real/sub");
  write_file(dir_ / "real/file", "x");
  write_file(dir_ / "other", "y");
  fs::create_directory_symlink(dir_ / "real", dir_ / "linked");
  fs::create_symlink(dir_ / "other", dir_ / "real/to_other");
  fs::create_symlink(dir_ / "nowhere", dir_ / "real/dangling");
  const std::string d = dir_.string();
  // With a null buffer realpath allocates the result, which is freed here after copying. A path
  // that cannot be resolved gives an empty string.
  const auto system_full = [](const std::string& path) {
    char* full = ::realpath(path.c_str(), nullptr);
    std::string result = full == nullptr ? std::string() : std::string(full);
    std::free(full);
    return result;
  };
  for (const char* tail : {"real/file", "linked/file", "real/to_other", "linked/to_other",
                           "real/missing", "linked/missing", "real/dangling", "real/sub",
                           "linked/.", "linked/..", "real/sub/..", "linked/"}) {
    SCOPED_TRACE(tail);
    const std::string name = d + "/" + tail;
    std::string expected = system_full(name);
    // When realpath fails, the folder part is resolved alone and the last part put back. For
    // "linked/missing" the folder becomes real, so real/missing is expected. "real/dangling" goes
    // the same way, because its target does not exist, and keeps the name of the link.
    if (expected.empty()) {
      const std::size_t slash = name.rfind('/');
      expected = system_full(name.substr(0, slash + 1)) + "/" + name.substr(slash + 1);
    }
    EXPECT_EQ(expand_file_name(name, ""), expected);
  }
}

TEST_F(FilesTest, FullPathKeepsScreenAndNoneNames) {
  write_file(dir_ / "NON", "");
  write_file(dir_ / "NONE", "");
  const std::string d = dir_.string();
  struct Case {
    const char* path;
    std::string expected;
  };
  // The words for screen and none, short forms included, stay as typed. NONE stays although a file
  // has that name, while NON gives way to its file. A blank path becomes the working folder, and a
  // name that matches nothing is left alone.
  const Case cases[] = {
      {"SCREEN", "SCREEN"}, {"scr", "scr"}, {"s", "s"},       {"none", "none"},
      {"NONE", "NONE"},     {"NON", d + "/NON"},   {"", d}, {"missing", "missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string path = fixed_width(c.path, 256);
    gtfulp(path);
    EXPECT_EQ(trim_blanks(path), c.expected);
  }
}

TEST_F(FilesTest, SmallNameRoutines) {
  i64 position = 0;
  // The position counts from 1 and is that of the last dot: in "ab.c/d.e" it is 7, not the 3 of
  // the dot in the folder. Without a dot both results are 0.
  EXPECT_EQ(fxquer("ab.c/d.e", position), 2);
  EXPECT_EQ(position, 7);
  EXPECT_EQ(fxquer("x.y", position), 2);
  EXPECT_EQ(position, 2);
  EXPECT_EQ(fxquer("a/b", position), 0);
  EXPECT_EQ(position, 0);

  std::string folder = fixed_width("/a/b", 512);
  // The slash is put in between, and the trailing blanks of the file name are dropped.
  append_file_name_to_directory(folder, "c.dat   ");
  EXPECT_EQ(trim_blanks(folder), "/a/b/c.dat");

  std::string name = fixed_width("local.txt", 512);
  // A bare name gets the working folder in front without a check that the file exists; a name that
  // has a folder stays as it is.
  cfpspn(name);
  EXPECT_EQ(trim_blanks(name), dir_.string() + "/local.txt");
  name = fixed_width("/x/local.txt", 512);
  cfpspn(name);
  EXPECT_EQ(trim_blanks(name), "/x/local.txt");

  std::string out(20, 'x');
  // The whole field is overwritten, so none of the 20 x's may remain.
  a1lnm("ANY", 0, out);
  EXPECT_EQ(out, std::string(20, ' '));
}

TEST_F(FilesTest, WorkingFolderCanBeCachedAndRestored) {
  fs::create_directory(dir_ / "sub");
  cache_working_directory();
  // setwd returns 0 on success. A folder that does not exist gives another value, while a blank
  // name counts as success.
  EXPECT_EQ(setwd("sub"), 0);
  EXPECT_EQ(fs::current_path(), dir_ / "sub");
  EXPECT_NE(setwd("does-not-exist"), 0);
  EXPECT_EQ(setwd("   "), 0);
  // The working folder is sub/ by now, so the cached name has to be a full one to lead back.
  set_cached_working_directory();
  EXPECT_EQ(fs::current_path(), dir_);
  std::string wd(512, ' ');
  getwd(wd);
  EXPECT_EQ(trim_blanks(wd), dir_.string());
}

TEST_F(FilesTest, DefaultFolders) {
  // Take every VN..._HOME variable out of the environment for the test.
  std::vector<std::unique_ptr<EnvOverride>> hidden;
  // Names are gathered first and hidden afterwards, because changing the environment during the
  // walk could invalidate the pointer into `environ`.
  std::vector<std::string> names;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    if (name.starts_with("VN")) names.push_back(name);
  }
  // Each override is kept in `hidden`, so the variables stay out of the environment until the test
  // ends.
  for (const std::string& n : names) hidden.push_back(std::make_unique<EnvOverride>(n, std::nullopt));

  std::string out(512, ' ');
  // With no variable set the part before /data is empty, which leaves the bare "/data".
  get_default_database_directory(out);
  EXPECT_EQ(trim_blanks(out), "/data");
  {
    EnvOverride vnpath("VNPATH", "/opt/vn");
    get_default_database_directory(out);
    EXPECT_EQ(trim_blanks(out), "/opt/vn/data");
  }
  {
    // The help folder ends in a slash, unlike the database folder, so callers can append a file
    // name directly.
    EnvOverride help("VN23A_HOME", "/opt/vn23a");
    get_console_help_directory(out);
    EXPECT_EQ(trim_blanks(out), "/opt/vn23a/help/");
  }
  get_temp_path(out);
  EXPECT_EQ(trim_blanks(out), "/tmp/");
  char separator = ' ';
  get_file_separator(separator);
  EXPECT_EQ(separator, '/');

  // A folder set explicitly is returned as given; it need not exist.
  set_database_directory("/db/folder");
  get_database_directory(out);
  EXPECT_EQ(trim_blanks(out), "/db/folder");
}

TEST_F(FilesTest, ProgramPathIsTheFolderOfTheRunningProgram) {
  std::string out(512, ' ');
  getprogpath(out);
  const std::string folder(trim_blanks(out));
  ASSERT_FALSE(folder.empty());
  EXPECT_NE(folder.back(), '/');
  // Relies on the test program being called test_support.
  EXPECT_TRUE(fs::exists(fs::path(folder) / "test_support"));
}

TEST_F(FilesTest, GetFullPathCForms) {
  write_file(dir_ / "f", "");
  char out[300];
  ::getfullpath("f", out, sizeof out);
  // The buffer is filled up with blanks to its last byte and has no closing NUL, so it must be
  // compared by length and not as a C string.
  const std::string expected = dir_.string() + "/f";
  EXPECT_EQ(std::string(out, expected.size()), expected);
  EXPECT_EQ(out[expected.size()], ' ');
  EXPECT_EQ(out[sizeof out - 1], ' ');
  ::GETFULLPATH_("missing", out, sizeof out);
  // A file that does not exist leaves nothing but blanks, with no part of the name.
  EXPECT_EQ(std::string(out, sizeof out), std::string(sizeof out, ' '));
}

TEST_F(FilesTest, PrivateTemporaryFolderIsOwnerOnly) {
  const std::string& folder = private_temp_folder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  // Each call returns the same string object, so one process has one private folder. Its final
  // slash lets a file name be appended directly.
  EXPECT_EQ(&folder, &private_temp_folder());
  struct stat st {};
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// Run in a fresh process by the test below: makes the private folder with
// a file in it, names that file as the user would when VN_TEST_NAMED is
// set, writes the folder's name and ends normally.
TEST(FilesChild, DISABLED_PrivateFolderAtExit) {
  const std::string folder = private_temp_folder();
  // The exit codes 4 and 5 tell the parent which step failed. _exit skips the exit handlers, so
  // the clean-up under test does not run on these paths.
  if (folder.empty()) ::_exit(4);
  std::ofstream(folder + "RESULT_001.ROVA3") << "results\n";
  if (!inside_private_temp_folder(folder + "RESULT_001.ROVA3") ||
      inside_private_temp_folder("/tmp/elsewhere.ROVA3")) {
    ::_exit(5);
  }
  if (std::getenv("VN_TEST_NAMED") != nullptr) keep_private_temp_folder();
  // The leading newline sets the mark at the start of a line, apart from what the test framework
  // prints; the parent searches for exactly this form.
  std::printf("\nFOLDER=%s\n", folder.c_str());
  std::fflush(stdout);
}

// At a normal exit the private folder goes with the files in it, unless
// the user named a file inside it.
TEST_F(FilesTest, PrivateFolderGoesAtExitUnlessTheUserNamedAFileInIt) {
  for (const bool named : {false, true}) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    std::fflush(nullptr);
    // The clean-up happens at process exit, so it can only be seen from outside. The child runs
    // this same program afresh with a filter for the one disabled test, and its output comes back
    // through the pipe.
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(fds[0]);
      ::dup2(fds[1], STDOUT_FILENO);
      // Set in the child alone, so the parent's environment and the other round are not affected.
      if (named) ::setenv("VN_TEST_NAMED", "1", 1);
      char self[] = "/proc/self/exe";
      char all[] = "--gtest_also_run_disabled_tests";
      char filter[] = "--gtest_filter=FilesChild.DISABLED_PrivateFolderAtExit";
      char* argv[] = {self, all, filter, nullptr};
      ::execv(self, argv);
      ::_exit(127);
    }
    ::close(fds[1]);
    // The parent has closed its own write end, so the loop ends when the child does. Reading
    // everything before waitpid keeps the child from blocking on a full pipe.
    std::string text;
    char buffer[256];
    ssize_t n;
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << text;
    EXPECT_EQ(WEXITSTATUS(status), 0) << text;
    const std::size_t at = text.find("\nFOLDER=");
    ASSERT_NE(at, std::string::npos) << text;
    // The mark has 8 characters, so the path starts at `at` + 8, and the search for its end starts
    // at `at` + 1 to pass the mark's own newline. With the mark at 10 and the next newline at 25,
    // the path is 25 - 10 - 8 = 7 characters from 18 on.
    const std::string folder = text.substr(at + 8, text.find('\n', at + 1) - at - 8);
    ASSERT_FALSE(folder.empty()) << text;
    EXPECT_EQ(fs::exists(folder + "RESULT_001.ROVA3"), named) << folder;
    EXPECT_EQ(fs::exists(folder), named) << folder;
    // The child left this folder in place on purpose, so it is removed here.
    if (named) fs::remove_all(folder);
  }
}

TEST_F(FilesTest, DiffusionFileRoutines) {
  // Output and error units are settings of the whole process: both are pointed at unit 6 for the
  // captures and put back at the end.
  const i64 output = output_unit();
  const i64 error = error_unit();
  set_output_unit(6);
  set_error_unit(6);
  {
    testing::UnitCapture out(6);
    txtell("step 10");
    // Carriage returns on both sides and no newline let the next message overwrite this one on the
    // same line.
    EXPECT_EQ(out.text(), "\rstep 10\r");
  }
  // The file does not exist yet, so this call creates it.
  dpafil(60, "profile.dat");
  EXPECT_FALSE(error_pending());
  unit_write_line(60, "new");
  unit_close(60);
  dpafil(60, "profile.dat");  // exists: opened as an old file
  EXPECT_FALSE(error_pending());
  unit_close(60);
  {
    testing::UnitCapture out(6);
    // The failure is also reported at once on the error unit, and the error stays pending until
    // reserr() clears it.
    dpafil(60, "no-such-folder/profile.dat");
    EXPECT_TRUE(error_pending());
    EXPECT_NE(out.text().find("MLOPEN"), std::string::npos);
  }
  reserr();
  // Unit 6 is the output unit here, so no file is created for it; unit 61 below gets its file.
  dpopen(6, "ignored.dat");
  EXPECT_FALSE(fs::exists(dir_ / "ignored.dat"));
  dpopen(61, "kept.dat");
  EXPECT_TRUE(unit_is_open(61));
  unit_close(61);
  set_output_unit(output);
  set_error_unit(error);
}

}  // namespace
}  // namespace vn
