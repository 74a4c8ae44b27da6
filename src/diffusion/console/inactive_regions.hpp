// The cell region list: every region of a cell in order from its lower
// boundary, the active ones and those that may yet precipitate (inactive
// entries). ENTER_INACTIVE_REGION, the insertion of an entry, the tagging
// pass that brings the lists up to date and a listing of them.
#pragma once

#include <string>
#include <string_view>

#include "support/types.hpp"

namespace vn {

// A new 40-word entry named `name` beside the first entry whose name the
// neighbour's abbreviates: behind it when right_of, else in front of it
// (the head of an empty list). It holds the neighbour's name, one phase
// and main-record word 74 as its required driving force. Its index.
i64 vok_insert_region_in_list(i64 cell, std::string_view name, std::string_view neighbour,
                              bool right_of, Ws iw);

// ENTER_INACTIVE_REGION in the current cell (a cell record): its name,
// the entry it is attached to and on which side, up to ten phases ended by
// the first answer that is no phase, the dependent component and the
// required driving force. Errors (routine "DEINAC"): 1756 "MUST ENTER
// ACTIVE REGIONS FIRST", 1701 "REGION ALREADY EXISTS ", 1702 "NO SUCH
// REGION", "NO PHASE" (with the failed question's code), 1234 "TOO MANY
// PHASES"; nothing is stored then. `automatic` takes one phase and names
// the region after it.
void vok_enter_inactive(std::string& line, i64& pos, i64 cell, bool automatic, Ws iw, Ws rova3,
                        Ws rez);

// Writes the region lists of the cells of time step lts on the output
// unit, one line per phase of an entry; nothing without a time step.
void vok_list_inactive(i64 lts, Ws iw, Ws rova3, Ws rez);

}  // namespace vn
