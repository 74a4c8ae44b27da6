// Every zuvo test program plays qexcal through KineticValueProbe: while it
// is on, a kinetic variable of the diffusion data has the probe's value
// (and the call is counted), so that the listings of such variables can be
// seen before the diffusion data can compute one.
#pragma once

#include "support/types.hpp"

namespace vn::testing {

struct KineticValueProbe {
  bool on = false;
  double value = 0.0;
  i64 calls = 0;
  i64 last_code = 0;
};
KineticValueProbe& kinetic_value_probe();

// Turns the probe on with a value for the life of the object.
class KineticValue {
 public:
  explicit KineticValue(double value) {
    KineticValueProbe& p = kinetic_value_probe();
    p = KineticValueProbe{};
    p.on = true;
    p.value = value;
  }
  ~KineticValue() { kinetic_value_probe() = KineticValueProbe{}; }
  KineticValue(const KineticValue&) = delete;
  KineticValue& operator=(const KineticValue&) = delete;
};

}  // namespace vn::testing
