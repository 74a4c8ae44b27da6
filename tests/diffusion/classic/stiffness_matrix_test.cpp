// The region integrator's diffusion operator on the one-region couple's
// phase, with a phase definition whose answer depends on the composition:
// averaged neighbouring matrices for a phase whose composition varies, each
// point's own matrix where averaging is switched off, one matrix at the
// region's mean composition in trial mode, and no thermal term for an
// isothermal temperature.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "database/mobility_parameters.hpp"
#include "diffusion/classic/one_region_fixture.hpp"
#include "diffusion/classic/phase_definition_double.hpp"

namespace vn::testing {
namespace {

constexpr i64 kPoints = 4;
constexpr double kStep = 1e-6;

class StiffnessMatrix : public OneRegionRun {
 protected:
  void SetUp() override {
    OneRegionRun::SetUp();
    if (HasFatalFailure()) return;
    word(mainrec::kCurrentPhase) = lap_;
    // D = 1e-14 below u = 0.25, 1e-12 above; in trial mode D grows with u.
    phase_definition_reaction() = [this](i64, i64 n, const double* u, i64, double* g, double* c) {
      reserr();
      const double d = trial_ ? 1e-14 * (1.0 + 10.0 * u[0]) : (u[0] < 0.25 ? 1e-14 : 1e-12);
      for (i64 k = 0; k < n * n; ++k) g[k] = 0.0;
      g[0] = d;
      c[0] = 1.0;
    };
  }
  void TearDown() override {
    phase_definition_reaction() = nullptr;
    veltst.trial = 0;
    OneRegionRun::TearDown();
  }
  // K and KT (KT filled with 7 before) of the profile u on the grid 0, 1,
  // 2, 3 um, planar, in the region's phase.
  void assemble(const std::vector<double>& u) {
    std::vector<double> x(kPoints), w(kPoints, 1.0), h(kPoints, kStep), work(kPoints);
    for (i64 j = 0; j < kPoints; ++j) x[static_cast<std::size_t>(j)] = kStep * static_cast<double>(j);
    k_.assign(2 * kPoints, -1.0);
    kt_.assign(2 * kPoints, 7.0);
    double fvec = 0, dbar = 0, dprev = 0, dnext = 0, uprev = 0, unext = 0, a = 0, lkt = 0;
    const double scale = 1.0;
    i64 phase = 0;
    stfmat(k_.data(), kt_.data(), x.data(), 0.0, u.data(), work.data(), &fvec, &dbar, &dprev, &dnext,
           &uprev, &unext, &a, w.data(), h.data(), 1, kPoints, &scale, &lkt, cell_, links_[0], phase,
           rez(), iw(), p3());
    EXPECT_EQ(phase, lap_);
    EXPECT_EQ(fel1.code, 0) << message();
  }
  // The coupling K(j, 2) that element (j, j + 1) carries, from the two
  // matrices in use at its points.
  static double element(double dj, double dj1) { return (dj + dj1) / (2.0 * kStep); }
  void expect_elements(const std::vector<double>& d) const {
    for (i64 j = 1; j < kPoints; ++j) {
      const double e = element(d[static_cast<std::size_t>(j - 1)], d[static_cast<std::size_t>(j)]);
      EXPECT_NEAR(k_[band_at(j, 2, 1, 1, kPoints, 1)], e, 1e-12 * e) << j;
    }
    EXPECT_EQ(k_[band_at(kPoints, 2, 1, 1, kPoints, 1)], 0.0);
    // Rows sum to 0: a uniform profile does not diffuse.
    for (i64 j = 1; j <= kPoints; ++j) {
      double s = k_[band_at(j, 1, 1, 1, kPoints, 1)];
      if (j > 1) s += k_[band_at(j - 1, 2, 1, 1, kPoints, 1)];
      if (j < kPoints) s += k_[band_at(j, 2, 1, 1, kPoints, 1)];
      EXPECT_NEAR(s, 0.0, 1e-9 * element(1e-12, 1e-12)) << j;
    }
    // Isothermal: the thermal matrix is not touched.
    EXPECT_EQ(kt_, std::vector<double>(2 * kPoints, 7.0));
  }

  std::vector<double> k_, kt_;
  bool trial_ = false;
};

TEST_F(StiffnessMatrix, AVaryingCompositionAveragesTheNeighbouringMatrices) {
  assemble({0.1, 0.1, 0.3, 0.3});
  // Point means: two points at the ends, three inside, geometric where
  // all are positive.
  expect_elements({1e-14, std::pow(10.0, -40.0 / 3.0), std::pow(10.0, -38.0 / 3.0), 1e-12});
}

TEST_F(StiffnessMatrix, WithoutAveragingEachPointUsesItsOwnMatrix) {
  i64 ldd = 0;
  ASSERT_TRUE(dfddph(iw()[lap_ + phrec::kPhase], ldd, rez()));
  const i64 saved = rez()[ldd + mobrec::kOrdering];
  rez()[ldd + mobrec::kOrdering] = 1;
  assemble({0.1, 0.1, 0.3, 0.3});
  rez()[ldd + mobrec::kOrdering] = saved;
  expect_elements({1e-14, 1e-14, 1e-12, 1e-12});
}

TEST_F(StiffnessMatrix, TrialModeUsesOneMatrixAtTheRegionsMeanComposition) {
  trial_ = true;
  veltst.trial = kSwitchSet;
  assemble({0.1, 0.1, 0.3, 0.3});
  // The trapezoid mean of the profile over [0, 3 um] is 0.2.
  EXPECT_NEAR(veltst.averages[0], 0.2, 1e-15);
  const double d = 1e-14 * (1.0 + 10.0 * 0.2);
  expect_elements({d, d, d, d});
}

// The grid handed to the integrator is absolute (the region's lower end is
// in every coordinate), so a temperature that depends on the position is
// read at X(j) itself, even for a region that does not start at 0.
TEST_F(StiffnessMatrix, TheThermalTermReadsTheTemperatureAtTheAbsolutePosition) {
  const Ws w = iw();
  // The fixture's "T" function heads the function chain.
  const i64 f = w[dws::kFunctions];
  ASSERT_GT(f, 0);
  std::string line = fixed_width("0 1000+1E5*X; * N", 80);
  i64 pos = 0;
  dprmp6("T", line, pos, f + funcrec::kFirstRange, w);
  ASSERT_EQ(fel1.code, 0) << message();
  storr(links_[0] + linkrec::kPosition, w, 1e-3);

  std::vector<double> x(kPoints), e(2 * kPoints, 0.0), u(kPoints, 0.0), rhs(kPoints, -1.0);
  std::vector<double> kt(2 * kPoints, 0.0);
  for (i64 j = 1; j <= kPoints; ++j) {
    x[static_cast<std::size_t>(j - 1)] = 1e-3 + kStep * static_cast<double>(j - 1);
    kt[band_at(j, 1, 1, 1, kPoints, 1)] = 1.0;
  }
  bndmlk(e.data(), u.data(), rhs.data(), kPoints, 1, kPoints, kt.data(), x.data(), 0.0, links_[0],
         w, false);
  for (i64 j = 1; j <= kPoints; ++j) {
    const double t = 1000.0 + 1e5 * x[static_cast<std::size_t>(j - 1)];
    EXPECT_NEAR(rhs[static_cast<std::size_t>(j - 1)], 2.0 * t, 1e-9) << j;
  }
}

}  // namespace
}  // namespace vn::testing
