/*
 * Stores, finds, changes and prints conditions held as chained records in the workspace. qscond
 * checks the terms, looks for a record with the same left-hand side through iqfcon, lets qcrcnd
 * create one when there is none, and hands the record to qvacon for its value, uncertainty and
 * status. For T and P qvacon also updates the potential record and then calls qtpini. The status
 * word ties the parts together: 0 is inactive, 1 an ordinary active condition, -1 one that acts
 * through its potential.
 */
#include "zuvo/equilibrium/conditions.hpp"

#include <cmath>
#include <cstdlib>

#include "support/record_chain.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium_records.hpp"
#include "zuvo/equilibrium/record_lists.hpp"
#include "zuvo/equilibrium/rova3_layout.hpp"
#include "zuvo/equilibrium/state_variable_table.hpp"
#include "zuvo/equilibrium/state_variables.hpp"
#include "zuvo/equilibrium/text_writers.hpp"

namespace vn {

namespace {

constexpr i64 kValueDigits = 10;
constexpr i64 kFactorDigits = 8;
constexpr i64 kUncertaintyDigits = 6;

}  // namespace

void qcrlex(i64 link, i64 terms, i64 code, const i64* indices, const double* factors, Ws w) {
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  i64 rec = 0;
  wtake(rec, cnw::kSize, w);
  if (error_pending()) return;
  w[link] = rec;
  w[rec + cnw::kNumber] = w[eq + eqw::kConditionCount];
  w[rec + cnw::kCode] = code;
  // The first term is linked from the record's terms word, each later one from word 0 of the term
  // before it, which keeps the caller's order.
  i64 previous = rec + cnw::kTerms;
  for (i64 t = 0; t < terms; ++t) {
    i64 term = 0;
    wtake(term, cnw::kTermSize, w);
    if (error_pending()) return;
    w[previous] = term;
    // Term t takes four words starting at 4*t: term 1 copies indices[4] to indices[7] into its
    // words 1 to 4.
    for (i64 k = 1; k <= 4; ++k) w[term + k] = indices[4 * t + k - 1];
    storr(term + cnw::kTermFactor, w, factors[t]);
    previous = term;
  }
}

void qcrcnd(i64 terms, i64 code, const i64* indices, const double* factors, Ws w, Ws /*g*/) {
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  const i64 last = iqlast(eq + eqw::kConditions, w);
  // Must precede qcrlex, which copies the count as the new record's number: with a count of 3 the
  // new condition becomes number 4.
  ++w[eq + eqw::kConditionCount];
  qcrlex(last, terms, code, indices, factors, w);
  if (w[last] > 0) w[w[last] + cnw::kStatus] = 1;
}

i64 iqfcon(i64 terms, i64 code, const i64* indices, const double* factors, Ws w, Ws /*g*/) {
  const i64 eq = iqpreq(w);
  if (eq == 0) return 0;
  for (const i64 c : chain(w, w[eq + eqw::kConditions])) {
    if (w[c + cnw::kCode] != code) continue;
    i64 t = 0;
    i64 term = w[c + cnw::kTerms];
    for (; term > 0 && t < terms; term = w[term], ++t) {
      const double factor = loadr(term + cnw::kTermFactor, w);
      // Factors are compared exactly, so 2*X and 2.0000001*X are different conditions.
      if (factor == 0.0 || factor != factors[t]) break;
      bool same = true;
      for (i64 k = 1; k <= 4; ++k) same = same && w[term + k] == indices[4 * t + k - 1];
      if (!same) break;
    }
    // Both lists must end together. A search for one term does not match a stored two-term sum,
    // since term is then still set; a mismatch breaks out with t below terms.
    if (t == terms && term == 0) return c;
  }
  return 0;
}

void qscond(i64 terms, i64 code, const i64* indices, const double* factors, double value,
            double uncertainty, i64 value_source, i64 uncertainty_source, i64 relative, Ws w,
            Ws g) {
  if (error_pending()) return;
  // The sign is only a flag: -2 means two terms whose record must already exist.
  const i64 n = std::abs(terms);
  bool legal = n >= 1;
  for (i64 t = 0; t < n && legal; ++t) legal = factors[t] != 0.0;
  if (!legal) {
    st2err(1672, "QSCOND", "SYNTAX ERROR");
    return;
  }
  i64 rec = iqfcon(n, code, indices, factors, w, g);
  if (error_pending()) return;
  if (rec == 0) {
    if (terms < 0) {
      st2err(1672, "QSCOND", "NO SUCH CONDITION");
      return;
    }
    qcrcnd(n, code, indices, factors, w, g);
    if (error_pending()) return;
    // qcrcnd returns no location, so the new record is looked up; 0 here means nothing was
    // created.
    rec = iqfcon(n, code, indices, factors, w, g);
    if (rec == 0) return;
  }
  qvacon(rec, value, uncertainty, value_source, uncertainty_source, relative, w, g);
}

void qvacon(i64 record, double value, double uncertainty, i64 value_source,
            i64 uncertainty_source, i64 relative, Ws w, Ws g) {
  const i64 L = record;
  const bool removal = value_source < 0;
  if (removal) {
    // A record removed before it had a value gets its own value slot holding 1.0, so its value
    // word does not stay 0.
    if (w[L + cnw::kValueWord] == 0) {
      w[L + cnw::kValueWord] = L + cnw::kValue;
      storr(L + cnw::kValue, w, 1.0);
    }
    w[L + cnw::kStatus] = 0;
  } else {
    if (value_source == 0) {
      w[L + cnw::kValueWord] = L + cnw::kValue;
      storr(L + cnw::kValue, w, value);
    } else {
      // The word points at the value four words into the symbol record, so later changes of that
      // value are seen. Source 500 is stored as 504, and qwcond takes the 4 off again to write the
      // symbol's name.
      w[L + cnw::kValueWord] = value_source + 4;
    }
    if (uncertainty_source > 0) {
      w[L + cnw::kUncertaintyRef] = uncertainty_source;
    } else if (uncertainty_source == 0) {
      w[L + cnw::kUncertaintyRef] = L + cnw::kUncertainty;
      storr(L + cnw::kUncertainty, w, uncertainty);
    } else {
      w[L + cnw::kUncertaintyRef] = 0;
    }
    // A negative reference marks a relative uncertainty; readers take the absolute value first.
    // With no uncertainty it stays 0.
    if (relative == 1) w[L + cnw::kUncertaintyRef] = -w[L + cnw::kUncertaintyRef];
    w[L + cnw::kStatus] = 1;
  }
  const i64 kind = std::abs(w[L + cnw::kCode]);
  if (kind > 2) return;
  const i64 term = w[L + cnw::kTerms];
  if (term <= 0) return;
  i64 pot = 0;
  qpfind(pot, kind, w[term + cnw::kTermIndices], w);
  if (pot == 0) return;
  if (removal) {
    // The potential is freed and keeps its last value.
    w[pot + ptw::kStatus] = 0;
  } else {
    w[pot + ptw::kStatus] = -1;
    // Replaces the 1 set above. iqfri counts only status 1 as an active condition, while this one
    // already shows as one free potential fewer; leaving 1 would count it twice.
    w[L + cnw::kStatus] = -1;
    double v = loadr(w[L + cnw::kValueWord], w);
    if (std::fabs(v) < kSmallestConditionValue) v = 0.0;
    // Solves the condition for the potential itself: 2*T=2000 stores 1000. qscond refuses zero
    // factors before it gets here.
    storr(pot + ptw::kValue, w, v / loadr(term + cnw::kTermFactor, w));
  }
  qtpini(iqpreq(w), w, g);
}

void qwcond(i64 with_value, i64& pos, std::string& text, i64 record, Ws w, Ws g) {
  const i64 L = record;
  const i64 code = w[L + cnw::kCode];
  bool first = true;
  for (const i64 term : chain(w, w[L + cnw::kTerms])) {
    const double factor = loadr(term + cnw::kTermFactor, w);
    // A factor of size 1 is written as its sign alone, and a leading +1 not at all: factors -1 and
    // 1 give "-X(A)+X(B)".
    if (std::fabs(factor) != 1.0) {
      qrealw(first ? 0 : 1, factor, kFactorDigits, text, pos);
      qdelmw(qdel::kStar, text, pos);
    } else if (factor == -1.0) {
      qdelmw(qdel::kMinus, text, pos);
    } else if (!first) {
      qdelmw(qdel::kPlus, text, pos);
    }
    i64 indices[4];
    for (i64 k = 1; k <= 4; ++k) indices[k - 1] = w[term + k];
    qvariw(text, pos, code, indices, w, g);
    if (error_pending()) return;
    first = false;
  }
  if (with_value == 0) return;
  qdelmw(qdel::kEquals, text, pos);
  const i64 value_word = w[L + cnw::kValueWord];
  // The record's own slot, or no value word at all (written as 0), prints as a number; otherwise
  // the value belongs to a symbol and its name is written.
  if (value_word == L + cnw::kValue || value_word <= 0) {
    qrealw(0, value_word > 0 ? loadr(value_word, w) : 0.0, kValueDigits, text, pos);
  } else {
    qconsw(value_word - 4, text, pos, w);
  }
  const i64 uncertainty = w[L + cnw::kUncertaintyRef];
  if (uncertainty == 0) return;
  qdelmw(qdel::kColon, text, pos);
  if (std::abs(uncertainty) == L + cnw::kUncertainty) {
    qrealw(0, loadr(L + cnw::kUncertainty, w), kUncertaintyDigits, text, pos);
  } else {
    qconsw(std::abs(uncertainty), text, pos, w);
  }
  if (uncertainty < 0) qdelmw(qdel::kPercent, text, pos);
}

void qwvarn(std::string& text, i64& pos, i64 denominator, i64 code, const i64* indices, Ws w,
            Ws g) {
  qvariw(text, pos, code, indices, w, g);
  if (error_pending() || denominator == 0) return;
  write_at_most(text, pos, ".");
  qwcond(0, pos, text, denominator, w, g);
}

void qgcdn(i64& count, Ws w, Ws /*g*/) {
  count = 0;
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  i64 first = w[eq + eqw::kConditions];
  count = nerec(first, cnw::kStatus, w);
}

void qcfind(i64& record, i64 n, Ws w) {
  record = 0;
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  qferec(w[eq + eqw::kConditions], record, cnw::kStatus, n, w);
  if (record == 0) st2err(1603, "QCFIND", "NO SUCH CONDITION");
}

}  // namespace vn
