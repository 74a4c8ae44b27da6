// The surface element of a superellipsoid, which the particle-shape code
// integrates over the first octant to get a particle's surface area.
#include <algorithm>
#include <cmath>

#include "precipitation/core/shape.hpp"

namespace vn {

SsphereBlock ssphere;
ShapeAngleBlock shape_angle;

double dasurf(double phi) {
  const double p = ssphere.exponent;
  const double theta = shape_angle.theta;
  const double s = std::sin(theta);
  const double c = std::cos(theta);
  const double sp = std::sin(phi);
  const double cp = std::cos(phi);
  // The radius in the direction (theta, phi) and its derivatives.
  const double g = std::pow(c, p) + std::pow(s * cp, p) + std::pow(s * sp, p);
  const double rho = std::pow(g, -1.0 / p);
  const double gp = std::pow(g, -(p + 1.0) / p);
  const double drho_dphi = gp * std::pow(s, p) * (std::pow(cp, p - 1.0) * sp - std::pow(sp, p - 1.0) * cp);
  const double drho_dtheta =
      gp * (std::pow(c, p - 1.0) * s - std::pow(s, p - 1.0) * c * (std::pow(cp, p) + std::pow(sp, p)));
  // Tangents of R = rho (s cp, s sp, c) along phi and theta.
  const double a1 = s * (cp * drho_dphi - sp * rho);
  const double a2 = s * (sp * drho_dphi + cp * rho);
  const double a3 = c * drho_dphi;
  const double d = c * rho + s * drho_dtheta;
  const double b1 = cp * d;
  const double b2 = sp * d;
  const double b3 = c * drho_dtheta - s * rho;
  const double aa = a1 * a1 + a2 * a2 + a3 * a3;
  const double bb = b1 * b1 + b2 * b2 + b3 * b3;
  const double ab = a1 * b1 + a2 * b2 + a3 * b3;
  return std::sqrt(std::max(aa * bb - ab * ab, 0.0));
}

}  // namespace vn
