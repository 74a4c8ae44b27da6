// SAVE_WORKSPACES and READ_WORKSPACES on a one-region set-up: the store
// file's questions, what a refused save leaves, what a read restores, and
// a run repeated after reading the set-up back over the workspace it used.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/unit_capture.hpp"
#include "diffusion/console/monitor_session.hpp"
#include "database/database.hpp"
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
    UnitCapture out(output_unit());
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
  UnitCapture out(output_unit());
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
  UnitCapture out(output_unit());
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
      UnitCapture out(output_unit());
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
  EXPECT_EQ(fsfile.next_entry(), 0) << "one diffusion workspace left";
  EXPECT_EQ(word(mainrec::kStoreFileState), 5);
}

// The input ends where the question waits for its answer: the command is
// abandoned and the file stays as it was.
TEST_F(StoreFile, InputEndingAtTheQuestionSavesNothing) {
  set_up_region("MOLE_FRACTION B LINEAR 0.1 0.3");
  ASSERT_EQ(command("SAVE_WORKSPACES " + file_), 0) << message();
  const std::string before = bytes(file_);
  word(mainrec::kStoreFileState) = 0;
  UnitCapture out(output_unit());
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
  UnitCapture out(output_unit());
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
    // A list of flags for two species.
    i64 flags = 0;
    dtake(flags, 4, rez());
    ASSERT_GT(flags, 0);
    rez()[flags + 1] = 2;
    rez()[data + ddr::kZeroVolumeSpecies] = flags;
    ASSERT_EQ(command("SAVE_WORKSPACES " + file_ + " Y"), 0) << message();
    ASSERT_EQ(command("READ_WORKSPACES " + file_), 0) << message();
    EXPECT_EQ(rez()[lgwvok(rez()) + ddr::kZeroVolumeSpecies], model == 1 ? 0 : flags) << model;
    rez()[lgwvok(rez()) + ddr::kZeroVolumeSpecies] = 0;
  }
}

}  // namespace
}  // namespace vn::testing

namespace vn::testing {
namespace {

// A couple saved, run, read back over the workspace the run used and run
// again: the read gives the workspace that was saved, words and free
// list, and the second run repeats the first. The step of height 0.2
// between the points at 45 and 50 um spreads as the error function of the
// ideal binary, whose interdiffusion coefficient is D0:
//   X(B) = 0.2 + 0.1 erf((x - 47.5 um) / (2 sqrt(D0 t))).
class RunReadBack : public StoreFile {
 protected:
  struct Run {
    i64 steps = 0;
    double time = 0.0;
    std::vector<double> x, y;
    std::string out;
  };
  Run simulate() {
    Run r;
    {
      UnitCapture out(output_unit());
      command("SIMULATE_REACTION Y");
      accept_selection_refusal();
      r.out = out.text();
    }
    EXPECT_EQ(fel1.code, 0) << message();
    EXPECT_EQ(vokfil.status, 0) << r.out;
    const i64 last = current();
    if (last <= 0) return r;
    r.steps = TimeStepView(iw(), last)[tsrec::kNumber];
    r.time = time_of(last);
    r.x = x_of(last);
    r.y = y_b(last);
    return r;
  }
  static void expect_error_function(const Run& r) {
    ASSERT_EQ(r.x.size(), r.y.size());
    // The classic model may add grid points where the profile is steep.
    ASSERT_GE(r.x.size(), 21U) << r.out;
    EXPECT_NEAR(r.time, 1e4, 1e-6);
    const double spread = 2.0 * std::sqrt(kD0 * 1e4);
    for (std::size_t p = 0; p < r.x.size(); ++p) {
      EXPECT_NEAR(r.y[p], 0.2 + 0.1 * std::erf((r.x[p] - 47.5e-6) / spread), 0.02 * 0.2)
          << "x = " << r.x[p];
    }
  }
  // The free areas in increasing order inside the workspace, the last one
  // reaching its end.
  static void expect_sound_free_list(Ws w) {
    const i64 n = w[2];
    i64 last = 2;
    i64 areas = 0;
    for (i64 k = w[1]; k > 0; k = w[k]) {
      ASSERT_GT(k, last + 1) << "area " << areas;
      ASSERT_LT(k, n);
      ASSERT_LT(++areas, n);
      last = k;
    }
    EXPECT_EQ(last + w[last + 1], n - 1);
  }

  // The couple set up for the model, saved, run, read back over the
  // workspace the run used, and run again.
  void run_read_back_and_run(bool homogenization) {
    commands({"ENTER_REGION R", "ENTER_GRID_COORDINATES R 1E-4 LINEAR 21",
              "ENTER_PHASE_IN_REGION ACTIVE R MATRIX ALPHA",
              "ENTER_COMPOSITIONS R ALPHA A MOLE_FRACTION B FUNCTION 0.2+0.1*SIGN(X-4.75E-5);",
              "SET_CONDITION GLOBAL T 0 1000; * N", "SET_SIMULATION_TIME 1E4 YES 1E3 1E-4 1E-7"});
    if (homogenization) commands({"HOMOGENIZATION_MODEL Y Y"});
    ASSERT_EQ(command("SAVE_WORKSPACES " + file_ + " Y"), 0) << message();
    const std::vector<i64> saved(iw().data(), iw().data() + highest_used_word(iw()));

    const Run first = simulate();
    expect_error_function(first);
    ASSERT_EQ(command("READ_WORKSPACES " + file_), 0) << message();
    for (const Ws w : {iw(), rez(), p3(), ws2()}) expect_sound_free_list(w);
    // The words saved, but for the store-file state, which the copy on
    // file holds as it was before the save made it 5.
    EXPECT_EQ(word(mainrec::kStoreFileState), 0);
    word(mainrec::kStoreFileState) = 5;
    ASSERT_EQ(highest_used_word(iw()), static_cast<i64>(saved.size()));
    for (std::size_t k = 0; k < saved.size(); ++k) {
      ASSERT_EQ(iw()[static_cast<i64>(k) + 1], saved[k]) << "word " << k + 1;
    }
    word(mainrec::kStoreFileState) = 0;

    const Run second = simulate();
    expect_error_function(second);
    EXPECT_EQ(second.steps, first.steps);
    ASSERT_EQ(second.y.size(), first.y.size());
    for (std::size_t p = 0; p < first.y.size(); ++p) {
      EXPECT_DOUBLE_EQ(second.x[p], first.x[p]);
      EXPECT_DOUBLE_EQ(second.y[p], first.y[p]) << p;
    }
    for (const char* error : {"ERROR", "Error"}) {
      EXPECT_EQ(second.out.find(error), std::string::npos) << second.out;
    }
  }
};

TEST_F(RunReadBack, TheClassicModelRepeatsItsRun) { run_read_back_and_run(false); }

TEST_F(RunReadBack, TheHomogenizationModelRepeatsItsRun) { run_read_back_and_run(true); }

}  // namespace
}  // namespace vn::testing
