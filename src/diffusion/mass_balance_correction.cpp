/*
 * Placeholders that correct nothing; dsmuip only reports lap as zero.
 */
#include "diffusion/mass_balance_correction.hpp"

namespace vn {

void dcamcs(i64, i64, Ws, Ws, Ws, Ws) {}

void dsmuip(i64, i64& lap, double*, double, double, i64, const double*, double*, Ws, Ws, Ws) {
  lap = 0;
}

}  // namespace vn
