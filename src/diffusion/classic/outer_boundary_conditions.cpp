// The end conditions of a region: value conditions fed from the element
// records at inner ends, and the user's conditions at the outer ends of a
// cell.
#include "diffusion/classic/outer_boundary_conditions.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <span>

#include "database/database.hpp"
#include "diffusion/interface/boundary_conditions.hpp"
#include "diffusion/interface/component_potentials.hpp"
#include "database/constitution_cache.hpp"
#include "diffusion/data/phase_record_queries.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/element_records.hpp"
#include "diffusion/data/fatal_stop.hpp"
#include "diffusion/data/grid_point_equilibria.hpp"
#include "diffusion/data/interface_side_values.hpp"
#include "diffusion/data/molar_volumes.hpp"
#include "diffusion/interface/scratch_potentials.hpp"
#include "diffusion/data/site_fraction_conversions.hpp"
#include "diffusion/data/time_functions.hpp"
#include "diffusion/data/u_fraction_conversions.hpp"
#include "rez/data/iterators.hpp"
#include "rez/data/outside_services.hpp"
#include "rez/gibbs/outside_services.hpp"
#include "support/engine_workspaces.hpp"
#include "support/error_state.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/equilibrium_records.hpp"

namespace vn {

namespace {

// Translates what holds at one end of a region into the kind, right-hand side and derivative row
// of each independent component. bndy first prepares the state shared by the helpers in a Call:
// unscaled end values, values at the step's start, temperature, pressure and times. It then
// decides whether the end is an outer one, finds the side record, and walks the elements, leaving
// each to value_condition, driven_flux or a branch of its own. The mode decides which of g and a
// are written, and a helper that returns false has left an error pending, which ends the call.
constexpr i64 kLocal = 80;
// Floor of the unscaled end values: a profile value of zero or slightly below enters the
// conversion to site fractions as 1e-16.
constexpr double kLeast = 1e-16;

// Types of a side record.
namespace side_type {
constexpr i64 kFixFlux = 1;
constexpr i64 kStateVariable = 2;
constexpr i64 kPotentialFlux = 3;
constexpr i64 kActivityFlux = 4;
constexpr i64 kClosedSystem = 5;
constexpr i64 kMixedZeroFlux = 6;
constexpr i64 kIterativeActivity = 7;
constexpr i64 kUfrFlux = 8;
constexpr i64 kGasInterface = 9;
}  // namespace side_type

// Column-by-column index from one-based row k and column j: with n = 3, row 2 of column 3 is
// element 7.
std::size_t at(i64 k, i64 j, i64 n) { return static_cast<std::size_t>((j - 1) * n + k - 1); }

// The value of function number `base` + j of a side record at
// (T_K, P, time). False when the evaluation left an error.
bool function_value(i64 base, i64 j, const std::array<double, 4>& state, double& value, Ws iw) {
  value = 0.0;
  // A side record without a function block counts as the value 0 and as success, so callers need
  // no test of their own.
  if (base <= 0) return true;
  i64 lpos = base + j;
  drtmpt(lpos, state, value, iw);
  i64 code = 0;
  return !sg1err(code);
}

// Everything one call of bndy works with.
struct Call {
  i64 n;
  i64 np;
  double t;
  i64 side;
  double* g;
  double* a;
  i64* kind;
  i64 mode;
  const double* s;
  i64 p;
  Ws rez, iw, p3;
  // These are y divided by the scale s, whereas g and a carry the factor s.
  std::array<double, kLocal> b{};     // end values of the profile
  std::array<double, kLocal> uold{};  // end values stored at the step's start
  std::array<double, 4> state{};      // T_K, P, time, 0
  double t_old = 0.0;
  double t_new = 0.0;
  // This does not depend on the number of cells, unlike the test for an outer upper end. The last
  // region of a cell among several therefore gets an inner-end value condition that is still
  // blended in time.
  bool last = false;  // the end is the upper end of the cell's last region
};

// A value condition fed from element record le; `interpolate` blends the
// stored start value and the record's value linearly in time.
void value_condition(Call& c, i64 k, i64 le, bool interpolate) {
  c.kind[k - 1] = kValueCondition;
  if (c.mode == 2) {
    c.a[at(k, k, c.n)] = c.s[k - 1];
    return;
  }
  double u = loadr(le + (c.side == 0 ? elrec::kLeftU : elrec::kRightU), c.iw);
  if (interpolate) {
    const double u0 = c.uold[static_cast<std::size_t>(k - 1)];
    // With 0.2 stored at the start, 0.3 in the record and t halfway through the step, u becomes
    // 0.25. A step of zero length keeps the start value, which avoids dividing by zero.
    u = c.t_new == c.t_old ? u0 : u0 + (u - u0) * (c.t - c.t_old) / (c.t_new - c.t_old);
  }
  // Both sides of the condition carry the scale: s = 2 and u = 0.25 give g = 0.5 and a diagonal of
  // 2, so the value is again u.
  c.g[k - 1] = c.s[k - 1] * u;
  if (c.mode == 3) c.a[at(k, k, c.n)] = c.s[k - 1];
}

// The species of the dependent elements of phase record p: the
// substitutional one first, the interstitial (or the vacancy) second.
std::array<i64, 2> dependent_species(i64 p, i64 vac, Ws iw, Ws rez) {
  std::array<i64, 2> r{};
  for (const i64 e : chain<DiffusionRecord>(iw, iw[p + phrec::kElements])) {
    if (iw[e + elrec::kRole] != 0) continue;
    const std::size_t slot = iw[e + elrec::kZeroVolume] == 2 ? 1 : 0;
    // The first dependent element found for a slot wins; a slot without one stays 0, except that
    // the vacancy may fill the second.
    if (r[slot] == 0) r[slot] = iw[e + elrec::kSpecies];
  }
  if (r[1] == 0 && vac != kMissingInt && vac > 0) r[1] = ispeln(vac, rez);
  return r;
}

// The species of the independent elements of p, in chain order.
i64 independent_species(i64 p, std::array<i64, kLocal>& sp, Ws iw) {
  i64 count = 0;
  for (const i64 e : chain<DiffusionRecord>(iw, iw[p + phrec::kElements])) {
    if (count >= kLocal) break;
    // The position in sp becomes the column of a in driven_flux, so chain order must be the
    // component order used there.
    if (iw[e + elrec::kRole] == 1) sp[static_cast<std::size_t>(count++)] = iw[e + elrec::kSpecies];
  }
  return count;
}

// A flux driven by the potential (type 3) or the activity (type 4) of the
// component of element e. False when an evaluation failed.
bool driven_flux(Call& c, i64 k, i64 e, i64 type, i64 r, i64 j, i64 vac) {
  double f = 0.0;
  double g = 0.0;
  if (!function_value(c.iw[r + condrec::kFunctions], j, c.state, f, c.iw) ||
      !function_value(c.iw[r + condrec::kActivityFunctions], j, c.state, g, c.iw)) {
    return false;
  }
  c.kind[k - 1] = kFluxCondition;
  // A zero factor leaves a closed end. The kind is already set, and bndy has cleared those of g
  // and a that this mode writes, so the equilibrium work can be skipped.
  if (f == 0.0) return true;
  const i64 values = c.iw[r + condrec::kValues];
  // The value block holds the exponent for these two types; without a block the driving quantity
  // enters linearly.
  const double nu = values > 0 ? loadr(values + j, c.iw) : 1.0;
  const i64 iph = c.iw[c.p + phrec::kPhase];
  i64 ics = c.iw[c.p + phrec::kSet];
  std::array<double, kProfileConstituents> y{};
  spie2y(y.data(), c.b.data(), c.p, c.iw, c.p3, c.rez, vokstp());
  if (error_pending()) return false;
  const std::array<i64, 2> rsp = dependent_species(c.p, vac, c.iw, c.rez);
  const i64 ksp = ispeln(e, c.rez);
  double value = 0.0;
  if (type == side_type::kPotentialFlux) {
    fik(iph, ics, ksp, rsp.data(), y.data(), value, c.rez, 0, c.p3);
  } else {
    // nack is not given the site fractions, so gspyf has to receive them first for the same phase
    // and set.
    gspyf(iph, ics, y.data(), c.rez);
    if (error_pending()) return false;
    nack(iph, ics, e, 1, value, c.p3, c.iw, c.rez);
  }
  if (error_pending()) return false;
  const double sk = c.s[k - 1];
  // With s = 1, f = 2, value = 0.5, nu = 2 and g = 0.09 the flux is 2 * (0.25 - 0.09) = 0.32.
  if (c.mode != 2) c.g[k - 1] = sk * f * (std::pow(value, nu) - g);
  if (c.mode == 1) return true;
  std::array<i64, kLocal> isp{};
  const i64 count = std::min(independent_species(c.p, isp, c.iw), c.n);
  const double rt = rsi(c.rez) * c.state[0];
  for (i64 i = 1; i <= count; ++i) {
    double dmu = 0.0;
    dfikdu(iph, ics, ksp, isp[static_cast<std::size_t>(i - 1)], rsp.data(), y.data(), dmu, c.rez,
           0);
    if (error_pending()) return false;
    // Chain rule on value^nu. For the potential the inner derivative is dmu itself. For an
    // activity, d(value) = value * dmu / RT, which raises the power back to nu: value 0.5 and nu 2
    // give the factor 0.5 before dmu / RT. The offset g drops out, being independent of
    // composition.
    c.a[at(k, i, c.n)] = type == side_type::kPotentialFlux
                             ? sk * f * nu * std::pow(value, nu - 1.0) * dmu
                             : sk * f * nu * std::pow(value, nu) * dmu / rt;
  }
  return true;
}

}  // namespace

// Works in two stages: the state of the end is set up once, then each independent component gets
// its condition. Every early return leaves the components not yet reached with kind 0, and the
// caller has to look at the error state before using the outputs.
void bndy(i64 n, i64 np, double t, const double* y, i64 side, double* g, double* a, double*,
          i64* kind, i64 mode, const double* s, i64 cell, i64 r, i64 p, Ws rez, Ws iw, Ws p3) {
  if (n < 1) return;
  if (n > kLocal) {
    st2err(1234, "BNDY", "ERROR IN BOUNDARY CONDITION");
    return;
  }
  Call c{n, np, t, side, g, a, kind, mode, s, p, rez, iw, p3};
  const i64 q = side == 0 ? 1 : np;
  for (i64 k = 1; k <= n; ++k) {
    if (mode == 1 || mode == 3) g[k - 1] = 0.0;
    kind[k - 1] = 0;
    // Block k of the profile starts at (k - 1) * np. With np = 50, the upper end of component 2 is
    // y[99].
    c.b[static_cast<std::size_t>(k - 1)] = std::max(kLeast, y[(k - 1) * np + q - 1] / s[k - 1]);
  }
  if (mode == 2 || mode == 3) std::fill(a, a + n * n, 0.0);
  i64 code = 0;
  // An error pending from before the call also stops here, after the outputs have been cleared.
  if (sg1err(code)) return;

  const i64 main = iw[dws::kMainRecord];
  const i64 ts = iw[main + mainrec::kCurrentTimeStep];
  const i64 number = iw[cell + cellrec::kNumber];
  // There is one region fewer than there are boundaries: with 4 boundaries the last region has
  // ordinal 3.
  const i64 last = iw[cell + cellrec::kLastBoundary] - 1;
  const i64 cells = ts > 0 ? iw[ts + tsrec::kCells] : 1;
  const i64 entry = idglbc(number, iw);
  const i64 ordinal = iw[r + linkrec::kBoundary];
  const i64 d = iw[r + linkrec::kRegion];
  double xb = loadr(r + linkrec::kPosition, iw);
  // The grid coordinates count from the region's own position, so the upper end adds the
  // coordinate of point np. The temperature may depend on this position.
  if (side == 1 && d > 0 && iw[d + regrec::kGrid] > 0) xb += loadr(iw[d + regrec::kGrid] + np, iw);

  i64 ierr = 0;
  const double tk = dctemp(t, xb, ierr, iw);
  if (sg1err(code)) return;
  const double pressure = dcpres(t, ierr, iw);
  if (sg1err(code)) return;
  const double tp[2] = {tk, pressure};
  // The temperature and pressure of this end must be in place before the potentials and activities
  // are evaluated further down.
  puttp(tp, rez);
  if (sg1err(code)) return;
  c.state = {tk, pressure, t, 0.0};

  const i64 header = lgwvok(rez);
  const i64 vac = header > 0 ? rez[header + ddr::kVacancyElement] : kMissingInt;
  // The end values stored at the start of the step.
  if (iw[main + mainrec::kSecondMatrix] == 1) {
    // The weighted value of independent element e comes at index e.
    std::array<double, kLocal + 1> all{};
    dctauf(d, q, all.data(), iw, p3, rez);
    if (sg1err(code)) return;
    i64 k = 0;
    for (const i64 e : chain<DiffusionRecord>(iw, iw[p + phrec::kElements])) {
      if (k >= n) break;
      if (iw[e + elrec::kRole] != 1) continue;
      const i64 el = iw[e + elrec::kElement];
      // The values arrive by element number and are repacked in chain order, so that uold is
      // indexed by component like g. An element number outside 0 to 80 gives 0.
      c.uold[static_cast<std::size_t>(k++)] =
          el >= 0 && el <= kLocal ? all[static_cast<std::size_t>(el)] : 0.0;
    }
  } else {
    std::array<double, kProfileConstituents> yf{};
    dlyfw(d, p, q, yf.data(), iw);
    if (sg1err(code)) return;
    std::array<double, kConversionElements> ue{};
    spy2ie(yf.data(), ue.data(), p, iw, p3, rez);
    // Here the stored site fractions of the grid point are converted instead, which already yields
    // one value per independent element.
    if (sg1err(code)) return;
    std::copy(ue.begin(), ue.begin() + std::min<i64>(n, kConversionElements), c.uold.begin());
  }
  c.t_old = ts > 0 ? loadr(ts + tsrec::kTime, iw) : 0.0;
  c.t_new = c.t_old + loadr(main + mainrec::kTimestep, iw);
  c.last = side == 1 && ordinal == last;
  const i64 iph = iw[p + phrec::kPhase];
  double vm = 0.0;
  dgtvol(iph, vm, c.state, rez);
  if (sg1err(code)) return;

  // The side record that holds at this end, if the end is an outer one.
  bool outer = false;
  if (side == 0) {
    outer = ordinal == 1;
  } else {
    // The upper end counts as outer only with a single cell and no coarsening; otherwise it is
    // treated like an inner end and no side record is consulted.
    outer = ordinal == last && cells < 2 && iw[main + mainrec::kCoarsening] == 0;
  }
  const i64 record =
      outer && entry > 0 ? iw[entry + (side == 0 ? glist::kLower : glist::kUpper)] : 0;
  const i64 type = record > 0 ? iw[record + condrec::kType] : 0;
  bool selected = false;

  i64 k = 0;
  i64 e = 0;
  for (ffel(e, rez); e != kMissingInt && k < n; fnel(e, rez)) {
    if (e == vac || !ieliph(e, iph, rez) || ieldep(e, p, iw)) continue;
    // k advances only for independent elements present in the phase. This walk must meet them in
    // the same order as the phase's element chain, because uold and the columns of a are numbered
    // by the chain.
    ++k;
    i64 le = iw[p + phrec::kElements];
    while (le > 0 && iw[le + elrec::kElement] != e) le = ElementView(iw, le).next();
    if (le <= 0) {
      dstop(" error in bndy no LCI");
      return;
    }
    // At an inner end no record was looked up and type is 0, so blending depends on c.last alone.
    // A gas interface takes the record's value unblended.
    if (!outer || type == side_type::kStateVariable || type == side_type::kGasInterface) {
      value_condition(c, k, le, c.last && type != side_type::kGasInterface);
      continue;
    }
    if (record <= 0 || type == side_type::kClosedSystem) {
      // No condition set, or the composition of the boundary phase kept
      // constant: nothing crosses the end.
      kind[k - 1] = kFluxCondition;
      continue;
    }
    if (type < 1 || type > side_type::kGasInterface) {
      st1err(1234, "BNDY", "ERROR IN BNDY, ITYP");
      return;
    }
    const i64 count = iw[record + condrec::kCount];
    const i64 elements = iw[record + condrec::kElements];
    i64 j = 0;
    // The position j found here is the common index into the record's functions, activity
    // functions and values.
    for (i64 i = 1; i <= count && elements > 0; ++i) {
      if (iw[elements + i] == e) {
        j = i;
        break;
      }
    }
    if (j == 0) {
      st1err(1234, "BNDY", "ERROR IN BOUNDARY CONDITION");
      return;
    }
    if (!selected) {
      // Done once per call, at the first component that reaches this point. The key joins cell and
      // region: cell 2 and ordinal 3 give 2003.
      qseleq(1000 * number + ordinal, p3);
      if (sg1err(code)) return;
      selected = true;
    }
    const i64 values = iw[record + condrec::kValues];
    // The value is truncated to an integer. For the two mixed types 1 chooses the flux branch and
    // anything else, including a missing block, the value branch; the driven fluxes read the same
    // entry as their exponent.
    const i64 selector = values > 0 ? static_cast<i64>(loadr(values + j, iw)) : 0;
    double f = 0.0;
    switch (type) {
      case side_type::kFixFlux:
        if (mode != 2) {
          if (!function_value(iw[record + condrec::kFunctions], j, c.state, f, iw)) return;
          // The function's value is multiplied by the molar volume and its sign reversed: vm =
          // 7e-6 and f = 2 give -1.4e-5. It does not depend on the end values, so the row of a
          // stays zero.
          g[k - 1] = -vm * f;
        }
        kind[k - 1] = kFluxCondition;
        break;
      case side_type::kPotentialFlux:
      case side_type::kActivityFlux:
        if (!driven_flux(c, k, e, type, record, j, vac)) return;
        break;
      case side_type::kMixedZeroFlux:
        if (selector == 1) {
          if (mode != 2) {
            if (!function_value(iw[record + condrec::kFunctions], j, c.state, f, iw)) return;
            g[k - 1] = f;
          }
          kind[k - 1] = kFluxCondition;
        } else {
          value_condition(c, k, le, c.last);
        }
        break;
      case side_type::kIterativeActivity:
        // Blended at either end, not just at the upper end of the cell's last region.
        value_condition(c, k, le, true);
        break;
      case side_type::kUfrFlux:
        if (selector == 1) {
          if (mode != 2) {
            if (!function_value(iw[record + condrec::kFunctions], j, c.state, f, iw)) return;
            g[k - 1] = f;
          }
          kind[k - 1] = kFluxCondition;
        } else {
          if (mode != 2) {
            if (!function_value(iw[record + condrec::kActivityFunctions], j, c.state, f, iw))
              return;
            g[k - 1] = f;
          }
          if (mode != 1) a[at(k, k, n)] = s[k - 1];
          kind[k - 1] = kValueCondition;
        }
        break;
      default:
        break;
    }
  }
}

}  // namespace vn
