// The curve builder over a store file of the one-region run: the profile
// at the end time collected into the plot-data blocks with its limits,
// and a time after the stored steps refused.
#include "diffusion/post/one_region_post_fixture.hpp"

#include <unistd.h>

#include <filesystem>

#include "diffusion/data/workspace_save.hpp"
#include "diffusion/post/diagram_axis.hpp"
#include "diffusion/post/plot_condition.hpp"
#include "zuvo/equilibrium/save_files.hpp"

namespace vn::testing {
namespace {

class CurveBuilder : public OneRegionPost {
 protected:
  static constexpr i64 kUnit = 95;

  void SetUp() override {
    OneRegionPost::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(cfdsst(2.0, 0, 0.5, 1e-6, 1.0), 0) << message();
    word(mainrec::kQuiet) = 1;
    ASSERT_EQ(simulate(), 1);
    ASSERT_EQ(fel1.code, 0) << message();
    char pattern[] = "/tmp/vn-builder-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
    saved_unit_ = vokfil.unit;
    vokfil.unit = kUnit;
    const std::string file = dir_ + "/store.VOK";
    vokfil.store_file = fixed_width(file, 256);
    fsinit(kUnit, file, kStoreFileType);
    fsopen(kUnit, file, kStoreFileType);
    fsaddw(kUnit, 3, iw());
    unit_close(kUnit);
    ASSERT_EQ(fel1.code, 0) << message();
    profile_ = profile(time_steps().back());
    axis(psth::kXAxis, "GD");
    axis(psth::kYAxis, "X(ALPHA,B)");
  }
  void TearDown() override {
    vokfil.unit = saved_unit_;
    std::filesystem::remove_all(dir_);
    OneRegionPost::TearDown();
  }
  void axis(i64 header, const std::string& text) {
    Descriptor desc{};
    i64 code = 0;
    pstprs(text, code, desc.data(), diri(), rez(), p3());
    ASSERT_EQ(fel1.code, 0) << message();
    const i64 a = diri()[header];
    diri()[a + paw::kVariableCode] = code;
    for (i64 k = 1; k <= stvdesc::kWords; ++k) diri()[a + dpaxis::kDescriptor + k] = desc[static_cast<std::size_t>(k)];
    diri()[a + paw::kInUse] = 1;
  }
  void at_time(double t) {
    const i64 c = diri()[psth::kCurveLabels];
    diri()[c + pcond::kKind] = 1;
    diri()[c + pcond::kCount] = 1;
    storr(c + pcond::kFirstValue, diri(), t);
    diri()[c + pcond::kIndependent] = 2;
  }

  std::string dir_;
  i64 saved_unit_ = 0;
  std::vector<double> profile_;
};

TEST_F(CurveBuilder, TheProfileAtTheEndFillsTheBlocks) {
  at_time(2.0);
  i64 mode = 1, unit = output_unit(), valid = 0;
  pstlcp(diri(), iw(), rez(), p3(), Ws(), mode, unit, valid);
  ASSERT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(valid, 1);
  EXPECT_EQ(pstv3[kPlotGroupCountWord], 1);
  EXPECT_EQ(pstv3[kPlotGroupCountWord + 1], 1);
  EXPECT_EQ(pstv3[1], kRegionPoints);
  EXPECT_EQ(pstv2[1], 1);
  EXPECT_EQ(pstv2[kPlotGroups + 1], 1);
  EXPECT_EQ(pstv4.count, kRegionPoints);
  EXPECT_EQ(trim_blanks(pstv4.y_names[0]), "X(ALPHA,B)");
  for (i64 k = 1; k <= kRegionPoints; ++k) {
    EXPECT_NEAR(pstv1[k], position(k), 1e-15);
    EXPECT_NEAR(pstv1[kPlotRegionValues + k], profile_[static_cast<std::size_t>(k - 1)], 1e-12);
  }
  EXPECT_NEAR(pstv5[1], 0.0, 1e-18);
  EXPECT_NEAR(pstv5[2], kRegionWidth, 1e-15);
  EXPECT_NEAR(pstv5[3], *std::min_element(profile_.begin(), profile_.end()), 1e-12);
  EXPECT_NEAR(pstv5[4], *std::max_element(profile_.begin(), profile_.end()), 1e-12);
}

TEST_F(CurveBuilder, ATimeAfterTheStoredStepsIsRefused) {
  at_time(5.0);
  i64 mode = 1, unit = output_unit(), valid = 0;
  pstlcp(diri(), iw(), rez(), p3(), Ws(), mode, unit, valid);
  EXPECT_EQ(fel1.code, 1000);
  EXPECT_EQ(message(), "TIME IS OUTSIDE INTEGRATED RANGE");
  EXPECT_EQ(routine(), "PSTLCP");
  EXPECT_EQ(valid, 0);
  reserr();
}

}  // namespace
}  // namespace vn::testing
