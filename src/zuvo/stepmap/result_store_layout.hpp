// Record layouts of the result store. Words of these records are counted
// from 1 at the record's index: word k of the record at index L is
// workspace word L + (k - 1), reached through `rword`. Reals are kept by
// bit copy. These numbers are a file format (store files carry the store
// workspace as it is) and agree with the field offsets that the diagram
// export looks up by name.
#pragma once

#include "support/types.hpp"

namespace vn {

// Word k of the record at index `record` of workspace `ws`.
inline i64& rword(Ws ws, i64 record, i64 k) { return ws[record + k - 1]; }

// Header words of a store workspace (counted from 1 like any workspace).
namespace storeh {
inline constexpr i64 kHeaderWords = 8;
inline constexpr i64 kFirstRegion = 3;  // MWAPL1
inline constexpr i64 kLastRegion = 4;
inline constexpr i64 kCurrentRegion = 5;
inline constexpr i64 kRegionCount = 6;
inline constexpr i64 kDiagramKind = 7;  // -1, -2, -3 for diagram kinds 0, 1, 2
}  // namespace storeh

// Region record: one line of points.
namespace region {
inline constexpr i64 kSize = 9;
inline constexpr i64 kNext = 1;
inline constexpr i64 kFirstPoint = 2;    // MWBPL1
inline constexpr i64 kLastPoint = 3;     // MWBPLL
inline constexpr i64 kLinkPoint = 4;     // the last point, 0 after a failed store
inline constexpr i64 kPointCount = 5;
inline constexpr i64 kInvariant = 6;     // MWBVAR, -1 invariant
inline constexpr i64 kSuspended = 7;     // MWBFLG
inline constexpr i64 kNumber = 8;        // MWBNES
inline constexpr i64 kContinuation = 9;  // MWBCNT, 1 carries on the line of the previous buffer
}  // namespace region

// Stored equilibrium.
namespace stored {
inline constexpr i64 kSize = 15;
inline constexpr i64 kNext = 1;
inline constexpr i64 kNumber = 2;
inline constexpr i64 kKind = 3;  // 1 point or list 1, 2 saved copy or list 2, 3 list 3
inline constexpr i64 kNode = 4;
inline constexpr i64 kAxisFlags = 7;   // integers, max(n, 2) words
inline constexpr i64 kDirection = 8;
inline constexpr i64 kAxisValues = 9;  // reals, max(n, 2) words
inline constexpr i64 kAxisCount = 10;  // n
inline constexpr i64 kPotentials = 11;  // reals, max(m, 2) words
inline constexpr i64 kPotentialCount = 12;  // m
inline constexpr i64 kFirstPhase = 13;
inline constexpr i64 kExtraLength = 14;
inline constexpr i64 kExtra = 15;
}  // namespace stored

// Phase entry of a stored equilibrium.
namespace sphase {
inline constexpr i64 kSize = 7;
inline constexpr i64 kNext = 1;
inline constexpr i64 kPhase = 2;
inline constexpr i64 kSet = 3;
inline constexpr i64 kStatus = 4;
inline constexpr i64 kConstitution = 5;  // array: its length ny+2, MCQF, ny site fractions
inline constexpr i64 kAmount = 6;        // real
inline constexpr i64 kDrivingForce = 7;  // real
}  // namespace sphase

// Constitution array of a phase entry (sphase::kConstitution), counted from
// 1 like the records: its length ny + 2, the phase's stability (MCQF) and
// the ny site fractions (reals).
namespace sconstitution {
inline constexpr i64 kLength = 1;
inline constexpr i64 kStability = 2;
inline constexpr i64 kFirstFraction = 3;
}  // namespace sconstitution

// Record kinds of the store's chains, for `chain<Kind>(store, first)`: the
// word at a record's index is its word 1, and each links through kNext.
struct StoreRegionRecord {
  static constexpr i64 kOrigin = 1;
  static constexpr i64 kLink = region::kNext;
};
struct StoredEquilibriumRecord {
  static constexpr i64 kOrigin = 1;
  static constexpr i64 kLink = stored::kNext;
};
struct StoredPhaseRecord {
  static constexpr i64 kOrigin = 1;
  static constexpr i64 kLink = sphase::kNext;
};

// Saved-equilibria head of an equilibrium (8 words): counters and first
// records of lists 1 to 3 (list 1 begins with the saved copy), then the
// node-point list of a map.
namespace savedh {
inline constexpr i64 kSize = 8;
inline constexpr i64 counter(i64 list) { return 2 * list - 1; }
inline constexpr i64 first(i64 list) { return 2 * list; }
inline constexpr i64 kNodeValues = 7;  // values per node point, 0 until the first
inline constexpr i64 kFirstNode = 8;   // records of n+2 words: link, unused, n values
}  // namespace savedh

// The length of an array that holds n values (at least 2 words).
inline constexpr i64 array_words(i64 n) { return n > 2 ? n : 2; }

}  // namespace vn
