// The assessment module at the `vn` prompt: the lead-tin liquid's L0 fitted
// to compositions of liquid and fcc in equilibrium, the variable commands,
// the store file and the listings.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "common/console_host_fixture.hpp"
#include "common/rounding_compare.hpp"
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
  EXPECT_TRUE(vn_test::holds_within_rounding(r.out, "3 X(LIQUID,SN)=0.558951             0.5590"))
      << r.out;
  EXPECT_TRUE(vn_test::holds_within_rounding(r.out, "3 X(FCC_A1,SN)=0.206977             0.2070"))
      << r.out;
  // A continuation after a successful optimization asks first.
  EXPECT_TRUE(has(r.out, " It is safe to CONTINUE only after TOO MANY ITERATIONS")) << r.out;
  EXPECT_TRUE(has(r.out, "Are you sure? /N/:")) << r.out;
  EXPECT_EQ(count_of(r.out, "The following output is provided by subroutine VA05A"), 1u) << r.out;
}

TEST_F(Ruride, VariableCommands) {
  const RunResult r = vn("GOTO_MODULE RURIDE\n"
                         "LIST_ALL_VARIABLES SCREEN\n"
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
  // Before any variable is set the listing says there are none, not a
  // range of them.
  const std::size_t first = r.out.find(" == OPTIMIZING VARIABLES ==");
  const std::size_t second = r.out.find(" == OPTIMIZING VARIABLES ==", first + 1);
  ASSERT_NE(second, std::string::npos) << r.out;
  const std::string fresh = r.out.substr(first, second - first);
  EXPECT_TRUE(has(fresh, "\n NO VARIABLES AVAILABLE\n")) << fresh;
  EXPECT_FALSE(has(fresh, "AVAILABLE VARIABLES ARE")) << fresh;
  const std::string list = r.out.substr(second);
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
  EXPECT_TRUE(vn_test::holds_within_rounding(r.out, "3 X(LIQUID,SN)=0.558951             0.5590"))
      << r.out;
}

// The numbers of a variable's line in the variables listing: value, start
// value, scaling factor and relative standard deviation.
bool listed_numbers(const std::string& out, const std::string& name, std::array<double, 4>& numbers) {
  for (const std::string& line : lines_of(out)) {
    if (line.rfind(" " + name + " ", 0) != 0) continue;
    std::istringstream in(line.substr(name.size() + 1));
    if (in >> numbers[0] >> numbers[1] >> numbers[2] >> numbers[3]) return true;
  }
  return false;
}

// The lens of ruride_lens.tdb: liquid and fcc of A and B, both regular,
// G(LIQUID,A) = 12000 - 10 T and G(LIQUID,B) = 16000 - 10 T against fcc.
// The compositions x(B) of the two phases of a tie-line at T for the
// interaction parameters L (liquid) and Ls (fcc), from the equality of the
// chemical potentials of A and of B, solved by Newton's method.
struct TieLine {
  double liquid = 0.0;
  double fcc = 0.0;
};

TieLine lens_tie_line(double t, double l, double ls) {
  constexpr double kR = 8.31451;
  const double rt = kR * t;
  double xl = 0.5;
  double xs = 0.6;
  for (int it = 0; it < 100; ++it) {
    const double fa = 12000 - 10 * t + rt * std::log((1 - xl) / (1 - xs)) + l * xl * xl - ls * xs * xs;
    const double fb = 16000 - 10 * t + rt * std::log(xl / xs) + l * (1 - xl) * (1 - xl) - ls * (1 - xs) * (1 - xs);
    const double a11 = -rt / (1 - xl) + 2 * l * xl;
    const double a12 = rt / (1 - xs) - 2 * ls * xs;
    const double a21 = rt / xl - 2 * l * (1 - xl);
    const double a22 = -rt / xs + 2 * ls * (1 - xs);
    const double det = a11 * a22 - a12 * a21;
    const double dl = (a22 * fa - a12 * fb) / det;
    const double ds = (a11 * fb - a21 * fa) / det;
    double step = 1.0;
    while (!(xl - step * dl > 0 && xl - step * dl < 1 && xs - step * ds > 0 && xs - step * ds < 1)) step /= 2;
    xl -= step * dl;
    xs -= step * ds;
  }
  return {xl, xs};
}

// The assessment of both interaction parameters from tie-lines at seven
// temperatures, each composition with noise of a known sigma (0.005), and
// two equilibria whose calculation fails: a tie-line at 1700 K, above both
// melting points, where none exists (its calculation fails in the first
// evaluations, those from which the minimiser sets up its derivatives),
// and a tie-line without a temperature, which fails at every evaluation.
// Their experiments keep the residuals of their last successful
// calculation, or of the values they have: the optimiser still reaches the
// least-squares parameters, which this test finds with its own
// Gauss-Newton iteration on the tie-lines above, and lists the failure.
TEST_F(Ruride, LensFitGoesOnPastTieLinesThatFail) {
  constexpr double kTrueLiquid = -3000.0;
  constexpr double kTrueFcc = 5000.0;
  constexpr double kSigma = 0.005;
  const std::vector<double> temperatures = {1250, 1300, 1350, 1400, 1450, 1500, 1550};
  // Standard normal deviates, two for each tie-line.
  const std::vector<double> noise = {0.53, -1.21, 0.18, 0.87, -0.42, -0.95, 1.34,
                                     0.07, -0.66, 0.29, -1.48, 0.71, 0.36, -0.12};
  std::vector<double> data;
  std::ostringstream rows;
  rows.precision(10);
  for (std::size_t k = 0; k < temperatures.size(); ++k) {
    const TieLine exact = lens_tie_line(temperatures[k], kTrueLiquid, kTrueFcc);
    data.push_back(exact.liquid + kSigma * noise[2 * k]);
    data.push_back(exact.fcc + kSigma * noise[2 * k + 1]);
    rows << temperatures[k] << " " << data[2 * k] << " " << data[2 * k + 1] << "\n";
  }
  std::ofstream(dir_ / "lens.POP") << ("TABLE_HEAD 1\nCREATE_NEW_EQUILIBRIUM @@,1\n"
                                       "CHANGE_STATUS PHASE LIQUID FCC_A1=FIX 1\n"
                                       "SET_CONDITION T=@1 P=101325\n"
                                       "EXPERIMENT X(LIQUID,B)=@2:0.005 X(FCC_A1,B)=@3:0.005\n"
                                       "TABLE_VALUES\n" + rows.str() + "1700 0.5 0.5\nTABLE_END\n"
                                       "CREATE_NEW_EQUILIBRIUM 9,1\n"
                                       "CHANGE_STATUS PHASE LIQUID FCC_A1=FIX 1\n"
                                       "SET_CONDITION P=101325\n"
                                       "EXPERIMENT X(LIQUID,B)=0.5:0.005\n"
                                       "SAVE_WORKSPACES\n");

  // The least-squares parameters and their standard deviations.
  auto residuals = [&](double l, double ls) {
    std::vector<double> r;
    for (std::size_t k = 0; k < temperatures.size(); ++k) {
      const TieLine c = lens_tie_line(temperatures[k], l, ls);
      r.push_back((c.liquid - data[2 * k]) / kSigma);
      r.push_back((c.fcc - data[2 * k + 1]) / kSigma);
    }
    return r;
  };
  double p[2] = {kTrueLiquid, kTrueFcc};
  double cov[2][2] = {};
  for (int it = 0; it < 20; ++it) {
    const std::vector<double> r = residuals(p[0], p[1]);
    constexpr double kH = 0.5;
    const std::vector<double> r1p = residuals(p[0] + kH, p[1]), r1m = residuals(p[0] - kH, p[1]);
    const std::vector<double> r2p = residuals(p[0], p[1] + kH), r2m = residuals(p[0], p[1] - kH);
    double a[2][2] = {}, b[2] = {};
    for (std::size_t k = 0; k < r.size(); ++k) {
      const double j[2] = {(r1p[k] - r1m[k]) / (2 * kH), (r2p[k] - r2m[k]) / (2 * kH)};
      for (int u = 0; u < 2; ++u) {
        b[u] += j[u] * r[k];
        for (int v = 0; v < 2; ++v) a[u][v] += j[u] * j[v];
      }
    }
    const double det = a[0][0] * a[1][1] - a[0][1] * a[1][0];
    cov[0][0] = a[1][1] / det;
    cov[1][1] = a[0][0] / det;
    cov[0][1] = cov[1][0] = -a[0][1] / det;
    p[0] -= cov[0][0] * b[0] + cov[0][1] * b[1];
    p[1] -= cov[1][0] * b[0] + cov[1][1] * b[1];
  }
  const double sigma[2] = {std::sqrt(cov[0][0]), std::sqrt(cov[1][1])};
  // The data are such that the least-squares parameters lie within one
  // standard deviation of the true ones.
  ASSERT_LT(std::abs(p[0] - kTrueLiquid), sigma[0]);
  ASSERT_LT(std::abs(p[1] - kTrueFcc), sigma[1]);

  const RunResult r = vn("GOTO_MODULE TDB\nSWITCH_DATABASE USER " + std::string(VN_TEST_DATA_DIR) +
                         "/ruride_lens.tdb\nDEFINE_ELEMENTS A B\nGET_DATA\nGOTO_MODULE RURIDE\n"
                         "ENTER_PARAMETER G(LIQUID,A,B;0) 298.15 V1; 6000 N\n"
                         "ENTER_PARAMETER G(FCC_A1,A,B;0) 298.15 V2; 6000 N\n"
                         "CREATE_NEW_STORE_FILE lens\n"
                         "COMPILE_EXPERIMENTS lens.POP NULL N expfil\n"
                         "SET_OPTIMIZING_VARIABLE 1 -1000\n"
                         "SET_OPTIMIZING_VARIABLE 2 2000\n"
                         "SET_OPTIMIZING_CONDITION N Y 1 1E-4 100 100 1E-4 1E-14\n"
                         "OPTIMIZE_VARIABLES 100\n"
                         "LIST_RESULT C SCREEN\n"
                         "EXIT\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(has(r.out, " Use      17 experiments, maximum is        2000")) << r.out;
  EXPECT_TRUE(has(r.out, " ERROR OCCURED IN BLOCK NUMBER   1, EQUILIBRIUM NUMBER     8")) << r.out;
  EXPECT_TRUE(has(r.out, " ERROR OCCURED IN BLOCK NUMBER   1, EQUILIBRIUM NUMBER     9")) << r.out;
  const std::string result = from_line(r.out, "OUTPUT FROM  Z E V I R E.");
  EXPECT_TRUE(has(result, " Error occured while calculating some equilibria, listing not reliable")) << r.out;
  std::array<double, 4> v1{};
  std::array<double, 4> v2{};
  ASSERT_TRUE(listed_numbers(result, "V1 ", v1)) << r.out;
  ASSERT_TRUE(listed_numbers(result, "V2 ", v2)) << r.out;
  // Within one standard deviation of the true parameters, at the
  // least-squares parameters, with their standard deviations (the listed
  // relative ones times the scaling factors).
  EXPECT_LT(std::abs(v1[0] - kTrueLiquid), sigma[0]) << r.out;
  EXPECT_LT(std::abs(v2[0] - kTrueFcc), sigma[1]) << r.out;
  EXPECT_NEAR(v1[0], p[0], 0.02 * sigma[0]) << r.out;
  EXPECT_NEAR(v2[0], p[1], 0.02 * sigma[1]) << r.out;
  EXPECT_NEAR(std::abs(v1[3] * v1[2]), sigma[0], 0.05 * sigma[0]) << r.out;
  EXPECT_NEAR(std::abs(v2[3] * v2[2]), sigma[1], 0.05 * sigma[1]) << r.out;
}

// A session that compiles the experiments of the Pb-Sn fit, sets two
// variables and saves its workspaces in the store file `name`.PAR.
std::string saved_fit(const std::string& name) {
  return assessed_system() + "CREATE_NEW_STORE_FILE " + name + "\n"
         "COMPILE_EXPERIMENTS " + pop_file() + " NULL N expfil\n"
         "SET_OPTIMIZING_VARIABLE 1 4000\n"
         "SET_OPTIMIZING_VARIABLE 2 1\n"
         "SAVE_RURIDE_WORKSPACES\n"
         "EXIT\n";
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
// and a text length inside the saved REZ workspace, inside an experiment
// block (an equilibrium link, an experiment's value address, a phase's
// matrix dimension and Gibbs-energy addition), and a file cut short.
// Each ends SET_STORE_FILE or OPTIMIZE_VARIABLES with an error, the live
// workspaces as they were, and the next command works.
TEST_F(Ruride, DamagedStoreFilesGiveAnErrorAndTheSessionGoesOn) {
  const RunResult made = vn(saved_fit("good"));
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
  const std::int64_t first_phase = good[entry_word(block, first_eq + eqw::kPhases)];
  ASSERT_GT(first_phase, 0);
  // The first chemical potential of a component (potential kind 7) and the
  // first component.
  std::int64_t first_potential = 0;
  for (std::int64_t p = good[entry_word(block, first_eq + eqw::kPotentials)];
       p > 0 && first_potential == 0; p = good[entry_word(block, p)]) {
    if (good[entry_word(block, p + ptw::kKind)] == 7) first_potential = p;
  }
  ASSERT_GT(first_potential, 0);
  const std::int64_t first_component = good[entry_word(block, first_eq + eqw::kComponents)];
  ASSERT_GT(first_component, 0);
  // The REZ workspace's first information record names the database.
  ASSERT_GT(good[entry_word(rez, rezh::kInfoChain)], 0);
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
      {"length of the REZ database name",
       [&](auto& w, auto&) { w[entry_word(rez, w[entry_word(rez, rezh::kInfoChain)] + 2)] += kFar; }, true},
      {"block's equilibrium list", [&](auto& w, auto&) { w[entry_word(block, r3h::kEquilibria)] = kFar; }, false},
      {"experiment's value address",
       [&](auto& w, auto&) { w[entry_word(block, first_experiment + exw::kValueWord)] = kFar; }, false},
      {"phase's matrix dimension",
       [&](auto& w, auto&) { w[entry_word(block, first_phase + zpw::kMatrixDimension)] = kFar; }, false},
      {"phase's Gibbs-energy addition",
       [&](auto& w, auto&) { w[entry_word(block, first_phase + zpw::kAdditionKind)] = kFar; }, false},
      {"element number of a component's potential",
       [&](auto& w, auto&) { w[entry_word(block, first_potential + ptw::kComponent)] = 600; }, false},
      {"element number of a component",
       [&](auto& w, auto&) { w[entry_word(block, first_component + cmw::kElement)] = 600; }, false},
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
    EXPECT_FALSE(has(r.out, "DSTOP")) << r.out;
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

// A file that SET_STORE_FILE refuses (here one of another type) leaves
// the store file as it was: the fit that follows saves its result into the
// file set before, the refused file is untouched; with none set before,
// the fit's first save fails with the file error instead of fitting
// into nothing.
TEST_F(Ruride, ARefusedStoreFileLeavesTheStoreFileAsItWas) {
  const RunResult made = vn(saved_fit("good"));
  ASSERT_EQ(made.status, 0) << made.out;
  std::vector<std::int64_t> words = store_words(dir_ / "good.PAR");
  words[0] = 7;  // the file-type code of another kind of store file
  write_store_words(dir_ / "wrong.PAR", words, words.size() / 512);
  const std::string wrong_before = read_file(dir_ / "wrong.PAR");

  const RunResult r = vn("GOTO_MODULE RURIDE\nSET_STORE_FILE good\nSET_STORE_FILE wrong\n"
                         "LIST_STORE_FILE\nOPTIMIZE_VARIABLES 30\nEXIT\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(count_of(r.out, "*** ERROR  1643 IN FSOPEN: WRONG TYPE OF FILE"), 1u) << r.out;
  EXPECT_EQ(count_of(r.out, "*** ERROR"), 1u) << r.out;
  EXPECT_TRUE(has(r.out, " STORE FILE IS :" + (dir_ / "good.PAR").string() + " ")) << r.out;
  EXPECT_EQ(read_file(dir_ / "wrong.PAR"), wrong_before);
  // The fitted values are in the file set before.
  const RunResult back = vn("GOTO_MODULE RURIDE\nSET_STORE_FILE good\nLIST_ALL_VARIABLES SCREEN\nEXIT\n");
  const std::string list = from_line(back.out, " == OPTIMIZING VARIABLES ==");
  double v1 = 0.0;
  ASSERT_TRUE(listed_value(list, "V1 ", v1)) << back.out;
  EXPECT_NE(v1, 4000.0) << back.out;

  const RunResult alone = vn("GOTO_MODULE RURIDE\nSET_STORE_FILE wrong\nOPTIMIZE_VARIABLES 3\nEXIT\n");
  EXPECT_EQ(alone.status, 0) << alone.out;
  EXPECT_TRUE(has(alone.out, "*** ERROR  1643 IN FSOPEN: WRONG TYPE OF FILE")) << alone.out;
  EXPECT_TRUE(has(alone.out, "IN FSWRIT: FILE SYSTEM ERROR")) << alone.out;
  EXPECT_FALSE(has(alone.out, "subroutine VA05A")) << alone.out;
  EXPECT_EQ(read_file(dir_ / "wrong.PAR"), wrong_before);
}

// Store files of a fit with one word changed, drawn from a fixed seed in
// turn in the REZ workspace, the RURIDE workspace and the experiment block:
// one session reads them all, each refused with an error or used whole,
// never the fatal stop; the sound file then optimises as before.
TEST_F(Ruride, StoreFilesWithARandomWordChangedAreRefusedOrRead) {
  const RunResult made = vn(saved_fit("good"));
  ASSERT_EQ(made.status, 0) << made.out;
  const std::vector<std::int64_t> good = store_words(dir_ / "good.PAR");
  const std::size_t records = good.size() / 512;
  // The first entry of lists 1 to 3 (file header words 4, 7, 10) and the
  // words each stores (word 4 of its header record), from the next record.
  struct Part {
    std::int64_t first_word;
    std::int64_t words;
  };
  std::vector<Part> parts;
  for (const std::size_t head : {3u, 6u, 9u}) {
    const std::int64_t entry = good[head];
    ASSERT_GT(entry, 1);
    const std::int64_t words = good[static_cast<std::size_t>((entry - 1) * 512 + 3)];
    ASSERT_GT(words, 0);
    parts.push_back({entry * 512, words});
  }
  std::mt19937_64 rng(203);
  constexpr int kFiles = 24;
  std::string input = "GOTO_MODULE RURIDE\n";
  for (int i = 0; i < kFiles; ++i) {
    const Part& part = parts[static_cast<std::size_t>(i) % parts.size()];
    std::vector<std::int64_t> words = good;
    const std::int64_t k = std::uniform_int_distribution<std::int64_t>(0, part.words - 1)(rng);
    std::int64_t& w = words[static_cast<std::size_t>(part.first_word + k)];
    const std::int64_t changed[] = {-1, 0, std::int64_t{1} << 40, w + 1, w + 600};
    w = changed[std::uniform_int_distribution<int>(0, 4)(rng)];
    const std::string name = "damaged" + std::to_string(i);
    write_store_words(dir_ / (name + ".PAR"), words, records);
    input += "SET_STORE_FILE " + name + "\nOPTIMIZE_VARIABLES 1\n";
  }
  input += "SET_STORE_FILE good\nOPTIMIZE_VARIABLES 3\nLIST_ALL_VARIABLES SCREEN\nEXIT\n";
  const RunResult r = vn(input);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_FALSE(has(r.out, "DSTOP")) << r.out;
  EXPECT_FALSE(has(r.out, "Sanitizer")) << r.out;
  EXPECT_FALSE(has(r.out, "runtime error")) << r.out;
  const std::string list = from_line(r.out, " == OPTIMIZING VARIABLES ==");
  double v = 0.0;
  EXPECT_TRUE(listed_value(list, "V1 ", v)) << r.out;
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
