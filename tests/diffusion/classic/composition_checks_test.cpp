// The stationarity check of a region (flat profile, end conditions that
// agree with it), the complex-eigenvalue scan of the diffusion matrices and
// the position dependence of the temperature function.
#include <string>
#include <vector>

#include "diffusion/classic/composition_checks.hpp"
#include "diffusion/classic/one_region_fixture.hpp"
#include "diffusion/record_builders.hpp"

namespace vn::testing {
namespace {

// A boundary routine whose answer a test sets: the same kind and value for
// every component at both ends; a value condition is a(k,k)·value = g(k)
// with a(k,k) = 2.
struct FakeEnds {
  i64 kind = kFluxCondition;
  double value = 0.0;
  i64 calls = 0;
};
FakeEnds fake_ends;

void fake_bndy(i64 n, i64 /*np*/, double /*t*/, const double* /*y*/, i64 /*side*/, double* g,
               double* a, double* /*work*/, i64* kind, i64 /*mode*/, const double* /*s*/,
               i64 /*cell*/, i64 /*r*/, i64 /*p*/, Ws /*rez*/, Ws /*iw*/, Ws /*p3*/) {
  ++fake_ends.calls;
  for (i64 k = 0; k < n; ++k) {
    kind[k] = fake_ends.kind;
    const bool value = fake_ends.kind != kFluxCondition;
    a[k * n + k] = value ? 2.0 : 0.0;
    g[k] = value ? 2.0 * fake_ends.value : fake_ends.value;
  }
}

i64 stationary(const std::vector<double>& y, i64 nc) {
  const i64 np = static_cast<i64>(y.size()) / nc;
  i64 ok = 7;
  dchkc1(ok, fake_bndy, 0.0, 1.0, y.data(), nc, np, nullptr, nullptr, 0, 0, 0, Ws(), Ws(),
         Ws());
  return ok;
}

TEST(StationaryRegion, FlatProfilesAndTheirEndConditions) {
  struct Case {
    const char* what;
    std::vector<double> y;  // two components of three points
    i64 kind;
    double end_value;
    i64 expected;
  };
  const double b = 0.3;
  const Case cases[] = {
      {"flat, zero flux at both ends", {0.2, 0.2, 0.2, b, b, b}, kFluxCondition, 0.0, kTrue},
      {"flat, a non-zero flux", {0.2, 0.2, 0.2, b, b, b}, kFluxCondition, 1e-3, kFalse},
      {"one point 1e-5 relative off", {0.2, 0.2, 0.2, b, b * (1 + 1e-5), b}, kFluxCondition, 0.0,
       kFalse},
      {"a zero first value is scaled by 1e-5", {0.0, 1e-11, 0.0, b, b, b}, kFluxCondition, 0.0,
       kTrue},
      {"beyond that it is not flat", {0.0, 1e-10, 0.0, b, b, b}, kFluxCondition, 0.0, kFalse},
  };
  for (const Case& c : cases) {
    fake_ends = FakeEnds{c.kind, c.end_value, 0};
    EXPECT_EQ(stationary(c.y, 2), c.expected) << c.what;
  }
  // A non-flat profile ends the check before any boundary condition.
  fake_ends = FakeEnds{};
  stationary({0.1, 0.2, 0.3}, 1);
  EXPECT_EQ(fake_ends.calls, 0);
}

TEST(StationaryRegion, ValueConditionsMustEqualTheEndValues) {
  const std::vector<double> y(5, 0.25);
  struct Case {
    double end_value;
    i64 expected;
  };
  for (const Case c : {Case{0.25, kTrue}, Case{0.25 * (1 + 1e-7), kTrue},
                       Case{0.25 * (1 + 1e-5), kFalse}, Case{0.0, kFalse}}) {
    fake_ends = FakeEnds{kValueCondition, c.end_value, 0};
    EXPECT_EQ(stationary(y, 1), c.expected) << c.end_value;
  }
}

class RegionChecks : public OneRegionRun {
 protected:
  void SetUp() override {
    OneRegionRun::SetUp();
    if (HasFatalFailure()) return;
    define_links();
  }
  // A global function "T" in front of the chain, so that it is the one
  // found: one range of TIME from 0 to 100 with the given expression.
  static void position_function(const std::string& expression) {
    const Ws w = iw();
    const i64 f = add_function(w, "T");
    std::string line = fixed_width("0 " + expression + "; 100 N", 80);
    i64 pos = 0;
    dprmp6("T", line, pos, f + funcrec::kFirstRange, w);
    ASSERT_EQ(fel1.code, 0) << message();
  }
};

TEST_F(RegionChecks, ClosedEndsOfAFlatRegionAreStationary) {
  std::vector<double> y(kRegionPoints, 0.2);
  i64 ok = kFalse;
  dchkc1(ok, bndy, 0.0, 1.0, y.data(), 1, kRegionPoints, nullptr, nullptr, cell_, links_[0], lap_,
         rez(), iw(), p3());
  EXPECT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(ok, kTrue);
  for (i64 p = 1; p <= kRegionPoints; ++p) y[static_cast<std::size_t>(p - 1)] = start_value(p);
  dchkc1(ok, bndy, 0.0, 1.0, y.data(), 1, kRegionPoints, nullptr, nullptr, cell_, links_[0], lap_,
         rez(), iw(), p3());
  EXPECT_EQ(ok, kFalse);
}

TEST_F(RegionChecks, TheIdealBinaryHasRealEigenvaluesEverywhere) {
  std::vector<double> u;
  for (i64 p = 1; p <= kRegionPoints; ++p) u.push_back(start_value(p));
  // The diffusion matrix of the region's phase record, as the region step
  // makes it current.
  word(mainrec::kCurrentPhase) = lap_;
  i64 ierr = -1;
  chkeig(ierr, 1, 1, u.data(), kRegionPoints, cell_, links_[0], 0, rez(), p3(), iw());
  EXPECT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(ierr, 0);
}

TEST_F(RegionChecks, TheTemperatureFunctionDependsOnThePosition) {
  // The fixture's "T" is the constant 1000 K over all times.
  EXPECT_EQ(tisdot(10.0, iw()), kFalse);
  position_function("1000+10*X");
  EXPECT_EQ(tisdot(10.0, iw()), kTrue);
  // Outside every range of the first "T": false, the later one unread.
  EXPECT_EQ(tisdot(200.0, iw()), kFalse);
  // EXP is written with the letter X.
  position_function("1000*EXP(0*TIME)");
  EXPECT_EQ(tisdot(10.0, iw()), kTrue);
  position_function("1000+TIME");
  EXPECT_EQ(tisdot(10.0, iw()), kFalse);
}

}  // namespace
}  // namespace vn::testing
