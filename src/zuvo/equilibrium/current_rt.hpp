// R*T of the equilibrium side: the gas constant times the temperature the
// REZ workspace currently holds.
#pragma once

#include "support/types.hpp"

namespace vn {

double qrt(Ws w);

// Open over a run that leaves the temperature as it is (the
// one-record iteration): qrt forms R*T once per REZ workspace and gives it
// again, while the engine's own system serves the REZ-wide values (no other
// side is asked or compared).
class KeptRt {
 public:
  KeptRt();
  ~KeptRt();
  KeptRt(const KeptRt&) = delete;
  KeptRt& operator=(const KeptRt&) = delete;

 private:
  bool before_;
};

}  // namespace vn
