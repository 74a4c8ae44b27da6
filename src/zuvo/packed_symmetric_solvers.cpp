#include "zuvo/packed_symmetric_solvers.hpp"

namespace vn {

void qsymeq(double*, double*, i64, i64, double, i64& ier, double*) { ier = -1; }
void qinvrt(double*, double*, i64, double, i64& ier, double*) { ier = -1; }
void qinvr2(double*, double*, i64, double, i64& ier, double*) { ier = 1; }
void qinvrt3(double*, double*, i64, double, i64& ier, double*) { ier = 1; }

}  // namespace vn
