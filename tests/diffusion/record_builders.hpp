// Builders of diffusion records for fixtures that lay a simulation out by
// hand, written on the record views: each takes a zero record (dtake) and
// links it where the region and phase commands would, in the order the
// caller asks for them, so that record addresses follow the fixture.
#pragma once

#include <cstddef>
#include <string_view>

#include "diffusion/data/diffusion_records.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/site_fraction_profiles.hpp"
#include "support/packed_text.hpp"
#include "support/text.hpp"

namespace vn::testing {

// A zero record of n words; 0 when the workspace is full.
inline i64 take_record(Ws w, i64 n) {
  i64 l = 0;
  dtake(l, n, w);
  return l;
}

// Links record r at the end of the chain whose first record is held in
// workspace word `head` (a header word or a record's head word).
inline void append_record(Ws w, i64 head, i64 r) {
  i64 at = head;
  while (w[at] > 0) at = w[at] + DiffusionRecord::kLink;
  w[at] = r;
}

// Links record r at the head of the chain whose first record is held in
// workspace word `head`, as the commands that enter a new record do.
inline void prepend_record(Ws w, i64 head, i64 r) {
  w[r + DiffusionRecord::kLink] = w[head];
  w[head] = r;
}

// A global function record named `name` (as many characters as it has) at
// the head of the function chain; its ranges go from word
// funcrec::kFirstRange (dprmp3).
inline i64 add_function(Ws w, std::string_view name) {
  const FunctionView f(w, take_record(w, funcrec::kWords));
  storc(static_cast<i64>(name.size()), w.at(f.address() + funcrec::kName), name);
  prepend_record(w, dws::kFunctions, f.address());
  return f.address();
}

// The first time step of `cells` cells, the main record's current one.
inline i64 first_time_step(Ws w, i64 cells) {
  const TimeStepView step(w, take_record(w, tsrec::kWords));
  w[dws::kFirstTimeStep] = step.address();
  MainView(w, w[dws::kMainRecord])[mainrec::kCurrentTimeStep] = step.address();
  step[tsrec::kCells] = cells;
  return step.address();
}

// Cell `number` of weight 1 at the end of the time step's cells.
inline i64 add_cell(Ws w, i64 lts, i64 number) {
  const CellView cell(w, take_record(w, cellrec::kWords));
  append_record(w, lts + tsrec::kFirstCell, cell.address());
  cell[cellrec::kNumber] = number;
  cell[cellrec::kWeight] = 1.0;
  return cell.address();
}

// A region link at `position` at the end of the cell's links.
inline i64 add_link(Ws w, i64 cell, double position) {
  const LinkView link(w, take_record(w, linkrec::kWords));
  append_record(w, cell + cellrec::kFirstLink, link.address());
  link[linkrec::kPosition] = position;
  return link.address();
}

// A region record named `name` (24 characters), the region of `link`
// unless link is 0.
inline i64 add_region(Ws w, i64 link, std::string_view name) {
  const RegionView region(w, take_record(w, regrec::kWords));
  if (link > 0) LinkView(w, link)[linkrec::kRegion] = region.address();
  if (!name.empty())
    region.set_text(regrec::kName,
                    fixed_width(name, static_cast<std::size_t>(regrec::kName.characters())));
  return region.address();
}

// A matrix phase record of phase iph (composition set 1) at the end of the
// region's phases.
inline i64 add_matrix_phase(Ws w, i64 region, i64 iph) {
  const PhaseView phase(w, take_record(w, phrec::kWords));
  append_record(w, region + regrec::kFirstPhase, phase.address());
  phase[phrec::kPhase] = iph;
  phase[phrec::kSet] = 1;
  phase[phrec::kType] = phrec::kMatrix;
  return phase.address();
}

// The word of site fraction c (from 1) at grid point i (from 1) of the
// site-fraction array `a` (phase-record word phrec::kSiteFractions) of a
// region of n points.
inline i64 site_fraction_word(i64 a, i64 n, i64 c, i64 i) {
  return a + yfarr::kFirstValue + (c - 1) * n + i - 1;
}

// The start-value record of time step lts, taken when it has none.
inline i64 start_values_of(Ws w, i64 lts) {
  i64& lsv = w[lts + tsrec::kStartValues];
  if (lsv == 0) lsv = take_record(w, startrec::kWords);
  return lsv;
}

// Entries of the start-value record lsv (time-step word tsrec::kStartValues),
// each at the end of its chain: an interface velocity, a potential at a
// boundary, a value at a cell boundary and one at an outer boundary. The
// phases on the two sides are phase indices (0: not set).
inline i64 add_interface_start(Ws w, i64 lsv, double velocity, i64 cell, i64 boundary, i64 left = 0,
                               i64 right = 0) {
  const InterfaceStartView e(w, take_record(w, startrec::kInterfaceWords));
  append_record(w, lsv + startrec::kInterfaces, e.address());
  e[ifstart::kVelocity] = velocity;
  e[ifstart::kBoundary] = boundary;
  e[ifstart::kCell] = cell;
  e[ifstart::kLeftPhase] = left;
  e[ifstart::kRightPhase] = right;
  return e.address();
}
inline i64 add_potential_start(Ws w, i64 lsv, double value, i64 element, i64 cell, i64 boundary,
                               i64 index = 0, i64 left = 0, i64 right = 0) {
  const PotentialStartView e(w, take_record(w, startrec::kPotentialWords));
  append_record(w, lsv + startrec::kPotentials, e.address());
  e[potstart::kValue] = value;
  e[potstart::kBoundary] = boundary;
  e[potstart::kElement] = element;
  e[potstart::kCell] = cell;
  e[potstart::kIndex] = index;
  e[potstart::kLeftPhase] = left;
  e[potstart::kRightPhase] = right;
  return e.address();
}
inline i64 add_cell_boundary_start(Ws w, i64 lsv, double value, i64 element) {
  const CellBoundaryStartView e(w, take_record(w, startrec::kCellBoundaryWords));
  append_record(w, lsv + startrec::kCellBoundaries, e.address());
  e[cellstart::kValue] = value;
  e[cellstart::kElement] = element;
  return e.address();
}
inline i64 add_outer_boundary_start(Ws w, i64 lsv, double value, i64 element, i64 side) {
  const OuterBoundaryStartView e(w, take_record(w, startrec::kOuterBoundaryWords));
  append_record(w, lsv + startrec::kOuterBoundaries, e.address());
  e[outerstart::kValue] = value;
  e[outerstart::kElement] = element;
  e[outerstart::kSide] = side;
  return e.address();
}

// The equation scale record (main-record word mainrec::kScaleFactors): a
// counted array of reals.
inline i64 add_scale_record(Ws w, const double* scales, i64 n) {
  const i64 s = take_record(w, n + 2);
  const CountedReals r = counted_reals(w, s);
  r.count() = n;
  for (i64 k = 1; k <= n; ++k) r[k] = scales[k - 1];
  MainView(w, w[dws::kMainRecord])[mainrec::kScaleFactors] = s;
  return s;
}

}  // namespace vn::testing
