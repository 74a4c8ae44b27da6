// The get_value double. Values of a look-up at (x(1..n), T, P):
// mu(k) = R T ln x(k); n mobilities for every phase with mobilities; the
// phase compositions; the phase amounts; the VPM values; dmu(k)/dT =
// R ln x(k); the phase-content derivatives 1000 p + 100 k + j; the
// contribution.
#include "diffusion/homogenization/scheme_lookup_double.hpp"

#include <dlfcn.h>

#include <algorithm>
#include <cmath>

#include "support/support.hpp"

namespace vn {
namespace testing {

// One shared object drives get_value below: a test fills it before the look-ups, and its call
// counter keeps running until the object is reset.
IdealBranch ideal_branch;

namespace {
constexpr double kR = 8.31451;
}

// Both k and p count from 1, with the elements of one phase stored together: for n = 2, element 1
// of phase 2 is at index 2.
double IdealBranch::mobility(i64 k, i64 p, double t) const {
  const auto at = static_cast<std::size_t>((p - 1) * n + k - 1);
  return prefactor[at] * std::exp(-activation[at] / (kR * t));
}

double IdealBranch::mu(double x, double t) const { return kR * t * std::log(x); }

// The block order is what callers index by, and an optional block that is off shifts the later
// ones down. With n = 2, m = 1, mobilities on and one npm value, the result is two potentials, two
// mobilities, two fractions and npm, seven values. Temperature is read at point[n], right after
// the fractions.
std::vector<double> IdealBranch::values(const double* point, i64 branch) const {
  const double t = point[n];
  std::vector<double> v;
  for (i64 k = 1; k <= n; ++k) v.push_back(mu(point[k - 1], t));
  for (i64 p = 1; p <= m; ++p) {
    if (mobilities[static_cast<std::size_t>(p - 1)] == 0) continue;
    for (i64 k = 1; k <= n; ++k) v.push_back(mobility(k, p, t));
  }
  for (i64 p = 1; p <= m; ++p) {
    for (i64 k = 1; k <= n; ++k) {
      v.push_back(phase_x.empty() ? point[k - 1]
                                  : phase_x[static_cast<std::size_t>((p - 1) * n + k - 1)]);
    }
  }
  v.insert(v.end(), npm.begin(), npm.end());
  v.insert(v.end(), vpm.begin(), vpm.end());
  if (dmu_dt) {
    for (i64 k = 1; k <= n; ++k) v.push_back(kR * std::log(point[k - 1]));
  }
  if (dfdn && (dfdn_branch == 0 || branch == dfdn_branch)) {
    for (i64 p = 1; p <= m; ++p) {
      for (i64 k = 1; k <= n; ++k) {
        // Each value spells its own indices: p = 1, k = 2, j = 1 gives 1201.
        for (i64 j = 1; j <= n; ++j) v.push_back(1000.0 * p + 100.0 * k + j);
      }
    }
  }
  if (contribution) v.push_back(contribution_value);
  for (const auto& [at, value] : replaced) v[static_cast<std::size_t>(at)] = value;
  return v;
}

}  // namespace testing

void get_value(Ws rez, Ws rova3, i64 branch, i64 lookup_mode, const double* point, double* values,
               i64& err, i64& hint) {
  testing::IdealBranch& d = testing::ideal_branch;
  if (!d.armed) {
    using Real = void (*)(Ws, Ws, i64, i64, const double*, double*, i64&, i64&);
    // RTLD_NEXT skips this definition, which would otherwise call itself. The mangled name encodes
    // the parameter types, so it must change with the signature.
    static const auto real =
        reinterpret_cast<Real>(dlsym(RTLD_NEXT, "_ZN2vn9get_valueENS_2WsES0_llPKdPdRlS4_"));
    real(rez, rova3, branch, lookup_mode, point, values, err, hint);
    return;
  }
  ++d.calls;
  // Counting comes first, so the first call is number 1 and a fail_call of 0 never matches. A
  // failing call leaves values and hint untouched.
  if (d.calls == d.fail_call || (d.fail_if && d.fail_if())) {
    err = 1;
    return;
  }
  err = 0;
  hint = d.hint_out;
  std::vector<double> v = d.values(point, branch);
  // Offsets land on the leading potentials, after any replacements, so a replaced potential is
  // shifted too.
  if (const auto o = d.mu_offset.find(branch); o != d.mu_offset.end()) {
    for (std::size_t k = 0; k < o->second.size(); ++k) v[k] += o->second[k];
  }
  std::copy(v.begin(), v.end(), values);
}

}  // namespace vn
