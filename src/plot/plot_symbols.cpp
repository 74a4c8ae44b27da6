/*
 * Draws plot symbols from three sources: a table of pen strokes for figures 1 to 19, computed
 * ellipses for figure 20, and shapes computed around a centre for numbers from 100 on. symbol
 * picks the source; symsol shares the geometric numbers out among outline polygons, symsqu, symcir
 * and partly_filled, then puts the pen on the centre. The symbol's place is no argument: it is
 * read from the pen position gcvpos, so it has to be taken before the first stroke. Outlines go
 * through gspoly, filled areas through gsfill.
 */
#include "plot/plot_symbols.hpp"

#include <array>
#include <cmath>

#include "plot/pen.hpp"
#include "plot/polygon_fill.hpp"

namespace vn {

namespace {

// Start of each stroke figure 1-19 in the value stream (1-based), and the
// end mark.
constexpr std::array<i64, 20> kFigureStart = {1,   11,  25,  37,  47,  57,  67,  83,  93,  113,
                                              127, 139, 149, 169, 189, 215, 229, 241, 285, 289};
// Both commands lie above 1000 while no coordinate in the table exceeds 1.3 in size, which is how
// stroke_figure tells them apart. A command takes one slot of the stream, a point two.
constexpr double kPenUp = 1002, kPenDown = 1003;
constexpr double U = kPenUp, D = kPenDown;

// Each figure: its start point, then points, with pen commands in between.
constexpr std::array<double, 288> kStrokes = {
    // 1 triangle apex up
    0, 0, 0, 0.666667, -0.5, -0.333333, 0.5, -0.333333, 0, 0.666667,
    // 2 square
    0, 0, 0, 0.5, -0.5, 0.5, -0.5, -0.5, 0.5, -0.5, 0.5, 0.5, 0, 0.5,
    // 3 diamond
    0, 0, 0, 0.6, -0.6, 0, 0, -0.6, 0.6, 0, 0, 0.6,
    // 4 hourglass
    0.5, 0.5, -0.5, -0.5, 0.5, -0.5, -0.5, 0.5, 0.5, 0.5,
    // 5 triangle apex down
    0, 0, 0, -0.666667, -0.5, 0.333333, 0.5, 0.333333, 0, -0.666667,
    // 6 plus
    0, 0.5, 0, -0.5, U, -0.5, 0, D, 0.5, 0,
    // 7 six-armed asterisk
    0, 0.5, 0, -0.5, U, 0.433, 0.25, D, -0.433, -0.25, U, 0.433, -0.25, D, -0.433, 0.25,
    // 8 cross
    0.6, 0.6, -0.6, -0.6, U, -0.6, 0.6, D, 0.6, -0.6,
    // 9 octagon
    0, 0, 0, 0.5, -0.35, 0.35, -0.5, 0, -0.35, -0.35, 0, -0.5, 0.35, -0.35, 0.5, 0, 0.35, 0.35, 0, 0.5,
    // 10 pentagram
    0, 0, 0, 0.7, -0.5, -0.5, 0.7, 0.25, -0.7, 0.25, 0.5, -0.5, 0, 0.7,
    // 11 Y
    0, -0.5, 0, 0, 0.433, 0.433, U, 0, 0, D, -0.433, 0.433,
    // 12 bow tie
    0.5, 0.5, 0.5, -0.5, -0.5, 0.5, -0.5, -0.5, 0.5, 0.5,
    // 13 crossed chevrons
    0.4, 0.5, -0.25, 0, 0.4, -0.5, U, -0.4, 0.5, D, 0.25, 0, -0.4, -0.5, U, 0, 0, D, 0, 0.15,
    // 14 eight-pointed star
    0, 0, 0, 0.5, 0.35, -0.35, -0.5, 0, 0.35, 0.35, 0, -0.5, -0.35, 0.35, 0.5, 0, -0.35, -0.35, 0, 0.5,
    // 15 four wedges
    0, 0, -0.1, 0.5, 0.1, 0.5, 0, 0, 0.5, 0.1, 0.5, -0.1, 0, 0, 0.1, -0.5, -0.1, -0.5, 0, 0, -0.5, -0.1,
    -0.5, 0.1, 0, 0,
    // 16 pentagon
    0, 0, 0, 0.5, 0.475, 0.155, 0.294, -0.405, -0.294, -0.405, -0.476, 0.155, 0, 0.5,
    // 17 inverted Y
    0, 0.5, 0, 0, -0.433, -0.433, U, 0, 0, D, 0.433, -0.433,
    // 18 nested triangles
    -0.087, 0.05, 0, 1, 0.87, -0.5, -0.87, -0.5, 0, 1, 0, 1.3, 1.13, -0.65, 0.87, -0.5, 1.13, -0.65, -1.13,
    -0.65, -0.87, -0.5, -1.13, -0.65, 0, 1.3, 0, 1, 0.087, 0.05, 0.87, -0.5, 0, -0.1, -0.87, -0.5, -0.087,
    0.05, 0.087, 0.05, 0, -0.1, -0.087, 0.05,
    // 19 dot
    0, 0, 0, 0};

constexpr double kDegree = 57.29578;

struct Centre {
  double x, y, h;
};

// Size -2 with the pen at (3, 4) gives h = 1 and the centre (4, 5); size 2 keeps the centre at (3,
// 4).
Centre centre_of(double size) {
  const double h = std::fabs(size) / 2.0;
  Centre c{gcvpos.x, gcvpos.y, h};
  if (size < 0) {
    c.x += h;
    c.y += h;
  }
  return c;
}

// Takes n from 1 to 19 unchecked; symbol sees to that. Figure n runs from its entry in
// kFigureStart up to the next one, so figure 2 has values 11 to 24 of the stream, indices 10 to 23
// here.
void stroke_figure(i64 n, double size) {
  const double x0 = gcvpos.x, y0 = gcvpos.y;
  const auto begin = static_cast<std::size_t>(kFigureStart[static_cast<std::size_t>(n - 1)] - 1);
  const auto end = static_cast<std::size_t>(kFigureStart[static_cast<std::size_t>(n)] - 1);
  // The sign of size is kept, so a negative one turns the figure half round the pen: offset (0,
  // 0.5) with size -2 lands 1 cm below it.
  gsmove(x0 + kStrokes[begin] * size, y0 + kStrokes[begin + 1] * size);
  bool down = true;
  for (std::size_t k = begin + 2; k < end;) {
    if (kStrokes[k] > 1000) {
      down = kStrokes[k] == kPenDown;
      ++k;
      continue;
    }
    const double x = x0 + kStrokes[k] * size, y = y0 + kStrokes[k + 1] * size;
    if (down)
      gsdraw(x, y);
    else
      gsmove(x, y);
    k += 2;
  }
  gsmove(x0, y0);
}

// Figure 20: three ellipses and two vertical strokes.
void figure_twenty(double size) {
  const double x0 = gcvpos.x, y0 = gcvpos.y;
  // Each row holds the half-width, half-height and upward shift of one ellipse. Only the shift
  // already contains size: size 1.4 raises the small ellipse by 0.6 cm.
  const double passes[3][3] = {{0.5, 0.3, 0}, {0.35, 0.3, 0}, {0.0625, 0.0375, 0.6 * size / 1.4}};
  for (const auto& pass : passes) {
    const double a = pass[0], b = pass[1];
    const double xc = x0, yc = y0 + pass[2];
    std::array<double, 10> qx{}, qy{};
    for (int k = 0; k < 10; ++k) {
      // Points are taken at polar angles of 0 to 90 degrees by solving the ellipse equation for x
      // with y = t * x. The factor makes 90 degrees 1.570795, just short of half pi, so the
      // tangent stays finite at about 750000 and the last point falls practically on the top of
      // the ellipse.
      const double t = std::tan(10.0 * k * 0.017453277777777776);
      qx[static_cast<std::size_t>(k)] = std::sqrt(a * a / ((a * a) / (b * b) * t * t + 1.0)) * size;
      qy[static_cast<std::size_t>(k)] = t * qx[static_cast<std::size_t>(k)];
    }
    std::array<double, 37> xs{}, ys{};
    std::size_t p = 0;
    // The quarter is mirrored into the other three, counter-clockwise. Each later loop leaves out
    // the point it shares with the loop before, which gives 10 + 9 + 9 + 9 = 37; the last point is
    // the first again.
    for (int k = 0; k <= 9; ++k, ++p) xs[p] = xc + qx[static_cast<std::size_t>(k)], ys[p] = yc + qy[static_cast<std::size_t>(k)];
    for (int k = 8; k >= 0; --k, ++p) xs[p] = xc - qx[static_cast<std::size_t>(k)], ys[p] = yc + qy[static_cast<std::size_t>(k)];
    for (int k = 1; k <= 9; ++k, ++p) xs[p] = xc - qx[static_cast<std::size_t>(k)], ys[p] = yc - qy[static_cast<std::size_t>(k)];
    for (int k = 8; k >= 0; --k, ++p) xs[p] = xc + qx[static_cast<std::size_t>(k)], ys[p] = yc - qy[static_cast<std::size_t>(k)];
    gspoly(xs.data(), ys.data(), 37);
  }
  for (double side : {0.02, -0.02}) {
    const double xs[2] = {x0 + side * size, x0 + side * size};
    const double ys[2] = {y0 + 0.3 * size, y0 - 0.3 * size};
    gspoly(xs, ys, 2);
  }
}

// The device coordinates that gsfill stores are dropped here. The 38 places bound n; the largest
// polygon in use is the disc with 33 points.
void fill(const double* x, const double* y, i64 n) {
  std::array<double, 38> tx{}, ty{};
  gsfill(x, y, n, tx.data(), ty.data());
}

// Points at start + k*step degrees (k = 1..n) with radius h for odd k and
// `even` for even k.
i64 star(const Centre& c, i64 n, double start, double step, double even, double* x, double* y) {
  // Counting from 1 puts the first vertex one step past start: start 54 with step 36 sets the
  // pentagram's first long point at 90 degrees, straight up. With even equal to h the polygon is
  // regular.
  for (i64 k = 1; k <= n; ++k) {
    const double a = (start + static_cast<double>(k) * step) / kDegree;
    const double r = k % 2 == 1 ? c.h : even;
    x[k - 1] = c.x + r * std::cos(a);
    y[k - 1] = c.y + r * std::sin(a);
  }
  return n;
}

// Six points 60 degrees apart, each third one drawn in to a quarter of the radius. From start 0
// the corners lie at 60, 120, 240 and 300 degrees and the waist at 180 and 360, so one lobe stands
// above the other; start 90 lays them side by side.
i64 hourglass(const Centre& c, double start, double* x, double* y) {
  for (i64 k = 1; k <= 6; ++k) {
    const double a = (start + static_cast<double>(k) * 60.0) / kDegree;
    const double r = k % 3 == 0 ? c.h / 4.0 : c.h;
    x[k - 1] = c.x + r * std::cos(a);
    y[k - 1] = c.y + r * std::sin(a);
  }
  return 6;
}

// Each arm takes two outer corners and a notch. k - k / 3 makes m run 1, 2, 2, 3, 4, 4, so the
// angles begin 67.5, 112.5 and, for the notch, 135 degrees. The notch radius 0.5412 is the square
// root of 2 times the sine of 22.5 degrees, which keeps the edges of an arm parallel to its axis.
i64 cross(const Centre& c, double turn, double* x, double* y) {
  for (i64 k = 1; k <= 12; ++k) {
    const double m = static_cast<double>(k - k / 3);
    const bool inner = k % 3 == 0;
    const double a = (turn + m * 45.0 + (inner ? 45.0 : 22.5)) / kDegree;
    const double r = inner ? 0.5412 * c.h : c.h;
    x[k - 1] = c.x + r * std::cos(a);
    y[k - 1] = c.y + r * std::sin(a);
  }
  return 12;
}

i64 corners(const Centre& c, const double (&offsets)[3][2], double* x, double* y) {
  for (int k = 0; k < 3; ++k) x[k] = c.x + offsets[k][0] * c.h, y[k] = c.y + offsets[k][1] * c.h;
  return 3;
}

// The polygon of outline symbol 100 + k (k = 1..28, not 2 or 3); 0 when the
// symbol has none.
i64 outline(i64 k, const Centre& c, double* x, double* y) {
  const double h = c.h;
  switch (k) {
    // With the apex at 4/3 h and the base at -2/3 h the centroid falls on the centre.
    case 1: return corners(c, {{0, 4.0 / 3.0}, {-1, -2.0 / 3.0}, {1, -2.0 / 3.0}}, x, y);
    case 4: return hourglass(c, 0, x, y);
    case 5: return corners(c, {{0, -4.0 / 3.0}, {-1, 2.0 / 3.0}, {1, 2.0 / 3.0}}, x, y);
    case 6: return star(c, 8, 45, 45, h / 4, x, y);
    case 7: return star(c, 12, 0, 30, h / 2, x, y);
    case 8: return star(c, 8, 0, 45, h / 4, x, y);
    case 9: return star(c, 8, 22.5, 45, h, x, y);
    case 10: return star(c, 10, 54, 36, h / 2, x, y);
    case 11: return star(c, 6, 90, 60, h / 4, x, y);
    case 12: return hourglass(c, 90, x, y);
    case 13: {
      const double q = h / 4;
      const double px[10] = {h, q, h, q, h, -h, -q, -h, -q, -h};
      const double py[10] = {h, q, 0, -q, -h, -h, -q, 0, q, h};
      for (int j = 0; j < 10; ++j) x[j] = c.x + px[j], y[j] = c.y + py[j];
      return 10;
    }
    case 14: return star(c, 16, 0, 22.5, h / 2, x, y);
    case 15: return cross(c, 0, x, y);
    case 16: return star(c, 5, 18, 72, h, x, y);
    case 17: return star(c, 6, 30, 60, h / 4, x, y);
    case 18: return star(c, 6, 0, 60, h, x, y);
    case 19: return cross(c, 45, x, y);
    case 20: return star(c, 5, 54, 72, h, x, y);
    case 21: return star(c, 10, 90, 36, h / 2, x, y);
    case 22: return star(c, 12, 30, 30, h / 2, x, y);
    case 23: return star(c, 8, 0, 45, h / 2, x, y);
    case 24: return star(c, 8, 45, 45, h / 2, x, y);
    // The four arrowheads have their tip on the centre and reach 2h to one side of it.
    case 25: return corners(c, {{0, 0}, {-2, 1}, {-2, -1}}, x, y);
    case 26: return corners(c, {{0, 0}, {2, 1}, {2, -1}}, x, y);
    case 27: return corners(c, {{0, 0}, {-1, -2}, {1, -2}}, x, y);
    case 28: return corners(c, {{0, 0}, {-1, 2}, {1, 2}}, x, y);
    default: return 0;
  }
}

// Numbers 129 to 148 have no filled counterpart in the 200s. symsol relies on this test to keep k
// at 48 or below, within its tables of line codes.
bool valid_geometric(i64 n) {
  return (n >= 100 && n <= 148) || (n >= 200 && n <= 228) || (n >= 300 && n <= 387);
}

// The 300 series: partly filled triangles, circles and squares.
void partly_filled(i64 n, double size, const Centre& c) {
  double x[38], y[38];
  if (n <= 303) {
    const bool down = n >= 302;
    const double s = down ? -1.0 : 1.0;
    outline(down ? 5 : 1, c, x, y);
    gspoly(x, y, 3);
    // Apex, lower-left corner, middle of the base; or apex, middle, right.
    const double apex[2] = {x[0], y[0]}, base_mid[2] = {c.x, c.y - s * 2.0 * c.h / 3.0};
    double hx[3], hy[3];
    hx[0] = apex[0], hy[0] = apex[1];
    if (n % 2 == 0)
      hx[1] = x[1], hy[1] = y[1], hx[2] = base_mid[0], hy[2] = base_mid[1];
    else
      hx[1] = base_mid[0], hy[1] = base_mid[1], hx[2] = x[2], hy[2] = y[2];
    fill(hx, hy, 3);
    return;
  }
  if (n <= 331) {
    const i64 j = n - 304;
    // Codes 1 to 3 take eight turns of 45 degrees each; code 5, two opposite quarters, looks the
    // same after half a turn and needs four. Number 330 gives j = 26, so code 5 at 90 degrees.
    const i64 code = j < 8 ? 1 : j < 16 ? 2 : j < 24 ? 3 : 5;
    symcir(0, code, size, static_cast<double>(j % 8) * 45.0);
    return;
  }
  const i64 j = (n - 332) % 28;
  const double turn = n >= 360 ? 45.0 : 0.0;
  struct Square {
    i64 first, count, fill;
  };
  // The rows have to cover 0 to 27 without a gap, since a j found in none would draw nothing.
  // Number 366 gives j = 6 and turn 45, so the third row applies: fill code 2 at 45 degrees.
  constexpr Square kSquares[] = {{0, 4, 1}, {4, 2, 5}, {6, 4, 2}, {10, 4, 3}, {14, 4, -1}, {18, 2, -5}, {20, 4, -2}, {24, 4, -3}};
  for (const auto& s : kSquares)
    if (j >= s.first && j < s.first + s.count) {
      symsqu(0, s.fill, size, turn + static_cast<double>(j - s.first) * 90.0);
      return;
    }
}

}  // namespace

void symbol(i64 n, double size) {
  if (n >= 100) {
    symsol(n, size);
  } else if (n == 20) {
    figure_twenty(size);
  } else if (n >= 1 && n <= 19) {
    stroke_figure(n, size);
  }
}

void symsol(i64 n, double size) {
  // Taken before any branch moves the pen. symsqu and symcir work out the same centre again for
  // themselves, so nothing may move the pen ahead of those calls.
  const Centre c = centre_of(size);
  if (!valid_geometric(n)) {
    st2err(kNoSuchSymbol, "SYMSOL", "NO SUCH SYMBOL");
    gsmove(c.x, c.y);
    return;
  }
  const bool filled = n >= 200 && n < 300;
  const i64 k = n % 100;
  if (n >= 300) {
    partly_filled(n, size, c);
  } else if (k == 0) {
    symcir(0, filled ? 4 : 0, size, 0);
  } else if (k == 2 || k == 3) {
    symsqu(0, filled ? 4 : 0, size, k == 2 ? 0.0 : 45.0);
  } else if (k == 29 || k == 30) {
    const double d = c.h / 2.0;
    gsmove(k == 29 ? c.x - d : c.x, k == 29 ? c.y : c.y - d);
    gsdraw(k == 29 ? c.x + d : c.x, k == 29 ? c.y : c.y + d);
  } else if (k >= 31 && k <= 36) {
    constexpr i64 kLines[6] = {1, 1, 2, 2, 2, 2};
    constexpr double kAngles[6] = {0, 45, 0, 45, 90, 135};
    symcir(kLines[k - 31], 0, size, kAngles[k - 31]);
  } else if (k >= 37) {
    // Number 146 has k = 46 and so index 9: line code 4, one diagonal, at 45 degrees.
    constexpr i64 kLines[12] = {1, 1, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4};
    constexpr double kAngles[12] = {0, 45, 0, 45, 0, 45, 90, 135, 0, 45, 90, 135};
    symsqu(kLines[k - 37], 0, size, kAngles[k - 37]);
  } else {
    double x[38], y[38];
    const i64 m = outline(k, c, x, y);
    if (filled)
      fill(x, y, m);
    else
      gspoly(x, y, m);
  }
  gsmove(c.x, c.y);
}

void symsqu(i64 line, i64 fill_code, double size, double angle) {
  const Centre c = centre_of(size);
  double px[5], py[5], mx[4], my[4];
  for (int k = 0; k < 5; ++k) {
    // Corners at the square root of 2 times h from the centre make the side 2h, the size itself.
    // At angle 0 they run counter-clockwise from the upper right; the fifth repeats the first, so
    // k + 1 below needs no wrap.
    const double a = (45.0 + angle + 90.0 * k) / kDegree;
    px[k] = c.x + 1.4142135623730951 * c.h * std::cos(a);
    py[k] = c.y + 1.4142135623730951 * c.h * std::sin(a);
  }
  for (int k = 0; k < 4; ++k) mx[k] = 0.5 * (px[k] + px[k + 1]), my[k] = 0.5 * (py[k] + py[k + 1]);
  gspoly(px, py, 4);
  auto segment = [](double x0, double y0, double x1, double y1) {
    gsmove(x0, y0);
    gsdraw(x1, y1);
  };
  switch (line) {
    case 0: break;
    case 1: segment(mx[0], my[0], mx[2], my[2]), segment(mx[1], my[1], mx[3], my[3]); break;
    case 2: segment(px[0], py[0], px[2], py[2]), segment(px[1], py[1], px[3], py[3]); break;
    case 3: segment(mx[0], my[0], mx[2], my[2]); break;
    case 4: segment(px[0], py[0], px[2], py[2]); break;
    // An unknown line code ends the call with the outline drawn and the fill left out.
    default: return;
  }
  const i64 code = fill_code < 0 ? -fill_code : fill_code;
  if (code < 1 || code > 5) return;
  // Corner or side numbers (1-based) in the order they are filled.
  constexpr int kOrder[5][4] = {{1, 0, 0, 0}, {2, 1, 0, 0}, {3, 2, 1, 0}, {4, 3, 2, 1}, {3, 1, 0, 0}};
  // A zero ends the list. Fill code 2 fills the quarters at corners 2 and 1, code -2 the triangles
  // on sides 2 and 1, where side k reaches from corner k to corner k + 1.
  for (int j = 0; j < 4 && kOrder[code - 1][j] != 0; ++j) {
    const int k = kOrder[code - 1][j] - 1;
    if (fill_code > 0) {
      const int before = (k + 3) % 4;
      const double x[4] = {px[k], mx[k], c.x, mx[before]}, y[4] = {py[k], my[k], c.y, my[before]};
      fill(x, y, 4);
    } else {
      const double x[3] = {px[k], px[k + 1], c.x}, y[3] = {py[k], py[k + 1], c.y};
      fill(x, y, 3);
    }
  }
}

void symcir(i64 line, i64 fill_code, double size, double angle) {
  const Centre c = centre_of(size);
  double px[33], py[33];
  // At 11.25 degrees apart, eight steps make a quarter: points 1, 9, 17 and 25 in the 1-based
  // numbers used below lie at 0, 90, 180 and 270 degrees plus angle.
  for (int k = 0; k < 32; ++k) {
    const double a = (11.25 * k + angle) / kDegree;
    px[k] = c.x + c.h * std::cos(a);
    py[k] = c.y + c.h * std::sin(a);
  }
  px[32] = px[0];
  py[32] = py[0];
  gspoly(px, py, 32);
  auto diameter = [&](int from, int to) {
    gsmove(px[from - 1], py[from - 1]);
    gsdraw(px[to - 1], py[to - 1]);
  };
  switch (line) {
    case 0: break;
    case 1: diameter(1, 17), diameter(9, 25); break;
    case 2: diameter(1, 17); break;
    default: return;
  }
  // A sector from point `from` to point `to`, closed through the centre.
  auto sector = [&](int from, int to) {
    double x[34], y[34];
    int m = 0;
    for (int k = from; k <= to; ++k, ++m) x[m] = px[k - 1], y[m] = py[k - 1];
    x[m] = c.x, y[m] = c.y;
    fill(x, y, m + 1);
  };
  switch (fill_code) {
    case 1: sector(1, 9); break;
    case 2: sector(1, 17); break;
    case 3: sector(1, 25); break;
    case 4: fill(px, py, 33); break;
    case 5: sector(17, 25), sector(1, 9); break;
    default: break;
  }
}

// The sign is ignored here, but symbol draws nothing for a negative number, so a caller has to
// drop the sign first.
bool issym(i64 n) {
  const i64 a = n < 0 ? -n : n;
  return (a >= 1 && a <= 20) || valid_geometric(a);
}

}  // namespace vn
