// The Scheil module's data blocks in the chain of data records of the
// ROVA-3 workspace (headed in header word 5): type 6 averaged data, type 7
// final phases, type 8 special temperatures. A block's word 1 links to the
// next record, word 2 holds the type and word 3 the number of words that
// follow; the blocks are saved and read with the workspace.
#pragma once

#include <string_view>
#include <vector>

#include "support/types.hpp"
#include "zuvo/equilibrium/numerical_settings.hpp"

namespace vn {

inline constexpr i64 kScheilAveragedDataBlock = 6;
inline constexpr i64 kScheilFinalPhasesBlock = 7;
inline constexpr i64 kScheilTemperaturesBlock = 8;

// Word numbers of the Scheil blocks' values, counted from the block's
// location as the keyed data record's words are.
namespace scheilw {
// Final phases and special temperatures: the number of entries, then the
// entries.
inline constexpr i64 kEntries = stw::kValues;
inline constexpr i64 kFirstEntry = stw::kValues + 1;
// Averaged data: the number of variables and of points, then the keys.
inline constexpr i64 kVariables = stw::kValues;
inline constexpr i64 kPoints = stw::kValues + 1;
inline constexpr i64 kFirstKey = stw::kValues + 2;
}  // namespace scheilw

// Writes the block of the type with the given words after word 3, in place
// of the block of that type when there is one (the old block is released
// first, then the new one taken). A failure of the workspace manager stops
// the writer with its error set; no partial block is linked, and a released
// old block is unlinked from the chain.
void replace_scheil_block(i64 type, const std::vector<i64>& body, Ws w);

// The first word (index) of the block of the type, or 0 when the chain has
// none. A block that does not lie wholly inside the workspace, or whose word
// 3 is below `least_body`, is refused with error 7899 under the reader's routine name and 0 (a damaged
// workspace file must not be read past its end).
i64 find_scheil_block(i64 type, i64 least_body, std::string_view routine, Ws w);

// The special temperatures a block of type 8 may name (LIQUIDUS, SOLIDUS
// ...).
inline constexpr i64 kScheilTemperatureKeys = 5;
// True when the counts of the block of the type at `loc` (found by
// find_scheil_block) fill its body as its reader reads it: type 6 its
// variables and points, type 7 its phases and composition sets, type 8 at
// most kScheilTemperatureKeys keys and their values.
bool scheil_block_counts_fit(i64 type, i64 loc, Ws w);
// True when each Scheil block the workspace has lies inside it and its
// counts fit (a workspace read from a file, checked before it is used);
// sets no error.
bool scheil_blocks_fit(Ws w);

}  // namespace vn
