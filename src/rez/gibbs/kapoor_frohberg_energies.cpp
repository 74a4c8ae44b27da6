// The cell model's energies: the formation energies of the cells (their
// end-member parameters) and the interaction energies between cells, built
// from the composition variables that the configurational term left in the
// cell tables. Every energy is a sum of products of powers of quantities
// linear in the cell fractions (bond amounts w, bond sums N, their total
// F, Q and the group sums), which gives exact first and second derivatives.

#include <cmath>
#include <initializer_list>
#include <string_view>

#include "rez/data/data.hpp"
#include "rez/data/model_stop.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/gibbs/kapoor_frohberg.hpp"
#include "support/error_state.hpp"
#include "support/packed_text.hpp"
#include "support/record_chain.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

// Adds the energies of the cells and of their interactions to the result arrays, following the
// parameter records of the phase. walk takes each end member, adds its own energy in proportion to
// the cell fraction, and sends its interactions through the gzkf04 family to binary or ternary.
// Those two choose a product of linear quantities for each degree and leave the values and
// derivatives to add_product. The numbers come from the global cell tables, so gzkf01 and then the
// configurational term must have run for the same phase and composition, and the division by Q
// must still be to come.
constexpr i64 kExtendedBit = 27;
constexpr double kPureLimit = 0.999999;

// A quantity linear in the cell fractions: its value and its derivative by
// each cell fraction (cells 1..n).
struct Linear {
  double v = 0.0;
  double g[kMaxCells + 1] = {};
};
// Scratch slots shared by binary and ternary. The factors of a product are pointers into them, so
// each factor needs a slot of its own, and refilling a slot changes whatever still points at it.
Linear pool[6];

i64 cells() { return gsq5.count; }
i64 components() { return gskf1.components; }
double z_of(i64 c) { return gskf3.coordination[c]; }

Linear& bond(Linear& l, i64 k) {
  // Cleared first because only the cell's own slope is set here. The other fillers write cells 1
  // to n and so replace all slopes that are read.
  l = Linear{};
  l.v = gskf2.bond_amount[k];
  l.g[k] = gskf2.bond_weight[k];
  return l;
}
Linear& bond_sum(Linear& l, i64 c) {
  l.v = gskf3.bond_sum[c];
  for (i64 k = 1; k <= cells(); ++k) l.g[k] = z_of(c) * gskf3.amount(k, c);
  return l;
}
Linear& total(Linear& l) {
  l.v = gskf4.bond_sum_from[1];
  for (i64 k = 1; k <= cells(); ++k) l.g[k] = gskf4.content_from(k, 1);
  return l;
}
Linear& q_sum(Linear& l) {
  l.v = gskf2.q;
  for (i64 k = 1; k <= cells(); ++k) l.g[k] = gskf2.q_weight[k];
  return l;
}
Linear& group_sum(Linear& l, i64 g) {
  l.v = gskf6.group_sum[g];
  for (i64 k = 1; k <= cells(); ++k) l.g[k] = gskf6.cations(k, g) * gskf2.bond_weight[k];
  return l;
}
// Q - N_i/Z_i, which is Q (1 - x_i).
Linear& q_without(Linear& l, i64 i) {
  l.v = gskf2.q - gskf3.bond_sum[i] / z_of(i);
  // In a mixed cell with Z_i = 2 and Z_j = 4 the slope is 6 - 4 = 2; in the pure cell of i it is 1
  // - 1 = 0.
  for (i64 k = 1; k <= cells(); ++k) l.g[k] = gskf2.q_weight[k] - gskf3.amount(k, i);
  return l;
}

struct Power {
  const Linear* l;
  int p;
};

// How an energy is added: all six words or the first three, and with or
// without derivatives.
struct Adding {
  int words = 6;
  bool derivatives = true;
};

// Adds coef * product of the powers, times the converted function words g
// (value, T, TT, P, TP, PP), to slot 1 of the result arrays.
void add_product(double coef, std::initializer_list<Power> powers, const double* g, Adding how) {
  // Works by logarithmic differentiation: s_k is the sum of p g_k / v, the first derivative is e
  // s_k, and the second is e (s_k s_m - sum of p g_k g_m / v^2). For one factor v = 3 with p = 2
  // and slope 1, e = 9, s = 2/3, the first derivative is 6 and the second 9 (4/9 - 2/9) = 2.
  double e = coef;
  for (const Power& f : powers) e *= std::pow(f.l->v, f.p);
  for (int d = 1; d <= how.words; ++d) gsq0(1, d) += e * g[d - 1];
  if (!how.derivatives) return;
  const i64 n = cells();
  static double s[kMaxCells + 1];
  for (i64 k = 1; k <= n; ++k) {
    double v = 0.0;
    // Divides by every factor, including those with positive powers, so no factor may be zero.
    for (const Power& f : powers) v += f.p * f.l->g[k] / f.l->v;
    s[k] = v;
    const double de = e * v;
    gsq1(k, 1, 1) += de * g[0];
    gsq1(k, 1, 2) += de * g[1];
    // The third derivative word is the P one, which is word 4 of g; it is left out when only
    // value, T and TT are added.
    if (how.words == 6) gsq1(k, 1, 3) += de * g[3];
  }
  if (is_true(gzfast.no_second_derivatives)) return;
  // Needs s for all cells, which is why the pairs have a loop of their own after the first
  // derivatives.
  for (i64 m = 1; m <= n; ++m) {
    for (i64 k = 1; k <= m; ++k) {
      double v = s[k] * s[m];
      for (const Power& f : powers) v -= f.p * f.l->g[k] * f.l->g[m] / (f.l->v * f.l->v);
      gsq2(result_pair(k, m), 1) += e * v * g[0];
    }
  }
}

// The TP-function of degree nu of property record pr, converted to the
// words of G/RT (value, T, TT, P, TP, PP). False when there is none.
bool degree_function(i64 pr, i64 nu, bool full, double* g, Ws w) {
  // False also follows from a failed evaluation, so callers must test error_pending() before they
  // treat it as an absent degree.
  i64 f = w[pr + prw::kFunctions + nu];
  if (f == 0) return false;
  gsrsel(f, w);
  if (error_pending()) return false;
  // Starts at zero so that words the evaluation does not set contribute nothing.
  double out[6] = {};
  if (full) {
    gzefun(f, gsq7.stamp, gsq7.request_bits, rez508.tp, out, w);
  } else {
    gzefun1(f, gsq7.stamp, gsq7.request_bits, rez508.tp, out, w);
  }
  if (error_pending()) return false;
  const double t = rez508.tp[0];
  // The evaluated function has P in place 2 and TT in place 3; the result arrays want them the
  // other way round.
  const int order[6] = {0, 1, 3, 2, 4, 5};
  for (int d = 0; d < 6; ++d) g[d] = out[order[d]] / t;
  return true;
}

// The group of cell b (a cell after the first group).
i64 group_of(i64 b) {
  // Takes the first group whose successor starts beyond b: with entries 4, 7, 0 cell 5 fails
  // against 4 and passes against 7, giving group 2. The zeros after the last group never match.
  for (i64 g = 1; g <= kMaxCellGroups; ++g) {
    if (static_cast<double>(b) < gskf6.next_group_first_cell[g]) return g;
  }
  stop_on_inconsistency("INTERNAL ERROR 471");
}

// The binary energy of cells a and b, property record pr.
void binary(i64 pr, i64 a, i64 b, bool extended, bool full, std::string_view routine, Ws w) {
  // The products go to slot 1 alone, so a record of another property type cannot be handled here.
  if (w[pr + prw::kType] != ptype::kG) {
    st2err(1234, routine, "ILLEGAL PROPERTY TYPE");
    return;
  }
  const Adding how{extended ? 3 : 6, full};
  const i64 d = w[pr + prw::kDegree];
  const i64 kk = components();
  // Splits the cells into three ranges. With K = 3 and the second group starting at cell 7, b = 1
  // to 3 is pure, 4 to 6 is mixed in the first group, and 7 onwards lies in a later group.
  const double first_of_group2 = gskf6.next_group_first_cell[1];
  double g[6] = {};
  const bool a_pure = a >= 1 && a <= kk;
  auto refuse = [&]() { st2err(1236, routine, "ILLEGAL CELL INTERACTION"); };
  if (b > kk && static_cast<double>(b) < first_of_group2) {
    if (!a_pure) return refuse();
    if (!degree_function(pr, 0, full, g, w)) return;
    // N_a / (Z_a Q) is x_a, so this is 2 x_a w_b times the function.
    add_product(2.0 / z_of(a),
                {{&bond(pool[0], b), 1}, {&bond_sum(pool[1], a), 1}, {&q_sum(pool[2]), -1}}, g,
                how);
  } else if (b <= kk) {
    // These slots stay filled for the higher degrees below: 0 holds w_a, 1 N_b, 2 F, and later 3
    // N_a and 4 Q. None may be reused before the last degree.
    bond(pool[0], a);
    bond_sum(pool[1], b);
    total(pool[2]);
    if (degree_function(pr, 0, full, g, w)) {
      add_product(2.0, {{&pool[0], 1}, {&pool[1], 1}, {&pool[2], -1}}, g, how);
    }
    if (error_pending()) return;
    if (d >= 2 && !extended) {
      st2err(1167, "GZKF04", "GZKF04: TOO HIGH INTERACTION");
      return;
    }
    if (d < 1) return;
    // Degree 0 needs only the bond amount of a. From degree 1 on a also serves as a component
    // number, so it must be one of the K pure cells.
    if (!a_pure) return refuse();
    bond_sum(pool[3], a);
    q_sum(pool[4]);
    const double za = z_of(a);
    // Degree 1 is the degree 0 product times x_a, and degree 2 is that product times x_a squared.
    // Degree 3 breaks the pattern: it is 2 x_a^2 w_b, without N_b and F.
    if (degree_function(pr, 1, full, g, w)) {
      add_product(2.0 / za,
                  {{&pool[0], 1}, {&pool[1], 1}, {&pool[3], 1}, {&pool[4], -1}, {&pool[2], -1}},
                  g, how);
    }
    if (error_pending() || d < 2) return;
    if (degree_function(pr, 2, full, g, w)) {
      add_product(2.0 / (za * za),
                  {{&pool[0], 1}, {&pool[1], 1}, {&pool[3], 2}, {&pool[4], -2}, {&pool[2], -1}},
                  g, how);
    }
    if (error_pending() || d < 3) return;
    if (degree_function(pr, 3, full, g, w)) {
      add_product(2.0 / (za * za), {{&pool[3], 2}, {&bond(pool[5], b), 1}, {&pool[4], -2}}, g,
                  how);
    }
    if (error_pending()) return;
    if (d >= 4) st2err(1167, "GZKF04", "GZKF04: TOO HIGH INTERACTION");
  } else {
    const i64 grp = group_of(b);
    if (!degree_function(pr, 0, full, g, w)) return;
    // F is shared by both products, which otherwise use separate slots. Together they give 2 (M_1
    // w_b + M_grp w_a) / F, where M is a group sum.
    total(pool[2]);
    add_product(2.0, {{&group_sum(pool[3], 1), 1}, {&bond(pool[0], b), 1}, {&pool[2], -1}}, g,
                how);
    add_product(2.0, {{&group_sum(pool[4], grp), 1}, {&bond(pool[1], a), 1}, {&pool[2], -1}},
                g, how);
  }
}

// The ternary energy of cells a, b and the third cell of ternary record tr.
void ternary(i64 tr, i64 a, i64 b, bool full, std::string_view routine, Ws w) {
  const i64 pr = w[tr + irw::kProperties];
  if (pr <= 0) return;
  if (w[pr + prw::kType] != ptype::kG) {
    st2err(1234, routine, "ILLEGAL PROPERTY TYPE");
    return;
  }
  const i64 con = w[tr + irw::kConstituent];
  // The work word holds the cell number given by the configurational term, or -1 for a suspended
  // constituent, which then fails the pure test below.
  const i64 c = con > 0 ? w[con + conw::kWork] : -1;
  const i64 d = w[pr + prw::kDegree];
  const i64 kk = components();
  auto pure = [kk](i64 x) { return x >= 1 && x <= kk; };
  if (d > 2 || !pure(a) || !pure(b) || !pure(c)) {
    st2err(1235, routine, "ERROR IN TERNARY PARAMETER");
    return;
  }
  const Adding how{3, full};
  for (i64 nu = 0; nu <= d; ++nu) {
    double g[6] = {};
    if (!degree_function(pr, nu, full, g, w)) {
      if (error_pending()) return;
      continue;
    }
    // Each degree picks a mixed cell (i, j) and a remaining component m: degree 0 takes (b, c) and
    // a, degree 1 (a, c) and b, degree 2 (a, b) and c. The energy is 2 w_ij x_m / (1 - x_i), so
    // swapping i and j would change the result.
    const i64 i = nu == 0 ? b : a;
    const i64 j = nu == 2 ? b : c;
    const i64 m = nu == 0 ? a : nu == 1 ? b : c;
    if (i == j) {
      st2err(1235, routine, "ERROR IN TERNARY PARAMETER");
      return;
    }
    const double xi = gskf3.bond_sum[i] / (z_of(i) * gskf2.q);
    // Near pure i the divisor Q (1 - x_i) goes to zero, so the contribution is dropped there.
    if (xi > kPureLimit) continue;
    const i64 lo = i < j ? i : j;
    const i64 hi = i < j ? j : i;
    // Expects the first group's mixed cells right after the K pure ones in the order (1,2), (1,3),
    // ..., (2,3), .... For K = 3, pair (1,2) gives 1 + 1 * 6 / 2 = 4 and pair (2,3) gives 1 + 2 *
    // 5 / 2 = 6. The halved product is always even, so the division is exact.
    const i64 mixed = (hi - lo) + lo * (2 * kk + 1 - lo) / 2;
    add_product(2.0 / z_of(m),
                {{&bond(pool[0], mixed), 1}, {&bond_sum(pool[1], m), 1}, {&q_without(pool[2], i), -1}},
                g, how);
  }
}

void walk(i64 lokph, bool full, Ws w) {
  const bool extended = testb(kExtendedBit, w.at(lokph + phw::kBits));
  for (const i64 em : chain(w, w[lokph + phw::kEndMembers])) {
    const i64 con = w[em + emw::kFirstConstituent];
    const i64 a = con > 0 ? w[con + conw::kWork] : -1;
    // Skips an end member whose cell is suspended, together with its interactions.
    if (a <= 0) continue;
    const i64 pr = w[em + emw::kProperties];
    if (pr > 0) {
      if (w[pr + prw::kNext] > 0) {
        st2err(1166, full ? "GZKF03" : "GZKF03Q",
               full ? "GZKF03: Only one property allowed!" : "GZKF03Q: More than one property!");
        return;
      }
      i64 type = 0;
      if (full) {
        gsqcg(pr, type, w);
      } else {
        gsqcg1(pr, type, w);
      }
      if (error_pending()) return;
      if (type >= 1 && type <= kPropertySlots) {
        // Swaps the P and TT words, as in degree_function, but without a division by T.
        const double v[6] = {gsq4.v(1), gsq4.v(2), gsq4.v(4), gsq4.v(3), gsq4.v(5), gsq4.v(6)};
        const double ya = kf_cell_fraction(a);
        for (i64 d = 1; d <= 6; ++d) gsq0(type, d) += ya * v[d - 1];
        // The contribution is linear in the cell's own fraction, so its slope is the energy itself
        // and there is no second derivative to add.
        if (full && !is_true(gzfast.values_only)) {
          gsq1(a, type, 1) += v[0];
          gsq1(a, type, 2) += v[1];
          gsq1(a, type, 3) += v[3];
        }
      }
    }
    for (const i64 ir : chain<LinkedThrough<irw::kNext>>(w, w[em + emw::kInteractions])) {
      const i64 bc = w[ir + irw::kConstituent];
      const i64 b = bc > 0 ? w[bc + conw::kWork] : -1;
      if (b < 1) return;
      const i64 prb = w[ir + irw::kProperties];
      if (prb > 0) {
        if (w[prb + prw::kNext] > 0) {
          st2err(1166, full ? "GZKF03" : "GZKF03Q",
                 full ? "GZKF03: Only one property allowed!" : "GZKF03Q: More than one property!");
          return;
        }
        if (full) {
          gzkf04(prb, gskf2.bond_amount[a], a, b, lokph, w);
        } else {
          gzkf04q(prb, gskf2.bond_amount[a], a, b, lokph, w);
        }
        if (error_pending()) return;
      }
      // Ternary records hang below the binary ones and are followed only when the phase has the
      // extended bit; otherwise they add nothing.
      if (!extended) continue;
      for (const i64 tr : chain<LinkedThrough<irw::kNext>>(w, w[ir + irw::kNextLevel])) {
        if (full) {
          gzkf04c(tr, gskf2.bond_amount[a], a, b, lokph, 3, w);
        } else {
          gzkf04cq(tr, gskf2.bond_amount[a], a, b, lokph, 3, w);
        }
        if (error_pending()) return;
      }
    }
  }
}

}  // namespace

// The values_only flag selects the value-only evaluation here, while gzkf03q uses it regardless of
// the flag.
void gzkf03(i64 lokph, i64 /*ics*/, Ws w) { walk(lokph, !is_true(gzfast.values_only), w); }

void gzkf03q(i64 lokph, i64 /*ics*/, Ws w) { walk(lokph, false, w); }

// Both variants end in binary. The extended one accepts degrees up to 3 and adds only value, T and
// TT words; the plain one stops at degree 1 and adds the pressure words too.
void gzkf04(i64 lokpr, double wa, i64 a, i64 b, i64 lokph, Ws w) {
  if (testb(kExtendedBit, w.at(lokph + phw::kBits))) {
    gzkf04c(lokpr, wa, a, b, lokph, 2, w);
  } else {
    gzkf04a(lokpr, wa, a, b, lokph, w);
  }
}

void gzkf04q(i64 lokpr, double wa, i64 a, i64 b, i64 lokph, Ws w) {
  if (testb(kExtendedBit, w.at(lokph + phw::kBits))) {
    gzkf04cq(lokpr, wa, a, b, lokph, 2, w);
  } else {
    gzkf04aq(lokpr, wa, a, b, lokph, w);
  }
}

void gzkf04a(i64 lokpr, double /*wa*/, i64 a, i64 b, i64 /*lokph*/, Ws w) {
  binary(lokpr, a, b, false, !is_true(gzfast.values_only), "GSQCG", w);
}

void gzkf04aq(i64 lokpr, double /*wa*/, i64 a, i64 b, i64 /*lokph*/, Ws w) {
  binary(lokpr, a, b, false, false, "GSQCG", w);
}

// The meaning of rec depends on mode: with 3 it is a ternary record, with any other value a
// property record.
void gzkf04c(i64 rec, double /*wa*/, i64 a, i64 b, i64 /*lokph*/, i64 mode, Ws w) {
  const bool full = !is_true(gzfast.values_only);
  if (mode == 3) {
    ternary(rec, a, b, full, "GZKF04C", w);
  } else {
    binary(rec, a, b, true, full, "GZKF04C", w);
  }
}

void gzkf04cq(i64 rec, double /*wa*/, i64 a, i64 b, i64 /*lokph*/, i64 mode, Ws w) {
  if (mode == 3) {
    ternary(rec, a, b, false, "GZKF04CQ", w);
  } else {
    binary(rec, a, b, true, false, "GZKF04CQ", w);
  }
}

}  // namespace vn
