// The two exported routines of the additions that the engine never calls:
// the TP-functions of the first phase in groups of words, and the
// higher-order interaction term W n (y - y^n)/T of one property record.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "rez/gibbs/models.hpp"
#include "rez/gibbs_fixture.hpp"

namespace vn::testing {
namespace {

class OlderTerms : public GibbsTest {
 protected:
  // ALPHA (FE,NI) with G(ALPHA,FE) = 1000 + 2T - T ln T, G(ALPHA,NI) =
  // -500 and L(ALPHA,FE,NI) of degrees 0 and 1 (W and n of the
  // higher-order term).
  i64 build() {
    const i64 rec = phase_rec("ALPHA", {1.0}, "FE NI");
    param("G", "ALPHA", {"FE"}, {}, {}, {"1000+2*T-T*LN(T)"});
    param("G", "ALPHA", {"NI"}, {}, {}, {"-500"});
    param("L", "ALPHA", {"FE"}, {1}, {"NI"}, {"3000-T", "3"});
    return rec;
  }
};

TEST_F(OlderTerms, FunctionGroupsOfTheFirstPhase) {
  build();
  const double t = 800.0;
  set_tp(t);
  const double g = (1000 + 2 * t - t * std::log(t)) / kR;
  const double gt = (2 - std::log(t) - 1) / kR;
  const double gtt = -1.0 / (t * kR);
  std::vector<double> v(12, 7.0);
  gscag(1, v.data(), w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_NEAR(v[0], g / t, 1e-12);
  EXPECT_NEAR(v[1], -500.0 / kR / t, 1e-12);
  EXPECT_EQ(v[2], 7.0);  // one word a record
  gscag(3, v.data(), w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_NEAR(v[0], g / t, 1e-12);
  EXPECT_NEAR(v[1], gt / t, 1e-12);
  EXPECT_NEAR(v[2], gtt / t, 1e-12);
  EXPECT_NEAR(v[3], -500.0 / kR / t, 1e-12);
  EXPECT_EQ(v[4], 0.0);
  for (const i64 option : {2, 4, 5}) {
    gscag(option, v.data(), w);
    EXPECT_EQ(code(), 1319);
    EXPECT_EQ(message(), "INVALID OPTION");
    EXPECT_EQ(error_name(), "GSCAG");
    reserr();
  }
}

TEST_F(OlderTerms, HigherOrderInteraction) {
  const i64 rec = build();
  const double t = 1000.0;
  set_tp(t);
  const i64 em = end_member_record(rec, {"FE"});
  const i64 node = interaction_node(em, 1, "NI");
  ASSERT_GT(node, 0);
  const i64 property = w[node + 2];
  gsq8 = Gsq8Block{};
  gsq8.s1 = 1;
  gsq8.y(1, 1) = 0.3;
  gsq8.c(1, 1) = 2;
  gsq4 = Gsq4Block{};
  gzhoch(property, w);
  ASSERT_EQ(code(), 0) << message();
  // W = (3000 - T)/R, n = 3.
  const double wv = (3000.0 - t) / kR, y = 0.3;
  EXPECT_NEAR(gsq4.v(1), wv * 3 * (y - y * y * y) / t, 1e-12);
  EXPECT_NEAR(gsq4.v(2), (-1.0 / kR / t - wv / (t * t)) * 3 * (y - y * y * y), 1e-12);
  EXPECT_NEAR(gsq4.d1(2, 0), wv * 3 * (1 - 3 * y * y) / t, 1e-12);
  EXPECT_NEAR(gsq4.d2(result_pair(2, 2)), -wv * 3 * 3 * 2 * y / t, 1e-12);
  // Degree 2 has no meaning here.
  w[property + prw::kDegree] = 2;
  gzhoch(property, w);
  EXPECT_EQ(code(), 1320);
  EXPECT_EQ(message(), "ILLEGAL DEGREE");
  EXPECT_EQ(error_name(), "GZHOCH");
}

}  // namespace
}  // namespace vn::testing
