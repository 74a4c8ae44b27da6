// Field offsets of the records that the diagram export reads by name: the
// post workspace's header and records, the ROVA-3 records of an equilibrium
// and the store's stored lines.
#pragma once

#include <string_view>

#include "support/types.hpp"

namespace vn {

// The offset k (word L+k of a record at index L) of the named field. The
// name is cut at trailing blanks and control characters, its first six
// characters upper-cased; a blank name gives -2147483647, an unknown one
// writes "  error" and the name on the console output and gives it too.
i64 inp3gp(std::string_view name);

}  // namespace vn
