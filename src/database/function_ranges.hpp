// Piecewise functions kept as a chain of range records, each with its
// kind, its inclusive limits and an expression tree, hung on a link word
// of its owner: the volume functions of the diffusion data in the REZ
// workspace and the functions of the diffusion workspace. Here is their
// layout and the reader that asks for their ranges.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "database/record_kinds.hpp"
#include "support/record_view.hpp"
#include "support/types.hpp"

namespace vn {

// Hidden, as the other record kinds: its name stays inside the library.
struct [[gnu::visibility("hidden")]] RangeRecord : DiffusionRecord {
  static constexpr std::string_view kName = "range record";
};
using RangeView = RecordView<RangeRecord>;

// The typed words are constants of each translation unit (not inline), so
// that none becomes an exported object of the library.
namespace rangerec {
inline constexpr i64 kWords = 6;
constexpr IntWord<RangeRecord> kNext{1};  // the next record of the chain
constexpr IntWord<RangeRecord> kKind{2};
constexpr RealWord<RangeRecord> kLow{3};
constexpr RealWord<RangeRecord> kHigh{4};
constexpr IntWord<RangeRecord> kTree{5};
inline constexpr double kNoLimit = 1e36;
}  // namespace rangerec

// What the reader of a function's ranges asks: the limits of each range
// (temperatures, times, or the matrix phase's volume fraction), the kind
// stored in each range (the matrix function stores 1 for the series rule,
// else 0), and the expression's variables.
enum class RangeLimits { temperature, time, matrix };

struct RangePrompt {
  i64 kind;  // range kind stored; unused for the matrix function
  RangeLimits limits;
  std::vector<std::string> names;
};

// Reads the ranges of a function from LINE from position POS on (asked
// when the line is exhausted) and stores them as a chain of range records:
// the first into word LINK of IW, each further one into word 1 of the one
// before. NAMES are the expression's variables as stored, SHOWN as the
// prompt "NAME(variables)= " shows them (the matrix function shows "f").
// Ranges follow each other: the next range starts at the high limit of
// the one before; "ANY MORE RANGES" (N) ends the chain. A time range with
// the high limit "*" has no upper limit (1e36). For the matrix function an
// expression "SERIES" selects the series rule and the phase references of
// the others are rewritten (dchfun). An error ends the reading with the
// ranges read so far stored.
void read_function_ranges(const RangePrompt& entry, std::string_view name,
                          std::vector<std::string> names, std::vector<std::string> shown,
                          std::string& line, i64& pos, i64 link, Ws iw, Ws rez);
// Reads a piecewise temperature function (kind 0, limits 298.15 and 6000,
// variables T, P, TIME) from the text after pos into a function record
// stored at word `target` of the workspace w.
void dprmp1(std::string_view function, std::string& text, i64 pos, i64 target, Ws w);

// Rewrites the phase references of a matrix-function text in place, in
// upper case: L(phase#s) becomes L<phase index>L<s>, V(phase#s) likewise
// V<index>V<s>. An unknown phase ends it with the look-up's error set.
void dchfun(std::string& text, Ws rez);

}  // namespace vn
