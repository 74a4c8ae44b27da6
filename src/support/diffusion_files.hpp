// Small file and progress routines of the diffusion module.
#pragma once

#include <string_view>

#include "support/types.hpp"

namespace vn {

// Progress line: carriage return, text, carriage return, no line feed, so
// that successive calls overwrite one screen line.
void txtell(std::string_view text);
// Opens a file of the diffusion module as a new file, else as an old one;
// when both fail the error is reported and left set.
void dpafil(i64 unit, std::string_view name);
// Opens a file (code 2, status unknown) unless the unit is the console's
// output unit.
void dpopen(i64 unit, std::string_view name);
// Closes the log (the output unit).
void cfcloselog();
// Initialises the diffusion workspace (50 header words).
void dpfini(i64 n, Ws w);
void mbini(i64 n, Ws w);
// Does nothing.
void traceit();

}  // namespace vn
