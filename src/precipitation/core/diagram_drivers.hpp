// The drivers of TTT diagrams (one isothermal run per temperature of a
// grid) and CCT diagrams (one cooling run per cooling rate), each point in
// a result file of its own, and the name of such a file.
#pragma once

#include "support/types.hpp"

namespace vn {

// A grid with a step of 0 or less or a lowest temperature above the
// highest (written into the records without the host's checks) is refused
// with this error before anything runs (routine TKSIMTTT).
inline constexpr i64 kBadTttGrid = 2131;

// The TTT run: from the grid point nearest the middle upwards to the
// highest temperature, then downwards to the lowest, each temperature an
// isothermal run to the end time in its own result file; the time at
// which each class reaches its target is kept in the TTT file. A
// temperature already finished is skipped; at most 50 are finished in one
// TTT file. With a simulation type other than 2 only the first temperature
// runs. mode must be 0; root := workspace word 4; status := 1.
void tksimttt(i64 mode, i64& root, i64& status, Ws rova3, Ws rez, Ws w, Ws scratch);

// The CCT run: one cooling run per rate from the start to the end
// temperature, each in its own result file, the classes' points with
// their times and temperatures kept in the TTT file. A rate already
// finished is skipped without opening its file; more than 50 rates stop
// the run before any step. With a simulation type other than 3 only the
// first rate runs.
void tksimcct(i64 mode, i64& root, i64& status, Ws rova3, Ws rez, Ws w, Ws scratch);

// The result file name that carries the integer part of x (a temperature,
// or a cooling rate times its multiplier): when the name holds that number
// already, the series base name becomes the part before it and the
// extension the part after the first "." (or "NUV"); otherwise the base
// becomes the part before the first "." and the name base + number + "." +
// extension.
void crtttfil(double x);

}  // namespace vn
