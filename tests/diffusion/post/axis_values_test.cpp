// Axis values at a grid point of the one-region run (ALPHA (A,B)1 at
// 1000 K, x(B) = 0.1 at the first point, 0.2 at the middle one, region
// 100 um wide): state and kinetic variables against closed forms, the
// post-processor's own variables against the stored records, symbols from
// their arguments.
#include "diffusion/post/one_region_post_fixture.hpp"

#include <cmath>

namespace vn::testing {
namespace {

constexpr double kR = 8.31451;

class AxisValues : public OneRegionPost {
 protected:
  void SetUp() override {
    OneRegionPost::SetUp();
    if (HasFatalFailure()) return;
    set_step_conditions(0.0, iw(), rez());
    ASSERT_EQ(fel1.code, 0) << message();
  }
  // The value of the variable text at `point` under a TIME condition.
  double value(const std::string& text, i64 point, i64 region_index = 1, i64 kind = 1) {
    reserr();
    Descriptor desc{};
    i64 code = 0;
    pstprs(text, code, desc.data(), diri(), rez(), p3());
    EXPECT_EQ(fel1.code, 0) << text << ": " << message();
    double v = 0.0;
    rtvaxv(kind, point, lts_, links_[0], region_index, 77.0, code, desc.data(), v, iw(), rez(),
           diri(), p3());
    return v;
  }
  void enter_function(const std::string& text) {
    AnswersFromLineOnly line_only;
    std::string line = fixed_width(text, 256);
    i64 pos = 0, code = 0;
    std::string name(8, ' ');
    pstifn(0, line, pos, code, name, diri(), rez(), p3());
    ASSERT_EQ(fel1.code, 0) << message();
  }
};

TEST_F(AxisValues, StateVariablesFromTheStoredConstitution) {
  const double x = 0.1;
  const double gm = kR * kTemperature * (x * std::log(x) + (1 - x) * std::log(1 - x));
  EXPECT_NEAR(value("GM", 1), gm, 1e-8 * std::abs(gm));
  EXPECT_NEAR(value("X(ALPHA,B)", 1), 0.1, 1e-12);
  EXPECT_NEAR(value("W(ALPHA,B)", 1), 2.0 / 11.0, 1e-12);
  EXPECT_NEAR(value("X(B)", 1), 0.1, 1e-12);
  EXPECT_NEAR(value("X(B)", kRegionPoints), 0.3, 1e-12);
  EXPECT_NEAR(value("T", 1), kTemperature, 1e-9);
  // No reference for the activity of a phase: no value, no error.
  EXPECT_EQ(value("AC(ALPHA,B)", 1), kMissingReal);
  EXPECT_EQ(fel1.code, 0) << message();
  // The tracer diffusivity RT M with RT ln M0 = MQ: D0.
  EXPECT_NEAR(value("DT(ALPHA,B)", 1), kD0, 1e-6 * kD0);
}

TEST_F(AxisValues, OwnVariablesFromTheStoredRecords) {
  const i64 middle = (kRegionPoints + 1) / 2;
  EXPECT_EQ(value("TIME", 3), 77.0);
  EXPECT_NEAR(value("GD", middle), position(middle), 1e-18);
  EXPECT_NEAR(value("LD", middle), position(middle), 1e-18);
  EXPECT_NEAR(value("LD(ALPHA)", middle, 1), position(middle), 1e-18);
  EXPECT_EQ(value("LD(ALPHA)", middle, 2), kMissingReal);
  // The current region's interface: its lower end, the upper one at the
  // last point.
  EXPECT_EQ(value("POI(ALPHA,U)", 5), kRegionWidth);
  EXPECT_EQ(value("POI(ALPHA,L)", kRegionPoints), 0.0);
  RecordView<RegionRecord> def(iw(), region_);
  def[regrec::kUpperVelocity] = 3e-9;
  def[regrec::kLowerVelocity] = -2e-9;
  EXPECT_EQ(value("VOI(ALPHA,U)", 1), 3e-9);
  EXPECT_EQ(value("VOI(ALPHA,L)", 1), -2e-9);
  EXPECT_NEAR(value("UF(B)", 1), 0.1, 1e-12);
  EXPECT_NEAR(value("UF(ALPHA,B)", kRegionPoints), 0.3, 1e-12);
  EXPECT_NEAR(value("UF(*,B)", middle), 0.2, 1e-12);
  // A matrix region has no lamellae.
  EXPECT_EQ(value("LT(ALPHA)", 1), kMissingReal);
  EXPECT_EQ(value("LS(*)", 1), kMissingReal);
  value("PX(ALPHA/ALPHA,B)", 1);
  EXPECT_EQ(fel1.code, 1000);
  EXPECT_EQ(message(), "WRONG PLOT CONDITION");
  EXPECT_EQ(routine(), "RTVAXV");
  reserr();
}

TEST_F(AxisValues, SymbolsFromTheirArguments) {
  enter_function("F1=100*X(ALPHA,B);");
  enter_function("F2=F1+GD;");
  enter_function("BIG=1E20*T;");
  enter_function("WILD=2*X(*);");
  EXPECT_NEAR(value("F1", 1), 10.0, 1e-10);
  EXPECT_NEAR(value("F2", kRegionPoints), 30.0 + kRegionWidth, 1e-10);
  EXPECT_EQ(value("BIG", 1), kMissingReal);
  value("WILD", 1);
  EXPECT_EQ(fel1.code, 1001);
  EXPECT_EQ(message(), "WILD CARDS NOT ALLOWED IN FUNCTIONS");
  reserr();
  // Code and descriptor come back as they went in.
  Descriptor desc{};
  i64 code = 0;
  pstprs("F2", code, desc.data(), diri(), rez(), p3());
  const Descriptor before = desc;
  double v = 0.0;
  rtvaxv(1, 1, lts_, links_[0], 1, 0.0, code, desc.data(), v, iw(), rez(), diri(), p3());
  EXPECT_EQ(code, 2112);
  EXPECT_EQ(desc, before);
}

// Fluxes of the step profile at the start: u(B) rises by 0.1 over each of
// the two grid intervals (1 um) around the middle point, D = D0 and
// Vm = 1e-5, so J(B) = -D0 * 1e5 / Vm there and 0 where u is flat; at the
// region's first point the stored boundary flux over Vm.
TEST_F(AxisValues, FluxesFromTheProfileGradient) {
  const i64 middle = (kRegionPoints + 1) / 2;
  const double expected = -kD0 * 0.1 / 1e-6 / 1e-5;
  EXPECT_NEAR(value("JV(B)", middle), expected, 1e-6 * std::abs(expected)) << message();
  EXPECT_NEAR(value("JV(ALPHA,B)", middle), expected, 1e-6 * std::abs(expected));
  EXPECT_NEAR(value("JV(B)", 10), 0.0, 1e-20);
  EXPECT_NEAR(value("JL(B)", middle), expected, 1e-6 * std::abs(expected)) << message();
  // Equal mobilities: the lattice-fixed fluxes of A and B cancel.
  EXPECT_NEAR(value("JL(A)", middle), -expected, 1e-6 * std::abs(expected)) << message();
  // At the last point a flat end takes the point two back: u(B) 0.2 at
  // point n - 2, 0.3 at n - 1 and n.
  {
    const i64 n = kRegionPoints;
    i64 k = 0;
    for (i64 c = iw()[lap_ + phrec::kSites]; c > 0; c = iw()[c + siterec::kNext], ++k)
      storr(iw()[c + siterec::kValueIndex] + n - 3, iw(), k == 0 ? 0.8 : 0.2);
    const double end = -kD0 * 0.1 / (2 * (position(n) - position(n - 1))) / 1e-5;
    EXPECT_NEAR(value("JL(B)", n), end, 1e-6 * std::abs(end)) << message();
  }
  i64 le = 0;
  for (i64 r = iw()[lap_ + phrec::kElements]; r > 0; r = iw()[r + elrec::kNext])
    if (iw()[r + elrec::kElement] == b_) le = r;
  ASSERT_GT(le, 0);
  storr(le + elrec::kLowerFixedFlux, iw(), 2e-9);
  EXPECT_NEAR(value("JV(B)", 1), 2e-9 / 1e-5, 1e-18);
}

}  // namespace
}  // namespace vn::testing
