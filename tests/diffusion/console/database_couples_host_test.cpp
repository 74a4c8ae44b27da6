// Couples typed at the `vn` prompt on systems as a database gives them:
// phases that no region holds, and a region whose phase is the disordered
// part of an ordered phase.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/console_host_fixture.hpp"
#include "common/test_helpers.hpp"
#include "diffusion/classic/one_region_fixture.hpp"

namespace vn::testing {
namespace {

using DatabaseCouples = ConsoleHost;

// The ideal binary with a second phase BETA, 20 kJ/mol above ALPHA, that
// no region holds and that has no mobility data.
const std::string kTwoPhaseBinaryTdb = std::string(kIdealBinaryTdb) +
                                       " PHASE BETA % 1 1 !\n"
                                       " CONSTITUENT BETA :A,B : !\n"
                                       " PARAMETER G(BETA,A;0) 298.15 20000; 6000 N !\n"
                                       " PARAMETER G(BETA,B;0) 298.15 20000; 6000 N !\n";

// The table of X(ALPHA,B) over the distance at the end time, as
// (distance, value) rows.
std::vector<std::pair<double, double>> table_rows(const std::filesystem::path& file) {
  std::vector<std::pair<double, double>> rows;
  std::istringstream lines(read_file(file));
  for (std::string line; std::getline(lines, line);) {
    std::istringstream row(line);
    double x = 0.0, y = 0.0;
    if (row >> x >> y) rows.emplace_back(x, y);
  }
  return rows;
}

// A homogenization run of the ALPHA couple while BETA, and with the
// utilities' ghost phase a third phase, is in no region: the phase-set
// check names every phase of the system and lets the run go on; the step
// spreads as the error function (interdiffusion coefficient 1e-14 m2/s).
TEST_F(DatabaseCouples, AHomogenizationRunPassesThePhaseSetCheckWithPhasesInNoRegion) {
  const std::string tdb = (dir_ / "ab.tdb").string();
  std::ofstream(tdb) << kTwoPhaseBinaryTdb;
  for (const bool with_ghost : {false, true}) {
    SCOPED_TRACE(with_ghost ? "with the ghost phase" : "BETA alone");
    const std::string table = (dir_ / "ab.tab").string();
    std::string blanks;
    for (int i = 0; i < 20; ++i) blanks += " N";
    const RunResult r = vn(
        "GOTO_MODULE TDB\nSWITCH_DATABASE USER " + tdb +
        "\nDEFINE_ELEMENTS A B\nGET_DATA\n"
        "GOTO_MODULE DIFFUSION\n"
        "ENTER_REGION R\n"
        "ENTER_GRID_COORDINATES R 1E-4 LINEAR 21\n"
        "ENTER_PHASE_IN_REGION ACTIVE R MATRIX ALPHA\n"
        "ENTER_COMPOSITIONS R ALPHA A MOLE_FRACTION B FUNCTION 0.2+0.1*SIGN(X-4.75E-5);\n"
        "SET_CONDITION GLOBAL T 0 1000; * N\n"
        "SET_SIMULATION_TIME 1E4 YES 1E3 1E-4 1E-7\n"
        "HOMOGENIZATION_MODEL Y Y\n" +
        (with_ghost ? "UTILITIES_HOMOGENIZATION N N N Y" + blanks + "\n" : std::string()) +
        "SIMULATE_REACTION Y\n"
        "POST_PROCESSOR\n"
        "SET_DIAGRAM_AXIS X DISTANCE GLOBAL\n"
        "ENTER_SYMBOL TABLE TB X(ALPHA,B)\n"
        "SET_PLOT_CONDITION TIME 1E4\n"
        "TABULATE TB " + table + "\nBACK\nEXIT\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_FALSE(has(r.out, "Error checking phase set")) << r.out;
    EXPECT_FALSE(has(r.out, "IN WSINIT")) << r.out;
    if (with_ghost) {
      EXPECT_TRUE(has(r.out, "PHASE ZZVOLKEN_GHOST ENTERED")) << r.out;
    }
    EXPECT_TRUE(has(r.out, "TIMESTEP AT    10000.000000000 SELECTED")) << r.out;
    const auto rows = table_rows(table);
    ASSERT_EQ(rows.size(), 21u) << r.out;
    const double spread = 2.0 * std::sqrt(1e-14 * 1e4);
    for (const auto& [x, y] : rows) {
      EXPECT_NEAR(y, 0.2 + 0.1 * std::erf((x - 47.5e-6) / spread), 0.01) << x;
    }
  }
}

// BETA has no mobility data: a run of a region of BETA says once that
// nothing diffuses there; the run of ALPHA says nothing of the kind.
TEST_F(DatabaseCouples, ARegionWithoutMobilityDataIsNamedOnce) {
  const std::string tdb = (dir_ / "ab.tdb").string();
  std::ofstream(tdb) << kTwoPhaseBinaryTdb;
  for (const std::string phase : {"BETA", "ALPHA"}) {
    SCOPED_TRACE(phase);
    const RunResult r = vn("GOTO_MODULE TDB\nSWITCH_DATABASE USER " + tdb +
                           "\nDEFINE_ELEMENTS A B\nGET_DATA\n"
                           "GOTO_MODULE DIFFUSION\n"
                           "ENTER_REGION R\n"
                           "ENTER_GRID_COORDINATES R 1E-4 LINEAR 11\n"
                           "ENTER_PHASE_IN_REGION ACTIVE R MATRIX " + phase + "\n"
                           "ENTER_COMPOSITIONS R " + phase + " A MOLE_FRACTION B FUNCTION "
                           "0.2+0.1*SIGN(X-4.5E-5);\n"
                           "SET_CONDITION GLOBAL T 0 1000; * N\n"
                           "SET_SIMULATION_TIME 100 YES 100 1E-4 1E-7\n"
                           "SIMULATE_REACTION Y\nEXIT\n");
    EXPECT_EQ(r.status, 0) << r.out;
    const std::string said = "NO MOBILITY DATA FOR ANY PHASE OF REGION R: NO ELEMENT DIFFUSES THERE";
    std::size_t count = 0;
    for (const std::string& line : lines_of(r.out)) count += has(line, said) ? 1 : 0;
    EXPECT_EQ(count, phase == "BETA" ? 1u : 0u) << r.out;
  }
}

// The numbers of the LIST_PROFILES table of region R, five to a grid point
// (coordinate, NP and X of AL, CR and NI).
std::vector<std::vector<double>> profile_rows(const std::string& out) {
  std::vector<std::vector<double>> rows;
  const std::size_t head = out.find(" COORDINATE ");
  if (head == std::string::npos) return rows;
  const std::size_t end = out.find("INTERFACE AT", head);
  std::istringstream table(out.substr(head, end - head));
  std::vector<double> numbers;
  for (std::string word; table >> word;) {
    char* stop = nullptr;
    const double v = std::strtod(word.c_str(), &stop);
    if (stop != word.c_str() && *stop == '\0') numbers.push_back(v);
  }
  for (std::size_t k = 0; k + 5 <= numbers.size(); k += 5) {
    rows.emplace_back(numbers.begin() + static_cast<std::ptrdiff_t>(k),
                      numbers.begin() + static_cast<std::ptrdiff_t>(k + 5));
  }
  return rows;
}

// The γ couple of nicral_kawin.tdb typed at the prompt: the file with the
// selection commands `selection` before GET_DATA, a region R of FCC_A1 of
// 2 mm on `points` points with the step at 1 mm, and the profiles of Cr
// and Al in `type` (left | right values).
std::string nicral_couple(const std::string& selection, int points, const std::string& type,
                          const std::string& cr, const std::string& al) {
  return "GOTO_MODULE TDB\nSWITCH_DATABASE USER " + std::string(VN_SHARED_TDB_DIR) +
         "/nicral_kawin.tdb\nDEFINE_ELEMENTS NI CR AL\n" + selection + "GET_DATA\n"
         "GOTO_MODULE DIFFUSION\n"
         "ENTER_REGION R\n"
         "ENTER_GRID_COORDINATES R 2E-3 LINEAR " + std::to_string(points) + "\n"
         "ENTER_PHASE_IN_REGION ACTIVE R MATRIX FCC_A1\n"
         "ENTER_COMPOSITIONS R FCC_A1 NI " + type + " CR FUNCTION " + cr + "*HS(X-1E-3);\n"
         "AL FUNCTION " + al + "*HS(X-1E-3);\n";
}
// The γ couple in mole fractions, Ni-7.7Cr-5.4Al | Ni-35.9Cr-6.2Al.
std::string nicral_mole_couple(const std::string& selection, int points) {
  return nicral_couple(selection, points, "MOLE_FRACTION", "0.077+0.282", "0.054+0.008");
}

// nicral_kawin.tdb read whole holds FCC_A1 as the disordered part of
// FCC_L12: the composition of an FCC_A1 matrix entered as weight fractions
// is stored, and its mole fractions are those the molar masses give.
TEST_F(DatabaseCouples, CompositionsOfTheDisorderedPartOfAnOrderedPhaseAreEntered) {
  const RunResult r = vn(nicral_couple("", 5, "WEIGHT_FRACTION", "0.071+0.259", "0.026+0.004") +
                         "LIST_PROFILES ,,,,,,\nEXIT\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_FALSE(has(r.out, "ERROR")) << r.out;
  const auto rows = profile_rows(r.out);
  ASSERT_EQ(rows.size(), 5u) << r.out;
  const double mass[3] = {26.982, 51.996, 58.69};  // AL, CR, NI
  for (const auto& row : rows) {
    const bool right = row[0] >= 1e-3;
    const double w[3] = {right ? 0.030 : 0.026, right ? 0.330 : 0.071, 0.0};
    const double moles[3] = {w[0] / mass[0], w[1] / mass[1], (1.0 - w[0] - w[1]) / mass[2]};
    const double total = moles[0] + moles[1] + moles[2];
    EXPECT_NEAR(row[1], 1.0, 1e-6) << row[0];
    for (int e = 0; e < 3; ++e) EXPECT_NEAR(row[2 + e], moles[e] / total, 1e-5) << row[0] << " " << e;
  }
}

// The columns (distance, X(FCC_A1,CR), X(FCC_A1,AL)) of a table of the
// nicral couple.
std::vector<std::vector<double>> nicral_columns(const std::filesystem::path& file) {
  std::vector<std::vector<double>> rows;
  std::istringstream lines(read_file(file));
  for (std::string line; std::getline(lines, line);) {
    std::istringstream row(line);
    double x = 0.0, cr = 0.0, al = 0.0;
    if (row >> x >> cr >> al) rows.push_back({x, cr, al});
  }
  return rows;
}

// The nicral couple on `points` points at 1473.15 K run to `end` seconds
// in steps of at most `largest_step` with `model` before the run, and its
// Cr and Al profiles at the end tabulated into `table`.
std::string nicral_run(const std::string& selection, int points, const std::string& end,
                       const std::string& largest_step, const std::string& model,
                       const std::string& table) {
  return nicral_mole_couple(selection, points) +
         "SET_CONDITION GLOBAL T 0 1473.15; * N\n"
         "SET_SIMULATION_TIME " + end + " YES " + largest_step + " 1E-4 1E-7\n" + model +
         "SIMULATE_REACTION Y\n"
         "POST_PROCESSOR\n"
         "SET_DIAGRAM_AXIS X DISTANCE GLOBAL\n"
         "ENTER_SYMBOL TABLE TB X(FCC_A1,CR) X(FCC_A1,AL)\n"
         "SET_PLOT_CONDITION TIME " + end + "\n"
         "TABULATE TB " + table + "\nBACK\nEXIT\n";
}

// The γ couple of nicral_kawin.tdb (1473.15 K, 2 mm, Ni-7.7Cr-5.4Al |
// Ni-35.9Cr-6.2Al in mole fractions) run with either model on the file as
// read, where FCC_A1 is the disordered part of FCC_L12 and the equilibria
// know it only as FCC_L12, gives the profile of the same run with FCC_A1
// alone.
TEST_F(DatabaseCouples, TheRunOfTheDisorderedPartMatchesTheRunOfThePhaseAlone) {
  for (const std::string model : {"", "HOMOGENIZATION_MODEL Y Y\n"}) {
    SCOPED_TRACE(model.empty() ? "classic model" : "homogenization model");
    const std::string whole = (dir_ / "whole.tab").string();
    const std::string alone = (dir_ / "alone.tab").string();
    const RunResult read = vn(nicral_run("", 21, "3.6E4", "3.6E3", model, whole));
    const RunResult a1 =
        vn(nicral_run("REJECT PHASES *\nRESTORE PHASES FCC_A1\n", 21, "3.6E4", "3.6E3", model, alone));
    EXPECT_EQ(read.status, 0) << read.out;
    EXPECT_FALSE(has(read.out, "ERROR")) << read.out;
    EXPECT_EQ(has(read.out, "STARTING SIMULATION USING HOMOGENIZATION MODEL"), !model.empty()) << read.out;
    EXPECT_FALSE(has(read.out, "is stable but not entered")) << read.out;
    EXPECT_TRUE(has(read.out, "TIMESTEP AT    36000.000000000 SELECTED")) << read.out;
    const auto got = nicral_columns(whole);
    const auto want = nicral_columns(alone);
    ASSERT_GE(want.size(), 21u) << a1.out;
    ASSERT_EQ(got.size(), want.size()) << read.out;
    double spread = 0.0;  // how far the run moved the profile from the step
    for (std::size_t k = 0; k < got.size(); ++k) {
      EXPECT_NEAR(got[k][0], want[k][0], 1e-12);
      EXPECT_NEAR(got[k][1], want[k][1], 1e-6) << got[k][0];
      EXPECT_NEAR(got[k][2], want[k][2], 1e-6) << got[k][0];
      spread = std::max(spread, std::abs(got[k][1] - (got[k][0] < 1e-3 ? 0.077 : 0.359)));
    }
    EXPECT_GT(spread, 0.01);
  }
}

// The couple of nicral_kawin.tdb as read with `matrix` the matrix of its
// one region FCC (2 mm on the grid `grid`, Ni-7.7Cr-5.4Al |
// Ni-35.9Cr-6.2Al, a grid point at 1 mm taking the right value), run for
// an hour at 1473.15 K with `model` before the run, and X(matrix,CR),
// X(matrix,AL) at the end tabulated into `table`.
std::string nicral_matrix_run(const std::string& matrix, const std::string& model,
                              const std::string& table, const std::string& grid = "LINEAR 21") {
  return "GOTO_MODULE TDB\nSWITCH_DATABASE USER " + std::string(VN_SHARED_TDB_DIR) +
         "/nicral_kawin.tdb\nDEFINE_ELEMENTS NI CR AL\nGET_DATA\n"
         "GOTO_MODULE DIFFUSION\n"
         "ENTER_REGION FCC\n"
         "ENTER_GRID_COORDINATES FCC 2E-3 " + grid + "\n"
         "ENTER_PHASE_IN_REGION ACTIVE FCC MATRIX " + matrix + "\n"
         "ENTER_COMPOSITIONS FCC " + matrix + " NI MOLE_FRACTION CR FUNCTION 0.218+0.141*SIGN(X-1E-3);\n"
         "AL FUNCTION 0.058+0.004*SIGN(X-1E-3);\n"
         "SET_CONDITION GLOBAL T 0 1473.15; * N\n"
         "SET_SIMULATION_TIME 3600 YES 360 1E-4 1E-7\n" + model +
         "SIMULATE_REACTION Y\n"
         "POST_PROCESSOR\n"
         "SET_DIAGRAM_AXIS X DISTANCE GLOBAL\n"
         "ENTER_SYMBOL TABLE TB X(" + matrix + ",CR) X(" + matrix + ",AL)\n"
         "SET_PLOT_CONDITION TIME 3600\n"
         "TABULATE TB " + table + "\nBACK\nEXIT\n";
}

// Column `column` of the rows of a table at x, taken on the straight line
// between the rows around it.
double table_at(const std::vector<std::vector<double>>& rows, double x, std::size_t column) {
  std::size_t k = 1;
  while (k + 1 < rows.size() && rows[k][0] < x) ++k;
  const double t = (x - rows[k - 1][0]) / (rows[k][0] - rows[k - 1][0]);
  return rows[k - 1][column] + t * (rows[k][column] - rows[k - 1][column]);
}

// FCC_L12 as the matrix of a classic run: the ordered phase borrows the
// mobilities of its disordered part FCC_A1 and, as a complex phase, gets a
// branch of the interpolation scheme. The run reaches its end time with
// the host alive and gives the profiles of the run of FCC_A1 itself.
TEST_F(DatabaseCouples, AnOrderedMatrixThatBorrowsItsMobilitiesRunsInTheClassicModel) {
  const std::string ordered = (dir_ / "ordered.tab").string();
  const std::string disordered = (dir_ / "disordered.tab").string();
  const RunResult c = vn(nicral_matrix_run("FCC_L12", "", ordered));
  const RunResult a1 = vn(nicral_matrix_run("FCC_A1", "", disordered));
  for (const RunResult* r : {&c, &a1}) {
    EXPECT_EQ(r->status, 0) << r->out;
    EXPECT_FALSE(has(r->out, "ERROR")) << r->out;
    EXPECT_FALSE(has(r->out, "SWITCHING TO")) << r->out;
    EXPECT_TRUE(has(r->out, "TIMESTEP AT     3600.000000000 SELECTED")) << r->out;
  }
  EXPECT_FALSE(has(c.out, "DSTOP")) << c.out;
  const auto got = nicral_columns(ordered);
  const auto alone = nicral_columns(disordered);
  ASSERT_GE(got.size(), 21u) << c.out;
  ASSERT_EQ(got.size(), alone.size()) << a1.out;
  double spread = 0.0;  // how far the run moved the profile from the step
  for (std::size_t k = 0; k < got.size(); ++k) {
    EXPECT_NEAR(got[k][0], alone[k][0], 1e-12);
    EXPECT_NEAR(got[k][1], alone[k][1], 1e-3) << got[k][0];
    EXPECT_NEAR(got[k][2], alone[k][2], 1e-3) << got[k][0];
    if (std::abs(got[k][0] - 1e-3) > 1e-9) {
      spread = std::max(spread, std::abs(got[k][1] - (got[k][0] < 1e-3 ? 0.077 : 0.359)));
    }
  }
  EXPECT_GT(spread, 0.05);
}

// The ordered couple in both models on a grid that resolves its one-hour
// profile: 5 um apart over the 0.1 mm about the step, widening
// geometrically towards the ends, 1 mm midway between two points (so the
// step of the initial profile lies at 1 mm). The hour moves matter over
// sqrt(D t) = 11 um only, so the 0.1 mm spacing of 21 even points holds
// the whole profile within one interval: there the classic model's point
// values and the homogenization model's averages over 0.1 mm control
// volumes differ by 0.027 in X(CR) through the discretisation alone. Here
// the two agree within 1e-3, and both follow the error-function solution
// of a constant interdiffusion coefficient: the tracer coefficient
// exp(MQ(FCC_A1&CR)/RT) of Cr at the mean composition, worked out below
// from the file's parameters. That closed form leaves out the
// thermodynamic factor (near 1 here) and the rise of D towards the Cr-rich
// side, which keep the runs within 0.01 of it, not closer.
TEST_F(DatabaseCouples, BothModelsGiveTheOrderedCoupleOnAGridThatResolvesTheStep) {
  const std::string grid =
      "SUB_REGION 9.475E-4 6 GEOMETRIC 0.2938572 1.0475E-3 20 LINEAR 2E-3 6 GEOMETRIC 3.4030129";
  const std::string classic = (dir_ / "classic.tab").string();
  const std::string homogenization = (dir_ / "homogenization.tab").string();
  const RunResult c = vn(nicral_matrix_run("FCC_L12", "", classic, grid));
  const RunResult h = vn(nicral_matrix_run("FCC_L12", "HOMOGENIZATION_MODEL Y Y\n", homogenization, grid));
  for (const RunResult* r : {&c, &h}) {
    EXPECT_EQ(r->status, 0) << r->out;
    EXPECT_FALSE(has(r->out, "ERROR")) << r->out;
    EXPECT_FALSE(has(r->out, "SWITCHING TO")) << r->out;
    EXPECT_TRUE(has(r->out, "TIMESTEP AT     3600.000000000 SELECTED")) << r->out;
  }
  EXPECT_TRUE(has(h.out, "STARTING SIMULATION USING HOMOGENIZATION MODEL")) << h.out;
  const auto points = nicral_columns(classic);
  const auto volumes = nicral_columns(homogenization);
  ASSERT_GE(points.size(), 32u) << c.out;
  ASSERT_EQ(volumes.size(), 32u) << h.out;

  const double rt = 8.31451 * 1473.15;
  const double al = 0.058, cr = 0.218, ni = 0.724;
  const double q = al * (-261700.0 + rt * std::log(0.64)) + cr * (-235000.0 - 82.0 * 1473.15) +
                   ni * (-287000.0 - 64.4 * 1473.15) + al * cr * 487000.0 - al * ni * 118000.0 -
                   cr * ni * 68000.0;
  const double width = 2.0 * std::sqrt(std::exp(q / rt) * 3600.0);  // 2 sqrt(D t), D = 3.6e-14 m2/s
  auto error_function_profile = [&](double x) { return 0.077 + 0.141 * std::erfc((1e-3 - x) / width); };

  double spread = 0.0;  // how far the run moved the profile from the step
  for (const auto& row : volumes) {
    EXPECT_NEAR(row[1], table_at(points, row[0], 1), 1e-3) << row[0];
    EXPECT_NEAR(row[2], table_at(points, row[0], 2), 1e-3) << row[0];
    EXPECT_NEAR(row[1], error_function_profile(row[0]), 0.01) << row[0];
    spread = std::max(spread, std::abs(row[1] - (row[0] < 1e-3 ? 0.077 : 0.359)));
  }
  for (const auto& row : points) EXPECT_NEAR(row[1], error_function_profile(row[0]), 0.01) << row[0];
  EXPECT_GT(spread, 0.1);
}

// A region holding FCC_A1 and FCC_L12 in one composition set would hold
// one phase twice in the equilibria: the homogenization run says so and
// does not start.
TEST_F(DatabaseCouples, TheHomogenizationModelRefusesADisorderedPartBesideItsOrderedPhase) {
  std::string input = nicral_mole_couple("", 11);
  const std::string matrix = "ENTER_PHASE_IN_REGION ACTIVE R MATRIX FCC_A1\n";
  input.insert(input.find(matrix) + matrix.size(), "ENTER_PHASE_IN_REGION ACTIVE R SPHEROID FCC_L12\n");
  const RunResult r = vn(input +
                         "SET_CONDITION GLOBAL T 0 1473.15; * N\n"
                         "SET_SIMULATION_TIME 3.6E3 YES 3.6E3 1E-4 1E-7\n"
                         "HOMOGENIZATION_MODEL Y Y\n"
                         "SIMULATE_REACTION Y\nEXIT\n");
  EXPECT_TRUE(has(r.out, "FCC_A1 IS THE DISORDERED PART OF FCC_L12\n"
                         " BOTH IN ONE COMPOSITION SET NOT POSSIBLE WITH HOMOGENIZATION MODEL"))
      << r.out;
  EXPECT_TRUE(has(r.out, "ERROR  1234 IN WSINIT")) << r.out;
  EXPECT_FALSE(has(r.out, "TIMESTEP AT")) << r.out;
}

// The two models on the file as read, 100 h on 101 points: the profiles
// agree within what the grid resolves (the classic profile taken between
// its grid points where the grids differ).
TEST_F(DatabaseCouples, TheClassicAndHomogenizationModelsAgreeOnTheDisorderedPart) {
  const std::string classic = (dir_ / "classic.tab").string();
  const std::string homogenization = (dir_ / "homogenization.tab").string();
  const RunResult c = vn(nicral_run("", 101, "3.6E5", "3.6E4", "", classic));
  const RunResult h = vn(nicral_run("", 101, "3.6E5", "3.6E4", "HOMOGENIZATION_MODEL Y Y\n", homogenization));
  EXPECT_FALSE(has(c.out, "ERROR")) << c.out;
  EXPECT_FALSE(has(h.out, "ERROR")) << h.out;
  EXPECT_TRUE(has(h.out, "STARTING SIMULATION USING HOMOGENIZATION MODEL")) << h.out;
  const auto want = nicral_columns(classic);
  const auto got = nicral_columns(homogenization);
  ASSERT_GE(want.size(), 101u) << c.out;
  ASSERT_EQ(got.size(), 101u) << h.out;
  auto classic_at = [&](double x, std::size_t column) {
    std::size_t k = 1;
    while (k + 1 < want.size() && want[k][0] < x) ++k;
    const double t = (x - want[k - 1][0]) / (want[k][0] - want[k - 1][0]);
    return want[k - 1][column] + t * (want[k][column] - want[k - 1][column]);
  };
  for (const auto& row : got) {
    EXPECT_NEAR(row[1], classic_at(row[0], 1), 3e-4) << row[0];
    EXPECT_NEAR(row[2], classic_at(row[0], 2), 3e-4) << row[0];
  }
}

}  // namespace
}  // namespace vn::testing
