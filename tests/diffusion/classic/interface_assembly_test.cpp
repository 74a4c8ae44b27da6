// The residual assembly of the interface equations on records built in
// the test: a ternary ideal system A-B-C, one cell of two regions (links L0
// and L1, closing link L2) and the unknown records of the interface at L1.
// The side values, the volume check and the flux correction come from the
// doubles of interface_sides_double, so every residual is a closed form of
// numbers the test chose.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "common/unit_capture.hpp"
#include "diffusion/classic/two_region_fixture.hpp"

namespace vn::testing {
namespace {

using InterfaceAssembly = TwoRegionRecords;

// One balance per boundary (B only), by the volume mode of the boundary
// and the geometry: the closed forms of the flux balance.
TEST_F(InterfaceAssembly, FluxBalanceOfOneElement) {
  const double cl = 0.3, cr = 0.1, jl = 2e-9, jr = 5e-9, vs = 1e-8, x = 1.5, s = 1e-3;
  const double vl = 1e-5, vr = 2e-5;
  const double v = vs * x;
  struct Case {
    i64 mode;
    i64 geometry;
    double factor;
    double expected;
  };
  const double g_cyl = 1.0 + 0.5 * v * kDt / kInterface;
  const double balance = (jl - (vl / vr) * jr) / s;
  const Case cases[] = {
      {0, 0, 1.0, (cl - cr) * v / s - balance},          // planar: G = 1
      {0, 1, 0.0, (cl - cr) * v / s - balance},          // no correction factor: G = 1
      {0, 1, 1.0, (cl - cr) * g_cyl * v / s - balance},  // cylindrical
      {-1, 0, 1.0, jr / (100.0 * s)},                    // left phase of zero-volume species
      {1, 0, 1.0, jl / (-100.0 * s)},                    // right phase of zero-volume species
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " geometry " << c.geometry);
    iw()[main() + mainrec::kInterfaces] = 0;
    equations(links_[1], links_[0], {b_}, vs, {s});
    side(true, links_[1], b_, cr, jr);
    side(false, links_[0], b_, cl, jl);
    boundary_double().mode = c.mode;
    boundary_double().vl = vl;
    boundary_double().vr = vr;
    iw()[dws::kGeometry] = c.geometry;
    storr(main() + mainrec::kFluxCorrection, iw(), c.factor);
    const std::vector<double> f = assemble({x}, 1);
    ASSERT_EQ(fel1.code, 0) << message();
    EXPECT_NEAR(f[0], c.expected, 1e-12 * std::abs(c.expected));
    EXPECT_EQ(iw()[main() + mainrec::kEquationsEvaluated], 1);
  }
}

// A flux beyond 1e12 in magnitude fails the evaluation silently once the
// last equation is reached: residual zeroed, error 9876.
TEST_F(InterfaceAssembly, HugeFluxFailsTheEvaluation) {
  equations(links_[1], links_[0], {b_}, 1e-8, {1.0});
  side(true, links_[1], b_, 0.1, 1e-9);
  side(false, links_[0], b_, 0.3, -2e12);
  UnitCapture err(error_unit());
  const std::vector<double> f = assemble({1.0}, 1);
  EXPECT_EQ(fel1.code, 9876);
  EXPECT_EQ(fel2.name, "F     ");
  EXPECT_EQ(message(), "ERROR DETERMINING FLUXES");
  EXPECT_EQ(f[0], 0.0);
  EXPECT_EQ(err.text(), "");
  reserr();
}

// With the dependent-element correction on, both balances of a ternary
// boundary move away from zero by |c|, c = 0.05 times the balance of the
// dependent element A, whose interface values are one minus the others'.
TEST_F(InterfaceAssembly, DependentElementCorrection) {
  const double vs = 1e-8, s1 = 1e-3, s2 = 2e-3, x = 1.0;
  equations(links_[1], links_[0], {b_, c_}, vs, {s1, s2});
  const double crb = 0.1, crc = 0.2, clb = 0.3, clc = 0.05;
  const double jrb = 1e-9, jrc = -3e-9, jlb = 4e-9, jlc = 1e-9, jra = 2e-9, jla = -1e-9;
  side(true, links_[1], b_, crb, jrb);
  side(true, links_[1], c_, crc, jrc);
  side(true, links_[1], a_, 0.9, jra);
  side(false, links_[0], b_, clb, jlb);
  side(false, links_[0], c_, clc, jlc);
  side(false, links_[0], a_, 0.9, jla);
  const double v = vs * x;
  const double fb = (clb - crb) * v / s1 - (jlb - jrb) / s1;
  const double fc = (clc - crc) * v / s2 - (jlc - jrc) / s2;
  // The dependent element's values, with the scale of the last equation.
  const double cra = 1.0 - crb - crc, cla = 1.0 - clb - clc;
  const double c = 0.05 * ((v / s2) * (cla - cra) - (jla - jra) / s2);

  iw()[main() + mainrec::kDependentResidual] = 0;
  std::vector<double> f = assemble({x, 1.0}, 2);
  ASSERT_EQ(fel1.code, 0) << message();
  EXPECT_NEAR(f[0], fb, 1e-12 * std::abs(fb));
  EXPECT_NEAR(f[1], fc, 1e-12 * std::abs(fc));

  iw()[main() + mainrec::kDependentResidual] = 1;
  f = assemble({x, 1.0}, 2);
  ASSERT_EQ(fel1.code, 0) << message();
  EXPECT_NEAR(f[0], fb + std::copysign(std::abs(c), fb), 1e-12 * std::abs(fb));
  EXPECT_NEAR(f[1], fc + std::copysign(std::abs(c), fc), 1e-12 * std::abs(fc));
}

// An outer end with prescribed fluxes: every equation takes the flux of
// its own element from the side record.
TEST_F(InterfaceAssembly, PrescribedFluxOfEachElement) {
  const Ws w = iw();
  const i64 entry = idgalb(1, w);
  const i64 r = take(condrec::kWords);
  w[r + condrec::kCount] = 2;
  w[r + condrec::kElements] = take(3);
  w[r + condrec::kExtra] = take(3);
  w[w[r + condrec::kElements] + 1] = b_;
  w[w[r + condrec::kElements] + 2] = c_;
  const double jb = 3e-9, jc = -5e-9;
  storr(w[r + condrec::kExtra] + 1, w, jb);
  storr(w[r + condrec::kExtra] + 2, w, jc);
  w[entry + glist::kLower] = r;

  // The lower end of the cell: the right side is region L0, no left side.
  const double vs = 1e-8, s = 1e-3;
  equations(links_[0], 0, {b_, c_}, vs, {s, s});
  const double crb = 0.1, crc = 0.2, jrb = 1e-9, jrc = 2e-9;
  side(true, links_[0], b_, crb, jrb);
  side(true, links_[0], c_, crc, jrc);
  const std::vector<double> f = assemble({1.0, 1.0}, 2);
  ASSERT_EQ(fel1.code, 0) << message();
  const double fb = -crb * vs / s - (jb - jrb) / s;
  const double fc = -crc * vs / s - (jc - jrc) / s;
  EXPECT_NEAR(f[0], fb, 1e-12 * std::abs(fb));
  EXPECT_NEAR(f[1], fc, 1e-12 * std::abs(fc));
}

// The norm line is shown unless a scaling routine evaluates.
TEST_F(InterfaceAssembly, ProgressLineUnlessScaling) {
  equations(links_[1], links_[0], {b_}, 1e-8, {1.0});
  side(true, links_[1], b_, 0.1, 1e-9);
  side(false, links_[0], b_, 0.3, 2e-9);
  {
    UnitCapture out(output_unit());
    vokrsu.state = 4711;
    assemble({1.0}, 1);
    EXPECT_EQ(out.text(), "");
  }
  {
    UnitCapture out(output_unit());
    vokrsu.state = 0;
    assemble({1.0}, 1);
    const std::string text = out.text();
    EXPECT_NE(text.find('\r'), std::string::npos);
    EXPECT_NE(text.find("E-"), std::string::npos) << text;
  }
  ASSERT_EQ(fel1.code, 0) << message();
}

// The boundary-activity equation of an end without a side record.
TEST_F(InterfaceAssembly, ActivityFluxWithoutSideRecord) {
  std::vector<double> u(100, 0.0);
  UnitCapture err(error_unit());
  const double value = dgtbaf(lts_, 1, 1, b_, iw(), host::rova3(), rez(), u.data());
  EXPECT_EQ(value, 0.0);
  EXPECT_EQ(fel1.code, 1234);
  EXPECT_EQ(fel2.name, "DGTBAF");
  EXPECT_EQ(message(), "ERROR IN BOUNDARY CONDITION");
  reserr();
}

// The cell-boundary equation of one cell: the flux through the outer end
// times the phase's volume fraction there (1 without fractions); the
// surface factor cancels.
TEST_F(InterfaceAssembly, CellBoundaryFluxOfOneCell) {
  const Ws w = iw();
  const i64 lap = w[w[links_[1] + linkrec::kRegion] + regrec::kFirstPhase];
  const i64 le = take(elrec::kWords);
  w[le + elrec::kElement] = b_;
  storr(le + elrec::kUpperFlux, w, 7e-9);
  w[lap + phrec::kElements] = le;
  for (const i64 g : {0, 1, 2}) {
    w[dws::kGeometry] = g;
    EXPECT_NEAR(dgtclx(lts_, b_, w), 7e-9, 1e-20) << "geometry " << g;
  }
  EXPECT_EQ(dgtclx(lts_, c_, w), 0.0);
  ASSERT_EQ(fel1.code, 0) << message();
}

}  // namespace
}  // namespace vn::testing

namespace vn::testing {
namespace {

// The ternary balances on the records the unknown layout makes for the
// interface at L1 (B then C, A dependent; the velocity from the saved
// start values): the closed forms hold, with the dependent-element
// correction too.
TEST_F(InterfaceAssembly, BalancesOnTheLaidOutUnknowns) {
  const double vs = 1e-8, s1 = 1e-3, s2 = 2e-3, x = 1.3;
  const i64 lsv = take(startrec::kWords);
  iw()[lts_ + tsrec::kStartValues] = lsv;
  add_interface_start(iw(), lsv, vs, 0, 0);
  // Both ALPHA phases hold A dependent, B and C independent.
  for (const i64 link : {links_[0], links_[1]}) {
    const i64 lap = iw()[iw()[link + linkrec::kRegion] + regrec::kFirstPhase];
    i64* next = &iw()[lap + phrec::kElements];
    for (const auto& [element, role] : {std::pair{a_, i64{0}}, std::pair{b_, i64{1}}, std::pair{c_, i64{1}}}) {
      *next = take(elrec::kWords);
      iw()[*next + elrec::kElement] = element;
      iw()[*next + elrec::kRole] = role;
      next = &iw()[*next + elrec::kNext];
    }
  }
  i64 neq = 0, nmb = 0, ncb = 0, nact = 0;
  nmklur(lts_, neq, nmb, ncb, nact, iw(), host::rova3(), host::scratch(), rez());
  ASSERT_EQ(fel1.code, 0) << message();
  ASSERT_EQ(neq, 2);
  const double scales[] = {s1, s2};
  add_scale_record(iw(), scales, neq);
  const double crb = 0.1, crc = 0.2, clb = 0.3, clc = 0.05;
  const double jrb = 1e-9, jrc = -3e-9, jlb = 4e-9, jlc = 1e-9, jra = 2e-9, jla = -1e-9;
  side(true, links_[1], b_, crb, jrb);
  side(true, links_[1], c_, crc, jrc);
  side(true, links_[1], a_, 0.9, jra);
  side(false, links_[0], b_, clb, jlb);
  side(false, links_[0], c_, clc, jlc);
  side(false, links_[0], a_, 0.9, jla);
  const double v = vs * x;
  const double fb = (clb - crb) * v / s1 - (jlb - jrb) / s1;
  const double fc = (clc - crc) * v / s2 - (jlc - jrc) / s2;
  const double cra = 1.0 - crb - crc, cla = 1.0 - clb - clc;
  const double c = 0.05 * ((v / s2) * (cla - cra) - (jla - jra) / s2);
  for (const i64 correction : {0, 1}) {
    iw()[main() + mainrec::kDependentResidual] = correction;
    const std::vector<double> f = assemble({x, 1.0}, 2);
    ASSERT_EQ(fel1.code, 0) << message();
    const double shift = correction == 1 ? std::abs(c) : 0.0;
    EXPECT_NEAR(f[0], fb + std::copysign(shift, fb), 1e-12 * std::abs(fb)) << correction;
    EXPECT_NEAR(f[1], fc + std::copysign(shift, fc), 1e-12 * std::abs(fc)) << correction;
  }
}

}  // namespace
}  // namespace vn::testing
