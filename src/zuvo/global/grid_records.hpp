// Records of the grid of phase constitutions: the site-fraction set of a
// phase grid, the phase grid with its energies, mole fractions and point
// marks, and the system grid that holds one phase grid per phase index.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/types.hpp"

namespace vn::grid {

// A real matrix stored column after column, addressed from (1, 1).
struct realmatrix_t {
  i64 rows = 0;
  i64 cols = 0;
  std::vector<double> v;

  void resize(i64 r, i64 c) {
    rows = r;
    cols = c;
    v.assign(static_cast<std::size_t>(r * c), 0.0);
  }
  double& operator()(i64 r, i64 c) { return v[static_cast<std::size_t>((c - 1) * rows + r - 1)]; }
  double operator()(i64 r, i64 c) const {
    return v[static_cast<std::size_t>((c - 1) * rows + r - 1)];
  }
  double* column(i64 c) { return v.data() + (c - 1) * rows; }
  const double* column(i64 c) const { return v.data() + (c - 1) * rows; }
};

struct sitefractions_t {
  i64 nsubl = 0;         // sublattices as the equilibrium data counts them
  std::vector<i64> ncl;  // constituents per sublattice, suspended ones left out
  i64 ndiv = 0;          // divisions the points were made with
  realmatrix_t y;        // one column per point, every constituent of the phase
};

// The record from which the energies of every point are formed again
// after a change of T or P (grid_energy_batch.hpp).
struct GridEnergyBatch;

struct phasegrid_t {
  i64 noPoints = 0;
  i64 phaseIndex = 0;
  std::string phaseName = std::string(24, ' ');
  i64 capacity = 0;
  std::vector<double> energies;  // G per mole of atoms / RT
  realmatrix_t molefractions;    // elements (vacancy not counted) x points
  std::unique_ptr<sitefractions_t> sitefractions;
  // Two one-byte marks per point, point after point: row 1 the point is
  // invalid, row 2 the lowest-hyperplane search has excluded it.
  std::vector<std::uint8_t> pointflags;
  double minatoms = 0.0;
  double temperature = 0.0;
  double pressure = 0.0;
  i64 stic = 0;
  i64 noch = 0;
  i64 mnrgpt = 0;
  i64 gesstamp = 0;
  // Constituent numbers (ascending) suspended when the points were made.
  std::optional<std::vector<i64>> suspended;
  // Made with the points' energies; null or unusable: point by point.
  std::shared_ptr<GridEnergyBatch> batch;

  // Whether neither mark of point p is set, read from `marks`, the marks'
  // storage (pointflags.data()), which a loop over the points keeps at hand.
  static bool unmarked(const std::uint8_t* marks, i64 p) {
    return (marks[2 * (p - 1)] | marks[2 * p - 1]) == 0;
  }
  // Mark 1 of point p, and both marks set, in the same storage.
  static bool invalid_at(const std::uint8_t* marks, i64 p) { return marks[2 * (p - 1)] != 0; }
  static void set_marks(std::uint8_t* marks, i64 p, bool invalid_mark, bool excluded_mark) {
    marks[2 * (p - 1)] = invalid_mark ? 1 : 0;
    marks[2 * p - 1] = excluded_mark ? 1 : 0;
  }
  bool invalid(i64 p) const { return pointflags[static_cast<std::size_t>(2 * (p - 1))] != 0; }
  bool excluded(i64 p) const { return pointflags[static_cast<std::size_t>(2 * p - 1)] != 0; }
  void set_flags(i64 p, bool invalid_mark, bool excluded_mark) {
    pointflags[static_cast<std::size_t>(2 * (p - 1))] = invalid_mark ? 1 : 0;
    pointflags[static_cast<std::size_t>(2 * p - 1)] = excluded_mark ? 1 : 0;
  }
};

struct systemgrid_t {
  std::vector<std::unique_ptr<phasegrid_t>> phases;  // entry k: phase index k + 1
};

}  // namespace vn::grid
