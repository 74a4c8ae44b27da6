/*
 * Traces level lines through a grid by walking from cell to cell and interpolating where a cell
 * side crosses the level. contor offers grid segments as starting points, ring by ring inwards,
 * and look follows a line from each one that qualifies. The helpers share the current segment
 * through contr, so newp has to set its far end before segmnt or zpnt is called. The mark array
 * remembers crossed segments and keeps a line from being traced twice.
 */
#include "plot/contours.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "plot/pen.hpp"
#include "plot/world_mapping.hpp"
#include "support/text.hpp"

namespace vn {

ContrBlock contr;

namespace {

// Indexed from 0 in the order +j, +i, -j, -i, one less than the direction numbers 1 to 4.
constexpr i64 kDeltaI[4] = {0, 1, 0, -1};
constexpr i64 kDeltaJ[4] = {1, 0, -1, 0};
// New direction after a crossing found at step number D (rows D = 2, 3, 4)
// going in direction d (columns).
constexpr i64 kTurn[3][4] = {{4, 1, 2, 3}, {1, 2, 3, 4}, {2, 3, 4, 1}};

double value(const double* z, i64 idim, i64 i, i64 j) { return z[(i - 1) + (j - 1) * idim]; }

// Marks are packed with leading dimension nx, whereas z uses idim, so the two offsets differ when
// idim is larger than nx.
i64& mark_of(i64* mark, i64 nx, i64 i, i64 j) { return mark[(i - 1) + (j - 1) * nx]; }

// Hands a contour point on: drawn, or written as a move or draw line.
void emit(double x, double y, bool first, i64 iunit) {
  if (iunit > 0) {
    unit_write_line(iunit, concat({" ", fmt_f(x, 10, 5), " ", fmt_f(y, 10, 5), first ? " MWA " : " DWA "}));
    return;
  }
  double px = 0, py = 0;
  dscle(x, y, px, py);
  if (first)
    gsmove(px, py);
  else
    gsdraw(px, py);
}

// Marks the current segment; false when it was already traced.
bool mark_segment(i64* mark, i64 nx) {
  i64 is = 0, js = 0, kind = 0;
  segmnt(is, js, kind);
  i64& word = mark_of(mark, nx, is, js);
  if ((word & kind) != 0) return false;
  word |= kind;
  return true;
}

bool segment_marked(const i64* mark, i64 nx) {
  i64 is = 0, js = 0, kind = 0;
  segmnt(is, js, kind);
  return (mark[(is - 1) + (js - 1) * nx] & kind) != 0;
}

}  // namespace

void contor(const double* z, i64 idim, i64* mark, i64 nx, i64 ny, double xmin, double xmax, double ymin,
            double ymax, i64 nlev, const double* levels, i64 iunit) {
  contr.nx = nx;
  contr.ny = ny;
  contr.xmin = xmin;
  contr.x_range = xmax - xmin;
  contr.ymin = ymin;
  contr.y_range = ymax - ymin;
  if (nx < 2 || ny < 2) return;
  // The rings shrink to the middle of the shorter side: nx = 5 and ny = 4 give min(3, 2.5), hence
  // 2 rings.
  const auto rings = static_cast<i64>(std::trunc(std::min(nx * 0.5 + 0.5, ny * 0.5 + 0.5)));
  for (i64 l = 0; l < nlev; ++l) {
    // Marks belong to one level; left in place they would suppress lines of the next level on the
    // same segments.
    std::fill(mark, mark + nx * ny, 0);
    contr.level = levels[l];
    for (i64 k = 1; k <= rings; ++k) {
      for (i64 j = k; j <= ny - k; ++j) look(z, k, j, 1, mark, idim, nx, iunit);
      for (i64 i = k; i <= nx - k; ++i) look(z, i, ny - k + 1, 2, mark, idim, nx, iunit);
      for (i64 j = ny - k + 1; j >= k + 1; --j) look(z, nx - k + 1, j, 3, mark, idim, nx, iunit);
      for (i64 i = nx - k + 1; i >= k + 1; --i) look(z, i, k, 4, mark, idim, nx, iunit);
    }
  }
}

void look(const double* z, i64 i, i64 j, i64 dir, i64* mark, i64 idim, i64 nx, i64 iunit) {
  const double level = contr.level;
  contr.i1 = i;
  contr.j1 = j;
  i64 d = dir;
  newp(1, d);
  // A line starts only where the values fall from above the level to it or below, which gives the
  // walk one fixed sense. The opposite sense is rejected here.
  if (!(value(z, idim, contr.i1, contr.j1) > level && level >= value(z, idim, contr.i2, contr.j2))) return;
  // The starting segment is tested but not marked, so a closed line can come back to it and draw
  // its closing point before it meets a marked segment.
  if (segment_marked(mark, nx)) return;
  double x = 0, y = 0;
  zpnt(x, y, z, idim);
  emit(x, y, true, iunit);
  contr.i1 = contr.i2;
  contr.j1 = contr.j2;
  // Step 1 was the side just crossed; steps 2, 3 and 4 go round the other three sides of the cell.
  i64 step = 2;
  for (i64 n = 1; n <= 10 * contr.ny; ++n) {
    newp(step, d);
    // A neighbour outside the grid means the line has reached the border, so an open line ends
    // here.
    if (contr.i2 < 1 || contr.i2 > contr.nx || contr.j2 < 1 || contr.j2 > contr.ny) return;
    const double a = value(z, idim, contr.i1, contr.j1), b = value(z, idim, contr.i2, contr.j2);
    // A side with a missing value counts as not crossed. The walk moves on to the next corner, and
    // ends when none of the three sides offers an exit.
    if (srnone(a) || srnone(b) || (a < level) == (b < level)) {
      contr.i1 = contr.i2;
      contr.j1 = contr.j2;
      if (++step > 4) return;
      continue;
    }
    if (!mark_segment(mark, nx)) return;
    zpnt(x, y, z, idim);
    emit(x, y, false, iunit);
    // The near corner (i1, j1) stays put while d becomes the direction from the far corner to it,
    // so the next three steps go round the cell beyond the crossed side.
    d = kTurn[step - 2][d - 1];
    step = 2;
  }
}

void newp(i64 d, i64 dir) {
  const i64 k = (dir + d + 2) % 4;
  contr.i2 = contr.i1 + kDeltaI[k];
  contr.j2 = contr.j1 + kDeltaJ[k];
}

void segmnt(i64& is, i64& js, i64& kind) {
  is = std::min(contr.i1, contr.i2);
  js = std::min(contr.j1, contr.j2);
  // With the lower corner as base, a segment gets the same word and bit from whichever end it is
  // walked; the values 1 and 2 let both kinds share a word.
  kind = contr.i1 == contr.i2 ? 2 : 1;
}

void zpnt(double& x, double& y, const double* z, i64 idim) {
  const double z1 = value(z, idim, contr.i1, contr.j1), z2 = value(z, idim, contr.i2, contr.j2);
  // Equal end values would divide by zero, so the near end is taken. With z1 = 2, z2 = 6 and level
  // 3, f is 0.25; between i = 3 and 4 of 11 columns over 0 to 10, x is 2.25.
  const double f = z1 == z2 ? 0.0 : (contr.level - z1) / (z2 - z1);
  const auto i1 = static_cast<double>(contr.i1), j1 = static_cast<double>(contr.j1);
  x = contr.xmin + (i1 + f * (static_cast<double>(contr.i2) - i1) - 1.0) * contr.x_range / static_cast<double>(contr.nx - 1);
  y = contr.ymin + (j1 + f * (static_cast<double>(contr.j2) - j1) - 1.0) * contr.y_range / static_cast<double>(contr.ny - 1);
}

// The tolerance takes in values strictly between -2e-37 and 0, so an ordinary 0 still counts as a
// value.
bool srnone(double z) { return std::fabs(z + 1e-37) < 1e-37; }

}  // namespace vn
