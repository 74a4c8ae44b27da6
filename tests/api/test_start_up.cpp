// Engine start-up and shut-down, and the process stops.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/unit_capture.hpp"
#include "database/database.hpp"
#include "diffusion/diffusion.hpp"
#include "post/post.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/console/console.hpp"
#include "common/test_helpers.hpp"
#include "api/api.hpp"
#include "rez/gibbs/models.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/global/global.hpp"
#include "zuvo/stepmap/stepmap.hpp"
#include "zuvo/console/console.hpp"

// ---------------------------------------------------------------------------
// The workspace initialiser, the diffusion-record lookup and the accessor
// of the main workspace block are interposed here (the engine calls them
// through the dynamic linker), so that a test can see in which order
// start-up initialises the workspaces, can give start-up a REZ workspace
// without a diffusion-data record, and can refuse the workspace storage.
// All forward to the engine's own definitions.
namespace {

using namespace vn::testing;

struct WinitCall {
  const vn::i64* workspace;
  vn::i64 header;
};
bool recording = false;
std::vector<WinitCall> winit_calls;
std::optional<vn::i64> forced_diffusion_record;
// Starts of the process clock (syscpu with a negative mode) while recording.
int clock_starts = 0;
// When not negative, the descriptor on which the Java side's exit notice is
// recorded.
int java_exit_fd = -1;
// When set, the storage of the engine's main workspace block cannot be had.
bool main_block_refused = false;

}  // namespace

namespace vn {

void winit(i64 n, i64 h, Ws w) {
  using Fn = void (*)(i64, i64, Ws);
  static const Fn engine_winit = next_definition<Fn>("_ZN2vn5winitEllNS_2WsE");
  if (recording) winit_calls.push_back({w.data(), h});
  engine_winit(n, h, w);
}

void syscpu(i64 mode, i64& seconds) {
  using Fn = void (*)(i64, i64&);
  static const Fn engine_syscpu = next_definition<Fn>("_ZN2vn6syscpuElRl");
  if (recording && mode < 0) ++clock_starts;
  engine_syscpu(mode, seconds);
}

i64 java_prepare_exit() {
  using Fn = i64 (*)();
  static const Fn engine_java_prepare_exit = next_definition<Fn>("_ZN2vn17java_prepare_exitEv");
  if (java_exit_fd >= 0) {
    static const char kNotice[] = "java_prepare_exit\n";
    [[maybe_unused]] const ssize_t n = ::write(java_exit_fd, kNotice, sizeof kNotice - 1);
  }
  return engine_java_prepare_exit();
}

Ws p3pwrk() {
  using Fn = Ws (*)();
  static const Fn engine_p3pwrk = next_definition<Fn>("_ZN2vn6p3pwrkEv");
  return main_block_refused ? Ws() : engine_p3pwrk();
}

i64 lgwvok(Ws rez) {
  using Fn = i64 (*)(Ws);
  static const Fn engine_lgwvok = next_definition<Fn>("_ZN2vn6lgwvokENS_2WsE");
  return forced_diffusion_record ? *forced_diffusion_record : engine_lgwvok(rez);
}

}  // namespace vn

namespace vn {
namespace {

namespace fs = std::filesystem;


// Workspaces handed to vninitall, smaller than the engine's own.
struct Workspaces {
  std::vector<i64> support1 = std::vector<i64>(1'000);
  std::vector<i64> diffusion = std::vector<i64>(2'000);
  std::vector<i64> rova3 = std::vector<i64>(5'000);
  std::vector<i64> rez = std::vector<i64>(200'000);
  std::vector<i64> diri = std::vector<i64>(1'000);
  std::vector<i64> ruride = std::vector<i64>(3'000);
  std::vector<i64> second = std::vector<i64>(1'000);
  std::vector<i64> support2 = std::vector<i64>(500);

  void start(std::string_view log_folder, std::string_view database_folder, bool log_flag) {
    auto n = [](const std::vector<i64>& v) { return static_cast<i64>(v.size()); };
    vninitall(log_folder, database_folder, log_flag, support1.data(), n(support1),
              diffusion.data(), n(diffusion), rova3.data(), n(rova3), rez.data(), n(rez),
              diri.data(), n(diri), ruride.data(), n(ruride), second.data(), n(second),
              support2.data(), n(support2));
  }
};

class StartUpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_cwd_ = fs::current_path();
    char pattern[] = "/tmp/vn-start-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = fs::canonical(pattern);
    fs::current_path(dir_);
    saved_allbl2_ = allbl2;
    vntestpath_ = std::make_unique<EnvOverride>("VNTESTPATH", std::nullopt);
    fresh_start();
  }
  void TearDown() override {
    recording = false;
    winit_calls.clear();
    clock_starts = 0;
    forced_diffusion_record.reset();
    unit_close(kLogUnit);
    allbl2 = saved_allbl2_;
    sioini();
    bqucct();
    xagain.initialised = kFalse;
    rez507.initialised = kFalse;
    vntestpath_.reset();
    fs::current_path(old_cwd_);
    fs::remove_all(dir_);
    reserr();
  }

  // What the programming interface does before a fresh start.
  static void fresh_start() {
    xagain.initialised = kFalse;
    rez507.initialised = kFalse;
    reserr();
  }

  static std::vector<std::string> lines_of(const fs::path& p) {
    std::ifstream in(p);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  fs::path old_cwd_;
  fs::path dir_;
  Allbl2Block saved_allbl2_;
  std::unique_ptr<EnvOverride> vntestpath_;
};

TEST_F(StartUpTest, DatabaseFolderGetsDataAddedUnlessItMentionsIt) {
  EnvOverride vnpath("VNPATH", "/opt/vn");
  struct Case {
    const char* argument;
    const char* expected;
  };
  const Case cases[] = {
      {"/opt/x", "/opt/x/data"},
      {"/opt/x/database", "/opt/x/database"},
      {"/home/data1", "/home/data1"},
      {"  ", "/opt/vn/data"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    fresh_start();
    Workspaces ws;
    ws.start("", c.argument, false);
    EXPECT_FALSE(error_pending());
    EXPECT_EQ(trim_blanks(dbdir.text), c.expected);
  }
}

TEST_F(StartUpTest, LogFileInGivenFolderAndNoSecondLogOnRestart) {
  fs::create_directory(dir_ / "logs");
  Workspaces ws;
  recording = true;
  ws.start("logs", "", true);
  recording = false;
  ASSERT_FALSE(error_pending());
  EXPECT_EQ(clock_starts, 1);
  clock_starts = 0;

  const fs::path log = dir_ / "logs" / ("VN-API_" + std::to_string(::getpid()) + ".LOG");
  ASSERT_TRUE(fs::exists(log));
  EXPECT_EQ(mlopen_unit_info(kLogUnit).name, log.string());
  struct stat st {};
  ASSERT_EQ(::stat(log.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(output_unit(), kLogUnit);
  EXPECT_EQ(error_unit(), kLogUnit);
  EXPECT_EQ(allbl2.default_output, kLogUnit);
  EXPECT_EQ(allbl2.default_error, kLogUnit);
  EXPECT_EQ(outun.unit, kLogUnit);
  EXPECT_TRUE(is_true(xagain.initialised));

  // Messages now reach the log.
  logtofileandfirelogevent(output_unit(), std::string(" first message"));
  EXPECT_EQ(lines_of(log), (std::vector<std::string>{" LOG FILE INIT", " first message"}));

  // A second start without clearing the flag keeps the log open and the
  // process clock running.
  std::FILE* stream = unit_stream(kLogUnit);
  recording = true;
  ws.start("other", "", true);
  recording = false;
  EXPECT_EQ(clock_starts, 0);
  EXPECT_FALSE(error_pending());
  EXPECT_EQ(unit_stream(kLogUnit), stream);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "logs"), fs::directory_iterator()), 1);
  EXPECT_FALSE(fs::exists(dir_ / "other"));
  EXPECT_EQ(output_unit(), kLogUnit);
}

// The programming interface clears the initialised flag before every start:
// each fresh start reopens the process's own log from its beginning, so a
// long-running host neither collects log files nor runs out of names.
TEST_F(StartUpTest, FreshStartsReuseTheProcessLog) {
  fs::create_directory(dir_ / "logs");
  const fs::path log = dir_ / "logs" / ("VN-API_" + std::to_string(::getpid()) + ".LOG");
  Workspaces ws;
  ws.start("logs", "", true);
  ASSERT_FALSE(error_pending());
  logtofileandfirelogevent(output_unit(), std::string(" first session"));

  for (int start = 0; start < 101; ++start) {
    fresh_start();
    ws.start("logs", "", true);
    ASSERT_FALSE(error_pending()) << "fresh start " << start;
  }
  EXPECT_EQ(mlopen_unit_info(kLogUnit).name, log.string());
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "logs"), fs::directory_iterator()), 1);
  logtofileandfirelogevent(output_unit(), std::string(" last session"));
  EXPECT_EQ(lines_of(log), (std::vector<std::string>{" LOG FILE INIT", " last session"}));
}

TEST_F(StartUpTest, LogFileFallsBackWhenItsNameIsTaken) {
  fs::create_directory(dir_ / "logs");
  const std::string pid = std::to_string(::getpid());
  std::ofstream(dir_ / "logs" / ("VN-API_" + pid + ".LOG")) << "someone else's\n";
  fs::create_symlink(dir_ / "victim", dir_ / "logs" / "VNTEST_0.LOG");

  Workspaces ws;
  ws.start(dir_.string() + "/logs/", "", true);
  ASSERT_FALSE(error_pending());
  EXPECT_EQ(mlopen_unit_info(kLogUnit).name, (dir_ / "logs" / "VNTEST_1.LOG").string());
  EXPECT_EQ(lines_of(dir_ / "logs" / ("VN-API_" + pid + ".LOG")),
            std::vector<std::string>{"someone else's"});
  EXPECT_FALSE(fs::exists(dir_ / "victim"));
}

// The log folder variable names a folder, with or without its separator:
// the log lies inside it, not beside it.
TEST_F(StartUpTest, LogFolderVariableNamesAFolder) {
  EnvOverride folder("VNTESTPATH", dir_.string());
  Workspaces ws;
  ws.start("", "", true);
  ASSERT_FALSE(error_pending());
  const fs::path log = dir_ / ("VNTEST_" + std::to_string(::getpid()) + ".LOG");
  EXPECT_EQ(mlopen_unit_info(kLogUnit).name, log.string());
  EXPECT_EQ(lines_of(log), std::vector<std::string>{" LOG FILE INIT"});
}

TEST_F(StartUpTest, LoggingOffCreatesNothingAndWritesToNullDevice) {
  Workspaces ws;
  ws.start("", "", false);
  ASSERT_FALSE(error_pending());
  EXPECT_TRUE(fs::is_empty(dir_));
  EXPECT_EQ(mlopen_unit_info(kLogUnit).name, "/dev/null");
  EXPECT_EQ(output_unit(), kLogUnit);
  EXPECT_EQ(error_unit(), kLogUnit);
  st1err(1, "TEST", "GOES NOWHERE");
  EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(StartUpTest, NoLogFileMeansNoWorkspaces) {
  Workspaces ws;
  ws.start(dir_.string() + "/missing-folder", "", true);
  i64 code = 0;
  EXPECT_TRUE(sg2err(code));
  EXPECT_EQ(output_unit(), kLogUnit);
  EXPECT_EQ(ws.diffusion[1], 0);  // word 2 of the workspace: never initialised
  EXPECT_FALSE(is_true(xagain.initialised));
}

TEST_F(StartUpTest, WorkspacesAreInitialisedInOrder) {
  Workspaces ws;
  recording = true;
  ws.start("", "", false);
  recording = false;
  ASSERT_FALSE(error_pending());

  const std::vector<std::pair<const i64*, i64>> expected = {
      {ws.diffusion.data(), 50}, {ws.support1.data(), 20}, {ws.support2.data(), 20},
      {ws.rez.data(), 51},       {ws.rova3.data(), 26},    {ws.ruride.data(), 35},
      {ws.second.data(), 10},    {ws.diri.data(), 40},
  };
  ASSERT_EQ(winit_calls.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(winit_calls[i].workspace, expected[i].first);
    EXPECT_EQ(winit_calls[i].header, expected[i].second);
  }

  Ws labels;
  snrwsl(2, labels);
  EXPECT_EQ(labels.data(), ws.support1.data());
  EXPECT_EQ(trim_blanks(qbreak.text1), "NONE");
  EXPECT_EQ(doc1.unit, 19);
  EXPECT_EQ(gdebug.trace_unit, 0);
  EXPECT_EQ(p3dtl.flag, 0);
}

TEST_F(StartUpTest, DiffusionLayoutWordsAndTheRezHeader) {
  Workspaces ws;
  ws.start("", "", false);
  ASSERT_FALSE(error_pending());
  Ws diffusion(ws.diffusion.data());
  Ws rez(ws.rez.data());
  EXPECT_EQ(diffusion[3], 28);
  EXPECT_EQ(diffusion[4], 1);
  EXPECT_EQ(diffusion[5], 9);
  const i64 record = rez[35];
  ASSERT_GT(record, 0);
  EXPECT_EQ(rez[record + 3], 28);

  // Without a diffusion-data record the word would land in the REZ header.
  fresh_start();
  forced_diffusion_record = 0;
  Workspaces other;
  other.start("", "", false);
  ASSERT_FALSE(error_pending());
  EXPECT_EQ(other.rez[2], gs5elb.mode);  // header word 3 as gsini left it
  EXPECT_NE(other.rez[2], 28);
}

TEST_F(StartUpTest, VninitUsesTheEngineWorkspaces) {
  vninit("", "", false);
  ASSERT_FALSE(error_pending());
  EXPECT_EQ(postck.default_device, 12);
  EXPECT_EQ(postck.pseudo_name_count, 0);
  EXPECT_EQ(p3pwrk()[2], kRova3Words);
  EXPECT_EQ(p3pwrk()[kRova3Words + 2], kRezWords);
  EXPECT_EQ(vokpar()[2], kDiffusionWords);
  EXPECT_EQ(vokstp()[2], kSecondRecordWords);
  EXPECT_EQ(pstwrk()[2], kDiriWords);
  EXPECT_EQ(vndata()[40'002], kSupport1Words);
  EXPECT_EQ(vndata()[41'002], kRurideWords);
  EXPECT_EQ(vndata()[44'002], kSupport2Words);
  EXPECT_EQ(vndata()[2], 0);  // the post-processors' part is not initialised here
}

TEST_F(StartUpTest, VninitWithoutWorkspaceStorageFailsCleanly) {
  main_block_refused = true;
  recording = true;
  vninit("", "", false);
  recording = false;
  main_block_refused = false;
  i64 code = 0;
  EXPECT_TRUE(sg2err(code));
  EXPECT_EQ(code, 1006);
  EXPECT_TRUE(winit_calls.empty());
  EXPECT_FALSE(is_true(xagain.initialised));
}

// Runs body in a child process; returns its wait status.
int child_status(void (*body)()) {
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    body();
    ::_exit(42);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

TEST(InertEntries, StopsTellTheJavaSideAndEndTheProcessNormally) {
  for (void (*stop)() : {+[] { die(); }, +[] { cfstop(); }}) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    java_exit_fd = fds[1];
    const int status = child_status(stop);
    java_exit_fd = -1;
    ::close(fds[1]);
    char buffer[64] = {};
    const ssize_t n = ::read(fds[0], buffer, sizeof buffer - 1);
    ::close(fds[0]);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(std::string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0),
              "java_prepare_exit\n");
  }
}

// The lower folders reach these services through pointers that their
// owners set when the library is loaded; a pointer left empty would quietly
// take the neutral path (no database opened, a database's command lines not
// run, the grid of an earlier system kept).
TEST(LibraryHooks, EveryServiceIsSetToItsOwnersRoutineAtLoad) {
  EXPECT_EQ(rez_data_hooks.deallocateglobalgrid, &grid::deallocateglobalgrid);
  EXPECT_EQ(rez_data_hooks.getstateasworkspace, &getstateasworkspace);
  EXPECT_EQ(rez_data_hooks.setstatefromworkspace, &setstatefromworkspace);
  EXPECT_EQ(rez_data_hooks.restore_state_to_vez6, &restore_state_to_vez6);
  EXPECT_EQ(rez_data_hooks.sgtbeg, &sgtbeg);
  EXPECT_EQ(rez_data_hooks.sgtgel, &sgtgel);
  EXPECT_EQ(rez_data_hooks.tdbgrt, &tdbgrt);
  EXPECT_EQ(rez_data_hooks.set_current_database_index, &set_current_database_index);
  EXPECT_EQ(rez_data_hooks.suspend_zero_site_fraction_constituents_at_phase,
            &suspend_zero_site_fraction_constituents_at_phase);
  EXPECT_EQ(rez_data_hooks.tdbdin, &tdbdin);
  EXPECT_EQ(rez_data_hooks.running_vez6, &running_vez6);
  EXPECT_EQ(rez_data_hooks.gscmnd_database_line, &gscmnd_database_line);
  EXPECT_EQ(database_hooks.qequic_database_line, &qequic_database_line);
  EXPECT_EQ(database_hooks.qbidsv, &qbidsv);
}

}  // namespace
}  // namespace vn
