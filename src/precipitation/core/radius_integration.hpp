// A particle radius moved over a time step with the integration method of
// the run, the step that gives a wanted radius change, the growth rate of
// a particle in a binary alloy with the Gibbs-Thomson effect, the
// interfacial energy as a function of particle size, and a few queries of
// the size classes.
#pragma once

#include "support/types.hpp"

namespace vn {

// COMMON intmet: the integration method, 1 explicit Euler, 2 midpoint, 3
// fourth-order Runge-Kutta.
struct IntmetBlock {
  i64 method = 1;
};
extern IntmetBlock intmet;

// A velocity above this marks a radius for which calvel gives none.
inline constexpr double kNoVelocity = 10000.0;

// The growth rate v (m/s) at radius r of a particle of the class in the
// binary matrix of its time record: 100000 at or below class word 15; 0
// for growth models above 0, which this formula does not serve.
void calvel(i64 elements, i64 state, double r, double& v, Ws w);
// The radius after the step dt from r, whose velocity is v0.
double rdinte(i64 elements, i64 state, double r, double v0, double dt, Ws w);
// The step that changes the radius r by dr; after 50 passes a message and
// the best step found.
double dtinte(i64 elements, i64 state, double dr, double r, double v0, Ws w);
// The interfacial energy at radius r: between the small-particle value
// below the transition radius and the large-particle value above it (a
// negative selector: always the large-particle value).
double setsurf(i64 cond_record, i64 state, double r, i64 selector, Ws w);
// The interfacial energy of the size class: the class's function of R and
// T at its radius (selector 0) or at its upper boundary, else the
// class-state record's value.
double setinteg(i64 cond_record, i64 state, i64 size_class, i64 selector, Ws w);
// Logical words: the interfacial energy does not depend on size; does not
// change through the run; does not increase from one size class to the
// next.
i64 integnsz(i64 root, i64 state, Ws w);
i64 integncs(i64 root, i64 state, Ws w);
i64 intengis(i64 root, i64 state, Ws w);
// The equilibrium fraction f of precipitate in a binary alloy of overall
// fraction x0 from the precipitate's solubility law (whose x_alpha is
// stored with it). Another set-up is refused with an error.
void geteqc(i64 precipitate, double x0, double& f, Ws w);
// The radius that keeps the used sites (bulk or grain boundaries) of a
// class growing from r0 to r.
double rdhardim(i64 state, double r, double r0, Ws w);
// The size class whose radius is nearest r on its side of the list.
void findmeanlpt(i64 state, double r, i64& size_class, Ws w);

}  // namespace vn
