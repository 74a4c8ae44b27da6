#include "diffusion/interface/interface_start_values.hpp"

#include <array>
#include <utility>
#include <vector>

#include "database/database.hpp"
#include "database/record_kinds.hpp"
#include "diffusion/interface/boundary_start_values.hpp"
#include "database/component_queries.hpp"
#include "diffusion/data/diffusion_records.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/element_records.hpp"
#include "diffusion/interface/interface_services.hpp"
#include "diffusion/interface/saved_start_values.hpp"
#include "diffusion/interface/interface_start_schemes.hpp"
#include "diffusion/data/simulation_equilibria.hpp"
#include "rez/data/iterators.hpp"
#include "support/error_state.hpp"
#include "support/help.hpp"
#include "support/host_messages.hpp"
#include "support/process_services.hpp"
#include "support/questions.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "support/fatal_stop.hpp"
#include "zuvo/equilibrium/outside_services.hpp"

namespace vn {

namespace {

constexpr i64 kMaxValues = 80;  // places of the element and value arrays
constexpr i64 kAnswer = 80;
// With ten or more components the old scheme's result is kept even when
// its check failed.
constexpr i64 kManyComponents = 10;

// The values of the last search, shared with the schemes and kept between
// calls.
struct SearchResult {
  std::array<i64, kMaxValues> icarr{};
  std::array<double, kMaxValues> rmuval{};
  i64 n = 0;
  i64 pl = 0, pr = 0;
};
SearchResult result;

// One region link of a cell as the stored entries name it: its position,
// the cell number and the REZ matrix phases on its two sides.
struct LinkKey {
  i64 position = 0;
  i64 cell = 0;
  i64 left = 0;           // matrix phase of the previous link's region
  i64 right = 0;          // of this link's region (kept from before without one)
  i64 right_or_none = 0;  // of this link's region, 0 without one
  bool first = false, last = false;
};

i64 matrix_phase(i64 lrg, Ws iw) {
  i64 ics = 0;
  return iofmp(lrg, ics, iw);
}

std::vector<LinkKey> link_keys(i64 lts, Ws iw) {
  std::vector<LinkKey> keys;
  for (const i64 c : chain<DiffusionRecord>(iw, iw[lts + tsrec::kFirstCell])) {
    i64 previous = 0, kept = 0;
    for (const i64 l : chain<DiffusionRecord>(iw, iw[c + cellrec::kFirstLink])) {
      LinkKey k;
      k.position = iw[l + linkrec::kBoundary];
      k.cell = iw[c + cellrec::kNumber];
      k.left = previous;
      const i64 lrg = iw[l + linkrec::kRegion];
      if (lrg > 0) kept = matrix_phase(lrg, iw);
      k.right = kept;
      k.right_or_none = lrg > 0 ? kept : 0;
      k.first = l == iw[c + cellrec::kFirstLink];
      k.last = LinkView(iw, l).next() <= 0;
      keys.push_back(k);
      previous = k.right;
    }
  }
  return keys;
}

// An inner interface: a link at position 2 or more followed by another.
bool inner_interface(i64 l, Ws iw) {
  return iw[l + linkrec::kBoundary] >= 2 && LinkView(iw, l).next() > 0;
}

// Unlinks and releases every entry of the chain at `head` that `keep`
// rejects; `link` is the entries' link word.
template <class Kind, typename Keep>
void prune(i64& head, IntWord<Kind> link, i64 words, Ws iw, Keep keep) {
  i64* next = &head;
  while (*next > 0) {
    const i64 e = *next;
    if (keep(e)) {
      next = &iw[e + link];
      continue;
    }
    *next = iw[e + link];
    drels(e, words, iw);
  }
}

bool interface_entry_matches(i64 e, const LinkKey& k, Ws iw) {
  const InterfaceStartView entry(iw, e);
  const bool ends = entry[ifstart::kBoundary] == k.position && entry[ifstart::kCell] == k.cell;
  if (k.first || k.last) {
    const i64 sides = idgalb(k.cell, iw);
    const i64 cond = sides > 0 ? iw[sides + (k.first ? glist::kLower : glist::kUpper)] : 0;
    if (cond > 0 && iw[cond + condrec::kType] == kGasInterfaceCondition) {
      return ends && (k.first ? entry[ifstart::kRightPhase] == k.right
                              : entry[ifstart::kLeftPhase] == k.left);
    }
    if (!k.first) return false;
  }
  return ends && entry[ifstart::kLeftPhase] == k.left && entry[ifstart::kRightPhase] == k.right;
}

bool potential_entry_matches(i64 e, const LinkKey& k, Ws iw) {
  const PotentialStartView entry(iw, e);
  return entry[potstart::kBoundary] == k.position && entry[potstart::kCell] == k.cell &&
         entry[potstart::kLeftPhase] == k.left && entry[potstart::kRightPhase] == k.right_or_none;
}

void log_line(std::string text) { logtofileandfirelogevent(output_unit(), text); }

// True when the user cancelled: main-record word 93 := 1 and, as the
// schemes do when they see it, the new-region flags of the interface's two
// regions 0, so that their own equilibria are not taken.
bool cancelled(i64 cell, i64 link, Ws iw) {
  if (kabort("DCHPOT") != 1 && !is_cancellation_in_progress()) return false;
  iw[iw[dws::kMainRecord] + mainrec::kSearchCancelled] = 1;
  const i64 h = iw[link + linkrec::kBoundary];
  for (const i64 l : chain<DiffusionRecord>(iw, iw[cell + cellrec::kFirstLink])) {
    const i64 lrg = iw[l + linkrec::kRegion];
    if (lrg > 0 && (l == link || iw[l + linkrec::kBoundary] == h - 1))
      iw[lrg + regrec::kMadeBySimulation] = 0;
  }
  return true;
}

bool report_error() {
  i64 code = 0;
  return sg1err(code);
}

// "USE NEW SCHEME" in the command buffer: true for an answer beginning
// with Y; false with the error set when the input ended.
bool new_scheme_wanted(std::string& cmd, i64 len) {
  if (static_cast<i64>(cmd.size()) < len) cmd.resize(static_cast<std::size_t>(len));
  cmd.assign(cmd.size(), ' ');
  i64 pos = 1;
  std::string answer(kAnswer, ' ');
  gparcd("USE NEW SCHEME", cmd, pos, 1, answer, "YES", nohelp);
  if (error_pending()) return false;
  const std::string_view a = trim_blanks(answer);
  return !a.empty() && (a.front() == 'Y' || a.front() == 'y');
}

// The number of values in each interface's group.
i64 group_divisor(i64 nc, Ws iw, Ws rez) {
  if (iw[dws::kParaequilibrium] == 0) return nc - 3;
  const i64 header = lgwvok(rez);
  const i64 vx = header > 0 ? rez[header + ddr::kVacancyElement] : kMissingInt;
  i64 d = 0;
  i64 iel = 0;
  for (ffel(iel, rez); iel != kMissingInt; fnel(iel, rez)) {
    if (iel != vx && dczvcm(iel, rez)) ++d;
  }
  return d;
}

// Every run of potential entries of one interface must hold whole sets of
// values. A list that does not is released whole, so that the next call
// builds it anew; a divisor of 0 admits no entries at all.
bool groups_consistent(i64 lsv, i64 nc, Ws iw, Ws rez) {
  const i64 d = group_divisor(nc, iw, rez);
  bool ok = true;
  i64 length = 0;
  for (const i64 e : chain<DiffusionRecord>(iw, iw[lsv + startrec::kPotentials])) {
    if (!ok) break;
    ++length;
    const PotentialStartView entry(iw, e);
    const PotentialStartView next(iw, entry.next());
    const bool ends = !next || next[potstart::kBoundary] != entry[potstart::kBoundary] ||
                      next[potstart::kCell] != entry[potstart::kCell];
    if (!ends) continue;
    ok = d > 0 && length % d == 0;
    length = 0;
  }
  if (ok) return true;
  delrec(iw[lsv + startrec::kPotentials], startrec::kPotentialWords, 1, iw);
  st2err(1234, "DCHPOT", "Wrong number of startvalue");
  return false;
}

void fill_potential(i64 e, i64 j, i64 h, i64 cell, i64 position, Ws iw) {
  const PotentialStartView entry(iw, e);
  entry[potstart::kValue] = result.rmuval[static_cast<std::size_t>(j)];
  entry[potstart::kBoundary] = h;
  entry[potstart::kElement] = result.icarr[static_cast<std::size_t>(j)];
  entry[potstart::kCell] = cell;
  entry[potstart::kIndex] = position;
  entry[potstart::kLeftPhase] = result.pl;
  entry[potstart::kRightPhase] = result.pr;
}

// The values found for the interface at position h of cell `cell` go into
// its group: undetermined entries first, then new ones behind the group;
// a new group takes its place in (cell, position) order.
void store_potentials(i64 lsv, i64 h, i64 cell, Ws iw) {
  for (i64 j = 0; j < result.n; ++j) {
    i64* before = &iw[lsv + startrec::kPotentials];  // link to the first entry past the group
    i64 count = 0, target = 0;
    bool in_group = false;
    // Walked by hand: the link word before the group is kept to insert there.
    for (i64* next = before; *next > 0; next = &iw[*next + potstart::kNext]) {
      const i64 e = *next;
      const PotentialStartView entry(iw, e);
      const i64 entry_cell = entry[potstart::kCell];
      const i64 entry_boundary = entry[potstart::kBoundary];
      const bool member = entry_boundary == h && entry_cell == cell;
      if (member) {
        in_group = true;
        ++count;
        if (entry[potstart::kValue] == kMissingReal) {
          target = e;
          break;
        }
        before = &entry[potstart::kNext];
        continue;
      }
      if (in_group) break;
      if (entry_cell > cell || (entry_cell == cell && entry_boundary > h)) break;
      before = &entry[potstart::kNext];
    }
    if (target == 0) {
      dtake(target, startrec::kPotentialWords, iw);
      if (target == 0) return;
      iw[target + potstart::kNext] = *before;
      *before = target;
      ++count;
    }
    fill_potential(target, j, h, cell, count, iw);
  }
}

// Places n values into the undetermined entries of a boundary list (of
// `side` when side is not 0: an outer-boundary list), numbering them by
// their place in the list in the entry's `number_word`; an empty list (or
// one without entries of that side) gets n new ones. The cell-boundary and
// outer-boundary entries keep link, value and element in the same words.
// False after the fatal stop when the entries run out.
bool store_boundary_values(i64& head, i64 words, i64 side, i64 number_word, std::string_view stop,
                           Ws iw) {
  const auto of_side = [&](i64 e) { return side == 0 || iw[e + outerstart::kSide] == side; };
  bool any = false;
  for (const i64 e : chain<DiffusionRecord>(iw, head)) any = any || of_side(e);
  i64 j = 0, number = 0;
  i64* next = &head;
  if (any) {
    for (const i64 e : chain<CellBoundaryStartEntry>(iw, head)) {
      if (j >= result.n) break;
      ++number;
      if (!of_side(e) || loadr1(iw[e + cellstart::kValue]) != kMissingReal) continue;
      storr1(iw[e + cellstart::kValue], result.rmuval[static_cast<std::size_t>(j)]);
      iw[e + cellstart::kElement] = result.icarr[static_cast<std::size_t>(j)];
      iw[e + number_word] = number;
      ++j;
    }
    if (j < result.n) {
      dstop(stop);
      return false;
    }
    return true;
  }
  while (*next > 0) {
    ++number;
    next = &iw[*next + cellstart::kNext];
  }
  for (; j < result.n; ++j) {
    i64 e = 0;
    dtake(e, words, iw);
    if (e == 0) return false;
    storr1(iw[e + cellstart::kValue], result.rmuval[static_cast<std::size_t>(j)]);
    iw[e + cellstart::kElement] = result.icarr[static_cast<std::size_t>(j)];
    if (side != 0) iw[e + outerstart::kSide] = side;
    iw[e + number_word] = ++number;
    *next = e;
    next = &iw[e + cellstart::kNext];
  }
  return true;
}

// One scheme call at the inner interface `link`; false when dchpot must
// end (cancelled, an error, or the question found no answer).
bool search_interface(i64 isch, i64 lts, i64 cell, i64 link, i64& nc, std::string& cmd, i64 eqn,
                      i64 a5, i64 a6, Ws iw, Ws rez, Ws p3, Ws ws2, i64 len) {
  bool use_new = isch <= 0;
  result.n = 0;
  if (!use_new) {
    log_line(" Trying old scheme " + std::to_string(nc));
    i64 status = 0;
    dchpto(status, lts, cell, link, nc, cmd, result.n, result.icarr.data(), result.rmuval.data(),
           result.pl, result.pr, eqn, a5, a6, iw, rez, p3, ws2, len);
    if (cancelled(cell, link, iw)) return false;
    if (report_error()) return false;
    if (status >= 1) {
      log_line(" UNABLE TO OBTAIN GOOD STARTING VALUE USING THE OLD SCHEME");
      if (nc < kManyComponents) {
        use_new = vokio.fall_back != kFalse || isch >= 2 || new_scheme_wanted(cmd, len);
        if (report_error()) return false;
      }
    }
  }
  if (use_new) {
    log_line(" Trying new scheme ");
    result.n = 0;
    dchipt(lts, cell, link, nc, cmd, result.n, result.icarr.data(), result.rmuval.data(), result.pl,
           result.pr, eqn, a5, a6, iw, rez, p3, ws2, len);
    if (cancelled(cell, link, iw)) return false;
    if (report_error()) return false;
  }
  if (result.n < 0) result.n = 0;
  if (result.n > kMaxValues) result.n = kMaxValues;
  return true;
}

}  // namespace

void dchsav(i64 lts, Ws iw) {
  const i64 lsv = iw[lts + tsrec::kStartValues];
  if (lsv <= 0) return;
  const std::vector<LinkKey> keys = link_keys(lts, iw);
  prune(iw[lsv + startrec::kInterfaces], ifstart::kNext, startrec::kInterfaceWords, iw, [&](i64 e) {
    for (const LinkKey& k : keys) {
      if (interface_entry_matches(e, k, iw)) return true;
    }
    return false;
  });
  prune(iw[lsv + startrec::kPotentials], potstart::kNext, startrec::kPotentialWords, iw, [&](i64 e) {
    for (const LinkKey& k : keys) {
      if (potential_entry_matches(e, k, iw)) return true;
    }
    return false;
  });
}

void dchpot(i64 isch, i64 lts, std::string& cmd, i64 eqn, i64 a5, i64 a6, Ws iw, Ws rez, Ws p3,
            Ws ws2, i64 len) {
  dchsav(lts, iw);
  i64 nc = idnc(rez);
  i64& lsv = iw[lts + tsrec::kStartValues];
  if (lsv == 0) {
    dtake(lsv, startrec::kWords, iw);
    if (lsv == 0) return;
  }
  const bool no_interfaces = iw[lsv + startrec::kInterfaces] == 0;

  for (const i64 c : chain<DiffusionRecord>(iw, iw[lts + tsrec::kFirstCell])) {
    for (const i64 l : chain<DiffusionRecord>(iw, iw[c + cellrec::kFirstLink])) {
      if (!inner_interface(l, iw)) continue;
      if (!search_interface(isch, lts, c, l, nc, cmd, eqn, a5, a6, iw, rez, p3, ws2, len)) return;
      if (!groups_consistent(lsv, nc, iw, rez)) return;
      store_potentials(lsv, iw[l + linkrec::kBoundary], iw[c + cellrec::kNumber], iw);
    }
  }

  const i64 m = iw[dws::kMainRecord];
  if (iw[lts + tsrec::kCells] >= 2 && iw[m + mainrec::kCoarsening] == 0) {
    result.n = 0;
    dchcpt(lts, nc, cmd, result.n, result.icarr.data(), result.rmuval.data(), iw, rez, p3, ws2);
    if (report_error()) return;
    if (result.n >= 1 &&
        !store_boundary_values(iw[lsv + startrec::kCellBoundaries], startrec::kCellBoundaryWords, 0,
                               cellstart::kIndex, "DCHPOT, LJC = 0 ", iw)) {
      return;
    }
  }

  i64 left = 0, right = 0;
  if (iafabc(lts, left, right, iw) > 0) {
    for (const i64 iside : {i64{0}, i64{1}}) {
      if ((iside == 0 ? left : right) == 0) continue;
      result.n = 0;
      dchapt(lts, iside, nc, cmd, result.n, result.icarr.data(), result.rmuval.data(), iw, rez, p3,
             ws2);
      if (report_error()) return;
      if (result.n >= 1 && !store_boundary_values(iw[lsv + startrec::kOuterBoundaries],
                                                  startrec::kOuterBoundaryWords,
                                                  iside == 0 ? -1 : 1, outerstart::kIndex,
                                                  "DCHPOT, LAC = 0 ", iw)) {
        return;
      }
    }
  }

  if (!no_interfaces) return;
  i64* next = &iw[lsv + startrec::kInterfaces];
  while (*next > 0) next = &iw[*next + ifstart::kNext];
  for (const i64 c : chain<DiffusionRecord>(iw, iw[lts + tsrec::kFirstCell])) {
    i64 last = 0;
    for (const i64 l : chain<RegionLink>(iw, iw[c + cellrec::kFirstLink])) {
      const i64 previous = std::exchange(last, l);  // the link before l
      if (!inner_interface(l, iw)) continue;
      i64 e = 0;
      dtake(e, startrec::kInterfaceWords, iw);
      if (e == 0) return;
      const InterfaceStartView entry(iw, e);
      entry[ifstart::kVelocity] = 1.0;
      entry[ifstart::kBoundary] = iw[l + linkrec::kBoundary];
      entry[ifstart::kCell] = iw[c + cellrec::kNumber];
      entry[ifstart::kLeftPhase] =
          previous > 0 ? matrix_phase(iw[previous + linkrec::kRegion], iw) : 0;
      entry[ifstart::kRightPhase] = matrix_phase(iw[l + linkrec::kRegion], iw);
      *next = e;
      next = &entry[ifstart::kNext];
    }
  }
}

}  // namespace vn
