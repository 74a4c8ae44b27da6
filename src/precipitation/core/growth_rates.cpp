/*
 * Sets up a growth-rate evaluation for the size classes of one class state and passes it to the
 * routine of the growth model in force. calinpn gathers the records into a GrowthContext and
 * prepares the shared dijmod, then calls binary_rates, simplified_rates or interface_growth_rates.
 * The first two walk the size-class list here and write rates and interface compositions straight
 * into the records, with rate 0 at or below the cut-off radius. Failures travel as a pending
 * error, which is why it is tested between the steps.
 */
#include "precipitation/core/growth_rates.hpp"

#include <array>
#include <cmath>

#include "precipitation/core/aspect_ratio.hpp"
#include "precipitation/core/composition_conversions.hpp"
#include "precipitation/core/driving_force_helpers.hpp"
#include "precipitation/core/growth_from_interface.hpp"
#include "precipitation/core/kinetic_data.hpp"
#include "precipitation/core/kinetic_factor.hpp"
#include "precipitation/core/nucleation_switches.hpp"
#include "precipitation/core/precipitation_records.hpp"
#include "precipitation/core/radius_integration.hpp"
#include "precipitation/core/shape.hpp"
#include "precipitation/core/single_phase_states.hpp"
#include "precipitation/core/two_phase_equilibrium.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/units.hpp"

namespace vn {

namespace {

constexpr i64 kMaxElements = 20;
constexpr i64 kSizeFunction = 4;
using Composition = std::array<double, kMaxElements>;

// The u-fractions last stored into a size class. They outlive a call: a
// size class that gets no new interface compositions is given the last
// ones computed.
struct InterfaceFractions {
  Composition matrix{};
  Composition precipitate{};
};
InterfaceFractions last_fractions;

// The records and settings a growth-rate evaluation reads.
struct GrowthContext {
  // The views write through to the records, so a const GrowthContext does not protect them:
  // refuse_below_critical moves the cut-off radius through one.
  PrecipitationConditionView cond;
  StateView state;
  ClassView klass;
  PrecipitateView prec;
  TimeView time;
  i64 root;
  i64 nel;
  i64 dependent;
  bool upper_rates;
  double t;
  // Enters the rates only through the factor 1 + r * qinv, so 0 switches its effect off.
  double qinv;
};

// Interface compositions of a size class, matrix side then precipitate
// side (NEL each), into words 33 on.
void store_compositions(const GrowthContext& g, SizeClassView y, const double* xm, const double* xp) {
  for (i64 j = 1; j <= g.nel; ++j) {
    y[nth(psize::kInterfaceComposition, j)] = xm[j - 1];
    y[nth(psize::kInterfaceComposition, g.nel + j)] = xp[j - 1];
  }
}

// A positive rate below the critical radius is refused: the rate is 0
// and the cut-off radius moves up to the radius of the class before.
double refuse_below_critical(const GrowthContext& g, double r, double rstar, double v, double previous) {
  if (r < rstar && v > 0.0) {
    // Radii tried afterwards at or below the new cut-off get rate 0 without being computed. With
    // r* = 3 and radii 4, 2.8 and 2, a positive rate at 2.8 sets the cut-off to 4, and both 2.8
    // and 2 end with 0.
    g.klass[pclass::kCutOffRadius] = previous;
    return 0.0;
  }
  return v;
}

// Growth models 0 and below: a binary alloy whose solute s = 3 - k
// grows into the matrix with the flat-interface fractions of the
// precipitate record, raised at the interface by the Gibbs-Thomson effect.
void binary_rates(const GrowthContext& g, const double* xxm, Ws rova3, Ws scratch, Ws rez, Ws w) {
  if (g.nel != 2) {
    st2err(3411, "CALINPN", "THIS IS NOT A BINARY SYSTEM!");
    return;
  }
  const i64 k = g.dependent;
  // Swaps 1 and 2, so s is the element that is not the dependent one.
  const i64 s = 3 - k;
  std::array<double, kDiffusionLead * kDiffusionLead> dij{};
  std::array<double, kMaxElements> mjj{};
  Composition xim{}, xip{}, xim1{};
  if (double(g.cond[pcond::kBinaryPrefactor]) != 0.0) {
    calcdc(g.nel - 1, dij.data(), w);
  } else {
    const double parm[4] = {0.0, 0.0, 0.0, 0.0};
    calcequil2(g.time[ptime::kMatrixPhase], g.time[ptime::kMatrixSet], 0, 0, k, g.t, xxm, parm,
               g.nel, 1.0, xim1.data(), xip.data(), rova3, scratch, rez);
    // The equilibrium must have succeeded before getdc is asked for the diffusion data of the
    // matrix phase.
    if (error_pending()) return;
    getdc(g.root, g.time[ptime::kMatrixPhase], g.time[ptime::kMatrixSet], g.nel - 1, k, dij.data(),
          mjj.data(), 0, rova3, rez, w);
  }
  if (error_pending()) return;
  // Two elements leave one independent coefficient, the first entry.
  const double d = dij[0];
  g.prec[pprec::kBinaryDiffusion] = d;
  const double sigma = setsurf(g.cond.address(), g.state.address(), 1.0, 1, w);
  if (error_pending()) return;
  const double vm = g.state[pstate::kMolarVolume];
  xip[s - 1] = g.prec[pprec::kBinaryPrecipitateFraction];
  xim1[s - 1] = g.prec[pprec::kBinaryMatrixFraction];
  // Capillarity factor for a precipitate that is not pure solute. With fractions 0.01 in the
  // matrix and 0.25 in the precipitate it is 1.98 / 0.24 = 8.25, where the plain form used by
  // negative models has 2. The two fractions must differ.
  const double a = 2.0 * (1.0 - xim1[s - 1]) / (xip[s - 1] - xim1[s - 1]);
  const double rstar = g.state[pstate::kCriticalRadius];
  const bool plain = g.klass[pclass::kGrowthModel] < 0;
  double previous = 0.0;

  // The rate at radius r; false when r is at or below the cut-off.
  const auto rate = [&](double r, double& v) {
    if (r <= double(g.klass[pclass::kCutOffRadius])) {
      v = 0.0;
      return false;
    }
    const double capillarity = sigma * vm / (kMolarGasConstant * g.t * r);
    xim[s - 1] = xim1[s - 1] * std::exp(plain ? 2.0 * capillarity : a * capillarity);
    // Positive while the far field holds more solute than the interface. With d = 1e-16, r = 1e-8,
    // fractions 0.02 far away, 0.01 at the interface and 0.26 in the precipitate, and qinv = 0, v
    // is 4e-10.
    v = (1.0 + r * g.qinv) * d * (xxm[s - 1] - xim[s - 1]) / ((xip[s - 1] - xim[s - 1]) * r);
    v = refuse_below_critical(g, r, rstar, v, previous);
    return true;
  };

  for (const i64 sc : chain<SizeClass>(w, g.state[pstate::kFirstSizeClass])) {
    const SizeClassView y(w, sc);
    double v = 0.0;
    if (g.upper_rates) {
      // The edge comes first because both calls write xim, and the compositions stored below must
      // be those at the class radius. The result can be ignored, as v is set either way.
      rate(y[psize::kUpper], v);
      y[psize::kUpperRate] = v;
    }
    const double r = y[psize::kRadius];
    if (rate(r, v)) {
      // Runs only above the cut-off. For a class at or below it, last_fractions still holds the
      // values of an earlier class or call.
      xim[k - 1] = 1.0 - xim[s - 1];
      xip[k - 1] = 1.0 - xip[s - 1];
      double sum = 0.0;
      x2u(g.root, xim.data(), last_fractions.matrix.data(), sum, w);
      x2u(g.root, xip.data(), last_fractions.precipitate.data(), sum, w);
    }
    y[psize::kRate] = v;
    store_compositions(g, y, last_fractions.matrix.data(), last_fractions.precipitate.data());
    previous = r;
  }
}

// Growth models 2 and 5: the rate K dG / r from the capillary driving
// force, in series with the interface resistance K Vm / (r M); K stored in
// the class record (model 2) or computed at every radius (model 5).
void simplified_rates(const GrowthContext& g, Ws w) {
  const i64 model = g.klass[pclass::kGrowthModel];
  Composition xip{}, xim{};
  for (i64 j = 1; j <= g.nel; ++j) {
    // These models do not solve the interface: the same two compositions from the class record go
    // into every size class.
    xip[j - 1] = g.klass[nth(pclass::kComposition, j)];
    xim[j - 1] = g.klass[nth(pclass::kInterfaceMatrixComposition, j)];
  }
  // For the computed model the 0 is a placeholder; factor_at has to replace it before each rate.
  double kfactor = model == pgrowth::kStoredFactor ? 1.0 / double(g.klass[pclass::kInverseKineticFactor]) : 0.0;
  double sigma = setsurf(g.cond.address(), g.state.address(), 1.0, 1, w);
  if (error_pending()) return;
  const double vm = g.state[pstate::kMolarVolume];
  const double mobility = g.klass[pclass::kInterfaceMobility];
  const double mean_curvature = calavcur(g.state.address(), w);
  double rstar = getrbar(g.state.address(), w);
  if (rstar == 0.0) {
    // Used when no critical radius is stored. The driving force is in units of RT: sigma = 0.2, vm
    // = 7e-6, a driving force of 0.5 and 1000 K give about 6.7e-10.
    rstar = 2.0 * sigma * vm / (double(g.state[pstate::kDrivingForce]) * kMolarGasConstant * g.t);
  }
  const bool size_function = g.klass[pclass::kEnergyOption] == kSizeFunction;
  double previous = 0.0;

  const auto rate = [&](SizeClassView y, double particles, double r, double curvature, double energy) {
    if (r <= double(g.klass[pclass::kCutOffRadius])) {
      // A class that may not grow is emptied.
      if (particles != 0.0 || r != 0.0) y[psize::kParticles] = 0.0;
      return 0.0;
    }
    // Changes sign at the critical radius. With both curvatures 1 and r twice rstar it equals
    // energy * vm / rstar; below rstar it turns negative and the class shrinks.
    const double dg = 0.5 * (curvature + mean_curvature) * 2.0 * energy * vm * (1.0 / rstar - 1.0 / r);
    // The last divisor is the interface resistance. With a very high mobility it tends to 1 and
    // diffusion alone sets the rate; with a very low one kfactor cancels and the rate tends to
    // mobility * dg / vm.
    const double v = (1.0 + r * g.qinv) * kfactor * dg / r / (1.0 + kfactor * vm / (r * mobility));
    return refuse_below_critical(g, r, rstar, v, previous);
  };
  // Does nothing for the stored-factor model, so kfactor keeps its value from the class record.
  const auto factor_at = [&](double r, double energy) {
    if (model != pgrowth::kComputedFactor) return;
    double unused = 0.0;
    calkfac2(g.root, g.state.address(), r, energy, vm, kfactor, unused, w);
  };

  for (const i64 sc : chain<SizeClass>(w, g.state[pstate::kFirstSizeClass])) {
    const SizeClassView y(w, sc);
    if (size_function) sigma = setinteg(g.cond.address(), g.state.address(), sc, 0, w);
    const double particles = y[psize::kParticles];
    if (g.upper_rates) {
      const double r = y[psize::kUpper];
      // The argument 1 asks for the value at the upper edge, 0 for the one at the class radius.
      // sigma is left alone here because the radius pass below still needs it.
      const double energy = size_function ? setinteg(g.cond.address(), g.state.address(), sc, 1, w) : sigma;
      factor_at(r, energy);
      const double v = rate(y, particles, r, calcurv1(sc, 1, w), energy);
      y[psize::kUpperRate] = v * calcshpf(sc, 1, w);
    }
    const double r = y[psize::kRadius];
    factor_at(r, sigma);
    const double v = rate(y, particles, r, calcurv1(sc, 0, w), sigma);
    store_compositions(g, y, xim.data(), xip.data());
    // The shape factor is applied after the check against the critical radius, so a refused rate
    // stays 0.
    y[psize::kRate] = v * calcshpf(sc, 0, w);
    previous = r;
    // Tested after the class has been written: its values are already in the record, while the
    // classes behind it are untouched.
    if (error_pending()) return;
  }
}

}  // namespace

double getrbar(i64 state, Ws w) { return StateView(w, state)[pstate::kCriticalRadius]; }

// The test ignores the sign of the energy difference and includes equality. parm[1] must already
// hold the surface energy for this same r.
i64 ifgov(i64 class_record, const double* parm, double r, Ws w) {
  const double g = ClassView(w, class_record)[pclass::kNucleusEnergyDifference];
  return logical_word(std::abs(g) <= 2.0 * parm[2] * parm[1] / r);
}

void calinpn(i64 root, i64 state, i64 nel, i64 skip_class, double skip_rate, const double* skip_xm,
             const double* skip_xp, double qinv, double& status,
             Ws rova3, Ws scratch, Ws rez, Ws w) {
  upintasp(root, state, w);
  status = 0.0;
  const StateView s(w, state);
  // Temperature, dependent element and mode are copied as values, so a change to those words after
  // this point is not seen through g.
  const GrowthContext g{condition_of(root, w),
                        s,
                        ClassView(w, s[pstate::kClass]),
                        PrecipitateView(w, s[pstate::kPrecipitate]),
                        TimeView(w, s[pstate::kTimeRecord]),
                        root,
                        nel,
                        condition_of(root, w)[pcond::kDependent],
                        condition_of(root, w)[pcond::kSizeClassMode] == 1,
                        condition_of(root, w)[pcond::kTemperature],
                        qinv};
  // Must come before the copy below, which would otherwise run past the fixed arrays of 20
  // elements.
  if (nel < 1 || nel > kMaxElements) {
    st2err(3411, "CALINPN", "WRONG NUMBER OF ELEMENTS");
    return;
  }
  Composition xxm{};
  for (i64 j = 1; j <= nel; ++j) xxm[j - 1] = g.time[nth(ptime::kMatrixComposition, j)];
  ifnuc(root, w);

  // A user-given binary diffusion coefficient replaces the matrix data.
  dijmod.binary_diffusivity = 0.0;
  if (double(g.cond[pcond::kBinaryPrefactor]) != 0.0) {
    std::array<double, kDiffusionLead * kDiffusionLead> dij{};
    calcdc(nel - 1, dij.data(), w);
    if (error_pending()) return;
    // dijmod outlasts the call. Without the reset to 0 beforehand, a coefficient from an earlier
    // call would still be in force when no prefactor is given.
    dijmod.binary_diffusivity = dij[0];
  }
  issmooth(g.klass.address(), w);

  const i64 model = g.klass[pclass::kGrowthModel];
  // Negative model numbers come here too; binary_rates then uses the plain capillarity factor.
  if (model <= pgrowth::kBinary) {
    binary_rates(g, xxm.data(), rova3, scratch, rez, w);
  } else if (model == pgrowth::kInterfacial) {
    // Only prints notices: the rates in the records stay as they were and no error is raised.
    write_list(output_unit(), {"ERROR IN CALINPN, INTERFACIAL METHOD NOT AVAILABLE"});
    write_list(output_unit(), {"ERROR IN CALINPN"});
    write_list(output_unit(), {"ERROR IN CALINPN, LOOP OF INITIAL VEL TRIED"});
  } else if (model == pgrowth::kMobilities || model == pgrowth::kDiffusivities) {
    interface_growth_rates(root, state, nel, model, skip_class, skip_rate, skip_xm, skip_xp, qinv, status,
                           xxm.data(), rova3, scratch, rez, w);
  } else if (model == pgrowth::kStoredFactor || model == pgrowth::kComputedFactor) {
    simplified_rates(g, w);
  }
}

}  // namespace vn
