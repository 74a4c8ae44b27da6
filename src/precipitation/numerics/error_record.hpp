// The precipitation module's own error record, which every folder of the
// module sets and the host reads and clears (its ft routines return the
// code). It lies apart from the engine's error state: setting it leaves
// that state alone.
#pragma once

#include <string>
#include <string_view>

#include "support/types.hpp"

namespace vn {

// COMMON tkerr: the message of the last error (80 characters, blank when
// none) and its code (0 when none). Only the host's clear call empties it.
struct TkerrBlock {
  std::string message = std::string(80, ' ');
  i64 code = 0;
};
extern TkerrBlock tkerr;

// Records an error: the code and the message cut to 80 characters and
// blank filled. The engine's error state is left alone.
void tkserr(std::string_view message, i64 code);
// The code into `code`; the first min(size of message, 80) characters of
// the stored message into `message` (keeping its size, blank filled).
// True when an error is recorded.
bool tkcerr(std::string& message, i64& code);
bool tkcer2(i64& code);
// Clears the record.
void tkrerr();

}  // namespace vn
