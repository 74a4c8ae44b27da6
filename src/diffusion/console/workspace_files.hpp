// SAVE_WORKSPACES and READ_WORKSPACES of the diffusion monitor: the REZ,
// diffusion, ROVA-3 and scratch workspaces written to and read from the
// store file (a workspace save file of type 27, default extension "VOK")
// named in vokfil and in main-record words 20-51.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// SAVE_WORKSPACES: asks "File name :" (default the current store file),
// records the expanded name in vokfil and the main record, and, when the
// file already holds a diffusion set-up, asks "Overwrite current file
// content " or, for a file holding a run's time steps, writes the warning
// and asks "Proceed with SAVE " (default N; anything but Y writes
// " *** Nothing saved ***" and leaves the file as it was). Then the file
// is made afresh with lists 1 (REZ), 2 (the other Gibbs energy system's
// state, when it takes part), 3 (diffusion), 4 (ROVA-3) and 5 (scratch),
// and main-record word 52 becomes 5. Failures stay in the error state.
void dmnsw(std::string& line, i64& pos, Ws rez, Ws rova3, Ws scratch, Ws iw);

// READ_WORKSPACES: asks "File name :" for an existing file (default the
// current store file), reads it into the workspaces (dredaw) and keeps
// the quiet flag (main-record word 98) of before. The current time step
// becomes main-record word 59 of the workspace read; with one, the
// current cell record is its first cell and the cell number 1, without
// one both are 0. Unless quiet, "OK" is written. `buffer` takes the ROVA-3
// lines the reading sends.
void dmnrw(i64& lts, i64& cell_record, std::string& line, i64& pos, std::string& buffer,
           i64& cell, Ws rez, Ws rova3, Ws scratch, Ws iw);

}  // namespace vn
