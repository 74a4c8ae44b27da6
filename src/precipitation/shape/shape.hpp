// Public declarations of particle shapes and misfit strain energy.
#pragma once

#include "precipitation/core/outside_services.hpp"
#include "support/types.hpp"

namespace vn {

// COMMON ssphere: the exponent p of the superellipsoid |x|^p + |y|^p +
// |z|^p = 1; COMMON angle: the polar angle theta (radians) at which
// dasurf is evaluated.
using SsphereBlock = RealBlock<1>;
extern SsphereBlock ssphere;
using ShapeAngleBlock = RealBlock<1>;
extern ShapeAngleBlock shape_angle;

// The surface element of the superellipsoid at (theta, phi): the norm of
// the cross product of the surface's tangents along phi and theta, meant
// for the first octant; sin(theta) for p = 2.
double dasurf(double phi);

// Refreshes the aspect ratios of the class's size classes (size-class
// words 73 and 74) and their mean (class-state word 29). Until particle
// shapes are modelled every particle keeps the ratios it has.
void upintasp(i64 root, i64 state, Ws w);

}  // namespace vn
