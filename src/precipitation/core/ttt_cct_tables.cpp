// The result tables of TTT and CCT series: the settings of a series, the
// point at which each class reaches its target at one temperature or
// cooling rate, the list of temperatures or rates already finished, and the
// TTT file that keeps the whole table between the runs of a series.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "precipitation/core/core.hpp"
#include "precipitation/core/results.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/sorting.hpp"
#include "support/units.hpp"

namespace vn {

namespace {

constexpr double kDefaultStep = 10.0;
constexpr double kDefaultTarget = 0.1;
constexpr i64 kPercentTarget = 2;
constexpr i64 kTttType = 2;
// Two finished temperatures or rates closer than this are the same.
constexpr double kSameValue = 1e-5;
// The smallest cooling rate starts from this value.
constexpr double kNoRate = 1e10;
constexpr i64 kTableRows = 60;
constexpr i64 kMostElements = 20;

// Every class record of the set-up, along the class chain, at most as
// many as the precipitates have.
template <class Each>
void for_classes(i64 root, Ws w, Each each) {
  const i64 total = getnsize(root, w);
  i64 walked = 0;
  for (const i64 k : chain<ClassRecord>(w, RootView(w, root)[proot::kFirstClass])) {
    if (++walked > total) break;
    each(ClassView(w, k));
  }
}

// True when every class (all_reached) or no class (!all_reached) has
// reached its target.
bool every_class_is(i64 root, Ws w, bool reached) {
  bool all = true;
  for_classes(root, w, [&](const ClassView& k) {
    if ((k[pclass::kTargetReached] != 0) != reached) all = false;
  });
  return all;
}

bool finished(i64 root, double value, Ws w) {
  const PrecipitationConditionView c = condition_of(root, w);
  const i64 n = std::min<i64>(c[pcond::kFinishedCount], pcond::kMaxFinished);
  for (i64 i = 1; i <= n; ++i) {
    if (std::abs(double(c[nth(pcond::kFirstFinished, i)]) - value) <= kSameValue) return true;
  }
  return false;
}

// Enters the value in the finished list; a full list keeps what it holds
// (the drivers end a series before that).
void add_finished(i64 root, double value, Ws w) {
  if (finished(root, value, w)) return;
  const PrecipitationConditionView c = condition_of(root, w);
  const i64 n = c[pcond::kFinishedCount];
  if (n < 0 || n >= pcond::kMaxFinished) return;
  c[nth(pcond::kFirstFinished, n + 1)] = value;
  c[pcond::kFinishedCount] = n + 1;
}

}  // namespace

void settttgu(i64 root, double& t1, double& t2, double& step, double& target, i64 kind, Ws w) {
  if (t1 > t2) std::swap(t1, t2);
  if (step <= 0.0) step = kDefaultStep;
  if (target <= 0.0) target = kDefaultTarget;
  const PrecipitationConditionView c = condition_of(root, w);
  c[pcond::kTttLowerTemperature] = t1;
  c[pcond::kTttUpperTemperature] = t2;
  c[pcond::kTttStep] = step;
  c[pcond::kTargetKind] = kind;
  const double before = c[pcond::kTttTarget];
  c[pcond::kTttTarget] = target;
  // A higher target makes every earlier point too early; the counts stay.
  if (target > before) {
    for_classes(root, w, [](const ClassView& k) {
      for (i64 i = 1; i <= pclass::kMaxTargetPoints; ++i) k[nth(pclass::kTargetTimes, i)] = 0.0;
    });
    for (i64 i = 1; i <= pcond::kMaxFinished; ++i) c[nth(pcond::kFirstFinished, i)] = 0.0;
  }
  c[pcond::kSimulationType] = kTttType;
}

void initttda(i64 root, Ws w) {
  condition_of(root, w)[pcond::kFinishedCount] = 0;
  for_classes(root, w, [](const ClassView& k) {
    k[pclass::kTargetReached] = 0;
    k[pclass::kTargetPoints] = 0;
  });
}

void reinittt(i64 root, Ws w) {
  for_classes(root, w, [](const ClassView& k) { k[pclass::kTargetReached] = 0; });
}

void calpreamt(i64 root, i64 state, double& amount, Ws w) {
  const StateView s(w, state);
  const ClassView k(w, s[pstate::kClass]);
  // The class's composition is in element order: the share of the
  // zero-volume elements by their list positions.
  const i64 nel = std::min<i64>(element_count(root, w), kMostElements);
  double share = 0.0;
  for (i64 i = 1; i <= nel; ++i) {
    if (iszerovl(i, w) != 0) share += k[nth(pclass::kComposition, i)];
  }
  amount = double(s[pstate::kMoles]) * (1.0 + share);
}

bool needstop(i64 root, i64 state, Ws w) {
  const StateView s(w, state);
  const ClassView k(w, s[pstate::kClass]);
  if (k[pclass::kTargetReached] == 1) return true;
  const PrecipitationConditionView c = condition_of(root, w);
  double value = 0.0;
  if (c[pcond::kTargetKind] == kPercentTarget) {
    const double equilibrium = k[pclass::kEquilibriumAmount];
    if (equilibrium == 0.0) return true;
    double amount = 0.0;
    calpreamt(root, state, amount, w);
    value = 100.0 * amount / equilibrium;
  } else {
    double system = 0.0;
    double particles = 0.0;
    calvsys(root, state, system, particles, w);
    value = double(s[pstate::kVolume]) / system;
  }
  // A value that is no number (a system without volume) never reaches it.
  return value >= double(c[pcond::kTttTarget]);
}

void savetttda(i64 root, i64 state, double temperature, double time, Ws w) {
  const ClassView k(w, StateView(w, state)[pstate::kClass]);
  if (k[pclass::kTargetReached] == 1) return;
  k[pclass::kTargetReached] = 1;
  if (condition_of(root, w)[pcond::kTargetKind] == kPercentTarget &&
      double(k[pclass::kEquilibriumAmount]) == 0.0) {
    return;
  }
  const i64 n = k[pclass::kTargetPoints];
  // A full table keeps its 50 points (the drivers end a series then).
  if (n < 0 || n >= pclass::kMaxTargetPoints) return;
  k[nth(pclass::kTargetTimes, n + 1)] = time;
  k[nth(pclass::kTargetTemperatures, n + 1)] = temperature;
  k[pclass::kTargetPoints] = n + 1;
}

bool alldone(i64 root, Ws w) { return every_class_is(root, w, true); }
bool notsave(i64 root, Ws w) { return every_class_is(root, w, false); }

bool tttdone(i64 root, double temperature, Ws w) { return finished(root, temperature, w); }
void savettmp(i64 root, double temperature, Ws w) { add_finished(root, temperature, w); }
bool cctdone(i64 root, double rate, Ws w) { return finished(root, rate, w); }
void savecttd(i64 root, double rate, Ws w) { add_finished(root, rate, w); }

double caltfinl(i64 root, Ws w) {
  const PrecipitationConditionView c = condition_of(root, w);
  const i64 n = std::min<i64>(c[pcond::kCoolingRateCount], pcond::kMaxCoolingRates);
  double slowest = kNoRate;
  for (i64 i = 1; i <= n; ++i) slowest = std::min(slowest, double(c[nth(pcond::kFirstCoolingRate, i)]));
  return (double(c[pcond::kTttUpperTemperature]) - double(c[pcond::kTttLowerTemperature])) / slowest;
}

void loadttt(Ws /*rova3*/, Ws /*rez*/, Ws w) {
  tttopen();
  if (error_pending()) return;
  tkclose();
  load_newest_ttt_image(w);
}

void savettt(Ws rova3, Ws rez, Ws w) {
  // The file starts again empty; an error of the opening (no file yet)
  // stays set once it is made.
  tttopen();
  tkclose();
  if (error_pending()) {
    KeepPendingError keep;
    tttfini();
    return;
  }
  tttfini();
  if (error_pending()) return;
  const i64 root = w[kRootWord];
  i64 state = condition_of(root, w)[pcond::kNewestState];
  if (state == 0) {
    write_list(output_unit(), {"ERROR IN SAVETTT, NO LPL LIST IN LPRADR !"});
    return;
  }
  tkmove(root, state, w);
  if (error_pending()) return;
  tkaddwtt(3, rova3, rez, w);
  if (error_pending()) return;
  tkaddwtt(1, rova3, rez, w);
}

void shfl2arr(double* keys, double* table, i64 rows, i64 m) {
  if (m <= 0) return;
  std::vector<i64> order(static_cast<std::size_t>(m), 0);
  sortrd(keys, m, order.data());
  std::vector<double> row(static_cast<std::size_t>(m), 0.0);
  for (i64 i = 0; i < std::min(rows, kTableRows); ++i) {
    // Column j of row i is table[j * 60 + i].
    for (i64 j = 0; j < m; ++j) {
      row[static_cast<std::size_t>(j)] = table[(order[static_cast<std::size_t>(j)] - 1) * kTableRows + i];
    }
    for (i64 j = 0; j < m; ++j) table[j * kTableRows + i] = row[static_cast<std::size_t>(j)];
  }
}

}  // namespace vn
