#include "zuvo/stepmap/tracer_measures.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "rez/data/data.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/record_chain.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/stepmap/axes.hpp"
#include "rez/gibbs/getter_entries.hpp"

namespace vn {

void qxcal(double* x, i64& nx, i64* listph, i64& nph, i64 noeq, Ws w, Ws g) {
  const i64 n = nelnova(g);
  if (noeq <= 0) {
    const i64 eq = iqpreq(w);
    if (eq == 0) return;
    nph = 0;
    for (const i64 loc : chain(w, w[eq + eqw::kPhases])) {
      if (w[loc + zpw::kStatus] <= 0) continue;
      if (nph == kTracerMaxPhases) {
        st2err(99998, "QXCAL", "TOO MANY PHASES OR ELEMENTS");
        return;
      }
      listph[nph++] = loc;
    }
    nx = n * nph;
  }
  if (nph < 0 || nph > kTracerMaxPhases || n * nph > kTracerMaxValues) {
    st2err(99998, "QXCAL", "TOO MANY PHASES OR ELEMENTS");
    return;
  }
  i64 written = 0;
  for (i64 j = 0; j < nph; ++j) {
    // The fraction routine writes one value for every element of the
    // system, so the scratch holds the most elements there can be.
    std::array<double, kMaxElementIndex + 1> xf{};
    const i64 loc = listph[j];
    gsgxf(w[loc + zpw::kPhase], w[loc + zpw::kSet], xf.data(), g);
    if (error_pending()) return;
    std::copy(xf.begin(), xf.begin() + n, x + written);
    written += n;
  }
  if (written != nx && noeq >= 1) st2err(99999, "QXCAL", "WRONG NUMBER OF FRACTIONS");
}

void qxch(double& d, const double* a, const double* b, i64 n, i64 noeq, Ws /*w*/, Ws /*g*/) {
  d = 0.0;
  if (noeq < 1) return;
  for (i64 i = 0; i < n; ++i) d = std::max(d, std::fabs(a[i] - b[i]));
}

namespace {

// Two sets of one phase closer than this coincide.
constexpr double kSameSetDistance = 2e-6;
// Two different phases closer than this coincide when their Gibbs
// energies differ.
constexpr double kDifferentPhaseDistance = 1e-10;

}  // namespace

void qxsame(i64& flag, const double* x, const i64* listph, i64 nph, Ws w, Ws g) {
  const i64 n = nelnova(g);
  flag = 0;
  double same = 100.0;
  double different = 100.0;
  for (i64 i = 0; i < nph; ++i) {
    for (i64 j = i + 1; j < nph; ++j) {
      double sum = 0.0;
      for (i64 k = 0; k < n; ++k) {
        const double e = x[i * n + k] - x[j * n + k];
        sum += e * e;
      }
      const double d = std::sqrt(sum);
      const i64 li = listph[i];
      const i64 lj = listph[j];
      if (w[li + zpw::kPhase] == w[lj + zpw::kPhase]) {
        same = std::min(same, d);
      } else if (d < different && d < kDifferentPhaseDistance) {
        // A pair farther apart can lower the distance kept here but never
        // below the bound, so only a pair within it can set the flag: the
        // Gibbs energies are worked out for those alone.
        double gi = 0.0;
        double gj = 0.0;
        gmc(w[li + zpw::kPhase], w[li + zpw::kSet], gi, g);
        gmc(w[lj + zpw::kPhase], w[lj + zpw::kSet], gj, g);
        if (std::fabs(gj - gi) > 0.001 * std::fabs(gi)) different = d;
      }
    }
  }
  if (same < kSameSetDistance) flag = 1;
  if (different < kDifferentPhaseDistance) flag += 2;
  if (n < 2) flag = 0;
}

i64 iqphfix(const i64* kod, Ws w, Ws g) {
  i64 count = nelnova(g) + kod[8] + kod[9] - kod[5] + 2;
  const i64 eq = iqpreq(w);
  if (eq == 0) return count;
  for (i64 slot = 1; slot <= axl::kMaxAxes; ++slot) {
    const i64 la = axis_record(eq, slot, w);
    if (la == 0 || w[la + axw::kCondition] == 0) continue;
    const i64 code = std::llabs(w[la + axw::kCode]);
    if (code >= 1 && code <= 9 && w[la + axw::kDirection] != 0) ++count;
  }
  return count;
}

void allcalc(Ws w, Ws /*g*/) {
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  for (const i64 c : chain(w, w[eq + eqw::kConditions])) {
    if (w[c + cnw::kStatus] == 0) continue;
    write_list(output_unit(), {"CONDITION ", c, loadr(c + cnw::kCurrentValue, w)});
  }
  output_line("");
}

}  // namespace vn
