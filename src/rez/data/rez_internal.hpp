// Small helpers shared by the data-model files of this folder. Not part of
// the folder's public header.
#pragma once

#include <string>
#include <string_view>

#include "rez/data/rez_workspace.hpp"
#include "support/packed_text.hpp"
#include "support/types.hpp"

namespace vn::rez_detail {

// Record of an index in the table of pointer word hw, or 0 when the index
// lies outside the table or its slot is empty. Touches no error state.
inline i64 table_record(Ws w, i64 hw, i64 index) {
  const i64 table = w[hw];
  if (table <= 0) return 0;
  i64 slot = 0;
  if (__builtin_add_overflow(index, w[table + reztable::kShift], &slot) ||
      slot < reztable::kFirstSlot || slot > w[table] + 1) {
    return 0;
  }
  const i64 rec = w[table + slot];
  return rec > 0 ? rec : 0;
}

// Status-bit test on a word of a record.
inline bool bit(Ws w, i64 word, i64 b) { return testb(b, w.at(word)); }

// The n characters packed from word `word` on.
inline std::string name_at(Ws w, i64 word, i64 n) { return loadc(n, w.at(word)); }

}  // namespace vn::rez_detail

namespace vn::rez_detail {

// Places record rec into the table of pointer word hw in alphabetical order
// of the first name_length characters of the names: walks the indices from
// first_index, puts rec in front of the first larger name and moves the
// records behind it up by one index, storing each record's new index in its
// word index_word. Returns 0 when rec was placed, the existing record when
// one of the same name is found (nothing moved then), or -1 when the table
// could not be enlarged (error of the workspace manager set, nothing moved).
i64 place_sorted(Ws w, i64 hw, i64 rec, i64 name_length, i64 index_word, i64 first_index);

// Trace unit of the data model (0 when tracing is off).
i64 trace_unit();

}  // namespace vn::rez_detail
