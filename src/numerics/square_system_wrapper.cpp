#include "numerics/square_system_wrapper.hpp"

#include <algorithm>
#include <new>
#include <vector>

#include "numerics/adaptive_least_squares.hpp"

namespace vn {

namespace {

// The wrapper's own control and work arrays: 200 and 3000 words, enough for
// 23 unknowns; a larger system gets larger arrays (kept for later calls).
struct WrapperWork {
  std::vector<i64> iv = std::vector<i64>(200, 0);
  std::vector<double> v = std::vector<double>(3000, 0.0);
};

WrapperWork& wrapper_work() {
  static WrapperWork w;
  return w;
}

// Beyond this order the work area (4n^2 words and more) is not attempted.
constexpr i64 kLargestOrder = 100000;

// Status when no work area can be provided: the solver's "LV too small".
constexpr i64 kNoWorkArea = 16;

}  // namespace

void mdn2f(i64 n, double* x, double* f, double* /*ajinv*/, double /*dstep*/, double /*dmax*/,
           double& acc, i64 maxfun, i64 iprint, double* /*w*/, Ns01Calfun calfun, void* a1,
           void* a2, void* a3, void* a4, void* a5, void* a6, void* a7, void* a8, void* a9) {
  ns01b.status = 0;
  if (n > kLargestOrder) {
    ns01b.status = kNoWorkArea;
    return;
  }
  const i64 lv = 200 + n * (4 * n + 22);
  WrapperWork& work = wrapper_work();
  const i64 liv = std::max<i64>(200, 82 + n);
  try {
    if (static_cast<i64>(work.iv.size()) < liv) work.iv.resize(static_cast<std::size_t>(liv));
    if (static_cast<i64>(work.v.size()) < lv) work.v.resize(static_cast<std::size_t>(lv));
  } catch (const std::bad_alloc&) {
    ns01b.status = kNoWorkArea;
    return;
  }
  // An error that is already pending stays for the caller to see; the
  // solve goes on regardless.

  i64* iv = work.iv.data();
  double* v = work.v.data();
  i64 code = 0;
  for (int attempt = 1; attempt <= 2; ++attempt) {
    // Every attempt starts from the defaults with nothing kept.
    std::fill(work.iv.begin(), work.iv.end(), 0);
    std::fill(work.v.begin(), work.v.end(), 0.0);
    divset(1, iv, liv, lv, v);
    if (iprint < 0) iv[20] = 0;  // IV(21): print unit
    iv[17] = maxfun;             // IV(18): iteration limit
    v[30] = acc;                 // V(31): absolute function convergence tolerance
    dn2f(n, n, x, f, iv, liv, lv, v, calfun, a1, a2, a3, a4, a5, a6, a7, a8, a9);
    code = iv[0];
    if ((code == 9 || code == 10) && attempt == 1) continue;
    break;
  }
  if (code >= 7) ns01b.status = code;
}

}  // namespace vn
