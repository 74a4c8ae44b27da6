// Access to the volume fractions of a region's phases at its grid points.
#include "diffusion/data/dispersed_phase_data.hpp"

#include <algorithm>

#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/record_kinds.hpp"
#include "support/error_state.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

// The volume fraction stored at point ipt of phase record p; 0 without an
// array, outside it, or where the missing value is stored.
double stored_fraction(i64 p, i64 ipt, Ws iw) {
  const i64 a = iw[p + phrec::kVolumeFractions];
  if (a <= 0 || ipt < 1 || ipt >= iw[a]) return 0.0;
  const double v = loadr(a + ipt, iw);
  return v == kMissingReal ? 0.0 : v;
}

}  // namespace

double dgvfop(i64 iph, i64 ics, i64 ipt, i64 lfirst, Ws iw) {
  if (lfirst <= 0) {
    st1err(1234, "DGVFOP", "NO PHASES");
    return 0.0;
  }
  i64 found = 0;
  for (const i64 p : chain<DiffusionRecord>(iw, lfirst)) {
    if (iw[p + phrec::kPhase] == iph && iw[p + phrec::kSet] == ics) {
      found = p;
      break;
    }
  }
  if (found == 0) {
    st1err(1234, "DGVFOP", "PHASE NOT FOUND");
    return 0.0;
  }
  double v = 0.0;
  if (iw[found + phrec::kType] == phrec::kMatrix) {
    v = 1.0;
    for (const i64 p : chain<DiffusionRecord>(iw, lfirst)) {
      if (p != found) v -= stored_fraction(p, ipt, iw);
    }
  } else {
    v = stored_fraction(found, ipt, iw);
  }
  return std::max(v, 0.0);
}

void dsvfop(i64 iph, i64 ics, i64 ipt, i64 lfirst, double vf, Ws iw) {
  if (lfirst <= 0) {
    st1err(1234, "DSVFOP", "NO PHASES");
    return;
  }
  for (const i64 p : chain<DiffusionRecord>(iw, lfirst)) {
    if (iw[p + phrec::kPhase] != iph || iw[p + phrec::kSet] != ics ||
        iw[p + phrec::kType] == phrec::kMatrix) {
      continue;
    }
    const i64 a = iw[p + phrec::kVolumeFractions];
    if (a <= 0) {
      st1err(1234, "DSVFOP", " PHASE HAS NO VOLUME FRACTION ARRAY");
      return;
    }
    if (ipt < 1 || ipt >= iw[a]) {
      st1err(1234, "DSVFOP", " NO VOLUME FRACTION AT THIS POINT");
      return;
    }
    storr(a + ipt, iw, vf);
    return;
  }
  st1err(1234, "DSVFOP", "PHASE NOT FOUND");
}

}  // namespace vn
