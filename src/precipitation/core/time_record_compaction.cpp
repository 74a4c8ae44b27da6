// Compaction of the precipitation workspace to its newest time record: the
// newest record's block is laid out again at the place of the first time
// record, directly or through a scratch area, and everything above it
// becomes one free area.
#include <new>
#include <string>
#include <vector>

#include "precipitation/core/core.hpp"
#include "precipitation/core/distributions.hpp"
#include "precipitation/core/results.hpp"
#include "precipitation/core/time_record_blocks.hpp"
#include "support/error_state.hpp"
#include "support/text.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

constexpr i64 kScratchWords = 200'000;
// A block at least this large is moved through the scratch area.
constexpr i64 kLargeBlock = 150'000;
constexpr i64 kTooLarge = 1003;

// The scratch area of the compaction, taken on first use.
std::vector<i64> scratch_words;

Ws scratch_area() {
  if (scratch_words.empty()) {
    try {
      scratch_words.assign(static_cast<std::size_t>(kScratchWords), 0);
    } catch (const std::bad_alloc&) {
      st2err(1006, "TKMOVELG", "NO SPACE AVAILABLE FOR THE SCRATCH AREA");
      return Ws();
    }
  }
  return Ws(scratch_words.data(), kScratchWords);
}

// Lays the newest record's block out at `first` of `target`, reading it
// from w, and points the root, the condition record and the class records
// of w at it. Returns the last word of the new block.
i64 relocate(i64 first, i64 root, i64 state, Ws target, Ws w) {
  const PrecipitationConditionView cond = condition_of(root, w);
  const i64 newest = cond[pcond::kNewestTime];
  const precipitation_blocks::CopiedBlock copy =
      precipitation_blocks::copy_block(newest, state, getnsize(root, w), first, false, target, w);
  const TimeView moved(target, first);
  moved[ptime::kNext] = 0;
  moved[ptime::kPrevious] = 0;
  i64 next = copy.next_free;
  tkmvlgtl(first, newest, next, next, target, w);
  tkmvlgxl(first, newest, next, next, target, w);

  const RootView r(w, root);
  r[proot::kStartTime] = first;
  r[proot::kFirstStartState] = copy.states.empty() ? 0 : copy.states.front();
  r[proot::kFirstStartSizeClass] = copy.first_sizes.empty() ? 0 : copy.first_sizes.front();
  cond[pcond::kNewestState] = copy.states.empty() ? 0 : copy.states.front();
  cond[pcond::kNewestTime] = first;
  cond[pcond::kHighWater] = next - 1;
  for (std::size_t c = 0; c < copy.states.size(); ++c) {
    const ClassView klass(w, StateView(target, copy.states[c])[pstate::kClass]);
    klass[pclass::kFirstSizeClass] = copy.first_sizes[c];
    klass[pclass::kStartState] = copy.states[c];
  }
  return next - 1;
}

struct Span {
  i64 first;
  i64 newest;
  i64 gap;
  i64 block;
};
Span span_of(i64 root, Ws w) {
  const PrecipitationConditionView cond = condition_of(root, w);
  const i64 first = cond[pcond::kFirstTime];
  const i64 newest = cond[pcond::kNewestTime];
  return {first, newest, newest - first, i64(cond[pcond::kHighWater]) - newest + 1};
}

// The block moved below itself; false when the free list could not be
// made (the error is set).
bool move_in_place(const Span& s, i64 root, i64& state, bool recompile, Ws w) {
  const i64 top = relocate(s.first, root, state, w, w);
  wdelete(s.first, top + 1, w);
  if (error_pending()) return false;
  if (recompile) restsurf(root, w);
  state = s.first + precipitation_blocks::kBlockHead;
  return true;
}

}  // namespace

void wdelete(i64 lowest, i64 q, Ws w) {
  const i64 size = w[freelist::kWorkspaceSize];
  if (q <= 2 || q >= size) {
    st1err(1018, "WDELETE", "ATTEMPT TO DELETE AN ILLEGAL AREA");
    return;
  }
  // `link` is the word that holds the link to the area: word 1 for the
  // first one. The walk is bounded by the number of areas the workspace
  // can hold.
  i64 link = freelist::kFirstArea;
  for (i64 walked = 0; walked <= size / 2; ++walked) {
    const i64 area = w[link];
    if (area <= 0 || area >= size) break;
    if (area >= lowest || area >= q) {
      w[link] = q;
      w[q] = 0;
      w[q + freelist::kAreaSize] = size - q + 1;
      return;
    }
    link = area;
  }
  st1err(1019, "WDELETE", "DELETE AREA INSIDE FREE AREAS");
}

void tkmovect(i64 root, i64& state, Ws w) {
  const Span s = span_of(root, w);
  if (s.gap <= 0 || s.gap <= s.block) return;
  move_in_place(s, root, state, false, w);
}

void tkmove(i64 root, i64& state, Ws w) {
  const Span s = span_of(root, w);
  if (s.gap <= 0) return;
  if (s.gap > s.block) {
    move_in_place(s, root, state, true, w);
    return;
  }
  const i64 top = condition_of(root, w)[pcond::kHighWater];
  if (kPrecipitationWords - 1 - top < s.block) {
    swarnmes("WARN: REMAINING WORKSPACE INSUFFICIENT, TRYING DIFFERENT METHOD...");
  } else if (s.block >= kLargeBlock) {
    swarnmes("WARN: DATA BLOCK TOO LARGE, TRYING DIFFERENT METHOD...");
  } else {
    return;
  }
  tkmovelg(s.first, ltsize(root, state, w), root, state, w);
}

void tkmovelg(i64 first, i64 size, i64 root, i64& state, Ws w) {
  if (first + size - 1 > kScratchWords) {
    swarnmes("ERROR IN TKMOVELG: DATA BLOCK TOO LARGE");
    st2err(kTooLarge, "TKMOVELG", "DATA BLOCK TOO LARGE");
    return;
  }
  const Ws scratch = scratch_area();
  if (!scratch) return;
  const i64 top = relocate(first, root, state, scratch, w);
  for (i64 k = first; k <= top; ++k) w[k] = scratch[k];
  wdelete(first, top + 1, w);
  if (error_pending()) {
    swarnmes("ERROR OF WDELETE IN TKMOVELG");
    swarnmes(trim_blanks(fel2.message));
    return;
  }
  restsurf(root, w);
  state = first + precipitation_blocks::kBlockHead;
}

}  // namespace vn
