#include "zuvo/phase_matrices.hpp"

namespace vn {

void qphinv(i64, i64, Ws, Ws) {}
void qinvg2(i64, double*, double*, double*, double*, double*, Ws, Ws) {}
void qinvaq(i64, double*, double*, double*, double*, double*, Ws, Ws) {}
void qeical(i64, i64, double*, double*, Ws, Ws) {}
void qedcal(i64, i64, double*, Ws, Ws) {}
void qezcal(i64, i64, double*, double*, double*, double*, Ws, Ws) {}
void qveqmu(i64, i64, double*, const double*, const double*, const double*, double, double) {}
void qvecmu(i64, double*, const double*, const double*) {}
void qmatmu(i64, double*, const double*, const double*) {}
double qmjdln(double, double) { return 0.0; }
double qmjex(double) { return 1.0; }

}  // namespace vn
