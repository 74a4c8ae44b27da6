// The small routines of the interface start-value code.
#include <gtest/gtest.h>

#include <array>
#include <utility>
#include <vector>

#include "diffusion/boundary_fixture.hpp"
#include "diffusion/interface/start_value_support.hpp"
#include "support/workspace.hpp"

namespace vn::testing {
namespace {

TEST(StartValueSupport, PositionOfAValue) {
  const std::vector<i64> a = {4, 7, 9, 7};
  EXPECT_EQ(ioeia(a.data(), 7, 4), 2);
  EXPECT_EQ(ioeia(a.data(), 5, 4), 0);
  EXPECT_EQ(ioeia(a.data(), 4, 0), 0);
}

TEST(StartValueSupport, UsableFreeSpace) {
  std::vector<i64> words(1001, 0);
  const Ws iw(words.data());
  winit(1000, 10, iw);
  // One free block: twice its size exceeds the sum, which is returned.
  EXPECT_EQ(iwfree(iw), iw[iw[1] + 1]);
  // Free lists laid out by hand: {start, size} of each block in order.
  struct Case {
    std::vector<std::pair<i64, i64>> blocks;
    i64 expected;
  };
  const std::vector<Case> cases = {
      {{{100, 5}, {200, 3}}, 8},
      {{{100, 3}, {200, 3}, {300, 3}}, 6},
      {{}, 0},
  };
  for (const Case& c : cases) {
    i64 link = 1;
    for (const auto& [start, size] : c.blocks) {
      iw[link] = start;
      iw[start + 1] = size;
      link = start;
    }
    iw[link] = 0;
    EXPECT_EQ(iwfree(iw), c.expected);
  }
}

TEST(StartValueSupport, AllSubsetsInLexicographicOrder) {
  struct Case {
    i64 k, n;
    std::vector<std::vector<i64>> subsets;
  };
  const std::vector<Case> cases = {
      {2, 4, {{1, 2}, {1, 3}, {1, 4}, {2, 3}, {2, 4}, {3, 4}}},
      {3, 5, {{1, 2, 3}, {1, 2, 4}, {1, 2, 5}, {1, 3, 4}, {1, 3, 5}, {1, 4, 5}, {2, 3, 4},
              {2, 3, 5}, {2, 4, 5}, {3, 4, 5}}},
      {1, 1, {{1}}},
  };
  for (const Case& c : cases) {
    std::vector<i64> words(2001, 0);
    const Ws iw(words.data());
    winit(2000, 50, iw);
    // Records of 8 words: the subset from word 3, the link in word 7.
    i64 head = 99;
    std::array<i64, 8> w1{}, w2{};
    dcrcl(head, 8, 3, 7, c.k, c.n, w1.data(), w2.data(), iw);
    std::vector<std::vector<i64>> got;
    for (i64 r = head; r > 0; r = iw[r + 7]) {
      got.emplace_back(iw.at(r + 3), iw.at(r + 3 + c.k));
      EXPECT_EQ(iw[r], 8);
    }
    EXPECT_EQ(got, c.subsets) << c.k << " of " << c.n;
  }
}

class ElementAmounts : public BoundaryFixture {};

TEST_F(ElementAmounts, AmountsPerFormulaUnitFromTheCallersFractions) {
  // FCC_A1 (A,B)1(C,VA)1: the vacancy adds nothing; the fractions stored
  // for the phase are not read.
  set_constitution("FCC_A1", {0.5, 0.5, 0.5, 0.5});
  const std::vector<double> y = {0.25, 0.75, 0.1, 0.9};
  std::array<double, 80> b{};
  b.fill(7.0);
  dsumyn(phase_index("FCC_A1"), 1, y.data(), b.data(), w);
  ASSERT_EQ(code(), 0) << message();
  std::array<double, 80> expected{};
  expected[static_cast<std::size_t>(el("A") - 1)] = 0.25;
  expected[static_cast<std::size_t>(el("B") - 1)] = 0.75;
  expected[static_cast<std::size_t>(el("C") - 1)] = 0.1;
  for (std::size_t e = 0; e < b.size(); ++e) EXPECT_DOUBLE_EQ(b[e], expected[e]) << e + 1;
}

}  // namespace
}  // namespace vn::testing
