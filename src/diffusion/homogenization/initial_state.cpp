// Initial grid, composition and moles of a homogenization run.
#include "diffusion/homogenization/initial_state.hpp"

#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "diffusion/data/diffusion_records.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/element_records.hpp"
#include "diffusion/data/grid_point_equilibria.hpp"
#include "diffusion/data/phase_lookup.hpp"
#include "diffusion/homogenization/amount_limits.hpp"
#include "diffusion/homogenization/grid_change_support.hpp"
#include "diffusion/homogenization/initial_mesh.hpp"
#include "diffusion/homogenization/record_arrays.hpp"
#include "diffusion/homogenization/region_blocks.hpp"
#include "diffusion/homogenization/run_messages.hpp"
#include "diffusion/homogenization/solver_arrays.hpp"
#include "diffusion/homogenization/solver_records.hpp"
#include "diffusion/homogenization/solver_setup.hpp"
#include "rez/data/data.hpp"
#include "rez/data/element_fractions.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/state_variable_values.hpp"

namespace vn {

namespace {

using VolumeView = RecordView<HomVolumeRecord>;
using SurfaceView = RecordView<HomFaceRecord>;
using SystemView = RecordView<HomSystemRecord>;
using RootView = RecordView<HomRootRecord>;

// Set as the error and printed when a region's share of the volumes differs from the point count
// of its block.
constexpr i64 kGridMismatch = 601;
constexpr i64 kClosedConditionType = 5;
// A longer line counts as a read failure; it is not cut short.
constexpr std::size_t kLongestLine = 25'000;

// A copy: changes to the vector reach the workspace only through put_reals.
std::vector<double> reals(Ws iw, i64 at, i64 n) {
  std::vector<double> v(static_cast<std::size_t>(n));
  for (i64 i = 0; i < n; ++i) v[i] = loadr(at + i, iw);
  return v;
}
void put_reals(Ws iw, i64 at, const double* v, i64 n) {
  for (i64 i = 0; i < n; ++i) storr(at + i, iw, v[i]);
}

// The sizes and switches that decide which arrays a volume gets and how long they are. nph is
// taken from the record's kPairs word.
struct RunSizes {
  i64 nel = 0;
  i64 nph = 0;
  bool thermal = false;
  bool molar = false;
};

RunSizes sizes_of(const RootView& root, const SystemView& system) {
  // The values are matched to the members by position, so their order must follow the declaration
  // of RunSizes.
  return {system[hsys::kElements], system[hsys::kPairs], root[hroot::kNonIsothermal] == 1,
          system[hsys::kLatticeFixed] != 0};
}

bool condition_closed(Ws iw, i64 condition) {
  return condition == 0 || ConditionView(iw, condition)[condrec::kType] == kClosedConditionType;
}

void replace_marker(Ws iw, i64 grid, i64 marker) {
  // Looks at both sides of every surface in the cell. Where the mesh builder has already closed an
  // end, the marker is no longer there and the call changes nothing.
  for (const i64 s : chain<HomFaceRecord>(iw, RecordView<HomCellGridRecord>(iw, grid)[hcellgrid::kFirstFace])) {
    const SurfaceView face(iw, s);
    if (face[hface::kUpper] == marker) face[hface::kUpper] = hface::kClosed;
    if (face[hface::kLower] == marker) face[hface::kLower] = hface::kClosed;
  }
}

// Takes a zero array; on failure the message, error 1 and the error
// state reset.
bool take_or_fail(Ws iw, i64& link, i64 n, i64& error, std::string_view routine) {
  // link is a word of the record itself, so the address of the new array is stored straight into
  // the record. error is written only on failure, and routine serves only the message.
  if (take_hom_array(iw, link, n)) return true;
  reserr();
  error = 1;
  hom_say(concat({"ERROR IN MRXWS2 ON CALL TO ", routine}));
  return false;
}

// The values of a composition file, in file order.
struct FileValues {
  std::vector<double> values;
  // Index of the next unused value. It moves on by nel per composition and carries over from one
  // cell to the next.
  std::size_t next = 0;
};

// Reads `count` values of nel per line (layout A) or one per line (layout
// B); false after "ERROR READING FILE".
bool read_values(i64 count, i64 nel, FileValues& file) {
  file.values.assign(static_cast<std::size_t>(count * nel), 0.0);
  std::string line;
  // No entries counts as a failure, which also keeps values[0] from being filled when nothing was
  // asked for.
  bool ok = count > 0;
  const auto value_at = [](const std::string& text, i64& pos, double& value) {
    // Cleared beforehand so an older error is not taken for a failed read, and afterwards so a
    // failed read leaves nothing pending. pos moves along the line from call to call.
    reserr();
    getrel(text, pos, value);
    const bool read = !error_pending();
    reserr();
    return read;
  };
  if (ok) ok = unit_read_line(kHomTextUnit, line) && line.size() <= kLongestLine;
  i64 pos = 1;
  if (ok) ok = value_at(line, pos, file.values[0]);
  bool layout_a = false;
  if (ok && nel > 1) {
    double second = 0.0;
    // The first line settles the layout: a second number on it means nel values per line. Three
    // compositions of two elements are then three lines, otherwise six lines of one value. With a
    // single element the two layouts coincide and the one-per-line loop below is used.
    layout_a = value_at(line, pos, second);
    if (layout_a) {
      file.values[1] = second;
      for (i64 j = 2; ok && j < nel; ++j) ok = value_at(line, pos, file.values[j]);
      for (i64 p = 1; ok && p < count; ++p) {
        ok = unit_read_line(kHomTextUnit, line) && line.size() <= kLongestLine;
        pos = 1;
        for (i64 j = 0; ok && j < nel; ++j) ok = value_at(line, pos, file.values[p * nel + j]);
      }
    }
  }
  if (ok && !layout_a) {
    // Starts at 1, since the first value was taken while the layout was being found out.
    for (i64 k = 1; ok && k < count * nel; ++k) {
      ok = unit_read_line(kHomTextUnit, line) && line.size() <= kLongestLine;
      pos = 1;
      if (ok) ok = value_at(line, pos, file.values[k]);
    }
  }
  // The unit was opened by the caller; this one close serves success and every kind of failure.
  unit_close(kHomTextUnit);
  if (!ok) hom_say("ERROR READING FILE");
  return ok;
}

// Scales v so that the entries flagged substitutional sum to 1.
void scale_substitutional(std::vector<double>& v, const std::vector<i64>& flags) {
  double sum = 0.0;
  for (std::size_t k = 0; k < v.size(); ++k) {
    // Only flagged entries enter the sum, but all entries are divided by it. Values 0.6, 0.2, 0.2
    // with flags 1, 1, 0 have the sum 0.8 and become 0.75, 0.25, 0.25. A zero sum leaves v as it
    // is.
    if (flags[k] == 1) sum += v[k];
  }
  if (sum != 0.0) {
    for (double& x : v) x /= sum;
  }
}

void scale_to_one(double* v, i64 n) {
  // Takes contents scaled by scale_substitutional back to fractions of the whole: 0.75, 0.25, 0.25
  // becomes 0.6, 0.2, 0.2. A zero sum leaves the values unchanged.
  const double sum = std::accumulate(v, v + n, 0.0);
  if (sum != 0.0) {
    for (i64 k = 0; k < n; ++k) v[k] /= sum;
  }
}

// Where the compositions come from, shared by all cells of a run. A null file means the phase
// profiles stored in the regions. Otherwise it points to a local of mrxws2, so this struct must
// not outlive that call. per_volume says that the file has one composition per volume instead of
// one per node point.
struct CompositionSource {
  Ws iw, rova3, rez;
  i64 nel = 0;
  std::vector<i64> flags;
  std::vector<std::string> element_names;
  std::vector<i64> element_indices;
  FileValues* file = nullptr;
  bool per_volume = false;
};

// The composition of one phase at node point p of region `def` into part;
// false after the message of the failing call.
bool phase_composition(const CompositionSource& src, i64 def, i64 lap, i64 p,
                       std::vector<double>& part, i64& error) {
  const PhaseView phase(src.iw, lap);
  const i64 iph = phase[phrec::kPhase];
  i64 set = phase[phrec::kSet];
  std::vector<double> y(512, 0.0);
  // The constitution at the node point is fetched, set on the phase and only then evaluated, so
  // these calls cannot change places. failed keeps the name of the first routine that reported an
  // error, and every later step is skipped once it is set.
  dlyfw(def, lap, p, y.data(), src.iw);
  std::string_view failed;
  if (error_pending()) failed = "DLYFW";
  if (failed.empty()) {
    gspyf(iph, set, y.data(), src.rez);
    if (error_pending()) failed = "GSPYF";
  }
  std::string name(24, ' ');
  if (failed.empty()) {
    gsphb(name, iph, src.rez);
    if (error_pending()) failed = "GSELB";
  }
  if (failed.empty() && equilibrium_phase(iph, src.rez) != iph) {
    // The equilibria know a disordered part only as its ordered phase,
    // whose own fractions these are not: the element fractions come from
    // the constitution just set.
    std::vector<double> x(static_cast<std::size_t>(kMaxElementIndex), 0.0);
    gsgxf(iph, set, x.data(), src.rez);
    if (error_pending()) failed = "GSGXF";
    for (i64 e = 0; failed.empty() && e < src.nel; ++e) {
      const i64 index = src.element_indices[e];
      // An index outside the range gives 0; this covers the entries mrxws2 pads with index 0.
      part[e] = index >= 1 && index <= kMaxElementIndex ? x[index - 1] : 0.0;
    }
    if (failed.empty()) return true;
  }
  for (i64 e = 0; failed.empty() && e < src.nel; ++e) {
    // Builds the name of a state variable; phase FCC, set 1 and element C give X(FCC#1,C). The
    // phase name is padded with blanks and has to be trimmed first.
    const std::string text = concat({"X(", trim_blanks(name), "#", std::to_string(phase[phrec::kSet]),
                                     ",", src.element_names[e], ")"});
    qgval(text, part[e], src.rova3, src.rez);
    if (error_pending()) failed = "QGVAL";
  }
  if (failed.empty()) return true;
  // Shared exit for every failing call: the pending error is cleared and replaced by error 1 and a
  // message naming the routine.
  reserr();
  error = 1;
  hom_say(concat({"ERROR IN MRXWS2 ON CALL TO ", failed}));
  return false;
}

// The composition of node point p of region `def` added into slot.
bool node_composition(const CompositionSource& src, i64 def, i64 p, double* slot, i64& error) {
  std::vector<double> part(static_cast<std::size_t>(src.nel), 0.0);
  // Both sources add into slot, so the caller must pass it zeroed; set_up_cell does so for each
  // node point.
  if (src.file != nullptr) {
    FileValues& file = *src.file;
    for (i64 e = 0; e < src.nel; ++e) part[e] = file.values[file.next + e];
    file.next += static_cast<std::size_t>(src.nel);
    scale_substitutional(part, src.flags);
    for (i64 e = 0; e < src.nel; ++e) slot[e] += part[e];
  } else {
    // What the spheroid phases leave over goes to the matrix. With one spheroid phase of weight
    // 0.2 the matrix counts 0.8.
    double matrix_weight = 1.0;
    i64 matrix = 0;
    for (const i64 lap : chain<DiffusionRecord>(src.iw, RegionView(src.iw, def)[regrec::kFirstPhase])) {
      const PhaseView phase(src.iw, lap);
      // Only remembered here, because its weight is known once every spheroid phase has been
      // subtracted. If there are several matrix phases the first one counts.
      if (phase[phrec::kType] == phrec::kMatrix && matrix == 0) matrix = lap;
      if (phase[phrec::kType] != phrec::kSpheroid || phase[phrec::kVolumeFractions] <= 0) continue;
      const double w = loadr(phase[phrec::kVolumeFractions] + p, src.iw);
      // A phase with no share at this node point is skipped before any equilibrium routine is
      // called for it.
      if (w == 0.0) continue;
      matrix_weight -= w;
      if (!phase_composition(src, def, lap, p, part, error)) return false;
      // Each phase is brought to the same basis, one unit of flagged elements, before weighting,
      // so w acts as a share of those elements. The sum is turned back into fractions of the whole
      // at the end.
      scale_substitutional(part, src.flags);
      for (i64 e = 0; e < src.nel; ++e) slot[e] += w * part[e];
    }
    if (matrix > 0) {
      if (!phase_composition(src, def, matrix, p, part, error)) return false;
      scale_substitutional(part, src.flags);
      for (i64 e = 0; e < src.nel; ++e) slot[e] += matrix_weight * part[e];
    }
  }
  scale_to_one(slot, src.nel);
  return true;
}

// Must have run for a cell before set_up_cell, which writes fractions and moles through these
// addresses. It stops at the first array that cannot be taken, with error and message already set.
bool take_volume_arrays(Ws iw, i64 grid, const RunSizes& z, i64& error) {
  for (const i64 v : chain<HomVolumeRecord>(iw, RecordView<HomCellGridRecord>(iw, grid)[hcellgrid::kFirstVolume])) {
    const VolumeView vol(iw, v);
    for (const IntWord<HomVolumeRecord> w :
         {hvol::kMoleFractions, hvol::kUFractions, hvol::kMoles, hvol::kFluxSum, hvol::kIterate,
          hvol::kPotentials, hvol::kMobilities, hvol::kResidualWeights, hvol::kBeforeLineSearch,
          hvol::kChangeAtJacobian})
      if (!take_or_fail(iw, vol[w], z.nel, error, "WTAKE")) return false;
    if (z.thermal) {
      if (!take_or_fail(iw, vol[hvol::kPotentialSlopes], z.nel, error, "WTAKE")) return false;
      if (!take_or_fail(iw, vol[hvol::kTransportHeats], z.nel, error, "WTAKE")) return false;
    }
    // With two pairs and three elements this is 2 * 3 + 2 * 2 + 1 = 11 reals.
    if (z.molar &&
        !take_or_fail(iw, vol[hvol::kPhaseData], z.nph * z.nel + 2 * z.nph + 1, error, "WTAKE"))
      return false;
  }
  for (const i64 s : chain<HomFaceRecord>(iw, RecordView<HomCellGridRecord>(iw, grid)[hcellgrid::kFirstFace])) {
    const SurfaceView face(iw, s);
    for (const IntWord<HomFaceRecord> w : {hface::kFluxStart, hface::kFluxNew, hface::kBaseAmount})
      if (!take_or_fail(iw, face[w], z.nel, error, "DTAKE")) return false;
  }
  return true;
}

// Only for volumes shared by two regions. In the array of 2 * nel reals the first nel belong to
// the region below and the rest to the region above. The chain ends at the first failure, so later
// arrays are then not taken.
bool take_interface_arrays(Ws iw, const VolumeView& vol, const RunSizes& z, i64& error) {
  return take_or_fail(iw, vol[hvol::kInterfaceData], z.nph * z.nel * z.nel + z.nph, error, "WTAKE") &&
         take_or_fail(iw, vol[hvol::kInterfaceUFractions], 2 * z.nel, error, "WTAKE") &&
         take_or_fail(iw, vol[hvol::kInterfacePhaseX], z.nph * z.nel, error, "WTAKE") &&
         take_or_fail(iw, vol[hvol::kInterfaceFractions], z.nph, error, "WTAKE") &&
         take_or_fail(iw, vol[hvol::kInterfaceMobilities], z.nph * z.nel, error, "WTAKE") &&
         (!z.thermal ||
          take_or_fail(iw, vol[hvol::kInterfaceHeats], z.nph * z.nel, error, "WTAKE"));
}

// Returns the address of a block record with arrays for n points, or 0 once error and message are
// set.
i64 take_block(Ws iw, i64 n, i64& error) {
  i64 at = 0;
  dtake(at, hblock::kWords, iw);
  if (at <= 0) {
    reserr();
    error = 1;
    hom_say("ERROR IN MRXWS2 ON CALL TO DTAKE");
    return 0;
  }
  if (!take_region_block_arrays(RecordView<HomRegionBlock>(iw, at), n)) {
    reserr();
    error = 1;
    hom_say("ERROR IN MRXWS2 ON CALL TO WTAKE");
    return 0;
  }
  return at;
}

// The block arrays as plain values, and back.
struct BlockArrays {
  // Sized for a tridiagonal matrix of order n in compressed form: n + 1 pointers and 3n - 2
  // entries, which for n = 4 is 2 + 3 + 3 + 2 = 10. s holds one scale per point.
  std::vector<i64> p, ix;
  std::vector<double> v, s;
  explicit BlockArrays(i64 n)
      : p(static_cast<std::size_t>(n + 1)), ix(static_cast<std::size_t>(3 * n - 2)),
        v(static_cast<std::size_t>(3 * n - 2)), s(static_cast<std::size_t>(n)) {}
  // The block must already have its arrays, taken for the same n; the loops follow the sizes of
  // the vectors and do not look at the block's point count.
  void store(Ws iw, const RecordView<HomRegionBlock>& block) const {
    for (std::size_t k = 0; k < p.size(); ++k) iw[block[hblock::kPointers] + static_cast<i64>(k)] = p[k];
    for (std::size_t k = 0; k < ix.size(); ++k) iw[block[hblock::kIndices] + static_cast<i64>(k)] = ix[k];
    put_reals(iw, block[hblock::kValues], v.data(), static_cast<i64>(v.size()));
    put_reals(iw, block[hblock::kRowScales], s.data(), static_cast<i64>(s.size()));
  }
};

// One cell: steps from the node-point compositions to the region blocks
// rebuilt on the volumes.
bool set_up_cell(const CompositionSource& src, const RootView& root, const SystemView& system,
                 const RunSizes& z, i64 dcell, i64 cell, i64& error) {
  Ws iw = src.iw;
  const i64 nel = z.nel;
  const RecordView<HomCellRecord> hcellr(iw, cell);
  const RecordView<HomCellGeometryRecord> geom(iw, hcellr[hcell::kGeometry]);
  const i64 grid = geom[hcellgeom::kGrid];
  std::vector<i64> vols;
  // The chain is copied into a vector because the steps below reach volumes by index, counted from
  // the lowest one.
  for (const i64 v : chain<HomVolumeRecord>(iw, RecordView<HomCellGridRecord>(iw, grid)[hcellgrid::kFirstVolume]))
    vols.push_back(v);
  const std::vector<i64> regions = hom_cell_regions(iw, dcell);
  const i64 nvol = static_cast<i64>(vols.size());
  // A cell without regions or volumes counts as done and does not stop the run.
  if (regions.empty() || nvol == 0) return true;
  std::vector<double> slots(static_cast<std::size_t>(nvol * nel), 0.0);
  // First volume of each region (the interface volume it shares with the
  // region below, from the second region on).
  std::vector<std::size_t> first_volume(regions.size(), 0);

  std::size_t r = 0;
  i64 p = 0;
  // f counts volumes, r regions and p the node points within a region, from 1. Regions of 3 and 2
  // points have five node points on four volumes: volume 2 takes point 3 of the first region and
  // point 1 of the second, so first_volume becomes 0, 2.
  for (std::size_t f = 0; f < vols.size(); ++f) {
    const VolumeView vol(iw, vols[f]);
    vol[hvol::kRegion] = static_cast<i64>(r) + 1;
    double* slot = slots.data() + f * static_cast<std::size_t>(nel);
    const std::size_t file_at = src.file != nullptr ? src.file->next : 0;
    for (;;) {
      ++p;
      if (!node_composition(src, regions[r], p, slot, error)) return false;
      if (p < RegionView(iw, regions[r])[regrec::kPoints]) break;
      // At a region's last point the composition is kept in the volume. For a shared volume this
      // is the side of the region below, while slot is cleared and refilled with the side of the
      // region above. The conversion further down needs both.
      put_reals(iw, vol[hvol::kMoleFractions], slot, nel);
      if (r + 1 >= regions.size()) break;
      ++r;
      p = 0;
      first_volume[r] = f;
      // A negative region number marks a shared volume; every later test for an interface relies
      // on it.
      vol[hvol::kRegion] = -1;
      std::fill(slot, slot + nel, 0.0);
      // A file with one composition per volume has a single entry here, so the position is set
      // back and both sides read the same values. In a file per node point the two sides have
      // entries of their own.
      if (src.per_volume && src.file != nullptr) src.file->next = file_at;
    }
  }

  for (const i64 v : vols) {
    const VolumeView vol(iw, v);
    // Has to wait until the loop above has marked the shared volumes.
    if (vol[hvol::kRegion] < 0 && !take_interface_arrays(iw, vol, z, error)) return false;
  }
  std::vector<double> u(slots.size(), 0.0);
  // Converts all slots at once. For a shared volume the result is the side of the region above;
  // the side below is converted separately for each region.
  mrxnx2u(nvol, nel, src.flags.data(), system[hsys::kMoleFractionBasis], slots.data(), u.data());

  const i64 geometry = root[hroot::kGeometry];
  i64 previous_block = 0;
  double start = geom[hcellgeom::kCoordinate];
  for (std::size_t k = 0; k < regions.size(); ++k) {
    const RegionView region(iw, regions[k]);
    const i64 n = region[regrec::kPoints];
    const i64 block_at = take_block(iw, n, error);
    if (block_at == 0) return false;
    if (previous_block > 0) {
      // Blocks are chained in region order; the last loop of this function follows the chain in
      // step with the regions.
      RecordView<HomRegionBlock>(iw, previous_block)[hblock::kNext] = block_at;
    } else {
      hcellr[hcell::kFirstRegionBlock] = block_at;
    }
    previous_block = block_at;
    std::vector<double> x(static_cast<std::size_t>(n));
    // The border point appears in both regions. Grids 0, 1, 2 and 0, 3 from a start of 0 give 0,
    // 1, 2 and then 2, 5.
    for (i64 i = 0; i < n; ++i) x[i] = start + loadr(region[regrec::kGrid] + i + 1, iw);
    start = x.back();
    BlockArrays a(n);
    mrxaun(n, a.p.data(), a.ix.data(), a.v.data(), x.data(), a.s.data(), geometry);
    a.store(iw, RecordView<HomRegionBlock>(iw, block_at));

    const std::size_t f0 = first_volume[k];
    const VolumeView top(iw, vols[f0 + static_cast<std::size_t>(n) - 1]);
    // True for every region with another one above it, whose last volume is shared.
    const bool top_interface = top[hvol::kRegion] < 0;
    std::vector<double> top_u(static_cast<std::size_t>(nel), 0.0);
    if (top_interface) {
      const std::vector<double> xf = reals(iw, top[hvol::kMoleFractions], nel);
      mrxnx2u(1, nel, src.flags.data(), system[hsys::kMoleFractionBasis], xf.data(), top_u.data());
      // A passing value: the fractions of every volume are overwritten below, once the moles of
      // both regions are in.
      put_reals(iw, top[hvol::kUFractions], top_u.data(), nel);
    }
    std::vector<double> amounts(static_cast<std::size_t>(n * nel));
    std::vector<double> ue(static_cast<std::size_t>(n)), ye(static_cast<std::size_t>(n));
    for (i64 e = 0; e < nel; ++e) {
      for (i64 i = 0; i < n; ++i) {
        const std::size_t f = f0 + static_cast<std::size_t>(i);
        // At the top of the region u already holds the other region's side, so this region's own
        // values are used there.
        ue[i] = (i == n - 1 && top_interface) ? top_u[e] : u[f * nel + e];
      }
      // Works on one element at a time and turns the n node values in ue into the amounts in ye.
      // amounts is ordered by point and then element, hence the copy.
      mrxaun_1(n, a.p.data(), a.ix.data(), a.v.data(), ye.data(), ue.data(), a.s.data());
      for (i64 i = 0; i < n; ++i) amounts[i * nel + e] = ye[i];
    }
    for (i64 i = 0; i < n; ++i) {
      const VolumeView vol(iw, vols[f0 + static_cast<std::size_t>(i)]);
      double* point = amounts.data() + i * nel;
      if (vol[hvol::kRegion] < 0) {
        const i64 halves = vol[hvol::kInterfaceUFractions];
        // A region's first volume is shared with the region below, so this region fills the upper
        // half of the array; at its last volume it fills the lower half.
        if (i == 0) put_reals(iw, halves + nel, point, nel);
        if (i == n - 1) put_reals(iw, halves, point, nel);
      }
      std::vector<double> moles = reals(iw, vol[hvol::kMoles], nel);
      // Added, not assigned, so that a shared volume collects the amounts of both its regions.
      // This needs the moles to start at zero, as they do when freshly taken, and running the step
      // twice would count them double.
      mrxws2_1(nel, moles.data(), point);
      put_reals(iw, vol[hvol::kMoles], moles.data(), nel);
    }
  }

  // From here on the moles decide. The fractions stored earlier are replaced by those that follow
  // from the moles, so a shared volume ends with the mean of its two sides weighted by amount.
  // This must come after the loop over regions, which still reads the old fractions.
  for (const i64 v : vols) {
    const VolumeView vol(iw, v);
    const std::vector<double> moles = reals(iw, vol[hvol::kMoles], nel);
    std::vector<double> out(static_cast<std::size_t>(nel));
    mrxnn2x(1, nel, moles.data(), out.data());
    put_reals(iw, vol[hvol::kMoleFractions], out.data(), nel);
    mrxnn2u(1, nel, moles.data(), out.data(), src.flags.data());
    put_reals(iw, vol[hvol::kUFractions], out.data(), nel);
    vol[hvol::kTotalMoles] = std::accumulate(moles.begin(), moles.end(), 0.0);
  }

  // The blocks again, on the volumes' grid points and boundary points.
  i64 block_at = hcellr[hcell::kFirstRegionBlock];
  for (std::size_t k = 0; k < regions.size() && block_at > 0; ++k) {
    const RecordView<HomRegionBlock> block(iw, block_at);
    const i64 n = block[hblock::kPoints];
    const std::size_t f0 = first_volume[k];
    // One past the shared volume, which counts for both regions. With first_volume 0, 2 and four
    // volumes the ranges are 0 to 2 and 2 to 3, matching 3 and 2 points.
    const std::size_t end = k + 1 < regions.size() ? first_volume[k + 1] + 1 : vols.size();
    if (static_cast<i64>(end - f0) != n) {
      hom_say("ERROR UPDATING GRID. GRID POINT NUMBER MISMATCH.");
      error = kGridMismatch;
      hom_say({"ERROR ", kGridMismatch});
      return false;
    }
    std::vector<double> x(static_cast<std::size_t>(n)), faces(static_cast<std::size_t>(n + 1), 0.0);
    for (i64 i = 0; i < n; ++i) {
      const VolumeView vol(iw, vols[f0 + static_cast<std::size_t>(i)]);
      x[i] = vol[hvol::kMidpoint];
      // The first face word of a volume is its lower surface. These n positions are completed by
      // the midpoint of the last volume to make the n + 1 bounds.
      faces[i] = hom_surface_position(iw, iw[vol[hvol::kFaces]]);
    }
    faces[n] = x[n - 1];
    BlockArrays a(n);
    mrxaun2(n, a.p.data(), a.ix.data(), a.v.data(), x.data(), faces.data(), a.s.data(), geometry);
    // Replaces the arrays built on the region's own grid, which were needed only to find the
    // amounts.
    a.store(iw, block);
    block_at = block[hblock::kNext];
  }
  return true;
}

// Node points over all cells of the first time step, or finite volumes
// when the file holds one composition per volume.
i64 file_entries(Ws iw, bool per_volume) {
  // Tells read_values how many compositions to expect. Regions of 3 and 2 points count 5 per node
  // point, or 4 per volume, because each inner border is one volume for two points. The result is
  // 0 without a first time step, which read_values then reports as a failure.
  i64 count = 0;
  const i64 step = iw[dws::kFirstTimeStep];
  if (step <= 0) return 0;
  for (const i64 dcell : chain<DiffusionRecord>(iw, TimeStepView(iw, step)[tsrec::kFirstCell])) {
    const std::vector<i64> regions = hom_cell_regions(iw, dcell);
    for (const i64 def : regions) count += RegionView(iw, def)[regrec::kPoints];
    if (per_volume && !regions.empty()) count -= static_cast<i64>(regions.size()) - 1;
  }
  return count;
}

}  // namespace

void mrxws2_1(i64 n, double* a, const double* b) {
  // Adds b onto a in place, so a must hold valid amounts beforehand.
  for (i64 i = 0; i < n; ++i) a[i] += b[i];
}

void mrxws1(Ws iw, Ws rova3, Ws rez, Ws scratch, i64 no_questions, i64& error, double* work) {
  // The mesh comes first, as everything after it follows the chains of volumes and surfaces. It
  // also sets error to 0, which mrxws2 depends on because it writes error only when something
  // fails.
  mrxlinrend(iw, work, error, 0);
  if (error != 0) return;
  const RootView root(iw, iw[dws::kHomogenization]);
  const auto cells = hom_cell_pairs(iw, root.address());
  for (const auto& [dcell, cell] : cells) {
    const i64 grid = hom_cell_grid(iw, cell);
    const i64 pair = idglbc(CellView(iw, dcell)[cellrec::kNumber], iw);
    // A missing boundary pair or a closed condition closes that end of the cell.
    if (pair <= 0 || condition_closed(iw, BoundaryPairView(iw, pair)[glist::kLower]))
      replace_marker(iw, grid, hface::kLowerOutside);
    if (pair <= 0 || condition_closed(iw, BoundaryPairView(iw, pair)[glist::kUpper]))
      replace_marker(iw, grid, hface::kUpperOutside);
  }
  const i64 two_types = RecordView<HomUtilitiesSettings>(iw, root[hroot::kUtilitiesSettings])[hutil::kTwoBoundaryTypes];
  // Any other value than 0 closes one end of the last cell whatever its condition says: 2 the
  // lower side of the first surface, the rest the upper side of the last surface.
  if (two_types != 0 && !cells.empty()) {
    const RecordView<HomCellGridRecord> grid(iw, hom_cell_grid(iw, cells.back().second));
    if (two_types == 2) {
      SurfaceView(iw, grid[hcellgrid::kFirstFace])[hface::kLower] = hface::kClosed;
    } else {
      // Only the first surface is recorded in the grid, so the last one is found by following the
      // chain.
      i64 last = grid[hcellgrid::kFirstFace];
      while (SurfaceView(iw, last)[hface::kNext] > 0) last = SurfaceView(iw, last)[hface::kNext];
      SurfaceView(iw, last)[hface::kUpper] = hface::kClosed;
    }
  }
  mrxws2(iw, rova3, rez, scratch, no_questions, error, work);
}

void mrxws2(Ws iw, Ws rova3, Ws rez, Ws scratch, i64 no_questions, i64& error,
            double* work) {
  const RootView root(iw, iw[dws::kHomogenization]);
  const SystemView system(iw, root[hroot::kSystemRecord]);
  const RecordView<HomUtilitiesSettings> utilities(iw, root[hroot::kUtilitiesSettings]);
  const RunSizes z = sizes_of(root, system);
  const auto cells = hom_cell_pairs(iw, root.address());
  // Arrays are taken for all cells before any composition is worked out, so a shortage of space
  // shows up before the file is opened.
  for (const auto& [dcell, cell] : cells) {
    if (!take_volume_arrays(iw, hom_cell_grid(iw, cell), z, error)) return;
  }

  CompositionSource src{iw, rova3, rez, z.nel, {}, {}, {}, nullptr, false};
  // Without a list of flags every element counts as substitutional, and scale_substitutional then
  // gives ordinary fractions.
  src.flags.assign(static_cast<std::size_t>(z.nel), 1);
  if (system[hsys::kSubstitutional] > 0) {
    for (i64 e = 0; e < z.nel; ++e) src.flags[e] = iw[system[hsys::kSubstitutional] + e];
  }
  for (const i64 e : chain<HomElementRecord>(iw, system[hsys::kFirstElement])) {
    src.element_names.emplace_back(trim_blanks(RecordView<HomElementRecord>(iw, e).text(helem::kName)));
    src.element_indices.push_back(RecordView<HomElementRecord>(iw, e)[helem::kRezIndex]);
  }
  // Cut or padded to exactly nel entries, so that loops over the elements may index both lists
  // without a test.
  src.element_names.resize(static_cast<std::size_t>(z.nel));
  src.element_indices.resize(static_cast<std::size_t>(z.nel), 0);

  // Declared at function level because src.file points to it for as long as the cells are being
  // set up.
  FileValues file;
  if (utilities[hutil::kReadInitialComposition] == 1) {
    hom_say("READING INITIAL COMPOSITION FROM FILE");
    // The load switch changes both the file name and the count: a saved final state has one
    // composition per volume, an initial composition file one per node point.
    const bool final_state = utilities[hutil::kLoadFinalState] == 1;
    const char* name = final_state ? kFinalCompositionFile : kInitialCompositionFile;
    if (!unit_open(kHomTextUnit, name, UnitAccess::read)) {
      hom_say(concat({"FILE ", name, " NOT FOUND"}));
      error = 1;
      return;
    }
    if (!read_values(file_entries(iw, final_state), z.nel, file)) {
      error = 1;
      return;
    }
    src.file = &file;
    src.per_volume = final_state;
  }
  for (const auto& [dcell, cell] : cells) {
    // Cells use up the file values in this order through the shared position, so the file must
    // list them in the same order. A failure ends the run here with error set, and cells already
    // done stay filled.
    if (!set_up_cell(src, root, system, z, dcell, cell, error)) return;
  }
  // Reached only when every cell has been set up; the outcome of this call is handed back through
  // the same error.
  mrxws4(iw, rova3, rez, scratch, no_questions, error, work);
}

}  // namespace vn
