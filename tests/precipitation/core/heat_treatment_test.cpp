// Segments of a temperature table, the steps they bound, and the
// attachment-rate integral of the classes.
#include <gtest/gtest.h>

#include "precipitation/core/setup_fixture.hpp"

namespace vn::testing {
namespace {

class HeatTreatment : public PrecipitationSetup {
 protected:
  void SetUp() override {
    PrecipitationSetup::SetUp();
    allocate({2, 1}, 2);
    cond()[pcond::kEndTime] = 1000.0;
    cond()[pcond::kPrecipitates] = 2;
  }
  void table(const std::vector<double>& times, const std::vector<double>& temperatures) {
    sttab(root, temperatures.data(), times.data(), static_cast<i64>(times.size()), w);
  }
};

TEST_F(HeatTreatment, HoldThenCooling) {
  table({0.0, 100.0, 200.0}, {1000.0, 1000.0, 800.0});
  EXPECT_EQ(isotherm(root, w), kFalse);
  EXPECT_EQ(noniso(root, w, 30.0), kFalse);
  EXPECT_EQ(noniso(root, w, 150.0), kTrue);
  EXPECT_EQ(noniso(root, w, 200.0), kFalse);
  double t = 30.0;
  nexttab(root, t, w);
  EXPECT_EQ(t, 100.0);
  double dt = 0.0;
  dtcool(root, 30.0, w, 0.0, dt);
  EXPECT_EQ(dt, 70.0);
  dt = 500.0;
  upddtht(root, 30.0, w, 1e-15, dt);
  EXPECT_EQ(dt, 70.0);
  dt = 500.0;
  upddtht(root, 100.0 - 1e-12, w, 1e-10, dt);
  EXPECT_EQ(dt, 1e-10);
  dt = 0.0;
  dtcool(root, 150.0, w, 0.0, dt);
  EXPECT_EQ(dt, 0.5);
  EXPECT_EQ(isheating(root, w, 150.0), kFalse);
  EXPECT_EQ(isanneal(root, w, 30.0), kTrue);
  EXPECT_EQ(isanneal(root, w, 150.0), kFalse);
  EXPECT_EQ(ishtnode(root, 0.0, w), kFalse);
  EXPECT_EQ(ishtnode(root, 100.0, w), kTrue);
  EXPECT_EQ(ishtnode(root, 200.0, w), kTrue);
  EXPECT_EQ(startnod(root, 150.0, w), 100.0);
  EXPECT_EQ(startnod(root, 100.0, w), 0.0);
  EXPECT_EQ(startnod(root, 250.0, w), 0.0);
  EXPECT_EQ(laststge(root, 150.0, w), kTrue);
  EXPECT_EQ(laststge(root, 50.0, w), kFalse);
  // Heating segment.
  table({0.0, 10.0}, {300.0, 400.0});
  EXPECT_EQ(isheating(root, w, 5.0), kTrue);
  // A TTT run is never non-isothermal but always annealing.
  cond()[pcond::kSimulationType] = 2;
  EXPECT_EQ(noniso(root, w, 5.0), kFalse);
  EXPECT_EQ(isanneal(root, w, 5.0), kTrue);
}

TEST_F(HeatTreatment, OneNodeIsIsothermal) {
  table({0.0}, {900.0});
  EXPECT_EQ(isotherm(root, w), kTrue);
  EXPECT_EQ(noniso(root, w, 0.0), kFalse);
  EXPECT_EQ(isheating(root, w, 0.0), kFalse);
  EXPECT_EQ(laststge(root, 0.0, w), kFalse);
  double t = 3.0;
  nexttab(root, t, w);
  EXPECT_EQ(t, 1000.0);
  double dt = 5000.0;
  dtcool(root, 400.0, w, 0.0, dt);
  EXPECT_EQ(dt, 600.0);
  // Equal temperatures throughout are isothermal too.
  table({0.0, 5.0, 9.0}, {900.0, 900.0, 900.0});
  EXPECT_EQ(isotherm(root, w), kTrue);
}

TEST_F(HeatTreatment, CoolingRateTableAndStepsWithoutPrecipitation) {
  cond()[pcond::kCctStartTemperature] = 1200.0;
  cond()[pcond::kCctEndTemperature] = 800.0;
  cond()[nth(pcond::kFirstCoolingRate, 2)] = 4.0;
  updattab(root, 2, w);
  EXPECT_EQ(double(cond()[pcond::kEndTime]), 100.0);
  EXPECT_EQ(cond()[pcond::kFinishedCount], 2);
  double t = 0.0, teq = 0.0, temperature = 1200.0;
  updatetemp(root, state(1), t, teq, temperature, w);
  EXPECT_EQ(t, 0.25);
  EXPECT_EQ(teq, 1200.0);
  EXPECT_EQ(temperature, 1199.0);
  EXPECT_EQ(double(cond()[pcond::kTemperature]), 1199.0);
  EXPECT_EQ(double(start()[ptime::kTime]), 0.25);
  EXPECT_EQ(double(start()[ptime::kStep]), 0.25);
}

TEST_F(HeatTreatment, EquilibriumDueAndParticles) {
  cond()[pcond::kAcceptedSteps] = 0;
  cond()[pcond::kTemperature] = 900.0;
  EXPECT_EQ(needeq(root, w, 900.0), kTrue);
  cond()[pcond::kAcceptedSteps] = 3;
  EXPECT_EQ(needeq(root, w, 900.4), kFalse);
  EXPECT_EQ(needeq(root, w, 900.6), kTrue);
  // Only the first two class-state records (two precipitates) are looked
  // at: particles in the third class count for nothing.
  const auto first_size_class = [&](i64 k) {
    return SizeClassView(w, StateView(w, state(k))[pstate::kFirstSizeClass]);
  };
  first_size_class(3)[psize::kParticles] = 5.0;
  EXPECT_EQ(existpar(root, state(1), w), kFalse);
  first_size_class(2)[psize::kParticles] = 5.0;
  EXPECT_EQ(existpar(root, state(1), w), kTrue);
}

TEST_F(HeatTreatment, Multipliers) {
  struct Case {
    double x, expected;
  };
  for (const Case c : {Case{0.05, 100.0}, Case{0.5, 10.0}, Case{1.0, 10.0}, Case{-1.0, 1e5},
                       Case{0.0, 1e5}, Case{0.001, 1e4}}) {
    EXPECT_EQ(getmultipl(c.x), c.expected) << c.x;
  }
}

TEST_F(HeatTreatment, AttachmentRateIntegral) {
  const StateView s(w, state(1));
  const ClassView k(w, s[pstate::kClass]);
  s[pstate::kAttachmentRate] = 3.0;
  start()[ptime::kTime] = 42.0;
  k[pclass::kAttachmentIntegral] = 0.7;
  forbdt(state(1), w, 0.1);
  EXPECT_DOUBLE_EQ(double(k[pclass::kAttachmentIntegral]), 1.0);
  bacbdt(state(1), w, 0.1);
  EXPECT_DOUBLE_EQ(double(k[pclass::kAttachmentIntegral]), 0.7);
  clrbdt(state(1), w);
  EXPECT_EQ(double(k[pclass::kAttachmentIntegral]), 0.0);
  EXPECT_EQ(double(k[pclass::kAttachmentReset]), 42.0);

  // calcbdt: every class forward by its step; in a cooling segment with no
  // particles every integral is reset afterwards.
  start()[ptime::kStep] = 2.0;
  for (i64 i = 1; i <= 3; ++i) StateView(w, state(i))[pstate::kAttachmentRate] = 1.0;
  calcbdt(root, state(1), 5.0, w);
  EXPECT_EQ(double(ClassView(w, class_record(3))[pclass::kAttachmentIntegral]), 2.0);
  table({0.0, 10.0}, {1000.0, 900.0});
  calcbdt(root, state(1), 5.0, w);
  EXPECT_EQ(double(ClassView(w, class_record(3))[pclass::kAttachmentIntegral]), 0.0);
  // With particles only classes that hardly nucleate are reset: the rate
  // per site times the sites of the class's kind in its time record.
  SizeClassView(w, StateView(w, state(1))[pstate::kFirstSizeClass])[psize::kParticles] = 1.0;
  start()[ptime::sites(0)] = 1e20;
  StateView(w, state(2))[pstate::kRatePerSite] = 1e-20;  // 1: nucleates
  calcbdt(root, state(1), 5.0, w);
  EXPECT_EQ(double(ClassView(w, class_record(1))[pclass::kAttachmentIntegral]), 0.0);
  EXPECT_EQ(double(ClassView(w, class_record(2))[pclass::kAttachmentIntegral]), 2.0);
  EXPECT_EQ(bigjs(state(2), w), 1.0);
}

TEST_F(HeatTreatment, SiteNumbersByKind) {
  const ClassView k(w, class_record(1));
  for (i64 kind = 0; kind <= 5; ++kind) start()[ptime::sites(kind)] = 10.0 + static_cast<double>(kind);
  PrecipitateView(w, precipitate(1))[pprec::kSitesKind6] = 99.0;
  for (i64 kind = 0; kind <= 5; ++kind) {
    k[pclass::kSiteKind] = kind;
    EXPECT_EQ(getsn(k.address(), start().address(), w), 10.0 + static_cast<double>(kind));
  }
  k[pclass::kSiteKind] = 6;
  EXPECT_EQ(getsn(k.address(), start().address(), w), 99.0);
  k[pclass::kSiteKind] = 7;
  EXPECT_EQ(getsn(k.address(), start().address(), w), 0.0);
}

}  // namespace
}  // namespace vn::testing
