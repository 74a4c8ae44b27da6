/*
 * Checks the input, then forms a growth factor and a driving difference for each independent
 * element, sums the cross-diffusion terms, and scales each sum by that element's composition jump.
 * Both the diffusivities and the compositions come from shared solver state, which must be filled
 * before the call.
 */
#include "precipitation/core/flux_balance.hpp"

#include <array>

#include "precipitation/core/diffusion_matrix.hpp"
#include "precipitation/core/interface_solver_state.hpp"
#include "precipitation/core/spherical_growth_factor.hpp"
#include "support/error_state.hpp"

namespace vn {

namespace {

// The growth factors of the last call.
std::array<double, kInterfaceLead> factors{};

double jump(i64 e) { return qcic2[qcic2w::precipitate_side(e)] - qcic2[qcic2w::matrix_side(e)]; }

}  // namespace

void qvelocity(i64 mode, const i64* independent, i64 m, const double* dij, double r, double* vv,
               double s, double* w) {
  // The range of m is tested before any jump is read, which keeps the list and the fixed arrays
  // within bounds and rules out the later divisions by zero.
  bool usable = s != 0.0 && m >= 1 && m < kInterfaceLead;
  for (i64 k = 1; usable && k <= m; ++k) usable = jump(independent[k - 1]) != 0.0;
  if (!usable) {
    st2err(3401, "QVELOCITY", "FAILED TO GET DIFFUSIVITY DATA");
    return;
  }
  const bool potentials = tkdratio.solute_only == kFalse && tkdratio.potential_form != kFalse;
  std::array<double, kInterfaceLead> delta{};
  for (i64 k = 1; k <= m; ++k) {
    const i64 e = independent[k - 1];
    double omega = (qcic2[qcic2w::far_field(e)] - qcic2[qcic2w::matrix_side(e)]) / jump(e);
    // w holds 2m values: flux scales first, then these ratios. With far field 0.02, matrix side
    // 0.01 and precipitate side 0.21, omega is 0.01 / 0.20 = 0.05.
    w[m + k - 1] = omega;
    rfactor(factors[static_cast<std::size_t>(k - 1)], omega);
    delta[static_cast<std::size_t>(k - 1)] =
        potentials ? qcic2[qcic2w::far_potential(e)] - qcic2[qcic2w::interface_potential(e)]
                   : qcic2[qcic2w::far_field(e)] - qcic2[qcic2w::matrix_side(e)];
  }
  for (i64 i = 1; i <= m; ++i) vv[i - 1] = 0.0;
  for (i64 k = 1; k <= m; ++k) {
    const double fd = factors[static_cast<std::size_t>(k - 1)] * delta[static_cast<std::size_t>(k - 1)];
    for (i64 i = 1; i <= m; ++i) {
      // Column k starts at kInterfaceLead * (k - 1), whatever m is.
      const double d = 0.5 * (dij[(i - 1) + kInterfaceLead * (k - 1)] + qcic4[matrix_word(i, k)]);
      vv[i - 1] += d * fd;
    }
  }
  for (i64 i = 1; i <= m; ++i) {
    const double j = jump(independent[i - 1]);
    vv[i - 1] = -(100.0 * vv[i - 1] / s) / j;
    w[i - 1] = j * 0.01 * s / r;
  }
  if (mode == 0) {
    double sum = 0.0;
    for (i64 i = 1; i <= m; ++i) sum += vv[i - 1];
    // Only vv[0] changes: 4 and 6 become 5 and 6.
    vv[0] = sum / double(m);
  }
}

}  // namespace vn
