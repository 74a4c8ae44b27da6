#include "precipitation/core/driver_frame.hpp"

#include <algorithm>
#include <cmath>

#include "precipitation/core/isothermal_driver.hpp"
#include "precipitation/core/nucleation_step.hpp"
#include "precipitation/core/outside_services.hpp"
#include "precipitation/core/radius_integration.hpp"
#include "precipitation/core/simulation_defaults.hpp"
#include "support/process_services.hpp"

namespace vn {

void set_run_step_limits(IsothermalRun& r) {
  const PrecipitationConditionView c = run_condition(r);
  dtcontrol[1] = c[pcond::kLargestStep] > 0.0 ? double(c[pcond::kLargestStep]) : r.t_end;
  dtcontrol[2] = std::min({(r.t_end - r.t) / 10000.0, dtcontrol[2], dtcontrol[1]});
  if (dtcontrol[2] < 1e-30) {
    dtcontrol[2] = c[pcond::kSmallestStep];
  } else {
    c[pcond::kSmallestStep] = dtcontrol[2];
  }
  if (c[pcond::kAccuracy] != 0) {
    const i64 h = c[pcond::kAccuracy] / 2;
    dtcontrol[4] = std::pow(10.0, static_cast<double>(12 - h));
    dtcontrol[3] = std::pow(10.0, static_cast<double>(21 - h));
  }
  dtparameter[1] = 0.6;
  dtparameter[2] = 0.1;
  dtparameter[3] = 0.05;
  dtparameter[4] = 0.01;
  cct.all_stable = 1;
  dtcontrol[5] = 1e-100;
  dlpt[1] = 2000;
  dlpt[2] = 100;
  intmet.method = 1;
}

void set_run_time(IsothermalRun& r, double time) {
  r.t = time;
  tkguipipe.time.store(time);
}

void keep_site_numbers(IsothermalRun& r) {
  const TimeView tr = state_time(r, r.current);
  for (i64 k = 0; k < kPrecipitationSiteKinds; ++k) r.sites[static_cast<std::size_t>(k)] = tr[ptime::sites(k)];
}

void put_back_site_numbers(IsothermalRun& r) {
  const TimeView tr = state_time(r, r.current);
  for (i64 k = 0; k < kPrecipitationSiteKinds; ++k) tr[ptime::sites(k)] = r.sites[static_cast<std::size_t>(k)];
}

void send_abnormal_exit() {
  swarnmes(kDriverDashes);
  swarnmes("**** ABNORMAL EXIT ****");
  swarnmes(kDriverDashes);
}

void send_timing_line() {
  i64 seconds = 0;
  syscpu(0, seconds);
  report2file("The simulation took ", static_cast<double>(seconds));
}

}  // namespace vn
