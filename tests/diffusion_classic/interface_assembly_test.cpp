// The residual assembly of the interface equations on records built in
// the test: a ternary ideal system A-B-C, one cell of two regions (links L0
// and L1, closing link L2) and the unknown records of the interface at L1.
// The side values, the volume check and the flux correction come from the
// doubles of interface_sides_double, so every residual is a closed form of
// numbers the test chose.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "api/host_session_fixture.hpp"
#include "common/unit_capture.hpp"
#include "diffusion/classic_step_services.hpp"
#include "diffusion/component_queries.hpp"
#include "diffusion/diffusion.hpp"
#include "diffusion/interface_assembly.hpp"
#include "diffusion/unknown_layout.hpp"
#include "diffusion_classic/interface_sides_double.hpp"
#include "rez/data/data.hpp"
#include "support/workspace.hpp"

namespace vn::testing {
namespace {

constexpr const char* kTernaryTdb =
    " ELEMENT /-   ELECTRON_GAS  0.0 0.0 0.0 !\n"
    " ELEMENT VA   VACUUM        0.0 0.0 0.0 !\n"
    " ELEMENT A    FCC_A1        10.0 0.0 0.0 !\n"
    " ELEMENT B    FCC_A1        20.0 0.0 0.0 !\n"
    " ELEMENT C    FCC_A1        30.0 0.0 0.0 !\n"
    " TYPE_DEFINITION % SEQ * !\n"
    " PHASE ALPHA % 1 1 !\n"
    " CONSTITUENT ALPHA :A,B,C : !\n"
    " PARAMETER G(ALPHA,A;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(ALPHA,B;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(ALPHA,C;0) 298.15 0; 6000 N !\n";

constexpr double kDt = 0.5;
constexpr double kInterface = 50e-6;

class InterfaceAssembly : public HostSession {
 protected:
  void SetUp() override {
    HostSession::SetUp();
    if (HasFatalFailure()) return;
    const std::string tdb = (folder_ / "abc.tdb").string();
    std::ofstream(tdb) << kTernaryTdb;
    read_system(tdb, "A B C");
    if (HasFatalFailure()) return;
    build();
  }
  void TearDown() override {
    boundary_double() = BoundaryDouble{};
    vokrsu.state = 0;
    vokitr.state = 0;
    HostSession::TearDown();
  }

  static Ws iw() { return host::diffusion(); }
  static Ws rez() { return host::rez(); }
  i64 main() const { return iw()[dws::kMainRecord]; }
  static i64 take(i64 n) {
    i64 l = 0;
    dtake(l, n, iw());
    return l;
  }
  static i64 element(const char* name) {
    i64 e = 0;
    EXPECT_FALSE(dcma2(name, e, rez())) << name;
    return e;
  }

  // A region of `points` points over `width` holding a matrix ALPHA.
  i64 region(double width, i64 points) {
    const Ws w = iw();
    const i64 d = take(regrec::kWords);
    const i64 lap = take(phrec::kWords);
    w[d + regrec::kFirstPhase] = lap;
    gspha("ALPHA", w[lap + phrec::kPhase], rez());
    w[lap + phrec::kSet] = 1;
    w[lap + phrec::kType] = phrec::kMatrix;
    w[d + regrec::kPoints] = points;
    w[d + regrec::kGrid] = take(points + 1);
    for (i64 p = 1; p <= points; ++p) {
      storr(w[d + regrec::kGrid] + p, w, width * static_cast<double>(p - 1) / static_cast<double>(points - 1));
    }
    return d;
  }

  void build() {
    const Ws w = iw();
    ASSERT_GT(main(), 0);
    std::string line(80, ' ');
    std::string name(24, ' ');
    i64 lts = 0, lcell = 0;
    dmnini(1, lts, lcell, line, name, w, rez(), host::rova3());
    ASSERT_EQ(fel1.code, 0) << message();
    lts_ = take(tsrec::kWords);
    w[dws::kFirstTimeStep] = lts_;
    w[main() + mainrec::kCurrentTimeStep] = lts_;
    cell_ = take(cellrec::kWords);
    w[lts_ + tsrec::kFirstCell] = cell_;
    w[cell_ + cellrec::kNumber] = 1;
    w[cell_ + cellrec::kLastBoundary] = 3;
    storr(cell_ + cellrec::kWeight, w, 1.0);
    for (i64 k = 0; k < 3; ++k) {
      links_[k] = take(linkrec::kWords);
      w[links_[k] + linkrec::kBoundary] = k + 1;
      storr(links_[k] + linkrec::kPosition, w, kInterface * static_cast<double>(k));
      if (k > 0) w[links_[k - 1] + 1] = links_[k];
    }
    w[cell_ + cellrec::kFirstLink] = links_[0];
    w[links_[0] + linkrec::kRegion] = region(kInterface, 5);
    w[links_[1] + linkrec::kRegion] = region(kInterface, 5);
    w[main() + mainrec::kFluxCorrection] = 0;
    w[dws::kGeometry] = 0;
    a_ = element("A");
    b_ = element("B");
    c_ = element("C");
    // The side vectors hold A, B and C at consecutive positions.
    ASSERT_EQ(b_, a_ + 1);
    ASSERT_EQ(c_, a_ + 2);
  }

  // One unknown record per element of `elements` for the interface of
  // link `right` (the first carries the velocity unknown 1 of scale vs),
  // chained from main-record word 12, and the scale record of the
  // equations.
  void equations(i64 right, i64 left, const std::vector<i64>& elements, double vs,
                 const std::vector<double>& scales) {
    const Ws w = iw();
    i64 prev = 0;
    i64 velocity = 0;
    for (std::size_t k = 0; k < elements.size(); ++k) {
      const i64 r = take(unkrec::kWords);
      if (k == 0) {
        velocity = r;
        w[r + unkrec::kKind] = unkrec::kVelocity;
        w[r + unkrec::kVelocityIndex] = 1;
        storr(r + unkrec::kScale, w, vs);
        w[r + unkrec::kRightRegion] = right;
        w[r + unkrec::kLeftRegion] = left;
        w[main() + mainrec::kInterfaces] = r;
      } else {
        w[r + unkrec::kKind] = unkrec::kPotential;
        w[r + unkrec::kIndex] = static_cast<i64>(k + 1);
        w[prev + 1] = r;
      }
      w[r + unkrec::kComponent] = elements[k];
      w[r + unkrec::kVelocityRecord] = velocity;
      w[r + unkrec::kCell] = 1;
      w[r + unkrec::kBoundary] = w[right + linkrec::kBoundary];
      prev = r;
    }
    const i64 n = static_cast<i64>(scales.size());
    const i64 s = take(n + 2);
    w[s + 1] = n;
    for (i64 k = 0; k < n; ++k) storr(s + 2 + k, w, scales[static_cast<std::size_t>(k)]);
    w[main() + mainrec::kScaleFactors] = s;
  }

  // Side values of element e (position in ALPHA: A 1, B 2, C 3).
  static std::size_t slot(i64 e, i64 a) { return static_cast<std::size_t>(e - a); }
  void side(bool right, i64 link, i64 e, double c, double j) {
    SideValues& v = right ? boundary_double().right[link] : boundary_double().left[link];
    v.cex[slot(e, a_)] = c;
    v.fex[slot(e, a_)] = j;
  }

  std::vector<double> assemble(std::vector<double> x, i64 n) {
    std::vector<double> fvec(static_cast<std::size_t>(n), -7.0);
    std::vector<double> u(1000, 0.0);
    std::vector<double> gridw(1000, 0.0);
    TrialState trial;
    trial.dt = kDt;
    trial.tnew = kDt;
    assemble_interface_residual(n, x.data(), fvec.data(), trial, iw(), host::rova3(),
                                host::scratch(), rez(), u.data(), gridw.data());
    return fvec;
  }

  i64 lts_ = 0, cell_ = 0;
  i64 links_[3] = {0, 0, 0};
  i64 a_ = 0, b_ = 0, c_ = 0;
};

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
  UnitCapture err(sgteio[3]);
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
    UnitCapture out(sgteio[2]);
    vokrsu.state = 4711;
    assemble({1.0}, 1);
    EXPECT_EQ(out.text(), "");
  }
  {
    UnitCapture out(sgteio[2]);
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
  UnitCapture err(sgteio[3]);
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
