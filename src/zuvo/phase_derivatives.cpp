#include "zuvo/phase_derivatives.hpp"

namespace vn {

void qvader(bool, i64, i64, i64, const i64*, i64, i64, double& value, Ws, Ws) { value = 0.0; }
void qlyder(i64, i64, i64, const i64*, const double*, double& value, Ws, Ws) { value = 0.0; }
void qtpder(bool, i64, i64, const i64*, double& value, Ws, Ws) { value = 0.0; }
void qnoder(i64, i64, i64, const i64*, i64, i64, double& value, Ws, Ws) { value = 0.0; }
void qnodtp(i64, i64, const i64*, double& value, Ws, Ws) { value = 0.0; }

}  // namespace vn
