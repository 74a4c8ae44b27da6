// The Tektronix terminal drivers: the 4010 vector protocol with its
// emulations (VT240/Kermit, COMPIS, Tandberg and two entries no device
// number reaches), and the 4105/4107 colour terminals with windows, line
// colours and filled panels. Both families address points in the 4010
// code and share the memory of the address bytes last sent.
#pragma once

#include "plot/device_model.hpp"

namespace vn {

void gd4010(i64 operation, double* a1, double* a2);  // device 9
void gdvtxx(i64 operation, double* a1, double* a2);  // device 2, VT240/Kermit
void gdcmps(i64 operation, double* a1, double* a2);  // device 3, COMPIS
void gdtand(i64 operation, double* a1, double* a2);  // device 10, Tandberg
void gdelit(i64 operation, double* a1, double* a2);
void gdfaci(i64 operation, double* a1, double* a2);

void gd4105(i64 operation, double* a1, double* a2);  // device 12
void gd4107(i64 operation, double* a1, double* a2);  // device 13
// Initialises with the device array the last 4105 or 4107 call left,
// whatever the operation.
void gd410x(i64 operation, double* a1, double* a2);

// Appends the 4010 address of (x, y), leaving out the leading bytes that
// equal those last sent.
void gd401c(i64 x, i64 y);

// Forgets the address bytes last sent, for tests (the drivers never do).
void reset_tektronix_address_memory();

}  // namespace vn
