// Small numerical routines on the one-dimensional grids of the diffusion
// regions: integrals of a profile in planar (G = 0), cylindrical (G = 1)
// and spherical (G = 2) geometry, linear interpolation, the parabola
// through three points, the straight line through two points, and the
// shift of a region's grid when its lower boundary moves.
//
// A grid Z(1..NPT) is ascending; a profile Y(1..NPT) holds the values at
// its points. The spans hold element k of the grid at index k-1; NPT
// never exceeds a span's size (a larger NPT is cut to it).
#pragma once

#include <span>

#include "support/types.hpp"

namespace vn {

// Geometry factor: 1 planar, 2*pi cylindrical, 4*pi spherical, 0 for any
// other exponent.
double geometry_factor(i64 g);

// Linear interpolation at X between (X1, Y1) and (X2, Y2); Y1 when the
// abscissae are equal.
double dinter(double x, double y1, double y2, double x1, double x2);

// The grid interval holding X: I1 the last point at or below X, I2 the
// first at or above it (both 1 below the grid, both NPT above it).
void dsridx(i64& i1, i64& i2, double x, std::span<const double> z, i64 npt);

// Integral of Y * z^G dz over the whole grid times the geometry factor
// (trapezoid rule in z^(G+1)); 0 for fewer than two points.
double spznt(std::span<const double> y, std::span<const double> z, i64 npt, i64 g);

// Integral of Y from X1 to X2 (SUM) and the length, area or volume of
// [X1, X2] (TOTAL); beyond the grid the end values hold. An error left
// pending before the call is cleared and gives SUM = TOTAL = 0.
void dinteg(double x1, double x2, std::span<const double> y, std::span<const double> z, i64 npt,
            double& sum, double& total, i64 g);

// Parabola y = A x^2 + B x + C through three points with X1 < X2 < X3 and
// its slope at X2. Misordered abscissae: error 1000, outputs untouched.
void getqdr(double x1, double y1, double x2, double y2, double x3, double y3, double& a,
            double& b, double& c, double& slope2);

// Straight line through two points: slope and intercept; `durip` gives the
// negated slope. Neither guards against X1 = X2.
void durkm(double x1, double y1, double x2, double y2, double& slope, double& intercept);
void durip(double x1, double y1, double x2, double y2, double& nslope, double& intercept);

// Moves the lower boundary of a region from A to A + DZ and shifts every
// point so that the volume between the boundary and it is kept; all points
// become 0 when A + DZ <= 0.
void dgrvfp(i64 npt, i64 g, double dz, double a, std::span<double> z);

}  // namespace vn
