// A sequence of equilibria computed at the `vn` prompt in one session on
// nicral_kawin.tdb read whole: each state starts from the composition sets
// the states before it left (BCC_B2 gains an ordered and a disordered set
// at 1500 K). The global minimisation once failed at 1900 K with 1611 when
// the spare sets took part with their old constitutions, and the normal
// minimisation that followed failed from the wreck it left. Every state
// must converge through the global minimisation to a result that meets the
// equilibrium conditions: GM on the plane of the potentials, every stable
// phase on that plane at its own composition, no phase above it, and GM
// the sum of the phases' molar Gibbs energies weighted by their amounts.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/console_host_fixture.hpp"
#include "zuvo/console/equilibrium_output.hpp"

namespace vn::testing {
namespace {

struct State {
  double t;
  double x_al;
  double x_cr;
};

const char* const kElements[] = {"AL", "CR", "NI"};

std::string number(double v) {
  std::ostringstream s;
  s.precision(12);
  s << v;
  return s.str();
}

std::string session(const std::vector<State>& states) {
  std::string in = "GOTO_MODULE TDB\nSWITCH_DATABASE USER " VN_SHARED_TDB_DIR
                   "/nicral_kawin.tdb\nDEFINE_ELEMENTS AL CR NI\nGET_DATA\nGOTO_MODULE ROVA3\n";
  for (std::size_t k = 0; k < states.size(); ++k) {
    const State& s = states[k];
    in += "SHOW_VALUE \"STATE" + std::to_string(k) + "\nSET_CONDITION T=" + number(s.t) +
          " P=101325 N=1 X(AL)=" + number(s.x_al) + " X(CR)=" + number(s.x_cr) +
          "\nCOMPUTE_EQUILIBRIUM\nSHOW_VALUE GM MU(*) NP(*) DGM(*) GM(*) X(*,*)\n";
  }
  return in + "EXIT\n";
}

class SetsOfEarlierStates : public ConsoleHost {
 protected:
  static double value(const std::string& text, const std::string& name) {
    const std::optional<ShownValue> v = shown_value(text, name);
    EXPECT_TRUE(v.has_value()) << name << " not shown in\n" << text;
    return v ? v->value : std::nan("");
  }
  // The amount of BCC_B2 over all its composition sets.
  static double bcc_amount(const std::string& out) {
    double bcc = 0.0;
    for (const std::string& phase : shown_arguments(out, "NP")) {
      if (phase.rfind("BCC_B2", 0) == 0) bcc += value(out, "NP(" + phase + ")");
    }
    return bcc;
  }
};

// The output of state k of a session, up to the next state.
std::string state_output(const std::string& out, std::size_t k) {
  const std::size_t begin = out.find("STATE" + std::to_string(k));
  if (begin == std::string::npos) return {};
  const std::size_t end = out.find("STATE" + std::to_string(k + 1), begin);
  return out.substr(begin, end == std::string::npos ? end : end - begin);
}

TEST_F(SetsOfEarlierStates, EveryStateConvergesToAnEquilibriumThroughTheGlobalMinimisation) {
  // The two states of the failing session, then a short sequence over the
  // system's range of temperature.
  const std::vector<State> states = {
      {1500, 0.4083, 0.3004}, {1900, 0.1867, 0.6167}, {887.9, 0.4797, 0.3653},
      {1375.4, 0.0129, 0.4936}, {743.7, 0.3847, 0.2729}, {1501.2, 0.6781, 0.0958},
      {1760.7, 0.077, 0.7151}, {1900, 0.1867, 0.6167},
  };
  const RunResult run = vn(session(states));
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_FALSE(has(run.out, "runtime error")) << run.out;
  for (std::size_t k = 0; k < states.size(); ++k) {
    const State& state = states[k];
    SCOPED_TRACE("state " + std::to_string(k) + " at " + number(state.t) + " K");
    ASSERT_NE(run.out.find("STATE" + std::to_string(k)), std::string::npos) << run.out;
    const std::string out = state_output(run.out, k);
    ASSERT_FALSE(has(out, "*** ERROR")) << out;
    EXPECT_FALSE(has(out, "Global minimization failed")) << out;
    ASSERT_TRUE(has(out, "Calculated ZUVO solution")) << out;

    const double x[] = {state.x_al, state.x_cr, 1.0 - state.x_al - state.x_cr};
    double mu[3];
    for (int i = 0; i < 3; ++i) mu[i] = value(out, "MU(" + std::string(kElements[i]) + ")");
    const double gm = value(out, "GM");
    const double tolerance = 1e-6 * std::abs(gm);
    EXPECT_NEAR(gm, x[0] * mu[0] + x[1] * mu[1] + x[2] * mu[2], tolerance);

    const std::vector<std::string> phases = shown_arguments(out, "NP");
    ASSERT_FALSE(phases.empty()) << out;
    double moles = 0.0;
    double weighted = 0.0;
    for (const std::string& phase : phases) {
      SCOPED_TRACE(phase);
      const double np = value(out, "NP(" + phase + ")");
      const double dgm = value(out, "DGM(" + phase + ")");
      EXPECT_LE(dgm, 1e-7);
      if (np <= 0.0) continue;
      EXPECT_NEAR(dgm, 0.0, 1e-7);
      const double phase_gm = value(out, "GM(" + phase + ")");
      double plane = 0.0;
      for (int i = 0; i < 3; ++i) {
        const std::optional<ShownValue> xp =
            shown_value(out, "X(" + phase + "," + std::string(kElements[i]) + ")");
        plane += (xp ? xp->value : 0.0) * mu[i];
      }
      // A stable phase touches the plane at its own composition.
      EXPECT_NEAR(phase_gm, plane, tolerance);
      moles += np;
      weighted += np * phase_gm;
    }
    EXPECT_NEAR(moles, 1.0, 1e-6);
    EXPECT_NEAR(weighted, gm, tolerance);
  }

  // The 1900 K state equals the same state computed alone in a fresh
  // session, where no earlier state has left sets: liquid and a
  // chromium-rich bcc.
  const RunResult fresh = vn(session({states[1]}));
  ASSERT_EQ(fresh.status, 0) << fresh.out;
  const std::string alone = state_output(fresh.out, 0);
  ASSERT_FALSE(has(alone, "*** ERROR")) << alone;
  for (const std::size_t k : {std::size_t{1}, std::size_t{7}}) {
    SCOPED_TRACE("state " + std::to_string(k));
    const std::string out = state_output(run.out, k);
    EXPECT_NEAR(value(out, "GM"), value(alone, "GM"), 1.0);
    EXPECT_NEAR(value(out, "NP(LIQUID)"), value(alone, "NP(LIQUID)"), 1e-4);
    EXPECT_NEAR(bcc_amount(out), bcc_amount(alone), 1e-4);
    EXPECT_GT(bcc_amount(alone), 0.01) << alone;
  }
}

}  // namespace
}  // namespace vn::testing
