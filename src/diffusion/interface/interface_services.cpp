#include "diffusion/interface/interface_services.hpp"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "database/outside_services.hpp"
#include "diffusion/data/diffusion_records.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/element_records.hpp"
#include "diffusion/data/grid_integrals.hpp"
#include "diffusion/data/grid_point_equilibria.hpp"
#include "diffusion/data/record_kinds.hpp"
#include "diffusion/interface/interface_routines.hpp"
#include "diffusion/data/rova3_lines.hpp"
#include "diffusion/data/simulation_equilibria.hpp"
#include "diffusion/data/u_fraction_conversions.hpp"
#include "support/error_state.hpp"
#include "support/packed_text.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/state_variable_values.hpp"

namespace vn {

void dgtauf(i64 lts, double* uf, double& total, i64, i64, Ws iw, Ws, Ws rez) {
  std::fill(uf, uf + kConversionElements, 0.0);
  total = 0.0;
  if (lts <= 0) return;
  const i64 g = iw[dws::kGeometry];
  std::vector<double> sum(static_cast<std::size_t>(kConversionElements), 0.0);
  std::vector<double> yf(static_cast<std::size_t>(kProfileConstituents), 0.0);
  std::vector<double> u(static_cast<std::size_t>(kConversionElements), 0.0);
  for (const i64 cell : chain<DiffusionRecord>(iw, iw[lts + tsrec::kFirstCell])) {
    double weight = loadr1(iw[cell + cellrec::kWeight]);
    if (weight == 0.0) weight = 1.0;
    for (const i64 link : chain<DiffusionRecord>(iw, iw[cell + cellrec::kFirstLink])) {
      const i64 lrg = iw[link + linkrec::kRegion];
      if (lrg <= 0) continue;
      const i64 npt = iw[lrg + regrec::kPoints];
      const i64 grid = iw[lrg + regrec::kGrid];
      if (npt < 2 || grid <= 0 || iw[grid] < npt + 1) continue;
      std::vector<double> z(static_cast<std::size_t>(npt));
      for (i64 i = 1; i <= npt; ++i) z[static_cast<std::size_t>(i - 1)] = loadr1(iw[grid + i]);
      const std::vector<double> ones(z.size(), 1.0);
      total += weight * spznt(ones, z, npt, g);
      // Per element the profile of u-fraction times volume fraction.
      std::vector<std::vector<double>> profile(static_cast<std::size_t>(kConversionElements),
                                               std::vector<double>(z.size(), 0.0));
      const i64 first = iw[lrg + regrec::kFirstPhase];
      for (const i64 lap : chain<DiffusionRecord>(iw, first)) {
        const i64 iph = iw[lap + phrec::kPhase];
        for (i64 ipt = 1; ipt <= npt; ++ipt) {
          dlyfw(lrg, lap, ipt, yf.data(), iw);
          if (error_pending()) return;
          std::fill(u.begin(), u.end(), 0.0);
          spy2ae(yf.data(), u.data(), iph, Ws(), rez);
          if (error_pending()) return;
          const double f = dgvfop(iph, iw[lap + phrec::kSet], ipt, first, iw);
          if (error_pending()) return;
          for (std::size_t e = 0; e < u.size(); ++e) profile[e][static_cast<std::size_t>(ipt - 1)] += f * u[e];
        }
      }
      for (std::size_t e = 0; e < sum.size(); ++e) sum[e] += weight * spznt(profile[e], z, npt, g);
    }
  }
  if (total <= 0.0) return;
  for (std::size_t e = 0; e < sum.size(); ++e) uf[e] = sum[e] / total;
}

i64 iafgas(i64 lts, i64& left, i64& right, Ws iw) {
  left = 0;
  right = 0;
  i64 count = 0;
  if (lts <= 0) return 0;
  const auto entries = [&](i64 record) {
    const i64 array = iw[record + condrec::kActivityFunctions];
    i64 n = 0;
    if (array <= 0) return n;
    for (i64 i = 1; i <= iw[record + condrec::kCount]; ++i) n += iw[array + i] != 0 ? 1 : 0;
    return n;
  };
  for (const i64 lc : chain<DiffusionRecord>(iw, iw[lts + tsrec::kFirstCell])) {
    const i64 record = idglbc(iw[lc + cellrec::kNumber], iw);
    if (record <= 0) continue;
    const i64 lower = iw[record + glist::kLower];
    const i64 upper = iw[record + glist::kUpper];
    if (lower > 0 && iw[lower + condrec::kType] == kGasInterfaceCondition) {
      left = 1;
      count += entries(lower);
    }
    if (upper > 0 && iw[upper + condrec::kType] == kGasInterfaceCondition) {
      right = 1;
      count += entries(upper);
    }
  }
  return count;
}

i64 iafabc(i64 lts, i64& left, i64& right, Ws iw) {
  left = 0;
  right = 0;
  i64 count = 0;
  if (lts <= 0) return 0;
  for (const i64 lc : chain<DiffusionRecord>(iw, iw[lts + tsrec::kFirstCell])) {
    const i64 record = idglbc(iw[lc + cellrec::kNumber], iw);
    if (record <= 0) continue;
    const i64 lower = iw[record + glist::kLower];
    const i64 upper = iw[record + glist::kUpper];
    if (lower > 0 && iw[lower + condrec::kType] == kIterativeActivityCondition) {
      left = 1;
      count += iw[lower + condrec::kCount] - 1;
    }
    if (upper > 0 && iw[upper + condrec::kType] == kIterativeActivityCondition) {
      right = 1;
      count += iw[upper + condrec::kCount] - 1;
    }
  }
  return count;
}

i64 idpneq(i64, Ws, Ws, Ws rez, Ws) {
  const i64 header = lgwvok(rez);
  const i64 va = header > 0 ? rez[header + ddr::kVacancyElement] : kMissingInt;
  i64 n = 1;
  for (i64 iel = dffc(rez); iel != kMissingInt; iel = dfnc(iel, rez)) {
    if (iel != va && dczvcm(iel, rez)) ++n;
  }
  return n;
}

}  // namespace vn
