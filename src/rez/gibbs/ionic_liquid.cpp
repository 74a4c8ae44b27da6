// The ionic two-sublattice liquid: constituent classes, the site numbers P
// and Q, its configurational entropy with exact derivatives, and the
// combination of the cation-anion group with the vacancy and neutral group,
// which counts per Q sites.

#include "rez/gibbs/ionic_liquid.hpp"

#include <cmath>
#include <string_view>

#include "rez/gibbs/gibbs.hpp"
#include "rez/data/data.hpp"
#include "support/error_state.hpp"
#include "support/packed_text.hpp"
#include "support/record_chain.hpp"
#include "support/workspace.hpp"

namespace vn {

Gzlyt1Block gzlyt1;
Gzlyt2Block gzlyt2;

namespace {

constexpr i64 kMaxConstituents = 200;
constexpr double kFloor = 1.0e-30;

// What the walk found: the cation count and the entropy sums of the two
// sublattices.
struct Walk {
  i64 n = 0;
  i64 nc = 0;
  double q = 0.0;   // Q: the cation charge
  double r = 0.0;   // the anion charge
  double s1 = 0.0;  // sum of y ln y over the cations
  double s2 = 0.0;  // and over sublattice 2
  bool ok = true;
};

// Walks the two sublattices of phase record rec, numbering the
// constituents and loading charges (and, with entropy, fractions and
// 1 + ln y). Stops with error 1234 above 200 constituents.
Walk walk_constituents(i64 rec, i64 ics, bool entropy, std::string_view routine, Ws w) {
  Walk k;
  gzlyt1.vacancy = 0;
  gzlyt1.first_neutral = 0;
  gzlyt2.vacancy_fraction = 0.0;
  const i64 sub = w[rec + phw::kSublattices];
  gsq5.sublattices = w[sub];
  const bool derivatives = entropy && !is_true(gzfast.values_only);
  for (i64 s = 1; s <= 2; ++s) {
    for (const i64 con : chain(w, w[sub + sublw::first_constituent(s)])) {
      const i64 sp = w[con + conw::kSpecies];
      if (testb(species_bit::kSuspended, w.at(sp + speciesw::kStatus))) {
        w[con + conw::kWork] = -1;
        continue;
      }
      if (++k.n > kMaxConstituents) {
        st2err(1234, routine, "TOO MANY CONSTITUENTS");
        k.ok = false;
        return k;
      }
      w[con + conw::kWork] = k.n;
      gsq5.species(k.n) = w[sp + speciesw::kIndex];
      double y = loadr(constitution::fraction_word(con, ics), w);
      if (y < kFloor) y = kFloor;
      const double q = loadr(sp + speciesw::kCharge, w);
      gzlyt2.charge[k.n] = q;
      const double yln = entropy ? y * std::log(y) : 0.0;
      if (entropy) {
        gzlyt2.fraction[k.n] = y;
        if (derivatives) gsq1(k.n, 1, 1) = 1.0 + std::log(y);
      }
      if (s == 1) {
        k.q += q * y;
        k.s1 += yln;
      } else {
        k.r -= q * y;
        k.s2 += yln;
        if (testb(species_bit::kVacancy, w.at(sp + speciesw::kStatus))) {
          gzlyt2.vacancy_fraction = y;
          gzlyt1.vacancy = k.n;
        } else if (std::fabs(q - 1.0e-10) < 2.0e-10 && gzlyt1.first_neutral == 0) {
          gzlyt1.first_neutral = k.n;
        }
      }
    }
    if (s == 1) {
      gsq5.end(1) = k.n;
      k.nc = k.n;
    }
  }
  gsq5.count = k.n;
  gsq5.end(2) = k.n;
  const double p = k.q * gzlyt2.vacancy_fraction + k.r;
  if (gzlyt1.vacancy > 0) {
    gzlyt1.first_neutral = gzlyt1.vacancy;
  } else {
    gzlyt1.vacancy = k.n + 1;
    if (gzlyt1.first_neutral == 0) gzlyt1.first_neutral = k.n + 1;
  }
  gzlyt2.sites_p = p;
  gzlyt2.sites_q = k.q;
  const i64 ns = w[sub];
  storr(sub + sublw::sites(ns, 1), w, p);
  storr(sub + sublw::sites(ns, 2), w, k.q);
  return k;
}

}  // namespace

void gslyt2(i64 lokph, i64 ics, Ws w) {
  const Walk k = walk_constituents(lokph, ics, true, "GSLYT2", w);
  if (!k.ok) return;
  const double p = gzlyt2.sites_p;
  const double q = gzlyt2.sites_q;
  const double yva = gzlyt2.vacancy_fraction;
  const double t = rez508.tp[0];
  const double g = p * k.s1 + q * k.s2;
  gsq0(1, 1) = g;
  gsq0(1, 2) = g / t;
  if (is_true(gzfast.values_only)) return;
  const bool second = !is_true(gzfast.no_second_derivatives);
  const i64 n = k.n;
  const i64 vac = gzlyt1.vacancy;
  const i64 neutral = gzlyt1.first_neutral;
  auto charge = [](i64 i) { return gzlyt2.charge[i]; };
  auto l = [](i64 i) { return gsq1(i, 1, 1); };  // 1 + ln y until overwritten
  for (i64 i = 1; i <= k.nc; ++i) {
    const double qi = charge(i);
    if (second) {
      // The pairs of cation i use 1 + ln y of every constituent: they come
      // before its own first derivative is overwritten.
      for (i64 j = i; j <= n; ++j) {
        double v = 0.0;
        if (j == i) {
          v = p / gzlyt2.fraction[i] + 2.0 * yva * qi * l(i);
        } else if (j <= k.nc) {
          v = yva * (qi * l(j) + charge(j) * l(i));
        } else if (j < neutral) {
          v = qi * l(j) - charge(j) * l(i);
        } else if (j == vac) {
          v = qi * (k.s1 + l(vac)) + q * l(i);
        } else {
          v = qi * l(j);
        }
        gsq2(result_pair(i, j), 1) = v;
      }
      gsq9.ideal_diagonal(i) = gsq2(result_pair(i, i), 1);
    }
    gsq1(i, 1, 1) = p * l(i) + qi * (yva * k.s1 + k.s2);
  }
  for (i64 j = k.nc + 1; j <= n; ++j) {
    if (second) {
      gsq2(result_pair(j, j), 1) = q / gzlyt2.fraction[j];
      gsq9.ideal_diagonal(j) = q / gzlyt2.fraction[j];
    }
    if (j < neutral) {
      gsq1(j, 1, 1) = q * l(j) - charge(j) * k.s1;
    } else if (j == vac) {
      gsq1(j, 1, 1) = q * (k.s1 + l(j));
    } else {
      gsq1(j, 1, 1) = q * l(j);
    }
  }
  for (i64 i = 1; i <= n; ++i) gsq1(i, 1, 2) = gsq1(i, 1, 1) / t;
}

void calc_ionic_liquid_common_blocks(i64 iph, i64 ics, Ws w) {
  i64 rec = 0;
  ixind(iph, rezh::kPhaseTable, rec, w);
  if (error_pending()) return;
  walk_constituents(rec, ics, false, "CALC_IONIC_LIQUID_COMMON_BLOCKS", w);
}

void gslyt4(i64 /*lokph*/, Ws /*w*/) {
  const i64 n = gsq5.count;
  if (gzlyt1.vacancy == n + 1 && gzlyt1.first_neutral == n + 1) return;
  const i64 nc = gsq5.end(1);
  const double q = gzlyt2.sites_q;
  auto c = [&](i64 i) { return i <= nc ? gzlyt2.charge[i] : 0.0; };
  const SavedResults& saved = gzlyt3;
  bool extensive[kPropertySlots + 1] = {};
  for (i64 k = 1; k <= kPropertySlots; ++k) extensive[k] = isextensiveproperty(k);
  const bool first = !is_true(gzfast.values_only);
  const bool second = first && !is_true(gzfast.no_second_derivatives);
  // Pairs first, then the first derivatives, then the values: each step
  // reads current values that a later step overwrites.
  if (second) {
    for (i64 j = 1; j <= n; ++j) {
      for (i64 i = 1; i <= j; ++i) {
        const i64 b = result_pair(i, j);
        for (i64 k = 1; k <= kPropertySlots; ++k) {
          const double s = saved.q2[(b - 1) * kPropertySlots + (k - 1)];
          if (extensive[k]) {
            gsq2(b, k) = s + q * gsq2(b, k) + c(i) * gsq1(j, k, 1) + c(j) * gsq1(i, k, 1);
          } else {
            gsq2(b, k) = s + gsq2(b, k);
          }
        }
      }
    }
  }
  if (first) {
    const i64 slot0[3] = {1, 2, 4};
    for (i64 i = 1; i <= n; ++i) {
      for (i64 k = 1; k <= kPropertySlots; ++k) {
        for (i64 d = 1; d <= 3; ++d) {
          const double s = saved.q1[((i - 1) * kPropertySlots + (k - 1)) * 3 + (d - 1)];
          if (extensive[k]) {
            gsq1(i, k, d) = s + q * gsq1(i, k, d) + c(i) * gsq0(k, slot0[d - 1]);
          } else {
            gsq1(i, k, d) = s + gsq1(i, k, d);
          }
        }
      }
    }
  }
  for (i64 k = 1; k <= kPropertySlots; ++k) {
    for (i64 d = 1; d <= 6; ++d) {
      const double s = saved.q0[(k - 1) * 6 + (d - 1)];
      gsq0(k, d) = extensive[k] ? s + q * gsq0(k, d) : s + gsq0(k, d);
    }
  }
}

}  // namespace vn
