// The search for a phase that a line would miss, from a start constitution
// that the stability test finds unstable: the major constituents are
// tried one after the other.
#include <cmath>
#include <vector>

#include "common/test_helpers.hpp"
#include "stepmap_fixture.hpp"

namespace {

// While `watching` is set, the next stability test of the data model
// reports an unstable constitution once, and every constitution handed to
// set 1 of `watched_phase` is kept.
bool watching = false;
bool report_unstable = false;
vn::i64 watched_phase = 0;
std::vector<std::vector<double>> handed;
std::size_t fractions_of_watched = 0;

}  // namespace

namespace vn {

bool gstabt(double& value, i64 phase, i64 set, Ws w) {
  using Fn = bool (*)(double&, i64, i64, Ws);
  static const Fn engine = testing::next_definition<Fn>("_ZN2vn6gstabtERdllNS_2WsE");
  if (watching && report_unstable && phase == watched_phase) {
    value = -1.0;
    return true;
  }
  return engine(value, phase, set, w);
}

void gspyf(i64 phase, i64& set, const double* y, Ws w) {
  using Fn = void (*)(i64, i64&, const double*, Ws);
  static const Fn engine = testing::next_definition<Fn>("_ZN2vn5gspyfElRlPKdNS_2WsE");
  if (watching && phase == watched_phase && set == 1) handed.emplace_back(y, y + fractions_of_watched);
  engine(phase, set, y, w);
}

// The stability test reports the start unstable until new start values
// (a major set to 0.01) have been made.
void gspyf(i64 phase, i64& set, double* y, Ws w) {
  using Fn = void (*)(i64, i64&, double*, Ws);
  static const Fn engine = testing::next_definition<Fn>("_ZN2vn5gspyfElRlPdNS_2WsE");
  if (watching && phase == watched_phase && set == 1) {
    handed.emplace_back(y, y + fractions_of_watched);
    for (std::size_t k = 0; k < fractions_of_watched; ++k) report_unstable &= y[k] != 0.01;
  }
  engine(phase, set, y, w);
}

}  // namespace vn

namespace vn::testing {
namespace {

const char* kTernary =
    " TYPE_DEFINITION % SEQ * !\n"
    " ELEMENT VA VACUUM 0 0 0 !\n"
    " ELEMENT A SOLID 10 0 0 !\n"
    " ELEMENT B SOLID 20 0 0 !\n"
    " ELEMENT C SOLID 30 0 0 !\n"
    " PHASE MELT % 1 1 !\n CONSTITUENT MELT :A,B,C : !\n"
    " PHASE SOLID % 2 1 1 !\n CONSTITUENT SOLID :A,B,C : VA : !\n"
    " PARAMETER G(MELT,A;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(MELT,B;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(MELT,C;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(SOLID,A:VA;0) 298.15 +5000; 6000 N !\n"
    " PARAMETER G(SOLID,B:VA;0) 298.15 +5000; 6000 N !\n"
    " PARAMETER G(SOLID,C:VA;0) 298.15 +5000; 6000 N !\n"
    " ENDOFFILE !\n";

using PhaseSearch = EquilibriumTest;

// The start constitution of SOLID (its default) has three fractions
// between 0.1 and 0.9999. After the stability test reports it unstable,
// three more trials follow: the first major kept and the others at 0.01,
// then the second major at 0.99, then the third at 0.99, each time the
// one raised before back at 0.01.
TEST_F(PhaseSearch, ThreeMajorConstituentsAreTriedInTurnAfterAnUnstableStart) {
  load(kTernary, "A B C VA");
  conditions(1000, 1e5, 1);
  condition("X(B)", 0.3);
  condition("X(C)", 0.3);
  start("MELT", 1, 1.0, {0.4, 0.3, 0.3});
  start("SOLID", 0, 0.0, {0.4, 0.3, 0.3, 1.0});
  ASSERT_EQ(compute(), 0) << message();
  const i64 solid = record("SOLID");
  ASSERT_EQ(z[solid + zpw::kStatus], 0);
  ASSERT_LT(loadr(solid + zpw::kDrivingForce, z), 0.0);
  z[solid + zpw::kStatus] = -5;
  watched_phase = z[solid + zpw::kPhase];
  fractions_of_watched = 4;
  handed.clear();
  watching = true;
  report_unstable = true;
  std::vector<double> y(kNewPhaseFractions, 0.0);
  i64 lnew = -1;
  qbsucs(lnew, y.data(), z, w);
  watching = false;
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(lnew, 0);  // SOLID is not stable at these potentials
  // The new start values are the constitutions handed over with a fraction
  // of exactly 0.01 (the iteration's own constitutions never have one).
  std::vector<std::vector<double>> starts;
  for (const auto& v : handed) {
    if (v[0] == 0.01 || v[1] == 0.01 || v[2] == 0.01) starts.push_back(v);
  }
  ASSERT_EQ(starts.size(), 3u);
  EXPECT_GT(starts[0][0], 0.1);
  EXPECT_LT(starts[0][0], 0.9999);
  EXPECT_EQ(starts[0][1], 0.01);
  EXPECT_EQ(starts[0][2], 0.01);
  EXPECT_EQ(starts[1], (std::vector<double>{0.01, 0.99, 0.01, 1.0}));
  EXPECT_EQ(starts[2], (std::vector<double>{0.01, 0.01, 0.99, 1.0}));
}

}  // namespace
}  // namespace vn::testing
