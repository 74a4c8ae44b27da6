// The coarsening flux at a cell's upper boundary with the ROVA-3 side
// recorded (scheme_recorder.hpp): three elements A, B, C (C interstitial)
// and two phases P1 (first region) and P2 (second region); the interface
// volume's side u-fractions give the equilibrium's composition.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "common/test_helpers.hpp"
#include "common/unit_capture.hpp"
#include "diffusion/homogenization/grid_fixture.hpp"
#include "diffusion/homogenization/scheme_recorder.hpp"

namespace vn::testing {
namespace {

constexpr i64 kOut = 3499;
constexpr i64 kN = 3;

class Coarsening : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = sgteio;
    set_output_unit(kOut);
    capture_ = std::make_unique<UnitCapture>(kOut);
    reserr();
    scheme_recorder = {};
    Ws iw = g_.iw;
    const i64 sys = g_.s.system;
    iw[sys + hsys::kPairs.word] = 2;
    iw[sys + hsys::kPhaseIndices.word] = ints({4, 5});
    // A and B are substitutional and C is not, so the u-fractions of A and B add up to 1 on each
    // side.
    iw[sys + hsys::kPhaseSets.word] = ints({1, 1});
    iw[sys + hsys::kSubstitutional.word] = ints({1, 1, 0});
    iw[sys + hsys::kElementNames.word] = names({"A", "B", "C"});
    iw[sys + hsys::kPhaseNames.word] = names({"P1", "P2"});
    storr(sys + hsys::kTemperature.word, iw, 1000.0);
    storr(sys + hsys::kPressure.word, iw, 1e5);
    iw[g_.s.root + hroot::kCoarsening.word] = 1;
    // One volume in region 1, the interface volume with region 0, and one in region 2. Tests
    // without an interface overwrite the middle number.
    v_ = g_.chain_of(g_.s.cell, {1, 0, 2});
    const i64 last = v_[2];
    // Three values for one side of the interface, then three for the other. All six add up to 2.4,
    // the divisor of the equilibrium's composition.
    iw[v_[1] + hvol::kInterfaceUFractions.word] = reals({0.6, 0.4, 0.1, 0.5, 0.5, 0.3});
    // The midpoint lies halfway between the last volume's faces at 2e-6 and 3e-6.
    storr(last + hvol::kMidpoint.word, iw, 2.5e-6);
    for (const IntWord<HomVolumeRecord> w :
         {hvol::kPotentials, hvol::kMobilities, hvol::kUFractions}) {
      iw[last + w.word] = reals({0.5, 0.5, 0.1});
    }
    const i64 inner = face(2e-6), outer = face(3e-6);
    iw[inner + hface::kNext.word] = outer;
    iw[last + hvol::kFaces.word] = ints({inner, outer});
    // Each region holds a single phase, P1 in the first and P2 in the second, so the phase on
    // either side of the interface is unambiguous.
    const i64 r1 = region(1, {1, 0}), r2 = region(2, {0, 1});
    iw[r1 + hsubregion::kNext.word] = r2;
    iw[g_.s.cell_grid + hcellgrid::kFirstSubregion.word] = r1;
    iw[g_.s.cell + hcell::kSurfaceEnergyExpression.word] = 1;
    storr(g_.s.cell + hcell::kSurfaceEnergyContribution.word, iw, 1000.0);
  }
  void TearDown() override {
    scheme_recorder = {};
    reserr();
    capture_.reset();
    sgteio = saved_;
  }
  i64 ints(const std::vector<i64>& v) {
    // At least two words are taken even for a list of one, such as a face's single grid point.
    const i64 a = g_.take(std::max<i64>(2, static_cast<i64>(v.size())));
    for (std::size_t i = 0; i < v.size(); ++i) g_.iw[a + static_cast<i64>(i)] = v[i];
    return a;
  }
  i64 reals(const std::vector<double>& v) {
    const i64 a = g_.take(std::max<i64>(2, static_cast<i64>(v.size())));
    for (std::size_t i = 0; i < v.size(); ++i) storr(a + static_cast<i64>(i), g_.iw, v[i]);
    return a;
  }
  i64 names(const std::vector<std::string>& v) {
    const i64 a = g_.take(3 * static_cast<i64>(v.size()));
    for (std::size_t i = 0; i < v.size(); ++i) {
      // Names are padded to 24 characters and fill three words each, so name i starts at word 3i.
      storc(24, g_.iw.at(a + 3 * static_cast<i64>(i)), fixed_width(v[i], 24));
    }
    return a;
  }
  // The position is stored in a grid point of its own, which the face reaches through its list of
  // points.
  i64 face(double z) {
    const i64 f = g_.take(hface::kWords);
    const i64 point = g_.take(hgridpt::kWords);
    storr(point + hgridpt::kCoordinate.word, g_.iw, z);
    g_.iw[f + hface::kGridPoints.word] = ints({point});
    storr(f + hface::kFactorB.word, g_.iw, 1.0);
    return f;
  }
  i64 region(i64 number, const std::vector<i64>& present) {
    const i64 e = g_.take(hsubregion::kWords);
    g_.iw[e + hsubregion::kNumber.word] = number;
    g_.iw[e + hsubregion::kPhasesPresent.word] = ints(present);
    return e;
  }
  // Runs the coarsening on the prepared cell and returns the error word; the fluxes are left in
  // j_.
  i64 run() {
    i64 error = 0;
    mrxcoarsening(g_.s.root, g_.s.cell, 0.0, g_.iw, Ws(rova3_.data(), 100), Ws(), Ws(), j_, nullptr,
                  nullptr, error);
    return error;
  }
  std::vector<std::string> lines(const std::string& head) {
    std::vector<std::string> v;
    for (const std::string& l : scheme_recorder.log) {
      if (l.rfind(head, 0) == 0) v.push_back(l);
    }
    return v;
  }
  std::string out() { return capture_->text(); }

  GridFixture g_{kN};
  std::vector<i64> v_;
  std::vector<i64> rova3_ = std::vector<i64>(100, 0);
  // The fluxes start at -1, so that a zero found after the run must have been written by it.
  double j_[kN] = {-1, -1, -1};

 private:
  decltype(sgteio) saved_{};
  std::unique_ptr<UnitCapture> capture_;
};

// In a thermal-gradient run the temperature derivatives of the potentials
// follow the 18 content derivatives.
TEST_F(Coarsening, ThermalGradientAddsThePotentialsTemperatureDerivatives) {
  g_.iw[v_[1] + hvol::kRegion.word] = 3;  // no interface volume
  g_.iw[g_.s.root + hroot::kNonIsothermal.word] = 1;
  EXPECT_EQ(run(), 0) << out();
  const std::vector<std::string> cm = lines("qbensy");
  // Two phases times three elements times three derivatives make 18 functions, and one temperature
  // derivative for each element makes 21.
  ASSERT_EQ(cm.size(), 21u);
  EXPECT_EQ(cm[17], "qbensy 3 FUNCTION CM18=N(P2,C).N(C);!");
  EXPECT_EQ(cm[18], "qbensy 3 FUNCTION CM19=MUR(A).T;!");
  EXPECT_EQ(cm[20], "qbensy 3 FUNCTION CM21=MUR(C).T;!");
}

TEST_F(Coarsening, DerivativeFunctionsAreDefinedOnce) {
  g_.iw[v_[1] + hvol::kRegion.word] = 3;  // no interface volume
  EXPECT_EQ(run(), 0);
  const std::vector<std::string> cm = lines("qbensy");
  ASSERT_EQ(cm.size(), 18u);
  // The element of the derivative runs fastest, then the element of the content, then the phase:
  // P2, C, C is 9 + 6 + 2 + 1 = 18.
  EXPECT_EQ(cm[0], "qbensy 3 FUNCTION CM1=N(P1,A).N(A);!");
  EXPECT_EQ(cm[1], "qbensy 3 FUNCTION CM2=N(P1,A).N(B);!");
  EXPECT_EQ(cm[17], "qbensy 3 FUNCTION CM18=N(P2,C).N(C);!");
  // Without an interface volume: zero fluxes and nothing else.
  EXPECT_EQ(std::vector<double>(j_, j_ + kN), std::vector<double>(kN, 0.0));
  EXPECT_TRUE(lines("qequic").empty());
  // The log is emptied first, so any definition found below would come from the second run.
  scheme_recorder.log.clear();
  EXPECT_EQ(run(), 0);
  EXPECT_TRUE(lines("qbensy").empty());
}

TEST_F(Coarsening, MissingSurfaceTensionFunction) {
  g_.iw[g_.s.cell + hcell::kSurfaceEnergyExpression.word] = 0;
  EXPECT_EQ(run(), 1);
  EXPECT_TRUE(has(out(), " ERROR. MISSING SURFACE TENSION FUNCTION")) << out();
  // The missing function is noticed before any addition is set, so there is nothing to take off.
  EXPECT_TRUE(lines("qequic ADVANCED_OPTIONS").empty());
}

// A failure after the additions were set (no phase weight on either side)
// still takes them off; they sit on the first region's phase only.
TEST_F(Coarsening, AdditionsAreTakenOffOnEveryReturn) {
  EXPECT_EQ(run(), 1);
  EXPECT_TRUE(has(out(), " ERROR. PHASE FRACTION ZERO AT PHASE INTERFACE")) << out();
  const std::vector<std::string> a = lines("qequic ADVANCED_OPTIONS");
  // One line sets the addition and the other puts it back to 0.0; a missing second line would
  // leave P1 shifted in later equilibria.
  ASSERT_EQ(a.size(), 2u);
  EXPECT_EQ(a[0], "qequic ADVANCED_OPTIONS PHASE_ADDITION P1 " +
                      fixed_width("1500.0000000000000", 24) + ",,,;");
  EXPECT_EQ(a[1], "qequic ADVANCED_OPTIONS PHASE_ADDITION P1 0.0,,,;");
  // The composition: the normalised sum of both sides' u-fractions.
  EXPECT_FALSE(lines("dscond N(A)=" + std::to_string(1.1 / 2.4)).empty());
}

}  // namespace
}  // namespace vn::testing
