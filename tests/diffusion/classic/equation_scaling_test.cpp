// The scaling of the interface equations and the fold of a solution into
// the stored values, on unknown records built in the one-region set-up.
// The residual comes from the double of residual_double: a linear function
// of the unknowns whose slopes the test chose, so every scale is a power
// of ten worked out here.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "database/component_queries.hpp"
#include "diffusion/classic/equation_scaling.hpp"
#include "diffusion/interface/unknown_layout.hpp"
#include "diffusion/classic/one_region_fixture.hpp"
#include "diffusion/classic/residual_double.hpp"

namespace vn::testing {
namespace {

class EquationScaling : public OneRegionRun {
 protected:
  void TearDown() override {
    residual_reaction() = nullptr;
    OneRegionRun::TearDown();
  }

  // n records of the given kind chained from main-record word `head`
  // (and word 12 when that is another word), X indices 1..n.
  std::vector<i64> records(i64 n, i64 kind, i64 head) {
    std::vector<i64> out;
    for (i64 k = 1; k <= n; ++k) {
      const i64 r = take(unkrec::kWords);
      iw()[r + unkrec::kKind] = kind;
      iw()[r + (kind == unkrec::kVelocity ? unkrec::kVelocityIndex : unkrec::kIndex)] = k;
      storr(r + unkrec::kScale, iw(), 1.0);
      if (!out.empty()) iw()[out.back() + 1] = r;
      out.push_back(r);
    }
    word(head) = out.front();
    if (head != mainrec::kInterfaces) word(mainrec::kInterfaces) = out.front();
    return out;
  }
  double scale(i64 k) const { return loadr(word(mainrec::kScaleFactors) + 1 + k, iw()); }

  // F_i = b_i + a_i (x_i - 1).
  void linear(std::vector<double> a, std::vector<double> b) {
    residual_reaction() = [a, b](i64 n, const double* x, double* fvec) {
      for (i64 i = 0; i < n; ++i) {
        const auto k = static_cast<std::size_t>(i);
        fvec[i] = b[k] + a[k] * (x[i] - 1.0);
      }
    };
  }

  void run_dcsfbqx(std::vector<double>& x, bool first) {
    std::vector<double> fres(x.size(), 0.0);
    std::vector<double> flux(80, 0.0);
    dcsfbqx(static_cast<i64>(x.size()), x.data(), fres.data(), first, iw(), p3(), ws2(), rez(),
            a_.data(), flux.data(), b_.data(), static_cast<i64>(w_.size()), w_.data());
  }
};

// Every equation's scale is the power of ten of 100·|ΔF|/H, at least
// |AMIN| (an unchanged residual gives the floor), at most 1 on a first
// solve; beyond 100 equations every one is scaled; X ends at 1.
TEST_F(EquationScaling, ScalesFromOnePerturbation) {
  constexpr i64 n = 150;
  set_real(mainrec::kSolverStep, 1e-2);
  set_real(mainrec::kFluxScaling, -1e-5);
  const double slopes[] = {3.2e-6, 25.0, 0.0, 7e-3};
  std::vector<double> a, b;
  for (i64 i = 0; i < n; ++i) {
    a.push_back(slopes[i % 4]);
    b.push_back(0.5);
  }
  for (const bool first : {true, false}) {
    SCOPED_TRACE(first ? "first solve" : "later solve");
    linear(a, b);
    std::vector<double> x(n, 1.0);
    run_dcsfbqx(x, first);
    ASSERT_EQ(fel1.code, 0) << message();
    ASSERT_EQ(iw()[word(mainrec::kScaleFactors) + 1], n);
    for (i64 i = 0; i < n; ++i) {
      // 100·|a|: 3.2e-4 -> 1e-3, 2500 -> 1000, 0 -> the floor, 0.7 -> 1.
      const double expected[] = {1e-3, first ? 1.0 : 1000.0, 1e-5, 1.0};
      EXPECT_NEAR(scale(i + 1), expected[i % 4], 1e-9 * expected[i % 4]) << "equation " << i + 1;
      EXPECT_EQ(x[static_cast<std::size_t>(i)], 1.0);
    }
  }
}

// A failing evaluation is reported under the scaling's name; a flux
// failure is cleared and the scaling goes on.
TEST_F(EquationScaling, FailingEvaluation) {
  set_real(mainrec::kSolverStep, 1e-2);
  set_real(mainrec::kFluxScaling, 1e-6);
  std::vector<double> x(2, 1.0);
  residual_reaction() = [](i64, const double*, double* fvec) {
    fvec[0] = fvec[1] = 0.0;
    st2err(1990, "F     ", "INTERFACE EQUILIBRIUM FAILED");
  };
  run_dcsfbqx(x, true);
  EXPECT_EQ(fel1.code, 1234);
  EXPECT_EQ(fel2.name, "DCSFBQ");
  EXPECT_EQ(message(), "ERROR EVALUTING FUNCTION");
  reserr();

  residual_reaction() = [](i64, const double* xv, double* fvec) {
    fvec[0] = 2.0 * (xv[0] - 1.0);
    fvec[1] = 0.0;
    st2err(9876, "F     ", "ERROR DETERMINING FLUXES");
  };
  run_dcsfbqx(x, true);
  EXPECT_EQ(fel1.code, 0) << message();
  EXPECT_NEAR(scale(1), 1.0, 1e-12);   // 100·2 -> 100, at most 1
  EXPECT_NEAR(scale(2), 1e-6, 1e-18);  // unchanged: the floor
}

// The boundary-activity equations: one unknown perturbed at a time, the
// divisor p(10·|ΔF|/H), 1e-36 for an unchanged residual.
TEST_F(EquationScaling, BoundaryActivityDivisors) {
  set_real(mainrec::kSolverStep, 1e-2);
  const std::vector<i64> r = records(2, unkrec::kBoundaryActivity, mainrec::kType7Potentials);
  linear({4.0, 0.0}, {1.0, 1.0});
  std::vector<double> x(2, 1.0), fres(2, 0.0), flux(80, 0.0);
  dcsfab(2, x.data(), fres.data(), iw(), p3(), ws2(), rez(), a_.data(), flux.data(), b_.data(),
         static_cast<i64>(w_.size()), w_.data());
  ASSERT_EQ(fel1.code, 0) << message();
  EXPECT_NEAR(loadr(r[0] + unkrec::kScale, iw()), 10.0, 1e-12);  // 10·4 -> 10
  EXPECT_EQ(loadr(r[1] + unkrec::kScale, iw()), 1e-36);
  EXPECT_EQ(x, std::vector<double>(2, 1.0));
}

// The cell-boundary equations: without outer-end fluxes the divisor is
// the larger of 100^g·1e-4·1e-34 and 0.01·AMIN; the reference element is
// the dependent element of the last region (A).
TEST_F(EquationScaling, CellBoundaryDivisorFloor) {
  set_real(mainrec::kSolverStep, 1e-2);
  const std::vector<i64> r = records(1, unkrec::kCellBoundary, mainrec::kRightPotentials);
  linear({0.0}, {1.0});
  struct Case {
    i64 geometry;
    double amin, expected;
  };
  for (const Case c : {Case{0, 1e-30, 1e-32}, Case{0, 0.0, 1e-38}, Case{2, 0.0, 1e-34}}) {
    iw()[dws::kGeometry] = c.geometry;
    set_real(mainrec::kFluxScaling, c.amin);
    std::vector<double> x(1, 1.0), fres(1, 0.0), flux(80, 0.0);
    dcsfcf(1, x.data(), fres.data(), iw(), p3(), ws2(), rez(), a_.data(), flux.data(), b_.data(),
           static_cast<i64>(w_.size()), w_.data());
    ASSERT_EQ(fel1.code, 0) << message();
    EXPECT_NEAR(loadr(r[0] + unkrec::kScale, iw()), c.expected, 1e-6 * c.expected)
        << "geometry " << c.geometry << " AMIN " << c.amin;
    EXPECT_EQ(x[0], 1.0);
  }
  iw()[dws::kGeometry] = 0;
  i64 a = 0;
  ASSERT_FALSE(dcma2("A", a, rez()));
  EXPECT_EQ(word(mainrec::kReferenceElement), a);
}

// The fold of a solution: potentials (and activities, squared) by
// 1 + (X - 1)/100 with their saved entries, small velocities carried at
// scale |AMIN|, the temperature scale kept between 0.2 and 100.
TEST_F(EquationScaling, FoldIntoStoredValues) {
  const Ws w = iw();
  // Saved start values: one potential entry of cell 1, boundary 2, and one
  // velocity entry of the same interface.
  const i64 saved = take(startrec::kWords);
  w[lts_ + tsrec::kStartValues] = saved;
  const i64 pe = add_potential_start(w, saved, 0.0, 0, 1, 2);
  const i64 ve = add_interface_start(w, saved, 0.0, 1, 2);

  for (const i64 activity : {0, 1}) {
    SCOPED_TRACE(activity ? "activities" : "potentials");
    word(mainrec::kUnknownKind) = activity;
    set_real(mainrec::kFluxScaling, -1e-6);
    const i64 v = take(unkrec::kWords);
    w[v + unkrec::kKind] = unkrec::kVelocity;
    w[v + unkrec::kVelocityIndex] = 1;
    storr(v + unkrec::kScale, w, 1e-7);
    w[v + unkrec::kRightRegion] = links_[1];
    w[links_[1] + linkrec::kBoundary] = 2;
    w[v + unkrec::kSavedCell] = 1;
    w[v + unkrec::kSavedBoundary] = 2;
    const i64 p = take(unkrec::kWords);
    w[v + unkrec::kNext] = p;
    w[p + unkrec::kKind] = unkrec::kPotential;
    w[p + unkrec::kIndex] = 2;
    w[p + unkrec::kElement] = 5;
    w[p + unkrec::kVelocityRecord] = v;
    w[p + unkrec::kCell] = 1;
    storr(p + unkrec::kValue, w, -2000.0);
    word(mainrec::kInterfaces) = v;
    word(mainrec::kInnerPotentials) = p;
    word(mainrec::kRightPotentials) = 0;
    word(mainrec::kType7Potentials) = 0;
    word(mainrec::kTemperatureUnknown) = 0;
    w[pe + potstart::kElement] = 0;

    std::vector<double> x = {5.0, 1.5};  // velocity 5e-7 <= |AMIN|
    drescl(x.data(), w);
    const double g = activity ? 1.005 * 1.005 : 1.005;
    EXPECT_NEAR(loadr(p + unkrec::kValue, w), -2000.0 * g, 1e-9);
    EXPECT_NEAR(loadr(pe + potstart::kValue, w), -2000.0 * g, 1e-9);
    EXPECT_EQ(w[pe + 4], 5);
    EXPECT_EQ(x[1], 1.0);
    EXPECT_NEAR(loadr(v + unkrec::kScale, w), 1e-6, 1e-18);
    EXPECT_NEAR(x[0], 0.5, 1e-12);
    EXPECT_NEAR(loadr(ve + ifstart::kVelocity, w), 5e-7, 1e-18);

    // With AMIN > 0 the scale becomes the velocity.
    set_real(mainrec::kFluxScaling, 1e-6);
    storr(v + unkrec::kScale, w, 1e-7);
    x = {5.0, 1.0};
    drescl(x.data(), w);
    EXPECT_NEAR(loadr(v + unkrec::kScale, w), 5e-7, 1e-18);
    EXPECT_EQ(x[0], 1.0);
  }

  // The temperature scale.
  const i64 t = take(unkrec::kWords);
  w[t + unkrec::kKind] = unkrec::kTemperature;
  w[t + unkrec::kIndex] = 1;
  word(mainrec::kInterfaces) = t;
  word(mainrec::kInnerPotentials) = 0;
  word(mainrec::kTemperatureUnknown) = t;
  word(mainrec::kTemperatureSource) = 1;
  struct Case {
    double s, x, expected;
  };
  for (const Case c : {Case{0.05, 1.0, 0.2}, Case{500.0, 1.0, 100.0}, Case{-3.0, 1.0, -0.2},
                       Case{-3.0, -1.0, 0.2}}) {
    set_real(mainrec::kTemperatureStep, c.s);
    std::vector<double> x = {c.x};
    drescl(x.data(), w);
    EXPECT_NEAR(real(mainrec::kTemperatureStep), c.expected, 1e-12) << c.s << " " << c.x;
    EXPECT_EQ(x[0], 1.0);
  }
  word(mainrec::kTemperatureSource) = 0;
}

}  // namespace
}  // namespace vn::testing
