/*
 * Looks up user-entered mobility estimates and enhancement factors, and adds grain-boundary and
 * dislocation contributions to a mobility. The estimates and factors sit in two lists of the main
 * record that share one layout and one search by phase and element. The additions share one
 * routine, which raises the REZ temperature slightly, has a callback evaluate the mobility there,
 * fits an Arrhenius line through both points and puts the temperature back. Its two entry points
 * differ in the callback and in whether the equilibrium is always recalculated. The mobility
 * passed in must belong to the current temperature, as it is the first point of the fit.
 */
#include "diffusion/data/mobility_adjustments.hpp"

#include <cmath>
#include <functional>
#include <span>
#include <string>

#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/kinetic_coefficients.hpp"
#include "diffusion/data/species_mobility.hpp"
#include "diffusion/data/mobility_evaluation.hpp"
#include "zuvo/equilibrium/condition_by_name.hpp"
#include "numerics/solver_status.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/outside_services.hpp"
#include "support/engine_workspaces.hpp"
#include "support/error_state.hpp"
#include "support/expressions.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/workspace.hpp"
#include "support/units.hpp"
#include "zuvo/console/console.hpp"
#include "zuvo/equilibrium/command_texts.hpp"

namespace vn {

namespace {

// In kelvin; so small a step makes the two-point fit in effect the tangent at the current
// temperature.
constexpr double kTemperatureStep = 0.001;
constexpr i64 kNoRecord = 1234;
// Entry words of the estimate and factor lists (linked through word 1).
constexpr i64 kListNext = 1;
constexpr i64 kPhaseWord = 2;
constexpr i64 kElementWord = 3;
// The lists differ here: an estimate holds the root of an expression for evalf, a factor holds a
// real number read with loadr.
constexpr i64 kValueWord = 4;

i64 main_record(Ws iw) { return iw[dws::kMainRecord]; }

// The first entry of the list for (phase, element), 0 when none.
i64 list_entry(i64 head, i64 iel, i64 iph, Ws iw) {
  // Walked with a bound, so that a damaged list cannot loop.
  i64 guard = 0;
  for (const i64 e : chain<LinkedThrough<kListNext>>(iw, head)) {
    if (guard++ >= dws::kWords) break;
    if (iw[e + kPhaseWord] == iph && iw[e + kElementWord] == iel) return e;
  }
  return 0;
}

// One ROVA-3 line with the scratch workspace as its store; false when it
// failed.
bool send(std::string line, Ws rova3, Ws rez) {
  // Cleared first because the result is judged by this code afterwards; a value left from an
  // earlier line would count as a failure.
  vokdbg.failure_code = 0;
  i64 pos = 0;
  qequic(line, pos, rova3, vokstp(), rez, static_cast<i64>(line.size()));
  return !error_pending() && vokdbg.failure_code == 0;
}

// The equilibrium at temperature t; a failure is cleared and the
// conditions are listed.
void equilibrium_at(double t, Ws iwp, Ws iwg) {
  dscond("T", t, iwp, iwg);
  if (send(concat({rova3_command::kComputeEquilibrium, " - ;!"}), iwp, iwg)) return;
  reserr();
  send("li-cond,,,,,,,,,,", iwp, iwg);
  reserr();
}

}  // namespace

// An estimate may itself evaluate to 0, so callers have to test found rather than the result.
double dgmest(i64 iel, i64 iph, i64& found, const double* tp, Ws iw) {
  found = kFalse;
  const i64 main = main_record(iw);
  if (main <= 0) return 0.0;
  const i64 e = list_entry(MainView(iw, main)[mainrec::kMobilityEstimates], iel, iph, iw);
  if (e == 0) return 0.0;
  found = kTrue;
  const double vars[2] = {tp[0], tp[1]};
  return evalf(iw[e + kValueWord], std::span<const double>(vars, 2), iw);
}

double dgmefc(i64 iel, i64 iph, Ws iw) {
  const i64 main = main_record(iw);
  if (main <= 0) return 0.0;
  const i64 e = list_entry(MainView(iw, main)[mainrec::kEnhancementFactors], iel, iph, iw);
  return e == 0 ? 1.0 : loadr(e + kValueWord, iw);
}

namespace {

// The addition itself; raised() gives the mobility at the raised
// temperature, its error cleared by the caller of this routine.
void add_boundaries(i64 lap, double& mob, i64 recompute, const std::function<double()>& raised,
                    Ws iw, Ws iwp, Ws iwg) {
  // A phase without a grain-boundary model leaves here, before any state is touched.
  const i64 gb = PhaseView(iw, lap)[phrec::kGrainBoundary];
  if (gb <= 0) return;
  const i64 main = main_record(iw);
  const i64 step = main > 0 ? MainView(iw, main)[mainrec::kCurrentTimeStep] : 0;
  // A missing main record also gives step 0 and ends in this error. The temperature has not been
  // changed yet, so nothing has to be put back.
  if (step == 0) {
    st1err(kNoRecord, "DGBADD", " no time ");
    return;
  }
  const double time = TimeStepView(iw, step)[tsrec::kTime];
  double tp0[2] = {};
  gettp(tp0, iwg);
  const double t0 = tp0[0];
  // The expressions below see T, P and time as variables 1 to 3. T is the original temperature,
  // although REZ still holds the raised one while they are evaluated.
  const double condvr[3] = {t0, tp0[1], time};
  const double t1 = t0 + kTemperatureStep;
  const double tp1[2] = {t1, tp0[1]};
  puttp(tp1, iwg);
  // Without recompute only the temperature moves, and the mobility is taken at the unchanged
  // constitution.
  if (recompute == 1) equilibrium_at(t1, iwp, iwg);
  const double m1 = raised();
  // A failed evaluation must not reach the caller as an error; one that leaves m1 at 0 fails the
  // test below and mob stays as it was.
  reserr();
  const double m0 = mob;
  const double r = kMolarGasConstant;
  // The two-point Arrhenius fit needs two positive mobilities; without
  // them the model is skipped.
  if (m0 > 0.0 && m1 > 0.0) {
    const double a0 = m0 / (r * t0);
    const double a1 = m1 / (r * t1);
    // Negative when the fitted quantity grows with temperature. An activation factor below 1 then
    // enlarges the term: with q = -200000 J/mol at 1000 K, a factor of 0.5 changes the exponent
    // from -24.06 to -12.03, about 1.7e5 times more.
    const double q = r * (std::log(a0) - std::log(a1)) / (1.0 / t0 - 1.0 / t1);
    const double a = a0 / std::exp(q / (r * t0));
    const std::span<const double> vars(condvr, 3);
    double term = 0.0;
    double f_gb = 0.0;
    double f_d = 0.0;
    const GrainBoundaryView boundary(iw, gb);
    // The grain size and dislocation words are expression roots, and either may be absent; with
    // neither, f is 0 and mob keeps its value.
    if (boundary[gbrec::kGrainSize] > 0) {
      const double d = evalf(boundary[gbrec::kGrainSize], vars, iw);
      f_gb = boundary[gbrec::kThickness] / d;
      term = a * std::exp(boundary[gbrec::kBoundaryActivation] * q / (r * t0)) * f_gb;
    }
    if (boundary[gbrec::kDislocations] > 0) {
      const double rho = evalf(boundary[gbrec::kDislocations], vars, iw);
      const double b = boundary[gbrec::kBurgers];
      // Burgers vector squared times density: 2.5e-10 and 1e14 give 6.25e-6. A thickness of 5e-10
      // over a grain size of 1e-5 gives 5e-5 for the boundaries.
      f_d = b * rho * b;
      term += a * std::exp(boundary[gbrec::kCoreActivation] * q / (r * t0)) * f_d;
    }
    const double f = f_gb + f_d;
    // Written as a negation so that a NaN fraction is refused too. The message is written, then
    // the error is cleared and mob stays unchanged.
    if (!(f <= 1.0)) {
      st1err(kNoRecord, "DGBADD", "Fraction GB and dislocation > 1, model disabled");
      reserr();
    } else {
      const double added = r * t0 * term + (1.0 - f) * m0;
      if (std::isfinite(added)) mob = added;
    }
  }
  // Reached whether or not the fit was made. The temperature goes back first, then the
  // equilibrium, so that the constitution matches it again.
  puttp(tp0, iwg);
  if (recompute == 1) equilibrium_at(t0, iwp, iwg);
}

}  // namespace

void dgbadd(i64 lap, double& mob, i64 recompute, i64 iph, i64 ics, i64 isp, i64 isub, Ws iw, Ws iwp,
            Ws iwg) {
  add_boundaries(
      lap, mob, recompute,
      [&] {
        double m1 = 0.0;
        // dmcalc takes the set by reference and turns a value below 1 into 1, hence the copy.
        i64 set = ics;
        dmcalc(iph, set, isp, isub, m1, iwg, iwp);
        return m1;
      },
      iw, iwp, iwg);
}

// The same addition for a mobility that dmobil finds from index words; the equilibrium is
// recalculated at both temperatures.
void dgbadd2(i64 lap, const i64* indx, double& m, Ws iwd, Ws iwp, Ws iwg) {
  add_boundaries(
      lap, m, 1,
      [&] {
        double m1 = 0.0;
        dmobil(m1, indx, iwp, iwg);
        return m1;
      },
      iwd, iwp, iwg);
}

}  // namespace vn
