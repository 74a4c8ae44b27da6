// The assessment optimiser: the driver that minimises the weighted sum of
// squares of all experiments over the scaled optimising variables with the
// least-squares minimiser, the residual function that evaluates every
// experiment block at a trial point, and the covariance, standard
// deviations and correlation of the result.
#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "zuvo/equilibrium/run_mode_entries.hpp"
#include "modules/ruride/ruride.hpp"
#include "numerics/least_squares.hpp"
#include "rez/data/loaded_workspace.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/outside_services.hpp"
#include "support/packed_text.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/equilibrium_functions.hpp"
#include "zuvo/equilibrium/equilibrium_records.hpp"
#include "zuvo/equilibrium/newton_step.hpp"
#include "zuvo/equilibrium/packed_symmetric_solvers.hpp"
#include "zuvo/equilibrium/rova3_layout.hpp"
#include "zuvo/equilibrium/rova3_options.hpp"
#include "zuvo/equilibrium/save_files.hpp"
#include "zuvo/equilibrium/symbols.hpp"
#include "zuvo/global/global.hpp"
#include "zuvo/global/global_minimiser.hpp"

namespace vn {

namespace {

// Kept between calls, so that a continuation resumes with them.
struct OptimizerArrays {
  std::vector<double> f = std::vector<double>(kMaxResiduals, 0.0);
  std::vector<double> x = std::vector<double>(kMaxVariables, 0.0);
  std::vector<double> w = std::vector<double>(kOptimizerWorkWords, 0.0);
  std::vector<double> deviations = std::vector<double>(kMaxVariables, 0.0);
  i64 ijkl[4] = {};
  double acc = 0.0;
};

OptimizerArrays& arrays() {
  static OptimizerArrays a;
  return a;
}

// The calculated value and variance of every experiment as its
// equilibrium's last successful calculation in this optimisation left
// them, by block number and experiment record. An equilibrium that fails
// takes them back, so that its residuals stay those of that calculation
// rather than what the failed solver left behind.
struct KeptExperiment {
  double calculated = 0.0;
  double variance = 0.0;
};
using KeptExperiments = std::map<std::pair<i64, i64>, KeptExperiment>;

KeptExperiments& kept_experiments() {
  static KeptExperiments kept;
  return kept;
}

void keep_experiments(i64 block, i64 eq, Ws w) {
  for (const i64 x : chain(w, w[eq + eqw::kExperiments])) {
    kept_experiments()[{block, x}] = {loadr(x + exw::kCalculated, w), loadr(x + exw::kVariance, w)};
  }
}

// Without a successful calculation in this optimisation an experiment
// keeps the calculated value it has, with the variance of its own
// uncertainty.
void restore_experiments(i64 block, i64 eq, Ws w) {
  uncertainty_variances(w);
  for (const i64 x : chain(w, w[eq + eqw::kExperiments])) {
    const auto kept = kept_experiments().find({block, x});
    if (kept == kept_experiments().end()) continue;
    storr(x + exw::kCalculated, w, kept->second.calculated);
    storr(x + exw::kVariance, w, kept->second.variance);
  }
}

constexpr double kFailedAlternateResidual = 100.0;

// The residual function in the form the minimiser calls it.
void calfun(i64 m, i64 n, double* f, double* x, void* a1, void* a2, void* a3, void* a4) {
  i64 count = n;
  parfun(m, count, f, x, Ws(static_cast<i64*>(a1)), Ws(static_cast<i64*>(a2)),
         Ws(static_cast<i64*>(a3)), Ws(static_cast<i64*>(a4)));
}

void append(double residual, double* f) {
  const i64 m = ++qva05a.m;
  if (m <= kMaxResiduals) f[m - 1] = residual;
  qva05a.sum += residual * residual;
}

// The residuals of an equilibrium calculated in the alternate mode.
void alternate_residuals(i64 eq, i64 n, const double* r, double* f, Ws w, Ws g) {
  std::vector<double> values(r, r + n);
  i64 code = 0;
  if (sg2err(code)) {
    unit_write_line(error_unit(),
                    concat({"Error ", fmt_i(code, 0), " when calculating alternate eq. ",
                            fmt_i(w[eq + eqw::kNumber], 0)}));
    reserr();
    std::fill(values.begin(), values.end(), kFailedAlternateResidual);
  }
  qbalt.alternate_count += 1;
  setb(eqw::kCalculatedBit, w.at(eq + eqw::kBits));
  const i64 first = w[eq + eqw::kExperiments];
  if (first <= 0) return;
  const double weight = loadr(eq + eqw::kWeight, w);
  double squares = 0.0;
  for (double v : values) {
    const double res = weight * v;
    append(res, f);
    qva05a.equalities += 1;
    qva05a.equality_sum += res * res;
    squares += res * res;
  }
  storr(first + exw::kVariance, w, std::sqrt(squares));
  bool evaluated = false;
  for (const i64 x : chain(w, w[first])) {
    if (w[x + exw::kCode] != 0) continue;
    if (!evaluated) {
      i64 flag = 0;
      qteval(flag, w, g);
      if (error_pending()) return;
      evaluated = true;
    }
    const double calculated = loadr(w[x + exw::kIndices] + syw::kValue, w);
    const double experimental = loadr(w[x + exw::kValueWord], w);
    double d = loadr(x + exw::kUncertainty, w);
    if (d == 0.0) d = 1.0;
    storr(x + exw::kCalculated, w, calculated);
    storr(x + exw::kValue, w, experimental);
    storr(x + exw::kVariance, w, d * d);
    const double factor = weight / d;
    const i64 relation = w[x + exw::kRelation];
    double res = (calculated - experimental) * factor;
    if ((relation < 0 && experimental > calculated) || (relation > 0 && calculated > experimental)) {
      res = 0.0;
      qva05a.fulfilled += 1;
    } else if (relation == 0) {
      qva05a.equalities += 1;
      qva05a.equality_sum += res * res;
    }
    append(res, f);
  }
}

// Calculates the current equilibrium; a failure is reported, cleared and
// counted.
void calculate(i64 block, i64 eq, i64& failed, Ws w, Ws g) {
  i64 result = 0;
  qequil(0, result, w, g);
  if (error_pending()) {
    unit_write_line(error_unit(),
                    concat({" ERROR OCCURED IN BLOCK NUMBER ", fmt_i(block, 3),
                            ", EQUILIBRIUM NUMBER ", fmt_i(w[eq + eqw::kNumber], 5)}));
    reserr();
    ++failed;
  }
}

void experiment_counts(i64 mode, double dc, double step, double* f, Ws w, Ws g) {
  i64 counters[3] = {qva05a.m, qva05a.fulfilled, qva05a.equalities};
  double sums[2] = {qva05a.sum, qva05a.equality_sum};
  qexpcl(mode, dc, step, counters, sums, f, w, g);
  qva05a.m = counters[0];
  qva05a.fulfilled = counters[1];
  qva05a.equalities = counters[2];
  qva05a.sum = sums[0];
  qva05a.equality_sum = sums[1];
}

// The variances added by the uncertain conditions of the current
// equilibrium.
void uncertain_conditions(i64 block, i64 eq, double h, i64& failed, Ws w, Ws g) {
  for (const i64 c : chain(w, w[eq + eqw::kConditions])) {
    const i64 u = w[c + cnw::kUncertaintyRef];
    const i64 value_word = w[c + cnw::kValueWord];
    if (u == 0 || value_word <= 0) continue;
    const double v = loadr(value_word, w);
    const double dc = u > 0 ? loadr(u, w) : std::fabs(loadr(-u, w) * v / 100.0);
    if (dc == 0.0) continue;
    const i64 code = w[c + cnw::kCode];
    const i64 terms = w[c + cnw::kTerms];
    i64 potential = 0;
    double divisor = 1.0;
    if (code <= 7 && terms > 0) {
      qpfind(potential, code, w[terms + cnw::term_index(1)], w);
      if (error_pending()) {
        reserr();
        potential = 0;
      }
      divisor = loadr(terms + cnw::kTermFactor, w);
      if (divisor == 0.0) divisor = 1.0;
    }
    storr(value_word, w, (1.0 - h) * v);
    if (potential > 0) storr(potential + ptw::kValue, w, (1.0 - h) * v / divisor);
    calculate(block, eq, failed, w, g);
    qaeval(w, g);
    if (!error_pending()) experiment_counts(2, dc, v * h, nullptr, w, g);
    storr(value_word, w, v);
    if (potential > 0) storr(potential + ptw::kValue, w, v / divisor);
    if (error_pending()) return;
  }
}

void evaluate_block(i64 block, double h, i64& failed, double* f, Ws w, Ws r, Ws g) {
  qexter(w, r);
  if (error_pending()) return;
  qptini(w, g);
  if (error_pending()) return;
  w[r3h::kCurrent] = w[r3h::kEquilibria];
  for (const i64 eq : chain(w, w[r3h::kEquilibria])) {
    w[r3h::kCurrent] = eq;
    i64* bits = w.at(eq + eqw::kBits);
    if (!(loadr(eq + eqw::kWeight, w) > 0.0)) {
      clrb(eqw::kCalculatedBit, bits);
      continue;
    }
    i64 count = 0;
    i64 apply = 0;
    qnewva(count, apply, 0.0, w, g);
    if (qbalt.alternate_mode == 1 || testb(eqw::kAlternateAlwaysBit, bits)) {
      i64 n = 1;
      double residuals[10] = {};
      eqalt(eq, n, residuals, w, g);
      if (n != 0) {
        alternate_residuals(eq, std::min<i64>(n, 10), residuals, f, w, g);
        reserr();
        continue;
      }
    }
    clrb(eqw::kCalculatedBit, bits);
    if (testb(eqw::kGlobalAlwaysBit, bits)) {
      i64* options = w.at(r3h::kOptions);
      const bool global_off = testb(rova3_option::kGlobalOff, options);
      const i64 saved = roptim2.mode;
      clrb(rova3_option::kGlobalOff, options);
      roptim2.mode = 0;
      NewPhaseList newphl;
      qmjbsv1(0, 0, newphl.words(), w, g);
      reserr();
      if (global_off) setb(rova3_option::kGlobalOff, options);
      roptim2.mode = saved;
    }
    const i64 failed_before = failed;
    calculate(block, eq, failed, w, g);
    if (failed == failed_before) {
      qaeval(w, g);
      if (!error_pending()) qexter(w, r);
      if (!error_pending()) experiment_counts(1, 0.0, 0.0, nullptr, w, g);
      if (!error_pending()) uncertain_conditions(block, eq, h, failed, w, g);
      if (error_pending()) return;
    }
    if (failed == failed_before) {
      keep_experiments(block, eq, w);
    } else {
      restore_experiments(block, eq, w);
    }
    experiment_counts(3, 0.0, 0.0, f, w, g);
  }
}

}  // namespace

void qptran(i64 mode, i64& count, double* values, Ws r) {
  count = 0;
  for (i64 i = 1; i <= variable_range(r); ++i) {
    const i64 p = r[r[rph::kVariables] + i];
    if (p == 0 || !testb(rpv::kOptimizingBit, r.at(p + rpv::kBits))) continue;
    ++count;
    double& v = values[count - 1];
    if (mode == 0) {
      storr(p + rpv::kValue, r, loadr(p + rpv::kScale, r) * v);
    } else if (mode == 1) {
      v = loadr(p + rpv::kValue, r) / loadr(p + rpv::kScale, r);
    } else if (mode == 2) {
      storr(p + rpv::kDeviation, r, v);
    }
  }
}

void parfun(i64 /*m*/, i64& n, double* f, double* x, Ws settings, Ws w, Ws r, Ws g) {
  qva05a.evaluations += 1;
  const double h = loadr(rph::kConditionStep, r);
  i64 count = 0;
  if (qva05a.mode == 1) {
    qptran(1, count, x, r);
    n = count;
  } else {
    qptran(0, count, x, r);
  }
  qpeval(r, g);
  if (error_pending()) return;
  const i64 unit = settings[3];
  const i64 save_mode = r[rph::kSaveMode];
  if (save_mode != 0) {
    i64 entry = 0;
    fswrit(unit, -kRurideList, entry, 0, r);
    if (error_pending()) return;
  }
  qbalt.alternate_count = 0;
  qva05a.m = 0;
  qva05a.fulfilled = 0;
  qva05a.equalities = 0;
  qva05a.sum = 0.0;
  qva05a.equality_sum = 0.0;
  i64 failed = 0;
  // With one block, minimum save and no failure the block in memory is
  // used again: no file is read or written while minimising.
  const bool reuse = qva05a.mode != 1 && qva05a.blocks <= 1 && save_mode == 0 && qva05a.failed == 0;
  for (i64 block = 1;; ++block) {
    i64 entry = 0;
    if (!reuse) {
      if (!load_experiment_block(unit, block == 1, w, &entry)) {
        if (error_pending()) return;
        break;
      }
      qva05a.blocks = block;
      qva05a.block_entry = entry;
    } else if (block > 1) {
      break;
    }
    const i64 failed_before = failed;
    evaluate_block(block, h, failed, f, w, r, g);
    if (error_pending()) return;
    if ((qva05a.mode == 2 || qva05a.blocks > 1 || save_mode != 0) && failed == 0 &&
        failed_before == 0) {
      i64 at = qva05a.block_entry;
      fswrit(unit, kBlockList, at, 0, w);
      if (error_pending()) return;
    }
  }
  // The residuals of the bounds, present in every evaluation so that
  // their number never changes; zero in the first and the final one.
  const double e = loadr(rph::kBoundError, r);
  const double s0 = loadr(rph::kInitialSum, r);
  for (i64 i = 1; i <= variable_range(r); ++i) {
    const i64 p = r[r[rph::kVariables] + i];
    if (p == 0 || !testb(rpv::kOptimizingBit, r.at(p + rpv::kBits))) continue;
    const double value = loadr(p + rpv::kValue, r);
    const double scale = loadr(p + rpv::kScale, r);
    for (i64 bit : {rpv::kMinBit, rpv::kMaxBit}) {
      if (!testb(bit, r.at(p + rpv::kBits))) continue;
      double res = 0.0;
      if (qva05a.mode == 0) {
        const double bound = loadr(p + (bit == rpv::kMinBit ? rpv::kMin : rpv::kMax), r);
        const bool outside = bit == rpv::kMinBit ? value < bound : value > bound;
        if (outside) {
          // A scaling factor on the bound gives the distance in units of
          // the factor itself.
          double span = bit == rpv::kMinBit ? scale - bound : bound - scale;
          if (span == 0.0) span = scale == 0.0 ? 1.0 : std::fabs(scale);
          const double distance = bit == rpv::kMinBit ? value - bound : bound - value;
          res = std::sqrt(std::fabs(e * s0 * distance / span));
        }
      }
      append(res, f);
    }
  }
  qva05a.failed = failed;
  r[rph::kFailed] = failed;
}

void qcovar(i64 m, i64 n, const double* x, double* w, double* std_dev, i64& offset, i64& end,
            bool& singular) {
  (void)x;
  singular = false;
  const i64 c = n * (2 * (n + m) + 3) + m + 1;
  offset = c;
  end = c + 3 * n * n;
  auto J = [&](i64 k, i64 i) { return w[i + (k - 1) * n - 1]; };
  double* a = w + (c - 1);
  const i64 packed = n * (n + 1) / 2;
  std::fill(a, a + packed, 0.0);
  if (m > n) {
    for (i64 j = 1; j <= n; ++j) {
      for (i64 i = 1; i <= j; ++i) {
        double sum = 0.0;
        for (i64 k = 1; k <= m; ++k) sum += J(k, i) * J(k, j);
        a[i + j * (j - 1) / 2 - 1] = sum;
      }
    }
    i64 ier = 0;
    qinvrt(w + (c - 1 + n * n), a, n, 1e-35, ier, w + (c - 1 + 2 * n * n));
    if (ier != 0) {
      singular = true;
      return;
    }
  }
  auto C = [&](i64 i, i64 j) -> double& { return a[std::min(i, j) + std::max(i, j) * (std::max(i, j) - 1) / 2 - 1]; };
  for (i64 i = 1; i <= n; ++i) std_dev[i - 1] = std::sqrt(std::fabs(C(i, i)));
  for (i64 j = 1; j <= n; ++j) {
    for (i64 i = 1; i <= j; ++i) {
      if (m == n) {
        C(i, j) = i == j ? 1.0 : 0.0;
        continue;
      }
      const double si = std_dev[i - 1];
      const double sj = std_dev[j - 1];
      if (i != j && si > 1e-20 && sj > 1e-20) C(i, j) /= si * sj;
    }
  }
  for (i64 i = 1; i <= n; ++i) {
    if (m != n && std_dev[i - 1] > 1e-20) C(i, i) = 1.0;
  }
}

void qpscor(i64 n, const double* packed, Ws r) {
  const i64 a = n * (n + 1) / 2;
  if (r[rph::kCorrelation] != 0) {
    const i64 old = r[rph::kCorrelation];
    wrels(old, r[old], r);
    r[rph::kCorrelation] = 0;
  }
  i64 p = 0;
  wtake(p, 2 * a + 1, r);
  if (error_pending()) return;
  r[p] = 2 * a + 1;
  for (i64 k = 1; k <= a; ++k) storr(p + k, r, packed[k - 1]);
  r[rph::kCorrelation] = p;
}

void qoptim(Ws settings, i64& resume, Ws w, Ws r, Ws g) {
  OptimizerArrays& s = arrays();
  const i64 out = output_unit();
  hslmsg.unit = out;
  qva05a.blocks = 0;
  qva05a.evaluations = -1;
  qva05a.failed = 0;
  kept_experiments().clear();
  if (!load_store_workspaces(r, g)) return;
  rez_workspace_was_loaded(settings[3], kRezList, g);
  if (error_pending()) return;
  const double h = loadr(rph::kStep, r);
  const double dmax = loadr(rph::kDmax, r);
  const i64 maxfun = r[rph::kMaxfun];
  const i64 increment = r[rph::kListIncrement];
  qva05a.mode = 1;
  i64 n = 0;
  parfun(0, n, s.f.data(), s.x.data(), settings, w, r, g);
  if (error_pending()) return;
  qva05a.n = n;
  const i64 m = qva05a.m;
  if (maxfun != 0 && resume < 1) {
    storr(rph::kInitialSum, r, qva05a.sum);
    for (i64 b = 1; b <= 3; ++b) s.ijkl[b - 1] = testb(b, r.at(rph::kOptions)) ? 1 : 0;
    s.ijkl[3] = 0;
    s.acc = qva05a.sum * loadr(rph::kAccFactor, r);
  }
  qva05a.mode = 0;
  unit_write_line(out, concat({" Use ", fmt_i(m, 7), " experiments, maximum is     ", fmt_i(kMaxResiduals, 7)}));
  unit_write_line(out, concat({" Use ", fmt_i(m + 2 * n * (m + n) + 3 * n, 7), " real workspace, maximum is  ",
                               fmt_i(kOptimizerWorkWords, 7)}));
  // Too large problems are refused before anything is minimised.
  if (m > kMaxResiduals) {
    st2err(1692, "QOPTIM", "TOO MANY EXPERIMENTS");
    return;
  }
  if (n > variable_range(r)) {
    st2err(1693, "QOPTIM", "TOO MANY VARIABLES");
    return;
  }
  const i64 needed = 2 * n * (m + n) + 2 * m + 5 * n;
  if (needed > kOptimizerWorkWords) {
    write_list(out, {"M= ", m, " < ", kMaxResiduals});
    write_list(out, {"N= ", n, " < ", variable_range(r)});
    write_list(out, {needed, " < ", kOptimizerWorkWords});
    st2err(1694, "QOPTIM", "TOO LARGE PROBLEM");
    return;
  }
  bool statistics_possible = true;
  const i64 covariance_words = 2 * m * n + 4 * n * n + m + 3 * n;
  if (covariance_words > kOptimizerWorkWords) {
    write_list(out, {covariance_words, " < ", kOptimizerWorkWords});
    unit_write_line(out, "No storage left for calculation of standard deviation");
    statistics_possible = false;
  }
  i64 iprint = testb(ruride_option::kListSumOfSquares, r.at(rph::kOptions)) ? increment : 0;
  if (resume >= 1) {
    s.ijkl[3] = 0;
    va05ax(m, n, s.f.data(), s.x.data(), h, dmax, s.acc, maxfun, iprint, s.w.data(), s.ijkl,
           settings.at(1), calfun, w.at(1), r.at(1), g.at(1));
  } else if (maxfun >= 1 && n >= 1) {
    va05ad(m, n, s.f.data(), s.x.data(), h, dmax, s.acc, maxfun, iprint, s.w.data(), s.ijkl,
           settings.at(1), calfun, w.at(1), r.at(1), g.at(1));
  }
  if (error_pending()) return;
  resume = s.ijkl[3];
  qva05a.mode = 2;
  parfun(m, n, s.f.data(), s.x.data(), settings, w, r, g);
  if (error_pending()) return;
  storr(rph::kFinalSum, r, qva05a.sum);
  storr(rph::kInequalitySum, r, qva05a.sum - qva05a.equality_sum);
  r[rph::kResiduals] = qva05a.m;
  r[rph::kNotEquality] = qva05a.m - qva05a.equalities;
  r[rph::kOptimized] = n;
  r[rph::kIterations] = qva05a.evaluations - 1;
  r[rph::kUnfulfilled] = qva05a.m - qva05a.equalities - qva05a.fulfilled;
  r[rph::kStatus] = s.ijkl[3];
  if (maxfun < 1 && n >= 1) return;

  bool computed = false;
  std::vector<double> work;
  i64 offset = 0;
  if (n <= qva05a.evaluations) {
    if (statistics_possible && n != 0) {
      // On a copy: the minimiser's work array must stay as it left it for
      // a continuation.
      work = s.w;
      i64 end = 0;
      bool singular = false;
      qcovar(m, n, s.x.data(), work.data(), s.deviations.data(), offset, end, singular);
      if (singular) {
        st1err(1699, "QOPTIM", "COVARIANCE MATRIX IS SINGULAR");
        reserr();
      } else {
        computed = true;
      }
    } else {
      unit_write_line(out, "No standard deviations and no covariance matrix");
    }
  }
  if (error_pending()) return;
  if (computed) {
    i64 count = 0;
    qptran(2, count, s.deviations.data(), r);
    qpscor(n, work.data() + (offset - 1), r);
    if (error_pending()) return;
  }
  save_store_workspaces(r, g);
}

}  // namespace vn
