// Searches of the temperature controllers.
#include "diffusion/homogenization/temperature_search.hpp"

#include <cmath>
#include <string_view>

#include "support/support.hpp"

namespace vn {

namespace {

// Finds temperatures by calling a supplied enthalpy or liquid function at trial temperatures, and
// turns a melting temperature into a bounded rate of change. The heat-flow search walks away from
// its start until the target is crossed and then halves the interval; the melting scan moves in
// single kelvins and hands its state to the next volume through MeltingScan. Failures come back in
// error, as the callback's own code or as 1 with a logged message.
void say(std::string_view text) { logtofileandfirelogevent(output_unit(), list_directed({text})); }

void fail(i64& error, std::string_view text) {
  error = 1;
  say(text);
}

constexpr std::string_view kNoBracket = "ERROR. NO TEMPERATURE FOUND FOR THE HEAT FLOW";
constexpr std::string_view kNoMatch = "ERROR. ENTHALPY DOES NOT MEET THE HEAT FLOW";
constexpr std::string_view kNoMelting = "ERROR. NO INCIPIENT MELTING TEMPERATURE FOUND";

}  // namespace

void heat_flux_temperature_search(double t0, double target, double tol,
                                  const HomEnthalpyAt& enthalpy, double& t, double& h, i64& error) {
  enthalpy(t0, h, error);
  if (error != 0) return;
  const bool down = h > target;
  double lower = t0, upper = t0;
  double running = t0, w = 1.0;
  bool bracketed = false;
  // The other bound stays at t0, so the bracket is the whole way walked. From t0 = 1000 downwards
  // the trials are 999, 997, 993, 985.
  for (i64 step = 0; step < kHeatFluxBracketSteps && !bracketed; ++step, w *= 2.0) {
    running += down ? -w : w;
    if (running <= 0.0) break;
    enthalpy(running, h, error);
    if (error != 0) return;
    if (down && h < target) {
      lower = running;
      bracketed = true;
    } else if (!down && h > target) {
      upper = running;
      bracketed = true;
    }
  }
  if (!bracketed) return fail(error, kNoBracket);
  for (i64 i = 0; i < kHeatFluxBisections; ++i) {
    t = 0.5 * (lower + upper);
    // No temperature lies between the bounds any more.
    if (t <= lower || t >= upper) break;
    enthalpy(t, h, error);
    if (error != 0) return;
    if (tol > std::fabs(h - target)) return;
    (h > target ? upper : lower) = t;
  }
  fail(error, kNoMatch);
}

void melting_scan_volume(MeltingScan& scan, const HomLiquidAt& liquid, i64& error) {
  double f = 0.0;
  liquid(scan.t, f, error);
  if (error != 0) return;
  const bool down = f > 0.0;
  bool stopped = false;
  for (i64 i = 0; i < kMeltingScanSteps && !stopped; ++i) {
    scan.t += down ? -1.0 : 1.0;
    if (scan.t <= 0.0) break;
    liquid(scan.t, f, error);
    if (error != 0) return;
    stopped = down ? f == 0.0 : (f > 0.0 || (!scan.first && scan.t > scan.t_min));
  }
  if (!stopped) return fail(error, kNoMelting);
  // An upward scan that stopped because it passed t_min has found no liquid; fmin then keeps the
  // older, lower value.
  scan.t_min = scan.first ? scan.t : std::fmin(scan.t_min, scan.t);
  scan.first = false;
}

double melting_tailing_rate(double t_min, double distance, double t_now, double timestep,
                            double largest) {
  const double rate = ((t_min - distance) - t_now) / timestep;
  // With t_min 1500, distance 10, t_now 1400 and timestep 2 the rate is 45; a largest of 20 or -20
  // limits it to 20.
  if (std::fabs(rate) > std::fabs(largest))
    return rate < 0.0 ? -std::fabs(largest) : std::fabs(largest);
  return rate;
}

}  // namespace vn
