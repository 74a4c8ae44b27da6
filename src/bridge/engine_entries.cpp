// Run-mode entries of the end-member, stability and fast-path services. The
// Java side is not present: every entry runs the engine's own body.

#include "bridge/engine_entries.hpp"

#include "rez/fast_phase_path.hpp"
#include "rez/reference_states.hpp"
#include "rez/stability_test.hpp"

namespace vn {

void g3pc(i64 iph, i64 isp, double* v, Ws w) { native_g3pc(iph, isp, v, w); }

void gzcref(i64 iph, i64 k, i64 lref, double ratio, bool quick, double* v, Ws w) {
  native_gzcref(iph, k, lref, ratio, quick, v, w);
}

bool gstabt(double& value, Ws w) { return native_gstabt(value, w); }

void kzgmc1(i64 iph, i64 ics, double& g, Ws w) { native_kzgmc1(iph, ics, g, w); }

}  // namespace vn
