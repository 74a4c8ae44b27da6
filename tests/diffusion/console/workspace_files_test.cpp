// SAVE_WORKSPACES and READ_WORKSPACES on a one-region set-up: the store
// file's questions, what a refused save leaves, and what a read restores.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/unit_capture.hpp"
#include "diffusion/console/monitor_session.hpp"
#include "database/outside_services.hpp"
#include "diffusion/homogenization/settings_records.hpp"
#include "zuvo/equilibrium/save_files.hpp"

namespace vn::testing {
namespace {

constexpr i64 kDiffusionList = 3;

class StoreFile : public MonitorSession {
 protected:
  void SetUp() override {
    MonitorSession::SetUp();
    if (HasFatalFailure()) return;
    kept_ = vokfil;
    file_ = (folder_ / "couple.VOK").string();
  }
  void TearDown() override {
    vokfil = kept_;
    MonitorSession::TearDown();
  }
  static std::string bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // A second diffusion workspace in list 3, as the saves of a run leave it.
  void append_time_step_entry() const {
    fsopen(vokfil.unit, file_, 27);
    fsaddw(vokfil.unit, kDiffusionList, iw());
    unit_close(vokfil.unit);
    ASSERT_EQ(fel1.code, 0) << message();
  }
  std::string stored_name() const {
    return std::string(trim_blanks(MainView(iw(), main()).text(mainrec::kStoreFileName)));
  }
  VokfilBlock kept_;
  std::string file_;
};

// A set-up read back after the workspace changed (a record taken, as a run
// leaves its records) has the file's free list whole: the next record
// comes from it, and a homogenization run from the set-up starts its steps
// every time.
TEST_F(StoreFile, ASetUpReadBackAfterAChangeHasItsFreeListWhole) {
  set_up_region("MOLE_FRACTION B LINEAR 0.1 0.3");
  commands({"SET_SIMULATION_TIME 1 YES 1 1E-4 1E-3", "SAVE_WORKSPACES " + file_ + " Y"});
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    take(1000);
    ASSERT_EQ(command("READ_WORKSPACES " + file_), 0) << message();
    i64 at = 0;
    wtake(at, 10, iw());
    EXPECT_EQ(fel1.code, 0) << message();
    reserr();
    EXPECT_GT(at, 0);
    if (at > 0) wrels(at, 10, iw());
    commands({"HOMOGENIZATION_MODEL Y Y"});
    UnitCapture out(sgteio[2]);
    command("SIMULATE_REACTION Y");
    reserr();
    EXPECT_NE(out.text().find("Starting time-step"), std::string::npos) << out.text();
    EXPECT_EQ(out.text().find("INITIALIZATION ERROR"), std::string::npos) << out.text();
  }
}

TEST_F(StoreFile, ANewNameIsSavedUnaskedAndReadBack) {
  set_up_region("MOLE_FRACTION B LINEAR 0.1 0.3");
  const double end_time = 123.0;
  set_real(mainrec::kEndTime, end_time);
  UnitCapture out(sgteio[2]);
  // Typed without its extension.
  ASSERT_EQ(command("SAVE_WORKSPACES " + (folder_ / "couple").string()), 0) << message();
  EXPECT_TRUE(std::filesystem::exists(file_));
  EXPECT_EQ(word(mainrec::kStoreFileState), 5);
  EXPECT_EQ(stored_name(), file_);
  EXPECT_EQ(trim_blanks(vokfil.store_file), file_);
  EXPECT_EQ(out.text().find("Overwrite"), std::string::npos) << out.text();

  set_real(mainrec::kEndTime, 1.0);
  diffusion_monitor_cell() = 7;
  ASSERT_EQ(command("READ_WORKSPACES " + file_), 0) << message();
  EXPECT_DOUBLE_EQ(loadr(main() + mainrec::kEndTime, iw()), end_time);
  // The copy on file was written before word 52 became 5.
  EXPECT_EQ(word(mainrec::kStoreFileState), 0);
  EXPECT_EQ(stored_name(), file_);
  EXPECT_NE(current(), 0);
  EXPECT_EQ(diffusion_monitor_cell(), 1);
  EXPECT_NE(out.text().find("OK"), std::string::npos) << out.text();
}

TEST_F(StoreFile, AFileThatIsNoStoreFileIsReplacedUnasked) {
  set_up_region("MOLE_FRACTION B LINEAR 0.1 0.3");
  std::ofstream(file_) << "not a workspace file\n";
  UnitCapture out(sgteio[2]);
  // No answer on the line: a question would meet the end of the input.
  ASSERT_EQ(command("SAVE_WORKSPACES " + file_), 0) << message();
  EXPECT_NE(bytes(file_), "not a workspace file\n");
  EXPECT_EQ(word(mainrec::kStoreFileState), 5);
}

TEST_F(StoreFile, ASetUpWithoutTimeStepsReadsAsCellZero) {
  ASSERT_EQ(command("!"), 0);
  ASSERT_EQ(current(), 0);
  ASSERT_EQ(command("SAVE_WORKSPACES " + file_), 0) << message();
  set_up_region("MOLE_FRACTION B LINEAR 0.1 0.3");
  ASSERT_NE(current(), 0);
  ASSERT_EQ(command("READ_WORKSPACES " + file_), 0) << message();
  EXPECT_EQ(current(), 0);
  EXPECT_EQ(diffusion_monitor_cell(), 0);
}

// What each kind of existing file asks, and that N leaves it byte for byte.
TEST_F(StoreFile, AnExistingFileIsReplacedOnlyWhenTheUserAgrees) {
  set_up_region("MOLE_FRACTION B LINEAR 0.1 0.3");
  const std::vector<std::string> warning = {
      "",
      " This file contains results from a previous SIMULATE_REACTION command.",
      " The SAVE command will save the current status of the program but destroy ",
      " the results from the previous simulation.",
      ""};
  struct Case {
    bool time_steps;
    bool quiet;
    const char* question;
    bool warned;
  };
  for (const Case c : {Case{false, false, "Overwrite current file content ", false},
                       Case{true, false, "Proceed with SAVE ", true},
                       Case{true, true, "Proceed with SAVE ", false}}) {
    SCOPED_TRACE(c.question + std::string(c.quiet ? " quiet" : ""));
    word(mainrec::kQuiet) = 0;
    ASSERT_EQ(command("SAVE_WORKSPACES " + file_ + " Y"), 0) << message();
    if (c.time_steps) append_time_step_entry();
    word(mainrec::kQuiet) = c.quiet ? 1 : 0;
    const std::string before = bytes(file_);
    word(mainrec::kStoreFileState) = 0;
    std::string typed;
    {
      UnitCapture out(sgteio[2]);
      EXPECT_EQ(console("SAVE_WORKSPACES " + file_ + "\nN\nEXIT\n"), -1);
      typed = out.text();
    }
    EXPECT_NE(typed.find(c.question), std::string::npos) << typed;
    EXPECT_NE(typed.find(" *** Nothing saved ***"), std::string::npos) << typed;
    const std::string lines = [&] {
      std::string w;
      for (const std::string& l : warning) w += l + "\n";
      return w;
    }();
    EXPECT_EQ(typed.find(lines) != std::string::npos, c.warned) << typed;
    EXPECT_EQ(bytes(file_), before);
    EXPECT_EQ(word(mainrec::kStoreFileState), 0);
  }
  // Y replaces the run's file by the set-up alone.
  append_time_step_entry();
  ASSERT_EQ(command("SAVE_WORKSPACES " + file_ + " Y"), 0) << message();
  fsopen(vokfil.unit, file_, 27);
  std::vector<i64> copy;
  i64 used = 0;
  ASSERT_TRUE(read_first_entry_in_use(vokfil.unit, kDiffusionList, iw()[2], copy, used));
  unit_close(vokfil.unit);
  EXPECT_EQ(fsfile[21], 0) << "one diffusion workspace left";
  EXPECT_EQ(word(mainrec::kStoreFileState), 5);
}

// The input ends where the question waits for its answer: the command is
// abandoned and the file stays as it was.
TEST_F(StoreFile, InputEndingAtTheQuestionSavesNothing) {
  set_up_region("MOLE_FRACTION B LINEAR 0.1 0.3");
  ASSERT_EQ(command("SAVE_WORKSPACES " + file_), 0) << message();
  const std::string before = bytes(file_);
  word(mainrec::kStoreFileState) = 0;
  UnitCapture out(sgteio[2]);
  console("SAVE_WORKSPACES " + file_ + "\n");
  EXPECT_NE(out.text().find("Overwrite current file content "), std::string::npos) << out.text();
  EXPECT_EQ(bytes(file_), before);
  EXPECT_EQ(word(mainrec::kStoreFileState), 0);
  EXPECT_EQ(out.text().find("Nothing saved"), std::string::npos) << out.text();
  reserr();
}

TEST_F(StoreFile, TheQuietFlagOfTheSessionSurvivesARead) {
  set_up_region("MOLE_FRACTION B LINEAR 0.1 0.3");
  word(mainrec::kQuiet) = 0;
  ASSERT_EQ(command("SAVE_WORKSPACES " + file_), 0) << message();
  word(mainrec::kQuiet) = 1;
  UnitCapture out(sgteio[2]);
  ASSERT_EQ(command("READ_WORKSPACES " + file_), 0) << message();
  EXPECT_EQ(word(mainrec::kQuiet), 1);
  for (const std::string& line : lines_of(out.text())) EXPECT_NE(trim_blanks(line), "OK");
}

// With the homogenization model solving in the lattice-fixed frame, the
// species' zero-volume flags are parked in its settings: a read leaves the
// REZ data without them.
TEST_F(StoreFile, AReadForTheLatticeFixedFrameParksTheZeroVolumeFlags) {
  set_up_region("MOLE_FRACTION B LINEAR 0.1 0.3");
  const i64 data = lgwvok(rez());
  ASSERT_GT(data, 0);
  const i64 root = iw()[dws::kHomogenization];
  ASSERT_GT(root, 0);
  const RecordView<HomSystemRecord> system(iw(), RecordView<HomRootRecord>(iw(), root)[hroot::kSystemRecord]);
  system[hsys::kLatticeFixed] = 1;
  system[hsys::kSavedZeroVolume] = 1;
  for (const i64 model : {0, 1}) {
    iw()[dws::kModelSelection] = model;
    rez()[data + ddr::kZeroVolumeSpecies] = 77;
    ASSERT_EQ(command("SAVE_WORKSPACES " + file_ + " Y"), 0) << message();
    ASSERT_EQ(command("READ_WORKSPACES " + file_), 0) << message();
    EXPECT_EQ(rez()[lgwvok(rez()) + ddr::kZeroVolumeSpecies], model == 1 ? 0 : 77) << model;
    rez()[lgwvok(rez()) + ddr::kZeroVolumeSpecies] = 0;
  }
}

}  // namespace
}  // namespace vn::testing
