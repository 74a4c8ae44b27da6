// Where a listing of the diffusion module goes: the console, a list file,
// or a list file that prints as PostScript (a prologue that reads the plain
// text lines following it and sets them on A4 pages).
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// Asks "FILE NAME:" (default "SCREEN") and opens the answer on UNIT.
// LUNIT := the console output unit for an answer beginning "SCRE" (any
// case), else UNIT once the file is open; PS := -1 for a PostScript
// listing (the file is then "laser.ps"), else 0. A failed question or
// open is left in the error state and LUNIT unchanged.
void dopen(std::string& line, i64& pos, i64 unit, i64& lunit, i64& ps);
// True when the first item of NAME begins "ANSI" (any case); NAME then
// becomes "laser.ps". Always false for LEN below 8.
bool isansi(std::string& name, i64 len);
// The PostScript prologue and the end-of-job line of a listing.
void inipsp(i64 unit);
void endpsp(i64 unit);
// Closes a list file; the console output unit is left alone. A write that
// cannot be completed sets the error "FILE SYSTEM ERROR" (DCLOSE).
void dclose(i64 unit);

}  // namespace vn
