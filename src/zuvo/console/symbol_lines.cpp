/*
 * Formats one symbol as a text line, and evaluates all symbols with a warning when the evaluation
 * raises its flag.
 */
#include "zuvo/console/symbol_lines.hpp"

#include <string>

#include "support/text_output.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn {

namespace {
constexpr i64 kLineLength = 256;
constexpr i64 kValueDigits = 8;
constexpr i64 kRightMargin = 79;
}  // namespace

void write_symbol_line(i64 unit, i64 symbol, Ws w) {
  std::string line(kLineLength, ' ');
  i64 pos = 1;
  // The writers share pos, starting at column 1, so the order of these calls is the order of the
  // text.
  qconsw(symbol, line, pos, w);
  qdelmw(qdel::kEquals, line, pos);
  qrealw(0, loadr(symbol + syw::kValue, w), kValueDigits, line, pos);
  wrice(unit, kRightMargin, line);
}

void evaluate_all_symbols(Ws w, Ws g) {
  i64 flag = 0;
  qteval(flag, w, g);
  // The flag alone decides on the warning; a pending error is not tested here and stays for the
  // caller.
  if (flag == 0) return;
  const i64 out = output_unit();
  unit_write_line(out, "");
  unit_write_line(out, " Warning: All functions are evaluated for this command and as there are");
  unit_write_line(out, " one or more functions with a derivative which may be irrelevant");
  unit_write_line(out, " for this equilibrium some functions may have wrong values.");
  unit_write_line(out, " If possible enter derivatives as VARIABLES instead");
  unit_write_line(out, "");
}

}  // namespace vn
