// Pieces shared by the grid changes of a homogenization cell.
#include "diffusion/homogenization/grid_change_support.hpp"

#include <numbers>
#include <vector>

#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/homogenization/amount_limits.hpp"
#include "diffusion/homogenization/solver_records.hpp"
#include "support/support.hpp"

namespace vn {

// Reads and updates the linked records of a homogenization cell's grid through typed views over
// the integer workspace iw. Surface positions come from the grid points, and the volume span is
// built on them, while the slab and area formulas work on plain numbers. The cell, link and region
// walks return record addresses in vectors, so a caller can loop over them without following the
// chains again. Totals and fractions are stored values derived from the moles, so
// hom_refresh_amounts has to run after a volume's moles change.
double hom_surface_position(Ws iw, i64 surface) {
  const i64 points = RecordView<HomFaceRecord>(iw, surface)[hface::kGridPoints];
  if (points <= 0 || iw[points] <= 0) return 0.0;
  return RecordView<HomGridPointRecord>(iw, iw[points])[hgridpt::kCoordinate];
}

HomVolumeSpan hom_volume_span(Ws iw, i64 volume) {
  const i64 faces = RecordView<HomVolumeRecord>(iw, volume)[hvol::kFaces];
  const double p1 = hom_surface_position(iw, iw[faces]);
  const double p2 = hom_surface_position(iw, iw[faces + hvol::kUpperSlot]);
  HomVolumeSpan span;
  // Faces at 5 and 2 give upper_first true, lo 2, hi 5, lower 1 and upper 0. Equal positions count
  // as lower first.
  span.upper_first = p1 > p2;
  span.lo = span.upper_first ? p2 : p1;
  span.hi = span.upper_first ? p1 : p2;
  span.lower = span.upper_first ? 1 : 0;
  span.upper = 1 - span.lower;
  return span;
}

double hom_slab_size(double a, double b, i64 geometry, bool molar) {
  constexpr double kPi = std::numbers::pi;
  if (geometry == 0) return b - a;
  // The result is signed, so b below a gives a negative size. From 1 to 2 a cylinder gives 1.5, or
  // 3 pi with molar volumes.
  if (geometry == 1) return (b * b - a * a) * (molar ? kPi : 0.5);
  return (b * b * b - a * a * a) * (molar ? 4.0 * kPi / 3.0 : 1.0 / 3.0);
}

double hom_area_at(double x, i64 geometry, bool molar) {
  constexpr double kPi = std::numbers::pi;
  // Each area is the derivative of hom_slab_size with respect to its upper end, for the same
  // geometry and molar flag. The factors in the two functions must therefore change together.
  if (geometry == 0) return 1.0;
  if (geometry == 1) return molar ? 2.0 * kPi * x : x;
  return molar ? 4.0 * kPi * x * x : x * x;
}

std::vector<std::pair<i64, i64>> hom_cell_pairs(Ws iw, i64 root) {
  std::vector<std::pair<i64, i64>> pairs;
  const i64 step = MainView(iw, iw[dws::kMainRecord])[mainrec::kCurrentTimeStep];
  const i64 cell_set = RecordView<HomRootRecord>(iw, root)[hroot::kCellSet];
  i64 cell = RecordView<HomCellSetRecord>(iw, cell_set)[hcellset::kFirstCell];
  for (const i64 dcell : chain<DiffusionRecord>(iw, TimeStepView(iw, step)[tsrec::kFirstCell])) {
    // The two chains are matched by position alone. The walk ends with the shorter one, and
    // diffusion cells beyond it get no pair.
    if (cell <= 0) break;
    pairs.emplace_back(dcell, cell);
    cell = RecordView<HomCellRecord>(iw, cell)[hcell::kNext];
  }
  return pairs;
}

i64 hom_cell_grid(Ws iw, i64 cell) {
  if (cell <= 0) return 0;
  const i64 geometry = RecordView<HomCellRecord>(iw, cell)[hcell::kGeometry];
  return geometry > 0 ? i64(RecordView<HomCellGeometryRecord>(iw, geometry)[hcellgeom::kGrid]) : 0;
}

std::vector<i64> hom_cell_links(Ws iw, i64 dcell) {
  std::vector<i64> links;
  for (const i64 l : chain<DiffusionRecord>(iw, CellView(iw, dcell)[cellrec::kFirstLink])) {
    // The first record without a region ends the walk instead of being skipped, so the result is
    // the unbroken run at the start of the chain.
    if (LinkView(iw, l)[linkrec::kRegion] <= 0) break;
    links.push_back(l);
  }
  return links;
}

std::vector<i64> hom_cell_regions(Ws iw, i64 dcell) {
  std::vector<i64> regions;
  for (const i64 l : hom_cell_links(iw, dcell)) regions.push_back(LinkView(iw, l)[linkrec::kRegion]);
  return regions;
}

i64 hom_subregion_numbered(Ws iw, i64 first_subregion, i64 number) {
  for (const i64 r : chain<HomSubregionRecord>(iw, first_subregion))
    if (RecordView<HomSubregionRecord>(iw, r)[hsubregion::kNumber] == number) return r;
  return 0;
}

i64 hom_grid_subregion(Ws iw, i64 grid, i64 number) {
  return hom_subregion_numbered(
      iw, RecordView<HomCellGridRecord>(iw, grid)[hcellgrid::kFirstSubregion], number);
}

std::vector<i64> hom_phase_set(Ws iw, i64 subregion, i64 nph) {
  std::vector<i64> f(static_cast<std::size_t>(nph), 0);
  const i64 at = RecordView<HomSubregionRecord>(iw, subregion)[hsubregion::kPhasesPresent];
  // Any word other than 1 becomes 0, and a subregion without a flag array gives all zeros, so two
  // sets can be compared entry by entry.
  for (i64 j = 0; j < nph && at > 0; ++j) f[j] = iw[at + j] == 1 ? 1 : 0;
  return f;
}

bool hom_replace_entry(Ws iw, i64 list, i64 n, i64 from, i64 to) {
  for (i64 k = 0; k < n; ++k)
    if (iw[list + k] == from) {
      // Later entries equal to `from` stay as they are.
      iw[list + k] = to;
      return true;
    }
  return false;
}

std::vector<double> hom_load_reals(Ws iw, i64 at, i64 n) {
  // A negative n is cut to 0 before the cast, which would otherwise turn it into a huge unsigned
  // length.
  std::vector<double> v(static_cast<std::size_t>(n > 0 ? n : 0), 0.0);
  if (n > 0 && at > 0) loadrn(n, iw.at(at), v.data());
  return v;
}

void hom_store_reals(Ws iw, i64 at, const std::vector<double>& values) {
  if (at > 0 && !values.empty()) storrn(static_cast<i64>(values.size()), iw.at(at), values.data());
}

void hom_refresh_amounts(Ws iw, i64 system_at, i64 volume) {
  const RecordView<HomSystemRecord> system(iw, system_at);
  const RecordView<HomVolumeRecord> vol(iw, volume);
  const i64 nel = system[hsys::kElements];
  std::vector<double> moles(static_cast<std::size_t>(nel));
  std::vector<double> out(static_cast<std::size_t>(nel));
  loadrn(nel, iw.at(vol[hvol::kMoles]), moles.data());
  double total = 0.0;
  for (const double m : moles) total += m;
  vol[hvol::kTotalMoles] = total;
  mrxnn2x(1, nel, moles.data(), out.data());
  // The mole fractions must be stored here, because the u-fraction call below writes into the same
  // buffer.
  storrn(nel, iw.at(vol[hvol::kMoleFractions]), out.data());
  mrxnn2u(1, nel, moles.data(), out.data(), iw.at(system[hsys::kSubstitutional]));
  storrn(nel, iw.at(vol[hvol::kUFractions]), out.data());
}

}  // namespace vn
