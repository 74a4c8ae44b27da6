// Mobilities of constituent species from the mobility parameters of a
// database, against the computation from the parameters written out here:
// Redlich-Kister sums, the SIMPLE form, ordered parts with their order
// functions, correction functions and the magnetic factor.
#include "diffusion/mobility_fixture.hpp"

namespace vn::testing {
namespace {

struct Point {
  double ya;
  double t;
};
constexpr Point kPoints[] = {{0.3, 1000.0}, {0.85, 1400.0}};

TEST_F(MobilityTest, RedlichKisterSumsOfMqAndMfGiveTheMobility) {
  for (const Point& p : kPoints) {
    SCOPED_TRACE(p.t);
    at_temperature(p.t);
    binary("FCC_A1", p.ya);
    const double t = p.t;
    const double qa = rk(p.ya, -150000 - 80 * t, -160000, 20000 + 5 * t, -3000);
    const double fa = rk(p.ya, -40 * t, -30 * t, 1000);
    const double qb = rk(p.ya, -170000, -140000 - 70 * t, -10000);
    const double fb = rk(p.ya, -35 * t, -45 * t);
    const double ma = mobility_of(qa, fa, t);
    const double mb = mobility_of(qb, fb, t);
    EXPECT_NEAR(dmcalc_of("FCC_A1", "A"), ma, 1e-10 * ma);
    EXPECT_NEAR(dmcalc_of("FCC_A1", "B"), mb, 1e-10 * mb);
    ASSERT_EQ(code(), 0) << message();
    // The element A sits on one sublattice without vacancies: dmobil is the
    // constituent's mobility, the tracer diffusivity RT times it.
    EXPECT_NEAR(dmobil_of("FCC_A1", "A"), ma, 1e-10 * ma);
    const i64 indices[8] = {ph("FCC_A1"), sp("B"), 0, 0, 1, 0, 0, 0};
    double d = 0.0;
    dtracd(d, indices, rova3(), w);
    EXPECT_NEAR(d, kGasConstant * t * mb, 1e-10 * kGasConstant * t * mb);
    // A constituent on a given sublattice: the mobility times its fraction.
    EXPECT_NEAR(dmobil_of("FCC_A1", "A", 1), ma * p.ya, 1e-10 * ma);
    EXPECT_EQ(code(), 0) << message();
  }
}

TEST_F(MobilityTest, SimpleNonConstituentAndDataTypes) {
  at_temperature(1100.0);
  binary("HCP_A3", 0.4);
  const double q = rk(0.4, -120000, -110000);
  const double f = rk(0.4, -20 * 1100.0, 0.0);
  EXPECT_NEAR(dmcalc_of("HCP_A3", "A"), (q + f) / (kGasConstant * 1100.0), 1e-10);
  EXPECT_NEAR(dmobil_of("HCP_A3", "A"), (q + f) / (kGasConstant * 1100.0), 1e-10);
  EXPECT_EQ(code(), 0) << message();
  // Not a constituent: 0 without an error.
  EXPECT_EQ(dmcalc_of("FCC_A1", "C"), 0.0);
  EXPECT_EQ(code(), 0) << message();
  // No constituent holds the element: 0, a number.
  const double none = dmobil_of("FCC_A1", "FE");
  EXPECT_EQ(none, 0.0);
  EXPECT_EQ(code(), 0) << message();
  // A phase without data (type NONE): 0 without error, for any species.
  EXPECT_EQ(dmobil_of("LIQUID", "A"), 0.0);
  EXPECT_EQ(code(), 0) << message();
  // SIMPLISTIC and unknown types: error 1000.
  const i64 rec = ldd("FCC_A1");
  for (i64 type : {5, 9}) {
    w[rec + mobrec::kType] = type;
    EXPECT_EQ(dmobil_of("FCC_A1", "A"), 0.0);
    EXPECT_EQ(code(), 1000);
    EXPECT_EQ(routine(), "DMOBIL");
    EXPECT_EQ(message(), "MISSING MOBILITY/DIFFUSIVITY DATA FOR THIS PHASE");
    reserr();
    const i64 indices[8] = {ph("FCC_A1"), sp("A"), 0, 0, 1, 0, 0, 0};
    double d = 1.0;
    dtracd(d, indices, rova3(), w);
    EXPECT_EQ(d, 0.0);
    EXPECT_EQ(routine(), "DTRACD");
    reserr();
  }
  w[rec + mobrec::kType] = mobtype::kMobility;
}

TEST_F(MobilityTest, VacancyFactorElementMeanAndSublatticeGiven) {
  const double t = 1200.0;
  at_temperature(t);
  for (const char* phase : {"FECP", "FECF"}) {
    SCOPED_TRACE(phase);
    interstitial(phase, 0.2);
    const double mc = mobility_of(0.2 * -80000 + 0.8 * -90000, 0.8 * -50 * t, t);
    EXPECT_NEAR(dmcalc_of(phase, "C"), mc, 1e-10 * mc);
    // Carbon sits on the sublattice with the vacancy: times y(VA), unless
    // the phase's flags exempt that sublattice.
    const double expected = std::string(phase) == "FECP" ? mc * 0.8 : mc;
    EXPECT_NEAR(dmobil_of(phase, "C"), expected, 1e-10 * mc);
    // A constituent on a given sublattice: its fraction and y(VA) there.
    EXPECT_NEAR(dmobil_of(phase, "C", 2), mc * 0.2 * 0.8, 1e-10 * mc);
    EXPECT_EQ(code(), 0) << message();
  }
  // An element on two sublattices: the mean weighted by y * sites, the
  // second sublattice's mobility times its vacancy fraction.
  const double ya1 = 0.6;
  const double ya2 = 0.3;
  fractions("TWO", {{{"A", ya1}, {"B", 1.0 - ya1}}, {{"A", ya2}, {"VA", 1.0 - ya2}}});
  const double q1 = ya1 * ya2 * -100000 + (1.0 - ya1) * (1.0 - ya2) * -120000;
  const double q2 = ya1 * ya2 * -90000 + (1.0 - ya1) * (1.0 - ya2) * -95000;
  const double f2 = (1.0 - ya1) * (1.0 - ya2) * -10 * t;
  const double m1 = mobility_of(q1, 0.0, t);
  const double m2 = mobility_of(q2, f2, t);
  EXPECT_NEAR(dmcalc_of("TWO", "A", 1), m1, 1e-10 * m1);
  EXPECT_NEAR(dmcalc_of("TWO", "A", 2), m2, 1e-10 * m2);
  const double mean = (m1 * ya1 * 1.0 + m2 * (1.0 - ya2) * ya2 * 3.0) / (ya1 * 1.0 + ya2 * 3.0);
  EXPECT_NEAR(dmobil_of("TWO", "A"), mean, 1e-10 * mean);
  EXPECT_EQ(code(), 0) << message();
}

TEST_F(MobilityTest, OrderedPartsAndOrderFunctions) {
  const double t = 1000.0;
  at_temperature(t);
  const double ya = 0.7;
  const double q = rk(ya, -150000, -140000);
  const double f = rk(ya, -40 * t, 0.0);
  const double qo = rk(ya, -170000, -165000);
  const double fo = rk(ya, -30 * t, 0.0);
  // A Q order function but no F function: the ordered part unweighted.
  binary("ORDQ", ya);
  const double unweighted = mobility_of(qo, fo, t);
  EXPECT_NEAR(dmcalc_of("ORDQ", "A"), unweighted, 1e-10 * unweighted);
  // Both functions: phi_Q = T/4000, phi_F = T/2000.
  binary("ORDQF", ya);
  const double pq = t / 4000.0;
  const double pf = t / 2000.0;
  const double weighted = mobility_of(pq * qo + (1 - pq) * q, pf * fo + (1 - pf) * f, t);
  EXPECT_NEAR(dmcalc_of("ORDQF", "A"), weighted, 1e-10 * weighted);
  EXPECT_EQ(code(), 0) << message();
  // The functions were compiled at their first use, and only then.
  const i64 ordering = w[ldd("ORDQF") + mobrec::kOrdering];
  ASSERT_GT(ordering, 0);
  const i64 qf = w[ordering + 2];
  EXPECT_TRUE(order_function_compiled(qf, w));
  EXPECT_TRUE(order_function_compiled(w[ordering + 3], w));
  std::string text(60, ' ');
  wrtofu(text, -1, ordering, 3, w);
  EXPECT_EQ(trim_blanks(text), "F_ORDER_FUNCTION = T/2000");
  // Compiled once: the next evaluation uses the same records.
  EXPECT_NEAR(dmcalc_of("ORDQF", "A"), weighted, 1e-10 * weighted);
  EXPECT_EQ(w[ordering + 2], qf);
  // The text form is listed as it was read before it is compiled.
  const i64 bad = w[ldd("ORDBAD") + mobrec::kOrdering];
  wrtofu(text, -1, bad, 3, w);
  EXPECT_EQ(trim_blanks(text), "F_ORDER_FUNCTION = T*(((;");
  // A function that does not compile is an error of the evaluation.
  binary("ORDBAD", ya);
  EXPECT_EQ(dmcalc_of("ORDBAD", "A"), 0.0);
  EXPECT_EQ(code(), 1000);
  EXPECT_EQ(routine(), "DFORDP");
  EXPECT_EQ(message(), " DFORDP: ILLEGAL FUNCTION");
  reserr();
  EXPECT_FALSE(order_function_compiled(w[bad + 3], w));
  // Ordered phase: a sublattice given is refused; an element without one
  // gives the first constituent's mobility.
  binary("ORDQ", ya);
  EXPECT_EQ(dmobil_of("ORDQ", "A", 1), 0.0);
  EXPECT_EQ(code(), 8000);
  EXPECT_EQ(routine(), "DMOBIL");
  EXPECT_EQ(message(), "MOBLITIES OF SPECIES IN ORDERED PHASES NOT RELEVANT");
  reserr();
  EXPECT_NEAR(dmobil_of("ORDQ", "A"), unweighted, 1e-10 * unweighted);
  EXPECT_EQ(code(), 0) << message();
  // A species without ordered-part data.
  EXPECT_EQ(dmcalc_of("ORDQ", "B"), 0.0);
  EXPECT_EQ(message(), "NO ORDER PARAMETER DATA FOR ORDQ B");
  reserr();
}

TEST_F(MobilityTest, CorrectionFunctionOfTheVacancyFractions) {
  const double t = 1100.0;
  at_temperature(t);
  interstitial("FECP", 0.25);
  // Y1 + Y2 with vacancies only on sublattice 2: times y(VA) there.
  const double m = mobility_of(0.25 * -250000 + 0.75 * -240000, 0.0, t) * 0.75;
  EXPECT_NEAR(dmcalc_of("FECP", "FE"), m, 1e-10 * m);
  EXPECT_EQ(code(), 0) << message();
}

TEST_F(MobilityTest, MagneticFactorWrittenOut) {
  const double ya = 0.9;
  binary("BCC_A2", ya);
  const double tc = 1000.0 * ya;
  const double beta = 2.2 * ya;
  for (double t : {600.0, 1300.0}) {
    SCOPED_TRACE(t);
    at_temperature(t);
    const double tau = t / tc;
    const double fz = magnetic_f(tau);
    const double f0 = magnetic_f(0.0);
    const double xi = fz / f0;
    const double rt = kGasConstant * t;
    // The activation energy, negative: a plain sum, no magnetic treatment.
    const double q = rk(ya, -220000, -200000);
    const double f = rk(ya, -60 * t, 0.0);
    double g = 0.0;
    gmc(ph("BCC_A2"), 1, g, w);
    const double x = -123456.0;
    // Without "ALPHA=" alpha is 0.3; B was given 0.7.
    for (const auto& [species, alpha] : {std::pair{"A", 0.3}, std::pair{"B", 0.7}}) {
      const double factor = std::exp(6 * alpha * xi) * std::exp(alpha * xi * x / rt);
      EXPECT_NEAR(dmagad(1, ph("BCC_A2"), 1, sp(species), x, w), factor, 1e-12 * factor);
    }
    const double ma = mobility_of(q, f, t) * std::exp(6 * 0.3 * xi) * std::exp(0.3 * xi * q / rt);
    EXPECT_NEAR(dmcalc_of("BCC_A2", "A"), ma, 1e-10 * ma);
    // The interstitial form.
    const double h = kGasConstant * tc * std::log(beta + 1) * fz;
    const double inter = std::exp(6 * 0.3 * h / x) * std::exp(-0.3 * h / rt);
    EXPECT_NEAR(dmagad(2, ph("BCC_A2"), 1, sp("A"), x, w), inter, 1e-12 * inter);
    EXPECT_EQ(code(), 0) << message();
  }
  // TC of 0 gives the factor 1.
  binary("BCC_A2", 0.0);
  double g = 0.0;
  gmc(ph("BCC_A2"), 1, g, w);
  EXPECT_EQ(dmagad(1, ph("BCC_A2"), 1, sp("A"), -1e5, w), 1.0);
  EXPECT_EQ(dmagad(3, ph("BCC_A2"), 1, sp("A"), -1e5, w), 0.0);
  EXPECT_EQ(message(), "NO SUCH OPTION");
  EXPECT_EQ(routine(), "DMAGAD");
  reserr();
}

TEST_F(MobilityTest, MagneticInterstitialDividesByTheSubstitutionalSum) {
  const double t = 900.0;
  at_temperature(t);
  interstitial("FEMAG", 0.1);
  double g = 0.0;
  gmc(ph("FEMAG"), 1, g, w);
  // TC and BMAGN are given for FE:VA, weighted by y(VA).
  const double tc = 1043.0 * 0.9;
  const double h = kGasConstant * tc * std::log(2.22 * 0.9 + 1) * magnetic_f(t / tc);
  const double x = 0.1 * -250000 + 0.9 * -240000;
  const double rt = kGasConstant * t;
  const double m = mobility_of(0.1 * -80000 + 0.9 * -90000, 0.0, t) * std::exp(6 * 0.4 * h / x) *
                   std::exp(-0.4 * h / rt);
  EXPECT_NEAR(dmcalc_of("FEMAG", "C"), m, 1e-10 * m);
  EXPECT_EQ(code(), 0) << message();
  double sum = 0.0;
  dgtqsl(ph("FEMAG"), 1, sum, w);
  EXPECT_NEAR(sum, x, 1e-9 * std::fabs(x));
  // A sum of 0 and a sum that fails: M = 0 with the error, never infinite.
  for (const char* phase : {"FEZERO", "FENOFE"}) {
    SCOPED_TRACE(phase);
    interstitial(phase, 0.1);
    EXPECT_EQ(dmcalc_of(phase, "C"), 0.0);
    EXPECT_NE(code(), 0);
    reserr();
  }
  interstitial("FENOFE", 0.1);
  dgtqsl(ph("FENOFE"), 1, sum, w);
  EXPECT_EQ(routine(), "DGTQSL");
  EXPECT_EQ(sum, 0.0);
  reserr();
}

TEST_F(MobilityTest, SmallReaders) {
  interstitial("FECP", 0.3);
  double yva = -1.0;
  EXPECT_TRUE(dhasva2(ph("FECP"), 1, 2, yva, w));
  EXPECT_DOUBLE_EQ(yva, 0.7);
  EXPECT_FALSE(dhasva2(ph("FECP"), 1, 1, yva, w));
  EXPECT_EQ(yva, 0.0);
  double alpha = 0.0;
  i64 ivar = -1;
  dgtalp(ph("FCC_A1"), sp("A"), alpha, ivar, w);
  EXPECT_EQ(message(), "ALPHA VARIABLE RECORD MISSING");
  EXPECT_EQ(routine(), "DGTALP");
  reserr();
  // Heat-transfer parameters of the diffusion workspace.
  std::vector<i64> words(2000, 0);
  Ws iw(words.data());
  winit(1999, dws::kHeaderWords, iw);
  i64 r = 0;
  dtake(r, heatrec::kWords, iw);
  const HeatTransportView heat(iw, r);
  heat[heatrec::kPhase] = ph("FECP");
  heat[heatrec::kElement] = 3;
  heat[heatrec::kHeat] = 0.25;
  iw[dws::kHeatTransfer] = r;
  double val = -1.0;
  dgtqp(val, 3, ph("FECP"), iw);
  EXPECT_EQ(val, 0.25);
  dgtqp(val, 2, ph("FECP"), iw);
  EXPECT_EQ(val, 0.0);
  // The flag of kinetic variables starts set.
  EXPECT_EQ(qexflg.keep_equilibrium, 1);
}

TEST_F(MobilityTest, TraceOfTheEvaluation) {
  at_temperature(1000.0);
  binary("FCC_A1", 0.25);
  fresh();
  vokdbg.level = 1;
  EXPECT_GT(dmcalc_of("FCC_A1", "A"), 0.0);
  vokdbg.level = 0;
  const std::string out = fresh();
  EXPECT_TRUE(has(out, "\n DMCALC: mobility for FCC_A1#1&A#0\n\n")) << out;
  EXPECT_TRUE(has(out, " DMCALC: Site-fractions for phase: FCC_A1\n    A#1   0.25")) << out;
  EXPECT_TRUE(has(out, "    VA#2   1.0")) << out;
}

// The public Ni-Cr-Al database gives mobility parameters for FCC_A1 only,
// the disordered part of FCC_L12: the ordered phase's mobilities are those
// of the disordered part's parameters at its averaged fractions, summed
// here from the file's parameters.
class DisorderedPartMobility : public MobilityTest {
 protected:
  void SetUp() override {
    GetDataTest::SetUp();
    const std::string out = retrieve(shared_tdb("nicral_kawin.tdb"), "AL CR NI VA");
    ASSERT_EQ(code(), 0) << message() << out;
    EXPECT_FALSE(has(out, "ENTERING FCC_L12 AS A DIFFUSION NONE PHASE")) << out;
    deldpst();
    fresh();
  }
};

TEST_F(DisorderedPartMobility, TheOrderedPhaseTakesItsDisorderedPartsMobilities) {
  constexpr double t = 1073.0;
  at_temperature(t);
  const double rt = kGasConstant * t;
  // Sublattices of 0.75 and 0.25 sites; the averaged fractions.
  const std::map<std::string, double> y1 = {{"AL", 0.05}, {"CR", 0.10}, {"NI", 0.85}};
  const std::map<std::string, double> y2 = {{"AL", 0.50}, {"CR", 0.05}, {"NI", 0.45}};
  fractions("FCC_L12", {y1, y2, {{"VA", 1.0}}});
  const double al = 0.75 * y1.at("AL") + 0.25 * y2.at("AL");
  const double cr = 0.75 * y1.at("CR") + 0.25 * y2.at("CR");
  const double ni = 0.75 * y1.at("NI") + 0.25 * y2.at("NI");
  // MQ(FCC_A1&species): end members and the interactions of degree 0.
  const double q_al = al * (-142000 + rt * std::log(1.71e-4)) + cr * (-235000 - 82 * t) +
                      ni * (-284000 + rt * std::log(7.5e-4)) + al * ni * (-41300 - 91.2 * t) +
                      cr * ni * -53200 + al * cr * 335000;
  const double q_cr = al * (-261700 + rt * std::log(0.64)) + cr * (-235000 - 82 * t) +
                      ni * (-287000 - 64.4 * t) + al * cr * 487000 + al * ni * -118000 +
                      cr * ni * -68000;
  const double q_ni = al * (-145900 + rt * std::log(4.4e-4)) + cr * (-235000 - 82 * t) +
                      ni * (-287000 - 69.8 * t) + al * ni * (-113000 + 65.5 * t) +
                      cr * ni * -81000 + al * cr * 211000;
  const std::map<std::string, double> expected = {
      {"AL", mobility_of(q_al, 0.0, t)}, {"CR", mobility_of(q_cr, 0.0, t)}, {"NI", mobility_of(q_ni, 0.0, t)}};
  for (const auto& [species, m] : expected) {
    SCOPED_TRACE(species);
    // The species sits on both ordered sublattices: either one gives the
    // same mobility, and the disordered part's own is the same.
    for (const i64 isub : {1, 2}) EXPECT_NEAR(dmcalc_of("FCC_L12", species, isub), m, 1e-9 * m);
    EXPECT_NEAR(dmcalc_of("FCC_A1", species), m, 1e-9 * m);
    EXPECT_EQ(code(), 0) << message();
  }
  // The records: the ordered phase's is no NONE record and names the
  // disordered part, whose record names the ordered phase.
  EXPECT_NE(igpmod(ph("FCC_L12"), w), mobtype::kNone);
  EXPECT_EQ(w[ldd("FCC_A1") + mobrec::kOrderedPartner], ph("FCC_L12"));
}

}  // namespace
}  // namespace vn::testing
