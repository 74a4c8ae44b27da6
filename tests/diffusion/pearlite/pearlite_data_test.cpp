// The pearlite records and blocks: the start-value records and their
// limits, making a region's pearlite record current, and the scaling of
// the solves' unknowns.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/unit_capture.hpp"
#include "diffusion/diffusion.hpp"
#include "diffusion/pearlite/pearlite_data.hpp"
#include "support/error_state.hpp"

namespace vn::testing {
namespace {

constexpr i64 kOut = 3461;

// Fixture for tests that share process-wide state: the unit table sgteio, the error state and the
// pearlite blocks. SetUp and TearDown both reset the last two, so nothing carries over from one
// test to the next.
class PearliteBlocks : public ::testing::Test {
 protected:
  static constexpr i64 kWords = 20'000;
  void SetUp() override {
    // Saved before the two units are redirected, since TearDown restores the table from this copy.
    saved_ = sgteio;
    set_output_unit(kOut);
    set_error_unit(kOut);
    capture_ = std::make_unique<UnitCapture>(kOut);
    reserr();
    reset_pearlite_blocks();
    words_.assign(kWords + 1, 0);
    // Taken after the assign, which may move the vector's storage.
    iw = Ws(words_.data());
    winit(kWords, dws::kHeaderWords, iw);
  }
  void TearDown() override {
    capture_.reset();
    sgteio = saved_;
    reserr();
    reset_pearlite_blocks();
  }
  // Follows the free list from iw[1], where word k holds the next free block and word k + 1 the
  // size of this one. Comparing totals shows whether a call gave back what it took.
  i64 free_words() {
    i64 total = 0;
    for (i64 k = iw[1]; k > 0 && k < kWords; k = iw[k]) total += iw[k + 1];
    return total;
  }
  // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that returns
  // a value.
  i64 take(i64 n) {
    i64 l = 0;
    dtake(l, n, iw);
    EXPECT_GT(l, 0);
    return l;
  }
  static std::pair<i64, std::string> error() {
    i64 code = 0;
    std::string name(6, ' ');
    std::string message(80, ' ');
    sg3err(code, name, message);
    // An all-blank message becomes empty: npos + 1 wraps to 0. Leading blanks stay.
    message.erase(message.find_last_not_of(' ') + 1);
    return {code, message};
  }

  std::vector<i64> words_;
  Ws iw;
  std::unique_ptr<UnitCapture> capture_;
  decltype(sgteio) saved_{};
};

TEST_F(PearliteBlocks, FeCStartRecordsHoldSixUnknownsAndGoWithTheRegion) {
  const i64 before = free_words();
  const i64 region = take(regrec::kWords);
  const i64 p = take(pearlite::kWords);
  iw[region + regrec::kPearlite] = p;
  for (const i64 word : {pearlite::kFirst, pearlite::kSecond}) {
    i64 r = 0;
    take_pearlite_start_record(r, 1, iw);
    ASSERT_GT(r, 0);
    EXPECT_EQ(iw[r], 9);
    // Four unknowns per element plus two, so 4 * 1 + 2 = 6, in a record of three more words.
    EXPECT_EQ(iw[r + pearlsv::kUnknowns], 6);
    EXPECT_EQ(iw[r + pearlsv::kStatus], pearlsv::kNoValues);
    iw[p + word] = r;
  }
  // The records are sized as the region deletion releases them.
  peadel(region, iw);
  EXPECT_EQ(error().first, 0);
  // Only the region's own words are still out; the pearlite record and both start records came
  // back.
  EXPECT_EQ(free_words(), before - regrec::kWords);
}

TEST_F(PearliteBlocks, StartRecordLimits) {
  i64 r = 0;
  take_pearlite_start_record(r, pearlite::kMaxElements, iw);
  ASSERT_GT(r, 0);
  EXPECT_EQ(iw[r + pearlsv::kUnknowns], pearlite::kMaxUnknowns);
  EXPECT_EQ(pearlite::kMaxUnknowns, 42);
  // Counted after the accepted record is taken, so a refused call must leave this total unchanged.
  const i64 before = free_words();
  const struct {
    i64 elements;
    const char* message;
  } refused[] = {{pearlite::kMaxElements + 1, "TOO MANY PEARLITE ELEMENTS"},
                 {0, "NO PEARLITE ELEMENTS"}};
  for (const auto& c : refused) {
    reserr();
    // A nonzero start shows that the refusal itself clears the pointer.
    r = -1;
    take_pearlite_start_record(r, c.elements, iw);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(error(), std::make_pair(i64{100}, std::string(c.message)));
    EXPECT_EQ(free_words(), before);
  }
  // These refusals set the error without writing it, unlike those of mklpe below.
  EXPECT_EQ(capture_->text(), "");
}

TEST_F(PearliteBlocks, RegionPearliteRecordBecomesCurrent) {
  const i64 link = take(linkrec::kWords);
  const i64 definition = take(regrec::kWords);
  iw[link + linkrec::kRegion] = definition;
  // An arbitrary marker, not the position of a record taken here.
  iw[definition + regrec::kPearlite] = 4711;
  mklpe(link, iw);
  i64 current = 0;
  getlpe(current);
  EXPECT_EQ(current, 4711);
  EXPECT_EQ(error().first, 0);

  // A missing record stops with its message and keeps the current record.
  iw[link + linkrec::kRegion] = 0;
  const struct {
    i64 link;
    const char* message;
  } broken[] = {{0, " NO INTERFACE RECORD"}, {link, " NO REGION RECORD"}};
  for (const auto& c : broken) {
    reserr();
    mklpe(c.link, iw);
    EXPECT_EQ(error(), std::make_pair(kFatalStopCode, std::string(c.message)));
    getlpe(current);
    EXPECT_EQ(current, 4711);
  }
  EXPECT_NE(capture_->text().find("NO REGION RECORD"), std::string::npos);
}

TEST_F(PearliteBlocks, UnknownsPassScaledAndRescaleKeepsTheirValues) {
  const std::vector<double> y = {2.0e-7, 5.0e-8, -3.2e4, 1.0e-3};
  std::vector<double> x(y.size(), 0.0);
  scale_pearlite_unknowns(4, y.data(), x.data());
  for (i64 k = 1; k <= 4; ++k) {
    // Exact even for the negative value, as the scale keeps the sign: -3.2e4 / -3.2e4 = 1.
    EXPECT_EQ(x[k - 1], 1.0);
    EXPECT_EQ(peanrm.unknown[k], y[k - 1]);
  }
  // A solve moved the scaled unknowns; the rescale folds them into the
  // scales and the next solve starts from 1 at the same values.
  x = {1.5, 0.25, 1.0, -2.0};
  // Each is the old scale times the moved unknown, such as 2.0e-7 * 1.5 = 3.0e-7.
  const std::vector<double> moved = {3.0e-7, 1.25e-8, -3.2e4, -2.0e-3};
  rescale_pearlite_unknowns(4, x.data());
  for (i64 k = 1; k <= 4; ++k) {
    EXPECT_EQ(x[k - 1], 1.0);
    EXPECT_DOUBLE_EQ(unscaled_pearlite_unknown(k, x.data()), moved[k - 1]);
  }
}

}  // namespace
}  // namespace vn::testing
