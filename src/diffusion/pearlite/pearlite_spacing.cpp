/*
 * Finds the lamella thicknesses at which GAMMA has the same composition at both interfaces of a
 * pearlite front. gets0 drives the solve: peain2 chooses start values and lets peain0 ready
 * equilibrium 210, solve iterates on peafu1, which builds residuals from the four equilibria run
 * by peagec, and peadep stores the result. The unknowns are split between x and the scales in
 * peanrm, so neither is of use without the other. The current pearlite record, the blocks pea21,
 * pea22, peaxg0 and peanam, the far-field u-fractions and equilibria 201 to 204 must be filled
 * beforehand.
 */
#include "diffusion/pearlite/pearlite_spacing.hpp"

#include <string>
#include <vector>

#include "diffusion/pearlite/pearlite_data.hpp"
#include "diffusion/pearlite/pearlite_setup.hpp"
#include "diffusion/pearlite/pearlite_solver.hpp"
#include "diffusion/data/rova3_lines.hpp"
#include "numerics/solver_status.hpp"
#include "numerics/powell_hybrid.hpp"
#include "rez/data/rez_workspace.hpp"
#include "support/engine_workspaces.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/host_messages.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/console/rova3_monitor.hpp"
#include "zuvo/equilibrium/command_texts.hpp"
#include "zuvo/equilibrium/condition_command.hpp"
#include "zuvo/equilibrium/equilibrium_records.hpp"
#include "support/fatal_stop.hpp"
#include "zuvo/equilibrium/outside_services.hpp"
#include "zuvo/equilibrium/state_variable_values.hpp"

namespace vn {

namespace {

constexpr i64 kFarField = 210;
constexpr i64 kLineLength = 512;
constexpr const char* kSeparator = " ==============================================";

i64 element_count(Ws iw) { return pearlite_element_count(current_pearlite_record(), iw); }

std::string element_name(i64 slot) {
  const auto& n = peanam.names[static_cast<std::size_t>(slot)];
  return std::string(trim_blanks(std::string_view(n.data(), n.size())));
}

std::string phase_name(const PearlitePhaseName& p) {
  return std::string(trim_blanks(std::string_view(p.name.data(), static_cast<std::size_t>(p.length))));
}

// One command line through the equilibrium console with the scratch
// workspace; false when it fails or flags a failure in vokdbg.failure_code.
bool send(std::string_view text, Ws p3, Ws rez) {
  std::string line = fixed_width(text, static_cast<std::size_t>(kLineLength));
  i64 pos = 0;
  // A failure may show in this code alone, without a pending error, so a value left by an earlier
  // command must be cleared first.
  vokdbg.failure_code = 0;
  qequic(line, pos, p3, vokstp(), rez, kLineLength);
  return !error_pending() && vokdbg.failure_code == 0;
}

bool condition(std::string_view expression, double value, Ws p3, Ws rez) {
  i64 pos = 0;
  qbstcr(expression, pos, 1, value, p3, rez);
  return !error_pending();
}

bool temperature_and_pressure(Ws p3, Ws rez) {
  double tp[2] = {0.0, 0.0};
  gettp(tp, rez);
  return condition("T", tp[0], p3, rez) && condition("P", tp[1], p3, rez);
}

void list_equilibrium(Ws p3, Ws rez) {
  logtofileandfirelogevent(output_unit(), kSeparator);
  send("LIST-EQ SCREEN NXP,,,,;!", p3, rez);
}

// Equilibrium 210 made current, created with GAMMA fixed when there is none.
bool far_field_equilibrium(Ws p3, Ws rez) {
  vokdbg.failure_code = 0;
  // Selecting doubles as the test for existence: an error here is taken to mean that 210 has not
  // been created yet.
  qseleq(kFarField, p3);
  if (!error_pending()) {
    if (!temperature_and_pressure(p3, rez)) {
      i64 code = 0;
      sg1err(code);
      return false;
    }
    return true;
  }
  reserr();
  const std::string gamma = phase_name(pea21.gamma);
  const bool made = one_command_item(gamma, "PEAIN0") && send("CREATE-NEW 210,1;!", p3, rez) &&
                    send(concat({"C-S PH ", gamma, "=FIX 1;!"}), p3, rez) &&
                    temperature_and_pressure(p3, rez) &&
                    send(concat({"S-S-C ", gamma, " *,,,,,,,!"}), p3, rez);
  if (made) return true;
  reserr();
  st1err(100, "PEAIN0", "ERROR CREATING EQUILIBIUM 210");
  return false;
}

}  // namespace

namespace pearlite_solve {

// Thickness over molar volume is the amount of a phase per unit of front area. With equal volumes
// the volumes cancel: thicknesses 0.88 and 0.12 give 0.88.
double alpha_fraction(double s_alpha, double s_beta) {
  const double a = s_alpha / pea21.alpha_volume;
  return a / (s_beta / pea21.beta_volume + a);
}

// By the law of cosines the bracket is 2 * s1 * s2 times the cosine of the angle between sides s1
// and s2 of the tension triangle. Three equal tensions s give alpha_volume * s / s_alpha, and
// halving the thickness doubles the term.
double alpha_capillarity(double s_alpha) {
  const double s1 = pea22.alpha_beta, s2 = pea22.alpha_gamma, s3 = pea22.beta_gamma;
  return pea21.alpha_volume * (s1 * s1 + s2 * s2 - s3 * s3) / (s1 * s_alpha);
}

double beta_capillarity(double s_beta) {
  const double s1 = pea22.alpha_beta, s2 = pea22.alpha_gamma, s3 = pea22.beta_gamma;
  return pea21.beta_volume * (s1 * s1 - s2 * s2 + s3 * s3) / (s1 * s_beta);
}

i64 element_model(i64 i, Ws iw) {
  const i64 lpe = current_pearlite_record();
  i64 lmx = 0;
  getlmx(lpe, iw[lpe + pearlite::kDependentElement + i], lmx, iw);
  return lmx;
}

bool far_field(i64 n_el, double* u0, Ws iw) {
  for (i64 i = 1; i <= n_el; ++i) {
    const i64 lmx = element_model(i, iw);
    if (lmx <= 0) return false;
    u0[i - 1] = loadr(lmx + pearlmx::kFarField, iw);
  }
  return true;
}

// Fills f from index N on; the first N entries belong to the caller. The unknowns are two
// thicknesses, then N potentials each for 201, 202, 203 and 204: with N = 2, y(3) and y(4) are
// ALPHA, y(5) and y(6) GAMMA at 202, and f[2] to f[9] are set here.
void balance_residuals(i64 n_el, const double* x, double* f, double f_alpha, double g_alpha,
                       double g_beta, const double* mu0, const double* u0, const double* u201,
                       const double* u203) {
  auto y = [x](i64 k) { return unscaled_pearlite_unknown(k, x); };
  for (i64 i = 1; i <= n_el; ++i) {
    const std::size_t e = static_cast<std::size_t>(i - 1);
    // The colony as a whole must have the far-field composition. With f_alpha 0.88 and u-fractions
    // 0.01 and 0.4 the mix is 0.0088 + 0.048 = 0.0568, which gives a zero residual when u0 is
    // 0.0568.
    f[n_el + i - 1] = (f_alpha * u201[e] + (1.0 - f_alpha) * u203[e] - u0[e]) / u0[e];
  }
  // Zero when the GAMMA potential exceeds the lamella potential by the capillary term. The other
  // elements follow the same rule with the term weighted, so weight 0 demands equal potentials on
  // both sides.
  f[2 * n_el] = (mu0[0] - mu0[1] + g_alpha) / peanrm.alpha_dependent_residual;
  f[3 * n_el + 1] = (mu0[2] - mu0[3] + g_beta) / peanrm.beta_dependent_residual;
  for (i64 i = 1; i <= n_el; ++i) {
    const double w = peanam.weights[i];
    f[2 * n_el + i] = (w * g_alpha - y(2 + n_el + i) + y(2 + i)) / peanrm.unknown[2 + i];
    f[3 * n_el + 1 + i] =
        (w * g_beta - y(2 + 3 * n_el + i) + y(2 + 2 * n_el + i)) / peanrm.unknown[2 + 2 * n_el + i];
  }
}

bool solve(i64 n, double* x, double* f, i64 maxfun, i64 max_calls, std::string_view routine,
           Residual residual, Ws p3, Ws rez, Ws iw) {
  ns01b.list_unit = output_unit();
  ns01b.message_unit = output_unit();
  std::vector<double> h(static_cast<std::size_t>(n * n), 0.0);
  std::vector<double> w(static_cast<std::size_t>(2 * n * n + 5 * n), 0.0);
  Workspaces ws{p3, rez, iw};
  // The solver passes only untyped arguments, so the workspaces and the residual pointer travel as
  // addresses of locals of this call. The lambda captures nothing, as it must to convert to
  // Nsx1Residual.
  auto through = [](i64 nn, const double* xx, double* ff, void* a, void* b, void*) {
    const auto& s = *static_cast<const Workspaces*>(a);
    (*reinterpret_cast<Residual*>(b))(nn, xx, ff, s.p3, s.rez, s.iw);
  };
  // Moves the current value into the scale and sets x to 1, leaving their product, the true
  // unknown, as it was: scale 2e-7 with x 1.5 becomes scale 3e-7 with x 1.
  auto rescale = [&](bool listed) {
    if (listed && vokdbg.level > 1) {
      logtofileandfirelogevent(output_unit(), "---- I ----- XNORM ---------- F ---------- X");
    }
    for (i64 k = 1; k <= n; ++k) {
      const double old = x[k - 1];
      peanrm.unknown[k] *= old;
      x[k - 1] = 1.0;
      if (listed && vokdbg.level > 1) {
        logtofileandfirelogevent(output_unit(), concat({fmt_i(k, 7), fmt_e(peanrm.unknown[k], 14, 6, 1),
                                                    fmt_e(f[k - 1], 14, 6, 1), fmt_e(old, 14, 6, 1)}));
      }
    }
  };
  i64 calls = 0;
  for (;;) {
    ++calls;
    // Set anew for each call because the solver may raise acc through the reference after its
    // first evaluation.
    double acc = 1e-20;
    nsx1sd(n, x, f, h.data(), 1e-5, 10000.0, acc, maxfun, 0, w.data(), &ws, &residual, nullptr,
           through);
    // Tested before the status: peafu1 returns all zeros on failure, a sum of squares that the
    // solver takes for convergence.
    if (error_pending()) {
      reserr();
      st1err(1000, routine, "SORRY, CANNOT CONTINUE... ");
      return false;
    }
    const i64 status = ns01b.status;
    if (status == kNsx1Converged) break;
    // Only running out of evaluations earns another call, from the point reached and with fresh
    // scales; with 80 and 4 from gets0 the limit is 320 evaluations.
    if (status == kNsx1TooManyCalls && calls < max_calls) {
      rescale(true);
      continue;
    }
    reserr();
    st1err(status, routine, "ERROR IN NS01A");
    return false;
  }
  // The solver zeroes its counter at entry, and each earlier call used up maxfun. Converging in
  // the third call after 12 evaluations gives 12 + 2 * 80 = 172.
  nsx1bj.calls += (calls - 1) * maxfun;
  // From here on the solution sits in peanrm.unknown and x is all ones, so callers must unscale x
  // to read it.
  rescale(true);
  if (vokdbg.level >= 1) {
    logtofileandfirelogevent(
        output_unit(), concat({"OK! ", trim_blanks(routine), ": ", fmt_i(nsx1bj.calls, 8), " ITERATIONS"}));
  }
  return true;
}

}  // namespace pearlite_solve

// Each limit lies 1 K below its step, so the result is more than 1 K above t for t below 1149 K:
// 998 gives 1000, 999 gives 1025. From 1149 K on the margin shrinks, reaching 0 at 1175 K.
double eutectoid_estimate(double t) {
  if (t < 999.0) return 1000.0;
  if (t < 1024.0) return 1025.0;
  if (t < 1049.0) return 1050.0;
  if (t < 1099.0) return 1100.0;
  if (t < 1124.0) return 1125.0;
  if (t < 1149.0) return 1150.0;
  return 1175.0;
}

void gets0(double& s0, double& phi0, Ws p3, Ws rez, Ws iw) {
  const i64 n = pearlite_unknowns(element_count(iw));
  std::vector<double> x(static_cast<std::size_t>(n), 0.0), f(static_cast<std::size_t>(n), 0.0);
  peain2(n, x.data(), p3, rez, iw);
  if (error_pending()) return;
  if (!pearlite_solve::solve(n, x.data(), f.data(), 80, 4, "GETS0 ", peafu1, p3, rez, iw)) return;
  std::vector<double> y(static_cast<std::size_t>(n));
  for (i64 k = 1; k <= n; ++k) y[static_cast<std::size_t>(k - 1)] = unscaled_pearlite_unknown(k, x.data());
  peadep(iw[current_pearlite_record() + pearlite::kFirst], y.data(), iw);
  s0 = y[0] + y[1];
  phi0 = y[0] / s0;
}

void peain2(i64 n, double* x, Ws p3, Ws rez, Ws iw) {
  const i64 l = iw[current_pearlite_record() + pearlite::kFirst];
  const i64 status = iw[l + pearlsv::kStatus];
  if (status == pearlsv::kNoValues) {
    double tp[2] = {0.0, 0.0};
    gettp(tp, rez);
    const double a = eutectoid_estimate(tp[0]);
    if (a - tp[0] <= 0.0) {
      // The estimate ends at 1175 K: no positive start spacing above it.
      st2err(102, "PEAIN2", "NO START SPACING AT OR ABOVE 1175 K");
      return;
    }
    // The spacing shrinks with growing undercooling: at 900 K, 1.75e-5 / 100 = 1.75e-7, split into
    // 1.54e-7 for ALPHA and 2.1e-8 for BETA.
    const double s = 1.75e-5 / (a - tp[0]);
    peanrm.unknown[pearlite_unknown::kAlphaLamella] = 0.88 * s;
    peanrm.unknown[pearlite_unknown::kBetaLamella] = 0.12 * s;
    x[0] = x[1] = 1.0;
    peain0(x, p3, rez, iw, 1);
    if (!error_pending()) iw[l + pearlsv::kStatus] = n;
  } else if (status == pearlsv::kFirstTwo) {
    x[0] = x[1] = 1.0;
    peanrm.unknown[pearlite_unknown::kAlphaLamella] = loadr(l + pearlsv::kValues, iw);
    peanrm.unknown[pearlite_unknown::kBetaLamella] = loadr(l + pearlsv::kValues + 1, iw);
    peain0(x, p3, rez, iw, 1);
    if (!error_pending()) iw[l + pearlsv::kStatus] = n;
  } else {
    for (i64 k = 1; k <= n; ++k) {
      peanrm.unknown[k] = loadr(l + pearlsv::kValues + k - 1, iw);
      x[k - 1] = 1.0;
    }
    // Has to come before peain0, whose mode 3 keeps these scales as long as they are not 0.
    if (status == pearlsv::kAllGiven) peanrm.alpha_dependent_residual = peanrm.beta_dependent_residual = -100000.0;
    peain0(x, p3, rez, iw, 3);
  }
}

void peain0(double* x, Ws p3, Ws rez, Ws iw, i64 mode) {
  if (mode != 1 && mode != 2 && mode != 3) {
    dstop(" Branching error in PEAIN0");
    return;
  }
  const i64 n_el = element_count(iw);
  if (!far_field_equilibrium(p3, rez)) return;
  // The fractions are set at every start because 210 is kept and reused, while the far field may
  // have changed since.
  for (i64 i = 1; i <= n_el; ++i) {
    if (!condition(concat({"X(", element_name(i), ")"}), peaxg0.mole_fraction[i], p3, rez)) {
      reserr();
      st1err(100, "PEAIN0", "ERROR CREATING EQUILIBIUM 210");
      return;
    }
  }
  if (!send(concat({rova3_command::kComputeEquilibrium, ";!"}), p3, rez)) {
    reserr();
    st1err(101, "PEAIN0", "ERROR COMPUTING EQUILIBIUM 210");
    return;
  }
  if (vokdbg.level > 3) list_equilibrium(p3, rez);
  double mu0 = 0.0;
  qgval(concat({"MU(", element_name(0), ")"}), mu0, p3, rez);
  if (error_pending()) return;
  if (mode != 3 || peanrm.alpha_dependent_residual == 0.0 || peanrm.beta_dependent_residual == 0.0) {
    // A scale of 0 (no start in this process yet) would divide by zero.
    peanrm.alpha_dependent_residual = peanrm.beta_dependent_residual = mu0;
  }
  if (mode != 3) {
    for (i64 i = 1; i <= n_el; ++i) {
      double mu = 0.0;
      qgval(concat({"MU(", element_name(i), ")"}), mu, p3, rez);
      if (error_pending()) return;
      // All four interfaces start at the far-field potential, as if there were no jump between
      // them. peanrm.unknown counts from 1 and x from 0: with N = 2, b = 3 and i = 2 the places
      // are unknown[10] and x[9].
      for (i64 b = 0; b < 4; ++b) {
        peanrm.unknown[2 + b * n_el + i] = mu;
        x[1 + b * n_el + i] = 1.0;
      }
    }
  }
  const i64 lpe = current_pearlite_record();
  const std::string gamma = phase_name(pea21.gamma);
  for (i64 i = 1; i <= n_el; ++i) {
    const i64 lmx = pearlite_solve::element_model(i, iw);
    if (lmx <= 0) return;
    const i64 kind = iw[lmx + pearlmx::kDataKind];
    const bool volume = iw[lpe + pearlite::kDependentElement + i] < 0;
    if (kind == pearlmx::kMixedDatabase || kind == pearlmx::kKirkaldyDatabase ||
        (kind == pearlmx::kDatabase && volume)) {
      const std::string text =
          concat({" DC(", gamma, ",", element_name(i), ",", element_name(i), ",", element_name(0), ")"});
      double d = 0.0;
      qgval(trim_blanks(text), d, p3, rez);
      if (error_pending()) return;
      storr1(iw[lmx + pearlmx::kVolumePrefactor], d);
      if (vokdbg.level > 1)
        logtofileandfirelogevent(error_unit(), concat({text, " = ", fmt_e(d, 14, 6, 1)}));
    }
  }
}

void peafu1(i64 n, const double* x, double* f, Ws p3, Ws rez, Ws iw) {
  const i64 n_el = element_count(iw);
  double mu0[4] = {0, 0, 0, 0};
  double u[4][pearlite::kMaxElements] = {};
  peagec(x, mu0, u[0], u[1], u[2], u[3], p3, rez, iw);
  if (error_pending()) {
    // Gives the solver defined numbers to finish on; the pending error is what tells solve to
    // discard them.
    for (i64 k = 0; k < n; ++k) f[k] = 0.0;
    return;
  }
  const double s_alpha = unscaled_pearlite_unknown(1, x);
  const double s_beta = unscaled_pearlite_unknown(2, x);
  const double f_alpha = pearlite_solve::alpha_fraction(s_alpha, s_beta);
  double u0[pearlite::kMaxElements] = {};
  if (!pearlite_solve::far_field(n_el, u0, iw)) {
    for (i64 k = 0; k < n; ++k) f[k] = 0.0;
    return;
  }
  for (i64 i = 1; i <= n_el; ++i) {
    const std::size_t e = static_cast<std::size_t>(i - 1);
    // Both u-fractions are those of GAMMA, at 202 and 204. When they are equal, no difference
    // along the front is left to drive diffusion, the condition that marks the critical spacing.
    f[i - 1] = (u[1][e] - u[3][e]) / u0[e];
  }
  pearlite_solve::balance_residuals(n_el, x, f, f_alpha, pearlite_solve::alpha_capillarity(s_alpha),
                                    pearlite_solve::beta_capillarity(s_beta), mu0, u0, u[0], u[2]);
}

void peagec(const double* x, double* mu0, double* u201, double* u202, double* u203, double* u204,
            Ws p3, Ws rez, Ws iw) {
  i64 code = 0;
  if (sg1err(code)) return;
  const i64 n_el = element_count(iw);
  double* const u[4] = {u201, u202, u203, u204};
  const PearlitePhaseName* const phases[4] = {&pea21.alpha, &pea21.gamma, &pea21.beta, &pea21.gamma};
  vokdbg.failure_code = 0;
  for (i64 k = 0; k < 4; ++k) {
    qseleq(201 + k, p3);
    if (sg1err(code)) return;
    for (i64 i = 1; i <= n_el; ++i) {
      if (!condition(concat({"MU(", element_name(i), ")"}), unscaled_pearlite_unknown(2 + k * n_el + i, x),
                     p3, rez)) {
        sg1err(code);
        return;
      }
    }
    std::string line = fixed_width(concat({rova3_command::kComputeEquilibrium, ";!"}),
                                   static_cast<std::size_t>(kLineLength));
    i64 pos = 0;
    // Silences the console while the solver iterates; the level is put back before the failure
    // test, so an early return cannot leave it at 0.
    const i64 level = vokdbg.level;
    vokdbg.level = 0;
    qequic(line, pos, p3, vokstp(), rez, kLineLength);
    vokdbg.level = level;
    if (error_pending() || vokdbg.failure_code != 0) {
      reserr();
      st1err(1201 + k, "PEAGEC", " ERROR COMPUTING EQUILIBIUM");
      return;
    }
    qgval(concat({"MU(", element_name(0), ")"}), mu0[k], p3, rez);
    const std::string phase = phase_name(*phases[k]);
    for (i64 i = 1; i <= n_el; ++i) {
      qgval(concat({"X(", phase, ",", element_name(i), ")"}), u[k][i - 1], p3, rez);
    }
    if (sg1err(code)) return;
    ix2iu(u[k], n_el);
    if (vokdbg.level > 3) list_equilibrium(p3, rez);
  }
  // Reached only when all four equilibria succeeded, so a failed evaluation leaves the shared
  // blocks as they were.
  for (i64 i = 1; i <= n_el; ++i) {
    peaxes1.beta_gamma[i] = u203[i - 1];
    peaxes1.alpha_gamma[i] = u201[i - 1];
    peaxes2.beta_gamma[i] = u204[i - 1];
    peaxes2.alpha_gamma[i] = u202[i - 1];
  }
}

// The denominator is the dependent fraction plus the weighted others. Fractions 0.04 and 0.01 with
// weights 0 and 1 give 1 - 0.05 + 0.01 = 0.96, so 0.0417 and 0.0104. Both sums are finished before
// x is overwritten.
void ix2iu(double* x, i64 n) {
  double sum = 0.0, weighted = 0.0;
  for (i64 j = 1; j <= n; ++j) {
    sum += x[j - 1];
    weighted += peanam.weights[j] * x[j - 1];
  }
  const double denominator = 1.0 - sum + weighted;
  for (i64 j = 0; j < n; ++j) x[j] /= denominator;
}

void peadep(i64 l, const double* values, Ws iw) {
  // The values follow their count as a counted array.
  const CountedReals unknowns(iw, l + pearlsv::kUnknowns);
  // The count comes from the record, so values must hold at least that many entries.
  for (i64 k = 1; k <= unknowns.count(); ++k) unknowns[k] = values[k - 1];
}

}  // namespace vn
