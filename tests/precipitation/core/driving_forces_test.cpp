// The driving forces of the classes in the A-B system against the ideal
// solution's closed form: the matrix FCC_A1 at x(B) beside the
// stoichiometric BETA has the driving force RT ln x(B) - G_BETA; the dilute
// binary formula; the retries of the matrix equilibrium; and the helpers
// on the A-B-C system with its zero-volume C.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "common/rova3_line_double.hpp"
#include "common/test_helpers.hpp"
#include "precipitation/core/ab_system_fixture.hpp"
#include "precipitation/core/system_fixture.hpp"
#include "zuvo/console/rova3_monitor.hpp"
#include "zuvo/equilibrium/conditions.hpp"

namespace vn::testing {
namespace {

constexpr double kT = 773.0;

class DrivingForces : public AbSystem {
 protected:
  void SetUp() override {
    AbSystem::SetUp();
    if (HasFatalFailure()) return;
    std::string line = fixed_width("!;", 80);
    i64 pos = 0;
    qequic_runs_lines() = true;
    qequic(line, pos, p3(), ws2(), w, 80);
    ASSERT_EQ(code(), 0) << message();
    iniwst(pw);
    const i64 classes = 1;
    const i64 sizes = 1;
    alldat2(root, 1, &classes, &sizes, 2, pw);
    ASSERT_EQ(code(), 0) << message();
    i64 k = 0;
    for (const i64 e : chain<PrecipitationElementRecord>(pw, RootView(pw, root)[proot::kFirstElement]))
      PrecipitationElementView(pw, e)[pelem::kElement] = el(std::string(1, "AB"[k++]));
    precipitate_ = RootView(pw, root)[proot::kFirstPrecipitate];
    class_ = RootView(pw, root)[proot::kFirstClass];
    PrecipitateView(pw, precipitate_)[pprec::kPhase] = phase_index("BETA");
    PrecipitateView(pw, precipitate_)[pprec::kSet] = 1;
    // The start constitutions a run keeps: the alloy's matrix and BETA.
    PrecipitateView(pw, precipitate_)[nth(pprec::kAlloySiteFractions, 1)] = 1.0;
    const PrecipitationConditionView c = condition_of(root, pw);
    c[nth(pcond::kAlloySiteFractions, 1)] = 0.8;
    c[nth(pcond::kAlloySiteFractions, 2)] = 0.2;
    clmessc();
    qequic_lines().clear();
  }
  void run(double xb) {
    conx_ = {1.0 - xb, xb};
    gch_ = {-1.0};
    xnucl_.assign(kMaxNucleusClasses * 2, -1.0);
    vm_ = {-1.0};
    dependent_ = el("A");
    const i64 idpre[1] = {phase_index("BETA")};
    const i64 ipcs[1] = {1};
    gchem(RootView(pw, root)[proot::kCondition], precipitate_, phase_index("FCC_A1"), 1, idpre,
          ipcs, 1, dependent_, cond_.data(), conx_.data(), 2, gch_.data(), xnucl_.data(),
          matrix_volume_, vm_.data(), p3(), ws2(), w, pw);
  }
  // The driving force of BETA (one atom of B) from the ideal matrix.
  double closed_form(double xb) const { return -(kR * kT * std::log(xb) - g_beta()); }
  std::string slot(i64 k) const {
    const std::string& s = tksmes.slots[static_cast<std::size_t>(k)];
    return s.substr(0, s.find('\0'));
  }
  i64 conditions() {
    i64 n = -1;
    KeepPendingError keep;
    qgcdn(n, p3(), w);
    return n;
  }

  std::vector<i64> words_ = std::vector<i64>(kPrecipitationWords, 0);
  Ws pw{words_.data(), kPrecipitationWords};
  i64 root = 0;
  i64 precipitate_ = 0;
  i64 class_ = 0;
  i64 dependent_ = 0;
  const std::array<double, 2> cond_ = {kT, 101325.0};
  std::array<double, 2> conx_{};
  std::array<double, 1> gch_{};
  std::vector<double> xnucl_;
  std::array<double, 1> vm_{};
  double matrix_volume_ = -1.0;
};

TEST_F(DrivingForces, OrthoequilibriumAgainstTheIdealSolution) {
  for (const double xb : {0.2, 0.01}) {
    run(xb);
    ASSERT_EQ(code(), 0) << message() << fresh();
    EXPECT_NEAR(gch_[0], closed_form(xb), 1e-6) << xb;
    EXPECT_NEAR(nucleus_entry(xnucl_.data(), 1, 2), 1.0, 1e-10);
    EXPECT_NEAR(nucleus_entry(xnucl_.data(), 1, 1), 0.0, 1e-10);
    EXPECT_EQ(conditions(), 0);
  }
  // The matrix's site fractions are kept for the next call.
  const PrecipitationConditionView c = condition_of(root, pw);
  EXPECT_NEAR(c[nth(pcond::kAlloySiteFractions, 2)], 0.01, 1e-10);
  EXPECT_NEAR(c[nth(pcond::kSavedSiteFractions, 1)], 0.99, 1e-10);
}

TEST_F(DrivingForces, DiluteBinaryClass) {
  const double xe = solubility(kT);
  ClassView k(pw, class_);
  k[pclass::kEnergyOption] = 1;
  k[pclass::kInterfaceMatrixComposition] = xe;
  PrecipitateView(pw, precipitate_)[pprec::kBinaryPrecipitateFraction] = 1.0;
  run(xe);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_NEAR(gch_[0], 0.0, 1e-9);
  run(0.2);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_NEAR(gch_[0], -kR * kT * std::log(0.2 / xe), 1e-9);
  EXPECT_LT(gch_[0], 0.0);
  EXPECT_EQ(nucleus_entry(xnucl_.data(), 1, 2), 1.0);
  EXPECT_EQ(nucleus_entry(xnucl_.data(), 1, 1), 0.0);
  // Its molar volume is not touched.
  EXPECT_EQ(vm_[0], -1.0);
}

TEST_F(DrivingForces, TooManyIterationsThroughout) {
  qequic_runs_lines() = false;
  // Every calculation fails; the first line of the call only starts the
  // console.
  qequic_reaction() = [](const std::string& line) {
    if (line != "!;") st2err(1611, "QEQUIL", "FAILED");
  };
  run(0.2);
  EXPECT_EQ(code(), 1611);
  EXPECT_EQ(qequic_lines().size(), 7u);
  ASSERT_EQ(tksmes.count, 8);
  for (i64 k = 0; k < 8; k += 2) {
    EXPECT_EQ(slot(k), " TOO MANY ITERATIONS IN GCHEM");
    EXPECT_EQ(slot(k + 1), " TRY AGAIN...");
  }
  EXPECT_EQ(gch_[0], -1.0);
  EXPECT_EQ(conditions(), 0);
  reserr();
  // Another code after the second line ends the calculation at once.
  qequic_lines().clear();
  qequic_reaction() = [](const std::string& line) {
    if (line != "!;") st2err(1612, "QEQUIL", "FAILED");
  };
  run(0.2);
  EXPECT_EQ(code(), 1612);
  EXPECT_EQ(qequic_lines().size(), 3u);
  reserr();
}

TEST_F(DrivingForces, EstimatedClassAtItsStoredComposition) {
  ClassView k(pw, class_);
  k[pclass::kInterfaceCondition] = pinterface::kEstimated;
  k[pclass::kEquilibriumAmount] = 0.1;
  k[nth(pclass::kComposition, 1)] = 0.0;
  k[nth(pclass::kComposition, 2)] = 1.0;
  run(0.2);
  ASSERT_EQ(code(), 0) << message() << fresh();
  // G of BETA less x(B) mu(B) of the matrix: the same closed form.
  EXPECT_NEAR(gch_[0], closed_form(0.2), 1e-6);
  // Without equilibrium amount no driving force.
  k[pclass::kEquilibriumAmount] = 0.0;
  run(0.2);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(gch_[0], 0.0);
  // savepcom leaves the stored composition of such a class alone.
  std::vector<double> xnucl(kMaxNucleusClasses * 2, 0.5);
  savepcom(root, xnucl.data(), pw);
  EXPECT_EQ(k[nth(pclass::kComposition, 2)], 1.0);
  k[pclass::kInterfaceCondition] = pinterface::kOrthoequilibrium;
  savepcom(root, xnucl.data(), pw);
  EXPECT_EQ(k[nth(pclass::kComposition, 2)], 0.5);
}

TEST_F(DrivingForces, InterfacialEnergyWithoutInterfacePhase) {
  // The database has no BETA%FCC_A1: the default, with its warning.
  const i64 state = ClassView(pw, class_)[pclass::kStartState];
  StateView(pw, state)[pstate::kPrecipitate] = precipitate_;
  const std::array<double, 2> x = {0.8, 0.2};
  fresh();
  getsurfe(0, state, phase_index("FCC_A1"), phase_index("BETA"), cond_.data(), x.data(), el("A"),
           2, p3(), w, pw);
  EXPECT_EQ(code(), 0) << message();
  EXPECT_TRUE(has(fresh(), "**** WARNING! INTERFACIAL ENERGY SET TO DEFAULT VALUE !"));
  EXPECT_EQ(PrecipitateView(pw, precipitate_)[pprec::kInterfacialEnergy], 0.3);
  EXPECT_EQ(PrecipitateView(pw, precipitate_)[pprec::kInterfacialEnergy2], 0.3);
  EXPECT_EQ(StateView(pw, state)[pstate::kInterfacialEnergy], 0.3);
}

// An interface phase whose molar volume is the interfacial energy, and a
// further one for grain boundaries.
class InterfacePhases : public DrivingForces {
 protected:
  const char* database() const override {
    text_ = ab_database(g_beta());
    const std::string extra =
        " PHASE BETA%FCC_A1 % 1 1 !\n"
        " CONSTITUENT BETA%FCC_A1 :A,B : !\n"
        " PARAMETER V0(BETA%FCC_A1,A;0) 298.15 0.25; 6000 N !\n"
        " PARAMETER V0(BETA%FCC_A1,B;0) 298.15 0.25; 6000 N !\n"
        " PHASE BETA%FCC_A1%GB % 1 1 !\n"
        " CONSTITUENT BETA%FCC_A1%GB :A,B : !\n"
        " PARAMETER V0(BETA%FCC_A1%GB,A;0) 298.15 0.15; 6000 N !\n"
        " PARAMETER V0(BETA%FCC_A1%GB,B;0) 298.15 0.15; 6000 N !\n";
    text_.insert(text_.find(" ENDOFFILE"), extra);
    return text_.c_str();
  }
};

TEST_F(InterfacePhases, EnergyFromTheInterfacePhase) {
  ASSERT_GT(phase_index("BETA%FCC_A1"), 0);
  const i64 state = ClassView(pw, class_)[pclass::kStartState];
  StateView(pw, state)[pstate::kPrecipitate] = precipitate_;
  const std::array<double, 2> x = {0.8, 0.2};
  getsurfe(0, state, phase_index("FCC_A1"), phase_index("BETA"), cond_.data(), x.data(), el("A"),
           2, p3(), w, pw);
  EXPECT_EQ(code(), 0) << message();
  EXPECT_NEAR(StateView(pw, state)[pstate::kInterfacialEnergy], 0.25, 1e-12) << fresh();
  EXPECT_NEAR(PrecipitateView(pw, precipitate_)[pprec::kInterfacialEnergy], 0.25, 1e-12);
  // A class on grain boundaries takes the boundary's phase where it has one.
  PrecipitateView(pw, precipitate_)[pprec::kSiteKind] = 2;
  getsurfe(0, state, phase_index("FCC_A1"), phase_index("BETA"), cond_.data(), x.data(), el("A"),
           2, p3(), w, pw);
  EXPECT_EQ(code(), 0) << message();
  EXPECT_NEAR(PrecipitateView(pw, precipitate_)[pprec::kInterfacialEnergy], 0.25, 1e-12);
  EXPECT_NEAR(PrecipitateView(pw, precipitate_)[pprec::kInterfacialEnergy2], 0.15, 1e-12);
  EXPECT_NEAR(StateView(pw, state)[pstate::kInterfacialEnergy], 0.15, 1e-12);
}

// A precipitate phase of 81 constituents, more site fractions than the
// records keep.
class LargePrecipitate : public DrivingForces {
 protected:
  const char* database() const override {
    text_ = ab_database(g_beta());
    std::string extra;
    std::string constituents;
    for (int i = 1; i <= 81; ++i) {
      const std::string name = numbered("S", i);
      extra += " SPECIES " + name + " A1B" + std::to_string(i) + " !\n";
      constituents += (i > 1 ? "," : "") + name;
    }
    extra += " PHASE BIG % 1 1 !\n CONSTITUENT BIG :" + constituents + " : !\n";
    text_.insert(text_.find(" ENDOFFILE"), extra);
    return text_.c_str();
  }
};

TEST_F(LargePrecipitate, TooManySiteFractionsIsAnError) {
  const i64 big = phase_index("BIG");
  ASSERT_GT(big, 0);
  PrecipitateView(pw, precipitate_)[pprec::kPhase] = big;
  conx_ = {0.8, 0.2};
  xnucl_.assign(kMaxNucleusClasses * 2, -1.0);
  dependent_ = el("A");
  const i64 idpre[1] = {big};
  const i64 ipcs[1] = {1};
  gchem(RootView(pw, root)[proot::kCondition], precipitate_, phase_index("FCC_A1"), 1, idpre, ipcs,
        1, dependent_, cond_.data(), conx_.data(), 2, gch_.data(), xnucl_.data(), matrix_volume_,
        vm_.data(), p3(), ws2(), w, pw);
  EXPECT_EQ(code(), 3412);
  EXPECT_EQ(routine(), "GCHEM");
  EXPECT_EQ(message(), "TOO MANY ELEMENTS IN YFR (REINISIM)!");
  EXPECT_EQ(conditions(), 0);
  reserr();
}

}  // namespace
}  // namespace vn::testing
