// Builders of diffusion records for fixtures that lay a simulation out by
// hand, written on the record views: each takes a zero record (dtake) and
// links it where the region and phase commands would, in the order the
// caller asks for them, so that record addresses follow the fixture.
#pragma once

#include <cstddef>
#include <string_view>

#include "diffusion/data/diffusion_records.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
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

}  // namespace vn::testing
