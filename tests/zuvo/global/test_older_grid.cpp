// The older grid of phase constitutions: tick counts, the order and serial
// numbers of the candidates, energies worked out by hand from regenerated
// constitutions, dropped candidates, the capacity, and the constitutions
// of the phases after a build.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/test_helpers.hpp"
#include "zuvo/global/older_grid_fixture.hpp"

namespace vn::testing {
namespace {

class OlderGrid : public OlderGridTest {
 protected:
  void SetUp() override {
    OlderGridTest::SetUp();
    load(lens_tdb(), "A B");
    start("LIQUID", 0, 0.0, {0.7, 0.3});
    start("SOLID", 1, 1.0, {0.6, 0.4});
  }
};

TEST_F(OlderGrid, EveryPointRegeneratesToItsEnergy) {
  ASSERT_EQ(build(0), 0) << message();
  // Two end members: 128 ticks, 129 mixtures and 8 dilute points a phase.
  ASSERT_EQ(ng_, 2 * 137);
  EXPECT_EQ(ne_, 2);
  const std::vector<double> liquid = {10000 - 10 * kT, 14000 - 10 * kT};
  const std::vector<double> solid = {0.0, 0.0};
  for (i64 p = 1; p <= ng_; ++p) {
    const std::vector<double> y = regenerate(p);
    ASSERT_EQ(y.size(), 2u) << p;
    const bool is_liquid = phase_of(p) == phase_index("LIQUID");
    const double g = ideal_g_rt(y, is_liquid ? liquid : solid, kT);
    EXPECT_NEAR(gval_[static_cast<std::size_t>(p - 1)], g, 1e-9) << p;
    EXPECT_NEAR(x(p, 1), y[1], 1e-7) << p;
    EXPECT_EQ(serial(p), (p - 1) % 137 + 1);
  }
  // The mixtures run from B alone to A alone.
  EXPECT_NEAR(x(1, 0), 0.0, 1e-29);
  EXPECT_FLOAT_EQ(static_cast<float>(x(2, 0)), 1.0f / 128.0f);
  EXPECT_EQ(x(129, 0), 1.0f);
}

TEST_F(OlderGrid, TwoAndFourTicks) {
  ASSERT_EQ(build(2), 0) << message();
  ASSERT_EQ(ng_, 6);
  const std::vector<i64> solid = points_of("SOLID");
  ASSERT_EQ(solid.size(), 3u);
  for (i64 k = 0; k < 3; ++k) {
    const i64 p = solid[static_cast<std::size_t>(k)];
    EXPECT_EQ(serial(p), k + 1);
    EXPECT_NEAR(x(p, 0), 0.5 * static_cast<double>(k), 1e-29);
  }
  const std::vector<double> mid = regenerate(solid[1]);
  EXPECT_EQ(mid, (std::vector<double>{0.5 + 0.5e-30, 0.5 + 0.5e-30}));

  ASSERT_EQ(build(4), 0) << message();
  ASSERT_EQ(ng_, 26);
  const double dilute[] = {0.0001, 0.001, 0.004, 0.016, 0.984, 0.996, 0.999, 0.9999};
  const std::vector<i64> liquid = points_of("LIQUID");
  ASSERT_EQ(liquid.size(), 13u);
  for (i64 k = 0; k < 8; ++k) {
    const i64 p = liquid[static_cast<std::size_t>(5 + k)];
    EXPECT_EQ(serial(p), 6 + k);
    const std::vector<double> y = regenerate(p);
    EXPECT_NEAR(y[0], dilute[k], 1e-15) << k;
    EXPECT_NEAR(y[1], 1.0 - dilute[k], 1e-15) << k;
  }
}

TEST_F(OlderGrid, TheCapacityAndTheRestoredConstitutions) {
  ASSERT_EQ(build(2, 2000, 6), 0) << message();
  EXPECT_EQ(ng_, 6);
  double tp[2] = {};
  gettp(tp, w);
  EXPECT_EQ(tp[0], kT);
  EXPECT_EQ(tp[1], kP);
  EXPECT_EQ(set1("LIQUID", 2), (std::vector<double>{0.7, 0.3}));
  EXPECT_EQ(set1("SOLID", 2), (std::vector<double>{0.6, 0.4}));

  // One point short: the error falls in the middle of the second phase,
  // which gets its constitution back all the same.
  EXPECT_EQ(build(2, 2000, 5), 2002);
  EXPECT_EQ(message(), "Too many grid points");
  EXPECT_EQ(routine(), "QMJBSV");
  EXPECT_EQ(ng_, 5);
  reserr();
  EXPECT_EQ(set1("LIQUID", 2), (std::vector<double>{0.7, 0.3}));
  EXPECT_EQ(set1("SOLID", 2), (std::vector<double>{0.6, 0.4}));
}

TEST_F(OlderGrid, ElementFractionLimitsDropPoints) {
  // LIQUID may hold at most 0.6 of A.
  std::string line = fixed_width("A 0.0 0.6 ,", 80);
  i64 pos = 0;
  i64 limits = 0;
  gsscl(line, pos, limits, w);
  ASSERT_GT(limits, 0) << message();
  i64 rec = 0;
  ixind(phase_index("LIQUID"), rezh::kPhaseTable, rec, w);
  w[rec + phw::kAdditions] = limits;
  fresh();
  // Mixtures: A alone (serial 3) is dropped.
  ASSERT_EQ(build(2), 0) << message();
  std::vector<i64> serials;
  for (const i64 p : points_of("LIQUID")) serials.push_back(serial(p));
  EXPECT_EQ(serials, (std::vector<i64>{1, 2}));
  // End members alone: A (member 1) is not stored, B keeps its number.
  ASSERT_EQ(build(1), 0) << message();
  serials.clear();
  for (const i64 p : points_of("LIQUID")) serials.push_back(serial(p));
  EXPECT_EQ(serials, (std::vector<i64>{2}));
  EXPECT_EQ(points_of("SOLID").size(), 2u);
}

TEST_F(OlderGrid, RegenerationErrors) {
  ASSERT_EQ(build(2), 0) << message();
  std::vector<double> y(1000, -1.0);
  i64 point = 0;
  i64 count = 77;
  i64 eq = 0;
  qmjbsv2(2, eq, nullptr, point, count, gval_.data(), xmf_.data(), ident_.data(), y.data(), 2000,
          stic_, z, w);
  EXPECT_EQ(code(), 11114);
  EXPECT_EQ(routine(), "QMJBS2");
  EXPECT_EQ(message(), "Ng less than one");
  EXPECT_EQ(count, 77);
  reserr();
  ident_[1] = 4;  // serial 4 of three candidates
  point = 1;
  qmjbsv2(2, eq, nullptr, point, count, gval_.data(), xmf_.data(), ident_.data(), y.data(), 2000,
          stic_, z, w);
  EXPECT_EQ(code(), 2045);
  EXPECT_EQ(message(), "Point number not found/mj");
  EXPECT_EQ(count, 77);
  EXPECT_EQ(y[0], -1.0);
}

TEST_F(OlderGrid, NegativeSettingIsOneTickCountForAllPhases) {
  // Budget 100 for two phases of two end members: 2 (n+1) + 64 points.
  ASSERT_EQ(build(-1, 100), 0) << message();
  EXPECT_EQ(stic_, 16);
  // 17 mixtures and 8 dilute points a phase.
  EXPECT_EQ(ng_, 2 * 25);
}

// Phases of few atoms, charges and many end members.
class OlderGridCases : public OlderGridTest {};

TEST_F(OlderGridCases, ChargedMixturesArePenalisedOrDropped) {
  load(binary_tdb(" ELEMENT /- ELECTRON_GAS 0 0 0 !\n"
                  " SPECIES AP A1/+1 !\n SPECIES BP B1/+1 !\n"
                  " PHASE ION % 1 1 !\n CONSTITUENT ION :A,AP : !\n"
                  " PHASE TWO % 1 1 !\n CONSTITUENT TWO :AP,BP : !\n"),
       "A B /-");
  ASSERT_EQ(build(2), 0) << message();
  // ION: (0, 2) is AP alone, charge 1: dropped, but serial 1 is taken.
  const std::vector<i64> ion = points_of("ION");
  ASSERT_EQ(ion.size(), 2u);
  EXPECT_EQ(serial(ion[0]), 2);
  EXPECT_EQ(serial(ion[1]), 3);
  // Charge 0.5 costs 30 x 0.5; the mixture is ideal with zero end members.
  EXPECT_NEAR(gval_[static_cast<std::size_t>(ion[0] - 1)], -std::log(2.0) + 15.0, 1e-9);
  EXPECT_NEAR(gval_[static_cast<std::size_t>(ion[1] - 1)], 0.0, 1e-9);
  // TWO: every mixture carries charge 1.
  EXPECT_TRUE(points_of("TWO").empty());
}

TEST_F(OlderGridCases, ASuspendedConstituentHasNoPlaceInTheSetterOrder) {
  load(binary_tdb(" SPECIES AB A1B1 !\n PHASE P % 1 1 !\n CONSTITUENT P :A,AB,B : !\n"), "A B");
  // The species of the first constituent is suspended: the setter takes
  // the fractions of the other two only.
  i64 rec = 0;
  ixind(phase_index("P"), rezh::kPhaseTable, rec, w);
  const i64 first = w[w[rec + phw::kSublattices] + 3];
  setb(species_bit::kSuspended, w.at(w[first + 1] + 6));
  ASSERT_EQ(build(2), 0) << message();
  // Serial 2 gives the second and third members one tick each.
  i64 mid = 0;
  for (const i64 p : points_of("P")) mid = serial(p) == 2 ? p : mid;
  ASSERT_GT(mid, 0);
  const std::vector<double> y = regenerate(mid);
  ASSERT_EQ(y.size(), 2u);
  EXPECT_NEAR(y[0], 0.5, 1e-12);
  EXPECT_NEAR(y[1], 0.5, 1e-12);
  // Ideal mixing of one atom and two per formula unit: -ln 2 over 1.5.
  EXPECT_NEAR(gval_[static_cast<std::size_t>(mid - 1)], -std::log(2.0) / 1.5, 1e-9);
}

TEST_F(OlderGridCases, SixtyThreeEndMembersGetOnlyThemselves) {
  std::string text = " ELEMENT VA VACUUM 0 0 0 !\n";
  std::string first;
  std::string second;
  const std::string names = "ABCDEFGHI";
  for (std::size_t k = 0; k < names.size(); ++k) {
    const std::string e(1, names[k]);
    text += " ELEMENT " + e + " SOLID " + std::to_string(10 * (k + 1)) + " 0 0 !\n";
    if (k < 7) first += (k > 0 ? "," : "") + e;
    second += (k > 0 ? "," : "") + e;
  }
  text += " PHASE BIG % 2 1 1 !\n CONSTITUENT BIG :" + first + " : " + second + " : !\n";
  load(text + " ENDOFFILE !\n", "A B C D E F G H I");
  ASSERT_EQ(build(0), 0) << message();
  ASSERT_EQ(ng_, 63);
  for (i64 p = 1; p <= ng_; ++p) EXPECT_EQ(serial(p), p);
  // End member 1 is A:A: all atoms A, G 0, two atoms: ln of nothing.
  EXPECT_EQ(x(1, 0), 1.0f);
  EXPECT_NEAR(gval_[0], 0.0, 1e-12);
  const std::vector<double> y = regenerate(10);
  ASSERT_EQ(y.size(), 16u);
  double ones = 0.0;
  for (const double v : y) ones += v == 1.0 ? 1.0 : 0.0;
  EXPECT_EQ(ones, 2.0);
}

}  // namespace
}  // namespace vn::testing
