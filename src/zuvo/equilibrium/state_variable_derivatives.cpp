/*
 * Turns one extra linear solve of a converged equilibrium into the derivative of a state variable.
 * qcavar and get_value_of_derivative look up the condition record and pass it to qvdcal, which
 * prepares the records, solves for a unit change and calls qvbcal while the changes are still
 * stored. qvbcal treats potentials directly and combines other quantities from a family derivative
 * (qvbtot or qvbpha) and the derivative of the normalising factor (qbnorm). qtpde2.kind must be
 * set before these run. Failures travel through the shared error state, so a result counts only
 * when no error is pending.
 */
#include "zuvo/equilibrium/state_variable_derivatives.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "bridge/bridge.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/console/console.hpp"
#include "rez/gibbs/models.hpp"
#include "support/record_chain.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/iteration_phase_data.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn {

// Set by qvdcal and left as it is on return, so a direct call of qvbcal uses the denominator of
// the last derivative.
Qtpde2Block qtpde2;

namespace {

// Serves as a relative limit for results, below which they become zero, and as an absolute limit
// for the normalising factor.
constexpr double kRelativePrecision = 1.0e-14;
constexpr i64 kPhaseMolesFamily = 14;
constexpr i64 kPhaseVolumeFamily = 16;
constexpr i64 kMolesFamily = 10;
constexpr i64 kMassFamily = 11;
constexpr i64 kVolumeFamily = 2;

// The potential record of a kind and component, 0 when none (no error).
i64 potential(i64 kind, i64 component, Ws w) {
  i64 loc = 0;
  qpfind(loc, kind, component, w);
  // The reset drops whatever error is set, so call this with none pending or an earlier failure is
  // lost.
  if (loc == 0) reserr();
  return loc;
}

// A potential without a record counts as one that does not change.
double change_of(i64 loc, Ws w) { return loc == 0 ? 0.0 : loadr(loc + ptw::kChange, w); }

i64 phase_record_of(const i64* indices, Ws w) {
  i64 loc = 0;
  qffind(loc, indices[0], indices[1], w);
  return loc;
}

void raise(i64 code, const char* routine, const char* message) {
  st2err(code, routine, message);
}

// The derivative of a potential family (codes 3-9).
void potential_derivative(bool reference, i64 code, const i64* indices, double& value, Ws w,
                          Ws g) {
  const double rt = gzrt(g);
  double d = 0.0;
  if (code >= 7) {
    d = change_of(potential(7, indices[0], w), w);
    // Reference energies vary explicitly only with T or P, so other denominators need no
    // correction. The stored changes are in units of RT, hence the division below and the
    // multiplication by rt for MU at the end.
    if (reference && qtpde2.kind != 0) {
      double ref = 0.0;
      qrecm(3, qtpde2.kind, indices[0], ref, w, g);
      if (error_pending()) return;
      d -= ref / rt;
    }
  } else {
    d = iteration::potential_sum(indices[0], ptw::kChange, w);
    if (qtpde2.kind != 0) {
      double gsp = 0.0;
      qresp(qtpde2.kind, indices, gsp, w, g);
      if (error_pending()) return;
      d -= gsp / rt;
    }
  }
  // 0 LNAC, 1 AC, 2 MU.
  const i64 kind = code == 3 || code == 7 ? 0 : code == 4 || code == 8 ? 1 : 2;
  // LNAC is the potential divided by RT, so a T denominator also differentiates the 1/T and
  // subtracts LNAC/T. With LNAC -2 at T 1000 this adds 0.002. MU has no such term.
  if (kind <= 1 && qtpde2.kind == 1) {
    double lnac = 0.0;
    qvacal(reference ? -1 : 0, code >= 7 ? 7 : 3, indices, lnac, w, g);
    if (error_pending()) return;
    d -= lnac / loadr(potential(1, 0, w) + ptw::kValue, w);
  }
  if (kind == 0) {
    value = d;
  } else if (kind == 1) {
    // AC is the exponential of LNAC, so its derivative is AC times that of LNAC.
    double ac = 0.0;
    qvacal(reference ? -1 : 0, code >= 7 ? 8 : 4, indices, ac, w, g);
    value = d * ac;
  } else {
    value = d * rt;
  }
}

}  // namespace

void qvbpha(bool reference, i64 family, const i64* indices, double& d_value, double& value_dn,
            Ws w, Ws g) {
  d_value = 0.0;
  value_dn = 0.0;
  const i64 loc = phase_record_of(indices, w);
  if (loc == 0) return;
  if (w[loc + zpw::kMatrixDimension] > 0) {
    PhaseStructure s;
    qgetkp(loc, s, w, g);
    if (error_pending()) return;
    const i64 changes = w[loc + zpw::kMatrixRecord];
    // k numbers the stored changes while place runs through all constituents. A sublattice with a
    // single constituent has no free fraction and no change word, so only place advances there:
    // with counts 2, 1, 2 the places 0, 1, 3, 4 pair with k 1, 2, 3, 4.
    i64 k = 0;
    std::size_t place = 0;
    for (i64 l = 1; l <= s.nsub; ++l) {
      const i64 count = s.counts[static_cast<std::size_t>(l - 1)];
      for (i64 c = 0; c < count; ++c, ++place) {
        if (count < 2) continue;
        ++k;
        double v = 0.0;
        qvader(reference, k, loc, family, indices, l, s.species[place], v, w, g);
        if (error_pending()) return;
        d_value += v * loadr(changes + k, w);
      }
    }
  }
  for (i64 which = 1; which <= 2; ++which) {
    const i64 pot = potential(which, 0, w);
    // Only a potential with status 0 adds its explicit T or P term. qvdcal gives the denominator's
    // potential that status for the duration of the solve.
    if (pot == 0 || w[pot + ptw::kStatus] != 0) continue;
    double v = 0.0;
    qtpder(reference, which, family, indices, v, w, g);
    if (error_pending()) return;
    d_value += v * loadr(pot + ptw::kChange, w);
  }
  // Kept apart from d_value because callers multiply d_value by the phase amount, while this part
  // already holds the complete amount term.
  if (w[loc + zpw::kStatus] == 1 && loadr(loc + zpw::kAmount, w) != 0.0) {
    double x = 0.0;
    qvapha(reference, family, indices, x, w, g);
    if (error_pending()) return;
    value_dn = x * loadr(loc + zpw::kAmountChange, w);
  }
}

void qvbtot(bool reference, i64 family, const i64* indices, double& value, Ws w, Ws g) {
  value = 0.0;
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  const bool one_phase = family >= kPhaseMolesFamily && family <= kPhaseVolumeFamily;
  for (const i64 rec : chain(w, w[eq + eqw::kPhases])) {
    const i64 phase = w[rec + zpw::kPhase];
    const i64 set = w[rec + zpw::kSet];
    if (one_phase) {
      // A phase asked for by name is taken whatever its status; the system total skips phases
      // whose status is not positive.
      if (phase != indices[0] || set != indices[1]) continue;
    } else if (w[rec + zpw::kStatus] <= 0) {
      continue;
    }
    // For a system total the caller's first index is the component, which moves to the third word
    // behind phase and set.
    const i64 pi[4] = {phase, set, one_phase ? 0 : indices[0], 0};
    double dx = 0.0;
    double xdn = 0.0;
    qvbpha(reference, family, pi, dx, xdn, w, g);
    if (error_pending()) return;
    // Product rule for amount times value: amount 0.5, dx 0.2 and xdn 0.03 give 0.13.
    value += loadr(rec + zpw::kAmount, w) * dx + xdn;
  }
}

void qbnorm(i64 digit, const i64* indices, double& value, Ws w, Ws g) {
  value = 0.0;
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  if (digit == 4) return qvbtot(false, kVolumeFamily, indices, value, w, g);
  if (digit == 8) {
    double xdn = 0.0;
    return qvbpha(false, kPhaseVolumeFamily, indices, value, xdn, w, g);
  }
  // The remaining digits have a constant normalising factor here, so the derivative stays 0.
  if (digit != 2 && digit != 3 && digit != 6 && digit != 7) return;
  const i64 family = digit == 2 || digit == 6 ? kMolesFamily : kMassFamily;
  // Total moles or mass is the sum over the components that pass the test below, for the whole
  // system with digits 2 and 3 and for one phase with 6 and 7.
  for (const i64 c : chain(w, w[eq + eqw::kComponents])) {
    if (w[c + cmw::kElement] <= 0 || w[c + cmw::kStatus] != 1) continue;
    double v = 0.0;
    if (digit <= 3) {
      const i64 ci[4] = {w[c + cmw::kElement], 0, 0, 0};
      qvbtot(false, family, ci, v, w, g);
    } else {
      const i64 pi[4] = {indices[0], indices[1], w[c + cmw::kElement], 0};
      double xdn = 0.0;
      qvbpha(false, family, pi, v, xdn, w, g);
    }
    if (error_pending()) return;
    value += v;
  }
}

void qvbcal(bool reference, i64 code, const i64* indices, double& value, Ws w, Ws g) {
  value = 0.0;
  const i64 c = std::abs(code);
  if (c == 1 || c == 2) {
    value = change_of(potential(c, 0, w), w);
    return;
  }
  if (c >= 3 && c <= 9) return potential_derivative(reference, c, indices, value, w, g);
  // The tens give the family and the last digit the normalisation: 141 splits into 14 and 1. Code
  // 10 is the exception and becomes family 0, digit 5, so that it takes the single-phase path.
  const i64 family = c == 10 ? 0 : c / 10;
  const i64 digit = c == 10 ? 5 : c % 10;
  if (reference) {
    qrecms(family, 0, w, g);
    if (error_pending()) return;
  }
  double df = 0.0;
  double f = 0.0;
  qbnorm(digit, indices, df, w, g);
  if (error_pending()) return;
  qvnorm(digit, indices, f, w, g);
  if (error_pending()) return;
  double dx = 0.0;
  double x = 0.0;
  double xdn = 0.0;
  if (digit <= 4) {
    qvbtot(reference, family, indices, dx, w, g);
    if (!error_pending()) qvatot(reference, family, indices, x, w, g);
  } else {
    qvbpha(reference, family, indices, dx, xdn, w, g);
    if (!error_pending()) qvapha(reference, family, indices, x, w, g);
  }
  if (error_pending()) return;
  // A unit step in pressure can change a quantity by a genuinely tiny fraction, so small results
  // are dropped as rounding noise only for other denominators.
  const bool keep_tiny = qtpde2.kind == 2;
  if (digit == 9) {
    const i64 loc = phase_record_of(indices, w);
    if (loc == 0) return;
    const double n = loadr(loc + zpw::kAmount, w);
    // Digit 9 is the phase's whole content, amount times value, so the change of the amount enters
    // and no normalising factor does.
    double e = dx * n + xdn;
    if (!keep_tiny && std::abs(e / x / n) < kRelativePrecision) e = 0.0;
    value = e;
    return;
  }
  if (std::abs(f) < kRelativePrecision) return;
  // Quotient rule for x/f: x 2, f 4, dx 1 and df 1 give (1 - 0.5 * 1) / 4 = 0.125. The test below
  // compares d with x/f itself.
  double d = (dx - (x / f) * df) / f;
  if (!keep_tiny && std::abs(f * d / x) < kRelativePrecision) d = 0.0;
  value = d;
}

// What the last iteration left for the diagnostics of a calculation: the
// current value of every condition (word 10) and the last site-fraction
// changes in the phases' matrix records. A derivative re-solves the
// converged equilibrium in the same records (the changes per unit of the
// condition, the conditions' values cleared), so it puts them back
// afterwards: asking for a derivative does not make a converged equilibrium
// look unconverged.
class IterationTrace {
 public:
  // Words are saved raw, conditions first and then phases. The destructor walks the same chains in
  // the same order, so neither chain nor the matrix dimensions may change in between.
  IterationTrace(i64 eq, Ws w) : eq_(eq), w_(w) {
    for (const i64 c : chain(w, w[eq + eqw::kConditions])) {
      words_.push_back(w[c + cnw::kCurrentValue]);
    }
    for (const i64 r : chain(w, w[eq + eqw::kPhases])) {
      const i64 matrix = w[r + zpw::kMatrixRecord];
      for (i64 k = 1; k <= changes(r); ++k) words_.push_back(w[matrix + k]);
    }
  }
  // A copy would write the saved words back a second time.
  IterationTrace(const IterationTrace&) = delete;
  IterationTrace& operator=(const IterationTrace&) = delete;
  ~IterationTrace() {
    std::size_t at = 0;
    for (const i64 c : chain(w_, w_[eq_ + eqw::kConditions])) {
      if (at >= words_.size()) break;
      w_[c + cnw::kCurrentValue] = words_[at++];
    }
    for (const i64 r : chain(w_, w_[eq_ + eqw::kPhases])) {
      const i64 matrix = w_[r + zpw::kMatrixRecord];
      for (i64 k = 1; k <= changes(r) && at < words_.size(); ++k) w_[matrix + k] = words_[at++];
    }
  }

 private:
  // The change words of a phase's matrix record: one a site fraction, and
  // one for the charge constraint when there is one (never past the record).
  i64 changes(i64 r) const {
    const i64 matrix = w_[r + zpw::kMatrixRecord];
    const i64 n = w_[r + zpw::kMatrixDimension];
    if (matrix <= 0 || n <= 0) return 0;
    // The record's first word is its length and counts itself: dimension 5 in a record of 6 words
    // gives 5, not 6.
    return std::min(n + 1, w_[matrix] - 1);
  }

  i64 eq_;
  Ws w_;
  std::vector<i64> words_;
};

void qvdcal(i64 mode, i64 condition, i64 code, const i64* indices, double& value, Ws w, Ws g) {
  value = 0.0;
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  if (w[eq + eqw::kIterations] < 2) w[eq + eqw::kIterations] = 2;
  qtpde2.kind = 0;
  // Must be built before the solve overwrites these words. It does not cover the status words,
  // which are put back by hand at the end.
  const IterationTrace trace(eq, w);
  const i64 condition_code = w[condition + cnw::kCode];
  i64 fixed = 0;  // the T or P potential record set free here
  if (condition_code == 1 || condition_code == 2) {
    fixed = potential(condition_code, 0, w);
    if (fixed != 0) {
      w[condition + cnw::kStatus] = 1;
      w[fixed + ptw::kStatus] = 0;
      qtpde2.kind = condition_code;
    }
  }
  // The lambda turns each early return into a jump to the status restore below; a plain return
  // from qvdcal would leave T or P free.
  [&] {
    qcomix(w, g);
    if (error_pending()) return;
    if (!conditions_complete(w, g)) return;
    if (qkod.total_conditions > 0 && qkod.entered_phases == 0)
      return raise(1609, "QVDCAL", "NO PHASE WITH VARIABLE AMOUNT");
    // Phase rule: with 3 free potentials and 1 potential condition at most 2 phases may be in the
    // set. The Scheil option waives the check.
    if (!testb(rova3_option::kScheilResult, w.at(r3h::kOptions)) &&
        qkod.free_potentials - qkod.potential_conditions < qkod.phases_in_set) {
      return raise(1612, "QVDCAL", "TOO MANY PHASES ARE TAKING PART IN EQUILIBRIA");
    }
    qtpini(eq, w, g);
    if (error_pending()) return;
    i64 unconverged = 0;
    i64 apply = 0;
    qnewva(unconverged, apply, 0.0, w, g);
    if (error_pending()) return;
    // From here each step needs the result of the one before and is skipped once an error is
    // pending. qvbcal comes last, as it reads the changes that the solve leaves in the records.
    qcwrec(w, g);
    if (!error_pending()) qiniid(w, g);
    if (!error_pending()) qphinv(condition, 1, w, g);
    i64 flag = 0;
    if (!error_pending()) qeqequ(condition, flag, w, g);
    double step = 1.0;
    if (!error_pending()) qdycal(condition, step, w, g);
    if (!error_pending()) qvbcal(mode == -1 || code < 0, code, indices, value, w, g);
    // The error is set aside so that qdwrec starts with a clear state. Errors from qdwrec itself
    // are dropped, and the first failure is raised again for the caller.
    i64 saved_code = 0;
    std::string name;
    std::string message(512, ' ');
    sg3err(saved_code, name, message);
    reserr();
    qdwrec(w);
    reserr();
    if (saved_code != 0) st2err(saved_code, trim_blanks(name), trim_blanks(message));
  }();
  if (fixed != 0) {
    w[condition + cnw::kStatus] = -1;
    w[fixed + ptw::kStatus] = -1;
  }
}

void qcavar(double& value, i64 denominator, i64 code, const i64* indices, Ws w, Ws g) {
  value = 0.0;
  if (denominator == 0) return qvacal(0, code, indices, value, w, g);
  i64 terms = 0;
  for (const i64 t : chain(w, w[denominator + cnw::kTerms])) {
    // Checked before storing, so a chain longer than the term arrays is refused instead of written
    // past their end.
    if (terms == kMaxConditionTerms) {
      st2err(1616, "QCAVAR", "SYNTAX ERROR");
      return;
    }
    // The blocks count from 1, so the second term fills words 5 to 8 and factor 2.
    for (i64 k = 1; k <= 4; ++k) qconi[4 * terms + k] = w[t + k];
    qconr[terms + 1] = loadr(t + cnw::kTermFactor, w);
    ++terms;
  }
  const i64 condition = iqfcon(terms, w[denominator + cnw::kCode], qconi.w, qconr.r, w, g);
  if (condition == 0) {
    // An error raised by the look-up itself takes precedence over this message.
    if (!error_pending())
      st2err(kDotDerivativeNeedsCondition, "QCAVAR", "DOT DERIVATIVE NEED CONDITION TO BE SET");
    return;
  }
  qvdcal(0, condition, code, indices, value, w, g);
}

void get_value_of_derivative(std::string_view name, double& value, Ws w, Ws g) {
  value = 0.0;
  i64 code = 0;
  i64 indices[4] = {};
  i64 terms = 0;
  i64 term_code = 0;
  i64 term_indices[4 * kMaxConditionTerms] = {};
  double factors[kMaxConditionTerms] = {};
  i64 pos = 1;
  qfvarn(name, pos, code, indices, terms, term_code, term_indices, factors, w, g);
  i64 reported = 0;
  if (error_pending()) {
    sg1err(reported);
    return;
  }
  const i64 condition = iqfcon(terms, term_code, term_indices, factors, w, g);
  if (condition == 0 && !error_pending()) {
    st2err(kDotDerivativeNeedsCondition, "QCAVAR", "DOT DERIVATIVE NEED CONDITION TO BE SET");
  }
  if (!error_pending()) qvdcal(0, condition, code, indices, value, w, g);
  if (error_pending()) {
    // qvdcal can fail after part of the sum has been stored, so the value is cleared again.
    value = 0.0;
    sg1err(reported);
  }
}

}  // namespace vn
