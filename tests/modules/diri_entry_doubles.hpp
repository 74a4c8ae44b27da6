// The TAB tests look at what a table hands to the plot module: this
// program replaces the library's plot entries cpostp and lpostp (the
// library's functions are interposable) by doubles that note each call and
// run nothing.
#pragma once

#include <string>
#include <vector>

#include "support/types.hpp"

namespace vn::testing {

struct DiriEntryDouble {
  std::vector<std::string> lines;  // the command lines, trailing blanks cut
  std::vector<i64> flags;          // the last argument of each command line
  std::vector<i64> keys;           // the key of each interactive entry
};
DiriEntryDouble& diri_entry_double();

}  // namespace vn::testing
