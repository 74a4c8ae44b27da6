/*
 * Estimates unknown potentials at a boundary by solving many small equilibria and averaging what
 * they give. The two entry points only describe the place and hand over to one routine, which
 * lists the elements without a stored value, prepares the equilibrium of the first usable cell and
 * then visits the cells one by one. In each cell the touching matrix phase is fixed and a sliding
 * window of its site fractions supplies the missing conditions. The averages are finally ordered
 * so that the elements independent in most cells come first. The selected equilibrium is changed
 * on the way, and working tables are static, so calls must not overlap.
 */
#include "diffusion/interface/boundary_start_values.hpp"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>
#include <vector>

#include "database/database.hpp"
#include "database/component_queries.hpp"
#include "database/constitution_cache.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/grid_point_equilibria.hpp"
#include "diffusion/data/phase_status_commands.hpp"
#include "database/record_kinds.hpp"
#include "diffusion/data/rova3_lines.hpp"
#include "diffusion/interface/start_value_support.hpp"
#include "rez/data/outside_services.hpp"
#include "numerics/solver_status.hpp"
#include "rez/data/phase_queries.hpp"
#include "rez/data/phases.hpp"
#include "rez/data/rez_workspace.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/record_chain.hpp"
#include "support/units.hpp"
#include "support/text.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/command_texts.hpp"
#include "zuvo/equilibrium/equilibrium_records.hpp"
#include "zuvo/equilibrium/state_variable_values.hpp"
#include "rez/data/setter_entries.hpp"

namespace vn {

namespace {

// The places in icarr and rmuval that the caller must provide: rmuval is cleared over its full
// length, however few values are returned.
constexpr std::size_t kSlots = 80;
constexpr std::size_t kFractions = 1000;

// Which of the two places one call handles.
struct Place {
  bool cell_boundary = false;  // the right end of every cell
  i64 side = 0;                // outer boundary: 0 left, 1 right
  const char* tag = "DCHAPT";
};

// What the helpers need of one call, gathered once at the start of compute and only read
// afterwards.
struct Call {
  Ws iw, rez, p3, ws2;
  Place place;
  i64 m = 0;     // main record
  i64 kind = 0;  // 0 MUR, 1 ACR, 2 LNACR
  i64 vx = 0;    // the vacancy element
  i64 ref = 0;   // reference element of the cell-boundary potentials
};

// The variable's opening text for setting a condition; value_prefix gives the matching one for
// reading a value. Both must follow the same kind numbers, since stored values go in through one
// and results come out through the other.
const char* prefix(i64 kind) { return kind == 1 ? "acr(" : kind == 2 ? "lnacr(" : "mur("; }
const char* value_prefix(i64 kind) { return kind == 1 ? "ACR(" : kind == 2 ? "LNACR(" : "MUR("; }

std::string component_name(i64 iel, Ws rez) {
  std::string name;
  dcmb2(name, iel, rez);
  return std::string(trim_blanks(name));
}

bool line(const Call& c, std::string_view text) { return run_rova3_line(text, c.p3, c.ws2, c.rez); }

// The stored entries of this place: list head and whether an entry belongs
// to it.
i64 stored_head(const Call& c, i64 lts) {
  // Without a start-value record the head is 0, an empty list, and every candidate counts as
  // undetermined.
  const i64 lsv = c.iw[lts + tsrec::kStartValues];
  if (lsv <= 0) return 0;
  return c
      .iw[lsv + (c.place.cell_boundary ? startrec::kCellBoundaries : startrec::kOuterBoundaries)];
}
// The outer-boundary list holds both sides, marked -1 for left and 1 for right, whereas Place uses
// 0 and 1. The cell-boundary list has no side to tell apart.
bool this_place(const Call& c, i64 entry) {
  if (c.place.cell_boundary) return true;
  return c.iw[entry + outerstart::kSide] == (c.place.side == 0 ? -1 : 1);
}
// The cell-boundary and outer-boundary entries keep value and element in
// the same words.
bool determined(const Call& c, i64 entry) {
  // An entry holding the missing marker is present in the list but still counts as an unknown.
  return loadr1(c.iw[entry + cellstart::kValue]) != kMissingReal;
}

// The boundary region of a cell, its grid point and the position h of the
// boundary's equilibrium; region 0 when the cell has none.
struct Where {
  i64 lrg = 0, ipt = 0, h = 0;
};
Where boundary_region(const Call& c, i64 cell) {
  Where w;
  const i64 first = c.iw[cell + cellrec::kFirstLink];
  if (first <= 0) return w;
  // The left outer boundary is the start of the first region: its first grid point and boundary
  // number 1.
  if (!c.place.cell_boundary && c.place.side == 0) {
    w.lrg = c.iw[first + linkrec::kRegion];
    w.ipt = 1;
    w.h = 1;
    return w;
  }
  // The last link gives only the boundary number; the region comes from the link before it. With
  // links A, B, C the region and its last grid point are those of B and h is that of C. A cell
  // with a single link has no such region and yields 0.
  i64 before = 0;
  i64 last = first;
  while (LinkView(c.iw, last).next() > 0) {
    before = last;
    last = LinkView(c.iw, last).next();
  }
  w.lrg = before > 0 ? c.iw[before + linkrec::kRegion] : 0;
  w.ipt = w.lrg > 0 ? c.iw[w.lrg + regrec::kPoints] : 0;
  w.h = c.iw[last + linkrec::kBoundary];
  return w;
}

// Gives the first matrix phase of the region. A result of 0 comes with the error set, so callers
// can simply return.
i64 matrix_phase(const Call& c, i64 lrg) {
  for (const i64 lap : chain<DiffusionRecord>(c.iw, c.iw[lrg + regrec::kFirstPhase])) {
    if (c.iw[lap + phrec::kType] == phrec::kMatrix) return lap;
  }
  st2err(1234, c.place.tag, "NO PHASE IN REGION");
  return 0;
}

void select(i64 number, Ws p3) {
  qseleq(number, p3);
  if (!error_pending() && vokdbg.level > 0)
    write_list(output_unit(), {" SELECTED EQUILIBRIUM :", number});
}

// The condition set from a stored value.
std::string stored_condition(const Call& c, i64 iel) {
  // At an outer boundary the variable follows the chosen kind. At a cell boundary it is the
  // potential less that of the reference element, except for zero-volume elements, which stand
  // alone; window_value reads its values by the same rule.
  if (!c.place.cell_boundary) return concat({prefix(c.kind), component_name(iel, c.rez), ")"});
  std::string text = concat({"mur(", component_name(iel, c.rez), ")"});
  if (!dczvcm(iel, c.rez)) text = concat({text, "-mur(", component_name(c.ref, c.rez), ")"});
  return text;
}

// The value averaged for component iel, or false when it takes none here.
bool window_value(const Call& c, i64 iel, double& v) {
  // True does not mean that v is valid: reading may have failed, and the caller has to test the
  // error state before using v.
  const std::string name = component_name(iel, c.rez);
  if (c.place.cell_boundary) {
    if (iel == c.ref) return false;
    qgval(concat({"MUR(", name, ")"}), v, c.p3, c.rez);
    if (!dczvcm(iel, c.rez) && !error_pending()) {
      double vr = 0.0;
      qgval(concat({"MUR(", component_name(c.ref, c.rez), ")"}), vr, c.p3, c.rez);
      v -= vr;
    }
    return true;
  }
  qgval(concat({value_prefix(c.kind), name, ")"}), v, c.p3, c.rez);
  return true;
}

// The site-fraction variable of constituent isp on sublattice isub.
std::string fraction_text(i64 iph, i64 ics, i64 isub, i64 isp, const Call& c) {
  std::string text(120, ' ');
  i64 pos = 1;
  dywrt(iph, ics, isub, isp, text, pos, c.p3, c.rez);
  return std::string(trim_blanks(text));
}

// A command that fails without setting an error gets one here, so that an early return of compute
// is still seen as a failure by its caller.
bool remove_condition(const Call& c, const std::string& variable) {
  if (line(c, concat({"set-condition ", variable, "=none;!"}))) return true;
  if (!error_pending()) st2err(1234, c.place.tag, "ERROR REMOVING CONDITION");
  return false;
}

void compute(i64 lts, const Place& place, i64 nc, i64& n, i64* icarr, double* rmuval, Ws iw, Ws rez,
             Ws p3, Ws ws2) {
  static std::array<i64, kSlots> iptarr;
  // The count is cleared first so that every early return reports no values unless it sets n
  // itself.
  n = 0;
  std::fill(rmuval, rmuval + kSlots, 0.0);
  iptarr.fill(0);
  Call c{iw, rez, p3, ws2, place};
  c.m = iw[dws::kMainRecord];
  c.kind = place.cell_boundary ? 0 : iw[c.m + mainrec::kUnknownKind];
  c.ref = iw[c.m + mainrec::kReferenceElement];
  const i64 header = lgwvok(rez);
  c.vx = header > 0 ? rez[header + ddr::kVacancyElement] : kMissingInt;
  // The number of values wanted, before the stored ones are taken off. With nc 5 and one stored
  // value, nf starts at 3 and ends at 2.
  i64 nf = nc - 2;

  // Values already determined at this place.
  i64 done = 0;
  const i64 head = stored_head(c, lts);
  for (const i64 e : chain<DiffusionRecord>(iw, head)) {
    if (this_place(c, e) && determined(c, e)) ++done;
  }
  // Leaving here also guarantees nf of at least 1 further down, which the window relies on when it
  // removes its oldest entry.
  if (done >= nf) return;

  // The candidates: components other than the vacancy (and, at a cell
  // boundary, the reference element, whose difference to itself is no
  // unknown) without a determined value.
  i64 count = 0;
  // The list stops at the number of places icarr has.
  for (i64 iel = dffc(rez); iel != kMissingInt && count < static_cast<i64>(kSlots);
       iel = dfnc(iel, rez)) {
    const std::string name = component_name(iel, rez);
    if (error_pending()) return;
    if (name.starts_with("VA")) continue;
    if (place.cell_boundary && iel == c.ref) continue;
    bool known = false;
    for (const i64 e : chain<DiffusionRecord>(iw, head)) {
      known = known || (this_place(c, e) && determined(c, e) && iw[e + cellstart::kElement] == iel);
    }
    if (!known) icarr[count++] = iel;
  }
  nf -= done;

  double tp[3] = {};
  gettp(tp, rez);

  // The boundary equilibrium of the first cell that has a boundary region;
  // the cells after it work in the same equilibrium.
  i64 first_cell = 0;
  i64 number = 0;
  for (const i64 cell : chain<DiffusionRecord>(iw, iw[lts + tsrec::kFirstCell])) {
    const Where w = boundary_region(c, cell);
    if (w.lrg <= 0) continue;
    first_cell = cell;
    // Equilibria are numbered by cell and boundary: cell 2 with h 1 has number 2001.
    number = 1000 * iw[cell + cellrec::kNumber] + w.h;
    break;
  }
  // With no boundary region anywhere there is nothing to compute, and nf values go back as the
  // zeros set at the start.
  if (first_cell == 0) {
    n = nf;
    return;
  }
  select(number, p3);
  if (error_pending()) return;
  // Old conditions have to go before pressure and temperature are set, as this command would
  // remove those too. Its failure is ignored, and the error is cleared so that the tests below do
  // not stop the call.
  line(c, "set-condition *=none;!");
  reserr();
  dscond("p", tp[1], p3, rez);
  if (error_pending()) return;
  dscond("t", tp[0], p3, rez);
  if (error_pending()) return;
  dsetst(-1, 1, phstatus::kSuspend, p3, ws2, rez);
  if (error_pending()) return;
  // Values already known become conditions of every window equilibrium. Each takes up one degree
  // of freedom, which is why nf was reduced by their number.
  for (const i64 e : chain<DiffusionRecord>(iw, head)) {
    if (!this_place(c, e) || !determined(c, e)) continue;
    dscond(stored_condition(c, iw[e + cellstart::kElement]), loadr1(iw[e + cellstart::kValue]), p3,
           rez);
    if (error_pending()) return;
  }

  // The windows of fixed site fractions, cell by cell.
  static std::array<i64, kMaxSublattices> counts;
  static std::array<i64, kFractions> species;
  static std::array<double, kFractions> fractions;
  static std::array<double, kMaxSublattices> sites;
  std::vector<double> yf(kFractions, 0.0);
  // Counts the successful equilibria over all cells, so the averages weigh each equilibrium
  // equally and not each cell.
  i64 ok = 0;
  i64 last_iph = 0, last_ics = 0;
  for (const i64 cell : chain<DiffusionRecord>(iw, iw[lts + tsrec::kFirstCell])) {
    const Where w = boundary_region(c, cell);
    if (w.lrg <= 0) continue;
    const i64 lap = matrix_phase(c, w.lrg);
    if (lap <= 0) return;
    const i64 iph = iw[lap + phrec::kPhase];
    const i64 ics = iw[lap + phrec::kSet];
    last_iph = iph;
    last_ics = ics;
    dsetst(iph, ics, phstatus::kFix, p3, ws2, rez);
    if (error_pending()) return;
    // The site fractions stored for the grid point are put into REZ and then read back with the
    // phase's structure, which tells to which sublattice and species each fraction belongs.
    dlyfw(w.lrg, lap, w.ipt, yf.data(), iw);
    if (error_pending()) return;
    i64 set = ics;
    gspyf(iph, set, yf.data(), rez);
    if (error_pending()) return;
    i64 nsub = 0;
    double sums[3] = {};
    set = ics;
    gsphs(iph, set, nsub, counts.data(), species.data(), fractions.data(), sites.data(), sums, rez);
    if (error_pending()) return;
    std::vector<std::string> window;
    // k runs through the constituents of all sublattices in turn and must advance for skipped ones
    // too. With 2 and 3 constituents, the second sublattice covers k 2 to 4.
    i64 k = 0;
    for (i64 s = 1; s <= nsub; ++s) {
      const i64 nk = counts[static_cast<std::size_t>(s - 1)];
      for (i64 j = 0; j < nk; ++j, ++k) {
        const i64 isp = species[static_cast<std::size_t>(k)];
        // A sublattice with one constituent has no fraction free to choose, and the vacancy is
        // never used as a condition.
        if (nk <= 1 || dcisva(isp, rez)) continue;
        if (place.cell_boundary) {
          i64 iel = 0;
          gtcmsp(isp, iel, rez);
          if (iel == c.ref) continue;
        }
        // The oldest fraction leaves before a new one enters, so there are never more than nf
        // window conditions at once. With nf 2 and usable fractions a, b, c the equilibria are
        // computed for a, b and then b, c.
        if (static_cast<i64>(window.size()) == nf) {
          if (!remove_condition(c, window.front())) return;
          window.erase(window.begin());
        }
        window.push_back(fraction_text(iph, ics, s, isp, c));
        if (error_pending()) return;
        dscond(window.back(), fractions[static_cast<std::size_t>(k)], p3, rez);
        if (error_pending()) return;
        // Nothing is computed until the window is full; a phase with fewer than nf usable
        // fractions contributes nothing.
        if (static_cast<i64>(window.size()) != nf) continue;
        // An equilibrium that fails is left out of the average. Its error is cleared and the
        // window moves on with the next fraction.
        if (!line(c, concat({rova3_command::kComputeEquilibrium, " - ;!"}))) {
          reserr();
          continue;
        }
        ++ok;
        for (i64 iel = dffc(rez); iel != kMissingInt; iel = dfnc(iel, rez)) {
          if (component_name(iel, rez) == "VA") continue;
          double v = 0.0;
          if (!window_value(c, iel, v)) continue;
          if (error_pending()) return;
          const i64 i = ioeia(icarr, iel, count);
          if (i > 0) {
            double& r = rmuval[i - 1];
            // Running mean, with ok already including this equilibrium: a mean of 10 after one and
            // a new value of 16 give (10 * 1 + 16) / 2 = 13.
            r = (r * static_cast<double>(ok - 1) + v) / static_cast<double>(ok);
          }
        }
      }
    }
    // The phase and the remaining window conditions are withdrawn before the next cell, which
    // works in the same equilibrium and would otherwise inherit them.
    dsetst(iph, ics, phstatus::kSuspend, p3, ws2, rez);
    if (error_pending()) return;
    for (const std::string& variable : window) {
      if (!remove_condition(c, variable)) return;
    }
  }
  // A component no window equilibrium gave a value stays undetermined.
  if (ok == 0) std::fill(rmuval, rmuval + count, kMissingReal);

  select(number, p3);
  if (error_pending()) return;
  // The equilibrium is left with the first cell's phase fixed. Suspending comes before fixing
  // because both may be the same phase, which the reverse order would leave suspended.
  if (last_iph > 0) dsetst(last_iph, last_ics, phstatus::kSuspend, p3, ws2, rez);
  if (error_pending()) return;
  {
    const Where w = boundary_region(c, first_cell);
    const i64 lap = matrix_phase(c, w.lrg);
    if (lap <= 0) return;
    dsetst(iw[lap + phrec::kPhase], iw[lap + phrec::kSet], phstatus::kFix, p3, ws2, rez);
    if (error_pending()) return;
  }

  // Independent elements of the boundary phases, counted over all cells.
  for (const i64 cell : chain<DiffusionRecord>(iw, iw[lts + tsrec::kFirstCell])) {
    const Where w = boundary_region(c, cell);
    if (w.lrg <= 0) continue;
    const i64 lap = matrix_phase(c, w.lrg);
    if (lap <= 0) return;
    for (const i64 e : chain<DiffusionRecord>(iw, iw[lap + phrec::kElements])) {
      // Only elements with role 1 count, and the vacancy does not. An element independent in the
      // boundary phase of three cells reaches 3, if each phase lists it once.
      if (iw[e + elrec::kRole] != 1 || iw[e + elrec::kElement] == c.vx) continue;
      const i64 i = ioeia(icarr, iw[e + elrec::kElement], count);
      if (i > 0) ++iptarr[static_cast<std::size_t>(i - 1)];
    }
  }
  if (place.cell_boundary && iw[dws::kParaequilibrium] != 0) {
    for (i64 i = 0; i < count; ++i) {
      // The large addition moves zero-volume elements ahead of the others in the ordering below
      // while keeping their order by count among themselves.
      if (dczvcm(icarr[i], rez)) iptarr[static_cast<std::size_t>(i)] += 10000;
    }
  }

  // Most counted first; equal counts in ascending value.
  const auto swap_at = [&](i64 i) {
    std::swap(iptarr[static_cast<std::size_t>(i)], iptarr[static_cast<std::size_t>(i + 1)]);
    std::swap(icarr[i], icarr[i + 1]);
    std::swap(rmuval[i], rmuval[i + 1]);
  };
  for (i64 pass = 0; pass < count; ++pass) {
    for (i64 i = 0; i + 1 < count; ++i) {
      if (iptarr[static_cast<std::size_t>(i)] < iptarr[static_cast<std::size_t>(i + 1)]) swap_at(i);
    }
  }
  // Only neighbours with equal counts are exchanged, so the order by count survives. Counts 1, 3,
  // 3 with values 5, 9, 2 become 3, 3, 1 with 9, 2, 5 after the first sort and 2, 9, 5 after this
  // one.
  for (i64 pass = 0; pass < count; ++pass) {
    for (i64 i = 0; i + 1 < count; ++i) {
      if (iptarr[static_cast<std::size_t>(i)] == iptarr[static_cast<std::size_t>(i + 1)] &&
          rmuval[i] > rmuval[i + 1]) {
        swap_at(i);
      }
    }
  }
  // There may be more candidates than values wanted, and the order decides which are returned:
  // with 3 candidates and nf 2 the last one falls outside n.
  n = nf;
}

}  // namespace

// Any iside other than 0 means the right side. After an error the arrays may be partly filled, and
// n 0 tells the caller to ignore them.
void dchapt(i64 lts, i64 iside, i64 nc, std::string&, i64& n, i64* icarr, double* rmuval, Ws iw,
            Ws rez, Ws p3, Ws ws2) {
  compute(lts, Place{false, iside == 0 ? 0 : 1, "DCHAPT"}, nc, n, icarr, rmuval, iw, rez, p3, ws2);
  if (error_pending()) n = 0;
}

// The side given here has no effect, since the cell-boundary flag is tested first wherever the
// side matters. The values are potentials whatever kind the main record asks for.
void dchcpt(i64 lts, i64 nc, std::string&, i64& n, i64* icarr, double* rmuval, Ws iw, Ws rez, Ws p3,
            Ws ws2) {
  compute(lts, Place{true, 1, "DCHCPT"}, nc, n, icarr, rmuval, iw, rez, p3, ws2);
  if (error_pending()) n = 0;
}

}  // namespace vn
