// Selection of elements, species and phases of the open database: the name
// matcher of the database module, scopes over a name list, the marking of
// names or scopes with their report, the derived marks of possible species
// and the reset of every mark.
//
// Marks: element and species marks in tdbpk2 (1 selected, -1 rejected,
// 2 possible, 0 impossible); a phase is rejected while its record pointer in
// tdbpk1 is negative; a constituent while its list entry is negative.
#pragma once

#include <string>
#include <string_view>

#include "support/types.hpp"

namespace vn {

// Finds the first word of text among the n names (each `width` characters,
// names[0] is name 1). An exact match wins at once, else a unique
// abbreviation (part by part when the word holds "_" or "-"). Result: the
// index; 0 when nothing matches; minus the first index when ambiguous.
i64 ncompf(std::string_view text, const std::string* names, i64 n, i64 width);

// Tests whether the next item after pos begins with "*" or "/" (not the
// electron "/-"): then flag is true and the prefix is consumed ("/?" and
// "/*" whole). Looks back in the line for an earlier "*" or "/" first.
void tdbcsc(std::string_view line, i64& pos, bool& flag);

// Reads a scope (ALL, FROM/TO, FIRST, LAST, names or numbers) when flag is
// true, else gives 1..n. A bound that is neither a name nor a number in
// 1..n sets error 1000 "NO SUCH SCOPE" (routine "TDBSCP").
void tdbscp(std::string& line, i64& pos, const std::string* names, i64 n, i64& first, i64& last,
            bool flag, i64 width);

// Marking actions of tdbmrk.
namespace mark_action {
inline constexpr i64 kDefine = 1;
inline constexpr i64 kRestore = 0;
inline constexpr i64 kReject = -1;
inline constexpr i64 kRestorePhase = 100;
inline constexpr i64 kRejectPhase = -100;
}  // namespace mark_action

// Applies the action to the names read from the line after pos (or to a
// scope when flag is true) and reports every change. pointers[i-1] and
// marks[i-1] belong to name i; for phases marks are the species marks (the
// phase test reads them). question is the prompt of the first name, status
// the report word (" DEFINED", " REJECTED" ...). A lone "*" sets flag.
void tdbmrk(const std::string* names, i64* pointers, i64* marks, i64 n, std::string& line,
            i64& pos, std::string_view question, std::string_view status, bool& flag,
            i64 action, Ws w, i64 width);

// With a mode other than 1, recomputes the derived mark (2 or 0) of every
// species that is neither selected nor rejected explicitly.
void tdbupl(i64 mode);
// True when every element of the species (record pointer) has a mark > 0.
bool tdbspf(i64 species_record, const i64* element_marks, Ws w);

// Returns every mark of the tables to its initial state.
void tdbrei();

}  // namespace vn
