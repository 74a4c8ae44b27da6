// Curves and texts of one diagram axis over the one-region run: one curve
// per condition value and per wild-card member, the texts of the
// variables, and the limits of the curve store.
#include "diffusion/post/one_region_post_fixture.hpp"

#include "diffusion/post/axis_curves.hpp"
#include "diffusion/post/plot_condition.hpp"
#include "diffusion/post/wild_card_lists.hpp"

namespace vn::testing {
namespace {

class AxisCurves : public OneRegionPost {
 protected:
  void SetUp() override {
    OneRegionPost::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(cfdsst(2.0, 0, 0.5, 1e-6, 1.0), 0) << message();
    word(mainrec::kQuiet) = 1;
    ASSERT_EQ(simulate(), 1);
    ASSERT_EQ(fel1.code, 0) << message();
  }
  void times(const std::vector<double>& values) {
    const i64 c = diri()[psth::kCurveLabels];
    diri()[c + pcond::kKind] = 1;
    diri()[c + pcond::kCount] = static_cast<i64>(values.size());
    for (std::size_t k = 0; k < values.size(); ++k)
      storr(c + pcond::kFirstValue + static_cast<i64>(k), diri(), values[k]);
    diri()[c + pcond::kIndependent] = 2;
  }
  void collect(const std::string& text) {
    reserr();
    Descriptor desc{};
    i64 code = 0;
    pstprs(text, code, desc.data(), diri(), rez(), p3());
    ASSERT_EQ(fel1.code, 0) << text << ": " << message();
    status_ = 0;
    AxisCurveStore store{values_.data(), points_.data(), blocks_, total_, labels_.data()};
    pstaxv(status_, diri()[psth::kYAxis], progress_, code, desc.data(), store, iw(), diri(), rez(),
           p3());
  }
  void clear() {
    points_.fill(0);
    blocks_ = total_ = 0;
    progress_[0] = progress_[1] = 0;
  }
  std::string text(i64 code, const Descriptor& desc) {
    std::string t;
    mkstr1(code, 0, desc.data(), t, rez(), diri(), p3(), AxisCurveStore::kTextChars);
    return std::string(trim_blanks(t));
  }

  std::vector<double> values_ = std::vector<double>(AxisCurveStore::kMostPoints, 0.0);
  std::array<i64, AxisCurveStore::kMostCurves> points_{};
  std::array<std::string, AxisCurveStore::kMostBlocks> labels_;
  i64 blocks_ = 0, total_ = 0;
  i64 status_ = 0;
  i64 progress_[2] = {0, 0};
};

TEST_F(AxisCurves, OneCurvePerConditionValueAndABlockPerWildCardMember) {
  // The run keeps its last two steps.
  const i64 first = time_steps().front();
  times({time_of(first), 0.5 * (time_of(first) + 2.0), 2.0});
  collect("X(ALPHA,B)");
  ASSERT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(progress_[1], 3);
  EXPECT_EQ(blocks_, 1);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(points_[static_cast<std::size_t>(c)], kRegionPoints);
  EXPECT_EQ(total_, 3 * kRegionPoints);
  EXPECT_EQ(labels_[0], fixed_width("X(ALPHA,B)", 48));
  // The first curve is the first stored profile.
  const std::vector<double> u = profile(first);
  for (std::size_t k = 0; k < u.size(); ++k) EXPECT_NEAR(values_[k], u[k], 1e-12);

  // W(*): one block per diffusion component, block after block.
  clear();
  times({2.0});
  collect("W(*)");
  ASSERT_EQ(fel1.code, 0) << message();
  std::vector<i64> components;
  i64 n = 0;
  fndcmp(components, n, rez());
  ASSERT_EQ(blocks_, n);
  EXPECT_EQ(total_, n * kRegionPoints);
  EXPECT_EQ(labels_[0], fixed_width("W(A)", 48));
  EXPECT_EQ(labels_[1], fixed_width("W(B)", 48));
  const double w_a = values_[0], w_b = values_[static_cast<std::size_t>(kRegionPoints)];
  EXPECT_NEAR(w_a + w_b, 1.0, 1e-12);
}

TEST_F(AxisCurves, AFullStoreMakesNoCurveAndATimeAfterTheStepsEnds) {
  times({2.0});
  total_ = AxisCurveStore::kMostPoints;
  collect("X(ALPHA,B)");
  EXPECT_EQ(status_, -1);
  EXPECT_EQ(points_[0], 0);
  // A second value after the steps: the first curve made, the call ends
  // to be resumed at the second value.
  clear();
  times({2.0, 5.0});
  collect("X(ALPHA,B)");
  EXPECT_EQ(points_[0], kRegionPoints);
  EXPECT_EQ(total_, kRegionPoints);
  EXPECT_EQ(progress_[0], -3);
  EXPECT_EQ(progress_[1], 1);
}

TEST_F(AxisCurves, TextsOfTheVariables) {
  Descriptor d{};
  EXPECT_EQ(text(ppvar::kTime, d), "TIME");
  EXPECT_EQ(text(ppvar::kDistance, d), "DISTANCE");
  EXPECT_EQ(text(ppvar::kKirkendallPlane, d), "KIRKENDALL PLANE POSITION");
  // A lattice-fixed flux of a phase without a component.
  d[stvdesc::kPhase] = alpha_;
  d[stvdesc::kComponent] = kMissingInt;
  d[ppdesc::kKind] = 2;
  EXPECT_EQ(text(ppvar::kFlux, d), "JL(ALPHA)");
  d[stvdesc::kComponent] = b_;
  d[ppdesc::kKind] = 1;
  EXPECT_EQ(text(ppvar::kFlux, d), "JV(ALPHA,B)");
  // State variables with their arguments, the second composition set
  // with "#2".
  Descriptor x{};
  i64 code = 0;
  pstprs("X(ALPHA,B)", code, x.data(), diri(), rez(), p3());
  EXPECT_EQ(text(code, x), "X(ALPHA,B)");
  x[stvdesc::kSet] = 2;
  EXPECT_EQ(text(code, x), "X(ALPHA#2,B)");
  x[stvdesc::kPhase] = -1;
  EXPECT_EQ(text(code, x), "X(*,B)");
  reserr();
  text(1050, d);
  EXPECT_EQ(fel1.code, 1000);
  EXPECT_EQ(message(), "NO SUCH SYMBOL");
  reserr();
}

}  // namespace
}  // namespace vn::testing
