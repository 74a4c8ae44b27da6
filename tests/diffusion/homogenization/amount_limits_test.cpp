// Conversions of the amounts and the limits on their change, against
// values worked out by hand.
#include <gtest/gtest.h>

#include <vector>

#include "diffusion/homogenization/homogenization.hpp"

namespace vn::testing {
namespace {

// Per element: a flag, 1 when its amount counts in the denominator of the u-fractions and 0 for an
// interstitial, and the bounds of its u-fraction. q_max bounds the sum of the unflagged amounts
// over the sum of the flagged ones; 10 keeps that limit out of the way in tests of the others.
struct Limits {
  std::vector<i64> flags;
  std::vector<double> lo, hi;
  double q_max = 10.0;
};

// Runs the correction with d = 0.1, g = 2; returns the error word.
i64 correct(const Limits& l, const std::vector<double>& n, const std::vector<double>& ref,
            std::vector<double>& dn, std::vector<double>& marks, i64 skip = 0) {
  const i64 nel = static_cast<i64>(l.flags.size());
  // The number of blocks follows from the length of n, so n, ref and dn must each hold nel values
  // per block.
  const i64 nvol = static_cast<i64>(n.size()) / nel;
  std::vector<double> u(nel);
  marks.assign(nvol, 0.0);
  i64 error = 0;
  // ref is a change on top of n, just as dn is: n = 1 with ref = 0.5 stands for a reference amount
  // of 1.5. dn is corrected in place.
  mrxncorrdn(nel, nvol, error, skip, l.flags.data(), l.q_max, 0.1, 2.0, n.data(), ref.data(),
             dn.data(), u.data(), marks.data(), l.lo.data(), l.hi.data());
  return error;
}

TEST(AmountLimits, AdmissibleChangeIsLeftAndEveryBlockMarkedUnchanged) {
  // The new amounts 1.1, 0.9, 2.2 and 1.0 stay below twice the old ones, and with both elements
  // substitutional there is no ratio to limit.
  const Limits l{{1, 1}, {0.0, 0.0}, {1.0, 1.0}};
  const std::vector<double> n = {1, 1, 2, 1};
  std::vector<double> dn = {0.1, -0.1, 0.2, 0.0}, marks;
  const auto before = dn;
  EXPECT_EQ(correct(l, n, {0, 0, 0, 0}, dn, marks), 0);
  EXPECT_EQ(dn, before);
  EXPECT_EQ(marks, (std::vector<double>{-1.0, -1.0}));
}

TEST(AmountLimits, GrowthBeyondTheLimitIsCutToItExactly) {
  // The bounds of 1e9 switch the u-fraction limits off, so only growth acts: the new amount may be
  // at most 2·(1 + 0.5) = 3, which cuts the change from 5 to 2.
  const Limits l{{1, 1}, {0.0, 0.0}, {1e9, 1e9}};
  const std::vector<double> n = {1.0, 3.0}, ref = {0.5, 0.0};
  std::vector<double> dn = {5.0, 0.0}, marks;
  EXPECT_EQ(correct(l, n, ref, dn, marks), 0);
  EXPECT_EQ(dn[0], 2.0 * (1.0 + 0.5) - 1.0);
  EXPECT_EQ(marks[0], 1.0);
}

TEST(AmountLimits, RatioLimitNeedsTwoNonSubstitutionalElements) {
  // Non-substitutional over substitutional far above q_max = 0.1.
  Limits one{{1, 0}, {0, 0}, {1e9, 1e9}, 0.1};
  std::vector<double> dn = {0.0, 0.5}, marks;
  EXPECT_EQ(correct(one, {1.0, 0.5}, {0.0, 0.5}, dn, marks), 0);
  EXPECT_EQ(dn[1], 0.5);
  EXPECT_EQ(marks[0], -1.0);
  // With two: T/S = 1.4 > 0.1; N0 = 0.4, R0 = 1.4, r_ref = 1.4,
  // v = 1·(0.1 − (0.1 − 1.4)·0.1) − 0.4 = −0.17, P = 1; both positive
  // changes scale by −0.17.
  Limits two{{1, 0, 0}, {0, 0, 0}, {1e9, 1e9, 1e9}, 0.1};
  const std::vector<double> ref = {0.0, 0.5, 0.5};
  std::vector<double> d2 = {0.0, 0.5, 0.5};
  EXPECT_EQ(correct(two, {1.0, 0.2, 0.2}, ref, d2, marks), 0);
  EXPECT_DOUBLE_EQ(d2[1], 0.5 * -0.17);
  EXPECT_DOUBLE_EQ(d2[2], 0.5 * -0.17);
  EXPECT_EQ(marks[0], 1.0);
  // The skip switch leaves it.
  std::vector<double> d3 = {0.0, 0.5, 0.5};
  // A fresh vector is needed, since the call before has overwritten d2.
  correct(two, {1.0, 0.2, 0.2}, ref, d3, marks, -1);
  EXPECT_EQ(d3[1], 0.5);
}

TEST(AmountLimits, UFractionAboveItsBoundMovesBackByTheDamping) {
  // Interstitial element 2: u = (0.2 + 0.3)/1 = 0.5 > 0.35; u_ref = 0.3.
  const Limits l{{1, 0}, {0.0, 0.0}, {1e9, 0.35}};
  std::vector<double> dn = {0.0, 0.3}, marks;
  EXPECT_EQ(correct(l, {1.0, 0.2}, {0.0, 0.1}, dn, marks), 0);
  // The target is 0.35 - 0.05·0.1 = 0.345, a little inside the bound on the side of the reference,
  // so the change becomes 0.145.
  EXPECT_DOUBLE_EQ(dn[1], 1.0 * (0.35 - (0.35 - 0.3) * 0.1) - 0.2);
  EXPECT_EQ(marks[0], 1.0);
}

TEST(AmountLimits, BlockNeedingTooManyCorrectionsFails) {
  // u_ref lies above the bound itself: every correction lands above it
  // again, and 2 nel + 1 corrections are the most a block gets.
  const Limits l{{1, 0}, {0.0, 0.0}, {1e9, 0.4}};
  // With u_ref = 0.2 + 0.5 = 0.7 a correction aims at 0.4 + 0.3·0.1 = 0.43, still above 0.4, so
  // the block uses up its five corrections and the error is set.
  std::vector<double> dn = {0.0, 0.3}, marks;
  EXPECT_EQ(correct(l, {1.0, 0.2}, {0.0, 0.5}, dn, marks), 1);
  // A non-finite change fails at once.
  std::vector<double> bad = {0.0, 1.0 / 0.0};
  EXPECT_EQ(correct(l, {1.0, 0.2}, {0.0, 0.0}, bad, marks), 1);
}

TEST(AmountLimits, CheckAcceptsZeroAmountsAndRefusesNegativeOnes) {
  const std::vector<i64> flags = {1, 1};
  const std::vector<double> lo = {0.0, 0.0}, hi = {1.0, 1.0};
  std::vector<double> u(2), next(2);
  i64 error = 0;
  // Amount plus change is exactly 0 for the first element and must pass. The temporary vectors
  // live until the call has returned, so their data pointers hold.
  mrxndncheck(2, 1, error, flags.data(), 1.0, std::vector<double>{1.0, 1.0}.data(),
              std::vector<double>{-1.0, 0.0}.data(), u.data(), next.data(), lo.data(), hi.data());
  EXPECT_EQ(error, 0);
  EXPECT_EQ(next[0], 0.0);
  // Even -1e-300 is refused: the comparison with zero has no tolerance.
  mrxndncheck(2, 1, error, flags.data(), 1.0, std::vector<double>{0.0, 1.0}.data(),
              std::vector<double>{-1e-300, 0.0}.data(), u.data(), next.data(), lo.data(),
              hi.data());
  EXPECT_EQ(error, 1);
}

TEST(AmountLimits, ConversionsAndFluxTransfer) {
  const std::vector<i64> flags = {1, 1, 0};
  const std::vector<double> n = {1.0, 3.0, 2.0};
  std::vector<double> u(3), x(3), back(3);
  // These conversions take the number of volumes first and the elements second, the reverse of the
  // limit routines. Only the flagged amounts form the divisor, 1 + 3 = 4, so the interstitial gets
  // 2/4.
  mrxnn2u(1, 3, n.data(), u.data(), flags.data());
  EXPECT_EQ(u, (std::vector<double>{0.25, 0.75, 0.5}));
  mrxnn2x(1, 3, n.data(), x.data());
  EXPECT_DOUBLE_EQ(x[2], 2.0 / 6.0);
  // Switch 0 divides by the flagged fractions' sum 4/6 and gets the u-fractions back; switch 1
  // copies the input.
  mrxnx2u(1, 3, flags.data(), 0, x.data(), back.data());
  for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(back[k], u[k]);
  mrxnx2u(1, 3, flags.data(), 1, x.data(), back.data());
  EXPECT_EQ(back, x);
  // c = (0.5·2 + 0.5·4)·0.1 = 0.3.
  std::vector<double> a = {1.0}, b = {1.0};
  const double j_old = 2.0, j_new = 4.0;
  // The last two arguments choose the side: 0, 0 moves c from b to a and keeps their sum at 2; 1,
  // -2 changes b alone and 1, 5 changes a alone. The amounts carry over from call to call.
  mrxnj2dn2(1, a.data(), b.data(), &j_old, &j_new, 0.5, 0.1, 0, 0);
  EXPECT_DOUBLE_EQ(a[0], 1.3);
  EXPECT_DOUBLE_EQ(b[0], 0.7);
  mrxnj2dn2(1, a.data(), b.data(), &j_old, &j_new, 0.5, 0.1, 1, -2);
  EXPECT_DOUBLE_EQ(a[0], 1.3);
  EXPECT_DOUBLE_EQ(b[0], 0.4);
  mrxnj2dn2(1, a.data(), b.data(), &j_old, &j_new, 0.5, 0.1, 1, 5);
  EXPECT_DOUBLE_EQ(a[0], 1.6);
  EXPECT_DOUBLE_EQ(b[0], 0.4);
}

}  // namespace
}  // namespace vn::testing
