// The gap test and the nearest-set measure on an ideal phase with more
// constituents (250) than the former fixed buffers of 200 held.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/text.hpp"
#include "zuvo/zuvo_fixture.hpp"

namespace vn::testing {
namespace {

class LargePhase : public ZuvoTest {
 protected:
  static constexpr i64 kConstituents = 250;

  void SetUp() override {
    ZuvoTest::SetUp();
    element("O");
    std::string answers;
    // Species Sk holds k atoms of O, from S1 with one to S250 with 250, so no two constituents
    // share a formula.
    for (i64 k = 1; k <= kConstituents; ++k) {
      const std::string number = std::to_string(k);
      const std::string name = concat({"S", number});
      species(name, {"O"}, {static_cast<double>(k)});
      answers.append(1, ' ').append(name);
    }
    phase("BIG", "", {1.0}, answers);
    big_ = index_of("BIG");
    setb(1, w.at(rec_of("BIG") + phw::kBits));  // ideal
    // The second composition set is made before read_system, because give and the tests look up a
    // record for each of the two sets.
    i64 set = 2;
    newcs(big_, set, w);
    ASSERT_EQ(code(), 0) << message();
    read_system();
    for (i64 k = 0; k < kConstituents; ++k) {
      y1_.push_back(1.0 / kConstituents);
      // Both constitutions sum to 1. Set 1 has 1/250 = 0.004 everywhere; set 2 has 0.5 for the
      // first constituent and 0.5/249, about 0.002, for each of the other 249.
      y2_.push_back(k == 0 ? 0.5 : 0.5 / (kConstituents - 1));
    }
    give(1, y1_);
    give(2, y2_);
    qphsts(big_, 1, 1, 1.0, z, w);
    ASSERT_EQ(code(), 0) << message();
  }
  // The fractions go into the workspace w first; qtrany then carries them to the record in z, so
  // the order matters.
  void give(i64 set, std::vector<double>& y) {
    gspyf(big_, set, y.data(), w);
    qtrany(record("BIG", set), z, w);
    ASSERT_EQ(code(), 0) << message();
  }
  std::vector<double> fractions(i64 set) {
    // The buffer has one element to spare and is cut to the count gsphgy reports, so a lost
    // fraction shows up as a wrong size.
    std::vector<double> y(kConstituents + 1, 0.0);
    i64 n = 0;
    gsphgy(big_, set, n, y.data(), w);
    y.resize(static_cast<std::size_t>(n));
    return y;
  }

  i64 big_ = 0;
  std::vector<double> y1_;
  std::vector<double> y2_;
};

TEST_F(LargePhase, NearestSetAndGapTestKeepEveryFraction) {
  i64 nearest = 0;
  double distance = 0.0;
  qmjphdist(record("BIG", 2), nearest, distance, z, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(nearest, record("BIG", 1));
  // The distance is the largest single difference, not a sum: 0.5 - 0.004 = 0.496 at the first
  // constituent, against about 0.002 at the others.
  EXPECT_NEAR(distance, 0.5 - 1.0 / kConstituents, 1e-15);

  // Without conditions every iteration fails: the sets count as
  // coinciding, set 2 is marked and both constitutions come back whole.
  i64 change = 0;
  qbmgap(z[r3h::kCurrent], change, z, w);
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(change, -record("BIG", 2));
  EXPECT_EQ(z[record("BIG", 2) + zpw::kStatus], -5);
  const std::vector<double> a = fractions(1);
  const std::vector<double> b = fractions(2);
  // The sizes are asserted, not just expected, because the loop below indexes all four vectors
  // with the length of a.
  ASSERT_EQ(a.size(), y1_.size());
  ASSERT_EQ(b.size(), y2_.size());
  for (std::size_t k = 0; k < a.size(); ++k) {
    EXPECT_DOUBLE_EQ(a[k], y1_[k]) << k;
    EXPECT_DOUBLE_EQ(b[k], y2_[k]) << k;
  }
}

}  // namespace
}  // namespace vn::testing
