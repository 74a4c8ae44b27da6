// Para-equilibrium at the interface of the two-phase couple: each side is
// computed by itself at the far-field fraction of B, so for the ideal
// phases its potentials have the closed form MUR(i) = G(i) + RT ln x(i),
// and the residual Σ x(i)·MUR(i) of ALPHA less that of BETA is
// -(1 - x)·dG_A - x·dG_B; an interface energy raises the side of the
// growing phase by its addition to G; with an interstitial C the interface
// unknown fixes the potential of C, hence y(C) on both sides; and the check
// that every cell of a para-equilibrium set-up has two regions.
#include <cmath>
#include <string>
#include <vector>

#include "diffusion/classic/interface_residual.hpp"
#include "diffusion/interface/interface_start_values.hpp"
#include "diffusion/data/site_fraction_profiles.hpp"
#include "diffusion/interface/paraequilibrium.hpp"
#include "diffusion/interface/unknown_layout.hpp"
#include "diffusion/console/simulation_run.hpp"
#include "support/expressions.hpp"
#include "common/unit_capture.hpp"
#include "diffusion/classic/couple_fixture.hpp"
#include "diffusion/classic/region_change_doubles.hpp"

namespace vn::testing {
namespace {

class Paraequilibrium : public TwoPhaseCouple {
 protected:
  void SetUp() override {
    TwoPhaseCouple::SetUp();
    if (HasFatalFailure()) return;
    define_equilibria();
    if (HasFatalFailure()) return;
    std::string line(80, ' ');
    dchpot(1, lts_, line, 0, 0, 0, iw(), rez(), p3(), ws2(), static_cast<i64>(line.size()));
    ASSERT_EQ(fel1.code, 0) << message();
    i64 neq = 0, nmb = 0, ncb = 0, nact = 0;
    nmklur(lts_, neq, nmb, ncb, nact, iw(), p3(), ws2(), rez());
    ASSERT_EQ(fel1.code, 0) << message();
    // The velocity, and the potential of C when there is C.
    ASSERT_EQ(neq, layout_.carbon > 0.0 ? 2 : 1);
    // A para-equilibrium list of one record (element B, a fixed far-field
    // fraction).
    i64 record = 0;
    dtake(record, 5, iw());
    gsela("B", iw()[record + 2], rez());
    iw()[dws::kParaequilibrium] = record;
  }
  void TearDown() override {
    rova3_script() = Rova3Script{};
    TwoPhaseCouple::TearDown();
  }
  double res_ = 7.0;
  double run(double far_field, double velocity) { return run(far_field, std::vector<double>{velocity}); }
  double run(double far_field, const std::vector<double>& x) {
    const std::vector<double> c0{1.0 - far_field, far_field};
    u_.assign(1000, 0.0);
    y_.assign(1000, 0.0);
    dpareq(lts_, x.data(), c0.data(), &res_, iw(), p3(), rez(), ws2(), u_.data(), y_.data());
    return res_;
  }
  // From here on the command lines and conditions on their way to ROVA-3
  // are recorded.
  static void record() {
    rova3_script() = Rova3Script{};
    rova3_script().record_and_run = true;
  }
  static std::vector<std::string>& lines() { return rova3_script().lines; }
  // The values the recorded conditions on `name` were set to, in order.
  static std::vector<double> condition(const std::string& name) {
    std::vector<double> out;
    for (const auto& [text, value] : rova3_script().conditions) {
      if (trim_blanks(text) == name) out.push_back(value);
    }
    return out;
  }
  std::vector<double> u_, y_;
};

TEST_F(Paraequilibrium, EachSideAtTheFarFieldFractionGivesTheClosedFormResidual) {
  for (const double xb : {0.2, 0.35, 0.6}) {
    const double res = run(xb, 0.0);
    ASSERT_EQ(fel1.code, 0) << message();
    const double expected = -(1.0 - xb) * kStabilityA - xb * kStabilityB;
    EXPECT_NEAR(res, expected, 1e-6 * std::fabs(expected)) << xb;
    // Both sides' interface values of B are the far-field fraction.
    EXPECT_NEAR(loadr(element_record(lap_[0], "B") + elrec::kRightU, iw()), xb, 1e-9);
    EXPECT_NEAR(loadr(element_record(lap_[1], "B") + elrec::kLeftU, iw()), xb, 1e-9);
    // The composition vector holds B of both regions, ALPHA's first.
    const i64 n_alpha = iw()[region_[0] + regrec::kPoints];
    const i64 n_beta = iw()[region_[1] + regrec::kPoints];
    EXPECT_EQ(word(mainrec::kGridUnknowns), n_alpha + n_beta);
    EXPECT_EQ(iw()[element_record(lap_[0], "B") + elrec::kUnknowns], 1);
    EXPECT_EQ(iw()[element_record(lap_[1], "B") + elrec::kUnknowns], n_alpha + 1);
  }
}

TEST_F(Paraequilibrium, AFailingSideEndsTheCallWithTheLayoutKept) {
  const i64 length = word(mainrec::kGridUnknowns);
  record();
  std::string out;
  {
    UnitCapture unit(output_unit());
    run(1.5, 0.0);
    out = unit.text();
  }
  // The failed calculation is followed by the listing of its conditions,
  // and by nothing else: no other side, no reset.
  ASSERT_GE(lines().size(), 2u);
  EXPECT_EQ(lines()[lines().size() - 2], "COMPUTE_EQUILIBRIUM; !");
  EXPECT_EQ(lines().back(), "LIST-CONDITION; !");
  const std::size_t listing = out.find("N(B)=1.5");
  const std::size_t error = out.find("ERROR  1990 IN DPAREQ:  ERROR COMPUTING EQUILIBIUM");
  ASSERT_NE(listing, std::string::npos) << out;
  ASSERT_NE(error, std::string::npos) << out;
  EXPECT_LT(listing, error) << out;
  EXPECT_EQ(fel1.code, 1990);
  EXPECT_EQ(routine(), "DPAREQ");
  EXPECT_NE(message().find("ERROR COMPUTING EQUILIBIUM"), std::string::npos);
  EXPECT_EQ(res_, 7.0) << "the residual is not written";
  EXPECT_EQ(word(mainrec::kGridUnknowns), length);
  reserr();
}

TEST_F(Paraequilibrium, TheInterfaceEnergyIsAddedToTheGrowingPhaseOnly) {
  // An interface energy sigma for the ALPHA/BETA boundary of the cell. The
  // addition to G is S·Vm·sigma: one site, no zero-volume constituent, and
  // the molar volume a phase without volume data gets, 1e-5 m3/mol. Every
  // potential of the side's phase rises by it, and so does its Σ x·MUR.
  const double g = 1.0 * 1e-5 * 5e7;  // sigma is the constant 5E7
  std::vector<std::string> names = {"X", "V", "TIME", "T"};
  std::vector<i64> addresses(names.size(), 0);
  i64 root = 0, used = 0, pos = 1;
  putfun("5E7;", pos, static_cast<i64>(names.size()), names, addresses, root, used, iw());
  ASSERT_EQ(fel1.code, 0) << message();
  const InterfaceTensionView energy(iw(), take(tensionrec::kWords));
  energy[tensionrec::kCell] = iw()[cell_ + cellrec::kNumber];
  energy[tensionrec::kLeftPhase] = iw()[lap_[0] + phrec::kPhase];
  energy[tensionrec::kRightPhase] = iw()[lap_[1] + phrec::kPhase];
  energy[tensionrec::kFunction] = root;
  iw()[dws::kInterfaceEnergies] = energy.address();
  storr(word(mainrec::kInterfaces) + unkrec::kScale, iw(), 1e-9);
  const double xb = 0.35;
  const double plain = -(1.0 - xb) * kStabilityA - xb * kStabilityB;
  struct Case {
    double velocity;
    const char* phase;  // the one phase with an addition, or none
    double shift;       // of the residual, ALPHA's side less BETA's
  };
  // Moving up ALPHA grows, moving down BETA; a boundary at rest adds to
  // neither, also after a call that added to one.
  for (const Case& c : {Case{1.0, "ALPHA", g}, Case{0.0, nullptr, 0.0}, Case{-1.0, "BETA", -g},
                        Case{0.0, nullptr, 0.0}}) {
    record();
    const double res = run(xb, c.velocity);
    ASSERT_EQ(fel1.code, 0) << message() << " velocity " << c.velocity;
    std::vector<std::string> phases;
    for (const std::string& l : lines()) {
      const std::string head = "ADVAN_OPTIONS PHASE_ADDITION ";
      if (l.starts_with(head) && l.find(" NONE,") == std::string::npos) {
        phases.push_back(l.substr(head.size(), l.find(' ', head.size()) - head.size()));
      }
    }
    EXPECT_EQ(phases, c.phase ? std::vector<std::string>{c.phase} : std::vector<std::string>{})
        << "velocity " << c.velocity;
    EXPECT_NEAR(res, plain + c.shift, 1e-6 * std::fabs(plain)) << "velocity " << c.velocity;
  }
}

// The couple with y(C) = 0.01 in both regions: the interface unknown is
// the potential of C.
class InterstitialParaequilibrium : public Paraequilibrium {
 protected:
  CoupleLayout layout() const override {
    CoupleLayout l;
    l.carbon = 0.01;
    return l;
  }
};

TEST_F(InterstitialParaequilibrium, ThePotentialUnknownFixesTheInterstitialAtBothSides) {
  const i64 potential = word(mainrec::kInnerPotentials);
  ASSERT_GT(potential, 0);
  i64 carbon = 0;
  gsela("C", carbon, rez());
  ASSERT_EQ(iw()[potential + unkrec::kElement], carbon);
  ASSERT_EQ(iw()[potential + unkrec::kIndex], 2);
  const double rt = kGasConstant * kCoupleTemperature;
  const double ln3 = std::log(0.03);
  struct Case {
    i64 kind;
    const char* condition;
    double stored, x;
    double value;     // r·x² for activities, (1 + (x − 1)/100)·r otherwise
    double activity;  // ACR(C) that value stands for
  };
  for (const Case& c : {
           Case{1, "ACR(C)", 0.02, 1.5, 0.02 * 2.25, 0.045},
           Case{0, "MUR(C)", rt * ln3, 1.2, 1.002 * rt * ln3, std::exp(1.002 * ln3)},
           Case{2, "LNACR(C)", ln3, 0.7, 0.997 * ln3, std::exp(0.997 * ln3)},
           Case{0, "MUR(C)", rt * ln3, 1.0, rt * ln3, 0.03},
       }) {
    word(mainrec::kUnknownKind) = c.kind;
    storr(potential + unkrec::kValue, iw(), c.stored);
    record();
    const double xb = 0.35;
    const double res = run(xb, std::vector<double>{0.0, c.x});
    ASSERT_EQ(fel1.code, 0) << message() << " kind " << c.kind;
    const std::vector<double> set = condition(c.condition);
    ASSERT_EQ(set.size(), 1u) << c.condition;
    EXPECT_NEAR(set[0], c.value, 1e-12 * std::fabs(c.value)) << c.condition;
    // The amounts: only the substitutional ones sum to 1, and B, the
    // independent one, is at its far-field fraction.
    EXPECT_EQ(condition("N(A)+N(B)"), std::vector<double>{1.0});
    EXPECT_EQ(condition("N(B)"), std::vector<double>{xb});
    EXPECT_TRUE(condition("N(A)").empty());
    EXPECT_TRUE(condition("N(C)").empty());
    // y(C)/y(VA) = ACR(C) in both phases, the u-fraction of C being y(C).
    const double yc = c.activity / (1.0 + c.activity);
    EXPECT_NEAR(loadr(element_record(lap_[0], "C") + elrec::kRightU, iw()), yc, 1e-9) << c.condition;
    EXPECT_NEAR(loadr(element_record(lap_[1], "C") + elrec::kLeftU, iw()), yc, 1e-9) << c.condition;
    // C sits on its own sublattice, so the substitutional residual is the
    // binary one.
    const double expected = -(1.0 - xb) * kStabilityA - xb * kStabilityB;
    EXPECT_NEAR(res, expected, 1e-6 * std::fabs(expected)) << c.condition;
  }
}

TEST_F(Paraequilibrium, EveryCellOfTwoRegions) {
  i64 ts = 0;
  EXPECT_EQ(dpechk(ts, iw()), kTrue);
  EXPECT_EQ(ts, lts_);
  EXPECT_EQ(fel1.code, 0);
  // A third region in the cell.
  const i64 extra = take(regrec::kWords);
  const i64 closing = take(linkrec::kWords);
  iw()[links_[2] + linkrec::kRegion] = extra;
  iw()[links_[2] + 1] = closing;
  EXPECT_EQ(dpechk(ts, iw()), kFalse);
  EXPECT_EQ(fel1.code, 1992);
  EXPECT_NE(message().find("TO MANY REGIONS"), std::string::npos);
  reserr();
  // One region only.
  iw()[links_[2] + linkrec::kRegion] = 0;
  iw()[links_[2] + 1] = 0;
  iw()[links_[1] + linkrec::kRegion] = 0;
  EXPECT_EQ(dpechk(ts, iw()), kFalse);
  EXPECT_NE(message().find("NO REGION"), std::string::npos);
  reserr();
  iw()[links_[1] + linkrec::kRegion] = region_[1];
  // A second cell of two regions passes; one whose first record has no
  // region does not.
  const i64 second = take(cellrec::kWords);
  iw()[second + cellrec::kFirstLink] = links_[0];
  iw()[cell_ + cellrec::kNext] = second;
  EXPECT_EQ(dpechk(ts, iw()), kTrue);
  EXPECT_EQ(fel1.code, 0) << message();
  const i64 lone = take(linkrec::kWords);
  iw()[second + cellrec::kFirstLink] = lone;
  EXPECT_EQ(dpechk(ts, iw()), kFalse);
  EXPECT_NE(message().find("NO REGION"), std::string::npos);
  reserr();
  iw()[cell_ + cellrec::kNext] = 0;
  // Without para-equilibrium nothing is checked.
  iw()[dws::kParaequilibrium] = 0;
  iw()[links_[1] + linkrec::kRegion] = 0;
  EXPECT_EQ(dpechk(ts, iw()), kTrue);
}

// The residual of the trial with the far-field fractions taken from the
// para-equilibrium list: its one equation is the para-equilibrium residual
// of the far-field fraction of B the list picks.
class ParaequilibriumResidual : public Paraequilibrium {
 protected:
  void SetUp() override {
    Paraequilibrium::SetUp();
    if (HasFatalFailure()) return;
    // Profiles that tell the points apart: ALPHA 0.50 + 0.001·j, BETA
    // 0.30 + 0.001·j at point j.
    for (int k = 0; k < 2; ++k) {
      const i64 n = iw()[region_[k] + regrec::kPoints];
      for (i64 j = 1; j <= n; ++j) {
        const double b = (k == 0 ? 0.50 : 0.30) + 0.001 * static_cast<double>(j);
        const double y[2] = {1.0 - b, b};
        dsyfw(region_[k], lap_[k], j, y, iw());
      }
    }
    storr(word(mainrec::kInterfaces) + unkrec::kScale, iw(), 1e-9);
    word(mainrec::kEquationsEvaluated) = 1;  // no timestep trial
  }
  // A list of two paraequilibrium records, B's and A's, of one kind; a
  // parameter that is a fraction is B's, A's the remainder.
  void list(i64 kind, double parameter) {
    i64 next = 0;
    for (const char* element : {"A", "B"}) {
      i64 r = 0;
      dtake(r, 5, iw());
      const ParaequilibriumView e(iw(), r);
      gsela(element, e[perec::kElement], rez());
      e[perec::kNext] = next;
      e[perec::kKind] = kind;
      const bool remainder = std::string(element) == "A" && (kind < 1 || kind > 3);
      e[perec::kParameter] = remainder ? 1.0 - parameter : parameter;
      next = r;
    }
    iw()[dws::kParaequilibrium] = next;
  }
  double residual(double velocity) {
    std::vector<double> x{velocity};
    fvec_.assign(1, 7.0);
    std::vector<double> u(100'000, 0.0), flux(200, 0.0), gridw(100'000, 0.0), w(200'000, 0.0);
    i64 iflag = 0;
    f(1, x.data(), fvec_.data(), iflag, iw(), p3(), ws2(), rez(), u.data(), flux.data(), gridw.data(),
      static_cast<i64>(w.size()), w.data());
    return fvec_[0];
  }
  static double closed_form(double xb) { return -(1.0 - xb) * kStabilityA - xb * kStabilityB; }
  std::vector<double> fvec_;
};

TEST_F(ParaequilibriumResidual, AComponentWithoutRecordEndsTheTrialWithTheResidualsLeft) {
  residual(1.0);
  EXPECT_EQ(fel1.code, 1234);
  EXPECT_EQ(std::string(trim_blanks(fel2.message)), " No record for PE-calc");
  EXPECT_EQ(fvec_[0], 7.0);
  reserr();
}

TEST_F(ParaequilibriumResidual, TheFarFieldPointFollowsTheKindAndTheDirection) {
  struct Case {
    i64 kind;
    double parameter, velocity, far_b;
  };
  for (const Case& c : {
           Case{1, 0.0, 1.0, 0.30 + 0.101},   // into BETA: its last point
           Case{1, 0.0, -1.0, 0.50 + 0.001},  // into ALPHA: its first point
           // 10.4 % of BETA's 100 um is nearest point 11; 89.6 % of
           // ALPHA's 1 um nearest point 10.
           Case{2, 10.4, 1.0, 0.30 + 0.011},
           Case{2, 10.4, -1.0, 0.50 + 0.010},
           // 20.3 um into BETA: point 21; beyond ALPHA's width: point 1.
           Case{3, 20.3e-6, 1.0, 0.30 + 0.021},
           Case{3, 5e-6, -1.0, 0.50 + 0.001},
           Case{0, 0.42, 1.0, 0.42},  // the parameter itself
       }) {
    list(c.kind, c.parameter);
    const double r = residual(c.velocity);
    ASSERT_EQ(fel1.code, 0) << message() << " kind " << c.kind;
    EXPECT_NEAR(r, closed_form(c.far_b), 1e-6 * std::fabs(closed_form(c.far_b)))
        << "kind " << c.kind << " velocity " << c.velocity;
  }
}

TEST_F(Paraequilibrium, ARefusedSetUpIsNotRun) {
  const i64 extra = take(regrec::kWords);
  const i64 closing = take(linkrec::kWords);
  iw()[links_[2] + linkrec::kRegion] = extra;
  iw()[links_[2] + 1] = closing;
  // SIMULATE_REACTION checks the set-up before the classic model runs.
  bool switching = false;
  i64 no_questions = kTrue;
  i64 cell = 1;
  std::vector<i64> large(300'000, 0), small(100'000, 0);
  voksmr(switching, no_questions, cell, iw(), p3(), rez(), ws2(), Ws(large.data()),
         static_cast<i64>(large.size()), Ws(small.data()), Ws(cmpw_.data()), Ws());
  EXPECT_EQ(fel1.code, 1992) << message();
  EXPECT_NE(message().find("TO MANY REGIONS"), std::string::npos);
  EXPECT_EQ(time_steps().size(), 1u) << "no step made";
  EXPECT_EQ(no_questions, kTrue) << "nothing ran";
  reserr();
}

}  // namespace
}  // namespace vn::testing
