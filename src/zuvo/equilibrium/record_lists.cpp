/*
 * Searches, counts and extends linked record lists; appending treats the head word like a record's
 * link, so an empty list needs no special case.
 */
#include "zuvo/equilibrium/record_lists.hpp"

#include "support/error_state.hpp"
#include "support/record_chain.hpp"
#include "support/workspace.hpp"

namespace vn {

void qfirec(i64& head, i64 offset, i64 key, Ws w) {
  // head enters as a word number and leaves as a record location, so set it again before another
  // search.
  head = find_in_chain(w, w[head], [&](i64 r) { return w[r + offset] == key; });
}

void qf2rec(i64& head, i64 offset1, i64 key1, i64 offset2, i64 key2, Ws w) {
  head = find_in_chain(w, w[head],
                       [&](i64 r) { return w[r + offset1] == key1 && w[r + offset2] == key2; });
}

i64 iqlast(i64 head, Ws w) {
  i64 k = head;
  while (w[k] > 0) k = w[k];
  return k;
}

i64 append_record(i64 head, i64 n, Ws w) {
  i64 last = head;
  return append_record_after(last, n, w);
}

i64 append_record_after(i64& last, i64 n, Ws w) {
  // The end of the list, as iqlast finds it: mostly `last` itself, the
  // record appended before.
  while (w[last] > 0) last = w[last];
  i64 loc = 0;
  wtake(loc, n, w);
  // Nothing is linked yet: a failed take leaves the list unchanged and last at its end.
  if (error_pending()) return 0;
  w[last] = loc;
  last = loc;
  return loc;
}

i64 nerec(i64& first, i64 word, Ws w) {
  i64 count = 0;
  for (const i64 r : chain(w, first)) {
    if (w[r + word] != 0) ++count;
  }
  first = 0;
  return count;
}

void qferec(i64 first, i64& record, i64 word, i64 n, Ws w) {
  i64 count = 0;
  for (const i64 r : chain(w, first)) {
    // With words 5, 0, 7 and n = 2 the third record is returned; n below 1 gives 0.
    if (w[r + word] != 0 && ++count == n) {
      record = r;
      return;
    }
  }
  record = 0;
}

}  // namespace vn
