// Paraequilibrium with interstitials. The matrix alone at the overall
// composition gives the reference: its interstitial chemical potentials and
// its Gibbs energy per substitutional amount. The first solve finds the
// interstitial activities at which the precipitate alone has the same
// substitutional potential (driving force and precipitate composition); the
// second finds the common activities at which matrix and precipitate have
// equal substitutional potentials and one lever fraction for every
// interstitial.
#include "zuvo/stepmap/paraequilibrium.hpp"

#include <array>
#include <cmath>
#include <string>

#include "bridge/bridge.hpp"
#include "numerics/numerics.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/record_chain.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn {

// Shared by the helpers and the residual routines, whose signature is fixed by the solver. Each
// call of paraequilibrium overwrites it, so two calculations cannot overlap. The component lists
// are filled from index 1.
CqparaBlock cqpara;
// Carries the reference values into the residual routines and their compositions, potentials and
// driving force back out. The first solve needs the matrix potentials stored here, and the second
// overwrites them, so the order of the solves is fixed.
Cqpara1Block cqpara1;

namespace {

constexpr i64 kCodeT = 1;
constexpr i64 kCodeP = 2;
// Activities are handled as logarithms; such a value times RT is the chemical potential.
constexpr i64 kCodeLnac = 7;
constexpr i64 kCodeX = 102;
constexpr i64 kCodeW = 113;
constexpr i64 kCodeN = 121;
constexpr double kStandardP = 101325.0;
constexpr double kSumTolerance = 1e-12;
constexpr double kFailedResidual = 1e10;
constexpr double kTooMuchBase = 1e8;
constexpr double kTooMuchFactor = 1e6;
constexpr double kTrialHigh = 10.0;
constexpr double kTrialLow = -30.0;
constexpr double kTrialReset = -5.0;
// Solver settings: tolerance on the function, evaluations, no output; the
// step and bound are carried and not used by the solver.
constexpr double kSolverTolerance = 1e-20;
constexpr i64 kSolverCalls = 200;
constexpr double kSolverStep = 1e-7;
constexpr double kSolverBound = 500.0;

i64 nc() { return cqpara.components; }
// Valid only once the substitutional components have been counted for the current call.
i64 ni() { return nc() - cqpara.substitutionals; }
i64 interstitial(i64 i) { return cqpara.interstitial_components[i]; }
i64 mode() { return cqpara.mode; }

void condition(i64 code, i64 component, double value, Ws w, Ws g) {
  const i64 indices[4] = {component, 0, 0, 0};
  const double one = 1.0;
  qscond(1, code, indices, &one, value, 0.0, 0, -1, 0, w, g);
}

// Takes the same code and component as condition, but passes -1 where that passes 0, to withdraw
// the condition instead of setting it.
void release(i64 code, i64 component, Ws w, Ws g) {
  const i64 indices[4] = {component, 0, 0, 0};
  const double one = 1.0;
  qscond(1, code, indices, &one, 0.0, 0.0, -1, -1, 0, w, g);
}

double value(i64 code, i64 component, Ws w, Ws g) {
  const i64 indices[4] = {component, 0, 0, 0};
  double v = 0.0;
  qvacal(0, code, indices, v, w, g);
  return v;
}

double gm(Ws w, Ws g) {
  double v = 0.0;
  qgval("GM ", v, w, g);
  return v;
}

void compute(Ws w, Ws g) {
  // Doing nothing while an error is pending lets callers chain several steps and test for failure
  // once afterwards.
  if (error_pending()) return;
  i64 request = 0;
  qequil(0, request, w, g);
}

void standard_conditions(double t, Ws w, Ws g) {
  condition(kCodeT, 0, t, w, g);
  condition(kCodeP, 0, kStandardP, w, g);
  condition(kCodeN, 0, 1.0, w, g);
}

// Only one phase present: the matrix or the precipitate of cqpara.
void alone(bool matrix, Ws w, Ws g) {
  if (error_pending()) return;
  const CqparaBlock& p = cqpara;
  if (matrix) {
    // The other phase is suspended before this one gets status 1, so the two are not both present
    // in between.
    qphsts(p.precipitate_phase, p.precipitate_set, kStatusSuspended, 0.0, w, g);
    if (!error_pending()) qphsts(p.matrix_phase, p.matrix_set, 1, 1.0, w, g);
  } else {
    qphsts(p.matrix_phase, p.matrix_set, kStatusSuspended, 0.0, w, g);
    if (!error_pending()) qphsts(p.precipitate_phase, p.precipitate_set, 1, 1.0, w, g);
  }
}

void set_activities(i64 n, const double* x, Ws w, Ws g) {
  for (i64 i = 1; i <= n && !error_pending(); ++i) condition(kCodeLnac, interstitial(i), x[i - 1], w, g);
}

// Reads X of every component into `into` (a part of cqpara1), with mass
// fractions into `mass` for mode 2; returns the sum of X.
double read_composition(ParaFractions& into, double* mass, Ws w, Ws g) {
  // On an error the loop stops early and the sum is partial, so callers test for a pending error
  // before they use it.
  double sum = 0.0;
  for (i64 k = 1; k <= nc() && !error_pending(); ++k) {
    into[k] = value(kCodeX, k, w, g);
    sum += into[k];
    if (std::llabs(mode()) == 2) mass[k - 1] = value(kCodeW, k, w, g);
  }
  return sum;
}

// Mass fractions (mode 2) divided by their sum, fractions as they are (mode
// 3), or mole fractions divided by their sum (mode 1).
void normalise(ParaFractions& into, double sum, const double* mass) {
  // In mode 1, values 1 and 0.25 with sum 1.25 become 0.8 and 0.2. Mode 3 keeps the values per
  // substitutional amount.
  const i64 m = std::llabs(mode());
  if (m == 3) return;
  if (m == 2) {
    // The sum passed in belongs to the mole fractions, so it is formed anew from the mass
    // fractions that replace them.
    sum = 0.0;
    for (i64 k = 1; k <= nc(); ++k) {
      into[k] = mass[k - 1];
      sum += mass[k - 1];
    }
  }
  for (i64 k = 1; k <= nc(); ++k) into[k] /= sum;
}

void fail_every_residual(i64 n, double* f) {
  // Filled in before the calculation, so that an early return leaves large residuals and not
  // values from an earlier point.
  for (i64 i = 0; i < n; ++i) f[i] = kFailedResidual;
}

using Routine = const char*;

// The arrays belong to the caller. The last three pointers are null for Kind::first_only and must
// not be touched then.
struct Outputs {
  double* np;
  double* xp;
  double* xim;
  double* xip;
  double* amu;
};

bool checks(Routine routine, i64 m, i64 n, const i64* inter, Ws w) {
  const i64 components = w[r3h::kComponentCount];
  if (m == 0 || std::llabs(m) > 3) {
    st2err(601, routine, "No such mode !");
    return false;
  }
  if (n < 1) {
    st2err(602, routine, "Number of interstitials not given !");
    return false;
  }
  // This limit protects the fixed arrays of the solver and of the reference values, which hold
  // kParaMaxInterstitials entries.
  if (n > kParaMaxInterstitials) {
    st2err(606, routine, "Too many interstitials !");
    return false;
  }
  for (i64 i = 0; i < n; ++i) {
    if (inter[i] < 1 || inter[i] > components) {
      st2err(603, routine, "Illegal interstitial index !");
      return false;
    }
  }
  // A repeated index would make the counts disagree: with four components and the list 3, 3, three
  // are substitutional, so ni() gives 1 while n is 2.
  for (i64 i = 0; i < n; ++i) {
    for (i64 j = 0; j < i; ++j) {
      if (inter[i] == inter[j]) {
        st2err(607, routine, "Interstitial given twice !");
        return false;
      }
    }
  }
  if (components > kParaMaxComponents) {
    st2err(608, routine, "Too many components !");
    return false;
  }
  return true;
}

// Set-up steps 2 to 5: the reference values of the first solve into `ref`,
// the start values into `start`.
void set_up(const double* composition, double t, double* ref, double* start, Ws w, Ws g) {
  std::array<double, kParaMaxComponents> copy{};
  for (i64 k = 1; k <= nc(); ++k) copy[k - 1] = composition[k - 1];
  qclearc(w);
  qsuspha(w);
  if (!error_pending()) qphsts(cqpara.matrix_phase, cqpara.matrix_set, 1, 1.0, w, g);
  if (!error_pending())
    qphsts(cqpara.precipitate_phase, cqpara.precipitate_set, kStatusSuspended, 0.0, w, g);
  // Mass fractions are turned into mole fractions by calculating the matrix alone. Conditions on
  // all but the last component suffice, since the last follows from the total. They are cleared
  // afterwards, because they would overdetermine the set-up below.
  if (std::llabs(mode()) == 2) {
    standard_conditions(t, w, g);
    for (i64 k = 1; k < nc(); ++k) condition(kCodeW, k, composition[k - 1], w, g);
    compute(w, g);
    for (i64 k = 1; k <= nc() && !error_pending(); ++k) copy[k - 1] = value(kCodeX, k, w, g);
    qclearc(w);
  }
  if (error_pending()) return;
  const i64 n = ni();
  // With interstitials of 0.02 and 0.01, s is 0.97, and a substitutional fraction of 0.1 becomes
  // about 0.1031. In mode 3 the input is already per substitutional amount and s stays 1.
  double s = 1.0;
  for (i64 i = 1; i <= n; ++i) {
    qelsts(interstitial(i), 2, w, g);
    if (error_pending()) return;
    // The substitutional sum leaves out every interstitial.
    if (std::llabs(mode()) != 3) s -= copy[interstitial(i) - 1];
  }
  for (i64 k = 1; k <= nc(); ++k) cqpara1.composition[k] = copy[k - 1] / s;
  // The matrix alone at the normalised composition.
  standard_conditions(t, w, g);
  // Starting at 1 and stopping before the last leaves one substitutional component dependent. With
  // four components, one of them interstitial, this gives T, P, N, two substitutional and one
  // interstitial condition: six, the number of components plus two.
  for (i64 j = 1; j < cqpara.substitutionals; ++j) {
    const i64 c = cqpara.substitutional_components[j];
    condition(kCodeX, c, cqpara1.composition[c], w, g);
  }
  for (i64 i = 1; i <= n; ++i) {
    condition(kCodeX, interstitial(i), cqpara1.composition[interstitial(i)], w, g);
  }
  compute(w, g);
  // Each interstitial's composition condition is exchanged for one on its activity at the value
  // just calculated, which keeps the number of conditions and the state. From here on the solver
  // can steer the calculation through the activities alone, and these values start both solves.
  for (i64 i = 1; i <= n && !error_pending(); ++i) {
    start[i - 1] = value(kCodeLnac, interstitial(i), w, g);
    release(kCodeX, interstitial(i), w, g);
    condition(kCodeLnac, interstitial(i), start[i - 1], w, g);
  }
  compute(w, g);
  if (error_pending()) return;
  const double g_matrix = gm(w, g);
  const double rt = qrt(g);
  cqpara1.rt = rt;
  // Removing the interstitial share from the Gibbs energy leaves the substitutional part. With GM
  // -40000, RT 8000, fraction 0.02 and log activity -3, the potential is -24000, the
  // substitutional part -39520 and the reference value -15520.
  double substitutional = g_matrix;
  for (i64 i = 1; i <= n; ++i) {
    cqpara1.potentials[interstitial(i)] = start[i - 1] * rt;
    substitutional -= cqpara1.composition[interstitial(i)] * cqpara1.potentials[interstitial(i)];
  }
  for (i64 i = 1; i <= n; ++i) ref[i - 1] = substitutional - cqpara1.potentials[interstitial(i)];
}

// The solver with its fixed settings; false with the error set when it
// failed (the status as code, "Numerical error").
bool solve(Routine routine, Ns01Calfun residuals, double* x, double* ref, Ws& w, Ws& g,
           double* work) {
  const i64 n = ni();
  std::array<double, kParaMaxInterstitials> f{};
  std::array<double, kParaMaxInterstitials * kParaMaxInterstitials> ajinv{};
  double acc = kSolverTolerance;
  // The workspace handles travel by address as the second and fourth pass-through arguments and
  // the reference values as the fifth. The residual routines cast them back by position, so the
  // order here and there must agree.
  mdn2f(n, x, f.data(), ajinv.data(), kSolverStep, kSolverBound, acc, kSolverCalls, -1, work,
        residuals, nullptr, &w, work, &g, ref);
  if (error_pending()) return false;
  // The solver reports failure through this status and not as a pending error, so it is converted
  // into one here.
  if (ns01b.status != 0) {
    unit_write_line(6, list_directed({ns01b.status}));
    st2err(ns01b.status, routine, "Numerical error");
    return false;
  }
  // The compositions and potentials of the point the solver returned, not
  // of its last trial.
  i64 flag = 0;
  residuals(n, x, f.data(), flag, nullptr, &w, work, &g, ref, nullptr, nullptr, nullptr, nullptr);
  return !error_pending();
}

// The kinds differ in extent and clean-up: first_only stops after the driving force, and
// both_restoring also gives the interstitials element status 1 again at the end.
enum class Kind { both_restoring, both, first_only };

void paraequilibrium(Kind kind, Routine routine, i64 m, i64 matrix, i64 matrix_set,
                     i64 precipitate, i64 precipitate_set, i64 n, const i64* inter,
                     const double* composition, double t, Outputs out, double* work, Ws w,
                     Ws g) {
  cqpara.matrix_phase = matrix;
  cqpara.precipitate_phase = precipitate;
  cqpara.matrix_set = matrix_set;
  cqpara.precipitate_set = precipitate_set;
  cqpara.components = w[r3h::kComponentCount];
  cqpara.mode = m;
  // A failed check returns before the workspace or the caller's arrays are changed, so no clean-up
  // is needed.
  if (!checks(routine, m, n, inter, w)) return;
  // Zeroed before the calculation, so that a later failure leaves zeros and not old results. The
  // driving force np is written only after the first solve has succeeded.
  for (i64 k = 0; k < nc(); ++k) {
    out.xp[k] = 0.0;
    if (kind == Kind::first_only) continue;
    out.xim[k] = 0.0;
    out.xip[k] = 0.0;
    out.amu[k] = 0.0;
  }
  // Mode 3 fractions are per substitutional amount and so add up to more than 1; the test applies
  // to the other modes only.
  if (std::llabs(m) < 3) {
    double sum = 0.0;
    for (i64 k = 0; k < nc(); ++k) sum += composition[k];
    if (std::abs(sum - 1.0) > kSumTolerance) {
      st2err(604, routine, "Total concentration greater than 1 !");
      return;
    }
  }
  if (t <= 0.0) {
    st2err(605, routine, "Temperature not given !");
    return;
  }
  cqpara.interstitial_components = {};
  for (i64 i = 1; i <= n; ++i) cqpara.interstitial_components[i] = inter[i - 1];
  // With four components and interstitial 3 the list becomes 1, 2, 4 and the count 3, from which
  // ni() gives 1.
  cqpara.substitutionals = 0;
  for (i64 k = 1; k <= nc(); ++k) {
    bool is_interstitial = false;
    for (i64 i = 0; i < n; ++i) is_interstitial = is_interstitial || inter[i] == k;
    if (!is_interstitial) cqpara.substitutional_components[++cqpara.substitutionals] = k;
  }
  cqpara1.potentials = {};
  cqpara1.driving_force = 0.0;
  cqpara1.precipitate_first = {};
  cqpara1.matrix_second = {};
  cqpara1.precipitate_second = {};

  std::array<double, kParaMaxInterstitials> ref{};
  std::array<double, kParaMaxInterstitials> start{};
  std::array<double, kParaMaxInterstitials> x{};
  set_up(composition, t, ref.data(), start.data(), w, g);
  // The solver works on a copy, because the second solve begins again from the same matrix
  // activities.
  x = start;
  const Routine solver_name = kind == Kind::both_restoring ? "NS01AD" : routine;
  if (!error_pending() && solve(solver_name, qcqp21, x.data(), ref.data(), w, g, work)) {
    for (i64 k = 1; k <= nc(); ++k) out.xp[k - 1] = cqpara1.precipitate_first[k];
    *out.np = cqpara1.driving_force;
    // The driving force is scaled by the amount per substitutional amount: interstitials of 0.25
    // in the precipitate give a factor of 1.25.
    if (m == 3) {
      double interstitials = 0.0;
      for (i64 i = 1; i <= n; ++i) interstitials += cqpara1.precipitate_first[interstitial(i)];
      *out.np *= 1.0 + interstitials;
    }
    // Without a positive driving force, or with a negative mode, the two-phase results keep their
    // zeros. If the second solve fails, xp and np from the first are still returned.
    if (kind != Kind::first_only && cqpara1.driving_force > 0.0 && m > 0) {
      x = start;
      if (solve(solver_name, qcqp31, x.data(), nullptr, w, g, work)) {
        for (i64 k = 1; k <= nc(); ++k) {
          out.xim[k - 1] = cqpara1.matrix_second[k];
          out.xip[k - 1] = cqpara1.precipitate_second[k];
        }
        // Chemical potentials are known for the interstitials only.
        for (i64 i = 1; i <= n; ++i) {
          out.amu[interstitial(i) - 1] = cqpara1.potentials[interstitial(i)];
        }
      }
    }
  }
  // The clean-up runs also after an error, which is then set again.
  const KeepPendingError keep;
  // Both clean-up routines return at once while an error is pending, so the error has to be set
  // aside before they are called.
  qclearc(w);
  qentpha(w);
  // Undoes the element status 2 that set_up gave the interstitials; the other kinds leave it in
  // force.
  if (kind == Kind::both_restoring) {
    for (i64 i = 1; i <= n && !error_pending(); ++i) qelsts(inter[i - 1], 1, w, g);
  }
}

template <typename Visit>
void each_phase_record(Ws w, Visit visit) {
  if (error_pending()) return;
  const i64 eq = iqpreq(w);
  if (eq <= 0) return;
  for (const i64 rec : chain(w, w[eq + eqw::kPhases])) visit(rec);
}

}  // namespace

void qclearc(Ws w) {
  if (error_pending()) return;
  const i64 eq = iqpreq(w);
  if (eq <= 0) return;
  for (const i64 c : chain(w, w[eq + eqw::kConditions])) {
    // Conditions are switched off and stay in the chain. Those already off are passed over, so
    // their potentials are not touched either.
    if (w[c + cnw::kStatus] == 0) continue;
    w[c + cnw::kStatus] = 0;
    // A condition on T or P also frees its potential.
    const i64 kind = std::llabs(w[c + cnw::kCode]);
    const i64 term = w[c + cnw::kTerms];
    if ((kind == kCodeT || kind == kCodeP) && term > 0) {
      i64 pot = 0;
      qpfind(pot, kind, w[term + cnw::kTermIndices], w);
      if (pot > 0) w[pot + ptw::kStatus] = 0;
    }
  }
}

void qsuspha(Ws w) {
  // The matrix is suspended too, so a caller must afterwards give a status to each phase it wants
  // in the calculation.
  each_phase_record(w, [w](i64 rec) { w[rec + zpw::kStatus] = kStatusSuspended; });
}

void qentpha(Ws w) {
  // Earlier statuses are not remembered: a phase that was suspended or dormant before the call is
  // entered as well.
  each_phase_record(w, [w](i64 rec) { w[rec + zpw::kStatus] = kStatusEntered; });
}

void qparade(i64 mode, i64 matrix, i64 matrix_set, i64 precipitate, i64 precipitate_set, i64 ni,
             const i64* interstitials, const double* composition, double t, double& np,
             double* xp, double* xim, double* xip, double* amu, double* work, Ws w, Ws g) {
  paraequilibrium(Kind::both_restoring, "QPARADE", mode, matrix, matrix_set, precipitate,
                  precipitate_set, ni, interstitials, composition, t,
                  Outputs{&np, xp, xim, xip, amu}, work, w, g);
}

void qparade1(i64 mode, i64 matrix, i64 matrix_set, i64 precipitate, i64 precipitate_set,
              i64 ni, const i64* interstitials, const double* composition, double t, double& np,
              double* xp, double* xim, double* xip, double* amu, double* work, Ws w, Ws g) {
  paraequilibrium(Kind::both, "QPARADE1", mode, matrix, matrix_set, precipitate,
                  precipitate_set, ni, interstitials, composition, t,
                  Outputs{&np, xp, xim, xip, amu}, work, w, g);
}

void qparade2(i64 mode, i64 matrix, i64 matrix_set, i64 precipitate, i64 precipitate_set,
              i64 ni, const i64* interstitials, const double* composition, double t, double& np,
              double* xp, double* work, Ws w, Ws g) {
  paraequilibrium(Kind::first_only, "QPARADE2", mode, matrix, matrix_set, precipitate,
                  precipitate_set, ni, interstitials, composition, t,
                  Outputs{&np, xp, nullptr, nullptr, nullptr}, work, w, g);
}

void qcqp21(i64 n, double* x, double* f, i64& /*flag*/, void* /*a1*/, void* a2, void* /*a3*/,
            void* a4, void* a5, void*, void*, void*, void*) {
  // The handles arrive as addresses in the second and fourth slots, as solve passes them.
  Ws w = *static_cast<Ws*>(a2);
  Ws g = *static_cast<Ws*>(a4);
  const double* ref = static_cast<const double*>(a5);
  fail_every_residual(n, f);
  if (error_pending()) return;
  alone(false, w, g);
  set_activities(n, x, w, g);
  compute(w, g);
  if (error_pending()) return;
  std::array<double, kParaMaxComponents> mass{};
  const double sum = read_composition(cqpara1.precipitate_first, mass.data(), w, g);
  double g2 = gm(w, g);
  if (error_pending()) return;
  const double rt = cqpara1.rt;
  // This needs the fractions as read, on the scale of the Gibbs energy, which is why normalise
  // comes last.
  for (i64 i = 1; i <= n; ++i) g2 -= cqpara1.precipitate_first[interstitial(i)] * x[i - 1] * rt;
  // Zero means that the substitutional part and this interstitial's potential differ from the
  // matrix by the same amount. With RT 8000, reference -15520 and x -3.125, the potential is
  // -25000 and a substitutional part of -40520 gives residual 0.
  for (i64 i = 1; i <= n; ++i) f[i - 1] = g2 - x[i - 1] * rt - ref[i - 1];
  // At the solution the difference is the same for each interstitial, so the first one is enough.
  // A matrix potential of -24000 against -25000 gives a driving force of 1000.
  cqpara1.driving_force = cqpara1.potentials[interstitial(1)] - x[0] * rt;
  normalise(cqpara1.precipitate_first, sum, mass.data());
}

void qcqp31(i64 n, double* x, double* f, i64& /*flag*/, void* /*a1*/, void* a2, void* /*a3*/,
            void* a4, void*, void*, void*, void*, void*) {
  Ws w = *static_cast<Ws*>(a2);
  Ws g = *static_cast<Ws*>(a4);
  fail_every_residual(n, f);
  if (error_pending()) return;
  for (i64 i = 0; i < n; ++i) {
    // The solver's own variable is changed, so a trial of 12 is calculated and carried on as -5.
    // This keeps extreme activities out of the equilibrium calculation.
    if (x[i] > kTrialHigh || x[i] < kTrialLow) x[i] = kTrialReset;
  }
  const double rt = cqpara1.rt;
  std::array<double, kParaMaxComponents> matrix_mass{};
  std::array<double, kParaMaxComponents> precipitate_mass{};
  alone(true, w, g);
  set_activities(n, x, w, g);
  compute(w, g);
  if (error_pending()) return;
  const double matrix_sum = read_composition(cqpara1.matrix_second, matrix_mass.data(), w, g);
  double g1 = gm(w, g);
  for (i64 i = 1; i <= n; ++i) {
    const i64 c = interstitial(i);
    cqpara1.potentials[c] = x[i - 1] * rt;
    g1 -= cqpara1.matrix_second[c] * cqpara1.potentials[c];
  }
  alone(false, w, g);
  // The activity conditions set for the matrix still hold, so the precipitate is calculated at the
  // same interstitial potentials and only the phase is exchanged.
  compute(w, g);
  if (error_pending()) return;
  const double precipitate_sum =
      read_composition(cqpara1.precipitate_second, precipitate_mass.data(), w, g);
  double g2 = gm(w, g);
  if (error_pending()) return;
  for (i64 i = 1; i <= n; ++i) {
    const i64 c = interstitial(i);
    g2 -= cqpara1.precipitate_second[c] * cqpara1.potentials[c];
  }
  // The first equation equates the substitutional parts. The other n - 1 equate the lever
  // fractions, which makes n equations for n activities.
  f[0] = g1 - g2;
  double f1 = 0.0;
  for (i64 i = 1; i <= n; ++i) {
    const i64 c = interstitial(i);
    const double xm = cqpara1.matrix_second[c];
    const double xq = cqpara1.precipitate_second[c];
    // Replaces the first residual by a large value that grows with the excess: fractions 1.2 and
    // 0.3 give 1.015e8.
    if (xm > 1.0 || xq > 1.0) f[0] = kTooMuchBase + kTooMuchFactor * (xm + xq);
    // This is the matrix share from the mass balance. An overall 0.04 between 0.01 in the matrix
    // and 0.25 in the precipitate gives 0.875, and each further interstitial must give the same
    // share.
    const double lever = (cqpara1.composition[c] - xq) / (xm - xq);
    if (i == 1) {
      f1 = lever;
    } else {
      f[i - 1] = lever - f1;
    }
  }
  // Normalising waits until the lever fractions are formed, because those compare with the overall
  // composition per substitutional amount.
  normalise(cqpara1.matrix_second, matrix_sum, matrix_mass.data());
  normalise(cqpara1.precipitate_second, precipitate_sum, precipitate_mass.data());
}

}  // namespace vn
