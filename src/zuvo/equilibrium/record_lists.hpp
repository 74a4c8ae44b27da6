// Lists of records in the ROVA-3 workspace: word 0 of every listed record
// links to the next one, 0 ends a list, a list head is one word holding the
// first record's location. New records are appended at the end.
#pragma once

#include "support/types.hpp"

namespace vn {

// The first record of the list whose head word number is `head` with
// word[offset] = key; head returns its location or 0. Offset 0 compares the
// link, which finds the record before a given one.
void qfirec(i64& head, i64 offset, i64 key, Ws w);
// The same with two (offset, key) pairs that must both match.
void qf2rec(i64& head, i64 offset1, i64 key1, i64 offset2, i64 key2, Ws w);
// The last record of the list (the head word's own number when empty).
i64 iqlast(i64 head, Ws w);
// Takes a record of n words and links it behind the last record of the list
// (or into the head word); its location, or 0 with the workspace manager's
// error set.
i64 append_record(i64 head, i64 n, Ws w);
// As append_record, the walk to the end starting at `last` (the head word or
// any record of the list), which then holds the new record: a list filled
// record by record is walked once, not once for every record.
i64 append_record_after(i64& last, i64 n, Ws w);
// Number of records from `first` (the location of a list's first record,
// the value of its head word) on whose word `word` is not 0; the walk leaves
// `first` at 0, so callers pass a copy of the head word, never the word.
i64 nerec(i64& first, i64 word, Ws w);
// The n-th record from `first` on whose word `word` is not 0, counting only
// those; 0 when there are fewer.
void qferec(i64 first, i64& record, i64 word, i64 n, Ws w);

}  // namespace vn
