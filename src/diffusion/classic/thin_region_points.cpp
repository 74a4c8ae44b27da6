#include "diffusion/classic/thin_region_points.hpp"

#include <string_view>
#include <vector>

#include "diffusion/data/diffusion_records.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/record_kinds.hpp"
#include "support/error_state.hpp"
#include "support/host_messages.hpp"
#include "support/packed_text.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

struct BoundaryRecord : RecordKind {
  static constexpr std::string_view kName = "region record";
  static constexpr i64 kLink = 1;
};
struct RegionDefinition : RecordKind {
  static constexpr std::string_view kName = "region definition record";
};
struct PhaseInRegion : RecordKind {
  static constexpr std::string_view kName = "phase-in-region record";
  static constexpr i64 kLink = 1;
};
struct ConstituentRecord : RecordKind {
  static constexpr std::string_view kName = "constituent record";
  static constexpr i64 kLink = 1;
};

namespace boundary {
inline constexpr IntWord<BoundaryRecord> kRegion{linkrec::kRegion};
}
namespace region {
inline constexpr IntWord<RegionDefinition> kFirstPhase{regrec::kFirstPhase};
inline constexpr TextWords<RegionDefinition> kName{regrec::kName, 3};
inline constexpr IntWord<RegionDefinition> kPoints{regrec::kPoints};
inline constexpr IntWord<RegionDefinition> kGrid{regrec::kGrid};
}  // namespace region
namespace phase {
inline constexpr IntWord<PhaseInRegion> kPerPoint{phrec::kVolumeFractions};
inline constexpr IntWord<PhaseInRegion> kSiteFractions{phrec::kSiteFractions};
inline constexpr IntWord<PhaseInRegion> kConstituents{phrec::kSites};
}  // namespace phase
namespace constituent {
inline constexpr IntWord<ConstituentRecord> kFirstValue{siterec::kValueIndex};
}

std::vector<double> grid_of(RecordView<RegionDefinition> def, Ws iw) {
  const i64 n = def[region::kPoints];
  std::vector<double> x(static_cast<std::size_t>(n));
  for (i64 i = 1; i <= n; ++i) x[static_cast<std::size_t>(i - 1)] = loadr(def[region::kGrid] + i, iw);
  return x;
}

// The value at xn of the profile of n values from word `from` on the old
// grid x, linear between the neighbouring points.
double interpolated(const std::vector<double>& x, i64 from, double xn, Ws iw) {
  std::size_t j = 1;
  while (j + 1 < x.size() && x[j] < xn) ++j;
  const double lo = loadr(from + static_cast<i64>(j) - 1, iw);
  const double hi = loadr(from + static_cast<i64>(j), iw);
  const double span = x[j] - x[j - 1];
  return span != 0.0 ? lo + (hi - lo) * (xn - x[j - 1]) / span : lo;
}

// Carries every profile of the region from grid x to grid xn (which holds
// all the points of x), in new arrays; the old arrays are released.
void regrid(RecordView<RegionDefinition> def, const std::vector<double>& x, const std::vector<double>& xn,
            Ws iw) {
  const i64 n = static_cast<i64>(x.size());
  const i64 nn = static_cast<i64>(xn.size());
  for (const i64 p : chain<PhaseInRegion>(iw, def[region::kFirstPhase])) {
    const RecordView<PhaseInRegion> lap(iw, p);
    const i64 sf = lap[phase::kSiteFractions];
    if (sf > 0) {
      const i64 nc = iw[sf + kArrayCount];
      i64 a = 0;
      dtake(a, nn * nc + 2, iw);
      iw[a + kArrayCount] = nc;
      for (i64 k = 0; k < nc; ++k) {
        for (i64 i = 0; i < nn; ++i) {
          storr(a + 2 + k * nn + i, iw, interpolated(x, sf + 2 + k * n, xn[static_cast<std::size_t>(i)], iw));
        }
      }
      for (const i64 c : chain<ConstituentRecord>(iw, lap[phase::kConstituents])) {
        i64& first = RecordView<ConstituentRecord>(iw, c)[constituent::kFirstValue];
        if (first > 0) first = a + 2 + (first - sf - 2) / n * nn;
      }
      drels(sf, iw[sf], iw);
      lap[phase::kSiteFractions] = a;
    }
    const i64 pp = lap[phase::kPerPoint];
    if (pp > 0) {
      i64 a = 0;
      dtake(a, nn + 1, iw);
      for (i64 i = 0; i < nn; ++i) storr(a + 1 + i, iw, interpolated(x, pp + 1, xn[static_cast<std::size_t>(i)], iw));
      drels(pp, iw[pp], iw);
      lap[phase::kPerPoint] = a;
    }
  }
  i64 g = 0;
  dtake(g, nn + 1, iw);
  for (i64 i = 0; i < nn; ++i) storr(g + 1 + i, iw, xn[static_cast<std::size_t>(i)]);
  drels(def[region::kGrid], iw[def[region::kGrid]], iw);
  def[region::kGrid] = g;
  def[region::kPoints] = nn;
}

// The definition record of region record r with its grid, or an error
// naming what is missing.
RecordView<RegionDefinition> region_of(i64 r, std::string_view record, std::string_view definition,
                                       std::string_view grid, std::string_view routine, Ws iw) {
  if (r <= 0) {
    st1err(1234, routine, record);
    return {};
  }
  const i64 d = RecordView<BoundaryRecord>(iw, r)[boundary::kRegion];
  if (d <= 0) {
    st1err(1234, routine, definition);
    return {};
  }
  const RecordView<RegionDefinition> def(iw, d);
  if (def[region::kGrid] <= 0) {
    st1err(1234, routine, grid);
    return {};
  }
  return def;
}

void add_two_points(bool lower, i64 lir, i64 nir, std::string& name, Ws iw) {
  const std::string_view routine = lower ? "DADGPU" : "DADGPL";
  const RecordView<RegionDefinition> thin = region_of(nir, "NIR = 0 ", "NRG = 0 ", "NGR = 0 ", routine, iw);
  if (!thin) return;
  const RecordView<RegionDefinition> wide = region_of(lir, "LIR = 0 ", "LRG = 0 ", "LGR = 0 ", routine, iw);
  if (!wide) return;
  const std::vector<double> t = grid_of(thin, iw);
  const std::vector<double> x = grid_of(wide, iw);
  if (t.size() < 2 || x.size() < 2) return;
  const double width = t.back();
  // The thin region's interval at the common interface.
  const double d = lower ? t.back() - t[t.size() - 2] : t[1] - t[0];
  const std::size_t m = x.size();
  const double next = lower ? x[1] - x[0] : x[m - 1] - x[m - 2];
  if (!(next > width)) return;
  name = wide.text(region::kName);
  logtofileandfirelogevent(output_unit(), " ADDING 2 POINTS TO GRID IN " + std::string(lower ? "LOWER" : "UPPER") +
                                              " PART OF REGION " + name);
  std::vector<double> xn;
  xn.reserve(m + 2);
  if (lower) {
    xn = {x[0], x[0] + d, x[0] + width};
    xn.insert(xn.end(), x.begin() + 1, x.end());
  } else {
    xn.assign(x.begin(), x.end() - 1);
    xn.push_back(x[m - 1] - width);
    xn.push_back(x[m - 1] - d);
    xn.push_back(x[m - 1]);
  }
  regrid(wide, x, xn, iw);
}

}  // namespace

void dadgpu(i64 lir, i64 nir, std::string& name, double*, double*, Ws iw, i64) {
  add_two_points(true, lir, nir, name, iw);
}

void dadgpl(i64 lir, i64 nir, std::string& name, double*, double*, Ws iw, i64) {
  add_two_points(false, lir, nir, name, iw);
}

}  // namespace vn
