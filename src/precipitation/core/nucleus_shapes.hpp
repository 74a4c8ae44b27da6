// Shape factors of a nucleus by the site kind of its class and the cosine
// c of its wetting angle: volume B r^3, interface with the matrix A r^2,
// grain boundary replaced A_gb r^2 (a sphere: 0, 4 pi, 4 pi / 3).
#pragma once

#include "support/types.hpp"

namespace vn {

// The factors of the class (c from class word 99): a lens on a grain
// boundary, a nucleus on a grain edge or corner, else the sphere with c
// reset to 0 in the class record.
void calshpft(i64 class_record, double& agb, double& a, double& b, Ws w);
// Every class: c := 0 and its factors stored in class words 100 .. 102.
void setcowag(i64 root, Ws w);

}  // namespace vn
