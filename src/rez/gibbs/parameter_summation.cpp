// Parameter summation: constituent numbering, the fraction product of each
// end member and interaction node with its derivatives, the product stack,
// and the accumulation of parameter x product into the result arrays.
//
// The product is kept incrementally. Every factor y of a node comes with
// the constituents whose fraction it depends on (its gradient is 1 for each
// of them): one constituent, every constituent of a sublattice for a
// wildcard, or the constituents of a sublattice not yet in the product for
// the "rest" of a sublattice. The product rule is then exact for all three.
// Only constituents that some factor touched can have non-zero derivatives;
// their list bounds every loop, so that an ideal gas with thousands of
// species costs one entry per end member.

#include "rez/gibbs/parameter_summation.hpp"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "rez/gibbs/configurational_entropy.hpp"
#include "rez/gibbs/disordered_part_sums.hpp"
#include "rez/gibbs/outside_services.hpp"
#include "rez/gibbs/interaction_parameters.hpp"
#include "rez/gibbs/parameter_function_values.hpp"
#include "rez/gibbs/summation_record.hpp"
#include "rez/data/data.hpp"
#include "rez/data/parameter_support.hpp"
#include "support/error_state.hpp"
#include "support/packed_text.hpp"
#include "support/record_chain.hpp"
#include "support/workspace.hpp"
#include "rez/gibbs/partitioned_phases.hpp"

namespace vn {

Gsq3Block gsq3;
Gsq4Block gsq4;
Gsq8Block gsq8;

namespace {

constexpr i64 kThermalConductivity = 10;
constexpr double kHugeReciprocal = 1.0e20;
// The values-only evaluation serves property types 1 to 10; type 11 (the
// segment volume) is handed back negated without an evaluation.
constexpr i64 kLastFastType = 10;
constexpr i64 kSegmentVolume = 11;

// Constituents touched by the factors of the current product.
struct Touched {
  bool flag[kResultConstituents + 1] = {};
  i64 list[kResultConstituents] = {};
  i64 count = 0;
  void add(i64 k) {
    if (!flag[k]) {
      flag[k] = true;
      list[count++] = k;
    }
  }
  void truncate(i64 m) {
    while (count > m) flag[list[--count]] = false;
  }
};
Touched touched;

// Saved products of the interaction levels: p, the touched count, the
// first derivatives and the packed second derivatives of n constituents.
struct Gsq6Block {
  double p[kMaxInteractionLevels] = {};
  i64 touched[kMaxInteractionLevels] = {};
  double d1[kMaxInteractionLevels][kInteractionConstituents] = {};
  double d2[kMaxInteractionLevels][kResultPairs] = {};
};
Gsq6Block gsq6;

// What the current calculation forms.
struct Mode {
  i64 n = 0;
  bool derivatives = false;  // constituent derivatives at all
  bool second = false;       // second constituent derivatives
  bool ideal = false;
};
Mode mode;

// The ionic two-sublattice liquid's summation: the cation-anion end members
// first, then (after the first save of the results) those of the vacancy,
// then the neutrals. w is the vacancy fraction of the current end member
// (0 when it is no vacancy end member).
struct Ionic {
  bool on = false;
  i64 state = 1;
  double w = 0.0;
  i64 vacancy = 0;
};
Ionic ionic;

// Scratch for the gradient of one factor.
i64 factor_list[kResultConstituents];
bool factor_flag[kResultConstituents + 1];
// Union of touched constituents and those of the parameter's derivatives.
i64 active_list[kResultConstituents];
bool active_flag[kResultConstituents + 1];

// multiply_by_one below when c is new to the product, the last of the old
// + 1 touched constituents: the derivatives of c are zero before the
// factor, and c is no constituent of the others, so the tests of the
// product rule are known by place. The zero entries of c are written as
// the constant they are, and x + 0.0 + 0.0 as x + 0.0 (the second addition
// of zero changes no result of the first).
[[gnu::always_inline]] inline void multiply_by_new_body(double y, i64 c, double p, i64 old) {
  if (mode.second) {
    for (i64 a = 0; a < old; ++a) {
      const i64 k = touched.list[a];
      const double dk = gsq3.d1(k);
      for (i64 b = a; b < old; ++b) {
        double& h = gsq3.d2(result_pair(k, touched.list[b]));
        h = y * h + 0.0;
      }
      gsq3.d2(result_pair(k, c)) = y * 0.0 + dk + 0.0;
    }
    gsq3.d2(result_pair(c, c)) = y * 0.0 + 0.0;
  }
  for (i64 a = 0; a < old; ++a) {
    const i64 k = touched.list[a];
    gsq3.d1(k) = y * gsq3.d1(k) + 0.0;
  }
  gsq3.d1(c) = y * 0.0 + p;
  gsq3.p() = p * y;
}

// The body above with the usual small numbers of old constituents known
// when compiled, so that its loops unroll.
void multiply_by_new(double y, i64 c, double p, i64 old) {
  switch (old) {
    case 0:
      multiply_by_new_body(y, c, p, 0);
      return;
    case 1:
      multiply_by_new_body(y, c, p, 1);
      return;
    case 2:
      multiply_by_new_body(y, c, p, 2);
      return;
    case 3:
      multiply_by_new_body(y, c, p, 3);
      return;
    default:
      multiply_by_new_body(y, c, p, old);
  }
}

// multiply below for a factor of the one constituent c, the common case:
// the flag of the factor's constituents would be set for c alone, so each
// test of it is a comparison with c. Every number is formed by the same
// operations in the same order as there.
void multiply_by_one(double y, i64 c) {
  const double p = gsq3.p();
  const i64 old = touched.count;
  touched.add(c);
  const i64 m = touched.count;
  if (m > old) {
    multiply_by_new(y, c, p, old);
    return;
  }
  if (mode.second) {
    for (i64 a = 0; a < m; ++a) {
      const i64 k = touched.list[a];
      const double dk = gsq3.d1(k);
      const bool gk = k == c;
      for (i64 b = a; b < m; ++b) {
        const i64 l = touched.list[b];
        double& h = gsq3.d2(result_pair(k, l));
        if (b >= old) h = 0.0;
        h = y * h + (l == c ? dk : 0.0) + (gk ? gsq3.d1(l) : 0.0);
      }
    }
  }
  for (i64 a = 0; a < m; ++a) {
    const i64 k = touched.list[a];
    gsq3.d1(k) = y * gsq3.d1(k) + (k == c ? p : 0.0);
  }
  gsq3.p() = p * y;
}

// multiply_by_one inlined where a product is formed: a constituent new to
// the product, with one of the counts `Inline` of constituents before it,
// has the product rule unrolled in place; other counts go to
// multiply_by_new. The same operations as multiply_by_one's. An end
// member's factors of the first three sublattices find 0, 1 or 2
// constituents before them; an interaction level's factor in an end member
// of two or three sublattices finds 2 or 3.
template <i64... Inline>
[[gnu::always_inline]] inline void multiply_factor_in_place(double y, i64 c) {
  if (touched.flag[c]) {
    multiply_by_one(y, c);
    return;
  }
  const double p = gsq3.p();
  const i64 old = touched.count;
  touched.add(c);
  const bool unrolled =
      ((old == Inline ? (multiply_by_new_body(y, c, p, Inline), true) : false) || ...);
  if (!unrolled) multiply_by_new(y, c, p, old);
}

// p := p * y where y depends with gradient 1 on the ng constituents of g.
void multiply(double y, const i64* g, i64 ng) {
  if (!mode.derivatives) {
    gsq3.p() *= y;
    return;
  }
  if (ng == 1) {
    multiply_by_one(y, g[0]);
    return;
  }
  const double p = gsq3.p();
  const i64 old = touched.count;
  for (i64 a = 0; a < ng; ++a) factor_flag[g[a]] = true;
  for (i64 a = 0; a < ng; ++a) touched.add(g[a]);
  const i64 m = touched.count;
  // Entries of constituents new to the product were zero before this factor
  // (the arrays may hold values of an earlier product there).
  for (i64 a = old; a < m; ++a) gsq3.d1(touched.list[a]) = 0.0;
  if (mode.second) {
    for (i64 a = 0; a < m; ++a) {
      const i64 k = touched.list[a];
      const double dk = gsq3.d1(k);
      const bool gk = factor_flag[k];
      for (i64 b = a; b < m; ++b) {
        const i64 l = touched.list[b];
        double& h = gsq3.d2(result_pair(k, l));
        if (b >= old) h = 0.0;
        h = y * h + (factor_flag[l] ? dk : 0.0) + (gk ? gsq3.d1(l) : 0.0);
      }
    }
  }
  for (i64 a = 0; a < m; ++a) {
    const i64 k = touched.list[a];
    gsq3.d1(k) = y * gsq3.d1(k) + (factor_flag[k] ? p : 0.0);
  }
  for (i64 a = 0; a < ng; ++a) factor_flag[g[a]] = false;
  gsq3.p() = p * y;
}

// Starts the product of an end member: p = 1, no derivatives.
void reset_product() {
  gsq3.p() = 1.0;
  touched.truncate(0);
  if (recording_summation()) record_product_reset();
}

}  // namespace

void gsqseq(i64 lokph, Ws w) {
  const i64 sub = w[lokph + phw::kSublattices];
  const i64 ns = w[sub];
  gsq5.count = 0;
  gsq5.sublattices = ns;
  i64 k = 0;
  bool too_many = false;
  for (i64 s = 1; s <= ns; ++s) {
    for (const i64 con : chain(w, w[sub + sublw::first_constituent(s)])) {
      const i64 sp = w[con + conw::kSpecies];
      if (testb(species_bit::kSuspended, w.at(sp + speciesw::kStatus))) {
        w[con + conw::kWork] = -1;
        continue;
      }
      ++k;
      w[con + conw::kWork] = k;
      if (k <= kResultConstituents) {
        gsq5.species(k) = w[sp + speciesw::kIndex];
      } else {
        too_many = true;
      }
    }
    if (s <= kMaxResultSublattices) gsq5.end(s) = k;
  }
  if (too_many) {
    for (i64 s = 1; s <= ns; ++s) {
      for (const i64 con : chain(w, w[sub + sublw::first_constituent(s)])) w[con + conw::kWork] = 0;
    }
    gsq5.count = 0;
    st2err(1145, "GSQSEQ", "TOO MANY CONSTITIENTS");
    return;
  }
  gsq5.count = k;
  if (!testb(phase_bit::kOrdered, w.at(lokph + phw::kBits))) gydis1.disordered = 0;
  if (testb(phase_bit::kDisorderedPart, w.at(lokph + phw::kBits))) gydis1.disordered = gsq5.end(1);
}

namespace {

// False with error 1150 or 1151 for a stack level outside 1-4.
bool stack_level(i64 level, std::string_view routine) {
  if (level < 1) {
    st2err(1150, routine, "STACK UNDERFLOW");
    return false;
  }
  if (level > kMaxInteractionLevels) {
    st2err(1151, routine, "STACK OVERFLOW");
    return false;
  }
  return true;
}

// The bodies of gsqpsh and gsqpop, called directly by the tree walk.
void push_product(i64 level) {
  if (!stack_level(level, "PUSH")) return;
  if (recording_summation()) record_product_push(level);
  const i64 l = level - 1;
  gsq6.p[l] = gsq3.p();
  gsq6.touched[l] = touched.count;
  const i64 n = gsq5.count < kInteractionConstituents ? gsq5.count : kInteractionConstituents;
  if (mode.derivatives) {
    std::memcpy(gsq6.d1[l], &gsq3.d1(1), static_cast<std::size_t>(n) * sizeof(double));
  }
  if (mode.second) {
    std::memcpy(gsq6.d2[l], &gsq3.d2(1), static_cast<std::size_t>(n * (n + 1) / 2) * sizeof(double));
  }
}

void pop_product(i64 level) {
  if (!stack_level(level, "POP ")) return;
  if (recording_summation()) record_product_pop(level);
  const i64 l = level - 1;
  gsq3.p() = gsq6.p[l];
  touched.truncate(gsq6.touched[l]);
  const i64 n = gsq5.count < kInteractionConstituents ? gsq5.count : kInteractionConstituents;
  if (mode.derivatives) {
    std::memcpy(&gsq3.d1(1), gsq6.d1[l], static_cast<std::size_t>(n) * sizeof(double));
  }
  if (mode.second) {
    std::memcpy(&gsq3.d2(1), gsq6.d2[l], static_cast<std::size_t>(n * (n + 1) / 2) * sizeof(double));
  }
}

}  // namespace

void gsqpsh(i64 level) { push_product(level); }
void gsqpop(i64 level) { pop_product(level); }

namespace {

// The body of gsqcg, called directly by the summation.
void end_member_values(i64 lokpr, i64& iptype, Ws w) {
  if (recording_summation()) record_parameter_start();
  iptype = w[lokpr + prw::kType];
  if (iptype <= 0) {
    st2err(1146, "GSQCG", "ILLEGAL PROPERTY TYPE");
    return;
  }
  if (!parameter_enters_gibbs_energy(iptype)) return;
  if (iptype > 22) {
    st2err(1146, "GSQCG", "ILLEGAL PROPERTY TYPE");
    return;
  }
  FunctionForm form;
  form.divide_by_t = iptype == ptype::kG;
  parameter_function_values_in_library(lokpr + prw::kFunctions, form, &gsq4.v(1), w);
}

}  // namespace

void gsqcg(i64 lokpr, i64& iptype, Ws w) { end_member_values(lokpr, iptype, w); }

void gsqcg1(i64 lokpr, i64& iptype, Ws w) {
  iptype = w[lokpr + prw::kType];
  if (iptype == kSegmentVolume) {
    iptype = -kSegmentVolume;
    return;
  }
  if (iptype < 1 || iptype > kLastFastType) {
    st2err(1146, "GSQCG", "ILLEGAL PROPERTY TYPE");
    return;
  }
  i64 f = w[lokpr + prw::kFunctions];
  gsrsel(f, w);
  gzefun1(f, gsq7.stamp, gsq7.request_bits, rez508.tp, &gsq4.v(1), w);
  if (iptype == ptype::kG) gsq4.v(1) /= rez508.tp[0];
}

namespace {

// Adds an end-member parameter (gsq4 in the evaluator's order) times the
// product to slot t.
// The derivative terms of add_end_member below over the m touched
// constituents.
[[gnu::always_inline]] inline void end_member_derivatives(i64 t, double f, double ft, double fp,
                                                          i64 m) {
  for (i64 a = 0; a < m; ++a) {
    const i64 k = touched.list[a];
    const double d = gsq3.d1(k);
    gsq1(k, t, 1) += f * d;
    gsq1(k, t, 2) += ft * d;
    gsq1(k, t, 3) += fp * d;
  }
  // Each pair of touched constituents once (the list holds each
  // constituent once, and a pair's block is the same in either order).
  if (mode.second) {
    for (i64 a = 0; a < m; ++a) {
      const i64 k = touched.list[a];
      for (i64 b = a; b < m; ++b) {
        const i64 block = result_pair(k, touched.list[b]);
        const double h = gsq3.d2(block);
        if (h != 0.0) gsq2(block, t) += f * h;
      }
    }
  }
}

void add_end_member(i64 t) {
  if (t > summed_slots) summed_slots = t;
  double f = gsq4.v(1);
  const double ft = gsq4.v(2);
  const double fp = gsq4.v(3);
  if (mode.derivatives) {
    // The usual small numbers of touched constituents known when compiled.
    switch (touched.count) {
      case 1:
        end_member_derivatives(t, f, ft, fp, 1);
        break;
      case 2:
        end_member_derivatives(t, f, ft, fp, 2);
        break;
      case 3:
        end_member_derivatives(t, f, ft, fp, 3);
        break;
      default:
        end_member_derivatives(t, f, ft, fp, touched.count);
    }
  }
  if (t == kThermalConductivity) f = f == 0.0 ? kHugeReciprocal : 1.0 / f;
  const double p = gsq3.p();
  if (recording_summation()) record_end_member(t, f, p);
  gsq0(t, 1) += f * p;
  if (!gzfast.values_only) {
    gsq0(t, 2) += ft * p;
    gsq0(t, 3) += gsq4.v(4) * p;
    gsq0(t, 4) += fp * p;
    gsq0(t, 5) += gsq4.v(5) * p;
    gsq0(t, 6) += gsq4.v(6) * p;
  }
}

// The constituents with a non-zero derivative of either the product or the
// parameter; returns their number.
i64 collect_active() {
  i64 m = 0;
  for (i64 a = 0; a < touched.count; ++a) {
    const i64 k = touched.list[a];
    active_flag[k] = true;
    active_list[m++] = k;
  }
  for (i64 a = 0; a < gsq4.count; ++a) {
    const i64 k = gsq4.list[a];
    if (!active_flag[k]) {
      active_flag[k] = true;
      active_list[m++] = k;
    }
  }
  for (i64 a = 0; a < m; ++a) active_flag[active_list[a]] = false;
  return m;
}

inline double param_d1(i64 k, i64 part, bool listed) { return listed ? gsq4.d1(k, part) : 0.0; }

// The derivative sums of add_interaction below over the m constituents of
// `list`; all_touched: every one of them is touched (so that the tests of
// the touched flags are known to hold). active_flag marks those that gsq4
// lists.
template <bool all_touched>
[[gnu::always_inline]] inline void add_interaction_derivatives(i64 t, double p, const i64* list,
                                                               i64 m) {
  const double f[3] = {gsq4.v(1), gsq4.v(2), gsq4.v(4)};
  auto touched_d1 = [](i64 k) { return all_touched || touched.flag[k] ? gsq3.d1(k) : 0.0; };
  for (i64 a = 0; a < m; ++a) {
    const i64 k = list[a];
    const bool listed = active_flag[k];
    const double dp = touched_d1(k);
    for (i64 part = 1; part <= 3; ++part) {
      gsq1(k, t, part) += param_d1(k, part, listed) * p + f[part - 1] * dp;
    }
  }
  if (mode.second) {
    for (i64 a = 0; a < m; ++a) {
      const i64 k = list[a];
      const double dpk = touched_d1(k);
      const double dfk = param_d1(k, 1, active_flag[k]);
      for (i64 b = 0; b < m; ++b) {
        const i64 l = list[b];
        if (l < k) continue;
        const i64 block = result_pair(k, l);
        const double dpl = touched_d1(l);
        const double dfl = param_d1(l, 1, active_flag[l]);
        const double d2p =
            all_touched || (touched.flag[k] && touched.flag[l]) ? gsq3.d2(block) : 0.0;
        const double d2f = active_flag[k] && active_flag[l] ? gsq4.d2(block) : 0.0;
        gsq2(block, t) += d2f * p + d2p * f[0] + dfk * dpl + dfl * dpk;
      }
    }
  }
}

// Adds an interaction parameter (gsq4 in the result order) with the product
// rule. When every constituent gsq4 lists is touched by the product (an
// interaction of the product's own constituents, the usual case), the
// constituents with a derivative are the touched ones, in their order.
void add_interaction(i64 t) {
  if (t > summed_slots) summed_slots = t;
  const double p = gsq3.p();
  if (recording_summation()) record_interaction(t, gsq4.v(1), p);
  gsq0(t, 1) += gsq4.v(1) * p;
  if (!mode.derivatives) return;
  for (i64 d = 2; d <= 6; ++d) gsq0(t, d) += gsq4.v(d) * p;
  bool within = true;
  for (i64 a = 0; a < gsq4.count; ++a) within = within && touched.flag[gsq4.list[a]];
  if (within) {
    for (i64 a = 0; a < gsq4.count; ++a) active_flag[gsq4.list[a]] = true;
    // The usual small numbers of touched constituents known when compiled.
    switch (touched.count) {
      case 2:
        add_interaction_derivatives<true>(t, p, touched.list, 2);
        break;
      case 3:
        add_interaction_derivatives<true>(t, p, touched.list, 3);
        break;
      case 4:
        add_interaction_derivatives<true>(t, p, touched.list, 4);
        break;
      default:
        add_interaction_derivatives<true>(t, p, touched.list, touched.count);
    }
  } else {
    const i64 m = collect_active();
    for (i64 a = 0; a < gsq4.count; ++a) active_flag[gsq4.list[a]] = true;
    add_interaction_derivatives<false>(t, p, active_list, m);
  }
  for (i64 a = 0; a < gsq4.count; ++a) active_flag[gsq4.list[a]] = false;
}

// Flory-Huggins: interaction terms divided by the volume sum V.
void add_interaction_polymer(i64 t, const double* vv, double vsum) {
  if (t > summed_slots) summed_slots = t;
  if (recording_summation()) record_refused();
  const double p = gsq3.p();
  const double v = vsum;
  gsq0(t, 1) += gsq4.v(1) * p / v;
  if (gzfast.values_only) return;
  for (i64 d = 2; d <= 6; ++d) gsq0(t, d) += gsq4.v(d) * p / v;
  if (!mode.derivatives) return;
  const i64 n = mode.n;
  for (i64 a = 0; a < gsq4.count; ++a) active_flag[gsq4.list[a]] = true;
  const double f[3] = {gsq4.v(1), gsq4.v(2), gsq4.v(4)};
  auto dp = [&](i64 k) { return touched.flag[k] ? gsq3.d1(k) : 0.0; };
  for (i64 k = 1; k <= n; ++k) {
    for (i64 part = 1; part <= 3; ++part) {
      const double fp = f[part - 1];
      gsq1(k, t, part) += (param_d1(k, part, active_flag[k]) * p + fp * dp(k)) / v -
                          fp * p * vv[k - 1] / (v * v);
    }
  }
  if (mode.second) {
    const double fv = f[0];
    for (i64 j = 1; j <= n; ++j) {
      const double dfj = param_d1(j, 1, active_flag[j]);
      for (i64 i = 1; i <= j; ++i) {
        const double dfi = param_d1(i, 1, active_flag[i]);
        const i64 block = result_pair(i, j);
        const double d2p = touched.flag[i] && touched.flag[j] ? gsq3.d2(block) : 0.0;
        const double d2f = active_flag[i] && active_flag[j] ? gsq4.d2(block) : 0.0;
        gsq2(block, t) += (d2f * p + d2p * fv + dfi * dp(j) + dfj * dp(i)) / v +
                          2.0 * fv * p * vv[i - 1] * vv[j - 1] / (v * v * v) -
                          (dfj * p + fv * dp(j)) * vv[i - 1] / (v * v) -
                          (dfi * p + fv * dp(i)) * vv[j - 1] / (v * v);
      }
    }
  }
  for (i64 a = 0; a < gsq4.count; ++a) active_flag[gsq4.list[a]] = false;
}

// The factor of an interaction record at level `level`: its fraction and,
// in factor_list, the constituents it depends on. False when the record
// names a constituent left out of the calculation.
bool interaction_factor(i64 rec, i64 level, i64 ics, double& y, i64& c, i64& ng, Ws w,
                        i64 vacancy) {
  const i64 crec = w[rec + irw::kConstituent];
  const i64 s = w[rec + irw::kSublattice];
  ng = 0;
  if (crec > 0) {
    c = w[crec + conw::kWork];
    if (c < 0) return false;
    if (vacancy > 0 && c == vacancy) {
      y = 1.0;
      if (recording_summation()) record_recipe_refused();
      return true;
    }
    y = loadr(constitution::fraction_word(crec, ics), w);
    if (recording_summation()) record_fraction_word(constitution::fraction_word(crec, ics));
    if (c > 0) factor_list[ng++] = c;
    return true;
  }
  // The rest of the sublattice: the fractions of its constituents not yet
  // in the product there (1 minus those in it, for a proper constitution;
  // summed, so that its derivatives are exact).
  c = 0;
  y = 0.0;
  const i64 upto = level - 1 < 2 ? level - 1 : 2;
  const i64 sub = w[gsq7.phase_record + phw::kSublattices];
  for (const i64 con : chain(w, w[sub + sublw::first_constituent(s)])) {
    const i64 k = w[con + conw::kWork];
    if (k <= 0) continue;
    bool recorded = false;
    for (i64 l = 0; l <= upto; ++l) recorded = recorded || gsq8.c(l, s) == k;
    if (recorded) continue;
    factor_list[ng++] = k;
    y += loadr(constitution::fraction_word(con, ics), w);
    if (recording_summation()) record_fraction_word(constitution::fraction_word(con, ics));
  }
  return true;
}

// Clears the series fractions of the levels from `level` to 2 of the first
// `sublattices` sublattices; always inlined, so that the usual small counts
// known when compiled unroll the loops.
[[gnu::always_inline]] inline void clear_series_levels(i64 level, i64 sublattices) {
  for (i64 l = level; l <= 2; ++l) {
    for (i64 t = 1; t <= sublattices; ++t) {
      gsq8.y(l, t) = 0.0;
      gsq8.c(l, t) = 0;
    }
  }
}

// Walks the interaction tree under end member em.
void walk_tree(i64 em, i64 ics, i64 model, const double* vv, double vsum, Ws w,
               const AqueousSums* aqueous) {
  const i64 vacancy = aqueous ? aqueous->vacancy : 0;
  i64 lirstk[kMaxInteractionLevels + 1] = {};
  i64 level = 0;
  i64 node = w[em + emw::kInteractions];
  bool descend = true;
  gzlyt1.vacancy_entry1 = gzlyt1.vacancy_entry2 = 0;
  for (;;) {
    if (descend) {
      ++level;
      if (level > kMaxInteractionLevels) {
        st2err(1143, aqueous ? aqueous->routine : "GZQALL", "TOO HIGH INTERACTION");
        return;
      }
      push_product(level);
    }
    lirstk[level] = w[node + irw::kNext];
    double y = 1.0;
    i64 c = 0;
    i64 ng = 0;
    bool next_level = false;
    if (interaction_factor(node, level, ics, y, c, ng, w, vacancy)) {
      const i64 s = w[node + irw::kSublattice];
      // Entries of a level are those of the current node only.
      switch (std::min(gsq5.sublattices, kMaxResultSublattices)) {
        case 1:
          clear_series_levels(level, 1);
          break;
        case 2:
          clear_series_levels(level, 2);
          break;
        default:
          clear_series_levels(level, std::min(gsq5.sublattices, kMaxResultSublattices));
      }
      if (level == 1) {
        gsq8.s1 = s;
        gsq8.s2 = 0;
        gsq8.y(1, s) = y;
        gsq8.c(1, s) = c;
        gzlyt1.vacancy_entry1 = gzlyt1.vacancy_entry2 = 0;
      } else if (level == 2) {
        gsq8.s2 = s;
        gsq8.y(2, s) = y;
        gsq8.c(2, s) = c;
        gzlyt1.vacancy_entry2 = 0;
      } else {
        gsq8.s2 = -1;
      }
      if (ng == 1 && mode.derivatives) {
        multiply_factor_in_place<2, 3>(y, factor_list[0]);
      } else {
        multiply(y, factor_list, ng);
      }
      if (recording_summation()) {
        record_levels_cleared(level, gsq5.sublattices);
        record_factor(level, s, w[node + irw::kConstituent] <= 0);
        if (ionic.w > 0.0) record_recipe_refused();
      }
      if (ionic.w > 0.0) {
        // Under a vacancy end member a cation interaction carries the
        // vacancy fraction once more; words 3 and 4 tell the composition
        // dependence how the vacancy enters.
        i64& mark = gzlyt1.vacancy_entry1 == 0 ? gzlyt1.vacancy_entry1 : gzlyt1.vacancy_entry2;
        if (s == 1) {
          multiply(ionic.w, &ionic.vacancy, 1);
          if (mark == 0) mark = ionic.vacancy;
        } else if (mark == 0) {
          mark = -gsq8.c(0, 1);
        }
      }
      // gsqcl moves pr past the records it has taken with it: a walk by hand.
      for (i64 pr = w[node + irw::kProperties]; pr > 0; pr = w[pr]) {
        i64 t = 0;
        i64 iflag = 0;
        // A values-only calculation evaluates its interaction parameters
        // with the values-only form.
        if (is_true(gzfast.values_only)) {
          gsqcl1(pr, t, iflag, w);
        } else {
          gsqcl(pr, t, iflag, w);
        }
        if (error_pending()) return;
        if (t < 0) continue;
        if (model == kFloryHugginsModel) {
          add_interaction_polymer(t, vv, vsum);
        } else if (aqueous && aqueous->excess) {
          aqueous->excess(t);
          add_interaction(t);
        } else if (gesfq4.fact_phase == 1 && gsq8.s2 == 0) {
          // The quasichemical model has added the first-level term itself.
        } else {
          add_interaction(t);
        }
      }
      next_level = w[node + irw::kNextLevel] > 0;
    }
    if (next_level) {
      node = w[node + irw::kNextLevel];
      descend = true;
      continue;
    }
    node = lirstk[level];
    while (node <= 0) {
      if (--level == 0) return;
      node = lirstk[level];
    }
    pop_product(level);
    descend = false;
  }
}

// The ionic liquid's group of end member em: at the first vacancy or
// neutral end member the results summed so far are saved (gslyt3). Sets
// the vacancy factor for the interactions below em. True when the cation
// sublattice is to contribute the factor 1.
bool ionic_group(i64 em, i64 ics, Ws w) {
  ionic.w = 0.0;
  const i64 crec = w[em + emw::kFirstConstituent + 1];
  if (crec <= 0) return true;
  const i64 c2 = w[crec + conw::kWork];
  const bool vacancy = c2 == gzlyt1.vacancy;
  const bool neutral = !vacancy && c2 >= gzlyt1.first_neutral;
  if (!vacancy && !neutral) return false;
  if (ionic.state == 1) gslyt3(w);
  ionic.state = vacancy ? 2 : 3;
  if (vacancy) {
    ionic.vacancy = c2;
    ionic.w = loadr(constitution::fraction_word(crec, ics), w);
  }
  return neutral;
}

}  // namespace

i64 ionic_liquid_group() { return ionic.state; }

void sum_parameters(i64 lokph, i64 ics, const double* vv, double vsum, Ws w,
                    const AqueousSums* aqueous) {
  const i64 vacancy = aqueous ? aqueous->vacancy : 0;
  if (aqueous != nullptr && recording_summation()) record_refused();
  const i64 bits = lokph + phw::kBits;
  mode.n = gsq5.count;
  mode.ideal = testb(phase_bit::kIdeal, w.at(bits));
  mode.derivatives = !testb(phase_bit::kValuesOnly, w.at(bits)) && !gzfast.values_only;
  mode.second = mode.derivatives && !mode.ideal && !gzfast.no_second_derivatives;
  const i64 model = w[lokph + phw::kExcessModel];
  const i64 sub = w[lokph + phw::kSublattices];
  const i64 ns = w[sub];
  ionic = Ionic{};
  ionic.on = testb(phase_bit::kIonicLiquid, w.at(bits));
  for (const i64 em : chain(w, w[lokph + phw::kEndMembers])) {
    if (w[em + emw::kInteractions] <= 0 && w[em + emw::kProperties] <= 0) continue;
    // Every sublattice's level-0 entry is set below; the deeper levels are
    // set per interaction node.
    reset_product();
    bool skip = false;
    const bool unit_cations = ionic.on && ionic_group(em, ics, w);
    if (error_pending()) return;
    // A factor of one named constituent, with no cation or vacancy rule and
    // nothing recorded, the usual case: the same numbers by a shorter way.
    const bool plain = !unit_cations && vacancy == 0 && !recording_summation();
    for (i64 s = 1; s <= ns && !skip; ++s) {
      const i64 crec = w[em + emw::kFirstConstituent - 1 + s];
      if (plain && crec > 0) {
        const i64 c = w[crec + conw::kWork];
        if (c < 0) {
          skip = true;
          break;
        }
        const double y = loadr(constitution::fraction_word(crec, ics), w);
        if (s <= 10) {
          gsq8.y(0, s) = y;
          gsq8.c(0, s) = c;
        }
        if (c > 0 && mode.derivatives) {
          multiply_factor_in_place<0, 1, 2>(y, c);
        } else {
          i64 ng = 0;
          if (c > 0) factor_list[ng++] = c;
          multiply(y, factor_list, ng);
        }
        continue;
      }
      double y = 1.0;
      i64 c = 0;
      i64 ng = 0;
      if (s == 1 && unit_cations) {
        // A neutral end member (or one without a sublattice-2 constituent)
        // takes the factor 1 for the cations.
        if (crec > 0) c = w[crec + conw::kWork];
        if (c < 0) {
          skip = true;
          break;
        }
        if (recording_summation()) record_recipe_refused();
      } else if (crec <= 0) {
        // Any constituent: the sum of the sublattice's fractions (1 for a
        // proper constitution; summed, so that its derivatives are exact).
        y = 0.0;
        for (const i64 con : chain(w, w[sub + sublw::first_constituent(s)])) {
          if (w[con + conw::kWork] <= 0) continue;
          factor_list[ng++] = w[con + conw::kWork];
          y += loadr(constitution::fraction_word(con, ics), w);
          if (recording_summation()) record_fraction_word(constitution::fraction_word(con, ics));
        }
      } else {
        c = w[crec + conw::kWork];
        if (c < 0) {
          skip = true;
          break;
        }
        if (vacancy > 0 && c == vacancy) {
          y = 1.0;
          if (recording_summation()) record_recipe_refused();
        } else {
          y = loadr(constitution::fraction_word(crec, ics), w);
          if (recording_summation()) record_fraction_word(constitution::fraction_word(crec, ics));
          if (c > 0) factor_list[ng++] = c;
        }
      }
      if (s <= 10) {
        gsq8.y(0, s) = y;
        gsq8.c(0, s) = c;
      }
      multiply(y, factor_list, ng);
      if (recording_summation()) record_factor(0, s, crec <= 0);
    }
    if (skip) continue;
    for (const i64 pr : chain(w, w[em + emw::kProperties])) {
      i64 t = 0;
      end_member_values(pr, t, w);
      if (error_pending()) return;
      if (t <= 0 || !parameter_enters_gibbs_energy(t)) continue;
      if (aqueous && aqueous->end_member) {
        const bool add = aqueous->end_member(t, em, ics, w);
        if (error_pending()) return;
        if (!add) continue;
      }
      add_end_member(t);
    }
    if (w[em + emw::kInteractions] > 0) {
      if (mode.ideal) {
        st2err(1145, "GZQALL", "IDEAL PHASE WITH EXCESS TERMS");
        return;
      }
      walk_tree(em, ics, model, vv, vsum, w, aqueous);
      if (error_pending()) return;
    }
  }
}

}  // namespace vn
