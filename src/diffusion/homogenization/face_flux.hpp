// The diffusion flux of every element across a face between two states:
// the geometric mean of the two sides' mobilities times the hyperbolic
// sine of the potential difference over 2RT, with optional thermomigration
// and ideal-mixing terms, then the change from the lattice-fixed to the
// volume-fixed frame. The first side is the volume above the face, so a
// positive flux runs towards increasing coordinate.
#pragma once

#include "support/types.hpp"

namespace vn {

// The common shift of the potentials when some elements are immobile: -num
// / den over the immobile elements' mean u-fraction weights; 0 when no
// element is mobile, and 0 where the weights leave it undefined (a zero
// sum of u-fractions, or immobile elements carrying all of it).
void mrxmurcorr(i64 n, const i64* immobile, const double* u1, const double* u2, const double* mu1,
                const double* mu2, double& correction);

// Fills j (n reals). correction: 1 computes the potential shift, any
// non-zero value applies the immobile-element rules; phase_weighting 1
// selects the developer weighting while `hldevmodecommon` is on, with the
// phase data d1, d2 (word 1 a normalising value, words nph+2..2nph+1 the
// phase fractions, from 2nph+2 the phases' n mobilities).
void mrxnfluxes2(i64 n, i64 nph, i64 ideal, i64 correction, const i64* immobile, i64 advection,
                 i64 keep_frame, i64 phase_weighting, const i64* substitutional, double a, double b,
                 double t, double epsilon, double w, const double* mu1, const double* m1,
                 const double* u1, const double* mu2, const double* m2, const double* u2, double* j,
                 i64 thermal, double t1, double t2, const double* s1, const double* s2,
                 const double* q1, const double* q2, const double* d1, const double* d2);

}  // namespace vn
