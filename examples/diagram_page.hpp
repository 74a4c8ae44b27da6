// A diagram on the plotting library's main road: the frame fixed by origin
// and lengths, an axis pair with ticks, labels and titles, a curve marked
// with symbols, a filled and a hatched polygon and the contours of a hill.
// The page must be open; the text mode is 0 for stroke text, 1 for the
// PostScript fonts or 2 for the LaserJet's fonts.
#pragma once

#include <cmath>
#include <vector>

#include "plot/plot.hpp"

namespace vn_example {

// The curve of the diagram: y = x^2 at x = 0, 1, ..., 10.
inline double diagram_curve(double x) { return x * x; }

inline void draw_diagram(vn::i64 text_mode) {
  vn::postps.text_mode = text_mode;
  // Helvetica, the LaserJet's CG Times (widths built in), or the built-in
  // stroke font.
  vn::i64 status = 0;
  vn::gsfont(text_mode == 1 ? 9 : text_mode == 2 ? 21 : 1, status);
  double xorg = 3, yorg = 3;
  vn::mapfix(xorg, 12, yorg, 9, 0.35, 0.2);
  double xmin = 0, xmax = 10, ymin = 0, ymax = 100;
  const double pfx[2] = {-999, -999};
  vn::mapit(xmin, xmax, ymin, ymax, "Distance x", "Amount", "A diagram", 0, "", "", pfx);

  std::vector<double> x(11), y(11);
  for (int k = 0; k <= 10; ++k) {
    x[static_cast<std::size_t>(k)] = k;
    y[static_cast<std::size_t>(k)] = diagram_curve(k);
  }
  vn::curve(x.data(), y.data(), 11, 2, 0.3, 2);

  // A filled triangle and a hatched square, given in world values.
  const double triangle[3][2] = {{1, 70}, {3, 70}, {2, 90}};
  double px[4], py[4], tx[4], ty[4];
  for (int k = 0; k < 3; ++k) vn::dscle(triangle[k][0], triangle[k][1], px[k], py[k]);
  vn::gsfill(px, py, 3, tx, ty);
  const double sx[4] = {6, 8, 8, 6}, sy[4] = {60, 60, 80, 80};
  double xw[4], yw[4];
  vn::hatch(sx, sy, 4, 45.0, 0.2, 1 + 2, xw, yw);

  // Contours of a hill round (7, 30).
  constexpr vn::i64 nx = 21, ny = 21;
  std::vector<double> z(static_cast<std::size_t>(nx * ny));
  std::vector<vn::i64> mark(static_cast<std::size_t>(nx * ny));
  for (vn::i64 j = 0; j < ny; ++j)
    for (vn::i64 i = 0; i < nx; ++i) {
      const double wx = 10.0 * static_cast<double>(i) / (nx - 1), wy = 100.0 * static_cast<double>(j) / (ny - 1);
      z[static_cast<std::size_t>(i + j * nx)] = std::exp(-((wx - 7) * (wx - 7) + (wy - 30) * (wy - 30) / 100.0) / 4.0);
    }
  const double levels[3] = {0.2, 0.5, 0.8};
  vn::gsltyp(2);
  vn::contor(z.data(), nx, mark.data(), nx, ny, 0, 10, 0, 100, 3, levels, 0);
  vn::gsltyp(1);
  vn::postps.text_mode = 0;
}

}  // namespace vn_example
