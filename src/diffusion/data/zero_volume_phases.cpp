#include "diffusion/data/zero_volume_phases.hpp"

#include <array>
#include <string_view>
#include <vector>

#include "database/database.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/element_records.hpp"
#include "diffusion/data/fatal_stop.hpp"
#include "diffusion/data/molar_volumes.hpp"
#include "rez/data/phase_queries.hpp"
#include "rez/data/rez_workspace.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

constexpr i64 kConstituents = 1000;

void fatal(std::string_view message, const FmtArg& a, const FmtArg& b) {
  write_list(output_unit(), {message, a, b});
  dstop("fatal error in dcfzvp");
}

}  // namespace

bool dczvp(i64 iph, Ws /*unused*/, Ws rez) {
  const i64 header = lgwvok(rez);
  if (header <= 0) return false;
  const i64 flags = rez[header + ddr::kZeroVolumeSpecies];
  if (flags <= 0) return false;
  i64 set = 0, nsub = 0;
  std::array<i64, 10> counts{};
  std::vector<i64> species(static_cast<std::size_t>(kConstituents), 0);
  std::vector<double> y(static_cast<std::size_t>(kConstituents), 0.0);
  std::array<double, 10> sites{};
  double sums[3] = {};
  gsphs(iph, set, nsub, counts.data(), species.data(), y.data(), sites.data(), sums, rez);
  if (error_pending()) return false;
  i64 n = 0;
  for (i64 s = 0; s < nsub; ++s) n += counts[static_cast<std::size_t>(s)];
  if (n <= 0) return false;
  for (i64 k = 0; k < n; ++k) {
    const i64 sp = species[static_cast<std::size_t>(k)];
    if (sp < 1 || sp > rez[flags + kArrayCount] || rez[flags + kArrayCount + sp] == 0) return false;
  }
  return true;
}

void dcfzvp(i64& iflag, i64 cell, i64 prev, i64 curr, double& vp, double& vc, Ws iw, Ws rez) {
  std::array<double, 2> tp{};
  gettp(tp.data(), rez);
  const i64 m = iw[dws::kMainRecord];
  const i64 lts = m > 0 ? MainView(iw, m)[mainrec::kCurrentTimeStep] : 0;
  const std::array<double, 3> vars = {tp[0], tp[1],
                                      lts > 0 ? TimeStepView(iw, lts)[tsrec::kTime] : 0.0};
  const bool first = LinkView(iw, curr)[linkrec::kBoundary] == 1;
  const bool last = LinkView(iw, curr).next() == 0;
  if (first || last) {
    const i64 lbc = idgalb(cell, iw);
    const i64 r = lbc > 0 ? BoundaryPairView(iw, lbc)[first ? glist::kLower : glist::kUpper] : 0;
    if (r > 0 && ConditionView(iw, r)[condrec::kType] == 9) {
      iflag = 0;
      return;
    }
  }
  const i64 lprg = prev > 0 ? LinkView(iw, prev)[linkrec::kRegion] : 0;
  const i64 lcrg = LinkView(iw, curr)[linkrec::kRegion];
  if (lprg <= 0 || lcrg <= 0) {
    fatal(" FATAL ERROR IN DCFZVP, LPRG & LCRG = ", lprg, lcrg);
    return;
  }
  const i64 lpap = RegionView(iw, lprg)[regrec::kFirstPhase];
  const i64 lcap = RegionView(iw, lcrg)[regrec::kFirstPhase];
  if (lpap <= 0 || lcap <= 0) {
    fatal(" FATAL ERROR IN DCFZVP, LPAP & LCAP = ", lpap, lcap);
    return;
  }
  const i64 pph = PhaseView(iw, lpap)[phrec::kPhase];
  const i64 cph = PhaseView(iw, lcap)[phrec::kPhase];
  const bool pz = dczvp(pph, Ws(), rez);
  const bool cz = dczvp(cph, Ws(), rez);
  iflag = pz == cz ? 0 : pz ? -1 : 1;
  i64 code = 0;
  dgtvol(pph, vp, vars, rez);
  if (sg1err(code)) return;
  dgtvol(cph, vc, vars, rez);
  if (sg1err(code)) return;
  if (vp > 0.0 && vc > 0.0) return;
  fatal(" FATAL ERROR IN DCFZVP, RPV & RCV = ", vp, vc);
}

}  // namespace vn
