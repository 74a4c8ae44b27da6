// Comparison of the two Gibbs energy systems under routing code 14: a
// getter saves the Java side's result, computes its own and compares them;
// every difference is written on the output unit. Also the switch that
// turns comparison off, a stand-alone difference report, and the error
// state as one text line for hosts.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "support/types.hpp"

namespace vn {

inline constexpr i64 kComparisonCapacity = 10000;
inline constexpr double kComparisonTolerance = 1e-11;

// Slots 1..12, named after the fields of the Java side's result object.
namespace cmp_slot {
inline constexpr int kI1 = 1;
inline constexpr int kI2 = 2;
inline constexpr int kIa1 = 3;
inline constexpr int kIa2 = 4;
inline constexpr int kD1 = 5;
inline constexpr int kD2 = 6;
inline constexpr int kDa1 = 7;
inline constexpr int kDa2 = 8;
inline constexpr int kDa3 = 9;
inline constexpr int kDa4 = 10;
inline constexpr int kB1 = 11;
inline constexpr int kS1 = 12;
}  // namespace cmp_slot

// One result: arrays hold kComparisonCapacity elements, s1 256 characters.
struct ComparisonValues {
  i64 i1 = 0;
  i64 i2 = 0;
  std::vector<i64> ia1 = std::vector<i64>(kComparisonCapacity, 0);
  std::vector<i64> ia2 = std::vector<i64>(kComparisonCapacity, 0);
  double d1 = 0.0;
  double d2 = 0.0;
  std::vector<double> da1 = std::vector<double>(kComparisonCapacity, 0.0);
  std::vector<double> da2 = std::vector<double>(kComparisonCapacity, 0.0);
  std::vector<double> da3 = std::vector<double>(kComparisonCapacity, 0.0);
  std::vector<double> da4 = std::vector<double>(kComparisonCapacity, 0.0);
  i64 b1 = kFalse;
  std::string s1 = std::string(256, ' ');
};

// A getter's record: the tag naming the call (256 characters), the slot
// counts (counts[k - 1] for slot k; 0 leaves a slot out, an array slot
// compares that many elements, s1 that many characters), the current
// values (the own body's) and the saved copy (the Java side's).
struct ComparisonRecord {
  std::string tag = std::string(256, ' ');
  std::array<i64, 12> counts{};
  ComparisonValues current;
  ComparisonValues saved;
};

// The record of one getter, made on its first use.
ComparisonRecord& comparison_record(std::unique_ptr<ComparisonRecord>& slot);

// The switch omittest (a logical word, false at load): when true nothing is
// saved or compared.
struct OmittestBlock {
  i64 skip = kFalse;
};
extern OmittestBlock omittest;
void setskiptest(i64 flag);
i64 getskiptest();

// Copies the included current slots into the saved copy.
void save_intermediate(ComparisonRecord& r);
// Compares the current slots with the saved copy and writes each
// difference on the output unit: a header " ERROR IN " + tag, then per
// differing slot its lines and "-----". A tag beginning "GSTABT" writes
// nothing.
void compare_results(ComparisonRecord& r);
// Whether two reals agree within the relative tolerance (two NaNs agree; a
// zero agrees with anything smaller than tol in size).
bool duz5_equals_vez6(double a, double b, double tol);

// Diagnostic: when the two values differ (relatively by more than 1E-10,
// the Java value above 1E-6 in size) writes the name, both values, T and P
// and the site fractions of the phase on standard output.
void print_diff(std::string_view name, i64 phase, i64 set, double java_value, double own_value,
                Ws w);
// Parts of such reports: a line on standard output, and the site fractions
// of a phase and composition set (at most 200, F9.6 and a blank each) as
// one line there.
void write_stdout(std::string_view line);
void write_phase_fractions(i64 phase, i64 set, Ws w);

// The pending error as one line: code := its code, text := " ERROR IN ",
// the routine name (8 characters), " : " and the message, closed by a NUL
// and cut to fit text.size(). Nothing changes when no error is pending.
void gcferr(i64& code, std::string& text);
// Clears a pending error.
void gcfrese();

}  // namespace vn
