// Diffusion set-up and results through the host interface: the command
// lines handed to the diffusion module, the words written straight into a
// hand-built diffusion workspace and read back from it, the time steps of
// hand-made store files, and the composition conversion by scratch
// equilibria on the public Cu-Ni database.
#include <unistd.h>

#include <algorithm>
#include <functional>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "api/diffusion_line_recorder.hpp"
#include "api/host_line_recorder.hpp"
#include "api/host_session_fixture.hpp"
#include "diffusion/diffusion.hpp"
#include "rez/data/data.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/equilibrium/save_files.hpp"

namespace vn::testing {
namespace {

namespace fs = std::filesystem;

// FCC_A1 of two constituents on one sublattice, and a LIQUID.
constexpr const char* kFixtureTdb =
    " ELEMENT /-   ELECTRON_GAS  0.0 0.0 0.0 !\n"
    " ELEMENT VA   VACUUM        0.0 0.0 0.0 !\n"
    " ELEMENT CU   FCC_A1        63.546 5004.1 33.15 !\n"
    " ELEMENT NI   FCC_A1        58.69 4787.0 29.796 !\n"
    " PHASE FCC_A1 % 1 1 !\n"
    " CONSTITUENT FCC_A1 :CU,NI : !\n"
    " PHASE LIQUID % 1 1 !\n"
    " CONSTITUENT LIQUID :CU,NI : !\n";

// Returns just the texts of the recorded commands, in the order they were sent; the folder and the
// initialise flag of a command are looked at in the recorder itself.
std::vector<std::string> lines_sent() {
  std::vector<std::string> out;
  for (const auto& c : diffusion_lines().commands) out.push_back(c.line);
  return out;
}

class DiffusionSetupTest : public HostSession {
 protected:
  // The recorder is shared by the tests, so it is emptied on both sides of a test: lines left from
  // an earlier one would upset the counts and indices checked here.
  void SetUp() override {
    HostSession::SetUp();
    diffusion_lines().clear();
  }
  void TearDown() override {
    diffusion_lines().clear();
    HostSession::TearDown();
  }

  // Position 0 becomes YES and 1 becomes NO on the command line, and both count only when a region
  // to attach to is named.
  static i64 der(const std::string& region, const std::string& attach, i64 position) {
    return ::cfder(region.data(), attach.data(), &position, text_len(region), text_len(attach));
  }
  // Both grid factors are passed whatever the type; the line sent shows how many are used: none
  // for type 1, the first for type 2 and both for type 3.
  static i64 deg(const std::string& region, double width, i64 type, i64 points) {
    double f1 = 1.1, f2 = 0.9;
    return ::cfdeg(region.data(), &width, &type, &points, &f1, &f2, text_len(region));
  }
  static i64 degc(const std::string& variable, std::vector<std::string> expressions,
                  std::vector<double> limits) {
    // The expressions go over as one text of equally wide, blank-padded items, with that width as
    // the hidden length. For 1273, 1273-TIME and 1000 the width is 9 and the text has 27
    // characters.
    std::size_t width = 0;
    for (const auto& e : expressions) width = std::max(width, e.size());
    std::string list;
    for (const auto& e : expressions) list += e + std::string(width - e.size(), ' ');
    i64 ranges = static_cast<i64>(expressions.size());
    // n ranges have n - 1 limits between them. The extra zero fills the last place, and gives a
    // single range an array with an element to point at.
    limits.push_back(0.0);
    return ::cfdegc(variable.data(), &ranges, limits.data(), list.data(), text_len(variable),
                    static_cast<i64>(width));
  }
};

TEST_F(DiffusionSetupTest, CommandLinesCarryTheirAnswers) {
  // With a blank attach name the position is not looked at: 7 passes here, while 2 is refused once
  // a region is named.
  EXPECT_EQ(der("R1", "  ", 7), 0);
  EXPECT_EQ(der("R2", "R1", 0), 0);
  EXPECT_EQ(der("R3", "R2", 1), 0);
  EXPECT_EQ(deg("R1", 1e-6, 1, 5), 0);
  EXPECT_EQ(deg("R1", 2e-6, 2, 10), 0);
  EXPECT_EQ(deg("R1", 3e-6, 3, 20), 0);
  i64 status = 0, type = 1;
  // Status 0 gives ACTIVE and -1 below gives INACTIVE; a phase named without a set number is sent
  // with #1 added.
  EXPECT_EQ(::cfdep("R1", &status, &type, "FCC_A1", 2, 6), 0);
  status = -1;
  type = 2;
  EXPECT_EQ(::cfdep("R1", &status, &type, "FCC_A1#2", 2, 8), 0);
  EXPECT_EQ(degc("T", {"1273"}, {}), 0);
  // Limits 10 and 100.5 split three expressions: the first holds from 0 to 10, the second to 100.5
  // and the last to the open end written as *.
  EXPECT_EQ(degc("T", {"1273", "1273-TIME", "1000"}, {10.0, 100.5}), 0);
  std::string texts = "ACTIVITY  1,0.5;   ";
  texts = "NI        ";
  i64 boundary = 1, kind = 5, count = 1;
  EXPECT_EQ(::cfdebc(&boundary, &kind, &count, texts.data(), 10), 0);
  i64 initialise = kTrue;
  EXPECT_EQ(::cfdmon(&initialise, "LIST-REGION  ", 13), 0);
  initialise = kFalse;
  // A blank command sends nothing, which is why the fourteen calls of this test leave thirteen
  // lines.
  EXPECT_EQ(::cfdmon(&initialise, "   ", 3), 0);
  EXPECT_EQ(::cfdmon(&initialise, "LIST-PROFILES", 13), 0);

  EXPECT_EQ(lines_sent(),
            (std::vector<std::string>{
                "ENTER-REGION R1", "ENTER-REGION R2 R1 YES", "ENTER-REGION R3 R2 NO",
                "ENTER-GRID R1 1E-6 LINEAR 5", "ENTER-GRID R1 2E-6 GEOMETRIC 10 1.1",
                "ENTER-GRID R1 3E-6 DOUBLE 20 1.1 0.9", "ENTER-PHASE ACTIVE R1 MATRIX FCC_A1#1",
                "ENTER-PHASE INACTIVE R1 SPHEROID FCC_A1#2", "SET-CONDITION GLOBAL T 0 1273; * N !",
                "SET-CONDITION GLOBAL T 0 1273; 10 Y 1273-TIME; 100.5 Y 1000; * N !",
                "SET-CONDITION BOUNDARY UPPER CLOSED_SYSTEM NI", "LIST-REGION !;",
                "LIST-PROFILES !;"}));
  // Stops the test if the count is off, since the next two lines index into the list.
  ASSERT_EQ(diffusion_lines().commands.size(), 13u);
  EXPECT_TRUE(diffusion_lines().commands[11].initialise);
  EXPECT_FALSE(diffusion_lines().commands[12].initialise);
}

// Result 1234 stands for a missing or out-of-range argument, 1235 for a text that would not stay
// one item of the command line, and 123 for a blank file name.
TEST_F(DiffusionSetupTest, BadArgumentsAreRefusedBeforeAnythingIsSent) {
  struct Case {
    std::function<i64()> call;
    i64 result;
    const char* routine;
    const char* message;
  };
  const std::vector<Case> cases = {
      {[] { return der(" ", "R1", 0); }, 1234, "CFDER", "NO REGION NAME"},
      {[] { return der("R2", "R1", 2); }, 1234, "CFDER", "NO SUCH REGION POSITION"},
      {[] { return deg("R1", 1e-6, 4, 5); }, 1234, "CFDEG", "NO GRID TYPE"},
      {[] { return deg("R1", 1e-6, 1, 0); }, 1234, "CFDEG", "ILLEGAL NUMBER OF GRIDPOINTS"},
      {[] { return deg("R1", 0.0, 1, 5); }, 1234, "CFDEG", "ILLEGAL SIZE OF REGION"},
      {[] {
         i64 g = 3;
         return ::cfdege(&g);
       },
       1234, "CFDEGE", "NO SUCH GEOMETRY"},
      // Names and texts pasted into a line must be the one item they stand
      // for.
      {[] { return der("R1;SAVE", " ", 0); }, 1235, "CFDER", ""},
      {[] { return der("R2", "R1 R3", 0); }, 1235, "CFDER", ""},
      {[] { return deg("@R1", 1e-6, 1, 5); }, 1235, "CFDEG", ""},
      {[] {
         i64 s = 0, t = 1;
         return ::cfdep("R1", &s, &t, "FCC!", 2, 4);
       },
       1235, "CFDEP", ""},
      {[] { return degc("T;", {"1273"}, {}); }, 1235, "CFDEGC", ""},
      {[] { return degc("T", {"1273; SAVE X"}, {}); }, 1235, "CFDEGC", ""},
      {[] {
         i64 b = 0, k = 2, n = 1;
         std::string t = "X(NI)! ";
         return ::cfdebc(&b, &k, &n, t.data(), 7);
       },
       1235, "CFDEBC", ""},
      {[] { return ::cfdsw("run;1", 5); }, 1235, "CFDSW", ""},
      {[] { return ::cfdsw("  ", 2); }, 123, "cfdsw", "NO FILE"},
      {[] { return ::cfdrw(" ", 1); }, 123, "cfdrw", "NO FILE"},
  };
  for (std::size_t k = 0; k < cases.size(); ++k) {
    // The error of the previous case is cleared first, otherwise it would still be pending when
    // this case runs.
    reserr();
    EXPECT_EQ(cases[k].call(), cases[k].result) << k;
    EXPECT_EQ(routine(), cases[k].routine) << k;
    // An empty message in the table means that the text is not compared, just the result and the
    // routine.
    if (*cases[k].message != '\0') {
      EXPECT_EQ(message(), cases[k].message) << k;
    }
  }
  // Refusals must come before sending, so the recorder holds nothing after the whole table. The
  // streamed front() is evaluated on failure alone, when the list has an element.
  EXPECT_TRUE(diffusion_lines().commands.empty()) << diffusion_lines().commands.front().line;
  // A failing command stays pending for the host, and cfder says so.
  reserr();
  // Makes the recorder fail a command that starts with this text, with code 4343 under the routine
  // name VOKENT.
  diffusion_lines().fail_on = "ENTER-REGION";
  EXPECT_EQ(der("R1", " ", 0), 4343);
  EXPECT_EQ(fel1.code, 4343);
  EXPECT_EQ(routine(), "VOKENT");
}

TEST_F(DiffusionSetupTest, WorkspaceIsSavedFromItsOwnFolderAndItsNameKept) {
  const Ws iw = host::diffusion();
  // The name of the store file is kept in the main record, so a workspace with at least that
  // record has to exist before the save.
  winit(dws::kWords, dws::kHeaderWords, iw);
  i64 main = 0;
  dtake(main, mainrec::kWords, iw);
  iw[dws::kMainRecord] = main;
  // The blank in the folder name shows that the path stays out of the command line: the working
  // directory is changed for the call and the line carries the bare file name.
  const fs::path folder = folder_ / "with blank";
  fs::create_directories(folder);
  const fs::path before = fs::current_path();
  const std::string name = (folder / "run1").string();
  EXPECT_EQ(::cfdsw(name.data(), text_len(name)), 0) << message();
  EXPECT_EQ(::cfdrw(name.data(), text_len(name)), 0) << message();
  ASSERT_EQ(diffusion_lines().commands.size(), 2u);
  EXPECT_EQ(diffusion_lines().commands[0].line, "SAVE run1.VOK Y,,,,!;");
  EXPECT_EQ(diffusion_lines().commands[1].line, "READ run1.VOK !;");
  // The folder noted while the command ran is compared with the canonical path, as the temporary
  // folder may be reached through a symbolic link.
  EXPECT_EQ(fs::path(diffusion_lines().commands[0].folder), fs::canonical(folder));
  EXPECT_EQ(fs::current_path(), before);
  // The record keeps the full path with its extension, blank-padded to 256 characters, although
  // the command had the bare name.
  EXPECT_EQ(trim_blanks(loadc(256, iw.at(main + mainrec::kStoreFileName))), name + ".VOK");

  // A failed save leaves the name as it was, the error pending, and the
  // folder changed back as well.
  diffusion_lines().fail_on = "SAVE";
  const std::string other = (folder / "run2").string();
  // The result is 0 although the command failed, so a host has to look at the pending error;
  // cfder, by contrast, returns the code itself.
  EXPECT_EQ(::cfdsw(other.data(), text_len(other)), 0);
  EXPECT_EQ(fel1.code, 4343);
  EXPECT_EQ(fs::current_path(), before);
  EXPECT_EQ(trim_blanks(loadc(256, iw.at(main + mainrec::kStoreFileName))), name + ".VOK");
}

// A hand-built workspace: one cell of two regions, R1 of 5 points holding
// FCC_A1 with a profile, R2 of 3 points behind it.
class DiffusionWorkspaceTest : public DiffusionSetupTest {
 protected:
  // The Cu-Ni system is read before the records are built, because gspha needs the phase FCC_A1 to
  // exist in REZ. The header and main record must then point to the same time step, and that step
  // to the cell, for the host calls to find the regions.
  void SetUp() override {
    DiffusionSetupTest::SetUp();
    const std::string tdb = (folder_ / "cuni2.tdb").string();
    std::ofstream(tdb) << kFixtureTdb;
    read_system(tdb, "CU NI");
    const Ws iw = host::diffusion();
    winit(dws::kWords, dws::kHeaderWords, iw);
    take(main_, mainrec::kWords);
    take(ts_, tsrec::kWords);
    take(cell_, cellrec::kWords);
    iw[dws::kMainRecord] = main_;
    iw[dws::kFirstTimeStep] = ts_;
    iw[main_ + mainrec::kCurrentTimeStep] = ts_;
    iw[ts_ + tsrec::kFirstCell] = cell_;
    // Three links are chained through their word 1. The first two carry R1 and R2, and the third
    // carries no region and ends the chain.
    i64 links[3] = {0, 0, 0};
    for (i64& l : links) take(l, linkrec::kWords);
    iw[cell_ + cellrec::kFirstLink] = links[0];
    iw[links[0] + 1] = links[1];
    iw[links[1] + 1] = links[2];
    r1_ = region(links[0], "R1", {0.0, 1e-6, 2e-6, 3e-6, 4e-6});
    r2_ = region(links[1], "R2", {0.0, 5e-7, 1e-6});
    r2_link_ = links[1];
    // R2 starts where R1 ends, at the last grid point of R1; the explicit grid test relies on this
    // value changing.
    storr(links[1] + linkrec::kPosition, iw, 4e-6);
    take(lap_, phrec::kWords);
    gspha("FCC_A1", fcc_, host::rez());
    iw[r1_ + regrec::kFirstPhase] = lap_;
    iw[lap_ + phrec::kPhase] = fcc_;
    iw[lap_ + phrec::kSet] = 1;
    iw[lap_ + phrec::kType] = phrec::kMatrix;
    i64 array = 0;
    // Two leading words and then 2 constituents at 5 points make 12 words, the size the grid of R1
    // asks for.
    take(array, 2 * 5 + 2);
    iw[array + yfarr::kPerPoint] = 2;
    iw[lap_ + phrec::kSiteFractions] = array;
    ASSERT_EQ(fel1.code, 0) << message();
  }
  static void take(i64& l, i64 n) { dtake(l, n, host::diffusion()); }
  // Builds a region record with its name and grid and hangs it on the given link. The phase chain
  // is left for the caller to fill.
  static i64 region(i64 link, const std::string& name, std::vector<double> grid) {
    const Ws iw = host::diffusion();
    i64 d = 0;
    take(d, regrec::kWords);
    iw[link + linkrec::kRegion] = d;
    storc(24, iw.at(d + regrec::kName), fixed_width(name, 24));
    // Coordinates start one word into the array, so five points take six words: point 1 is at g +
    // 1 and point 5 at g + 5.
    i64 g = 0;
    take(g, static_cast<i64>(grid.size()) + 1);
    for (std::size_t k = 0; k < grid.size(); ++k) storr(g + 1 + static_cast<i64>(k), iw, grid[k]);
    iw[d + regrec::kGrid] = g;
    iw[d + regrec::kPoints] = static_cast<i64>(grid.size());
    return d;
  }
  // Gives a reference into the live workspace, so tests use it both to read a word and to change
  // one.
  static i64& word(i64 k) { return host::diffusion()[k]; }
  static double real(i64 k) { return loadr(k, host::diffusion()); }
  // Site fraction of constituent i at grid point p of FCC_A1 in R1.
  double y(i64 i, i64 p) const {
    // Fractions are stored constituent by constituent. With 5 points, constituent 2 at point 1 is
    // at a + 1 + 5 + 1 = a + 7, and the last one, at point 5, is at a + 11.
    const i64 a = word(lap_ + phrec::kSiteFractions);
    return real(a + 1 + (i - 1) * word(r1_ + regrec::kPoints) + p);
  }
  i64 compositions(i64 cell, const std::string& region, const std::string& phase, i64 q,
                   std::vector<double> values) const {
    // The number of points follows from the size of the list: 10 values with 2 per point give 5.
    // The lower bound of 1 guards the division against a q of zero.
    i64 n = static_cast<i64>(values.size()) / std::max<i64>(q, 1);
    return ::cfd_enter_compositions(&cell, region.data(), phase.data(), "NI", &q, &n,
                                    values.data(), text_len(region), text_len(phase), 2);
  }

  i64 main_ = 0, ts_ = 0, cell_ = 0, r1_ = 0, r2_ = 0, r2_link_ = 0, lap_ = 0, fcc_ = 0;
};

TEST_F(DiffusionWorkspaceTest, SimulationTimeAndConditionsGoToTheirWords) {
  double end = 3600.0, largest = 10.0, smallest = 1e-7, initial = 1e-4;
  i64 control = 1;
  EXPECT_EQ(::cfdsst(&end, &control, &largest, &smallest, &initial), 0);
  EXPECT_EQ(real(main_ + mainrec::kEndTime), 3600.0);
  EXPECT_EQ(word(main_ + mainrec::kTimestepControl), 1);
  EXPECT_EQ(real(main_ + mainrec::kMaxTimestep), 10.0);
  EXPECT_EQ(real(main_ + mainrec::kSmallestTimestep), 1e-7);
  EXPECT_EQ(real(main_ + mainrec::kTimestep), 1e-4);
  // Settings with which no run reaches its end time are refused and the
  // words keep what they held.
  for (double bad : {0.0, 1e-300, 1e-7}) {
    double refused = bad;
    EXPECT_EQ(::cfdsst(&end, &control, &refused, &smallest, &initial), 1234) << bad;
    // The refused value must not have reached the record, which still holds 10 from the accepted
    // call.
    EXPECT_EQ(real(main_ + mainrec::kMaxTimestep), 10.0) << bad;
    reserr();
  }

  // Fixes the settings that stay the same and leaves the four whose translation is checked to the
  // caller.
  auto ssc = [](i64 check, const std::string& save, double implicity, i64 stiffness) {
    i64 print = 3, delta = 4, unknowns = 1, no_switch = kTrue, forced = kTrue, residual = kFalse;
    double flux = 0.5, change = 2.0;
    return ::cfdssc(&print, &flux, &delta, &check, &unknowns, &no_switch, save.data(),
                    &implicity, &change, &forced, &stiffness, &residual, text_len(save));
  };
  EXPECT_EQ(ssc(kTrue, "YES", 0.5, kFalse), 0);
  EXPECT_EQ(word(main_ + mainrec::kSolverPrint), 3);
  EXPECT_EQ(real(main_ + mainrec::kFluxCorrection), 0.5);
  EXPECT_EQ(word(main_ + mainrec::kDeltaTimesteps), 4);
  // The interface check is stored as 1 or -1, not as 1 or 0 like the other switches here.
  EXPECT_EQ(word(main_ + mainrec::kCheckInterface), 1);
  EXPECT_EQ(word(main_ + mainrec::kUnknownKind), 1);
  EXPECT_EQ(word(main_ + mainrec::kVaryingSwitch), 1);
  // The save option is a text: YES is stored as 1, NO as 0, and a number such as 17 as itself.
  EXPECT_EQ(word(main_ + mainrec::kSaveWorkspace), 1);
  EXPECT_EQ(real(main_ + mainrec::kImplicity), 0.5);
  EXPECT_EQ(real(main_ + mainrec::kMaxTimestepChange), 2.0);
  EXPECT_EQ(word(main_ + mainrec::kForcedStartValues), 1);
  EXPECT_EQ(word(main_ + mainrec::kStiffnessMatrix), 0);
  EXPECT_EQ(word(main_ + mainrec::kDependentResidual), 0);

  EXPECT_EQ(ssc(kFalse, "NO", 0.25, kTrue), 0);
  EXPECT_EQ(word(main_ + mainrec::kCheckInterface), -1);
  EXPECT_EQ(word(main_ + mainrec::kSaveWorkspace), 0);
  EXPECT_EQ(word(main_ + mainrec::kStiffnessMatrix), 1);
  // With the stiffness matrix switched on, the implicity is stored as 1 in place of the 0.25 that
  // was passed.
  EXPECT_EQ(real(main_ + mainrec::kImplicity), 1.0);
  EXPECT_EQ(ssc(kTrue, "17", 0.25, kFalse), 0);
  EXPECT_EQ(word(main_ + mainrec::kSaveWorkspace), 17);

  // Out of range: the implicity writes nothing, the save option stops
  // after word 73.
  word(main_ + mainrec::kSolverPrint) = 0;
  EXPECT_EQ(ssc(kTrue, "YES", 1.5, kFalse), 1234);
  // Only the fixed start of the message is compared here.
  EXPECT_EQ(std::string(fel2.message).substr(0, 14), "ILLEGAL VALUE ");
  EXPECT_EQ(word(main_ + mainrec::kSolverPrint), 0);
  EXPECT_EQ(ssc(kTrue, "YES", 0.5, kFalse), 1234);  // the pending error stands
  reserr();
  EXPECT_EQ(ssc(kTrue, "1000", 0.5, kFalse), 1234);
  EXPECT_EQ(message(), "ILLEGAL OPTION");
  // This word was set to 0 above and now reads 3: words ahead of the save option are already
  // written when the option is refused, so a failing call can leave part of its settings behind.
  EXPECT_EQ(word(main_ + mainrec::kSolverPrint), 3);
  EXPECT_EQ(word(main_ + mainrec::kSaveWorkspace), 17);
  reserr();

  i64 geometry = 2;
  EXPECT_EQ(::cfdege(&geometry), 0);
  // The geometry is a word of the workspace header, addressed directly and not through the main
  // record.
  EXPECT_EQ(word(dws::kGeometry), 2);
}

TEST_F(DiffusionWorkspaceTest, ExplicitGridDropsTheProfilesAndMovesTheNextRegion) {
  i64 cell = 1, n = 4;
  std::vector<double> x{0.0, 1e-6, 3e-6, 6e-6};
  ASSERT_EQ(::cfd_enter_grid(&cell, "r1", &n, x.data(), 2), 0) << message();
  // The profile was laid out for five points and cannot be read with four, so the phase record
  // lets go of it.
  EXPECT_EQ(word(lap_ + phrec::kSiteFractions), 0);
  EXPECT_EQ(word(r1_ + regrec::kPoints), 4);
  const i64 grid = word(r1_ + regrec::kGrid);
  EXPECT_EQ(real(grid + 4), 6e-6);
  // R1 now ends at 6e-6, so the start of R2 moves there from 4e-6 and the regions still meet.
  EXPECT_EQ(real(r2_link_ + linkrec::kPosition), 6e-6);

  struct Case {
    i64 cell;
    const char* region;
    i64 code;
    const char* message;
  };
  // The cell has to exist as well as the region: this workspace has one cell, so both 0 and 2 are
  // refused, and with a code of their own.
  for (const Case& c : {Case{1, "  ", 9001, "NO SUCH REGION"}, Case{2, "R1", 9003, "NO SUCH CELL"},
                        Case{0, "R1", 9003, "NO SUCH CELL"}, Case{1, "R9", 1802, "NO SUCH REGION"}}) {
    reserr();
    i64 k = c.cell;
    EXPECT_EQ(::cfd_enter_grid(&k, c.region, &n, x.data(), 2), c.code) << c.region;
    EXPECT_EQ(message(), c.message);
  }
  reserr();
  // Regions are looked up through the current time step, so without one the call stops with 9002
  // even though the region name is good.
  word(main_ + mainrec::kCurrentTimeStep) = 0;
  EXPECT_EQ(::cfd_enter_grid(&cell, "R1", &n, x.data(), 2), 9002);
  EXPECT_EQ(routine(), "CFDNEG");
  EXPECT_EQ(message(), "NO TIMESTEP");
}

TEST_F(DiffusionWorkspaceTest, CompositionsArePlacedPointByPoint) {
  // Point p: CU 0.1·p, NI 1 - 0.1·p.
  std::vector<double> values;
  // Input runs point by point, CU then NI, while the workspace stores constituent by constituent.
  // Point 3 is passed as 0.3, 0.7 and lands in y(1, 3) and y(2, 3).
  for (int p = 1; p <= 5; ++p) values.insert(values.end(), {0.1 * p, 1.0 - 0.1 * p});
  ASSERT_EQ(compositions(1, "R1", "fcc_a1", 2, values), 0) << message();
  for (int p = 1; p <= 5; ++p) {
    EXPECT_DOUBLE_EQ(y(1, p), 0.1 * p) << p;
    EXPECT_DOUBLE_EQ(y(2, p), 1.0 - 0.1 * p) << p;
  }
  // Besides the fractions, the phase record must have gained its elements and sites, which the
  // fixture did not set.
  EXPECT_NE(word(lap_ + phrec::kElements), 0);
  EXPECT_NE(word(lap_ + phrec::kSites), 0);

  struct Case {
    const char* phase;
    i64 q;
    i64 code;
    const char* message;
  };
  for (const Case& c : {Case{"FCC_A1", 3, 9005, "WRONG NUMBER OF SITE-FRACTIONS"},
                        Case{"FCC_A1", 1001, 9005, ""}, Case{"LIQUID", 2, 9006, "PHASE NOT FOUND"},
                        Case{" ", 2, 9004, "NO SUCH PHASE"}}) {
    reserr();
    // Sized so that the helper works out five points in each case; a refusal then comes from q or
    // the phase name and not from the number of points.
    std::vector<double> many(static_cast<std::size_t>(c.q) * 5, 0.5);
    EXPECT_EQ(compositions(1, "R1", c.phase, c.q, many), c.code) << c.phase << c.q;
    EXPECT_EQ(routine(), "CFDNEC");
    if (*c.message != '\0') {
      EXPECT_EQ(message(), c.message);
    }
    // The profile entered above must survive the refusals: CU at point 2 is still 0.2.
    EXPECT_DOUBLE_EQ(y(1, 2), 0.2);
  }
}

TEST_F(DiffusionWorkspaceTest, ConstituentProfilesOfASecondSetCountTheFirstSet) {
  // Here the values run constituent by constituent, five for the first and then five for the
  // second, unlike the point-by-point input of cfd_enter_compositions. Point 1 takes elements 0
  // and 5, that is 0.1 and 0.9.
  std::vector<double> values{0.1, 0.2, 0.3, 0.4, 0.5, 0.9, 0.8, 0.7, 0.6, 0.5};
  i64 n = 5, q = 2;
  ASSERT_EQ(::cfdec("R1", "FCC_A1#2", "NI", "VA", &n, &q, values.data(), 2, 8, 2, 2), 0)
      << message();
  for (int p = 1; p <= 5; ++p) {
    EXPECT_DOUBLE_EQ(y(1, p), values[static_cast<std::size_t>(p - 1)]);
    EXPECT_DOUBLE_EQ(y(2, p), values[static_cast<std::size_t>(p + 4)]);
  }
  // The grid of R1 has five points and a profile must match it exactly.
  n = 4;
  EXPECT_EQ(::cfdec("R1", "FCC_A1", "NI", "VA", &n, &q, values.data(), 2, 6, 2, 2), 1234);
  EXPECT_EQ(message(), "WRONG NUMBER OF GRIDPOINTS");
  reserr();
  n = 5;
  EXPECT_EQ(::cfdec("R1", "LIQUID", "NI", "VA", &n, &q, values.data(), 2, 6, 2, 2), 1234);
  EXPECT_EQ(message(), "NO SUCH PHASE IN REGION");
}

TEST_F(DiffusionWorkspaceTest, RunMakesTheFirstTimeStepCurrentAndKeepsTheLast) {
  // Cleared so that the run has to take the first time step from the header by itself.
  word(main_ + mainrec::kCurrentTimeStep) = 0;
  EXPECT_EQ(::cfdsr(), 0) << message();
  EXPECT_EQ(word(main_ + mainrec::kCurrentTimeStep), ts_);
  ASSERT_EQ(diffusion_lines().commands.size(), 1u);
  EXPECT_EQ(diffusion_lines().commands[0].line, "simulate yes !;");
  EXPECT_FALSE(diffusion_lines().commands[0].initialise);
  // After a successful run the last time step is selected, so results read next belong to the end
  // of the simulation.
  EXPECT_EQ(diffusion_lines().selections, (std::vector<std::string>{"LAST YES"}));
  // A failed simulation returns its code and selects nothing.
  diffusion_lines().clear();
  diffusion_lines().fail_on = "simulate";
  EXPECT_EQ(::cfdsr(), 4343);
  EXPECT_TRUE(diffusion_lines().selections.empty());
}

// Store files of entries with the given numbers of time steps; the time
// of step j of entry e is 10e + j, and each entry names its first step
// current.
class StoreFileTest : public DiffusionWorkspaceTest {
 protected:
  // Writes one store entry per element of steps by saving the whole live workspace after building
  // a new chain of time steps in it. Chains of earlier entries stay behind in the words, but the
  // header no longer leads to them.
  void write_store(const std::vector<int>& steps) {
    const Ws iw = host::diffusion();
    const std::string name = (folder_ / "store.VOK").string();
    vokfil.store_file = fixed_width(name, 256);
    fsinit(vokfil.unit, name, kStoreFileType);
    fsopen(vokfil.unit, name, kStoreFileType);
    ASSERT_EQ(fel1.code, 0) << message();
    for (std::size_t e = 0; e < steps.size(); ++e) {
      i64 previous = 0;
      for (int j = 0; j < steps[e]; ++j) {
        i64 ts = 0;
        take(ts, tsrec::kWords);
        // Entry 1 gets the times 10, 11 and so on, entry 2 gets 20, 21: a time tells both the
        // entry and the step it came from.
        storr(ts + tsrec::kTime, iw, 10.0 * static_cast<double>(e + 1) + j);
        if (previous == 0) {
          // The first step of an entry becomes both the head of the chain and the current step;
          // later ones are linked from the step before.
          iw[dws::kFirstTimeStep] = ts;
          iw[main_ + mainrec::kCurrentTimeStep] = ts;
        } else {
          iw[previous + tsrec::kNext] = ts;
        }
        previous = ts;
      }
      fsaddw(vokfil.unit, 3, iw);
    }
    unit_close(vokfil.unit);
    ASSERT_EQ(fel1.code, 0) << message();
    // The live workspace no longer has a time step.
    iw[dws::kFirstTimeStep] = 0;
    iw[main_ + mainrec::kCurrentTimeStep] = 0;
  }
  static double current_time() {
    // The main record is looked up again from the header, as selecting a time step replaces the
    // live workspace with a stored one.
    const i64 main = word(dws::kMainRecord);
    return real(word(main + mainrec::kCurrentTimeStep) + tsrec::kTime);
  }
};

TEST_F(StoreFileTest, TimeStepsAreNumberedAcrossEntriesAndOneIsSelected) {
  write_store({2, 3, 1});
  EXPECT_EQ(::cfdnumts(), 6);
  i64 count = 0;
  // Two places more than the six steps, so that a write past the count would show in times[6].
  std::vector<double> times(8, -1.0);
  EXPECT_EQ(::cfdlts(&count, times.data()), 0) << message();
  EXPECT_EQ(count, 6);
  EXPECT_EQ(std::vector<double>(times.begin(), times.begin() + 6),
            (std::vector<double>{10, 11, 20, 21, 22, 30}));
  EXPECT_EQ(times[6], -1.0);

  // Counted across the entries 2, 3 and 1 long, number 4 is the second step of the second entry,
  // whose time is 21.
  i64 k = 4;
  ASSERT_EQ(::cfdsts(&k), 0) << message();
  EXPECT_EQ(current_time(), 21.0);
  const i64 selected = word(word(dws::kMainRecord) + mainrec::kCurrentTimeStep);
  // The selected step is left as the sole one of the live workspace: the header starts at it and
  // its link to a next step is zero.
  EXPECT_EQ(word(dws::kFirstTimeStep), selected);
  EXPECT_EQ(word(selected + 1), 0);

  // Numbers run from 1 to 6, so 7 is the first one past the end.
  for (i64 bad : {0, -1, 7}) {
    reserr();
    EXPECT_EQ(::cfdsts(&bad), 1234) << bad;
    EXPECT_EQ(routine(), "CFDSTS");
    EXPECT_EQ(std::string(fel2.message).substr(0, 18), " NO SUCH TIMESTEP ");
  }
}

TEST_F(StoreFileTest, OneEntryIsReadAgainAndAMissingFileCountsNothing) {
  write_store({3});
  EXPECT_EQ(::cfdnumts(), 3);
  // Read again as stored: its first time step current, not the last visited.
  EXPECT_EQ(current_time(), 10.0);
  vokfil.store_file = fixed_width((folder_ / "none.VOK").string(), 256);
  // The function returns a count, so a missing file gives 0 and the error code is what tells it
  // from an empty result.
  EXPECT_EQ(::cfdnumts(), 0);
  EXPECT_NE(fel1.code, 0);
}

// Store files whose saved workspace has a changed link or count, and one
// cut short: the walk of the host's result entries refuses them with an
// error before it follows a link, and the live workspace stays as it was.
TEST_F(StoreFileTest, DamagedStoreFilesAreRefusedAndTheLiveWorkspaceKept) {
  const Ws iw = host::diffusion();
  // An index far beyond the words of the workspace: following it would read outside the memory.
  const i64 far = 1'000'000'000'000;
  const i64 link0 = word(cell_ + cellrec::kFirstLink);
  struct Damage {
    i64 word;
    i64 value;
  };
  const std::vector<Damage> damages = {
      {ts_ + 1, far},                           // the first time step's link
      {ts_ + 1, ts_},                           // a time step that leads to itself
      {ts_ + tsrec::kFirstCell, far},           // its first cell
      {cell_ + cellrec::kFirstLink, far},       // the cell's first region link
      {link0 + linkrec::kRegion, -7},           // a region before the workspace
      {r1_ + regrec::kGrid, far},               // a grid beyond the words
      {r1_ + regrec::kPoints, far},             // a count of grid points
      {lap_ + 1, far},                          // the phase chain of a region
      {main_ + mainrec::kCurrentTimeStep, far}, // the current time step
  };
  const std::string name = (folder_ / "damaged.VOK").string();
  vokfil.store_file = fixed_width(name, 256);
  // Copy of the live words from word 1 on, iw[2] of them, against which the workspace is compared
  // after a refusal.
  const std::vector<i64> live(iw.at(1), iw.at(1) + iw[2]);
  // A refusal has three parts: a count of 0 with an error set, live words equal to the copy, and,
  // once the error is cleared, a region query that still finds the five points of R1.
  const auto refused = [&](const std::string& what) {
    EXPECT_EQ(::cfdnumts(), 0) << what;
    EXPECT_NE(fel1.code, 0) << what;
    EXPECT_TRUE(std::equal(live.begin(), live.end(), iw.at(1))) << what;
    reserr();
    i64 n = 0;
    double last = -1.0, lower = -1.0;
    EXPECT_EQ(::cfdri("R1", &n, &last, &lower, 2), 0) << what << message();
    EXPECT_EQ(n, 5) << what;
  };
  for (const Damage& d : damages) {
    const i64 kept = iw[d.word];
    // The damage is in the live workspace just long enough to be saved. It must be undone before
    // refused runs, which compares the live words with the sound copy.
    iw[d.word] = d.value;
    fsinit(vokfil.unit, name, kStoreFileType);
    fsopen(vokfil.unit, name, kStoreFileType);
    fsaddw(vokfil.unit, 3, iw);
    unit_close(vokfil.unit);
    iw[d.word] = kept;
    ASSERT_EQ(fel1.code, 0) << message();
    refused("word " + std::to_string(d.word));
  }
  // A sound file cut short.
  fsinit(vokfil.unit, name, kStoreFileType);
  fsopen(vokfil.unit, name, kStoreFileType);
  fsaddw(vokfil.unit, 3, iw);
  unit_close(vokfil.unit);
  ASSERT_EQ(fel1.code, 0) << message();
  // Cutting the file in half leaves its beginning as written, so the loss has to be noticed from
  // the length or the missing data.
  std::filesystem::resize_file(name, std::filesystem::file_size(name) / 2);
  refused("cut file");
  // The same file whole is read.
  fsinit(vokfil.unit, name, kStoreFileType);
  fsopen(vokfil.unit, name, kStoreFileType);
  fsaddw(vokfil.unit, 3, iw);
  unit_close(vokfil.unit);
  // The counterpart to the refusals: the undamaged workspace, with its single time step, is
  // accepted, so the damage was what the others failed on.
  EXPECT_EQ(::cfdnumts(), 1) << message();
}

TEST_F(DiffusionWorkspaceTest, RegionsProfilesAndComponentsAreReadBack) {
  std::vector<double> values;
  for (int p = 1; p <= 5; ++p) values.insert(values.end(), {0.1 * p, 1.0 - 0.1 * p});
  ASSERT_EQ(compositions(1, "R1", "FCC_A1", 2, values), 0) << message();

  i64 n = 0, m = -7;
  std::vector<double> x(6, -1.0), y(12, -1.0);
  ASSERT_EQ(::cfdlp("r1", "fcc_a1", &n, &m, x.data(), y.data(), 2, 6), 0) << message();
  EXPECT_EQ(n, 5);
  EXPECT_EQ(m, 2);
  EXPECT_EQ(x[4], 4e-6);
  EXPECT_DOUBLE_EQ(y[1], 0.2);   // CU at point 2
  // Results come back constituent by constituent: with five points, NI at point 2 is element 5 + 1
  // = 6.
  EXPECT_DOUBLE_EQ(y[6], 0.8);   // NI at point 2
  // A phase the region does not hold: coordinates only, m unchanged.
  m = -7;
  EXPECT_EQ(::cfdlp("R1", "LIQUID", &n, &m, x.data(), y.data(), 2, 6), 0);
  EXPECT_EQ(m, -7);
  // A region without a grid: n is set, then the error.
  word(r2_ + regrec::kGrid) = 0;
  n = 0;
  EXPECT_EQ(::cfdlp("R2", "FCC_A1", &n, &m, x.data(), y.data(), 2, 6), 1234);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(std::string(fel2.message).substr(0, 15), " NO GRID FOUND ");
  reserr();

  double last = -1.0, lower = -1.0;
  EXPECT_EQ(::cfdri("R1", &n, &last, &lower, 2), 0);
  EXPECT_EQ(n, 5);
  EXPECT_EQ(last, 4e-6);
  // The lower boundary is the position stored in the link of the region, 0 for R1 and 4e-6 for R2;
  // the last coordinate comes from the region's own grid.
  EXPECT_EQ(lower, 0.0);
  EXPECT_EQ(::cfdri("R2", &n, &last, &lower, 2), 0);
  EXPECT_EQ(n, 3);
  // Zero and not 1e-6, because the grid was taken away above; the point count is still the one in
  // the region record.
  EXPECT_EQ(last, 0.0);
  EXPECT_EQ(lower, 4e-6);

  i64 count = -1;
  std::string names(3 * 4, '*');
  EXPECT_EQ(::cfdgic("R1", &count, names.data(), 2, 4), 0) << message();
  EXPECT_EQ(count, 1);
  // A name ends with a NUL and is then padded with blanks to its width of 4. The length is passed
  // to the string because the literal would otherwise stop at the NUL.
  EXPECT_EQ(names.substr(0, 4), std::string("CU\0 ", 4));
  EXPECT_EQ(::cfdgic("R2", &count, names.data(), 2, 4), 0);
  // R2 has no phase in it, so it has no components to name.
  EXPECT_EQ(count, 0);
  word(main_ + mainrec::kCurrentTimeStep) = 0;
  EXPECT_EQ(::cfdgic("R1", &count, names.data(), 2, 4), 1234);
  EXPECT_EQ(std::string(fel2.message).substr(0, 18), " NO SUCH TIMESTEP ");
}

TEST_F(DiffusionWorkspaceTest, ConstitutionQueriesOfAPhase) {
  // FCC_A1 of the fixture has one sublattice with one site, so converting its fractions gives back
  // the same numbers for both kinds tried here.
  std::vector<double> y{0.25, 0.75};
  std::vector<double> out(4, -1.0);
  i64 kind = 3;
  EXPECT_EQ(::cfdcyf("FCC_A1", y.data(), out.data(), &kind, 6), 0) << message();
  EXPECT_DOUBLE_EQ(out[0], 0.25);
  EXPECT_DOUBLE_EQ(out[1], 0.75);
  // Two constituents mean two results; the place after them must keep its marker.
  EXPECT_EQ(out[2], -1.0);
  kind = 1;
  EXPECT_EQ(::cfdcyf("fcc_a1", y.data(), out.data(), &kind, 6), 0);
  EXPECT_DOUBLE_EQ(out[1], 0.75);

  i64 answer = -1;
  EXPECT_EQ(::cfisip("FCC_A1", "cu", &answer, 6, 2), 0);
  EXPECT_EQ(answer, 1);
  // VA is an element of the database but not a constituent of FCC_A1, so the answer is 0 without
  // an error.
  EXPECT_EQ(::cfisip("FCC_A1", "VA", &answer, 6, 2), 0);
  EXPECT_EQ(answer, 0);

  EXPECT_EQ(::cfdzep("FCC_A1", "  ", 6, 2), 1243);
  EXPECT_EQ(routine(), "CFDZEP");
  EXPECT_EQ(message(), "NO SUCH ELEMENT");
  reserr();
  EXPECT_EQ(::cfdzep(" ", "CU", 1, 2), 1243);
  EXPECT_EQ(message(), "NO SUCH PHASE");
  reserr();
  EXPECT_EQ(::cfdzep("FCC_A1", "CU", 6, 2), -1);
}

class CompositionConversionTest : public HostSession {
 protected:
  void SetUp() override {
    HostSession::SetUp();
    read_system(shared_tdb("cuni_nims.tdb"), "CU NI");
  }
};

TEST_F(CompositionConversionTest, MoleFractionsBecomeSiteFractionsAtTheWorkingTemperature) {
  const Ws rez = host::rez();
  // A start temperature unlike the one expected afterwards, so that the final check shows the
  // conversion set its own.
  const double room[2] = {298.15, 1e5};
  native_puttp(room, rez);
  i64 fcc = 0;
  gspha("FCC_A1", fcc, rez);
  i64 type = 1, m = 2, points = 2;
  // Two points, each with CU then NI in the order of the component text: 0.3, 0.7 and 0.6, 0.4.
  std::vector<double> x{0.3, 0.7, 0.6, 0.4};
  std::vector<double> y(6, -1.0);
  ASSERT_EQ(::cfd_f_2_y(&type, "FCC_A1", &m, x.data(), "CU,NI", &points, y.data(), 6, 5), 0)
      << message() << [] {
           std::string all;
           for (const auto& l : host_lines().rova3) all += l + "\n";
           return all;
         }();
  EXPECT_NEAR(y[0], 0.3, 1e-9);
  EXPECT_NEAR(y[1], 0.7, 1e-9);
  // This phase gives three site fractions per point, so the second point starts at element 3. The
  // third is 1, the whole of its sublattice.
  EXPECT_NEAR(y[2], 1.0, 1e-12);
  EXPECT_NEAR(y[3], 0.6, 1e-9);
  EXPECT_NEAR(y[4], 0.4, 1e-9);
  double tp[2] = {0.0, 0.0};
  gettp(tp, rez);
  // The conversion leaves its working temperature of 773.15 K in REZ and does not restore the
  // 298.15 K set before.
  EXPECT_DOUBLE_EQ(tp[0], 773.15);
  // The scratch equilibrium of the phase stays selected.
  const Ws rova3 = host::rova3();
  EXPECT_EQ(iqpreq(rova3), [&] {
    qseleq(fcc + 33, rova3);
    return iqpreq(rova3);
  }());
  EXPECT_EQ(::cfd_f_2_y(&type, " ", &m, x.data(), "CU,NI", &points, y.data(), 1, 5), 9004);
  EXPECT_EQ(routine(), "CFDF2Y");
}

}  // namespace
}  // namespace vn::testing
