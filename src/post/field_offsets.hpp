// Field offsets of the records that the diagram export reads by name: the
// store workspace, its regions and the ROVA-3 records of an equilibrium.
#pragma once

#include <string_view>

#include "support/types.hpp"

namespace vn {

// The offset k (word L+k of a record at index L) of the named field. The
// name is cut at trailing blanks, its first six characters upper-cased;
// a blank or unknown name gives -2147483647.
i64 inp3gp(std::string_view name);

}  // namespace vn
