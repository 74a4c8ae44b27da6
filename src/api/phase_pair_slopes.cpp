/*
 * Solves for the pair's compositions by iterating on phase 1, with one equilibrium calculation per
 * residual evaluation, and then calculates two boundary equilibria to read the slopes. qbmcrss
 * fills the global block kzmcrs, suspends the phases outside the pair and hands qb2mcrss to the
 * solver ns01ad. The residual function takes its data from that block and leaves x1, x2 and the
 * driving force there for the steps that follow. The driving force then becomes an energy addition
 * to phase 2, T is released as a condition, and each phase in turn is fixed at zero amount. Block
 * and condition numbers are shared state, so two calculations must not overlap.
 */
#include "api/phase_pair_slopes.hpp"

#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "api/interface_calculation.hpp"
#include "api/interface_conditions.hpp"
#include "api/interface_results.hpp"
#include "api/interface_statuses.hpp"
#include "api/interface_system.hpp"
#include "numerics/numerics.hpp"
#include "support/support.hpp"
#include "support/units.hpp"

namespace vn {

KzmcrsBlock kzmcrs;

namespace {

constexpr double kGasConstant = kMolarGasConstant;
constexpr std::size_t kNameWidth = 24;
constexpr i64 kMaxEvaluations = 100;
constexpr char kRoutine[] = "QBMCRSS";
// The routine's name as the error state keeps it (six characters).
constexpr char kRoutineName[] = "QBMCRS";
constexpr i64 kFailure = 7100;
constexpr std::size_t kErrorNameWidth = 6;
constexpr std::size_t kErrorMessageWidth = 512;

// Condition numbers of the mole-fraction conditions (by component).
std::array<i64, kPhasePairMaxComponents> x_conditions{};

// The element at p - 1 belongs to interface phase p. The status is kept without trailing blanks so
// that restore can compare it with plain words.
struct SavedPhase {
  std::string status;
  double amount = 0.0;
};

void restore(const std::vector<SavedPhase>& saved, Ws rez, Ws rova3) {
  for (std::size_t p = 0; p < saved.size(); ++p) {
    // An amount goes back only with a status that carries one; a phase saved as DORMANT or
    // SUSPENDED is set with 0.0.
    const bool kept = saved[p].status == "ENTERED" || saved[p].status == "FIXED";
    kzcsp(static_cast<i64>(p + 1), saved[p].status, kept ? saved[p].amount : 0.0, rez, rova3);
  }
}

// Ends the operation: the statuses go back, and error 7100 is left with
// the failure's text. A failure of the residual function has set 7100
// with its own text already, which then stands.
void fail(std::string text, const std::vector<SavedPhase>& saved, Ws rez, Ws rova3) {
  // The pending error has to be read before reserr clears it, since its text may replace the
  // caller's.
  i64 code = 0;
  std::string name(kErrorNameWidth, ' ');
  std::string message(kErrorMessageWidth, ' ');
  if (sg3err(code, name, message) && code == kFailure && same_text(name, kRoutineName))
    text = std::string(trim_blanks(message));
  reserr();
  restore(saved, rez, rova3);
  // Restoring can raise an error of its own; it is cleared so that 7100 is what the caller finds.
  reserr();
  st2err(kFailure, kRoutine, text);
}

// The text of a failure with the code of the error that caused it.
std::string with_code(std::string_view text, i64 code) {
  return concat({text, std::to_string(code)});
}

// The dependent component gets no condition because its fraction follows from the sum of one. With
// n = 3 and dep = 2, conditions are set for components 1 and 3, and their numbers are kept for the
// removal at the end of qbmcrss.
void set_fraction_conditions(const double* x, Ws rez, Ws rova3) {
  for (i64 i = 1; i <= kzmcrs.n; ++i) {
    if (i == kzmcrs.dep) continue;
    kzsetc("X", -1, i, x[i - 1], x_conditions[static_cast<std::size_t>(i - 1)], rez, rova3);
  }
}

void slopes(const std::vector<std::string>& names, double* dtdx, Ws rez, Ws rova3) {
  for (i64 i = 1; i <= kzmcrs.n; ++i) {
    dtdx[i - 1] = 0.0;
    if (i == kzmcrs.dep) continue;
    kzgetv0(names[static_cast<std::size_t>(i - 1)], -1, -1, dtdx[i - 1], rez, rova3);
    // An error for one component is printed and cleared, so the remaining slopes are still read
    // and the operation goes on.
    if (error_pending()) {
      i64 code = 0;
      sg2err(code);
      write_list(output_unit(), {" *** Error ", names[static_cast<std::size_t>(i - 1)], code});
      reserr();
    }
  }
}

}  // namespace

// The unknowns are packed without the dependent component: with n = 3 and dep = 2, c[0] scales
// s[0] and c[1] scales s[2]. Phase 1 is the entered phase and phase 2 is dormant, so the
// equilibrium yields phase 2's composition and driving force without giving it any amount.
void qb2mcrss(i64 /*n*/, double* c, double* f, i64& /*flag*/, void*, void*, void*, void*, void*,
              void* a6, void*, void* a8, void*) {
  Ws rova3(static_cast<i64*>(a6));
  Ws rez(static_cast<i64*>(a8));
  double sum = 0.0;
  i64 j = 0;
  for (i64 i = 1; i <= kzmcrs.n; ++i) {
    if (i == kzmcrs.dep) continue;
    kzmcrs.x1[i - 1] = c[j++] * kzmcrs.s[i - 1];
    sum += kzmcrs.x1[i - 1];
  }
  kzmcrs.x1[kzmcrs.dep - 1] = 1.0 - sum;
  set_fraction_conditions(kzmcrs.x1, rez, rova3);
  kzce("", 0, 0, 0.0, rez, rova3);
  if (error_pending()) {
    reserr();
    kzlc(rez, rova3);
    // The error stays pending when this returns; qbmcrss tests for it after the solver, and fail
    // recognises code and routine name and keeps this text.
    st2err(kFailure, kRoutine, "Failed equilibrium calculation 2");
    return;
  }
  for (i64 i = 1; i <= kzmcrs.n; ++i) kzget1("X", kzmcrs.ph2, i, kzmcrs.x2[i - 1], rez, rova3);
  j = 0;
  for (i64 i = 1; i <= kzmcrs.n; ++i) {
    if (i == kzmcrs.dep) continue;
    // The residual is zero when the weighted phases add up to the overall composition: x0 = 0.3
    // with w1 = w2 = 0.5, x1 = 0.2 and x2 = 0.4 gives 0.3 - 0.1 - 0.2 = 0.
    f[j++] = kzmcrs.x0[i - 1] - kzmcrs.w1 * kzmcrs.x1[i - 1] - kzmcrs.w2 * kzmcrs.x2[i - 1];
  }
  kzget1("DGF", kzmcrs.ph2, -1, kzmcrs.dgf, rez, rova3);
}

void qbmcrss(i64 ph1, i64 ph2, const double* amounts, double t, i64 dep, const double* x0,
             double* x1, double* x2, double& gadd, double* dtdx1, double* dtdx2, Ws rez,
             Ws rova3) {
  ns01b.list_unit = 6;
  ns01b.message_unit = 6;
  i64 n = 0;
  kzgnc(n, rez, rova3);
  // The limits and indices are checked before any phase is touched, so these returns have nothing
  // to restore.
  if (n > kPhasePairMaxComponents) {
    st2err(kFailure, kRoutine, "more than max 20 elements in call to qbmcrss");
    return;
  }
  i64 phases = 0;
  kzgnp(phases, rez, rova3);
  if (phases > kPhasePairMaxPhases) {
    st2err(kFailure, kRoutine, "more than max 100 phases in call to qbmcrss");
    return;
  }
  if (dep < 1 || dep > n || ph1 < 1 || ph1 > phases || ph2 < 1 || ph2 > phases) {
    st2err(kFailure, kRoutine, "ILLEGAL PHASE OR COMPONENT INDEX");
    return;
  }
  kzmcrs.n = n;
  kzmcrs.dep = dep;
  // Proportions need not be normalised, but their sum must not be zero: 1 and 3 become 0.25 and
  // 0.75.
  const double total = amounts[0] + amounts[1];
  kzmcrs.w1 = amounts[0] / total;
  kzmcrs.w2 = amounts[1] / total;
  std::vector<double> c;
  std::vector<std::string> names(static_cast<std::size_t>(n));
  for (i64 i = 1; i <= n; ++i) {
    kzmcrs.x0[i - 1] = x0[i - 1];
    // The estimate is the scale and each unknown starts at 1.0, so the first evaluation uses the
    // estimate itself. A fraction estimated as 0 stays 0 whatever its unknown becomes.
    kzmcrs.s[i - 1] = x1[i - 1];
    if (i != dep) c.push_back(1.0);
    std::string name(kNameWidth, ' ');
    kzgscn(i, name, rez, rova3);
    names[static_cast<std::size_t>(i - 1)] =
        fixed_width("T.X(" + std::string(trim_blanks(name)) + ") ", kNameWidth);
  }
  // Save and suspend every phase.
  std::vector<SavedPhase> saved(static_cast<std::size_t>(phases));
  for (i64 p = 1; p <= phases; ++p) {
    SavedPhase& s = saved[static_cast<std::size_t>(p - 1)];
    std::string status(12, ' ');
    kzgsp(p, status, s.amount, rez, rova3);
    s.status = std::string(trim_blanks(status));
  }
  for (i64 p = 1; p <= phases; ++p) kzcsp(p, "SUSPENDED", 0.0, rez, rova3);
  kzmcrs.ph1 = ph1;
  kzmcrs.ph2 = ph2;
  kzcsp(ph1, "ENTERED", 1.0, rez, rova3);
  kzcsp(ph2, "DORMANT", 0.0, rez, rova3);
  kzsnl(500, 1e-8, 1e-12, "N", rez, rova3);
  // T, P, N and the n - 1 fractions make n + 2 conditions, which leaves no degree of freedom. The
  // number of the T condition is kept because it is removed later.
  i64 t_condition = 0;
  i64 number = 0;
  kzsetc("T", -1, -1, t, t_condition, rez, rova3);
  kzsetc("P", -1, -1, 100000.0, number, rez, rova3);
  kzsetc("N", -1, -1, 1.0, number, rez, rova3);
  if (error_pending()) {
    i64 code = 0;
    sg2err(code);
    write_list(output_unit(), {"*** error 1: ", code});
    fail(with_code("*** error 1: ", code), saved, rez, rova3);
    return;
  }

  const i64 unknowns = n - 1;
  std::vector<double> f(static_cast<std::size_t>(std::max<i64>(unknowns, 1)));
  std::vector<double> ajinv(static_cast<std::size_t>(std::max<i64>(unknowns * unknowns, 1)));
  std::vector<double> work(static_cast<std::size_t>(2 * unknowns * unknowns + 5 * unknowns + 1));
  double acc = 1e-24;
  ns01ad(unknowns, c.data(), f.data(), ajinv.data(), 1e-4, 1.0, acc, kMaxEvaluations, -1,
         work.data(), qb2mcrss, nullptr, nullptr, nullptr, nullptr, nullptr, rova3.at(1), nullptr,
         rez.at(1));
  if (error_pending() || ns01b.status != 0) {
    write_list(output_unit(), {"*** error ", ns01b.status, " in numerical routine"});
    fail(concat({"*** error ", std::to_string(ns01b.status), " in numerical routine"}), saved, rez,
         rova3);
    return;
  }

  // The driving force is in units of RT; 0.1 at 1000 K gives about 831 J/mol. Adding this to phase
  // 2 brings it into equilibrium with phase 1 at t.
  gadd = kGasConstant * kzmcrs.dgf * t;
  kzsga(ph2, gadd, rez, rova3);
  kzcsp(ph2, "FIXED", 0.0, rez, rova3);
  set_fraction_conditions(kzmcrs.x1, rez, rova3);
  for (i64 i = 1; i <= n; ++i) x1[i - 1] = kzmcrs.x1[i - 1];
  // Fixing phase 2 at zero amount takes up one degree of freedom, so T must be released and
  // becomes a result that depends on the fractions.
  kzremc(t_condition, rez, rova3);
  kzce("", 0, 0, 0.0, rez, rova3);
  if (error_pending()) {
    i64 code = 0;
    sg2err(code);
    write_list(output_unit(), {" *** error 2: ", code});
    kzlc(rez, rova3);
    fail(with_code("*** error 2: ", code), saved, rez, rova3);
    return;
  }
  double found = 0.0;
  kzget1("T", -1, -1, found, rez, rova3);
  // The calculated temperature should reproduce t, within 0.001 K at 1000 K; otherwise a different
  // equilibrium was found and its slopes would not belong to this pair.
  if (std::abs(found - t) > 1e-6 * t) {
    write_list(output_unit(), {"Temperatures ", found, t});
    fail("problems with T", saved, rez, rova3);
    return;
  }
  slopes(names, dtdx1, rez, rova3);

  // The phases change roles while T stays free. The first slopes had to be read before this, as
  // they belong to the equilibrium just calculated.
  kzcsp(ph2, "ENTERED", 1.0, rez, rova3);
  kzcsp(ph1, "FIXED", 0.0, rez, rova3);
  set_fraction_conditions(kzmcrs.x2, rez, rova3);
  for (i64 i = 1; i <= n; ++i) x2[i - 1] = kzmcrs.x2[i - 1];
  kzce("", 0, 0, 0.0, rez, rova3);
  if (error_pending()) {
    kzlc(rez, rova3);
    reserr();
    fail("Failed equilibrium calculation 1", saved, rez, rova3);
    return;
  }
  kzget1("T", -1, -1, found, rez, rova3);
  if (std::abs(found - t) > 1e-6 * t) {
    write_list(output_unit(), {"Temperatures ", found, t});
    fail("Problems with T at second equilibrium", saved, rez, rova3);
    return;
  }
  slopes(names, dtdx2, rez, rova3);

  for (i64 i = 1; i <= n; ++i) {
    if (i != dep) kzremc(x_conditions[static_cast<std::size_t>(i - 1)], rez, rova3);
  }
  restore(saved, rez, rova3);
  double addition = 0.0;
  // The addition is read back before it is zeroed: the caller receives the number, while phase 2
  // is left without an addition.
  kzgga(ph2, addition, rez, rova3);
  kzsga(ph2, 0.0, rez, rova3);
  gadd = addition;
}

}  // namespace vn
