// The system grid kept between builds, the count of computed points, the
// look-ups of phase grids, release of the storage and a text dump.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "zuvo/global/grid_records.hpp"
#include "support/record_chain.hpp"
#include "support/types.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn::grid {

// Makes sure a system grid with an entry for every phase index exists; a
// grid smaller than the largest phase index is freed and made anew.
void initgriddata(Ws g);
// The largest phase index of the Gibbs energy system (0 with none).
i64 maxphaseindex(Ws g);
// The system grid, or null before the first build.
systemgrid_t* griddata();

i64 getnumberofcalculatedpoints();
void zeronumberofcalculatedpoints();
void addnumberofcalculatedpoints(const phasegrid_t& pg);

// The phase grid of a phase index (null when there is none).
void locatephasegrid(phasegrid_t*& pg, i64 phase);
// The grids of the current equilibrium's gridded phases, in list order.
void locatemesh(std::vector<phasegrid_t*>& grids, Ws w);
// Points of those grids together.
i64 getnopointsinmesh(Ws w, i64 unused);
// Points of the listed grids together; returns the number of grids.
i64 nogridpoints(i64& sum, const std::vector<phasegrid_t*>& grids);
// Column `point` of the phase's points; count := the column length (0 when
// there is no such point).
void copysitefraction(double* y, i64& count, i64 phase, i64 point);

// Frees the system grid of phase constitutions.
void deallocateglobalgrid();
void deallocatesystemgrid(std::unique_ptr<systemgrid_t>& sg);
void deallocatephasegrid(std::unique_ptr<phasegrid_t>& pg);
void deallocatesitefractions_t(std::unique_ptr<sitefractions_t>& sf);

// Text dump of every phase grid, on unit 20 (left open).
void savegridtofile(std::string_view name);
void writephasegrid(i64 unit, const phasegrid_t& pg);

}  // namespace vn::grid

namespace vn::grid {

// Calls visit(loc) for every record of equilibrium eq's phase list that is
// gridded: status 0 or above, and not a further composition set following
// a record of the same phase that was gridded.
template <class Visit>
void for_gridded_records(i64 eq, Ws w, Visit visit) {
  i64 last_phase = 0;
  for (const i64 loc : chain(w, eq > 0 ? w[eq + eqw::kPhases] : 0)) {
    if (w[loc + zpw::kStatus] < 0) continue;
    if (w[loc + zpw::kPhase] == last_phase) continue;
    last_phase = w[loc + zpw::kPhase];
    visit(loc);
  }
}

}  // namespace vn::grid
