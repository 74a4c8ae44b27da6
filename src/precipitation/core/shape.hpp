// Public declarations of particle shapes and misfit strain energy.
#pragma once

#include "precipitation/core/aspect_ratio.hpp"
#include "precipitation/core/misfit_strain_energy.hpp"
#include "precipitation/core/run_services.hpp"
#include "support/types.hpp"

namespace vn {

// COMMON ssphere: the superellipsoid |x|^p + |y|^p + |z|^p <= a^p being
// evaluated, word 1 the exponent p (2 the sphere), word 2 the half-width a
// (m); COMMON angle: the polar angle theta (radians) at which dasurf is
// evaluated.
struct SsphereBlock {
  double exponent = 0.0;    // p, 2 for the sphere
  double half_width = 0.0;  // a (m)
};
extern SsphereBlock ssphere;
struct ShapeAngleBlock {
  double theta = 0.0;
};
extern ShapeAngleBlock shape_angle;

// The surface element of the superellipsoid at (theta, phi): the norm of
// the cross product of the surface's tangents along phi and theta, meant
// for the first octant; sin(theta) for p = 2.
double dasurf(double phi);

// --- Spheroids (shape code 1 needle: semi-axes a, a, alpha a; 2 plate:
// alpha a, alpha a, a; alpha >= 1 the long over the short semi-axis) ---

// COMMON ellisoid: the spheroid being evaluated, its semi-axes (m), its
// aspect ratio and its shape code.
struct EllisoidBlock {
  double a1 = 0.0;
  double a2 = 0.0;
  double a3 = 0.0;
  double aspect = 0.0;
  i64 code = 0;
};
extern EllisoidBlock ellisoid;

// The short semi-axis of the spheroid of volume v (every code but 2 as 1).
double clellsiz(double v, i64 code, double alpha);
// The volume of the spheroid of short semi-axis a (code 1, 2; otherwise a
// sphere).
double clellvol(double a, i64 code, double alpha);
// Sets ellisoid's semi-axes and aspect ratio for volume v; its code must be
// in place.
void setpshp(double alpha, double v);
// The short semi-axis of ellisoid: a1, or a3 for a plate.
double getradi(i64 code);
// The surface area of the spheroid of short semi-axis a (m2).
double esellare(double a, i64 code, double alpha);

// --- Factors relative to the sphere of equal volume (1 for a sphere) ---

// The surface area over that of the sphere of equal volume.
double calsrfc(i64 code, double alpha);
// The growth shape factor.
double calcfasp(double alpha, i64 code);
// The curvature factor: alpha^(1/3) for a needle, alpha^(2/3) for a plate.
double curvefft(i64 code, double alpha);
// True when the class's aspect ratio is fixed by the host.
bool fixaspec(i64 class_record, Ws w);
// The curvature factor of a size class: the fixed aspect ratio, else the
// one at its upper boundary (selector not 0) or at R; 1 outside the bulk.
double calcurv1(i64 size_class, i64 selector, Ws w);
// The curvature factor of a class from its fixed or mean aspect ratio.
double calavcur(i64 state, Ws w);
// The curvature factor of a class with a fixed aspect ratio, else 1.
double calcurvf(i64 state, Ws w);

// --- Aspect-ratio bookkeeping of a class (class-state record) ---

// The number-weighted mean aspect ratio of the class's size classes (the
// fixed one when it is fixed); with no particles the mean of the first and
// last size classes' ratios.
double calcavgp(i64 state, Ws w);
// Reports on the debug channel an aspect ratio that falls as the radius
// rises.
void checkasp(i64 state, Ws w);

// --- Superellipsoids ---

// ln Gamma(x), x > 0 (Lanczos, six terms).
double gammaln(double x);
// The volume of the superellipsoid of half-width a and exponent p.
double ssphvol(double a, double p);
// The half-width of the superellipsoid of volume v and exponent p.
double getrsize(double v, double p);
// The area of one octant of the superellipsoid of half-width 1 and the
// exponent in ssphere word 1.
double sspharea();
// The integral of f over [lower, upper] by the adaptive 61-point rule to a
// relative accuracy of 1e-3; a failing integration posts a warning.
double calintgr(double lower, double upper, double (*f)(double));
// The Lagrange polynomial through the n points (x(i), y(i)) at x, or the
// ordinate of the first abscissa equal to x.
double cintpola(double x, i64 n, const double* xs, const double* ys);

}  // namespace vn
