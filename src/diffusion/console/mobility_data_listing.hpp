// LIST_MOBILITY_DATA: the kinetic data of one phase or of all phases with
// the mobility formula, optionally with the literature references, on the
// screen or in a list file.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// Asks "OPTION :" (default "$"; a first character R adds the reference
// list) and "PHASE " (default "*" for all; an empty answer lists
// nothing), then writes the formula lines and, per pseudo-phase of the
// chosen phases, its block; a phase without diffusion lists
// "<name>: DIFFUSION  NONE". A block that fails is reported and ends the
// walk; the error state is clear afterwards, except for a phase name
// that is not found, which ends the command with its error.
void dmplst(std::string& line, i64& pos, i64 unit, Ws rez);

// Asks "OUTPUT FILE " (default SCREEN, file type "lis"), opens a list
// file on unit 61 unless the answer begins "SCRE" (any case), writes the
// PostScript prologue for a PostScript listing and, unless no_header,
// the listing header; then lists with dmplst and closes the file.
void dlmobd(std::string& line, i64& pos, bool no_header, Ws rez, Ws iw, i64 length);

}  // namespace vn
