// Configurational entropy: ideal mixing per sublattice and Flory-Huggins.

#include "rez/gibbs/configurational_entropy.hpp"

#include <cmath>

#include "rez/gibbs/parameter_summation.hpp"
#include "rez/gibbs/summation_record.hpp"
#include "rez/data/data.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/packed_text.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"

namespace vn {

// gsqent keeps the ideal as / y terms of non-ideal phases here as well as in the pair array.
Gsq9Block gsq9;

namespace {

// Property type of a polymer constituent's segment volume.
constexpr i64 kSegmentVolumeType = 11;

// The relative site numbers of the first sublattices for the disordered
// part of a partitioned phase, once sublattice s (of ns) is counted; a
// holds the site numbers of sublattices 1-4.
void record_site_numbers(i64 s, i64 ns, i64 k, const double* a) {
  // Called only for sublattices before the last. With three sublattices the first two are scaled
  // by their own sum and the third is left out: sites 1, 1, 2 give 0.5 and 0.5.
  if (s == 1) {
    storr1(gzdis.site_ratio[1], a[1]);
    gzdis.first_sublattice_constituents = k;
  } else if (s == 2) {
    if (ns == 3) {
      storr1(gzdis.site_ratio[1], a[1] / (a[1] + a[2]));
      storr1(gzdis.site_ratio[2], a[2] / (a[1] + a[2]));
    } else {
      storr1(gzdis.site_ratio[2], a[2]);
    }
  } else if (s == 3) {
    storr1(gzdis.site_ratio[3], a[3]);
  } else if (s == 4) {
    const double sum = a[1] + a[2] + a[3] + a[4];
    for (i64 i = 1; i <= 4; ++i) storr1(gzdis.site_ratio[i], a[i] / sum);
  }
}

// After the last sublattice: two or four sublattices keep their site
// numbers as fractions of their sum.
void normalise_site_numbers(i64 ns, const double* a) {
  // The last sublattice never reaches record_site_numbers, so two or four need this final step:
  // sites 3 and 1 become 0.75 and 0.25. Three or five were already scaled there.
  if (ns == 2) {
    for (i64 i = 1; i <= 2; ++i) storr1(gzdis.site_ratio[i], a[i] / (a[1] + a[2]));
  } else if (ns == 4) {
    const double sum = a[1] + a[2] + a[3] + a[4];
    for (i64 i = 1; i <= 4; ++i) storr1(gzdis.site_ratio[i], a[i] / sum);
  }
}

}  // namespace

// Sums a * y ln y over the sublattices as G/RT, with first and second derivatives. The sum does
// not depend on temperature, so dividing by T gives the temperature derivative.
void gsqent(i64 lokph, i64 ics, Ws w) {
  const i64 sub = w[lokph + phw::kSublattices];
  const i64 ns = w[sub];
  const bool ideal = testb(phase_bit::kIdeal, w.at(lokph + phw::kBits));
  const double t = rez508.tp[0];
  gsq5.sublattices = ns;
  double total = 0.0;
  i64 k = 0;
  double a[5] = {0.0, 0.0, 0.0, 0.0, 0.0};
  for (i64 s = 1; s <= ns; ++s) {
    const double as = loadr(sub + sublw::sites(ns, s), w);
    if (s <= 4) a[s] = as;
    for (const i64 con : chain(w, w[sub + sublw::first_constituent(s)])) {
      // A negative work word leaves the constituent out, and k does not advance, so the numbering
      // stays dense.
      if (w[con + conw::kWork] < 0) continue;
      ++k;
      if (recording_summation()) record_entropy_fraction(as, constitution::fraction_word(con, ics));
      // Non-ideal phases store constituent pairs and so have their own limit; the second limit
      // holds for ideal phases too.
      if ((k > kInteractionConstituents && !ideal) || k > kResultConstituents) {
        st2err(1333, "GSQENT", "Too many constituent of non-ideal phase");
        return;
      }
      const double y = entropy_fraction(loadr(constitution::fraction_word(con, ics), w));
      const double log_y = std::log(y);
      const double l = 1.0 + log_y;
      gsq1(k, 1, 1) = as * l;
      gsq1(k, 1, 2) = as * l / t;
      total += as * y * log_y;
      // An ideal phase has only diagonal second derivatives, stored directly by k; otherwise they
      // go to the packed pair position.
      if (ideal) {
        gsq2(k, 1) = as / y;
      } else {
        gsq2(result_pair(k, k), 1) = as / y;
        gsq9.ideal_diagonal(k) = as / y;
      }
    }
    // The ends are cumulative: sublattices of 2 and 3 constituents give 2 and 5. This must precede
    // the break, or the last sublattice would have no end.
    if (s <= kMaxResultSublattices) gsq5.end(s) = k;
    if (s == ns) break;
    record_site_numbers(s, ns, k, a);
  }
  normalise_site_numbers(ns, a);
  if (!ideal && k != gsq5.count) {
    st2err(1333, "GSQENT", "GSQENT, fatal error for constituents");
    return;
  }
  gsq0(1, 1) = total;
  gsq0(1, 2) = total / t;
}

// Gives the same sum as gsqent without derivatives. It still sets the sublattice ends and site
// ratios, and checks the count for ideal phases too.
void gsqent1(i64 lokph, i64 ics, Ws w) {
  const i64 sub = w[lokph + phw::kSublattices];
  const i64 ns = w[sub];
  gsq5.sublattices = ns;
  double total = 0.0;
  i64 k = 0;
  double a[5] = {0.0, 0.0, 0.0, 0.0, 0.0};
  for (i64 s = 1; s <= ns; ++s) {
    const double as = loadr(sub + sublw::sites(ns, s), w);
    if (s <= 4) a[s] = as;
    double sum = 0.0;
    for (const i64 con : chain(w, w[sub + sublw::first_constituent(s)])) {
      if (w[con + conw::kWork] < 0) continue;
      ++k;
      const double y = entropy_fraction(loadr(constitution::fraction_word(con, ics), w));
      sum += y * std::log(y);
    }
    total += as * sum;
    if (s <= kMaxResultSublattices) gsq5.end(s) = k;
    if (s < ns) record_site_numbers(s, ns, k, a);
  }
  normalise_site_numbers(ns, a);
  if (k != gsq5.count) {
    // The numbering of the phase does not match its constituents: the
    // counts are written and the calculation is abandoned.
    const i64 unit = output_unit();
    unit_write_line(unit, concat({" Phase ", trim_blanks(loadc(24, w.at(lokph)))}));
    write_list(unit, {k, gsq5.count});
    st2err(1333, "GSQENT1", "GSQENT1");
    return;
  }
  gsq0(1, 1) = total;
}

// Flory-Huggins mixing for one sublattice: sums y ln phi, where phi is the volume fraction from
// the segment volumes. The caller's vv receives those volumes and must have room for every listed
// constituent; vsum is set only on success.
void gzpent(i64 lokph, i64 ics, i64 /*model*/, double* vv, double& vsum, Ws w) {
  const i64 sub = w[lokph + phw::kSublattices];
  const i64 ns = w[sub];
  const double t = rez508.tp[0];
  gsq5.sublattices = ns;
  if (ns > 1) {
    st2err(1362, "GZPENT", "POLYMER LIQUIDS ONLY ONE SUBLATTICE");
    return;
  }
  static double yy[kInteractionConstituents];
  static double fs[6];
  double v = 0.0;
  i64 k = 0;
  i64 em = w[lokph + phw::kEndMembers];
  for (const i64 con : chain(w, w[sub + sublw::first_constituent(1)])) {
    if (w[con + conw::kWork] < 0) continue;
    if (k >= kInteractionConstituents) {
      st2err(1142, "GZQALL", "TOO MANY CONSTITUENTS");
      return;
    }
    ++k;
    const double y =
        std::fmax(kSmallestEntropyFraction, loadr(constitution::fraction_word(con, ics), w));
    yy[k - 1] = y;
    // End members are followed in step with the listed constituents, so the k-th record must
    // belong to the k-th of them.
    if (k > 1) em = em > 0 ? w[em] : 0;
    if (em <= 0) {
      st2err(1363, "GZPENT", "POLYMER LIQUID ERROR 2");
      return;
    }
    // There is no default volume: a constituent without this property stops the calculation with
    // error 1363.
    const i64 pr = find_in_chain(w, w[em + emw::kProperties],
                                 [&](i64 p) { return w[p + prw::kType] == kSegmentVolumeType; });
    if (pr <= 0) {
      st2err(1363, "GZPENT", "POLYMER LIQUID ERROR 3");
      return;
    }
    i64 f = w[pr + prw::kFunctions];
    gsrsel(f, w);
    gzefun(f, gsq7.stamp, gsq7.request_bits, rez508.tp, fs, w);
    if (error_pending()) return;
    vv[k - 1] = fs[0];
    v += y * fs[0];
  }
  double total = 0.0;
  for (i64 i = 1; i <= k; ++i) {
    // Fractions 0.9 and 0.1 with volumes 1 and 9 give v = 1.8 and phi = 0.5 for both, so the total
    // is ln 0.5. Equal volumes give phi = y, which is ideal mixing.
    const double phi = vv[i - 1] * yy[i - 1] / v;
    const double l = 1.0 + std::log(phi);
    gsq1(i, 1, 1) = l;
    gsq1(i, 1, 2) = l / t;
    total += yy[i - 1] * std::log(phi);
    gsq2(result_pair(i, i), 1) = 1.0 / yy[i - 1];
  }
  gsq5.end(1) = k;
  if (k != gsq5.count) {
    st2err(1363, "GZPENT", "GZPENT");
    return;
  }
  for (i64 j = 1; j <= k; ++j) {
    for (i64 i = 1; i <= j; ++i) gsq2(result_pair(i, j), 1) += vv[i - 1] * vv[j - 1] / (v * v);
  }
  // Raising y_i also raises v and so lowers each phi; with fractions summing to one, this adds
  // -v_i/v to the first derivative.
  for (i64 i = 1; i <= k; ++i) gsq1(i, 1, 1) -= vv[i - 1] / v;
  gsq0(1, 1) = total;
  gsq0(1, 2) = total / t;
  vsum = v;
}

}  // namespace vn
