// The phase-amount double of the point look-up.
#include "diffusion/homogenization/phase_amounts_double.hpp"

#include <dlfcn.h>

#include <algorithm>

#include "diffusion/homogenization/homogenization.hpp"
#include "support/fortran_format.hpp"
#include "support/host_messages.hpp"
#include "support/units.hpp"

namespace vn {
namespace testing {
// One object shared by the tests and the look-up below. Nothing here resets it, so the call count
// and the failure list carry over until a test assigns new values.
PhaseAmounts phase_amounts;
}  // namespace testing

using testing::phase_amounts;

// While armed, only the fractions, the potentials and the error code are written; mobilities,
// phase compositions and the other outputs keep what the caller had in them.
void mrxmurmob2(i64 n, i64 m, i64& grid_point, i64 mode_word, i64 branch, i64 mole_fraction_basis,
                i64& error, const double* composition, double* mu, double* mobility,
                double* fractions, double* phase_x, double* phase_u, double* content_derivatives,
                const i64* substitutional, const i64* included, const i64* kinds, i64 region,
                double t, i64 thermal_gradient, double* dmu_dt, double* heats,
                double substitutional_floor, double* molar_volume_data, i64 keep_frame, Ws rova3,
                Ws scratch, Ws rez, Ws iw) {
  if (!phase_amounts.armed) {
    using Real = void (*)(i64, i64, i64&, i64, i64, i64, i64&, const double*, double*, double*,
                          double*, double*, double*, double*, const i64*, const i64*, const i64*,
                          i64, double, i64, double*, double*, double, double*, i64, Ws, Ws, Ws, Ws);
    // RTLD_NEXT searches the objects loaded after this one, so the lookup does not find this
    // definition again and recurse. The string is the mangled parameter list: a changed parameter
    // type must be changed here and in Real too. The static keeps the address found on the first
    // unarmed call.
    static const auto real = reinterpret_cast<Real>(dlsym(
        RTLD_NEXT, "_ZN2vn10mrxmurmob2EllRllllS0_PKdPdS3_S3_S3_S3_S3_PKlS5_S5_ldlS3_S3_dS3_lNS_2WsES6_S6_S6_"));
    real(n, m, grid_point, mode_word, branch, mole_fraction_basis, error, composition, mu,
         mobility, fractions, phase_x, phase_u, content_derivatives, substitutional, included,
         kinds, region, t, thermal_gradient, dmu_dt, heats, substitutional_floor,
         molar_volume_data, keep_frame, rova3, scratch, rez, iw);
    return;
  }
  // Counted before the comparison, so numbering starts at 1: failing_calls = {2} fails the second
  // armed call. Unarmed calls do not count.
  ++phase_amounts.calls;
  const auto& failing = phase_amounts.failing_calls;
  if (std::find(failing.begin(), failing.end(), phase_amounts.calls) != failing.end()) {
    logtofileandfirelogevent(output_unit(), list_directed({"function_value (mur) NaN"}));
    error = 1;
    return;
  }
  const std::vector<double> amounts = phase_amounts.answer(branch, composition);
  // A short answer is padded with zeros and a long one cut at m: {0.4, 0.6} with m = 3 gives 0.4,
  // 0.6, 0.
  for (i64 p = 0; p < m; ++p) fractions[p] = p < static_cast<i64>(amounts.size()) ? amounts[p] : 0.0;
  for (i64 k = 0; k < n; ++k) mu[k] = 1000.0 * composition[k];
  error = 0;
}

}  // namespace vn
