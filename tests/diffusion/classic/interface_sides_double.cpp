/*
 * Four interposed routines share one switch: each asks the common BoundaryDouble whether either
 * side table has an entry. If so, the answer comes from that object; if not, the call goes on with
 * unchanged arguments to the next definition of the same symbol. The tables must therefore be
 * filled before the code under test runs, and both emptied to reach the library again.
 */
#include "diffusion/classic/interface_sides_double.hpp"

#include <algorithm>

#include "diffusion/classic/classic_step_services.hpp"
#include "diffusion/classic/flux_correction.hpp"
#include "diffusion/data/zero_volume_phases.hpp"
#include "diffusion/classic/library_entry.hpp"

namespace vn {

namespace testing {

BoundaryDouble& boundary_double() {
  static BoundaryDouble d;
  return d;
}

}  // namespace testing

namespace {

using SideEntry = void (*)(i64, double, double, const double*, double*, double*, double*, Ws, Ws, Ws, Ws);

void side(const std::map<i64, testing::SideValues>& table, i64 rr, double* cex, double* fex) {
  // Counts calls for an rr without an entry too, but none that are forwarded.
  ++testing::boundary_double().side_calls;
  const auto it = table.find(rr);
  // Zeroed before the lookup, so an unlisted rr yields zeros, not stale values; both buffers need
  // room for 80 doubles.
  std::fill(cex, cex + 80, 0.0);
  std::fill(fex, fex + 80, 0.0);
  if (it == table.end()) return;
  std::copy(it->second.cex.begin(), it->second.cex.end(), cex);
  std::copy(it->second.fex.begin(), it->second.fex.end(), fex);
}

}  // namespace

void dgtbcr(i64 rr, double v, double dt, const double* u, double* w, double* cex, double* fex, Ws iw,
            Ws p3, Ws rez, Ws scr) {
  // An entry in left alone also diverts this call, which then gives zeros for each rr.
  if (testing::boundary_double().active()) return side(testing::boundary_double().right, rr, cex, fex);
  // Looked up once, at the first forwarded call; SideEntry must match the signature exactly, since
  // the cast back from void* is unchecked.
  static const auto library = reinterpret_cast<SideEntry>(
      testing::library_entry(reinterpret_cast<void*>(static_cast<SideEntry>(&dgtbcr)), "dgtbcr"));
  library(rr, v, dt, u, w, cex, fex, iw, p3, rez, scr);
}

void dgtbcl(i64 rr, double v, double dt, const double* u, double* w, double* cex, double* fex, Ws iw,
            Ws p3, Ws rez, Ws scr) {
  if (testing::boundary_double().active()) return side(testing::boundary_double().left, rr, cex, fex);
  static const auto library = reinterpret_cast<SideEntry>(
      testing::library_entry(reinterpret_cast<void*>(static_cast<SideEntry>(&dgtbcl)), "dgtbcl"));
  library(rr, v, dt, u, w, cex, fex, iw, p3, rez, scr);
}

using VolumeEntry = void (*)(i64&, i64, i64, i64, double&, double&, Ws, Ws);

void dcfzvp(i64& iflag, i64 cell, i64 prev, i64 curr, double& vp, double& vc, Ws iw, Ws rez) {
  if (testing::boundary_double().active()) {
    iflag = testing::boundary_double().mode;
    vp = testing::boundary_double().vl;
    vc = testing::boundary_double().vr;
    return;
  }
  static const auto library = reinterpret_cast<VolumeEntry>(
      testing::library_entry(reinterpret_cast<void*>(static_cast<VolumeEntry>(&dcfzvp)), "dcfzvp"));
  library(iflag, cell, prev, curr, vp, vc, iw, rez);
}

using CorrectionEntry = void (*)(i64, double*, const double*, double, double*, Ws, Ws, Ws);

void dcdepf(i64 lts, double* w, const double* x, double dt, double* u, Ws iw, Ws p3, Ws rez) {
  // Leaves w and u untouched, so no correction is applied.
  if (testing::boundary_double().active()) return;
  static const auto library = reinterpret_cast<CorrectionEntry>(testing::library_entry(
      reinterpret_cast<void*>(static_cast<CorrectionEntry>(&dcdepf)), "dcdepf"));
  library(lts, w, x, dt, u, iw, p3, rez);
}

}  // namespace vn
