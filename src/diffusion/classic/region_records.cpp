#include "diffusion/classic/region_records.hpp"

#include <array>
#include <string>
#include <vector>

#include "diffusion/data/component_queries.hpp"
#include "diffusion/data/constitution_cache.hpp"
#include "diffusion/data/diffusion_records.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/element_records.hpp"
#include "diffusion/data/simulation_equilibria.hpp"
#include "diffusion/data/site_fraction_profiles.hpp"
#include "rez/data/data.hpp"
#include "support/error_state.hpp"
#include "support/packed_text.hpp"
#include "support/text.hpp"
#include "support/workspace.hpp"

namespace vn {
namespace {

constexpr i64 kNewPoints = 4;
constexpr i64 kNameChars = 24;
constexpr i64 kFreshProfile = -1;
constexpr i64 kPhaseMark = 10;

// The dependent element (element record of role 0) of the first phase
// record of a region that has one; 0 when none is found.
i64 dependent_element(i64 lrg, Ws iw) {
  if (lrg <= 0) return 0;
  const i64 lap = iw[lrg + regrec::kFirstPhase];
  if (lap <= 0) return 0;
  for (const i64 le : chain<DiffusionRecord>(iw, iw[lap + phrec::kElements])) {
    if (iw[le + elrec::kRole] == 0) return iw[le + elrec::kElement];
  }
  return 0;
}

bool name_taken(std::string_view name, i64 cell, Ws iw) {
  for (const i64 lr : chain<DiffusionRecord>(iw, iw[cell + cellrec::kFirstLink])) {
    const i64 lrg = iw[lr + linkrec::kRegion];
    if (lrg > 0 && trim_blanks(loadc(kNameChars, iw.at(lrg + regrec::kName))) == name) return true;
  }
  return false;
}

// Gives the phase record of the new region its element records (when it
// has none), its site-fraction array of n points with the phase's current
// constitution at each, and its site records.
bool fill_phase_record(i64 lrg, i64 lap, i64 reference, Ws iw, Ws rez) {
  const i64 n = iw[lrg + regrec::kPoints];
  const i64 phase = iw[lap + phrec::kPhase];
  i64 set = std::max<i64>(1, iw[lap + phrec::kSet]);
  i64 nsub = 0;
  std::vector<i64> counts(kMaxSublattices + 1, 0);
  std::vector<i64> species(kMaxPhaseConstituents, 0);
  std::vector<double> fractions(kMaxPhaseConstituents, 0.0);
  std::array<double, kMaxSublattices + 1> sites{};
  std::array<double, 4> sums{};
  gsphs(phase, set, nsub, counts.data(), species.data(), fractions.data(), sites.data(),
        sums.data(), rez);
  if (error_pending()) return false;
  i64 m = 0;
  for (i64 s = 0; s < nsub; ++s) m += counts[static_cast<std::size_t>(s)];
  if (iw[lap + phrec::kElements] <= 0) {
    dcrlci(lap, reference, iw, rez);
    if (!error_pending()) dcrlei(lap, reference, iw, rez);
    if (error_pending()) return false;
  }
  i64 array = 0;
  dtake(array, m * n + 2, iw);
  if (array <= 0) return false;
  iw[lap + phrec::kSiteFractions] = array;
  iw[array + kArrayCount] = m;
  delrec(iw[lap + phrec::kSites], siterec::kWords, 1, iw);
  if (error_pending() || !load_varges(phase, set, rez)) return false;
  double sum = 0.0;
  std::array<double, kVargesSublattices> ratio{};
  dcrlsr(lap + phrec::kSites, array, n, sum, ratio.data(), varges2.w, reference, iw, rez);
  if (error_pending()) return false;
  storr(lap + phrec::kFirstSublatticeSites, iw, sum);
  for (i64 p = 1; p <= n && !error_pending(); ++p) dsyfw(lrg, lap, p, fractions.data(), iw);
  return !error_pending();
}

}  // namespace

void delint(i64 cell, i64 lr, i64& count, bool, Ws iw, Ws rez) {
  i64* link = &iw[cell + cellrec::kFirstLink];
  while (*link > 0 && *link != lr) link = &LinkView(iw, *link)[linkrec::kNext];
  if (*link != lr) {
    st2err(1234, "DELINT", "REGION NOT IN ITS CELL");
    return;
  }
  *link = LinkView(iw, lr)[linkrec::kNext];
  LinkView(iw, lr)[linkrec::kNext] = 0;
  ddidt(lr, iw, rez);
  if (count > 0) --count;
}

void dcrreg(i64 lr, i64& lnew, i64 lap, std::string& name, i64 cell, std::string&, Ws iw, Ws p3,
            Ws scr, Ws rez) {
  lnew = 0;
  i64 lc = 0;
  const i64 m = iw[dws::kMainRecord];
  for (const i64 c :
       chain<DiffusionRecord>(iw, iw[iw[m + mainrec::kCurrentTimeStep] + tsrec::kFirstCell])) {
    if (iw[c + cellrec::kNumber] == cell) lc = c;
  }
  if (lr <= 0 || lap == 0 || lc <= 0) {
    st2err(1234, "DCRREG", "NO BOUNDARY FOR A NEW REGION");
    return;
  }
  // The reference element of the new phase: that of a neighbour region.
  i64 before = 0;
  for (i64 l = iw[lc + cellrec::kFirstLink]; l > 0 && l != lr; l = LinkView(iw, l).next())
    before = l;
  i64 reference = dependent_element(iw[lr + linkrec::kRegion], iw);
  if (reference == 0 && before > 0)
    reference = dependent_element(iw[before + linkrec::kRegion], iw);

  i64 phase_record = 0;
  if (lap < 0) {
    phase_record = -lap;
  } else {
    dtake(phase_record, phrec::kWords, iw);
    if (phase_record <= 0) return;
    iw[phase_record + phrec::kPhase] = iw[lap + phrec::kPhase];
    iw[phase_record + phrec::kSet] = iw[lap + phrec::kSet];
    iw[phase_record + phrec::kType] = phrec::kMatrix;
  }

  i64 link = 0, lrg = 0, grid = 0;
  dtake(link, linkrec::kWords, iw);
  if (link > 0) dtake(lrg, regrec::kWords, iw);
  if (lrg > 0) dtake(grid, kNewPoints + 1, iw);
  if (grid <= 0) return;
  storr(link + linkrec::kPosition, iw, loadr(lr + linkrec::kPosition, iw));
  iw[link + linkrec::kRegion] = lrg;
  iw[lrg + regrec::kFirstPhase] = phase_record;
  iw[lrg + regrec::kPoints] = kNewPoints;
  iw[lrg + regrec::kGrid] = grid;
  iw[lrg + regrec::kMadeBySimulation] = 1;
  const double width = static_cast<double>(iw[dws::kGeometry] + 1) * 3e-16;
  for (i64 p = 1; p <= kNewPoints; ++p) {
    storr(grid + p, iw, width * static_cast<double>(p - 1) / static_cast<double>(kNewPoints - 1));
  }
  // The region is named after its phase, made unique in the cell.
  std::string base = rez_phase_name(iw[phase_record + phrec::kPhase], rez);
  std::string chosen = base;
  for (int k = 2; name_taken(chosen, lc, iw); ++k) chosen = base + "_" + std::to_string(k);
  storc(kNameChars, iw.at(lrg + regrec::kName), fixed_width(chosen, kNameChars));
  name = fixed_width(chosen, name.size());
  if (!fill_phase_record(lrg, phase_record, reference, iw, rez)) return;
  for (const i64 p : chain<DiffusionRecord>(iw, phase_record)) iw[p + kPhaseMark] = kFreshProfile;
  // The cell gains a boundary: the equilibria of the boundary it will number
  // last are made now, so that every boundary can be selected once the new
  // record is linked in and the records are numbered again.
  const i64 count = chain<DiffusionRecord>(iw, iw[lc + cellrec::kFirstLink]).count();
  const i64 kept_count = iw[lc + cellrec::kLastBoundary];
  iw[lc + cellrec::kLastBoundary] = count;
  i64 number = 0;
  defint(link, lc, number, iw, p3, scr, rez);
  iw[lc + cellrec::kLastBoundary] = kept_count;
  iw[link + linkrec::kBoundary] = iw[lr + linkrec::kBoundary];
  lnew = link;
}

void dcireg(i64, Ws, Ws, double*) {}

}  // namespace vn
