// Time-record blocks: a time record with everything that hangs from it laid
// out one after the other (the time record, its stress-strain state, per
// class its class-state record directly followed by its size classes, then
// the grain and recrystallised-grain records). What the saves, the
// compaction and the loads share about them.
#pragma once

#include <vector>

#include "precipitation/core/precipitation_records.hpp"
#include "support/types.hpp"

namespace vn::precipitation_blocks {

// The time record and its stress-strain state: the first class-state
// record of a block at A lies at A + kBlockHead, its first size class at
// A + kBlockHead + ClassState::kWords.
inline constexpr i64 kBlockHead = TimeRecord::kWords + StressStrainState::kWords;
inline constexpr i64 kFirstSizeClassOffset = kBlockHead + ClassState::kWords;

// The words of the block of the time record whose first class-state record
// is given: the head, per class (at most `classes`) 29 words and 74 per
// size class, and 11 per grain and recrystallised-grain record (negative
// counts count as 0).
i64 block_words(i64 first_state, i64 classes, Ws w);

// A block laid out at `at` of `target`: where its class-state copies and
// their first size-class copies (0 for a class without one) went, class by
// class, and the first word behind the last size-class copy.
struct CopiedBlock {
  std::vector<i64> states;
  std::vector<i64> first_sizes;
  i64 next_free = 0;
};
// Copies the time record, its stress-strain state and its class states with
// their size classes (read from w) into consecutive words of `target` from
// `at`, and chains the copies among themselves: size classes through words
// 3 and 4 with word 5 the class-state copy; class states through words 1
// and 2 with word 5 the first size class and word 7 the time-record copy.
// With keep_copy_links the copy links (class-state words 3 and 4,
// size-class words 1 and 2) keep what they held, else they are cleared.
// The time-record copy's own links (words 1 and 2) are the caller's; the
// grain lists are not copied.
CopiedBlock copy_block(i64 time_record, i64 first_state, i64 classes, i64 at, bool keep_copy_links, Ws target,
                       Ws w);

// The time records from the first (root word 2, its first class-state
// record root word 4) along time-record word 1 and the first class's copy
// link, as f(visit, time_record, first_state) with the visit counted from
// 1; at most as many as the workspace can hold.
template <class F>
void for_time_records(i64 root, F&& f, Ws w) {
  const RootView r(w, root);
  i64 t = r[proot::kStartTime];
  i64 s = r[proot::kFirstStartState];
  const i64 most = w.size() > 0 ? w.size() / TimeRecord::kWords : kPrecipitationWords / TimeRecord::kWords;
  // By hand: the walk follows two chains side by side.
  for (i64 visit = 1; t > 0 && s > 0 && visit <= most; ++visit) {
    f(visit, t, s);
    t = TimeView(w, t)[ptime::kNext];
    s = StateView(w, s)[pstate::kNewerCopy];
  }
}

}  // namespace vn::precipitation_blocks
