// Host routines that set the conditions of a simulation: temperature, end
// time, a temperature-time table or an expression of TIME, the
// stress-strain table, the simulation type and the TTT and CCT settings.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "precipitation/core/precipitation_records.hpp"
#include "precipitation/core/results.hpp"
#include "precipitation/core/temperature_profiles.hpp"
#include "precipitation/host/host.hpp"
#include "precipitation/host/host_checks.hpp"
#include "support/sorting.hpp"

namespace vn {

using namespace precipitation_host;

namespace {

constexpr i64 kCctType = 3;
constexpr std::size_t kExpressionWidth = 256;

// A table of more points than it holds is refused (error 8).
bool table_fits(i64 n) {
  if (n <= ptemp::kMaxPoints) return true;
  tkserr("TOO MANY POINTS IN TABLE", 8);
  return false;
}

// Every point of a temperature-time table a run can follow: a finite
// temperature above 0 and a finite time not below 0.
bool usable_table(const double* temperatures, const double* times, i64 n) {
  for (i64 i = 0; i < n; ++i) {
    if (!usable_temperature(temperatures[i])) return false;
    if (!usable_value(times[i], Usable::NotNegative, "TIME")) return false;
  }
  return true;
}

}  // namespace

i64 ftstem(double t) {
  if (ready() && usable_temperature(t)) stempk(root(), t, workspace());
  return result();
}

i64 ftseti(double tend) {
  if (ready() && usable_end_time(tend)) sftime(root(), tend, workspace());
  return result();
}

i64 ftadtt(const double* temperatures, const double* times, i64 n) {
  if (ready() && table_fits(n) && usable_table(temperatures, times, n)) {
    // A table deleted by an expression is made anew by sttab.
    cleartab(root(), workspace());
    sttab(root(), temperatures, times, n, workspace());
    if (n > 0) stempk(root(), temperatures[0], workspace());
  }
  return result();
}

void ftaddt(std::string_view expression) {
  if (ready()) {
    const Ws w = workspace();
    const RootView r(w, root());
    if (r[proot::kTemperatureExpression] != 0) {
      deltpr(root(), w);
    } else if (r[proot::kTemperatureTable] != 0) {
      dttab(root(), w);
    }
    std::string_view text = until_nul(expression);
    std::string entered(text.substr(0, std::min(text.size(), kExpressionWidth)));
    addtpr(root(), entered, 0.0, 0.0, 1, 0, w);
  }
  result();
}

void ftevat(double t0, double t1, i64 n, double* values) {
  if (ready() && n >= 1) tevalv(root(), t0, t1, n, values, workspace());
  result();
}

i64 ftadss(const double* first, const double* second, i64 n) {
  if (ready() && table_fits(n)) {
    clearsst(root(), workspace());
    stsst(root(), first, second, n, workspace());
  }
  return result();
}

i64 ftsdfc(double d1, double d2, double d3) {
  if (ready()) {
    const Ws w = workspace();
    // A set-up without a stress-strain table gets an empty one.
    if (RootView(w, root())[proot::kStressStrainTable] <= 0) stsst(root(), nullptr, nullptr, 0, w);
    const i64 table = RootView(w, root())[proot::kStressStrainTable];
    if (table > 0) {
      const RecordView<StressStrainTable> t(w, table);
      t[pstress::deformation(1)] = d1;
      t[pstress::deformation(2)] = d2;
      t[pstress::deformation(3)] = d3;
    }
  }
  return result();
}

i64 ftstoc(i64 type) {
  if (ready()) stypec(root(), type, workspace());
  return result();
}

i64 fstcct(double* rates, i64 n) {
  if (!ready()) return result();
  if (n > pcond::kMaxCoolingRates) {
    tkserr("TOO MANY COOLING RATES", 8);
    return result();
  }
  for (i64 i = 0; i < n; ++i) {
    if (!usable_value(rates[i], Usable::Positive, "COOLING RATE")) return result();
  }
  const PrecipitationConditionView c = condition_of(root(), workspace());
  if (n > 0) {
    c[pcond::kCoolingRateCount] = n;
    std::vector<i64> order(static_cast<std::size_t>(n), 0);
    sortrd(rates, n, order.data());
    for (i64 i = 1; i <= n; ++i) c[nth(pcond::kFirstCoolingRate, i)] = rates[i - 1];
  }
  stypec(root(), kCctType, workspace());
  return result();
}

i64 ftsttt(const void* /*unused*/, const void* /*unused*/, double& t1, double& t2, double& step, double& target,
           i64 kind) {
  if (!ready()) return result();
  // The grid's temperatures must be ones a run can take; a step or target
  // of 0 or below takes its default.
  if (!std::isfinite(step) || !std::isfinite(target)) {
    tkserr("TTT STEP AND TARGET MUST BE FINITE", kUnusableValueCode);
  } else if (step > 0.0 && std::isfinite(t1) && std::isfinite(t2) &&
             (t1 + step == t1 || t2 + step == t2 || t1 - step == t1 || t2 - step == t2)) {
    // A step that does not change the grid's temperatures never ends it.
    tkserr("TTT TEMPERATURE STEP TOO SMALL TO CHANGE THE TEMPERATURE", kUnusableValueCode);
  } else if (usable_temperature(t1) && usable_temperature(t2)) {
    settttgu(root(), t1, t2, step, target, kind, workspace());
  }
  return result();
}

i64 ftsidf() {
  ready();
  return result();
}

}  // namespace vn
