// Mobility estimates and enhancement factors entered in the diffusion
// workspace, and the grain-boundary and dislocation addition of a phase
// record, against their formulas evaluated here.
#include <algorithm>

#include "common/rova3_line_double.hpp"
#include "diffusion/data/kinetic_coefficients.hpp"
#include "diffusion/mobility_fixture.hpp"
#include "diffusion/data/thermodynamic_factors.hpp"
#include "diffusion/record_builders.hpp"

namespace vn::testing {
namespace {

class MobilityAdjustments : public MobilityTest {
 protected:
  void SetUp() override {
    MobilityTest::SetUp();
    iw = vokpar();
    winit(dws::kWords, dws::kHeaderWords, iw);
    qequic_lines().clear();
  }
  void TearDown() override {
    winit(dws::kWords, dws::kHeaderWords, iw);
    MobilityTest::TearDown();
  }
  i64 take(i64 n) {
    i64 l = 0;
    dtake(l, n, iw);
    EXPECT_GT(l, 0);
    return l;
  }
  i64 main_record() {
    const i64 main = take(mainrec::kWords);
    iw[dws::kMainRecord] = main;
    return main;
  }
  // A tree of the variables given, in the diffusion workspace.
  i64 tree(const std::string& text, std::vector<std::string> names) {
    std::vector<i64> addresses(names.size(), 0);
    i64 pos = 1, used = 0, root = 0;
    putfun(text, pos, static_cast<i64>(names.size()), names, addresses, root, used, iw);
    EXPECT_FALSE(error_pending()) << text;
    return root;
  }
  // Prepends an entry (phase, element, and an estimate's expression or a
  // factor's bits) to the list at `link`.
  void entry(i64 link, i64 phase, i64 element, i64 value) {
    const MobilityAdjustmentView e(iw, take(adjrec::kWords));
    e[adjrec::kNext] = iw[link];
    e[adjrec::kPhase] = phase;
    e[adjrec::kElement] = element;
    e[adjrec::kEstimate] = value;
    iw[link] = e.address();
  }
  i64 el(const std::string& name) {
    i64 index = 0;
    gsela(name, index, w);
    return index;
  }
  double temperature() {
    double tp[2] = {};
    gettp(tp, w);
    return tp[0];
  }
  Ws iw;
};

TEST_F(MobilityAdjustments, EstimatesAndFactorsFirstEntryWins) {
  const double tp[2] = {1200.0, 100000.0};
  i64 found = 7;
  // No main record.
  EXPECT_EQ(dgmest(el("C"), ph("FECP"), found, tp, iw), 0.0);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(dgmefc(el("C"), ph("FECP"), iw), 0.0);
  const i64 main = main_record();
  EXPECT_EQ(dgmefc(el("C"), ph("FECP"), iw), 1.0);
  EXPECT_EQ(dgmest(el("C"), ph("FECP"), found, tp, iw), 0.0);
  EXPECT_EQ(found, 0);
  // Entered twice: the first entry of the list wins.
  entry(main + mainrec::kMobilityEstimates, ph("FECP"), el("C"), tree("3E-9*T;", {"T", "P"}));
  entry(main + mainrec::kMobilityEstimates, ph("FECP"), el("C"),
        tree("1E-9*T+1E-12*P;", {"T", "P"}));
  EXPECT_DOUBLE_EQ(dgmest(el("C"), ph("FECP"), found, tp, iw), 1e-9 * 1200.0 + 1e-12 * 1e5);
  EXPECT_EQ(found, kTrue);
  EXPECT_EQ(dgmest(el("FE"), ph("FECP"), found, tp, iw), 0.0);
  EXPECT_EQ(found, 0);
  i64 factor = 0;
  storr1(factor, 2.5);
  entry(main + mainrec::kEnhancementFactors, ph("FECP"), el("C"), factor);
  storr1(factor, 4.0);
  entry(main + mainrec::kEnhancementFactors, ph("FECP"), el("C"), factor);
  EXPECT_EQ(dgmefc(el("C"), ph("FECP"), iw), 4.0);
  EXPECT_EQ(dgmefc(el("FE"), ph("FECP"), iw), 1.0);
  // dmobil takes the estimate at the current T and P in place of the
  // database's mobility, without the vacancy factor.
  at_temperature(1200.0);
  interstitial("FECP", 0.2);
  EXPECT_DOUBLE_EQ(dmobil_of("FECP", "C"), 1e-9 * 1200.0 + 1e-12 * 1e5);
  // On a given sublattice no estimate is consulted.
  const double mc = mobility_of(0.2 * -80000 + 0.8 * -90000, 0.8 * -50 * 1200.0, 1200.0);
  EXPECT_NEAR(dmobil_of("FECP", "C", 2), mc * 0.2 * 0.8, 1e-10 * mc);
  EXPECT_EQ(code(), 0) << message();
}

// The database mobility of A in FCC_A1 at y(A) and T, written out.
double fcc_a(double ya, double t) {
  return mobility_of(rk(ya, -150000 - 80 * t, -160000, 20000 + 5 * t, -3000),
                     rk(ya, -40 * t, -30 * t, 1000), t);
}

TEST_F(MobilityAdjustments, GrainBoundaryAndDislocationAddition) {
  const double t0 = 1000.0;
  const double ya = 0.3;
  at_temperature(t0);
  binary("FCC_A1", ya);
  const i64 lap = take(phrec::kWords);
  const double m0 = fcc_a(ya, t0);
  double m = m0;
  // No grain-boundary record: nothing happens.
  dgbadd(lap, m, 0, ph("FCC_A1"), 1, sp("A"), 1, iw, rova3(), w);
  EXPECT_EQ(m, m0);
  EXPECT_EQ(code(), 0);
  EXPECT_EQ(temperature(), t0);
  const i64 gb = take(gbrec::kWords);
  iw[lap + phrec::kGrainBoundary] = gb;
  // No time step: the error is written and left set, nothing changed.
  dgbadd(lap, m, 0, ph("FCC_A1"), 1, sp("A"), 1, iw, rova3(), w);
  EXPECT_EQ(m, m0);
  EXPECT_EQ(code(), 1234);
  EXPECT_EQ(routine(), "DGBADD");
  EXPECT_EQ(message(), " no time");  // trailing blanks are not kept
  EXPECT_TRUE(has(fresh(), "DGBADD:  no time"));
  EXPECT_EQ(temperature(), t0);
  reserr();
  const i64 main = main_record();
  const i64 step = take(tsrec::kWords);
  storr(step + tsrec::kTime, iw, 50.0);
  iw[main + mainrec::kCurrentTimeStep] = step;
  // A record with neither part: M0, though M at T + 0.001 K was evaluated.
  dgbadd(lap, m, 0, ph("FCC_A1"), 1, sp("A"), 1, iw, rova3(), w);
  EXPECT_NEAR(m, m0, 1e-12 * m0);
  EXPECT_EQ(temperature(), t0);
  // Both parts.
  iw[gb + gbrec::kGrainSize] = tree("2E-6+TIME*1E-9;", {"T", "P", "TIME"});
  storr(gb + gbrec::kThickness, iw, 5e-10);
  storr(gb + gbrec::kBoundaryActivation, iw, 0.5);
  iw[gb + gbrec::kDislocations] = tree("1E13+0*T;", {"T", "P", "TIME"});
  storr(gb + gbrec::kBurgers, iw, 2.5e-10);
  storr(gb + gbrec::kCoreActivation, iw, 0.7);
  const double r = kGasConstant;
  const double t1 = t0 + 0.001;
  const double a0 = m0 / (r * t0);
  const double a1 = fcc_a(ya, t1) / (r * t1);
  const double q = r * (std::log(a0) - std::log(a1)) / (1 / t0 - 1 / t1);
  const double a = a0 / std::exp(q / (r * t0));
  const double f_gb = 5e-10 / (2e-6 + 50 * 1e-9);
  const double f_d = 2.5e-10 * 1e13 * 2.5e-10;
  const double term = a * std::exp(0.5 * q / (r * t0)) * f_gb + a * std::exp(0.7 * q / (r * t0)) * f_d;
  const double expected = r * t0 * term + (1 - f_gb - f_d) * m0;
  m = m0;
  dgbadd(lap, m, 0, ph("FCC_A1"), 1, sp("A"), 1, iw, rova3(), w);
  EXPECT_NEAR(m, expected, 1e-8 * expected);
  EXPECT_GT(m, m0);
  EXPECT_EQ(temperature(), t0);
  EXPECT_EQ(code(), 0) << message();
  // With the recompute flag the equilibrium is calculated at T + 0.001 K
  // and again at T.
  m = m0;
  dgbadd(lap, m, 1, ph("FCC_A1"), 1, sp("A"), 1, iw, rova3(), w);
  EXPECT_NEAR(m, expected, 1e-8 * expected);
  EXPECT_EQ(std::count(qequic_lines().begin(), qequic_lines().end(), "COMPUTE_EQUILIBRIUM - ;!"),
            2);
  EXPECT_EQ(temperature(), t0);
  reserr();
  // The kinetic coefficients' form: the element's mobility, always
  // recomputing the equilibrium.
  qequic_lines().clear();
  m = m0;
  const i64 indx[8] = {ph("FCC_A1"), sp("A"), 0, 0, 1, -1, 0, 0};
  dgbadd2(lap, indx, m, iw, rova3(), w);
  EXPECT_NEAR(m, expected, 1e-8 * expected);
  EXPECT_EQ(std::count(qequic_lines().begin(), qequic_lines().end(), "COMPUTE_EQUILIBRIUM - ;!"),
            2);
  EXPECT_EQ(temperature(), t0);
  reserr();
  // Boundaries and dislocations above a fraction of 1: model disabled.
  fresh();
  iw[gb + gbrec::kGrainSize] = tree("1E-10;", {"T", "P", "TIME"});
  m = m0;
  dgbadd(lap, m, 0, ph("FCC_A1"), 1, sp("A"), 1, iw, rova3(), w);
  EXPECT_EQ(m, m0);
  EXPECT_EQ(code(), 0);
  EXPECT_TRUE(has(fresh(), "Fraction GB and dislocation > 1, model disabled"));
  EXPECT_EQ(temperature(), t0);
}

// The kinetic coefficients of a phase record with a grain-boundary model
// but no time step: " no time " stays set and the mobilities are used as
// they are.
TEST_F(MobilityAdjustments, KineticCoefficientsWithoutTimeStep) {
  at_temperature(1000.0);
  binary("FCC_A1", 0.3);
  const double ma = dmobil_of("FCC_A1", "A");
  const double mb = dmobil_of("FCC_A1", "B");
  const i64 main = main_record();
  const i64 lap = take(phrec::kWords);
  iw[main + mainrec::kCurrentPhase] = lap;
  iw[lap + phrec::kGrainBoundary] = take(gbrec::kWords);
  std::vector<double> lbout(kMatrixBuffer), rlball(kMatrixBuffer), gl0(kMatrixBuffer),
      glt(kMatrixBuffer);
  double tp[2] = {};
  dlbisc(1, 2, tp, ph("FCC_A1"), 1, el("B"), lbout.data(), rlball.data(), gl0.data(), glt.data(),
         w, rova3(), iw);
  EXPECT_EQ(code(), 1234);
  EXPECT_EQ(message(), " no time");
  const double expected = 0.3 * 0.7 * (0.7 * ma + 0.3 * mb);
  EXPECT_NEAR(lbout[0], expected, 1e-9 * expected);
  EXPECT_EQ(tp[0], 1000.0);
  reserr();
}

// The thermal-diffusion coefficient of A in FCC_A1 at the second of three
// grid points, with heat-transfer parameters of A and B entered:
// S = M_A·Q_A·(1 - u_A) - M_B·Q_B·u_B, times u_A / T.
TEST_F(MobilityAdjustments, ThermalDiffusionCoefficientOfAGridPoint) {
  const double t = 1000.0;
  at_temperature(t);
  binary("FCC_A1", 0.3);
  const double ma = dmobil_of("FCC_A1", "A");
  const double mb = dmobil_of("FCC_A1", "B");
  at_temperature(900.0);
  binary("FCC_A1", 0.8);
  const i64 main = main_record();
  const i64 lap = take(phrec::kWords);
  iw[main + mainrec::kCurrentPhase] = lap;
  iw[lap + phrec::kPhase] = ph("FCC_A1");
  iw[lap + phrec::kSet] = 1;
  dcrlci(lap, el("B"), iw, w);
  dcrlei(lap, el("B"), iw, w);
  ASSERT_EQ(code(), 0) << message();
  for (const auto& [name, q] : {std::pair<const char*, double>{"A", 2.0}, {"B", 5.0}}) {
    const HeatTransportView heat(iw, take(heatrec::kWords));
    heat[heatrec::kPhase] = ph("FCC_A1");
    heat[heatrec::kElement] = el(name);
    heat[heatrec::kHeat] = q;
    prepend_record(iw, dws::kHeatTransfer, heat.address());
  }
  const double u[3] = {0.5, 0.3, 0.9};
  std::vector<i64> scratch(1000, 0);
  const double k = dglkt(t, 1, 1, 2, 3, u, iw, rova3(), w, Ws(scratch.data()));
  ASSERT_EQ(code(), 0) << message();
  const double expected = (ma * 2.0 * 0.7 - mb * 5.0 * 0.7) * 0.3 / t;
  EXPECT_NEAR(k, expected, 1e-9 * std::abs(expected));
  EXPECT_EQ(temperature(), t);
}

}  // namespace
}  // namespace vn::testing
