/*
 * Keeps the one system grid of the process, an entry per phase index, and serves look-ups, point
 * counts, copies of site fractions and a text dump from it. initgriddata must run first: until
 * then locatephasegrid gives null and the counts come out 0. The grid owns its records, and the
 * pointers handed out are borrowed. They dangle once the grid is released, which happens through
 * the data model's hook or when initgriddata needs more entries.
 */
#include "zuvo/global/grid_storage.hpp"

#include <algorithm>
#include <string>

#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/console/console.hpp"
#include "rez/gibbs/models.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/global/global.hpp"

namespace vn::grid {

namespace {

std::unique_ptr<systemgrid_t>& system_grid() {
  static std::unique_ptr<systemgrid_t> sg;
  return sg;
}

// A running sum that releasing the grid leaves alone; only zeronumberofcalculatedpoints sets it
// back.
i64 calculated_points = 0;

}  // namespace

i64 maxphaseindex(Ws g) {
  i64 largest = 0;
  i64 phase = 0;
  ffph(phase, g);
  while (phase > 0) {
    largest = std::max(largest, phase);
    fnph(phase, g);
  }
  return largest;
}

void initgriddata(Ws g) {
  const i64 n = maxphaseindex(g);
  std::unique_ptr<systemgrid_t>& sg = system_grid();
  // Too few entries means a full rebuild: with 5 entries and a largest index of 7, all made points
  // are dropped and 7 empty records follow. With a largest index of 4 the grid stays as it is.
  if (sg && static_cast<i64>(sg->phases.size()) < n) deallocatesystemgrid(sg);
  if (sg) return;
  sg = std::make_unique<systemgrid_t>();
  sg->phases.resize(static_cast<std::size_t>(n));
  for (auto& pg : sg->phases) pg = std::make_unique<phasegrid_t>();
}

systemgrid_t* griddata() { return system_grid().get(); }

i64 getnumberofcalculatedpoints() { return calculated_points; }
void zeronumberofcalculatedpoints() { calculated_points = 0; }
void addnumberofcalculatedpoints(const phasegrid_t& pg) { calculated_points += pg.noPoints; }

void locatephasegrid(phasegrid_t*& pg, i64 phase) {
  pg = nullptr;
  const systemgrid_t* sg = griddata();
  // Phase indices start at 1 and entries at 0, so with 3 entries phase 3 reads entry 2, while
  // phases 0 and 4 leave pg null.
  if (sg == nullptr || phase < 1 || phase > static_cast<i64>(sg->phases.size())) return;
  pg = sg->phases[static_cast<std::size_t>(phase - 1)].get();
}

void locatemesh(std::vector<phasegrid_t*>& grids, Ws w) {
  grids.clear();
  for_gridded_records(w[r3h::kCurrent], w, [&](i64 loc) {
    phasegrid_t* pg = nullptr;
    locatephasegrid(pg, w[loc + zpw::kPhase]);
    // A null is pushed too, which keeps position k in step with the k-th gridded record.
    grids.push_back(pg);
  });
}

i64 getnopointsinmesh(Ws w, i64 /*unused*/) {
  i64 sum = 0;
  for_gridded_records(w[r3h::kCurrent], w, [&](i64 loc) {
    phasegrid_t* pg = nullptr;
    locatephasegrid(pg, w[loc + zpw::kPhase]);
    if (pg != nullptr) sum += pg->noPoints;
  });
  return sum;
}

// Null entries count in the result but add nothing to sum: grids of 10 points, null and 5 points
// give sum 15 and return 3.
i64 nogridpoints(i64& sum, const std::vector<phasegrid_t*>& grids) {
  sum = 0;
  for (const phasegrid_t* pg : grids) {
    if (pg != nullptr) sum += pg->noPoints;
  }
  return static_cast<i64>(grids.size());
}

// The caller's y must have room for every row of the point's column; count 0 means y was not
// touched.
void copysitefraction(double* y, i64& count, i64 phase, i64 point) {
  count = 0;
  phasegrid_t* pg = nullptr;
  locatephasegrid(pg, phase);
  if (pg == nullptr || !pg->sitefractions) return;
  const realmatrix_t& m = pg->sitefractions->y;
  if (point < 1 || point > m.cols) return;
  std::copy_n(m.column(point), m.rows, y);
  count = m.rows;
}

void deallocatesitefractions_t(std::unique_ptr<sitefractions_t>& sf) { sf.reset(); }

void deallocatephasegrid(std::unique_ptr<phasegrid_t>& pg) {
  if (pg) deallocatesitefractions_t(pg->sitefractions);
  pg.reset();
}

void deallocatesystemgrid(std::unique_ptr<systemgrid_t>& sg) {
  if (sg) {
    for (auto& pg : sg->phases) deallocatephasegrid(pg);
  }
  sg.reset();
}

void deallocateglobalgrid() { deallocatesystemgrid(system_grid()); }

void writephasegrid(i64 unit, const phasegrid_t& pg) {
  write_list(unit, {"noPoints= ", pg.noPoints});
  write_list(unit, {"phaseIndex= ", pg.phaseIndex});
  write_list(unit, {"phaseName= ", pg.phaseName});
  write_list(unit, {"temperature= ", pg.temperature});
  write_list(unit, {"pressure= ", pg.pressure});
  write_list(unit, {"capacity= ", pg.capacity});
  write_list(unit, {"NoMolefractions= ", static_cast<i64>(pg.molefractions.v.size())});
  write_list(unit, {"Antal= ", 0});
}

void savegridtofile(std::string_view name) {
  constexpr i64 kDumpUnit = 20;
  mlopen(kDumpUnit, name, "", 0, 0, 0);
  if (error_pending()) return;
  const systemgrid_t* sg = griddata();
  if (sg == nullptr) return;
  for (const auto& pg : sg->phases) {
    if (pg) writephasegrid(kDumpUnit, *pg);
  }
}

namespace {

// The data model frees the grid when the system changes.
bool register_rez_data_grid_release() {
  rez_data_hooks.deallocateglobalgrid = &deallocateglobalgrid;
  return true;
}

// The constant exists for its initialiser, which installs the hook without any explicit call.
const bool rez_data_grid_release_registered = register_rez_data_grid_release();

}  // namespace

}  // namespace vn::grid
