#include "zuvo/newton_step.hpp"

namespace vn {

void qasbny(i64, i64, i64, double*, Ws, Ws) {}
void qdycal(i64, double&, Ws, Ws) {}
void qdycal1(i64, double&, Ws, Ws) {}
void qdncal(i64& phase, double&, Ws) { phase = 0; }
void qnewva(i64& count, i64&, double, Ws, Ws) { count = 0; }
void qnewva1(i64& count, i64&, double, Ws, Ws) { count = 0; }
void reset_newton_step_memory() {}

}  // namespace vn
