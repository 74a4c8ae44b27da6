/*
 * Works out a particle's interface velocity and the compositions on its two sides. qqcic3 writes
 * the problem into the shared qcic words, prepare runs the equilibria that give a start vector,
 * cascade drives the numerical methods from it, and leave restores ROVA-3 on the way out. The
 * residual functions see the problem through those qcic words and the real array in kept, so these
 * must be filled before a method starts. Errors travel as the pending error state rather than as
 * return values. qqcicre wraps qqcic3 and then adjusts the velocity of a shrinking particle.
 */
#include "precipitation/core/interface_solver.hpp"

#include <minpack.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "zuvo/equilibrium/run_mode_entries.hpp"
#include "numerics/square_system_wrapper.hpp"
#include "precipitation/core/diffusion_matrix.hpp"
#include "precipitation/core/equilibrium_steps.hpp"
#include "precipitation/core/flux_balance.hpp"
#include "precipitation/core/interface_residual.hpp"
#include "precipitation/core/interface_solver_state.hpp"
#include "precipitation/core/kinetic_data.hpp"
#include "precipitation/core/precipitation_records.hpp"
#include "precipitation/core/rova3_helpers.hpp"
#include "rez/data/elements.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "zuvo/equilibrium/current_rt.hpp"
#include "zuvo/equilibrium/rova3_layout.hpp"
#include "zuvo/equilibrium/text_writers.hpp"
#include "zuvo/stepmap/paraequilibrium.hpp"
#include "zuvo/equilibrium/command_texts.hpp"

namespace vn {

namespace {

constexpr std::string_view kRoutine = "QQCIC";
constexpr i64 kAllFailed = 606;
constexpr i64 kHybridError = 3450;
// The status reported for the methods that have no solver (5).
constexpr i64 kNoSolverStatus = 0;
// hybrd1 needs n(3n + 13)/2 words of work space: 730 at the limit of 20 elements, so this length
// is enough.
constexpr int kHybridWork = 1545;

// What the solver keeps between calls for the even methods: the last
// solution (or start vector), the residual function's real array, the
// diffusion matrix at the interface, the velocities and weights.
struct SolverState {
  // Unknowns 1 to n-1 are the ln activities of the independent elements and unknown n is the
  // scaled velocity. An even method with more than two elements starts from these numbers without
  // a set-up, so an odd call on the same system has to come first.
  std::array<double, kInterfaceMaxElements> x0{};
  RwsArray rws;
  std::array<double, kInterfaceLead * kInterfaceLead> dij{};
  std::array<double, kInterfaceLead> vv{};
  std::array<double, 2 * kInterfaceLead> weights{};
};
// One copy serves the whole program, so two solves cannot run at the same time, and a call for
// another system replaces what an even method would continue from.
SolverState kept;

// The caller data of the hybrid method's residual function, which MINPACK
// calls without any.
struct HybridCaller {
  RwsArray* rws = nullptr;
  Ws rova3;
  Ws rez;
};
HybridCaller hybrid_caller;

// The flag of qqcic32 is turned into MINPACK's convention, in which a negative iflag stops hybrd1
// and comes back as its info. With -1, method 3 ends in error 3449 (3450 - 1).
void hybrid_residual(int* n, double* x, double* f, int* iflag) {
  i64 flag = 0;
  qqcic32(*n, x, f, flag, *hybrid_caller.rws, nullptr, nullptr, hybrid_caller.rova3, hybrid_caller.rez);
  // An evaluation that failed ends the solve: its residuals mean nothing.
  if (flag != 0) *iflag = -1;
}

void compute(Ws rova3, Ws rez) {
  // Does nothing while an error is pending, so a row of status and condition settings can be
  // followed by one check after the calculation.
  if (error_pending()) return;
  i64 result = 0;
  qequil(0, result, rova3, rez);
}

// A calculation retried with the other matrix inversion.
bool compute_or_retry(Ws rova3, Ws rez) {
  compute(rova3, rez);
  if (!error_pending()) return true;
  qfhqeui(rova3, rez);
  return !error_pending();
}

// Skipped while an error is pending, which keeps the first failure as the one reported.
void set_status(i64 phase, i64 set, i64 status, double amount, Ws rova3, Ws rez) {
  if (!error_pending()) qphsts(phase, set, status, amount, rova3, rez);
}

// The problem of one call.
struct Problem {
  i64 matrix, matrix_set, precipitate, precipitate_set, dependent, nel;
  double r;
  // Points at the caller's array: cascade writes the solution back through it although the Problem
  // itself is const.
  double* parm;
  Ws scratch, rova3, rez;
  // PARM is numbered from 1, so p(3) reads parm[2].
  double p(i64 k) const { return parm[k - 1]; }
  // Reads the list that the set-up stored in qcic1; an even method with more than two elements
  // finds the list of the last set-up here.
  i64 independent(i64 k) const { return qcic1[qcic1w::independent(k)]; }
};

// Potentials as the solver keeps them: relative to U for a substitutional
// element.
void read_potentials(const Problem& pb, bool interface) {
  const auto word = [interface](i64 e) {
    return interface ? qcic2w::interface_potential(e) : qcic2w::far_potential(e);
  };
  // The dependent element's potential is read first because the others are stored relative to it.
  // With -40000 for the dependent element and -50000 for another, a substitutional element is
  // stored as -10000 and an interstitial as -50000.
  const double mu_dependent = state_value(pvar::kMu, pb.dependent, 0, 0, pb.rova3, pb.rez);
  qcic2[word(pb.dependent)] = mu_dependent;
  for (i64 k = 1; k < pb.nel; ++k) {
    const i64 e = pb.independent(k);
    const double mu = state_value(pvar::kMu, e, 0, 0, pb.rova3, pb.rez);
    qcic2[word(e)] = listed_interstitial(e) ? mu : mu - mu_dependent;
  }
}

void refresh_rws(const Problem& pb) {
  kept.rws[rws::kMolarVolume] = pb.p(3);
  kept.rws[rws::kInterfacialEnergy] = pb.p(2);
  kept.rws[rws::kRadius] = pb.r;
  kept.rws[rws::kMobility] = pb.p(1);
}

// 0.5 (F1^2 + sum of the weighted F(i)^2, i >= 2) above the bound; the
// residuals 2 .. n are weighted in place.
bool residual_too_large(double* f, i64 n, double bound) {
  // With F = (0.1, 0.2) and a weight of 0.5, F2 becomes 0.1 and the result compared with the bound
  // is 0.5 (0.01 + 0.01) = 0.01. As the weights are multiplied into f, a second call on the same f
  // would apply them twice.
  double sum = f[0] * f[0];
  for (i64 i = 2; i <= n; ++i) {
    f[i - 1] *= kept.rws[rws::weight(i - 1)];
    sum += f[i - 1] * f[i - 1];
  }
  return 0.5 * sum > bound;
}

enum class Outcome { solved, failed, gave_up };

// The cascade of methods from the start vector y.
Outcome cascade(const Problem& pb, i64& stop, i64& method, double* y, double tolerance, double bound,
                i64 limit, double& v, double* xim, double* xip) {
  const i64 n = pb.nel;
  Ws rova3 = pb.rova3;
  Ws rez = pb.rez;
  bool a6_tried = false;
  std::array<double, kInterfaceMaxElements> f{};
  std::array<double, 2 * kInterfaceMaxElements * kInterfaceMaxElements + 5 * kInterfaceMaxElements> work{};
  std::array<double, kHybridWork> hybrid_work{};
  // Bounded: the odd methods lead to the even ones, 6 once to 2.
  for (int pass = 0; pass < 8; ++pass) {
    // The method is taken from qcic1 because the argument can still carry the +10 that qqcic3 has
    // removed there. The longest routes take two passes: 1 to 2, 3 to 4, or 6 to 2.
    const i64 m = qcic1[qcic1w::kMethod];
    i64 status = 1;
    if (m == 1 || m == 2) {
      double acc = tolerance;
      std::array<double, kInterfaceMaxElements * kInterfaceMaxElements> ajinv{};
      mdn2f(n, y, f.data(), ajinv.data(), 0.0, 0.0, acc, limit, -1, work.data(), qqcic31, nullptr,
            &rova3, nullptr, &rez, &kept.rws);
      // A pending error or a stop request ends the call at once, without trying another method and
      // without writing v or the compositions.
      if (error_pending() || stop == 1) return Outcome::gave_up;
      status = ns01b.status;
      // These endings of the least-squares solver are not taken as failures outright: the weighted
      // residual decides. At or below the bound the point counts as solved (0), above it the
      // status becomes 9.
      if (status == 3 || status == 4 || status == 5 || status == 9) {
        status = residual_too_large(f.data(), n, bound) ? 9 : 0;
        reserr();
      }
    } else if (m == 3 || m == 4) {
      int one = 1;
      // The tolerance never goes below the square root of the machine precision, about 1.5e-8 for
      // doubles, however small PARM 8 is.
      double tol = std::max(std::sqrt(dpmpar_(&one)), pb.p(8));
      int nn = static_cast<int>(n);
      int info = 0;
      int lwa = kHybridWork;
      // Must be filled before hybrd1 starts, since hybrid_residual dereferences the rws pointer,
      // which is null until then.
      hybrid_caller = {&kept.rws, pb.rova3, pb.rez};
      hybrd1_(hybrid_residual, &nn, y, f.data(), &tol, &info, hybrid_work.data(), &lwa);
      if (error_pending() || stop == 1) return Outcome::gave_up;
      // hybrd1 reports success (1) from the relative change in x, so the size of the residuals is
      // tested separately. The 9 lies outside hybrd1's own range of 0 to 4 and marks a converged
      // point whose residual is too large.
      if (info == 1 && residual_too_large(f.data(), n, bound)) info = 9;
      status = info == 1 ? 0 : info;
    } else {
      // No solver stands behind methods 5 and 6: they fail.
      status = kNoSolverStatus;
    }
    // The test on m is needed because methods 5 and 6 also arrive with status 0 and would
    // otherwise pass as solved.
    const bool solved = (m <= 4) && status == 0;
    if (solved) {
      for (i64 e = 1; e <= n; ++e) {
        xip[e - 1] = qcic2[qcic2w::precipitate_side(e)];
        xim[e - 1] = qcic2[qcic2w::matrix_side(e)];
        // The solution is stored twice: in x0, where a later even method starts, and in PARM 11
        // on, where methods above 10 start.
        kept.x0[static_cast<std::size_t>(e - 1)] = y[e - 1];
        pb.parm[9 + e] = y[e - 1];
      }
      // Asks for a new diffusion matrix and velocity scale, so an even pass that follows does not
      // go on with those of the odd one.
      qcic1[qcic1w::kDiffusionMatrixReady] = 0;
      // Same relation as in interface_added_energy: a positive last unknown means a negative
      // velocity. With y = 2, a scale of 1e-10 and r = 1e-8 the result is -0.01 * 2 * 1e-10 / 1e-8
      // = -2e-4.
      v = -0.01 * y[n - 1] * kept.rws[rws::kVelocityScale] / pb.r;
      if (m % 2 == 0) return Outcome::solved;
      // An odd method hands over to its even partner, which starts from the y just found. Both the
      // shared word and the caller's method move on, so the caller sees which method ended the
      // call.
      qcic1[qcic1w::kMethod] = m + 1;
      method = m + 1;
      continue;
    }
    switch (m) {
      case 1:
        write_list(output_unit(), {"*** A1 FAILED, TRY NO MORE ***"});
        st2err(kAllFailed, kRoutine, "ALL METHODS FAILED !");
        return Outcome::failed;
      case 2:
        // After a fall-back from method 6 the least-squares status itself becomes the error code;
        // a method 2 that came directly or from method 1 reports 606.
        if (!a6_tried) {
          write_list(output_unit(), {"*** A2 FAILED, TRY NO MORE ***"});
          st2err(kAllFailed, kRoutine, "ALL METHODS FAILED !");
        } else {
          write_list(output_unit(), {"*** A2 FAILED, CAN NOT TRY MORE ***"});
          write_list(output_unit(), {status, "CONVERGENCE PROBLEM"});
          st2err(status, "NS01AD", "NUMERICAL ERROR");
        }
        return Outcome::failed;
      case 3:
      case 5:
        write_list(output_unit(), {status, "CONVERGENCE PROBLEM"});
        // The code carries the reason: a hybrid solve that ends with info 4 gives 3454, and one
        // whose residual was too large gives 3459.
        st2err(kHybridError + status, "NS01AD", "NUMERICAL ERROR");
        return Outcome::failed;
      case 4:
        write_list(output_unit(), {"*** A4 FAILED, TRY NO MORE ***"});
        st2err(kAllFailed, kRoutine, "ALL METHODS FAILED !");
        return Outcome::failed;
      default:
        write_list(output_unit(), {"*** A6 FAILED, TRY A2 ***"});
        a6_tried = true;
        qcic1[qcic1w::kMethod] = 2;
        method = 2;
        // The retry with method 2 starts from the kept vector instead of whatever y held, which
        // matters when method 16 took its start from PARM.
        for (i64 e = 1; e <= n; ++e) y[e - 1] = kept.x0[static_cast<std::size_t>(e - 1)];
        qcic1[qcic1w::kDiffusionMatrixReady] = 0;
        break;
    }
  }
  st2err(kAllFailed, kRoutine, "ALL METHODS FAILED !");
  return Outcome::failed;
}

// Steps up to the solver: set-up (odd methods, binary systems), the
// far-field and two-phase equilibria and the start state; true when the
// solver is to run, false when the call ends here (v and the compositions
// written when it ended in the direct binary result, else an error set).
bool prepare(const Problem& pb, i64 method, i64 ni, const i64* iiv, const double* xxm, double t, double& v,
             double* xim, double* xip) {
  const i64 nel = pb.nel;
  // A binary system is set up on every call, even for an even method; with more elements an even
  // method goes no further than the three conditions below.
  const bool set_up = method % 2 == 1 || nel <= 2;
  if (set_up) {
    main2dll.elements = nel;
    // There is room for 12 names while a system may have 20 elements, so the loop stops at the
    // smaller number; elements still holds the full count.
    for (i64 e = 1; e <= std::min<i64>(nel, kMain2dllNames); ++e) {
      std::string name(kMain2dllNameWidth, ' ');
      gselb(name, e, pb.rez);
      main2dll.names[static_cast<std::size_t>(e - 1)] = fixed_width(name, kMain2dllNameWidth);
    }
    main2dll.phase = std::string(kMain2dllNameWidth, ' ');
    i64 pos = 1;
    qphasw(pb.matrix, pb.matrix_set, main2dll.phase, pos, pb.rova3, pb.rez);
    if (error_pending()) return false;
    // The indices are checked before they are stored in qcic1, where listed_interstitial later
    // compares against them.
    for (i64 j = 1; j <= ni; ++j) {
      if (iiv[j - 1] < 1 || iiv[j - 1] > nel) {
        st2err(603, kRoutine, "ILLEGAL INTERSTITIAL INDEX !");
        return false;
      }
    }
    double sum = 0.0;
    for (i64 e = 1; e <= nel; ++e) {
      qcic2[qcic2w::far_field(e)] = xxm[e - 1];
      xim[e - 1] = 0.0;
      xip[e - 1] = 0.0;
      sum += xxm[e - 1];
    }
    // The independent elements are numbered without a gap: with four elements and dependent 2, k =
    // 1, 2, 3 stand for elements 1, 3, 4. The list goes into both qcic1 and qcic3 because the
    // routines called below take it from either.
    i64 k = 0;
    for (i64 e = 1; e <= nel; ++e) {
      if (e == pb.dependent) continue;
      ++k;
      qcic1[qcic1w::independent(k)] = e;
      qcic3.independent[k - 1] = e;
    }
    for (i64 j = 1; j <= ni; ++j) qcic1[qcic1w::interstitial(j)] = iiv[j - 1];
    // The sum is tested in both directions, so 0.98 is refused like 1.02. With interstitials the
    // test is left out, as u-fractions do not add up to 1.
    if (std::abs(sum - 1.0) > 1e-10 && ni == 0) {
      st2err(604, kRoutine, "TOTAL CONCENTRATION GREATER THAN 1 !");
      return false;
    }
    if (t <= 0.0) {
      st2err(605, kRoutine, "TEMPERATURE NOT GIVEN !");
      return false;
    }
    set_status(pb.matrix, pb.matrix_set, kPhaseEntered, 1.0, pb.rova3, pb.rez);
    set_status(pb.precipitate, pb.precipitate_set, kPhaseSuspended, 0.0, pb.rova3, pb.rez);
  }
  // Needed for even methods too, because qqcic3 has just cleared the conditions.
  one_term_condition(pvar::kT, 0, 0, t, pb.rova3, pb.rez);
  one_term_condition(pvar::kP, 0, 0, kStandardPressure, pb.rova3, pb.rez);
  one_term_condition(pvar::kN, 0, 0, 1.0, pb.rova3, pb.rez);
  if (error_pending()) return false;
  if (!set_up) return true;

  // The matrix alone at the far-field composition.
  for (i64 k = 1; k < nel; ++k) {
    // Together with T, P and N these nel - 1 fractions make nel + 2 conditions, which leaves a
    // single phase no degree of freedom.
    one_term_condition(pvar::kX, pb.independent(k), 0, xxm[pb.independent(k) - 1], pb.rova3, pb.rez);
  }
  load_constitution(pb.matrix, pb.matrix_set, qcic5w::kSavedMatrix, pb.rova3, pb.rez);
  if (!compute_or_retry(pb.rova3, pb.rez)) {
    reserr();
    load_constitution(pb.matrix, pb.matrix_set, qcic5w::kCurrentMatrix, pb.rova3, pb.rez);
    compute(pb.rova3, pb.rez);
    if (error_pending()) return false;
  }
  // Must come before the precipitate joins: these are the far-field potentials of the matrix on
  // its own.
  read_potentials(pb, false);
  double s = 0.0;
  qdij2(pb.matrix, pb.matrix_set, pb.dependent, nel - 1, qcic3.independent, nullptr, kept.dij.data(), dijmod.mobility_factor,
        dijmod.composition_form, dijmod.binary_diffusivity, pb.rova3, pb.rez, s);
  if (error_pending()) return false;
  for (i64 k = 1; k < nel; ++k) {
    for (i64 i = 1; i < nel; ++i) {
      // The far-field matrix is copied to qcic4 because kept.dij is overwritten further down with
      // the one at the interface. Entry (2, 3) is word 62 in qcic4 and index 61 in the array that
      // counts from 0.
      qcic4[matrix_word(i, k)] = kept.dij[static_cast<std::size_t>((i - 1) + kInterfaceLead * (k - 1))];
    }
  }

  // The precipitate raised by the energies without friction, alone and
  // then beside the matrix.
  refresh_rws(pb);
  kept.rws[rws::kEnergy] = pb.p(4);
  kept.rws[rws::kSecondEnergy] = pb.p(6);
  // A start value that holds until qvelocity supplies the scale further down.
  kept.rws[rws::kVelocityScale] = 1e-10;
  // The capillarity term dominates for small particles: with sigma 0.2, Vm 7e-6 and r 1e-9 it is 2
  // * 0.2 * 7e-6 / 1e-9 = 2800 J/mol. Friction is left out because it needs the velocity, which is
  // not known yet.
  const double dg0 = pb.p(4) + pb.p(6) + pb.p(3) * 2.0 * pb.p(2) / pb.r;
  double atoms = 0.0;
  qcgnss(pb.precipitate, pb.precipitate_set, atoms, pb.rez);
  if (error_pending()) return false;
  qcic2[qcic2w::kSubstitutionalAtoms] = atoms;
  // dg0 counts per mole of substitutional atoms, so it is multiplied by the number qcgnss found in
  // the precipitate. leave takes the addition off again.
  qcgmad(pb.precipitate, pb.precipitate_set, atoms * dg0, pb.rova3, pb.rez);
  set_status(pb.precipitate, pb.precipitate_set, kPhaseDormant, 1.0, pb.rova3, pb.rez);
  load_constitution(pb.precipitate, pb.precipitate_set, qcic5w::kSavedPrecipitate, pb.rova3, pb.rez);
  if (!compute_or_retry(pb.rova3, pb.rez)) return false;
  set_status(pb.precipitate, pb.precipitate_set, kPhaseEntered, 1.0, pb.rova3, pb.rez);
  if (!compute_or_retry(pb.rova3, pb.rez)) {
    // Two more attempts follow a failed retry: the constitutions of blocks 3 and 4, then the
    // forced-start command. The error is cleared before each, and what the last one leaves pending
    // ends the set-up.
    reserr();
    load_constitution(pb.matrix, pb.matrix_set, qcic5w::kCurrentMatrix, pb.rova3, pb.rez);
    load_constitution(pb.precipitate, pb.precipitate_set, qcic5w::kCurrentPrecipitate, pb.rova3, pb.rez);
    compute(pb.rova3, pb.rez);
    if (error_pending()) {
      reserr();
      send_line(rova3_command::kForcedStartComputeLine, pb.rova3, pb.scratch, pb.rez);
      if (error_pending()) return false;
    }
  }

  // A binary precipitate that is not stable at the far-field composition
  // starts from the solubility limit.
  if (nel == 2 && state_value(pvar::kDgm, pb.precipitate, pb.precipitate_set, 0, pb.rova3, pb.rez) < 0.0) {
    const i64 e = pb.independent(1);
    // xip[0] serves as a temporary here: it keeps the precipitate's content of the independent
    // element for the diagnosis below.
    xip[0] = state_value(pvar::kPhaseX, pb.precipitate, pb.precipitate_set, e, pb.rova3, pb.rez);
    release_composition(e, pb.rova3, pb.rez);
    // Fixing the precipitate replaces the composition condition just released, so the number of
    // conditions stays right and the matrix composition becomes the result.
    set_status(pb.precipitate, pb.precipitate_set, kPhaseFixed, 0.01, pb.rova3, pb.rez);
    compute(pb.rova3, pb.rez);
    if (!error_pending()) {
      set_status(pb.precipitate, pb.precipitate_set, kPhaseSuspended, 0.0, pb.rova3, pb.rez);
    } else {
      reserr();
      set_status(pb.precipitate, pb.precipitate_set, kPhaseDormant, 0.0, pb.rova3, pb.rez);
      // With no solubility limit found, the system is put at the precipitate's own composition,
      // and the sign of its driving force there chooses between errors 197 and 199.
      one_term_condition(pvar::kX, e, 0, xip[0], pb.rova3, pb.rez);
      compute(pb.rova3, pb.rez);
      if (error_pending()) return false;
      const double dgm = state_value(pvar::kDgm, pb.precipitate, pb.precipitate_set, 0, pb.rova3, pb.rez);
      if (error_pending()) return false;
      if (dgm > 0.0) {
        st2err(197, kRoutine, "VELOCITY SHOULD BE < 0");
      } else {
        st2err(199, kRoutine, "GM(PARTICLE) IS ABOVE GM(MATRIX)");
      }
      // Holds the 197 or 199 set above while the status is changed, so that the caller still
      // receives it.
      KeepPendingError keep;
      qphsts(pb.precipitate, pb.precipitate_set, kPhaseSuspended, 0.0, pb.rova3, pb.rez);
      return false;
    }
  }
  if (error_pending()) return false;

  // The start state of the interface: this equilibrium.
  save_constitution(pb.precipitate, pb.precipitate_set, qcic5w::kEquilibriumPrecipitate, pb.rez);
  save_constitution(pb.matrix, pb.matrix_set, qcic5w::kEquilibriumMatrix, pb.rez);
  read_potentials(pb, true);
  for (i64 k = 1; k < nel; ++k) {
    const i64 e = pb.independent(k);
    qcic2[qcic2w::matrix_side(e)] = state_value(pvar::kPhaseX, pb.matrix, pb.matrix_set, e, pb.rova3, pb.rez);
    qcic2[qcic2w::precipitate_side(e)] =
        state_value(pvar::kPhaseX, pb.precipitate, pb.precipitate_set, e, pb.rova3, pb.rez);
  }
  if (error_pending()) return false;
  // The same call as for the far field, now at the two-phase equilibrium; qvelocity needs this
  // matrix to estimate the start velocity.
  qdij2(pb.matrix, pb.matrix_set, pb.dependent, nel - 1, qcic3.independent, nullptr, kept.dij.data(), dijmod.mobility_factor,
        dijmod.composition_form, dijmod.binary_diffusivity, pb.rova3, pb.rez, s);
  if (error_pending()) return false;
  qvelocity(0, &qcic1[qcic1w::independent(1)], nel - 1, kept.dij.data(), pb.r, kept.vv.data(), s,
            kept.weights.data());
  if (error_pending()) return false;
  // The velocity takes the last place of the start vector, after the nel - 1 activities filled in
  // below.
  kept.x0[static_cast<std::size_t>(nel - 1)] = kept.vv[0];
  kept.rws[rws::kVelocityScale] = s;

  // The direct binary result ends here with false and no error pending, so qqcic3 goes straight to
  // leave with v and the compositions written.
  if (nel == 2 && std::abs(pb.p(1) - 10.0) <= 1e-10) {
    qcic1[qcic1w::kDiffusionMatrixReady] = 0;
    v = -0.01 * kept.vv[0] * s / pb.r;
    for (i64 e = 1; e <= nel; ++e) {
      xim[e - 1] = state_value(pvar::kPhaseX, pb.matrix, pb.matrix_set, e, pb.rova3, pb.rez);
      xip[e - 1] = state_value(pvar::kPhaseX, pb.precipitate, pb.precipitate_set, e, pb.rova3, pb.rez);
    }
    return false;
  }

  qcic2[qcic2w::kRT] = qrt(pb.rez);
  for (i64 k = 1; k < nel; ++k) {
    const i64 e = pb.independent(k);
    kept.x0[static_cast<std::size_t>(k - 1)] = state_value(pvar::kLnac, e, 0, 0, pb.rova3, pb.rez);
    // The activities are the unknowns from here on, so the composition conditions must go or the
    // system would be overdetermined.
    release_composition(e, pb.rova3, pb.rez);
    // weight(k) belongs to residual k + 1, since the first residual is not weighted.
    kept.rws[rws::weight(k)] = kept.weights[static_cast<std::size_t>(k - 1)];
  }
  return !error_pending();
}

// Every return: no addition on the precipitate, no conditions, every phase
// entered, the diffusion matrix due again; the velocity corrected.
void leave(const Problem& pb, double& v) {
  {
    // Sets a pending error aside during the clean-up, so the caller still gets the one that ended
    // the call. The reserr after each step keeps a failure there from blocking the next step.
    KeepPendingError keep;
    qcgmad(pb.precipitate, pb.precipitate_set, 0.0, pb.rova3, pb.rez);
    reserr();
    qclearc(pb.rova3);
    reserr();
    qentpha(pb.rova3);
    reserr();
  }
  qcic1[qcic1w::kDiffusionMatrixReady] = 0;
  // With r = 1e-8 and kappa = 1e7 the factor is 1.1. It also reaches a v that the call never
  // wrote, because failed calls leave through here too.
  v *= 1.0 + pb.r * pb.p(5);
}

}  // namespace

void qqcic3(i64& stop, i64& method, i64 matrix, i64 matrix_set, i64 precipitate, i64 precipitate_set,
            i64 dependent, i64 ni, const i64* iiv, const double* xxm, double t, double r, double* parm,
            double& v, double* xim, double* xip, Ws scratch, Ws rova3, Ws rez) {
  if (!rova3 || !rez) {
    // Without the workspaces there is no system to solve in.
    st2err(3413, kRoutine, "WRONG NUMBER OF ELEMENTS");
    // leave needs a workspace, so the velocity factor is applied by hand on this path.
    v *= 1.0 + r * parm[4];
    return;
  }
  // Built after the null test because the number of components is read from the workspace.
  const Problem pb{matrix, matrix_set, precipitate, precipitate_set, dependent,
                   rova3[r3h::kComponentCount], r, parm, scratch, rova3, rez};
  qclearc(rova3);
  qsuspha(rova3);
  qcic3.shifted = 0;
  if (pb.nel < 2 || pb.nel > kInterfaceMaxElements || ni < 0 || ni > kInterfaceMaxElements ||
      dependent < 1 || dependent > pb.nel) {
    if (!error_pending()) st2err(3413, kRoutine, "WRONG NUMBER OF ELEMENTS");
    leave(pb, v);
    return;
  }
  qcic1[qcic1w::kMatrixPhase] = matrix;
  qcic1[qcic1w::kMatrixSet] = matrix_set;
  qcic1[qcic1w::kPrecipitatePhase] = precipitate;
  qcic1[qcic1w::kPrecipitateSet] = precipitate_set;
  qcic1[qcic1w::kDependent] = dependent;
  qcic1[qcic1w::kInterstitialCount] = ni;
  qcic1[qcic1w::kMethod] = method;
  if (!prepare(pb, method, ni, iiv, xxm, t, v, xim, xip)) {
    leave(pb, v);
    return;
  }
  const i64 n = pb.nel;
  // A limit of 50 in PARM 7 becomes 200, while 500 stays 500.
  const i64 limit = std::max<i64>(200, static_cast<i64>(pb.p(7)));
  const double tolerance = std::max(double(n) * 5e-17, pb.p(8));
  // The residual bound is never tighter than the solver's own tolerance.
  const double bound = std::max(tolerance, pb.p(9));
  std::array<double, kInterfaceMaxElements> y{};
  // The +10 only selects where the start vector comes from, so it is taken off the shared word
  // before cascade reads it. The set-up has run with the full number, whose parity is the same.
  if (method > 10) {
    qcic1[qcic1w::kMethod] = method - 10;
    for (i64 i = 1; i <= n; ++i) y[static_cast<std::size_t>(i - 1)] = pb.p(10 + i);
  } else {
    for (i64 i = 1; i <= n; ++i) y[static_cast<std::size_t>(i - 1)] = kept.x0[static_cast<std::size_t>(i - 1)];
  }
  // An even method may have skipped the set-up, so this call's molar volume, interfacial energy,
  // radius and mobility are put in place here.
  refresh_rws(pb);
  cascade(pb, stop, method, y.data(), tolerance, bound, limit, v, xim, xip);
  leave(pb, v);
}

void qqcicre(i64& stop, i64& method, i64 matrix, i64 matrix_set, i64 precipitate, i64 precipitate_set,
             i64 dependent, i64 ni, const i64* iiv, const double* xxm, double t, double r, double* parm,
             double& v, double* xim, double* xip, Ws scratch, Ws rova3, Ws rez, Ws w, i64 size_class) {
  qqcic3(stop, method, matrix, matrix_set, precipitate, precipitate_set, dependent, ni, iiv, xxm, t, r, parm,
         v, xim, xip, scratch, rova3, rez);
  // A particle that grows or stands still keeps the velocity of qqcic3, as does a call that failed
  // or was stopped.
  if (error_pending() || stop == 1 || v >= 0.0) return;
  const i64 nel = rova3[r3h::kComponentCount];
  const SizeClassView y(w, size_class);
  const auto interstitial = [&](i64 e) { return std::find(iiv, iiv + ni, e) != iiv + ni; };
  double sum = 0.0;
  for (i64 i = 1; i <= nel; ++i) {
    if (!interstitial(i)) sum += y[nth(psize::kElementMoles, i)];
  }
  if (sum == 0.0) return;
  double faster = 0.0;
  for (i64 i = 1; i <= nel; ++i) {
    if (i == dependent) continue;
    const double q = double(y[nth(psize::kElementMoles, i)]) / sum;
    // The most negative candidate wins. With v = -1e-9, an element with xip 0.25 and q 0.05 gives
    // -5e-9 and one with 0.1 and 0.1 gives -1e-9, so v becomes -5e-9. An element the particles
    // hold none of contributes v itself, which avoids a division by zero.
    faster = std::min(faster, q != 0.0 ? xip[i - 1] * v / q : v);
  }
  v = faster;
}

}  // namespace vn
