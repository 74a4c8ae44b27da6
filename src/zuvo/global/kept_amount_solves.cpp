#include "zuvo/global/kept_amount_solves.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

namespace vn {

namespace {

// A mix of the inputs' bits, so that most kept solves are passed over
// without comparing their inputs.
std::uint64_t hash_of(const std::vector<double>& inputs) {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  for (const double v : inputs) {
    h ^= std::bit_cast<std::uint64_t>(v);
    h *= 0x100000001b3ULL;
    h ^= h >> 29;
  }
  return h;
}

// The driver writes a solution unless it stops early: on an argument it
// refuses (info below 0) or a singular factor (info 1 .. n), y is left as
// it was.
bool solution_written(const ExpertSolve& s, i64 n) { return s.info == 0 || s.info == n + 1; }

bool same_bits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

}  // namespace

ExpertSolve KeptAmountSolves::solve(ExpertLinearSolver& solver, const double* a,
                                    const double* target, double* y) {
  const i64 n = solver.order();
  if (n < 1) return solver.solve(a, target, y, false);
  const auto un = static_cast<std::size_t>(n);
  inputs_.assign(a, a + un * un);
  inputs_.insert(inputs_.end(), target, target + un);
  const std::uint64_t hash = hash_of(inputs_);
  for (std::size_t k = 0; k < used_; ++k) {
    const Kept& kept = kept_[k];
    if (kept.hash != hash || !same_bits(kept.inputs, inputs_)) continue;
    if (solution_written(kept.answer, n)) std::copy(kept.y.begin(), kept.y.end(), y);
    return kept.answer;
  }
  const ExpertSolve answer = solver.solve(a, target, y, false);
  std::size_t slot = used_;
  if (used_ < kMostKept) {
    if (kept_.size() == used_) kept_.emplace_back();
    ++used_;
  } else {
    slot = next_;
    next_ = (next_ + 1) % kMostKept;
  }
  Kept& kept = kept_[slot];
  kept.hash = hash;
  kept.inputs.assign(inputs_.begin(), inputs_.end());
  if (solution_written(answer, n)) kept.y.assign(y, y + un);
  kept.answer = answer;
  return answer;
}

KeptAmountSolves& kept_amount_solves() {
  static KeptAmountSolves kept;
  return kept;
}

}  // namespace vn
