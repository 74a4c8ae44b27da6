// Para-equilibrium at the interface of the two-phase couple: each side is
// computed by itself at the far-field fraction of B, so for the ideal
// phases its potentials have the closed form MUR(i) = G(i) + RT ln x(i),
// and the residual Σ x(i)·MUR(i) of ALPHA less that of BETA is
// -(1 - x)·dG_A - x·dG_B; and the check that a para-equilibrium set-up is
// one cell of two regions.
#include <string>
#include <vector>

#include "diffusion/interface_start_values.hpp"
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
    dtake(record, 4, iw());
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

}  // namespace
}  // namespace vn::testing
