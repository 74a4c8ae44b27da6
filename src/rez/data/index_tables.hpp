// Index tables: records of the REZ workspace that map consecutive numbers to
// record addresses. A table of capacity n at address L holds n in word 0, the
// shift s = 2 - (first index) in word 1 and the slots in words 2..n+1 (the
// record of index i is in word i+s; 0 marks an empty slot). Tables are found
// through a pointer word (hw), because enlarging a table moves it.
#pragma once

#include <string_view>

#include "rez/data/rez_workspace.hpp"
#include "support/types.hpp"

namespace vn {

// Creates the table in pointer word hw (when it holds 0 or less) with n
// empty slots and first index f, or moves the existing table into a record
// of capacity n.
void ixcre(i64 hw, i64 n, i64 f, Ws w);
// Puts rec into the first empty slot (enlarging a full table by 11 slots)
// and returns the slot's index.
void ixins(i64 rec, i64 hw, i64& index, Ws w);
// Puts rec into the slot of the given index.
void ixfix(i64 rec, i64 hw, i64 index, Ws w);
// The record address of an index: 0 and error 1023 for an index outside
// the table; error 1021 for an empty slot. Inline: the phase calculation
// and the equilibrium look phases up by index many times a step; the
// failures are left to index_not_found, and index_tables.cpp keeps an
// exported copy for hosts.
void index_not_found(i64 index, i64 hw, i64& rec, Ws w);
inline void ixind(i64 index, i64 hw, i64& rec, Ws w) {
  const i64 table = w[hw];
  // An index read from a file may lie anywhere: one that overflows the
  // shift is outside the table like any other.
  i64 slot = 0;
  const bool overflow = __builtin_add_overflow(index, w[table + reztable::kShift], &slot);
  if (!overflow && slot >= reztable::kFirstSlot && slot <= w[table] + 1) [[likely]] {
    const i64 found = w[table + slot];
    if (found >= 1) [[likely]] {
      rec = found;
      return;
    }
  }
  index_not_found(index, hw, rec, w);
}
// Finds a record by its exact name; by its name or an unambiguous
// abbreviation; the same passing over phases suspended (word 12 bit 2) and
// not marked by bit 25. As many characters of each record's name are
// compared as the name argument holds (at most 80).
void ixnamx(std::string_view name, i64 hw, i64& index, i64& rec, Ws w);
// The search of ixnamx without its error: false when no record has the
// name (rec is then what the search stopped at).
bool has_exact_name(std::string_view name, i64 hw, i64& index, i64& rec, Ws w);
void ixnam(std::string_view name, i64 hw, i64& index, i64& rec, Ws w);
void ixnamp(std::string_view name, i64 hw, i64& index, i64& rec, Ws w);
// True when abbr abbreviates full; exact := -1 when the two are equal.
bool nabbr(std::string_view abbr, std::string_view full, i64& exact);

}  // namespace vn
