// The region order list of a cell (cell-record word 7): the names of the
// cell's regions from left to right, those that inactive phases would
// form included, each entry with the name of the neighbour it was entered
// next to.
//
// Not yet built in full: an entry whose neighbour is not listed goes to
// the end of the list.
#pragma once

#include <string_view>

#include "support/types.hpp"

namespace vn {

// Adds an entry for `name`: the first of an empty list, else next to the
// entry whose name `neighbour` abbreviates, after it for flag -1 and
// before it for flag 0. The entry holds both names, 1 in word 6 and the
// main record's default driving force for inactive phases.
void vok_insert_region_in_list(i64 cell_record, std::string_view name, std::string_view neighbour,
                               i64 flag, Ws iw);

}  // namespace vn
