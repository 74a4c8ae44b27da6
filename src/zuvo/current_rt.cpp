// R*T at the current temperature (minimal form).

#include "zuvo/current_rt.hpp"

#include "bridge/bridge.hpp"
#include "rez/rez.hpp"

namespace vn {

double qrt(Ws w) { return rsi(w) * rez508.tp[0]; }

}  // namespace vn
