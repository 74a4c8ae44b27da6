// Volume fractions of a region's phases at its grid points: the matrix as
// one minus the dispersed phases, missing values, and the refusals of the
// store.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/unit_capture.hpp"
#include "diffusion/diffusion.hpp"

namespace vn::testing {
namespace {

constexpr i64 kOut = 3462;

class DispersedPhaseData : public ::testing::Test {
 protected:
  static constexpr i64 kWords = 5'000;
  void SetUp() override {
    saved_ = sgteio;
    sgteio[2] = kOut;
    sgteio[3] = kOut;
    capture_ = std::make_unique<UnitCapture>(kOut);
    reserr();
    words_.assign(kWords + 1, 0);
    iw = Ws(words_.data());
    winit(kWords, dws::kHeaderWords, iw);
  }
  void TearDown() override {
    capture_.reset();
    sgteio = saved_;
    reserr();
  }
  // A phase record of phase iph and type `type` after `previous` (0: the
  // first), with a volume-fraction array of the given values (none when
  // empty).
  i64 phase(i64 previous, i64 iph, i64 type, const std::vector<double>& fractions) {
    i64 p = 0;
    dtake(p, phrec::kWords, iw);
    iw[p + phrec::kPhase] = iph;
    iw[p + phrec::kSet] = 1;
    iw[p + phrec::kType] = type;
    if (previous > 0) iw[previous + 1] = p;
    if (!fractions.empty()) {
      i64 a = 0;
      dtake(a, static_cast<i64>(fractions.size()) + 1, iw);
      for (std::size_t k = 0; k < fractions.size(); ++k) storr(a + 1 + static_cast<i64>(k), iw, fractions[k]);
      iw[p + phrec::kVolumeFractions] = a;
    }
    return p;
  }
  // The message as set, trailing blanks cut.
  std::string message() const {
    const std::string& m = fel2.message;
    return m.substr(0, m.find_last_not_of(' ') + 1);
  }

  Ws iw;
  std::vector<i64> words_;
  SgteioBlock saved_;
  std::unique_ptr<UnitCapture> capture_;
};

TEST_F(DispersedPhaseData, TheMatrixTakesWhatTheDispersedPhasesLeave) {
  // The matrix's own array is never read for it.
  const i64 matrix = phase(0, 1, phrec::kMatrix, {0.9, 0.9, 0.9, 0.9});
  const i64 s1 = phase(matrix, 2, phrec::kSpheroid, {0.2, kMissingReal, 0.7, 0.1});
  phase(s1, 3, phrec::kLamellar, {0.3, 0.5, 0.6});
  struct Case {
    i64 iph, point;
    double expected;
  };
  const Case cases[] = {
      {1, 1, 0.5},  // 1 − 0.2 − 0.3
      {1, 2, 0.5},  // the missing value counts 0
      {1, 3, 0.0},  // dispersed fractions above 1: 0, never negative
      {1, 4, 0.9},  // a point beyond the lamellar array counts 0 there
      {2, 1, 0.2},
      {2, 2, 0.0},
      {3, 3, 0.6},
      {3, 4, 0.0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(dgvfop(c.iph, 1, c.point, matrix, iw), c.expected, 1e-15) << c.iph << " " << c.point;
  }
  EXPECT_EQ(fel1.code, 0) << message();
  // A region holding only its matrix.
  const i64 alone = phase(0, 1, phrec::kMatrix, {});
  EXPECT_EQ(dgvfop(1, 1, 2, alone, iw), 1.0);
}

TEST_F(DispersedPhaseData, LookupsAndStoresRefuseWhatTheyCannotFind) {
  const i64 matrix = phase(0, 1, phrec::kMatrix, {0.9, 0.9});
  const i64 s1 = phase(matrix, 2, phrec::kSpheroid, {0.2, 0.3});
  phase(s1, 3, phrec::kSpheroid, {});
  dsvfop(2, 1, 2, matrix, 0.25, iw);
  EXPECT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(dgvfop(2, 1, 2, matrix, iw), 0.25);
  EXPECT_NEAR(dgvfop(1, 1, 2, matrix, iw), 0.75, 1e-15);
  struct Case {
    i64 iph, point, first;
    const char* text;
  };
  const Case cases[] = {
      {1, 1, matrix, "PHASE NOT FOUND"},  // the matrix is never stored
      {4, 1, matrix, "PHASE NOT FOUND"},
      {3, 1, matrix, " PHASE HAS NO VOLUME FRACTION ARRAY"},
      {2, 3, matrix, " NO VOLUME FRACTION AT THIS POINT"},
      {2, 1, 0, "NO PHASES"},
  };
  for (const Case& c : cases) {
    dsvfop(c.iph, 1, c.point, c.first, 0.5, iw);
    EXPECT_EQ(fel1.code, 1234) << c.text;
    EXPECT_EQ(message(), c.text);
    EXPECT_EQ(trim_blanks(fel2.name), "DSVFOP");
    reserr();
  }
  EXPECT_EQ(dgvfop(2, 1, 1, matrix, iw), 0.2) << "nothing stored by a refusal";
  EXPECT_EQ(dgvfop(4, 1, 1, matrix, iw), 0.0);
  EXPECT_EQ(message(), "PHASE NOT FOUND");
  EXPECT_EQ(trim_blanks(fel2.name), "DGVFOP");
  reserr();
  EXPECT_EQ(dgvfop(1, 1, 1, 0, iw), 0.0);
  EXPECT_EQ(message(), "NO PHASES");
  EXPECT_NE(capture_->text().find("PHASE NOT FOUND"), std::string::npos) << "reported at once";
}

}  // namespace
}  // namespace vn::testing
