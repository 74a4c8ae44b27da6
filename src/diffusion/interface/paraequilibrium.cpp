#include "diffusion/interface/paraequilibrium.hpp"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <vector>

#include "database/database.hpp"
#include "diffusion/data/diffusion_data_lookup.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "database/record_kinds.hpp"
#include "diffusion/interface/interface_routines.hpp"
#include "diffusion/interface/interface_services.hpp"
#include "diffusion/data/phase_status_commands.hpp"
#include "diffusion/data/rova3_lines.hpp"
#include "diffusion/interface/saved_start_values.hpp"
#include "diffusion/data/site_fraction_profiles.hpp"
#include "diffusion/data/time_functions.hpp"
#include "diffusion/data/u_fraction_conversions.hpp"
#include "rez/data/phase_queries.hpp"
#include "rez/data/phases.hpp"
#include "rez/gibbs/outside_services.hpp"
#include "support/error_state.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/command_texts.hpp"
#include "zuvo/equilibrium/equilibrium_records.hpp"
#include "zuvo/equilibrium/state_variable_values.hpp"

namespace vn {

namespace {

struct Para {
  Para(const double* x_, Ws iw_, Ws p3_, Ws rez_, Ws scr_, i64 m_)
      : x(x_), iw(iw_), p3(p3_), rez(rez_), scr(scr_), m(m_) {}
  const double* x;
  Ws iw, p3, rez, scr;
  i64 m;
  std::array<double, 3> tpa{};
  i64 profile = 0;  // NPROF: the composition vector laid out so far
  std::vector<std::string> names;  // the non-zero-volume components
  std::size_t unknowns = 0;        // the length of x
};

// The length of the vector of unknowns: the largest X index laid out.
std::size_t unknown_count(Ws iw, i64 m) {
  i64 n = 0;
  for (const i64 r : chain<DiffusionRecord>(iw, iw[m + mainrec::kInterfaces])) {
    n = std::max({n, iw[r + unkrec::kIndex], iw[r + unkrec::kVelocityIndex]});
  }
  return static_cast<std::size_t>(n);
}

// A pending error ends the call: reported once, left pending.
bool failed() {
  if (!error_pending()) return false;
  i64 code = 0;
  sg1err(code);
  return true;
}

bool line(std::string_view text, Para& c) {
  run_rova3_line(text, c.p3, c.scr, c.rez);
  return !failed();
}

bool condition(const std::string& text, double value, Para& c) {
  dscond(text, value, c.p3, c.rez);
  return !failed();
}

std::string sum_of_amounts(const Para& c) {
  std::string sum;
  for (const std::string& name : c.names) sum += (sum.empty() ? "N(" : "+N(") + name + ")";
  return sum;
}

// Σ N(c)·MUR(c) over the non-zero-volume components in the equilibrium.
double amount_weighted_potentials(Para& c) {
  double sum = 0.0;
  for (const std::string& name : c.names) {
    double n = 0.0, mu = 0.0;
    qgval("N(" + name + ")", n, c.p3, c.rez);
    qgval("MUR(" + name + ")", mu, c.p3, c.rez);
    if (failed()) return 0.0;
    sum += n * mu;
  }
  return sum;
}

// The constitution of the equilibrium stored as the interface values of
// region d's matrix phases: its lower end (right side of the interface)
// or its upper end (left side); the independent elements get their
// blocks in the composition vector.
bool store_side(i64 d, bool lower_end, Para& c) {
  const Ws iw = c.iw;
  const i64 uword = lower_end ? elrec::kLeftU : elrec::kRightU;
  const i64 yword = lower_end ? siterec::kLeftY : siterec::kRightY;
  const i64 npt = iw[d + regrec::kPoints];
  std::array<i64, kMaxSublattices> counts{};
  std::array<double, kMaxSublattices> sites{};
  std::array<double, 3> sums{};
  std::vector<i64> species(kMaxPhaseConstituents);
  std::vector<double> y(kMaxPhaseConstituents);
  std::vector<double> u(static_cast<std::size_t>(kConversionElements), 0.0);
  for (const i64 lap : chain<DiffusionRecord>(iw, iw[d + regrec::kFirstPhase])) {
    if (iw[lap + phrec::kType] != phrec::kMatrix) continue;
    const i64 iph = iw[lap + phrec::kPhase];
    i64 set = iw[lap + phrec::kSet];
    i64 nsub = 0;
    gsphs(iph, set, nsub, counts.data(), species.data(), y.data(), sites.data(), sums.data(),
          c.rez);
    if (failed()) return false;
    iw[c.m + mainrec::kCurrentPhase] = lap;
    i64 constituents = 0;
    for (i64 s = 0; s < nsub && s < kMaxSublattices; ++s) constituents += counts[static_cast<std::size_t>(s)];
    if (dcidn(iph, c.rez)) {
      for (const i64 r : chain<DiffusionRecord>(iw, iw[lap + phrec::kSites])) {
        const i64 k = iw[r + siterec::kRunning];
        if (k >= 1 && k <= constituents) storr1(iw[r + yword], y[static_cast<std::size_t>(k - 1)]);
      }
      continue;
    }
    if (failed()) return false;
    std::fill(u.begin(), u.end(), 0.0);
    spy2ae(y.data(), u.data(), iph, Ws(), c.rez);
    if (failed()) return false;
    for (const i64 e : chain<DiffusionRecord>(iw, iw[lap + phrec::kElements])) {
      if (iw[e + elrec::kRunning] < 1) continue;
      const i64 role = iw[e + elrec::kRole];
      if (role == 1) {
        iw[e + elrec::kUnknowns] = c.profile + 1;
        c.profile += npt;
        const i64 slot = element_slot(iw[e + elrec::kElement], c.rez);
        storr1(iw[e + uword], slot >= 0 && slot < kConversionElements ? u[static_cast<std::size_t>(slot)] : 0.0);
      } else if (role < 0) {
        storr1(iw[e + uword], 0.0);
      }
    }
  }
  return true;
}

// One side: only the matrix phase of region d entered, with the surface
// tension of the boundary when it moves towards that side's phase (and
// without any when it does not), then the equilibrium and the stored
// constitution. sum := Σ N·MUR.
bool side(i64 cell, i64 boundary, i64 dl, i64 dr, bool left, Para& c, double& sum) {
  const i64 d = left ? dl : dr;
  if (left) {
    // All phases were suspended with the conditions.
  } else {
    dsetst(-1, 0, phstatus::kSuspend, c.p3, c.scr, c.rez);
    if (failed()) return false;
  }
  i64 set = 1;
  const i64 iph = iofmp(d, set, c.iw);
  dsetst(iph, set, phstatus::kEntered, c.p3, c.scr, c.rez);
  if (failed()) return false;
  i64 tension = 0;
  dcgpst(tension, cell, boundary, dl, dr, c.iw);
  if (failed()) return false;
  double position = 0.0, velocity = 0.0;
  dgipau(position, velocity, cell, boundary, std::span<const double>(c.x, c.unknowns), c.iw);
  if (failed()) return false;
  if (tension > 0 && (left ? velocity > 0.0 : velocity < 0.0)) {
    std::string text(80, ' ');
    dsstec(position, velocity, tension, iph, set, text, c.tpa, c.iw, c.p3, c.rez, c.scr);
    if (failed()) return false;
  } else if (tension > 0) {
    // The addition stays in the interface equilibrium: one set by an
    // earlier call, when the boundary moved towards this side, is removed.
    const std::string phase = rova3_phase_text(iph, set, c.p3, c.rez);
    if (failed() || !line("ADVAN_OPTIONS PHASE_ADDITION " + phase + " NONE,,,,,;!", c)) return false;
  }
  if (!run_rova3_line(concat({rova3_command::kComputeEquilibrium, "; !"}), c.p3, c.scr, c.rez)) {
    reserr();
    run_rova3_line("LIST-CONDITION; !", c.p3, c.scr, c.rez);
    reserr();
    st1err(1990, "DPAREQ", " ERROR COMPUTING EQUILIBIUM");
    return false;
  }
  if (!store_side(d, !left, c)) return false;
  sum = amount_weighted_potentials(c);
  return !error_pending();
}

// The conditions of one interface's equilibrium: T, P, the sum of the
// non-zero-volume amounts, the far-field fractions c0 of the interface's
// cell and the interstitial potentials. The potential unknowns are those of
// the interface (its cell number and boundary); the only interface of a run
// takes every one of them.
bool conditions(i64 dl, const double* c0, i64 cell_number, i64 boundary, bool only, Para& c) {
  if (!line(concat({rova3_command::kSetCondition, " *=NONE;!"}), c)) return false;
  dsetst(-1, 0, phstatus::kSuspend, c.p3, c.scr, c.rez);
  if (failed()) return false;
  if (!condition("T ", c.tpa[0], c) || !condition("P ", c.tpa[1], c)) return false;
  for (const std::string& name : c.names) {
    if (!line(concat({rova3_command::kSetCondition, " N(", name, ")=NONE ;!"}), c)) return false;
  }
  if (!condition(sum_of_amounts(c), 1.0, c)) return false;
  // Each component independent in the left region's first phase takes its
  // far-field fraction.
  const i64 lap = c.iw[dl + regrec::kFirstPhase];
  i64 k = 0;
  for (i64 iel = dffc(c.rez); iel != kMissingInt; iel = dfnc(iel, c.rez)) {
    if (dczvcm(iel, c.rez)) continue;
    ++k;
    for (const i64 e : chain<DiffusionRecord>(c.iw, c.iw[lap + phrec::kElements])) {
      if (c.iw[e + elrec::kElement] != iel || c.iw[e + elrec::kRole] != 1) continue;
      if (!condition("N(" + rez_element_name(iel, c.rez) + ")", c0[k - 1], c)) return false;
    }
  }
  // The interface potentials of the zero-volume elements.
  const i64 kind = c.iw[c.m + mainrec::kUnknownKind];
  for (const i64 r : chain<DiffusionRecord>(c.iw, c.iw[c.m + mainrec::kInnerPotentials])) {
    const i64 iel = c.iw[r + unkrec::kElement];
    if (!dczvcm(iel, c.rez)) continue;
    if (!only && (c.iw[r + unkrec::kSavedCell] != cell_number ||
                  c.iw[r + unkrec::kSavedBoundary] != boundary)) {
      continue;
    }
    const double stored = loadr(r + unkrec::kValue, c.iw);
    const double xi = c.x[c.iw[r + unkrec::kIndex] - 1];
    const std::string name = rez_element_name(iel, c.rez);
    bool ok = true;
    if (kind == 1) {
      ok = condition("ACR(" + name + ")", stored * xi * xi, c);
    } else {
      const double value = (1.0 + (xi - 1.0) / 100.0) * stored;
      ok = condition((kind == 2 ? "LNACR(" : "MUR(") + name + ")", value, c);
    }
    if (!ok) return false;
  }
  return true;
}

}  // namespace

void dpareq(i64 ts, const double* x, const double* c0, double* res, Ws iw, Ws p3, Ws rez, Ws scr,
            double* u, double* y) {
  const i64 m = iw[dws::kMainRecord];
  Para c(x, iw, p3, rez, scr, m);
  c.unknowns = unknown_count(iw, m);
  for (i64 iel = dffc(rez); iel != kMissingInt; iel = dfnc(iel, rez)) {
    if (!dczvcm(iel, rez)) c.names.push_back(rez_element_name(iel, rez));
  }
  const double t = loadr(ts + tsrec::kTime, iw) + loadr(m + mainrec::kTimestep, iw);
  i64 ierr = 0;
  c.tpa = {dctemp(t, 0.0, ierr, iw), dcpres(t, ierr, iw), t};
  puttp(c.tpa.data(), rez);
  if (failed()) return;

  struct Interface {
    i64 cell, boundary, dl, dr;
    std::size_t position;  // of the cell in the chain
  };
  std::vector<Interface> interfaces;
  std::size_t cells = 0;
  for (const i64 cell : chain<DiffusionRecord>(iw, iw[ts + tsrec::kFirstCell])) {
    i64 previous = 0;
    for (const i64 link : chain<DiffusionRecord>(iw, iw[cell + cellrec::kFirstLink])) {
      const i64 d = iw[link + linkrec::kRegion];
      if (d > 0 && previous > 0) {
        interfaces.push_back({cell, link, iw[previous + linkrec::kRegion], d, cells});
      }
      previous = d > 0 ? link : 0;
    }
    ++cells;
  }
  // The residuals are written only when every interface was computed.
  std::vector<double> difference(std::max<std::size_t>(cells, 1), 0.0);
  const std::size_t nc = c.names.size();
  for (const Interface& f : interfaces) {
    i64 ierr2 = 0;
    c.tpa[0] = dctemp(t, loadr(f.boundary + linkrec::kPosition, iw), ierr2, iw);
    puttp(c.tpa.data(), rez);
    const i64 number = iw[f.cell + cellrec::kNumber];
    const i64 ordinal = iw[f.boundary + linkrec::kBoundary];
    qseleq(1000 * number + ordinal, p3);
    if (failed() ||
        !conditions(f.dl, c0 + f.position * nc, number, ordinal, interfaces.size() == 1, c)) {
      return;
    }
    double left = 0.0, right = 0.0;
    if (!side(f.cell, ordinal, f.dl, f.dr, true, c, left)) return;
    if (!side(f.cell, ordinal, f.dl, f.dr, false, c, right)) return;
    difference[f.position] = left - right;
  }
  std::copy(difference.begin(), difference.begin() + static_cast<std::ptrdiff_t>(cells), res);
  dmovpr(ts, iw, p3, rez, u, y);
  if (failed()) return;
  for (const Interface& f : interfaces) {
    qseleq(1000 * iw[f.cell + cellrec::kNumber] + iw[f.boundary + linkrec::kBoundary], p3);
    if (failed() || !line(concat({rova3_command::kSetCondition, " *=NONE;!"}), c)) return;
    if (!condition("T ", c.tpa[0], c) || !condition("P ", c.tpa[1], c)) return;
    for (const i64 d : {f.dl, f.dr}) {
      i64 set = 1;
      const i64 iph = iofmp(d, set, iw);
      dsetst(iph, set, phstatus::kFix, p3, scr, rez);
      if (failed()) return;
    }
  }
  iw[m + mainrec::kGridUnknowns] = c.profile;
}

bool paraequilibrium_interstitials(Ws rez) {
  // idpneq counts the equations of an interface: the interstitials and 1.
  if (idpneq(0, Ws(), Ws(), rez, Ws()) > 1) return true;
  if (!error_pending()) st1err(1992, "DPECHK", "NO INTERSTITIALS IN SYSTEM");
  return false;
}

i64 dpechk(i64& ts, Ws iw) {
  if (iw[dws::kParaequilibrium] == 0) return kTrue;
  if (ts == 0) {
    ts = iw[dws::kFirstTimeStep];
    if (ts == 0) {
      st1err(1234, "DPECHK", "NO TIMESTEP");
      return kTrue;
    }
  }
  for (const i64 cell : chain<DiffusionRecord>(iw, iw[ts + tsrec::kFirstCell])) {
    i64 number = 0;
    for (const i64 link : chain<DiffusionRecord>(iw, iw[cell + cellrec::kFirstLink])) {
      ++number;
      const bool region = iw[link + linkrec::kRegion] > 0;
      if (number <= 2 && !region) {
        st1err(1992, "DPECHK", "NO REGION");
        return kFalse;
      }
      if (number >= 3 && region) {
        st1err(1992, "DPECHK", "TO MANY REGIONS");
        return kFalse;
      }
    }
  }
  return kTrue;
}

}  // namespace vn
