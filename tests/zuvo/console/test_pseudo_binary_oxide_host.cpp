// Equilibria on the Al2O3-Nd2O3 section of the public Al-Nd-Zr-O oxide
// database read whole (Zr left out). Every phase of the system keeps to the
// M2O3 line, so X(O)=0.6 follows from the other conditions and the phases
// fix only MU(AL)+1.5*MU(O) and MU(ND)+1.5*MU(O): the equation system of
// each iteration is singular. The potential it leaves free must not make
// the others inconsistent: it once did, the driving forces came out wrong
// (Nd2O3_H, 12 kJ/mol above Nd2O3_A, seemed stable beside it) and every
// state ended with 1612 "TOO MANY PHASES TAKING PART IN EQUILIBRIUM".
//
// Each state is checked against the Gibbs energies of its stable
// compounds worked out here from the file's own functions (the lever
// rule on the line), and against its own tangent plane: GM is the sum of
// x*MU, the stable phases lie on the plane and no phase below it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/console_host_fixture.hpp"
#include "zuvo/console/equilibrium_output.hpp"

namespace vn::testing {
namespace {

constexpr double kGasConstant = 8.31451;

// The file's functions of the three compounds (J per formula unit).
double gndalo3(double t) {
  return -1803270.1 - 29000 + 643.783 * t - 109.1273 * t * std::log(t) - 0.013364 * t * t +
         890990 / t;
}
double gnd2o3a(double t) {
  return -1847329 + 637.4243 * t - 116.358 * t * std::log(t) - 0.014677 * t * t + 711000 / t -
         1e7 / (t * t);
}
double gcorund(double t) {
  if (t <= 1500) {
    return -1724886.064 + 754.856573 * t - 116.258 * t * std::log(t) - 0.0072257 * t * t +
           0.278532e-6 * t * t * t + 2120700 / t;
  }
  return -1772163.194 + 1053.4548 * t - 156.058 * t * std::log(t) + 0.00709105 * t * t -
         0.629402e-6 * t * t * t + 12366650 / t;
}

// Per mole of atoms: NdAlO3 (5 atoms, X(AL)=0.2), Nd2O3 (5 atoms, X(AL)=0)
// and NdAl11O18 (30 atoms, X(AL)=11/30).
double g_ndap(double t) { return gndalo3(t) / 5; }
double g_nd2o3(double t) { return gnd2o3a(t) / 5; }
double g_beta(double t) { return (5.5 * gcorund(t) + 0.5 * gnd2o3a(t) - 59000 + 1.9 * t) / 30; }

struct State {
  double t;
  double x_al;
  std::vector<std::string> stable;  // as the listing names them, in its order
  double gm;                        // J/mol of atoms, from the compounds above
};

std::vector<State> states() {
  std::vector<State> s;
  for (const double t : {1500.0, 2000.0}) {
    // Between Nd2O3 and NdAlO3: 95 % of the atoms in NdAlO3.
    s.push_back({t, 0.19, {"NDAP", "ND2O3_A"}, 0.95 * g_ndap(t) + 0.05 * g_nd2o3(t)});
    // NdAlO3's own composition.
    s.push_back({t, 0.2, {"NDAP"}, g_ndap(t)});
    // Between NdAlO3 and NdAl11O18: (0.21-0.2)/(11/30-0.2) = 6 % in the latter.
    s.push_back({t, 0.21, {"NDAP", "BETA"}, 0.94 * g_ndap(t) + 0.06 * g_beta(t)});
  }
  return s;
}

std::string number(double v) {
  std::ostringstream s;
  s.precision(12);
  s << v;
  return s.str();
}

// One session that computes the given states in turn (each from the result
// of the one before), shows their values and lists them, the output of each
// opened by a quoted marker line. Without global minimisation the driver
// alone finds the phase set.
std::string session(const std::vector<std::size_t>& which, bool global) {
  std::string in = "GOTO_MODULE TDB\nSWITCH_DATABASE USER " VN_SHARED_TDB_DIR
                   "/al2o3_nd2o3_zro2_pyc.tdb\nDEFINE_ELEMENTS VA /- AL ND O\nGET_DATA\n"
                   "GOTO_MODULE ROVA3\n";
  if (!global) in += "ADVANCED_OPTIONS GLOBAL_MINIMIZATION N N\n";
  const std::vector<State> all = states();
  for (const std::size_t k : which) {
    in += "SHOW_VALUE \"STATE" + std::to_string(k) + "\nSET_CONDITION T=" + number(all[k].t) +
          " P=101325 N=1 X(O)=0.6 X(AL)=" + number(all[k].x_al) +
          "\nCOMPUTE_EQUILIBRIUM\nSHOW_VALUE GM DGM(*) GM(*) X(*,*) MU(*)\n"
          "LIST_EQUILIBRIUM\nSCREEN\nVWCS\n";
  }
  return in + "EXIT\n";
}

class PseudoBinaryOxide : public ConsoleHost {
 protected:
  static double value(const std::string& text, const std::string& name) {
    const std::optional<ShownValue> v = shown_value(text, name);
    return v ? v->value : std::nan("");
  }

  // The state's output converged to the lower hull and lies on its plane.
  // Where the global minimisation tested the result, each driving force is
  // the plane's height over its phase at the constitution shown; the
  // driver alone leaves the phases outside the set at a constitution of
  // their own finding, which need not be the one the last force was taken
  // at.
  static void check(const std::string& all_out, std::size_t k, bool global) {
    const State s = states()[k];
    SCOPED_TRACE("T=" + number(s.t) + " X(AL)=" + number(s.x_al));
    const std::size_t begin = all_out.find("STATE" + std::to_string(k));
    ASSERT_NE(begin, std::string::npos) << all_out;
    const std::size_t end = all_out.find("STATE", begin + 5);
    const std::string out = all_out.substr(begin, end == std::string::npos ? end : end - begin);
    ASSERT_FALSE(has(out, "*** ERROR")) << out;
    ASSERT_FALSE(has(out, "failed")) << out;
    EXPECT_EQ(listed_labels(listing(out, 0)), s.stable) << out;
    // The driver reports its iterations when it finds the set alone: all
    // its attempts together stay below the limit of one (500), so none of
    // them ran out and was rescued from new start values.
    const std::size_t its = out.find(" ITS,");
    if (!global) {
      ASSERT_NE(its, std::string::npos) << out;
      EXPECT_LT(std::atoi(out.c_str() + out.rfind('\n', its) + 1), 500) << out;
    }

    const double gm = value(out, "GM");
    EXPECT_NEAR(gm, s.gm, 0.02) << out;
    const char* components[] = {"AL", "ND", "O"};
    const double x[] = {s.x_al, 0.4 - s.x_al, 0.6};
    double plane = 0.0;
    for (int c = 0; c < 3; ++c) {
      const double mu = value(out, "MU(" + std::string(components[c]) + ")");
      // The phases leave a direction of the potentials free; they must not
      // run off along it.
      EXPECT_LT(std::abs(mu), 1e7) << components[c];
      plane += x[c] * mu;
    }
    EXPECT_NEAR(plane, gm, 0.02) << out;

    const double rt = kGasConstant * s.t;
    const std::vector<std::string> phases = shown_arguments(out, "DGM");
    ASSERT_GE(phases.size(), 11u) << out;
    for (const std::string& phase : phases) {
      SCOPED_TRACE(phase);
      const double dgm = value(out, "DGM(" + phase + ")");
      EXPECT_LE(dgm, 1e-7);
      double height = 0.0;
      for (const char* c : components) {
        const std::optional<ShownValue> xp = shown_value(out, "X(" + phase + "," + c + ")");
        height += (xp ? xp->value : 0.0) * value(out, "MU(" + std::string(c) + ")");
      }
      const double g = value(out, "GM(" + phase + ")");
      if (global) {
        EXPECT_NEAR(dgm * rt, height - g, 1e-5 * std::abs(g));
      }
    }
    for (const std::string& phase : s.stable) {
      EXPECT_NEAR(value(out, "DGM(" + phase + ")"), 0.0, 1e-9) << phase;
    }
  }
};

// Each state in turn, with and without global minimisation (from 0.2 to
// 0.21 the driver once took NdAlO3 alone and brought Nd2O3 back on every
// round until it ran out of iterations), and each on its own without it
// (at NdAlO3's composition an empty fluorite-type phase once stayed in the
// set and the potentials reached 1E13).
TEST_F(PseudoBinaryOxide, StatesOnTheM2O3LineConvergeToTheLowerHull) {
  const std::size_t count = states().size();
  std::vector<std::size_t> every;
  for (std::size_t k = 0; k < count; ++k) every.push_back(k);
  for (const bool global : {true, false}) {
    SCOPED_TRACE(global ? "in turn, global minimisation" : "in turn, no global minimisation");
    const RunResult run = vn(session(every, global));
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_FALSE(has(run.out, "runtime error")) << run.out;
    for (std::size_t k = 0; k < count; ++k) check(run.out, k, global);
  }
  for (std::size_t k = 0; k < count; ++k) {
    SCOPED_TRACE("on its own, no global minimisation");
    const RunResult run = vn(session({k}, false));
    ASSERT_EQ(run.status, 0) << run.out;
    check(run.out, k, false);
  }
}

}  // namespace
}  // namespace vn::testing
