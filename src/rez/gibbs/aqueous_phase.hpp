// Aqueous phases: the phase calculation of a phase with the aqueous-model
// status bit, which adds to the general calculation ideal mixing on the
// molality scale with the constituent of largest fraction as the solvent,
// a Debye-Hueckel (excess model 1) or HKF (excess model 9) activity model,
// the HKF standard state of every species (model 9) and excess parameters
// read as molality coefficients.
#pragma once

#include "rez/gibbs/aqueous_blocks.hpp"
#include "support/types.hpp"

namespace vn {

// Squared charge of each species, and the Debye-Hueckel A (log10 basis)
// with the ion-size coefficient 1.5.
struct Qq2Block {
  double r[200] = {};
  double& operator[](i64 k) { return r[k - 1]; }
};
struct AbphBlock {
  double a = 0.0;
  double ion_size = 0.0;
};
extern Qq2Block qq2;
extern AbphBlock abph;

// The aqueous phase calculation of phase record lokph, composition set ics
// (below 1 taken as 1 and written back), into the result arrays and the
// aqueous blocks. Errors under "GZQAQL": 1142 above 200 constituents, 1144
// for a partitioned phase, an excess model other than 1, 3, 4, 9, 10 or an
// unknown addition.
void gzqaql(i64 lokph, i64& ics, Ws w);
// The values-only form (errors under "GZQAQL1").
void gzqaql1(i64 lokph, i64& ics, Ws w);
// The aqueous-solution contribution (mode1 1: ideal part and activity
// model into property 1; 2: only the HKF standard state of every species).
void gzaqs1(i64 mode1, i64 mode2, i64 lokph, i64 ics, Ws w);
// Debye-Hueckel A at the current temperature (into abph) and the functions
// F0, F1, F2 of the ionic strength (into the first three words of gsq4).
void gzaq2(double ionic, Ws w);
void gzaqs2(double ionic);
// The older Debye-Hueckel contribution (entropy on the mole-fraction scale,
// the Debye-Hueckel term only when the first addition record is one).
void gzaq1(i64 lokph, i64 ics, Ws w);

}  // namespace vn
