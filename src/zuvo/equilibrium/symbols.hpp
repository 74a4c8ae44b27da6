// Named quantities of the ROVA-3 workspace: constants, functions and
// variables (expressions over state variables and other symbols), tables
// (lists of columns) and internal symbols (an ordering type of a phase and
// composition set), with their evaluation for the current equilibrium and
// their listing; and the experiments that the assessment attaches to an
// equilibrium.
//
// Symbol record (5 words, list at header word 16): 1 kind (1 table,
// 2 variable, 5 internal, 0 a plain constant; 100 added for a name given
// with a leading "$"), 2 the name record (word 0 the length 8, then the
// packed name), 3 the function record (0 a constant, negative an external
// number), 4 the value (real). Function record (5 words, list at header
// word 18): 1 the symbol, 2 the number of arguments, 3 the argument list,
// 4 the expression tree (for an internal symbol the record of selector,
// phase, set and parameter). Argument record (8 words): 1 the state-variable
// code (0 for a symbol), 2 a dot-derivative denominator record or 0, 3-6
// the index words (word 3 the symbol when word 1 is 0). Experiment record
// (14 words, list at equilibrium word 5): 1 code, 2 relation, 3-6 index
// words (3 the symbol of an experiment on a symbol), 7 the word holding the
// value, 8 the uncertainty reference (negative when relative), 9 value,
// 10 uncertainty, 11 and 12 used by the assessment.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "support/types.hpp"
#include "zuvo/equilibrium/rova3_blocks.hpp"
#include "zuvo/equilibrium/rova3_layout.hpp"

namespace vn {

namespace syw {
inline constexpr i64 kSize = 5;
inline constexpr i64 kKind = 1;
inline constexpr i64 kName = 2;
inline constexpr i64 kFunction = 3;
inline constexpr i64 kValue = 4;  // real
// Kinds (modulo 100) and the mark of a "$" name.
inline constexpr i64 kTable = 1;
inline constexpr i64 kVariable = 2;
inline constexpr i64 kInternal = 5;
inline constexpr i64 kHidden = 100;
}  // namespace syw

namespace fnw {
inline constexpr i64 kSize = 5;
inline constexpr i64 kSymbol = 1;
inline constexpr i64 kArgumentCount = 2;
inline constexpr i64 kArguments = 3;
inline constexpr i64 kTree = 4;
// Argument records.
inline constexpr i64 kArgumentSize = 8;
inline constexpr i64 kCode = 1;
inline constexpr i64 kDenominator = 2;
inline constexpr i64 kIndices = 3;
// The record of an internal symbol.
inline constexpr i64 kInternalSize = 4;
inline constexpr i64 kSelector = 0;
inline constexpr i64 kPhase = 1;
inline constexpr i64 kSet = 2;
inline constexpr i64 kParameter = 3;
}  // namespace fnw

namespace exw {
inline constexpr i64 kSize = 14;
inline constexpr i64 kCode = 1;
inline constexpr i64 kRelation = 2;
inline constexpr i64 kIndices = 3;
inline constexpr i64 kValueWord = 7;
inline constexpr i64 kUncertaintyRef = 8;
inline constexpr i64 kValue = 9;         // real
inline constexpr i64 kUncertainty = 10;  // real
inline constexpr i64 kVariance = 11;     // real, squared uncertainty from the assessment
inline constexpr i64 kCalculated = 12;   // real, written by the assessment
}  // namespace exw

// Most arguments of one function.
inline constexpr i64 kMaxFunctionArguments = 100;

// Argument values of the expression being evaluated.
using QfunrBlock = RealBlock<kMaxFunctionArguments>;
extern QfunrBlock qfunr;
// Lowest bit set: a variable whose argument is itself keeps that value.
struct QcvarbBlock {
  i64 self_reference = 0;
};
extern QcvarbBlock qcvarb;
// Argument texts (64 characters each) of the function being written.
struct QfuncBlock {
  std::array<std::string, kMaxFunctionArguments> names;
  QfuncBlock() { names.fill(std::string(64, ' ')); }
};
extern QfuncBlock qfunc;
// Line buffer of the symbol listing.
struct TextBlock {
  std::string line = std::string(2500, ' ');
};
extern TextBlock text;

// A symbol of kind 0 with the value, at the end of the symbol list; 1600
// "ILLEGAL NAME" (QCRCON) unless the name is a legal identifier.
void qcrcon(std::string_view name, double value, Ws w);
// A symbol with an empty function record; a leading "$" is dropped and
// adds 100 to the kind. 1664 "CONSTANT/FUNCTION ALREADY DEFINED" when the
// name is in use, 1665 "NO SUCH CONSTANT/FUNCTION DEFINED" (QCRFUN).
void qcrfun(i64 kind, i64& function, std::string_view name, Ws w);
// Appends an argument to the function: a state variable (code, four index
// words, with `terms` denominator terms a dot derivative) or, with code 0,
// the symbol.
void qcrpar(i64 function, i64 code, const i64* indices, i64 symbol, i64 terms, i64 den_code,
            const i64* den_indices, const double* den_factors, Ws w);
// The symbol of that name (8 characters, a leading "$" ignored), negated
// for a table; 0 when there is none.
i64 iqcons(std::string_view name, Ws w);
// Unlinks the symbol; 1673 "NO SUCH SYMBOL" (QDLSYM).
void qdlsym(std::string_view name, Ws w);
// Evaluates one symbol for the current equilibrium into its word 4.
void qeval(i64 symbol, Ws w, Ws g);
// Evaluates every function and internal symbol (not variables, tables and
// "$" names); flag 1 when a dot derivative lacked its condition (that
// argument counts as 0).
void qteval(i64& flag, Ws w, Ws g);
// The value of an internal symbol, also stored in its word 4: the
// difference of the ordering classification when the phase's set is of the
// symbol's ordering type, else 0.
double qbsifv(i64 symbol, Ws w, Ws g);
// Puts the symbol on the current equilibrium's evaluation list.
void qcrevl(i64 symbol, Ws w);
// The value of a symbol by name, or of a state variable; 1992 "Cannot
// handle tables" (QGVALF) for a table.
void qgvalf(std::string_view name, double& value, Ws w, Ws g);

// Experiments of the current equilibrium. A value source above 0 is the
// symbol whose value is meant, 0 the value given, below 0 removes the
// experiment; an uncertainty source above 0 a symbol, 0 the uncertainty
// given, below 0 none; relative 1 marks a relative uncertainty.
void qsexpr(i64 create, i64 relation, i64 symbol, i64 code, const i64* indices, double value,
            double uncertainty, i64 value_source, i64 uncertainty_source, i64 relative, Ws w);
void qvaexp(i64 experiment, double value, double uncertainty, i64 value_source,
            i64 uncertainty_source, i64 relative, Ws w);
i64 iqfexp(i64 relation, i64 symbol, i64 code, const i64* indices, Ws w);
void qcrexp(i64 relation, i64 symbol, i64 code, const i64* indices, Ws w);

// Fills qfunc with the texts of the function's arguments (a state
// variable with its dot denominator, a symbol by its name); their number.
i64 qfunc_texts(i64 function, Ws w, Ws g);
// Lists constants, functions and variables, and tables on the unit.
void qwcofu(i64 unit, Ws w, Ws g);
// The number of columns of a table symbol and the word 3 of each.
i64 get_no_of_table_columns(i64 symbol, Ws w, std::vector<i64>& columns);
// The column texts of a table separated by "," (512 characters).
void get_table_expression(i64 symbol, Ws w, Ws g, std::string& text);

}  // namespace vn
