// Intrinsic diffusivities by the closed formula against u_k·M_k·∂μ_k/∂u_j
// worked out by hand: regular solution, ∂μA/∂xA = RT/xA - 2L·xB; ideal
// interstitial, ∂μC/∂yC = RT·(1/yC + 1/yVA). Data types without the
// formula and the refusals.
#include <algorithm>
#include <string>
#include <vector>

#include "common/rova3_line_double.hpp"
#include "diffusion/data/diffusion_records.hpp"
#include "diffusion/data/intrinsic_diffusivities.hpp"
#include "diffusion/mobility_fixture.hpp"

namespace vn::testing {
namespace {

constexpr double kL = -8000.0;

class IntrinsicDiffusivityTest : public MobilityTest {
 protected:
  double di(const std::string& phase, const std::string& k, const std::string& j,
            const std::string& dep) {
    const i64 indy[8] = {ph(phase), sp(k), sp(j), sp(dep), 1, 0, 0, 0};
    double d = -1.0;
    dintrd(d, indy, rova3(), w, vokpar());
    return d;
  }
};

TEST_F(IntrinsicDiffusivityTest, RegularSolutionByHand) {
  const double t = 1200.0;
  at_temperature(t);
  const double xa = 0.3;
  const double xb = 0.7;
  binary("FCC_A1", xa);
  const double rt = kGasConstant * t;
  const double ma = dmobil_of("FCC_A1", "A");
  const double mb = dmobil_of("FCC_A1", "B");
  ASSERT_GT(ma, 0.0);
  const double da = xa * ma * (rt / xa - 2.0 * kL * xb);
  EXPECT_NEAR(di("FCC_A1", "A", "A", "B"), da, 1e-6 * da);
  ASSERT_EQ(code(), 0) << message();
  // B against the gradient of A: xB·MB·∂μB/∂xA = -xB·MB·(RT/xB - 2L·xA).
  const double db = -xb * mb * (rt / xb - 2.0 * kL * xa);
  EXPECT_NEAR(di("FCC_A1", "B", "A", "B"), db, 1e-6 * std::abs(db));
  ASSERT_EQ(code(), 0) << message();
}

TEST_F(IntrinsicDiffusivityTest, InterstitialCarriesTheVacancyFraction) {
  const double t = 1100.0;
  at_temperature(t);
  const double yc = 0.1;
  const double yva = 0.9;
  interstitial("FECP", yc);
  ASSERT_EQ(w[ldd("FECP") + mobrec::kClass], 2);
  i64 ics = 1;
  double mc = 0.0;
  dmcalc(ph("FECP"), ics, sp("C"), 1, mc, w, rova3());
  ASSERT_GT(mc, 0.0);
  const double expected = yc * kGasConstant * t * (1.0 / yc + 1.0 / yva) * mc * yva;
  EXPECT_NEAR(di("FECP", "C", "C", "FE"), expected, 1e-6 * expected);
  ASSERT_EQ(code(), 0) << message();
}

TEST_F(IntrinsicDiffusivityTest, DataTypesAndRefusals) {
  at_temperature(1100.0);
  binary("FCC_A1", 0.3);
  binary("HCP_A3", 0.3);
  binary("ORDQ", 0.3);
  fractions("LIQUID", {{{"A", 0.4}, {"B", 0.6}}});
  // NONE and SIMPLE: 0 without error; so are DILUTE and diffusivity data.
  for (const char* phase : {"LIQUID", "HCP_A3"}) {
    EXPECT_EQ(di(phase, "A", "A", "B"), 0.0) << phase;
    EXPECT_EQ(code(), 0) << phase << message();
  }
  const i64 rec = ldd("FCC_A1");
  for (const i64 type : {mobtype::kDiffusivity, mobtype::kDilute}) {
    w[rec + mobrec::kType] = type;
    EXPECT_EQ(di("FCC_A1", "A", "A", "B"), 0.0) << type;
    EXPECT_EQ(code(), 0) << type << message();
  }
  w[rec + mobrec::kType] = mobtype::kSimplistic;
  EXPECT_EQ(di("FCC_A1", "A", "A", "B"), 0.0);
  EXPECT_EQ(code(), 1000);
  EXPECT_EQ(message(), "MISSING MOBILITY/DIFFUSIVITY DATA FOR THIS PHASE");
  reserr();
  w[rec + mobrec::kType] = mobtype::kMobility;
  // The gradient species equal to the dependent one.
  EXPECT_EQ(di("FCC_A1", "A", "B", "B"), 0.0);
  EXPECT_EQ(code(), 1002);
  EXPECT_EQ(routine(), "DINTRD");
  reserr();
  // k not a constituent of the phase.
  EXPECT_EQ(di("FCC_A1", "FE", "A", "B"), 0.0);
  EXPECT_EQ(code(), 1000);
  EXPECT_EQ(message(), "TOO MANY SUB-LATTICES");
  reserr();
}

// THREE: (A,B)(VA)(FE) with mobility data, unordered; FE sits on the third
// sublattice only.
constexpr const char* kThreeSublatticeTdb =
    " ELEMENT /- ELECTRON_GAS 0 0 0 !\n"
    " ELEMENT VA VACUUM 0 0 0 !\n"
    " ELEMENT A FCC_A1 10 0 0 !\n"
    " ELEMENT B FCC_A1 20 0 0 !\n"
    " ELEMENT C GRAPHITE 12.011 0 0 !\n"
    " ELEMENT FE BCC_A2 55.847 0 0 !\n"
    " ZEROVOLUME_SPECIES C VA !\n"
    " TYPE_DEFINITION % SEQ * !\n"
    " PHASE THREE % 3 1 1 1 !\n"
    " CONSTITUENT THREE :A,B : VA : FE : !\n"
    " PARAMETER MQ(THREE&A,A:VA:FE;0) 298.15 -150000; 6000 N !\n"
    " PARAMETER MQ(THREE&A,B:VA:FE;0) 298.15 -160000; 6000 N !\n"
    " PARAMETER MQ(THREE&FE,A:VA:FE;0) 298.15 -200000; 6000 N !\n"
    " PARAMETER MQ(THREE&FE,B:VA:FE;0) 298.15 -210000; 6000 N !\n"
    " ENDOFFILE !\n";

class ThreeSublatticeTest : public IntrinsicDiffusivityTest {
 protected:
  const char* mobility_database() const override { return kThreeSublatticeTdb; }
};

// The reader gives a three-sublattice phase class 5 and the general data
// type, both of which take the scratch-equilibrium path; with mobility data
// and a class that has the closed formula set here instead, a species on
// the third sublattice is refused, one on the first is not.
TEST_F(ThreeSublatticeTest, SpeciesOnTheThirdSublattice) {
  at_temperature(1100.0);
  fractions("THREE", {{{"A", 0.3}, {"B", 0.7}}, {{"VA", 1.0}}, {{"FE", 1.0}}});
  const i64 rec = ldd("THREE");
  ASSERT_EQ(w[rec + mobrec::kOrdering], 0);
  w[rec + mobrec::kType] = mobtype::kMobility;
  w[rec + mobrec::kClass] = 2;
  EXPECT_EQ(di("THREE", "FE", "A", "B"), 0.0);
  EXPECT_EQ(code(), 1000);
  EXPECT_EQ(message(), "TOO MANY SUB-LATTICES");
  EXPECT_EQ(routine(), "DINTRD");
  reserr();
  EXPECT_GT(di("THREE", "A", "A", "B"), 0.0);
  EXPECT_EQ(code(), 0) << message();
}

// The scratch-equilibrium path, with the ROVA-3 lines run.
class IntrinsicByEquilibriumTest : public IntrinsicDiffusivityTest {
 protected:
  static constexpr i64 kWords = 20'000;
  void SetUp() override {
    IntrinsicDiffusivityTest::SetUp();
    qequic_lines().clear();
    qequic_reaction() = nullptr;
    qequic_runs_lines() = true;
    words_.assign(kWords + 1, 0);
    winit(kWords, dws::kHeaderWords, iw());
    dtake(main_, mainrec::kWords, iw());
    iw()[dws::kMainRecord] = main_;
  }
  void TearDown() override {
    qequic_runs_lines() = false;
    qequic_reaction() = nullptr;
    qequic_lines().clear();
    vokdbg.failure_code = 0;
    IntrinsicDiffusivityTest::TearDown();
  }
  Ws iw() { return Ws(words_.data()); }
  double di3(const std::string& phase, const std::string& k, const std::string& j,
             const std::string& dep) {
    const i64 indy[8] = {ph(phase), sp(k), sp(j), sp(dep), 1, 0, 0, 0};
    double d = -1.0;
    dintrd(d, indy, rova3(), w, iw());
    return d;
  }
  static i64 lines_with(const std::string& part) {
    const auto& lines = qequic_lines();
    return std::count_if(lines.begin(), lines.end(),
                         [&](const std::string& l) { return l.find(part) != std::string::npos; });
  }
  i64 current_equilibrium() {
    const Ws z = rova3();
    return z[z[r3h::kCurrent] + eqw::kNumber];
  }
  i64 main_ = 0;

 private:
  std::vector<i64> words_;
};

TEST_F(IntrinsicByEquilibriumTest, AgreesWithTheDirectFormula) {
  const double t = 1200.0;
  at_temperature(t);
  const double xa = 0.3;
  binary("FCC_A1", xa);
  const double direct = di("FCC_A1", "A", "A", "B");
  ASSERT_EQ(code(), 0) << message();
  ASSERT_GT(direct, 0.0);
  EXPECT_TRUE(qequic_lines().empty());
  // Constitution class 5 has no closed formula: equilibrium 10302.
  const i64 rec = ldd("FCC_A1");
  w[rec + mobrec::kClass] = 5;
  const i64 before = current_equilibrium();
  const double by_equilibrium = di3("FCC_A1", "A", "A", "B");
  ASSERT_EQ(code(), 0) << message() << fresh();
  EXPECT_NEAR(by_equilibrium, direct, 1e-6 * direct);
  EXPECT_EQ(lines_with("CREATE_NEW_EQUIL 10302 1;!"), 1);
  EXPECT_EQ(lines_with("CHANGE_STATUS PHASE FCC_A1=ENT 1;!"), 1);
  // The sum runs over every diffusion component of the system.
  EXPECT_EQ(lines_with("SET_CONDITION N(A)+N(B)+N(C)+N(FE)=1;!"), 1);
  EXPECT_EQ(current_equilibrium(), before);
  EXPECT_GT(iw()[main_ + mainrec::kCurrentPhase], 0);
  // The equilibrium is kept: a later call makes no new one and changes no
  // status.
  binary("FCC_A1", 0.4);
  di3("FCC_A1", "A", "A", "B");
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(lines_with("CREATE_NEW_EQUIL 10302 1;!"), 1);
  EXPECT_EQ(lines_with("CHANGE_STATUS"), 1);
  // The gradient species equal to the dependent one.
  EXPECT_EQ(di3("FCC_A1", "A", "B", "B"), 0.0);
  EXPECT_EQ(code(), 1002);
  EXPECT_EQ(routine(), "DINTD3");
  reserr();
}

// A ternary (A,B,FE)(VA) and a liquid (A,B,FE) without vacancies, and no
// ZEROVOLUME_SPECIES line: VA is then a diffusion component of its own,
// yet no part of the fractions that sum to one. Only L(A,B) is non-zero,
// so with B dependent, ∂μA/∂xA = RT/xA − L·(2xB + xFE).
constexpr double kFccL = -8000.0;
constexpr double kLiquidL = -5000.0;
constexpr const char* kNoZeroVolumeTdb =
    " ELEMENT /- ELECTRON_GAS 0 0 0 !\n"
    " ELEMENT VA VACUUM 0 0 0 !\n"
    " ELEMENT A FCC_A1 10 0 0 !\n"
    " ELEMENT B FCC_A1 20 0 0 !\n"
    " ELEMENT C GRAPHITE 12.011 0 0 !\n"
    " ELEMENT FE BCC_A2 55.847 0 0 !\n"
    " TYPE_DEFINITION % SEQ * !\n"
    " PHASE FCC_A1 % 2 1 1 !\n"
    " CONSTITUENT FCC_A1 :A,B,FE : VA : !\n"
    " PHASE LIQUID:L % 1 1 !\n"
    " CONSTITUENT LIQUID:L :A,B,FE : !\n"
    " PARAMETER L(FCC_A1,A,B:VA;0) 298.15 -8000; 6000 N !\n"
    " PARAMETER MQ(FCC_A1&A,A:VA;0) 298.15 -150000; 6000 N !\n"
    " PARAMETER MQ(FCC_A1&A,B:VA;0) 298.15 -160000; 6000 N !\n"
    " PARAMETER MQ(FCC_A1&A,FE:VA;0) 298.15 -170000; 6000 N !\n"
    " PARAMETER L(LIQUID,A,B;0) 298.15 -5000; 6000 N !\n"
    " PARAMETER MQ(LIQUID&A,A;0) 298.15 -60000; 6000 N !\n"
    " PARAMETER MQ(LIQUID&A,B;0) 298.15 -70000; 6000 N !\n"
    " PARAMETER MQ(LIQUID&A,FE;0) 298.15 -80000; 6000 N !\n"
    " ENDOFFILE !\n";

class NoZeroVolumeTest : public IntrinsicByEquilibriumTest {
 protected:
  const char* mobility_database() const override { return kNoZeroVolumeTdb; }
  // xA·MA·∂μA/∂xA at fixed xFE, MA from the Redlich-Kister sum of MQ.
  static double by_hand(double t, double xa, double xb, double xfe, double l, double qa,
                        double qb, double qfe) {
    const double rt = kGasConstant * t;
    const double m = mobility_of(xa * qa + xb * qb + xfe * qfe, 0.0, t);
    return xa * m * (rt / xa - l * (2.0 * xb + xfe));
  }
};

TEST_F(NoZeroVolumeTest, ScratchEquilibriumLeavesTheVacancyOutAndFollowsThePhase) {
  const double t = 1200.0;
  at_temperature(t);
  const double xa = 0.3, xb = 0.5, xfe = 0.2;
  fractions("FCC_A1", {{{"A", xa}, {"B", xb}, {"FE", xfe}}, {{"VA", 1.0}}});
  fractions("LIQUID", {{{"A", 0.4}, {"B", 0.35}, {"FE", 0.25}}});
  const double fcc = by_hand(t, xa, xb, xfe, kFccL, -150000.0, -160000.0, -170000.0);
  const double liquid = by_hand(t, 0.4, 0.35, 0.25, kLiquidL, -60000.0, -70000.0, -80000.0);
  // Constitution class 5: the scratch equilibrium for FCC_A1.
  const i64 cls = w[ldd("FCC_A1") + mobrec::kClass];
  w[ldd("FCC_A1") + mobrec::kClass] = 5;
  const double alone = di3("FCC_A1", "A", "A", "B");
  ASSERT_EQ(code(), 0) << message() << fresh();
  EXPECT_NEAR(alone, fcc, 1e-8 * fcc);
  EXPECT_EQ(lines_with("N(VA)"), 0);
  EXPECT_EQ(lines_with("SET_CONDITION N(A)+N(B)+N(C)+N(FE)=1;!"), 1);
  // The liquid holds no vacancies: always the scratch equilibrium.
  const double by_liquid = di3("LIQUID", "A", "A", "B");
  ASSERT_EQ(code(), 0) << message() << fresh();
  EXPECT_NEAR(by_liquid, liquid, 1e-8 * liquid);
  // Back to FCC_A1: set up for it again, the liquid's derivatives not
  // taken over.
  const double after = di3("FCC_A1", "A", "A", "B");
  ASSERT_EQ(code(), 0) << message() << fresh();
  EXPECT_NEAR(after, alone, 1e-10 * alone);
  // The direct formula of the vacancy-holding phase agrees too.
  w[ldd("FCC_A1") + mobrec::kClass] = cls;
  const double direct = di3("FCC_A1", "A", "A", "B");
  ASSERT_EQ(code(), 0) << message();
  EXPECT_NEAR(direct, fcc, 1e-8 * fcc);
}

}  // namespace
}  // namespace vn::testing
