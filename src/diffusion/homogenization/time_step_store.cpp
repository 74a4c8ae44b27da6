// Storing a homogenization step as a diffusion time step.
#include "diffusion/homogenization/time_step_store.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "diffusion/data/timestep_copy.hpp"
#include "database/component_queries.hpp"
#include "database/constitution_cache.hpp"
#include "diffusion/data/phase_record_queries.hpp"
#include "diffusion/data/diffusion_records.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/element_records.hpp"
#include "diffusion/data/site_fraction_profiles.hpp"
#include "diffusion/homogenization/grid_change_support.hpp"
#include "diffusion/homogenization/grid_equilibria.hpp"
#include "diffusion/homogenization/grid_point_properties.hpp"
#include "diffusion/homogenization/interface_velocity.hpp"
#include "diffusion/homogenization/iterative_solvers.hpp"
#include "diffusion/homogenization/region_blocks.hpp"
#include "diffusion/homogenization/run_messages.hpp"
#include "diffusion/homogenization/solver_records.hpp"
#include "diffusion/homogenization/stored_site_fractions.hpp"
#include "rez/data/phase_queries.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

using VolumeView = RecordView<HomVolumeRecord>;
using SubregionView = RecordView<HomSubregionRecord>;

constexpr i64 kNameWidth = 24;
constexpr i64 kDefinitionWords = regrec::kWords;
constexpr i64 kChainWords = linkrec::kWords;
// The element indices tried for a phase's dependent element.
constexpr i64 kMostElements = 200;
// The room for sublattices and constituents that constituents_of gives gsphs to fill.
constexpr std::size_t kSublatticeRoom = 10;
constexpr std::size_t kConstituentRoom = 200;
// The largest relative change by which a reconstructed composition may differ from the volume's
// own value before the reconstruction is rejected.
constexpr double kLargestChange = 0.1;
constexpr double kToleranceFactor = 1e-5;

// Returns false so that a function with a bool result can set the error, log it and leave in one
// statement.
bool fail(i64& error, i64 code, std::string_view message) {
  error = code;
  hom_say(message);
  return false;
}

// Copies the addresses before the caller works on the records, so that the walk does not depend on
// links that are changed on the way.
std::vector<i64> records_from(Ws iw, i64 first) {
  std::vector<i64> r;
  for (const i64 at : chain<DiffusionRecord>(iw, first)) r.push_back(at);
  return r;
}

// Appends the chain from `first` at the end of the chain held in `head`.
void append_chain(Ws iw, i64& head, i64 first) {
  // tail points at the word that holds a link, not at a record, so an empty chain needs no special
  // case: its head itself is overwritten. A first of 0 appends nothing.
  i64* tail = &head;
  while (*tail > 0) tail = &PhaseView(iw, *tail)[phrec::kNext];
  *tail = first;
}

std::string region_name(const RegionView& region) { return std::string(trim_blanks(region.text(regrec::kName))); }

// The number of constituents of a phase, over all its sublattices.
i64 constituents_of(i64 phase, i64 set, Ws rez) {
  std::vector<i64> counts(kSublatticeRoom), species(kConstituentRoom);
  std::vector<double> fractions(kConstituentRoom), sites(kSublatticeRoom), sums(3);
  i64 nsub = 0;
  gsphs(phase, set, nsub, counts.data(), species.data(), fractions.data(), sites.data(), sums.data(), rez);
  i64 m = 0;
  for (i64 l = 0; l < nsub && l < static_cast<i64>(kSublatticeRoom); ++l) m += counts[l];
  return m;
}

// The upper surface position of a volume's span times its share: where a
// region ends inside the volume (share of the region below it).
double end_in(Ws iw, i64 volume, double share) {
  // A share of 0 gives the volume's lower surface and 1 its upper one; a span from 2 to 6 with
  // share 0.25 gives 3.
  const HomVolumeSpan span = hom_volume_span(iw, volume);
  return span.lo + span.width() * share;
}

struct Store {
  i64 nel, nph;
  i64 dcell, cell, grid;
  Ws iw, rova3, rez, third;
  // Refers to the caller's error, so that the helper functions can set it directly and only need
  // to return false.
  i64& error;
  bool outer_points;  // utilities word 12: the two outer points, no reconstruction
  i64 ghost;
  i64 system;
  const i64* substitutional;
};

// 3. Diffusion regions for the subregions that the grid update made.
bool create_regions(Store& s) {
  Ws iw = s.iw;
  const CellView dcell(iw, s.dcell);
  // Points at the word that links to the record in question, which lets a new record be put in
  // before it, at the head of the chain as well as inside it. The chain is walked in step with the
  // subregions, one link record per subregion.
  i64* link_here = &dcell[cellrec::kFirstLink];
  for (const i64 r : chain<HomSubregionRecord>(iw, RecordView<HomCellGridRecord>(iw, s.grid)[hcellgrid::kFirstSubregion])) {
    const SubregionView sub(iw, r);
    const i64 right = *link_here;
    if (sub[hsubregion::kNewRegion] != 1) {
      if (right <= 0) break;
      link_here = &LinkView(iw, right)[linkrec::kNext];
      continue;
    }
    sub[hsubregion::kNewRegion] = 0;
    dcell[cellrec::kLastBoundary] += 1;
    i64 made = 0, definition = 0;
    dtake(made, kChainWords, iw);
    dtake(definition, kDefinitionWords, iw);
    const LinkView link(iw, made);
    link[linkrec::kNext] = right;
    link[linkrec::kRegion] = definition;
    *link_here = made;
    const RegionView region(iw, definition);
    // The new region takes its phases from the inactive phases kept at the link record to its
    // right, so without such a record it cannot be built.
    if (right <= 0) return fail(s.error, 1, "CANNOT LOCATE INACTIVE PHASE RECORD");
    const LinkView neighbour(iw, right);
    std::vector<i64> moved;
    for (i64 j = 0; j < s.nph; ++j) {
      if (iw[sub[hsubregion::kPhasesPresent] + j] == 0 || j == s.ghost) continue;
      i64* list = &neighbour[linkrec::kInterfacePhases];
      if (*list > 0) PhaseView(iw, *list)[phrec::kCondition] = 0;
      // Looks for the inactive phase that has both the phase and the composition set of pair j.
      // list ends on the word linking to it, which is what is needed to take the record out of the
      // chain.
      while (*list > 0 && !(PhaseView(iw, *list)[phrec::kPhase] == hom_pair_phase(iw, s.system, j) &&
                            PhaseView(iw, *list)[phrec::kSet] == hom_pair_set(iw, s.system, j)))
        list = &PhaseView(iw, *list)[phrec::kNext];
      if (*list <= 0) return fail(s.error, 1, "CANNOT LOCATE INACTIVE PHASE RECORD");
      const PhaseView lap(iw, *list);
      *list = lap[phrec::kNext];
      lap[phrec::kNext] = 0;
      lap[phrec::kSiteFractions] = 0;
      // The first phase found becomes the region's matrix and the later ones spheroids, so the
      // order of the pairs decides which is the matrix.
      lap[phrec::kType] = moved.empty() ? phrec::kMatrix : phrec::kSpheroid;
      append_chain(iw, region[regrec::kFirstPhase], lap.address());
      if (moved.empty()) {
        // The region is named once, from its first phase. An unnamed subregion gets "R_" and the
        // pair's name up to '#', so FCC#2 gives R_FCC, or a variant if that is taken. The name is
        // also kept in the subregion, because a later removal finds the region by it.
        std::string name(trim_blanks(sub.text(hsubregion::kRegionName)));
        const bool unnamed = name == hsubregion::kUnsavedName;
        if (unnamed) {
          const std::string pair = hom_pair_name(iw, s.system, j);
          name = fixed_width(concat({"R_", pair.substr(0, pair.find('#'))}), kNameWidth);
          mrxdsave_chknam(s.cell, iw, name);
          sub.set_text(hsubregion::kRegionName, name);
        }
        region.set_text(regrec::kName, fixed_width(name, kNameWidth));
        if (unnamed) dalorn(dcell[cellrec::kNumber], made, iw);
        hom_say(concat({"INFO: CREATED REGION ", trim_blanks(name)}));
        hom_say(std::string(41, '-'));
      }
      moved.push_back(lap.address());
    }
    // Done after the whole list has been moved: each phase needs a dependent element, and the
    // first index whose element is not reported as having zero volume is chosen.
    for (const i64 at : moved) {
      const i64 phase = PhaseView(iw, at)[phrec::kPhase];
      i64 dependent = 1;
      for (; dependent <= kMostElements; ++dependent) {
        const bool zero_volume = dczvep(dependent, phase, s.rez);
        if (error_pending()) {
          // An index that raises an error is passed over; the pending error has to be cleared, or
          // it would also count against the next index.
          reserr();
          continue;
        }
        if (!zero_volume) break;
      }
      dcrlci(at, dependent, iw, s.rez);
      dcrlei(at, dependent, iw, s.rez);
      PhaseComponents lists;
      crlcmp(at, lists, s.rez, iw);
    }
    // The cell's closing record keeps no inactive phases.
    if (neighbour[linkrec::kRegion] == 0) {
      append_chain(iw, link[linkrec::kInterfacePhases], neighbour[linkrec::kInterfacePhases]);
      neighbour[linkrec::kInterfacePhases] = 0;
    }
    // Moves on to the word after the new record, which still links to the old neighbour; the next
    // subregion is therefore matched with that neighbour.
    link_here = &link[linkrec::kNext];
  }
  return true;
}

// 4. Diffusion regions that the grid update removed.
bool delete_regions(Store& s) {
  Ws iw = s.iw;
  const CellView dcell(iw, s.dcell);
  const RecordView<HomCellGridRecord> grid(iw, s.grid);
  for (const i64 notice : chain<HomCellChainRecord>(iw, grid[hcellgrid::kChain26])) {
    dcell[cellrec::kLastBoundary] -= 1;
    const std::string name(trim_blanks(RecordView<HomCellChainRecord>(iw, notice).text(hcellchain::kRemovedRegion)));
    i64* link_here = &dcell[cellrec::kFirstLink];
    while (*link_here > 0) {
      const i64 definition = LinkView(iw, *link_here)[linkrec::kRegion];
      // The region is found by its trimmed name. The cell's closing record has no region
      // definition and is stepped over.
      if (definition > 0 && region_name(RegionView(iw, definition)) == name) break;
      link_here = &LinkView(iw, *link_here)[linkrec::kNext];
    }
    if (*link_here <= 0) return fail(s.error, 1, "ERROR DELETING REGION");
    const LinkView gone(iw, *link_here);
    const i64 following = gone[linkrec::kNext];
    *link_here = following;
    const RegionView region(iw, gone[linkrec::kRegion]);
    // The point count, the phase chain and the inactive phases are read before the records are
    // released, since they are needed afterwards to size the arrays and to move the phases on.
    const i64 points = region[regrec::kPoints];
    i64 potentials = gone[linkrec::kPotentials];
    delrec(potentials, linkrec::kPotentialWords, 1, iw);
    if (region[regrec::kGrid] > 0) drels(region[regrec::kGrid], points + 1, iw);
    const i64 phases = region[regrec::kFirstPhase];
    const i64 inactive = gone[linkrec::kInterfacePhases];
    drels(region.address(), kDefinitionWords, iw);
    drels(gone.address(), kChainWords, iw);
    if (following <= 0) continue;
    const LinkView next(iw, following);
    // The removed region's phases become inactive phases at the next link record. Their
    // volume-fraction arrays are released, as they are sized for the points of a grid that is
    // gone.
    for (const i64 at : records_from(iw, phases)) {
      const PhaseView lap(iw, at);
      if (lap[phrec::kVolumeFractions] > 0) drels(lap[phrec::kVolumeFractions], points + 1, iw);
      lap[phrec::kVolumeFractions] = 0;
    }
    append_chain(iw, next[linkrec::kInterfacePhases], phases);
    append_chain(iw, next[linkrec::kInterfacePhases], inactive);
  }
  // The notices are dropped once they have been handled; left in place, they would remove the
  // regions again at the next store.
  i64 notices = grid[hcellgrid::kChain26];
  delrec(notices, hcellchain::kWords, 1, iw);
  grid[hcellgrid::kChain26] = 0;
  return true;
}

// The volume that starts each region: the cell's first volume, then the
// interface volume at each border (the cell's last volume when there is
// none), so that region k runs from starts[k] to starts[k + 1].
std::vector<i64> region_starts(const Store& s, std::size_t regions) {
  Ws iw = s.iw;
  const i64 first = RecordView<HomCellGridRecord>(iw, s.grid)[hcellgrid::kFirstVolume];
  std::vector<i64> starts{first};
  i64 last = first;
  for (const i64 v : chain<HomVolumeRecord>(iw, first)) last = v;
  // The search begins with the second volume, because the first one always starts region 1. For
  // five volumes with the third an interface volume and two regions, the result is volumes 1, 3
  // and 5.
  i64 v = first > 0 ? i64(VolumeView(iw, first)[hvol::kNext]) : 0;
  while (starts.size() < regions + 1) {
    while (v > 0 && VolumeView(iw, v)[hvol::kRegion] >= 1) v = VolumeView(iw, v)[hvol::kNext];
    starts.push_back(v > 0 ? v : last);
    if (v > 0) v = VolumeView(iw, v)[hvol::kNext];
  }
  return starts;
}

// 7. A region's grid: its points' coordinates (absolute) and, without
// the outer points, the positions between them.
struct RegionGrid {
  std::vector<double> x;
  std::vector<i64> volumes;  // the finite volume of each point
  i64 end = 0;               // the volume in which the region ends
};

RegionGrid region_grid(const Store& s, i64 start, bool first_region, bool last_region, double s_low,
                       double s_up) {
  Ws iw = s.iw;
  RegionGrid g;
  // s_low is the part of the starting volume that belongs to this region, counted from its upper
  // surface. With 1 the region begins at the volume's lower surface, as the cell's first region
  // does.
  g.x.push_back(end_in(iw, start, 1.0 - s_low));
  g.volumes.push_back(start);
  // One region of four volumes gives four points: lower end, midpoints of volumes 2 and 3, upper
  // end. With the outer points the midpoints of volumes 1 and 4 are added, which makes six.
  if (s.outer_points && first_region) {
    g.x.push_back(VolumeView(iw, start)[hvol::kMidpoint]);
    g.volumes.push_back(start);
  }
  for (const i64 v : chain<HomVolumeRecord>(iw, VolumeView(iw, start)[hvol::kNext])) {
    const VolumeView vol(iw, v);
    g.end = v;
    // An interface volume ends the region. Its midpoint is not used; the end point added below
    // lies at the region's share of it.
    if (vol[hvol::kRegion] <= 0) break;
    if (vol[hvol::kNext] <= 0) {
      if (s.outer_points && last_region) {
        g.x.push_back(vol[hvol::kMidpoint]);
        g.volumes.push_back(v);
      }
      break;
    }
    g.x.push_back(vol[hvol::kMidpoint]);
    g.volumes.push_back(v);
  }
  // No volume follows the starting one, so the region begins and ends in the same volume.
  if (g.end <= 0) g.end = start;
  g.x.push_back(end_in(iw, g.end, s_up));
  g.volumes.push_back(g.end);
  return g;
}

// A site-fraction array of m constituents at n points, m in its word 1,
// each constituent record holding the workspace index of its first value.
void take_site_fractions(Ws iw, const PhaseView& lap, i64 m, i64 n) {
  i64 sites = 0;
  // The values are kept constituent by constituent. With 3 constituents and 5 points the
  // constituents' first values lie 0, 5 and 10 words after the first value of the array.
  dtake(sites, m * n + 2, iw);
  counted_reals(iw, sites).count() = m;
  lap[phrec::kSiteFractions] = sites;
  i64 k = 0;
  for (const i64 c : chain<DiffusionRecord>(iw, lap[phrec::kSites]))
    SiteView(iw, c)[siterec::kValueIndex] = sites + yfarr::kFirstValue + (k++) * n;
}

// 7.2. The region's per-point arrays for n points. A phase without site
// fractions gets its array even when n stays, so that every point can be
// stored.
void resize_region(const Store& s, const RegionView& region, i64 n) {
  Ws iw = s.iw;
  const i64 old = region[regrec::kPoints];
  // An unchanged point count keeps the arrays in place; the stored values are written over later.
  const bool same = n == old && region[regrec::kGrid] > 0;
  if (!same) {
    // Arrays are released with the old point count and taken with the new one, so old must be read
    // before kPoints is overwritten.
    if (region[regrec::kGrid] > 0) drels(region[regrec::kGrid], old + 1, iw);
    region[regrec::kPoints] = n;
    i64 coordinates = 0;
    dtake(coordinates, n + 1, iw);
    region[regrec::kGrid] = coordinates;
  }
  for (const i64 at : records_from(iw, region[regrec::kFirstPhase])) {
    const PhaseView lap(iw, at);
    if (same) {
      if (lap[phrec::kSiteFractions] <= 0)
        take_site_fractions(iw, lap, constituents_of(lap[phrec::kPhase], lap[phrec::kSet], s.rez), n);
      continue;
    }
    // Only lamellar and spheroid phases get a volume-fraction array here; a matrix phase has none
    // resized.
    if (lap[phrec::kType] == phrec::kLamellar || lap[phrec::kType] == phrec::kSpheroid) {
      if (lap[phrec::kVolumeFractions] > 0) drels(lap[phrec::kVolumeFractions], old + 1, iw);
      i64 fractions = 0;
      dtake(fractions, n + 1, iw);
      lap[phrec::kVolumeFractions] = fractions;
    }
    i64 m = 0;
    if (lap[phrec::kSiteFractions] > 0) {
      // The constituent count stands in the array itself and also gives the size to release, so it
      // is read first.
      m = iw[lap[phrec::kSiteFractions] + yfarr::kPerPoint];
      drels(lap[phrec::kSiteFractions], m * old + 2, iw);
    } else {
      m = constituents_of(lap[phrec::kPhase], lap[phrec::kSet], s.rez);
    }
    take_site_fractions(iw, lap, m, n);
  }
}

// 9. The composition of every point, reconstructed from the volumes'
// moles unless the outer points are stored; false on a fatal failure.
bool point_compositions(Store& s, const RegionGrid& g, i64 block, double tolerance, double* values,
                        double* kept, double* rhs, double* solution,
                        double* const solver_work[kStoreSolverArrays], double* scratch) {
  Ws iw = s.iw;
  const i64 nel = s.nel;
  const i64 n = static_cast<i64>(g.x.size());
  for (i64 p = 0; p < n; ++p) {
    const VolumeView vol(iw, g.volumes[p]);
    // An interface volume gives its upper side to the region it starts and
    // its lower side to the one it ends.
    const double* source = nullptr;
    if (vol[hvol::kRegion] >= 1) {
      source = reinterpret_cast<const double*>(iw.at(vol[hvol::kUFractions]));
    } else {
      const double* sides = reinterpret_cast<const double*>(iw.at(vol[hvol::kInterfaceUFractions]));
      // A region meets an interface volume either at its first point, as the region above it, or
      // at its last, as the region below. The lower side's values come first and the upper side's
      // follow nel words later.
      source = p == 0 ? sides + nel : sides;
    }
    std::copy(source, source + nel, values + p * nel);
  }
  if (s.outer_points) return true;

  // The volumes' own compositions serve twice: as the start of the iteration and as the result if
  // the reconstruction is rejected.
  std::copy(values, values + n * nel, kept);
  // The block's matrix has one row per point, so it can be used only if its point count equals the
  // grid's.
  bool accepted = block > 0 && RecordView<HomRegionBlock>(iw, block)[hblock::kPoints] == n;
  const RecordView<HomRegionBlock> b(iw, block);
  std::vector<double> lower(static_cast<std::size_t>(nel)), upper(static_cast<std::size_t>(nel));
  // Solves one linear system per element. The matrix stays the same; only the right side, built
  // from that element's moles, and the starting values change.
  for (i64 k = 0; k < nel && accepted; ++k) {
    const double* weights = reinterpret_cast<const double*>(iw.at(b[hblock::kRowScales]));
    for (i64 p = 0; p < n; ++p) {
      const VolumeView vol(iw, g.volumes[p]);
      double value = 0.0;
      if (vol[hvol::kRegion] >= 1) {
        value = loadr(vol[hvol::kMoles] + k, iw);
      } else {
        // The moles of an interface volume belong to two regions, so only the share on this
        // region's side enters its right side.
        mrxdsave_03(g.volumes[p], s.grid, nel, s.nph, s.substitutional, vol[hvol::kTotalMoles],
                    reinterpret_cast<const double*>(iw.at(vol[hvol::kInterfacePhaseX])),
                    reinterpret_cast<const double*>(iw.at(vol[hvol::kInterfaceFractions])), lower.data(),
                    upper.data(), iw);
        value = p == 0 ? upper[k] : lower[k];
      }
      // The right side gets the same row scales that were handed to mrxaun2 along with the matrix;
      // the two must match for the solution to hold.
      mrxdsave_01(rhs[p], value, weights[p]);
      solution[p] = kept[p * nel + k];
    }
    i64 status = 0;
    double residual = 0.0;
    double* const* w = solver_work;
    mrxqmr(iw.at(b[hblock::kPointers]), iw.at(b[hblock::kIndices]),
           reinterpret_cast<const double*>(iw.at(b[hblock::kValues])), 1, n, status,
           kToleranceFactor * tolerance, residual, rhs, solution, w[0], w[1], w[2], w[3], w[4], w[5],
           w[6], w[7], w[8], w[9], w[10], w[11], w[12], w[13], w[14], w[15], true);
    // A solver failure is not fatal for the store: the error is cleared, and the volumes' own
    // compositions are used for the region.
    if (status != 0) {
      reserr();
      accepted = false;
      break;
    }
    for (i64 p = 0; p < n; ++p) values[p * nel + k] = solution[p];
  }
  if (accepted) {
    for (i64 p = 0; p < n; ++p) {
      // Rescales the point so that its substitutional elements sum to 1. Substitutional values 0.4
      // and 0.5 with an interstitial 0.09 are divided by 0.9, so the interstitial becomes 0.1.
      double sum = 0.0;
      for (i64 k = 0; k < nel; ++k) sum += s.substitutional[k] == 1 ? values[p * nel + k] : 0.0;
      for (i64 k = 0; k < nel; ++k) values[p * nel + k] /= sum;
    }
    for (i64 i = 0; i < n * nel && accepted; ++i) {
      const double v = values[i], w = kept[i];
      // One value out of range rejects the whole region's reconstruction. A kept value of 0.2
      // allows 0.18 to 0.22, and a kept value of 0 allows only 0.
      accepted = std::isfinite(v) && v >= 0.0 && std::fabs(v - w) <= kLargestChange * w;
    }
  }
  if (accepted) return true;
  for (i64 i = 0; i < n * nel; ++i) {
    if (!std::isfinite(kept[i])) return fail(s.error, 1, "FATAL NAN ERROR WHEN SAVING RESULTS");
  }
  std::copy(kept, kept + n * nel, values);
  (void)scratch;
  return true;
}

}  // namespace

void mrxdsave_01(double& result, double value, double weight) { result = value * weight; }

void mrxdsave_chknam(i64 cell, Ws iw, std::string& name) {
  const i64 grid = hom_cell_grid(iw, cell);
  const auto taken = [&](const std::string& candidate) {
    for (const i64 r : chain<HomSubregionRecord>(iw, RecordView<HomCellGridRecord>(iw, grid)[hcellgrid::kFirstSubregion])) {
      if (trim_blanks(SubregionView(iw, r).text(hsubregion::kRegionName)) == trim_blanks(candidate)) return true;
    }
    return false;
  };
  const std::string base(trim_blanks(name));
  // A blank name or one that no subregion of the cell bears is left unchanged.
  if (base.empty() || !taken(base)) return;
  // Each clash takes a name of its own, so one more number than there are
  // subregions always gives a free one.
  const i64 limit = chain<HomSubregionRecord>(iw, RecordView<HomCellGridRecord>(iw, grid)[hcellgrid::kFirstSubregion]).count() + 1;
  for (i64 d = 1; d <= limit; ++d) {
    // The number goes after the first letter: R_FCC becomes R1_FCC, then R2_FCC. The candidate is
    // padded to the fixed name width, while the comparison ignores the blanks.
    const std::string candidate = fixed_width(concat({base.substr(0, 1), std::to_string(d), base.substr(1)}), kNameWidth);
    if (!taken(candidate)) {
      name = candidate;
      return;
    }
  }
}

// Divides an interface volume's moles between the regions below and above it, phase by phase,
// according to the regions in which each phase is present.
void mrxdsave_03(i64 volume, i64 grid, i64 nel, i64 nph, const i64* substitutional, double total,
                 const double* phase_x, const double* fractions, double* lower_share,
                 double* upper_share, Ws iw) {
  std::fill(lower_share, lower_share + nel, 0.0);
  std::fill(upper_share, upper_share + nel, 0.0);
  const VolumeView vol(iw, volume);
  const i64 first = RecordView<HomCellGridRecord>(iw, grid)[hcellgrid::kFirstSubregion];
  // An interface volume carries no region number of its own to go by, so the region below is taken
  // from the volume before it and the one above is the next in the chain.
  const i64 below_number = vol[hvol::kPrevious] > 0 ? i64(VolumeView(iw, vol[hvol::kPrevious])[hvol::kRegion]) : 0;
  const i64 below = hom_subregion_numbered(iw, first, below_number);
  const i64 above = below > 0 ? SubregionView(iw, below).next() : 0;
  for (i64 j = 0; j < nph; ++j) {
    const double* c = phase_x + j * nel;
    double sigma = 0.0;
    for (i64 i = 0; i < nel; ++i) sigma += substitutional[i] == 1 ? c[i] : 0.0;
    // A phase without substitutional elements has no sum to divide by and adds nothing to either
    // share.
    if (sigma == 0.0) continue;
    const bool lo = below > 0 && iw[SubregionView(iw, below)[hsubregion::kPhasesPresent] + j] == 1;
    const bool hi = above > 0 && iw[SubregionView(iw, above)[hsubregion::kPhasesPresent] + j] == 1;
    for (i64 i = 0; i < nel; ++i) {
      // With total = 2, a phase fraction of 0.5 and substitutional contents 0.6 and 0.2, sigma is
      // 0.8 and the amounts are 0.75 and 0.25.
      const double amount = total * fractions[j] * c[i] / sigma;
      // A phase present on both sides is split in halves; one present only below goes wholly to
      // the lower share, and whatever remains goes to the upper one.
      if (lo && hi) {
        lower_share[i] += 0.5 * amount;
        upper_share[i] += 0.5 * amount;
      } else if (lo) {
        lower_share[i] += amount;
      } else {
        upper_share[i] += amount;
      }
    }
  }
}

void mrxdsave(i64 nel, i64 nph, i64 dcell, i64 cell, i64 /*time_step*/, i64& error, i64* /*int_work*/,
              Ws iw, Ws rova3, Ws rez, Ws third, double accuracy, double /*time*/,
              double* composition, double* copy, double* rhs, double* solution,
              double* const solver_work[kStoreSolverArrays], double* scratch) {
  const RecordView<HomRootRecord> root(iw, iw[dws::kHomogenization]);
  const i64 system = root[hroot::kSystemRecord];
  const RecordView<HomUtilitiesSettings> options(iw, root[hroot::kUtilitiesSettings]);
  const i64 grid_at = hom_cell_grid(iw, cell);
  Store s{nel,  nph,  dcell, cell, grid_at, iw, rova3, rez, third, error,
          options[hutil::kSaveAverage] == 1, hom_ghost_pair(iw, system), system,
          iw.at(RecordView<HomSystemRecord>(iw, system)[hsys::kSubstitutional])};
  if (root[hroot::kLogLevel] != 1) {
    hom_say("Saving results");
    hom_say(std::string(35, '-'));
  }
  // The link records are brought in line with the subregions first, because the code below pairs
  // the two by position.
  if (!create_regions(s) || !delete_regions(s)) return;

  // 5-6. Boundaries and numbering.
  const CellView dc(iw, dcell);
  const RecordView<HomCellGridRecord> grid(iw, grid_at);
  std::vector<i64> links = records_from(iw, dc[cellrec::kFirstLink]);
  std::vector<i64> subs;
  for (const i64 r : chain<HomSubregionRecord>(iw, grid[hcellgrid::kFirstSubregion])) subs.push_back(r);
  // There is one more link record than there are regions: record k stands at the lower end of
  // region k, and the closing one at the cell's upper end.
  const std::size_t regions = std::min(subs.size(), links.empty() ? 0 : links.size() - 1);
  const std::vector<i64> starts = region_starts(s, regions);
  if (!links.empty()) {
    const i64 geometry = RecordView<HomCellRecord>(iw, cell)[hcell::kGeometry];
    LinkView(iw, links[0])[linkrec::kPosition] = double(RecordView<HomCellGeometryRecord>(iw, geometry)[hcellgeom::kCoordinate]);
  }
  // The closing record holds the cell's upper end.
  for (std::size_t k = 1; k < links.size() && k <= regions; ++k) {
    // An inner boundary lies inside an interface volume, at the share that belongs to the region
    // below; the last one lies at the top of the cell's last volume.
    const double share = k == regions ? 1.0 : double(SubregionView(iw, subs[k - 1])[hsubregion::kUpperShare]);
    LinkView(iw, links[k])[linkrec::kPosition] = end_in(iw, starts[k], share);
  }
  for (std::size_t k = 0; k < links.size(); ++k) LinkView(iw, links[k])[linkrec::kBoundary] = static_cast<i64>(k + 1);

  // 8. The interface volumes' side u-fractions.
  if (RecordView<HomSystemRecord>(iw, system)[hsys::kMovingInterfaces] != 0) {
    std::vector<double> lower(static_cast<std::size_t>(nel)), upper(static_cast<std::size_t>(nel));
    for (const i64 v : chain<HomVolumeRecord>(iw, grid[hcellgrid::kFirstVolume])) {
      const VolumeView vol(iw, v);
      if (vol[hvol::kRegion] >= 0) continue;
      const i64 below_number = VolumeView(iw, vol[hvol::kPrevious])[hvol::kRegion];
      const i64 below = hom_subregion_numbered(iw, grid[hcellgrid::kFirstSubregion], below_number);
      const i64 above = below > 0 ? SubregionView(iw, below).next() : 0;
      // An interface volume must have a region on both sides, since the phases present in each are
      // needed to work out its two compositions.
      if (below <= 0 || above <= 0) return (void)fail(error, 1, "ERROR SAVING RESULTS");
      double* sides = reinterpret_cast<double*>(iw.at(vol[hvol::kInterfaceUFractions]));
      i64 err = 0;
      // Has to come before the loop over the regions, where point_compositions reads these side
      // values for the regions' end points.
      mrxinterflux_ufint(nel, nph, err, s.substitutional, iw.at(SubregionView(iw, below)[hsubregion::kPhasesPresent]),
                         iw.at(SubregionView(iw, above)[hsubregion::kPhasesPresent]), sides, sides + nel,
                         lower.data(), upper.data(),
                         reinterpret_cast<const double*>(iw.at(vol[hvol::kInterfaceFractions])),
                         reinterpret_cast<const double*>(iw.at(vol[hvol::kInterfacePhaseX])));
      if (err != 0) return (void)fail(error, err, "ERROR SAVING RESULTS");
    }
  }

  // 7, 9. Grids, point compositions and site fractions, region by region.
  const i64 geometry_code = root[hroot::kGeometry];
  i64 block = RecordView<HomCellRecord>(iw, cell)[hcell::kFirstRegionBlock];
  // An error from one region does not keep the others from being stored; the last such error is
  // reported at the end.
  i64 region_error = 0;
  for (std::size_t k = 0; k < regions; ++k) {
    const SubregionView sub(iw, subs[k]);
    const RegionView region(iw, LinkView(iw, links[k])[linkrec::kRegion]);
    const bool first = k == 0, last = k + 1 == regions;
    const RegionGrid g = region_grid(s, starts[k], first, last, first ? 1.0 : double(sub[hsubregion::kLowerShare]),
                                     last ? 1.0 : double(sub[hsubregion::kUpperShare]));
    const i64 n = static_cast<i64>(g.x.size());
    // Must precede the writing of coordinates and site fractions, which go into arrays sized here
    // for n points.
    resize_region(s, region, n);
    // Sets up the matrix for the present point positions. It is needed only for the
    // reconstruction, so it is left out when the outer points are stored or when the block has
    // another point count.
    if (!s.outer_points && block > 0 && RecordView<HomRegionBlock>(iw, block)[hblock::kPoints] == n) {
      // The faces between the points: the boundary points of the region's
      // volumes from its first one on, the region's ends in place of the
      // outermost, so that face p + 1 lies between points p and p + 1.
      std::vector<double> faces(static_cast<std::size_t>(n + 1), 0.0);
      const HomVolumeSpan span = hom_volume_span(iw, starts[k]);
      const i64 surfaces = VolumeView(iw, starts[k])[hvol::kFaces];
      i64 face = iw[surfaces + span.lower];
      for (i64 p = 0; p <= n && face > 0; ++p) {
        faces[p] = hom_surface_position(iw, face);
        face = RecordView<HomFaceRecord>(iw, face)[hface::kNext];
      }
      // The region may begin and end inside an interface volume, so the outermost faces are moved
      // from the volume's surfaces to the region's ends.
      faces.front() = g.x.front();
      faces.back() = g.x.back();
      const RecordView<HomRegionBlock> b(iw, block);
      mrxaun2(n, iw.at(b[hblock::kPointers]), iw.at(b[hblock::kIndices]),
              reinterpret_cast<double*>(iw.at(b[hblock::kValues])), g.x.data(), faces.data(),
              reinterpret_cast<double*>(iw.at(b[hblock::kRowScales])), geometry_code);
    }
    const double left = LinkView(iw, links[k])[linkrec::kPosition];
    // Coordinates are stored relative to the region's left boundary, from word 1 of the array on.
    // The first is written as an exact 0 rather than as a difference that rounding could leave
    // slightly off.
    for (i64 p = 0; p < n; ++p) storr(region[regrec::kGrid] + p + 1, iw, p == 0 ? 0.0 : g.x[p] - left);

    if (!point_compositions(s, g, block, accuracy, composition, copy, rhs, solution, solver_work, scratch))
      return;
    // The volume after the starting one lies beyond the lower border; if there is none, the
    // starting volume itself is used.
    const i64 own = VolumeView(iw, starts[k])[hvol::kNext] > 0 ? i64(VolumeView(iw, starts[k])[hvol::kNext]) : starts[k];
    i64 err = 0;
    dav2yf(composition, nel, n, iw, rez, rova3, third, err, region.address(), cell, own, scratch);
    if (err != 0) region_error = err;
    // The region blocks form a chain in the order of the regions and must advance with them,
    // whether or not the block was used.
    if (block > 0) block = RecordView<HomRegionBlock>(iw, block)[hblock::kNext];
  }
  if (region_error != 0) error = region_error;
}

// The time loop's form: the store's arrays sized here from the cell's
// volume count (a region has at most that many grid points, two more with
// the outer points).
void mrxdsave(i64 n, i64 nph, i64 ws_cell, i64 hom_cell, i64 time_step, i64& error,
              double* /*work*/, i64 volumes, Ws iw, Ws rova3, Ws rez, Ws scratch, double accuracy,
              double time) {
  // The room is for the larger case with a few points to spare; a negative volume count is taken
  // as 0.
  const auto points = static_cast<std::size_t>(std::max<i64>(volumes, 0) + 3);
  const auto per_element = points * static_cast<std::size_t>(std::max<i64>(n, 1));
  std::vector<double> composition(per_element), copy(per_element), rhs(points), solution(points),
      solver(points * kStoreSolverArrays), scratch_reals(2 * points + 2 * per_element);
  double* solver_work[kStoreSolverArrays];
  for (int k = 0; k < kStoreSolverArrays; ++k) {
    // Cuts one allocation into equal pieces of points reals, one per solver array. The vectors own
    // the memory, so the pointers hold only until this call returns.
    solver_work[k] = solver.data() + static_cast<std::size_t>(k) * points;
  }
  mrxdsave(n, nph, ws_cell, hom_cell, time_step, error, nullptr, iw, rova3, rez, scratch, accuracy,
           time, composition.data(), copy.data(), rhs.data(), solution.data(), solver_work,
           scratch_reals.data());
}

}  // namespace vn
