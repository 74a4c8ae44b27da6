/*
 * Leaves every argument untouched except qeqequ's flag, which is set to 0.
 */
#include "zuvo/equation_system.hpp"

namespace vn {

void qcomix(Ws, Ws) {}
void qiniid(Ws, Ws) {}
void qeqequ(i64, i64& flag, Ws, Ws) { flag = 0; }
void qgmequ(i64, i64, i64, i64, Ws, Ws) {}
void qdyequ(i64, i64, i64, i64, i64, double, Ws, Ws) {}

}  // namespace vn
