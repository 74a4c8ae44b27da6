#include "zuvo/stepmap/classic_step.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "bridge/bridge.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "support/error_state.hpp"
#include "support/process_services.hpp"
#include "support/sorting.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/stepmap/axes.hpp"
#include "zuvo/stepmap/mapping_calculation.hpp"
#include "zuvo/stepmap/mapping_messages.hpp"
#include "zuvo/stepmap/mapping_node_services.hpp"
#include "zuvo/stepmap/mapping_tracers_pending.hpp"
#include "zuvo/stepmap/stepping_mapping_blocks.hpp"

namespace vn {

namespace {

// The record of equilibrium leq that duplicates lph: a positive status,
// the phase of lph and another set with the same constitution; 0 when none.
i64 duplicate_of(i64 leq, i64 lph, Ws w, Ws g) {
  const i64 phase = w[lph + zpw::kPhase];
  for (i64 r = w[leq + eqw::kPhases]; r > 0; r = w[r]) {
    if (w[r + zpw::kStatus] <= 0 || w[r + zpw::kPhase] != phase ||
        w[r + zpw::kSet] == w[lph + zpw::kSet]) {
      continue;
    }
    i64 s = w[lph + zpw::kSet];
    i64 t = w[r + zpw::kSet];
    i64 result = 0;
    gsscsx(phase, s, t, result, g);
    if (error_pending()) return 0;
    if (result == 2) return r;
  }
  return 0;
}

constexpr double kNone = -1e-36;

// What qbxstp keeps from call to call along one line.
struct StepState {
  i64 lastax = 0;
  i64 laxbyt = 0;
  i64 loop = 0;
  i64 nomore = 0;
  i64 notie = -1;
  i64 nya = 0;
  i64 knax = 0;
  double vaxstp = 0.0;
  std::array<double, axl::kMaxAxes> valdif{};
  std::array<i64, axl::kMaxAxes> jsig{};
  std::array<double, axl::kMaxAxes> valold{kNone, kNone, kNone, kNone, kNone};
};
StepState st;

i64 axis_record_of(i64 i) { return qispax[i + 1]; }
double maximum(i64 i) { return qaspax[i]; }
double minimum(i64 i) { return qaspax[i + 5]; }
double increment(i64 i) { return qaspax[i + 10]; }
bool logarithmic(i64 i, Ws w) { return w[axis_record_of(i) + axw::kStepType] == axw::kLogarithmic; }
std::size_t slot(i64 i) { return static_cast<std::size_t>(i - 1); }

// Swaps the ends of a tie-line that does not move in one axis: the last
// stable record with composition freedom is held at zero amount and the
// last held record made stable. True when the swap is accepted.
bool swap_ends(i64 k, i64& nstep, i64& kmode, Ws w, Ws g) {
  const i64 eq = w[r3h::kCurrent];
  i64 s = 0;
  i64 z = 0;
  for (i64 p = w[eq + eqw::kPhases]; p > 0; p = w[p]) {
    if (w[p + zpw::kStatus] == 1 && w[p + zpw::kMatrixDimension] > 0) s = p;
    if (w[p + zpw::kStatus] == 3) z = p;
  }
  if (s == 0 || z == 0) return false;
  const double amount = loadr(s + zpw::kAmount, w);
  const auto calculate = [&](i64& add, i64& remove) {
    qaxval(w, g);
    if (!error_pending()) qtpini(eq, w, g);
    i64 count = 0;
    i64 apply = 0;
    if (!error_pending()) qnewva(count, apply, 0.0, w, g);
    if (!error_pending()) qcomix(w, g);
    w[eq + eqw::kIterations] = 0;
    i64 counter = 0;
    i64 flag = 1;
    add = 0;
    remove = 0;
    if (!error_pending()) qthiss(1, counter, flag, add, remove, w, g);
    return !error_pending();
  };
  w[s + zpw::kStatus] = 3;
  storr(s + zpw::kAmount, w, 0.0);
  storr(s + zpw::kAmountChange, w, 0.0);
  w[z + zpw::kStatus] = 1;
  storr(z + zpw::kAmount, w, 1.0);
  i64 add = 0;
  i64 remove = 0;
  bool accepted = calculate(add, remove) && remove < 1;
  if (accepted && add >= 1) {
    const i64 fresh = add;
    const i64 la = axis_record_of(k);
    const i64 dir = w[la + axw::kDirection];
    w[fresh + zpw::kStatus] = 3;
    w[la + axw::kDirection] = 0;
    accepted = calculate(add, remove) && add < 1 && remove < 1;
    w[fresh + zpw::kStatus] = 0;
    w[la + axw::kDirection] = dir;
  }
  if (accepted) {
    const i64 la = axis_record_of(k);
    double v = 0.0;
    qcncal(v, w[la + axw::kCondition], w, g);
    accepted = !error_pending();
    if (accepted) storr(la + axw::kValue, w, v);
    for (i64 i = 1; accepted && i <= qispax[1]; ++i) {
      const double x = loadr(axis_record_of(i) + axw::kValue, w);
      accepted = x >= minimum(i) - 1e-9 * increment(i) && x <= maximum(i) + 1e-9 * increment(i);
    }
  }
  if (!accepted) {
    reserr();
    w[s + zpw::kStatus] = 1;
    storr(s + zpw::kAmount, w, amount);
    w[z + zpw::kStatus] = 3;
    storr(z + zpw::kAmount, w, 0.0);
    return false;
  }
  for (i64 i = 1; i <= qispax[1]; ++i) {
    if (w[axis_record_of(i) + axw::kDirection] == 0) st.valold[slot(i)] = kNone;
  }
  nstep = 1;
  kmode = 2;
  return true;
}

// The general method: the axis whose value changes fastest is stepped.
void general_step(i64 big_w, i64& nstep, i64& kax, double& dax, double& fact, i64& kmode,
                  double scale, Ws w, Ws g) {
  const i64 k = kax;
  const i64 n = qispax[1];
  if (big_w != 0 && st.loop == -1) {
    nstep = 0;
    return;
  }
  i64 limax = 0;
  for (i64 i = 1; i <= n; ++i) {
    const i64 la = axis_record_of(i);
    const i64 dir = w[la + axw::kDirection];
    double x = 0.0;
    double o = 0.0;
    const bool stepped = dir == 1 || dir == -1;
    if (!stepped) {
      qcncal(x, w[la + axw::kCondition], w, g);
      if (error_pending()) return;
      storr(la + axw::kValue, w, x);
      o = st.valold[slot(i)] == kNone ? x - 2e-14 : st.valold[slot(i)];
      st.valold[slot(i)] = x;
    } else {
      x = loadr(la + axw::kValue, w);
      if (big_w != 0) {
        o = x - dax;
        if (std::fabs(st.vaxstp - x) < 1e-14) nstep = 0;
        if (!logarithmic(i, w) && big_w > 4 && std::fabs(dax) < 1e-5 * increment(i)) nstep = 0;
      }
    }
    if (big_w != 0) {
      double change = logarithmic(i, w) ? std::log(x / o) / std::log(increment(i)) : (x - o) / increment(i);
      st.jsig[slot(i)] = change < 0.0 ? -1 : 1;
      st.valdif[slot(i)] = std::fabs(change);
      if (nstep >= 6 &&
          (x < minimum(i) + 1e-9 * increment(i) || x > maximum(i) - 1e-9 * increment(i))) {
        nstep = 0;
      }
      const double d = 1.5 * std::fabs(x - o);
      if (x + d > maximum(i) || x - d < minimum(i)) limax = i;
      st.valold[slot(i)] = x;
    } else {
      st.valdif[slot(i)] = 0.0;
      st.valold[slot(i)] = x;
      st.loop = 0;
      st.vaxstp = x;
      if (stepped) {
        kax = i;
        const double v = logarithmic(i, w) ? x * std::exp(1e-5 * increment(i) * dir)
                                           : x + 1e-5 * increment(i) * dir;
        dax = v - x;
        storr(la + axw::kValue, w, v);
        qaxval(w, g);
        if (error_pending()) return;
      }
    }
  }
  if (big_w > 3 && qdtyp[1] != 1) {
    bool still = false;
    for (i64 i = 1; i <= n; ++i) still = still || st.valdif[slot(i)] < 1e-14;
    if (still && swap_ends(k, nstep, kmode, w, g)) return;
  }
  if (nstep == 0) map_log("OUTSIDE AXIS LIMITS");
  if (big_w == 0) return;
  std::array<double, axl::kMaxAxes> sorted = st.valdif;
  if (n == 2 && scale != 1.0) sorted[0] *= scale;
  std::array<i64, axl::kMaxAxes> maxx{};
  sortrd(sorted.data(), n, maxx.data());
  i64 a = k;
  double gfac = 1.0;
  if (limax == 0) {
    if (st.knax <= 0) a = maxx[slot(n)];
  } else {
    a = limax;
    gfac = 0.05;
  }
  if (a != k) st.knax = 3;
  st.knax -= 1;
  if (fact != 1.0) fact = std::min(2.0 * fact, 1.0);
  const double f = std::max(0.001, gfac * fact);
  const i64 s = st.jsig[slot(a)];
  const i64 la = axis_record_of(a);
  const double x = loadr(la + axw::kValue, w);
  double v = 0.0;
  st.loop = 0;
  if (!logarithmic(a, w)) {
    v = x + s * increment(a) * f;
    if (v < minimum(a) && x != minimum(a)) {
      v = minimum(a) + 4e-7 * increment(a);
      st.loop = -1;
    } else if (v > maximum(a) && x != maximum(a)) {
      v = maximum(a) - 4e-7 * increment(a);
      st.loop = -1;
    }
  } else {
    v = x * std::pow(increment(a), s * f);
    if (v < minimum(a)) {
      v = minimum(a);
      st.loop = -1;
    } else if (v > maximum(a)) {
      v = maximum(a);
      st.loop = -1;
    }
  }
  w[axis_record_of(k) + axw::kDirection] = 0;
  w[la + axw::kDirection] = s;
  kax = a;
  dax = v - x;
  storr(la + axw::kValue, w, v);
  qaxval(w, g);
  st.lastax = a;
}

}  // namespace

void qbxstp(i64& nstep, i64& kax, double& dax, double& fact, i64& kmode, Ws w, Ws g) {
  i64 big_w = nstep;
  const i64 k = kax;
  if (big_w > 2 && st.nomore == 1) {
    nstep = 0;
    st.nomore = 0;
    st.lastax = k;
    return;
  }
  double scale = 1.0;
  if (qispax[1] >= 2 && qaspax[12] != 0.0) {
    scale = qaspax[11] / qaspax[12];
    if (scale < 2.5e-5) {
      scale /= 2.5e-5;
    } else if (scale > 250000.0) {
      scale /= 250000.0;
    } else {
      scale = 1.0;
    }
  }
  if (big_w < 3) {
    st.knax = 0;
    st.laxbyt = 0;
  }
  if (big_w == 2 || k != st.lastax || st.laxbyt > 0) {
    big_w = 0;
    st.laxbyt = 0;
    st.loop = 0;
    st.notie = -1;
    st.nomore = 0;
    st.lastax = k;
    iqfri(w);
    st.nya = qispax[1] == 2 && qkod[1] > 1 ? -1 : 0;
  }
  if (kabort("QBXSTP") == 1) {
    nstep = 0;
    return;
  }
  if (qdtyp[1] == 0 && qispax[1] == 2 && st.nya == 0) {
    st2err(kTracerMissing, "QBXSTP", "TIE-LINE STEP OF THE CLASSIC TRACER NOT AVAILABLE YET");
    return;
  }
  general_step(big_w, nstep, kax, dax, fact, kmode, scale, w, g);
}

void qbbpcc(i64 lph, i64 lcond, double& val, Ws w, Ws g) {
  val = 0.0;
  const i64 code = w[lcond + cnw::kCode];
  if (code <= 10) {
    qcncal(val, lcond, w, g);
    return;
  }
  const i64 family = code / 10;
  const i64 kind = code % 10;
  const bool per_phase = ((family >= 1 && family <= 6) || family == 10 || family == 11) &&
                         kind >= 2 && kind <= 4;
  if (!per_phase) {
    st2err(1645, "QBBPCC", "ILLEGAL CONDITION FOR PHASE DIAGRAM");
    return;
  }
  double sum = 0.0;
  for (i64 t = w[lcond + cnw::kTerms]; t > 0; t = w[t]) {
    const i64 component = family >= 10 ? w[t + 1] : 0;
    const i64 indices[4] = {w[lph + zpw::kPhase], w[lph + zpw::kSet], component, 0};
    double value = 0.0;
    qvacal(0, code + 4, indices, value, w, g);
    if (error_pending()) return;
    sum += loadr(t + cnw::kTermFactor, w) * value;
  }
  val = sum;
}

bool qbspm(i64 lph, Ws w, Ws g) {
  if (duplicate_of(w[r3h::kCurrent], lph, w, g) == 0) return false;
  w[lph + zpw::kStatus] = kStatusPutAside;
  return true;
}

void qbsusx(i64 leq, i64& lph, Ws w, Ws g) {
  if (duplicate_of(leq, lph, w, g) == 0) return;
  w[lph + zpw::kStatus] = kStatusPutAside;
  lph = 0;
}

void qbsfs(i64& n, i64* list, Ws w) {
  i64 kept = 0;
  for (i64 k = 0; k < n; ++k) {
    if (list[k] > 0 && w[list[k] + zpw::kStatus] == kStatusPutAside) list[kept++] = list[k];
  }
  for (i64 k = kept; k < n; ++k) list[k] = 0;
  n = kept;
}

void qbmopd(Ws w, Ws g) {
  const i64 eq = w[r3h::kCurrent];
  for (i64 r = w[eq + eqw::kPhases]; r > 0; r = w[r]) {
    if (w[r + zpw::kStatus] != 0 || !gsphdd(w[r + zpw::kPhase], w[r + zpw::kSet], g)) continue;
    qgdyf(r, w, g);
    if (error_pending()) return;
  }
}

}  // namespace vn
