/*
 * Evaluates the residuals that the solver drives to zero for a trial step: flux balances at the
 * interfaces, cell-boundary and boundary-activity conditions, and the heat balance.
 * assemble_interface_residual first passes the trial to dcdepf, then flux_balances walks the
 * interface records and fills fvec from the contents and fluxes on both sides of each boundary.
 * correct_boundary may then adjust a finished boundary's equations as a group. The side arrays are
 * file-level state shared by these steps, so two evaluations must not run at once.
 */
#include "diffusion/classic/interface_assembly.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "database/database.hpp"
#include "diffusion/classic/classic_step_services.hpp"
#include "diffusion/interface/component_potentials.hpp"
#include "database/component_queries.hpp"
#include "database/constitution_cache.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/element_records.hpp"
#include "diffusion/data/fatal_stop.hpp"
#include "diffusion/classic/flux_correction.hpp"
#include "diffusion/data/grid_point_equilibria.hpp"
#include "diffusion/data/interface_velocities.hpp"
#include "diffusion/data/simulation_equilibria.hpp"
#include "diffusion/data/site_fraction_conversions.hpp"
#include "diffusion/data/time_functions.hpp"
#include "diffusion/classic/timestep_trial.hpp"
#include "diffusion/interface/unknown_layout.hpp"
#include "diffusion/data/zero_volume_phases.hpp"
#include "numerics/solver_status.hpp"
#include "rez/data/outside_services.hpp"
#include "rez/gibbs/outside_services.hpp"
#include "support/console_units.hpp"
#include "support/diffusion_files.hpp"
#include "support/engine_workspaces.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"

namespace vn {

// Only state is read here: the value 4711 keeps the norm line off the console.
VokrsuBlock vokrsu;

namespace {

// Capacity of the side arrays. An element whose position in a phase exceeds it is treated as
// absent.
constexpr std::size_t kSlots = 80;
using Vec = std::array<double, kSlots>;

// Side values of the boundary being assembled and of the one before it,
// and the elements of the current boundary's equations: kept between
// evaluations, as a boundary's later equations reuse the arrays filled for
// its first.
Vec cexl{}, cexr{}, fexl{}, fexr{};
// Copies of the side values of the last assembled boundary. They are needed because the working
// arrays are refilled for the next boundary before the finished one is corrected.
Vec scexl{}, scexr{}, sfexl{}, sfexr{};
std::array<i64, kSlots> iulst{};

// Without a header the result is kMissingInt. That value also ends the element walks, so inside
// them no element then compares equal to the vacancy.
i64 vacancy_element(Ws rez) {
  const i64 header = lgwvok(rez);
  return header > 0 ? rez[header + ddr::kVacancyElement] : kMissingInt;
}

// Position (1-based) of element e among the REZ elements that occur in
// phase iph, the vacancy left out; 0 when e does not occur in it.
std::size_t position_in_phase(i64 e, i64 iph, Ws rez) {
  if (iph <= 0 || !ieliph(e, iph, rez)) return 0;
  const i64 va = vacancy_element(rez);
  std::size_t k = 0;
  for (i64 iel = dffc(rez); iel != kMissingInt; iel = dfnc(iel, rez)) {
    if (iel == va || !ieliph(iel, iph, rez)) continue;
    ++k;
    if (iel == e) return k <= kSlots ? k : 0;
  }
  return 0;
}

// The prescribed flux of element e in the side record of the cell's lower
// (side 0) or upper (side 1) end: the entry of e in the side's flux array.
// No entry, side record or array gives no flux.
double prescribed_flux(i64 cell, i64 side, i64 e, Ws iw) {
  const i64 entry = idglbc(cell, iw);
  const i64 r = entry > 0 ? iw[entry + (side == 0 ? glist::kLower : glist::kUpper)] : 0;
  if (r <= 0) return 0.0;
  const i64 elements = iw[r + condrec::kElements];
  const i64 fluxes = iw[r + condrec::kExtra];
  if (elements <= 0 || fluxes <= 0) return 0.0;
  for (i64 c = 1; c <= iw[r + condrec::kCount]; ++c) {
    if (iw[elements + c] == e) return loadr(fluxes + c, iw);
  }
  return 0.0;
}

// What the dependent-element correction needs of a finished boundary.
struct Boundary {
  bool any = false;  // a record of the boundary was assembled
  i64 record = 0;    // its velocity record
  i64 velocity_index = 0;
  double velocity_scale = 0.0;
  double s = 1.0;  // scale of its last equation
  double vl = 1.0, vr = 1.0;
  double g = 1.0;
  i64 pr = 0, pl = 0;      // matrix phases right and left
  i64 defr = 0, defl = 0;  // region definitions right and left
  i64 last = 0;            // number of its last equation
  i64 equations = 0;       // m
  // Set when dvupdi makes the two side velocities differ; the boundary's later equations then keep
  // the two-velocity form as well.
  bool velocity_changed = false;
};

struct Assembly {
  Ws iw, p3, scr, rez;
  const double* x;
  double* fvec;
  i64 m = 0;
  i64 va = kMissingInt;
  // Sum of squared residuals. With the dependent-element correction on, interface equations enter
  // it only after they have been corrected.
  double sumsq = 0.0;
  i64 group = 1;  // g: the first equation of the boundary being corrected
  bool dependent = false;
  std::vector<i64> elements;  // the element of every flux-balance equation
};

// The dependent-element correction of boundary b: every equation of the
// boundary moves away from zero by |c|, c the dependent element's flux
// balance scaled by 0.05.
void correct_boundary(Assembly& a, const Boundary& b, i64 next_group) {
  Ws rez = a.rez;
  const i64 nd = std::min<i64>(idnc(rez) - 2, b.equations);
  auto listed = [&](i64 iel) {
    for (i64 i = 0; i < nd; ++i) {
      if (iulst[static_cast<std::size_t>(i)] == iel) return true;
    }
    return false;
  };
  // The dependent element is the first one, apart from the vacancy, that has no equation among the
  // boundary's first nd.
  i64 d = kMissingInt;
  for (i64 iel = dffc(rez); iel != kMissingInt; iel = dfnc(iel, rez)) {
    if (iel != a.va && !listed(iel)) {
      d = iel;
      break;
    }
  }
  // True when the boundary has one equation, or when its elements are all of zero volume or all
  // not. Otherwise only the equations whose element agrees with the dependent one in this respect
  // are corrected.
  bool uniform = b.last == a.group;
  if (!uniform) {
    i64 zero_volume = 0;
    for (i64 i = 0; i < nd; ++i) {
      if (dczvcm(iulst[static_cast<std::size_t>(i)], rez)) ++zero_volume;
    }
    uniform = zero_volume == 0 || zero_volume == nd;
  }
  // The dependent element's side values: one minus the sum of the others.
  auto complete = [&](Vec& cex, i64 iph, std::size_t kd) {
    if (d == kMissingInt || dczvep(d, iph, rez)) return;
    double s = 0.0;
    std::size_t i = 0;
    for (i64 iel = dffc(rez); iel != kMissingInt; iel = dfnc(iel, rez)) {
      if (iel == a.va) continue;
      ++i;
      if (iel != d && !dczvcm(iel, rez) && i <= kSlots) s += cex[i - 1];
    }
    if (kd > 0) cex[kd - 1] = 1.0 - s;
  };
  const std::size_t kr = d == kMissingInt ? 0 : position_in_phase(d, b.pr, rez);
  const std::size_t kl = d == kMissingInt ? 0 : position_in_phase(d, b.pl, rez);
  complete(scexr, b.pr, kr);
  complete(scexl, b.pl, kl);
  const double jrd = b.defr > 0 && kr > 0 ? sfexr[kr - 1] : 0.0;
  const double crd = b.defr > 0 && kr > 0 ? scexr[kr - 1] : 0.0;
  const double jld = b.defl > 0 && kl > 0 ? sfexl[kl - 1] : 0.0;
  const double cld = b.defl > 0 && kl > 0 ? scexl[kl - 1] : 0.0;
  // The same balance as an ordinary interface equation, taken for the dependent element. With a
  // scaled velocity of 2, g = 1, contents 0.3 and 0.2 and no fluxes, c is 0.05 · 0.2 = 0.01.
  const double c =
      0.05 * ((a.x[b.velocity_index - 1] * b.velocity_scale / b.s) * b.g * (cld - crd) -
              (jld - (b.vl / b.vr) * jrd) / b.s);
  const bool d_zero_volume = d != kMissingInt && dczvcm(d, rez);
  for (i64 j = a.group; j <= b.last; ++j) {
    const i64 ej = a.elements[static_cast<std::size_t>(j - 1)];
    const bool differs = d_zero_volume != dczvcm(ej, rez);
    double& fj = a.fvec[j - 1];
    // With |c| = 0.01, 0.5 becomes 0.51 and -0.5 becomes -0.51. A residual of exactly 0 takes the
    // second branch and becomes -0.01.
    if (uniform || !differs) fj = fj > 0.0 ? fj + std::abs(c) : fj - std::abs(c);
    a.sumsq += fj * fj;
  }
  a.group = next_group;
}

// A matrix phase is needed on both sides, which rules out the outer ends of a cell.
bool can_correct(const Assembly& a, const Boundary& b) {
  return a.dependent && b.any && b.pr > 0 && b.pl > 0;
}

void trace(const Assembly& a, i64 m, i64 e, i64 k, i64 vi, double vs, double s, double dt,
           double cl, double cr, double g, i64 mode, double jl, double jr, double vl, double vr) {
  const i64 unit = output_unit();
  write_list(unit, {" f13: ", m, e, a.fvec[k - 1]});
  write_list(unit, {" f13: ", vi, vs, s, dt});
  write_list(unit, {" f13: ", cl, cr, g, mode});
  write_list(unit, {" f13: ", jl, jr, vl, vr});
}

// The flux balances of the interface block. False when the evaluation
// ends here (f returns).
bool flux_balances(Assembly& a, i64 n, const TrialState& trial, double* u, double* gridw) {
  Ws iw = a.iw;
  Ws rez = a.rez;
  const i64 m = a.m;
  // The heads of the other blocks of unknowns. The interface walk ends when it meets one of them,
  // as those equations are assembled elsewhere.
  const i64 stop[3] = {iw[m + mainrec::kRightPotentials], iw[m + mainrec::kType7Potentials],
                       iw[m + mainrec::kTemperatureUnknown]};
  const i64 scales = iw[m + mainrec::kScaleFactors];
  const i64 geometry = iw[dws::kGeometry];
  const bool correction_factor = !dzero(loadr(m + mainrec::kFluxCorrection, iw));
  i64 mode = 0;
  double vl = 1.0, vr = 1.0;
  i64 k = 0;
  i64 previous_rr = -1;
  Boundary b;  // the boundary being assembled
  bool failed = false;
  for (const i64 r : chain<DiffusionRecord>(iw, iw[m + mainrec::kInterfaces])) {
    if (r == stop[0] || r == stop[1] || r == stop[2]) break;
    ++k;
    if (k > n) break;
    const i64 e = iw[r + unkrec::kComponent];
    const i64 bv = iw[r + unkrec::kVelocityRecord];
    if (bv <= 0 || iw[bv + unkrec::kVelocityIndex] < 1 || iw[bv + unkrec::kVelocityIndex] > n) {
      // A record without its velocity unknown has no balance to assemble.
      a.fvec[k - 1] = 0.0;
      continue;
    }
    const i64 vi = iw[bv + unkrec::kVelocityIndex];
    const double vs = loadr(bv + unkrec::kScale, iw);
    const double v = vs * a.x[vi - 1];
    const i64 rr = iw[bv + unkrec::kRightRegion];
    const i64 lr = iw[bv + unkrec::kLeftRegion];
    const i64 cell = iw[r + unkrec::kCell];
    const i64 ord = iw[r + unkrec::kBoundary];
    double s = 1.0;
    // The scale array holds its count first and then the values, counted from 1; an equation
    // beyond the count keeps the scale 1.
    if (scales > 0 && k <= iw[scales + kArrayCount]) s = loadr(scales + kArrayCount + k, iw);
    // A pending error is cleared here so that the test after dcfzvp sees only an error of that
    // call.
    if (error_pending()) {
      i64 code = 0;
      sg1err(code);
      reserr();
    }
    // The right-hand link of the cell's upper end has no successor, and boundary 1 is the lower
    // end. Both lack a neighbour on one side, so dcfzvp is not asked about them.
    const bool closing = rr > 0 && LinkView(iw, rr).next() <= 0;
    const bool lower_outer = ord == 1;
    const bool upper_outer = closing && !lower_outer;
    if (!lower_outer && !closing) {
      dcfzvp(mode, cell, lr, rr, vl, vr, iw, rez);
      if (error_pending()) {
        // Zero residuals alone would look like a solution; the error left pending tells the two
        // apart.
        std::fill(a.fvec, a.fvec + n, 0.0);
        return false;
      }
    }
    double cl = 0.0, cr = 0.0, jl = 0.0, jr = 0.0;
    // The side values are computed once per boundary and reused by its other equations, which
    // differ only in the element. The records of a boundary must therefore follow one another in
    // the chain.
    if (rr != previous_rr) {
      if (upper_outer) {
        cexr.fill(0.0);
        fexr.fill(0.0);
      } else {
        dgtbcr(rr, v, trial.dt, u, gridw, cexr.data(), fexr.data(), iw, a.p3, rez, a.scr);
      }
      if (lower_outer) {
        cexl.fill(0.0);
        fexl.fill(0.0);
      } else {
        dgtbcl(lr, v, trial.dt, u, gridw, cexl.data(), fexl.data(), iw, a.p3, rez, a.scr);
      }
    }
    previous_rr = rr;
    // A prescribed flux at an outer end serves every equation of the end.
    if (upper_outer) jr = prescribed_flux(cell, 1, e, iw);
    if (lower_outer) jl = prescribed_flux(cell, 0, e, iw);

    if (bv != b.record) {
      // A new velocity record means that the previous boundary is complete. Its correction must
      // run now, before the element list is overwritten from its first entry; k is the first
      // equation of the new boundary.
      if (b.record != 0 && can_correct(a, b) && !b.velocity_changed) correct_boundary(a, b, k);
      b = Boundary{};
      b.record = bv;
    }
    ++b.equations;
    const double pos = rr > 0 ? loadr(rr + linkrec::kPosition, iw) : 0.0;
    double g = 1.0;
    if (correction_factor && pos != 0.0) {
      // g is the swept area or volume divided by boundary surface times displacement, with q the
      // displacement relative to the position. For q = 0.1 it is 1.05 in the cylinder and about
      // 1.1033 in the sphere; a plane keeps 1.
      const double q = v * trial.dt / pos;
      if (geometry == 1) g = 1.0 + 0.5 * q;
      if (geometry == 2) g = 1.0 + q * (1.0 + q / 3.0);
    }
    const i64 defr = rr > 0 ? iw[rr + linkrec::kRegion] : 0;
    const i64 defl = lr > 0 ? iw[lr + linkrec::kRegion] : 0;
    i64 set = 0;
    const i64 pr = defr > 0 ? iofmp(defr, set, iw) : 0;
    const i64 pl = defl > 0 ? iofmp(defl, set, iw) : 0;
    // Side arrays are indexed by the position within the phase, so an element can have a different
    // index on each side: if pr lacks the first of three elements, the third has kr = 2, while kl
    // is 3 in a phase with all of them.
    const std::size_t kr = position_in_phase(e, pr, rez);
    const std::size_t kl = position_in_phase(e, pl, rez);
    // A side with a region takes its computed flux; at an outer end the prescribed one stays. An
    // element that does not occur in the side's phase adds neither content nor flux.
    if (defr > 0 && kr > 0) {
      jr = fexr[kr - 1];
      cr = cexr[kr - 1];
    }
    if (defl > 0 && kl > 0) {
      jl = fexl[kl - 1];
      cl = cexl[kl - 1];
    }
    double v1 = 0.0, v2 = 0.0;
    dgtvel(v1, v2, a.x, cell, ord, iw, rez);
    v2 = v1;
    dvupdi(defl, defr, v1, v2, iw, rez);
    // When the velocities differ, only one side's content counts: the left one if the right
    // velocity is zero, otherwise the right one.
    if (v1 != v2) {
      if (dzero(v2)) {
        cr = 0.0;
      } else {
        cl = 0.0;
      }
      b.velocity_changed = true;
    }
    a.elements[static_cast<std::size_t>(k - 1)] = e;
    if (b.equations <= static_cast<i64>(kSlots))
      iulst[static_cast<std::size_t>(b.equations - 1)] = e;
    double& fk = a.fvec[k - 1];
    // This value stands only when the velocities differ; the block below replaces it for an
    // ordinary boundary.
    fk = (v1 * cl - v2 * cr / (vl * vr)) * g / s - (jl - jr) / s;
    if (!b.velocity_changed) {
      if (vokdbg.level != 0)
        trace(a, b.equations, e, k, vi, vs, s, trial.dt, cl, cr, g, mode, jl, jr, vl, vr);
      // An infinite or huge flux marks the evaluation as failed. The flag is acted on at equation
      // n, where all residuals become zero and error 9876 is raised.
      if (std::abs(jl) > 1e12 || std::abs(jr) > 1e12) failed = true;
      if (failed && k == n) {
        std::fill(a.fvec, a.fvec + n, 0.0);
        st2err(9876, "F     ", "ERROR DETERMINING FLUXES");
        return false;
      }
      const double w = a.x[vi - 1] * vs / s;
      const double balance = (jl - (vl / vr) * jr) / s;
      const bool zero_volume = dczvcm(e, rez);
      // In mode 0 the content jump times the velocity must equal the flux difference: cl = 0.3, cr
      // = 0.1, g = 1, w = 2 and a balance of 0.4 give 0. In the other modes a zero-volume element
      // keeps the content of one side, and the remaining elements get a hundredth of a scaled
      // flux.
      if (mode == 0) {
        if (iw[dws::kParaequilibrium] != 0 && !zero_volume) {
          // The interface of the cell in the layout's count of cells.
          const auto at = static_cast<std::size_t>(std::max<i64>(cell, 1) - 1);
          // Under paraequilibrium the residual comes ready from the trial state, one per cell; a
          // cell beyond the list gets 0.
          fk = at < trial.pe_residuals.size() ? trial.pe_residuals[at] : 0.0;
        } else {
          fk = (cl - cr) * g * w - balance;
        }
      } else if (mode == -1) {
        fk = zero_volume ? cl * g * w - balance : (jr / s) / 100.0;
      } else {
        fk = zero_volume ? -cr * g * w - balance : (jl / s) / -100.0;
      }
    }
    b.any = true;
    b.velocity_index = vi;
    b.velocity_scale = vs;
    b.s = s;
    b.vl = vl;
    b.vr = vr;
    b.g = g;
    b.pr = pr;
    b.pl = pl;
    b.defr = defr;
    b.defl = defl;
    b.last = k;
    scexl = cexl;
    scexr = cexr;
    sfexl = fexl;
    sfexr = fexr;
    // With the correction on, correct_boundary adds the squares instead, so that none is counted
    // twice.
    if (!a.dependent) a.sumsq += fk * fk;
  }
  // No later record announces the end of the last boundary, so it is corrected here.
  if (can_correct(a, b)) correct_boundary(a, b, k + 1);
  return true;
}

}  // namespace

void assemble_interface_residual(i64 n, const double* x, double* fvec, const TrialState& trial,
                                 Ws iw, Ws p3, Ws scr, Ws rez, double* u, double* gridw) {
  // The values are matched to the members by position, so a member added in the middle of Assembly
  // must be added here too.
  Assembly a{iw, p3, scr, rez, x, fvec, 0, kMissingInt, 0.0, 1, false, {}};
  a.m = iw[dws::kMainRecord];
  const i64 m = a.m;
  const i64 lts = iw[m + mainrec::kCurrentTimeStep];
  iw[m + mainrec::kEquationsEvaluated] = 1;
  // Must precede the balances, which take u and gridw as their input; it runs even when there are
  // no equations.
  dcdepf(lts, gridw, x, trial.dt, u, iw, p3, rez);
  if (n < 1) return;
  a.va = vacancy_element(rez);
  a.dependent = iw[m + mainrec::kDependentResidual] == 1;
  a.elements.assign(static_cast<std::size_t>(n), 0);
  if (!flux_balances(a, n, trial, u, gridw)) return;

  auto put = [&](i64 j, double value) {
    // An index outside 1 to n is ignored, which keeps writes inside fvec.
    if (j < 1 || j > n) return;
    fvec[j - 1] = value;
    a.sumsq += value * value;
  };
  // Cell-boundary equations.
  if (iw[m + mainrec::kRightPotentials] > 0) {
    for (const i64 r : chain<DiffusionRecord>(iw, iw[m + mainrec::kRightPotentials])) {
      if (iw[r + unkrec::kKind] != unkrec::kCellBoundary) continue;
      put(iw[r + unkrec::kIndex],
          dgtclx(lts, iw[r + unkrec::kElement], iw) / loadr(r + unkrec::kScale, iw));
    }
  }
  // Boundary-activity-flux equations.
  if (iw[m + mainrec::kType7Potentials] > 0) {
    for (const i64 r : chain<DiffusionRecord>(iw, iw[m + mainrec::kType7Potentials])) {
      if (iw[r + unkrec::kKind] != unkrec::kBoundaryActivity) continue;
      const double value = dgtbaf(lts, iw[r + unkrec::kCell], iw[r + unkrec::kBoundary],
                                  iw[r + unkrec::kElement], iw, p3, rez, u);
      if (error_pending()) {
        i64 code = 0;
        sg1err(code);
        return;
      }
      put(iw[r + unkrec::kIndex], value / loadr(r + unkrec::kScale, iw));
    }
  }
  // Heat balance.
  const i64 lt = iw[m + mainrec::kTemperatureUnknown];
  if (lt > 0) {
    const double h0 = loadr(m + steprec::kStartEnthalpy, iw);
    double h = 0.0;
    dqqqqq(lts, trial.dt, h, x, gridw, u, iw, rez, p3, scr);
    if (error_pending()) return;
    i64 ierr = 0;
    const double q = dcdq(trial.tnew, trial.dt, ierr, iw);
    const i64 j = iw[lt + unkrec::kIndex];
    const i64 scales = iw[m + mainrec::kScaleFactors];
    const double sj = scales > 0 && j >= 1 && j <= iw[scales + kArrayCount]
                          ? loadr(scales + kArrayCount + j, iw)
                          : 1.0;
    // The divisor is at least 0.0001, so a small or negative start enthalpy cannot blow up the
    // residual or turn its sign. With h0 = 1000, q = 50, h = 940 and sj = 1, the residual is 100 ·
    // 10 / 1000 = 1.
    const double sh = std::max({sj, 1e-4, h0});
    put(j, 100.0 * (h0 - q - h) / sh);
  }
  // The norm line overwrites the current console line.
  if (a.sumsq > 0.0 && vokrsu.state != 4711) {
    std::string line = list_directed({a.sumsq});
    const std::size_t last = line.find_last_not_of(' ');
    // The added blanks cover what is left of a longer number printed before.
    line = (last == std::string::npos ? std::string() : line.substr(0, last + 1)) + "       ";
    if (line.size() > 256) line.resize(256);
    txtell(line);
  }
  // A small residual counts as converged while the event iteration runs.
  if (vokitr.state != 0 &&
      a.sumsq <= 100.0 * loadr(m + mainrec::kSumOfSquares, iw) * static_cast<double>(n)) {
    // With a sum-of-squares setting of 0.00000001 and n = 5, the limit is 0.000005. The zeros make
    // the solver see an exact solution.
    std::fill(fvec, fvec + n, 0.0);
  }
}

// The mean flux of element e through the outer surfaces of all cells, weighted by surface and cell
// weight. It is zero when what leaves some cells enters others.
double dgtclx(i64 lts, i64 e, Ws iw) {
  const i64 geometry = iw[dws::kGeometry];
  double z = 0.0;
  double d = 0.0;
  for (const i64 lc : chain<DiffusionRecord>(iw, iw[lts + tsrec::kFirstCell])) {
    const double w = loadr(lc + cellrec::kWeight, iw);
    i64 lir = 0;
    for (const i64 lr : chain<DiffusionRecord>(iw, iw[lc + cellrec::kFirstLink])) {
      // The last region lies on the link one boundary below the cell's last: with last boundary 3
      // it is the link of boundary 2.
      if (iw[lr + linkrec::kBoundary] == iw[lc + cellrec::kLastBoundary] - 1) lir = lr;
    }
    if (lir == 0) {
      dstop(" FATAL ERROR IN DGTCLX, LIR = 0");
      return 0.0;
    }
    const i64 lrg = iw[lir + linkrec::kRegion];
    if (lrg <= 0) {
      dstop(" FATAL ERROR IN DGTCLX, LRG = 0");
      return 0.0;
    }
    const i64 np = iw[lrg + regrec::kPoints];
    const double xe = loadr(lir + linkrec::kPosition, iw) + loadr(iw[lrg + regrec::kGrid] + np, iw);
    // For xe = 2 and weight 1 this is π, 4π or 16π for geometry 0, 1 or 2. The factor π in the
    // planar case is common to all cells and cancels in the mean.
    const double area = w * 3.141592653589796 * std::pow(2.0 * xe, static_cast<double>(geometry));
    d += area;
    i64 lap = iw[lrg + regrec::kFirstPhase];
    while (lap > 0 && iw[lap + phrec::kType] != phrec::kMatrix) lap = PhaseView(iw, lap).next();
    if (lap <= 0) {
      dstop(" FATAL ERROR IN DGTCLX, LAP = 0");
      return 0.0;
    }
    const double phi = dgvfop(iw[lap + phrec::kPhase], iw[lap + phrec::kSet], np,
                              iw[lrg + regrec::kFirstPhase], iw);
    for (const i64 le : chain<DiffusionRecord>(iw, iw[lap + phrec::kElements])) {
      if (iw[le + elrec::kElement] == e) z += area * phi * loadr(le + elrec::kUpperFlux, iw);
    }
  }
  return d != 0.0 ? z / d : 0.0;
}

// The computed flux of element e at one end of a cell minus the flux that the boundary's activity
// law asks for. The law is evaluated for the stored composition and for the one in u, both at the
// temperature of the step's end, and the two are averaged. Zero means that the condition is met.
double dgtbaf(i64 lts, i64 cell, i64 ord, i64 e, Ws iw, Ws p3, Ws rez, const double* u) {
  const i64 m = iw[dws::kMainRecord];
  const double t = loadr(lts + tsrec::kTime, iw);
  const double dt = loadr(m + mainrec::kTimestep, iw);
  i64 ierr = 0;
  const double temp = dctemp(t + dt, 0.0, ierr, iw);
  const double pres = dcpres(t + dt, ierr, iw);
  std::array<double, 2> tp{temp, pres};
  puttp(tp.data(), rez);
  const std::array<double, 3> state{temp, pres, t + dt};

  // The side record of the end asked about.
  const i64 entry = idglbc(cell, iw);
  const i64 side = entry > 0 ? iw[entry + (ord == 1 ? glist::kLower : glist::kUpper)] : 0;
  i64 c = 0;
  if (side > 0 && iw[side + condrec::kElements] > 0) {
    for (i64 i = 1; i <= iw[side + condrec::kCount]; ++i) {
      if (iw[iw[side + condrec::kElements] + i] == e) {
        // c is the element's place in the side record; its functions, exponent and activity are
        // all found with the same index.
        c = i;
        break;
      }
    }
  }
  if (c == 0) {
    st1err(1234, "DGTBAF", "ERROR IN BOUNDARY CONDITION");
    return 0.0;
  }
  double j = 0.0;
  double a1 = 0.0;
  double a2 = 0.0;
  const double rt = rsi(rez) * temp;
  for (const i64 lc : chain<DiffusionRecord>(iw, iw[lts + tsrec::kFirstCell])) {
    if (iw[lc + cellrec::kNumber] != cell) continue;
    for (const i64 lr : chain<DiffusionRecord>(iw, iw[lc + cellrec::kFirstLink])) {
      const i64 lrg = iw[lr + linkrec::kRegion];
      if (iw[lr + linkrec::kBoundary] != ord || lrg <= 0) continue;
      for (const i64 lap : chain<DiffusionRecord>(iw, iw[lrg + regrec::kFirstPhase])) {
        if (iw[lap + phrec::kType] != phrec::kMatrix) continue;
        for (const i64 le : chain<DiffusionRecord>(iw, iw[lap + phrec::kElements])) {
          if (iw[le + elrec::kElement] == e) {
            j += loadr(le + (ord == 1 ? elrec::kLowerFlux : elrec::kUpperFlux), iw);
          }
        }
        const i64 ph = iw[lap + phrec::kPhase];
        const i64 cs = iw[lap + phrec::kSet];
        iw[m + mainrec::kCurrentPhase] = lap;
        std::array<i64, 2> rsp{};
        std::size_t nr = 0;
        for (const i64 s : chain<DiffusionRecord>(iw, iw[lap + phrec::kSites])) {
          if (nr >= rsp.size()) break;
          // Collects the species whose site fractions are dependent, at most two; fik takes them
          // as references for the potential.
          if (iw[s + siterec::kIndependent] == 0) rsp[nr++] = iw[s + siterec::kSpecies];
        }
        const i64 np = iw[lrg + regrec::kPoints];
        const i64 ipt = ord == 1 ? 1 : np;
        std::array<double, 1000> ys{};
        std::array<double, 1000> yn{};
        dlyfw(lrg, lap, ipt, ys.data(), iw);
        std::array<double, kSlots> un{};
        std::size_t k = 0;
        for (const i64 le : chain<DiffusionRecord>(iw, iw[lap + phrec::kElements])) {
          if (k >= kSlots) break;
          // Block starts and points both count from 1, hence the 2: a block starting at 101 has
          // its point 50 at u[149].
          if (iw[le + elrec::kRole] == 1) un[k++] = u[ipt + iw[le + elrec::kUnknowns] - 2];
        }
        yn = ys;
        spiu2y(yn.data(), un.data(), lap, iw, p3, rez, vokstp());
        if (error_pending()) return 0.0;
        for (const i64 le : chain<DiffusionRecord>(iw, iw[lap + phrec::kElements])) {
          if (iw[le + elrec::kElement] != e) continue;
          double fa = 0.0;
          double fb = 0.0;
          // A side record without an array for one of the functions leaves that value at 0. A zero
          // factor fa means no contribution, and a missing exponent counts as 1.
          i64 lpos = iw[side + condrec::kFunctions] > 0 ? iw[side + condrec::kFunctions] + c : 0;
          if (lpos > 0) drtmpt(lpos, state, fa, iw);
          lpos = iw[side + condrec::kActivityFunctions] > 0
                     ? iw[side + condrec::kActivityFunctions] + c
                     : 0;
          if (lpos > 0) drtmpt(lpos, state, fb, iw);
          if (error_pending()) return 0.0;
          const i64 values = iw[side + condrec::kValues];
          const double p = values > 0 ? loadr(values + c, iw) : 1.0;
          if (fa == 0.0) continue;
          const i64 ksp = idsioc(e, rez);
          double mus = 0.0;
          double mun = 0.0;
          fik(ph, cs, ksp, rsp.data(), ys.data(), mus, rez, 0, p3);
          fik(ph, cs, ksp, rsp.data(), yn.data(), mun, rez, 0, p3);
          // exp(mu/RT) is the activity, here raised to the power p. With fa = 2, fb = 0.3 and
          // activity powers 0.5 before and 0.7 after, the terms are 0.4 and 0.8, so a flux j of
          // 0.6 gives a residual of 0.
          a1 += fa * (std::exp(p * mus / rt) - fb);
          a2 += fa * (std::exp(p * mun / rt) - fb);
        }
      }
    }
  }
  return j - (a1 + a2) / 2.0;
}

}  // namespace vn
