// The interfacial energy of a class taken from "interface phases" of the
// database: a phase named precipitate%matrix whose molar volume holds the
// interfacial energy (J/m2), and for a class on dislocations, grain
// boundaries or sub-grain boundaries a further phase with "%DIS", "%GB" or
// "%SGB" appended.
#pragma once

#include "support/types.hpp"

namespace vn {

inline constexpr double kDefaultInterfacialEnergy = 0.3;

// Stores the energy in words 18 and 19 of the precipitate of the
// class-state record and in the state's word 8 (the site kind's phase, when
// present, in word 19 and the state). The interface phase is evaluated
// alone at cond (T, P) and the composition x (x[k-1] for element k; the
// dependent one's unused). Without an interface phase, or when its
// calculation fails, 0.3 J/m2 with a warning line, the error cleared. The
// first argument is not read.
void getsurfe(i64 unused, i64 state, i64 matrix_phase, i64 precipitate_phase, const double* cond,
              const double* x, i64 dependent, i64 elements, Ws rova3, Ws rez, Ws w);

}  // namespace vn
