// COMPUTE_TRANSITION and the T0 line as the user of `vn` meets them on the
// public Pb-Sn and Cu-Ni databases.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "common/console_host_fixture.hpp"

namespace vn::testing {
namespace {

using TransitionHost = ConsoleHost;

std::string system_of(const char* tdb, const char* elements) {
  return std::string("GOTO_MODULE TDB\nSWITCH_DATABASE USER ") + VN_SHARED_TDB_DIR + "/" + tdb +
         "\nDEFINE_ELEMENTS " + elements + "\nGET_DATA\nGOTO_MODULE ROVA3\n";
}

const std::string kPbSn = system_of("pbsn.tdb", "PB SN") +
                          "SET_CONDITION T=450 P=101325 N=1 X(SN)=0.3\n";

// The number after the last place `key` occurs.
double number_after(const std::string& out, const std::string& key) {
  const std::size_t at = out.rfind(key);
  if (at == std::string::npos) return NAN;
  return std::strtod(out.c_str() + at + key.size(), nullptr);
}

// Pb-Sn at x(SN) = 0.3 below the eutectic: releasing T to form LIQUID
// finds the eutectic temperature that two independent programs give, and
// the condition T keeps that value.
TEST_F(TransitionHost, LiquidFormsAtTheEutecticOfPbSn) {
  const RunResult run =
      vn(kPbSn + "COMPUTE_EQUILIBRIUM\nCOMPUTE_TRANSITION LIQUID T\nSHOW_VALUE T\n"
                 "LIST_STATUS PHASES\nEXIT\n");
  const std::string& out = run.out;
  EXPECT_EQ(run.status, 0) << out;
  EXPECT_FALSE(has(out, "ERROR")) << out;
  EXPECT_TRUE(has(out, " This command is a combination of CHANGE_STATUS and SET_CONDITION\n"))
      << out;
  const double t = number_after(out, "To form LIQUID the condition is set to T=");
  EXPECT_NEAR(t, 454.562, 0.01) << out;
  EXPECT_NEAR(number_after(out, " T="), t, 1e-4) << out;
}

// Before any equilibrium can be calculated the command explains itself
// and changes nothing; a phase that is already the major one asks for a
// new major phase, and NONE ends the command with nothing changed.
TEST_F(TransitionHost, RefusalsChangeNothing) {
  {
    const RunResult run = vn(system_of("pbsn.tdb", "PB SN") +
                             "SET_CONDITION T=450 P=101325 N=1\n"
                             "COMPUTE_TRANSITION LIQUID T\nLIST_CONDITIONS\nEXIT\n");
    EXPECT_TRUE(has(run.out, "You can use this command only after you first calculated\n"
                             "successfully at least one equilibrium\n"))
        << run.out;
    EXPECT_FALSE(has(run.out, "Phase to form")) << run.out;
    EXPECT_TRUE(has(run.out, " T=450, P=101325, N=1\n")) << run.out;
  }
  {
    const RunResult run = vn(kPbSn + "COMPUTE_EQUILIBRIUM\nCOMPUTE_TRANSITION FCC_A1 NONE\n"
                                     "LIST_CONDITIONS\nLIST_STATUS PHASES\nEXIT\n");
    EXPECT_TRUE(has(run.out, "You want to find when the current major phase is formed, please give"))
        << run.out;
    EXPECT_FALSE(has(run.out, "ERROR")) << run.out;
    EXPECT_FALSE(has(run.out, "Give the state variable")) << run.out;
    EXPECT_TRUE(has(run.out, " T=450, P=101325, N=1, X(SN)=0.3\n")) << run.out;
    EXPECT_FALSE(has(run.out, "FIXED")) << run.out;
  }
}

// No liquid forms at 450 K whatever the composition: both calculations
// fail, the command explains, sets X(SN) back and leaves LIQUID entered.
TEST_F(TransitionHost, FailedTransitionResetsTheCondition) {
  const RunResult run = vn(kPbSn + "COMPUTE_EQUILIBRIUM\nCOMPUTE_TRANSITION LIQUID X(SN)\n"
                                   "LIST_CONDITIONS\nLIST_STATUS PHASES\nEXIT\n");
  const std::string& out = run.out;
  EXPECT_TRUE(has(out, "The calculation failed but it might be due to the fact that there is no\n"
                       "equilibrium with the phase stable by varying the condition you selected.\n"))
      << out;
  EXPECT_TRUE(has(out, " Condition reset to X(SN)=.3\n")) << out;
  EXPECT_TRUE(has(out, " T=450, P=101325, N=1, X(SN)=0.3\n")) << out;
  EXPECT_FALSE(has(out, "FIXED")) << out;
}

// ANY searches along the released condition with global minimisation:
// from 450 K upward the phase set changes at the eutectic; a condition
// that is not set, or a search that reaches a value of 0 or less, is
// refused and leaves the condition as it was.
TEST_F(TransitionHost, AnyPhaseSearchesForTheChange) {
  const RunResult run = vn(kPbSn + "COMPUTE_EQUILIBRIUM\nCOMPUTE_TRANSITION ANY H 1\n"
                                   "COMPUTE_TRANSITION ANY X(SN) -1\nLIST_CONDITIONS\n"
                                   "COMPUTE_TRANSITION ANY T 1\nLIST_CONDITIONS\nEXIT\n");
  const std::string& out = run.out;
  EXPECT_EQ(run.status, 0) << out;
  EXPECT_TRUE(has(out, "ERROR  1616 IN QBFNP7: NO SUCH CONDITION")) << out;
  EXPECT_TRUE(has(out, "ERROR  1633 IN QBFNP7: CANNOT FIND NEW PHASE\n"
                       "ZUVO:  T=450, P=101325, N=1, X(SN)=0.3\n"))
      << out;
  const double t = number_after(out, " PHASE CHANGE AT ");
  EXPECT_NEAR(t, 454.562, 0.01) << out;
  EXPECT_NEAR(number_after(out, " T="), t, 1e-4) << out;
}

// ANY along T where a composition set persists metastably across the
// change: every bisection point gets the global test, so the printed value
// is the transition whatever the estimated change (the bracket then lies
// on either side of it), and the condition T holds it. Al-Zn at
// x(ZN) = 0.5: the Zn-rich HCP gives way to a second FCC set at the
// monotectoid, 550.39 K (from the public assessment, found independently
// of this engine). Cu-Ni at x(NI) = 0.5: the FCC miscibility gap ends at
// 631.47 K (found independently of this engine); the bisection points
// that the global test reads as one phase are calculated again from the
// two-phase side.
TEST_F(TransitionHost, AnyFindsChangesWhereACompositionSetPersists) {
  struct Case {
    const char* tdb;
    const char* elements;
    const char* conditions;
    const char* change;
    double expected;
  };
  const Case cases[] = {
      {"alzn_mey.tdb", "AL ZN", "X(ZN)=0.5", "0.3", 550.39},
      {"alzn_mey.tdb", "AL ZN", "X(ZN)=0.5", "50", 550.39},
      {"alzn_mey.tdb", "AL ZN", "X(ZN)=0.5", "100", 550.39},
      {"cuni_nims.tdb", "CU NI", "X(NI)=0.5", "1", 631.47},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tdb) + " " + c.change);
    const RunResult run = vn(system_of(c.tdb, c.elements) + "SET_CONDITION T=500 P=101325 N=1 " +
                             c.conditions + "\nCOMPUTE_EQUILIBRIUM\nCOMPUTE_TRANSITION ANY T " +
                             c.change + "\nSHOW_VALUE T\nEXIT\n");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_FALSE(has(run.out, "ERROR")) << run.out;
    const double t = number_after(run.out, " PHASE CHANGE AT ");
    EXPECT_NEAR(t, c.expected, 0.05) << run.out;
    EXPECT_NEAR(number_after(run.out, " T="), t, 1e-4) << run.out;
  }
}

// "?" at each question of the command shows that question's help and asks
// it again; the answers typed after it are taken as usual.
TEST_F(TransitionHost, QuestionMarkShowsHelpAndAsksAgain) {
  const RunResult run = vn(kPbSn + "COMPUTE_EQUILIBRIUM\nCOMPUTE_TRANSITION\n?\nLIQUID\n?\nT\n"
                                   "SHOW_VALUE T\nEXIT\n");
  const std::string& out = run.out;
  EXPECT_EQ(run.status, 0) << out;
  EXPECT_FALSE(has(out, "ERROR")) << out;
  EXPECT_TRUE(has(out, "Give the name of the phase that shall form")) << out;
  EXPECT_TRUE(has(out, "Give the state variable of the condition that is released")) << out;
  EXPECT_NEAR(number_after(out, "To form LIQUID the condition is set to T="), 454.562, 0.01) << out;
  // Each question was asked twice: before and after its help.
  std::size_t asked = 0;
  for (std::size_t at = out.find("Phase to form:"); at != std::string::npos;
       at = out.find("Phase to form:", at + 1)) {
    ++asked;
  }
  EXPECT_EQ(asked, 2u) << out;
}

// A value of GM for one phase alone at T and x(NI).
std::string one_phase_gm(const char* phase, const char* other, double t, double x) {
  std::ostringstream s;
  s.precision(10);
  s << "CHANGE_STATUS PHASE " << other << "=SUSPENDED\nCHANGE_STATUS PHASE " << phase
    << "=ENTERED 1\nSET_CONDITION T=" << t << " X(NI)=" << x
    << "\nCOMPUTE_EQUILIBRIUM -\nSHOW_VALUE GM\n";
  return s.str();
}

std::vector<double> values_of(const std::string& out, const std::string& key) {
  std::vector<double> v;
  for (std::size_t at = out.find(key); at != std::string::npos; at = out.find(key, at + 1)) {
    v.push_back(std::strtod(out.c_str() + at + key.size(), nullptr));
  }
  return v;
}

// The T0 line of FCC_A1 and LIQUID along x(NI): one line per point and
// the store file; at each point (written with two decimals) the two
// phases' molar Gibbs energies, calculated here one phase at a time, meet
// within the written precision.
TEST_F(TransitionHost, TzeroLineOfCuNi) {
  const std::string start = system_of("cuni_nims.tdb", "CU NI") +
                            "SET_CONDITION T=1500 P=101325 N=1 X(NI)=0.5\nCOMPUTE_EQUILIBRIUM\n"
                            "SET_AXIS_VARIABLE 1 X(NI) 0.1 0.9 0.1\n";
  const RunResult run =
      vn(start + "STEP_WITH_OPTIONS T-ZERO FCC_A1 LIQUID\nLIST_CONDITIONS\nEXIT\n");
  const std::string& out = run.out;
  EXPECT_EQ(run.status, 0) << out;
  EXPECT_FALSE(has(out, "ERROR")) << out;
  EXPECT_TRUE(has(out, " *** Buffer savend on file ")) << out;
  // The temperature and the axis condition are those from before the
  // command, though the run ended with the axis at its upper limit.
  EXPECT_TRUE(has(out, " T=1500, P=101325, N=1, X(NI)=0.5\n")) << out;
  std::vector<std::pair<double, double>> points;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    if (line.size() != 30 || line.find('E') != 11) continue;
    points.emplace_back(std::strtod(line.c_str(), nullptr), std::strtod(line.c_str() + 15, nullptr));
  }
  ASSERT_GE(points.size(), 8u) << out;
  std::string check = system_of("cuni_nims.tdb", "CU NI") + "SET_CONDITION P=101325 N=1\n";
  constexpr double kHalfDigit = 0.006;
  for (const auto& [x, t] : points) {
    for (const double dt : {-kHalfDigit, kHalfDigit}) {
      check += one_phase_gm("FCC_A1", "LIQUID", t + dt, x);
      check += one_phase_gm("LIQUID", "FCC_A1", t + dt, x);
    }
  }
  const RunResult own = vn(check + "EXIT\n");
  const std::vector<double> gm = values_of(own.out, "GM=");
  ASSERT_EQ(gm.size(), 4 * points.size()) << own.out;
  for (std::size_t k = 0; k < points.size(); ++k) {
    SCOPED_TRACE(points[k].first);
    const double below = gm[4 * k] - gm[4 * k + 1];
    const double above = gm[4 * k + 2] - gm[4 * k + 3];
    EXPECT_TRUE(below * above <= 0.0 || std::abs(below) < 0.01 || std::abs(above) < 0.01)
        << below << " " << above;
  }
}

// The single T0 temperature of FCC_A1 and LIQUID at x(NI) = 0.5: the two
// phases' molar Gibbs energies, calculated here one phase at a time, meet
// within the written precision, and afterwards the conditions are those
// from before the command. Where T was no condition (H fixes the state
// instead) the search fails, and the T it set is released again, so the
// next calculation is not over-determined and comes back to the same
// state.
TEST_F(TransitionHost, TzeroTemperaturePutsTheConditionsBack) {
  const std::string cuni = system_of("cuni_nims.tdb", "CU NI");
  const RunResult first = vn(cuni + "SET_CONDITION T=1500 P=101325 N=1 X(NI)=0.5\n"
                                    "COMPUTE_EQUILIBRIUM\nSHOW_VALUE H\n"
                                    "ADVANCED_OPTIONS T-ZERO FCC_A1 LIQUID\n"
                                    "LIST_CONDITIONS\nCOMPUTE_EQUILIBRIUM\nSHOW_VALUE T\nEXIT\n");
  EXPECT_EQ(first.status, 0) << first.out;
  EXPECT_FALSE(has(first.out, "ERROR")) << first.out;
  const double t0 = number_after(first.out, " The T0 temperature is");
  ASSERT_GT(t0, 1000.0) << first.out;
  EXPECT_TRUE(has(first.out, " T=1500, P=101325, N=1, X(NI)=0.5\n")) << first.out;
  EXPECT_NEAR(number_after(first.out, " T="), 1500.0, 1e-9) << first.out;
  constexpr double kHalfDigit = 0.006;
  std::string check = cuni + "SET_CONDITION P=101325 N=1\n";
  for (const double dt : {-kHalfDigit, kHalfDigit}) {
    check += one_phase_gm("FCC_A1", "LIQUID", t0 + dt, 0.5);
    check += one_phase_gm("LIQUID", "FCC_A1", t0 + dt, 0.5);
  }
  const RunResult own = vn(check + "EXIT\n");
  const std::vector<double> gm = values_of(own.out, "GM=");
  ASSERT_EQ(gm.size(), 4u) << own.out;
  EXPECT_LE((gm[0] - gm[1]) * (gm[2] - gm[3]), 0.0) << own.out;

  const double h = number_after(first.out, " H=");
  ASSERT_TRUE(std::isfinite(h)) << first.out;
  std::ostringstream conditions;
  conditions.precision(12);
  conditions << "SET_CONDITION P=101325 N=1 X(NI)=0.5 H=" << h << "\n";
  const RunResult run = vn(cuni + conditions.str() +
                           "COMPUTE_EQUILIBRIUM\nADVANCED_OPTIONS T-ZERO FCC_A1 LIQUID\n"
                           "LIST_CONDITIONS\nCOMPUTE_EQUILIBRIUM\nSHOW_VALUE T\nEXIT\n");
  EXPECT_EQ(run.status, 0) << run.out;
  // The search sets T beside H, which leaves no degree of freedom.
  EXPECT_TRUE(has(run.out, "DEGREES OF FREEDOM NOT EQUAL TO ZERO")) << run.out;
  EXPECT_FALSE(has(run.out, " The T0 temperature is")) << run.out;
  const std::size_t listed = run.out.find(" P=101325, N=1, X(NI)=0.5, H=");
  ASSERT_NE(listed, std::string::npos) << run.out;
  const std::size_t line_start = run.out.rfind('\n', listed) + 1;
  const std::string line = run.out.substr(line_start, run.out.find('\n', listed) - line_start);
  EXPECT_EQ(line.find("T="), std::string::npos) << line;
  EXPECT_NEAR(number_after(run.out, " T="), 1500.0, 1e-4) << run.out;
}

// The refusals of the T0 line, each before any phase status or condition
// is changed and before anything is stored.
TEST_F(TransitionHost, TzeroRefusals) {
  const std::string start = system_of("cuni_nims.tdb", "CU NI") +
                            "SET_CONDITION T=1500 P=101325 N=1 X(NI)=0.5\nCOMPUTE_EQUILIBRIUM\n";
  struct Case {
    const char* lines;
    const char* error;
  };
  const Case cases[] = {
      {"SET_AXIS_VARIABLE 1 T 1000 2000 10\n", "Axis variable must not be T"},
      {"SET_AXIS_VARIABLE 1 X(NI) 0.1 0.9 0.1\nSET_AXIS_VARIABLE 2 P 1E5 2E5 1E4\n",
       "One axis must be defined"},
      {"SET_AXIS_VARIABLE 1 X(NI) 0.6 0.9 0.1\n", "Initial equilibrium outside limits"},
      {"SET_AXIS_VARIABLE 1 X(NI) 0.1 0.9 0.1\nSET_CONDITION X(NI)=NONE\n",
       "No equilibrium calculated"},
      {"SET_AXIS_VARIABLE 1 X(NI) 0.1 0.9 0.1\nSET_CONDITION T=NONE\n"
       "CHANGE_STATUS PHASE LIQUID=FIXED 0\nCOMPUTE_EQUILIBRIUM\n",
       "No fix phases allowed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    const RunResult run = vn(start + c.lines +
                             "STEP_WITH_OPTIONS T-ZERO FCC_A1 LIQUID\nLIST_STATUS PHASES\nEXIT\n");
    EXPECT_TRUE(has(run.out, c.error)) << run.out;
    EXPECT_FALSE(has(run.out, "Buffer savend")) << run.out;
    EXPECT_FALSE(has(run.out, "SUSPENDED")) << run.out;
    EXPECT_FALSE(has(run.out, "DORMANT")) << run.out;
  }
}

}  // namespace
}  // namespace vn::testing
