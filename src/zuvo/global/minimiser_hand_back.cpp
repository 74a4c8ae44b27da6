/*
 * Writes a finished global search back into the workspaces and holds the small dense solve that
 * goes with it. The workspace routines find the current equilibrium through iqpreq and leave at a
 * pending error; the sweep over the phase records instead clears a record's error and goes on. The
 * solve touches no workspace, but its arrays are static and shared by every call, so two solves
 * must not run at the same time.
 */
#include "zuvo/global/minimiser_hand_back.hpp"

#include <array>
#include <cstddef>

#include "bridge/bridge.hpp"
#include "numerics/lapack.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/console/console.hpp"
#include "rez/gibbs/models.hpp"
#include "support/record_chain.hpp"
#include "support/support.hpp"
#include "zuvo/global/component_element_fractions.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/global/global_minimiser_glue.hpp"

namespace vn {

namespace {

// Potential record kind of a component's chemical potential.
constexpr i64 kComponentPotential = 7;

constexpr auto kUnknowns = static_cast<std::size_t>(kGlobalMaxElements);

// Factorisation and work arrays of the solve, sized once for the largest
// system.
struct SolveArrays {
  std::array<double, kUnknowns * kUnknowns> af{};
  std::array<int, kUnknowns> ipiv{};
  std::array<double, kUnknowns> r{}, c{}, ferr{}, berr{};
  std::array<double, 4 * kUnknowns> work{};
  std::array<int, kUnknowns> iwork{};
};

SolveArrays& solve_arrays() {
  static SolveArrays s;
  return s;
}

}  // namespace

void rp3zur(const double* chpot, Ws w, Ws g) {
  const i64 eq = iqpreq(w);
  if (error_pending()) return;
  const i64 ne = indexed_elements(g);
  if (error_pending()) return;
  i64 count = 0;
  for (const i64 p : chain(w, w[eq + eqw::kPotentials])) {
    const i64 c = w[p + ptw::kComponent];
    if (w[p + ptw::kKind] != kComponentPotential || c < 1 || c > ne) continue;
    storr(p + ptw::kValue, w, chpot[c - 1]);
    ++count;
  }
  // The test is for inequality, so a surplus of matching records is reported as well as a
  // shortage.
  if (count != ne) st2err(12345, "RP3ZUR", "POTENTIAL inconsistency");
}

void qbsncs(i64 phase, i64& set, i64 /*unused*/, i64 give, const double* y, Ws w, Ws g) {
  set = nocs(phase, g) + 1;
  newcs(phase, set, g);
  if (error_pending()) return;
  const i64 eq = iqpreq(w);
  if (error_pending()) return;
  qnewpb(eq, w, g);
  if (error_pending()) return;
  qdwrek(w);
  qcwrec(w, g);
  if (error_pending() || give <= 0) return;
  // A copy is passed, so set keeps the number handed back whatever the call does with its
  // argument.
  i64 s = set;
  gspyf(phase, s, y, g);
  if (error_pending()) return;
  gssmc(phase, -1, g);
}

void rx2x(i64 n, double* a, double* x, double* b, i64& info) {
  if (n > kGlobalMaxElements) {
    st2err(99999, "RX2X", "To many components! Increase mnkomp @ RX2X @ ROPTIM");
    return;
  }
  SolveArrays& s = solve_arrays();
  for (i64 i = 0; i < n; ++i) {
    const auto k = static_cast<std::size_t>(i);
    // dgesvx computes no solution when a pivot is exactly zero (info 1 to n); x then holds these
    // zeros and not the caller's old contents.
    x[i] = 0.0;
    s.ipiv[k] = static_cast<int>(i + 1);
    s.r[k] = s.c[k] = 1.0;
    s.work[k] = 0.0;
    s.iwork[k] = 0;
  }
  s.ferr[0] = s.berr[0] = 0.0;
  info = 0;
  if (n < 1) return;
  const int order = static_cast<int>(n);
  const int nrhs = 1;
  char equed = 'N';
  double rcond = 1.0;
  int status = 0;
  // The three trailing ones are the hidden lengths of the character arguments in the Fortran
  // calling convention.
  dgesvx_("E", "N", &order, &nrhs, a, &order, s.af.data(), &order, s.ipiv.data(), &equed,
          s.r.data(), s.c.data(), b, &order, x, &order, &rcond, s.ferr.data(), s.berr.data(),
          s.work.data(), s.iwork.data(), &status, 1, 1, 1);
  info = status;
}

void qcsopt(Ws w, Ws g) {
  const i64 eq = iqpreq(w);
  if (error_pending()) return;
  for (const i64 r : chain(w, w[eq + eqw::kPhases])) {
    if (w[r + zpw::kStatus] <= 0) continue;
    w[eq + eqw::kIterations] = 0;
    i64 counter = 0;
    i64 flag = 1;
    i64 w1 = 0;
    i64 w2 = 0;
    qthisss(r, 1, counter, flag, w1, w2, w, g);
    // Cleared inside the loop, so that the next record does not start with this one's error
    // pending.
    if (error_pending()) reserr();
  }
}

}  // namespace vn
