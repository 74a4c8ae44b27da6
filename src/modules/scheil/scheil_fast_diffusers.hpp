// Fast-diffusing components (interstitials such as C or N) keep diffusing
// in the frozen solid: after each Scheil step their chemical potentials are
// made common to every phase that holds frozen solid while the total amount
// of each stays fixed. get_n_from_phase gives the amounts one frozen phase
// holds at given potentials; the partial equilibrium searches the
// potentials that close the balance with a damped secant iteration and
// applies them to the state.
#pragma once

#include <string>
#include <vector>

#include "modules/scheil/scheil_state.hpp"
#include "support/types.hpp"

namespace vn {

// The components of the current equilibrium in use, the vacancy left out,
// in the order of the component list (the order of a state's `mu` and of
// a phase entry's `moles`), with the element index of each.
struct ScheilComponents {
  std::vector<std::string> names;
  std::vector<i64> elements;
};
ScheilComponents scheil_components(Ws w, Ws g);

// The amounts of the fast diffusers in one phase of fixed content of the
// other components, at the potentials mu (one per fast diffuser). Mode 0
// computes; mode 1 also writes the new amounts (component order) into
// `amounts` and the phase's constitution into `fractions`. When every fast
// diffuser has a fixed stoichiometry in the phase the stored amounts are
// copied out and `total` is left as it is. Errors of the ROVA-3 calls stay
// set (the statuses and conditions then stay as they were left).
void get_n_from_phase(i64 mode, i64 phase, i64 set, double accumulated,
                      std::vector<double>& amounts, i64 n_fast, const i64* fast, const double* mu,
                      double* fast_amounts, double& total, std::vector<double>& fractions,
                      double pressure, double temperature, Ws w, Ws g, Ws further, Ws reorder);

// One damped secant step of the balance for each fast diffuser j:
// mu3_j = mu2_j + s with s the secant correction times 0.5 (three or more
// fast diffusers: 0.25), limited to 10 % (2.5 %) of |mu2_j| and at least
// 1e-8 in size.
void scheil_fast_diffuser_next_potentials(i64 n_fast, const double* totals, const double* f1,
                                          const double* f2, const double* mu1, const double* mu2,
                                          double* mu3);

// Settings of the step that the partial equilibrium runs in.
struct ScheilFastDiffuserStep {
  i64 liquid = 0;               // REZ index of the liquid phase
  double liquid_fraction = 0.0;  // fL of the step
  i64 backward_mode = 0;         // 1: the phases are not re-equilibrated after
  bool global = false;           // the step's global minimisation
  bool global_test = false;      // and its global test
};

// Records each fast diffuser's potential in the state's back-diffuser list;
// when fL differs from 1 by more than 1e-12, brings the entries with frozen
// solid and the remaining liquid into the partial equilibrium and
// (backward_mode other than 1) equilibrates every entry alone with its new
// amounts. `totals` holds each
// fast diffuser's fixed amount in the system. An iteration that does not
// converge within 1000 steps per fast diffuser fails with 7855 "SCLT"
// "UNABLE TO FIND STABLE SOLUTION" (reported); ROVA-3 errors stay set.
void scheil_fast_diffuser_equilibrium(t_scheil_state& state, i64 n_fast, const i64* fast,
                                      const double* totals, const ScheilFastDiffuserStep& step,
                                      Ws w, Ws g, Ws further, Ws reorder);

// Each entry of the state (the liquid's only with include_liquid) computed
// alone at the state's T and P with its own amounts as conditions, the
// amount of its record read back into the entry; then the conditions T, P
// and the statuses of the state's entries are set again for the next
// step. An error that the recovery cannot clear stays set.
void scheil_equilibrate_phase_entries(t_scheil_state& state, bool include_liquid,
                                      const ScheilFastDiffuserStep& step, Ws w, Ws g, Ws further,
                                      Ws reorder);

}  // namespace vn
