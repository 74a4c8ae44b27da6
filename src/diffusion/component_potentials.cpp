/*
 * Answers the potential and derivative queries with the missing marker kMissingReal, while gmuref
 * gives a reference of 0.0 and updphd changes nothing. No routine here reads or writes the block
 * pstphd.
 */
#include "diffusion/component_potentials.hpp"


namespace vn {

PstphdBlock pstphd;

void updphd(i64, i64, Ws, i64) {}
void gmuref(i64, double& muref, Ws, Ws) { muref = 0.0; }
void fik(i64, i64, i64, const i64*, const double*, double& value, Ws, i64, Ws) { value = kMissingReal; }
void dfikdu(i64, i64, i64, i64, const i64*, const double*, double& value, Ws, i64) { value = kMissingReal; }
void muk(i64, i64, i64, i64, double& value, Ws, i64, Ws) { value = kMissingReal; }
void lnack(i64, i64, i64, i64, double& value, Ws, i64, Ws) { value = kMissingReal; }
void ack(i64, i64, i64, i64, double& value, Ws, i64, Ws) { value = kMissingReal; }

}  // namespace vn
