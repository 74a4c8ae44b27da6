// Doubles in front of the library's least-squares solver mdn2f and of the
// interface solver entry qqcicre (the library's functions are
// interposable). Both pass every call through to the library unless a
// test arms them; the least-squares double records the start vector of
// every call and can turn one call's outcome into a failure, the qqcicre
// double answers from a script and records the calls it answers.
#pragma once

#include <vector>

#include "support/types.hpp"

namespace vn::testing {

struct LeastSquaresDouble {
  bool recording = false;
  std::vector<std::vector<double>> starts;  // x on entry of each call
  int fail_call = 0;                        // 1-based call whose status becomes 7
};
LeastSquaresDouble& least_squares_double();

// One scripted answer: success with the rate v (the compositions and the
// solver values are written as given) or failure with error 606 and the
// method left at `method_left` (0: as the caller passed it).
struct ScriptedSolve {
  bool ok = false;
  double v = 0.0;
  i64 method_left = 0;
  std::vector<double> xim, xip;  // when given, instead of the double's own
};
struct SolveCall {
  i64 method;
  double r;
  double start_last;        // PARM(10 + NEL) on entry
  std::vector<double> xxm;  // the far-field composition handed over
};
struct InterfaceSolverDouble {
  bool armed = false;
  std::vector<ScriptedSolve> script;  // answered in order; beyond its end every call fails
  std::vector<SolveCall> calls;
  std::vector<double> xim, xip;  // written on success
  std::vector<double> values;    // PARM(11 ..) written on success
  std::size_t next = 0;
};
InterfaceSolverDouble& interface_solver_double();

}  // namespace vn::testing

namespace vn::testing {

// MINPACK's hybrd1: passed through unless info_to_return is set (not 0),
// when it returns that info without solving.
struct HybridDouble {
  int info_to_return = 0;
  int calls = 0;
};
HybridDouble& hybrid_double();

}  // namespace vn::testing
