// Temperature-pressure functions (TP-functions): the compiler from text into
// expression records of the REZ workspace, the evaluator of the six values
// (value, d/dT, d/dP, d2/dT2, d2/dTdP, d2/dP2) with its per-stamp cache, the
// range selection, and the symbol records (constants, variables, functions,
// tables).
//
// Records (word k of a record at L is workspace word L+k):
//   symbol (5 words): 0 name (8 characters), 1 index, 2 status bits
//     (1 constant, 2 variable, 3 function, 4 table, 5 property identifier,
//     6 referenced before defined), 3 range/expression/table record,
//     4 value (real; for a function the factor applied where it is used).
//   expression (10 + 5n words): 0 back reference to its symbol, 1 n (0 for a
//     constant record of 5 words whose word 4 is the constant), 2 stamp of
//     the cache, 3 cache status (bit 2 set, bit 1 clear: full cache in words
//     4-9), 4-9 cached six values, from 10 the terms.
//   term (5 words): 0 T power, 1 P power, 2 code, 3 symbol record, 4
//     coefficient (real). Code = units + 10 tens + 100 hundreds; units 1 no
//     symbol, 2 constant/variable to the power hundreds-49, 3 function or
//     table, 4 function to the power hundreds-49; tens 0 added, 1 multiplied
//     by the special factor of the term before it, 2 argument of LN, 3
//     argument of EXP, 4 second symbol factor of a product.
//   range (2m+2 words): 0 -m (temperature) or -(1000+m) (pressure), 1..m the
//     expression of each range, m+1 the lower limit of range 1, m+1+i the
//     upper limit of range i (integers: 0.01 K or 10000 Pa).
//   table: 0 back reference, 2 number of values k, 3 low T, 4 high T
//     (reals), 5..4+k the values.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "support/types.hpp"

namespace vn {

// Words of the symbol record, as listed above.
namespace tpsymw {
inline constexpr i64 kName = 0;
inline constexpr i64 kIndex = 1;
inline constexpr i64 kStatus = 2;
inline constexpr i64 kRecord = 3;
inline constexpr i64 kValue = 4;  // real
}  // namespace tpsymw

// Words of the expression record, as listed above. Word 0 is negative for
// a range record, which holds no terms.
namespace tpexw {
inline constexpr i64 kSymbol = 0;
inline constexpr i64 kTerms = 1;
inline constexpr i64 kStamp = 2;
inline constexpr i64 kCacheStatus = 3;
inline constexpr i64 kCache = 4;     // six reals
inline constexpr i64 kConstant = 4;  // real, of a constant record (kTerms 0)
inline constexpr i64 kConstantWords = 5;
// Bits of kCacheStatus: the full cache of six values, the compact one.
inline constexpr i64 kFullCacheBit = 2;
inline constexpr i64 kCompactCacheBit = 1;
// The first term of a record with the full cache, and of one without it.
inline constexpr i64 kFirstTerm = 10;
inline constexpr i64 kFirstTermUncached = 8;
}  // namespace tpexw

// Words of a term of an expression record, as listed above.
namespace tptermw {
inline constexpr i64 kTPower = 0;
inline constexpr i64 kPPower = 1;
inline constexpr i64 kCode = 2;
inline constexpr i64 kSymbol = 3;
inline constexpr i64 kCoefficient = 4;  // real
inline constexpr i64 kWords = 5;
}  // namespace tptermw

// Words of the table record, as listed above: value j (1-based) is word
// kValues + j.
namespace tptablew {
inline constexpr i64 kCount = 2;
inline constexpr i64 kLowT = 3;   // real
inline constexpr i64 kHighT = 4;  // real
inline constexpr i64 kValues = 4;
}  // namespace tptablew

// Words of the range record of m ranges, as listed above: word kRanges
// holds -m (temperature) or -(1000 + m) (pressure).
namespace tprangew {
inline constexpr i64 kRanges = 0;
// The expression record of range i (1 to m).
constexpr i64 expression(i64 i) { return i; }
// The lower limit of range 1, and the upper limit of range i.
constexpr i64 low_limit(i64 m) { return m + 1; }
constexpr i64 high_limit(i64 m, i64 i) { return m + 1 + i; }
constexpr i64 words(i64 m) { return 2 * m + 2; }
}  // namespace tprangew

// Status bits of the symbol record (word 2), as listed above.
namespace symbol_bit {
inline constexpr i64 kConstant = 1;
inline constexpr i64 kVariable = 2;
inline constexpr i64 kFunction = 3;
inline constexpr i64 kTable = 4;
// A property identifier: it cannot be amended.
inline constexpr i64 kProtected = 5;
inline constexpr i64 kUndefined = 6;
}  // namespace symbol_bit

// Temperature and pressure of the evaluation in progress.
struct GstpfBlock {
  double t = 0.0;
  double p = 0.0;
};
// Range flag of the last range selection: -1 below the lowest limit, 0
// inside, 1 above the highest limit.
struct Sg593Block {
  i64 flag = 0;
};
extern GstpfBlock gstpf;
extern Sg593Block sg593;

// Compiles the expression at pos (1-based, left at the ";") into a new
// expression record; expr := its address, or 0 for an empty or zero
// expression or on error. names[0] stands for T, names[1] for P; every outer
// coefficient is divided by divisor; referenced names are sought in the
// index table of pointer word table_head.
void gzcfun(std::string_view text, i64& pos, const std::array<std::string_view, 2>& names,
            double divisor, i64 table_head, i64& expr, Ws w);
// Reads an identifier (upper case, first 8 characters kept) into name.
void gzxidf(std::string_view text, i64& pos, std::string& name);
// Reads an optional "**" exponent (1 when absent).
void gzxx(std::string_view text, i64& pos, i64& exponent);
// Consumes a "(" (blanks may stand before it).
void gzlp(std::string_view text, i64& pos);

// Evaluates the expression record func (ranges already selected) at tp[0]
// (T) and tp[1] (P) into out[0..5]. stamp -1 bypasses the cache; control is
// the caller's bit set of derivative substitutions.
void gzefun(i64 func, i64 stamp, i64 control, const double* tp, double* out, Ws w);
// The values-only form: out[0] the value, out[1..5] zero. The function's
// cache is read when the stamp matches but never written. Errors: 1270
// "ILLEGAL CODE IN A FUNCTION" (routine GZEFUN), 1271 "TOO DEEPLY NESTED",
// 1274 "TPFUN LINKAGE ERROR" and 1299 (routine GZEFUN1).
void gzefun1(i64 func, i64 stamp, i64 control, const double* tp, double* out, Ws w);
// A function of T alone whose every term is a coefficient times an integer
// power of T, added to the sum (no P power, no symbol or special factor, no
// range): its terms read once from the expression record, so that its value
// at many T is formed without the evaluator.
struct PowerSeriesOfT {
  static constexpr i64 kMostTerms = 20;
  i64 terms = 0;
  double coefficients[kMostTerms] = {};
  i64 powers[kMostTerms] = {};
};
// Reads expression record func into s; false when it is not of that kind
// (a constant record included).
bool read_power_series(i64 func, PowerSeriesOfT& s, Ws w);
// The value the evaluator forms for s's function at T = t (finite) and
// P = 1 (what gzefun gives with the stamp -1): the same operations in the
// same order, so the same value to the last bit. Neither the function's
// cache nor gstpf is touched.
double power_series_value(const PowerSeriesOfT& s, double t);
// power_series_value(s, t[i]) into v[i] for each of the n values (each
// finite), formed term by term for all of them at once: each by the same
// operations in the same order, so each the same to the last bit.
void power_series_values(const PowerSeriesOfT& s, const double* t, double* v, std::size_t n);
// What gzefun(func, -1, control, {t, 1}, out) gives and leaves (the
// function's cache words and gstpf) when func is a power series of T
// (read_power_series) and t is finite, formed without the evaluator: each
// term's value and its two T derivatives by the evaluator's operations in
// its order. False, with nothing touched, for any other function or t.
bool power_series_answer(i64 func, double t, i64 control, double* out, Ws w);
// While an object of this class lives, gzefun and gzefun1 remember the six
// values of every expression record they evaluate and answer a repeated
// request for the same record, workspace, T and P from memory (not for the
// stamp -1, which bypasses every cache). A caller
// opens it around a loop that evaluates many constitutions of one phase at
// one T and P and changes no function or parameter inside the loop (the
// grid of a phase): every parameter's function is then evaluated once per
// loop instead of once per point. Scopes nest; the memory is emptied when
// the outermost one opens and unused after it closes.
class TpValueMemory {
 public:
  TpValueMemory();
  ~TpValueMemory();
  TpValueMemory(const TpValueMemory&) = delete;
  TpValueMemory& operator=(const TpValueMemory&) = delete;
};
// 0 while no TpValueMemory is open; else a number that is new each time
// the outermost scope opens. Values derived from TP-functions at one T and
// P may be remembered under it for as long as it stays the same. Read
// through tp_value_memory_scope(), inline because the parameter summation
// asks for it once per parameter.
extern i64 tp_value_memory_generation;
inline i64 tp_value_memory_scope() { return tp_value_memory_generation; }

// Replaces a reference to a range record by the expression of the range that
// holds the current temperature (or pressure); sets sg593.
void gsrsel(i64& func, Ws w);
// The interval i (0-based, 0..k-2) of a table of k equidistant values from
// t1 to t2 that holds temperature x; sets sg593 (-1 below the table, more
// than 1 K under t1; 1 above t2; else left as it is). Interval 0 with an
// error for an x that is not a number (1122 "T OR P IS NOT A FINITE NUMBER")
// or a table of fewer than two values or without t2 > t1 (1274 "TPFUN
// LINKAGE ERROR"), both of routine GZETBL.
i64 table_interval(double x, double t1, double t2, i64 k);
// a := a * b for two sets of six values (product rule).
void gzfxg(i64 status, double* a, const double* b);
// a := a * b for the values only (a[0] *= b[0]); the derivatives of a are
// cleared.
void gzfxg1(i64 status, double* a, const double* b);
// Special functions of six values: kind 2 natural logarithm, 3 exponential,
// 4 copy. The exponential limits in[0] and in[1] in place.
void gzsfun(i64 kind, i64 status, double* out, double* in);
// Evaluates a table record at the current temperature.
void gzetbl(i64 table, i64 status, double* out, Ws w);
// Cache of an expression record: status is its word 3, cache its words from
// 4 on. The compact forms keep the six values in eight words.
void gzlfv(i64 status, double* values, const i64* cache);
void gzsfv(i64& status, i64* cache, double* values);
void gzlfvq(i64 status, double* values, const i64* cache);
void gzsfvq(i64& status, i64* cache, double* values);

// Symbols.
void gzvrnw(std::string_view name, i64 status, double value, i64 table_head, i64 link,
            i64& index, Ws w);
void gzvrfd(std::string& name, i64 table_head, i64& index, i64& rec, Ws w);
void gzvrsm(i64 index, std::string& name, i64 table_head, Ws w);
void gzvrgt(i64 index, double& value, i64 table_head, Ws w);
void gzvrst(i64 index, double value, i64 table_head, Ws w);
void warn_about_undefined_function_in_vez6(std::string_view name);

}  // namespace vn
