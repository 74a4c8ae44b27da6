/*
 * Changes no region records; dcrreg returns 0 as the new region's record.
 */
#include "diffusion/region_records.hpp"

namespace vn {

void delint(i64, i64, i64&, bool, Ws, Ws) {}
void dcrreg(i64, i64& lnew, i64, std::string&, i64, std::string&, Ws, Ws, Ws) { lnew = 0; }
void dskrkg(i64, i64, i64, double, double, double, double, Ws, Ws) {}
void dcireg(i64, Ws, Ws, double*) {}

}  // namespace vn
