// Evaluator of compiled TP-functions: the six values (value, d/dT, d/dP,
// d2/dT2, d2/dTdP, d2/dP2) of an expression record, following references to
// other functions (at most 10 levels, on fixed stacks, without recursion and
// without allocation) and to tables, with a per-stamp cache in every
// expression record. The values-only form (gzefun1) runs the same walk
// with every derivative left out.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "rez/data/rez_workspace.hpp"
#include "rez/data/tp_functions.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/packed_text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"

namespace vn {

GstpfBlock gstpf;
Sg593Block sg593;

namespace {

constexpr int kMaxLevels = 10;
constexpr i64 kMaxTerms = 20;
// A constant or variable of smaller magnitude counts as zero when it is
// raised to a negative power (2**-511).
constexpr double kTinyBase = 1.4916681462400413e-154;
constexpr double kMinPressure = 1.0e-30;
// ln(1e36): the largest argument the exponential accepts.
constexpr double kMaxExpArgument = 82.89306334778564;
constexpr double kHuge = 1.0e36;

// x**n for an integer n by repeated squaring; n = 0 gives 1.
double ipow(double x, i64 n) {
  if (n == 0) return 1.0;
  const bool negative = n < 0;
  std::uint64_t m = negative ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
  double result = 1.0;
  double base = x;
  while (m != 0) {
    if (m & 1U) result *= base;
    m >>= 1U;
    if (m != 0) base *= base;
  }
  return negative ? 1.0 / result : result;
}

// The evaluation needs a finite temperature and pressure: a NaN would reach
// the table's interval index as an integer conversion.
bool finite_tp(double t, double p, std::string_view routine) {
  if (std::isfinite(t) && std::isfinite(p)) return true;
  st2err(1122, routine, "T OR P IS NOT A FINITE NUMBER");
  return false;
}

void zero6(double* v) {
  for (int k = 0; k < 6; ++k) v[k] = 0.0;
}

// An expression record with the full cache keeps its six values from word 4
// and the stamp they were formed under in word 2; its terms then start at
// word 10. A record without it keeps its terms from word 8 and is never
// cached (a compact cache would overlap the first term).
bool keeps_full_cache(i64 rec, Ws w) {
  const i64* status = w.at(rec + tpexw::kCacheStatus);
  return testb(tpexw::kFullCacheBit, status) && !testb(tpexw::kCompactCacheBit, status);
}
i64 first_term_word(i64 rec, bool full) {
  return rec + (full ? tpexw::kFirstTerm : tpexw::kFirstTermUncached);
}
void store_full_cache(i64 rec, const double* v, i64 stamp, Ws w) {
  for (int k = 0; k < 6; ++k) storr(rec + tpexw::kCache + k, w, v[k]);
  w[rec + tpexw::kStamp] = stamp > 0 ? stamp : 0;
}

// The caller's substitutions of derivatives (control bits 1, 2 and 4) in
// the six values of a full evaluation.
void substitute_derivatives(i64 control, double* out) {
  const bool b1 = testb(1, &control);
  const bool b2 = testb(2, &control);
  const bool b4 = testb(4, &control);
  if (b2 && !b1) {
    out[1] = out[2];
    if (b4) out[3] = out[5];
  } else if (!b2 && b4) {
    out[2] = out[1];
  }
}

// What differs between the full evaluation and the values-only one: the
// routine named in the errors (1270 keeps "GZEFUN" in both) and whether
// derivatives are formed at all.
struct Flavour {
  bool values_only;
  std::string_view routine;
};
constexpr Flavour kFull{false, "GZEFUN"};
constexpr Flavour kValuesOnly{true, "GZEFUN1"};

// f := f**k by the chain rule (k != 1); values only: f[0] alone. False
// (with error 1299) when f is zero and k negative.
bool raise6(double* f, i64 k, const Flavour& how) {
  if (k == 1) return true;
  if (k == 0) {
    zero6(f);
    f[0] = 1.0;
    return true;
  }
  const double f0 = f[0];
  if (k < 0 && std::fabs(f0) < kTinyBase) {
    st2err(1299, how.routine, "SYMBOL IS ZERO WHEN RAIZING IT TO NEGATIVE POWER");
    return false;
  }
  if (how.values_only) {
    zero6(f);
    f[0] = ipow(f0, k);
    return true;
  }
  const double dk = static_cast<double>(k);
  const double pk1 = ipow(f0, k - 1);
  const double pk = pk1 * f0;
  const double c1 = dk * pk1;
  const double c2 = dk * (dk - 1.0) * (k == 2 ? 1.0 : ipow(f0, k - 2));
  const double ft = f[1];
  const double fp = f[2];
  f[0] = pk;
  f[1] = c1 * ft;
  f[2] = c1 * fp;
  f[3] = c2 * ft * ft + c1 * f[3];
  f[4] = c2 * ft * fp + c1 * f[4];
  f[5] = c2 * fp * fp + c1 * f[5];
  return true;
}

// The expression record of the range holding T (or P) of a range record;
// other references are returned unchanged.
i64 select_range(i64 ref, double t, double p, Ws w) {
  if (ref <= 0 || w[ref] >= 0) return ref;
  i64 m = -w[ref];
  double x = t;
  bool pressure = false;
  if (m >= 1000 && w[ref] != -1000) {
    m -= 1000;
    x = p;
    pressure = true;
  }
  if (m < 1) return 0;
  // Limits are integers of 0.01 K or 10000 Pa; the division keeps a limit
  // such as 298.15 equal to the same number typed as a temperature.
  auto limit = [&](i64 word) {
    const double v = static_cast<double>(w[ref + word]);
    return pressure ? v * 10000.0 : v / 100.0;
  };
  for (i64 i = 1; i <= m; ++i) {
    if (limit(tprangew::high_limit(m, i)) > x) {
      sg593.flag = x >= limit(tprangew::low_limit(m)) - 1.0 ? 0 : -1;
      return w[ref + tprangew::expression(i)];
    }
  }
  sg593.flag = 1;
  return w[ref + tprangew::expression(m)];
}

}  // namespace

i64 table_interval(double x, double t1, double t2, i64 k) {
  // A temperature that is not a number lies in no interval, and a table
  // without a rising range of two or more values has none: either would
  // reach the integer conversion below as NaN.
  if (std::isnan(x)) {
    st2err(1122, "GZETBL", "T OR P IS NOT A FINITE NUMBER");
    return 0;
  }
  if (k < 2 || !(t2 > t1)) {
    st2err(1274, "GZETBL", "TPFUN LINKAGE ERROR");
    return 0;
  }
  const double h = (t2 - t1) / static_cast<double>(k - 1);
  if (x < t1 - 1.0) {
    sg593.flag = -1;
    return 0;
  }
  if (x > t2) {
    sg593.flag = 1;
    return k - 2;
  }
  const double q = std::trunc((x - t1) / h);
  return q > static_cast<double>(k - 2) ? k - 2 : (q < 0.0 ? 0 : static_cast<i64>(q));
}

namespace {

// Six values of a table record at temperature x.
bool table_values(i64 table, double x, double* out, Ws w, std::string_view routine = "GZEFUN") {
  zero6(out);
  const i64 k = table > 0 ? w[table + tptablew::kCount] : 0;
  const double t1 = table > 0 ? loadr(table + tptablew::kLowT, w) : 0.0;
  const double t2 = table > 0 ? loadr(table + tptablew::kHighT, w) : 0.0;
  if (k < 2 || !(t2 > t1)) {
    st2err(1274, routine, "TPFUN LINKAGE ERROR");
    return false;
  }
  const double h = (t2 - t1) / static_cast<double>(k - 1);
  const i64 i = table_interval(x, t1, t2, k);
  auto y = [&](i64 j) { return loadr(table + tptablew::kValues + j, w); };  // y(1) .. y(k)
  const double t = (x - t1 - static_cast<double>(i) * h) / h;
  const double yb = y(i + 1);
  const double yc = y(i + 2);
  const double d = yc - yb;
  // Second differences below and above the interval; where the outer
  // neighbour is missing (first or last interval) the table is continued
  // linearly, so that the difference is 0. Taking a missing neighbour as the
  // value 0 would make the derivatives depend on the level of the values: a
  // constant table would get a slope.
  const double f = i >= 1 ? d - (yb - y(i)) : 0.0;
  const double g = i + 2 < k ? (y(i + 3) - yc) - d : 0.0;
  out[0] = yb + t * d;
  // d - f is the step of the interval below (d itself in the first one).
  out[1] = t < 0.5 ? ((d - f) + (t + 0.5) * f) / h : (d + (t - 0.5) * g) / h;
  out[3] = (f + t * (g - f)) / (h * h);
  return true;
}

struct Level {
  i64 rec = 0;        // expression record of this level
  i64 term_word = 0;  // workspace word of the current term
  i64 left = 0;       // terms still to evaluate, the current one included
  i64 code = 0;       // code of the current term
  i64 opened_by = 0;  // symbol record whose reference opened this level
  double factor = 1.0;
  bool store = false;  // store the cache when the level is done
  double sum[6];
  double special[6];
  double term[6];
};

class Evaluator {
 public:
  Evaluator(i64 stamp, double t, double p, Ws w, const Flavour& how = kFull)
      : stamp_(stamp), t_(t), p_(p), w_(w), how_(how) {}
  bool run(i64 func, double* out);

 private:
  bool open(Level& lv, i64 rec, double factor, i64 opened_by);
  void close(Level& lv);
  bool own_value(Level& lv);
  bool finish_term(Level& lv);
  void nesting_error(int depth, i64 sym);
  // a := a * b by the product rule, or the values alone.
  void multiply(double* a, const double* b) const {
    if (how_.values_only) {
      gzfxg1(0, a, b);
    } else {
      gzfxg(0, a, b);
    }
  }

  i64 stamp_;
  double t_;
  double p_;
  Ws w_;
  Flavour how_;
  Level lv_[kMaxLevels];
};

bool Evaluator::open(Level& lv, i64 rec, double factor, i64 opened_by) {
  zero6(lv.sum);
  zero6(lv.special);
  lv.factor = factor;
  lv.opened_by = opened_by;
  lv.left = 0;
  lv.store = false;
  rec = select_range(rec, t_, p_, w_);
  lv.rec = rec;
  if (rec < 1) return true;  // a function not defined yet is zero
  const i64 n = w_[rec + tpexw::kTerms];
  if (n == 0) {
    lv.sum[0] = loadr(rec + tpexw::kConstant, w_);
    return true;
  }
  if (n < 0 || n > kMaxTerms) {
    st2err(1270, "GZEFUN", "ILLEGAL CODE IN A FUNCTION");
    return false;
  }
  const bool full = keeps_full_cache(rec, w_);
  if (full && stamp_ > 0 && w_[rec + tpexw::kStamp] == stamp_) {
    for (int k = 0; k < 6; ++k) lv.sum[k] = loadr(rec + tpexw::kCache + k, w_);
    return true;
  }
  lv.term_word = first_term_word(rec, full);
  lv.left = n;
  lv.store = full;
  return true;
}

void Evaluator::close(Level& lv) {
  // The cache holds all six values: a values-only evaluation reads it but
  // never writes it, so that a later full evaluation with the same stamp
  // does not take missing derivatives for valid ones.
  if (!lv.store || how_.values_only) return;
  store_full_cache(lv.rec, lv.sum, stamp_, w_);
}

// The term's own value and its constant or table factor. Returns false on
// error; a function factor is left to the caller (lv.code units 3 or 4).
bool Evaluator::own_value(Level& lv) {
  const i64 tw = lv.term_word;
  const i64 a = w_[tw + tptermw::kTPower];
  const i64 b = w_[tw + tptermw::kPPower];
  const i64 code = w_[tw + tptermw::kCode];
  lv.code = code;
  if (code < 1) {
    st2err(1270, "GZEFUN", "ILLEGAL CODE IN A FUNCTION");
    return false;
  }
  double* v = lv.term;
  double value = loadr(tw + tptermw::kCoefficient, w_);
  if (a != 0) value *= ipow(t_, a);
  if (b != 0) value *= ipow(p_, b);
  const double da = static_cast<double>(a);
  const double db = static_cast<double>(b);
  v[0] = value;
  if (how_.values_only) {
    for (int k = 1; k < 6; ++k) v[k] = 0.0;
  } else {
    v[1] = a != 0 ? value * da / t_ : 0.0;
    v[2] = b != 0 ? value * db / p_ : 0.0;
    v[3] = (a != 0 && a != 1) ? value * (da * (da - 1.0)) / (t_ * t_) : 0.0;
    v[4] = (a != 0 && b != 0) ? value * (da * db) / (t_ * p_) : 0.0;
    v[5] = (b != 0 && b != 1) ? value * (db * (db - 1.0)) / (p_ * p_) : 0.0;
  }

  const i64 units = code % 10;
  if (units == 1) return true;
  if (units < 1 || units > 4) {
    st2err(1270, "GZEFUN", "ILLEGAL CODE IN A FUNCTION");
    return false;
  }
  const i64 sym = w_[tw + tptermw::kSymbol];
  if (sym <= 0) {
    st2err(1274, how_.routine, "TPFUN LINKAGE ERROR");
    return false;
  }
  const i64 k = code / 100 - 49;
  if (units == 2) {
    const double x = loadr(sym + tpsymw::kValue, w_);
    if (k < 0 && std::fabs(x) < kTinyBase) {
      st2err(1299, how_.routine, "SYMBOL IS ZERO WHEN RAIZING IT TO NEGATIVE POWER");
      return false;
    }
    const double s = ipow(x, k);
    for (int j = 0; j < 6; ++j) v[j] *= s;
    return true;
  }
  if (testb(symbol_bit::kTable, w_.at(sym + tpsymw::kStatus))) {
    double tv[6];
    if (!table_values(w_[sym + tpsymw::kRecord], t_, tv, w_, how_.routine)) return false;
    if (units == 4 && !raise6(tv, k, how_)) return false;
    multiply(v, tv);
  }
  return true;
}

// Adds the finished term to the level's sum or makes it the special factor,
// then moves to the next term.
bool Evaluator::finish_term(Level& lv) {
  switch ((lv.code / 10) % 10) {
    case 0:
      for (int k = 0; k < 6; ++k) lv.sum[k] += lv.term[k];
      break;
    case 1:
      multiply(lv.term, lv.special);
      for (int k = 0; k < 6; ++k) lv.sum[k] += lv.term[k];
      break;
    case 2:
      gzsfun(2, 0, lv.special, lv.term);
      break;
    case 3:
      gzsfun(3, 0, lv.special, lv.term);
      break;
    case 4:
      gzsfun(4, 0, lv.special, lv.term);
      break;
    default:
      st2err(1270, "GZEFUN", "ILLEGAL CODE IN A FUNCTION");
      return false;
  }
  lv.term_word += tptermw::kWords;
  --lv.left;
  return true;
}

void Evaluator::nesting_error(int depth, i64 sym) {
  if (how_.values_only) {
    st2err(1271, how_.routine, "TOO DEEPLY NESTED");
    return;
  }
  const std::string prefix = "TOO DEEPLY NESTED IN ";
  const i64 unit = output_unit();
  unit_write_line(unit, prefix + loadc(8, w_.at(sym)));
  for (int d = depth; d >= 1; --d) unit_write_line(unit, prefix + loadc(8, w_.at(lv_[d].opened_by)));
  st2err(1271, "GZEFUN", prefix + loadc(8, w_.at(sym)));
}

bool Evaluator::run(i64 func, double* out) {
  int depth = 0;
  if (!open(lv_[0], func, 1.0, 0)) return false;
  for (;;) {
    Level& cur = lv_[depth];
    if (cur.left > 0) {
      if (!own_value(cur)) return false;
      const i64 units = cur.code % 10;
      const i64 sym = w_[cur.term_word + tptermw::kSymbol];
      if ((units == 3 || units == 4) && !testb(symbol_bit::kTable, w_.at(sym + tpsymw::kStatus))) {
        if (depth + 1 == kMaxLevels) {
          nesting_error(depth, sym);
          return false;
        }
        ++depth;
        if (!open(lv_[depth], w_[sym + tpsymw::kRecord], loadr(sym + tpsymw::kValue, w_), sym))
          return false;
        continue;  // the term is finished when this level is done
      }
      if (!finish_term(cur)) return false;
      continue;
    }
    close(cur);
    if (depth == 0) break;
    // Back to the referring term: power, factor, product.
    double r[6];
    for (int k = 0; k < 6; ++k) r[k] = cur.sum[k];
    const double factor = cur.factor;
    Level& parent = lv_[--depth];
    if (parent.code % 10 == 4 && !raise6(r, parent.code / 100 - 49, how_)) return false;
    if (factor != 1.0) {
      for (int k = 0; k < 6; ++k) r[k] *= factor;
    }
    multiply(parent.term, r);
    if (!finish_term(parent)) return false;
  }
  for (int k = 0; k < 6; ++k) out[k] = lv_[0].sum[k];
  return true;
}

}  // namespace

namespace {

// The values remembered while a TpValueMemory is open: a direct-mapped table
// keyed by the record's address in its workspace, T, P and the scope's
// generation; a collision replaces the older entry. Entries of an earlier
// scope never match, so nothing is cleared when a scope opens. `full`
// tells whether the derivatives were evaluated too.
struct RememberedValue {
  const i64* word = nullptr;
  i64 generation = 0;
  double t = 0.0;
  double p = 0.0;
  bool full = false;
  double v[6] = {};
};

struct ValueMemory {
  static constexpr std::size_t kEntries = 1024;
  int open_scopes = 0;
  // Counts the openings of an outermost scope.
  i64 generation = 0;
  std::array<RememberedValue, kEntries> entries;

  RememberedValue& slot(const i64* word) {
    const auto key = reinterpret_cast<std::uintptr_t>(word) / sizeof(i64);
    return entries[(key ^ (key >> 10)) % kEntries];
  }
  // The remembered values of the record, or null when there are none (with
  // the derivatives when `full` is asked).
  const RememberedValue* find(const i64* word, double t, double p, bool full) {
    if (open_scopes == 0) return nullptr;
    const RememberedValue& e = slot(word);
    if (e.word != word || e.generation != generation || e.t != t || e.p != p ||
        (full && !e.full)) {
      return nullptr;
    }
    return &e;
  }
  void keep(const i64* word, double t, double p, bool full, const double* v) {
    if (open_scopes == 0) return;
    RememberedValue& e = slot(word);
    e.word = word;
    e.generation = generation;
    e.t = t;
    e.p = p;
    e.full = full;
    for (int k = 0; k < 6; ++k) e.v[k] = v[k];
  }
};

ValueMemory& value_memory() {
  static ValueMemory memory;
  return memory;
}

}  // namespace

i64 tp_value_memory_generation = 0;

TpValueMemory::TpValueMemory() {
  ValueMemory& m = value_memory();
  if (m.open_scopes++ == 0) tp_value_memory_generation = ++m.generation;
}

TpValueMemory::~TpValueMemory() {
  if (--value_memory().open_scopes == 0) tp_value_memory_generation = 0;
}

void gzefun(i64 func, i64 stamp, i64 control, const double* tp, double* out, Ws w) {
  zero6(out);
  if (func < 1) return;
  if (w[func + tpexw::kSymbol] >= 0 && w[func + tpexw::kTerms] == 0) {
    out[0] = loadr(func + tpexw::kConstant, w);
    return;
  }
  if (!finite_tp(tp[0], tp[1], "GZEFUN")) return;
  double p = tp[1];
  if (std::fabs(p) < kMinPressure) p = kMinPressure;
  gstpf.t = tp[0];
  gstpf.p = p;
  ValueMemory& memory = value_memory();
  if (const RememberedValue* known = stamp < 0 ? nullptr : memory.find(w.at(func), tp[0], p, true)) {
    for (int k = 0; k < 6; ++k) out[k] = known->v[k];
  } else {
    Evaluator evaluator(stamp, tp[0], p, w);
    if (!evaluator.run(func, out)) return;
    if (stamp >= 0) memory.keep(w.at(func), tp[0], p, true, out);
  }
  substitute_derivatives(control, out);
}

void gzefun1(i64 func, i64 stamp, i64 /*control*/, const double* tp, double* out, Ws w) {
  zero6(out);
  if (func < 1) return;
  if (w[func + tpexw::kSymbol] >= 0 && w[func + tpexw::kTerms] == 0) {
    out[0] = loadr(func + tpexw::kConstant, w);
    return;
  }
  if (!finite_tp(tp[0], tp[1], "GZEFUN1")) return;
  double p = tp[1];
  if (std::fabs(p) < kMinPressure) p = kMinPressure;
  gstpf.t = tp[0];
  gstpf.p = p;
  ValueMemory& memory = value_memory();
  if (const RememberedValue* known = stamp < 0 ? nullptr : memory.find(w.at(func), tp[0], p, false)) {
    out[0] = known->v[0];
  } else {
    Evaluator evaluator(stamp, tp[0], p, w, kValuesOnly);
    if (!evaluator.run(func, out)) return;
    if (stamp >= 0) memory.keep(w.at(func), tp[0], p, false, out);
  }
  for (int k = 1; k < 6; ++k) out[k] = 0.0;
}

bool read_power_series(i64 func, PowerSeriesOfT& s, Ws w) {
  s.terms = 0;
  // Ranges and constants are left to the evaluator.
  if (func < 1 || w[func + tpexw::kSymbol] < 0) return false;
  const i64 n = w[func + tpexw::kTerms];
  if (n < 1 || n > kMaxTerms || n > PowerSeriesOfT::kMostTerms) return false;
  // Where the evaluator finds the terms.
  i64 tw = first_term_word(func, keeps_full_cache(func, w));
  for (i64 k = 0; k < n; ++k, tw += tptermw::kWords) {
    const i64 code = w[tw + tptermw::kCode];
    if (code < 1 || code % 10 != 1 || (code / 10) % 10 != 0 || w[tw + tptermw::kPPower] != 0) {
      return false;
    }
    s.powers[k] = w[tw + tptermw::kTPower];
    s.coefficients[k] = loadr(tw + tptermw::kCoefficient, w);
  }
  s.terms = n;
  return true;
}

double power_series_value(const PowerSeriesOfT& s, double t) {
  // As own_value forms each term's value and finish_term adds it to the
  // level's sum, which open() starts from 0.
  double sum = 0.0;
  for (i64 k = 0; k < s.terms; ++k) {
    double value = s.coefficients[k];
    if (s.powers[k] != 0) value *= ipow(t, s.powers[k]);
    sum += value;
  }
  return sum;
}

void power_series_values(const PowerSeriesOfT& s, const double* t, double* v, std::size_t n) {
  // ipow forms x**e as the product, from the lowest bit of |e| up, of the
  // squarings x, x**2, x**4, ... whose bits are set (the first factor
  // 1.0 * x, which is x for a finite x), and 1 / that for e < 0. The
  // squarings are the same for every term: they are formed once for a
  // chunk of values, up to the highest bit of the exponents.
  constexpr int kLevels = 16;
  constexpr std::size_t kChunk = 64;
  int levels = 0;
  for (i64 k = 0; k < s.terms; ++k) {
    const i64 e = s.powers[k];
    std::uint64_t bits = e < 0 ? 0 - static_cast<std::uint64_t>(e) : static_cast<std::uint64_t>(e);
    int top = 0;
    for (; bits != 0; bits >>= 1U) ++top;
    levels = std::max(levels, top);
  }
  if (levels > kLevels) {
    for (std::size_t i = 0; i < n; ++i) v[i] = power_series_value(s, t[i]);
    return;
  }
  double square[kLevels][kChunk];
  double power[kChunk];
  for (std::size_t c0 = 0; c0 < n; c0 += kChunk) {
    const std::size_t m = std::min(kChunk, n - c0);
    double* __restrict sum = v + c0;
    for (std::size_t i = 0; i < m; ++i) square[0][i] = t[c0 + i];
    for (int l = 1; l < levels; ++l) {
      for (std::size_t i = 0; i < m; ++i) square[l][i] = square[l - 1][i] * square[l - 1][i];
    }
    // As own_value forms each term's value and finish_term adds it to the
    // level's sum, which open() starts from 0.
    for (std::size_t i = 0; i < m; ++i) sum[i] = 0.0;
    for (i64 k = 0; k < s.terms; ++k) {
      const double coefficient = s.coefficients[k];
      const i64 e = s.powers[k];
      if (e == 0) {
        for (std::size_t i = 0; i < m; ++i) sum[i] += coefficient;
        continue;
      }
      std::uint64_t bits =
          e < 0 ? 0 - static_cast<std::uint64_t>(e) : static_cast<std::uint64_t>(e);
      int l = 0;
      for (; (bits & 1U) == 0; bits >>= 1U) ++l;
      for (std::size_t i = 0; i < m; ++i) power[i] = square[l][i];
      for (bits >>= 1U, ++l; bits != 0; bits >>= 1U, ++l) {
        if ((bits & 1U) == 0) continue;
        for (std::size_t i = 0; i < m; ++i) power[i] *= square[l][i];
      }
      if (e < 0) {
        for (std::size_t i = 0; i < m; ++i) power[i] = 1.0 / power[i];
      }
      for (std::size_t i = 0; i < m; ++i) sum[i] += coefficient * power[i];
    }
  }
}

bool power_series_answer(i64 func, double t, i64 control, double* out, Ws w) {
  if (!std::isfinite(t)) return false;
  // Kept from call to call: a fresh series is cleared word by word, which
  // costs more than the evaluation. Every word read below is written first.
  static PowerSeriesOfT series;
  if (!read_power_series(func, series, w)) return false;
  zero6(out);
  for (i64 k = 0; k < series.terms; ++k) {
    const i64 a = series.powers[k];
    // The term's value as the evaluator forms it, power_series_value's sum
    // of this one term (added to zero, which can change only the sign of a
    // zero; no sum below can tell that sign).
    double term = series.coefficients[k];
    if (a != 0) term *= ipow(t, a);
    const double value = 0.0 + term;
    const double da = static_cast<double>(a);
    // The pressure derivatives of a term without a P power are 0: values
    // 2, 4 and 5 stay 0.
    out[0] += value;
    out[1] += a != 0 ? value * da / t : 0.0;
    out[3] += (a != 0 && a != 1) ? value * (da * (da - 1.0)) / (t * t) : 0.0;
  }
  gstpf.t = t;
  gstpf.p = 1.0;
  // As the evaluator leaves a record with the full cache under the stamp -1.
  if (keeps_full_cache(func, w)) store_full_cache(func, out, 0, w);
  substitute_derivatives(control, out);
  return true;
}

void gsrsel(i64& func, Ws w) { func = select_range(func, rez508.tp[0], rez508.tp[1], w); }

void gzfxg(i64 /*status*/, double* a, const double* b) {
  const double p0 = a[0] * b[0];
  const double p1 = a[0] * b[1] + b[0] * a[1];
  const double p2 = b[0] * a[2] + a[0] * b[2];
  const double p3 = 2.0 * a[1] * b[1] + a[0] * b[3] + b[0] * a[3];
  const double p4 = a[0] * b[4] + b[0] * a[4] + a[2] * b[1] + a[1] * b[2];
  const double p5 = 2.0 * a[2] * b[2] + a[0] * b[5] + b[0] * a[5];
  a[0] = p0;
  a[1] = p1;
  a[2] = p2;
  a[3] = p3;
  a[4] = p4;
  a[5] = p5;
}

void gzfxg1(i64 /*status*/, double* a, const double* b) {
  a[0] *= b[0];
  for (int k = 1; k < 6; ++k) a[k] = 0.0;
}

void gzsfun(i64 kind, i64 /*status*/, double* out, double* in) {
  switch (kind) {
    case 2: {
      for (int k = 1; k < 6; ++k) out[k] = 0.0;
      double x = in[0];
      if (x == 0.0) x = allbl3.relative_precision;
      if (x < 0.0) {
        unit_write_line(error_unit(),
                        " *** WARNING: Logarithm of negative number in REZ parameter");
        out[0] = 100.0;
        return;
      }
      const double r = 1.0 / x;
      out[0] = std::log(x);
      out[1] = r * in[1];
      out[2] = r * in[2];
      out[3] = r * (in[3] - r * in[1] * in[1]);
      out[4] = r * (in[4] - r * in[1] * in[2]);
      out[5] = r * (in[5] - r * in[2] * in[2]);
      return;
    }
    case 3: {
      if (in[0] > kMaxExpArgument) in[0] = kMaxExpArgument;
      if (in[1] > kHuge) in[1] = kHuge;
      const double e = std::exp(in[0]);
      out[0] = e;
      out[1] = in[1] * e;
      out[2] = in[2] * e;
      out[3] = (in[1] * in[1] + in[3]) * e;
      out[4] = (in[1] * in[2] + in[4]) * e;
      out[5] = (in[2] * in[2] + in[5]) * e;
      return;
    }
    case 4:
      for (int k = 0; k < 6; ++k) out[k] = in[k];
      return;
    default:
      st2err(1270, "GZSFUN", "ILLEGAL CODE IN A FUNCTION");
      return;
  }
}

void gzetbl(i64 table, i64 /*status*/, double* out, Ws w) {
  zero6(out);
  if (!finite_tp(rez508.tp[0], rez508.tp[1], "GZETBL")) return;
  table_values(table, rez508.tp[0], out, w);
}

void gzlfv(i64 status, double* values, const i64* cache) {
  if (testb(2, &status) && !testb(1, &status)) {
    for (int k = 0; k < 6; ++k) values[k] = loadr1(cache[k]);
    return;
  }
  gzlfvq(status, values, cache);
}

void gzsfv(i64& status, i64* cache, double* values) {
  if (testb(2, &status) && !testb(1, &status)) {
    for (int k = 0; k < 6; ++k) storr1(cache[k], values[k]);
    return;
  }
  gzsfvq(status, cache, values);
}

// Compact cache in eight words (numbered 0-7): values 1 and 2 as they are in
// words 0 and 1, values 3-6 in words 4-7; at most one value of magnitude
// above 1e36 is kept as the logarithm of its magnitude, its number (negated
// for a negative value) going into the status word.
void gzsfvq(i64& status, i64* cache, double* values) {
  i64 m = 0;
  storr1(cache[0], values[0]);
  storr1(cache[1], values[1]);
  for (i64 n = 3; n <= 6; ++n) {
    double v = values[n - 1];
    double stored = v;
    if (std::fabs(v) > kHuge) {
      if (m != 0) {
        v = v > 0.0 ? kHuge : -kHuge;
        values[n - 1] = v;
        stored = v;
      } else {
        stored = std::log(std::fabs(v));
        m = v < 0.0 ? -n : n;
      }
    } else if (std::fabs(v) < allbl3.tiny) {
      stored = 0.0;
    }
    storr1(cache[n + 1], stored);
  }
  status = m;
}

void gzlfvq(i64 status, double* values, const i64* cache) {
  values[0] = loadr1(cache[0]);
  values[1] = loadr1(cache[1]);
  for (i64 n = 3; n <= 6; ++n) {
    const double v = loadr1(cache[n + 1]);
    const double a = std::fabs(v);
    if (a > allbl3.tiny) {
      const double c = std::pow(10.0, 7.0 - std::trunc(std::log10(a)));
      values[n - 1] = std::trunc(v * c + 0.5) / c;
    } else {
      values[n - 1] = 0.0;
    }
  }
  if (status >= 3 && status <= 6) {
    values[status - 1] = std::exp(loadr1(cache[status + 1]));
  } else if (status <= -3 && status >= -6) {
    values[-status - 1] = -std::exp(loadr1(cache[1 - status]));
  }
}

}  // namespace vn
