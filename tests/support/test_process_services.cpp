// Process services: start-up flags, cancellation, Ctrl-C, time and memory.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bridge/bridge.hpp"
#include "common/unit_capture.hpp"
#include "support/support.hpp"

namespace vn {
namespace {

namespace fs = std::filesystem;

class ProcessServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_cwd_ = fs::current_path();
    char pattern[] = "/tmp/vn-process-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = fs::canonical(pattern);
    fs::current_path(dir_);
    saved_sgteio_ = sgteio;
    saved_allbl2_ = allbl2;
    saved_postck_ = postck;
    set_output_unit(6);
    set_error_unit(6);
    reserr();
  }
  void TearDown() override {
    sgteio = saved_sgteio_;
    allbl2 = saved_allbl2_;
    postck = saved_postck_;
    set_interrupt_file("");
    reset_cancellation();
    detail::reset_kabort();
    killz();
    bqucct();
    fs::current_path(old_cwd_);
    fs::remove_all(dir_);
    reserr();
  }

  fs::path old_cwd_;
  fs::path dir_;
  SgteioBlock saved_sgteio_;
  Allbl2Block saved_allbl2_;
  PostckBlock saved_postck_;
};

// chkcif with the given arguments; returns the file name and working folder
// without trailing blanks.
struct ChkcifResult {
  i64 length = -1;
  std::string file;
  std::string folder;
};
ChkcifResult run_chkcif(const std::vector<std::string>& args) {
  ChkcifResult r;
  std::string file(256, 'x');
  std::string folder(256, 'x');
  chkcif(r.length, file, folder, static_cast<i64>(args.size()), args);
  r.file = std::string(trim_blanks(file));
  r.folder = std::string(trim_blanks(folder));
  return r;
}

TEST_F(ProcessServicesTest, ChkcifConsoleNumberAndDefaultDatabaseFolder) {
  set_database_directory("/somewhere");
  const ChkcifResult r = run_chkcif({"-N", "3", "-T", ""});
  EXPECT_EQ(connr.number, 3);
  std::string expected(512, ' ');
  get_default_database_directory(expected);
  EXPECT_EQ(dbdir.text, expected);
  EXPECT_FALSE(error_pending());
  EXPECT_EQ(r.length, 0);
  EXPECT_EQ(r.file, "");

  run_chkcif({"-n", "not-a-number", "-T", "/db"});
  EXPECT_EQ(connr.number, 1);
  EXPECT_EQ(trim_blanks(dbdir.text), "/db");
  EXPECT_FALSE(error_pending());
}

TEST_F(ProcessServicesTest, ChkcifUnknownFlagIsReportedAndTheWalkGoesOn) {
  testing::UnitCapture out(6);
  run_chkcif({"-X", "-N", "4"});
  EXPECT_NE(out.text().find("UNKNOWN FLAG"), std::string::npos);
  EXPECT_EQ(connr.number, 4);
  i64 code = 0;
  EXPECT_TRUE(sg2err(code));
  EXPECT_EQ(code, 1234);
}

TEST_F(ProcessServicesTest, ChkcifGibbsEnergySystemFlag) {
  {
    testing::UnitCapture out(6);
    run_chkcif({"-G", "7"});
    EXPECT_NE(out.text().find("INVALID REZ VERSION"), std::string::npos);
    EXPECT_FALSE(error_pending());
  }
  run_chkcif({"-G", "5"});
  EXPECT_EQ(get_preferred_run_mode(), 1);
  EXPECT_FALSE(is_switching_to_vez6_allowed());
  {
    testing::UnitCapture out(6);
    run_chkcif({"-g6"});  // whatever follows the flag letter is ignored: no value
    EXPECT_NE(out.text().find("INVALID REZ VERSION"), std::string::npos);
    EXPECT_EQ(get_preferred_run_mode(), 1);
  }
  run_chkcif({"-G", "6"});
  EXPECT_EQ(get_preferred_run_mode(), 2);
  EXPECT_TRUE(is_switching_to_vez6_allowed());
  set_preferred_run_mode(1);
}

TEST_F(ProcessServicesTest, ChkcifFilesFoldersAndModes) {
  std::ofstream(dir_ / "run.vnm") << "EXIT\n";
  std::ofstream(dir_ / "my run.vnm") << "EXIT\n";
  fs::create_directory(dir_ / "work");
  const std::string d = dir_.string();

  ChkcifResult r = run_chkcif({"run.vnm"});
  EXPECT_EQ(r.file, d + "/run.vnm");
  EXPECT_EQ(r.length, static_cast<i64>(r.file.size()));

  // A name with a blank stays one item of the command line that the host
  // hands on, whichever way it was given.
  r = run_chkcif({"my run.vnm"});
  EXPECT_EQ(r.file, "\"" + d + "/my run.vnm\"");
  EXPECT_EQ(r.length, static_cast<i64>(r.file.size()));
  r = run_chkcif({"-F", "my run.vnm"});
  EXPECT_EQ(r.file, "\"my run.vnm\"");
  EXPECT_EQ(r.length, 12);

  r = run_chkcif({"-E", "my run.vnm"});
  EXPECT_EQ(emcsed.flag, 4711);
  EXPECT_EQ(r.file, "\"my run.vnm\"");
  EXPECT_EQ(r.length, 12);
  emcsed.flag = 0;

  r = run_chkcif({"-F", "run.vnm", "-L", d + "/work/"});
  EXPECT_EQ(r.file, "run.vnm");
  EXPECT_EQ(r.length, 7);
  EXPECT_EQ(r.folder, d + "/work");
  EXPECT_EQ(fs::current_path(), dir_ / "work");
  fs::current_path(dir_);

  r = run_chkcif({"-I", "stop.now"});
  EXPECT_EQ(trim_blanks(intflg.text), d + "/stop.now");
  EXPECT_EQ(postck.default_device, kFrontEndDevice);
}

TEST_F(ProcessServicesTest, ChkcifMissingFileIsReportedAtOnce) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"nothing.vnm"}, std::vector<std::string>{"-F", "nothing.vnm"},
        std::vector<std::string>{"-E", "nothing.vnm", "-N", "5"}}) {
    testing::UnitCapture out(6);
    reserr();
    connr.number = 9;
    const ChkcifResult r = run_chkcif(args);
    EXPECT_NE(out.text().find("FILE NOT FOUND"), std::string::npos);
    EXPECT_EQ(r.length, 0);
    EXPECT_EQ(r.file, "");
    EXPECT_EQ(connr.number, 1);  // the walk stopped before "-N"
  }
}

TEST_F(ProcessServicesTest, FirstKabortNeverCancelsAndInterruptFileCancelsOnce) {
  testing::UnitCapture out(6);
  bqscct();
  std::raise(SIGINT);  // one Ctrl-C pending
  ASSERT_TRUE(killck());
  sgteio.input() = allbl2.default_input;  // the console reads its default input
  EXPECT_EQ(kabort(), 0);
  EXPECT_FALSE(is_cancellation_in_progress());
  EXPECT_TRUE(killck());

  EXPECT_EQ(kabort(), 1);  // the pending Ctrl-C
  EXPECT_FALSE(killck());
  EXPECT_TRUE(is_cancellation_in_progress());
  EXPECT_NE(out.text().find("The calculation is canceled"), std::string::npos);
  reset_cancellation();
  EXPECT_EQ(kabort(), -1);

  set_interrupt_file("interrupt.now");
  EXPECT_EQ(kabort(), -1);
  std::ofstream(dir_ / "interrupt.now") << "";
  EXPECT_EQ(kabort(), 1);
  EXPECT_TRUE(is_cancellation_in_progress());
  EXPECT_FALSE(fs::exists(dir_ / "interrupt.now"));
  EXPECT_EQ(kabort(), -1);
}

TEST_F(ProcessServicesTest, KabortDuringMacroFileIgnoresCtrlCButNotTheInterruptFile) {
  testing::UnitCapture out(6);
  bqscct();
  sgteio.input() = 50;  // a macro file is the input at the first call
  EXPECT_EQ(kabort(), 0);
  sgteio.input() = allbl2.default_input;
  std::raise(SIGINT);
  EXPECT_EQ(kabort(), -1);
  EXPECT_TRUE(killck());
  killz();

  set_interrupt_file(dir_.string() + "/stop");
  std::ofstream(dir_ / "stop") << "";
  EXPECT_EQ(kabort(), 1);
  EXPECT_FALSE(fs::exists(dir_ / "stop"));
}

TEST_F(ProcessServicesTest, InterruptFileExistsLeavesArgumentWhenNoneIsNamed) {
  bool exists = true;
  interrupt_file_exists(exists);
  EXPECT_TRUE(exists);
  set_interrupt_file("absent");
  interrupt_file_exists(exists);
  EXPECT_FALSE(exists);
}

// Runs body in a child process with standard output on a pipe; returns the
// child's wait status and what it wrote.
std::pair<int, std::string> in_child(void (*body)()) {
  int fds[2];
  if (::pipe(fds) != 0) return {-1, ""};
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    ::dup2(fds[1], STDOUT_FILENO);
    body();
    ::_exit(42);
  }
  ::close(fds[1]);
  std::string text;
  char buffer[256];
  ssize_t n;
  while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return {status, text};
}

TEST_F(ProcessServicesTest, SecondCtrlCEndsTheProcess) {
  const auto [status, text] = in_child([] {
    bqscct();
    std::raise(SIGINT);
    std::raise(SIGINT);
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 130);
  EXPECT_EQ(text, "Terminated by multiple C-c\n");

  // With a reset between the two presses the process goes on.
  const auto [status2, text2] = in_child([] {
    bqscct();
    std::raise(SIGINT);
    killz();
    std::raise(SIGINT);
  });
  ASSERT_TRUE(WIFEXITED(status2));
  EXPECT_EQ(WEXITSTATUS(status2), 42);
  EXPECT_EQ(text2, "");
}

// Run in a fresh process by the test below: with standard input on the
// terminal that the test made, the line editor's terminal mode is switched
// on, a file is made in the private folder, whose name is written, and two
// Ctrl-C end the process.
TEST(ProcessServicesChild, DISABLED_SecondCtrlCWithTheTerminalSwitched) {
  if (cbmode() != 0) ::_exit(3);
  const std::string folder = private_temp_folder();
  if (folder.empty()) ::_exit(4);
  std::ofstream(folder + "left.tmp") << "scratch\n";
  // A log that holds only its first line goes too.
  if (const char* log = std::getenv("VN_TEST_LOG")) {
    std::ofstream(log) << " LOG FILE INIT\n";
    remove_log_file_at_exit(log, 15);
  }
  std::printf("\nFOLDER=%s\n", folder.c_str());
  std::fflush(stdout);
  bqscct();
  std::raise(SIGINT);
  std::raise(SIGINT);
  ::_exit(42);
}

TEST_F(ProcessServicesTest, SecondCtrlCRestoresTheTerminalAndRemovesThePrivateFolder) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
    GTEST_SKIP() << "no pseudo-terminal on this machine";
  }
  const int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  struct termios before {};
  ASSERT_EQ(::tcgetattr(slave, &before), 0);
  ASSERT_TRUE((before.c_lflag & ECHO) != 0 && (before.c_lflag & ICANON) != 0);

  static int terminal = -1;
  terminal = slave;
  const fs::path log = dir_ / "VNTEST_1.LOG";
  ::setenv("VN_TEST_LOG", log.c_str(), 1);
  const auto [status, text] = in_child([] {
    ::dup2(terminal, STDIN_FILENO);
    char self[] = "/proc/self/exe";
    char all[] = "--gtest_also_run_disabled_tests";
    char filter[] = "--gtest_filter=ProcessServicesChild.DISABLED_SecondCtrlCWithTheTerminalSwitched";
    char* argv[] = {self, all, filter, nullptr};
    ::execv(self, argv);
  });
  struct termios after {};
  ::tcgetattr(slave, &after);
  ::close(slave);
  ::close(master);

  ASSERT_TRUE(WIFEXITED(status)) << text;
  EXPECT_EQ(WEXITSTATUS(status), 130) << text;
  EXPECT_NE(text.find("Terminated by multiple C-c\n"), std::string::npos) << text;
  // Echo and line input are back as they were before the editor switched them.
  EXPECT_NE(after.c_lflag & ECHO, 0U);
  EXPECT_NE(after.c_lflag & ICANON, 0U);
  const std::size_t at = text.find("\nFOLDER=");
  ASSERT_NE(at, std::string::npos) << text;
  const std::string folder = text.substr(at + 8, text.find('\n', at + 1) - at - 8);
  ASSERT_FALSE(folder.empty());
  EXPECT_FALSE(fs::exists(folder)) << folder;
  ::unsetenv("VN_TEST_LOG");
  EXPECT_FALSE(fs::exists(log));
}

// ic1c on a terminal: standard input is the slave side of a pseudo-terminal
// in raw mode and keys are typed on the master side. Each call's answer is
// written as "1" (cancel) or "0".
TEST_F(ProcessServicesTest, OnlyCtrlAOrLowerCaseACancelsAndTheRestIsDiscarded) {
  const auto [status, text] = in_child([] {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) ::_exit(3);
    const int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    if (slave < 0) ::_exit(3);
    struct termios raw {};
    ::tcgetattr(slave, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(slave, TCSANOW, &raw);
    ::dup2(slave, STDIN_FILENO);
    auto type = [master](const char* keys) {
      [[maybe_unused]] const ssize_t n = ::write(master, keys, std::strlen(keys));
      struct pollfd waiting {STDIN_FILENO, POLLIN, 0};
      ::poll(&waiting, 1, 2000);
    };
    std::string answers;
    for (const char* keys : {"A", "a", "\x01", "xa"}) {
      type(keys);
      answers += ic1c() == 1 ? '1' : '0';
    }
    answers += ic1c() == 1 ? '1' : '0';  // the "a" after "x" was discarded
    std::fputs(answers.c_str(), stdout);
    std::fflush(stdout);
    ::_exit(0);
  });
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 3) GTEST_SKIP() << "no pseudo-terminal on this machine";
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(text, "01100");
}

TEST_F(ProcessServicesTest, ProcessClockAndLimit) {
  i64 seconds = -5;
  syscpu(-1, seconds);
  syscpu(0, seconds);
  EXPECT_EQ(seconds, 0);

  i64 limit = 0;
  bool within = false;
  cpulim(-1, limit, within);
  EXPECT_EQ(limit, 120);
  EXPECT_TRUE(within);

  i64 s = -1;
  i64 us = -1;
  EXPECT_EQ(crusag(s, us), 0);
  EXPECT_GE(s, 0);
  EXPECT_GE(us, 0);

  double t1 = 0;
  double t2 = 0;
  get_time(t1);
  get_time(t2);
  EXPECT_GE(t2, t1);

  i64 y = 0, mo = 0, d = 0, h = -1, mi = -1, se = -1;
  sysdat(y, mo, d);
  systim(h, mi, se);
  EXPECT_GE(y, 2024);
  EXPECT_TRUE(mo >= 1 && mo <= 12 && d >= 1 && d <= 31);
  EXPECT_TRUE(h >= 0 && h < 24 && mi >= 0 && mi < 60 && se >= 0 && se <= 60);
}

TEST_F(ProcessServicesTest, MemoryFiguresInMegabytes) {
  const char text[] =
      "MemTotal:       16384000 kB\n"
      "MemFree:         2048000 kB\n"
      "Buffers:          100000 kB\n"
      "SwapFree:           1023 kB\n";
  std::FILE* fp = fmemopen(const_cast<char*>(text), sizeof text - 1, "r");
  i64 total = -1, free = -1, swap_total = -1, swap_free = -1;
  detail::read_meminfo(fp, total, free, swap_total, swap_free);
  std::fclose(fp);
  EXPECT_EQ(total, 16000);
  EXPECT_EQ(free, 2000);
  EXPECT_EQ(swap_total, 0);  // line missing
  EXPECT_EQ(swap_free, 0);   // below one megabyte

  detail::read_meminfo(nullptr, total, free, swap_total, swap_free);
  EXPECT_EQ(total, 0);

  i64 megabytes = -1;
  EXPECT_EQ(kzgfmm(megabytes), megabytes);
  EXPECT_GT(megabytes, 0);
}

TEST_F(ProcessServicesTest, PauseWritesPromptAndReadsOneLine) {
  allbl2.default_input = 70;
  allbl2.default_output = 71;
  testing::UnitInput in(70, "\nnext\nlast\n");
  {
    testing::UnitCapture out(71);
    postck.default_device = 1;
    tpause();
    EXPECT_EQ(out.text(), " Hit RETURN to continue\n");
  }
  {
    testing::UnitCapture out(71);
    postck.default_device = kFrontEndDevice;
    tpause();
    EXPECT_EQ(out.text(), std::string("Hit RETURN to continue") + '\x17');
  }
  {
    testing::UnitCapture out(71);
    setb(1, sgteio.console_modes());
    tpause();
    EXPECT_EQ(out.text(), "");
    std::string line;
    EXPECT_TRUE(unit_read_line(70, line));  // nothing was read by the pause
    EXPECT_EQ(line, "last");
  }
}

TEST_F(ProcessServicesTest, ShellCommandAndSmallHooks) {
  EXPECT_EQ(comnd("exit 3"), 3);
  EXPECT_EQ(comnd("true"), 0);
  {
    testing::UnitCapture out(6);
    ermsg(17);
    const std::string text = out.text();
    EXPECT_TRUE(text.starts_with(" FILE SYSTEM ERROR NO")) << text;
    EXPECT_NE(text.find("17"), std::string::npos);
  }
  EXPECT_EQ(ionoff("TDBLST"), 0);
  std::string line = "KEEP";
  i64 length = 4;
  em1(line, length, 79, length);
  EXPECT_EQ(line, "KEEP");
}

}  // namespace
}  // namespace vn
