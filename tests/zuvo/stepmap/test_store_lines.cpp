// Lines of stored points and the buffers written to the store file.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/test_helpers.hpp"
#include "common/unit_capture.hpp"
#include "zuvo/stepmap/stepmap_fixture.hpp"

namespace vn::testing {
namespace {

// Stores the current equilibrium again and again into a store workspace, then walks the region and
// point records, the printed text, the recorded events and the buffers on file to check them. An
// opening call to qssave or qbsave starts a region, and later calls append points to it, so that
// order matters in the tests. The store file name and unit are global, so each test works on a
// temporary file named after the process and puts the old name back afterwards. The last test
// checks the free list of a bare workspace, on which the buffer estimate rests.
class StoreLines : public StepMapTest {
 protected:
  void SetUp() override {
    StepMapTest::SetUp();
    saved_name_ = sstfil.current;
    file_ = std::filesystem::temp_directory_path() /
            ("vn_store_lines_" + std::to_string(::getpid()) + ".ROVA3");
    copy_to_width(sstfil.current, file_.string());
    fsinit(istfil.unit, file_.string(), istfil.file_type);
    ASSERT_EQ(code(), 0) << message();
  }
  void TearDown() override {
    sstfil.current = saved_name_;
    std::filesystem::remove(file_);
    StepMapTest::TearDown();
  }

  // The list-3 entries of the store file, each a store workspace.
  std::vector<std::vector<i64>> buffers(i64 size) {
    std::vector<std::vector<i64>> all;
    fsopen(istfil.unit, file_.string(), istfil.file_type);
    i64 mode = 0;
    for (;;) {
      std::vector<i64> words(static_cast<std::size_t>(size), 0);
      i64 entry = 0;
      i64 state = 0;
      fsread(istfil.unit, 3, mode, entry, state, size, Ws(words.data()));
      if (error_pending() || mode == -1) break;
      all.push_back(words);
    }
    unit_close(istfil.unit);
    return all;
  }

  // Follows the region links from the first region and stops at a link of 0, so an empty store
  // gives an empty vector.
  std::vector<i64> regions(Ws s) {
    std::vector<i64> r;
    for (i64 k = s[storeh::kFirstRegion]; k > 0; k = rword(s, k, region::kNext)) r.push_back(k);
    return r;
  }

  std::string saved_name_;
  std::filesystem::path file_;
};

TEST_F(StoreLines, OneRegionOfThreePointsAnnouncedOnTheUnit) {
  set_axis(1, condition_record(1), 1000, 2000, 10, 1500, 1);
  qaxnum(z, w);
  Ws s = new_store(20000);
  UnitCapture out(57);
  qbsave(57, 5, z, w, s);
  EXPECT_EQ(mapmod.line_code, 5);
  // These three calls account for the whole point count of 3 below: the opening call with code 5
  // makes the region but stores no point.
  for (int k = 0; k < 3; ++k) qbsave(57, -1, z, w, s);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(mapmod.line_code, -1);
  ASSERT_EQ(regions(s).size(), 1u);
  const i64 r = s[storeh::kFirstRegion];
  EXPECT_EQ(rword(s, r, region::kPointCount), 3);
  EXPECT_EQ(rword(s, r, region::kNumber), 1);
  EXPECT_EQ(rword(s, r, region::kContinuation), 0);
  EXPECT_EQ(rword(s, rword(s, r, region::kLastPoint), stored::kNext), 0);
  EXPECT_EQ(inospace.estimate > 1, true);

  const std::vector<std::string> lines = lines_of(out.text());
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], " Phase Region from " + fmt_f(1500.0, 14, 6) + " for:");
  // Both phases are stable at 1500 K and X(NI) = 0.3.
  EXPECT_TRUE(has(out.text(), "     LIQUID"));
  EXPECT_TRUE(has(out.text(), "     FCC_A1"));
  std::vector<std::int64_t> codes;
  for (const auto& [c, text] : events_) codes.push_back(c);
  // Two phases are listed on the unit, yet only one 302 event follows the 301 heading. The event
  // text also lacks the " for:" that ends the printed heading.
  EXPECT_EQ(codes, (std::vector<std::int64_t>{301, 302}));
  EXPECT_EQ(events_[0].second, " Phase Region from " + fmt_f(1500.0, 14, 6));
}

TEST_F(StoreLines, HeldPhaseIsMarkedAndTwoAxesNameTheBoundary) {
  set_axis(1, condition_record(1), 1000, 2000, 10, 1500, 1);
  set_axis(2, condition_record(2), 1e4, 1e6, 1e3, 101325, 1);
  qaxnum(z, w);
  // Status 3 is what puts the ** mark before LIQUID in the listing.
  z[record("LIQUID") + zpw::kStatus] = 3;
  Ws s = new_store(20000);
  UnitCapture out(57);
  qssave(57, -4, z, w, s);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(mapmod.line_code, 4);
  EXPECT_TRUE(has(out.text(), " Phase region boundary   4 at: " + fmt_e(1500.0, 11, 3, 1) +
                                  fmt_e(101325.0, 11, 3, 1)));
  EXPECT_TRUE(has(out.text(), "  ** LIQUID"));
}

TEST_F(StoreLines, UnitZeroWritesNothingButTheBufferMessage) {
  set_axis(1, condition_record(1), 1000, 2000, 10, 1500, 1);
  qaxnum(z, w);
  Ws s = new_store(20000);
  UnitCapture out(output_unit());
  qssave(0, 0, z, w, s);
  qssave(0, 1, z, w, s);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_TRUE(events_.empty());
  // The 20000-word store is far from full after one point, so the estimate is forced to 0 to make
  // the next call write it out.
  inospace.estimate = 0;  // the next store writes the buffer
  qssave(0, 1, z, w, s);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(out.text(), "");
  ASSERT_EQ(events_.size(), 1u);
  EXPECT_EQ(events_[0].first, 401);
  EXPECT_EQ(events_[0].second, " *** Buffer saved on file: " + file_.string());
  EXPECT_EQ(buffers(20000).size(), 1u);
  EXPECT_EQ(inospace.estimate, 1000);
}

TEST_F(StoreLines, LineRunsOnInTheNextBufferFromItsLastPoint) {
  set_axis(1, condition_record(1), 1000, 2000, 10, 1500, 1);
  qaxnum(z, w);
  // Small enough that twelve points do not fit, so at least one buffer goes to the file during the
  // loop.
  constexpr i64 kSize = 600;
  Ws s = new_store(kSize);
  qssave(0, 0, z, w, s);
  for (int k = 1; k <= 12; ++k) {
    // Each point gets its own amount, 0.01 to 0.12, so that the point repeated at the head of the
    // live buffer can be told from its neighbours.
    storr(record("FCC_A1") + zpw::kAmount, z, 0.01 * k);
    qssave(0, 1, z, w, s);
    ASSERT_EQ(code(), 0) << k << ": " << message();
  }
  const std::vector<std::vector<i64>> written = buffers(kSize);
  ASSERT_GE(written.size(), 1u);
  Ws first(const_cast<i64*>(written[0].data()));
  ASSERT_EQ(regions(first).size(), 1u);
  const i64 r0 = first[storeh::kFirstRegion];
  EXPECT_EQ(rword(first, r0, region::kContinuation), 0);
  const i64 last = rword(first, r0, region::kLastPoint);

  // The live buffer continues the line.
  const i64 r1 = s[storeh::kFirstRegion];
  EXPECT_EQ(rword(s, r1, region::kContinuation), 1);
  const i64 head = rword(s, r1, region::kFirstPoint);
  // Returns the amount as the raw stored word, so the comparison below asks for identical bits and
  // not for nearly equal numbers.
  auto amount_of_fcc = [&](Ws ws, i64 point) {
    for (i64 e = rword(ws, point, stored::kFirstPhase); e > 0; e = rword(ws, e, sphase::kNext)) {
      if (rword(ws, e, sphase::kPhase) == phase_index("FCC_A1")) return rword(ws, e, sphase::kAmount);
    }
    return i64{0};
  };
  EXPECT_EQ(amount_of_fcc(s, head), amount_of_fcc(first, last));
  // The point that ends one buffer is stored again at the head of the next. With one buffer
  // written, the two counts add up to 13 for 12 stored points.
  EXPECT_EQ(get_no_of_equilibria_in_iwsw(first) + get_no_of_equilibria_in_iwsw(s),
            12 + static_cast<i64>(written.size()));
}

TEST_F(StoreLines, FullBufferWithoutStoreFileIsAnError) {
  istfil.in_use = 0;
  Ws s = new_store(600);
  qssave(0, 0, z, w, s);
  // Stops at the first error; the bound of 20 only keeps the test from running on if none comes.
  for (int k = 0; k < 20 && code() == 0; ++k) qssave(0, 1, z, w, s);
  EXPECT_EQ(code(), 1600);
  EXPECT_EQ(message(), "Buffer full, no save file");
}

TEST_F(StoreLines, FreshBufferTooSmallForOnePointIsAnError) {
  // Nine composition sets of FCC_A1 make a point larger than a store of
  // 110 words can hold.
  for (i64 k = 2; k <= 9; ++k) {
    i64 set = k;
    newcs(phase_index("FCC_A1"), set, w);
  }
  qnewpb(eq(), z, w);
  ASSERT_EQ(code(), 0) << message();
  Ws s = new_store(110);
  qssave(0, 0, z, w, s);
  qssave(0, 1, z, w, s);
  // The code is the same 1600 as for a full buffer without a file, so only the message tells the
  // two cases apart.
  EXPECT_EQ(code(), 1600);
  EXPECT_EQ(message(), "STORE WORKSPACE TOO SMALL FOR ONE POINT");
}

TEST_F(StoreLines, EstimateIsKeptWhenTheLastFreeBlockIsNotTouched) {
  Ws s = new_store(20000);
  qssave(0, 0, z, w, s);
  // A hole in front of the last free block takes the next point.
  i64 hole = 0;
  wtake(hole, 400, s);
  i64 behind = 0;
  // This small block stays taken, so the released 400 words cannot merge with the last free block
  // and remain a separate hole.
  wtake(behind, 2, s);
  wrels(hole, 400, s);
  ASSERT_EQ(code(), 0) << message();
  // An arbitrary marker: it survives only if the next store leaves the estimate alone.
  inospace.estimate = 7;
  const i64 last = wfl(s[2], s);
  qssave(0, 1, z, w, s);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(wfl(s[2], s), last);
  EXPECT_EQ(inospace.estimate, 7);
  // A store from the last free block sets the estimate from its size.
  wtake(hole, s[s[1] + 1], s);  // fills the rest of the hole
  qssave(0, 1, z, w, s);
  ASSERT_EQ(code(), 0) << message();
  const i64 used = last - wfl(s[2], s);
  ASSERT_GT(used, 0);
  // The estimate is the number of further points that fit, with 100 words held back. If a point
  // used 150 words and 15100 were left, it would be (15100 - 100) / 150 + 1 = 101.
  EXPECT_EQ(inospace.estimate, (wfl(s[2], s) - 100) / used + 1);
}

TEST_F(StoreLines, InvariantRegionsByEitherTest) {
  Ws s = new_store(20000);
  i64 flag = 0;
  qdtyp.kind = 0;
  qdtyp.potential_axes = 0;
  // T, P, N and X(NI) fixed with two stable phases: d = 0 for version R.
  qsceqs(flag, 0, z, w, s);
  EXPECT_EQ(flag, -1);
  const i64 r = s[storeh::kLastRegion];
  iqfri(z);
  // A region counts as invariant, marked -1, when this difference is zero or negative.
  const i64 d = qkod.free_potentials - qkod.potential_conditions - qkod.phases_in_set;
  EXPECT_EQ(rword(s, r, region::kInvariant), (d < 0 || d == 0) ? -1 : 0);
  // The same equilibrium is stored again with the other kind and through qsceqs1; this time the
  // region, number 2, is not marked invariant.
  qdtyp.kind = -1;
  qsceqs1(flag, 1, z, w, s);
  EXPECT_EQ(rword(s, s[storeh::kLastRegion], region::kInvariant), 0);
  EXPECT_EQ(rword(s, s[storeh::kLastRegion], region::kNumber), 2);
  EXPECT_EQ(s[storeh::kRegionCount], 2);
}

TEST(FreeList, LastBlockAndDamagedList) {
  std::vector<i64> words(1000, 0);
  Ws ws(words.data());
  winit(1000, 8, ws);
  EXPECT_EQ(wfl(1000, ws), 1000 - 12);
  i64 a = 0;
  wtake(a, 50, ws);
  i64 b = 0;
  wtake(b, 50, ws);
  wrels(a, 50, ws);
  // Releasing the first block changes nothing here, because the second one still separates it from
  // the last free block: 12 words of overhead plus twice 50 make 112.
  EXPECT_EQ(wfl(1000, ws), 1000 - 112);
  // The link overwritten is that of the first free block. A link beyond the workspace size must
  // give 0 instead of being followed.
  ws[ws[1]] = 5000;  // a link past the end
  EXPECT_EQ(wfl(1000, ws), 0);
}

}  // namespace
}  // namespace vn::testing
