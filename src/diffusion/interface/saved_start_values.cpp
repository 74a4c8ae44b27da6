#include "diffusion/interface/saved_start_values.hpp"

#include <string>
#include <string_view>
#include <vector>

#include "diffusion/data/diffusion_records.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/grid_point_equilibria.hpp"
#include "diffusion/interface/unknown_layout.hpp"
#include "database/record_kinds.hpp"
#include "rez/data/phase_queries.hpp"
#include "support/error_state.hpp"
#include "support/packed_text.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/equilibrium_records.hpp"
#include "zuvo/equilibrium/phase_structure.hpp"
#include "zuvo/equilibrium/start_values.hpp"

namespace vn {

namespace {

// Words of an unknown record of the interface equation system (chain from
// main-record word 12, linked through word 1).
constexpr i64 kVelocityValue = 3;
constexpr i64 kValue = 5;
constexpr i64 kElement = 7;
constexpr i64 kKind = 8;
constexpr i64 kRightLink = 10;
constexpr i64 kLeftLink = 11;
constexpr i64 kCell = 14;
constexpr i64 kBoundary = 15;
// Kinds of unknowns (word 8).
constexpr i64 kPotentialKind = 0;
constexpr i64 kVelocityKind = 1;
constexpr i64 kCellBoundaryKind = 3;
constexpr i64 kActivityKind = 4;

// The next solve starts from 98 % of the last velocities and cell-boundary
// potentials.
constexpr double kDamping = 0.98;

// Appends new records of n words to a chain through word 1, keeping the
// order in which they are made.
class ChainTail {
 public:
  ChainTail(i64& head, Ws iw) : link_(&head), iw_(iw) {}
  // The new record, 0 when the workspace is full (dtake has stopped).
  i64 append(i64 n) {
    i64 r = 0;
    dtake(r, n, iw_);
    if (r <= 0) return 0;
    *link_ = r;
    link_ = &iw_[r + DiffusionRecord::kLink];
    return r;
  }

 private:
  i64* link_;
  Ws iw_;
};

// The matrix phase of the region to the right of region link `link`; 0
// for no link or a link without a region.
i64 matrix_phase_of_link(i64 link, Ws iw) {
  if (link <= 0) return 0;
  const i64 lrg = iw[link + linkrec::kRegion];
  if (lrg <= 0) return 0;
  i64 ics = 0;
  return iofmp(lrg, ics, iw);
}

void release_saved_start_values(i64 lts, Ws iw) {
  i64 lsv = iw[lts + tsrec::kStartValues];
  release_start_value_record(lsv, iw);
  iw[lts + tsrec::kStartValues] = 0;
}

}  // namespace

void release_start_value_record(i64& lsv, Ws iw) {
  if (lsv <= 0) return;
  delrec(iw[lsv + startrec::kInterfaces], startrec::kInterfaceWords, 1, iw);
  delrec(iw[lsv + startrec::kPotentials], startrec::kPotentialWords, 1, iw);
  delrec(iw[lsv + startrec::kCellBoundaries], startrec::kCellBoundaryWords, 1, iw);
  delrec(iw[lsv + startrec::kOuterBoundaries], startrec::kOuterBoundaryWords, 1, iw);
  drels(lsv, startrec::kWords, iw);
  lsv = 0;
}

namespace {

void save_velocities(i64 first, i64 lsv, Ws iw) {
  ChainTail tail(iw[lsv + startrec::kInterfaces], iw);
  for (const i64 u : chain<DiffusionRecord>(iw, first)) {
    if (iw[u + kKind] != kVelocityKind) continue;
    const i64 e = tail.append(startrec::kInterfaceWords);
    if (e <= 0) return;
    const InterfaceStartView entry(iw, e);
    entry[ifstart::kVelocity] = kDamping * loadr1(iw[u + kVelocityValue]);
    entry[ifstart::kBoundary] = iw[u + kBoundary];
    entry[ifstart::kCell] = iw[u + kCell];
    entry[ifstart::kLeftPhase] = matrix_phase_of_link(iw[u + kLeftLink], iw);
    entry[ifstart::kRightPhase] = matrix_phase_of_link(iw[u + kRightLink], iw);
  }
}

// The potentials are numbered per interface (cell and boundary), as the
// start-value dialogue looks them up; nmklur copies them in chain order.
void save_potentials(i64 first, i64 first_potential, i64 lsv, Ws iw) {
  ChainTail tail(iw[lsv + startrec::kPotentials], iw);
  i64 index = 0;
  i64 cell = 0;
  i64 boundary = 0;
  for (const i64 u : chain<DiffusionRecord>(iw, first_potential)) {
    if (iw[u + kKind] != kPotentialKind) continue;
    const bool same_interface = index > 0 && iw[u + kCell] == cell && iw[u + kBoundary] == boundary;
    index = same_interface ? index + 1 : 1;
    cell = iw[u + kCell];
    boundary = iw[u + kBoundary];
    // The phases of the last velocity unknown of this interface.
    i64 velocity = 0;
    for (const i64 v : chain<DiffusionRecord>(iw, first)) {
      if (iw[v + kKind] == kVelocityKind && iw[v + kCell] == cell && iw[v + kBoundary] == boundary)
        velocity = v;
    }
    const i64 e = tail.append(startrec::kPotentialWords);
    if (e <= 0) return;
    const PotentialStartView entry(iw, e);
    entry[potstart::kValue] = loadr1(iw[u + kValue]);
    entry[potstart::kBoundary] = boundary;
    entry[potstart::kElement] = iw[u + kElement];
    entry[potstart::kCell] = cell;
    entry[potstart::kIndex] = index;
    if (velocity > 0) {
      entry[potstart::kLeftPhase] = matrix_phase_of_link(iw[velocity + kLeftLink], iw);
      entry[potstart::kRightPhase] = matrix_phase_of_link(iw[velocity + kRightLink], iw);
    }
  }
}

void save_cell_boundaries(i64 first, i64 lsv, Ws iw) {
  ChainTail tail(iw[lsv + startrec::kCellBoundaries], iw);
  i64 index = 0;
  for (const i64 u : chain<DiffusionRecord>(iw, first)) {
    if (iw[u + kKind] != kCellBoundaryKind) continue;
    const i64 e = tail.append(startrec::kCellBoundaryWords);
    if (e <= 0) return;
    const CellBoundaryStartView entry(iw, e);
    entry[cellstart::kValue] = kDamping * loadr1(iw[u + kValue]);
    entry[cellstart::kElement] = iw[u + kElement];
    entry[cellstart::kIndex] = ++index;
  }
}

void save_boundary_activities(i64 first, i64 lsv, Ws iw) {
  ChainTail tail(iw[lsv + startrec::kOuterBoundaries], iw);
  i64 index = 0;
  for (const i64 u : chain<DiffusionRecord>(iw, first)) {
    if (iw[u + kKind] != kActivityKind) continue;
    const i64 e = tail.append(startrec::kOuterBoundaryWords);
    if (e <= 0) return;
    const OuterBoundaryStartView entry(iw, e);
    entry[outerstart::kValue] = loadr1(iw[u + kValue]);
    entry[outerstart::kElement] = iw[u + kElement];
    entry[outerstart::kIndex] = ++index;
  }
}

// The site fractions of phase record lap at grid point ipt of region lrg
// into the saved start constitution `saved` (word 1 its count).
void refresh_constitution(i64 lrg, i64 lap, i64 ipt, i64 saved, Ws iw) {
  const i64 a = iw[lap + phrec::kSiteFractions];
  if (a <= 0) return;
  const i64 m = counted_reals(iw, a).count();
  // Words 2 .. m+1 must lie inside the record (its size in word 0).
  if (m <= 0 || m + 1 > iw[saved]) return;
  std::vector<double> y(static_cast<std::size_t>(m), 0.0);
  dlyfw(lrg, lap, ipt, y.data(), iw);
  if (error_pending()) return;
  const CountedReals start = counted_reals(iw, saved);
  for (i64 c = 1; c <= m; ++c) start[c] = y[static_cast<std::size_t>(c - 1)];
}

void refresh_end_constitutions(i64 lts, Ws iw) {
  for (const i64 cell : chain<DiffusionRecord>(iw, iw[lts + tsrec::kFirstCell])) {
    for (const i64 link : chain<DiffusionRecord>(iw, iw[cell + cellrec::kFirstLink])) {
      const i64 lrg = iw[link + linkrec::kRegion];
      if (lrg <= 0) continue;
      const i64 npt = iw[lrg + regrec::kPoints];
      if (npt < 1) continue;
      for (const i64 lap : chain<DiffusionRecord>(iw, iw[lrg + regrec::kFirstPhase])) {
        if (const i64 lower = iw[lap + phrec::kLowerStartConstitution]; lower > 0)
          refresh_constitution(lrg, lap, 1, lower, iw);
        if (error_pending()) return;
        if (const i64 upper = iw[lap + phrec::kUpperStartConstitution]; upper > 0)
          refresh_constitution(lrg, lap, npt, upper, iw);
        if (error_pending()) return;
      }
    }
  }
}

}  // namespace

void deq2sv(i64 lts, Ws iw) {
  if (lts <= 0) return;
  release_saved_start_values(lts, iw);
  if (error_pending()) return;
  i64 lsv = 0;
  dtake(lsv, startrec::kWords, iw);
  if (lsv <= 0) return;
  iw[lts + tsrec::kStartValues] = lsv;
  const i64 main = iw[dws::kMainRecord];
  const i64 first = main > 0 ? iw[main + mainrec::kInterfaces] : 0;
  const i64 first_potential = main > 0 ? iw[main + mainrec::kInnerPotentials] : 0;
  save_velocities(first, lsv, iw);
  save_potentials(first, first_potential, lsv, iw);
  save_cell_boundaries(first, lsv, iw);
  save_boundary_activities(first, lsv, iw);
  refresh_end_constitutions(lts, iw);
}

i64 iofmp(i64 lrg, i64& ics, Ws iw) {
  const i64 first = lrg > 0 ? iw[lrg + regrec::kFirstPhase] : 0;
  for (const i64 p : chain<DiffusionRecord>(iw, first)) {
    if (iw[p + phrec::kType] != phrec::kMatrix) continue;
    ics = iw[p + phrec::kSet];
    return iw[p + phrec::kPhase];
  }
  for (const i64 p : chain<DiffusionRecord>(iw, first)) {
    if (iw[p + phrec::kPhase] == 0) continue;
    ics = iw[p + phrec::kSet];
    return iw[p + phrec::kPhase];
  }
  return 0;
}

void dsmajc(i64 lap, Ws iw, Ws rez, Ws p3) {
  if (lap <= 0) return;
  constexpr i64 kLine = 80;
  constexpr i64 kText = 24;
  // A record never given a text holds zero words.
  std::string majors = loadc(kText, iw.at(lap + phrec::kMajorText));
  for (char& c : majors) {
    if (c == '\0') c = ' ';
  }
  std::string text(trim_blanks(majors));
  if (text.empty()) return;
  if (text.back() != ';') text += ';';
  std::string line = fixed_width(concat({" ", text}), kLine);
  const i64 phase = iw[lap + phrec::kPhase];
  const i64 set = iw[lap + phrec::kSet];
  i64 code = 0;
  PhaseStructure s;
  if (!load_phase_structure(phase, set, false, s, rez)) {
    sg1err(code);
    return;
  }
  i64 pos = 1;
  i64 flag = 0;
  i64 score = 0;
  bqmajc(line, pos, phase, set, s, flag, iqpreq(p3), score, p3, rez);
  if (sg1err(code)) return;
  // The setter settles the constitution from the named majors; a text that
  // names none leaves the phase as it was.
  if (flag != 0) return;
  dsscfp(phase, set, s.fractions.data(), p3, rez);
  sg1err(code);
}

}  // namespace vn
