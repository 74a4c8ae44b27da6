// The local equilibria of a whole cell: tie-lines against the closed form
// of the ideal fixture, the conditions set for each boundary, the retry of
// a failing calculation, the driving forces and the numbering of the
// grid-point unknowns.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "diffusion/interface_equilibria_fixture.hpp"

namespace vn::testing {
namespace {

// The tie-line of the ideal fixture at T: with alpha = exp(1000/RT) and
// beta = exp(-1000/RT), x(B) in BCC_A2 is (alpha - 1) / (alpha - beta) and
// x(B) in FCC_A1 is beta times that.
struct TieLine {
  double fcc_b, bcc_b;
};
TieLine ideal_tie_line(double t) {
  const double alpha = std::exp(1000.0 / (8.31451 * t));
  const double beta = std::exp(-1000.0 / (8.31451 * t));
  const double bcc = (alpha - 1.0) / (alpha - beta);
  return {beta * bcc, bcc};
}

using BinaryCell = InterfaceCell;

TEST_F(BinaryCell, TieLineWrittenToBothSidesAndUnknownsNumbered) {
  qequic_runs_lines() = true;
  const i64 k = run();
  ASSERT_EQ(code(), 0) << message() << fresh();
  const TieLine tie = ideal_tie_line(kT);
  // u(A) = x(A) here: the left region's right end, the right region's left
  // end.
  EXPECT_NEAR(u(fcc_, "A", elrec::kRightU), 1.0 - tie.fcc_b, 1e-8);
  EXPECT_NEAR(u(bcc_, "A", elrec::kLeftU), 1.0 - tie.bcc_b, 1e-8);
  // The dependent element is left as it was.
  EXPECT_EQ(u(fcc_, "B", elrec::kRightU), kUnset);
  // The open outer ends get 0.
  EXPECT_EQ(u(fcc_, "A", elrec::kLeftU), 0.0);
  EXPECT_EQ(u(bcc_, "A", elrec::kRightU), 0.0);
  // One independent element times 3 points in each region right of a
  // boundary.
  EXPECT_EQ(k, 6);
  EXPECT_EQ(iw()[main_ + mainrec::kGridUnknowns], 6);
  EXPECT_EQ(iw()[element_record(fcc_, el("A")) + elrec::kUnknowns], 1);
  EXPECT_EQ(iw()[element_record(bcc_, el("A")) + elrec::kUnknowns], 4);
  EXPECT_EQ(iw()[main_ + mainrec::kSelectedCell], 1);
  EXPECT_EQ(iw()[main_ + mainrec::kSelectedInterface], 3);
  // The potentials of the components at the inner boundary, A and B.
  i64 n = 0;
  for (i64 r = iw()[links_[1] + linkrec::kPotentials]; r > 0; r = iw()[r + 1]) ++n;
  EXPECT_EQ(n, 2);
}

}  // namespace
}  // namespace vn::testing
