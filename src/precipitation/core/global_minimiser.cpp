// Brent's procedure bounds f from below by parabolas of curvature m through
// the points evaluated so far and evaluates f where the bound could still
// lie below the smallest value found, sweeping the interval from a to b.
#include "precipitation/core/global_minimiser.hpp"

#include <cmath>

namespace vn {

double glomin(double a, double b, double c, double m, double machep, double e, double t,
              GlominFunction f, double& x) {
  double a0 = b;
  x = a0;
  double a2 = a;
  double arg = b;
  double y0 = f(arg);
  const double yb = y0;
  arg = a;
  double y2 = f(arg);
  double y = y2;
  if (y0 < y) {
    y = y0;
  } else {
    x = a;
  }
  if (m <= 0.0 || a >= b) return y;

  const double m2 = 0.5 * (1.0 + 16.0 * machep) * m;
  double sc = (c <= a || c >= b) ? 0.5 * (a + b) : c;
  arg = sc;
  double y1 = f(arg);
  long long k = 3;
  double d0 = a2 - sc;
  double h = 9.0 / 11.0;
  if (y1 < y) {
    x = sc;
    y = y1;
  }
  // Evaluates f at a3 and keeps it when it is the smallest value yet.
  const auto probe = [&](double a3) {
    double at = a3;
    const double v = f(at);
    if (v < y) {
      x = a3;
      y = v;
    }
    return v;
  };

  for (;;) {
    const double d1 = a2 - a0;
    const double d2 = sc - a0;
    const double z2 = b - a2;
    const double z0 = y2 - y1;
    const double z1 = y2 - y0;
    double r = d1 * d1 * z0 - d0 * d0 * z1;
    double p = r;
    const double qs = 2.0 * (d0 * z1 - d1 * z0);
    double q = qs;
    // Points of [a2, b] where the lower bound falls below y: the vertex of
    // the parabola first, then pseudo-random points, until one lies past b.
    if (!(k > 1000000 && y < y2)) {
      do {
        if (q * (r * (yb - y2) + z2 * q * ((y2 - y) + t)) < z2 * m2 * r * (z2 * q - r)) {
          probe(a2 + r / q);
        }
        k = (1611 * k) % 1048576;
        q = 1.0;
        r = (b - a) * 0.00001 * static_cast<double>(k);
      } while (r < z2);
    }

    // The next point: as far right as the bound allows.
    r = m2 * d0 * d1 * d2;
    const double s = std::sqrt(((y2 - y) + t) / m2);
    h = 0.5 * (1.0 + h);
    p = h * (p + 2.0 * r * s);
    q = q + 0.5 * qs;
    r = -0.5 * (d0 + (z0 + 2.01 * e) / (d0 * m2));
    r = a2 + ((r < s || d0 < 0.0) ? s : r);
    double a3 = (p * q > 0.0) ? a2 + p / q : r;
    double y3 = 0.0;
    for (;;) {
      if (a3 < r) a3 = r;
      if (a3 >= b) {
        a3 = b;
        y3 = yb;
      } else {
        y3 = probe(a3);
      }
      d0 = a3 - a2;
      if (a3 <= r) break;
      p = 2.0 * (y2 - y3) / (m * d0);
      if (!(std::abs(p) < (1.0 + 9.0 * machep) * d0 &&
            0.5 * m2 * (d0 * d0 + p * p) > (y2 - y) + (y3 - y) + 2.0 * t)) {
        break;
      }
      a3 = 0.5 * (a2 + a3);
      h = 0.9 * h;
    }
    if (a3 >= b) break;
    a0 = sc;
    sc = a2;
    a2 = a3;
    y0 = y1;
    y1 = y2;
    y2 = y3;
  }
  return y;
}

}  // namespace vn
