#include "diffusion/post/post_processor_quantities.hpp"

#include <array>

#include "database/outside_services.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/u_fraction_conversions.hpp"
#include "support/error_state.hpp"
#include "support/workspace.hpp"

namespace vn {

void rtvyfr(i64 lap, i64 point, double* yf, Ws iw, Ws rez) {
  (void)rez;
  yf[0] = kMissingReal;
  const i64 a = lap > 0 ? iw[lap + phrec::kSiteFractions] : 0;
  if (a <= 0 || point < 1) return;
  const i64 end = a + iw[a];
  i64 k = 0;
  for (i64 c = iw[lap + phrec::kSites]; c > 0; c = iw[c + 1], ++k) {
    const i64 at = iw[c + siterec::kValueIndex] + point - 1;
    if (at < a + 2 || at >= end) {
      yf[0] = kMissingReal;
      return;
    }
    yf[k] = loadr(at, iw);
  }
}

void cnv2uf(i64 lap, i64 iph, i64 iel, const double* yf, double& value, Ws rez, Ws p3) {
  (void)lap;
  (void)p3;
  std::array<double, kConversionElements> u{};
  spy2ae(yf, u.data(), iph, Ws(), rez);
  if (error_pending()) return;
  const i64 header = lgwvok(rez);
  const i64 offset = header > 0 && rez[header + ddr::kVacancyElement] != kMissingInt ? 1 : 0;
  const i64 at = iel + offset - 1;
  value = at >= 0 && at < kConversionElements ? u[static_cast<std::size_t>(at)] : 0.0;
}

}  // namespace vn
