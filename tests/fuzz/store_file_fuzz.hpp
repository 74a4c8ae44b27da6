// The store-file fuzz target's session, for its replay program.
#pragma once

#include <string>

namespace vn::fuzz {

// True when the engine session behind the target is set up.
bool store_file_session_ready();
// What went wrong first in setting it up (empty when nothing did).
std::string store_file_session_failure();
// Writes a store file holding one block of a short STEP of the session (as
// list 3), or that block with two words damaged; false when it fails.
bool write_store_file_seed(const std::string& path, bool damaged);

}  // namespace vn::fuzz
