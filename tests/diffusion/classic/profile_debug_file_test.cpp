// The profile file of a debugging run, on the one-region ALPHA run (u(B)
// 0.1 left of the middle, 0.3 right of it, 0.2 at the middle point): the
// prologue with the plot ranges, one curve per independent element and
// step, the closing line, and no file while the workspace is not saved.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "diffusion/classic/one_region_fixture.hpp"
#include "diffusion/classic/profile_debug_file.hpp"
#include "diffusion/data/fatal_stop.hpp"

namespace vn::testing {
namespace {

class ProfileDebugFile : public OneRegionRun {
 protected:
  void SetUp() override {
    OneRegionRun::SetUp();
    if (HasFatalFailure()) return;
    define_equilibria();
    if (HasFatalFailure()) return;
    const std::vector<double> none;
    dcaleq(lts_, 0.0, none, iw(), p3(), ws2(), rez(), u_.data(), y_.data());
    ASSERT_EQ(fel1.code, 0) << message();
    word(mainrec::kCurrentTimeStep) = lts_;
    word(mainrec::kSaveWorkspace) = 1;
    set_real(mainrec::kTimestep, 2.5);
    storr(lts_ + tsrec::kTime, iw(), 10.0);
    cwd_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_);
  }
  void TearDown() override {
    if (!cwd_.empty()) std::filesystem::current_path(cwd_);
    OneRegionRun::TearDown();
  }
  std::vector<std::string> lines() const {
    std::ifstream in(folder_ / "calc_prf.EXP");
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }
  static std::vector<double> numbers(const std::string& line, std::size_t from) {
    std::istringstream in(line.substr(from));
    std::vector<double> v;
    for (double d = 0.0; in >> d;) v.push_back(d);
    return v;
  }
  std::filesystem::path cwd_;
  std::vector<double> u_ = std::vector<double>(4 * 2000, 0.0);
  std::vector<double> y_ = std::vector<double>(2000, 0.0);
};

TEST_F(ProfileDebugFile, PrologueCurvesAndClosingLine) {
  dpatut(iw(), p3(), rez(), lts_, 1);
  ASSERT_EQ(fel1.code, 0) << message();
  dpatut(iw(), p3(), rez(), lts_, 2);
  dpatut(iw(), p3(), rez(), lts_, 3);
  const std::vector<std::string> l = lines();
  const std::size_t n = kRegionPoints;
  ASSERT_EQ(l.size(), 5 + 2 * (2 + n) + 1);
  EXPECT_EQ(l[0], "PROLOG 1");
  ASSERT_EQ(l[1].rfind(" XSCALE  ", 0), 0u);
  EXPECT_EQ(numbers(l[1], 7), (std::vector<double>{0.0, kRegionWidth}));
  ASSERT_EQ(l[2].rfind(" YSCALE  ", 0), 0u);
  const std::vector<double> y = numbers(l[2], 7);
  ASSERT_EQ(y.size(), 2u);
  EXPECT_NEAR(y[0], 0.1, 1e-7);
  EXPECT_NEAR(y[1], 0.3, 1e-7);
  EXPECT_EQ(l[3], "DATASET 1");
  EXPECT_EQ(l[4], "BLOCK X=C1; Y=C2; GOC=C3,DAW;");
  // Mode 1 labels its curves with the step's time, mode 2 with the time
  // at the end of the step.
  for (const auto& [first, time] : {std::pair{std::size_t{5}, 10.0}, std::pair{5 + 2 + n, 12.5}}) {
    ASSERT_EQ(l[first].rfind("$  ", 0), 0u) << l[first];
    const std::vector<double> tt = numbers(l[first], 1);
    ASSERT_EQ(tt.size(), 2u) << l[first];
    EXPECT_DOUBLE_EQ(tt[0], time);
    EXPECT_NEAR(tt[1], kTemperature, 1e-6);
    EXPECT_EQ(l[first + 1], "$  CELL     1  REGION: ALPHA  PHASE: ALPHA  SPECIES: B");
    for (std::size_t i = 1; i <= n; ++i) {
      const std::string& p = l[first + 1 + i];
      EXPECT_EQ(p.size() >= 3 && p.substr(p.size() - 3) == "  M", i == 1) << p;
      const std::vector<double> v = numbers(i == 1 ? p.substr(0, p.size() - 3) : p, 0);
      ASSERT_EQ(v.size(), 2u) << p;
      EXPECT_NEAR(v[0], position(static_cast<i64>(i)), 1e-18) << p;
      EXPECT_NEAR(v[1], start_value(static_cast<i64>(i)), 1e-7) << p;
    }
  }
  EXPECT_EQ(l.back(), "BLOCKEND");
}

TEST_F(ProfileDebugFile, EffectiveCompositionsAndNoSaving) {
  word(mainrec::kSecondMatrix) = 1;
  dpatut(iw(), p3(), rez(), lts_, 1);
  ASSERT_EQ(fel1.code, 0) << message();
  dpatut(iw(), p3(), rez(), lts_, 3);
  word(mainrec::kSecondMatrix) = 0;
  const std::vector<std::string> l = lines();
  ASSERT_GT(l.size(), 7u);
  EXPECT_EQ(l[6], "$  CELL     1  REGION: ALPHA  PHASE: EFFECT  SPECIES: B");

  std::filesystem::remove(folder_ / "calc_prf.EXP");
  word(mainrec::kSaveWorkspace) = 0;
  for (const i64 mode : {1, 2, 3}) dpatut(iw(), p3(), rez(), lts_, mode);
  EXPECT_EQ(fel1.code, 0) << message();
  EXPECT_FALSE(std::filesystem::exists(folder_ / "calc_prf.EXP"));
}

// An element whose running number is 0 gets no curve; a file that cannot
// be opened stops the run.
TEST_F(ProfileDebugFile, NoCurveWithoutARunningNumberAndAnUnopenableFile) {
  i64 b = 0;
  for (i64 e = iw()[lap_ + phrec::kElements]; e > 0; e = iw()[e + 1]) {
    if (iw()[e + elrec::kRole] == 1) b = e;
  }
  ASSERT_GT(b, 0);
  const i64 running = iw()[b + elrec::kRunning];
  iw()[b + elrec::kRunning] = 0;
  dpatut(iw(), p3(), rez(), lts_, 1);
  dpatut(iw(), p3(), rez(), lts_, 3);
  iw()[b + elrec::kRunning] = running;
  ASSERT_EQ(fel1.code, 0) << message();
  const std::vector<std::string> l = lines();
  ASSERT_EQ(l.size(), 7u);
  EXPECT_EQ(l[5].rfind("$  ", 0), 0u);
  EXPECT_EQ(l[6], "BLOCKEND");

  std::filesystem::remove(folder_ / "calc_prf.EXP");
  std::filesystem::create_directory(folder_ / "calc_prf.EXP");
  dpatut(iw(), p3(), rez(), lts_, 1);
  EXPECT_EQ(fel1.code, kFatalStopCode);
  EXPECT_EQ(message(), "fatal error in dpatut");
  reserr();
}

}  // namespace
}  // namespace vn::testing
