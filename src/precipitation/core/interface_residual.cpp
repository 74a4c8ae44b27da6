/*
 * Evaluates the interface equations for the solvers: residuals does the work and three entries
 * adapt its argument list. Each evaluation turns the trial velocity into an energy addition,
 * computes the matrix at the trial activities, hands the resulting activities to the precipitate
 * and forms one driving force and n - 1 velocity differences. Phases, start constitutions and
 * results pass through the shared qcic records and the single object kept, so two evaluations must
 * not overlap.
 */
#include "precipitation/core/interface_residual.hpp"

#include <algorithm>
#include <array>

#include "zuvo/equilibrium/run_mode_entries.hpp"
#include "precipitation/core/diffusion_matrix.hpp"
#include "precipitation/core/equilibrium_steps.hpp"
#include "precipitation/core/flux_balance.hpp"
#include "precipitation/core/kinetic_data.hpp"
#include "precipitation/core/rova3_helpers.hpp"
#include "support/error_state.hpp"

namespace vn {

namespace {

// The activities below which the matrix is not asked to go.
constexpr double kLowestLnActivity = -30.0;

// What the residual function keeps between its evaluations: the ln
// activities of the matrix at the interface (and the copy handed to the
// precipitate), its own diffusion matrix with the velocity scale, the
// velocities and weights.
struct ResidualState {
  std::array<double, kInterfaceMaxElements> lnac_matrix{};
  std::array<double, kInterfaceMaxElements> lnac_precipitate{};
  std::array<double, 60> weights{};
  std::array<double, kInterfaceLead * kInterfaceLead> dij{};
  double scale = 0.0;
  std::array<double, kInterfaceLead> velocities{};
};
// One object for the whole program: dij and scale have to outlast an evaluation, because later
// ones reuse them while the ready flag is set.
ResidualState kept;

void compute(Ws rova3, Ws rez) {
  if (error_pending()) return;
  i64 result = 0;
  qequil(0, result, rova3, rez);
}

// The phase computed from each start block in turn until one succeeds;
// false with the last error pending when none does.
bool compute_from(i64 phase, i64 set, std::initializer_list<i64> blocks, Ws rova3, Ws rez) {
  bool first = true;
  for (const i64 b : blocks) {
    // The error of the failed try must go first, since compute does nothing while one is pending.
    // The last try's error is left for the caller.
    if (!first) reserr();
    first = false;
    load_constitution(phase, set, b, rova3, rez);
    compute(rova3, rez);
    if (!error_pending()) return true;
  }
  return false;
}

// Maps the place k, counted from 1, to an element number. The unknowns and residuals go by k, the
// compositions and activities by element number.
i64 independent(i64 k) { return qcic1[qcic1w::independent(k)]; }

// Potential of element e: MU(e) - MU(U) for a substitutional element, MU(e)
// for an interstitial one and for U.
double potential(i64 e, double mu_dependent, Ws rova3, Ws rez) {
  const double mu = state_value(pvar::kMu, e, 0, 0, rova3, rez);
  return listed_interstitial(e) ? mu : mu - mu_dependent;
}

// A return on an error leaves f unwritten or only partly renewed, so the values count only when no
// error is pending.
void residuals(i64 n, double* y, double* f, RwsArray& a, Ws rova3, Ws rez) {
  const i64 matrix = qcic1[qcic1w::kMatrixPhase];
  const i64 matrix_set = qcic1[qcic1w::kMatrixSet];
  const i64 precipitate = qcic1[qcic1w::kPrecipitatePhase];
  const i64 precipitate_set = qcic1[qcic1w::kPrecipitateSet];
  const i64 dependent = qcic1[qcic1w::kDependent];
  // At least one independent element is needed beside the velocity, which takes the last place of
  // y.
  if (n < 2 || n > kInterfaceMaxElements) {
    st2err(3413, "QQCIC", "WRONG NUMBER OF ELEMENTS");
    return;
  }
  // The added energy depends on the trial velocity, so it is set anew in each evaluation, before
  // the precipitate is computed.
  const double dg = interface_added_energy(a, y[n - 1]);
  qcgmad(precipitate, precipitate_set, qcic2[qcic2w::kSubstitutionalAtoms] * dg, rova3, rez);
  if (error_pending()) return;
  // At most two passes: the second follows only when the precipitate failed and the activities
  // have not yet been shifted.
  for (;;) {
    qphsts(precipitate, precipitate_set, kPhaseSuspended, 0.0, rova3, rez);
    if (!error_pending()) qphsts(matrix, matrix_set, kPhaseEntered, 1.0, rova3, rez);
    for (i64 k = 1; k < n; ++k) {
      // A trial value of -45 is imposed as -30, while y itself keeps -45.
      one_term_condition(pvar::kLnac, independent(k), 0, std::max(y[k - 1], kLowestLnActivity), rova3, rez);
    }
    if (error_pending()) return;
    if (!compute_from(matrix, matrix_set,
                      {qcic5w::kSavedMatrix, qcic5w::kCurrentMatrix, qcic5w::kEquilibriumMatrix}, rova3,
                      rez))
      return;
    save_constitution(matrix, matrix_set, qcic5w::kCurrentMatrix, rez);
    for (i64 i = 1; i <= n; ++i) {
      qcic2[qcic2w::matrix_side(i)] = state_value(pvar::kX, i, 0, 0, rova3, rez);
      // Read back for all n elements, because the driving force below also needs the dependent
      // element, which has no condition of its own.
      kept.lnac_matrix[static_cast<std::size_t>(i - 1)] = state_value(pvar::kLnac, i, 0, 0, rova3, rez);
    }
    kept.lnac_precipitate = kept.lnac_matrix;
    const double mu_dependent = state_value(pvar::kMu, dependent, 0, 0, rova3, rez);
    qcic2[qcic2w::interface_potential(dependent)] = mu_dependent;
    for (i64 k = 1; k < n; ++k) {
      qcic2[qcic2w::interface_potential(independent(k))] = potential(independent(k), mu_dependent, rova3, rez);
    }
    if (error_pending()) return;
    // Computed from the first matrix state that finds the flag at 0 and then kept, so later
    // evaluations see a constant diffusion matrix even though the interface composition moves. It
    // is done here while the matrix is still the entered phase.
    if (qcic1[qcic1w::kDiffusionMatrixReady] == 0) {
      qdij2(matrix, matrix_set, dependent, n - 1, qcic3.independent, nullptr, kept.dij.data(), dijmod.mobility_factor,
            dijmod.composition_form, dijmod.binary_diffusivity, rova3, rez, kept.scale);
      if (error_pending()) return;
      qcic1[qcic1w::kDiffusionMatrixReady] = 1;
    }
    qphsts(matrix, matrix_set, kPhaseSuspended, 0.0, rova3, rez);
    if (!error_pending()) qphsts(precipitate, precipitate_set, kPhaseEntered, 1.0, rova3, rez);
    for (i64 k = 1; k < n; ++k) {
      const i64 e = independent(k);
      one_term_condition(pvar::kLnac, e, 0, kept.lnac_precipitate[static_cast<std::size_t>(e - 1)], rova3, rez);
    }
    if (error_pending()) return;
    if (compute_from(precipitate, precipitate_set,
                     {qcic5w::kSavedPrecipitate, qcic5w::kCurrentPrecipitate,
                      qcic5w::kEquilibriumPrecipitate},
                     rova3, rez))
      break;
    // Once per solver call: the activities are lowered by the added
    // energy and the evaluation starts again.
    if (qcic3.shifted == 1) return;
    reserr();
    qcic3.shifted = 1;
    // With dg = 830 and RT = 8300 every ln activity drops by 0.1, for example from -2.0 to -2.1.
    // The change is made in the solver's own y; the velocity in the last place is not shifted, so
    // dg stays valid for the second pass.
    const double shift = dg / qcic2[qcic2w::kRT];
    for (i64 k = 1; k < n; ++k) y[k - 1] -= shift;
  }
  // Saved only after a successful calculation, so that the block can serve as a start for later
  // evaluations.
  save_constitution(precipitate, precipitate_set, qcic5w::kCurrentPrecipitate, rez);
  for (i64 i = 1; i <= n; ++i) qcic2[qcic2w::precipitate_side(i)] = state_value(pvar::kX, i, 0, 0, rova3, rez);
  const double g = state_value(pvar::kGm, 0, 0, 0, rova3, rez);
  if (error_pending()) return;
  double sum = 0.0;
  for (i64 i = 1; i <= n; ++i) {
    sum += qcic2[qcic2w::precipitate_side(i)] * kept.lnac_matrix[static_cast<std::size_t>(i - 1)];
  }
  // The precipitate's composition weighs the matrix activities: x = 0.25 and 0.75 with ln
  // activities -8 and -4 sum to -5, and g / RT = -5.2 leaves 0.2. It is zero when the precipitate
  // is just in balance with the matrix.
  f[0] = sum - g / qcic2[qcic2w::kRT];
  qvelocity(1, &qcic1[qcic1w::independent(1)], n - 1, kept.dij.data(), a[rws::kRadius],
            kept.velocities.data(), kept.scale, kept.weights.data());
  if (error_pending()) return;
  for (i64 k = 1; k < n; ++k) {
    // f[0] holds the driving force, so the k-th independent element's difference goes to f[k].
    f[k] = kept.velocities[static_cast<std::size_t>(k - 1)] - y[n - 1];
    a[rws::weight(k)] = kept.weights[static_cast<std::size_t>(k - 1)];
  }
  a[rws::kVelocityScale] = kept.scale;
}

}  // namespace

// The pointers are cast back without a check, so a2 and a4 must point to Ws objects and a5 to an
// RwsArray.
void qqcic31(i64 n, double* y, double* f, i64& /*flag*/, void* /*a1*/, void* a2, void* /*a3*/, void* a4,
             void* a5, void* /*a6*/, void* /*a7*/, void* /*a8*/, void* /*a9*/) {
  residuals(n, y, f, *static_cast<RwsArray*>(a5), *static_cast<Ws*>(a2), *static_cast<Ws*>(a4));
}

void qqcic32(i64 n, double* y, double* f, i64& flag, RwsArray& a, void* /*unused1*/, void* /*unused2*/,
             Ws rova3, Ws rez) {
  residuals(n, y, f, a, rova3, rez);
  // Set after every evaluation, so a failure inside residuals reaches the solver through flag.
  flag = fel1.code;
}

void qqcic33(i64 n, double* y, double* f, i64& flag, void* a1, void* a2, void* a3, void* a4, void* a5,
             void* a6, void* a7, void* a8, void* a9) {
  qqcic31(n, y, f, flag, a1, a2, a3, a4, a5, a6, a7, a8, a9);
}

}  // namespace vn
