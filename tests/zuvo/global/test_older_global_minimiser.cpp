// The older global minimiser: its grid file read through the testing
// dialogue (refused beyond the grid's capacity before anything is read,
// taken over when complete) and its grid and search routines, which are
// not available yet.
#include <gtest/gtest.h>

#include <array>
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
    saved_in_ = sgteio[1];
    saved_roptim2_ = roptim2[1];
    roptim2[1] = 0;
    load(lens_tdb(), "A B");
    conditions(1150, 1e5, 1);
    condition("X(B)", 0.4);
  }
  void TearDown() override {
    unit_close(kIn);
    if (input_ != nullptr) std::fclose(input_);
    sgteio[1] = saved_in_;
    roptim2[1] = saved_roptim2_;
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
    sgteio[1] = kIn;
  }
  i64 run(i64 mode) {
    newphl_.fill(0);
    qmjbsvx(mode, 0, newphl_.data(), z, w, storage_.data());
    return code();
  }

  std::array<i64, 200> newphl_{};
  std::vector<float> storage_ = std::vector<float>(16, -9.0f);

 private:
  i64 saved_in_ = 0;
  i64 saved_roptim2_ = 0;
  std::string answers_;
  std::FILE* input_ = nullptr;
};

TEST_F(OlderMinimiser, ItsGridIsNotAvailableYet) {
  EXPECT_EQ(run(0), 2016);
  EXPECT_EQ(message(), "Older grid minimiser not available");
  EXPECT_EQ(routine(), "QMJBSV");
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
  // The search over the grid read is not available yet.
  EXPECT_EQ(run(1), 2016);
  std::filesystem::current_path(old);
  EXPECT_EQ(routine(), "ROPTIM");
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
