// Site fractions from u-fractions through the real equilibrium console:
// the one-phase equilibrium of FCC_A1 (FE,NI)1(C,VA)1, whose site fractions
// follow from the u-fractions by the mass balance alone (y(FE) = u(FE),
// y(C) = u(C) on one site each), the kept answer for a repeated point, the
// lowest condition value, the default equilibrium created once, a failing
// calculation and the checks. The lines sent are seen through the line
// double, which here also runs them.
#include <gtest/gtest.h>

#include <algorithm>

#include "diffusion/diffusion.hpp"
#include "common/rova3_line_double.hpp"
#include "database/get_data_fixture.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/global/global.hpp"
#include "zuvo/stepmap/stepmap.hpp"
#include "zuvo/console/console.hpp"

namespace vn::testing {
namespace {

class UFractions : public GetDataTest {
 protected:
  void SetUp() override {
    GetDataTest::SetUp();
    du2ycp_reset();
    qequic_lines().clear();
    qequic_runs_lines() = true;
    // BCC_A2 is far more stable than FCC_A1: it must stay suspended for
    // the answers to be FCC_A1's mass balance. The FE-NI interaction keeps
    // FCC_A1 from being ideal.
    const std::string path = file("fcc.tdb",
                                  " TYPE_DEFINITION % SEQ * !\n"
                                  " ELEMENT VA VACUUM 0 0 0 !\n"
                                  " ELEMENT C GRAPHITE 12.011 1054 5.74 !\n"
                                  " ELEMENT FE BCC_A2 55.847 4489 27.28 !\n"
                                  " ELEMENT NI FCC_A1 58.69 4787 29.79 !\n"
                                  " ZEROVOLUME_SPECIES C VA !\n"
                                  " PHASE FCC_A1 % 2 1 1 !\n"
                                  " CONSTITUENT FCC_A1 :FE,NI : C,VA : !\n"
                                  " PHASE BCC_A2 % 2 1 3 !\n"
                                  " CONSTITUENT BCC_A2 :FE,NI : C,VA : !\n"
                                  " PARAMETER L(FCC_A1,FE,NI:VA;0) 298.15 -12000; 6000 N !\n"
                                  " PARAMETER G(BCC_A2,FE:VA;0) 298.15 -90000; 6000 N !\n"
                                  " PARAMETER G(BCC_A2,NI:VA;0) 298.15 -90000; 6000 N !\n"
                                  " ENDOFFILE !\n");
    retrieve(path, "FE NI C VA");
    ASSERT_EQ(code(), 0) << message();
    fcc_ = phase_index("FCC_A1");
    // A ROVA-3 workspace holding the system, as after a database read.
    qinit(kRova3Words, rova3());
    qcinit(rova3(), w);
    ASSERT_EQ(code(), 0) << message();
    // A diffusion workspace with a main record whose current phase record
    // is FCC_A1's, with its element records (NI the reference element).
    dw_.assign(kDiffusionWords + 1, 0);
    const Ws dw(dw_.data());
    winit(kDiffusionWords, dws::kHeaderWords, dw);
    i64& main = main_;
    i64& lap = lap_;
    dtake(main, mainrec::kWords, dw);
    dtake(lap, phrec::kWords, dw);
    dw[dws::kMainRecord] = main;
    dw[main + mainrec::kCurrentPhase] = lap;
    dw[lap + phrec::kPhase] = fcc_;
    i64 ni = 0;
    gsela("NI", ni, w);
    dcrlci(lap, ni, dw, w);
    dcrlei(lap, ni, dw, w);
    ASSERT_EQ(code(), 0) << message();
  }
  void TearDown() override {
    qequic_runs_lines() = false;
    GetDataTest::TearDown();
  }
  Ws rova3() { return Ws(rv_.data()); }
  // Word k of the diffusion workspace.
  i64& word(i64 k) { return dw_[static_cast<std::size_t>(k - 1)]; }
  i64 main_ = 0;
  i64 lap_ = 0;
  // Point f (1 to 3) with u(FE) and u(C), the independent components, in
  // element order (C, then FE).
  void point(i64 f, double fe, double c) {
    u_[static_cast<std::size_t>(f - 1)] = c;
    u_[static_cast<std::size_t>(kPoints + f - 1)] = fe;
    du2ycp(fcc_, u_.data(), kPoints, f, y_.data(), amounts_.data(), Ws(dw_.data()), w, rova3());
  }
  static i64 lines_with(const std::string& part) {
    const auto& lines = qequic_lines();
    return std::count_if(lines.begin(), lines.end(),
                         [&](const std::string& l) { return l.find(part) != std::string::npos; });
  }
  std::vector<i64> equilibria() {
    std::vector<i64> numbers;
    const Ws z = rova3();
    for (i64 r = z[r3h::kEquilibria]; r > 0; r = z[r]) numbers.push_back(z[r + eqw::kNumber]);
    return numbers;
  }
  // y(FE), y(NI) on the first sublattice, y(C), y(VA) on the second; the
  // dependent NI's amount for one formula unit of the substitutional site.
  void expect_mass_balance(double fe, double c) {
    EXPECT_NEAR(y_[0], fe, 1e-9);
    EXPECT_NEAR(y_[1], 1.0 - fe, 1e-9);
    EXPECT_NEAR(y_[2], c, 1e-9);
    EXPECT_NEAR(y_[3], 1.0 - c, 1e-9);
    EXPECT_NEAR(amounts_[0], 1.0 - fe, 1e-9);
  }

  static constexpr i64 kRova3Words = 200'000;
  static constexpr i64 kDiffusionWords = 5'000;
  static constexpr i64 kPoints = 3;
  i64 fcc_ = 0;
  std::vector<i64> dw_;
  std::vector<i64> rv_ = std::vector<i64>(kRova3Words, 0);
  std::vector<double> u_ = std::vector<double>(2 * kPoints, 0.0);
  std::vector<double> y_ = std::vector<double>(80, -1.0);
  std::vector<double> amounts_ = std::vector<double>(6, -1.0);
};

TEST_F(UFractions, SiteFractionsOfThePhaseAndTheKeptAnswer) {
  point(1, 0.3, 0.2);
  ASSERT_EQ(code(), 0) << message() << fresh();
  // The commands of the first point, each accepted by the console; the
  // conditions on N(FE) and N(C) go to the condition parser directly, and
  // the mass balance below shows them.
  for (const char* sent : {"SET_CONDITION *=NONE;!", "CHANGE_STATUS PHASES *=SUS;!",
                           "CHANGE_STATUS PHASES FCC_A1=ENT 1;!", "SET_CONDITION N(FE)+N(NI)=1;!",
                           "COMPUTE_EQUILIBRIUM;!"}) {
    EXPECT_EQ(lines_with(sent), 1) << sent;
  }
  EXPECT_EQ(lines_with("SET_CONDITION N(FE)="), 0);
  EXPECT_EQ(vokdbg.failure_code, 0);
  expect_mass_balance(0.3, 0.2);
  const Ws z = rova3();
  EXPECT_EQ(z[z[r3h::kCurrent] + eqw::kNumber], 10301);

  // The same u-fractions (within 1E-4 of each) at the next point: the kept
  // answer, no command at all.
  const std::size_t sent = qequic_lines().size();
  y_.assign(80, -1.0);
  amounts_.assign(6, -1.0);
  point(2, 0.3 * (1 + 5e-5), 0.2);
  EXPECT_EQ(qequic_lines().size(), sent);
  expect_mass_balance(0.3, 0.2);

  // Other u-fractions: a new calculation with the conditions of the point.
  point(3, 0.55, 0.05);
  ASSERT_EQ(code(), 0) << message() << fresh();
  EXPECT_GT(qequic_lines().size(), sent);
  EXPECT_EQ(lines_with("COMPUTE_EQUILIBRIUM;!"), 2);
  expect_mass_balance(0.55, 0.05);
}

TEST_F(UFractions, ANegativeUFractionIsSetAsTheLowestValue) {
  point(1, 0.4, -0.2);
  ASSERT_EQ(code(), 0) << message() << fresh();
  EXPECT_NEAR(y_[2], 1e-10, 1e-15);
  expect_mass_balance(0.4, 1e-10);
  // Exactly 0 is set as it stands.
  point(2, 0.4, 0.0);
  ASSERT_EQ(code(), 0) << message() << fresh();
  EXPECT_LT(y_[2], 1e-10);
  expect_mass_balance(0.4, 0.0);
}

TEST_F(UFractions, TheDefaultEquilibriumIsCreatedOnce) {
  // Equilibrium 1 exists and is current; 10301 does not.
  qneweq(1, 1, rova3(), w);
  ASSERT_EQ(equilibria(), std::vector<i64>{1});
  point(1, 0.3, 0.2);
  ASSERT_EQ(code(), 0) << message() << fresh();
  EXPECT_EQ(qequic_lines().front(), "CREATE_NEW_EQUIL 10301 1;!");
  // A new run starts at point 1 again: 10301 is selected, not created.
  du2ycp_reset();
  point(1, 0.6, 0.1);
  ASSERT_EQ(code(), 0) << message() << fresh();
  EXPECT_EQ(lines_with("CREATE_NEW_EQUIL"), 1);
  std::vector<i64> numbers = equilibria();
  std::sort(numbers.begin(), numbers.end());
  EXPECT_EQ(numbers, (std::vector<i64>{1, 10301}));
  expect_mass_balance(0.6, 0.1);
}

TEST_F(UFractions, StartValuesAreSetWhenTheMainRecordAsks) {
  word(main_ + mainrec::kForcedStartValues) = 1;
  point(1, 0.3, 0.2);
  ASSERT_EQ(code(), 0) << message() << fresh();
  EXPECT_EQ(lines_with("SET-ALL-START F;!"), 1);
  expect_mass_balance(0.3, 0.2);
}

TEST_F(UFractions, AFailingCalculationIsReportedAndLeavesTheOutputs) {
  // More FE than the substitutional site holds: NI would be negative.
  point(1, 1.5, 0.2);
  EXPECT_EQ(code(), 1990);
  EXPECT_EQ(message(), " ERROR SETTING CONDITION");
  EXPECT_EQ(qequic_lines().back(), "LIST-CONDITION;!");
  EXPECT_TRUE(has(fresh(), "N(FE)=1.5"));
  EXPECT_EQ(y_[0], -1.0);
  EXPECT_EQ(amounts_[0], -1.0);
}

TEST_F(UFractions, ChecksOfTheDiffusionRecordsSetTheErrorState) {
  word(lap_ + phrec::kPhase) = fcc_ + 1;
  point(1, 0.3, 0.2);
  EXPECT_EQ(message(), "DU2YCP: NO SUCH PHASE");
  reserr();
  word(main_ + mainrec::kCurrentPhase) = 0;
  point(1, 0.3, 0.2);
  EXPECT_EQ(message(), "DU2YCP: LAP=0");
  reserr();
  word(dws::kMainRecord) = 0;
  point(1, 0.3, 0.2);
  EXPECT_EQ(message(), "DU2YCP: LIC=0");
  EXPECT_TRUE(qequic_lines().empty());
}

}  // namespace
}  // namespace vn::testing
