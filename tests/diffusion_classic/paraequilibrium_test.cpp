// Para-equilibrium at the interface of the two-phase couple: each side is
// computed by itself at the far-field fraction of B, so for the ideal
// phases its potentials have the closed form MUR(i) = G(i) + RT ln x(i),
// and the residual Σ x(i)·MUR(i) of ALPHA less that of BETA is
// -(1 - x)·dG_A - x·dG_B; and the check that a para-equilibrium set-up is
// one cell of two regions.
#include <string>
#include <vector>

#include "diffusion/interface_residual.hpp"
#include "diffusion/interface_start_values.hpp"
#include "diffusion/site_fraction_profiles.hpp"
#include "diffusion/paraequilibrium.hpp"
#include "diffusion/unknown_layout.hpp"
#include "diffusion_classic/couple_fixture.hpp"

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
    ASSERT_EQ(neq, 1);
    // A para-equilibrium list of one record (element B, a fixed far-field
    // fraction).
    i64 record = 0;
    dtake(record, 5, iw());
    gsela("B", iw()[record + 2], rez());
    iw()[dws::kParaequilibrium] = record;
  }
  double res_ = 7.0;
  double run(double far_field, double velocity) {
    const std::vector<double> c0{1.0 - far_field, far_field};
    const std::vector<double> x{velocity};
    u_.assign(1000, 0.0);
    y_.assign(1000, 0.0);
    dpareq(lts_, x.data(), c0.data(), res_, iw(), p3(), rez(), ws2(), u_.data(), y_.data());
    return res_;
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
  run(1.5, 0.0);
  EXPECT_EQ(fel1.code, 1990);
  EXPECT_NE(message().find("ERROR COMPUTING EQUILIBIUM"), std::string::npos);
  EXPECT_EQ(res_, 7.0) << "the residual is not written";
  EXPECT_EQ(word(mainrec::kGridUnknowns), length);
  reserr();
}

TEST_F(Paraequilibrium, OnlyOneCellOfTwoRegions) {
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
  // A second cell.
  const i64 second = take(cellrec::kWords);
  iw()[second + cellrec::kFirstLink] = links_[0];
  iw()[cell_ + 1] = second;
  EXPECT_EQ(dpechk(ts, iw()), kFalse);
  EXPECT_EQ(fel1.code, 1992);
  reserr();
  iw()[cell_ + 1] = 0;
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
  // A list of two records (words 1 next, 2 element, 3 kind, 4 the
  // parameter), B's and A's, of one kind; a parameter that is a fraction
  // is B's, A's the remainder.
  void list(i64 kind, double parameter) {
    i64 next = 0;
    for (const char* element : {"A", "B"}) {
      i64 r = 0;
      dtake(r, 5, iw());
      gsela(element, iw()[r + 2], rez());
      iw()[r + 1] = next;
      iw()[r + 3] = kind;
      const bool remainder = std::string(element) == "A" && (kind < 1 || kind > 3);
      storr(r + 4, iw(), remainder ? 1.0 - parameter : parameter);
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
  EXPECT_EQ(simulate(), 1);
  EXPECT_EQ(fel1.code, 1992);
  EXPECT_NE(message().find("TO MANY REGIONS"), std::string::npos);
  EXPECT_EQ(time_steps().size(), 1u) << "no step made";
  reserr();
}

}  // namespace
}  // namespace vn::testing
