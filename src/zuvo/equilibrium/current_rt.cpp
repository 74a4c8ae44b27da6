// R*T at the REZ workspace's current temperature.

#include "zuvo/equilibrium/current_rt.hpp"

#include "bridge/bridge.hpp"
#include "bridge/run_modes.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/console/console.hpp"
#include "rez/gibbs/models.hpp"

namespace vn {

namespace {

struct RtMemory {
  bool open = false;
  const i64* ws = nullptr;  // the workspace of `rt` (none yet: nullptr)
  double rt = 0.0;
};
RtMemory kept_rt;

double formed_rt(Ws w) {
  double tp[2] = {0.0, 0.0};
  gettp(tp, w);
  return rsi(w) * tp[0];
}

}  // namespace

double qrt(Ws w) {
  RtMemory& k = kept_rt;
  if (!k.open || get_run_mode() != kRouteOwn) return formed_rt(w);
  // The workspace address is the key, so another workspace forms its own value. A temperature
  // change within the same workspace goes unnoticed while the value is kept.
  if (k.ws != w.data()) {
    k.rt = formed_rt(w);
    k.ws = w.data();
  }
  return k.rt;
}

KeptRt::KeptRt() : before_(kept_rt.open) {
  // Clearing the address makes the next qrt form the value anew; the saved flag lets scopes nest.
  kept_rt.open = true;
  kept_rt.ws = nullptr;
}

KeptRt::~KeptRt() {
  kept_rt.open = before_;
  kept_rt.ws = nullptr;
}

}  // namespace vn
