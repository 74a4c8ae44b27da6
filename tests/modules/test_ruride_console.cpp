// The assessment module at the `vn` prompt: the lead-tin liquid's L0 fitted
// to compositions of liquid and fcc in equilibrium, the variable commands,
// the store file and the listings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "common/console_host_fixture.hpp"
#include "common/pgm_image.hpp"
#include "common/test_helpers.hpp"
#include "rez/data/rez_workspace.hpp"
#include "zuvo/equilibrium/rova3_layout.hpp"
#include "zuvo/equilibrium/symbols.hpp"

namespace vn::testing {
namespace {

namespace fs = std::filesystem;

// The database with L0 of LIQUID made V1 + V2*T, in the RURIDE module.
std::string assessed_system() {
  return "GOTO_MODULE TDB\nSWITCH_DATABASE USER " + std::string(VN_SHARED_TDB_DIR) +
         "/pbsn.tdb\nDEFINE_ELEMENTS PB SN\nGET_DATA\nGOTO_MODULE RURIDE\n"
         "ENTER_PARAMETER G(LIQUID,PB,SN;0) 298.15 V1+V2*T; 6000 N\n";
}

std::string pop_file() { return std::string(VN_TEST_DATA_DIR) + "/ruride_pbsn.POP"; }

// The value and start value of a variable in the variables listing.
bool listed_value(const std::string& out, const std::string& name, double& value) {
  for (const std::string& line : lines_of(out)) {
    if (line.rfind(" " + name + " ", 0) != 0) continue;
    std::istringstream in(line.substr(name.size() + 1));
    if (in >> value) return true;
  }
  return false;
}

// The text from the first line that starts with `from` to the end.
std::string from_line(const std::string& out, const std::string& from) {
  const auto at = out.find(from);
  return at == std::string::npos ? std::string() : out.substr(at);
}

class Ruride : public ConsoleHost {};

TEST_F(Ruride, LiquidParametersAreFittedToTheCompositionsOfTheTwoPhases) {
  const RunResult r = vn(assessed_system() +
                         "CREATE_NEW_STORE_FILE pbsn_fit\n"
                         "COMPILE_EXPERIMENTS " + pop_file() + " NULL N expfil\n"
                         "SET_OPTIMIZING_VARIABLE 1 4000\n"
                         "SET_OPTIMIZING_VARIABLE 2 1\n"
                         "SET_OPTIMIZING_CONDITION N Y 1 1E-4 100 100 1E-4 1E-14\n"
                         "OPTIMIZE_VARIABLES 200\n"
                         "LIST_RESULT C SCREEN\n"
                         "CONTINUE_OPTIMIZATION\nN\n"
                         "EXIT\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_FALSE(has(r.out, "*** ERROR")) << r.out;
  EXPECT_TRUE(fs::exists(dir_ / "pbsn_fit.PAR"));
  EXPECT_TRUE(has(r.out, " Use      10 experiments, maximum is        2000")) << r.out;
  EXPECT_TRUE(has(r.out, " *** SUCCESSFUL OPTIMIZATION. ***")) << r.out;
  double v1 = 0.0;
  double v2 = 0.0;
  const std::string result = from_line(r.out, "OUTPUT FROM  Z E V I R E.");
  ASSERT_TRUE(listed_value(result, "V1 ", v1)) << r.out;
  ASSERT_TRUE(listed_value(result, "V2 ", v2)) << r.out;
  EXPECT_NEAR(v1, 5125.0, 5125.0 * 1e-3);
  EXPECT_NEAR(v2, 1.46424, 1.46424 * 1e-3);
  EXPECT_TRUE(has(r.out, " DEGREES OF FREEDOM    8.")) << r.out;
  EXPECT_TRUE(has(r.out, "$ ======  BLOCK NUMBER  1")) << r.out;
  // The calculated compositions of the block at 500 K are the database's.
  EXPECT_TRUE(has(r.out, "3 X(LIQUID,SN)=0.558951             0.5590")) << r.out;
  EXPECT_TRUE(has(r.out, "3 X(FCC_A1,SN)=0.206977             0.2070")) << r.out;
  // A continuation after a successful optimization asks first.
  EXPECT_TRUE(has(r.out, " It is safe to CONTINUE only after TOO MANY ITERATIONS")) << r.out;
  EXPECT_TRUE(has(r.out, "Are you sure? /N/:")) << r.out;
  EXPECT_EQ(count_of(r.out, "The following output is provided by subroutine VA05A"), 1u) << r.out;
}

TEST_F(Ruride, VariableCommands) {
  const RunResult r = vn("GOTO_MODULE RURIDE\n"
                         "SET_FIX_VARIABLE 5 2.5\n"
                         "SET_FIX_VARIABLE 7 3\n"
                         "SET_FIX_VARIABLE 5 0\n"
                         "SET_OPTIMIZING_VARIABLE 1-10\n"
                         "SET_SCALED_VARIABLE 3 10 100 5 ,\n"
                         "SET_SCALED_VARIABLE 4 10 100 , -5\n"
                         "SET_SCALED_VARIABLE 9 10 100 , 20\n"
                         "LIST_ALL_VARIABLES SCREEN\n"
                         "SET_FIX_VARIABLE 101 1\n"
                         "EXIT\n");
  EXPECT_EQ(r.status, 0) << r.out;
  const std::string list = from_line(r.out, " == OPTIMIZING VARIABLES ==");
  // V5 fixed at 0 is removed; only V7 had a value to become optimising.
  EXPECT_FALSE(has(list, "\n V5 ")) << list;
  double v7 = 0.0;
  ASSERT_TRUE(listed_value(list, "V7 ", v7)) << list;
  EXPECT_EQ(v7, 3.0);
  EXPECT_TRUE(has(list, " V7      3.00000000E+00    3.00000000E+00    3.00000000E+00")) << list;
  EXPECT_FALSE(has(list, "\n V1 ")) << list;
  // Only a positive minimum, only a negative maximum: refused, unchanged.
  EXPECT_EQ(count_of(r.out, "*** ERROR  1695 IN QPARRM: VARIABLE MAX LESS THEN MIN"), 2u) << r.out;
  EXPECT_FALSE(has(list, "\n V3 ")) << list;
  EXPECT_FALSE(has(list, "\n V4 ")) << list;
  // Only an upper bound: "MAX=" after 26 blanks.
  EXPECT_TRUE(has(list, "\n" + std::string(26, ' ') + "MAX=  2.00000000E+01\n")) << list;
  EXPECT_TRUE(has(list, " AVAILABLE VARIABLES ARE V1  TO V00")) << list;
  EXPECT_TRUE(has(list, " NUMBER OF OPTIMIZING VARIABLES :   2")) << list;
  EXPECT_TRUE(has(r.out, "*** ERROR  1690 IN QPVVAL: NO SUCH VARIABLE")) << r.out;
}

TEST_F(Ruride, HelpListsEveryCommandButThePatchWhichWorks) {
  const RunResult r = vn("GOTO_MODULE RURIDE\nHELP SET_FIX_VARIABLE\nHELP\n\nPATCH_RURIDE_WORKSPACE\nEXIT\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(has(r.out, " SET_FIX_VARIABLE gives a variable a fixed value; 0 removes it.")) << r.out;
  EXPECT_TRUE(has(r.out, " INFORMATION              REINITIATE\n")) << r.out;
  EXPECT_EQ(count_of(r.out, "PATCH_RURIDE_WORKSPACE"), 0u) << r.out;
  EXPECT_TRUE(has(r.out, " MAP OF THE FREE SPACE CONTAINING        3000 WORDS")) << r.out;
}

TEST_F(Ruride, StoreFileCommandsWithoutAStoreFile) {
  const RunResult r = vn("GOTO_MODULE RURIDE\nREAD_RURIDE_WORKSPACES\nSAVE_RURIDE_WORKSPACES\n"
                         "OPTIMIZE_VARIABLES\n\nEXIT\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(has(r.out, "You must use SET_STORE_FILE first")) << r.out;
  EXPECT_TRUE(has(r.out, "IN FSWRIT: FILE SYSTEM ERROR")) << r.out;
  EXPECT_EQ(count_of(r.out, "*** ERROR"), 2u) << r.out;
}

TEST_F(Ruride, ResultsAreSavedAndReadBackAndBothListingsAgree) {
  const RunResult r = vn(assessed_system() +
                         "CREATE_NEW_STORE_FILE kept\n"
                         "COMPILE_EXPERIMENTS " + pop_file() + " NULL N expfil\n"
                         "SET_OPTIMIZING_VARIABLE 1 5000\n"
                         "SET_OPTIMIZING_VARIABLE 2 1.4\n"
                         "SET_OPTIMIZING_CONDITION N Y 1 1E-4 100 100 1E-4 1E-14\n"
                         "OPTIMIZE_VARIABLES 200\n"
                         "SET_FIX_VARIABLE 1 1\n"
                         "READ_RURIDE_WORKSPACES\n"
                         "LIST_RESULT F full.txt\n"
                         "LIST_RESULT C cond.txt\n"
                         "EXIT\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_FALSE(has(r.out, "*** ERROR")) << r.out;
  const std::string full = read_file(dir_ / "full.txt");
  const std::string condensed = read_file(dir_ / "cond.txt");
  ASSERT_TRUE(has(full, " *** SUCCESSFUL OPTIMIZATION. ***")) << full;
  // The saved optimum is back after the change of V1.
  double v1 = 0.0;
  ASSERT_TRUE(listed_value(full, "V1 ", v1)) << full;
  EXPECT_NEAR(v1, 5125.0, 5.0);
  // The same listing but for the clock.
  EXPECT_EQ(from_line(full, "\n\n\n\n *** SUCCESSFUL"), from_line(condensed, "\n\n\n\n *** SUCCESSFUL"));
}

TEST_F(Ruride, GraphicalResultListingIsPlottedByThePostProcessor) {
  // The listing goes to result.exp; the post-processor then plots that file
  // and stays at its prompt, where the page is drawn again as PostScript.
  const RunResult r = vn(assessed_system() +
                         "CREATE_NEW_STORE_FILE pbsn_fit\n"
                         "COMPILE_EXPERIMENTS " + pop_file() + " NULL N expfil\n"
                         "SET_FIX_VARIABLE 1 5125\nSET_FIX_VARIABLE 2 1.46424\n"
                         "OPTIMIZE_VARIABLES\n\n"
                         "LIST_RESULT G result\n"
                         "SET_PLOT_FORMAT 5 Y,,,\n"
                         "PLOT result.ps\n"
                         "BACK\n"
                         "EXIT\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(has(r.out, "POSTPROCESSOR VERSION")) << r.out;
  EXPECT_TRUE(has(r.out, "DIRI: ")) << r.out;
  // The file's prologue and dataset are taken without a question failing.
  EXPECT_FALSE(has(r.out, "*** ERROR")) << r.out;
  EXPECT_TRUE(has(read_file(dir_ / "result.exp"), "TITLE From RURIDE optimization"));
  const fs::path page = dir_ / "result.ps";
  ASSERT_TRUE(fs::exists(page)) << r.out;
  const fs::path png = dir_ / "result.png";
  const fs::path pgm = dir_ / "result.pgm";
  const std::string gs = "gs -q -dSAFER -dBATCH -dNOPAUSE -r50 ";
  ASSERT_EQ(std::system((gs + "-sDEVICE=png16m -sOutputFile='" + png.string() + "' '" + page.string() +
                         "' > /dev/null 2>&1").c_str()), 0);
  ASSERT_EQ(std::system((gs + "-sDEVICE=pgmraw -sOutputFile='" + pgm.string() + "' '" + page.string() +
                         "' > /dev/null 2>&1").c_str()), 0);
  EXPECT_GT(fs::file_size(png), 0u);
  int width = 0;
  int height = 0;
  std::vector<unsigned char> pixels;
  ASSERT_TRUE(read_pgm(pgm.string(), width, height, pixels));
  const auto ink = std::count_if(pixels.begin(), pixels.end(), [](unsigned char p) { return p < 128; });
  EXPECT_GT(ink, 1000) << "the page is blank";
}

TEST_F(Ruride, OptimizationWithoutVariablesEvaluatesAndSaves) {
  const RunResult r = vn(assessed_system() +
                         "SET_FIX_VARIABLE 1 5125\nSET_FIX_VARIABLE 2 1.46424\n"
                         "CREATE_NEW_STORE_FILE none\n"
                         "COMPILE_EXPERIMENTS " + pop_file() + " NULL N expfil\n"
                         "OPTIMIZE_VARIABLES\n\n"
                         "READ_RURIDE_WORKSPACES\n"
                         "LIST_RESULT C SCREEN\n"
                         "EXIT\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(has(r.out, "No standard deviations and no covariance matrix")) << r.out;
  EXPECT_FALSE(has(r.out, "subroutine VA05A")) << r.out;
  // No optimising variable: nothing optimised, but the evaluation is kept.
  EXPECT_TRUE(has(r.out, " *** NO OPTIMIZATION PREFORMED WITH PRESENT SET OF VARIABLES ***")) << r.out;
  EXPECT_TRUE(has(r.out, "3 X(LIQUID,SN)=0.558951             0.5590")) << r.out;
}

// A store file as 8-byte words, each 512-word record whole.
std::vector<std::int64_t> store_words(const fs::path& path) {
  const std::string bytes = read_file(path);
  std::vector<std::int64_t> words((bytes.size() + 4095) / 4096 * 512, 0);
  std::memcpy(words.data(), bytes.data(), bytes.size());
  return words;
}

// Writes the words of `records` records as a file, leaving out (as holes)
// the records that hold only zeros, which the store file's reserved room
// mostly is.
void write_store_words(const fs::path& path, const std::vector<std::int64_t>& words, std::size_t records) {
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (std::size_t r = 0; r < records && (r + 1) * 512 <= words.size(); ++r) {
      const auto* first = words.data() + r * 512;
      if (std::all_of(first, first + 512, [](std::int64_t w) { return w == 0; })) continue;
      out.seekp(static_cast<std::streamoff>(r * 4096));
      out.write(reinterpret_cast<const char*>(first), 4096);
    }
  }
  fs::resize_file(path, records * 4096);
}

// Store files of a fit with one thing damaged: the file header, the
// record address of an entry, the count of words of an entry, an address
// inside the saved REZ workspace, inside an experiment block (an
// equilibrium link, an experiment's value address), and a file cut short.
// Each ends SET_STORE_FILE or OPTIMIZE_VARIABLES with an error, the live
// workspaces as they were, and the next command works.
TEST_F(Ruride, DamagedStoreFilesGiveAnErrorAndTheSessionGoesOn) {
  const RunResult made = vn(assessed_system() +
                            "CREATE_NEW_STORE_FILE good\n"
                            "COMPILE_EXPERIMENTS " + pop_file() + " NULL N expfil\n"
                            "SET_OPTIMIZING_VARIABLE 1 4000\n"
                            "SET_OPTIMIZING_VARIABLE 2 1\n"
                            "SAVE_RURIDE_WORKSPACES\n"
                            "EXIT\n");
  ASSERT_EQ(made.status, 0) << made.out;
  const std::vector<std::int64_t> good = store_words(dir_ / "good.PAR");
  const std::size_t records = good.size() / 512;
  ASSERT_GT(records, 3u);
  // The file header: type code, 512, next free record, then the first
  // entry, last entry and read cursor of each list; an entry's header
  // record holds its next entry, flag, records reserved and words stored,
  // and its words follow from the next record on.
  const std::int64_t block = good[3];
  const std::int64_t rez = good[6];
  const std::int64_t ruride = good[9];
  ASSERT_GT(block, 1);
  ASSERT_GT(rez, 1);
  ASSERT_GT(ruride, 1);
  auto entry_word = [](std::int64_t entry, std::int64_t k) {
    return static_cast<std::size_t>(entry * 512 + k - 1);
  };
  const std::int64_t first_eq = good[entry_word(block, r3h::kEquilibria)];
  const std::int64_t first_experiment = good[entry_word(block, first_eq + eqw::kExperiments)];
  ASSERT_GT(first_experiment, 0);
  constexpr std::int64_t kFar = std::int64_t{1} << 40;

  struct Damage {
    const char* what;
    std::function<void(std::vector<std::int64_t>&, std::size_t&)> apply;
    bool at_open;  // the error comes at SET_STORE_FILE, else at OPTIMIZE_VARIABLES
  };
  const std::vector<Damage> damages = {
      {"file type code", [](auto& w, auto&) { w[0] = 7; }, true},
      {"REZ entry address", [&](auto& w, auto&) { w[6] = kFar; }, true},
      {"RURIDE entry's count of words",
       [&](auto& w, auto&) { w[static_cast<std::size_t>((ruride - 1) * 512 + 3)] += 5000; }, true},
      {"REZ symbol table address", [&](auto& w, auto&) { w[entry_word(rez, rezh::kSymbolTable)] = kFar; }, true},
      {"block's equilibrium list", [&](auto& w, auto&) { w[entry_word(block, r3h::kEquilibria)] = kFar; }, false},
      {"experiment's value address",
       [&](auto& w, auto&) { w[entry_word(block, first_experiment + exw::kValueWord)] = kFar; }, false},
      {"file cut inside the block",
       [&](auto&, auto& n) { n = static_cast<std::size_t>(block) + 1; }, false},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    std::vector<std::int64_t> words = good;
    std::size_t length = records;
    d.apply(words, length);
    write_store_words(dir_ / "damaged.PAR", words, length);
    const RunResult r = vn("GOTO_MODULE RURIDE\nSET_FIX_VARIABLE 7 3.5\n"
                           "SET_STORE_FILE damaged\n"
                           "OPTIMIZE_VARIABLES 3\n"
                           "LIST_ALL_VARIABLES SCREEN\n"
                           "EXIT\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_FALSE(has(r.out, "Sanitizer")) << r.out;
    EXPECT_FALSE(has(r.out, "runtime error")) << r.out;
    EXPECT_TRUE(has(r.out, "*** ERROR")) << r.out;
    EXPECT_FALSE(has(r.out, "subroutine VA05A")) << r.out;
    const std::string list = from_line(r.out, " == OPTIMIZING VARIABLES ==");
    ASSERT_FALSE(list.empty()) << r.out;
    double v = 0.0;
    if (d.at_open) {
      // The session's own workspace stays: V7 and no variable of the fit.
      EXPECT_TRUE(listed_value(list, "V7 ", v) && v == 3.5) << r.out;
      EXPECT_FALSE(listed_value(list, "V1 ", v)) << r.out;
    } else {
      // The fit's workspace, read at SET_STORE_FILE, as it was saved.
      EXPECT_TRUE(listed_value(list, "V1 ", v) && v == 4000.0) << r.out;
      EXPECT_FALSE(listed_value(list, "V7 ", v)) << r.out;
    }
  }
}

TEST_F(Ruride, TooManyExperimentsIsAnErrorAndTheModuleGoesOn) {
  // 1001 equilibria of two experiments each: 2002 residuals.
  std::string rows;
  for (int k = 0; k < 1001; ++k) rows += std::to_string(600 + k) + "\n";
  std::ofstream(dir_ / "many.POP") << ("TABLE_HEAD 1\nCREATE_NEW_EQUILIBRIUM @@,1\n"
             "SET_CONDITION T=@1 P=101325 N=1 X(SN)=0.5\n"
             "EXPERIMENT X(LIQUID,SN)=0.5:0.01 X(LIQUID,PB)=0.5:0.01\n"
             "TABLE_VALUES\n" + rows + "TABLE_END\nSAVE_WORKSPACES\n");
  const RunResult r = vn(assessed_system() +
                         "SET_OPTIMIZING_VARIABLE 1 5125\n"
                         "CREATE_NEW_STORE_FILE many\n"
                         "COMPILE_EXPERIMENTS many.POP NULL N expfil\n"
                         "OPTIMIZE_VARIABLES 10\n"
                         "LIST_STORE_FILE\n"
                         "EXIT\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(has(r.out, " Use    2002 experiments, maximum is        2000")) << r.out;
  EXPECT_TRUE(has(r.out, "*** ERROR  1692 IN QOPTIM: TOO MANY EXPERIMENTS")) << r.out;
  EXPECT_FALSE(has(r.out, "subroutine VA05A")) << r.out;
  EXPECT_TRUE(has(r.out, " STORE FILE IS :")) << r.out;
}

// Evaluates the experiments of a file once in the alternate mode (MAXFUN 0)
// with the database's own L0.
std::string alternate_session(const std::string& pop) {
  return assessed_system() +
         "SET_FIX_VARIABLE 1 5125\nSET_OPTIMIZING_VARIABLE 2 1.46424\n"
         "CREATE_NEW_STORE_FILE alternate\n"
         "COMPILE_EXPERIMENTS " + std::string(VN_TEST_DATA_DIR) + "/" + pop + " NULL N expfil\n"
         "SET_ALTERNATE_MODE Y\n"
         "OPTIMIZE_VARIABLES 0\n"
         "LIST_ALL_VARIABLES SCREEN\n"
         "READ_RURIDE_WORKSPACES\n"
         "LIST_ALL_VARIABLES SCREEN\n"
         "EXIT\n";
}

TEST_F(Ruride, AlternateModeResidualsOfOneTwoAndThreeFixedPhases) {
  const RunResult r = vn(alternate_session("ruride_alternate.POP"));
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_FALSE(has(r.out, "*** ERROR")) << r.out;
  EXPECT_TRUE(has(r.out, "Alternate calculation is on")) << r.out;
  // One fixed phase: its experiment, calculated normally; two fixed phases
  // of two components: 2 residuals; three: 4.
  EXPECT_TRUE(has(r.out, " Use       7 experiments, maximum is        2000")) << r.out;
  // At the database's own parameters the two-phase equilibrium is an
  // equilibrium: the sum of squares is small.
  EXPECT_TRUE(has(r.out, " THE SUM OF SQUARES HAS CHANGED FROM   0.00000000E+00 TO ")) << r.out;
  // MAXFUN 0 saves nothing: the workspace read back has no statistics.
  EXPECT_EQ(count_of(r.out, " THE SUM OF SQUARES HAS CHANGED"), 1u) << r.out;
}

TEST_F(Ruride, FailedAlternateEquilibriaGiveResidualsOfAHundredTimesTheWeight) {
  const RunResult r = vn(alternate_session("ruride_alternate_failing.POP"));
  EXPECT_EQ(r.status, 0) << r.out;
  // Each phase of the three-phase equilibrium fails on its own; the
  // two-phase one has a degree of freedom left from the start.
  EXPECT_TRUE(has(r.out, "Error 1554 when calculating alternate eq. 1")) << r.out;
  EXPECT_TRUE(has(r.out, "Error 1552 when calculating alternate eq. 2")) << r.out;
  EXPECT_TRUE(has(r.out, " Use       5 experiments, maximum is        2000")) << r.out;
  // 4 residuals of 100 x 2 and one of 100 x 1.
  EXPECT_TRUE(has(r.out, " THE SUM OF SQUARES HAS CHANGED FROM   0.00000000E+00 TO   1.70000000E+05"))
      << r.out;
}

}  // namespace
}  // namespace vn::testing
