// R*T at the REZ workspace's current temperature.

#include "zuvo/equilibrium/current_rt.hpp"

#include "bridge/bridge.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/models/models.hpp"
#include "rez/console/console.hpp"

namespace vn {

double qrt(Ws w) {
  double tp[2] = {0.0, 0.0};
  gettp(tp, w);
  return rsi(w) * tp[0];
}

}  // namespace vn
