// The new-phase list that the global minimiser hands back to its callers
// (the equilibrium commands, the stepping and mapping node points, the
// modules). Its first word is the count of the composition sets a search
// created, each followed by its phase and set number; on the codes 2008 and
// 2009 the same first word names instead the phase record concerned. The
// minimiser's entries take the list as words (i64*): NewPhaseList owns room
// for the largest system, NewPhaseListView reads and writes words a caller
// was handed.
#pragma once

#include <array>

#include "support/types.hpp"
#include "zuvo/global/global_minimiser_glue.hpp"

namespace vn {

// Most composition sets one search can create: one per element.
inline constexpr i64 kNewPhaseListSets = kGlobalMaxElements;
// Words of a whole list: the first word and a (phase, set) pair per set.
inline constexpr i64 kNewPhaseListWords = 2 * kNewPhaseListSets + 2;

namespace new_phase_words {
inline constexpr i64 kFirst = 0;
// Words of the k-th created set, k from 1.
constexpr i64 phase(i64 k) { return 2 * k - 1; }
constexpr i64 set(i64 k) { return 2 * k; }
}  // namespace new_phase_words

// Named access to a new-phase list of `room` sets held at `words`.
class NewPhaseListView {
 public:
  explicit NewPhaseListView(i64* words, i64 room = kNewPhaseListSets)
      : words_(words), room_(room) {}

  // Composition sets created by the last search.
  i64 count() const { return words_[new_phase_words::kFirst]; }
  // Phase and set number of the k-th created set (k = 1 .. count()).
  i64 phase(i64 k) const { return words_[new_phase_words::phase(k)]; }
  i64 set(i64 k) const { return words_[new_phase_words::set(k)]; }
  // Appends a created set; a full list is left as it is.
  void add(i64 phase, i64 set) {
    const i64 k = count() + 1;
    if (k < 1 || k > room_) return;
    words_[new_phase_words::kFirst] = k;
    words_[new_phase_words::phase(k)] = phase;
    words_[new_phase_words::set(k)] = set;
  }
  // The phase record concerned by a 2008 or 2009 (the same word as the
  // count); also the record a start-values-only call keeps.
  i64 record() const { return words_[new_phase_words::kFirst]; }
  void name_record(i64 loc) { words_[new_phase_words::kFirst] = loc; }
  // Empties the list (no set created, no record named).
  void clear() { words_[new_phase_words::kFirst] = 0; }
  // What a test of a result hands on: the first word and the phase of the
  // first created set.
  void copy_head(const NewPhaseListView& from) {
    words_[new_phase_words::kFirst] = from.words_[new_phase_words::kFirst];
    words_[new_phase_words::phase(1)] = from.words_[new_phase_words::phase(1)];
  }
  // The words, for the entries that take the list as words.
  i64* words() const { return words_; }

 private:
  i64* words_;
  i64 room_;
};

// A new-phase list with room for the largest system, empty when made.
class NewPhaseList {
 public:
  NewPhaseListView view() { return NewPhaseListView(words_.data()); }
  i64* words() { return words_.data(); }

  i64 count() const { return words_[new_phase_words::kFirst]; }
  i64 phase(i64 k) const { return words_[static_cast<std::size_t>(new_phase_words::phase(k))]; }
  i64 set(i64 k) const { return words_[static_cast<std::size_t>(new_phase_words::set(k))]; }
  void add(i64 phase, i64 set) { view().add(phase, set); }
  i64 record() const { return words_[new_phase_words::kFirst]; }
  void name_record(i64 loc) { view().name_record(loc); }
  void clear() { view().clear(); }

 private:
  std::array<i64, kNewPhaseListWords> words_{};
};

}  // namespace vn
