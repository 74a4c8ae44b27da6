// Driving forces of the phases outside the equilibrium, as the prompt lists
// them, on the public oxide databases read whole: at a converged
// equilibrium no phase lies below the tangent plane, so no driving force
// is positive, and each one is the height of that plane over the phase's
// Gibbs energy at the constitution it is shown with. Spare composition sets
// of the ionic liquid (a Cu-O liquid inside its miscibility gap leaves one
// set empty) once kept a force from another constitution: +13.7 for a set
// 1E-3 below the plane.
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

struct State {
  double t;
  std::vector<std::pair<const char*, double>> x;  // X of all components but the last
};

struct Sweep {
  const char* file;
  const char* elements;               // as DEFINE_ELEMENTS takes them
  std::vector<const char*> components;  // the last one's fraction is the rest
  std::vector<State> states;
};

std::vector<Sweep> sweeps() {
  return {
      // The liquid's gap and its edge towards Cu2O at 1500 K, and
      // liquid + Cu2O at 1400 K.
      {"cuo_pyc.tdb",
       "VA /- CU O",
       {"O", "CU"},
       {{1500, {{"O", 0.31}}},
        {1500, {{"O", 0.325}}},
        {1500, {{"O", 0.33}}},
        {1500, {{"O", 0.2}}},
        {1400, {{"O", 0.3}}}}},
      {"alfeo_pyc.tdb",
       "VA /- AL FE O",
       {"AL", "O", "FE"},
       {{1800, {{"AL", 0.2}, {"O", 0.6}}},
        {1500, {{"AL", 0.3}, {"O", 0.55}}},
        {1500, {{"AL", 0.1}, {"O", 0.55}}}}},
      {"feo_pyc.tdb", "VA /- FE O", {"O", "FE"}, {{1800, {{"O", 0.53}}}, {1800, {{"O", 0.57}}}}},
      {"al2o3_nd2o3_zro2_pyc.tdb",
       "VA /- ND ZR O",
       {"ND", "O", "ZR"},
       {{1400, {{"ND", 0.25}, {"O", 0.625}}}}},
  };
}

std::string number(double v) {
  std::ostringstream s;
  s.precision(12);
  s << v;
  return s.str();
}

// One session per file: every state computed and its values shown, the
// output of each opened by a quoted marker line.
std::string session(const Sweep& s) {
  std::string in = "GOTO_MODULE TDB\nSWITCH_DATABASE USER " VN_SHARED_TDB_DIR "/" +
                   std::string(s.file) + "\nDEFINE_ELEMENTS " + s.elements +
                   "\nGET_DATA\nGOTO_MODULE ROVA3\n";
  for (std::size_t k = 0; k < s.states.size(); ++k) {
    const State& state = s.states[k];
    in += "SHOW_VALUE \"STATE" + std::to_string(k) + "\nSET_CONDITION T=" + number(state.t) +
          " P=101325 N=1";
    for (const auto& [name, x] : state.x) in += " X(" + std::string(name) + ")=" + number(x);
    in += "\nCOMPUTE_EQUILIBRIUM\nSHOW_VALUE DGM(*) GM(*) X(*,*) MU(*)\n"
          "LIST_EQUILIBRIUM\nSCREEN\nVWCP\n";
  }
  return in + "EXIT\n";
}

// Every "Driving force" a listing prints.
std::vector<double> listed_forces(const std::string& text) {
  std::vector<double> forces;
  const std::string key = "Driving force";
  for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
    forces.push_back(std::strtod(text.c_str() + at + key.size(), nullptr));
  }
  return forces;
}

class OxideDrivingForces : public ConsoleHost {
 protected:
  static double value(const std::string& text, const std::string& name) {
    const std::optional<ShownValue> v = shown_value(text, name);
    return v ? v->value : std::nan("");
  }
};

TEST_F(OxideDrivingForces, NoPhaseLiesBelowThePlaneOfAConvergedState) {
  for (const Sweep& s : sweeps()) {
    const RunResult run = vn(session(s));
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_FALSE(has(run.out, "runtime error")) << run.out;
    for (std::size_t k = 0; k < s.states.size(); ++k) {
      const State& state = s.states[k];
      SCOPED_TRACE(std::string(s.file) + " at " + number(state.t) + " K, state " +
                   std::to_string(k));
      const std::string marker = "STATE" + std::to_string(k);
      const std::size_t begin = run.out.find(marker);
      ASSERT_NE(begin, std::string::npos) << run.out;
      const std::size_t end = run.out.find("STATE" + std::to_string(k + 1), begin);
      const std::string out = run.out.substr(begin, end == std::string::npos ? end : end - begin);
      ASSERT_FALSE(has(out, "*** ERROR")) << out;
      const double rt = kGasConstant * state.t;
      const std::vector<std::string> phases = shown_arguments(out, "DGM");
      ASSERT_FALSE(phases.empty()) << out;
      for (const std::string& phase : phases) {
        SCOPED_TRACE(phase);
        const double dgm = value(out, "DGM(" + phase + ")");
        const double gm = value(out, "GM(" + phase + ")");
        EXPECT_LE(dgm, 1e-7);
        double plane = 0.0;
        for (const char* e : s.components) {
          const std::optional<ShownValue> x =
              shown_value(out, "X(" + phase + "," + std::string(e) + ")");
          plane += (x ? x->value : 0.0) * value(out, "MU(" + std::string(e) + ")");
        }
        // The height of the plane over the phase at its shown constitution.
        EXPECT_NEAR(dgm * rt, plane - gm, 1e-5 * std::abs(gm));
      }
      const std::vector<double> forces = listed_forces(out);
      EXPECT_EQ(forces.size(), phases.size()) << out;
      for (const double f : forces) EXPECT_LE(f, 1e-7) << out;
    }
  }
}

}  // namespace
}  // namespace vn::testing
