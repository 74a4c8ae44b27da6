// The amount solves the hyperplane search keeps: a kept answer is the
// expert driver's own answer to the same system, bit for bit; a system that
// differs in one bit of a composition or of the target is solved afresh;
// and past the most kept the answers stay those of the driver.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "numerics/expert_linear_solve.hpp"
#include "zuvo/global/kept_amount_solves.hpp"

namespace {

using vn::ExpertLinearSolver;
using vn::ExpertSolve;
using vn::i64;
using vn::KeptAmountSolves;

struct System {
  i64 n;
  std::vector<double> a;  // by columns
  std::vector<double> target;
};

// The answer of a fresh driver, outside the kept solves. Both start from
// the same y, which a singular system leaves as it is.
struct Answer {
  ExpertSolve s;
  std::vector<double> y;
};

Answer fresh(const System& sys) {
  ExpertLinearSolver solver(sys.n);
  Answer out;
  out.y.assign(static_cast<std::size_t>(sys.n), -7.0);
  out.s = solver.solve(sys.a.data(), sys.target.data(), out.y.data(), false);
  return out;
}

Answer kept(KeptAmountSolves& k, const System& sys) {
  ExpertLinearSolver solver(sys.n);
  Answer out;
  out.y.assign(static_cast<std::size_t>(sys.n), -7.0);
  out.s = k.solve(solver, sys.a.data(), sys.target.data(), out.y.data());
  return out;
}

std::uint64_t bits(double v) { return std::bit_cast<std::uint64_t>(v); }

void expect_same_bits(const Answer& a, const Answer& b) {
  EXPECT_EQ(a.s.info, b.s.info);
  EXPECT_EQ(bits(a.s.ferr), bits(b.s.ferr));
  EXPECT_EQ(bits(a.s.berr), bits(b.s.berr));
  ASSERT_EQ(a.y.size(), b.y.size());
  for (std::size_t i = 0; i < a.y.size(); ++i) EXPECT_EQ(bits(a.y[i]), bits(b.y[i])) << i;
}

// Member sets as the search forms them (columns of mole fractions), one
// badly scaled and one singular among them.
std::vector<System> systems() {
  return {
      {2, {0.9, 0.1, 0.2, 0.8}, {0.5, 0.5}},
      {2, {1.0, 0.0, 0.0, 1.0}, {0.3, 0.7}},
      {2, {0.999999, 1e-6, 0.5, 0.5}, {0.7, 0.3}},
      {2, {0.5, 0.5, 0.5, 0.5}, {0.5, 0.5}},
      {3, {0.8, 0.1, 0.1, 0.2, 0.7, 0.1, 0.1, 0.1, 0.8}, {0.4, 0.35, 0.25}},
      {3, {1e-9, 0.5, 0.5, 0.3, 0.3, 0.4, 0.6, 0.2, 0.2}, {0.3, 0.3, 0.4}},
  };
}

TEST(KeptAmountSolves, KeptAnswersAreTheDriversOwnBitForBit) {
  KeptAmountSolves k;
  const std::vector<System> all = systems();
  for (const System& sys : all) expect_same_bits(kept(k, sys), fresh(sys));
  EXPECT_EQ(k.kept(), all.size());
  // Met again, in another order: given from what was kept.
  for (auto it = all.rbegin(); it != all.rend(); ++it) expect_same_bits(kept(k, *it), fresh(*it));
  EXPECT_EQ(k.kept(), all.size());
}

TEST(KeptAmountSolves, ASystemThatDiffersInOneBitIsSolvedAfresh) {
  KeptAmountSolves k;
  const System base = systems()[0];
  const System unit = systems()[1];
  kept(k, base);
  kept(k, unit);
  System composition = base;
  composition.a[2] = std::nextafter(composition.a[2], 1.0);
  System target = base;
  target.target[1] = std::nextafter(target.target[1], 0.0);
  System signed_zero = unit;
  signed_zero.a[1] = -0.0;
  for (const System* changed : {&composition, &target, &signed_zero}) {
    const std::size_t before = k.kept();
    expect_same_bits(kept(k, *changed), fresh(*changed));
    EXPECT_EQ(k.kept(), before + 1);
  }
  expect_same_bits(kept(k, base), fresh(base));
  EXPECT_EQ(k.kept(), 5U);
}

TEST(KeptAmountSolves, PastTheMostKeptTheOldestGiveWay) {
  KeptAmountSolves k;
  std::vector<System> many;
  for (std::size_t m = 0; m < KeptAmountSolves::kMostKept + 10; ++m) {
    const double x = 0.6 + 0.003 * static_cast<double>(m);
    many.push_back({2, {x, 1.0 - x, 0.1, 0.9}, {0.45, 0.55}});
  }
  for (const System& sys : many) expect_same_bits(kept(k, sys), fresh(sys));
  EXPECT_EQ(k.kept(), KeptAmountSolves::kMostKept);
  // The first ones gave way, the last ones are kept: both answer as the
  // driver does.
  for (const System& sys : many) expect_same_bits(kept(k, sys), fresh(sys));
  EXPECT_EQ(k.kept(), KeptAmountSolves::kMostKept);
}

}  // namespace
