// Flory-Huggins entropy of a polymer liquid and the division of its excess
// terms by the volume sum, in every mode; its errors.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "rez/gibbs_fixture.hpp"

namespace vn::testing {
namespace {

// Checks the mixing entropy of a two-constituent liquid whose constituents differ in volume,
// against closed forms at equal fractions. The polymer builder selects excess model 3 and gives
// both end members a volume through TE; the tests then calculate and compare values, derivatives
// or the error left behind.
class FloryHuggins : public GibbsTest {
 protected:
  i64 polymer(const std::string& va, const std::string& vb) {
    const i64 rec = phase_rec("POLY", {1.0}, "FE NI");
    w[rec + phw::kExcessModel] = 3;
    param("TE", "POLY", {"FE"}, {}, {}, {va});
    param("TE", "POLY", {"NI"}, {}, {}, {vb});
    fractions(rec, {0.5, 0.5});
    return rec;
  }
  std::string error_name() const { return std::string(trim_blanks(fel2.name)); }
};

TEST_F(FloryHuggins, VolumeFractions) {
  // The volume sum is 0.5 * 1 + 0.5 * 10 = 5.5, so the volume fractions are 0.5 / 5.5 = 1/11 and 5
  // / 5.5 = 10/11.
  const i64 rec = polymer("1", "10");
  ASSERT_TRUE(calculate(rec));
  EXPECT_NEAR(gsq0(1, 1), 0.5 * std::log(1.0 / 11.0) + 0.5 * std::log(10.0 / 11.0), 1e-14);
  EXPECT_NEAR(gsq0(1, 2), gsq0(1, 1) / 1000.0, 1e-17);
  const double v = 5.5;
  EXPECT_NEAR(gsq1(1, 1, 1), 1.0 + std::log(1.0 / 11.0) - 1.0 / v, 1e-14);
  EXPECT_NEAR(gsq1(2, 1, 1), 1.0 + std::log(10.0 / 11.0) - 10.0 / v, 1e-14);
  EXPECT_NEAR(gsq2(iqind(1, 2), 1), 10.0 / (v * v), 1e-14);
}

TEST_F(FloryHuggins, EqualVolumesGiveTheIdealEntropy) {
  const i64 rec = polymer("2", "2");
  ASSERT_TRUE(calculate(rec));
  EXPECT_NEAR(gsq0(1, 1), std::log(0.5), 1e-14);
  EXPECT_NEAR(gsq1(1, 1, 1), std::log(0.5), 1e-14);
  // The 2.0 is 1 / y at y = 0.5 and the 1.0 is the volume product over the squared sum, 2 * 2 /
  // 2^2. The mixed derivative has the second part alone.
  EXPECT_NEAR(gsq2(iqind(1, 1), 1), 2.0 + 1.0, 1e-14);
  EXPECT_NEAR(gsq2(iqind(1, 2), 1), 1.0, 1e-14);
}

TEST_F(FloryHuggins, ExcessDividedByTheVolumeSumInEveryMode) {
  const i64 rec = polymer("1", "3");
  param("L", "POLY", {"FE"}, {1}, {"NI"}, {"-8000"});
  // 0.5 * 1 + 0.5 * 3 = 2 halves the excess term: -8000 * 0.25 / 2 = -1000. The entropy is not
  // divided.
  const double v = 2.0;
  const double ent = 0.5 * std::log(0.25) + 0.5 * std::log(0.75);
  const double expected = ent - 8000.0 * 0.25 / v / (kR * 1000.0);
  ASSERT_TRUE(calculate(rec));
  EXPECT_NEAR(gsq0(1, 1), expected, 1e-14);
  i64 ics = 1;
  gzqall1(rec, ics, w);
  ASSERT_EQ(code(), 0);
  EXPECT_NEAR(gsq0(1, 1), expected, 1e-14);
}

TEST_F(FloryHuggins, Errors) {
  const i64 rec = polymer("1", "3");
  // An end member without a segment volume.
  w[end_member_record(rec, {"NI"}) + 2] = 0;
  i64 ics = 1;
  gzqall(rec, ics, w);
  EXPECT_EQ(code(), 1363);
  EXPECT_EQ(error_name(), "GZPENT");
  EXPECT_EQ(message(), "POLYMER LIQUID ERROR 3");
  reserr();
  const i64 two = phase_rec("POLY2", {1.0, 1.0}, "FE NI ; CR");
  // Set by hand, since polymer() builds one sublattice.
  w[two + phw::kExcessModel] = 3;
  gzqall(two, ics, w);
  EXPECT_EQ(code(), 1362);
  EXPECT_EQ(message(), "POLYMER LIQUIDS ONLY ONE SUBLATTICE");
}

}  // namespace
}  // namespace vn::testing
