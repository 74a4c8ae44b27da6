// The modified quasichemical liquid in the pair approximation. With y_j the
// pair fractions, x_e the components' mole fractions, Z_e their
// coordination numbers and Y_e = Z_e x_e / sum Z x their
// coordination-equivalent fractions, the configurational term per formula
// unit is
//   G/RT = S * ( Zbar/2 * sum_k y_k ln(y_k / (f_k Y_c1 Y_c2)) + sum_e x_e ln x_e )
// with S = sum_j y_j N_j the amount of components, f_k 1 for a like and 2
// for an unlike pair. Value, first and second derivatives are exact.

#include "rez/gibbs/fact_quasichemical.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "support/error_state.hpp"
#include "support/packed_text.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/workspace.hpp"

namespace vn {

Gesfq1Block gesfq1;
Gesfq2Block gesfq2;

namespace {

constexpr std::string_view kRoutine = "GZFQ03";
constexpr double kFloor = 1.0e-30;
constexpr i64 kVkProperty = 8;

// The species mode of one phase: the number of elements of a like pair
// and the element every species carries besides its components (0: none).
// Kept per phase from one calculation to the next.
struct Mode {
  i64 phase = 0;
  i64 like_size = 1;
  i64 common = 0;
};
std::vector<Mode> modes;

Mode& mode_of(i64 lokph) {
  for (Mode& m : modes) {
    if (m.phase == lokph) return m;
  }
  modes.push_back(Mode{lokph, 1, 0});
  return modes.back();
}

// One constituent: its components (equal for a like pair) with their
// factors (a2 is 0 for a like pair), its fraction and its record.
struct Pair {
  i64 c1 = 0, c2 = 0;
  double a1 = 0.0, a2 = 0.0;
  double y = 0.0;
  i64 con = 0;
  bool like() const { return c1 == c2; }
  double n() const { return a1 + a2; }
  double a(i64 e) const { return (c1 == e ? a1 : 0.0) + (c2 == e && c2 != c1 ? a2 : 0.0); }
};

// Scratch of one calculation, kept to avoid allocations per call.
struct Work {
  std::vector<Pair> pairs;
  std::vector<i64> comps;        // component indices met, ascending
  i64 local[kFactComponents + 1] = {};
  std::vector<double> x, z, yc, dx, dy, dzbar, dp, db;
  std::vector<double> g_over_y;   // (dY_e/dy_j) / Y_e
  std::vector<double> pair_amount;  // sum of y over the pairs holding e, twice for a like pair
  // Extent written into the second-derivative tables by the last call.
  i64 written_pairs = 0;
  std::vector<i64> written_comps;
};
Work work;

double element_factor(i64 sp, i64 ne, i64 k, Ws w) {
  return loadr(sp + speciesw::factor(ne, k - 1), w);
}
i64 element_index(i64 sp, i64 k, Ws w) {
  return w[w[sp + speciesw::element(k - 1)] + elementw::kIndex];
}

// Reads the constituents into work.pairs under the phase's mode; false on
// an error (set).
bool read_pairs(i64 lokph, i64 ics, Ws w) {
  Mode& mode = mode_of(lokph);
  const i64 sub = w[lokph + phw::kSublattices];
  for (int attempt = 0; attempt < 2; ++attempt) {
    work.pairs.clear();
    bool like_met = false;
    bool restart = false;
    for (const i64 con : chain(w, w[sub + sublw::first_constituent(1)])) {
      const i64 sp = w[con + conw::kSpecies];
      if (testb(species_bit::kSuspended, w.at(sp + speciesw::kStatus))) {
        w[con + conw::kWork] = -1;
        continue;
      }
      if (static_cast<i64>(work.pairs.size()) >= kFactConstituents) {
        st2err(1316, kRoutine, "TOO MANY CONSTITUENTS IN QUASICHEMICAL MODEL");
        return false;
      }
      const i64 ne = w[sp + speciesw::kElementCount];
      Pair p;
      p.con = con;
      p.y = loadr(constitution::fraction_word(con, ics), w);
      if (ne == mode.like_size) {
        i64 k = 1;
        if (ne > 1 && element_index(sp, 1, w) == mode.common) k = 2;
        p.c1 = p.c2 = element_index(sp, k, w);
        p.a1 = element_factor(sp, ne, k, w);
        like_met = true;
      } else if (ne == mode.like_size + 1) {
        i64 found = 0;
        for (i64 k = 1; k <= ne && found < 2; ++k) {
          const i64 e = element_index(sp, k, w);
          if (e == mode.common) continue;
          (found == 0 ? p.c1 : p.c2) = e;
          (found == 0 ? p.a1 : p.a2) = element_factor(sp, ne, k, w);
          ++found;
        }
      } else if (ne == mode.like_size + 2 && mode.like_size == 1 && !like_met &&
                 mode.common == 0) {
        mode.common = element_index(sp, 3, w);
        mode.like_size = 2;
        restart = true;
        break;
      } else {
        st2err(1314, kRoutine, "Illegal specie in quasichemical model");
        return false;
      }
      for (const i64 e : {p.c1, p.c2}) {
        if (e < 1 || e > kFactComponents) {
          st2err(1318, kRoutine, "COMPONENT OUTSIDE THE QUASICHEMICAL MODEL'S TABLES");
          return false;
        }
      }
      work.pairs.push_back(p);
      w[con + conw::kWork] = static_cast<i64>(work.pairs.size());
    }
    if (!restart) return true;
  }
  return true;
}

// Clears what the last call wrote into the second-derivative tables.
void clear_previous_tables() {
  const i64 np = work.written_pairs;
  for (i64 p = 1; p <= np; ++p) gesfq1.mean_coordination_d2y(p) = 0.0;
  for (const i64 e : work.written_comps) {
    for (i64 p = 1; p <= np; ++p) gesfq2.fraction_d2y(e, p) = 0.0;
  }
  gesfq1.clear_values();
  gesfq2.clear_values();
  work.written_pairs = 0;
  work.written_comps.clear();
}

void calculate(i64 lokph, i64 ics, bool derivatives, Ws w) {
  const i64 sub = w[lokph + phw::kSublattices];
  if (w[sub] != 1) {
    st2err(1315, kRoutine, "More than one sublattice in GZFQ03");
    return;
  }
  gesfq1.ensure();
  gesfq2.ensure();
  clear_previous_tables();
  if (!read_pairs(lokph, ics, w)) return;
  // Z is built afresh at each call: a component without its own
  // coordination number is refused below, never given an earlier one.
  double ztable[kFactComponents] = {};
  gzfqzz(lokph, ztable, w);
  if (error_pending()) return;
  const i64 n = static_cast<i64>(work.pairs.size());
  const auto& pr = work.pairs;

  // Components met and their amounts.
  for (i64& l : work.local) l = 0;
  work.comps.clear();
  for (const Pair& p : pr) {
    for (const i64 e : {p.c1, p.c2}) {
      if (work.local[e] == 0) {
        work.comps.push_back(e);
        work.local[e] = 1;
      }
    }
  }
  std::sort(work.comps.begin(), work.comps.end());
  const i64 nk = static_cast<i64>(work.comps.size());
  for (i64 m = 0; m < nk; ++m) work.local[work.comps[m]] = m;
  for (i64 m = 0; m < nk; ++m) {
    const i64 e = work.comps[m];
    if (!(ztable[e - 1] > 0.0)) {
      std::string name;
      gselb(name, e, w);
      st2err(1317, kRoutine,
             concat({"NO POSITIVE COORDINATION NUMBER (VK) FOR ", trim_blanks(name)}));
      return;
    }
  }
  double s = 0.0;
  work.x.assign(nk, 0.0);
  work.z.assign(nk, 0.0);
  for (i64 j = 1; j <= n; ++j) {
    const Pair& p = pr[j - 1];
    work.x[work.local[p.c1]] += p.y * p.a1;
    if (!p.like()) work.x[work.local[p.c2]] += p.y * p.a2;
    s += p.y * p.n();
    gesfq4.first_component[j] = p.c1;
    gesfq4.second_component[j] = p.c2;
    gesfq1.constituent_components[j] = p.n();
    for (i64 e = 1; e <= kFactWeightComponents; ++e) {
      const double weight = p.like() ? (e == p.c1 ? 1.0 : 0.0) : (e == p.c1 || e == p.c2 ? 0.5 : 0.0);
      gesfq2.pair_weight(j, e) = weight;
    }
  }
  gesfq1.components_per_unit = s;
  if (!(s > 0.0)) s = kFloor;
  double zbar = 0.0;
  for (i64 m = 0; m < nk; ++m) {
    work.x[m] /= s;
    work.z[m] = ztable[work.comps[m] - 1];
    zbar += work.z[m] * work.x[m];
  }
  gesfq1.mean_coordination = zbar;
  work.yc.assign(nk, 0.0);
  for (i64 m = 0; m < nk; ++m) {
    work.yc[m] = work.z[m] * work.x[m] / zbar;
    gesfq2.fraction(work.comps[m]) = work.yc[m];
  }
  auto yfloor = [](double v) { return std::max(v, kFloor); };

  // Pair sum P and the point term.
  double psum = 0.0;
  std::vector<double>& lk = work.dp;  // L_k first, then dP/dy
  lk.assign(n, 0.0);
  for (i64 k = 0; k < n; ++k) {
    const Pair& p = pr[k];
    const double f = p.like() ? 1.0 : 2.0;
    lk[k] = std::log(yfloor(p.y) / (f * yfloor(work.yc[work.local[p.c1]]) *
                                   yfloor(work.yc[work.local[p.c2]])));
    psum += p.y * lk[k];
  }
  double point = 0.0;
  for (i64 m = 0; m < nk; ++m) {
    if (work.x[m] > kFloor) point += work.x[m] * std::log(work.x[m]);
  }
  const double bsum = zbar * psum / 2.0 + point;
  const double g = s * bsum;
  const double t = rez508.tp[0];
  gsq0(1, 1) = g;
  gsq0(1, 2) = g / t;
  if (!derivatives) return;

  // First derivatives of x, Zbar and Y.
  work.dx.assign(nk * n, 0.0);
  work.dy.assign(nk * n, 0.0);
  work.dzbar.assign(n, 0.0);
  auto dx = [&](i64 m, i64 j) -> double& { return work.dx[m * n + (j - 1)]; };
  auto dy = [&](i64 m, i64 j) -> double& { return work.dy[m * n + (j - 1)]; };
  for (i64 j = 1; j <= n; ++j) {
    const Pair& p = pr[j - 1];
    double dz = 0.0;
    for (i64 m = 0; m < nk; ++m) {
      dx(m, j) = (p.a(work.comps[m]) - work.x[m] * p.n()) / s;
      dz += work.z[m] * dx(m, j);
    }
    work.dzbar[j - 1] = dz;
    gesfq1.mean_coordination_dy[j] = dz;
    for (i64 m = 0; m < nk; ++m) {
      dy(m, j) = work.z[m] * (dx(m, j) * zbar - work.x[m] * dz) / (zbar * zbar);
      gesfq2.fraction_dy(work.comps[m], j) = dy(m, j);
    }
  }
  auto d2x = [&](i64 m, i64 j, i64 l) {
    const Pair& pj = pr[j - 1];
    const Pair& pl = pr[l - 1];
    const i64 e = work.comps[m];
    return (2.0 * work.x[m] * pj.n() * pl.n() - pl.a(e) * pj.n() - pj.a(e) * pl.n()) / (s * s);
  };
  // g_e(l) = (dY_e/dy_l) / Y_e, and the pair-weighted amounts W_e.
  work.g_over_y.assign(nk * n, 0.0);
  auto gg = [&](i64 m, i64 j) -> double& { return work.g_over_y[m * n + (j - 1)]; };
  std::vector<double>& weight = work.pair_amount;
  weight.assign(nk, 0.0);
  for (i64 m = 0; m < nk; ++m) {
    for (i64 j = 1; j <= n; ++j) gg(m, j) = dy(m, j) / yfloor(work.yc[m]);
  }
  for (const Pair& p : pr) {
    weight[work.local[p.c1]] += p.y;
    weight[work.local[p.c2]] += p.y;
  }
  // dP/dy_l = L_l + 1 - sum_e W_e g_e(l).
  for (i64 l = 1; l <= n; ++l) {
    double v = lk[l - 1] + 1.0;
    for (i64 m = 0; m < nk; ++m) v -= weight[m] * gg(m, l);
    lk[l - 1] = v;
  }
  // First derivatives of B = Zbar P / 2 + sum x ln x.
  work.db.assign(n, 0.0);
  for (i64 j = 1; j <= n; ++j) {
    double v = (work.dzbar[j - 1] * psum + zbar * lk[j - 1]) / 2.0;
    for (i64 m = 0; m < nk; ++m) {
      if (work.x[m] > kFloor) v += (std::log(work.x[m]) + 1.0) * dx(m, j);
    }
    work.db[j - 1] = v;
  }
  for (i64 j = 1; j <= n; ++j) {
    const double d = pr[j - 1].n() * bsum + s * work.db[j - 1];
    gsq1(j, 1, 1) = d;
    gsq1(j, 1, 2) = d / t;
  }
  if (is_true(gzfast.no_second_derivatives)) return;

  // Second derivatives.
  work.written_pairs = n * (n + 1) / 2;
  work.written_comps = work.comps;
  for (i64 l = 1; l <= n; ++l) {
    for (i64 j = 1; j <= l; ++j) {
      const i64 pk = result_pair(j, l);
      double d2z = 0.0;
      double d2p = 0.0;
      for (i64 m = 0; m < nk; ++m) {
        const double xx = d2x(m, j, l);
        d2z += work.z[m] * xx;
      }
      gesfq1.mean_coordination_d2y(pk) = d2z;
      const double dzj = work.dzbar[j - 1];
      const double dzl = work.dzbar[l - 1];
      for (i64 m = 0; m < nk; ++m) {
        const double u = work.z[m] * work.x[m];
        const double duj = work.z[m] * dx(m, j);
        const double dul = work.z[m] * dx(m, l);
        const double d2u = work.z[m] * d2x(m, j, l);
        const double d2y = d2u / zbar - (duj * dzl + dul * dzj) / (zbar * zbar) -
                           u * d2z / (zbar * zbar) + 2.0 * u * dzj * dzl / (zbar * zbar * zbar);
        gesfq2.fraction_d2y(work.comps[m], pk) = d2y;
        const double ym = yfloor(work.yc[m]);
        d2p += weight[m] * (gg(m, j) * gg(m, l) - d2y / ym);
      }
      // -G_l(j) - G_j(l), G_k(l) = g_c1(k)(l) + g_c2(k)(l).
      const Pair& pj = pr[j - 1];
      const Pair& pl = pr[l - 1];
      d2p -= gg(work.local[pl.c1], j) + gg(work.local[pl.c2], j);
      d2p -= gg(work.local[pj.c1], l) + gg(work.local[pj.c2], l);
      if (j == l) d2p += 1.0 / yfloor(pj.y);
      double d2b = (d2z * psum + dzj * lk[l - 1] + dzl * lk[j - 1] + zbar * d2p) / 2.0;
      for (i64 m = 0; m < nk; ++m) {
        if (work.x[m] > kFloor) {
          d2b += (std::log(work.x[m]) + 1.0) * d2x(m, j, l) + dx(m, j) * dx(m, l) / work.x[m];
        }
      }
      const double v = s * d2b + pj.n() * work.db[l - 1] + pl.n() * work.db[j - 1];
      gsq2(pk, 1) = v;
      if (j == l) gsq9.ideal_diagonal(j) = v;
    }
  }
}

}  // namespace

void gzfqzz(i64 lokph, double* z, Ws w) {
  const Mode& mode = mode_of(lokph);
  const double saved[2] = {rez508.tp[0], rez508.tp[1]};
  rez508.tp[0] = 298.15;
  rez508.tp[1] = 100000.0;
  for (const i64 em : chain(w, w[lokph + phw::kEndMembers])) {
    const i64 con = w[em + emw::kFirstConstituent];
    if (con <= 0) continue;
    const i64 sp = w[con + conw::kSpecies];
    const i64 ne = w[sp + speciesw::kElementCount];
    if (ne != mode.like_size) continue;
    i64 e = element_index(sp, 1, w);
    if (ne > 1 && e == mode.common) e = element_index(sp, 2, w);
    if (e < 1 || e > kFactComponents) continue;
    for (const i64 pr : chain<LinkedThrough<prw::kNext>>(w, w[em + emw::kProperties])) {
      if (w[pr + prw::kType] != kVkProperty) continue;
      i64 f = w[pr + prw::kFunctions];
      double out[6] = {};
      gsrsel(f, w);
      if (!error_pending()) gzefun(f, -1, 0, rez508.tp, out, w);
      if (error_pending()) break;
      z[e - 1] = out[0];
      break;
    }
    if (error_pending()) break;
  }
  rez508.tp[0] = saved[0];
  rez508.tp[1] = saved[1];
}

void gzfq03(i64 lokph, i64 ics, Ws w) { calculate(lokph, ics, !is_true(gzfast.values_only), w); }

void gzfq031(i64 lokph, i64 ics, Ws w) { calculate(lokph, ics, false, w); }

}  // namespace vn
