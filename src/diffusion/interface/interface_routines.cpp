/*
 * Helper steps for setting up and reading the local equilibria at cell boundaries. One group works
 * out what a boundary needs from the region, link and unknown records: its matrix composition
 * beside a lamellar region, its interface-energy function, and its position and velocity at the
 * end of the step. Another turns these into ROVA-3 command lines, as a surface-tension energy
 * addition or a temporary change of conditions. The rest read computed phases back as u-fractions,
 * for the composition of a region or a comparison of two phases. Data passes through the shared
 * integer workspaces, and failures are left in the pending error state, which callers must test
 * because several routines return normally after one.
 */
#include "diffusion/interface/interface_routines.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <vector>

#include "database/database.hpp"
#include "database/constitution_cache.hpp"
#include "diffusion/data/phase_record_queries.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/fatal_stop.hpp"
#include "diffusion/data/grid_point_equilibria.hpp"
#include "database/record_kinds.hpp"
#include "diffusion/interface/interface_services.hpp"
#include "diffusion/data/molar_volumes.hpp"
#include "diffusion/data/phase_status_commands.hpp"
#include "diffusion/data/rova3_lines.hpp"
#include "diffusion/data/u_fraction_conversions.hpp"
#include "numerics/solver_status.hpp"
#include "rez/data/phase_queries.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/expressions.hpp"
#include "support/fortran_format.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/text_output.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/command_texts.hpp"
#include "zuvo/equilibrium/conditions.hpp"
#include "zuvo/equilibrium/degrees_of_freedom.hpp"
#include "zuvo/equilibrium/equilibrium_records.hpp"
#include "zuvo/equilibrium/rova3_layout.hpp"
#include "zuvo/equilibrium/start_values.hpp"
#include "zuvo/equilibrium/state_variable_values.hpp"
#include "zuvo/stepmap/result_store.hpp"

namespace vn {

namespace {

// Length of the element arrays here: desufe clears this many places of its caller's u, so that
// array must be at least this long.
constexpr i64 kElementPlaces = kConversionElements;

// A phase's structure and current constitution.
struct Constitution {
  // The constituents of all sublattices follow one another in species and y without gaps. With
  // counts 2 and 1, entries 0 and 1 belong to the first sublattice and entry 2 to the second, so a
  // reader has to carry one running index across the sublattices.
  i64 sublattices = 0;
  std::array<i64, 10> counts{};
  std::vector<i64> species = std::vector<i64>(static_cast<std::size_t>(kConversionSpecies), 0);
  std::vector<double> y = std::vector<double>(static_cast<std::size_t>(kConversionSpecies), 0.0);
  std::array<double, 10> sites{};
};

// Fills c for one composition set of a phase; the sums gsphs also delivers are dropped. False
// means an error is pending, and then c must not be used.
bool read_constitution(i64 iph, i64 ics, Constitution& c, Ws rez) {
  i64 set = ics;
  double sums[3] = {};
  gsphs(iph, set, c.sublattices, c.counts.data(), c.species.data(), c.y.data(), c.sites.data(),
        sums, rez);
  return !error_pending();
}

// A region index of 0 or less counts as a region without phases, so callers can pass a missing
// neighbour.
i64 first_phase(i64 lrg, Ws iw) { return lrg > 0 ? iw[lrg + regrec::kFirstPhase] : 0; }
i64 phase_type(i64 lap, Ws iw) { return iw[lap + phrec::kType]; }

// The first matrix phase record of a region, 0 when it has none.
i64 first_matrix(i64 lrg, Ws iw) {
  for (const i64 lap : chain<DiffusionRecord>(iw, first_phase(lrg, iw))) {
    if (phase_type(lap, iw) == phrec::kMatrix) return lap;
  }
  return 0;
}

// The region link of a cell with boundary index b, 0 when none.
i64 link_of(i64 cell, i64 b, Ws iw) {
  for (const i64 l : chain<DiffusionRecord>(iw, iw[cell + cellrec::kFirstLink])) {
    if (iw[l + linkrec::kBoundary] == b) return l;
  }
  return 0;
}

// The REZ phase of the first extra phase listed at a region link.
i64 first_extra_phase(i64 link, Ws iw) {
  if (link <= 0) return 0;
  const i64 lap = iw[link + linkrec::kInterfacePhases];
  return lap > 0 ? iw[lap + phrec::kPhase] : 0;
}

// The place of element record e's value in what spy2au wrote for lap's
// phase (1-based; 0 when the species has none).
i64 conversion_place(i64 lap, i64 e, Ws iw, Ws rez) {
  // An error from the lookup is cleared and becomes place 0, so a species without a place is
  // skipped by the callers instead of ending their loops.
  KeepPendingError keep;
  const i64 k = ixcspb(lap, iw[e + elrec::kSpecies], iw, rez);
  if (error_pending()) {
    reserr();
    return 0;
  }
  return k >= 1 && k <= kConversionSpecies ? k : 0;
}

// Without a header record the result is kMissingInt, which is also the value that ends the element
// walk, so comparing a walked element with it never excludes one.
i64 excluded_element(Ws rez) {
  const i64 header = lgwvok(rez);
  return header > 0 ? rez[header + ddr::kVacancyElement] : kMissingInt;
}

}  // namespace

// Zero-based place of an element in the arrays indexed by element. With a vacancy element defined
// the places shift by one: element 2 goes to place 2, without it to place 1. Writers and readers
// of such an array must both go through this function to agree.
i64 element_slot(i64 iel, Ws rez) {
  const i64 vx = excluded_element(rez);
  return vx != kMissingInt && lgwvok(rez) > 0 ? iel : iel - 1;
}

// Tells whether the boundary separates a lamellar region from a matrix region, judged by the first
// phase record of each side. In mode 1 it also converts the matrix profile at the boundary point
// to u-fractions, in u and in the element records. True is returned even when reading the profile
// failed, so the error state has to be tested as well.
bool dcipea(i64 ll, i64 lr, i64 mode, double* u, Ws iw, Ws p3, Ws rez) {
  const i64 fl = first_phase(ll, iw);
  const i64 fr = first_phase(lr, iw);
  if (fl <= 0 || fr <= 0) return false;
  const i64 tl = phase_type(fl, iw);
  const i64 tr = phase_type(fr, iw);
  const bool lamellar_left = tl == phrec::kLamellar && tr == phrec::kMatrix;
  const bool lamellar_right = tr == phrec::kLamellar && tl == phrec::kMatrix;
  if (!lamellar_left && !lamellar_right) return false;
  // Any other mode only asks the question; u and the records stay untouched.
  if (mode != 1) return true;
  // The matrix side: the right region at its first point, or the left
  // region at its last point.
  const i64 region = lamellar_left ? lr : ll;
  const i64 lap = lamellar_left ? fr : fl;
  const i64 ipt = lamellar_left ? 1 : iw[ll + regrec::kPoints];
  // The word follows the end of the matrix region that touches the boundary: its left end when the
  // lamellar region lies to the left, its right end otherwise.
  const i64 word = lamellar_left ? elrec::kLeftU : elrec::kRightU;
  std::vector<double> yf(static_cast<std::size_t>(kProfileConstituents), 0.0);
  dlyfw(region, lap, ipt, yf.data(), iw);
  if (error_pending()) return true;
  iw[iw[dws::kMainRecord] + mainrec::kCurrentPhase] = lap;
  spy2au(yf.data(), u, lap, iw, p3, rez);
  for (const i64 e : chain<DiffusionRecord>(iw, iw[lap + phrec::kElements])) {
    // Only elements with role 1 get a stored value; those of other roles keep what their record
    // held.
    if (iw[e + elrec::kRole] != 1) continue;
    const i64 k = conversion_place(lap, e, iw, rez);
    if (k > 0) storr1(iw[e + word], u[k - 1]);
  }
  return true;
}

// Finds the energy function of a boundary in steps from general to specific. The cell's own entry
// is the starting value, and an energy record matching the cell number and both phases replaces
// it. When nothing matches, or a neighbouring region is missing, the cell's entry stands.
void dcgpst(i64& out, i64 cell, i64 b, i64 ll, i64 lr, Ws iw) {
  out = iw[cell + cellrec::kInterfaceProperties];
  const i64 list = iw[dws::kInterfaceEnergies];
  // Boundary -1 asks for the cell's entry alone, with the head of the energy list as substitute
  // when the cell has none.
  if (b == -1) {
    if (out == 0) out = list;
    return;
  }
  if (ll <= 0 || lr <= 0 || list == 0) return;
  // The left phase: the first matrix phase of ll, else the first extra
  // phase of the boundary that follows ll's link; the right phase: the
  // first matrix phase of lr, else the first extra phase of this boundary.
  const i64 here = link_of(cell, b, iw);
  i64 left = 0;
  if (const i64 m = first_matrix(ll, iw); m > 0) {
    left = iw[m + phrec::kPhase];
  } else {
    for (const i64 l : chain<DiffusionRecord>(iw, iw[cell + cellrec::kFirstLink])) {
      if (iw[l + linkrec::kRegion] == ll) {
        left = first_extra_phase(LinkView(iw, l).next(), iw);
        break;
      }
    }
  }
  const i64 mr = first_matrix(lr, iw);
  const i64 right = mr > 0 ? iw[mr + phrec::kPhase] : first_extra_phase(here, iw);
  // The order of the phases matters: a record for phases 3 and 5 does not serve a boundary with 5
  // on the left and 3 on the right. The first match wins.
  for (const i64 r : chain<DiffusionRecord>(iw, list)) {
    const InterfaceTensionView tension(iw, r);
    if (tension[tensionrec::kCell] == iw[cell + cellrec::kNumber] &&
        tension[tensionrec::kLeftPhase] == left && tension[tensionrec::kRightPhase] == right) {
      out = tension[tensionrec::kFunction];
      return;
    }
  }
}

// Gives the boundary's position at the end of the time step, the stored position plus timestep
// times velocity, and the velocity itself. The first and last boundaries of the cell get velocity
// 0 and keep their stored position, apart from the lower bound.
void dgipau(double& pos, double& vel, i64 cell, i64 b, std::span<const double> x, Ws iw) {
  const i64 here = link_of(cell, b, iw);
  pos = here > 0 ? loadr1(iw[here + linkrec::kPosition]) : 0.0;
  vel = 0.0;
  // The last link of the chain carries the outer end of the cell, so its position serves as the
  // cell length.
  i64 last = iw[cell + cellrec::kFirstLink];
  while (last > 0 && LinkView(iw, last).next() > 0) last = LinkView(iw, last).next();
  const double length = last > 0 ? loadr1(iw[last + linkrec::kPosition]) : 0.0;
  double bound = 0.0;
  // The smallest position allowed, scaled to the cell. Truncation is toward zero: a length of
  // 2.5e-4 has logarithm -3.6, giving -3 and a bound of 1e-8, while a length of 250 gives 2 and a
  // bound of 1e-3.
  if (length > 0.0) bound = std::pow(10.0, std::trunc(std::log10(length)) - 5.0);
  const i64 nb = iw[cell + cellrec::kLastBoundary];
  if (b != 1 && b != nb) {
    const i64 m = iw[dws::kMainRecord];
    const i64 lur = find_in_chain<UnknownRecord>(iw, iw[m + mainrec::kInterfaces], [&](i64 r) {
      return iw[r + unkrec::kSavedCell] == iw[cell + cellrec::kNumber] &&
             iw[r + unkrec::kSavedBoundary] == b;
    });
    // An inner boundary must have an unknown record; without one the record structure is broken
    // and no velocity can be formed.
    if (lur <= 0) {
      dstop("LUR = 0 IN DCALEQ ");
      return;
    }
    // The first record of the boundary is its velocity unknown. Its word 9
    // names the velocity of the boundary whose balance it also holds, which
    // is another boundary's when the layout has more than one equation per
    // boundary and more than one moving boundary.
    const UnknownView velocity(iw, iw[lur + unkrec::kKind] == unkrec::kVelocity
                                       ? lur
                                       : iw[lur + unkrec::kVelocityRecord]);
    const i64 index = velocity[unkrec::kVelocityIndex];
    const double scale = velocity[unkrec::kScale];
    // Unknown numbers start at 1. A number outside x counts as a velocity of 0, which leaves the
    // boundary where it was.
    const double value = index >= 1 && index <= static_cast<i64>(x.size())
                             ? x[static_cast<std::size_t>(index - 1)]
                             : 0.0;
    vel = scale * value;
    pos += loadr1(iw[m + mainrec::kTimestep]) * vel;
  }
  // A trial velocity can carry the boundary past the origin: from 1e-5 with velocity -2e-4 and a
  // step of 0.1 the sum is -1e-5, and the bound is returned instead. The velocity is not adjusted
  // to match.
  pos = std::max(bound, pos);
  if (vokdbg.level != 0) write_list(output_unit(), {" interface position:", pos});
}

// Evaluates the energy function at the boundary's position and velocity and adds the result to the
// phase as an energy addition in ROVA-3. The addition is sites times molar volume times function
// value, where only sublattices free of zero-volume constituents count. The command stays in line
// for the caller; the return value is the error code.
i64 dsstec(double pos, double vel, i64 func, i64 iph, i64 ics, std::string& line,
           std::span<const double> tpa, Ws iw, Ws p3, Ws rez, Ws ws2) {
  i64 code = 0;
  // The function receives its arguments by place, so this order has to agree with the one its
  // expressions are written for.
  const std::array<double, 4> vars = {pos, vel, tpa[2], tpa[0]};
  const double sigma = evalf(func, vars, iw);
  if (sg2err(code)) return code;
  Constitution c;
  if (!read_constitution(iph, ics, c, rez)) return fel1.code;
  // Sites of the sublattices without zero-volume constituents.
  double s = 0.0;
  i64 k = 0;
  for (i64 sub = 0; sub < c.sublattices; ++sub) {
    bool zero_volume = false;
    for (i64 j = 0; j < c.counts[static_cast<std::size_t>(sub)]; ++j, ++k) {
      // The loop must not stop at the first hit, because k has to pass every constituent of this
      // sublattice to start the next one correctly.
      if (dczvsp(c.species[static_cast<std::size_t>(k)], iph, rez)) zero_volume = true;
    }
    // For sites 1 and 3 with a zero-volume constituent in the second sublattice, s becomes 1.
    if (!zero_volume) s += c.sites[static_cast<std::size_t>(sub)];
  }
  double vm = 0.0;
  const std::array<double, 3> tpt = {tpa[0], tpa[1], tpa[2]};
  dgtvol(iph, vm, tpt, rez);
  if (sg2err(code)) return code;
  const std::string phase = rova3_phase_text(iph, ics, p3, rez);
  if (sg2err(code)) return code;
  std::string number(40, ' ');
  i64 p = 1;
  wrinum(number, p, 12, 1, s * vm * sigma);
  if (sg2err(code)) return code;
  // wrinum leaves p one past the last character written, so p - 1 characters are the number
  // without its padding.
  copy_to_width(line, concat({"ADVAN_OPTIONS PHASE_ADDITION ", phase, " ",
                              std::string_view(number).substr(0, static_cast<std::size_t>(p - 1)),
                              ",,,,,;!"}));
  if (!run_rova3_line(line, p3, ws2, rez)) {
    // The command's own error is replaced by 1990, so callers see one code for a failed addition.
    reserr();
    st2err(1990, "DSSTEC", " ERROR SETTING SURFACE TENSION");
  }
  sg2err(code);
  return code;
}

// Average u-fractions of a region over all its phases, each weighted by its amount of volume
// elements in the current equilibrium. With amounts 0.6 and 0.4 and u-fractions 0.1 and 0.2, an
// element gets 0.06 + 0.08 = 0.14. On an error u is left with the sums reached so far.
void desufe(i64 lrg, double* u, Ws iw, Ws p3, Ws rez) {
  std::fill(u, u + kElementPlaces, 0.0);
  std::vector<double> uu(static_cast<std::size_t>(kConversionSpecies), 0.0);
  Constitution c;
  double total = 0.0;
  i64 dependent = 0;
  bool first = true;
  const i64 m = iw[dws::kMainRecord];
  for (const i64 lap : chain<PhaseRecord>(iw, first_phase(lrg, iw))) {
    const i64 iph = iw[lap + phrec::kPhase];
    const i64 ics = iw[lap + phrec::kSet];
    if (!read_constitution(iph, ics, c, rez)) return;
    iw[m + mainrec::kCurrentPhase] = lap;
    spy2au(c.y.data(), uu.data(), lap, iw, p3, rez);
    if (error_pending()) return;
    std::string phase(24, ' ');
    gsphb(phase, iph, rez);
    if (error_pending()) return;
    const std::string set = std::to_string(ics);
    double amount = 0.0;
    for (const i64 e : chain<DiffusionRecord>(iw, iw[lap + phrec::kElements])) {
      const i64 iel = iw[e + elrec::kElement];
      // Zero-volume elements do not count toward the phase amount, as u-fractions refer to the
      // volume elements only.
      if (dczvcm(iel, rez)) continue;
      const std::string name = rez_element_name(iel, rez);
      if (error_pending()) return;
      double n = 0.0;
      qgval(concat({"N(", trim_blanks(phase), "#", set, ",", name, ")"}), n, p3, rez);
      if (error_pending()) return;
      amount += n;
    }
    for (const i64 e : chain<DiffusionRecord>(iw, iw[lap + phrec::kElements])) {
      const i64 iel = iw[e + elrec::kElement];
      const i64 k = conversion_place(lap, e, iw, rez);
      // The first phase decides which element is the dependent one; later phases skip that
      // element, whatever role it has there, since its value comes from the closing difference.
      if (first && iw[e + elrec::kRole] != 1) {
        if (iw[e + elrec::kZeroVolume] == 1) dependent = iel;
        continue;
      }
      if (!first && (iel == dependent || iel == 0)) continue;
      const i64 slot = element_slot(iel, rez);
      if (k < 1 || slot < 0 || slot >= kElementPlaces) continue;
      const double part = amount * uu[static_cast<std::size_t>(k - 1)];
      u[slot] += part;
      // Zero-volume elements get their value in u but stay out of the total, otherwise the closing
      // difference would come out too small.
      if (!dczvcm(iel, rez)) total += part;
    }
    first = false;
  }
  // Without a dependent element there is no closing value.
  if (dependent != 0) {
    const i64 slot = element_slot(dependent, rez);
    // Closing to 1 presumes that the phase amounts add up to 1, as they do when the equilibrium is
    // normalised to one mole of volume elements.
    if (slot >= 0 && slot < kElementPlaces) u[slot] = 1.0 - total;
  }
}

// True when two phase records have the same u-fraction for every element compared. False can also
// mean that a constitution could not be read, with the error left pending.
bool dcxfop(i64 p1, i64 p2, Ws iw, Ws p3, Ws rez) {
  std::vector<double> u1(static_cast<std::size_t>(kConversionSpecies), 0.0);
  std::vector<double> u2(u1.size(), 0.0);
  Constitution c;
  if (!read_constitution(iw[p1 + phrec::kPhase], iw[p1 + phrec::kSet], c, rez)) return false;
  spy2au(c.y.data(), u1.data(), p1, iw, p3, rez);
  if (!read_constitution(iw[p2 + phrec::kPhase], iw[p2 + phrec::kSet], c, rez)) return false;
  spy2au(c.y.data(), u2.data(), p2, iw, p3, rez);
  const i64 vx = excluded_element(rez);
  i64 j = 0;
  for (i64 iel = dffc(rez); iel != kMissingInt; iel = dfnc(iel, rez)) {
    if (iel == vx) continue;
    if (j >= kConversionSpecies) break;
    const double a = u1[static_cast<std::size_t>(j)];
    const double b = u2[static_cast<std::size_t>(j)];
    ++j;
    // Two traces count as equal even if they differ by a large factor: 3e-7 and 8e-7 pass, 0.20
    // and 0.21 do not.
    if (dzero(a - b) || (a < 1e-6 && b < 1e-6)) continue;
    return false;
  }
  return true;
}

namespace {

// Upper limit for the conditions and, separately, the phases set aside; one more raises an error
// before anything in the equilibrium has been changed.
constexpr std::size_t kHeldEntries = 30;

struct HeldCondition {
  std::string text;
  double value = 0.0;
};
struct HeldPhase {
  i64 phase = 0, set = 0;
};

// Accepts activity and potential conditions with at least four characters before the equals sign:
// AC(B)=0.1 passes with five, T=1000 does not.
bool held_condition(const std::string& text) {
  const auto eq = text.find('=');
  return (text.rfind("AC", 0) == 0 || text.rfind("MU", 0) == 0) && eq != std::string::npos &&
         eq >= 4;
}

}  // namespace

// Computes the equilibrium once with overall amounts as conditions in place of activities,
// potentials and fixed phases, then puts the original conditions back. The replaced conditions and
// phases are collected in full first, because the commands that follow change the records being
// walked. An error while switching or restoring returns at once, with the equilibrium part way
// between the two sets.
void dcxqes(i64 lts, Ws iw, Ws p3, Ws ws2, Ws rez, i64 a, i64 b) {
  const i64 eq = iqpreq(p3);
  if (error_pending()) return;
  std::vector<HeldCondition> conditions;
  for (const i64 r : chain(p3, p3[eq + eqw::kConditions])) {
    if (p3[r + cnw::kStatus] == 0) continue;
    std::string text(80, ' ');
    i64 pos = 1;
    qwcond(1, pos, text, r, p3, rez);
    if (error_pending()) return;
    const std::string t(trim_blanks(text));
    if (!held_condition(t)) continue;
    if (conditions.size() == kHeldEntries) {
      st2err(1234, "DCXQES", " TOO MANY CONDITIONS");
      return;
    }
    // Only the text before the equals sign is kept; the number comes from the record, so restoring
    // it loses no digits to the printed form.
    conditions.push_back({t.substr(0, t.find('=')), loadr1(p3[r + cnw::kValue])});
  }
  std::vector<HeldPhase> phases;
  for (const i64 r : chain(p3, p3[eq + eqw::kPhases])) {
    const i64 status = p3[r + zpw::kStatus];
    // Status values from -3 to 1 are left alone. The phases outside that range are entered for the
    // calculation and set to fixed again afterwards.
    if (status >= -3 && status <= 1) continue;
    if (phases.size() == kHeldEntries) {
      st2err(1234, "DCXQES", " TOO MANY FIXED PHASES");
      return;
    }
    phases.push_back({p3[r + zpw::kPhase], p3[r + zpw::kSet]});
  }
  const auto run = [&](std::string_view text) {
    if (run_rova3_line(text, p3, ws2, rez)) return true;
    if (!error_pending()) st2err(1990, "DCXQES", " ERROR SETTING CONDITION");
    return false;
  };
  for (const HeldCondition& c : conditions) {
    if (!run(concat({rova3_command::kSetCondition, " ", c.text, "=NONE;!"}))) return;
  }
  for (const HeldPhase& p : phases) {
    dsetst(p.phase, p.set, phstatus::kEntered, p3, ws2, rez);
    if (error_pending()) return;
  }
  // The sum of the amounts of the components with volume, then their
  // amounts, zero-volume components first, while freedom is left.
  std::string sum;
  std::vector<i64> zero_volume, others;
  const i64 vx = excluded_element(rez);
  for (i64 e = dffc(rez); e != kMissingInt; e = dfnc(e, rez)) {
    const std::string name = rez_element_name(e, rez);
    if (error_pending()) return;
    if (dczvcm(e, rez)) {
      if (e != vx) zero_volume.push_back(e);
      continue;
    }
    sum += concat({"N(", name, ")+"});
    if (e != vx) others.push_back(e);
  }
  // Removes the plus sign after the last term, so components A and B give N(A)+N(B).
  if (!sum.empty()) sum.pop_back();
  if (!run(concat({rova3_command::kSetCondition, " ", sum, "=1;!"}))) return;
  std::vector<double> totals(static_cast<std::size_t>(kElementPlaces), 0.0);
  double size = 0.0;
  dgtauf(lts, totals.data(), size, a, b, iw, ws2, rez);
  if (error_pending()) return;
  std::vector<std::string> amounts;
  // From here on zero_volume lists all components to be set, the zero-volume ones in front.
  zero_volume.insert(zero_volume.end(), others.begin(), others.end());
  for (const i64 e : zero_volume) {
    // Setting more conditions than there is freedom would leave the system overdetermined. With A,
    // B and zero-volume C, fixed temperature and pressure and the sum set, two degrees remain: C
    // and A are set, and B follows from the sum.
    if (iqfri(p3) <= 0) break;
    if (error_pending()) return;
    const i64 slot = element_slot(e, rez);
    const double v =
        slot >= 0 && slot < kElementPlaces ? totals[static_cast<std::size_t>(slot)] : 0.0;
    amounts.push_back(concat({"N(", rez_element_name(e, rez), ")"}));
    dscond(amounts.back(), v, p3, rez);
    if (error_pending()) return;
  }
  const bool computed =
      run_rova3_line(concat({rova3_command::kComputeEquilibrium, " - ;!"}), p3, ws2, rez);
  if (!computed) {
    // The failure is cleared so that new start values can be tried and the original conditions
    // restored; computed remembers it until the end, where it is raised again even if the second
    // attempt went through.
    reserr();
    std::string line = fixed_width(" F !", 80);
    i64 pos = 1;
    qstart(line, pos, -3, p3, rez);
    if (!error_pending()) qssteq(p3, rez);
    reserr();
  }
  // The held conditions return before the temporary ones are removed; nothing is computed in
  // between, so the passing surplus of conditions does no harm.
  for (const HeldCondition& c : conditions) {
    dscond(c.text, c.value, p3, rez);
    if (error_pending()) return;
  }
  for (const HeldPhase& p : phases) {
    dsetst(p.phase, p.set, phstatus::kFix, p3, ws2, rez);
    if (error_pending()) return;
  }
  if (!run(concat({rova3_command::kSetCondition, " ", sum, "=NONE;!"}))) return;
  for (const std::string& n : amounts) {
    if (!run(concat({rova3_command::kSetCondition, " ", n, "=NONE;!"}))) return;
  }
  // A failed calculation is not reported as a success.
  if (!computed) st2err(1990, "DCXQES", " ERROR COMPUTING EQUILIBIUM");
}

}  // namespace vn
