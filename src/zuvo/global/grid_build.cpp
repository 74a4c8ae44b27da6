/*
 * Builds or refreshes the point grid of each gridded phase of one equilibrium record. Control runs
 * from the system walk to one phase record, then to the charged or the neutral builder. The
 * neutral builder does as little as the stored grid allows: nothing, energies alone, energies with
 * mole fractions, or new points. Failures travel in the shared pending error state, so each step
 * is followed by a check before its result is used.
 */
#include "zuvo/global/grid_build.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "rez/gibbs/models.hpp"
#include "zuvo/global/charged_grid.hpp"
#include "zuvo/global/grid_points.hpp"
#include "zuvo/global/grid_properties.hpp"
#include "zuvo/global/grid_storage.hpp"
#include "zuvo/global/simplex_mesh.hpp"
#include "bridge/bridge.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/console/console.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/global/global.hpp"

namespace vn::grid {

void getgrid(i64 eq, Ws w, Ws g) {
  initgriddata(g);
  createsystemgrid(eq, w, g);
  // Runs even when the build left an error pending, so a failed build drops the key too.
  invalidategescache();
}

void createsystemgrid(i64 eq, Ws w, Ws g) {
  // Zeroed before the walk, because each phase recalculated below adds its points to this count.
  zeronumberofcalculatedpoints();
  for_gridded_records(eq, w, [&](i64 loc) {
    if (error_pending()) return;
    calculatephasegrid(loc, w, g);
  });
}

void calculatephasegrid(i64 loc, Ws w, Ws g) {
  const i64 phase = w[loc + zpw::kPhase];
  if (phase_need_charge_constraint(loc, w, g)) {
    calculategridforchargedphase(phase, w, g);
  } else {
    calculategridforneutralphase(phase, w, g);
  }
}

void calculategridforneutralphase(i64 phase, Ws w, Ws g) {
  phasegrid_t* pg = nullptr;
  locatephasegrid(pg, phase);
  // A phase without a grid is passed over with no error and adds nothing to the count.
  if (pg == nullptr) return;
  bool valid = phasegridpointsvalidfast(*pg, g);
  if (!valid) {
    i64 ndiv = 0;
    nopointsperdimneutralphase(phase, ndiv, w, g);
    if (error_pending()) return;
    valid = phasegridpointsvalid(phase, ndiv, *pg, w, g);
    if (error_pending()) return;
    if (!valid) {
      i64 nsubl = 0;
      std::vector<i64> ncl;
      phasestructurepoly(nsubl, ncl, phase, w, g);
      if (error_pending()) return;
      std::vector<i64> suspended;
      setsuspendedconstituents(suspended, phase, w, g);
      if (error_pending()) return;
      // Must be set before the site fractions are made: the column length includes these places
      // and zeros are put there. Sublattices of 2 and 1 constituents with one suspended give
      // columns of 4.
      pg->suspended = std::move(suspended);
      createsitefractionspointer(*pg, ndiv, nsubl, ncl.data());
      // Takes its point count from the site fractions just made, and marks every point invalid
      // until its properties are computed.
      initphasegrid(*pg, nelnova(g), phase);
      read_phase_name(*pg, phase, g);
      computeenergyandmolefraction(*pg, w, g);
      if (error_pending()) return;
    }
  }
  // After a rebuild `valid` is still false, so the energies just computed are not formed twice.
  if (valid) {
    if (gridenergiesvalid(*pg, g)) return;
    i64 flag = 0;
    if (pg->gesstamp != kgsame(flag, g)) {
      // The Gibbs energy system has changed since the points were made, and
      // may be another system whose phase has the same structure: the
      // points' mole fractions are those of the old constituents.
      computeenergyandmolefraction(*pg, w, g);
    } else {
      computeenergy(*pg, w, g);
    }
    if (error_pending()) return;
  }
  // Reached only with no error pending, so a failed calculation is never marked valid or counted.
  makephasegridvalid(pg, g);
  addnumberofcalculatedpoints(*pg);
}

void invalidategescache() {
  gsqc.phase = -1;
  gsqc.composition_set = 10;
}

void neutralgridsitefractions(i64 phase, i64 ndiv, Ws g) {
  PhaseStructure s;
  if (!load_phase_structure(phase, 1, false, s, g)) return;
  std::vector<simplex_mesh::simplex_mesh_t> meshes(static_cast<std::size_t>(s.nsub));
  for (i64 l = 0; l < s.nsub; ++l) {
    simplex_mesh::simplex_mesh_t_new(ndiv, s.counts[static_cast<std::size_t>(l)],
                                     meshes[static_cast<std::size_t>(l)]);
  }
  // The first combination goes to the phase and is read back; the others
  // are only walked.
  i64 rec = 0;
  ixind(phase, rezh::kPhaseTable, rec, g);
  if (error_pending()) return;
  // Room for whichever is larger, the fractions written or those read back; the extra place keeps
  // the array from being empty.
  const std::size_t places =
      std::max(s.fractions.size(), static_cast<std::size_t>(constitution::constituent_count(g, rec)));
  std::vector<double> y(places + 1, 0.0);
  std::size_t k = 0;
  for (auto& m : meshes) {
    if (!simplex_mesh::simplex_mesh_t_next(m)) continue;
    for (const i64 c : m.indices) {
      // Index 1 with ndiv 4 gives 0.25; ndiv 0 gives 0 instead of a division by zero.
      y[k++] = ndiv > 0 ? static_cast<double>(c) / static_cast<double>(ndiv) : 0.0;
    }
  }
  i64 set = 1;
  gspyf(phase, set, y.data(), g);
  if (error_pending()) return;
  i64 count = 0;
  gsphgy(phase, 1, count, y.data(), g);
  for (std::size_t l = 0; l < meshes.size(); ++l) {
    while (simplex_mesh::simplex_mesh_t_next(meshes[l])) {
    }
  }
  for (auto& m : meshes) simplex_mesh::simplex_mesh_t_deallocate(m);
}

}  // namespace vn::grid
