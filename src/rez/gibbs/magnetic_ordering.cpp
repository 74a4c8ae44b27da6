// Magnetic ordering: creation of the record with its two series in the
// reduced temperature tau = T/Tc, the contribution RT g(tau) ln(1 + beta)
// with every derivative on the engine's main path and on the addition path,
// the read-back of the last critical temperature and moment, and the
// database text of the functions.

#include "rez/gibbs/magnetic_ordering.hpp"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "rez/data/data.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/packed_text.hpp"
#include "support/text.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

constexpr double kZeroTc = 1.0e-6;
constexpr double kHighTau = 10.0;

constexpr i64 kGSlot = kMagneticGSlot;
constexpr i64 kTcSlot = kMagneticTcSlot;
constexpr i64 kBetaSlot = kMagneticBetaSlot;
constexpr i64 kNeelSlot = kMagneticNeelSlot;

// One coefficient and its term, the coefficient as 1PE15.8.
void term(std::string& text, double c, std::string_view power) {
  text += fmt_e(c, 15, 8, 1);
  text += power;
}

// Compiles the text (TAO the temperature variable) into word `word` of the
// record. False with the compiler's error set.
bool compile_into(const std::string& text, i64 lad, i64 word, Ws w) {
  i64 pos = 1;
  i64 expr = 0;
  gzcfun(text, pos, {"TAO", ""}, 1.0, rezh::kSymbolTable, expr, w);
  if (error_pending()) return false;
  w[lad + word] = expr;
  return true;
}

// What of the result arrays the phase being calculated holds.
struct Extent {
  i64 n = 0;
  i64 pairs = 0;
  bool first = false;
  bool second = false;
};

Extent extent(Ws w) {
  Extent e;
  const i64 rec = gsq7.phase_record;
  const bool values_only = rec > 0 && testb(phase_bit::kValuesOnly, w.at(rec + phw::kBits));
  const bool ideal = rec > 0 && testb(phase_bit::kIdeal, w.at(rec + phw::kBits));
  e.n = gsq5.count;
  e.first = !is_true(gzfast.values_only) && !values_only;
  e.second = e.first && !is_true(gzfast.no_second_derivatives);
  e.pairs = ideal ? e.n : e.n * (e.n + 1) / 2;
  return e;
}

// Applies f to every value and derivative of a slot.
template <class F>
void each_entry(i64 slot, const Extent& e, F f) {
  for (i64 d = 1; d <= 6; ++d) f(gsq0(slot, d));
  if (!e.first) return;
  for (i64 k = 1; k <= e.n; ++k) {
    for (i64 d = 1; d <= 3; ++d) f(gsq1(k, slot, d));
  }
  if (!e.second) return;
  for (i64 b = 1; b <= e.pairs; ++b) f(gsq2(b, slot));
}

void divide_if_negative(i64 slot, double aff, const Extent& e) {
  if (gsq0(slot, 1) < 0.0) each_entry(slot, e, [aff](double& v) { v /= aff; });
}

void zero_if_negative(i64 slot, const Extent& e) {
  if (gsq0(slot, 1) < 0.0) each_entry(slot, e, [](double& v) { v = 0.0; });
}

// g, g' and g'' of the function below (tau <= 1) or above the critical
// temperature. False on an evaluator error.
bool g_of_tau(i64 lad, double tau, i64 control, double* g, Ws w) {
  static double tp[2];
  tp[0] = tau;
  tp[1] = 1.0;
  double out[6];
  gzefun(w[lad + (tau <= 1.0 ? magw::kSeriesBelow : magw::kSeriesAbove)], -1, control, tp, out, w);
  if (error_pending()) return false;
  g[0] = out[0];
  g[1] = out[1];
  g[2] = out[3];
  return true;
}

// g, g' and g'' as g_of_tau gives them, formed without the evaluator when
// the function is a power series of tau; false, with nothing touched, for
// any other function: g_of_tau is then asked.
bool series_g_of_tau(i64 func, double tau, i64 control, double* g, Ws w) {
  double out[6];
  if (!power_series_answer(func, tau, control, out, w)) return false;
  g[0] = out[0];
  g[1] = out[1];
  g[2] = out[3];
  return true;
}

// The contribution with critical temperature in slot tslot and moment in
// slot bslot, added to slot 1.
void contribute(i64 lad, i64 tslot, i64 bslot, Ws w) {
  const double theta = gsq0(tslot, 1);
  if (std::fabs(theta) < kZeroTc) return;
  const double t = rez508.tp[0];
  const double tau = t / theta;
  if (tau > kHighTau) return;
  double gv[3];
  if (!series_g_of_tau(w[lad + (tau <= 1.0 ? magw::kSeriesBelow : magw::kSeriesAbove)], tau,
                       gsq7.request_bits, gv, w) &&
      !g_of_tau(lad, tau, gsq7.request_bits, gv, w)) {
    return;
  }
  const double g = gv[0];
  const double g1 = gv[1];
  const double g2 = gv[2];
  const double beta = gsq0(bslot, 1);
  const double b1 = 1.0 + beta;
  const double l = std::log(b1);
  const double th2 = theta * theta;
  const double thp = gsq0(tslot, 4);
  const double thpp = gsq0(tslot, 6);
  const double bp = gsq0(bslot, 4);
  const double bpp = gsq0(bslot, 6);
  const double taup = -t * thp / th2;
  const double taupp = t * (2.0 * thp * thp / theta - thpp) / th2;

  gsq0(kGSlot, 1) += g * l;
  gsq0(kGSlot, 2) += l * (g / t + g1 / theta);
  gsq0(kGSlot, 3) += l * (2.0 * g1 / t + g2 / theta) / theta;
  const double dp = g * bp / b1 + g1 * taup * l;
  gsq0(kGSlot, 4) += dp;
  gsq0(kGSlot, 5) += dp / t + g1 * taup * l / t + g1 * bp / (b1 * theta) + g2 * taup * l / theta;
  gsq0(kGSlot, 6) += g * (bpp / b1 - bp * bp / (b1 * b1)) + g1 * taupp * l +
                     2.0 * g1 * taup * bp / b1 + g2 * taup * taup * l;

  const Extent e = extent(w);
  if (!e.first) return;
  // The fraction derivatives of Tc, beta and tau of every constituent, read
  // and formed once for the first and the second derivatives.
  constexpr i64 kKept = 200;
  double th_y[kKept];
  double b_y[kKept];
  double tau_y[kKept];
  const bool kept = e.n <= kKept;
  for (i64 i = 1; i <= e.n; ++i) {
    const double thi = gsq1(i, tslot, 1);
    const double bi = gsq1(i, bslot, 1);
    const double thip = gsq1(i, tslot, 3);
    const double bip = gsq1(i, bslot, 3);
    const double taui = -t * thi / th2;
    if (kept) {
      th_y[i - 1] = thi;
      b_y[i - 1] = bi;
      tau_y[i - 1] = taui;
    }
    const double tauip = t * (2.0 * thi * thp / theta - thip) / th2;
    gsq1(i, kGSlot, 1) += g * bi / b1 + g1 * taui * l;
    gsq1(i, kGSlot, 2) +=
        bi * (g / t + g1 / theta) / b1 + taui * l * (2.0 * g1 / t + g2 / theta);
    gsq1(i, kGSlot, 3) += g * (bip / b1 - bi * bp / (b1 * b1)) +
                          g1 * (taup * bi + taui * bp) / b1 + g2 * taui * taup * l +
                          g1 * tauip * l;
  }
  if (!e.second) return;
  const bool ideal = e.pairs == e.n;
  // The second derivative of the pair (i, j) at result place b, from the
  // first derivatives of the two constituents.
  const auto add_pair = [&](i64 b, double thi, double bi, double taui, double thj, double bj,
                            double tauj) {
    const double thij = gsq2(b, tslot);
    const double bij = gsq2(b, bslot);
    const double tauij = t * (2.0 * thi * thj / theta - thij) / th2;
    gsq2(b, kGSlot) += g * (bij / b1 - bi * bj / (b1 * b1)) + g1 * (taui * bj + tauj * bi) / b1 +
                       g2 * taui * tauj * l + g1 * tauij * l;
  };
  if (kept && !ideal) {
    // The usual case: every pair (i, j), i <= j, whose result places
    // follow one another within column j.
    for (i64 j = 1; j <= e.n; ++j) {
      const double thj = th_y[j - 1];
      const double bj = b_y[j - 1];
      const double tauj = tau_y[j - 1];
      const i64 column = result_pair(0, j);
      for (i64 i = 1; i <= j; ++i) {
        add_pair(column + i, th_y[i - 1], b_y[i - 1], tau_y[i - 1], thj, bj, tauj);
      }
    }
    return;
  }
  // An ideal phase may have more constituents than are kept: those are
  // read again.
  auto th_of = [&](i64 i) { return kept ? th_y[i - 1] : gsq1(i, tslot, 1); };
  auto b_of = [&](i64 i) { return kept ? b_y[i - 1] : gsq1(i, bslot, 1); };
  auto tau_of = [&](i64 i) { return kept ? tau_y[i - 1] : -t * gsq1(i, tslot, 1) / th2; };
  for (i64 j = 1; j <= e.n; ++j) {
    const double thj = th_of(j);
    const double bj = b_of(j);
    const double tauj = tau_of(j);
    for (i64 i = ideal ? j : 1; i <= j; ++i) {
      add_pair(ideal ? i : result_pair(i, j), th_of(i), b_of(i), tau_of(i), thj, bj, tauj);
    }
  }
}

}  // namespace

void magnetic_function_texts(double p, std::string& below, std::string& above) {
  const double x = 1.0 / p - 1.0;
  const bool ihj = std::fabs(p - 0.4) <= 1.0e-6 || std::fabs(p - 0.28) <= 1.0e-6;
  double d = 0.0;
  double a = 0.0;
  double b = 0.0;
  if (ihj) {
    d = 518.0 / 1125.0 + 11692.0 / 15975.0 * x;
    a = -474.0 / 497.0 * x / d;
    b = -79.0 / 140.0 / p / d;
  } else {
    d = 0.33471979 + 0.49649686 * x;
    a = -0.63570895 * x / d;
    b = -0.38438376 / p / d;
  }
  below = " 1";
  term(below, b, "*TAO**(-1)");
  term(below, a / 6.0, "*TAO**3");
  term(below, a / 135.0, "*TAO**9");
  if (ihj) {
    term(below, a / 600.0, "*TAO**15;");
  } else {
    term(below, a / 600.0, "*TAO**15");
    term(below, a / 1617.0, "*TAO**21; ");
  }
  above.assign(1, ' ');
  if (ihj) {
    term(above, -0.1 / d, "*TAO**(-5)");
    term(above, -0.0031746031746031746 / d, "*TAO**(-15)");
    term(above, -0.0006666666666666666 / d, "*TAO**(-25); ");
  } else {
    term(above, (-1.0 / d) / 21.0, "*TAO**(-7)");
    term(above, (-1.0 / d) / 630.0, "*TAO**(-21)");
    term(above, (-1.0 / d) / 2975.0, "*TAO**(-35)");
    term(above, (-1.0 / d) / 8232.0, "*TAO**(-49); ");
  }
}

void gscmgn(i64& lad, double p, double aff, Ws w) {
  lad = 0;
  // Outside 0 < p < 1 the series lose their signs or are not finite.
  if (!(p > 0.0 && p < 1.0)) {
    st2err(1149, "GSCMGN", "SHORT RANGE ORDER FRACTION MUST BE BETWEEN 0 AND 1");
    return;
  }
  wtake(lad, kMagneticRecordWords, w);
  if (error_pending()) return;
  w[lad + addw::kType] = kMagneticAddition;
  storr(lad + magw::kAntiferroFactor, w, aff);
  // Kept so that the addition can be written out again as it was entered.
  storr(lad + magw::kShortRangeFraction, w, p);
  std::string below;
  std::string above;
  magnetic_function_texts(p, below, above);
  if (!compile_into(below, lad, magw::kSeriesBelow, w)) return;
  if (!compile_into(above, lad, magw::kSeriesAbove, w)) return;
  std::string limit = " 1";
  term(limit, -0.7709942084942085, "*TAO**(-1)");
  term(limit, -0.21718146718146722, "*TAO**3");
  term(limit, -0.009652509652509654, "*TAO**9");
  term(limit, -0.0021718146718146722, "*TAO**15;");
  compile_into(limit, lad, magw::kThirdFunction, w);
}

void gsqmgn(i64 lad, Ws w) {
  if (loadr(lad + magw::kAntiferroFactor, w) != 0.0) {
    gsqmgna(lad, w);
  } else {
    gsqmgnb(lad, w);
    if (!error_pending()) gsqnmgn(lad, w);
  }
}

void gsqmgna(i64 lad, Ws w) {
  const double aff = loadr(lad + magw::kAntiferroFactor, w);
  const Extent e = extent(w);
  divide_if_negative(kTcSlot, aff, e);
  divide_if_negative(kBetaSlot, aff, e);
  storr(lad + magw::kLastTc, w, gsq0(kTcSlot, 1));
  storr(lad + magw::kLastBeta, w, gsq0(kBetaSlot, 1));
  storr(lad + magw::kLastNeel, w, 0.0);
  contribute(lad, kTcSlot, kBetaSlot, w);
}

void gsqmgnb(i64 lad, Ws w) {
  const Extent e = extent(w);
  zero_if_negative(kTcSlot, e);
  zero_if_negative(kBetaSlot, e);
  storr(lad + magw::kLastTc, w, gsq0(kTcSlot, 1));
  storr(lad + magw::kLastBeta, w, gsq0(kBetaSlot, 1));
  contribute(lad, kTcSlot, kBetaSlot, w);
}

void gsqnmgn(i64 lad, Ws w) {
  const Extent e = extent(w);
  zero_if_negative(kBetaSlot, e);
  zero_if_negative(kNeelSlot, e);
  storr(lad + magw::kLastNeel, w, gsq0(kNeelSlot, 1));
  contribute(lad, kNeelSlot, kBetaSlot, w);
}

namespace {

// The value that contribute() adds to slot 1, by the same operations:
// theta from slot tslot and beta from slot bslot, g(tau) by the full
// evaluator with the control word of gsq7.
void contribute_value(i64 lad, i64 tslot, i64 bslot, Ws w) {
  const double theta = gsq0(tslot, 1);
  if (std::fabs(theta) < kZeroTc) return;
  const double tau = rez508.tp[0] / theta;
  if (tau > kHighTau) return;
  double gv[3];
  if (!g_of_tau(lad, tau, gsq7.request_bits, gv, w)) return;
  const double l = std::log(1.0 + gsq0(bslot, 1));
  gsq0(kGSlot, 1) += gv[0] * l;
}

}  // namespace

void gsqmgn_value(i64 lad, Ws w) {
  const double aff = loadr(lad + magw::kAntiferroFactor, w);
  double& tc = gsq0(kTcSlot, 1);
  double& beta = gsq0(kBetaSlot, 1);
  if (aff != 0.0) {
    if (tc < 0.0) tc /= aff;
    if (beta < 0.0) beta /= aff;
    storr(lad + magw::kLastTc, w, tc);
    storr(lad + magw::kLastBeta, w, beta);
    storr(lad + magw::kLastNeel, w, 0.0);
    contribute_value(lad, kTcSlot, kBetaSlot, w);
    return;
  }
  if (tc < 0.0) tc = 0.0;
  if (beta < 0.0) beta = 0.0;
  storr(lad + magw::kLastTc, w, tc);
  storr(lad + magw::kLastBeta, w, beta);
  contribute_value(lad, kTcSlot, kBetaSlot, w);
  if (error_pending()) return;
  double& neel = gsq0(kNeelSlot, 1);
  if (neel < 0.0) neel = 0.0;
  storr(lad + magw::kLastNeel, w, neel);
  contribute_value(lad, kNeelSlot, kBetaSlot, w);
}

namespace {

// What a magnetic term's critical temperature gives: no term (below 1E-6,
// or tau above 10), a tau, or a tau that is not finite.
enum class TermKind : std::uint8_t { kNone, kTau, kNotFinite };

[[gnu::always_inline]] inline TermKind term_kind(double t, double theta, double& tau) {
  if (std::fabs(theta) < kZeroTc) return TermKind::kNone;
  tau = t / theta;
  if (tau > kHighTau) return TermKind::kNone;
  return std::isfinite(tau) ? TermKind::kTau : TermKind::kNotFinite;
}

// The critical temperatures of the terms (theta[0] alone with AFF != 0;
// the Curie and the Neel one with AFF = 0) and, returned, beta: the
// negative ones changed as gsqmgn_value changes them.
[[gnu::always_inline]] inline double adjusted(double aff, double tc, double beta, double neel,
                                              double* theta) {
  if (aff != 0.0) {
    theta[0] = tc < 0.0 ? tc / aff : tc;
    return beta < 0.0 ? beta / aff : beta;
  }
  theta[0] = tc < 0.0 ? 0.0 : tc;
  theta[1] = neel < 0.0 ? 0.0 : neel;
  return beta < 0.0 ? 0.0 : beta;
}

// The block of MagneticValues, kept from block to block: per term j of
// constitution c (at j * kBlock + c) its kind, tau and g(tau), per
// constitution its beta, and per function the taus that ask for it, their
// values and their places.
struct BlockTaus {
  static constexpr std::size_t kPlaces = 2 * MagneticValues::kBlock;
  TermKind kind[kPlaces];
  double tau[kPlaces];
  double g[kPlaces];
  double beta[MagneticValues::kBlock];
  double asked[2][kPlaces];
  double value[2][kPlaces];
  std::size_t place[2][kPlaces];
};

BlockTaus& block_taus() {
  static BlockTaus b;
  return b;
}

}  // namespace

MagneticValues::MagneticValues(i64 lad, i64 control, Ws w)
    : w_(w),
      lad_(lad),
      control_(control),
      aff_(loadr(lad + magw::kAntiferroFactor, w)),
      t_(rez508.tp[0]) {
  usable_ = read_power_series(w[lad + magw::kSeriesBelow], series_[0], w) &&
            read_power_series(w[lad + magw::kSeriesAbove], series_[1], w);
}

// g := the value `formed` of the function of tau, which the block formed
// by power_series_value.
bool MagneticValues::g_of_tau(double tau, double formed, double& g) {
  const int k = tau <= 1.0 ? 0 : 1;
  if (refused_[k]) return false;
  g = formed;
  if (!checked_[k]) {
    // The evaluator's value at this tau, which the engine's routine would
    // form here as well (its cache and gstpf are left as that would leave
    // them).
    const double tp[2] = {tau, 1.0};
    double out[6];
    gzefun(w_[lad_ + 2 + k], -1, control_, tp, out, w_);
    // An error there is the engine routine's to report.
    const bool failed = error_pending();
    if (failed) reserr();
    if (failed || std::memcmp(&out[0], &g, sizeof g) != 0) {
      refused_[k] = true;
      return false;
    }
    checked_[k] = true;
  }
  pending_[k] = true;
  last_tau_[k] = tau;
  last_use_[k] = ++uses_;
  return true;
}

void MagneticValues::form_block(const double* tc, const double* beta, const double* neel,
                                std::size_t n) {
  if (!usable_) return;
  BlockTaus& b = block_taus();
  const std::size_t terms = aff_ != 0.0 ? 1 : 2;
  // The taus of the terms, and for each function the taus that ask for it.
  std::size_t count[2] = {0, 0};
  for (std::size_t c = 0; c < n; ++c) {
    double theta[2];
    b.beta[c] = adjusted(aff_, tc[c], beta[c], neel[c], theta);
    for (std::size_t j = 0; j < terms; ++j) {
      const std::size_t place = j * kBlock + c;
      double& tau = b.tau[place];
      const TermKind kind = term_kind(t_, theta[j], tau);
      b.kind[place] = kind;
      if (kind != TermKind::kTau) continue;
      const int k = tau <= 1.0 ? 0 : 1;
      b.asked[k][count[k]] = tau;
      b.place[k][count[k]] = place;
      ++count[k];
    }
  }
  for (int k = 0; k < 2; ++k) {
    power_series_values(series_[k], b.asked[k], b.value[k], count[k]);
    for (std::size_t i = 0; i < count[k]; ++i) b.g[b.place[k][i]] = b.value[k][i];
  }
}

bool MagneticValues::add(std::size_t c, double& g) {
  if (!usable_) return false;
  const BlockTaus& b = block_taus();
  const std::size_t terms = aff_ != 0.0 ? 1 : 2;
  // As contribute_value adds each term.
  double sum = g;
  for (std::size_t j = 0; j < terms; ++j) {
    const std::size_t place = j * kBlock + c;
    const TermKind kind = b.kind[place];
    if (kind == TermKind::kNone) continue;
    if (kind == TermKind::kNotFinite) return false;
    double gv = 0.0;
    if (!g_of_tau(b.tau[place], b.g[place], gv)) return false;
    const double l = std::log(1.0 + b.beta[c]);
    sum += gv * l;
  }
  g = sum;
  return true;
}

void MagneticValues::settle() {
  const int first = pending_[0] && pending_[1] && last_use_[1] < last_use_[0] ? 1 : 0;
  for (const int k : {first, 1 - first}) {
    if (!pending_[k]) continue;
    const double tp[2] = {last_tau_[k], 1.0};
    double out[6];
    gzefun(w_[lad_ + 2 + k], -1, control_, tp, out, w_);
    pending_[k] = false;
  }
}

namespace {

// g(tau) ln(1 + beta) for the critical temperature theta, by the
// values-only evaluator; 0 for theta below 1E-6 or tau above 10.
double magnetic_value(i64 lad, double theta, double beta, Ws w) {
  if (theta < kZeroTc) return 0.0;
  const double tau = rez508.tp[0] / theta;
  if (tau > kHighTau) return 0.0;
  const double tp[2] = {tau, 1.0};
  double out[6];
  gzefun1(w[lad + (tau <= 1.0 ? magw::kSeriesBelow : magw::kSeriesAbove)], -1, 0, tp, out, w);
  if (error_pending()) return 0.0;
  return out[0] * std::log(1.0 + beta);
}

}  // namespace

void gsqmgn1(i64 lad, Ws w) {
  const double aff = loadr(lad + magw::kAntiferroFactor, w);
  double& tc = gsq0(kTcSlot, 1);
  double& beta = gsq0(kBetaSlot, 1);
  double& neel = gsq0(kNeelSlot, 1);
  if (aff != 0.0) {
    if (tc < 0.0) tc /= aff;
    if (beta < 0.0) beta /= aff;
  } else {
    if (tc < 0.0) tc = 0.0;
    if (beta < 0.0) beta = 0.0;
    if (neel < 0.0) neel = 0.0;
  }
  storr(lad + magw::kLastTc, w, tc);
  storr(lad + magw::kLastBeta, w, beta);
  double value = magnetic_value(lad, tc, beta, w);
  if (!error_pending() && aff == 0.0) value += magnetic_value(lad, neel, beta, w);
  if (error_pending()) return;
  gsq0(kGSlot, 1) += value;
  storr(lad + magw::kLastNeel, w, value);
}

void gsemgn(i64 lad, double* crt, double* beta, double* val, Ws w) {
  for (int k = 0; k < 4; ++k) val[k] = 0.0;
  const double aff = loadr(lad + magw::kAntiferroFactor, w);
  if (aff != 0.0) {
    if (crt[0] < 0.0) {
      for (int k = 0; k < 4; ++k) crt[k] /= aff;
    }
    if (beta[0] < 0.0) {
      for (int k = 0; k < 4; ++k) beta[k] /= aff;
    }
  } else {
    if (crt[0] < 0.0) {
      for (int k = 0; k < 4; ++k) crt[k] = 0.0;
    }
    if (beta[0] < 0.0) {
      for (int k = 0; k < 4; ++k) beta[k] = 0.0;
    }
  }
  storr(lad + magw::kLastTc, w, crt[0]);
  storr(lad + magw::kLastBeta, w, beta[0]);
  storr(lad + magw::kLastNeel, w, 0.0);
  const double t = rez508.tp[0];
  if (crt[0] < kZeroTc) return;
  const double tau = t / crt[0];
  if (tau > kHighTau) return;
  i64 bits = rez504.request_bits;
  const bool r1 = testb(1, &bits);
  const bool r2 = testb(2, &bits);
  const bool r3 = testb(3, &bits);
  const bool r4 = testb(4, &bits);
  const bool first = r1 || r2 || r3;
  const bool second = (r1 && (r2 || r3 || r4)) || (r2 && (r3 || r4)) || (r3 && r4);
  i64 control = 0;
  if (first) setb(1, &control);
  if (second) setb(4, &control);
  double gv[3];
  if (!g_of_tau(lad, tau, control, gv, w)) return;
  const double g = gv[0];
  const double g1 = first ? gv[1] : 0.0;
  const double g2 = second ? gv[2] : 0.0;
  const double b = beta[0];
  const double b1 = 1.0 + b;
  const double l = std::log(b1);
  const double c = crt[0];
  const double c2 = c * c;
  const double tau2 = -t * crt[1] / c2;
  const double tau3 = -t * crt[2] / c2;
  val[0] = g * l;
  storr(lad + magw::kLastNeel, w, val[0]);
  const double dx2 = g * beta[1] / b1 + g1 * tau2 * l;
  const double dx3 = g * beta[2] / b1 + g1 * tau3 * l;
  const double dt = l * (g / t + g1 / c);
  if (r3 && (r4 || (r2 && !r1))) {
    val[1] = dx2;
    val[2] = dx3;
    val[3] = l * (g2 * tau2 * tau3 + g1 * t * (2.0 * crt[1] * crt[2] / c - crt[3]) / c2) +
             ((beta[3] - beta[1] * beta[2] / b1) * g + (tau2 * beta[2] + tau3 * beta[1]) * g1) /
                 b1;
  } else if (r3 && r1) {
    val[1] = dx2;
    val[2] = dt;
    val[3] = beta[1] * (g / t + g1 / c) / b1 + l * tau2 * (g2 / c + 2.0 * g1 / t);
  } else if (r3) {
    val[1] = dx2;
  } else if (r1 && r4) {
    val[1] = dt;
    val[2] = l * (2.0 * g1 / t + g2 / c) / c;
  } else if (r1 && r2) {
    val[1] = dt;
    val[2] = dx3;
    val[3] = l * tau3 * (g2 / c + 2.0 * g1 / t) + beta[2] * (g / t + g1 / c) / b1;
  } else if (r1) {
    val[1] = dt;
  } else if (r2 && r4) {
    val[1] = dx2;
    val[2] = l * (g2 * tau2 * tau2 + g1 * t * (2.0 * crt[1] * crt[1] / c - crt[2]) / c2) +
             ((beta[2] - beta[1] * beta[1] / b1) * g + 2.0 * beta[1] * tau2 * g1) / b1;
  } else if (r2) {
    val[1] = dx2;
  }
}

void native_gzaddp(i64 iph, i64 /*ics*/, std::string_view ident, double& val, Ws w) {
  i64 rec = 0;
  ixind(iph, rezh::kPhaseTable, rec, w);
  if (error_pending()) return;
  i64 lad = w[rec + phw::kAdditions];
  while (lad <= 0) {
    if (!testb(phase_bit::kOrdered, w.at(rec + phw::kBits)) || w[rec + phw::kDisorderLink] <= 0) {
      val = 0.0;
      return;
    }
    rec = w[w[rec + phw::kDisorderLink] + crossw::kDisordered];
    if (rec <= 0) {
      val = 0.0;
      return;
    }
    lad = w[rec + phw::kAdditions];
  }
  lad = find_in_chain(w, lad, [&](i64 a) { return w[a + addw::kType] == kMagneticAddition; });
  if (lad <= 0) {
    val = 0.0;
    return;
  }
  i64 type = 0;
  double values[2] = {0.0, 0.0};
  gzidtp(ident, type, values, w);
  reserr();
  if (type == kTcSlot) {
    val = loadr(lad + magw::kLastTc, w);
  } else if (type == kBetaSlot) {
    val = loadr(lad + magw::kLastBeta, w);
  } else if (type == kNeelSlot) {
    val = loadr(lad + magw::kLastNeel, w);
  } else {
    st2err(1238, "GZADDP", "ILLEGAL IDENTIFIER");
  }
}

void gzwmgn(i64 lad, std::string& text, i64& pos, Ws w) {
  for (char& ch : text) ch = ' ';
  pos = 1;
  write_at(text, pos, "Magnetic function below Curie Temperature$");
  gzwfun(w[lad + magw::kSeriesBelow], {"TAO", "ZZZ"}, 1.0, text, pos, false, w);
  write_at(text, pos, "$Magnetic function above Curie Temperature$");
  pos += 1;
  gzwfun(w[lad + magw::kSeriesAbove], {"TAO", "ZZZ"}, 1.0, text, pos, false, w);
  write_at(text, pos, "$");
}

}  // namespace vn
