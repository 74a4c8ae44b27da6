// Para-equilibrium runs typed at the `vn` prompt: a system without an
// interstitial is refused before either model runs, and a one-cell couple
// with an interstitial C ends with the para-equilibrium tie-line at its
// interface, worked out by hand from the file's Gibbs energies. The same
// couple in local equilibrium keeps its C while its grid gains and loses
// points.
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/console_host_fixture.hpp"
#include "common/test_helpers.hpp"
#include "diffusion/console/two_ideal_phases_tdb.hpp"

namespace vn::testing {
namespace {

using ParaequilibriumHost = ConsoleHost;

constexpr double kGas = 8.31451;
constexpr double kTemperature = 1000.0;


// Two ideal (A,B)1(C,VA)1 phases. The energy of C on the second
// sublattice, G(i:C) - G(i:VA), is 0 in ALPHA and kCarbonInBeta in BETA
// whatever i is; BETA's substitutional lattice stability is 400 J/mol for
// A and 0 for B. So, with a = y(C)/y(VA):
//   MUR(C) = g_C + RT ln a, equal on both sides: a_BETA/a_ALPHA = exp(10000/RT);
//   Σ x·MUR of the substitutionals at the common u(B) differs by
//   (1 - u)·400 - RT ln((1 + a_BETA)/(1 + a_ALPHA)), zero at para-equilibrium.
constexpr double kCarbonInBeta = -10000.0;
constexpr double kStabilityA = 400.0;
const std::string kInterstitialTdb =
    " ELEMENT /-   ELECTRON_GAS  0.0 0.0 0.0 !\n"
    " ELEMENT VA   VACUUM        0.0 0.0 0.0 !\n"
    " ELEMENT A    FCC_A1        10.0 0.0 0.0 !\n"
    " ELEMENT B    FCC_A1        20.0 0.0 0.0 !\n"
    " ELEMENT C    GRAPHITE      12.0 0.0 0.0 !\n"
    " ZEROVOLUME_SPECIES C VA !\n"
    " TYPE_DEFINITION % SEQ * !\n"
    " PHASE ALPHA % 2 1 1 !\n"
    " CONSTITUENT ALPHA :A,B : C,VA : !\n"
    " PHASE BETA % 2 1 1 !\n"
    " CONSTITUENT BETA :A,B : C,VA : !\n"
    " PARAMETER G(ALPHA,A:VA;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(ALPHA,B:VA;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(ALPHA,A:C;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(ALPHA,B:C;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(BETA,A:VA;0) 298.15 400; 6000 N !\n"
    " PARAMETER G(BETA,B:VA;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(BETA,A:C;0) 298.15 -9600; 6000 N !\n"
    " PARAMETER G(BETA,B:C;0) 298.15 -10000; 6000 N !\n"
    " PARAMETER MQ(ALPHA&A,A:VA;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n"
    " PARAMETER MQ(ALPHA&A,B:VA;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n"
    " PARAMETER MQ(ALPHA&B,A:VA;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n"
    " PARAMETER MQ(ALPHA&B,B:VA;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n"
    " PARAMETER MQ(ALPHA&C,A:VA;0) 298.15 8.31451*T*LN(1E-12); 6000 N !\n"
    " PARAMETER MQ(ALPHA&C,B:VA;0) 298.15 8.31451*T*LN(1E-12); 6000 N !\n"
    " PARAMETER MQ(BETA&A,A:VA;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n"
    " PARAMETER MQ(BETA&A,B:VA;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n"
    " PARAMETER MQ(BETA&B,A:VA;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n"
    " PARAMETER MQ(BETA&B,B:VA;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n"
    " PARAMETER MQ(BETA&C,A:VA;0) 298.15 8.31451*T*LN(1E-12); 6000 N !\n"
    " PARAMETER MQ(BETA&C,B:VA;0) 298.15 8.31451*T*LN(1E-12); 6000 N !\n";

// A thin ALPHA on the left of BETA, one cell, by default para-equilibrium
// with the far-field fractions taken automatically.
std::string couple(const std::string& tdb, const std::string& elements,
                   const std::string& alpha, const std::string& beta, const std::string& run,
                   const std::string& model = "PARA_EQUILIBRIUM_MODEL Y AUTO AUTO\n") {
  return "GOTO_MODULE TDB\nSWITCH_DATABASE USER " + tdb + "\nDEFINE_ELEMENTS " + elements +
         "\nGET_DATA\nGOTO_MODULE DIFFUSION\n"
         "ENTER_REGION ALPHA\n"
         "ENTER_REGION BETA ALPHA YES\n"
         "ENTER_GRID_COORDINATES ALPHA 1E-7 LINEAR 11\n"
         "ENTER_GRID_COORDINATES BETA 2E-5 LINEAR 31\n"
         "ENTER_PHASE_IN_REGION ACTIVE ALPHA MATRIX ALPHA\n"
         "ENTER_PHASE_IN_REGION ACTIVE BETA MATRIX BETA\n"
         "ENTER_COMPOSITIONS ALPHA ALPHA A MOLE_FRACTION " + alpha + "\n"
         "ENTER_COMPOSITIONS BETA BETA A MOLE_FRACTION " + beta + "\n"
         "SET_CONDITION GLOBAL T 0 1000; * N\n" +
         model + run + "LIST_PROFILES ,,,,,,\nEXIT\n";
}

// The mean u-fraction of the element in `column` (3 for B, 4 for C) of a
// region times its width: the trapezoid rule over the listed rows
// (coordinate, NP, x(A), x(B), x(C)).
double amount_of(const std::vector<std::vector<double>>& rows, std::size_t column = 3) {
  double s = 0.0;
  for (std::size_t k = 1; k < rows.size(); ++k) {
    const auto u = [column](const std::vector<double>& r) { return r[column] / (r[2] + r[3]); };
    s += 0.5 * (u(rows[k]) + u(rows[k - 1])) * (rows[k][0] - rows[k - 1][0]);
  }
  return s;
}

// The hand conditions of the para-equilibrium tie-line at the interface
// between the last row of `left` and the first of `right`.
void expect_tie_line(const std::vector<std::vector<double>>& left,
                     const std::vector<std::vector<double>>& right, const std::string& out) {
  ASSERT_GE(left.size(), 2u) << out;
  ASSERT_GE(right.size(), 2u) << out;
  const std::vector<double>& l = left.back();
  const std::vector<double>& r = right.front();
  EXPECT_DOUBLE_EQ(l[0], r[0]) << "one interface position";
  const auto u_b = [](const std::vector<double>& row) { return row[3] / (row[2] + row[3]); };
  // y(C)/y(VA) of (A,B)1(C,VA)1 from x(C): y(C) = x/(1 - x).
  const auto a_c = [](const std::vector<double>& row) { return row[4] / (1.0 - 2.0 * row[4]); };
  const double u = u_b(l);
  EXPECT_NEAR(u_b(r), u, 2e-6) << out;
  EXPECT_NEAR(u_b(right.back()), u, 2e-5) << "the far field of BETA\n" << out;
  const double rt = kGas * kTemperature;
  EXPECT_NEAR(std::log(a_c(r) / a_c(l)), -kCarbonInBeta / rt, 1e-3) << out;
  const double substitutional = (1.0 - u) * kStabilityA;
  EXPECT_NEAR(rt * std::log((1.0 + a_c(r)) / (1.0 + a_c(l))), substitutional,
              1e-3 * substitutional)
      << out;
  // C is enriched ahead of the interface.
  EXPECT_GT(a_c(r), 0.03 / 0.94) << out;
}

// The rows (coordinate, NP, then the mole fractions) of the last
// LIST_PROFILES table of a region; the table wraps its rows after four
// numbers, so `columns` says how many numbers make a row.
std::vector<std::vector<double>> region_rows(const std::string& out, const std::string& region,
                                             std::size_t columns) {
  std::vector<std::vector<double>> rows;
  const std::size_t from = out.rfind("REGION " + region + "\n");
  if (from == std::string::npos) return rows;
  const std::size_t head = out.find('\n', out.find("COORDINATE", from));
  const std::size_t end = out.find("INTERFACE AT", from);
  if (head == std::string::npos || end == std::string::npos) return rows;
  std::istringstream numbers(out.substr(head, end - head));
  std::vector<double> row;
  for (double v = 0.0; numbers >> v;) {
    row.push_back(v);
    if (row.size() == columns) {
      rows.push_back(row);
      row.clear();
    }
  }
  return rows;
}

// The value after "name = " on the "U-FRACTION IN SYSTEM:" lines (and
// their continuation lines), in the order written.
std::vector<double> system_fractions(const std::string& out, const std::string& name) {
  std::vector<double> values;
  bool inside = false;
  for (const std::string& line : lines_of(out)) {
    if (has(line, "U-FRACTION IN SYSTEM:")) inside = true;
    if (!inside) continue;
    const std::size_t at = line.find(" " + name + " = ");
    if (at != std::string::npos) {
      values.push_back(std::strtod(line.c_str() + at + name.size() + 4, nullptr));
      inside = false;
    }
  }
  return values;
}

// Without an interstitial the para-equilibrium condition depends on no
// unknown: the run is refused with its reason before either model starts,
// instead of failing solves, a model switch and "ERROR 805 IN WSINIT".
TEST_F(ParaequilibriumHost, ASystemWithoutInterstitialsIsRefusedBeforeTheRun) {
  const std::string tdb = (dir_ / "ab.tdb").string();
  std::ofstream(tdb) << kTwoIdealPhasesTdb;
  for (const std::string run : {"SET_SIMULATION_TIME 100 YES 10 1E-4 1E-7\nSIMULATE_REACTION Y\n",
                                "HOMOGENIZATION_MODEL Y Y\nSET_SIMULATION_TIME 100 YES 10 1E-4 1E-7\n"
                                "SIMULATE_REACTION Y\n"}) {
    const RunResult r = vn(couple(tdb, "A B", "B LINEAR 0.2 0.2", "B LINEAR 0.3 0.3", run));
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(has(r.out, " *** ERROR  1992 IN DPECHK: NO INTERSTITIALS IN SYSTEM")) << r.out;
    for (const char* absent : {"NS01A", "WSINIT", "SWITCHING TO", "TIMESTEP AT"}) {
      EXPECT_FALSE(has(r.out, absent)) << absent << "\n" << r.out;
    }
    // The profiles are those entered.
    const auto alpha = region_rows(r.out, "ALPHA", 4);
    ASSERT_EQ(alpha.size(), 11u) << r.out;
    EXPECT_DOUBLE_EQ(alpha.back()[3], 0.2) << r.out;
  }
}

// ALPHA grows into BETA, rejecting C. At the end the two sides of the
// interface have the far-field u(B) of BETA, the same potential of C and
// no difference of Σ x·MUR of the substitutionals: the hand forms above,
// read from the listed mole fractions. B and C keep their amounts while
// the grid changes.
TEST_F(ParaequilibriumHost, AOneCellRunEndsOnTheParaequilibriumTieLine) {
  const std::string tdb = (dir_ / "abc.tdb").string();
  std::ofstream(tdb) << kInterstitialTdb;
  const RunResult r = vn(couple(tdb, "A B C VA", "B FUNCTION 0.3; C FUNCTION 0.005;",
                                "B FUNCTION 0.3; C FUNCTION 0.03;",
                                "SET_SIMULATION_TIME 1 YES 0.1 1E-4 1E-7\nSIMULATE_REACTION Y\n"));
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_FALSE(has(r.out, "*** ERROR")) << r.out;
  EXPECT_FALSE(has(r.out, "SWITCHING TO")) << r.out;
  EXPECT_TRUE(has(r.out, "TIMESTEP AT        1.000000000 SELECTED")) << r.out;

  const auto alpha = region_rows(r.out, "ALPHA", 5);
  const auto beta = region_rows(r.out, "BETA", 5);
  expect_tie_line(alpha, beta, r.out);
  ASSERT_FALSE(alpha.empty()) << r.out;
  EXPECT_GT(alpha.back()[0], 2e-7) << "ALPHA grew";

  const std::vector<double> b = system_fractions(r.out, "B");
  const std::vector<double> c = system_fractions(r.out, "C");
  ASSERT_GE(b.size(), 5u) << r.out;
  ASSERT_EQ(c.size(), b.size()) << r.out;
  for (const double v : b) EXPECT_NEAR(v / b.front(), 1.0, 1e-8) << r.out;
  for (const double v : c) EXPECT_NEAR(v / c.front(), 1.0, 1e-12) << r.out;
}

// Two cells of the couple, the second with a thicker ALPHA and a wider
// BETA: each interface moves by itself and ends on the tie-line of its
// cell's far field; the cells meet at their outer ends, and each keeps its
// amount of B but for the first step's adjustment of the start profiles.
TEST_F(ParaequilibriumHost, EachCellOfATwoCellRunHasItsOwnInterface) {
  const std::string tdb = (dir_ / "abc.tdb").string();
  std::ofstream(tdb) << kInterstitialTdb;
  const std::string second =
      "CREATE_NEW_CELL 1\n"
      "ENTER_REGION ALPHA2\n"
      "ENTER_REGION BETA2 ALPHA2 YES\n"
      "ENTER_GRID_COORDINATES ALPHA2 2E-7 LINEAR 11\n"
      "ENTER_GRID_COORDINATES BETA2 3E-5 LINEAR 31\n"
      "ENTER_PHASE_IN_REGION ACTIVE ALPHA2 MATRIX ALPHA\n"
      "ENTER_PHASE_IN_REGION ACTIVE BETA2 MATRIX BETA\n"
      "ENTER_COMPOSITIONS ALPHA2 ALPHA A MOLE_FRACTION B FUNCTION 0.3; C FUNCTION 0.005;\n"
      "ENTER_COMPOSITIONS BETA2 BETA A MOLE_FRACTION B FUNCTION 0.3; C FUNCTION 0.03;\n";
  std::string input = couple(tdb, "A B C VA", "B FUNCTION 0.3; C FUNCTION 0.005;",
                             "B FUNCTION 0.3; C FUNCTION 0.03;",
                             "SET_SIMULATION_TIME 0.05 YES 0.05 1E-4 1E-4\nSIMULATE_REACTION N\n"
                             "SELECT_CELL 1\nLIST_PROFILES ,,,,,,\nSELECT_CELL 2\n");
  input.insert(input.find("SET_CONDITION GLOBAL"), second);
  const RunResult r = vn(input);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_FALSE(has(r.out, "*** ERROR")) << r.out;
  EXPECT_FALSE(has(r.out, "SWITCHING TO")) << r.out;
  EXPECT_TRUE(has(r.out, "TIMESTEP AT        0.050000000 SELECTED")) << r.out;
  struct Cell {
    const char* alpha;
    const char* beta;
    double alpha_width, beta_width;
  };
  std::vector<double> positions;
  for (const Cell& c : {Cell{"ALPHA", "BETA", 1e-7, 2e-5}, Cell{"ALPHA2", "BETA2", 2e-7, 3e-5}}) {
    const auto alpha = region_rows(r.out, c.alpha, 5);
    const auto beta = region_rows(r.out, c.beta, 5);
    expect_tie_line(alpha, beta, r.out);
    if (alpha.empty() || beta.empty()) continue;
    positions.push_back(alpha.back()[0]);
    EXPECT_GT(alpha.back()[0], 2.0 * c.alpha_width) << c.alpha << " grew\n" << r.out;
    // u(B) = x(B)/(1 - x(C)) of the entered mole fractions.
    const double start = c.alpha_width * 0.3 / 0.995 + c.beta_width * 0.3 / 0.97;
    EXPECT_NEAR((amount_of(alpha) + amount_of(beta)) / start, 1.0, 5e-5) << c.alpha << "\n"
                                                                               << r.out;
  }
  ASSERT_EQ(positions.size(), 2u) << r.out;
  EXPECT_GT(std::abs(positions[1] - positions[0]), 1e-8) << "two interfaces of their own";
  const std::vector<double> b = system_fractions(r.out, "B");
  ASSERT_GE(b.size(), 4u) << r.out;
  // After the first step (the third line) the whole system keeps its B.
  for (std::size_t k = 3; k < b.size(); ++k) EXPECT_NEAR(b[k] / b[2], 1.0, 1e-8) << r.out;
}

// Local equilibrium on the same couple: ALPHA grows, the grid of each step
// gains and loses points, and the whole C of the cell stays what was
// entered, u(C) = x(C)/(1 - x(C)) over each region's width, read back from
// the listed profiles and from every system line of the run.
TEST_F(ParaequilibriumHost, ALocalEquilibriumRunKeepsItsInterstitialWhileTheGridChanges) {
  const std::string tdb = (dir_ / "abc.tdb").string();
  std::ofstream(tdb) << kInterstitialTdb;
  const RunResult r = vn(couple(tdb, "A B C VA", "B FUNCTION 0.3; C FUNCTION 0.005;",
                                "B FUNCTION 0.3; C FUNCTION 0.03;",
                                "SET_SIMULATION_TIME 1 YES 0.1 1E-4 1E-7\nSIMULATE_REACTION Y\n",
                                ""));
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_FALSE(has(r.out, "SWITCHING TO")) << r.out;
  EXPECT_TRUE(has(r.out, "TIMESTEP AT        1.000000000 SELECTED")) << r.out;
  EXPECT_TRUE(has(r.out, "GRIDPOINT(S) ADDED")) << r.out;
  EXPECT_TRUE(has(r.out, "GRIDPOINT(S) REMOVED")) << r.out;

  const auto alpha = region_rows(r.out, "ALPHA", 5);
  const auto beta = region_rows(r.out, "BETA", 5);
  ASSERT_GE(alpha.size(), 2u) << r.out;
  ASSERT_GE(beta.size(), 2u) << r.out;
  EXPECT_GT(alpha.back()[0], 2e-7) << "ALPHA grew";
  const double entered = 1e-7 * 0.005 / 0.995 + 2e-5 * 0.03 / 0.97;
  // The listing has six digits.
  EXPECT_NEAR((amount_of(alpha, 4) + amount_of(beta, 4)) / entered, 1.0, 2e-5) << r.out;
  const std::vector<double> c = system_fractions(r.out, "C");
  ASSERT_GE(c.size(), 5u) << r.out;
  for (const double v : c) EXPECT_NEAR(v * 2.01e-5 / entered, 1.0, 1e-12) << r.out;
}

}  // namespace
}  // namespace vn::testing
