// The searches of the temperature controllers, on the system's enthalpy
// or a volume's liquid amount as a function of temperature: the end-of-step
// temperature whose enthalpy meets a heat flow's target (bracketing by 1,
// 2, 4, ... K, then bisection), and the scan of a volume by 1 K steps for
// the lowest temperature at which liquid forms. Both searches are bounded
// and end with an error when the bound is reached.
#pragma once

#include <functional>

#include "support/types.hpp"

namespace vn {

// h = the enthalpy at temperature t; error non-zero when it cannot be had.
using HomEnthalpyAt = std::function<void(double t, double& h, i64& error)>;
// f = the liquid's amount at temperature t; error non-zero on failure.
using HomLiquidAt = std::function<void(double t, double& f, i64& error)>;

// The most bracketing steps (the last moves by 2^29 K) and bisections.
inline constexpr i64 kHeatFluxBracketSteps = 30;
inline constexpr i64 kHeatFluxBisections = 200;
// The most 1 K steps of one volume's scan.
inline constexpr i64 kMeltingScanSteps = 20000;

// From t0 (enthalpy h0 = enthalpy(t0)): bracket the target by steps of 1,
// 2, 4, ... K down (h0 > target) or up, then bisect until |h - target| <
// tol; t and h get the result. error: the callback's error, or 1 with
// "ERROR. NO TEMPERATURE FOUND FOR THE HEAT FLOW" when no bracket is found
// (or the downward steps reach 0 K), or with "ERROR. ENTHALPY DOES NOT MEET
// THE HEAT FLOW" when the interval shrinks to nothing (an enthalpy jump)
// or the bisections run out.
void heat_flux_temperature_search(double t0, double target, double tol,
                                  const HomEnthalpyAt& enthalpy, double& t, double& h, i64& error);

// The scan state across the volumes of a run: t where the last scan
// stopped (the next volume starts there) and the lowest result so far.
struct MeltingScan {
  double t = 0.0;
  double t_min = 0.0;
  bool first = true;
};

// One volume: down by 1 K while liquid is present, up by 1 K until it
// forms; a later volume's upward scan stops as soon as t exceeds t_min.
// Updates t and t_min. error: the callback's error, or 1 with "ERROR. NO
// INCIPIENT MELTING TEMPERATURE FOUND" when the scan reaches 0 K or takes
// kMeltingScanSteps steps.
void melting_scan_volume(MeltingScan& scan, const HomLiquidAt& liquid, i64& error);

// The rate that brings t_now to distance below t_min over the timestep,
// limited in size to |largest|.
double melting_tailing_rate(double t_min, double distance, double t_now, double timestep,
                            double largest);

}  // namespace vn
