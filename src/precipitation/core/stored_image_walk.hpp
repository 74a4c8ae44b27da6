// The walk over the workspace images that a run stored in the result file:
// each image is loaded in turn into a workspace and the records of one
// class are visited in time order, one class-state record and its time
// record at a time. Every image after the file's lists 1 and 2 begins with
// the record that the image before it ended with, so the walk passes over
// an image's first record there. Addresses that an image holds are checked
// against the workspace before they are followed: a damaged image ends its
// part of the walk instead of leading outside the workspace.
#pragma once

#include <new>
#include <string_view>
#include <vector>

#include "precipitation/core/precipitation_records.hpp"
#include "precipitation/core/results.hpp"
#include "support/error_state.hpp"
#include "support/types.hpp"

namespace vn::stored_images {

// Images whose entry starts at a file record beyond this one repeat the
// previous image's last record first.
inline constexpr i64 kFirstImageRecord = 2;

// True when a record of the kind at `address` lies wholly inside w.
template <class Kind>
bool inside(i64 address, Ws w) {
  const i64 size = w.size() > 0 ? w.size() : kPrecipitationWords;
  return address >= 1 && address <= size - Kind::kWords + 1;
}

// Where a walk starts in an image: at the image's first time record (root
// word 2) with the class's first state, or at the class's first state and
// the time record that owns it.
enum class Start { kFirstTimeRecord, kClassState };

// A read workspace of 600,000 words of its own, taken on first use; an
// empty view with error 1006 under the routine's name when the memory
// cannot be had.
struct ReadWorkspace {
  std::vector<i64> words;
  Ws image(std::string_view routine) {
    if (words.empty()) {
      try {
        words.assign(static_cast<std::size_t>(kPrecipitationWords), 0);
      } catch (const std::bad_alloc&) {
        st2err(1006, routine, "NO SPACE AVAILABLE FOR A READ WORKSPACE");
        return Ws();
      }
    }
    return Ws(words.data(), kPrecipitationWords);
  }
};

// The class's state in the newest time record of w (0 when it has none).
inline i64 newest_state_of(i64 root, i64 class_record, Ws w) {
  const i64 limit = w.size() / ClassState::kWords + 1;
  i64 walked = 0;
  for (const i64 s : chain<ClassState>(w, condition_of(root, w)[pcond::kNewestState])) {
    if (!inside<ClassState>(s, w) || ++walked > limit) break;
    if (StateView(w, s)[pstate::kClass] == class_record) return s;
  }
  return 0;
}

// The first class of the first precipitate of w (0 when there is none).
inline i64 first_class_of(Ws w) {
  const i64 root = w[kRootWord];
  if (!inside<RootRecord>(root, w)) return 0;
  const i64 p = RootView(w, root)[proot::kFirstPrecipitate];
  return inside<PrecipitateRecord>(p, w) ? i64(PrecipitateView(w, p)[pprec::kFirstClass]) : 0;
}

// Loads the stored images of the result file one after the other into w
// and calls image(nothing_stored, repeats_first) for each: nothing_stored
// when the file holds no image (image then runs once over w as it
// stands), repeats_first when the image's first record is the one the
// image before it ended with. image returns false to end the reading.
template <class Image>
void for_each_image(Ws w, Image image) {
  i64 mode = 0;
  i64 entry = 0;
  tkread(mode, w, entry);
  const bool nothing_stored = mode != 1;
  for (;;) {
    if (!image(nothing_stored, entry > kFirstImageRecord)) return;
    if (nothing_stored) return;
    tkread(mode, w, entry);
    if (mode != 1) return;
  }
}

// Loads the stored images of the result file one after the other into w
// and calls visit(state, time_record) for the records of the class
// (class_record 0: the first class of the first precipitate of each
// image) until either chain ends; visit returns false to end the whole
// walk. When the file holds no image the walk runs once over w as it
// stands, from the class's newest state when `newest_when_nothing_stored`
// and otherwise from where an image's walk starts. w keeps the last image
// loaded.
template <class Visit>
void walk(i64 class_record, Start start, bool newest_when_nothing_stored, Ws w, Visit visit) {
  for_each_image(w, [&](bool nothing_stored, bool repeats_first) {
    const i64 root = w[kRootWord];
    const i64 klass = class_record > 0 ? class_record : first_class_of(w);
    if (inside<RootRecord>(root, w) && inside<PrecipitationConditionRecord>(RootView(w, root)[proot::kCondition], w) &&
        inside<ClassRecord>(klass, w)) {
      i64 state = 0;
      i64 record = 0;
      if (nothing_stored && newest_when_nothing_stored) {
        state = newest_state_of(root, klass, w);
      } else {
        state = ClassView(w, klass)[pclass::kStartState];
        if (start == Start::kFirstTimeRecord) record = RootView(w, root)[proot::kStartTime];
      }
      if (start == Start::kClassState || (nothing_stored && newest_when_nothing_stored)) {
        record = inside<ClassState>(state, w) ? i64(StateView(w, state)[pstate::kTimeRecord]) : 0;
      }
      if (repeats_first) {
        if (inside<ClassState>(state, w)) state = StateView(w, state)[pstate::kNewerCopy];
        if (inside<TimeRecord>(record, w)) record = TimeView(w, record)[ptime::kNext];
      }
      // A chain that a damaged image closes into a loop still ends.
      i64 left = w.size();
      while (inside<ClassState>(state, w) && inside<TimeRecord>(record, w) && left-- > 0) {
        if (!visit(state, record)) return false;
        record = TimeView(w, record)[ptime::kNext];
        state = StateView(w, state)[pstate::kNewerCopy];
      }
    }
    return true;
  });
}

}  // namespace vn::stored_images
