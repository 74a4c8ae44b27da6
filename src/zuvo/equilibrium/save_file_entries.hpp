// Reading the entries of a workspace save file one after another into
// checked copies that hold only the saved words, with each entry's mark:
// for readers that walk a whole list (the diffusion store file) and would
// otherwise copy a workspace's full capacity per entry. Defined with the
// other save-file readers.
#pragma once

#include <vector>

#include "support/types.hpp"

namespace vn {

// read_first_entry_in_use (save_files.hpp) with the read position of
// fsread: mode 0 the first entry, 1 the next, 2 the last; mode comes back
// -1 (and false without an error) when no entry is left. `flag` receives
// the entry's mark. The file is not written.
bool read_entry_in_use(i64 unit, i64 list, i64& mode, i64& flag, i64 capacity,
                       std::vector<i64>& copy, i64& used);

}  // namespace vn
