// The mass balance that closes a time step: the element amounts of every
// size class moved over the step, dissolved size classes removed, the sums
// of each class, the new matrix composition, and whether the step is
// accepted, repeated with a shorter step or the run stops.
#pragma once

#include "support/types.hpp"

namespace vn {

// The most size classes one class may hold in the mass balance.
inline constexpr i64 kMaxBalancedSizeClasses = 2000;

// Closes the step of the time record of first_state. stop := 1 when the run
// cannot go on; factor := 0 to accept the step, or the factor (0.5) by
// which to shorten it and try again. Errors (particles exceeding the
// system, volumes that disagree, fractions not summing to 1, a class with
// too many size classes) are left pending.
void massblt2(i64& stop, i64 root, i64 first_state, double& factor, Ws rova3, Ws scratch, Ws rez,
              Ws w);
// True (a logical word) when the class holds no particles.
i64 nopartcl(i64 state, Ws w);
// The element amounts fp of the size class moved over the step; vanish
// := true when an amount would become negative (or was already true).
void updbinam(i64 root, i64 state, i64 size_class, double* fp, bool& vanish, Ws w);
// Class-state word 26 := the radius below which the smallest size classes
// hold more than the threshold fraction of the class's volume (vtot the
// running volumes, rdarr the radii of the n size classes kept).
void calcrdt(i64 cond_record, i64 state, i64 n, const double* vtot, const double* rdarr, Ws w);
// The volume of the system and of all particles (m3) for the chain of
// class-state records that holds `state`.
void calvsys(i64 root, i64 state, double& system, double& particles, Ws w);
// The nucleation sites after the class's particle number became np;
// previous := the particle number this routine last saw.
void updpsite(i64 state, double& np, double& previous, Ws w);
// The particle volume of the class over (mean radius^3 shape factor).
double c1pn(i64 state, Ws w);
// A real root of a x^3 + b x^2 + c x + d (0, with a line, when there is
// no single real one).
double ccubicroot(double a, double b, double c, double d);
// Has no effect.
void mssctlpl();

}  // namespace vn
