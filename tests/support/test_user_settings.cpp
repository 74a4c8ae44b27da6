// The user settings file ".vnrc" (reading, asking, writing, applying) and
// the services for outside programs: executables on PATH, temporary names
// and the Ghostscript conversion, run against a stand-in "gs" that records
// its arguments.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/unit_capture.hpp"
#include "common/test_helpers.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/global/global.hpp"
#include "zuvo/stepmap/stepmap.hpp"
#include "zuvo/console/console.hpp"

namespace vn {
namespace {

using namespace vn::testing;

namespace fs = std::filesystem;

// Sets an environment variable for the life of the object.
class EnvSetting {
 public:
  EnvSetting(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~EnvSetting() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class TempFolder {
 public:
  TempFolder() {
    char pattern[] = "/tmp/vn-settings-test-XXXXXX";
    path_ = ::mkdtemp(pattern);
  }
  ~TempFolder() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};


void write_file(const fs::path& p, const std::string& text, fs::perms perms) {
  std::ofstream(p) << text;
  fs::permissions(p, perms);
}

std::string setting(i64 k) { return std::string(trim_blanks(user_settings.setting(k))); }

class UserSettingsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    sioini();
    user_settings = UserSettingsBlock{};
    roptim2.mode = 0;
  }
  void TearDown() override {
    unit_close(5);
    user_settings = UserSettingsBlock{};
    roptim2.mode = 0;
    reserr();
  }
  fs::path rc() const { return home_.path() / ".vnrc"; }
  // Runs SET_VN_OPTIONS on the command line, with the console's input.
  std::string set_options(const std::string& command, const std::string& typed = "") {
    testing::UnitCapture out(6);
    testing::UnitInput in(5, typed);
    std::string line = fixed_width(command, 80);
    i64 pos = 0;
    vnsif(line, pos, Ws(rova3_));
    return out.text();
  }

  TempFolder home_;
  EnvSetting home_env_{"HOME", home_.path().string()};
  i64 rova3_[10] = {};
};

TEST_F(UserSettingsFile, NameIsInTheHomeFolder) {
  std::string text(12, 'x');
  vninfl(text);
  EXPECT_EQ(text, "~/.vnrc     ");
}

TEST_F(UserSettingsFile, WithoutAFileTheDefaultsAreOfferedAndWrittenAsThreeLines) {
  const std::string shown = set_options("", "\n\n\n");
  EXPECT_NE(shown.find("USE_GLOBAL_MINIMIZATION /YES/: "), std::string::npos) << shown;
  EXPECT_NE(shown.find("GLOBAL_TEST_INTERVAL /0/: "), std::string::npos) << shown;
  EXPECT_NE(shown.find("AUTOMATICALLY_ADD_INITIAL_EQUILIBRIA /YES/: "), std::string::npos);
  EXPECT_EQ(read_file(rc()),
            "USE_GLOBAL_MINIMIZATION=YES\nGLOBAL_TEST_INTERVAL=0\n"
            "AUTOMATICALLY_ADD_INITIAL_EQUILIBRIA=YES\n");
  EXPECT_FALSE(error_pending());
}

TEST_F(UserSettingsFile, AnswersAreNormalised) {
  struct Case {
    const char* command;
    const char* s1;
    const char* s2;
    const char* s3;
  };
  for (const Case& c : {Case{"maybe -7 yes", "NO", "-1", "YES"}, Case{"y abc N", "YES", "5", "NO"},
                        Case{"Yes 12 no", "YES", "12", "NO"}}) {
    set_options(c.command);
    EXPECT_EQ(setting(1), c.s1) << c.command;
    EXPECT_EQ(setting(2), c.s2) << c.command;
    EXPECT_EQ(setting(3), c.s3) << c.command;
    EXPECT_EQ(read_file(rc()), std::string("USE_GLOBAL_MINIMIZATION=") + c.s1 +
                                   "\nGLOBAL_TEST_INTERVAL=" + c.s2 +
                                   "\nAUTOMATICALLY_ADD_INITIAL_EQUILIBRIA=" + c.s3 + "\n");
  }
}

TEST_F(UserSettingsFile, TheFileIsReadFirstAndItsValuesBecomeTheDefaults) {
  write_file(rc(), "GLOBAL_TEST_INTERVAL=33\nuse_glob=no\n", fs::perms::owner_read | fs::perms::owner_write);
  const std::string shown = set_options("", "\n\n\n");
  EXPECT_NE(shown.find("USE_GLOBAL_MINIMIZATION /NO/: "), std::string::npos) << shown;
  EXPECT_NE(shown.find("GLOBAL_TEST_INTERVAL /33/: "), std::string::npos) << shown;
  EXPECT_EQ(read_file(rc()),
            "USE_GLOBAL_MINIMIZATION=NO\nGLOBAL_TEST_INTERVAL=33\n"
            "AUTOMATICALLY_ADD_INITIAL_EQUILIBRIA=YES\n");
}

TEST_F(UserSettingsFile, FileLinesAreMatchedAsKeysAndLaterLinesWin) {
  const fs::path marker = home_.path() / "ran";
  write_file(rc(),
             "use_glob=no\n"
             "GLOBAL_TEST_INTERVAL=abc\n"
             "a line without the sign\n"
             "AUTO=   \n"
             "XYZ=1\n"
             "@touch " + marker.string() + " =NO\n"
             "AUTOMATICALLY_ADD_INITIAL_EQUILIBRIA=nope\n"
             "auto=Yes please\n",
             fs::perms::owner_read | fs::perms::owner_write);
  doc2.text = fixed_width("SET_VN_OPTIONS", 40);
  vnrif(Ws(rova3_));
  EXPECT_EQ(setting(1), "NO");
  EXPECT_EQ(setting(2), "10");
  EXPECT_EQ(setting(3), "YES");
  EXPECT_FALSE(fs::exists(marker));  // a key is never run as a command
  EXPECT_EQ(trim_blanks(doc2.text), "SET_VN_OPTIONS");
  EXPECT_FALSE(error_pending());

  write_file(rc(), "GLOBAL_TEST_INTERVAL=   42   \n", fs::perms::owner_read | fs::perms::owner_write);
  vnrif(Ws(rova3_));
  EXPECT_EQ(setting(2), "42");
}

TEST_F(UserSettingsFile, SettingsAreAppliedToTheEquilibriumCalculation) {
  rova3_[6] = 0;
  rova3_[7] = 99;
  write_file(rc(), "USE_GLOBAL_MINIMIZATION=NO\nGLOBAL_TEST_INTERVAL=7\nAUTOMATICALLY_ADD_INITIAL_EQUILIBRIA=NO\n",
             fs::perms::owner_read | fs::perms::owner_write);
  vnrif(Ws(rova3_));
  EXPECT_EQ(roptim2.mode, -2);
  EXPECT_TRUE(testb(6, &rova3_[6]));
  EXPECT_TRUE(testb(13, &rova3_[6]));
  // Bits count from the most significant bit of the word.
  EXPECT_EQ(static_cast<std::uint64_t>(rova3_[6]), (std::uint64_t{1} << 58) | (std::uint64_t{1} << 51));
  EXPECT_EQ(rova3_[7], 7);
  rova3_[6] |= 1;  // other bits are kept

  write_file(rc(), "USE_GLOBAL_MINIMIZATION=YES\nGLOBAL_TEST_INTERVAL=-30\nAUTOMATICALLY_ADD_INITIAL_EQUILIBRIA=YES\n",
             fs::perms::owner_read | fs::perms::owner_write);
  vnrif(Ws(rova3_));
  EXPECT_EQ(roptim2.mode, 0);
  EXPECT_FALSE(testb(6, &rova3_[6]));
  EXPECT_FALSE(testb(13, &rova3_[6]));
  EXPECT_EQ(rova3_[6], 1);
  EXPECT_EQ(rova3_[7], -1);
}

TEST_F(UserSettingsFile, AFileThatCannotBeOpenedStopsEverything) {
  fs::create_directory(rc());  // exists, but is no file
  const std::string shown = set_options("no 5 no");
  EXPECT_EQ(shown, "");
  EXPECT_EQ(setting(1), "YES");
  EXPECT_FALSE(error_pending());
  roptim2.mode = 17;
  vnrif(Ws(rova3_));
  EXPECT_EQ(roptim2.mode, 17);
}

TEST_F(UserSettingsFile, AFileThatCannotBeWrittenLeavesTheError) {
  EnvSetting gone("HOME", (home_.path() / "missing" / "folder").string());
  set_options("no 3 no");
  EXPECT_TRUE(error_pending());
  const i64 code = fel1.code;
  const std::string message = fel2.message;
  EXPECT_EQ(setting(1), "NO");
  EXPECT_EQ(setting(2), "3");
  // Applying the settings keeps the write error for the caller and does not
  // take it for an unreadable interval.
  vnrif(Ws(rova3_));
  EXPECT_EQ(fel1.code, code);
  EXPECT_EQ(fel2.message, message);
  EXPECT_EQ(rova3_[7], 3);
  EXPECT_EQ(roptim2.mode, -2);
}

TEST_F(UserSettingsFile, AnErrorPendingBeforeReadingIsKept) {
  write_file(rc(), "GLOBAL_TEST_INTERVAL=abc\n", fs::perms::owner_read | fs::perms::owner_write);
  st2err(4242, "CALLER", "PENDING");
  vnrif(Ws(rova3_));
  EXPECT_EQ(fel1.code, 4242);
  EXPECT_EQ(trim_blanks(fel2.message), "PENDING");
  EXPECT_EQ(setting(2), "10");  // the file's own unreadable value
  EXPECT_EQ(rova3_[7], 10);
  // A settings file that cannot be opened: its error is dropped, the
  // pending one stays.
  fs::remove(rc());
  fs::create_directory(rc());
  vnrif(Ws(rova3_));
  EXPECT_EQ(fel1.code, 4242);
  EXPECT_EQ(trim_blanks(fel2.message), "PENDING");
}

// ---------------------------------------------------------------------------
// Outside programs.

TEST(ExternalPrograms, ExecutablesAreFoundOnPathInOrder) {
  TempFolder a;
  TempFolder b;
  const auto exec = fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read;
  const auto plain = fs::perms::owner_read | fs::perms::owner_write;
  write_file(a.path() / "gs", "#!/bin/sh\n", plain);
  write_file(b.path() / "gs", "#!/bin/sh\n", exec);
  fs::create_directory(a.path() / "tool");

  EXPECT_EQ(checkifexecutable((a.path() / "gs").string()), 0);
  EXPECT_NE(checkifexecutable((b.path() / "gs").string()), 0);
  EXPECT_EQ(checkifexecutable((a.path() / "tool").string()), 0);  // a folder
  EXPECT_EQ(checkifexecutable((a.path() / "none").string()), 0);
  EXPECT_NE(checkifexecutable((b.path() / "gs").string() + std::string(1, '\0') + "junk"), 0);

  std::string found;
  {
    EnvSetting path("PATH", a.path().string() + "::" + b.path().string() + "/");
    EXPECT_NE(findpathof(found, std::string("gs") + '\0'), 0);
    EXPECT_EQ(found, (b.path() / "gs").string());
    EXPECT_EQ(findpathof(found, "tool"), 0);
  }
  {
    EnvSetting path("PATH", a.path().string());
    EXPECT_EQ(findpathof(found, "gs"), 0);
  }
  {
    EnvSetting path("PATH", "");
    EXPECT_EQ(findpathof(found, "gs"), 0);
  }
  // A name with a folder is resolved and tested by itself.
  const fs::path cwd = fs::current_path();
  fs::current_path(b.path());
  EXPECT_NE(findpathof(found, "./gs"), 0);
  EXPECT_EQ(found, fs::canonical(b.path() / "gs").string());
  EXPECT_EQ(findpathof(found, "./missing"), 0);
  fs::current_path(cwd);
}

TEST(ExternalPrograms, TemporaryNamesAreUniqueAndPrivate) {
  std::string first(80, 'x');
  std::string second(80, 'x');
  gettempname(first);
  gettempname(second);
  const std::string folder = private_temp_folder();
  ASSERT_FALSE(folder.empty());
  for (const std::string& name : {first, second}) {
    const std::size_t nul = name.find('\0');
    ASSERT_NE(nul, std::string::npos) << name;
    const std::string path = name.substr(0, nul);
    EXPECT_EQ(path.rfind(folder + "vntmpfile-", 0), 0U) << path;
    EXPECT_EQ(path.size(), folder.size() + 16);
    EXPECT_EQ(name.find_first_not_of(' ', nul + 1), std::string::npos);
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(lens(name), static_cast<i64>(nul));
  }
  EXPECT_NE(first, second);
  struct stat st {};
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700U);

  std::string tiny(10, 'x');
  gettempname(tiny);
  EXPECT_EQ(tiny, std::string(10, ' '));
}

class Ghostscript : public ::testing::Test {
 protected:
  void SetUp() override {
    write_file(bin_.path() / "gs",
               "#!/bin/sh\n"
               "out=\"${0%/*}/args.txt\"\n"
               ": > \"$out\"\n"
               "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$out\"; done\n"
               "exit ${GS_STANDIN_STATUS:-0}\n",
               fs::perms::owner_all);
    reserr();
  }
  void TearDown() override { reserr(); }
  std::vector<std::string> arguments() const {
    std::vector<std::string> args;
    std::ifstream in(bin_.path() / "args.txt");
    for (std::string a; std::getline(in, a);) args.push_back(a);
    return args;
  }

  TempFolder bin_;
  EnvSetting path_{"PATH", bin_.path().string()};
};

TEST_F(Ghostscript, RunsWithTheArgumentVectorOfKindAndSize) {
  const i64 status =
      gsdumpimage(3, 2, std::string("plot.ps") + '\0', std::string("picture.pdf") + '\0' + "   ");
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(error_pending());
  EXPECT_EQ(arguments(),
            (std::vector<std::string>{"-g1684x1190", "-r144", "-q", "-dNOPAUSE", "-dQUIET",
                                      "-dSAFER", "-sDEVICE=pdfwrite", "-sOutputFile=picture.pdf",
                                      "landscap.ps", "plot.ps", "-c", "quit"}));
}

TEST_F(Ghostscript, DevicesAndSizes) {
  struct Case {
    i64 kind, size;
    std::vector<std::string> head;
    const char* device;
  };
  const std::vector<Case> cases = {
      {1, 1, {"-g842x595", "-r72", "-q", "-dNOPAUSE", "-dQUIET"}, "-sDEVICE=png16"},
      {2, 3, {"-g3368x2380", "-r288", "-q", "-dNOPAUSE", "-dQUIET"}, "-sDEVICE=bmp16"},
      {4, 0, {}, "-sDEVICE=jpeg"},
      {5, 9, {}, "-sDEVICE=tifflzw"},
      {6, 1, {"-g842x595", "-r72", "-q", "-dNOPAUSE", "-dQUIET"}, "-sDEVICE="}};
  for (const Case& c : cases) {
    gsdumpimage(c.kind, c.size, "a.ps", "b.img");
    std::vector<std::string> expected = c.head;
    expected.insert(expected.end(), {"-dSAFER", c.device, "-sOutputFile=b.img", "landscap.ps",
                                     "a.ps", "-c", "quit"});
    EXPECT_EQ(arguments(), expected) << c.kind << " " << c.size;
  }
}

TEST_F(Ghostscript, NamesReachItAsPlainFileArguments) {
  gsdumpimage(1, 1, std::string("my plot; rm -rf x.ps") + '\0', std::string("$(id) `x`.png") + '\0');
  std::vector<std::string> args = arguments();
  ASSERT_EQ(args.size(), 12U);
  EXPECT_EQ(args[7], "-sOutputFile=$(id) `x`.png");
  EXPECT_EQ(args[9], "my plot; rm -rf x.ps");

  // Names that it would take as an option, an argument file, a pipe or a
  // device stay file names.
  gsdumpimage(1, 1, "-dNOSAFER", "|sh -c x");
  args = arguments();
  ASSERT_EQ(args.size(), 12U);
  EXPECT_EQ(args[7], "-sOutputFile=./|sh -c x");
  EXPECT_EQ(args[9], "./-dNOSAFER");
  gsdumpimage(1, 1, "@args", "%pipe%x");
  args = arguments();
  ASSERT_EQ(args.size(), 12U);
  EXPECT_EQ(args[7], "-sOutputFile=./%pipe%x");
  EXPECT_EQ(args[9], "./@args");
}

TEST_F(Ghostscript, AFailingOrMissingProgramIsAnError) {
  {
    EnvSetting fail("GS_STANDIN_STATUS", "3");
    const i64 status = gsdumpimage(1, 1, "a.ps", "b.png");
    EXPECT_NE(status, 0);
    EXPECT_EQ(fel1.code, 1234);
    EXPECT_EQ(trim_blanks(fel2.name), "GSDUMP");
    EXPECT_EQ(trim_blanks(fel2.message), "GHOSTSCRIPT FAILED");
  }
  reserr();
  TempFolder empty;
  EnvSetting path("PATH", empty.path().string());
  EXPECT_EQ(gsdumpimage(1, 1, "a.ps", "b.png"), 0);
  EXPECT_EQ(fel1.code, 1234);
  EXPECT_EQ(trim_blanks(fel2.message), "GHOSTSCRIPT (gs) NOT FOUND ON PATH");
}

}  // namespace
}  // namespace vn
