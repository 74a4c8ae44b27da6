// The driver of a graphical front end (device 22) and the plot side of its
// line protocol: at a new page the plot type and five workspaces go out as
// text blocks on the engine's output unit, and the driver waits on standard
// input for the front end's "VN_KELDO_READY". Nothing is drawn here.
#pragma once

#include "plot/device_model.hpp"

namespace vn {

struct PstsrcBlock {
  // The plot source: 1 after DIRI started, 2 after the diffusion
  // post-processor started, 0 before either.
  i64 source = 0;
};
extern PstsrcBlock pstsrc;

void gdunit(i64 operation, double* a1, double* a2);
// Writes n words as hexadecimal word lines on the unit; three or more equal
// words make one run line "*<length> <word>". Nothing for n below 1.
void gwcwsd(i64 unit, i64 n, const i64* words);

}  // namespace vn
