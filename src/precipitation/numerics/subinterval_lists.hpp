// What the adaptive integrators share about the caller's subinterval
// lists: 1-based reading of a list, the test of tolerances too small to be
// met, and the storing of the two halves of a bisected subinterval.
#pragma once

#include <algorithm>

#include "numerics/machine_constants.hpp"
#include "support/types.hpp"

namespace vn::quadrature {

// 1-based reading of a caller's list.
template <typename T>
struct List {
  T* p;
  T& operator()(i64 k) const { return p[k - 1]; }
};

// No absolute tolerance and a relative one below max(50 eps, 5e-29).
inline bool tolerances_too_small(double epsabs, double epsrel) {
  return epsabs <= 0.0 && epsrel < std::max(50.0 * d1mach(4), 0.5e-28);
}

// Stores the two halves of a bisected subinterval: the one with the larger
// error stays in the bisected slot maxerr, the other goes to slot last.
inline void store_halves(const List<double>& alist, const List<double>& blist,
                         const List<double>& rlist, const List<double>& elist, i64 maxerr,
                         i64 last, double a1, double b1, double a2, double b2, double area1,
                         double area2, double error1, double error2) {
  if (error2 > error1) {
    alist(maxerr) = a2;
    alist(last) = a1;
    blist(last) = b1;
    rlist(maxerr) = area2;
    rlist(last) = area1;
    elist(maxerr) = error2;
    elist(last) = error1;
  } else {
    alist(last) = a2;
    blist(maxerr) = b1;
    blist(last) = b2;
    elist(maxerr) = error1;
    elist(last) = error2;
  }
}

}  // namespace vn::quadrature
