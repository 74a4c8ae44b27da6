// The cell model's tables built from the cell names, its configurational
// term and the rescaling of a phase's results per unit of Q.
//
// A cell name holds four integers at fixed places: position 4 the group,
// 8 the first cation label p (0 for a pure cell), 11 the second cation
// label q, and 14, for the first group's pure cells, a two-digit code whose
// tens digit is U and units digit Z of the component.

#include <algorithm>
#include <cmath>
#include <string>

#include "rez/data/data.hpp"
#include "rez/data/model_stop.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/gibbs/kapoor_frohberg.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/packed_text.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"

namespace vn {

// Turns the cell names of a phase into coefficient tables, evaluates the configurational term from
// them and finally rescales the accumulated results by Q. gzkf01 must run first: it numbers cells
// and components and fills the tables that do not depend on composition. configurational, behind
// gzkf02 and gzkf02q, then reads the fractions of one composition set and leaves bond amounts,
// sums and Q in the same global blocks, where the cell energies pick them up. gzkf06 belongs last,
// once the terms have been added, because it divides whatever the result arrays hold. Errors go
// through st2err with an early return, which can leave tables partly filled.
Gskf1Block gskf1;
Gskf2Block gskf2;
Gskf3Block gskf3;
Gskf4Block gskf4;
Gskf6Block gskf6;

namespace {

// Fractions are raised to this floor. Every component has its own pure cell with Z of at least 1,
// so each bond sum stays above zero and the logarithms and divisions of the configurational term
// stay finite.
constexpr double kFractionFloor = 1.0e-20;
constexpr double kFloorLog = -30.0;

// Reads an optionally signed integer at 1-based position pos of the name,
// up to the first character that is not a digit. False when none is there.
bool integer_at(std::string_view name, std::size_t pos, i64& value) {
  // Position 4 of "A0_2_" is index 3, which gives 2 and stops at the underscore. On failure value
  // keeps what the caller put there.
  std::size_t p = pos - 1;
  if (p >= name.size()) return false;
  bool negative = false;
  if (name[p] == '+' || name[p] == '-') {
    negative = name[p] == '-';
    ++p;
  }
  const std::size_t start = p;
  i64 v = 0;
  // At most nine digits are taken, so v cannot exceed 999999999 and does not overflow; a tenth
  // digit is left unread.
  while (p < name.size() && name[p] >= '0' && name[p] <= '9' && p - start < 9) {
    v = 10 * v + (name[p] - '0');
    ++p;
  }
  if (p == start) return false;
  value = negative ? -v : v;
  return true;
}

void bad_name(std::string_view name) {
  st2err(1162, "GZKF01",
         concat({"Species with name not starting with A0_a_ij_uv, ", trim_blanks(name)}));
}

}  // namespace

// Makes one pass over the constituent chain, then a second over the cells for the cumulative sums.
// Pure cells of the first group define the components; the other cells look theirs up by label, so
// a cell that precedes the pure cell of one of its labels is refused. The order of the chain
// therefore matters.
void gzkf01(i64 lokph, Ws w) {
  gskf3.amount.clear();
  gskf4.content_from.clear();
  gskf6.cations.clear();
  gskf1.components = 0;
  gsq5.count = 0;
  const i64 sub = w[lokph + phw::kSublattices];
  gsq5.sublattices = w[sub];
  if (w[sub] != 1) {
    st2err(1160, "GZKF01", "MORE THAN ONE SUBLATTICE ILLEGAL");
    return;
  }
  // Component number of each cation label.
  i64 label[kMaxCells + 1] = {};
  i64 ncomp = 0;
  i64 k = 0;
  i64 groups = 0;
  i64 previous = 0;
  for (const i64 con : chain(w, w[sub + sublw::first_constituent(1)])) {
    const std::string name(trim_blanks(loadc(24, w.at(w[con + conw::kSpecies]))));
    ++k;
    if (k > kMaxCells) {
      st2err(1161, "GZKF01", "TOO MANY SPECIES IN SLAG");
      return;
    }
    gsq5.count = k;
    i64 g = 0, p = 0, q = 0;
    const bool read = integer_at(name, 4, g) && integer_at(name, 8, p) && integer_at(name, 11, q);
    if (read) {
      // Groups are numbered by changes of the integer, not by its value: 7, 7, 9 become groups 1,
      // 1, 2, and a value that returns later opens a new group. The cells of a group must
      // therefore be adjacent.
      if (k == 1) {
        groups = 1;
      } else if (g != previous) {
        // The index here is at most 6: when the count becomes 7, the check below returns before
        // another cell is read.
        gskf6.next_group_first_cell[groups] = static_cast<double>(k);
        ++groups;
      }
      previous = g;
    }
    // The upper bounds on p and q protect label, which both of them index.
    if (!read || groups > kMaxCellGroups || p < 0 || p > kMaxCells || q < 1 || q > kMaxCells) {
      bad_name(name);
      return;
    }
    gskf6.group[k] = static_cast<double>(groups);
    if (groups == 1 && p == 0) {
      i64 code = 0;
      if (ncomp >= kMaxSlagComponents) {
        st2err(1163, "GZKF01", "TOO MANY COMPONENTS IN SLAG PHASE (GZKF01)");
        return;
      }
      // A label defined twice or a coordination number of 0 cannot be used.
      if (!integer_at(name, 14, code) || code % 10 <= 0 || label[q] != 0) {
        bad_name(name);
        return;
      }
      // Components are numbered in the order of their pure cells. The energies use cell numbers 1
      // to K as component numbers too, which holds when these pure cells head the chain.
      const i64 c = ++ncomp;
      label[q] = c;
      gskf1.first_component[k] = c;
      gskf1.second_component[k] = 0;
      gskf6.cations(k, 1) = 1.0;
      gskf3.amount(k, c) = 1.0;
      // Code 24 gives U = 2 and Z = 4; a hundreds digit would be dropped.
      gskf3.code_tens[c] = static_cast<double>((code / 10) % 10);
      gskf3.coordination[c] = static_cast<double>(code % 10);
      gskf2.bond_weight[k] = gskf3.coordination[c];
      gskf2.q_weight[k] = 1.0;
    } else if (p > 0) {
      const i64 i = label[p];
      const i64 j = label[q];
      if (i == 0 || j == 0) {
        bad_name(name);
        return;
      }
      // With Z_i = 2 and Z_j = 4 the cell gets amounts 4 of i and 2 of j, W = 8 and V = 6. The
      // amounts are added rather than assigned, so a cell naming one label twice keeps both
      // contributions.
      const double zi = gskf3.coordination[i];
      const double zj = gskf3.coordination[j];
      gskf1.first_component[k] = i;
      gskf1.second_component[k] = j;
      gskf3.amount(k, i) += zj;
      gskf3.amount(k, j) += zi;
      gskf2.bond_weight[k] = zi * zj;
      gskf2.q_weight[k] = zi + zj;
      gskf6.cations(k, groups) = 2.0;
    } else {
      // A pure cell of a later group carries no code of its own here; it takes Z from the
      // component that the first group defined.
      const i64 c = label[q];
      if (c == 0) {
        bad_name(name);
        return;
      }
      gskf1.first_component[k] = c;
      gskf1.second_component[k] = 0;
      gskf3.amount(k, c) = 1.0;
      gskf2.bond_weight[k] = gskf3.coordination[c];
      gskf2.q_weight[k] = 1.0;
      gskf6.cations(k, groups) = 1.0;
    }
  }
  const i64 n = k;
  // The cells are the phase's one sublattice: the readers of the results
  // find a constituent among the first gsq5.end(1) places.
  gsq5.end(1) = n;
  if (groups >= 1) gskf6.next_group_first_cell[groups] = static_cast<double>(n + 1);
  for (i64 g = groups + 1; g <= kMaxCellGroups; ++g) gskf6.next_group_first_cell[g] = 0.0;
  gskf1.components = ncomp;
  const i64 kk = ncomp;
  // Summing from K down lets each entry reuse the one above it. The mixed cell with Z_1 = 2, Z_2 =
  // 4 and K = 2 gives H_k2 = 4 * 2 = 8 and H_k1 = 8 + 2 * 4 = 16, twice its W.
  for (i64 cell = 1; cell <= n && kk > 0; ++cell) {
    gskf4.content_from(cell, kk) = gskf3.coordination[kk] * gskf3.amount(cell, kk);
    for (i64 c = kk - 1; c >= 1; --c) {
      gskf4.content_from(cell, c) =
          gskf4.content_from(cell, c + 1) + gskf3.coordination[c] * gskf3.amount(cell, c);
    }
  }
}

namespace {

// The cell fractions as read (raised to the floor), for the energies.
double cell_fraction[kMaxCells + 1] = {};

// Forms s as the sum of f w ln w over the cells (f = 2 mixed, 1 pure) minus the sum of 2 N_c ln
// N_c + t_c over the components. The cells are read first because the component terms need the
// finished sums N_c and G_c.
void configurational(i64 lokph, i64 ics, bool derivatives, Ws w) {
  const i64 sub = w[lokph + phw::kSublattices];
  if (w[sub] != 1) {
    st2err(1164, "GZKF02", "MORE THAN ONE SUBLATTICE IN KAPOOR-FROHBERG MODEL");
    return;
  }
  const i64 kk = gskf1.components;
  for (i64 c = 1; c <= kMaxSlagComponents; ++c) gskf3.bond_sum[c] = 0.0;
  for (i64 g = 1; g <= kMaxCellGroups; ++g) gskf6.group_sum[g] = 0.0;
  const i64 nset = gsq5.count;
  if (derivatives) {
    for (i64 k = 1; k <= nset; ++k) gsq1(k, 1, 1) = 0.0;
    // Only the diagonal is assigned below, while the energies later add to all pairs, so the
    // off-diagonal ones must start from zero.
    if (!is_true(gzfast.no_second_derivatives)) {
      for (i64 b = 1; b <= nset * (nset + 1) / 2; ++b) gsq2(b, 1) = 0.0;
    }
  }
  double q = 0.0;
  i64 n = 0;
  for (const i64 con : chain(w, w[sub + sublw::first_constituent(1)])) {
    const i64 sp = w[con + conw::kSpecies];
    if (testb(species_bit::kSuspended, w.at(sp + speciesw::kStatus))) {
      w[con + conw::kWork] = -1;
      continue;
    }
    if (++n > nset) break;
    w[con + conw::kWork] = n;
    gsq5.species(n) = w[sp + speciesw::kIndex];
    const double y = std::max(loadr(constitution::fraction_word(con, ics), w), kFractionFloor);
    cell_fraction[n] = y;
    gskf2.bond_amount[n] = gskf2.bond_weight[n] * y;
    q += gskf2.q_weight[n] * y;
  }
  gskf2.q = q;
  // The count from gzkf01 includes suspended cells and this walk skips them, so a suspended cell
  // ends here. Going on would pair fractions with the table rows of other cells.
  if (n != nset) {
    st2err(1165, "GZKF02", "GZKF02 LABEL 200");
    return;
  }
  double s = 0.0;
  for (i64 k = 1; k <= n; ++k) {
    const double wk = gskf2.bond_amount[k];
    for (i64 c = 1; c <= kk; ++c)
      gskf3.bond_sum[c] += gskf3.coordination[c] * gskf3.amount(k, c) * cell_fraction[k];
    const i64 g = static_cast<i64>(gskf6.group[k]);
    gskf6.group_sum[g] += gskf6.cations(k, g) * wk;
    const double f = gskf1.second_component[k] > 0 ? 2.0 : 1.0;
    double l = 0.0;
    if (wk <= kFractionFloor) {
      gskf2.bond_amount[k] = kFractionFloor;
      l = kFloorLog;
    } else {
      l = std::log(wk);
    }
    s += f * l * gskf2.bond_amount[k];
    if (derivatives) {
      // With w = W y, the term f w ln w has the derivative f W (ln w + 1) and the second
      // derivative f W * W / w.
      gsq1(k, 1, 1) = (l + 1.0) * f * gskf2.bond_weight[k];
      if (!is_true(gzfast.no_second_derivatives)) {
        gsq2(result_pair(k, k), 1) =
            f * gskf2.bond_weight[k] * gskf2.bond_weight[k] / gskf2.bond_amount[k];
      }
    }
  }
  // Cumulative sums G_c downwards.
  if (kk > 0) gskf4.bond_sum_from[kk] = gskf3.bond_sum[kk];
  for (i64 c = kk - 1; c >= 1; --c)
    gskf4.bond_sum_from[c] = gskf4.bond_sum_from[c + 1] + gskf3.bond_sum[c];
  // N_c / Z_c is the sum of a_kc y_k, and the amounts in a cell add up to its V (4 + 2 = 6 in the
  // example above), so the total must reproduce Q up to rounding.
  double check = 0.0;
  for (i64 c = 1; c <= kk; ++c) check += gskf3.bond_sum[c] / gskf3.coordination[c];
  if (std::fabs(check - q) > 1e-8) {
    std::string line = concat({" ", std::to_string(kk)});
    for (i64 c = 1; c < kk; ++c) line += concat({" ", std::to_string(gskf3.bond_sum[c])});
    unit_write_line(error_unit(), line);
    stop_on_inconsistency("SUM OF X NOT ONE");
  }
  const double f_total = kk > 0 ? gskf4.bond_sum_from[1] : 0.0;
  // Z_c a_kc equals W_k for both components of a mixed cell (2 * 4 = 4 * 2 = 8), so F must equal
  // the sum of m_k w_k over the groups.
  double groups = 0.0;
  for (i64 g = 1; g <= kMaxCellGroups; ++g) groups += gskf6.group_sum[g];
  if (std::fabs(groups - f_total) > 1e-8) stop_on_inconsistency("ERROR IN ANION FRACTION");
  for (i64 c = 1; c <= kk; ++c) {
    const double nc = gskf3.bond_sum[c];
    const double zc = gskf3.coordination[c];
    const double lnn = std::log(nc);
    double tc = 0.0;
    double rc = 0.0;
    // The last component has no G above it; its t_c is -F ln F, which the subtraction turns into +
    // F ln F.
    if (c < kk) {
      rc = gskf3.code_tens[c] / zc;
      const double gc = gskf4.bond_sum_from[c];
      const double gn = gskf4.bond_sum_from[c + 1];
      tc = rc * (gc * std::log(gc / nc) - gn * std::log(gn / nc));
    } else {
      tc = -f_total * std::log(f_total);
    }
    s -= 2.0 * nc * lnn + tc;
    if (!derivatives) continue;
    for (i64 k = 1; k <= n; ++k) {
      const double za = zc * gskf3.amount(k, c);
      double d = 0.0;
      if (c < kk) {
        // Because G_c - G_(c+1) = N_c, t_c equals U/Z times (G_c ln G_c - N_c ln N_c - G_(c+1) ln
        // G_(c+1)). Differentiating that form gives the three terms here.
        d = rc * ((std::log(gskf4.bond_sum_from[c]) + 1.0) * gskf4.content_from(k, c) -
                  za * (lnn + 1.0) -
                  (std::log(gskf4.bond_sum_from[c + 1]) + 1.0) * gskf4.content_from(k, c + 1));
      } else {
        d = -(std::log(f_total) + 1.0) * gskf4.content_from(k, 1);
      }
      gsq1(k, 1, 1) -= 2.0 * za * (lnn + 1.0) + d;
    }
  }
  const double t = rez508.tp[0];
  gsq0(1, 1) = s;
  // The words are derivatives of t * s divided by t. That makes the T word s / t and leaves the
  // others zero, as s itself contains neither T nor P.
  gsq0(1, 2) = s / t;
  for (i64 d = 3; d <= 6; ++d) gsq0(1, d) = 0.0;
  if (!derivatives) return;
  for (i64 k = 1; k <= n; ++k) {
    gsq1(k, 1, 2) = gsq1(k, 1, 1) / t;
    gsq1(k, 1, 3) = 0.0;
  }
}

}  // namespace

// Valid for k from 1 to gsq5.count, and only after a configurational term has been evaluated for
// the composition in question.
double kf_cell_fraction(i64 k) { return cell_fraction[k]; }

void gzkf02(i64 lokph, i64 ics, Ws w) {
  // Inside a values-only phase calculation the derivatives are not formed.
  configurational(lokph, ics, !is_true(gzfast.values_only), w);
}

void gzkf02q(i64 lokph, i64 ics, Ws w) { configurational(lokph, ics, false, w); }

void gzkf06() {
  const i64 n = gsq5.count;
  const double q = gskf2.q;
  auto v = [](i64 k) { return gskf2.q_weight[k]; };
  // The order is second derivatives, first derivatives, values: each step needs the undivided
  // results of the next ones. The pair formula is the quotient rule for G / Q, where Q is linear
  // with slopes V and has no second derivative.
  for (i64 j = 1; j <= kPropertySlots; ++j) {
    const double g1 = gsq0(j, 1);
    for (i64 k = 1; k <= n; ++k) {
      for (i64 l = k; l <= n; ++l) {
        double& h = gsq2(result_pair(k, l), j);
        h = 2.0 * v(k) * v(l) * g1 / (q * q * q) -
            (gsq1(l, j, 1) * v(k) + gsq1(k, j, 1) * v(l)) / (q * q) + h / q;
      }
    }
  }
  for (i64 k = 1; k <= n; ++k) {
    for (i64 j = 1; j <= kPropertySlots; ++j) {
      // The three words of a first derivative pair with words 1, 2 and 4 of the value: plain, T
      // and P. With G = 6, Q = 2, V = 1 and slope 4 the result is (4 - 1 * 6 / 2) / 2 = 0.5.
      const i64 word[3] = {1, 2, 4};
      for (i64 m = 1; m <= 3; ++m) {
        gsq1(k, j, m) = (gsq1(k, j, m) - v(k) * gsq0(j, word[m - 1]) / q) / q;
      }
    }
  }
  for (i64 j = 1; j <= kPropertySlots; ++j) {
    for (i64 d = 1; d <= 6; ++d) gsq0(j, d) /= q;
  }
}

}  // namespace vn
