// DIFFUSION records and the completion of the mobility data after a
// retrieval: shadow-phase indices in the phase mobility records,
// zero-volume flags and phase classes; NONE records and default volumes;
// the diffusion models of the DIFFUSION texts; the general model forced
// for complex phases; and the removal of all diffusion data read.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// Completes the phase mobility records (called first).
void tdbmup(Ws rez);
// NONE records and volumes, then the DIFFUSION texts (called second).
void tdbdfc(Ws rez, Ws diffusion, Ws rova3);
// The general model for complex phases (called third).
void tdbctm(Ws rez, Ws diffusion);
// Every phase without a mobility record gets a NONE record; every phase
// its volume.
void tdbadn(Ws rez, Ws diffusion);
// Removes all diffusion data read from a database.
void delldd(Ws rez);
// Unlinks a phase mobility record from the chain and releases it with its
// sub-records.
void unlink_mobility_record(i64 rec, Ws rez);

// Links ordered and disordered partners and adds NONE records (announced
// unless quiet).
void dadnph(bool quiet, i64 unused, Ws rez);
// True when some species occurs in two different sublattices of the phase.
bool dcicph(i64 phase, i64 unused, Ws rez);
// An order function record (word 2 or 3 of an ordering record) is either
// the text read from the database (word 1 the number of characters, the
// packed text from word 2) or its compiled form (13n+8 words for n
// variables): word 1 kCompiledOrderFunction, word 2 n, word 6 the root of
// the expression tree, word 7 a record of the n variable names (word 1 n,
// 24 characters each from word 2), and for variable i words 13i-5 to
// 13i+7 its ROVA-3 state-variable code and 12 index words. A text never
// has a negative length, so the mark in word 1 tells the two apart.
inline constexpr i64 kCompiledOrderFunction = -1;
inline constexpr i64 kCompiledMarkWord = 1;
inline constexpr i64 kCompiledCountWord = 2;
inline constexpr i64 kCompiledRootWord = 6;
inline constexpr i64 kCompiledNamesWord = 7;
inline constexpr i64 kCompiledVariableWords = 13;
// Variable i (from 1) begins at word kCompiledVariableWords * (i - 1) +
// kCompiledFirstVariableWord.
inline constexpr i64 kCompiledFirstVariableWord = 8;
// The text form: its length and the packed text.
inline constexpr i64 kOrderTextLengthWord = 1;
inline constexpr i64 kOrderTextWord = 2;
// The record of variable names: the count, then three words a name.
inline constexpr i64 kVariableNamesCountWord = 1;
inline constexpr i64 kVariableNamesWord = 2;
inline constexpr i64 kVariableNameWords = 3;
// Words of the ordering record of a phase mobility record
// (mobrec::kOrdering, 5 words): the Q and the F order function records
// and the index of the disordered part's phase.
namespace ordrec {
inline constexpr i64 kWords = 5;
inline constexpr i64 kQFunction = 2;
inline constexpr i64 kFFunction = 3;
inline constexpr i64 kDisordered = 4;
}  // namespace ordrec
// Words of the correction record of a phase mobility record
// (mobrec::kCorrection, 5 words): the phase index, the species index and the
// root of the correction function's expression tree.
namespace corrrec {
inline constexpr i64 kWords = 5;
inline constexpr i64 kPhase = 2;
inline constexpr i64 kSpecies = 3;
inline constexpr i64 kRoot = 4;
}  // namespace corrrec
// True when the function record f is in compiled form.
inline bool order_function_compiled(i64 f, Ws rez) {
  return f > 0 && rez[f + kCompiledMarkWord] == kCompiledOrderFunction;
}
// Compiles the order function text of word `which` (2 or 3) of an ordering
// record in place; a function compiled already is left as it is. Errors:
// 1000 " DFORDP: ILLEGAL FUNCTION", 1002 "NO SUCH VARIABLE/SYMBOL
// DEFINED"; the text then stays.
void dfordp(i64 ordering, i64 which, Ws rova3, Ws rez);

}  // namespace vn
