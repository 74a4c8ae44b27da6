/*
 * Gives the elastic energy of a coherent misfitting precipitate from the moduli, Poisson's ratios
 * and molar volumes of both phases, and separately converts a bulk modulus into shear and Young's
 * moduli.
 */
#include "precipitation/core/elastic_energy.hpp"

#include <cmath>

#include "support/fortran_format.hpp"
#include "support/units.hpp"

namespace vn {

double gstrcoh(const double* matrix, const double* precipitate) {
  const double mu_m = matrix[0];
  const double nu_m = matrix[1];
  const double v_m = matrix[2];
  const double mu_p = precipitate[0];
  const double nu_p = precipitate[1];
  const double v_p = precipitate[2];
  const double g = precipitate[3];
  // Only these exact values are refused; the returned 0 looks the same as zero strain energy.
  if (nu_m == 0.5 || nu_m == 1.0 || nu_p == 0.5 || nu_p == 1.0) {
    write_list(output_unit(), {"Poissons ratio cannot be 0.5 or 1.0!"});
    return 0.0;
  }
  const double cube_p = std::cbrt(v_p);
  // Linear misfit: cube roots 1.00 and 0.99 give 0.01. Squaring drops its sign.
  const double misfit = (cube_p - std::cbrt(v_m)) / cube_p;
  const double e2 = misfit * misfit;
  // With equal elastic constants the shape g does not enter.
  if (nu_m == nu_p && mu_m == mu_p) return e2 * 2.0 * mu_m * (1.0 + nu_m) / (1.0 - nu_m);

  const double k = (1.0 + nu_p) * mu_p / (1.0 - 2.0 * nu_p);
  const double q = 1.0 - g * g;
  double j = 1.0 / 3.0;
  double s1 = 1.0;
  double s2 = 0.0;
  // A sphere would divide by zero, so it keeps j = 1/3; g = 0.5 gives about 0.527 and g = 2 about
  // 0.174.
  if (g != 1.0) {
    j = g < 1.0 ? 1.0 / q - g * std::pow(q, -1.5) * std::acos(g)
                : 1.0 / q + g * std::pow(-q, -1.5) * std::log(std::sqrt(-q) + g);
    s1 = 3.0 * j;
    s2 = (3.0 * j - 1.0) * 1.5 / q;
  }
  const double d = 1.0 - nu_m;
  const double t = (mu_p / mu_m - 1.0) / (2.0 * d);
  const double x = (((5.0 - 4.0 * nu_m) * j - s2) * t + 1.0) /
                   (t * ((1.0 - j) * (d - nu_m) + s1 - s2) + 1.0);
  const double f =
      3.0 * k *
      (1.0 - 1.0 / (mu_m * (1.0 + nu_m) / (d - nu_m) / k *
                        ((1.0 + 2.0 * x) * d / (x - j + j * x) / (1.0 + nu_m) + 1.0) +
                    1.0));
  return e2 * f;
}

void cshear(double bulk, double poisson, double& shear, double& young) {
  young = 3.0 * bulk * (1.0 - 2.0 * poisson);
  shear = young / (2.0 * (1.0 + poisson));
}

}  // namespace vn
