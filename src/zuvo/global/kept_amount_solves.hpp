// The amounts of member sets that the lowest-hyperplane search has solved
// for, kept from search to search: A y = target depends only on the
// members' compositions and the target, which stay as they are when only
// T or P moves (the grid energies change, the grid points' compositions do
// not), so the search meets the same systems again at the next state.
#pragma once

#include <cstdint>
#include <vector>

#include "numerics/expert_linear_solve.hpp"
#include "support/types.hpp"

namespace vn {

class KeptAmountSolves {
 public:
  // The solve of a y = target (a: n x n by columns, n the solver's order)
  // by the solver, y receiving the solution: taken from a kept solve whose
  // a and target are the same bit for bit (the expert driver's answer is a
  // function of them alone), else solved and kept, the oldest kept solve
  // giving way once kMostKept are kept. Where the driver writes no
  // solution (a singular system), y is left as it is.
  ExpertSolve solve(ExpertLinearSolver& solver, const double* a, const double* target, double* y);
  // Number of kept solves (tests).
  std::size_t kept() const { return used_; }
  void forget() {
    used_ = 0;
    next_ = 0;
  }

  static constexpr std::size_t kMostKept = 64;

 private:
  struct Kept {
    std::uint64_t hash = 0;
    std::vector<double> inputs;  // a, then target
    std::vector<double> y;
    ExpertSolve answer;
  };
  std::vector<Kept> kept_;
  std::size_t used_ = 0;
  std::size_t next_ = 0;
  std::vector<double> inputs_;
};

// The kept amount solves of this process's searches.
KeptAmountSolves& kept_amount_solves();

}  // namespace vn
