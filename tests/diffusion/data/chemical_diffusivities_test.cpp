// Chemical diffusivities of a phase against D = L'·Φ worked out by hand
// (regular solution: Φ = RT/(xA·xB) - 2L; ideal interstitial: Φ = RT·(1/yC
// + 1/yVA); ideal ternary with constant mobilities), the tracer and NONE
// forms, the stored matrix record that later questions at one state read,
// and the refusals.
#include <cmath>
#include <string>
#include <vector>

#include "common/rova3_line_double.hpp"
#include "common/unit_capture.hpp"
#include "diffusion/data/chemical_diffusivities.hpp"
#include "diffusion/data/diffusion_records.hpp"
#include "diffusion/mobility_fixture.hpp"

namespace vn::testing {
namespace {

constexpr double kL = -8000.0;

class ChemicalDiffusivityTest : public MobilityTest {
 protected:
  static constexpr i64 kWords = 20'000;
  void SetUp() override {
    MobilityTest::SetUp();
    words_.assign(kWords + 1, 0);
    winit(kWords, dws::kHeaderWords, iw());
    i64 m = 0;
    dtake(m, mainrec::kWords, iw());
    iw()[dws::kMainRecord] = m;
    main_ = m;
  }
  void TearDown() override {
    vokdbg.failure_code = 0;
    MobilityTest::TearDown();
  }
  Ws iw() { return Ws(words_.data()); }
  struct Result {
    double dc = -1, lb = -1, tf = -1;
  };
  Result ask(const std::string& phase, const std::string& k, const std::string& j,
             const std::string& dep, i64 kind = 1) {
    const i64 indy[8] = {ph(phase), sp(k), sp(j), sp(dep), 1, 0, 0, 0};
    Result r;
    dchem2(kind, r.dc, r.lb, r.tf, indy, rova3(), w, iw());
    return r;
  }
  i64 stored() { return iw()[main_ + mainrec::kDiffusionMatrix]; }
  // Element (k, j) of the stored diffusivities, stored column by column;
  // the binary's matrix has the one element (1, 1).
  void plant(double v, i64 k = 1, i64 j = 1) {
    const i64 m = iw()[stored() + dmrec::kOrder];
    storr(iw()[stored() + dmrec::kDiffusivities] + (j - 1) * m + (k - 1), iw(), v);
  }
  i64 main_ = 0;

 private:
  std::vector<i64> words_;
};

TEST_F(ChemicalDiffusivityTest, RegularSolutionAndTheStoredRecord) {
  const double t = 1200.0;
  at_temperature(t);
  const double xa = 0.3;
  const double xb = 0.7;
  binary("FCC_A1", xa);
  interstitial("FECP", 0.25);
  const double ma = dmobil_of("FCC_A1", "A");
  const double mb = dmobil_of("FCC_A1", "B");
  ASSERT_GT(ma, 0.0);
  const double rt = kGasConstant * t;
  const double lprime = xa * xb * (xb * ma + xa * mb);
  const double phi = rt / (xa * xb) - 2.0 * kL;
  const Result r = ask("FCC_A1", "A", "A", "B");
  ASSERT_EQ(code(), 0) << message();
  EXPECT_NEAR(r.dc, lprime * phi, 1e-6 * lprime * phi);
  EXPECT_NEAR(r.lb, lprime, 1e-6 * lprime);
  EXPECT_NEAR(r.tf, phi, 1e-6 * phi);
  // Every phase keeps its constitution.
  i64 set = 1;
  i64 nsub = 0;
  std::vector<i64> counts(10), species(10);
  std::vector<double> y(10), sites(10), sums(3);
  gsphs(ph("FECP"), set, nsub, counts.data(), species.data(), y.data(), sites.data(),
        sums.data(), w);
  EXPECT_EQ(y[1], 0.25);
  gsphs(ph("FCC_A1"), set, nsub, counts.data(), species.data(), y.data(), sites.data(),
        sums.data(), w);
  EXPECT_EQ(y[0], xa);

  // The record of this state: phase, dependent element, order 1.
  ASSERT_GT(stored(), 0);
  EXPECT_EQ(iw()[stored() + dmrec::kPhase], ph("FCC_A1"));
  EXPECT_EQ(iw()[stored() + dmrec::kOrder], 1);
  // At the same state the record is read: a value planted there comes back.
  plant(42.0);
  EXPECT_EQ(ask("FCC_A1", "A", "A", "B").dc, 42.0);
  // Within 5e-10 the state is the same; 2e-9 away it is not.
  binary("FCC_A1", xa + 5e-10);
  EXPECT_EQ(ask("FCC_A1", "A", "A", "B").dc, 42.0);
  binary("FCC_A1", xa + 2e-9);
  EXPECT_NEAR(ask("FCC_A1", "A", "A", "B").dc, lprime * phi, 1e-6 * lprime * phi);
  // Kind 0 recomputes at the same state.
  plant(42.0);
  EXPECT_NEAR(ask("FCC_A1", "A", "A", "B", 0).dc, lprime * phi, 1e-6 * lprime * phi);
  // Another temperature is another state.
  plant(42.0);
  at_temperature(t + 1.0);
  EXPECT_NE(ask("FCC_A1", "A", "A", "B").dc, 42.0);
  // Released, the record leaves nothing behind.
  ddcdim(iw());
  EXPECT_EQ(stored(), 0);
}

TEST_F(ChemicalDiffusivityTest, InterstitialCarbon) {
  const double t = 1100.0;
  at_temperature(t);
  const double yc = 0.1;
  interstitial("FECP", yc);
  const double mc = dmobil_of("FECP", "C");
  const double mfe = dmobil_of("FECP", "FE");
  ASSERT_GT(mc, 0.0);
  const double lprime = mc * yc + yc * yc * mfe;
  const double phi = kGasConstant * t * (1.0 / yc + 1.0 / (1.0 - yc));
  const Result r = ask("FECP", "C", "C", "FE");
  ASSERT_EQ(code(), 0) << message();
  EXPECT_NEAR(r.lb, lprime, 1e-6 * lprime);
  EXPECT_NEAR(r.tf, phi, 1e-6 * phi);
  EXPECT_NEAR(r.dc, lprime * phi, 1e-6 * lprime * phi);
}

TEST_F(ChemicalDiffusivityTest, TracerAndNoneForms) {
  const double t = 1100.0;
  at_temperature(t);
  binary("FCC_A1", 0.4);
  fractions("LIQUID", {{{"A", 0.4}, {"B", 0.6}}});
  const double rt = kGasConstant * t;
  // DILUTE forced on FCC_A1: the tracer diffusivity on the diagonal, 0 off
  // it (B independent too with FE dependent).
  const i64 rec = ldd("FCC_A1");
  w[rec + mobrec::kType] = mobtype::kDilute;
  const double dstar = rt * dmobil_of("FCC_A1", "A");
  ASSERT_GT(dstar, 0.0);
  const Result diag = ask("FCC_A1", "A", "A", "FE");
  ASSERT_EQ(code(), 0) << message();
  EXPECT_NEAR(diag.dc, dstar, 1e-9 * dstar);
  EXPECT_NEAR(diag.tf, rt, 1e-9 * rt);
  EXPECT_NEAR(diag.lb, dstar / rt, 1e-9 * dstar / rt);
  const Result off = ask("FCC_A1", "A", "B", "FE");
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(off.dc, 0.0);
  // NONE: a warning for DC and LB, and zeros; its thermodynamic factors
  // come from the scratch equilibrium, whose lines are run here.
  UnitCapture out(output_unit());
  qequic_runs_lines() = true;
  const Result none = ask("LIQUID", "A", "A", "B");
  qequic_runs_lines() = false;
  EXPECT_EQ(code(), 0) << message();
  EXPECT_NE(out.text().find("NO MOBILITY DATA, RESULTS MAY BE MISLEADING"), std::string::npos);
  EXPECT_EQ(none.dc, 0.0);
  EXPECT_EQ(none.lb, 0.0);
}

TEST_F(ChemicalDiffusivityTest, Refusals) {
  at_temperature(1100.0);
  binary("FCC_A1", 0.3);
  interstitial("FECP", 0.1);
  struct Case {
    const char *phase, *k, *j, *dep;
    i64 code;
  };
  for (const Case& c : {Case{"FECP", "FE", "FE", "C", 1004}, Case{"FCC_A1", "A", "B", "B", 1006},
                        Case{"FCC_A1", "B", "A", "B", 1006}, Case{"FCC_A1", "FE", "A", "B", 1002},
                        Case{"FCC_A1", "A", "C", "B", 1003}}) {
    SCOPED_TRACE(std::string(c.phase) + " " + c.k + " " + c.j + " " + c.dep);
    const Result r = ask(c.phase, c.k, c.j, c.dep);
    EXPECT_EQ(code(), c.code) << message();
    EXPECT_EQ(routine(), "DCHEMD");
    EXPECT_EQ(r.dc, 0.0);
    reserr();
  }
}

// TERN: (A,B,FE)(VA) ideal, each species' mobility the same over the end
// members, so constant in composition.
constexpr double kQa = -150000.0;
constexpr double kQb = -170000.0;
constexpr double kQfe = -190000.0;
constexpr const char* kTernaryTdb =
    " ELEMENT /- ELECTRON_GAS 0 0 0 !\n"
    " ELEMENT VA VACUUM 0 0 0 !\n"
    " ELEMENT A FCC_A1 10 0 0 !\n"
    " ELEMENT B FCC_A1 20 0 0 !\n"
    " ELEMENT C GRAPHITE 12.011 0 0 !\n"
    " ELEMENT FE BCC_A2 55.847 0 0 !\n"
    " ZEROVOLUME_SPECIES C VA !\n"
    " TYPE_DEFINITION % SEQ * !\n"
    " PHASE TERN % 2 1 1 !\n"
    " CONSTITUENT TERN :A,B,FE : VA : !\n"
    " PARAMETER MQ(TERN&A,A:VA;0) 298.15 -150000; 6000 N !\n"
    " PARAMETER MQ(TERN&A,B:VA;0) 298.15 -150000; 6000 N !\n"
    " PARAMETER MQ(TERN&A,FE:VA;0) 298.15 -150000; 6000 N !\n"
    " PARAMETER MQ(TERN&B,A:VA;0) 298.15 -170000; 6000 N !\n"
    " PARAMETER MQ(TERN&B,B:VA;0) 298.15 -170000; 6000 N !\n"
    " PARAMETER MQ(TERN&B,FE:VA;0) 298.15 -170000; 6000 N !\n"
    " PARAMETER MQ(TERN&FE,A:VA;0) 298.15 -190000; 6000 N !\n"
    " PARAMETER MQ(TERN&FE,B:VA;0) 298.15 -190000; 6000 N !\n"
    " PARAMETER MQ(TERN&FE,FE:VA;0) 298.15 -190000; 6000 N !\n"
    " ENDOFFILE !\n";

class TernaryDiffusivityTest : public ChemicalDiffusivityTest {
 protected:
  const char* mobility_database() const override { return kTernaryTdb; }
};

// Ideal ternary, FE dependent, mobilities constant: with
// μi = RT·ln xi the flux of k in the volume-fixed frame gives
// D(k, j) = RT·((δkj - xk)·Mj + xk·M_FE).
TEST_F(TernaryDiffusivityTest, ClosedFormAndTheStoredRecord) {
  const double t = 1200.0;
  at_temperature(t);
  const double x[2] = {0.2, 0.3};  // A, B; FE 0.5
  fractions("TERN", {{{"A", x[0]}, {"B", x[1]}, {"FE", 1.0 - x[0] - x[1]}}, {{"VA", 1.0}}});
  const double rt = kGasConstant * t;
  const double m[2] = {mobility_of(kQa, 0.0, t), mobility_of(kQb, 0.0, t)};
  const double mfe = mobility_of(kQfe, 0.0, t);
  ASSERT_NEAR(dmobil_of("TERN", "B"), m[1], 1e-9 * m[1]);
  const auto by_hand = [&](int k, int j) {
    return rt * (((k == j ? 1.0 : 0.0) - x[k]) * m[j] + x[k] * mfe);
  };
  const char* name[2] = {"A", "B"};
  // D(A, B) at a new state computes and stores the matrix; the other
  // elements, read from the record, agree with the closed form too.
  const double dab = ask("TERN", "A", "B", "FE").dc;
  ASSERT_EQ(code(), 0) << message();
  EXPECT_NEAR(dab, by_hand(0, 1), 1e-6 * std::abs(by_hand(0, 1)));
  ASSERT_GT(stored(), 0);
  EXPECT_EQ(iw()[stored() + dmrec::kOrder], 2);
  for (int k = 0; k < 2; ++k) {
    for (int j = 0; j < 2; ++j) {
      SCOPED_TRACE(std::string(name[k]) + " " + name[j]);
      const double d = ask("TERN", name[k], name[j], "FE").dc;
      ASSERT_EQ(code(), 0) << message();
      EXPECT_NEAR(d, by_hand(k, j), 1e-6 * std::abs(by_hand(k, j)));
    }
  }
  // D(B, A) after D(A, B) at the same state is the stored (B, A) element:
  // a value planted there comes back, and (A, B) is left as it was.
  plant(42.0, 2, 1);
  EXPECT_EQ(ask("TERN", "B", "A", "FE").dc, 42.0);
  EXPECT_NEAR(ask("TERN", "A", "B", "FE").dc, by_hand(0, 1), 1e-6 * std::abs(by_hand(0, 1)));
  // Kind 0 recomputes it.
  EXPECT_NEAR(ask("TERN", "B", "A", "FE", 0).dc, by_hand(1, 0), 1e-6 * std::abs(by_hand(1, 0)));
}

}  // namespace
}  // namespace vn::testing
