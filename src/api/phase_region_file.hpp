// The phase-region file reader: a text file that lists, for every
// two-phase region of an isobaric two-component diagram, its phases and its
// two boundary lines, plus the invariant lines, becomes an EXP file of
// filled single-phase fields. The boundary lines are regrouped by phase,
// chained into outlines, closed against the frame of the diagram
// (composition 0 to 1 across, temperature up) and written as one filled
// block per outline with a legend entry, the invariants drawn on top.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/types.hpp"

namespace vn {

namespace phase_regions {

struct Point {
  double x = 0.0;
  double y = 0.0;
};

// One boundary line of a region as read: the region's record, which
// boundary of it (1 or 2) and its points.
struct BoundaryLine {
  i64 record = 0;
  i64 region = 0;  // index into the regions read
  i64 boundary = 0;
  i64 phase = 0;
  std::vector<Point> points;
  i64 mark = 1;  // +1 forwards, -1 backwards (in an outline: how it is run through)
  bool chained = false;
};

// A chain of boundary lines of one phase: each entry the line and whether
// it is run through forwards.
struct LineChain {
  std::vector<std::pair<i64, bool>> lines;
};

// An outline after flattening: its points, its first line's record, where
// its run starts in its phase's coordinate list, its end directions.
struct Outline {
  i64 phase = 0;
  i64 record = 0;
  i64 line_record = 0;
  i64 first = 0;
  std::vector<Point> points;
  Point first_direction;
  Point last_direction;
  bool has_direction = false;
};

}  // namespace phase_regions

// Reads the phase-region text file and writes the EXP file: 0, or the code
// of the error that abandoned the conversion (unreadable input, a table
// overflow, a phase-region text the outlines cannot be built from).
i64 cfpprw(std::string_view input_file, std::string_view output_file);
// The points of an outline, line by line in chain order, each line
// forwards or backwards as the chain runs through it; the outline's end
// directions are set from them.
void xyt(const std::vector<phase_regions::BoundaryLine>& lines,
         const phase_regions::LineChain& chain, phase_regions::Outline& outline);
// Called on entry of cfpprw; does nothing.
void blaj();

}  // namespace vn
