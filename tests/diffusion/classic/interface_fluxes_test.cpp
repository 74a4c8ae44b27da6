// What one side of a moving interface gives to the flux balance (the side
// values) and the end fluxes the balance reads (the flux correction), on
// the one-region ALPHA couple: A is the dependent element, B independent,
// the stored u(B) is 0.1 at the lower end and 0.3 at the upper one.
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "database/mobility_parameters.hpp"
#include "database/database.hpp"
#include "diffusion/classic/classic_step_services.hpp"
#include "database/constitution_cache.hpp"
#include "diffusion/data/diffusion_data_lookup.hpp"
#include "diffusion/classic/flux_correction.hpp"
#include "diffusion/data/interface_side_values.hpp"
#include "diffusion/interface/unknown_layout.hpp"
#include "diffusion/classic/one_region_fixture.hpp"
#include "rez/data/iterators.hpp"

namespace vn::testing {
namespace {

class InterfaceFluxes : public OneRegionRun {
 protected:
  void SetUp() override {
    OneRegionRun::SetUp();
    if (HasFatalFailure()) return;
    define_equilibria();
    if (HasFatalFailure()) return;
    const std::vector<double> x;
    const i64 unknowns = dcaleq(lts_, 0.0, x, iw(), p3(), ws2(), rez(), u_.data(), y_.data());
    ASSERT_EQ(fel1.code, 0) << message();
    ASSERT_EQ(unknowns, kRegionPoints);
    ASSERT_EQ(word(mainrec::kGridUnknowns), kRegionPoints);
    for (i64 e = iw()[lap_ + phrec::kElements]; e > 0; e = iw()[e + 1]) {
      if (iw()[e + elrec::kRole] == 1) b_ = e;
      if (iw()[e + elrec::kRole] == 0) a_el_ = e;
    }
    ASSERT_GT(b_, 0);
    ASSERT_GT(a_el_, 0);
  }
  void TearDown() override {
    word(mainrec::kInterfaces) = 0;
    OneRegionRun::TearDown();
  }

  // CEX / FEX entry of an element: the elements of the REZ list in order,
  // the vacancy element left out.
  static i64 entry_of(i64 element) {
    const i64 header = lgwvok(rez());
    const i64 vac = header > 0 ? rez()[header + ddr::kVacancyElement] : kMissingInt;
    i64 c = 0;
    i64 e = 0;
    for (ffel(e, rez()); e != kMissingInt; fnel(e, rez())) {
      if (e == vac) continue;
      if (e == element) return c;
      ++c;
    }
    return -1;
  }
  i64 element(i64 record) const { return iw()[record + elrec::kElement]; }
  double cex_of(const std::array<double, 80>& v, i64 record) const {
    return v[static_cast<std::size_t>(entry_of(element(record)))];
  }
  // The block of B in the composition vector, 1-based start.
  i64 block() const { return iw()[b_ + elrec::kUnknowns]; }
  double& u_at(i64 j) { return u_[static_cast<std::size_t>(j - 1)]; }

  // One velocity unknown, x(1) times the scale 1, for the lower (link 0)
  // or upper (link 1) boundary of the region.
  void boundary_velocity(int link = 0) {
    const i64 r = take(unkrec::kWords);
    iw()[r + unkrec::kVelocityIndex] = 1;
    storr(r + unkrec::kScale, iw(), 1.0);
    iw()[r + unkrec::kKind] = unkrec::kVelocity;
    iw()[r + unkrec::kVelocityRecord] = r;
    iw()[r + unkrec::kRightRegion] = links_[link];
    iw()[r + unkrec::kCell] = 1;
    word(mainrec::kInterfaces) = r;
  }
  void set_fluxes(i64 record, double lower, double upper) {
    storr(record + elrec::kLowerFlux, iw(), lower);
    storr(record + elrec::kUpperFlux, iw(), upper);
  }
  double flux(i64 record, i64 w) const { return loadr(record + w, iw()); }

  i64 b_ = 0, a_el_ = 0;
  std::vector<double> u_ = std::vector<double>(4 * 2000, 0.0);
  std::vector<double> y_ = std::vector<double>(2000, 0.0);
  std::vector<double> w_ = std::vector<double>(4000, 0.0);
};

// ------------------------------------------------------------------ sides

TEST_F(InterfaceFluxes, ARestingOrGrowingSideGivesItsInterfaceValuesAndFluxes) {
  storr(b_ + elrec::kLeftU, iw(), 0.25);
  storr(b_ + elrec::kRightU, iw(), 0.4);
  storr(b_ + elrec::kLowerFixedFlux, iw(), 3e-9);
  storr(b_ + elrec::kUpperFixedFlux, iw(), -5e-9);
  storr(a_el_ + elrec::kLowerFixedFlux, iw(), -3e-9);
  storr(a_el_ + elrec::kUpperFixedFlux, iw(), 5e-9);
  struct Case {
    bool right;
    double v;
    double ub;
    double fb;
  };
  // Growing: the right region grows when the interface moves left, the
  // left region when it moves right.
  for (const Case& c : {Case{true, 0.0, 0.25, 3e-9}, Case{false, 0.0, 0.4, -5e-9},
                        Case{true, -1e-9, 0.25, 3e-9}, Case{false, 1e-9, 0.4, -5e-9}}) {
    std::array<double, 80> cex{}, fex{};
    cex.fill(7.0);
    fex.fill(7.0);
    (c.right ? dgtbcr : dgtbcl)(links_[0], c.v, 10.0, u_.data(), w_.data(), cex.data(), fex.data(),
                                iw(), p3(), rez(), ws2());
    ASSERT_EQ(fel1.code, 0) << message();
    EXPECT_NEAR(cex_of(cex, b_), c.ub, 1e-12) << c.right << " " << c.v;
    EXPECT_NEAR(cex_of(cex, a_el_), 1.0 - c.ub, 1e-12);
    EXPECT_DOUBLE_EQ(cex_of(fex, b_), c.fb);
    EXPECT_DOUBLE_EQ(cex_of(fex, a_el_), -c.fb);
  }
}

TEST_F(InterfaceFluxes, AConsumedSideGivesTheMeanOfTheSweptZone) {
  // Planar: the mean of the straight line between the trial end value and
  // the stored one (0.1 at the lower end, 0.3 at the upper end).
  u_at(block()) = 0.14;
  u_at(block() + kRegionPoints - 1) = 0.34;
  const double dt = 1.0;
  struct Case {
    bool right;
    double v;
    double mean;
  };
  for (const Case& c : {Case{true, 1e-6, 0.12}, Case{false, -1e-6, 0.32},
                        // Moving past the region's far end: clipped.
                        Case{true, 1.0, 0.12}}) {
    std::array<double, 80> cex{}, fex{};
    (c.right ? dgtbcr : dgtbcl)(links_[0], c.v, dt, u_.data(), w_.data(), cex.data(), fex.data(),
                                iw(), p3(), rez(), ws2());
    ASSERT_EQ(fel1.code, 0) << message();
    EXPECT_NEAR(cex_of(cex, b_), c.mean, 1e-12) << c.right;
    EXPECT_NEAR(cex_of(cex, a_el_), 1.0 - c.mean, 1e-12);
  }
}

TEST_F(InterfaceFluxes, ADiffusionNoneSideGivesItsStoredCompositionAndNoFlux) {
  i64 ldd = 0;
  const i64 iph = iw()[lap_ + phrec::kPhase];
  ASSERT_TRUE(dfddph(iph, ldd, rez()));
  const i64 type = rez()[ldd + mobrec::kType];
  rez()[ldd + mobrec::kType] = mobtype::kNone;
  storr(b_ + elrec::kLowerFixedFlux, iw(), 3e-9);
  storr(b_ + elrec::kLeftU, iw(), 0.25);
  // Moving into the region or away from it: the same.
  for (const double v : {1e-6, -1e-6}) {
    std::array<double, 80> cex{}, fex{};
    fex.fill(7.0);
    dgtbcr(links_[0], v, 1.0, u_.data(), w_.data(), cex.data(), fex.data(), iw(), p3(), rez(),
           ws2());
    EXPECT_EQ(fel1.code, 0) << message();
    EXPECT_EQ(cex_of(fex, b_), 0.0);
    EXPECT_EQ(cex_of(fex, a_el_), 0.0);
    EXPECT_NEAR(cex_of(cex, b_), 0.1, 1e-12);
    EXPECT_NEAR(cex_of(cex, a_el_), 0.9, 1e-12);
  }
  rez()[ldd + mobrec::kType] = type;
}

TEST_F(InterfaceFluxes, ASideWithoutARegionRecordIsAnErrorThatLeavesTheOutputs) {
  std::array<double, 80> cex{}, fex{};
  cex.fill(7.0);
  fex.fill(8.0);
  dgtbcr(0, 0.0, 1.0, u_.data(), w_.data(), cex.data(), fex.data(), iw(), p3(), rez(), ws2());
  EXPECT_EQ(fel1.code, 1234);
  EXPECT_EQ(fel2.name, "DGTBCR");
  EXPECT_EQ(std::string(fel2.message.substr(0, 22)), "no pointer to phase L ");
  for (const double c : cex) EXPECT_EQ(c, 7.0);
  for (const double f : fex) EXPECT_EQ(f, 8.0);
  reserr();
  // The closing record of the cell has no region.
  dgtbcl(links_[1], 0.0, 1.0, u_.data(), w_.data(), cex.data(), fex.data(), iw(), p3(), rez(),
         ws2());
  EXPECT_EQ(fel1.code, 1234);
  EXPECT_EQ(message(), "no pointer to phase");
  for (const double c : cex) EXPECT_EQ(c, 7.0);
  reserr();
}

TEST_F(InterfaceFluxes, EndAveragesInTheirThreeLayouts) {
  const i64 eb = element(b_), ea = element(a_el_);
  const i64 kb = iw()[b_ + elrec::kRunning];
  std::array<double, 81> c{}, f{}, g{};
  dctauc(region_, 1, c.data(), iw(), p3(), rez());
  dctauf(region_, kRegionPoints, f.data(), iw(), p3(), rez());
  dctaug(region_, kRegionPoints, g.data(), iw(), p3(), rez());
  ASSERT_EQ(fel1.code, 0) << message();
  // One phase of volume fraction 1: its own u-fractions.
  EXPECT_NEAR(c[static_cast<std::size_t>(eb - 1)], 0.1, 1e-12);
  EXPECT_NEAR(c[static_cast<std::size_t>(ea - 1)], 0.9, 1e-12);
  EXPECT_NEAR(f[static_cast<std::size_t>(eb)], 0.3, 1e-12);
  EXPECT_NEAR(g[static_cast<std::size_t>(kb - 1)], 0.3, 1e-12);

  // Completion with the dependent element.
  std::array<double, 81> in{}, out{};
  in[static_cast<std::size_t>(eb)] = 0.35;
  dcaauf(region_, in.data(), out.data(), iw(), rez());
  EXPECT_DOUBLE_EQ(out[static_cast<std::size_t>(eb)], 0.35);
  EXPECT_DOUBLE_EQ(out[static_cast<std::size_t>(ea)], 0.65);

  // Without a current time step: a silent error, the output kept.
  word(mainrec::kCurrentTimeStep) = 0;
  c.fill(5.0);
  dctauc(region_, 1, c.data(), iw(), p3(), rez());
  EXPECT_EQ(fel1.code, 1234);
  EXPECT_EQ(message(), " NO TIMESTEP");
  EXPECT_EQ(c[0], 5.0);
  reserr();
  word(mainrec::kCurrentTimeStep) = lts_;
}

// -------------------------------------------------------- flux correction

TEST_F(InterfaceFluxes, ResidualFluxesOfRestingBoundariesAreTheStepsOwn) {
  // No velocity unknown: both ends rest.
  set_fluxes(b_, 2e-9, -4e-9);
  set_fluxes(a_el_, 99.0, 99.0);
  std::vector<double> x(1, 0.0);
  dcdepf(lts_, w_.data(), x.data(), 1.0, u_.data(), iw(), p3(), rez());
  ASSERT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(flux(b_, elrec::kLowerFixedFlux), 2e-9);
  EXPECT_EQ(flux(b_, elrec::kUpperFixedFlux), -4e-9);
  EXPECT_EQ(flux(a_el_, elrec::kLowerFixedFlux), -2e-9);
  EXPECT_EQ(flux(a_el_, elrec::kUpperFixedFlux), 4e-9);
}

TEST_F(InterfaceFluxes, AMovingEndIsCorrectedByTheAmountItsGridCarries) {
  boundary_velocity();
  set_fluxes(b_, 2e-9, -4e-9);
  // A straight trial profile u(B) = a + b·s over the scaled position s,
  // a the stored lower end value.
  const double a = 0.1, slope = 0.2;
  for (i64 p = 1; p <= kRegionPoints; ++p) {
    u_at(block() + p - 1) = a + slope * position(p) / kRegionWidth;
  }
  const double dt = 10.0, v = 1e-7;
  const double d = v * dt / kRegionWidth;  // the scaled shift of the lower end
  // The lower end is consumed and the upper one rests: the grid moves
  // linearly and the remapped profile is the same straight line over the
  // interior points, while the moved end point keeps its value a. Below
  // the middle the swept strip [0, d], of a·d + slope·d²/2, is lost and
  // the swept zone's two-point profile (a at both ends) gives back a·d;
  // the end value a at d, below the line's a + slope·d, takes
  // slope·d·h/2 more off the first new interval, h its length.
  const double h = (position(2) - position(1)) / kRegionWidth * (1.0 - d);
  const double expected = -(slope * d * d / 2.0 + slope * d * h / 2.0) * kRegionWidth / dt;
  struct Case {
    double factor;
    double v;
    double lower;
  };
  // With the factor 0, or at rest, the step's own flux.
  for (const Case& c : {Case{1.0, v, 2e-9 + expected}, Case{0.0, v, 2e-9}, Case{1.0, 0.0, 2e-9}}) {
    set_real(mainrec::kFluxCorrection, c.factor);
    std::vector<double> x(1, c.v);
    const std::vector<double> before(u_.begin() + block() - 1, u_.begin() + block() - 1 + kRegionPoints);
    dcdepf(lts_, w_.data(), x.data(), dt, u_.data(), iw(), p3(), rez());
    ASSERT_EQ(fel1.code, 0) << message();
    EXPECT_NEAR(flux(b_, elrec::kLowerFixedFlux), c.lower, 1e-9 * std::fabs(expected)) << c.factor << " " << c.v;
    EXPECT_EQ(flux(b_, elrec::kUpperFixedFlux), -4e-9);
    EXPECT_NEAR(flux(a_el_, elrec::kLowerFixedFlux), -c.lower, 1e-9 * std::fabs(expected));
    // The block itself is left; only its copy area is work space.
    EXPECT_EQ(std::vector<double>(u_.begin() + block() - 1, u_.begin() + block() - 1 + kRegionPoints),
              before);
  }
  EXPECT_LT(expected, 0.0) << "the case must move material";
}

TEST_F(InterfaceFluxes, AnUpperEndMovingInIsTheMirrorImage) {
  ASSERT_EQ(iw()[links_[1] + linkrec::kBoundary], iw()[links_[0] + linkrec::kBoundary] + 1);
  boundary_velocity(1);
  set_fluxes(b_, 2e-9, -4e-9);
  // u(B) = 0.3 − slope·(1 − s), 0.3 the stored upper end value.
  const double slope = 0.2;
  for (i64 p = 1; p <= kRegionPoints; ++p) {
    u_at(block() + p - 1) = 0.3 - slope * (1.0 - position(p) / kRegionWidth);
  }
  const double dt = 10.0, v = -1e-7;
  const double d = v * dt / kRegionWidth;
  // The grid shrinks onto the resting lower end; above the middle the
  // strip [1 + d, 1] is lost (0.3·|d| − slope·d²/2) and the swept zone
  // gives back 0.3·|d|; the moved end point keeps 0.3, above the line's
  // 0.3 − slope·|d|, which adds slope·|d|·h/2 over the last new interval
  // h: with the sign of a flux out of the upper end the correction is
  // −slope·(d² + |d|·h)/2 widths.
  const i64 n = kRegionPoints;
  const double h = (position(n) - position(n - 1)) / kRegionWidth * (1.0 + d);
  const double expected = -(slope * d * d / 2.0 + slope * std::fabs(d) * h / 2.0) * kRegionWidth / dt;
  std::vector<double> x(1, v);
  dcdepf(lts_, w_.data(), x.data(), dt, u_.data(), iw(), p3(), rez());
  ASSERT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(flux(b_, elrec::kLowerFixedFlux), 2e-9);
  EXPECT_NEAR(flux(b_, elrec::kUpperFixedFlux), -4e-9 + expected, 1e-9 * std::fabs(expected));
  EXPECT_GT(std::fabs(expected), 1e-12);
}

TEST_F(InterfaceFluxes, AZeroVolumeDependentElementCarriesNoFlux) {
  // Flag the species A as zero-volume in the diffusion data.
  const i64 header = lgwvok(rez());
  ASSERT_GT(header, 0);
  const i64 sp = ispeln(element(a_el_), rez());
  ASSERT_GT(sp, 0);
  const i64 nsp = 20;
  i64 flags = 0;
  dtake(flags, nsp + 2, rez());
  rez()[flags + 1] = nsp;
  rez()[flags + 1 + sp] = 1;
  const i64 kept = rez()[header + ddr::kZeroVolumeSpecies];
  rez()[header + ddr::kZeroVolumeSpecies] = flags;
  ASSERT_TRUE(dczvep(element(a_el_), iw()[lap_ + phrec::kPhase], rez()));

  set_fluxes(b_, 2e-9, -4e-9);
  set_fluxes(a_el_, 99.0, 99.0);
  std::vector<double> x(1, 0.0);
  dcdepf(lts_, w_.data(), x.data(), 1.0, u_.data(), iw(), p3(), rez());
  EXPECT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(flux(a_el_, elrec::kLowerFixedFlux), 0.0);
  EXPECT_EQ(flux(a_el_, elrec::kUpperFixedFlux), 0.0);
  EXPECT_EQ(flux(b_, elrec::kLowerFixedFlux), 2e-9);
  rez()[header + ddr::kZeroVolumeSpecies] = kept;
}

}  // namespace
}  // namespace vn::testing
