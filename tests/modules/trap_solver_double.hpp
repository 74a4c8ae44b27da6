// The solute-trapping tests can stand in for MINPACK's hybrd1: this program
// defines the solver in front of the library's, and unless a test arms a
// script every call goes on to the library.
#pragma once

namespace vn::testing {

struct TrapSolverDouble {
  // When set, called instead of the solver with the number of equations
  // and the residuals to write; gives the solver's info.
  int (*script)(int n, double* f) = nullptr;
  // Calls since the last clear, scripted or not.
  int calls = 0;
  void clear() { *this = TrapSolverDouble{}; }
};

TrapSolverDouble& trap_solver_double();

}  // namespace vn::testing
