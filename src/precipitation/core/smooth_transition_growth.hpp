// The growth rates of the size classes of a class whose interface moves
// smoothly from orthoequilibrium to paraequilibrium: the simplified rate
// from a kinetic factor, with the critical radius, kinetic factor and
// precipitate composition taken from the smooth-transition candidates.
#pragma once

#include "support/types.hpp"

namespace vn {

// The candidate tables that calismt fills and keeps between calls:
// critical radii, kinetic factors and compositions (100 x 20, row index
// first).
struct SmoothCandidateTables {
  double rcvalue[100] = {};
  double kpara[100] = {};
  double conpre[2000] = {};
};
SmoothCandidateTables& smooth_candidate_tables();

// Rates at the upper boundary (size-class word 8) and at the radius (word
// 7) of every size class of the class-state record's class, and the
// interface compositions (words 33 on), each radius with the candidate
// that grows fastest there. qinv is the inverse screening length (1/m):
// each rate is multiplied by 1 + r qinv. A class at or below the cut-off
// radius (class word 15) does not grow and is emptied; a radius below the
// critical one that would grow moves the cut-off to the radius before it.
// A class without the smooth transition gets the warning "ERROR IN
// CALISMT, NOT A OE-PE SMOOTH TRANSITION" and nothing else. Errors of the
// equilibria stay pending.
void calismt(i64 root, i64 state, i64 nel, double qinv, Ws rova3, Ws scratch, Ws rez, Ws w);
// The same with one critical radius, kinetic factor and composition for
// every radius (the logistic mix of the two limits).
void calism2(i64 root, i64 state, i64 nel, double qinv, Ws rova3, Ws scratch, Ws rez, Ws w);

}  // namespace vn
