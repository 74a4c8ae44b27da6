// Surface-energy contribution of a cell's phase interface.
#include "diffusion/homogenization/surface_energy.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "database/database.hpp"
#include "diffusion/data/molar_volumes.hpp"
#include "diffusion/data/phase_lookup.hpp"
#include "diffusion/data/time_functions.hpp"
#include "diffusion/homogenization/grid_point_properties.hpp"
#include "diffusion/homogenization/grid_change_support.hpp"
#include "diffusion/homogenization/solver_records.hpp"
#include "ips/scheme_branches.hpp"
#include "rez/data/phase_queries.hpp"
#include "rez/data/phases.hpp"
#include "rez/data/rez_workspace.hpp"
#include "support/expressions.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

// A phase of this name is passed over when the phase that supplies the molar volume and the sites
// is chosen. The name is not tested when the addition is set, so such a phase still receives it
// while its present flag is 1.
constexpr std::string_view kGhostPhase = "ZZVOLKEN_GHOST";
constexpr i64 kNameWidth = 24;
// Halvings of the velocity before the search for a computable interface
// state gives up.
constexpr i64 kMaxHalvings = 100;

void say(std::string_view text) { logtofileandfirelogevent(output_unit(), list_directed({text})); }

// Room for the constituents of one phase: every species on every
// sublattice.
i64 constituent_room(i64 nsub, Ws rez) {
  // Without a species table the count is 0, and the two lower bounds of 1 keep the buffers from
  // being empty. For example, 10 sublattices and 5 species reserve 50 entries.
  const i64 table = rez[rezh::kSpeciesTable];
  const i64 species = table > 0 ? rez[table] : 0;
  return std::max<i64>(1, nsub) * std::max<i64>(1, species);
}

}  // namespace

// Evaluates sigma first, then reads the phase's sublattices and constituents, adds up the sites of
// the sublattices that carry volume and multiplies by the molar volume at (t, p, time). It writes
// only to contribution, so mrxsurften can call it again with a smaller velocity and compare the
// results.
void mrxsurften_1(i64 phase, i64 set, double& contribution, double position, double velocity,
                  double time, double t, double p, i64 expression, Ws iw, Ws rez) {
  const std::array<double, 4> variables = {position, velocity, time, t};
  const double sigma = evalf(expression, variables, iw);
  i64 nsub = 0;
  getnosl(nsub, phase, rez);
  const auto places = static_cast<std::size_t>(std::max<i64>(nsub, kMaxSublattices));
  std::vector<i64> counts(places, 0);
  std::vector<double> sites(places, 0.0);
  const auto room = static_cast<std::size_t>(constituent_room(static_cast<i64>(places), rez));
  std::vector<i64> species(room, 0);
  std::vector<double> fractions(room, 0.0);
  std::array<double, 3> sums{};
  i64 s = set;
  gsphs(phase, s, nsub, counts.data(), species.data(), fractions.data(), sites.data(), sums.data(),
        rez);
  double with_volume = 0.0;
  std::size_t at = 0;
  for (i64 l = 0; l < nsub && l < static_cast<i64>(places); ++l) {
    bool zero_volume = false;
    // The constituents of all sublattices lie one after another in species, so at runs on across
    // sublattices. It has to advance for every constituent, even once zero_volume is true; leaving
    // the loop early would make the next sublattice read the wrong species.
    for (i64 c = 0; c < counts[static_cast<std::size_t>(l)]; ++c, ++at) {
      zero_volume = zero_volume || dczvsp(species[at], phase, rez);
    }
    // One zero-volume species excludes the whole sublattice. With sites 1 and 3 and such a species
    // on the second, with_volume is 1.
    if (!zero_volume) with_volume += sites[static_cast<std::size_t>(l)];
  }
  double vm = 0.0;
  const std::array<double, 3> tpt = {t, p, time};
  dgtvol(phase, vm, tpt, rez);
  contribution = with_volume * vm * sigma;
}

// Finds the interface volume, updates position and velocity in the cell record, computes the
// contribution from one representative phase and then sets it on every present phase of the first
// subregion. The closing loop repeats with a lower contribution while mrxismurmob reports status
// 1.
void mrxsurften(i64 cell, i64 settings, double timestep, bool initialising, Ws iw, Ws rez, Ws rova3,
                Ws scratch, double* work, i64& error) {
  RecordView<HomRootRecord> root(iw, settings);
  RecordView<HomSystemRecord> system(iw, root[hroot::kSystemRecord]);
  RecordView<HomCellRecord> c(iw, cell);
  const i64 nph = system[hsys::kPairs];
  const i64 geometry = c[hcell::kGeometry];
  const i64 grid = RecordView<HomCellGeometryRecord>(iw, geometry)[hcellgeom::kGrid];
  RecordView<HomCellGridRecord> g(iw, grid);
  i64 interface = 0;
  for (const i64 v : chain<HomVolumeRecord>(iw, g[hcellgrid::kFirstVolume])) {
    // The first volume whose region word is not positive is taken as the interface. If there is
    // none, interface stays 0 and the contribution becomes 0.
    if (RecordView<HomVolumeRecord>(iw, v)[hvol::kRegion] <= 0) {
      interface = v;
      break;
    }
  }
  RecordView<HomSubregionRecord> region(iw, g[hcellgrid::kFirstSubregion]);
  const double time = RecordView<HomCellSetRecord>(iw, root[hroot::kCellSet])[hcellset::kTime];

  auto position_now = [&]() {
    RecordView<HomVolumeRecord> f(iw, interface);
    const i64 faces = f[hvol::kFaces];
    // The two faces may be stored in either order, hence the swap. The share then places the
    // interface inside the volume: faces at 2 and 4 with a share of 0.25 give 2.5.
    double lo = hom_surface_position(iw, iw[faces]);
    double up = hom_surface_position(iw, iw[faces + hvol::kUpperSlot]);
    if (lo > up) std::swap(lo, up);
    return lo + (up - lo) * static_cast<double>(region[hsubregion::kUpperShare]);
  };
  if (!initialising) {
    // This has to come before the new position is stored below, or the previous position would be
    // lost.
    c[hcell::kPreviousInterfacePosition] = static_cast<double>(c[hcell::kInterfacePosition]);
    c[hcell::kLastTimestep] = timestep;
  }
  const i64 phases = system[hsys::kPhaseIndices];
  const i64 sets = system[hsys::kPhaseSets];
  const i64 flags = region[hsubregion::kPhasesPresent];
  i64 chosen = -1;
  double position = 0.0, velocity = 0.0, t = 0.0;
  const double pressure = system[hsys::kPressure];
  if (interface > 0) {
    const double old = c[hcell::kInterfacePosition];
    position = position_now();
    c[hcell::kInterfacePosition] = position;
    // The old position was read before being overwritten. A move from 3 to 5 in a timestep of 4
    // gives 0.5; a zero timestep gives 0 instead of a division by zero.
    velocity = initialising || timestep == 0.0 ? 0.0 : (position - old) / timestep;
    c[hcell::kInterfaceVelocity] = velocity;
    t = system[hsys::kTemperature];
    // In a non-isothermal run the system temperature is replaced by the one at the interface
    // position.
    if (root[hroot::kNonIsothermal] == 1) {
      i64 ierr = 0;
      t = dctemp(time, position, ierr, iw);
    }
    // The first present phase that is not the ghost is taken, and its contribution serves for all
    // phases of the region.
    for (i64 j = 0; j < nph && chosen < 0; ++j) {
      if (iw[flags + j] != 1) continue;
      std::string name(kNameWidth, ' ');
      gsphb(name, iw[phases + j], rez);
      if (trim_blanks(name) != kGhostPhase) chosen = j;
    }
    if (chosen < 0) {
      error = 1;
      say("ERROR SETTING SURFACE ENERGY CONTRIBUTION");
      return;
    }
    double contribution = 0.0;
    mrxsurften_1(iw[phases + chosen], iw[sets + chosen], contribution, position, velocity, time, t,
                 pressure, c[hcell::kSurfaceEnergyExpression], iw, rez);
    c[hcell::kSurfaceEnergyContribution] = contribution;
  } else {
    // The loop below still runs and sets this zero on the present phases.
    c[hcell::kSurfaceEnergyContribution] = 0.0;
  }

  // Each pass sets the current contribution and then tests whether the interface state can be
  // computed. The test must follow the additions, since it has to see them in the branches.
  for (i64 halvings = 0;; ++halvings) {
    const double contribution = c[hcell::kSurfaceEnergyContribution];
    for (i64 j = 0; j < nph; ++j) {
      if (iw[flags + j] != 1) continue;
      // The equilibria hold a disordered part as its ordered phase.
      const i64 computed = equilibrium_phase(iw[phases + j], rez);
      phase_addition(rez, rova3, region[hsubregion::kBranch], computed, iw[sets + j], contribution,
                     error);
      if (error != 0) {
        say("ERROR SETTING PHASE ADDITION");
        return;
      }
      // Only an interface volume with a negative region word gets the addition in its own branch.
      // The status of that call is dropped, so a failure there does not end the routine.
      if (interface > 0 && RecordView<HomVolumeRecord>(iw, interface)[hvol::kRegion] < 0) {
        i64 ignored = 0;
        phase_addition(rez, rova3, RecordView<HomVolumeRecord>(iw, interface)[hvol::kBranch],
                       computed, iw[sets + j], contribution, ignored);
      }
    }
    // With no interface, or a region word of 0, there is no state to test and the first
    // contribution stands.
    if (interface <= 0 || RecordView<HomVolumeRecord>(iw, interface)[hvol::kRegion] >= 0) return;
    i64 status = 0;
    i64 e = 0;
    mrxismurmob(e, status, work, settings, cell, interface, rova3, scratch, rez, iw);
    if (status != 1) return;
    // Position and temperature stay fixed during the retries; only the velocity passed to sigma
    // shrinks.
    velocity *= 0.5;
    double smaller = 0.0;
    mrxsurften_1(iw[phases + chosen], iw[sets + chosen], smaller, position, velocity, time, t,
                 pressure, c[hcell::kSurfaceEnergyExpression], iw, rez);
    // The magnitude must fall by more than 1 percent to go on: from 100, a value of 98 is accepted
    // and 99.5 ends with error 1. A sigma that does not depend on velocity therefore stops at the
    // first retry, and so does a zero velocity. The negated comparison also stops on NaN.
    if (!(std::fabs(0.99 * contribution) > std::fabs(smaller)) || halvings + 1 >= kMaxHalvings) {
      error = 1;
      say("ERROR SETTING PHASE ADDITION");
      return;
    }
    c[hcell::kSurfaceEnergyContribution] = smaller;
  }
}

}  // namespace vn
