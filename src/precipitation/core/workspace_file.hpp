// The module's result file named by the host and a precipitation workspace
// read back from one.
#pragma once

#include <string_view>

#include "support/types.hpp"

namespace vn {

// Makes the named file the current result file (tkwio: the name as given,
// with ".NUV" when it has none), prefixed with the working directory when
// it is opened to check it; a file that cannot be opened is still named.
// The name "NONE" only sets the default extension. The second argument is
// not read.
void tpsave(std::string_view name, i64 unused, Ws rova3, Ws rez, Ws w);
// Reads the precipitation workspace (list 3) of the named result file into
// a scratch copy, checks its layout version and its record addresses, then
// takes it over, names the file the current result file and loads its
// newest state (tkload). A missing, unreadable, newer, damaged or cut-short
// file is reported on the output unit ("No such file", "Error in reading
// workspace from file", "Wrong version of workspace on file") and as the
// error (1640 from TPREAD with that text, or the load's error), and leaves
// the workspace and the current file name as they were. The second and
// last arguments are not read.
void tpread(std::string_view name, i64 unused, Ws rova3, Ws rez, Ws w, i64 unused_last);

}  // namespace vn
