/*
 * Makes, restores and drops the states of the time steps, held as records of consecutive workspace
 * words that refer to each other by address. For a new step, nwfree tries out the room that
 * state_copy_words estimates, and tmake then copies the newest state, saving first if the room is
 * lacking. Copy links join a saved state and its working copy both ways; wrecover and trecover
 * walk the two side by side to undo a step. deltime and delastim go back to the older state, and
 * realldat with wfree lays out a fresh start. The condition record's newest addresses and high
 * water tie these routines together.
 */
#include "precipitation/core/time_records.hpp"

#include <string>
#include <vector>

#include "precipitation/core/core.hpp"
#include "precipitation/core/distributions.hpp"
#include "precipitation/core/growth_step.hpp"
#include "precipitation/core/results.hpp"
#include "precipitation/core/state_walks.hpp"
#include "support/error_state.hpp"
#include "support/record_chain.hpp"
#include "support/workspace.hpp"
#include "support/fortran_format.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

constexpr i64 kNoSpace = 1006;
constexpr double kStartTime = 1e-20;
constexpr i64 kQuickSpan = 200'000;
// Twice the 11 words of a grain record, so a grain list may double within the estimate.
constexpr i64 kGrainRecordWords = 22;
// Words of one class's slot in a fresh start state: its class-state record
// and one size-class record.
constexpr i64 kStartSlot = ClassState::kWords + SizeClass::kWords;

// Takes n words; 0 with the error pending when there is no room.
i64 take_words(i64 n, Ws w) {
  // No error may be pending on entry, since an older one would also turn the result into 0.
  i64 at = 0;
  wtake(at, n, w);
  return error_pending() ? 0 : at;
}

void copy_words(i64 from, i64 to, i64 n, Ws w) {
  for (i64 k = 0; k < n; ++k) w[to + k] = w[from + k];
}

// Words first .. last of a record copied into another of its kind.
template <class Kind>
void copy_record_words(i64 from, i64 to, i64 first, i64 last, Ws w) {
  // Words count from 1 and `last` is included. They are moved as integers, so words holding real
  // values go over unconverted.
  const RecordView<Kind> source(w, from);
  const RecordView<Kind> target(w, to);
  for (i64 k = first; k <= last; ++k) target[IntWord<Kind>{k}] = i64(source[IntWord<Kind>{k}]);
}

}  // namespace

// `p` is the state to copy, and `c` receives the first class state of the copy only if everything
// succeeded. A failed take returns at once with the error pending and the records made so far
// still in place. The newest time is set early, but the newest state and the high water only at
// the end.
void tmake(i64 /*counter*/, i64 root, i64& p, i64& c, Ws rova3, Ws rez, Ws w) {
  i64 used = 0;
  wrkchk(used, kPrecipitationWords, w);
  if (error_pending()) return;
  if (!is_true(nwfree(root, p, w))) {
    reserr();
    tksave(0, root, p, rova3, rez, w);
    if (error_pending()) return;
  }
  const PrecipitationConditionView cond = condition_of(root, w);
  // Read after the possible save, so that it belongs to `p` as tksave leaves it.
  const i64 t0 = StateView(w, p)[pstate::kTimeRecord];
  const i64 t = take_words(TimeRecord::kWords, w);
  if (t == 0) return;
  copy_words(t0, t, TimeRecord::kWords, w);
  const TimeView old_time(w, t0);
  const TimeView new_time(w, t);
  old_time[ptime::kNext] = t;
  new_time[ptime::kNext] = 0;
  new_time[ptime::kPrevious] = t0;
  cond[pcond::kNewestTime] = t;
  // `top` follows the end of the record taken last and becomes the high water. nwfree and deltime
  // treat everything from the newest time record up to there as one range, which relies on the
  // records being taken at rising addresses.
  i64 top = t + TimeRecord::kWords - 1;

  const i64 stress = take_words(StressStrainState::kWords, w);
  if (stress == 0) return;
  if (old_time[ptime::kStressState] > 0) copy_words(old_time[ptime::kStressState], stress, StressStrainState::kWords, w);
  RecordView<StressStrainState>(w, stress)[pstress::kTimeRecord] = t;
  new_time[ptime::kStressState] = stress;
  top = stress + StressStrainState::kWords - 1;

  i64 first = 0;
  i64 previous = 0;
  const i64 classes = getnsize(root, w);
  i64 seen = 0;
  for (const i64 source : chain<ClassState>(w, p)) {
    if (++seen > classes) break;
    const i64 l = take_words(ClassState::kWords, w);
    if (l == 0) return;
    copy_words(source, l, ClassState::kWords, w);
    const StateView copy(w, l);
    copy[pstate::kNext] = 0;
    copy[pstate::kPrevious] = previous;
    if (previous > 0) StateView(w, previous)[pstate::kNext] = l;
    if (first == 0) first = l;
    copy[pstate::kNewerCopy] = 0;
    // The links run both ways: delastim finds the older state through this one, and deltime clears
    // the newer ones when the copy is dropped.
    copy[pstate::kOlderCopy] = source;
    StateView(w, source)[pstate::kNewerCopy] = l;
    copy[pstate::kTimeRecord] = t;
    // The copied word still leads to the old state's size classes; it stays 0 if the source has
    // none.
    copy[pstate::kFirstSizeClass] = 0;
    top = l + ClassState::kWords - 1;
    i64 last = 0;
    bool failed = false;
    for_size_classes(source, [&](i64 sc) {
      // The callback cannot end the walk, so after a failed take the remaining visits do nothing
      // and the check behind the walk leaves the routine.
      if (failed) return;
      const i64 y = take_words(SizeClass::kWords, w);
      if (y == 0) {
        failed = true;
        return;
      }
      copy_words(sc, y, SizeClass::kWords, w);
      const SizeClassView v(w, y);
      v[psize::kNewerCopy] = 0;
      v[psize::kOwner] = l;
      v[psize::kSource] = sc;
      SizeClassView(w, sc)[psize::kNewerCopy] = y;
      v[psize::kPrevious] = last;
      v[psize::kNext] = 0;
      if (last > 0) SizeClassView(w, last)[psize::kNext] = y;
      else copy[pstate::kFirstSizeClass] = y;
      last = y;
      top = y + SizeClass::kWords - 1;
    }, w);
    if (failed) return;
    previous = l;
  }

  tmkelgt(t, t0, w);
  if (error_pending()) return;
  tmkelgx(t, t0, top, w);
  if (error_pending()) return;
  // Stored only after both grain lists are copied.
  cond[pcond::kNewestState] = first;
  cond[pcond::kHighWater] = top;
  c = first;
}

// Estimates the words for a copy with space to grow. In mode 1 a nucleating class with 10 size
// classes counts as 10 + 1 + 30 = 41, which is 29 + 41 * 74 = 3063 words. Mode 0 adds the
// configured number when the class has fewer than the refinement base.
i64 state_copy_words(i64 root, i64 p, Ws w) {
  const PrecipitationConditionView cond = condition_of(root, w);
  const TimeView t0(w, StateView(w, p)[pstate::kTimeRecord]);
  i64 words = TimeRecord::kWords + kGrainRecordWords * (i64(t0[ptime::kGrainCount]) + i64(t0[ptime::kRecrystallisedCount]));
  const i64 mode = cond[pcond::kSizeClassMode];
  // Both additions live outside the walk: once a nucleating class has set `a` to 1, it stays 1 for
  // the classes after it, and in mode 0 `b` carries over in the same way.
  i64 a = 0;
  i64 b = 0;
  for_states(p, getnsize(root, w), [&](i64 s) {
    const StateView v(w, s);
    const i64 n = v[pstate::kSizeClassCount];
    if (ClassView(w, v[pstate::kClass])[pclass::kNucleation] != 0) a = 1;
    if (mode == 1) {
      b = 3 * n;
    } else if (mode == 0) {
      if (n < dlpt.refinement_base) b = cond[pcond::kAddedSizeClasses];
    } else {
      b = 0;
    }
    words += ClassState::kWords + SizeClass::kWords * (n + a + b);
  }, w);
  return words;
}

// Clears the error state first, so a caller must have dealt with any pending error before. The
// answer comes from really taking the words in one piece and giving them back, which changes no
// record. Lack of space is an ordinary kFalse with the error cleared; any other error stays
// pending.
i64 nwfree(i64 root, i64 p, Ws w) {
  reserr();
  const PrecipitationConditionView cond = condition_of(root, w);
  const double t = TimeView(w, StateView(w, p)[pstate::kTimeRecord])[ptime::kTime];
  const i64 span = i64(cond[pcond::kHighWater]) - i64(cond[pcond::kNewestTime]) + 1;
  // At the very start a small state is accepted without the trial. A newest time record at 3001
  // with the high water at 5000 spans 2000 words.
  if (t <= kStartTime && span <= kQuickSpan) return kTrue;
  const i64 words = state_copy_words(root, p, w);
  i64 at = 0;
  wtake(at, words, w);
  if (!error_pending()) {
    wrels(at, words, w);
    return kTrue;
  }
  if (fel1.code == kNoSpace) {
    reserr();
    return kFalse;
  }
  write_list(output_unit(), {"ERROR IN NWFREE"});
  return kFalse;
}

// Drops what was made after the state `p`. The newer-copy links of `p` are cleared so that no walk
// follows them into released words. Without a following time record nothing happens.
void deltime(i64 p, Ws w) {
  const i64 root = w[kRootWord];
  const PrecipitationConditionView cond = condition_of(root, w);
  const TimeView t0(w, StateView(w, p)[pstate::kTimeRecord]);
  const i64 r = t0[ptime::kNext];
  if (r == 0) return;
  t0[ptime::kNext] = 0;
  for_states(p, getnsize(root, w), [&](i64 s) {
    StateView(w, s)[pstate::kNewerCopy] = 0;
    for_size_classes(s, [&](i64 sc) { SizeClassView(w, sc)[psize::kNewerCopy] = 0; }, w);
  }, w);
  const i64 top = cond[pcond::kHighWater];
  // Released as one range: from 3001 with the high water at 5000 it is 2000 words, and the high
  // water falls to 3000.
  wrels(r, top - r + 1, w);
  if (error_pending()) write_list(output_unit(), {"*** ERROR IN DELTIME WHEN RELEASE WORKSPACE"});
  cond[pcond::kHighWater] = r - 1;
  cond[pcond::kNewestTime] = t0.address();
}

// Only these amounts are copied; the links, the class and the time record of the destination
// remain its own.
void copylpl(i64 source, i64 destination, Ws w) {
  const StateView s(w, source);
  const StateView d(w, destination);
  for (const auto word : {pstate::kStepRadius, pstate::kMeanRadius, pstate::kMoles, pstate::kVolume,
                          pstate::kParticles, pstate::kRestored})
    d[word] = double(s[word]);
}

// The addresses are collected first because a released record may be reused for the free list,
// which would destroy the link to the next one. The state still points at the released records, so
// the caller must give it a new list, as wrecover does with allolpt1.
void clearlpt(i64 state, Ws w) {
  std::vector<i64> records;
  for_size_classes(state, [&](i64 sc) { records.push_back(sc); }, w);
  for (const i64 sc : records) wrels(sc, SizeClass::kWords, w);
}

// `n` is the number of elements. The two records are also joined as source and newer copy, while
// the chain links and owner of the destination stay as they are.
void copylpt(i64 n, i64 source, i64 destination, Ws w) {
  const SizeClassView s(w, source);
  const SizeClassView d(w, destination);
  for (const auto word : {psize::kParticles, psize::kRadius, psize::kLower, psize::kUpper,
                          psize::kAspectRatio, psize::kUpperAspectRatio})
    d[word] = double(s[word]);
  for (i64 i = 1; i <= n; ++i) d[nth(psize::kElementMoles, i)] = double(s[nth(psize::kElementMoles, i)]);
  d[psize::kSource] = source;
  s[psize::kNewerCopy] = destination;
}

// Restores the working state `c` from the saved state `p` by rebuilding its size-class lists, so
// the two may differ in length beforehand. The amounts and grain lists must be back before
// nucbgrow sets up the growth again from `c`, and disbin runs only if that succeeded.
void wrecover(i64 root, i64 p, i64 c, Ws rova3, Ws rez, Ws w, Ws scratch) {
  const i64 nel = element_count(root, w);
  const TimeView saved(w, StateView(w, p)[pstate::kTimeRecord]);
  const TimeView working(w, StateView(w, c)[pstate::kTimeRecord]);
  working[ptime::kRestored] = double(saved[ptime::kRestored]);
  // The mass balance of a rejected step has already written the matrix
  // amount; the restored particles go with the saved one.
  working[ptime::kMatrixMoles] = double(saved[ptime::kMatrixMoles]);
  const i64 classes = getnsize(root, w);
  i64 sp = p;
  i64 sc = c;
  for (i64 j = 1; j <= classes && sp > 0 && sc > 0; ++j) {
    copylpl(sp, sc, w);
    // The old list is released before the new one is made, so its words can be used again.
    clearlpt(sc, w);
    std::vector<i64> sources;
    for_size_classes(sp, [&](i64 y) { sources.push_back(y); }, w);
    i64 first = 0;
    allolpt1(sc, static_cast<i64>(sources.size()), w, first);
    if (error_pending()) return;
    i64 y = first;
    for (const i64 source : sources) {
      copylpt(nel, source, y, w);
      y = SizeClassView(w, y)[psize::kNext];
    }
    sp = StateView(w, sp)[pstate::kNext];
    sc = StateView(w, sc)[pstate::kNext];
  }
  recovlgt(saved.address(), working.address(), w);
  recovlgx(root, saved.address(), working.address(), w);
  if (error_pending()) return;
  i64 failed = 0;
  nucbgrow(root, c, failed, rova3, rez, w, scratch);
  // The growth set-up clears the error of a rate it could not obtain; the
  // caller of the redone step learns of it through the error state.
  if (failed != 0) st2err(kGrowthRateNotObtained, "WRECOVER", "Failed to obtain growth rate!");
  if (error_pending()) return;
  disbin(1, root, c, w);
}

// Unlike wrecover, this overwrites the existing records in place and neither takes nor releases
// words. With 3 saved and 5 working size classes, the first 3 are overwritten and the count
// becomes 3, while the other 2 stay chained but are marked with -1 particles.
void trecover(i64 root, i64 p, i64 c, Ws w) {
  const TimeView saved(w, StateView(w, p)[pstate::kTimeRecord]);
  TimeView(w, StateView(w, c)[pstate::kTimeRecord])[ptime::kRestored] = double(saved[ptime::kRestored]);
  const i64 m = condition_of(root, w)[pcond::kPrecipitates];
  i64 sp = p;
  i64 scs = c;
  for (i64 j = 1; j <= m && sp > 0 && scs > 0; ++j) {
    const StateView s(w, sp);
    const StateView d(w, scs);
    copy_record_words<ClassState>(sp, scs, pstate::kMeanRadius.word, ClassState::kWords, w);
    d[pstate::kSizeClassCount] = i64(s[pstate::kSizeClassCount]);
    const i64 n = s[pstate::kSizeClassCount];
    i64 y = d[pstate::kFirstSizeClass];
    i64 x = s[pstate::kFirstSizeClass];
    for (i64 k = 1; k <= n && x > 0 && y > 0; ++k) {
      copy_record_words<SizeClass>(x, y, psize::kRate.word, SizeClass::kWords, w);
      SizeClassView(w, y)[psize::kSource] = x;
      if (double(SizeClassView(w, y)[psize::kParticles]) != double(SizeClassView(w, x)[psize::kParticles]))
        write_list(output_unit(), {"(TRECOVER)"});
      x = SizeClassView(w, x)[psize::kNext];
      y = SizeClassView(w, y)[psize::kNext];
    }
    // The working state's size classes beyond the saved ones are blanked.
    for (const i64 rest : chain<SizeClass>(w, y)) {
      const SizeClassView v(w, rest);
      const i64 source = v[psize::kSource];
      // The source's link back is cut as well, so a saved size class no longer names a blanked
      // record as its newer copy.
      if (source > 0) SizeClassView(w, source)[psize::kNewerCopy] = 0;
      v[psize::kSource] = 0;
      v[psize::kParticles] = -1.0;
      for (i64 k = psize::kElementMoles.word; k <= SizeClass::kWords; ++k) v[RealWord<SizeClass>{k}] = 0.0;
    }
    sp = s[pstate::kNext];
    scs = d[pstate::kNext];
  }
}

// Lays the start state out at computed addresses right behind the temperature expression, without
// asking the free list. What stood there is overwritten, and the closing wfree makes everything
// above it free. `n` is the number of class slots to reserve.
void realldat(i64 root, i64 n, Ws w) {
  const RootView r(w, root);
  const PrecipitationConditionView cond = condition_of(root, w);
  const i64 t = i64(r[proot::kTemperatureExpression]) + TemperatureExpression::kWords;
  const TimeView time(w, t);
  time[ptime::kNext] = 0;
  time[ptime::kPrevious] = 0;
  const i64 s = t + TimeRecord::kWords;
  RecordView<StressStrainState>(w, s)[pstress::kTimeRecord] = t;
  time[ptime::kStressState] = s;
  i64 previous = 0;
  i64 first_state = 0;
  i64 first_size = 0;
  i64 k = 1;
  for (const i64 klass : chain<ClassRecord>(w, r[proot::kFirstClass])) {
    if (k > n) break;
    // A slot is 29 + 74 = 103 words, so the third class starts 206 words behind the first.
    const i64 l = s + StressStrainState::kWords + kStartSlot * (k - 1);
    const i64 z = l + ClassState::kWords;
    const StateView state(w, l);
    state[pstate::kNext] = 0;
    state[pstate::kPrevious] = previous;
    if (previous > 0) StateView(w, previous)[pstate::kNext] = l;
    state[pstate::kNewerCopy] = 0;
    state[pstate::kOlderCopy] = 0;
    state[pstate::kFirstSizeClass] = z;
    const ClassView cv(w, klass);
    state[pstate::kPrecipitate] = i64(cv[pclass::kPrecipitate]);
    state[pstate::kTimeRecord] = t;
    state[pstate::kClass] = klass;
    const SizeClassView y(w, z);
    y[psize::kNewerCopy] = 0;
    y[psize::kSource] = 0;
    y[psize::kNext] = 0;
    y[psize::kPrevious] = 0;
    y[psize::kOwner] = l;
    const PrecipitateView p(w, cv[pclass::kPrecipitate]);
    // If several classes share a precipitate, the last of them in the chain remains entered here.
    p[pprec::kLastStartState] = l;
    p[pprec::kLastStartSizeClass] = z;
    p[pprec::kLargestClassCount] = 1;
    p[pprec::kClassRemoved] = 0;
    p[pprec::kNucleationFlag] = 1;
    for (const auto word : {pprec::kReflagged30, pprec::kReflagged36, pprec::kReflagged39, pprec::kReflagged40})
      p[word] = 0.0;
    cv[pclass::kFirstSizeClass] = z;
    cv[pclass::kNucleation] = 1;
    cv[pclass::kNucleusFactor] = 0.0;
    cv[pclass::kInitialAmount] = 0.0;
    cv[pclass::kDrivingForce] = 0.0;
    if (first_state == 0) {
      first_state = l;
      first_size = z;
    }
    previous = l;
    ++k;
  }
  // Placed behind all `n` slots, even if the class chain ends sooner.
  const i64 g = s + StressStrainState::kWords + kStartSlot * n;
  for (const i64 list : {g, g + GrainList::kWords}) {
    const GrainView v(w, list);
    v[pgrain::kNewerCopy] = 0;
    v[pgrain::kSource] = 0;
    v[pgrain::kNext] = 0;
    v[pgrain::kPrevious] = 0;
    v[pgrain::kTimeRecord] = t;
  }
  time[ptime::kFirstGrain] = g;
  time[ptime::kGrainCount] = 1;
  time[ptime::kFirstRecrystallised] = g + GrainList::kWords;
  time[ptime::kRecrystallisedCount] = 1;
  r[proot::kStartTime] = t;
  r[proot::kFirstStartState] = first_state;
  r[proot::kFirstStartSizeClass] = first_size;
  cond[pcond::kNucleationFlag] = 1;
  cond[pcond::kAcceptedSteps] = 0;
  cond[pcond::kCompaction] = 1;
  cond[pcond::kResetMark] = 0;
  cond[pcond::kParticleMoles] = 0.0;
  // The compaction lays the newest block out from this word on, so the start state below it is not
  // overwritten.
  cond[pcond::kFirstTime] = g + 2 * GrainList::kWords;
  wfree(g + 2 * GrainList::kWords + 1, w);
  if (error_pending()) {
    std::string line = concat({"ERROR IN REALLDAT ", std::to_string(fel1.code)});
    line.resize(200, ' ');
    sdebugmes(line);
    return;
  }
  restsurf(root, w);
}

// Steps the condition record back to the older state of `c`, or does nothing if there is none. No
// words are released and the high water is left alone; deltime is the routine that gives words
// back.
void delastim(i64 root, i64 c, Ws w) {
  const PrecipitationConditionView cond = condition_of(root, w);
  const i64 p = StateView(w, c)[pstate::kOlderCopy];
  if (p <= 0) return;
  const i64 t = StateView(w, p)[pstate::kTimeRecord];
  cond[pcond::kNewestState] = p;
  cond[pcond::kNewestTime] = t;
  TimeView(w, t)[ptime::kNext] = 0;
  const StateView first(w, p);
  first[pstate::kNewerCopy] = 0;
  if (first[pstate::kFirstSizeClass] > 0) SizeClassView(w, first[pstate::kFirstSizeClass])[psize::kNewerCopy] = 0;
}

// Makes everything from `k` to the end the only free area, so earlier free areas are forgotten and
// no record still in use may lie above `k`. In a workspace of 1000 words, `k` = 901 gives an area
// of 100. An illegal `k` sets the error and leaves the list unchanged.
void wfree(i64 k, Ws w) {
  const i64 size = w[freelist::kWorkspaceSize];
  if (k <= 2 || k >= size) {
    st1err(1018, "WFREE", "ATTEMPT TO FREE AN ILLEGAL AREA");
    return;
  }
  w[freelist::kFirstArea] = k;
  w[k] = 0;
  w[k + freelist::kAreaSize] = size - k + 1;
}

}  // namespace vn
