/*
 * The calculations only clear their results: eqalt reports not done, qexpcl returns zero sums.
 */
#include "modules/assessment_services.hpp"

namespace vn {

QbaltBlock qbalt;

void qexter(Ws, Ws) {}

void eqalt(i64, i64& done, double*, Ws, Ws) { done = 0; }

void qexpcl(i64, double& sum1, double& sum2, double*, double*, double& result3, Ws, Ws) {
  sum1 = 0.0;
  sum2 = 0.0;
  result3 = 0.0;
}

}  // namespace vn
