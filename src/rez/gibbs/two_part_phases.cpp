// Two-part phases: the maps from the ordered constituents to those of the
// disordered part with their derivative factors, the disordered part added
// F times (extensive properties) or once (the others), the disordered
// fractions, and the scaling of the magnetic term by F.
//
// With an interstitial sublattice the substitutional fractions are averaged
// over the substitutional sites only (the ordered phase's sites less the
// interstitial ones, F g_1), and the interstitial fractions are taken one
// to one, so that x and F describe the same formula unit.

#include "rez/gibbs/two_part_phases.hpp"

#include "rez/gibbs/disordered_part_sums.hpp"
#include "rez/data/data.hpp"
#include "support/error_state.hpp"
#include "support/record_chain.hpp"
#include "support/workspace.hpp"

namespace vn {

Gzi2p1Block gzi2p1;
Gzi2p2Block gzi2p2;
Gzi2p3Block gzi2p3;

namespace {

// The disordered part of ordered phase lop (0 without a cross record).
i64 disordered_part(i64 lop, Ws w) {
  const i64 cross = w[lop + phw::kDisorderLink];
  return cross > 0 ? w[cross + crossw::kDisordered] : 0;
}

// The substitutional sites of the ordered phase (all but an interstitial
// sublattice that maps onto the disordered part's second).
double substitutional_sites(i64 lop, i64 ldp, Ws w) {
  const i64 so = phase_sublattices(lop, w);
  return phase_sublattices(ldp, w) == 2 ? phase_sites(lop, w) - sublattice_sites(lop, so, w)
                                        : phase_sites(lop, w);
}

bool too_many_sublattices(i64 ldp, Ws w) {
  if (phase_sublattices(ldp, w) <= 2) return false;
  st2err(1235, "GZ2PHK", "Not implemented yet");
  return true;
}

}  // namespace

void gz2phk(i64 lokph, Ws w) {
  const i64 ldp = disordered_part(lokph, w);
  if (ldp <= 0) {
    st2err(1170, "GZ2PHK", "NO CROSS RECORD");
    return;
  }
  if (too_many_sublattices(ldp, w)) return;
  const i64 so = phase_sublattices(lokph, w);
  const i64 sd = phase_sublattices(ldp, w);
  const double g1 = sublattice_sites(ldp, 1, w);
  gzi2p2.factor = substitutional_sites(lokph, ldp, w) / g1;
  for (i64& v : gzi2p1.w) v = 0;
  // Disordered sublattice 1 against the substitutional sublattices, and
  // sublattice 2 (interstitial) against the ordered phase's last one.
  for (i64 ds = 1; ds <= sd; ++ds) {
    const i64 from = ds == 1 ? 1 : so;
    const i64 to = ds == 1 ? so - sd + 1 : so;
    for (const i64 dc : chain(w, sublattice_first(ldp, ds, w))) {
      const i64 k = w[dc + conw::kWork];
      if (k <= 0) continue;
      for (i64 t = from; t <= to; ++t) {
        for (const i64 oc : chain(w, sublattice_first(lokph, t, w))) {
          const i64 j = w[oc + conw::kWork];
          if (j <= 0 || j > 200 || w[oc + conw::kSpecies] != w[dc + conw::kSpecies]) continue;
          gzi2p1[j] = k;
          gzi2p2.ratio[j - 1] = ds == 1 ? sublattice_sites(lokph, t, w) / g1 : gzi2p2.factor;
        }
      }
    }
  }
}

void gz2phd(i64 lokph, Ws w) {
  gz2phk(lokph, w);
  if (error_pending()) return;
  const double f = gzi2p2.factor;
  const i64 n = gsq5.count < 200 ? gsq5.count : 200;
  auto d = [&](i64 k) { return isextensiveproperty(k) ? 1.0 : 1.0 / f; };
  const SavedResults& s = gzlyt3;
  const bool first = !is_true(gzfast.values_only);
  const bool second = first && !is_true(gzfast.no_second_derivatives);
  if (second) {
    for (i64 j2 = 1; j2 <= n; ++j2) {
      const i64 d2 = gzi2p1[j2];
      if (d2 <= 0) continue;
      for (i64 j1 = 1; j1 <= j2; ++j1) {
        const i64 d1 = gzi2p1[j1];
        if (d1 <= 0) continue;
        const double r = gzi2p2.ratio[j1 - 1] * gzi2p2.ratio[j2 - 1] / f;
        const i64 from = result_pair(d1, d2);
        const i64 to = result_pair(j1, j2);
        for (i64 k = 1; k <= kPropertySlots; ++k) {
          gsq2(to, k) += d(k) * r * s.q2[(from - 1) * kPropertySlots + (k - 1)];
        }
      }
    }
  }
  if (first) {
    for (i64 j = 1; j <= n; ++j) {
      const i64 dj = gzi2p1[j];
      if (dj <= 0) continue;
      for (i64 k = 1; k <= kPropertySlots; ++k) {
        for (i64 e = 1; e <= 3; ++e) {
          gsq1(j, k, e) += d(k) * gzi2p2.ratio[j - 1] *
                           s.q1[((dj - 1) * kPropertySlots + (k - 1)) * 3 + (e - 1)];
        }
      }
    }
  }
  for (i64 k = 1; k <= kPropertySlots; ++k) {
    for (i64 e = 1; e <= 6; ++e) gsq0(k, e) += s.q0[(k - 1) * 6 + (e - 1)] * f * d(k);
  }
}

void gz2phy(i64 lop, i64 ldp, i64 ics, Ws w) {
  if (too_many_sublattices(ldp, w)) return;
  const i64 so = phase_sublattices(lop, w);
  const i64 sd = phase_sublattices(ldp, w);
  const double a = substitutional_sites(lop, ldp, w);
  for (i64 ds = 1; ds <= sd; ++ds) {
    const i64 from = ds == 1 ? 1 : so;
    const i64 to = ds == 1 ? so - sd + 1 : so;
    for (const i64 dc : chain(w, sublattice_first(ldp, ds, w))) {
      double x = 0.0;
      for (i64 t = from; t <= to; ++t) {
        const double weight = ds == 1 ? sublattice_sites(lop, t, w) / a : 1.0;
        for (const i64 oc : chain(w, sublattice_first(lop, t, w))) {
          if (w[oc + conw::kSpecies] == w[dc + conw::kSpecies])
            x += weight * loadr(constitution::fraction_word(oc, ics), w);
        }
      }
      storr(constitution::fraction_word(dc, ics), w, x);
    }
  }
}

namespace {

// Applies op(saved, current) to every word of the property-1 set.
template <typename Op>
void each_word(Op op) {
  const i64 n = gsq5.count < 200 ? gsq5.count : 200;
  for (i64 e = 1; e <= 6; ++e) op(gzi2p3.value[e], gsq0(1, e));
  for (i64 i = 1; i <= n; ++i) {
    for (i64 e = 1; e <= 3; ++e) op(gzi2p3.first(i, e), gsq1(i, 1, e));
  }
  for (i64 p = 1; p <= n * (n + 1) / 2; ++p) op(gzi2p3.second[p], gsq2(p, 1));
}

}  // namespace

void gz2ph1(Ws /*w*/) {
  each_word([](double& saved, double& current) { saved = current; });
}

void gz2ph2(Ws /*w*/, double factor) {
  each_word([factor](double& saved, double& current) { saved = saved * factor + current; });
}

void gz2ph3(Ws /*w*/, double value) {
  each_word([value](double& saved, double& current) { current = saved * value + current; });
}

}  // namespace vn
