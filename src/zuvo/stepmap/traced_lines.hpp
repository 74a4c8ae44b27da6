// The lines that the tie-line tracer has stored in one MAP, kept in memory
// so that a start point lying on one of them is not traced again: the
// start points of a mesh of initial equilibria fall many times into the
// same phase region, and each would otherwise trace that region's line
// once more.
#pragma once

#include <cstddef>
#include <vector>

#include "support/types.hpp"

namespace vn {

// One stored line: its phase set and, for each point, the values that fix
// the equilibrium on the line (temperature, pressure and the components'
// chemical potentials, then the site fractions of the phases of the set,
// whichever composition set of a phase holds them).
struct TracedLine {
  std::vector<i64> phases;  // the phase of each record of status 1 or 3, in order
  std::vector<double> values;
  std::size_t width = 0;
  std::size_t potentials = 0;  // the first values of a point that are potentials
  std::size_t size() const { return width == 0 ? 0 : values.size() / width; }
};

struct TracedLines {
  std::vector<TracedLine> lines;
  // Lines taken from buffers that have since gone to the store file; the
  // lines after them are those of the store workspace as it is now.
  std::size_t kept = 0;
  // Regions at the head of the store workspace that an earlier STEP or MAP
  // left there: they are not lines of this MAP.
  i64 foreign = 0;
  void clear() {
    lines.clear();
    kept = 0;
    foreign = 0;
  }
};

// Empties the record at the start of a MAP and marks the regions now in
// `store` as not this MAP's.
void start_traced_lines(TracedLines& traced, Ws store);

// Takes the lines of the regions of `store` that are not suspended, for
// the current equilibrium of `w`. With
// `written` the store workspace is about to go to the store file and be
// emptied, so its lines are kept for the rest of the MAP; otherwise they
// replace those taken from it before.
void note_traced_lines(TracedLines& traced, Ws store, Ws w, bool written);

// Whether the current equilibrium of `w` lies on a noted line of its own
// phase set, between two of its points and at neither of its ends: the
// points of that line around it were traced through it, so a line started
// here follows points already stored. A point at an end (the other half of
// a start point whose first half began there) is not on the line.
bool on_traced_line(const TracedLines& traced, Ws w);

}  // namespace vn
