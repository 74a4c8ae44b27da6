// Paraequilibrium of two phases, once or along the stepping axis. The
// amount conditions of the fast diffusers are replaced by conditions on
// their activities; each phase is then calculated alone (the other kept
// out) and the activities are solved for so that the two phases' molar
// Gibbs energies differ only by the fast diffusers' terms and every fast
// diffuser gives the same phase fraction.
#include "zuvo/console/paraequilibrium_command.hpp"

#include <array>
#include <cmath>
#include <string>

#include "bridge/bridge.hpp"
#include "numerics/numerics.hpp"
#include "rez/data/data.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/help.hpp"
#include "support/host_messages.hpp"
#include "support/questions.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/console/tzero_temperature.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/stepmap/stepmap.hpp"

namespace vn {

// The dialogue in qbpeq1 hands two phase records and the chosen components to qbpeq2, which runs
// one Paraequilibrium object; the numerical solver then calls qbpeq3 back for the residuals at
// trial activities. This block joins them: the class fills in the fraction names and the overall
// fractions, qbpeq3 reads both, and qbpeq1 reads the first fraction for its report. Names count
// from 0 and fractions from 1, so diffuser i has names[i] and fractions[i + 1]. Failures travel as
// the pending error, which callers test before they go on. The spinodal command at the end uses
// none of this state.
GqpeqBlock gqpeq;

namespace {

constexpr i64 kCodeLnac = 7;
// Status of the phase kept out while the other is calculated alone, in stepping too, since qbpeq3
// sets it; clean_up looks for this value to undo the marks.
constexpr i64 kAbsentSingle = -12;
constexpr i64 kAbsentStepping = -2;
constexpr i64 kKindParaequilibrium = -100;
// Checked for every residual after the solver has ended without a status of its own. f[0] is an
// energy difference and the others are differences of phase fractions, yet one limit serves both.
constexpr double kAcceptedResidual = 0.01;
// Part of a step by which the last point of a direction stays inside the axis limit: with a
// minimum of 800 and a step of 10 it lies at 800.00001.
constexpr double kLimitOffset = 1.0e-6;
constexpr double kTooMuchBase = 1e8;
constexpr double kTooMuchFactor = 1e6;
// Solver settings: tolerance on the function, evaluations, no output; the
// step and bound are carried and not used by the solver.
constexpr double kSolverTolerance = 1e-20;
constexpr i64 kSolverCalls = 200;
constexpr double kSolverStep = 1e-7;
constexpr double kSolverBound = 500.0;
// Integer data of the residual routine: n, the LNAC code, the two phase
// records, then four index words per fast diffuser.
constexpr std::size_t kIntegerHead = 4;

// The amount condition of one fast diffuser and what the calculation
// changes of it.
struct FastDiffuser {
  // The fields down to factors describe the amount condition and condition is its record in the
  // workspace. Amount and status are what restore_conditions puts back; lnac is the latest
  // activity value and the start value of the next solve.
  i64 component = 0;
  std::string element;
  i64 nterms = 0;
  i64 code = 0;
  std::array<i64, 4 * kMaxConditionTerms> indices{};
  std::array<double, kMaxConditionTerms> factors{};
  i64 condition = 0;
  double amount = 0.0;
  i64 status = 0;
  double lnac = 0.0;
};

std::string fraction_name(std::string_view prefix, const std::string& element) {
  return concat({prefix, "(", element, ") "});
}

// Parses the amount variable of the name and finds its active condition.
bool active_amount_condition(FastDiffuser& d, std::string name, Ws w, Ws g) {
  // False means either that no active condition exists or that an error is pending, so callers
  // must test error_pending() to tell the two apart. A condition that is found but has status 0
  // counts as absent.
  qbdsv(name, d.nterms, d.code, d.indices.data(), d.factors.data(), w, g);
  if (error_pending()) return false;
  d.condition = iqfcon(d.nterms, d.code, d.indices.data(), d.factors.data(), w, g);
  return !error_pending() && d.condition > 0 && w[d.condition + cnw::kStatus] != 0;
}

i64 lnac_condition(const FastDiffuser& d, Ws w, Ws g) {
  const i64 indices[4] = {d.component, 0, 0, 0};
  return iqfcon(1, kCodeLnac, indices, d.factors.data(), w, g);
}

void set_lnac(const FastDiffuser& d, double value, Ws w, Ws g) {
  const i64 indices[4] = {d.component, 0, 0, 0};
  qscond(1, kCodeLnac, indices, d.factors.data(), value, 0.0, 0, -1, 0, w, g);
}

double current_lnac(const FastDiffuser& d, Ws w, Ws g) {
  const i64 indices[4] = {d.component, 0, 0, 0};
  double v = 0.0;
  qvacal(0, kCodeLnac, indices, v, w, g);
  return v;
}

class Paraequilibrium {
 public:
  Paraequilibrium(i64 first, i64 second, i64 stepping, i64 n, Ws store, Ws w, Ws g)
      : first_(first), second_(second), stepping_(stepping != 0), n_(n), store_(store), w_(w),
        g_(g) {}

  // The checks come first because they may return directly: the fast diffusers' statuses and
  // conditions are untouched until swap_conditions. From there on clean_up must run, also after an
  // error, so nothing returns between the two.
  void run(const i64* components, double* result) {
    for (i64 i = 0; i < n_; ++i) {
      if (!find_amount_condition(diffusers_[i], components[i])) return;
    }
    if (has_fixed_phase(w_)) {
      st2err(1688, "QBPEQ2", "No fix phases allowed");
      return;
    }
    if (stepping_ && !set_up_stepping()) return;
    swap_conditions(true);
    if (!error_pending()) {
      if (stepping_) {
        step();
      } else {
        mark_other_phases(first_, second_, kAbsentSingle, w_);
        solve_point(result);
      }
    }
    clean_up();
  }

 private:
  bool find_amount_condition(FastDiffuser& d, i64 component) {
    d.component = component;
    std::string name(24, ' ');
    gselb(name, component, g_);
    if (error_pending()) return false;
    d.element = std::string(trim_blanks(name));
    // W is tried first and X only if W gave neither a condition nor an error. Error 1690 is raised
    // only when both lookups ended without one; a lookup's own error falls through to the test
    // below.
    if (!active_amount_condition(d, fraction_name("W", d.element), w_, g_) &&
        !error_pending() &&
        !active_amount_condition(d, fraction_name("X", d.element), w_, g_) && !error_pending()) {
      st2err(1690, "QBPEQ2", "No condition of amount of component");
    }
    if (error_pending()) return false;
    // The position in gqpeq follows from the address, so d must be an element of diffusers_ and
    // not a copy.
    const std::size_t k = static_cast<std::size_t>(&d - diffusers_.data());
    // The mole fraction is used even when the amount condition is a W condition, because the
    // energy balance and the lever rule in qbpeq3 work with mole fractions.
    gqpeq.names[k] = fraction_name("X", d.element);
    return true;
  }

  bool set_up_stepping() {
    const i64 out = output_unit();
    unit_write_line(out, " Output during stepping is:");
    unit_write_line(out, " axis value, phase amounts, u-fractions of interstitial(s) in phase 1 and 2,");
    unit_write_line(out, " and LNACR value(s) of interstitial(s)");
    i64 lc = 0;
    double start = 0.0;
    if (!set_up_line_axis(kKindParaequilibrium, 3, "QBPEQ2", la_, lc, start, min_, max_, step_,
                          store_, w_, g_)) {
      return false;
    }
    const i64 term = w_[lc + cnw::kTerms];
    for (i64 i = 0; i < n_; ++i) {
      const FastDiffuser& d = diffusers_[i];
      // Such an axis would drive the very amount condition that swap_conditions makes inactive.
      // Codes are compared without sign, and the component is the first index word of the
      // condition's first term.
      if (std::llabs(w_[lc + cnw::kCode]) == std::llabs(d.code) && term > 0 &&
          w_[term + cnw::kTermIndices] == d.indices[0]) {
        st2err(1693, "QBPEQ2", "Axis variable must not be fraction of fast diffusing component");
        return false;
      }
    }
    // The run goes downward from the start value first; turn_upward reverses it.
    w_[la_ + axw::kDirection] = -1;
    storr(la_ + axw::kValue, w_, start);
    qaxval(w_, g_);
    return !error_pending();
  }

  // The amount conditions give way to activity conditions at the present
  // activities; amounts and component statuses are remembered first.
  void swap_conditions(bool first_time) {
    for (i64 i = 0; i < n_ && !error_pending(); ++i) {
      FastDiffuser& d = diffusers_[i];
      // Amount, activity and status are read before the condition is released, since later they
      // can no longer be had from it. Releasing one amount condition here and setting one activity
      // condition below leaves the number of conditions unchanged.
      qcncal(d.amount, d.condition, w_, g_);
      if (error_pending()) return;
      d.lnac = current_lnac(d, w_, g_);
      qelstg(d.component, d.status, w_, g_);
      qelsts(d.component, 2, w_, g_);
      if (error_pending()) return;
      // Set before the condition is released, so that restore_conditions also acts when the
      // release itself fails.
      swapped_ = true;
      qvacon(d.condition, 0.0, 0.0, -1, -1, 0, w_, g_);
    }
    for (i64 i = 0; i < n_ && !error_pending(); ++i) {
      // These overall fractions are the target of the lever rule in qbpeq3, so they must be read
      // before the activity conditions are set and the solver moves the equilibrium.
      qgval(gqpeq.names[i], gqpeq.fractions[i + 1], w_, g_);
    }
    if (first_time) {
      // Kept from the first swap only; write_point refers both directions to this composition,
      // while gqpeq.fractions is read again after the turn.
      for (i64 i = 1; i <= n_; ++i) start_fractions_[i - 1] = gqpeq.fractions[i];
    }
    for (i64 i = 0; i < n_ && !error_pending(); ++i) set_lnac(diffusers_[i], diffusers_[i].lnac, w_, g_);
  }

  // One solve from the remembered activities; the fractions of the last
  // evaluation into result.
  bool solve_point(double* result) {
    std::array<double, kMaxFastDiffusers> x{};
    std::array<double, kMaxFastDiffusers> f{};
    std::array<double, kMaxFastDiffusers * kMaxFastDiffusers> ajinv{};
    std::array<double, kMaxFastDiffusers> factors{};
    std::array<i64, kIntegerHead + 4 * kMaxFastDiffusers> data{};
    data[0] = n_;
    data[1] = kCodeLnac;
    data[2] = first_;
    data[3] = second_;
    for (i64 i = 0; i < n_; ++i) {
      x[i] = diffusers_[i].lnac;
      // Only the first term of each amount condition supplies a factor and index words. Diffuser i
      // has its four words from data[4 + 4 * i], so the second one starts at data[8].
      factors[i] = diffusers_[i].factors[0];
      for (std::size_t k = 0; k < 4; ++k) data[kIntegerHead + 4 * i + k] = diffusers_[i].indices[k];
    }
    double acc = kSolverTolerance;
    // Room for 2n² + 5n reals at the largest n; two diffusers, for example, take 8 + 10 = 18.
    std::array<double, 2 * kMaxFastDiffusers * kMaxFastDiffusers + 5 * kMaxFastDiffusers> work{};
    // The arguments after qbpeq3 reach it as untyped pointers a1 to a6, so their order and types
    // must match its casts; the compiler cannot check them.
    mdn2f(n_, x.data(), f.data(), ajinv.data(), kSolverStep, kSolverBound, acc, kSolverCalls, -1,
          work.data(), qbpeq3, data.data(), &w_, &store_, &g_, factors.data(), result);
    if (error_pending()) return false;
    if (ns01b.status != 0) {
      st2err(ns01b.status, "NS01AD", "Numerical error");
      return false;
    }
    // The residuals and fractions at the point the solver returned.
    i64 flag = 0;
    // The solver's last trial need not be the point it returns. This call also leaves the activity
    // conditions at x, from where one_direction reads the start values for the next point.
    qbpeq3(n_, x.data(), f.data(), flag, data.data(), &w_, &store_, &g_, factors.data(), result,
           nullptr, nullptr, nullptr);
    if (error_pending()) return false;
    for (i64 i = 0; i < n_; ++i) {
      if (std::abs(f[i]) > kAcceptedResidual) {
        st2err(3, "NS01AD", "Numerical error");
        return false;
      }
    }
    return true;
  }

  void step() {
    direction_ = -1;
    for (;;) {
      // Marked anew for each direction, because turn_upward has brought the start equilibrium back
      // in between.
      mark_other_phases(first_, second_, kAbsentStepping, w_);
      if (!one_direction() || finished_) break;
      if (!turn_upward()) break;
    }
    if (!error_pending()) append_store_file(store_);
  }

  // One direction of the run; false when an error ends the command.
  bool one_direction() {
    // count is 0 until a point succeeds, which triggers the extra qssave call with 0 ahead of the
    // first point. limit records that the end point was already scheduled, so that it is
    // calculated once and the next overshoot ends the direction.
    i64 count = 0;
    bool limit = false;
    for (;;) {
      const double axis = loadr(la_ + axw::kValue, w_);
      std::array<double, 2 * kMaxFastDiffusers> result{};
      double next = axis;
      if (solve_point(result.data())) {
        // qbpeq3 calculates the second phase last and leaves the first one kept out; it must be
        // present again before the point is saved.
        w_[first_ + zpw::kStatus] = 1;
        if (count == 0) qssave(output_unit(), 0, w_, g_, store_);
        if (!error_pending()) qssave(output_unit(), 1, w_, g_, store_);
        for (i64 i = 0; i < n_ && !error_pending(); ++i) {
          diffusers_[i].lnac = current_lnac(diffusers_[i], w_, g_);
        }
        if (error_pending()) return false;
        write_point(axis, result.data());
        ++count;
        // Going down from 1000 with step 10 and minimum 985, the points are 1000, 990 and, as 980
        // lies below the minimum, 985.00001; the next value is below it again and the direction
        // ends.
        next = axis + static_cast<double>(direction_) * step_;
        if (direction_ < 0 && next <= min_) {
          if (limit) return true;
          limit = true;
          next = min_ + kLimitOffset * step_;
        } else if (direction_ > 0 && next >= max_) {
          if (limit) {
            finished_ = true;
            return true;
          }
          limit = true;
          next = max_ - kLimitOffset * step_;
        }
      } else {
        std::string name(6, ' ');
        std::string message(72, ' ');
        sg3err(kept_code_, name, message);
        reserr();
        // A failed point downward ends only that direction: the error is cleared and true lets
        // step() turn upward. Upward it is kept for clean_up instead, and as nothing is pending
        // meanwhile, step() still appends the store file with the points reached.
        if (direction_ < 0) {
          st1err(kept_code_, name, trim_blanks(message));
          reserr();
          kept_code_ = 0;
          return true;
        }
        kept_name_ = name;
        kept_message_ = std::string(trim_blanks(message));
        finished_ = true;
        return true;
      }
      storr(la_ + axw::kValue, w_, next);
      qaxval(w_, g_);
      if (error_pending()) return false;
    }
  }

  void write_point(double axis, const double* result) {
    const double u0 = start_fractions_[0];
    const double xa = result[0];
    // Lever rule on the first diffuser: with u0 = 0.04, xa = 0.01 and xb = 0.05 the phase amounts
    // are 0.25 and 0.75. They add up to 1 by construction.
    const double xb = result[1];
    std::string line = concat({fmt_e(axis, 15, 6, 1), " ", fmt_f((u0 - xb) / (xa - xb), 8, 3), " ",
                               fmt_f((xa - u0) / (xa - xb), 8, 3)});
    // The result is interleaved, phase 1 at 2i and phase 2 at 2i + 1; the line lists all fractions
    // of phase 1, then those of phase 2, then the activities.
    for (i64 i = 0; i < n_; ++i) line += fmt_e(result[2 * i], 15, 6, 1);
    for (i64 i = 0; i < n_; ++i) line += fmt_e(result[2 * i + 1], 15, 6, 1);
    for (i64 i = 0; i < n_; ++i) line += fmt_e(diffusers_[i].lnac, 15, 6, 1);
    unit_write_line(output_unit(), line);
  }

  // The start equilibrium back from list 3, the axis at its value there,
  // upward from it. The fast diffusers are ordinary components with their
  // amount conditions while it loads, since loading evaluates the
  // conditions anew. False when the run ends.
  bool turn_upward() {
    restore_conditions();
    if (error_pending()) return false;
    if (!turn_line_axis_upward(la_, direction_, w_, g_)) return false;
    swap_conditions(false);
    return !error_pending();
  }

  // The fast diffusers' component statuses and amount conditions as they
  // were; their activity conditions inactive.
  void restore_conditions() {
    // The swapped_ test makes a second call harmless: after turn_upward has restored the
    // conditions and failed, clean_up calls this again and it does nothing.
    for (i64 i = 0; i < n_ && swapped_ && !error_pending(); ++i) {
      const FastDiffuser& d = diffusers_[i];
      qelsts(d.component, d.status, w_, g_);
      if (!error_pending()) qvacon(d.condition, d.amount, 0.0, 0, -1, 0, w_, g_);
      const i64 lnac = error_pending() ? 0 : lnac_condition(d, w_, g_);
      if (lnac > 0) qvacon(lnac, 0.0, 0.0, -1, -1, 0, w_, g_);
    }
    swapped_ = false;
  }

  // Statuses and conditions back; the error that ended the run (or a point
  // of the upward direction) is raised again afterwards.
  void clean_up() {
    {
      // The error is set aside first because restore_conditions does nothing while one is pending.
      const KeepPendingError keep;
      unmark_phases(kAbsentSingle, w_);
      restore_conditions();
      if (stepping_) unit_close(istfil.unit);
    }
    // An error that is already pending takes precedence over the kept one from the upward
    // direction.
    if (kept_code_ != 0 && !error_pending()) st2err(kept_code_, kept_name_, kept_message_);
  }

  i64 first_;
  i64 second_;
  bool stepping_;
  i64 n_;
  Ws store_;
  Ws w_;
  Ws g_;
  std::array<FastDiffuser, kMaxFastDiffusers> diffusers_{};
  std::array<double, kMaxFastDiffusers> start_fractions_{};
  bool swapped_ = false;
  i64 la_ = 0;
  double min_ = 0.0;
  double max_ = 0.0;
  double step_ = 0.0;
  i64 direction_ = -1;
  bool finished_ = false;
  i64 kept_code_ = 0;
  std::string kept_name_;
  std::string kept_message_;
};

// The fast diffusers asked for; false when the command ends (n = 0 without
// an error: nothing was given).
bool ask_fast_diffusers(std::string& line, i64& pos, i64& n, std::array<i64, kMaxFastDiffusers>& components,
                        std::array<std::string, kMaxFastDiffusers>& names, Ws w, Ws g) {
  n = 0;
  while (n < kMaxFastDiffusers) {
    std::string answer(2, ' ');
    // C is proposed for the first question and NONE for later ones, so accepting the proposals
    // gives C as the only fast diffuser.
    gparc("Fast diffusing component:", line, pos, 1, answer, n == 0 ? "C" : "NONE", filhlp);
    if (fel1.code == 1032) {
      reserr();
      break;
    }
    if (error_pending()) return false;
    capson(answer);
    if (answer.empty() || answer[0] == ';' || answer[0] == ' ' || answer.rfind("NO", 0) == 0) break;
    i64 element = 0;
    gsela(trim_blanks(answer), element, g);
    if (error_pending()) {
      i64 code = 0;
      sg1err(code);
      reserr();
      // An unknown first component ends the command without a pending error; after at least one
      // accepted component the question is simply asked again.
      if (n == 0) return false;
      continue;
    }
    components[n] = element;
    names[n] = std::string(trim_blanks(answer));
    double x = 0.0;
    // The value is not used: the call tests that the fraction can be evaluated before the
    // component is counted.
    qgval(fraction_name("X", names[n]), x, w, g);
    if (error_pending()) return false;
    ++n;
  }
  return n > 0;
}

std::string fraction_field(i64 i, double x) {
  return i == 0 ? fmt_e(x, 12, 5, 1) : fmt_e(x, 15, 7, 1);
}

}  // namespace

// Without stepping, result needs room for 2n reals, the fractions of diffuser i in the first and
// second phase at 2i and 2i + 1. With stepping it is not written, as each point goes to the output
// and the store file.
void qbpeq2(i64 first, i64 second, i64 stepping, i64 n, const i64* components, double* result,
            Ws store, Ws w, Ws g) {
  Paraequilibrium calculation(first, second, stepping, n, store, w, g);
  calculation.run(components, result);
}

void qbpeq3(i64 n, double* x, double* f, i64& /*flag*/, void* a1, void* a2, void* /*a3*/,
            void* a4, void* a5, void* a6, void*, void*, void*) {
  const i64* data = static_cast<const i64*>(a1);
  Ws w = *static_cast<Ws*>(a2);
  Ws g = *static_cast<Ws*>(a4);
  const double* factors = static_cast<const double*>(a5);
  double* fractions = static_cast<double*>(a6);
  // With an error pending the solver still gets defined residuals, and its remaining calls return
  // here without calculating anything.
  for (i64 i = 0; i < n; ++i) f[i] = 0.0;
  if (error_pending()) return;
  const i64 first = data[2];
  const i64 second = data[3];
  for (i64 i = 0; i < n && !error_pending(); ++i) {
    const i64 indices[4] = {data[kIntegerHead + 4 * i], 0, 0, 0};
    qscond(1, data[1], indices, factors + i, x[i], 0.0, 0, -1, 0, w, g);
  }
  std::array<double, kMaxFastDiffusers> xa{};
  std::array<double, kMaxFastDiffusers> xb{};
  // Each phase alone: its molar Gibbs energy and the fast diffusers' mole
  // fractions.
  const auto alone = [&](i64 present, i64 absent, double& gm, std::array<double, kMaxFastDiffusers>& xs) {
    if (error_pending()) return;
    // Only one of the two phases is present at a time, with amount 1, so GM and the fractions read
    // afterwards belong to that phase alone at the trial activities.
    w[present + zpw::kStatus] = 1;
    storr(present + zpw::kAmount, w, 1.0);
    w[absent + zpw::kStatus] = kAbsentSingle;
    i64 request = 0;
    qequil(0, request, w, g);
    if (!error_pending()) qgval("GM ", gm, w, g);
    for (i64 i = 0; i < n && !error_pending(); ++i) qgval(gqpeq.names[i], xs[i], w, g);
  };
  double g1 = 0.0;
  double g2 = 0.0;
  alone(first, second, g1, xa);
  alone(second, first, g2, xb);
  if (error_pending()) return;
  const double rt = qrt(g);
  double d = g1 - g2;
  for (i64 i = 0; i < n; ++i) {
    // x times RT is a diffuser's chemical potential, equal in both phases; the energies may differ
    // only by what the diffusers carry. With g1 - g2 = -100, x = -2, RT = 8314 and xa - xb = -0.04
    // the term is 665.12 and d becomes -765.12.
    d -= x[i] * rt * (xa[i] - xb[i]);
    // A mole fraction above 1 replaces the balance by a huge positive residual that grows with the
    // fractions, which drives the solver away: xa = 1.2 and xb = 0.3 give 1.015e8.
    if (xa[i] > 1.0 || xb[i] > 1.0) d = (xa[i] + xb[i]) * kTooMuchFactor + kTooMuchBase;
  }
  f[0] = d;
  const double lever1 = (gqpeq.fractions[1] - xb[0]) / (xa[0] - xb[0]);
  for (i64 i = 1; i < n; ++i) {
    // Every further diffuser must give the phase fraction of the first. If the first gives 0.25
    // and the second has 0.002 overall, 0.001 and 0.003 in the phases, its lever is 0.5 and f[1]
    // is 0.25. With one diffuser the energy balance is the only equation.
    f[i] = (gqpeq.fractions[i + 1] - xb[i]) / (xa[i] - xb[i]) - lever1;
  }
  for (i64 i = 0; i < n; ++i) {
    fractions[2 * i] = xa[i];
    fractions[2 * i + 1] = xb[i];
  }
}

void qbpeq1(std::string& line, i64& pos, i64 stepping, Ws store, Ws w, Ws g) {
  const i64 out = output_unit();
  unit_write_line(out, "");
  unit_write_line(out, "This command calculates a paraequilibrium between two phases.");
  unit_write_line(out, "You must calculate an equilibrium with the overall composition first.");
  if (iqfri(w) != 0) {
    // An error that iqfri itself left pending is not overwritten by 1692.
    if (!error_pending()) st2err(1692, "QBPEQ1", "No equilibrium calculated");
    return;
  }
  qsseql(1, 0, w, g);
  if (error_pending()) return;
  std::string first_name;
  std::string second_name;
  i64 first = 0;
  i64 second = 0;
  if (!ask_phase_record("Name of first phase:", line, pos, first, first_name, w, g) ||
      !ask_phase_record("Name of second phase:", line, pos, second, second_name, w, g)) {
    return;
  }
  i64 n = 0;
  std::array<i64, kMaxFastDiffusers> components{};
  std::array<std::string, kMaxFastDiffusers> names;
  if (!ask_fast_diffusers(line, pos, n, components, names, w, g)) return;
  std::array<double, 2 * kMaxFastDiffusers> result{};
  qbpeq2(first, second, stepping, n, components.data(), result.data(), store, w, g);
  if (error_pending()) return;
  if (stepping == 0) {
    const double u0 = gqpeq.fractions[1];
    const double xa = result[0];
    const double xb = result[1];
    const double np1 = (u0 - xb) / (xa - xb);
    const double np2 = (xa - u0) / (xa - xb);
    // As the two amounts add up to 1, one above 1 means the other is negative: the overall
    // fraction lies outside both phases. For u0 = 0.06, xa = 0.01 and xb = 0.05 they are -0.25 and
    // 1.25. The values are printed all the same.
    if (std::abs(np1) > 1.0 || std::abs(np2) > 1.0) {
      unit_write_line(out, " *** PARA-EQUILIBRIUM NOT POSSIBLE");
    }
    const std::array<std::string_view, 2> phases = {trim_blanks(first_name), trim_blanks(second_name)};
    const std::array<double, 2> amounts = {np1, np2};
    for (std::size_t p = 0; p < 2; ++p) {
      std::string text = concat({" NP(", phases[p], ") = ", fmt_f(amounts[p], 8, 4), " with U-fractions "});
      for (i64 i = 0; i < n; ++i) {
        text += concat({names[i], " = ", fraction_field(i, result[2 * i + p]), "  "});
      }
      unit_write_line(out, text);
    }
    unit_write_line(out, " All other compositions the same in both phases");
  }
  i64 number = 0;
  i64 position = 0;
  qstloa(1, number, position, w, g);
}

void qbspin2(i64 /*first*/, i64 /*second*/, i64 /*stepping*/, Ws /*store*/, Ws /*w*/, Ws /*g*/) {}

void qbspin1(std::string& line, i64& pos, i64 stepping, Ws store, Ws w, Ws g) {
  const i64 out = output_unit();
  unit_write_line(out, "");
  unit_write_line(out, "This command calculates a spinodal inside a miscibility gap.");
  unit_write_line(out, "You must have calculated an equilibrium first.");
  if (iqfri(w) != 0) {
    if (!error_pending()) st2err(1692, "QBSPIN1", "No equilibrium calculated");
    return;
  }
  std::string answer(24, ' ');
  gparc("Name of phase with miscibility gap:", line, pos, 1, answer, "NONE", filhlp);
  if (error_pending()) return;
  const std::string trimmed(trim_blanks(answer));
  // A composition set number in the answer is dropped, so FCC#2 and FCC both lead to FCC#1 and
  // FCC#2; without a # the whole name is kept.
  const std::string base = trimmed.substr(0, trimmed.find('#'));
  const std::array<std::string, 2> sets = {base + "#1", base + "#2"};
  std::array<i64, 2> records{};
  for (std::size_t k = 0; k < 2; ++k) {
    i64 phase = 0;
    i64 set = 0;
    qpname(sets[k], phase, set, w, g);
    if (error_pending()) {
      // The hint appears only when the first set was found and the second was not; in both cases
      // the lookup error stays pending for the caller.
      if (k == 1) {
        logtofileandfirelogevent(out, concat({" You must have two composition sets of ", fmt_a(sets[k], 24)}));
      }
      return;
    }
    qffind(records[k], phase, set, w);
    if (error_pending()) return;
  }
  qbspin2(records[0], records[1], stepping, store, w, g);
  if (stepping == 0) {
    for (std::size_t k = 0; k < 2; ++k) {
      unit_write_line(out, concat({"U(", sets[k], ",C) = ", fmt_e(0.0, 15, 7, 1)}));
    }
    unit_write_line(out, "");
  }
}

}  // namespace vn
