// Interface correction of a homogenization cell.
#include "diffusion/homogenization/interface_correction.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "diffusion/homogenization/grid_change_support.hpp"
#include "diffusion/homogenization/grid_geometry.hpp"
#include "diffusion/homogenization/grid_point_properties.hpp"
#include "diffusion/homogenization/run_messages.hpp"
#include "diffusion/homogenization/solver_records.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

using VolumeView = RecordView<HomVolumeRecord>;
using SubregionView = RecordView<HomSubregionRecord>;
using Reals = std::vector<double>;

// A value of 0 or less marks an interface volume; mrxgridupdate_corrintlfi and thin_end_volume
// both rely on this.
i64 region_of(Ws iw, i64 v) { return VolumeView(iw, v)[hvol::kRegion]; }

// Adds the entries whose flag in s is exactly 1, so interstitial elements are left out. s must
// hold at least a.size() flags.
double subst_sum(const Reals& a, const i64* s) {
  double sum = 0.0;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (s[i] == 1) sum += a[i];
  return sum;
}

// The actual (word 28) or ideal (word 30) shares of the lower-only and the
// upper-only phases, normalised to their sum; false when the sum is 0.
bool side_shares(Ws iw, i64 array, i64 nph, const i64* set_a, const i64* set_b, double& fa,
                 double& fb) {
  // A phase present on both sides counts for neither. Fractions 0.2 lower-only, 0.5 shared and 0.3
  // upper-only give fa = 0.4 and fb = 0.6.
  double a = 0.0;
  double b = 0.0;
  for (i64 j = 0; j < nph; ++j) {
    const double p = loadr(array + j, iw);
    if (set_a[j] == 1 && set_b[j] != 1) a += p;
    if (set_b[j] == 1 && set_a[j] != 1) b += p;
  }
  // Besides avoiding the division, this leaves both shares at 0. The stepping loop in
  // mrxgridupdate_corrintlfi ignores the return value and recognises a failed step by those zeros.
  if (a + b == 0.0) {
    fa = fb = 0.0;
    return false;
  }
  fa = a / (a + b);
  fb = b / (a + b);
  return true;
}

// The area of the surface that v shares with w.
double shared_area(Ws iw, i64 v, i64 w) {
  // The volume record points to a list of face addresses, and the first two are searched. A face
  // matches when w is on either side of it, so the same function serves the volume before v and
  // the one after it.
  const i64 faces = VolumeView(iw, v)[hvol::kFaces];
  for (i64 k = 0; k < 2; ++k) {
    const RecordView<HomFaceRecord> face(iw, iw[faces + k]);
    if (face[hface::kUpper] == w || face[hface::kLower] == w) return face[hface::kFactorB];
  }
  // Neither face names w, so the first face supplies the area.
  return RecordView<HomFaceRecord>(iw, iw[faces])[hface::kFactorB];
}

// True for the first (or last) volume of its subregion that is thinner
// than `limit` of the cell length.
bool thin_end_volume(Ws iw, i64 v, bool first, double length, double limit) {
  // A volume is at the end when nothing lies beyond it or when the region number changes there.
  // The caller passes the volume just below an interface with first = true, and the one just above
  // with first = false. The test therefore looks away from the interface and holds when that
  // volume is the sole one of its subregion.
  const VolumeView vol(iw, v);
  const i64 beyond = first ? vol[hvol::kPrevious] : vol[hvol::kNext];
  const bool at_end = beyond <= 0 || region_of(iw, beyond) != vol[hvol::kRegion];
  return at_end && hom_volume_span(iw, v).width() / length < limit;
}

// Outcome of one property evaluation. While interfaces are being stepped, an error with status 0
// ends the routine, whereas an error with another status is tolerated.
struct Properties {
  i64 error = 0;
  i64 status = 0;
};
Properties properties(i64 root, i64 cell, i64 v, Ws iw, Ws rova3, Ws scratch, Ws rez, double* work) {
  Properties p;
  mrxismurmob(p.error, p.status, work, root, cell, v, rova3, scratch, rez, iw);
  return p;
}

}  // namespace

// Sorts phase by phase, then reduces the three groups to two side compositions. low, up and shared
// are cleared here, so the caller may pass unset memory. x and y are what mrxgridupdate_8
// multiplies by the step amounts.
void mrxgridupdate_7(i64 nel, i64 nph, const i64* set_a, const i64* set_b, Ws iw, i64 u,
                     const i64* s, double total, double& s_low, double& s_up, double* x,
                     double* y, double* low, double* up, double* shared) {
  const VolumeView vol(iw, u);
  const i64 comp = vol[hvol::kInterfacePhaseX];
  const i64 frac = vol[hvol::kInterfaceFractions];
  for (i64 i = 0; i < nel; ++i) low[i] = up[i] = shared[i] = 0.0;
  for (i64 j = 0; j < nph; ++j) {
    const bool a = set_a[j] == 1;
    const bool b = set_b[j] == 1;
    // Whatever is not exclusive to one side goes to shared.
    double* group = a && !b ? low : (b && !a ? up : shared);
    const double fj = loadr(frac + j, iw);
    for (i64 i = 0; i < nel; ++i) group[i] += loadr(comp + j * nel + i, iw) * fj * total;
  }
  // The sums take substitutional elements alone, while the three arrays also keep the interstitial
  // amounts. Dividing by these sums gives amounts per substitutional mole.
  s_low = s_up = 0.0;
  double s_sh = 0.0;
  for (i64 i = 0; i < nel; ++i) {
    if (s[i] != 1) continue;
    s_low += low[i];
    s_up += up[i];
    s_sh += shared[i];
  }
  const double sum = s_sh + s_low + s_up;
  // The part of the substitutional matter that belongs to shared phases. Sums of 2 lower, 3 upper
  // and 5 shared give 0.5, so x is then half the lower composition and half the shared one.
  const double share = sum != 0.0 ? s_sh / sum : 0.0;
  for (i64 i = 0; i < nel; ++i) {
    const double lo = s_low != 0.0 ? low[i] / s_low : 0.0;
    const double hi = s_up != 0.0 ? up[i] / s_up : 0.0;
    // A non-zero share implies a non-zero s_sh, which makes the division by s_sh valid.
    if (share != 0.0) {
      const double sh = shared[i] / s_sh;
      x[i] = lo * (1.0 - share) + sh * share;
      y[i] = sh * share + hi * (1.0 - share);
    } else {
      x[i] = lo;
      y[i] = hi;
    }
  }
}

// Each element is conserved: what leaves one volume enters its neighbour. With direction +1, t1 =
// 0.2, t2 = 0.3, u_prev = 0.5 and y = 0.4, the previous volume loses 0.1, the next gains 0.12 and
// the middle one changes by -0.02. Just the mole arrays are changed, so the caller must store them
// and refresh the derived amounts.
void mrxgridupdate_8(i64 direction, i64 nel, double t1, double t2, const double* u_prev,
                     const double* x, const double* y, const double* u_next, double* prev,
                     double* u, double* next) {
  for (i64 i = 0; i < nel; ++i) {
    if (direction > 0) {
      prev[i] -= t1 * u_prev[i];
      u[i] += t1 * u_prev[i] - t2 * y[i];
      next[i] += t2 * y[i];
    } else {
      prev[i] += t1 * x[i];
      u[i] += t2 * u_next[i] - t1 * x[i];
      next[i] -= t2 * u_next[i];
    }
  }
}

// The blocks in saved must be in the order prev, u, next, as the stepping loop fills them. Moles
// alone are restored, so mrxgridupdate_10 has to follow.
void mrxgridupdate_9(i64 nel, const double* saved, Ws iw, i64 prev, i64 u, i64 next) {
  const i64 vols[3] = {prev, u, next};
  for (i64 k = 0; k < 3; ++k) storrn(nel, iw.at(VolumeView(iw, vols[k])[hvol::kMoles]), saved + k * nel);
}

// Needed after each change of the stored moles, because the next property evaluation and the step
// sizes read the derived amounts as well.
void mrxgridupdate_10(Ws iw, i64 system, i64 prev, i64 u, i64 next) {
  for (const i64 v : {prev, u, next}) hom_refresh_amounts(iw, system, v);
}

// Takes both neighbours from the links of m, so m must already be known to lie between two
// volumes.
void mrxgridupdate_hotfix(i64 m, i64 cell, i64 root, Ws iw, double* work) {
  const VolumeView vol(iw, m);
  mrxgridupdate_hotfix2(vol[hvol::kPrevious], m, vol[hvol::kNext], cell, root, iw, work);
}

// Compares the matter between the two interfaces with the size of three equal slabs, then shifts
// moles between j, m and s to reduce the mismatch. It changes moles and the amounts derived from
// them but no coordinates; the caller runs mrxgridupdate_coord afterwards.
void mrxgridupdate_hotfix2(i64 j, i64 m, i64 s, i64 cell, i64 root_at, Ws iw, double* /*work*/) {
  const RecordView<HomRootRecord> root(iw, root_at);
  const i64 system_at = root[hroot::kSystemRecord];
  const RecordView<HomSystemRecord> system(iw, system_at);
  const RecordView<HomGridSettings> settings(iw, root[hroot::kGridSettings]);
  const RecordView<HomCellGridRecord> grid(
      iw, RecordView<HomCellGeometryRecord>(iw, RecordView<HomCellRecord>(iw, cell)[hcell::kGeometry])[hcellgeom::kGrid]);
  const i64 nel = system[hsys::kElements];
  const i64 nph = system[hsys::kPairs];
  const i64* subst = iw.at(system[hsys::kSubstitutional]);
  const double tiny = settings[hgrid::kRelativeTolerance];
  const i64 first_sub = grid[hcellgrid::kFirstSubregion];
  const VolumeView jv(iw, j);
  const VolumeView mv(iw, m);
  const VolumeView sv(iw, s);
  // The phase sets outside the two interfaces come from the volumes before j and after s, so
  // nothing can be done when either is absent.
  if (jv[hvol::kPrevious] <= 0 || sv[hvol::kNext] <= 0) return;
  const i64 ra = hom_subregion_numbered(iw, first_sub, region_of(iw, jv[hvol::kPrevious]));
  const i64 rb = hom_subregion_numbered(iw, first_sub, mv[hvol::kRegion]);
  const i64 rc = hom_subregion_numbered(iw, first_sub, region_of(iw, sv[hvol::kNext]));
  if (ra <= 0 || rb <= 0 || rc <= 0) return;
  const i64* set_a = iw.at(SubregionView(iw, ra)[hsubregion::kPhasesPresent]);
  const i64* set_b = iw.at(SubregionView(iw, rb)[hsubregion::kPhasesPresent]);
  const i64* set_c = iw.at(SubregionView(iw, rc)[hsubregion::kPhasesPresent]);

  // A side composition normalised to 1, zero entries replaced by `tiny`.
  auto normalised = [&](const Reals& raw) {
    // The compositions are used as divisors in `smallest`, which is why a zero entry is raised to
    // `tiny`. The sum may end slightly above 1.
    Reals c = raw;
    double sum = 0.0;
    for (const double e : c) sum += e;
    for (double& e : c) {
      e = sum != 0.0 ? e / sum : 0.0;
      if (e == 0.0) e = tiny;
    }
    return c;
  };
  // The lower side's fractions are stored first and the upper side's second, nel each. The middle
  // volume lies above j and below s, so j supplies its second block and s its first.
  const Reals cj_raw = hom_load_reals(iw, jv[hvol::kInterfaceUFractions] + nel, nel);
  const Reals cs_raw = hom_load_reals(iw, sv[hvol::kInterfaceUFractions], nel);
  const Reals cj = normalised(cj_raw);
  const Reals cs = normalised(cs_raw);

  // The parts of an interface volume below and above its interface; the
  // upper part's moles, and the lower part's substitutional share.
  struct Split {
    // Both arrays have one entry per element and together hold the moles of the interface volume.
    Reals lower_moles, upper_moles;
    double lower_share = 0.0;
  };
  // Estimates each side's content from the phase fractions and compositions, then uses the ratio
  // of the two estimates to divide the moles actually stored.
  auto split = [&](const VolumeView& iv, const i64* below, const i64* above) {
    Reals fr(static_cast<std::size_t>(nph));
    double total = 0.0;
    for (i64 p = 0; p < nph; ++p) {
      double sx = 0.0;
      for (i64 i = 0; i < nel; ++i)
        if (subst[i] == 1) sx += loadr(iv[hvol::kInterfacePhaseX] + p * nel + i, iw);
      // Prevents a division by zero for a phase without substitutional content.
      if (sx == 0.0) sx = tiny;
      // Dividing by the phase's substitutional content rescales its fraction. Fractions 0.5 and
      // 0.5 with contents 1.0 and 0.8 become 0.5 and 0.625, or about 0.444 and 0.556 once
      // normalised.
      fr[p] = loadr(iv[hvol::kInterfaceFractions] + p, iw) / sx;
      total += fr[p];
    }
    for (double& e : fr) e = total != 0.0 ? e / total : 0.0;
    Reals lo(static_cast<std::size_t>(nel), 0.0), hi(static_cast<std::size_t>(nel), 0.0);
    for (i64 p = 0; p < nph; ++p) {
      const bool a = below[p] == 1;
      const bool b = above[p] == 1;
      if (!a && !b) continue;
      for (i64 i = 0; i < nel; ++i) {
        const double c = fr[p] * loadr(iv[hvol::kInterfacePhaseX] + p * nel + i, iw);
        // A phase found on both sides has no side of its own, so half goes to each.
        if (a && b) {
          lo[i] += 0.5 * c;
          hi[i] += 0.5 * c;
        } else if (a) {
          lo[i] += c;
        } else {
          hi[i] += c;
        }
      }
    }
    double sum = 0.0;
    for (i64 i = 0; i < nel; ++i) sum += lo[i] + hi[i];
    for (i64 i = 0; i < nel; ++i) {
      lo[i] = sum != 0.0 ? lo[i] / sum : 0.0;
      hi[i] = sum != 0.0 ? hi[i] / sum : 0.0;
    }
    Split out;
    const Reals moles = hom_load_reals(iw, iv[hvol::kMoles], nel);
    out.lower_moles.assign(static_cast<std::size_t>(nel), 0.0);
    out.upper_moles.assign(static_cast<std::size_t>(nel), 0.0);
    for (i64 i = 0; i < nel; ++i) {
      // An element found in neither part keeps 0 in both. Otherwise its moles are divided in the
      // ratio lo to hi: 2 moles with lo = 0.1 and hi = 0.3 give 0.5 and 1.5.
      if (lo[i] + hi[i] == 0.0) continue;
      out.lower_moles[i] = moles[i] * lo[i] / (lo[i] + hi[i]);
      out.upper_moles[i] = moles[i] * hi[i] / (lo[i] + hi[i]);
    }
    const double sl = subst_sum(lo, subst);
    const double sh = subst_sum(hi, subst);
    out.lower_share = sl + sh != 0.0 ? sl / (sl + sh) : 0.0;
    return out;
  };
  // The middle subregion's phases are above the interface in j and below it in s. Its matter is
  // therefore the upper part of j, the whole of m and the lower part of s.
  const Split js = split(jv, set_a, set_b);
  const Split ss = split(sv, set_b, set_c);
  const Reals s_moles = hom_load_reals(iw, sv[hvol::kMoles], nel);
  const Reals& s_rb = ss.lower_moles;

  const HomVolumeSpan jspan = hom_volume_span(iw, j);
  const HomVolumeSpan sspan = hom_volume_span(iw, s);
  // The lower part's share of substitutional matter fixes where the interface sits inside its
  // volume; a share of 0.25 puts it a quarter of the width above the lower edge.
  const double xj = jspan.lo + js.lower_share * jspan.width();
  const double xs = sspan.lo + ss.lower_share * sspan.width();
  // Cut points for three equal widths: interfaces at 1 and 4 give 2 and 3.
  const double p1 = xj + (xs - xj) / 3.0;
  const double p2 = xj + 2.0 * (xs - xj) / 3.0;
  const i64 geometry = root[hroot::kGeometry];
  const Reals m_moles = hom_load_reals(iw, mv[hvol::kMoles], nel);
  const double sum_j = subst_sum(js.upper_moles, subst);
  const double sum_m = subst_sum(m_moles, subst);
  const double sum_s = subst_sum(s_rb, subst);
  // Slab sizes are compared directly with substitutional moles. A positive deviation means that
  // the slab is larger than the matter it holds, a negative one that there is a surplus.
  const double dj = hom_slab_size(xj, p1, geometry, false) - sum_j;
  const double dm = hom_slab_size(p1, p2, geometry, false) - sum_m;
  const double ds = hom_slab_size(p2, xs, geometry, false) - sum_s;
  // Small mismatches are left alone: with 3 moles in total and an accuracy factor of 0.01, nothing
  // moves while the absolute deviations add up to less than 0.03.
  if ((sum_j + sum_m + sum_s) * settings[hgrid::kAccuracyFactor] > std::abs(dj) + std::abs(dm) + std::abs(ds))
    return;

  const Reals um = hom_load_reals(iw, mv[hvol::kUFractions], nel);
  // o is what m receives from j and q what it receives from s, per element; negative entries flow
  // out of m.
  Reals o(static_cast<std::size_t>(nel), 0.0), q(static_cast<std::size_t>(nel), 0.0);
  // Called when m has a surplus (dm < 0). It finds how much of composition c the surplus can
  // supply before the scarcest element runs out. For um = {0.6, 0.4}, dm = -0.1 and c = {0.5, 0.5}
  // the candidates are 0.12 and 0.08, so k = 0.08.
  auto smallest = [&](double scale, const Reals& c) {
    double k = 0.0;
    for (i64 i = 0; i < nel; ++i) {
      const double r = -scale * um[i] * dm / c[i];
      if (i == 0 || r < k) k = r;
    }
    return k;
  };
  // The signs select which parts give and which receive. A zero deviation, or three deviations of
  // one sign, matches no branch and leaves the moles untouched.
  const bool jp = dj > 0.0, jn = dj < 0.0, mp = dm > 0.0, mn = dm < 0.0, sp = ds > 0.0, sn = ds < 0.0;
  if (jp && mp && sn) {
    for (i64 i = 0; i < nel; ++i) q[i] = -cs_raw[i] * ds;
  } else if (jp && mn && sn) {
    const double k = smallest(1.0, cj);
    for (i64 i = 0; i < nel; ++i) {
      q[i] = -cs_raw[i] * ds;
      o[i] = -k * cj[i];
    }
  } else if (jp && mn && sp) {
    // Both neighbours draw on m, so each may use half of its surplus.
    const double k = smallest(0.5, cj);
    const double k2 = smallest(0.5, cs);
    for (i64 i = 0; i < nel; ++i) {
      o[i] = -k * cj[i];
      q[i] = -k2 * cs[i];
    }
  } else if (jn && mn && sp) {
    const double k = smallest(1.0, cs);
    for (i64 i = 0; i < nel; ++i) {
      o[i] = -cj_raw[i] * dj;
      q[i] = -k * cs[i];
    }
  } else if (jn && mp && sp) {
    for (i64 i = 0; i < nel; ++i) o[i] = -cj_raw[i] * dj;
  } else if (jn && mp && sn) {
    for (i64 i = 0; i < nel; ++i) {
      o[i] = -cj_raw[i] * dj;
      q[i] = -cs_raw[i] * ds;
    }
  } else {
    return;
  }
  // The same o and q are subtracted from one volume and added to another, which conserves every
  // element over the three volumes.
  Reals jm = hom_load_reals(iw, jv[hvol::kMoles], nel);
  Reals mm = m_moles;
  Reals sm = s_moles;
  for (i64 i = 0; i < nel; ++i) {
    jm[i] -= o[i];
    mm[i] += o[i] + q[i];
    sm[i] -= q[i];
  }
  hom_store_reals(iw, jv[hvol::kMoles], jm);
  hom_store_reals(iw, mv[hvol::kMoles], mm);
  hom_store_reals(iw, sv[hvol::kMoles], sm);
  mrxgridupdate_10(iw, system_at, j, m, s);
}

// Reshapes a single-volume subregion if there is one after the first interface, then visits the
// interface volumes in order and moves matter through those that are off balance. Each trial step
// is stored, evaluated, and either kept or undone. A fatal error returns at once, leaving the
// changes made so far.
void mrxgridupdate_corrintlfi(i64 root_at, i64 cell, double factor, Ws iw, Ws rova3, Ws rez,
                              Ws scratch, double* work, i64& error) {
  const RecordView<HomRootRecord> root(iw, root_at);
  const i64 system_at = root[hroot::kSystemRecord];
  const RecordView<HomSystemRecord> system(iw, system_at);
  const RecordView<HomGridSettings> settings(iw, root[hroot::kGridSettings]);
  const RecordView<HomCellGeometryRecord> geom(iw, RecordView<HomCellRecord>(iw, cell)[hcell::kGeometry]);
  const RecordView<HomCellGridRecord> grid(iw, geom[hcellgeom::kGrid]);
  const i64 nel = system[hsys::kElements];
  const i64 nph = system[hsys::kPairs];
  const i64* subst = iw.at(system[hsys::kSubstitutional]);
  const i64 first = grid[hcellgrid::kFirstVolume];
  if (first <= 0) return;
  // The property evaluation works beyond the blocks this routine keeps.
  double* saved = work;
  // The first 8 nel reals hold the saved moles of three volumes, then x, y, low, up and shared.
  // The evaluation must not overwrite the saved moles, since they are needed to undo a step after
  // it has run.
  double* props = work + 8 * nel + 2 * nph;

  // Keeps an error code the caller has already set and otherwise sets 1.
  auto failed = [&](const char* message) {
    hom_say(message);
    if (error == 0) error = 1;
  };

  // 1. A subregion of one volume right after the cell's first interface.
  for (const i64 jv : chain<HomVolumeRecord>(iw, first)) {
    if (region_of(iw, jv) > 0) continue;
    // The pattern sought is interface, ordinary volume, interface. Links are checked before they
    // are followed.
    const i64 m = VolumeView(iw, jv)[hvol::kNext];
    const i64 s = m > 0 ? i64(VolumeView(iw, m)[hvol::kNext]) : 0;
    if (m > 0 && s > 0 && region_of(iw, m) > 0 && region_of(iw, s) <= 0) {
      mrxgridupdate_hotfix(m, cell, root_at, iw, work);
      // The reshaping changed the moles, so coordinates come first and then the properties of both
      // interface volumes.
      mrxgridupdate_coord(root_at, cell, iw, work);
      Properties p = properties(root_at, cell, jv, iw, rova3, scratch, rez, props);
      if (p.error != 0) return (void)(error = p.error, failed("ERROR CORRECTING INTERFACE 1"));
      p = properties(root_at, cell, s, iw, rova3, scratch, rez, props);
      if (p.error != 0) return (void)(error = p.error, failed("ERROR CORRECTING INTERFACE 2"));
    }
    // The search ends at the first interface volume, whether or not it was reshaped.
    break;
  }

  // 2. The cell length.
  i64 last = first;
  for (const i64 v : chain<HomVolumeRecord>(iw, first)) last = v;
  // From the cell's starting coordinate to the upper edge of its last volume.
  const double length = hom_volume_span(iw, last).hi - double(geom[hcellgeom::kCoordinate]);
  const double thin = settings[hgrid::kThinLimit];

  // 3. Every interface volume in order.
  for (const i64 u : chain<HomVolumeRecord>(iw, first)) {
    const VolumeView uv(iw, u);
    if (uv[hvol::kRegion] > 0) continue;
    const i64 prev = uv[hvol::kPrevious];
    const i64 next = uv[hvol::kNext];
    if (prev <= 0 || next <= 0) continue;
    Properties p = properties(root_at, cell, u, iw, rova3, scratch, rez, props);
    if (p.error != 0) {
      // A failure with a non-zero status skips this interface and goes on to the next.
      if (p.status == 0) return (void)(error = p.error, failed("ERROR CORRECTING INTERFACE 3"));
      continue;
    }
    if (uv[hvol::kInterfacePhaseWork] == 0) return failed("ERROR. NO IDEAL PHASE FRACTION DATA");
    const i64 ra = hom_subregion_numbered(iw, grid[hcellgrid::kFirstSubregion], region_of(iw, prev));
    const i64 rb = hom_subregion_numbered(iw, grid[hcellgrid::kFirstSubregion], region_of(iw, next));
    double ia = 0.0, ib = 0.0, fa = 0.0, fb = 0.0;
    // A subregion that is not found gives a null set, which is tested below before side_shares
    // reads it.
    const i64* set_a = ra > 0 ? iw.at(SubregionView(iw, ra)[hsubregion::kPhasesPresent]) : nullptr;
    const i64* set_b = rb > 0 ? iw.at(SubregionView(iw, rb)[hsubregion::kPhasesPresent]) : nullptr;
    if (nph < 1 || set_a == nullptr || set_b == nullptr ||
        !side_shares(iw, uv[hvol::kInterfacePhaseWork], nph, set_a, set_b, ia, ib) ||
        !side_shares(iw, uv[hvol::kInterfaceFractions], nph, set_a, set_b, fa, fb))
      return failed("ERROR. ZERO VOLUME FRACTIONS AT PHASE INTERFACE.");

    // 4. Which side grows, unless its neighbour is a thin end volume.
    i64 direction = 0;
    // With factor 2.0, an ideal share of 0.5 and an actual share of 0.2, 0.5 > 0.4 holds and the
    // lower side grows. If its neighbour is too thin to give matter, the interface is left as it
    // is.
    if (ia > factor * fa) {
      if (!thin_end_volume(iw, prev, true, length, thin)) direction = 1;
    } else if (ib > factor * fb) {
      if (!thin_end_volume(iw, next, false, length, thin)) direction = -1;
    }
    if (direction == 0) continue;

    // 5.-6. Steps until the growing side is no longer short.
    i64 counter = 0;
    // Base fraction for a step; halved after each step that has to be undone.
    double f = 0.1;
    for (;;) {
      const VolumeView pv(iw, prev);
      const VolumeView nv(iw, next);
      // Copied on each pass, so an undo goes back one step and keeps the earlier successful ones.
      for (const auto& [k, v] : {std::pair{0, prev}, std::pair{1, u}, std::pair{2, next}})
        loadrn(nel, iw.at(VolumeView(iw, v)[hvol::kMoles]), saved + k * nel);
      double* x = saved + 3 * nel;
      double* y = saved + 4 * nel;
      double s_low = 0.0, s_up = 0.0;
      mrxgridupdate_7(nel, nph, set_a, set_b, iw, u, subst, uv[hvol::kTotalMoles], s_low, s_up, x,
                      y, saved + 5 * nel, saved + 6 * nel, saved + 7 * nel);
      const double a_low = shared_area(iw, u, prev);
      const double a_up = shared_area(iw, u, next);
      double a = 1.0;
      double t1 = 0.0, t2 = 0.0;
      // In both directions t1 and t2 keep the ratio of the two face areas. The step is halved
      // until neither amount exceeds half the total moles of the volume it leaves.
      for (i64 halvings = 0; halvings < 200; ++halvings) {
        if (direction > 0) {
          const double vp = pv[hvol::kSize];
          // With equal areas the smaller of the two sizes sets the step: vp = 0.3, s_up = 0.5 and
          // f = 0.1 give t1 = t2 = 0.03.
          if (a_up * s_up > a_low * vp) {
            t1 = a * f * vp;
            t2 = (a_up / a_low) * t1;
          } else {
            t2 = a * f * s_up;
            t1 = (a_low / a_up) * t2;
          }
          if (!(t1 > 0.5 * double(pv[hvol::kTotalMoles]) || t2 > 0.5 * double(uv[hvol::kTotalMoles]))) break;
        } else {
          const double vn = nv[hvol::kSize];
          if (s_low * a_low > vn * a_up) {
            t2 = a * f * vn;
            t1 = (a_low / a_up) * t2;
          } else {
            t1 = a * f * s_low;
            t2 = (a_up / a_low) * t1;
          }
          if (!(t1 > 0.5 * double(uv[hvol::kTotalMoles]) || t2 > 0.5 * double(nv[hvol::kTotalMoles]))) break;
        }
        a *= 0.5;
      }
      Reals mp = hom_load_reals(iw, pv[hvol::kMoles], nel);
      Reals mu = hom_load_reals(iw, uv[hvol::kMoles], nel);
      Reals mn = hom_load_reals(iw, nv[hvol::kMoles], nel);
      const Reals up = hom_load_reals(iw, pv[hvol::kUFractions], nel);
      const Reals un = hom_load_reals(iw, nv[hvol::kUFractions], nel);
      mrxgridupdate_8(direction, nel, t1, t2, up.data(), x, y, un.data(), mp.data(), mu.data(), mn.data());
      hom_store_reals(iw, pv[hvol::kMoles], mp);
      hom_store_reals(iw, uv[hvol::kMoles], mu);
      hom_store_reals(iw, nv[hvol::kMoles], mn);
      // The evaluation that follows must see totals and fractions that match the new moles.
      mrxgridupdate_10(iw, system_at, prev, u, next);
      p = properties(root_at, cell, u, iw, rova3, scratch, rez, props);
      if (p.error != 0 && p.status == 0) return (void)(error = p.error, failed("ERROR CORRECTING INTERFACE 4"));

      // The actual shares are read again after the step, while the ideal shares ia and ib stay as
      // they were before the first one.
      side_shares(iw, uv[hvol::kInterfaceFractions], nph, set_a, set_b, fa, fb);
      // A step counts as successful when both sides still have a phase of their own. Coordinates
      // are updated at this point and not before, so undoing a step needs no coordinate change.
      if (fa != 0.0 && fb != 0.0) {
        mrxgridupdate_coord(root_at, cell, iw, work);
        // Bounds the work: at most four successful steps are made even if the side is still short.
        if (counter >= 3) break;
        ++counter;
        const bool short_side = direction > 0 ? ia > factor * fa : ib > factor * fb;
        if (!short_side) break;
        continue;
      }
      // One side has vanished, so the moles go back first and the derived amounts are then rebuilt
      // from them.
      mrxgridupdate_9(nel, saved, iw, prev, u, next);
      mrxgridupdate_10(iw, system_at, prev, u, next);
      f *= 0.5;
      ++counter;
      // Retries use f = 0.05 and then 0.025. After that the restored state is kept, and its
      // properties are evaluated again because the last evaluation belonged to the rejected step.
      if (counter < 3) continue;
      p = properties(root_at, cell, u, iw, rova3, scratch, rez, props);
      if (p.error != 0) return (void)(error = p.error, failed("ERROR ADJUSTING INTERFACE"));
      break;
    }
  }
}

}  // namespace vn
