// Arrays hung from the homogenization run's records: an array whose length
// would be 1 is taken and released with length 2, because the workspace
// refuses blocks of one word; a released array leaves its link word 0.
#pragma once

#include <algorithm>

#include "support/record_view.hpp"
#include "support/workspace.hpp"

namespace vn {

// The length an array of n entries is taken and released with.
inline i64 hom_array_words(i64 n) { return std::max<i64>(n, 2); }

// Releases the array that `link` names (nothing when it is 0) and clears
// the link.
inline void release_hom_array(Ws iw, i64& link, i64 n) {
  if (link > 0) wrels(link, hom_array_words(n), iw);
  link = 0;
}
template <class Kind>
void release_hom_array(const RecordView<Kind>& record, IntWord<Kind> word, i64 n) {
  release_hom_array(record.workspace(), record[word], n);
}

// Takes a zero-filled array of n entries into `link`; false when the
// workspace is full (the error state then tells why).
inline bool take_hom_array(Ws iw, i64& link, i64 n) {
  i64 at = 0;
  wtake(at, hom_array_words(n), iw);
  if (at <= 0) return false;
  std::fill(iw.data() + at - 1, iw.data() + at - 1 + hom_array_words(n), 0);
  link = at;
  return true;
}
template <class Kind>
bool take_hom_array(const RecordView<Kind>& record, IntWord<Kind> word, i64 n) {
  return take_hom_array(record.workspace(), record[word], n);
}

}  // namespace vn
