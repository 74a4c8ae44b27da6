// The services the start-value code takes from the moving-boundary engine
// and the pearlite code, in the forms they have until those are built:
// the outer boundaries with iterative activity conditions and the equations
// of an interface in paraequilibrium.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "diffusion/boundary_fixture.hpp"

namespace vn::testing {
namespace {

class StartValueServices : public BoundaryFixture {
 protected:
  // A condition record of the type with n entries.
  i64 condition(i64 type, i64 n) {
    const i64 r = take(condrec::kWords);
    iw()[r + condrec::kType] = type;
    iw()[r + condrec::kCount] = n;
    return r;
  }
  // A cell of the time step with its lower and upper outer conditions.
  void cell(i64 lts, i64 number, i64 lower, i64 upper) {
    const i64 c = take(cellrec::kWords);
    iw()[c + cellrec::kNumber] = number;
    i64* link = &iw()[lts + tsrec::kFirstCell];
    while (*link > 0) link = &iw()[*link + 1];
    *link = c;
    const i64 record = idgalb(number, iw());
    iw()[record + glist::kLower] = lower;
    iw()[record + glist::kUpper] = upper;
  }
};

TEST_F(StartValueServices, ExtraUnknownsOfIterativeActivityBoundaries) {
  struct Case {
    std::vector<std::pair<i64, i64>> lower, upper;  // {type, n}; type 0: none
    i64 left, right, count;
  };
  const std::vector<Case> cases = {
      {{{0, 0}}, {{0, 0}}, 0, 0, 0},
      {{{7, 3}}, {{6, 3}}, 1, 0, 2},
      {{{2, 3}}, {{7, 1}}, 0, 1, 0},
      {{{7, 3}, {0, 0}}, {{0, 0}, {7, 4}}, 1, 1, 5},
  };
  const auto record = [&](std::pair<i64, i64> t) {
    return t.first != 0 ? condition(t.first, t.second) : 0;
  };
  i64 number = 0;  // every cell its own number, so its own list entry
  for (const Case& c : cases) {
    const i64 lts = take(tsrec::kWords);
    for (std::size_t k = 0; k < c.lower.size(); ++k) {
      cell(lts, ++number, record(c.lower[k]), record(c.upper[k]));
    }
    i64 left = -5, right = -5;
    EXPECT_EQ(iafabc(lts, left, right, iw()), c.count);
    EXPECT_EQ(left, c.left);
    EXPECT_EQ(right, c.right);
  }
}

TEST_F(StartValueServices, EquationsOfAParaequilibriumInterface) {
  // C is the one zero-volume component besides the vacancy.
  EXPECT_EQ(idpneq(0, iw(), ws2(), w, ws2()), 2);
}

}  // namespace
}  // namespace vn::testing
