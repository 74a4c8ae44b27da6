// The older global minimiser: an equilibrium found over its own grid and
// its test, and its grid file read through the testing dialogue (refused
// beyond the grid's capacity before anything is read, taken over when
// complete).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "common/test_helpers.hpp"
#include "common/unit_capture.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/global/global.hpp"
#include "zuvo/stepmap/stepmap.hpp"
#include "zuvo/console/console.hpp"
#include "zuvo/equilibrium_fixture.hpp"

namespace vn::testing {
namespace {

constexpr i64 kIn = 62;

class OlderMinimiser : public EquilibriumTest {
 protected:
  void SetUp() override {
    EquilibriumTest::SetUp();
    saved_in_ = sgteio.input();
    saved_roptim2_ = roptim2.mode;
    roptim2.mode = 0;
    load(lens_tdb(), "A B");
    conditions(1150, 1e5, 1);
    condition("X(B)", 0.4);
  }
  void TearDown() override {
    unit_close(kIn);
    if (input_ != nullptr) std::fclose(input_);
    sgteio.input() = saved_in_;
    roptim2.mode = saved_roptim2_;
    EquilibriumTest::TearDown();
  }
  // The answers of the dialogue, one a line.
  void answers(const std::string& text) {
    if (input_ != nullptr) {
      unit_close(kIn);
      std::fclose(input_);
    }
    answers_ = text;
    input_ = fmemopen(answers_.data(), answers_.size(), "r");
    unit_attach(kIn, input_, false);
    sgteio.input() = kIn;
  }
  i64 run(i64 mode) {
    newphl_ = NewPhaseList{};
    qmjbsvx(mode, 0, newphl_.words(), z, w, storage_.data());
    return code();
  }

  NewPhaseList newphl_;
  // Room for the grid's mole fractions: two elements of every point.
  std::vector<float> storage_ = std::vector<float>(2 * kOlderGridPoints, -9.0f);

 private:
  i64 saved_in_ = 0;
  i64 saved_roptim2_ = 0;
  std::string answers_;
  std::FILE* input_ = nullptr;
};

TEST_F(OlderMinimiser, FindsTheLensTieLineAndLetsItStand) {
  ASSERT_EQ(run(0), 0) << message();
  // The ideal lens in closed form: x_B(LIQUID) = kB x_B(SOLID) with
  // x_B(SOLID) = (1 - kA) / (kB - kA), k the exp(-(G_liq - G_sol)/RT) of
  // each element.
  const double rt = R * 1150.0;
  const double ka = std::exp(-(10000.0 - 10.0 * 1150.0) / rt);
  const double kb = std::exp(-(14000.0 - 10.0 * 1150.0) / rt);
  const double xs = (1.0 - ka) / (kb - ka);
  EXPECT_NEAR(xs, 0.424707218, 1e-9);
  EXPECT_NEAR(value("X(SOLID,B)"), xs, 1e-7);
  EXPECT_NEAR(value("X(LIQUID,B)"), kb * xs, 1e-7);
  EXPECT_NEAR(value("X(LIQUID,B)"), 0.326993366, 1e-7);
  // MU(A) = RT ln(1 - x_B(SOLID)), the solid's A end member being 0.
  EXPECT_NEAR(value("MU(A)"), rt * std::log(1.0 - xs), 1e-3);
  EXPECT_NEAR(value("MU(A)"), -5286.0, 1.0);
  // The test of the result over the same grid lets it stand.
  EXPECT_EQ(run(30), 0) << message();
  EXPECT_NEAR(value("X(SOLID,B)"), xs, 1e-7);
}

TEST_F(OlderMinimiser, AGridFileBeyondTheCapacityIsRefusedBeforeReading) {
  for (const auto& [ng, ne] : {std::pair{2000001, 2}, {3, 81}}) {
    const std::string path = file("big.grd", fmt_i(ng, 9) + "\n" + fmt_i(ne, 9) +
                                                  "\n     2000\n        0\n 1.0 2.0 3.0\n");
    // The dialogue reads ten characters of the name: a short relative name.
    const std::string here = std::filesystem::path(path).parent_path();
    const std::filesystem::path old = std::filesystem::current_path();
    std::filesystem::current_path(here);
    answers("        1\nbig.grd\n");
    UnitCapture out(6);
    EXPECT_EQ(run(1), 2016) << ng;
    std::filesystem::current_path(old);
    EXPECT_EQ(message(), "Grid file exceeds the capacity of the grid");
    EXPECT_FALSE(has(out.text(), "SUCCESFULLY READ")) << out.text();
    EXPECT_EQ(storage_[0], -9.0f);
    reserr();
    unit_close(kIn);
  }
}

TEST_F(OlderMinimiser, ACompleteGridFileIsTakenOver) {
  const std::string path = file("ok.grd",
                                "        3\n        2\n     2000\n        0\n"
                                " -1.0 -2.0 -1.5 1 1 2\n 1 2 1\n"
                                " 1.0 0.0 0.0 1.0 0.5 0.5\n");
  const std::filesystem::path old = std::filesystem::current_path();
  std::filesystem::current_path(std::filesystem::path(path).parent_path());
  answers("        1\nok.grd\n");
  UnitCapture out(6);
  run(1);
  std::filesystem::current_path(old);
  EXPECT_TRUE(has(out.text(), "SUCCESFULLY READ THE")) << out.text();
  EXPECT_EQ(storage_[4], 0.5f);
  EXPECT_EQ(storage_[6], -9.0f);
}

TEST_F(OlderMinimiser, AShortGridFileIsReportedAndAskedAgain) {
  const std::string path = file("short.grd", "        3\n        2\n     2000\n        0\n 1.0\n");
  const std::filesystem::path old = std::filesystem::current_path();
  std::filesystem::current_path(std::filesystem::path(path).parent_path());
  answers("        1\nshort.grd\n");
  UnitCapture out(6);
  EXPECT_EQ(run(1), 2018);  // the answers end
  std::filesystem::current_path(old);
  EXPECT_TRUE(has(out.text(), " 320")) << out.text();
  EXPECT_EQ(storage_[0], -9.0f);
}

}  // namespace
}  // namespace vn::testing
