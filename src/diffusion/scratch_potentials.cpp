/*
 * Answers each potential and activity request with kMissingReal, whatever the indices are.
 */
#include "diffusion/scratch_potentials.hpp"

namespace vn {

void nmuk(i64, i64, i64, i64, double& value, Ws, Ws, Ws) { value = kMissingReal; }
void nack(i64, i64, i64, i64, double& value, Ws, Ws, Ws) { value = kMissingReal; }
void nlnack(i64, i64, i64, i64, double& value, Ws, Ws, Ws) { value = kMissingReal; }

}  // namespace vn
