/*
 * Answers questions about the heat treatment by finding the table segment that holds t and
 * comparing its two end nodes. The same segment sets the step lengths, and decides whether the
 * attachment integrals kept in the class records go on growing or are reset. The table is looked
 * up afresh in the workspace by the functions that need it, so a table stored by updattab is seen
 * by the next call.
 */
#include "precipitation/core/heat_treatment.hpp"

#include <algorithm>
#include <cmath>

#include "precipitation/core/precipitation_records.hpp"
#include "precipitation/core/run_services.hpp"
#include "precipitation/core/temperature_profiles.hpp"
#include "precipitation/core/workspace_setup.hpp"

namespace vn {

namespace {

// The temperature table of a set-up: its points (none when released).
class Table {
 public:
  // The count is read once here, so the table must not be replaced while a Table is in use. Nodes
  // count from 1; with n_ = 0 no node may be read.
  Table(i64 root, Ws w) : w_(w), at_(RootView(w, root)[proot::kTemperatureTable]) {
    n_ = at_ > 0 ? view()[ptemp::kCount] : 0;
  }
  i64 n() const { return n_; }
  double time(i64 i) const { return view()[ptemp::time(i)]; }
  double temperature(i64 i) const { return view()[ptemp::temperature(i)]; }
  // The segment at t: the first i = 2 .. n whose end time lies after t; 0
  // when t lies at or behind the last node.
  i64 segment(double t) const {
    // Segment i runs from node i - 1 to node i. With node times 0, 100, 300, t = 100 already gives
    // 3, and t = 300 gives 0, which callers must rule out before calling change.
    for (i64 i = 2; i <= n_; ++i) {
      if (time(i) > t) return i;
    }
    return 0;
  }
  double change(i64 i) const { return temperature(i) - temperature(i - 1); }

 private:
  RecordView<TemperatureTable> view() const { return RecordView<TemperatureTable>(w_, at_); }
  Ws w_;
  i64 at_;
  i64 n_ = 0;
};

bool ttt_run(i64 root, Ws w) { return condition_of(root, w)[pcond::kSimulationType] == 2; }

// The body of dtcool and upddtht; `to_node` chooses upddtht's rule.
void step_to_node(i64 root, double t, Ws w, double dt_min, double& dt, bool to_node) {
  const double end = condition_of(root, w)[pcond::kEndTime];
  // dt is read before it is set, so the caller must hand in a value.
  if (dt > end - t && is_true(isotherm(root, w))) {
    dt = end - t;
    return;
  }
  const Table tab(root, w);
  if (tab.n() < 2) return;
  const i64 i = tab.segment(t);
  if (i == 0) return;
  if (to_node) {
    const double d = tab.time(i) - t;
    // The minimum wins over the node: with dt = 10 and dt_min = 1, a node 3 s away gives 3, but
    // one 0.5 s away gives 1 and the step passes it.
    dt = d > dt_min ? std::min(dt, d) : dt_min;
    return;
  }
  const double rate = std::abs(tab.change(i) / (tab.time(i) - tab.time(i - 1)));
  // A fall of 100 K over 50 s is 2 K/s, hence 0.5 s for 1 K. The threshold keeps a hold from
  // dividing by zero.
  dt = rate < 1e-15 ? tab.time(i) - t : 1.0 / rate;
}

// Calls f for each of the set-up's classes along the class-state chain.
template <class F>
void each_class_state(i64 root, i64 state, Ws w, F f) {
  const i64 n = getnsize(root, w);
  i64 seen = 0;
  for (const i64 s : chain<ClassState>(w, state)) {
    if (++seen > n) break;
    f(s);
  }
}

}  // namespace

// Compares exactly with node 1, so the smallest difference counts as a change. No table, or a
// single node, means isothermal.
i64 isotherm(i64 root, Ws w) {
  const Table tab(root, w);
  if (tab.n() < 2) return kTrue;
  for (i64 i = 2; i <= tab.n(); ++i) {
    if (tab.temperature(i) != tab.temperature(1)) return kFalse;
  }
  return kTrue;
}

// Not the opposite of isotherm: during a hold in a varying table both are false.
i64 noniso(i64 root, Ws w, double t) {
  if (ttt_run(root, w) || is_true(isotherm(root, w))) return kFalse;
  const Table tab(root, w);
  const i64 i = tab.segment(t);
  return logical_word(i > 0 && std::abs(tab.change(i)) >= 1e-20);
}

// Equality is exact and node 1 is not tested.
i64 ishtnode(i64 root, double t, Ws w) {
  const Table tab(root, w);
  for (i64 i = 2; i <= tab.n(); ++i) {
    if (tab.time(i) == t) return kTrue;
  }
  return kFalse;
}

// Here a node belongs to the segment it ends, unlike in segment(): with times 0, 100, 300, t = 100
// gives 0 and t = 150 gives 100.
double startnod(i64 root, double t, Ws w) {
  const Table tab(root, w);
  for (i64 i = 2; i <= tab.n(); ++i) {
    if (tab.time(i - 1) < t && t <= tab.time(i)) return tab.time(i - 1);
  }
  return 0.0;
}

i64 laststge(i64 root, double t, Ws w) {
  const Table tab(root, w);
  if (tab.n() < 2) return kFalse;
  return logical_word(tab.time(tab.n() - 1) < t && t <= tab.time(tab.n()));
}

i64 isheating(i64 root, Ws w, double t) {
  const Table tab(root, w);
  if (tab.n() <= 1) return kFalse;
  const i64 i = tab.segment(t);
  return logical_word(i > 0 && tab.change(i) > 0.0);
}

// Without at least two nodes this is false, although isotherm is then true.
i64 isanneal(i64 root, Ws w, double t) {
  if (ttt_run(root, w)) return kTrue;
  const Table tab(root, w);
  if (tab.n() <= 1) return kFalse;
  const i64 i = tab.segment(t);
  return logical_word(i > 0 && tab.temperature(i) == tab.temperature(i - 1));
}

i64 needeq(i64 root, Ws w, double equilibrium_temperature) {
  const PrecipitationConditionView c = condition_of(root, w);
  return logical_word(c[pcond::kAcceptedSteps] == 0 ||
                      std::abs(c[pcond::kTemperature] - equilibrium_temperature) > 0.5);
}

i64 existpar(i64 root, i64 state, Ws w) {
  const i64 m = condition_of(root, w)[pcond::kPrecipitates];
  i64 seen = 0;
  for (const i64 s : chain<ClassState>(w, state)) {
    if (++seen > m) break;
    double radius = 0.0;
    i64 size_class = 0;
    if (is_true(existbin(0, radius, size_class, root, s, w))) return kTrue;
  }
  return kFalse;
}

// Leaves t alone while the temperature is changing or when no later change ends the hold.
// Adjoining holds count as one: times 0, 100, 200, 300 with 800, 800, 800, 700 K move t = 50 to
// 200.
void nexttab(i64 root, double& t, Ws w) {
  if (is_true(noniso(root, w, t))) return;
  if (is_true(isotherm(root, w))) {
    t = condition_of(root, w)[pcond::kEndTime];
    return;
  }
  const Table tab(root, w);
  for (i64 i = 2; i <= tab.n() - 1; ++i) {
    if (tab.time(i) > t && std::abs(tab.change(i)) <= 1e-20 && std::abs(tab.change(i + 1)) > 1e-8) {
      t = tab.time(i);
      return;
    }
  }
}

void dtcool(i64 root, double t, Ws w, double /*unused*/, double& dt) {
  step_to_node(root, t, w, 0.0, dt, false);
}

void upddtht(i64 root, double t, Ws w, double dt_min, double& dt) {
  step_to_node(root, t, w, dt_min, dt, true);
}

// The order matters: the old temperature is saved before teval overwrites it, and the new time is
// in the record before recntbdt, because clrbdt stamps a reset with it.
void updatetemp(i64 root, i64 state, double& t, double& equilibrium_temperature,
                double& temperature, Ws w) {
  double dt = 0.0;
  dtcool(root, t, w, 0.0, dt);
  const TimeView tr(w, StateView(w, state)[pstate::kTimeRecord]);
  tr[ptime::kStep] = dt;
  t += dt;
  tr[ptime::kTime] = t;
  equilibrium_temperature = temperature;
  teval(root, temperature, t, w);
  condition_of(root, w)[pcond::kTemperature] = temperature;
  recntbdt(root, state, t, w);
}

void updattab(i64 root, i64 k, Ws w) {
  const PrecipitationConditionView c = condition_of(root, w);
  const double rate = c[nth(pcond::kFirstCoolingRate, k)];
  const double start = c[pcond::kCctStartTemperature];
  const double finish = c[pcond::kCctEndTemperature];
  // From 1000 K to 400 K at 10 K/s the run ends at 60 s. The rate must not be zero and needs the
  // sign of start - finish.
  const double end = (start - finish) / rate;
  const double temperatures[2] = {start, finish};
  const double times[2] = {0.0, end};
  sttab(root, temperatures, times, 2, w);
  c[pcond::kEndTime] = end;
  c[pcond::kFinishedCount] = k;
}

double getmultipl(double x) {
  if (x <= 0.0) return 1e5;
  if (x >= 1.0) return 10.0;
  // For 0 < x < 1 this power brings x into the range above 1 up to 10: x = 0.003 gives m = 3, and
  // 1000 x = 3.
  const double m = std::trunc(1.0 - std::log10(x));
  return std::pow(10.0, m);
}

void clrbdt(i64 state, Ws w) {
  const StateView s(w, state);
  const ClassView k(w, s[pstate::kClass]);
  k[pclass::kAttachmentIntegral] = 0.0;
  k[pclass::kAttachmentReset] = TimeView(w, s[pstate::kTimeRecord])[ptime::kTime];
}

// The rate comes from the class state but the sum lives in the class record. A backward call
// cancels a forward one, up to rounding, if rate and dt are still the same.
void updbdt(i64 state, Ws w, double dt, i64 sign) {
  const StateView s(w, state);
  const ClassView k(w, s[pstate::kClass]);
  k[pclass::kAttachmentIntegral] += static_cast<double>(sign) * s[pstate::kAttachmentRate] * dt;
}

void forbdt(i64 state, Ws w, double dt) { updbdt(state, w, dt, 1); }

void bacbdt(i64 state, Ws w, double dt) { updbdt(state, w, dt, -1); }

// Advancing comes before the resets, so a class that is reset ends at zero and does not keep this
// step's share.
void calcbdt(i64 root, i64 state, double t, Ws w) {
  each_class_state(root, state, w, [&](i64 s) {
    forbdt(s, w, TimeView(w, StateView(w, s)[pstate::kTimeRecord])[ptime::kStep]);
  });
  recntbdt(root, state, t, w);
}

// In a hold the integrals stay untouched. While the temperature changes, one class with particles
// is enough for the classes to be judged singly by their nucleation rates; with none, they are all
// cleared.
void recntbdt(i64 root, i64 state, double t, Ws w) {
  if (is_true(isotherm(root, w)) || !is_true(noniso(root, w, t))) return;
  if (is_true(existpar(root, state, w))) {
    each_class_state(root, state, w, [&](i64 s) { rebdtlpl(s, w); });
  } else {
    each_class_state(root, state, w, [&](i64 s) { clrbdt(s, w); });
  }
}

void rebdtlpl(i64 state, Ws w) {
  if (bigjs(state, w) <= 1e-5) clrbdt(state, w);
}

}  // namespace vn
