// The driver of the interface start values is tested with stand-ins for
// its two search schemes where a test needs a scheme to fail or to return
// chosen values: this program places its own dchipt and dchpto (and the
// boundary searches dchcpt and dchapt) in front of the library's (the library's functions are interposable). Without a
// stand-in they run the library's schemes.
#pragma once

#include <functional>

#include "support/types.hpp"

namespace vn::testing {

// One scheme call as a stand-in sees it; it fills n, icarr, rmuval, pl, pr
// and, for the old scheme, status (and may change nc, as the old scheme
// does).
struct SchemeCall {
  bool old = false;
  i64 lts = 0, cell = 0, link = 0;
  i64* nc = nullptr;
  i64* status = nullptr;  // null for the new scheme
  i64* n = nullptr;
  i64* icarr = nullptr;
  double* rmuval = nullptr;
  i64* pl = nullptr;
  i64* pr = nullptr;
};

// Empty by default (the library's schemes run); a test that sets it empties
// it again.
std::function<void(SchemeCall&)>& scheme_stand_in();

// The same for the values at the cell ends (side -1) and the outer
// boundaries (side 0 left, 1 right): the stand-in fills n, icarr, rmuval.
std::function<void(i64 side, i64& n, i64* icarr, double* rmuval)>& boundary_stand_in();

}  // namespace vn::testing
