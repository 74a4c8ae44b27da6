// Stable numbering of composition sets: a caller stores, per phase and set
// number, reference mole fractions of the components in a reorder
// workspace of its own, and after each calculation the composition sets of
// every such phase are renumbered so that each number again holds the set
// closest to its reference.
//
// The reorder workspace is formatted by the workspace manager with two
// reserved words; word 3 holds the first phase entry. Phase entry (3
// words): next phase entry, phase number, first set entry. Set entry (3
// words): next set entry, set number, address of the reference record.
// Reference record: the number n of values, then the n reals. Phase
// entries ascend by phase number, set entries by set number.
#pragma once

#include <string_view>

#include "support/types.hpp"

namespace vn {

// Formats ws as an empty reorder workspace of nwords words.
void kzroinit(i64 nwords, Ws ws, Ws unused1, Ws unused2);
// Stores x (one value per component) as the reference of the phase and set
// that name gives ("NAME" for set 1, "NAME#d" for set d, 1-9).
void kzsetrx(std::string_view name, const double* x, Ws ws, Ws rez, Ws rova3);
// Stores x[0..n-1] as the reference of the phase and set number.
void kzsetrxidx(i64 phase, i64 set, i64 n, const double* x, Ws ws);
// Renumbers the composition sets of every phase with references in the
// current equilibrium; stops at the first phase that leaves an error.
void kzorder(Ws ws, Ws rez, Ws rova3);
// Renumbers the composition sets of the phase of one phase entry.
void kzorderph(i64 entry, Ws ws, Ws rova3, Ws rez);
// Lists the stored references on the output unit.
void kzlrox(Ws ws, Ws rez, Ws rova3);

namespace reorder {

// Most composition sets of a phase, and the room of the assignment's lists.
inline constexpr i64 kMaxSets = 9;
inline constexpr i64 kListRoom = 10;

// The list routines: entry words and list walking.
i64 ph1(Ws ws);
i64 phnext(i64 entry, Ws ws);
i64 csnext(i64 entry, Ws ws);
i64 phnr(i64 entry, Ws ws);
i64 csnr(i64 entry, Ws ws);
i64 ph1cs(i64 entry, Ws ws);
void setnextph(i64 entry, i64 next, Ws ws);
void setnextcs(i64 entry, i64 next, Ws ws);
// A new zero-filled 3-word entry with its number; 0 when the workspace is
// full (the workspace manager's error is then set).
i64 anewph(i64 phase, Ws ws);
i64 anewcs(i64 set, Ws ws);
// Searches a list from its pseudo-entry (word 3 of the workspace for the
// phases, the third word of a phase entry for its sets). True when found,
// with `position` the entry; false with `position` the entry after which
// the number belongs.
bool findph(i64 phase, i64& position, Ws ws);
bool findcs(i64 phase_entry, i64 set, i64& position, Ws ws);
// Stores / loads the n values of a set entry's reference. Loading fails
// with error 4357 "NO X STORED IN CS" (GETCSX) when none is stored or it
// was stored for another number of components.
void putcsx(i64 set_entry, i64 n, const double* x, Ws ws);
bool getcsx(i64 set_entry, i64 n, double* x, Ws ws);
// Phase number and set number of a name "NAME" or "NAME#d".
void phnameidx(std::string_view name, i64& phase, i64& set, Ws rez);
// The mole fractions of the n components in set `set` of the phase in the
// current equilibrium; an unreadable value counts as 0.
void xph(i64 phase, i64 set, i64 n, double* x, Ws rez, Ws rova3);

// The assignment of current sets to stored set numbers. d(j, k) is the
// distance of current set j (1..ncs) to set entry k (1..m), with leading
// dimension ncs; status[j-1] the status word of set j; numbers[k-1] the set
// number of entry k. a[t] (t = 1..9) receives the current set that shall
// get number t (0: none).
void assign(i64 ncs, i64 m, const double* d, const i64* status, const i64* numbers, i64* a);
// Target numbers of the current sets from the assignment, and the swaps
// (switchcs) that bring each set to its number.
void movecs(i64 phase, i64 ncs, i64 highest, const i64* a, Ws rez, Ws rova3);

}  // namespace reorder

}  // namespace vn
