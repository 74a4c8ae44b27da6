// The compositions of the matrix and of the precipitate at their common
// interface when a run starts, for the classes whose interface condition
// is paraequilibrium (or the smooth transition) or NPLE, and the energy
// additions of the precipitate phases that every such calculation works
// with.
#pragma once

#include "support/types.hpp"

namespace vn {

// The Gibbs-energy addition of each precipitate phase in the current
// equilibrium := its precipitate record's energy addition (J per mole of
// substitutional atoms) times the phase's substitutional atoms. They stay
// in force until set again.
void addgbeng(i64 root, Ws rez, Ws rova3, Ws w);

// The paraequilibrium of the matrix of the time record with the class's
// precipitate at the alloy composition: both compositions (20 reals each,
// zeroed first) and the class's equilibrium precipitate fraction by the
// lever rule on the first interstitial. Only for classes at
// paraequilibrium or on the smooth transition.
void para2phs(i64 root, i64 time_record, i64 class_record, double* matrix_x,
              double* precipitate_x, Ws rova3, Ws scratch, Ws rez, Ws w);
// The NPLE compositions: the precipitate, making up the whole system, with
// the alloy's substitutional ratios and its major interstitial in
// equilibrium with the matrix. Only for classes with the NPLE condition.
void nple2phs(i64 root, i64 time_record, i64 class_record, double* matrix_x,
              double* precipitate_x, Ws rova3, Ws scratch, Ws rez, Ws w);

}  // namespace vn
