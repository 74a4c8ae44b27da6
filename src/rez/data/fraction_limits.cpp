// Element fraction limits: the dialogue that builds a phase's fraction-limits
// addition record, and the reader used by the global minimisation.

#include "rez/data/fraction_limits.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "rez/data/elements.hpp"
#include "rez/data/index_tables.hpp"
#include "rez/data/phases.hpp"
#include "rez/data/rez_workspace.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/help.hpp"
#include "support/questions.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

// Limits are kept as integer thousandths of a fraction.
constexpr double kLimitScale = 1000.0;
// Rounds in a row that store no element before the dialogue gives up: an
// input that has run dry answers "EXIT" for ever, which is neither an
// element nor a number, and must not keep the dialogue asking.
constexpr i64 kMaxRefusedRounds = 50;

i64 thousandths(double fraction) { return static_cast<i64>(std::lround(fraction * kLimitScale)); }

// Writes a failed question's error once and clears it.
void report_and_clear() {
  i64 code = 0;
  sg1err(code);
  reserr();
}

}  // namespace

void gsscl(std::string& line, i64& pos, i64& record, Ws w) {
  const i64 out = output_unit();
  std::array<i64, 3 * kMaxFractionLimitElements> triples{};
  i64 n = 0;
  i64 refused = 0;
  auto give_up = [&]() {
    if (refused < kMaxRefusedRounds) return false;
    st2err(1414, "GSSCL", "Too many refused answers");
    return true;
  };

  while (n < kMaxFractionLimitElements) {
    if (give_up()) return;
    std::string name(2, ' ');
    gparc("Element:", line, pos, 1, name, " ", filhlp);
    if (error_pending()) return;
    i64 element = 0;
    gsela(name, element, w);
    const bool known = !error_pending();
    reserr();
    if (trim_blanks(name).empty()) break;

    double low = 0.0;
    gparrd("Low fraction limit:", line, pos, low, 0.0, filhlp);
    if (error_pending()) {
      report_and_clear();
      ++refused;
      continue;
    }
    if (low < 0.0 || low > 1.0) {
      write_list(out, {"Fraction must be between 0 and 1"});
      ++refused;
      continue;
    }

    double high = 1.0;
    bool accepted = false;
    for (;;) {
      gparrd("High fraction limit:", line, pos, high, 1.0, filhlp);
      if (error_pending()) {
        report_and_clear();
        break;
      }
      if (high >= low && high <= 1.0) {
        accepted = true;
        break;
      }
      write_list(out, {"Fraction must be between low limit and 1"});
      ++refused;
      if (give_up()) return;
    }
    if (!accepted || !known) {
      // A refused upper limit sends the input back to the element; an
      // unknown element's limits are asked for and then dropped.
      ++refused;
      continue;
    }
    const std::size_t at = static_cast<std::size_t>(3 * n);
    triples[at] = element;
    triples[at + 1] = std::max<i64>(thousandths(low), 0);
    triples[at + 2] = thousandths(high);
    ++n;
    refused = 0;
  }
  if (n == 0) return;

  i64 rec = 0;
  wtake(rec, 3 * n + 3, w);
  if (error_pending()) return;
  w[rec + addw::kType] = kFractionLimitsAddition;
  w[rec + fraclimw::kCount] = n;
  for (i64 k = 0; k < 3 * n; ++k)
    w[rec + fraclimw::kTriples + k] = triples[static_cast<std::size_t>(k)];
  record = rec;
}

void gsecl(i64 phase, i64& n, i64* elements, double* lower, double* upper, Ws w) {
  n = 0;
  i64 rec = 0;
  ixind(phase, rezh::kPhaseTable, rec, w);
  if (error_pending()) return;
  for (const i64 add : chain(w, w[rec + phw::kAdditions])) {
    if (w[add + addw::kType] != kFractionLimitsAddition) continue;
    const i64 m = w[add + fraclimw::kCount];
    if (m < 1 || m > kMaxFractionLimitElements) {
      st2err(1414, "GSECL", "Too many elements");
      return;
    }
    for (i64 i = 0; i < m; ++i) {
      elements[i] = w[add + fraclimw::element(i)];
      lower[i] = static_cast<double>(w[add + fraclimw::lower(i)]) / kLimitScale;
      upper[i] = static_cast<double>(w[add + fraclimw::upper(i)]) / kLimitScale;
    }
    n = m;
    return;
  }
}

}  // namespace vn
