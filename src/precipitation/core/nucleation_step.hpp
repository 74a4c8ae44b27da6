// Nucleation in a time step: the driving forces, critical nuclei and
// nucleation rates of every class stored into the class-state records of
// the current time record (nucl), the same without rates when nothing
// nucleates (nucl1), the check of the critical radius after a step
// (nucl2), and the small routines they share.
#pragma once

#include "support/types.hpp"

namespace vn {

// COMMON cct: the temperature at which a negative incubation time or rate
// was last met, the flag of that event, and the flag that every class is
// stable.
struct CctBlock {
  double temperature = 0.0;
  i64 negative = 0;
  i64 all_stable = 0;
};
extern CctBlock cct;

// Fills class-state words 10 .. 14, 24 and 27 and class words 11, 16 and
// 3709 of every class from first_state. Errors are left pending: those of
// the calculations, 1114 "FOUND NO VOLUME DATA" (NUCL) for a matrix or
// precipitate without molar volume, 4000 "DOUBTFUL DRIVING FORCE" (NUCL)
// when a freshly computed driving force differs from the stored one.
void nucl(i64 root, i64 first_state, Ws rova3, Ws scratch, Ws rez, Ws w);
// The same without nucleation rate: class-state words 11 .. 14 and 24 and
// class word 3709; the errors named NUCL1 (4000 "NO DRIVING FORCE
// AVAILABLE").
void nucl1(i64 root, i64 first_state, Ws rova3, Ws scratch, Ws rez, Ws w);
// factor := 0.5 when the critical radius at the matrix composition x
// moves too fast for the step to be accepted, else 0.
void nucl2(i64 root, i64 first_state, const double* x, double radius, double& factor, Ws rova3,
           Ws scratch, Ws rez, Ws w);

// True (a logical word) for the advanced growth models 3 and 4.
i64 isadvanc(i64 class_record, Ws w);
// xx := the nucleus composition of the class of the class-state record.
void setncon(i64 root, i64 state, const double* xnucl, Ws w, double* xx);
// The position (from 1) of the class in the class chain; 1 when absent.
i64 indexlpn(i64 root, i64 class_record, Ws w);
// cct's all-stable flag, and its reset.
i64 allstabl();
void stunstab();
// True when the new critical radius r lies more than 5 % below the stored
// one and the class is alone or nucleates noticeably.
i64 isrcdrop(i64 root, i64 state, double ignored, double r, Ws w);
// True when any of the n values is <= 0.
i64 isnegcomp(i64 n, const double* x);

}  // namespace vn
