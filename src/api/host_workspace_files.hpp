// The ROVA-3 workspace file through the host: the whole calculation state
// (the ROVA-3 workspace and the REZ data under it) saved with ROVA-3's SAVE
// command and read back with its READ command, run from inside the file's
// folder with the bare file name.
#pragma once

#include <string_view>

#include "support/types.hpp"

namespace vn {

// Saves the ROVA-3 workspace to the file (default extension "ROVA3"),
// overwriting it. 123 for a blank name (error 1234 "NO FILE" pending,
// nothing run); else the code of the error the SAVE left, or 0. The
// working folder is back where it was on every path.
i64 cfsp3f(std::string_view name);
// Reads a ROVA-3 workspace file: the diffusion workspace is emptied, the
// file read, and on success the file (with its extension) becomes the
// current result store. Results as cfsp3f.
i64 cfrp3f(std::string_view name);

}  // namespace vn
