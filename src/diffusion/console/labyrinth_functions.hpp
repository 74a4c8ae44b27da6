// ENTER_LABYRINTH_FUNCTION: the factor by which the moving-boundary engine
// multiplies the diffusion of a region, entered per cell and region as an
// expression f(T,P,VOLFR,X).
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// Asks "REGION NAME :" (default "*", every region of the cell) and the
// expression. A name that abbreviates no region of the cell is error 1700
// "ILLEGAL REGION NAME" (DREDDM). The expression is read and compiled
// before anything changes: a failure is reported at once and leaves the
// list at main-record word 70 as it was. Then the cell's entry of the
// same name ("*": every entry of the cell) is replaced by the new one at
// the end of the list. `prompt` and `expression` are the caller's buffers
// for the question and the typed text.
void dreddm(std::string& line, i64& pos, std::string& prompt, std::string& expression,
            i64 cell_record, Ws iw);

}  // namespace vn
