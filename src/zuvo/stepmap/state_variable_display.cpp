/*
 * Parses a state variable name, has its value formatted as text and prints that text. Each stage
 * returns at once on an error, so nothing is printed after a failure.
 */
#include "zuvo/stepmap/state_variable_display.hpp"

#include <string>

#include "support/error_state.hpp"
#include "support/text.hpp"
#include "support/text_output.hpp"
#include "support/units.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/stepmap/outside_services.hpp"

namespace vn {

namespace {

constexpr std::size_t kTextLength = 500;
constexpr i64 kRightMargin = 79;

}  // namespace

void qbshsv(std::string_view name, Ws w, Ws g) {
  i64 pos = 1;
  i64 code = 0;
  i64 indices[4] = {};
  i64 terms = 0;
  i64 term_code = 0;
  qfvarn(name, pos, code, indices, terms, term_code, qconi.w, qconr.r, w, g);
  if (error_pending()) return;
  i64 denominator = 0;
  if (terms != 0) {
    // A name that refers to condition terms needs an existing condition whose status is not zero;
    // otherwise 1616 is set.
    denominator = iqfcon(terms, term_code, qconi.w, qconr.r, w, g);
    if (error_pending()) return;
    if (denominator == 0 || w[denominator + cnw::kStatus] == 0) {
      st2err(1616, "QBSHSV", "NO SUCH CONDITION");
      return;
    }
  }
  std::string text(kTextLength, ' ');
  i64 at = 1;
  i64 count = -1;
  qwastv(text, at, count, 0, 0, denominator, code, indices, w, g);
  if (error_pending()) return;
  // The separator and break mark behind the last pair go.
  for (i64 k = at - 2; k <= at; ++k) {
    if (k >= 1 && k <= static_cast<i64>(text.size())) text[static_cast<std::size_t>(k - 1)] = ' ';
  }
  if (lens(text) == 0) return;
  bwrice(output_unit(), 0, 3, kRightMargin, '@', text);
}

}  // namespace vn
