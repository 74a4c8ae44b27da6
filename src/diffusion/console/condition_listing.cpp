/*
 * Prints the functions of time first, then the lower and upper boundary of each entry in the
 * global list. list_conditions walks both chains and hands each side to list_side, which writes
 * the heading and lets a SideListing choose the layout from the kind number. Formulas go out
 * through dwrtms and plain text through unit_write_line, on the same unit. Only the state variable
 * expressions can end the listing early, by a false that passes up through list_side.
 */
#include "diffusion/console/condition_listing.hpp"

#include <array>
#include <string>

#include "diffusion/console/time_function_listing.hpp"
#include "diffusion/data/data.hpp"
#include "rez/data/elements.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

// Serves both as the buffer for an element name and as the longest label; function() cuts anything
// longer.
constexpr std::size_t kLabelWidth = 24;
constexpr std::size_t kExpressionWidth = condrec::kTextChars;

// The kinds of a boundary condition, by their number.
constexpr std::array<std::string_view, 9> kKindNames = {
    "FIX_FLUX_VALUE",          "STATE_VARIABLE_VALUE",
    "POTENTIAL_FLUX_FUNCTION", "ACTIVITY_FLUX_FUNCTION",
    "CLOSED_SYSTEM",           "MIXED_ZERO_FLUX_AND_ACTIVITY",
    "ITERATIVE_ACTIVITY_FLUX_FUNCTION", "UFR_FLUX",
    "GAS_INTERFACE"};
// These numbers are one-based positions in kKindNames, and list_side subtracts 1 to find the name,
// so the two lists must change together.
enum Kind : i64 {
  kFixFlux = 1,
  kStateVariable = 2,
  kPotentialFlux = 3,
  kActivityFlux = 4,
  kClosedSystem = 5,
  kMixed = 6,
  kIterativeActivity = 7,
  kUfrFlux = 8,
  kGasInterface = 9,
};

// The two formula blocks: the word between "(" and " -g" and the columns
// of the exponent and of the subscripts follow from it.
void formula_block(i64 unit, std::string_view word) {
  // The fixed text before the word fills 23 columns. For "ACTIVITY" the column after the word is
  // 24 + 8 = 32: the exponent N stands there, and the subscripts stand in columns 5, 10, 32 and
  // 35, right after J, f, the word and g.
  const std::size_t after = 24 + word.size();  // column just after the word
  std::string exponent(after - 1, ' ');
  exponent += 'N';
  std::string subscripts(after + 3, ' ');
  for (const std::size_t column : {std::size_t{5}, std::size_t{10}, after, after + 3})
    subscripts[column - 1] = 'k';
  unit_write_line(unit, " FUNCTION DEFINED AS:");
  unit_write_line(unit, exponent);
  unit_write_line(unit, concat({"   J  = f (variables)*(", word, " -g (variables))"}));
  unit_write_line(unit, subscripts);
}

class SideListing {
 public:
  SideListing(i64 unit, i64 side, Ws iw, Ws rez) : unit_(unit), side_(side), iw_(iw), rez_(rez) {}

  // False when the kind-2 expressions stopped at a pending error.
  bool list() {
    const ConditionView c(iw_, side_);
    const i64 kind = c[condrec::kType];
    const i64 n = c[condrec::kCount];
    switch (kind) {
      case kStateVariable:
        return expressions(n);
      case kPotentialFlux:
        formula_block(unit_, "POTENTIAL");
        flux_functions(n);
        return true;
      case kActivityFlux:
      case kIterativeActivity:
        formula_block(unit_, "ACTIVITY");
        flux_functions(n);
        return true;
      case kClosedSystem:
        // The heading already says everything about a closed system, so no lines follow it.
        return true;
      case kMixed:
      case kUfrFlux:
        // The last component gets no line: with a count of 3 only 1 and 2 are listed. The gas
        // interface below runs through all of them.
        for (i64 i = 1; i < n; ++i) {
          const i64 t = selector(i);
          // Selector 0 prints nothing, 1 a flux, and any other value an activity. The gas
          // interface is stricter and prints an activity only for 2.
          if (t == 1) function("J(", i, condrec::kFunctions);
          else if (t != 0) function("ACR(", i, condrec::kActivityFunctions);
        }
        return true;
      case kGasInterface:
        for (i64 i = 1; i <= n; ++i) {
          const i64 t = selector(i);
          if (t == 1) function("J(", i, condrec::kFunctions);
          else if (t == 2) function("ACR(", i, condrec::kActivityFunctions);
        }
        return true;
      // Takes the fixed flux values and also a kind outside 1 to 9, which list_side has titled
      // UNKNOWN.
      default:
        for (i64 i = 1; i < n; ++i) function("J(", i, condrec::kFunctions);
        return true;
    }
  }

 private:
  std::string element(i64 i) const {
    std::string name(kLabelWidth, ' ');
    gselb(name, iw_[iw_[side_ + condrec::kElements] + i], rez_);
    return std::string(trim_blanks(name));
  }
  // Selectors share the list of reals with the exponents that flux_functions prints, so the value
  // is read as a real and cut to an integer.
  i64 selector(i64 i) const {
    return static_cast<i64>(loadr(iw_[side_ + condrec::kValues] + i, iw_));
  }
  // `list` is the side-record word holding the start of a list; entry i of that list is the
  // formula written behind the label.
  void function(std::string_view prefix, i64 i, IntWord<ConditionRecord> list) {
    std::string label = concat({prefix, element(i), ")"});
    if (label.size() > kLabelWidth) label.resize(kLabelWidth);
    dwrtms(unit_, label, iw_[side_ + list] + i, iw_);
  }
  void flux_functions(i64 n) {
    for (i64 i = 1; i < n; ++i) {
      function("f(", i, condrec::kFunctions);
      // The formatted number may be padded on the left; dropping the blanks puts it right behind "
      // N = ".
      const std::string value = fmt_g(loadr(iw_[side_ + condrec::kValues] + i, iw_), 15, 7);
      const std::size_t digits = value.find_first_not_of(' ');
      unit_write_line(unit_, concat({" N = ", trim_blanks(value.substr(digits == std::string::npos ? 0 : digits))}));
      function("g(", i, condrec::kActivityFunctions);
    }
  }
  bool expressions(i64 n) {
    // A text address of 0 means no texts are stored: the loop then does not start and the listing
    // goes on.
    const i64 texts = iw_[side_ + condrec::kTexts];
    for (i64 i = 1; i <= n && texts > 0; ++i) {
      const std::string text = loadc(kExpressionWidth, iw_.at(texts + condrec::text_word(i)));
      if (!trim_blanks(text).empty())
        unit_write_line(unit_, concat({" State variable expression #", fmt_i(i, 3), "   ",
                                       trim_blanks(text)}));
      // Tested after the write, so the expression at which the error shows up has already been
      // handled.
      if (error_pending()) return false;
    }
    return true;
  }

  i64 unit_;
  i64 side_;
  Ws iw_, rez_;
};

// One boundary of a cell; false when the listing must stop.
bool list_side(i64 unit, i64 side, std::string_view word, Ws iw, Ws rez) {
  if (side == 0) {
    unit_write_line(unit, "");
    unit_write_line(unit, concat({" NO BOUNDARY CONDITIONS ENTERED FOR ", word, " BOUNDARY"}));
    unit_write_line(unit, concat({" ASSUMING A CLOSED SYSTEM AT ", word, " BOUNDARY"}));
    unit_write_line(unit, "");
    return true;
  }
  const i64 kind = iw[side + condrec::kType];
  // The range test keeps a number outside the table from indexing past its nine names.
  const std::string_view name =
      kind >= 1 && kind <= 9 ? kKindNames[static_cast<std::size_t>(kind - 1)] : "UNKNOWN";
  unit_write_line(unit, "");
  unit_write_line(unit, concat({" ", word, " BOUNDARY CONDITIONS OF TYPE: ", name}));
  return SideListing(unit, side, iw, rez).list();
}

}  // namespace

void list_conditions(i64 unit, Ws iw, Ws rez) {
  unit_write_line(unit, "");
  unit_write_line(unit, " GLOBAL CONDITIONS ");
  unit_write_line(unit, concat({" ", std::string(18, '_')}));
  unit_write_line(unit, "");
  for (const i64 g : chain<DiffusionRecord>(iw, iw[dws::kFunctions])) {
    // Only the first character of the stored name becomes the label.
    const std::string label(1, RecordView<FunctionRecord>(iw, g).text(funcrec::kName)[0]);
    dwrtms(unit, label, g + funcrec::kFirstRange, iw);
    unit_write_line(unit, "");
  }
  unit_write_line(unit, "");
  unit_write_line(unit, " BOUNDARY CONDITIONS");
  unit_write_line(unit, " -------------------");
  for (const i64 entry : chain<DiffusionRecord>(iw, iw[dws::kGlobalList])) {
    const i64 pair = iw[entry + glist::kBoundaries];
    if (pair == 0) {
      unit_write_line(unit, "");
      unit_write_line(unit, " NO BOUNDARY CONDITIONS ENTERED  ASSUMING A CLOSED SYSTEM");
      unit_write_line(unit, "");
      continue;
    }
    // A false ends the whole listing, so the upper side and the remaining entries are not printed
    // either.
    if (!list_side(unit, iw[pair + glist::kLower], "LOWER", iw, rez)) return;
    if (!list_side(unit, iw[pair + glist::kUpper], "UPPER", iw, rez)) return;
  }
}

}  // namespace vn
