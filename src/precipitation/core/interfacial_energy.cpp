#include "precipitation/core/interfacial_energy.hpp"

#include "support/support.hpp"

namespace vn {

double qcsigma(i64 /*matrix_phase*/, i64 /*matrix_set*/, i64 /*precipitate_phase*/,
               i64 /*precipitate_set*/, i64 /*dependent*/, double /*temperature*/,
               const double* /*fractions*/, i64 /*elements*/, double /*matrix_volume*/,
               double /*precipitate_volume*/, Ws /*rova3*/, Ws /*scratch*/, Ws /*rez*/) {
  st2err(1000, "QCSIGMB", "PIE CALCULATION FAILED");
  return 0.0;
}

}  // namespace vn
