// Interface state of a homogenization run after a time step.
#include "diffusion/homogenization/interface_state.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "diffusion/data/diffusion_records.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/time_functions.hpp"
#include "diffusion/homogenization/grid_change_support.hpp"
#include "diffusion/homogenization/grid_point_properties.hpp"
#include "diffusion/homogenization/record_arrays.hpp"
#include "diffusion/homogenization/run_messages.hpp"
#include "diffusion/homogenization/solver_records.hpp"
#include "diffusion/homogenization/solver_walk.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

using StateView = RecordView<HomRootChainRecord>;
using VolumeView = RecordView<HomVolumeRecord>;
using SubregionView = RecordView<HomSubregionRecord>;


// One interface point of a cell: the finite volume whose properties it
// takes and its position.
struct InterfacePoint {
  i64 volume = 0;
  double position = 0.0;
};

// The points of a cell from its lower end up: the lower end (the first
// volume at the cell's lower boundary), every interface volume at the
// share of it that belongs to the subregion below, the upper end.
std::vector<InterfacePoint> cell_points(Ws iw, i64 cell) {
  // Walks the volumes twice, first to find the two end volumes and then to pick out the interface
  // volumes. A cell without volumes gives an empty list; any other gives at least two points, so
  // two interface volumes give four points.
  std::vector<InterfacePoint> points;
  i64 first = 0, last = 0;
  for (const i64 v : hom_volumes(iw, cell)) {
    if (first == 0) first = v;
    last = v;
  }
  if (first == 0) return points;
  const double lower_end = RecordView<HomCellGeometryRecord>(
      iw, RecordView<HomCellRecord>(iw, cell)[hcell::kGeometry])[hcellgeom::kCoordinate];
  points.push_back({first, lower_end});
  // Advances in step with the interface volumes: the first of them is split by the first
  // subregion's share, the next by the second's. Both chains must therefore run in the same order
  // along the cell.
  i64 below =
      RecordView<HomCellGridRecord>(iw, hom_cell_grid(iw, cell))[hcellgrid::kFirstSubregion];
  for (const i64 v : hom_volumes(iw, cell)) {
    // A negative region link marks an interface volume; the other volumes give no point of their
    // own.
    if (VolumeView(iw, v)[hvol::kRegion] >= 0) continue;
    const HomVolumeSpan span = hom_volume_span(iw, v);
    // With lo = 2.0, a width of 0.5 and a share of 0.4 the point lies at 2.2. Once the subregions
    // run out the share is 0 and the point falls on the volume's lower edge.
    const double share = below > 0 ? double(SubregionView(iw, below)[hsubregion::kUpperShare]) : 0.0;
    points.push_back({v, span.lo + span.width() * share});
    if (below > 0) below = SubregionView(iw, below)[hsubregion::kNext];
  }
  points.push_back({last, hom_volume_span(iw, last).hi});
  return points;
}

// Fills the chain of records from a head word in order: each call hands
// out the next record, reusing the chain's records and taking new ones
// where it ends; trim releases the records left over.
template <class Kind>
class ChainFill {
 public:
  // Keeps a reference to the head word, so the first record taken is linked straight into the
  // caller's word, which must outlive this object.
  ChainFill(Ws iw, i64& head, i64 words, IntWord<Kind> next)
      : iw_(iw), head_(head), words_(words), next_(next) {}
  i64 take() {
    // The link to follow is the head before the first call and the last record's next word
    // afterwards. A record that is reused keeps its old contents, so the caller must overwrite or
    // test what it finds there.
    i64& link = last_ == 0 ? head_ : RecordView<Kind>(iw_, last_)[next_];
    if (link <= 0) dtake(link, words_, iw_);
    last_ = link;
    return last_;
  }
  void trim() {
    // Cuts the chain behind the last record handed out: with five records and three calls of take,
    // the last two go. Without a call of take the whole chain goes and the head becomes 0.
    i64& link = last_ == 0 ? head_ : RecordView<Kind>(iw_, last_)[next_];
    delrec(link, words_, next_.word, iw_);
    link = 0;
  }

 private:
  Ws iw_;
  i64& head_;
  i64 words_;
  IntWord<Kind> next_;
  i64 last_ = 0;
};

// The REZ phase index of a region's matrix phase; 0 when it has none.
i64 matrix_phase(Ws iw, i64 region) {
  for (const i64 p : chain<DiffusionRecord>(iw, RegionView(iw, region)[regrec::kFirstPhase])) {
    const PhaseView phase(iw, p);
    // The first matrix phase in chain order wins.
    if (phase[phrec::kType] == phrec::kMatrix) return phase[phrec::kPhase];
  }
  return 0;
}

// Releases an interface-data record with its four chains.
void release_interface_data(Ws iw, i64& data) {
  const StartValueView d(iw, data);
  // The heads are copied out first and the record itself is released last, because it holds the
  // links to the four chains.
  i64 heads[4] = {d[startrec::kInterfaces], d[startrec::kPotentials], d[startrec::kCellBoundaries],
                  d[startrec::kOuterBoundaries]};
  const i64 sizes[4] = {startrec::kInterfaceWords, startrec::kPotentialWords,
                        startrec::kCellBoundaryWords, startrec::kOuterBoundaryWords};
  // The link argument 1 is shared, so each of the four record kinds must keep its next link in
  // word 1.
  for (int k = 0; k < 4; ++k) mrxintstate_2(heads[k], 1, sizes[k], iw);
  drels(data, startrec::kWords, iw);
  data = 0;
}

}  // namespace

void mrxintstate_2(i64& head, i64 link, i64 size, Ws iw) {
  delrec(head, size, link, iw);
  head = 0;
}

// Each swap clears one flag and sets another, which keeps the count at n - 2. For n = 4 and
// changes 5, 1, 3, 2 the flags start on elements 1 and 2; element 3 displaces element 2 (1 < 3),
// and element 4 displaces nothing, which leaves 1 and 3.
void mrxintstate_3(i64 n, const double* a, const double* b, bool* flags, double* differences) {
  for (i64 i = 0; i < n; ++i) {
    differences[i] = std::abs(a[i] - b[i]);
    flags[i] = false;
  }
  // The differences are filled even here; only the flagging needs three elements.
  if (n < 3) return;
  for (i64 i = 0; i < n - 2; ++i) flags[i] = true;
  for (const i64 i : {n - 2, n - 1}) {
    // The range takes in element n - 2 when i is n - 1, so the last element can displace the one
    // before it. The comparison is strict: on a tie the element already flagged stays.
    for (i64 j = 0; j < i; ++j) {
      if (flags[j] && differences[j] < differences[i]) {
        flags[j] = false;
        flags[i] = true;
        break;
      }
    }
  }
}

void release_interface_states(Ws iw, i64& head, i64 nel) {
  for (const i64 r : chain_for_release<HomRootChainRecord>(iw, head)) {
    const StateView state(iw, r);
    // The arrays go before the record that holds their links, and nel must be the length they were
    // taken with.
    release_hom_array(state, hrootchain::kPreviousPotentials, nel);
    release_hom_array(state, hrootchain::kPotentials, nel);
    drels(r, hrootchain::kWords, iw);
  }
  head = 0;
}

void mrxintstate(i64 time_step, i64 settings, double timestep, double time, Ws iw, Ws rova3,
                 Ws rez, Ws scratch, double* work, i64& error, bool rebuild) {
  error = 0;
  const HomRunRecords run(iw, settings);
  const i64 nel = run.n;
  i64& head = run.root[hroot::kNineWordChain];
  // After a release every record is new, so this step gives velocity 0 and equal present and
  // previous potentials.
  if (rebuild && head > 0) release_interface_states(iw, head, nel);
  const auto potentials_of = [&](i64 cell, i64 volume, double* into) {
    i64 status = 0;
    // Brings the volume's properties up to date before its potentials are read from the record. A
    // failure is reported here, so callers only have to return; error is already set.
    mrxismurmob(error, status, work, settings, cell, volume, rova3, scratch, rez, iw);
    if (error != 0) {
      hom_say("ERROR IN MRXINTSTATE");
      return false;
    }
    loadrn(nel, iw.at(VolumeView(iw, volume)[hvol::kPotentials]), into);
    return true;
  };
  ChainFill<HomRootChainRecord> states(iw, head, hrootchain::kWords, hrootchain::kNext);
  for (const i64 cell : hom_cells(iw, settings)) {
    const i64 number = RecordView<HomCellRecord>(iw, cell)[hcell::kNumber];
    const std::vector<InterfacePoint> points = cell_points(iw, cell);
    for (std::size_t k = 0; k < points.size(); ++k) {
      const InterfacePoint& p = points[k];
      // Records are matched to points by order alone. If the number or order of points changes
      // without a rebuild, a record is compared with the position and potentials of another point.
      const StateView state(iw, states.take());
      // A record new to the chain starts at the point as it is now.
      if (state[hrootchain::kPotentials] <= 0) {
        if (!take_hom_array(state, hrootchain::kPreviousPotentials, nel) ||
            !take_hom_array(state, hrootchain::kPotentials, nel)) {
          error = 1;
          hom_say("ERROR IN MRXINTSTATE");
          return;
        }
        state[hrootchain::kPosition] = p.position;
        if (!potentials_of(cell, p.volume,
                           reinterpret_cast<double*>(iw.at(state[hrootchain::kPotentials]))))
          return;
        state[hrootchain::kCell] = number;
        state[hrootchain::kPoint] = static_cast<i64>(k) + 1;
      }
      // Must be read before the position is overwritten, since the velocity is the difference of
      // the two. A move from 1.0e-6 to 1.2e-6 in a step of 0.1 gives 2.0e-6; a step of length 0
      // gives velocity 0.
      const double before = state[hrootchain::kPosition];
      state[hrootchain::kPosition] = p.position;
      // The lower end gets its temperature too: an activity stored for a
      // gas interface there divides by it.
      i64 ierr = 0;
      state[hrootchain::kTemperature] = dctemp(time, p.position, ierr, iw);
      state[hrootchain::kVelocity] = timestep != 0.0 ? (p.position - before) / timestep : 0.0;
      double* now = reinterpret_cast<double*>(iw.at(state[hrootchain::kPotentials]));
      double* previous = reinterpret_cast<double*>(iw.at(state[hrootchain::kPreviousPotentials]));
      // The new potentials go to a buffer first, so a failed calculation returns before either
      // stored array is touched.
      std::vector<double> mu(static_cast<std::size_t>(nel));
      if (!potentials_of(cell, p.volume, mu.data())) return;
      // The order matters: the present values move to the previous array before the new ones
      // replace them.
      std::copy(now, now + nel, previous);
      std::copy(mu.begin(), mu.end(), now);
      state[hrootchain::kCell] = number;
      state[hrootchain::kPoint] = static_cast<i64>(k) + 1;
    }
  }
  // Runs last because it reads the velocities, temperatures and both potential arrays set above.
  mrxintstate_1(time_step, settings, iw, work, error);
  if (error != 0) hom_say("ERROR IN MRXINTSTATE");
}

void mrxintstate_1(i64 time_step, i64 settings, Ws iw, double* /*work*/, i64& error) {
  error = 0;
  const HomRunRecords run(iw, settings);
  const i64 nel = run.n;
  const std::vector<i64> cells = hom_cells(iw, settings);
  // A gas interface at either end of a single cell is enough to count as moving, even when the
  // system's own flag is off.
  bool moving = run.system[hsys::kMovingInterfaces] == 1;
  for (const i64 cell : cells) {
    const RecordView<HomCellGridRecord> grid(iw, hom_cell_grid(iw, cell));
    if (grid[hcellgrid::kLowerBoundaryKind] == kGasInterfaceBoundary ||
        grid[hcellgrid::kUpperBoundaryKind] == kGasInterfaceBoundary)
      moving = true;
  }
  const bool coupled = moving || cells.size() >= 2;
  const TimeStepView step(iw, time_step);
  i64& data_link = step[tsrec::kStartValues];
  if (!coupled) {
    // A single cell with nothing moving needs no interface data, so a record left from an earlier
    // step is released.
    if (data_link > 0) release_interface_data(iw, data_link);
    return;
  }
  if (data_link <= 0) dtake(data_link, startrec::kWords, iw);
  // Several cells without a moving interface still get the data record, but no entries are written
  // to it here.
  if (!moving) return;
  const StartValueView data(iw, data_link);
  const bool multicomponent = nel > 2;
  const bool interstitials_only = run.root[hroot::kParaequilibrium] == 1;
  const bool activities = MainView(iw, iw[dws::kMainRecord])[mainrec::kUnknownKind] == 1;
  const i64* substitutional = iw.at(run.system[hsys::kSubstitutional]);
  const i64* elements = iw.at(run.system[hsys::kElementIndices]);
  // One filler per chain serves all cells, so the entries of successive cells follow each other in
  // a single chain.
  ChainFill<InterfaceStartEntry> interfaces(iw, data[startrec::kInterfaces],
                                            startrec::kInterfaceWords, ifstart::kNext);
  ChainFill<PotentialStartEntry> potentials(iw, data[startrec::kPotentials],
                                            startrec::kPotentialWords, potstart::kNext);
  // A plain bool array, because mrxintstate_3 needs a bool pointer and std::vector<bool> cannot
  // supply one.
  const std::unique_ptr<bool[]> chosen = std::make_unique<bool[]>(static_cast<std::size_t>(nel));
  std::vector<double> changes(static_cast<std::size_t>(nel));
  std::vector<i64> dcells;
  for (const i64 c : chain<DiffusionRecord>(iw, step[tsrec::kFirstCell])) dcells.push_back(c);

  // Writes one interface entry and, with more than two elements, its potentials. A phase of 0 in
  // below or above stands for the gas side.
  const auto record = [&](i64 state_at, i64 below, i64 above) {
    const StateView state(iw, state_at);
    const InterfaceStartView entry(iw, interfaces.take());
    entry[ifstart::kVelocity] = double(state[hrootchain::kVelocity]);
    entry[ifstart::kBoundary] = i64(state[hrootchain::kPoint]);
    entry[ifstart::kCell] = i64(state[hrootchain::kCell]);
    entry[ifstart::kLeftPhase] = below;
    entry[ifstart::kRightPhase] = above;
    if (!multicomponent) return;
    const double* now = reinterpret_cast<const double*>(iw.at(state[hrootchain::kPotentials]));
    const double* before =
        reinterpret_cast<const double*>(iw.at(state[hrootchain::kPreviousPotentials]));
    mrxintstate_3(nel, now, before, chosen.get(), changes.data());
    i64 running = 0;
    for (i64 k = 0; k < nel; ++k) {
      // In paraequilibrium runs the elements that are not substitutional are stored, whatever
      // their change; otherwise the n - 2 picked by mrxintstate_3.
      const bool passes = interstitials_only ? substitutional[k] == 0 : chosen[k];
      if (!passes) continue;
      const PotentialStartView p(iw, potentials.take());
      const double t = state[hrootchain::kTemperature];
      // The activity is exp(mu / RT): a potential of 0 gives 1, and one of -RT gives about 0.368.
      p[potstart::kValue] = activities ? std::exp(now[k] / (kMolarGasConstant * t)) : now[k];
      p[potstart::kBoundary] = i64(state[hrootchain::kPoint]);
      p[potstart::kElement] = elements[k];
      p[potstart::kCell] = i64(state[hrootchain::kCell]);
      // Counts from 1 again at each interface.
      p[potstart::kIndex] = ++running;
      p[potstart::kLeftPhase] = below;
      p[potstart::kRightPhase] = above;
    }
  };

  // The run's cells and the time step's cells are paired by position; the loop ends with the
  // shorter list.
  for (std::size_t c = 0; c < cells.size() && c < dcells.size(); ++c) {
    const i64 cell = cells[c];
    const i64 number = RecordView<HomCellRecord>(iw, cell)[hcell::kNumber];
    std::vector<i64> states;
    // The chain order makes front() the lower end, back() the upper end and states[k + 1] the k-th
    // interface, counted from 0.
    for (const i64 r : chain<HomRootChainRecord>(iw, run.root[hroot::kNineWordChain]))
      if (StateView(iw, r)[hrootchain::kCell] == number) states.push_back(r);
    const std::vector<i64> regions = hom_cell_regions(iw, dcells[c]);
    std::vector<i64> matrix;
    for (const i64 region : regions) {
      const i64 phase = matrix_phase(iw, region);
      if (phase <= 0) {
        error = 1;
        hom_say("NO MATRIX PHASE");
        return;
      }
      matrix.push_back(phase);
    }
    if (states.empty() || matrix.empty()) continue;
    const RecordView<HomCellGridRecord> grid(iw, hom_cell_grid(iw, cell));
    if (grid[hcellgrid::kLowerBoundaryKind] == kGasInterfaceBoundary)
      record(states.front(), 0, matrix.front());
    i64 k = 0;
    for (const i64 sub : chain<HomSubregionRecord>(iw, grid[hcellgrid::kFirstSubregion])) {
      // The topmost subregion has no interface above it. Three subregions give two entries:
      // states[1] between matrix phases 0 and 1, and states[2] between 1 and 2.
      if (SubregionView(iw, sub)[hsubregion::kNext] <= 0) break;
      const std::size_t point = static_cast<std::size_t>(k) + 1;
      const std::size_t upper = static_cast<std::size_t>(k) + 1;
      if (point >= states.size() || upper >= matrix.size()) break;
      record(states[point], matrix[static_cast<std::size_t>(k)], matrix[upper]);
      ++k;
    }
    if (grid[hcellgrid::kUpperBoundaryKind] == kGasInterfaceBoundary)
      record(states.back(), matrix.back(), 0);
  }
  // Records left over from a step with more interfaces go, whatever the
  // number of elements.
  interfaces.trim();
  // With two elements no potential record was taken, so this empties the chain.
  potentials.trim();
}

}  // namespace vn
