// The user's symbols of the diffusion post-processor: functions of other
// variables (an expression tree in the post workspace) and tables of up
// to 15 variables (one column each). They form a chain of records in the
// post workspace, headed by header word 20, in order of entry; the head
// record is laid out with the workspace and stays, empty (code 0) until
// the first symbol. Symbols are only ever added.
#pragma once

#include <string>
#include <string_view>

#include "support/record_chain.hpp"
#include "support/types.hpp"

namespace vn {

// Words of a symbol record (word 0 at the record's address).
namespace symrec {
inline constexpr i64 kWords = 683;
inline constexpr i64 kHeaderWord = 20;  // post workspace header word of the first record
inline constexpr i64 kNext = 0;
inline constexpr i64 kName = 1;  // 16 characters, the first 8 used for look-up
inline constexpr i64 kNameChars = 16;
inline constexpr i64 kLookupChars = 8;
inline constexpr i64 kCode = 3;
inline constexpr i64 kArguments = 4;
inline constexpr i64 kMostArguments = 15;
inline constexpr i64 kArgumentTextChars = 256;
inline constexpr i64 kValue = 680;  // real: the value last computed
inline constexpr i64 kRoot = 681;   // function: the expression tree; table: -1
inline constexpr i64 kNested = 682;  // 1 when an argument of a function is a symbol
// Argument i (1 to 15): its variable code, then its twelve descriptor
// words (descriptor word k at argument_code(i) + k).
constexpr i64 argument_code(i64 i) { return 13 * i - 8; }
// Its text, 256 characters.
constexpr i64 argument_text(i64 i) { return 32 * i + 168; }
}  // namespace symrec
// Symbol records are chained through symrec::kNext.
using SymbolRecord = LinkedThrough<symrec::kNext>;

// The first record whose name agrees with the given name (its first 8
// characters up to a blank; a shorter name selects the first symbol that
// begins with it); 0 when none.
i64 iqrfnc(std::string_view name, Ws diri);

// ENTER_SYMBOL for kind 0 (a function, "FUNCTION: ") or 1 (a table,
// "Variable(s) "), after "NAME: ". code and name are the new symbol's.
// Errors (routine "PSTIFN"): 1001 "SYMBOL ALREADY DEFINED", 1002 "NO SUCH
// ITYP", "NO SUCH VARIABLE/SYMBOL DEFINED", "TABLES NOT ALLOWED AS
// ARGUMENTS TO SYMBOLS"; on every failure the list is as it was.
void pstifn(i64 kind, std::string& line, i64& pos, i64& code, std::string& name, Ws diri, Ws rez,
            Ws p3);

// Writes "NAME = " and the expression or the table's columns on the unit
// (nothing for a record without a symbol).
void pstwrf(i64 unit, i64 record, Ws diri);

// The name (without trailing blanks, cut to the size of `name`, at least
// one character) and record of a symbol code; error 1000 "NO SUCH
// FUNCTION" (routine "PSTQFN") and record 0 when no symbol has it.
void pstqfn(i64 code, std::string& name, i64& record, Ws diri);

// LIST_SYMBOLS: "*" every symbol under a heading (" NO SYMBOLS DEFINED"
// when there is none), another answer the symbols whose names begin
// with it.
void list_symbols(std::string_view answer, Ws diri);

}  // namespace vn
