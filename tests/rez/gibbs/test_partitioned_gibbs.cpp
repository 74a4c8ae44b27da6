// Partitioned phases: the link command, the swap to the disordered state and
// back, and the Gibbs energy of an ordered phase with a disordered part
// against its closed form and finite differences.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "rez/gibbs/disordered_part_sums.hpp"
#include "rez/gibbs_fixture.hpp"

namespace vn::testing {
namespace {

// Builds small partitioned phases in the shared workspace w and checks their link words, fraction
// swaps, energies and derivatives against closed forms, central differences and bitwise copies.
// b2_with_a2 must run before set_y or g_over_rt, because it fills op_ and dp_ and makes the link
// they depend on. From there set_y writes the ordered fractions and updates the disordered part,
// and g_over_rt evaluates the phase. Results land in the global blocks gsq0, gsq1 and gsq2, which
// the next evaluation overwrites, so a test copies what it wants to compare. Tests that change
// global switches or result_slots set them again at their end.
class PartitionedGibbs : public GibbsTest {
 protected:
  // Runs the DISORDERED_PART dialogue for op with the answer line.
  void link(i64 op, const std::string& answer) {
    std::string line = answer;
    i64 pos = 0;
    gzdis2(line, pos, op, w);
  }
  bool has(const std::string& text) { return output().find(text) != std::string::npos; }

  // B2 (FE,NI)0.5(FE,NI)0.5 with its disordered part A2 (FE,NI)1.
  // A2: G(FE) = -2000, G(NI) = -3000, L0 = -8000, L1 = 3000 J.
  // B2: G(FE:NI) = G(NI:FE) = -4000 J, L(FE,NI:FE) = 1500 J.
  // Without the disordered excess terms the disordered part stays an ideal
  // phase (it keeps only the diagonal second derivatives).
  void b2_with_a2(bool disordered_excess = true) {
    op_ = phase_rec("B2", {0.5, 0.5}, "FE NI ; FE NI");
    dp_ = phase_rec("A2", {1.0}, "FE NI");
    // Bit 1 is the ideal-phase mark. B2 always loses it because it gets parameters that mix its
    // fractions; A2 keeps it when no excess terms are wanted, so that both ways of adding second
    // derivatives are exercised.
    clrb(1, w.at(op_ + phw::kBits));
    if (disordered_excess) clrb(1, w.at(dp_ + phw::kBits));
    link(op_, "A2");
    // A fatal assertion leaves only this helper, not the test that called it; after a failed link
    // the parameters below are not entered.
    ASSERT_EQ(code(), 0) << message();
    param("G", "A2", {"FE"}, {}, {}, {"-2000"});
    param("G", "A2", {"NI"}, {}, {}, {"-3000"});
    if (disordered_excess) param("L", "A2", {"FE"}, {1}, {"NI"}, {"-8000", "3000"});
    param("G", "B2", {"FE", "NI"}, {}, {}, {"-4000"});
    param("G", "B2", {"NI", "FE"}, {}, {}, {"-4000"});
    param("L", "B2", {"FE", "FE"}, {1}, {"NI"}, {"1500"});
  }
  // Sets the ordered fractions and brings the disordered part in step.
  void set_y(const std::vector<double>& y) {
    fractions(op_, y);
    // The third argument is the number of constituents on the first sublattice: 2 here, 3 in the
    // cluster test. Without this call A2 would still hold the fractions of the preceding point
    // while B2 already has the new ones.
    gzdis1(op_, 1, 2, y.data(), w);
    ASSERT_EQ(code(), 0) << message();
    gsqc.phase = 0;
  }
  // Returns G/RT, so callers multiply by kR and the temperature to get J. The derivatives of the
  // same point stay in gsq0, gsq1 and gsq2 until the next call.
  double g_over_rt(const std::vector<double>& y) {
    set_y(y);
    calculate(op_);
    return gsq0(1, 1);
  }
  i64 op_ = 0;
  i64 dp_ = 0;
};

TEST_F(PartitionedGibbs, LinkCommandChecksAndLinks) {
  // The sites agree, 2 + 2 in B2 against 4 in A2, which the link requires.
  const i64 op = phase_rec("B2", {2.0, 2.0}, "FE NI ; FE NI");
  const i64 dp = phase_rec("A2", {4.0}, "FE NI");
  const i64 count = w[rezh::kPhaseCount];
  link(op, "A2");
  ASSERT_EQ(code(), 0) << message();
  const i64 cross = w[op + phw::kDisorderLink];
  ASSERT_GT(cross, 0);
  // Both phases point to the same cross record, so the partner can be found from either side.
  EXPECT_EQ(w[dp + phw::kDisorderLink], cross);
  EXPECT_EQ(w[cross + 1], 1);
  EXPECT_EQ(w[cross + 3], op);
  // Word 4 is 0 for this plain link; the two-part description further down gives -1 in the same
  // word.
  EXPECT_EQ(w[cross + 4], 0);
  EXPECT_EQ(w[cross + 5], dp);
  EXPECT_TRUE(testb(23, w.at(op + phw::kBits)));
  EXPECT_TRUE(testb(24, w.at(dp + phw::kBits)));
  EXPECT_TRUE(testb(2, w.at(dp + phw::kBits)));
  // The disordered part no longer counts as a phase of its own, so the count drops by one.
  EXPECT_EQ(w[rezh::kPhaseCount], count - 1);
  EXPECT_EQ(output().find("violates"), std::string::npos);
}

TEST_F(PartitionedGibbs, SiteMismatchWritesTheRequirementsAndMakesNoLink) {
  const i64 op = phase_rec("B2", {2.0, 2.0}, "FE NI ; FE NI");
  // 3 sites against 2 + 2 = 4: the substitutional sums differ.
  const i64 dp = phase_rec("A2", {3.0}, "FE NI");
  link(op, "A2");
  EXPECT_EQ(code(), 1182);
  EXPECT_EQ(message(), "SUBSTITUTIONAL NUMBER OF SITES MISMATCH");
  reserr();
  EXPECT_TRUE(has("SUBSTITUTIONAL NUMBER OF SITES MISMATCH"));
  EXPECT_TRUE(has(" The database violates some of these checks:\n"));
  EXPECT_TRUE(has(" Requirements are:\n"));
  EXPECT_TRUE(has("    should be for the same \"interstitial\" constituents.\n"));
  EXPECT_TRUE(has("    (Ignoring the config. entropy for DP).\n"));
  EXPECT_TRUE(has(" may have to be rearranged for the phases B2 and A2\n"));
  EXPECT_TRUE(has(" Type definitions are executed in the order they appear.\n"));
  // A refused link must leave both records as they were: no link word in either phase and no
  // partitioned mark on B2.
  EXPECT_EQ(w[op + phw::kDisorderLink], 0);
  EXPECT_EQ(w[dp + phw::kDisorderLink], 0);
  EXPECT_FALSE(testb(23, w.at(op + phw::kBits)));
}

TEST_F(PartitionedGibbs, UnequalCompositionSetsGiveOnlyTheClosingLines) {
  const i64 op = phase_rec("B2", {2.0, 2.0}, "FE NI ; FE NI");
  const i64 dp = phase_rec("A2", {4.0}, "FE NI");
  // The unequal number of composition sets is made by writing the record word directly. The sites
  // still agree (4 and 4), so this is the one check that can fail.
  w[dp + phw::kSets] = w[op + phw::kSets] + 1;
  link(op, "A2");
  EXPECT_EQ(code(), 1184);
  EXPECT_EQ(message(), "PARTITIONED PHASES HAVE DIFFERENT NUMBER OF COMPOSITION SETS");
  reserr();
  EXPECT_FALSE(has("violates"));
  EXPECT_FALSE(has("Requirements"));
  EXPECT_TRUE(has(" If you read from a database the type definitions\n"));
  EXPECT_TRUE(has(" Type definitions are executed in the order they appear.\n"));
  EXPECT_EQ(w[op + phw::kDisorderLink], 0);
}

TEST_F(PartitionedGibbs, CheckAnswerOnlySetsTheSwitch) {
  const i64 op = phase_rec("B2", {2.0, 2.0}, "FE NI ; FE NI");
  phase_rec("A2", {4.0}, "FE NI");
  // The switch is global and outlives the test, so it is cleared before the call, to prove that
  // the answer sets it, and again at the end for the tests that follow.
  gzdis.ordering_check = 0;
  link(op, "check");
  EXPECT_EQ(code(), 0);
  EXPECT_TRUE(is_true(gzdis.ordering_check));
  EXPECT_EQ(w[op + phw::kDisorderLink], 0);
  EXPECT_FALSE(testb(23, w.at(op + phw::kBits)));
  gzdis.ordering_check = 0;
}

TEST_F(PartitionedGibbs, DifferenceOfExactlyTheLimitIsDisordered) {
  b2_with_a2();
  // Fractions whose difference is the limit exactly in floating point (the
  // update does not ask for sums of one).
  set_y({0.0, 0.5, 1.0e-5, 0.5});
  // The limit itself still counts as disordered. Since one FE fraction is 0.0, the difference is
  // 1.0e-5 without rounding, and the equal NI fractions add nothing; 1.1e-5 is already ordered.
  EXPECT_TRUE(gsphdd(index_of("B2"), 1, w));
  set_y({0.0, 0.5, 1.1e-5, 0.5});
  EXPECT_FALSE(gsphdd(index_of("B2"), 1, w));
}

TEST_F(PartitionedGibbs, SwapAndRestoreAreBitIdentical) {
  b2_with_a2();
  const std::vector<double> y = {0.1234567890123, 0.8765432109877, 0.6180339887, 0.3819660113};
  set_y(y);
  // The swap puts the averaged fractions in both sublattices of B2: for FE 0.5 * 0.12346 + 0.5 *
  // 0.61803 = 0.37075. The original fractions have to be kept aside, as they cannot be recovered
  // from the average.
  gzsod1(op_, 1, 0, nullptr, w);
  ASSERT_EQ(code(), 0) << message();
  const double x = 0.5 * y[0] + 0.5 * y[2];
  for (const i64 s : {1, 2}) {
    EXPECT_DOUBLE_EQ(loadr(list(op_, s)[0] + 4, w), loadr(list(dp_, 1)[0] + 4, w));
  }
  EXPECT_NEAR(loadr(list(op_, 1)[0] + 4, w), x, 1e-15);
  gzsod2(op_, 1, w);
  std::vector<double> back;
  for (const i64 s : {1, 2}) {
    for (const i64 c : list(op_, s)) back.push_back(loadr(c + 4, w));
  }
  ASSERT_EQ(back.size(), y.size());
  // Compared exactly and not within a tolerance: the restore has to bring back the stored words,
  // and a recomputed fraction could differ in the last bit.
  for (std::size_t k = 0; k < y.size(); ++k) EXPECT_EQ(back[k], y[k]) << k;
}

TEST_F(PartitionedGibbs, DisorderedFractionsGiveTheDisorderedPartAndEntropy) {
  b2_with_a2();
  const double x = 0.3;
  const double rt = kR * temperature();
  // With the same fractions on both sublattices the ordered parameters at y and at the average
  // cancel, so only A2 and the entropy remain. At x = 0.3 the A2 part is -600 - 2100 + 0.21 *
  // (-8000 - 1200) = -4632 J.
  const double gor = g_over_rt({x, 1.0 - x, x, 1.0 - x});
  const double xf = x;
  const double xn = 1.0 - x;
  const double dis = xf * -2000.0 + xn * -3000.0 + xf * xn * (-8000.0 + 3000.0 * (xf - xn));
  const double entropy = xf * std::log(xf) + xn * std::log(xn);
  EXPECT_NEAR(gor * rt, dis + rt * entropy, 1e-8);
}

class PartitionedDerivatives : public PartitionedGibbs,
                               public ::testing::WithParamInterface<bool> {};

TEST_P(PartitionedDerivatives, OrderedDerivativesMatchFiniteDifferences) {
  const bool excess = GetParam();
  b2_with_a2(excess);
  const std::vector<double> y = {0.2, 0.8, 0.7, 0.3};
  const double h = 1.0e-6;
  const double g0 = g_over_rt(y);
  // The closed form: disordered part at x, plus the ordered parameters at
  // y minus the same at x, plus the entropy.
  auto ordered = [](const std::vector<double>& v) {
    // G(FE:NI) goes with y1 * y4, G(NI:FE) with y2 * y3, and the interaction with y1 * y2 * y3. At
    // y this gives -240 - 2240 + 168 = -2312 J, and at the averages 0.45 and 0.55 it gives
    // -1812.94 J, so ordering contributes -499.06 J.
    return v[0] * v[3] * -4000.0 + v[1] * v[2] * -4000.0 + v[0] * v[1] * v[2] * 1500.0;
  };
  const double xf = 0.5 * (y[0] + y[2]);
  const double xn = 0.5 * (y[1] + y[3]);
  const double dis = xf * -2000.0 + xn * -3000.0 +
                    (excess ? xf * xn * (-8000.0 + 3000.0 * (xf - xn)) : 0.0);
  double entropy = 0.0;
  // Each sublattice has 0.5 sites, hence the factor on every term.
  for (const double v : y) entropy += 0.5 * v * std::log(v);
  const double rt = kR * temperature();
  EXPECT_NEAR(g0 * rt, dis + ordered(y) - ordered({xf, xn, xf, xn}) + rt * entropy, 1e-8);

  std::vector<double> d1(4);
  // Four fractions give 4 * 5 / 2 = 10 distinct second derivatives, stored as a packed triangle.
  // pair counts from 1, the vectors from 0.
  std::vector<double> d2(10);
  calculate(op_);
  for (i64 k = 1; k <= 4; ++k) d1[static_cast<std::size_t>(k - 1)] = gsq1(k, 1, 1);
  for (i64 j = 1; j <= 4; ++j) {
    for (i64 i = 1; i <= j; ++i) d2[static_cast<std::size_t>(pair(i, j) - 1)] = gsq2(pair(i, j), 1);
  }
  for (i64 k = 1; k <= 4; ++k) {
    std::vector<double> up = y;
    std::vector<double> down = y;
    // One fraction moves alone, so the sublattice sum leaves 1 by h. That is intended: the
    // derivatives under test treat the fractions as independent variables.
    up[static_cast<std::size_t>(k - 1)] += h;
    down[static_cast<std::size_t>(k - 1)] -= h;
    const double gu = g_over_rt(up);
    std::vector<double> du(4);
    // The first derivatives at the upper point are copied before the lower point is evaluated,
    // which overwrites gsq1.
    for (i64 i = 1; i <= 4; ++i) du[static_cast<std::size_t>(i - 1)] = gsq1(i, 1, 1);
    const double gd = g_over_rt(down);
    std::vector<double> dd(4);
    for (i64 i = 1; i <= 4; ++i) dd[static_cast<std::size_t>(i - 1)] = gsq1(i, 1, 1);
    EXPECT_NEAR(d1[static_cast<std::size_t>(k - 1)], (gu - gd) / (2.0 * h), 1e-6) << k;
    // Here i runs past k as well, so pair has to give the same index for either order of its
    // arguments, and each mixed derivative is checked from both sides.
    for (i64 i = 1; i <= 4; ++i) {
      const double fd = (du[static_cast<std::size_t>(i - 1)] - dd[static_cast<std::size_t>(i - 1)]) /
                        (2.0 * h);
      EXPECT_NEAR(d2[static_cast<std::size_t>(pair(i, k) - 1)], fd, 1e-5) << i << "," << k;
    }
  }
  // Temperature: slot 1 holds dG/dT divided by RT.
  const double t = temperature();
  const double dt = 1.0e-3;
  set_tp(t + dt);
  // Each G/RT is turned back into G with the RT of its own temperature. Differencing G/RT itself
  // would add a term -G/(R T^2) that the slot does not contain.
  const double gp = g_over_rt(y) * kR * (t + dt);
  set_tp(t - dt);
  const double gm = g_over_rt(y) * kR * (t - dt);
  set_tp(t);
  // Evaluated again at t, because the slot read next would otherwise still belong to t - dt.
  g_over_rt(y);
  EXPECT_NEAR(gsq0(1, 2), (gp - gm) / (2.0 * dt) / (kR * t), 1e-8);
}

// Bool supplies false and true, so the derivatives are checked with an ideal A2 and with one that
// has excess terms.
INSTANTIATE_TEST_SUITE_P(DisorderedPart, PartitionedDerivatives, ::testing::Bool());

// Properties other than G: V0 only in the disordered part, TC only in the
// ordered part (a lower slot than V0). The fraction derivatives of both
// must come through the addition of the disordered part and the
// subtraction at the averaged fractions.
TEST_F(PartitionedGibbs, DerivativesOfPropertiesInOnlyOnePart) {
  b2_with_a2();
  param("V0", "A2", {"FE"}, {}, {}, {"7E-6"});
  param("V0", "A2", {"NI"}, {}, {}, {"6E-6"});
  const double tc = 300.0;
  param("TC", "B2", {"FE", "NI"}, {}, {}, {"300"});
  param("TC", "B2", {"NI", "FE"}, {}, {}, {"300"});
  const std::vector<double> y = {0.2, 0.8, 0.7, 0.3};
  g_over_rt(y);
  ASSERT_EQ(code(), 0) << message();
  const double xf = 0.5 * (y[0] + y[2]);
  const double xn = 0.5 * (y[1] + y[3]);
  const bool fe[] = {true, false, true, false};
  // For each fraction, the index of the one it is multiplied by in an end member: y1 with y4 and
  // y2 with y3.
  const std::size_t partner[] = {3, 2, 1, 0};  // FE:NI and NI:FE end members
  EXPECT_NEAR(gsq0(5, 1), 7.0e-6 * xf + 6.0e-6 * xn, 1e-18);
  // B2 at y minus B2 at the averages: 300 * (0.06 + 0.56 - 2 * 0.45 * 0.55) = 37.5.
  EXPECT_NEAR(gsq0(2, 1), tc * (y[0] * y[3] + y[1] * y[2] - 2.0 * xf * xn), 1e-9);
  for (i64 k = 1; k <= 4; ++k) {
    const auto i = static_cast<std::size_t>(k - 1);
    // The factor 0.5 is the derivative of the averaged fraction with respect to one sublattice
    // fraction.
    EXPECT_NEAR(gsq1(k, 5, 1), 0.5 * (fe[i] ? 7.0e-6 : 6.0e-6), 1e-18) << k;
    // The subtracted term 2 xf xn has the derivative 2 * 0.5 * xn for an FE fraction. For k = 1
    // this gives 300 * (0.3 - 0.55) = -75.
    EXPECT_NEAR(gsq1(k, 2, 1), tc * (y[partner[i]] - (fe[i] ? xn : xf)), 1e-9) << k;
    // Slot 4 lies between the two used slots and has no parameter in either part, so it must stay
    // exactly zero.
    EXPECT_EQ(gsq1(k, 4, 1), 0.0) << k;
    for (i64 l = k; l <= 4; ++l) {
      const auto j = static_cast<std::size_t>(l - 1);
      // Partners give tc from the ordered term, and any FE with NI pair gives -2 tc * 0.5 * 0.5
      // from the averages. So y1 with y4 gives 300 - 150 = 150, y1 with y2 gives -150 and y1 with
      // y3 gives 0.
      const double d2 = (partner[i] == j ? tc : 0.0) - (fe[i] != fe[j] ? 0.5 * tc : 0.0);
      EXPECT_NEAR(gsq2(pair(k, l), 2), d2, 1e-9) << k << "," << l;
      EXPECT_NEAR(gsq2(pair(k, l), 5), 0.0, 1e-18) << k << "," << l;
    }
  }
}

TEST_F(PartitionedGibbs, ClusterVariationMapFromElementMultiplicities) {
  species_of("FENI", {"FE", "NI"}, {0.5, 0.5});
  const i64 op = phase_rec("CVM", {1.0}, "FE NI FENI");
  const i64 dp = phase_rec("A2", {1.0}, "FE NI");
  // Bit 28 selects the cluster treatment and has to be set before the link command, which then
  // builds the map from FENI to the elements.
  setb(28, w.at(op + phw::kBits));
  link(op, "A2");
  ASSERT_EQ(code(), 0) << message();
  EXPECT_TRUE(has("Attention, very special and at your own risk!!!\n"));
  ASSERT_EQ(w[w[op + phw::kDisorderLink] + 5], dp);
  // FE 0.2, NI 0.3, FENI 0.5 in the phase's constituent order.
  std::vector<double> y;
  // The phase may order its constituents differently from the text above, so the values are
  // assigned by name.
  for (const std::string& n : names(op, 1)) y.push_back(n == "FE" ? 0.2 : n == "NI" ? 0.3 : 0.5);
  fractions(op, y);
  gzdis1(op, 1, 3, y.data(), w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(gydis1.disordered, 2);
  EXPECT_EQ(gydis2.r, 4.0);
  // Half of the FENI fraction goes to each element: 0.2 + 0.25 = 0.45 for FE and 0.3 + 0.25 = 0.55
  // for NI.
  EXPECT_NEAR(loadr(list(dp, 1)[0] + 4, w), 0.2 + 0.5 * 0.5, 1e-15);
  EXPECT_NEAR(loadr(list(dp, 1)[1] + 4, w), 0.3 + 0.5 * 0.5, 1e-15);
}

TEST_F(PartitionedGibbs, TwoPartDescriptionChecks) {
  const i64 op = phase_rec("B2C", {0.5, 0.5, 3.0}, "FE NI ; FE NI ; VA");
  phase_rec("A2C", {1.0, 3.0}, "FE NI ; VA");
  phase_rec("A2X", {1.0, 2.0}, "FE NI ; VA");
  setb(21, w.at(op + phw::kBits));
  // The substitutional sites agree (0.5 + 0.5 against 1), so only the last sublattice, 3 sites
  // against 2, can be refused. The code is the one also used for a substitutional mismatch; the
  // message tells them apart.
  link(op, "A2X");
  EXPECT_EQ(code(), 1182);
  EXPECT_EQ(message(), "INTERSTITIAL NUMBER OF SITES MISMATCH");
  reserr();
  EXPECT_EQ(w[op + phw::kDisorderLink], 0);
  // The same B2C record is used again, which works only because the refused attempt left no link
  // behind.
  link(op, "A2C");
  ASSERT_EQ(code(), 0) << message();
  EXPECT_TRUE(has(" Minimal checks OK for partitioned B2C"));
  const i64 cross = w[op + phw::kDisorderLink];
  ASSERT_GT(cross, 0);
  EXPECT_EQ(w[cross + 4], -1);
}

TEST_F(PartitionedGibbs, FractionSpreadAndDisorderedFlag) {
  b2_with_a2();
  fractions(op_, {0.2, 0.8, 0.6, 0.4});
  gzsroy(op_, 1, w);
  EXPECT_EQ(gsq9.ordering_sublattices(), 2.0);
  // The extremes are taken per constituent across the sublattices, not within one: FE has 0.2 and
  // 0.6, NI has 0.8 and 0.4.
  EXPECT_EQ(gsq9.largest_fraction(1), 0.6);
  EXPECT_EQ(gsq9.smallest_fraction(1), 0.2);
  EXPECT_EQ(gsq9.largest_fraction(2), 0.8);
  EXPECT_EQ(gsq9.smallest_fraction(2), 0.4);
  // A phase marked partitioned without a cross record.
  const i64 lone = phase_rec("LONE", {0.5, 0.5}, "FE NI ; FE NI");
  setb(23, w.at(lone + phw::kBits));
  EXPECT_FALSE(gsphdd(index_of("LONE"), 1, w));
  EXPECT_EQ(code(), 1170);
  EXPECT_EQ(message(), "NO CROSS RECORD");
  reserr();
  // An index beyond the phases answers false without raising an error, unlike the missing cross
  // record above.
  EXPECT_FALSE(gsphdd(index_of("A2") + 100, 1, w));
  EXPECT_EQ(code(), 0);
}

TEST_F(PartitionedGibbs, ShortRangeOrderDialogue) {
  // Each sublattice has a single constituent, so no fraction can vary; the dialogue stops and
  // leaves the record word at 0.
  const i64 compound = phase_rec("AB3", {1.0, 3.0}, "FE ; NI");
  std::string line = "6";
  i64 pos = 0;
  gzsroa(line, pos, compound, w);
  EXPECT_EQ(output(), "There must be some variable fractions\n");
  EXPECT_EQ(w[compound + phw::kIndependent], 0);

  const i64 rec = phase_rec("FCC", {1.0}, "FE NI");
  pos = 0;
  gzsroa(line, pos, rec, w);
  EXPECT_TRUE(has(" as a parameter L(<phase>,A,B;8)\n"));
  // The accepted number is stored with a negative sign. The refused answer below leaves a positive
  // word, so the sign tells the two apart.
  EXPECT_EQ(w[rec + phw::kIndependent], -6);
  const i64 other = phase_rec("BCC", {1.0}, "FE NI");
  line = "-1";
  pos = 0;
  gzsroa(line, pos, other, w);
  EXPECT_TRUE(has("Illegal number of bonds\n"));
  EXPECT_GT(w[other + phw::kIndependent], 0);
}

// Saving the results moves only the slots in use; a saved slot above them,
// written by an earlier save with more slots or more constituents, reads
// zero afterwards (the two-part and cluster additions read every slot).
TEST_F(PartitionedGibbs, SavingFewerSlotsLeavesNoEarlierWordsBehind) {
  // With both switches off, values and first and second derivatives all take part in the save.
  gzfast.values_only = logical_word(false);
  gzfast.no_second_derivatives = logical_word(false);
  gsq7.phase_record = 0;
  auto fill = [](i64 n, i64 slots, double base) {
    for (i64 s = 1; s <= slots; ++s) {
      // Each word gets a value that tells its place, so a misplaced copy shows up: gsq1(3, 5, 2)
      // becomes 0.5 + 300 + 50 + 2 = 352.5.
      for (i64 d = 1; d <= 6; ++d) gsq0(s, d) = base + 10.0 * s + d;
      for (i64 k = 1; k <= n; ++k) {
        for (i64 d = 1; d <= 3; ++d) gsq1(k, s, d) = base + 100.0 * k + 10.0 * s + d;
      }
      for (i64 b = 1; b <= n * (n + 1) / 2; ++b) gsq2(b, s) = base + 1000.0 * b + s;
    }
    gsq5.count = n;
    result_slots = slots;
  };
  auto saved1 = [](i64 k, i64 s, i64 d) {
    return gzlyt3.q1[((k - 1) * kPropertySlots + (s - 1)) * 3 + (d - 1)];
  };
  auto saved2 = [](i64 b, i64 s) { return gzlyt3.q2[(b - 1) * kPropertySlots + (s - 1)]; };
  fill(3, 5, 0.5);
  gslyt3(w);
  ASSERT_EQ(code(), 0);
  EXPECT_EQ(gzlyt3.q0[(5 - 1) * 6 + 2], 0.5 + 50.0 + 3.0);
  EXPECT_EQ(saved1(3, 5, 2), 0.5 + 300.0 + 50.0 + 2.0);
  EXPECT_EQ(saved2(6, 5), 0.5 + 6000.0 + 5.0);

  // Two constituents and one slot after three and five, so most of the words of the first save lie
  // outside the second.
  fill(2, 1, 0.25);
  gslyt3(w);
  EXPECT_EQ(gzlyt3.n, 2);
  EXPECT_EQ(gzlyt3.slots, 1);
  for (i64 d = 1; d <= 6; ++d) EXPECT_EQ(gzlyt3.q0[d - 1], 0.25 + 10.0 + d) << d;
  EXPECT_EQ(saved1(2, 1, 3), 0.25 + 200.0 + 10.0 + 3.0);
  EXPECT_EQ(saved2(3, 1), 0.25 + 3000.0 + 1.0);
  // Nothing of the first save outside the second one survives.
  double left = 0.0;
  for (i64 s = 2; s <= kPropertySlots; ++s) {
    for (i64 d = 1; d <= 6; ++d) left += std::fabs(gzlyt3.q0[(s - 1) * 6 + (d - 1)]);
  }
  for (i64 k = 1; k <= 3; ++k) {
    // Constituents 1 and 2 were saved again in slot 1, so their leftovers start at slot 2;
    // constituent 3 belongs to the first save alone and is checked from slot 1. Absolute values
    // keep leftovers from cancelling.
    for (i64 s = k <= 2 ? 2 : 1; s <= kPropertySlots; ++s) {
      for (i64 d = 1; d <= 3; ++d) left += std::fabs(saved1(k, s, d));
    }
  }
  for (i64 b = 1; b <= 6; ++b) {
    // Two constituents have 3 pairs and three have 6, so pairs 4 to 6 must be zero in slot 1 too.
    for (i64 s = b <= 3 ? 2 : 1; s <= kPropertySlots; ++s) left += std::fabs(saved2(b, s));
  }
  EXPECT_EQ(left, 0.0);
  // The current results are cleared.
  double current = 0.0;
  for (const double r : gsq0.r) current += std::fabs(r);
  for (i64 i = 0; i < 3 * kPropertySlots * 3; ++i) current += std::fabs(gsq1.r[i]);
  for (i64 i = 0; i < 6 * kPropertySlots; ++i) current += std::fabs(gsq2.r[i]);
  EXPECT_EQ(current, 0.0);
  result_slots = kPropertySlots;
}

// Adding the saved disordered part and saving the sum in one pass leaves
// every result word, saved word, extent and error as the addition followed
// by the save does: for the slots of either part above the other's, for
// values, first and second derivatives, and after saves of more rows.
TEST_F(PartitionedGibbs, AddingAndSavingInOnePassMatchesTheTwoSteps) {
  b2_with_a2();
  struct Case {
    i64 disordered_slots;
    i64 ordered_slots;
    i64 level;         // 1 values, 2 first derivatives, 3 everything
    i64 earlier_rows;  // constituents of a save before the disordered part's
  };
  const Case cases[] = {{1, 1, 3, 0}, {3, 1, 3, 0}, {1, 4, 3, 0}, {2, 5, 3, 6},
                        {3, 2, 2, 0}, {2, 3, 1, 0}, {4, 4, 3, 3}};
  auto fill = [](i64 n, i64 slots, double base) {
    for (i64 s = 1; s <= slots; ++s) {
      // Quotients such as 1/3 have no exact binary form, so a sum formed in another order or with
      // another rounding is likely to show in the bits.
      for (i64 d = 1; d <= 6; ++d) gsq0(s, d) = base / (s + d);
      for (i64 k = 1; k <= n; ++k) {
        for (i64 d = 1; d <= 3; ++d) gsq1(k, s, d) = base / (7.0 * k + s + d);
      }
      for (i64 b = 1; b <= n * (n + 1) / 2; ++b) gsq2(b, s) = -base / (3.0 * b + s);
    }
    gsq5.count = n;
    result_slots = slots;
  };
  struct State {
    std::vector<double> g0, g1, g2;
    std::unique_ptr<SavedResults> saved;
    i64 slots = 0;
    i64 error = 0;
  };
  auto take = [this] {
    State x;
    x.g0.assign(std::begin(gsq0.r), std::end(gsq0.r));
    // The copies take 20 constituents and 60 pairs, well beyond the 6 constituents and 21 pairs
    // filled here, so stray writes above the used rows are noticed too.
    x.g1.assign(gsq1.r, gsq1.r + 20 * kPropertySlots * 3);
    x.g2.assign(gsq2.r, gsq2.r + 60 * kPropertySlots);
    x.saved = std::make_unique<SavedResults>(gzlyt3);
    x.slots = result_slots;
    x.error = code();
    return x;
  };
  auto put = [](const State& x) {
    std::copy(x.g0.begin(), x.g0.end(), gsq0.r);
    std::copy(x.g1.begin(), x.g1.end(), gsq1.r);
    std::copy(x.g2.begin(), x.g2.end(), gsq2.r);
    gzlyt3 = *x.saved;
    result_slots = x.slots;
  };
  auto same_bits = [](const double* a, const double* b, std::size_t n) {
    // Comparing bytes is stricter than ==: it tells 0.0 from -0.0.
    return std::memcmp(a, b, n * sizeof(double)) == 0;
  };
  // The addition is called directly on made-up results, so the site ratios, the constituent count
  // and the phase record it reads are set by hand.
  storr1(gzdis.site_ratio[1], 0.5);
  storr1(gzdis.site_ratio[2], 0.5);
  gzdis.first_sublattice_constituents = 2;
  gsq7.phase_record = op_;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.disordered_slots << " " << c.ordered_slots << " "
                                      << c.level << " " << c.earlier_rows);
    gzfast.values_only = logical_word(c.level == 1);
    gzfast.no_second_derivatives = logical_word(c.level == 2);
    if (c.earlier_rows > 0) {
      // An earlier save with every slot filled leaves larger extents behind, which both ways must
      // then clear alike.
      fill(c.earlier_rows, kPropertySlots, 3.0);
      gslyt3(w);
    }
    fill(2, c.disordered_slots, 1.0);
    // The disordered part has to be saved before the ordered results are filled in, because the
    // addition takes one from the saved block and the other from the current one.
    gslyt3(w);
    // gsq0(1, 1) becomes 2 / (1 + 1) = 1 here, against 0.5 in the saved disordered part; the last
    // check of the loop relies on this 1 having changed.
    fill(4, c.ordered_slots, 2.0);
    ASSERT_EQ(code(), 0);
    const State before = take();
    gzdis3(0, op_, w);
    if (code() == 0) gslyt3(w);
    const State two_steps = take();
    // Rewinds the current and saved blocks, so that the one-pass routine starts from the same
    // words as the two steps did.
    put(before);
    add_disordered_part_and_save(0, op_, w);
    const State one_pass = take();
    EXPECT_EQ(one_pass.error, two_steps.error);
    EXPECT_EQ(one_pass.slots, two_steps.slots);
    EXPECT_TRUE(same_bits(one_pass.g0.data(), two_steps.g0.data(), one_pass.g0.size()));
    EXPECT_TRUE(same_bits(one_pass.g1.data(), two_steps.g1.data(), one_pass.g1.size()));
    EXPECT_TRUE(same_bits(one_pass.g2.data(), two_steps.g2.data(), one_pass.g2.size()));
    const SavedResults& a = *one_pass.saved;
    const SavedResults& b = *two_steps.saved;
    EXPECT_TRUE(same_bits(a.q0, b.q0, std::size(a.q0)));
    EXPECT_TRUE(same_bits(a.q1, b.q1, std::size(a.q1)));
    EXPECT_TRUE(same_bits(a.q2, b.q2, std::size(a.q2)));
    EXPECT_EQ(a.n, b.n);
    EXPECT_EQ(a.slots, b.slots);
    EXPECT_EQ(a.q0_extent.rows, b.q0_extent.rows);
    EXPECT_EQ(a.q0_extent.words, b.q0_extent.words);
    EXPECT_EQ(a.q1_extent.rows, b.q1_extent.rows);
    EXPECT_EQ(a.q1_extent.words, b.q1_extent.words);
    EXPECT_EQ(a.q2_extent.rows, b.q2_extent.rows);
    EXPECT_EQ(a.q2_extent.words, b.q2_extent.words);
    // The sum reached the saved results: the disordered part was added.
    EXPECT_NE(a.q0[0], 2.0 / 2.0);
  }
  reserr();
  // The switches and the slot count are global; left as the last case set them, they would limit
  // what later tests calculate.
  gzfast.values_only = logical_word(false);
  gzfast.no_second_derivatives = logical_word(false);
  result_slots = kPropertySlots;
}

}  // namespace
}  // namespace vn::testing
