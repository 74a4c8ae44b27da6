// Time-record blocks and the saved blocks built from them: the size of a
// block, its copy into consecutive words, the keep rule that thins old
// records logarithmically in time, the room test and the copy of the kept
// records into a saved block; and the listings of the time records.
#include "precipitation/core/time_record_blocks.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "precipitation/core/core.hpp"
#include "precipitation/core/distributions.hpp"
#include "precipitation/core/results.hpp"
#include "precipitation/core/state_walks.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace precipitation_blocks {

namespace {

// Words go over in ascending order. copy_block may be given the same workspace as source and
// target, so the two ranges must not overlap in a way that overwrites source words before they are
// read.
void copy_words(i64 from, Ws source, i64 to, Ws target, i64 n) {
  for (i64 k = 0; k < n; ++k) target[to + k] = source[from + k];
}

// A negative count adds nothing, so it cannot shrink the size of a block.
i64 counted(i64 n) { return std::max<i64>(n, 0); }

}  // namespace

// The time record is found through the first class state, so that state must carry a valid
// time-record word. Sizes come from the stored counts, whereas copy_block walks the chains, so a
// planned size is right only while the two agree. Two classes with 3 and 0 size classes and one
// grain record in each list take the head plus 2 * 29 + 3 * 74 + 2 * 11 = 302 words.
i64 block_words(i64 first_state, i64 classes, Ws w) {
  const TimeView t(w, StateView(w, first_state)[pstate::kTimeRecord]);
  i64 words = kBlockHead;
  for_states(first_state, classes, [&](i64 s) {
    words += ClassState::kWords + SizeClass::kWords * counted(StateView(w, s)[pstate::kSizeClassCount]);
  }, w);
  return words + GrainList::kWords * (counted(t[ptime::kGrainCount]) + counted(t[ptime::kRecrystallisedCount]));
}

// The source records are only read. Each record is first copied whole, which brings its old
// addresses along, and then the words that link it inside the block are overwritten with target
// addresses. `next` is the cursor: it moves past each class state and then past each of its size
// classes.
CopiedBlock copy_block(i64 time_record, i64 first_state, i64 classes, i64 at, bool keep_copy_links, Ws target,
                       Ws w) {
  CopiedBlock out;
  copy_words(time_record, w, at, target, TimeRecord::kWords);
  const i64 stress = TimeView(w, time_record)[ptime::kStressState];
  const i64 stress_copy = at + TimeRecord::kWords;
  if (stress > 0) {
    copy_words(stress, w, stress_copy, target, StressStrainState::kWords);
  } else {
    // The slot is part of the fixed head even without a stress state, so it is zeroed instead of
    // keeping whatever the target held there.
    for (i64 k = 0; k < StressStrainState::kWords; ++k) target[stress_copy + k] = 0;
  }
  RecordView<StressStrainState>(target, stress_copy)[pstress::kTimeRecord] = at;
  TimeView(target, at)[ptime::kStressState] = stress_copy;

  i64 next = at + kBlockHead;
  i64 previous_state = 0;
  for_states(first_state, classes, [&](i64 s) {
    const i64 l = next;
    copy_words(s, w, l, target, ClassState::kWords);
    next = l + ClassState::kWords;
    i64 previous = 0;
    i64 copied = 0;
    for_size_classes(s, [&](i64 sc) {
      const i64 y = next;
      copy_words(sc, w, y, target, SizeClass::kWords);
      const SizeClassView v(target, y);
      // The forward link is set before it is known whether another size class follows. The last
      // one would then lead into the next class state, so its link is cleared after the walk; the
      // class states are handled the same way.
      v[psize::kNext] = y + SizeClass::kWords;
      v[psize::kPrevious] = previous;
      v[psize::kOwner] = l;
      if (!keep_copy_links) {
        v[psize::kNewerCopy] = 0;
        v[psize::kSource] = 0;
      }
      previous = y;
      next = y + SizeClass::kWords;
      ++copied;
    }, w);
    if (previous > 0) SizeClassView(target, previous)[psize::kNext] = 0;
    const StateView copy(target, l);
    copy[pstate::kNext] = next;
    copy[pstate::kPrevious] = previous_state;
    copy[pstate::kFirstSizeClass] = copied > 0 ? l + ClassState::kWords : 0;
    // The copy gets the number of size classes actually walked, not the stored count, so in the
    // copy the count and the chain agree.
    copy[pstate::kSizeClassCount] = copied;
    copy[pstate::kTimeRecord] = at;
    if (!keep_copy_links) {
      copy[pstate::kNewerCopy] = 0;
      copy[pstate::kOlderCopy] = 0;
    }
    out.states.push_back(l);
    out.first_sizes.push_back(copied > 0 ? l + ClassState::kWords : 0);
    previous_state = l;
  }, w);
  if (previous_state > 0) StateView(target, previous_state)[pstate::kNext] = 0;
  out.next_free = next;
  return out;
}

}  // namespace precipitation_blocks

using precipitation_blocks::CopiedBlock;
using precipitation_blocks::for_time_records;

namespace {

// The limits of what one copy into a saved block keeps track of.
constexpr i64 kMostClasses = 20;
constexpr i64 kMostRecords = 2000;
constexpr i64 kTooLarge = 1003;
// Words left spare in the saved block beyond the records to be kept.
constexpr i64 kSpareWords = 100;
// Floor for the last kept time: after a record at time 0 is kept, the next ratio in needsave
// divides by a small positive number instead of by zero.
constexpr double kSmallestKeptTime = 1e-99;

double time_of(i64 time_record, Ws w) { return TimeView(w, time_record)[ptime::kTime]; }

// The records that the keep rule selects from the last kept time on: their
// number and words; the last kept time moves on with them.
struct KeptRecords {
  i64 count = 0;
  i64 words = 0;
  double last_kept = 0.0;
};
// A dry run of the selection in deltims3. Both walks must call needsave with the same arguments
// and advance last_kept alike, because each kept record shifts the measure for the next one and
// deltims3 sizes its arrays and its room test from this result.
KeptRecords records_to_keep(i64 root, i64 fill, Ws w, SaveKind kind) {
  KeptRecords kept;
  kept.last_kept = condition_of(root, w)[pcond::kLastSavedTime];
  const i64 classes = getnsize(root, w);
  for_time_records(root, [&](i64 visit, i64 t, i64 s) {
    if (!is_true(needsave(fill, visit, kept.last_kept, t, w, kind))) return;
    ++kept.count;
    kept.words += precipitation_blocks::block_words(s, classes, w);
    kept.last_kept = std::max(kSmallestKeptTime, time_of(t, w));
  }, w);
  return kept;
}

}  // namespace

// The unconditional cases come first: the first record of an empty block, a time that ishtnode
// accepts, and the newest record when run control is 1 or the save is final. What remains is
// thinned by ratio. A density of 10 gives the threshold 10^0.1, about 1.259, so after a record
// kept 100 time units past t0 the next one is kept from about 125.9 on.
i64 needsave(i64 fill, i64 visit, double last_kept, i64 time_record, Ws w, SaveKind kind) {
  if (visit == 1 && fill == 0) return kTrue;
  const i64 root = w[kRootWord];
  const double t = time_of(time_record, w);
  if (is_true(ishtnode(root, t, w))) return kTrue;
  const bool newest = TimeView(w, time_record)[ptime::kNext] == 0;
  if (newest && (tkguipipe.run_control.load() == 1 || kind == SaveKind::kFinal)) return kTrue;
  const double n = condition_of(root, w)[pcond::kSaveDensity];
  // A density of 1 or less serves as the ratio itself; with 1, a record no earlier than the last
  // kept one passes.
  const double threshold = n > 1.0 ? std::pow(10.0, 1.0 / n) : n;
  const double t0 = startnod(root, last_kept, w);
  // Times are measured from t0. If the last kept time is t0 itself, that distance is zero and the
  // plain quotient of the times is used instead.
  const double ratio = last_kept != t0 ? (t - t0) / (last_kept - t0) : t / last_kept;
  return logical_word(ratio >= threshold);
}

// `fill` is the address of the block's free area, whose size wfree stored beside its link. Records
// of 500 words need an area of at least 600. Nothing is copied or changed here.
i64 enghfree(i64 root, i64 /*state*/, i64 fill, Ws w, Ws block, SaveKind kind) {
  const KeptRecords kept = records_to_keep(root, fill, w, kind);
  const i64 room = block[fill + freelist::kAreaSize];
  return logical_word(kept.words + kSpareWords <= room);
}

// Works in stages: plan the records, test the limits, copy the workspace's lower part into an
// empty block, copy each kept record behind the one before, and finally link the copies across
// time. The limit tests stand before the first write, so a refused save leaves the block as it
// was. `fill` keeps its old value until the end because needsave reads it during the walk.
void deltims3(i64 root, i64 /*state*/, i64& fill, Ws w, Ws block, SaveKind kind) {
  const i64 classes = getnsize(root, w);
  if (classes > kMostClasses) {
    st2err(kTooLarge, "DELTIMS3", "TOO MANY CLASSES FOR A SAVED BLOCK");
    return;
  }
  const bool was_empty = fill == 0;
  const RootView r(w, root);
  const i64 first_time = r[proot::kStartTime];
  const PrecipitationConditionView cond = condition_of(root, w);
  const KeptRecords planned = records_to_keep(root, fill, w, kind);
  if (planned.count > kMostRecords) {
    st2err(kTooLarge, "DELTIMS3", "TOO MANY TIME RECORDS FOR A SAVED BLOCK");
    return;
  }
  if (planned.count == 0) return;
  // An empty block starts at the same address as the workspace's first time record, so the records
  // below it can be copied without changing an address. A filled block continues right behind its
  // high water.
  const i64 start = was_empty ? first_time : i64(condition_of(root, block)[pcond::kHighWater]) + 1;
  // The word behind the last copied one must also lie inside the block, since wfree makes it the
  // start of the free area.
  if (first_time <= 0 || start + planned.words > block.size() - 1) {
    st2err(kTooLarge, "DELTIMS3", "SAVED BLOCK TOO SMALL FOR THE RECORDS TO KEEP");
    return;
  }

  // The image's records below the first time record are the workspace's.
  if (was_empty) {
    for (i64 k = 1; k < first_time; ++k) block[k] = w[k];
    const RootView image_root(block, root);
    image_root[proot::kStartTime] = start;
    image_root[proot::kFirstStartState] = start + precipitation_blocks::kBlockHead;
    image_root[proot::kFirstStartSizeClass] = start + precipitation_blocks::kFirstSizeClassOffset;
  }
  const PrecipitationConditionView image_cond = condition_of(root, block);
  // Read here because the condition record of the image is pointed at the new last record further
  // down.
  const i64 previous_last = was_empty ? 0 : i64(image_cond[pcond::kNewestTime]);

  std::vector<CopiedBlock> copies;
  copies.reserve(static_cast<std::size_t>(planned.count));
  std::vector<i64> grain_firsts(static_cast<std::size_t>(planned.count), 0);
  std::vector<i64> recrystallised_firsts(static_cast<std::size_t>(planned.count), 0);
  double last_kept = cond[pcond::kLastSavedTime];
  i64 at = start;
  i64 predecessor = previous_last;
  for_time_records(root, [&](i64 visit, i64 t, i64 s) {
    if (!is_true(needsave(fill, visit, last_kept, t, w, kind))) return;
    const i64 j = static_cast<i64>(copies.size()) + 1;
    CopiedBlock copy = precipitation_blocks::copy_block(t, s, classes, at, true, block, w);
    for (const i64 l : copy.states) {
      const StateView v(block, l);
      // A class address is valid in both workspaces, because the image holds the lower records at
      // unchanged addresses.
      v[pstate::kPrecipitate] = i64(ClassView(w, v[pstate::kClass])[pclass::kPrecipitate]);
      // Only the first record of a new block sets the start state of the image's classes; records
      // appended later leave it alone.
      if (was_empty && j == 1) {
        const ClassView image_class(block, v[pstate::kClass]);
        image_class[pclass::kFirstSizeClass] = i64(v[pstate::kFirstSizeClass]);
        image_class[pclass::kStartState] = l;
      }
    }
    i64 next = copy.next_free;
    // The grain lists go behind the last size-class copy, and `next` as it stands after both calls
    // is where the following record's block begins.
    deltlgt(at, t, next, next, grain_firsts.data(), j, block, w);
    deltlgx(at, t, next, next, recrystallised_firsts.data(), j, block, w);
    const TimeView copied(block, at);
    copied[ptime::kNext] = next;
    copied[ptime::kPrevious] = predecessor;
    // Later copies are already reached, since each copy's forward link was set to the place where
    // the next one starts. Only the old last record of a filled block still ends in 0.
    if (predecessor > 0 && j == 1) TimeView(block, predecessor)[ptime::kNext] = at;
    predecessor = at;
    last_kept = std::max(kSmallestKeptTime, time_of(t, w));
    copies.push_back(std::move(copy));
    at = next;
  }, w);
  if (copies.empty()) return;

  const i64 last = predecessor;
  // The last copy's forward link points at the free area until it is cleared here.
  TimeView(block, last)[ptime::kNext] = 0;
  // The class states of the previous block's last record, class by class.
  std::vector<i64> previous_states;
  if (!was_empty) {
    // This must run before kNewestState is replaced below, or the walk would return the new
    // states.
    for_states(image_cond[pcond::kNewestState], classes, [&](i64 l) { previous_states.push_back(l); }, block);
  }

  image_cond[pcond::kHighWater] = at - 1;
  image_cond[pcond::kNewestState] = copies.back().states.empty() ? 0 : copies.back().states.front();
  image_cond[pcond::kNewestTime] = last;
  // Stored in the workspace, not in the image, so that the next save measures its spacing from the
  // last record kept by this one.
  cond[pcond::kLastSavedTime] = last_kept;
  wfree(at, block);
  if (error_pending()) return;

  const i64 n = static_cast<i64>(copies.size());
  linklgtx(grain_firsts.data(), recrystallised_firsts.data(), n, was_empty ? 0 : 1, previous_last, block);
  // The grain lists of the previous block's last record lead on to the
  // first copied record's, as its class states do below.
  if (!was_empty) {
    const TimeView before(block, previous_last);
    if (before[ptime::kFirstGrain] > 0) GrainView(block, before[ptime::kFirstGrain])[pgrain::kNewerCopy] = grain_firsts[0];
    if (before[ptime::kFirstRecrystallised] > 0) {
      GrainView(block, before[ptime::kFirstRecrystallised])[pgrain::kNewerCopy] = recrystallised_firsts[0];
    }
  }
  // Records count from 1 and classes from 0; a class that a record lacks gives 0, which is also
  // the end mark of a link.
  const auto state_at = [&](i64 j, std::size_t c) {
    const std::vector<i64>& s = copies[static_cast<std::size_t>(j - 1)].states;
    return c < s.size() ? s[c] : 0;
  };
  const auto size_at = [&](i64 j, std::size_t c) {
    const std::vector<i64>& s = copies[static_cast<std::size_t>(j - 1)].first_sizes;
    return c < s.size() ? s[c] : 0;
  };
  // Links each class through the records in time order. With three copies, the second gets the
  // first as older and the third as newer, and the third gets 0 as newer. The first copy's older
  // state is the previous block's last one, which is linked forward in turn, or 0 in a new block.
  // This replaces the workspace addresses that copy_block kept in these words.
  for (std::size_t c = 0; c < static_cast<std::size_t>(classes); ++c) {
    for (i64 j = 1; j <= n; ++j) {
      const i64 l = state_at(j, c);
      if (l == 0) continue;
      const i64 y = size_at(j, c);
      i64 older = 0;
      i64 older_size = 0;
      if (j > 1) {
        older = state_at(j - 1, c);
        older_size = size_at(j - 1, c);
      } else if (c < previous_states.size()) {
        older = previous_states[c];
        older_size = StateView(block, older)[pstate::kFirstSizeClass];
        StateView(block, older)[pstate::kNewerCopy] = l;
        if (older_size > 0) SizeClassView(block, older_size)[psize::kNewerCopy] = y;
      }
      const i64 newer = j < n ? state_at(j + 1, c) : 0;
      const i64 newer_size = j < n ? size_at(j + 1, c) : 0;
      const StateView v(block, l);
      v[pstate::kOlderCopy] = older;
      v[pstate::kNewerCopy] = newer;
      if (y > 0) {
        SizeClassView(block, y)[psize::kSource] = older_size;
        SizeClassView(block, y)[psize::kNewerCopy] = newer_size;
      }
    }
  }
  // From now on the block counts as filled, so a later save no longer keeps visit 1
  // unconditionally.
  fill = at;
}

i64 ltsize(i64 root, i64 state, Ws w) { return precipitation_blocks::block_words(state, getnsize(root, w), w); }

// `count` ends as the number of records visited, or 0 when there is none. Visits 1 to 3 pick their
// own ending, and from 4 on the last entry is used.
void listep(i64 root, i64& count, Ws w) {
  static constexpr std::string_view kSuffix[] = {"ST TIME-RECORD IS FOR TIME ", "ND TIME-RECORD IS FOR TIME ",
                                                 "RD TIME-RECORD IS FOR TIME ", "TH TIME-RECORD IS FOR TIME "};
  count = 0;
  for_time_records(root, [&](i64 visit, i64 t, i64 /*s*/) {
    count = visit;
    const std::string_view text = kSuffix[std::min<i64>(visit, 4) - 1];
    unit_write_line(output_unit(), concat({fmt_i(visit, 6), text, fmt_g(time_of(t, w), 16, 8)}));
  }, w);
}

void ltwkpot(i64 root, i64 state, Ws w) {
  const i64 precipitates = condition_of(root, w)[pcond::kPrecipitates];
  i64 index = 0;
  for_states(state, precipitates, [&](i64 l) {
    ++index;
    write_list(output_unit(), {"II = ", index, "LPLPOI = ", l, "NOS = ", i64(StateView(w, l)[pstate::kSizeClassCount])});
  }, w);
}

}  // namespace vn
