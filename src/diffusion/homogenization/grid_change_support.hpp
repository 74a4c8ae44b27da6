// Small pieces shared by the routines that change a cell's grid: the span
// of a finite volume between its two faces, the slab volume between two
// positions, the walks over a run's cells and regions, the subregion of a
// given number and the recomputation of a volume's totals and fractions
// from its moles.
#pragma once

#include <utility>
#include <vector>

#include "support/types.hpp"

namespace vn {

// The position of a surface: that of the first entry of its boundary-point
// list; 0 for a surface without one.
double hom_surface_position(Ws iw, i64 surface);

// A volume between its two faces. `upper_first` is true for a volume whose
// face and neighbour lists hold the upper side in entry 1 (index 0);
// `lower` and `upper` are the 0-based indices of its lower and upper entry.
struct HomVolumeSpan {
  double lo = 0.0;
  double hi = 0.0;
  bool upper_first = false;
  i64 lower = 0;
  i64 upper = 1;
  double width() const { return hi - lo; }
};
HomVolumeSpan hom_volume_span(Ws iw, i64 volume);

// The size of the slab from a to b: planar b - a, cylindrical (b^2 - a^2)/2,
// spherical (b^3 - a^3)/3; with molar volumes the true volume (factors pi
// and 4 pi / 3 instead of 1/2 and 1/3).
double hom_slab_size(double a, double b, i64 geometry, bool molar);
// The area of a surface at x (1 planar; x, x^2 or 2 pi x, 4 pi x^2).
double hom_area_at(double x, i64 geometry, bool molar);

// The cells of a run: each diffusion cell of the current time step with the
// homogenization cell record it belongs to, in chain order.
std::vector<std::pair<i64, i64>> hom_cell_pairs(Ws iw, i64 root);
// The cell grid record of a homogenization cell record; 0 for no cell or a
// cell without geometry.
i64 hom_cell_grid(Ws iw, i64 cell);
// The region chain records of a diffusion cell that hold a region
// definition, lowest first (the closing record left out).
std::vector<i64> hom_cell_links(Ws iw, i64 dcell);
// Their region definition records.
std::vector<i64> hom_cell_regions(Ws iw, i64 dcell);

// The subregion of the cell grid's chain whose number is `number`, or 0.
i64 hom_subregion_numbered(Ws iw, i64 first_subregion, i64 number);
// The same over the subregions of a cell grid record.
i64 hom_grid_subregion(Ws iw, i64 grid, i64 number);

// The nph phase-set flags of a subregion (1 = the pair is present).
std::vector<i64> hom_phase_set(Ws iw, i64 subregion, i64 nph);

// In the list of n record addresses at `list`, the first entry `from`
// becomes `to`; false when no entry is `from`.
bool hom_replace_entry(Ws iw, i64 list, i64 n, i64 from, i64 to);

// n reals of the workspace from word `at` on (zeros where `at` is 0, none
// for n below 1), and back (nothing stored where `at` is 0).
std::vector<double> hom_load_reals(Ws iw, i64 at, i64 n);
void hom_store_reals(Ws iw, i64 at, const std::vector<double>& values);

// Word 10 = the sum of the moles, word 11 the mole fractions, word 12 the
// u-fractions on the system's substitutional flags.
void hom_refresh_amounts(Ws iw, i64 system, i64 volume);

}  // namespace vn
