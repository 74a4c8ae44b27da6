// The PostScript drivers: one document per plot, written through the output
// buffer. The entries differ in page set-up and in line types or colours.
#pragma once

#include "plot/device_model.hpp"

namespace vn {

void gdpsp(i64 operation, double* a1, double* a2);   // portrait A4
void gdpsl(i64 operation, double* a1, double* a2);   // landscape A4
void gdpspc(i64 operation, double* a1, double* a2);  // colour portrait
void gdpslc(i64 operation, double* a1, double* a2);  // colour landscape
void gdpslf(i64 operation, double* a1, double* a2);  // landscape, fast prolog
void gdpstx(i64 operation, double* a1, double* a2);  // for inclusion in LaTeX

}  // namespace vn
