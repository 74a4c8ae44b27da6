// The curve extraction over lines that STEP and MAP stored in process: a
// small store built point by point from the Cu-Ni equilibrium (the table
// mode's one X column, the block limit, the column-count records of a walk
// without a store file), and the Pb-Sn MAP drawn on the recording device,
// whose eutectic row lies where the thermodynamics puts it.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "post/post_fixture.hpp"
#include "zuvo/stepmap/stepmap_fixture.hpp"

namespace vn::testing {
namespace {

class StoredLines : public StepMapTest {
 protected:
  void SetUp() override {
    StepMapTest::SetUp();
    saved_store_file_ = istfil.in_use;
    saved_name_ = sstfil.current;
    saved_default_ = postck.default_device;
    for (i64 d = 1; d <= kDeviceCount; ++d) saved_drivers_.push_back(set_device_driver(d, post_recording_driver));
    post_recorder = PostRecorder{};
    postck.default_device = kTestDevice;
    postps = PostpsBlock{};
    post_.assign(static_cast<std::size_t>(kPostWords), 0);
    post()[psth::kSize] = kPostWords;
  }
  void TearDown() override {
    rlsdev();
    for (i64 d = 1; d <= kDeviceCount; ++d) set_device_driver(d, saved_drivers_[static_cast<std::size_t>(d - 1)]);
    postck.default_device = saved_default_;
    postps = PostpsBlock{};
    sstfil.current = saved_name_;
    istfil.in_use = saved_store_file_;
    if (!map_file_.empty()) std::filesystem::remove(map_file_);
    StepMapTest::TearDown();
  }
  Ws post() { return Ws(post_.data()); }

  // A store without a store file: `lines` lines of `points` points each,
  // every point the current Cu-Ni equilibrium (T the axis).
  Ws store_lines(i64 lines, i64 points) {
    istfil.in_use = 0;
    set_axis(1, condition_record(1), 1000, 2000, 10, 1500, 1);
    qaxnum(z, w);
    Ws s = new_store(200 * lines * points + 20000);
    for (i64 l = 0; l < lines; ++l) {
      qbsave(0, 5, z, w, s);
      for (i64 p = 0; p < points; ++p) qbsave(0, -1, z, w, s);
    }
    EXPECT_EQ(code(), 0) << message();
    return s;
  }

  // DIRI commands on the present system and store.
  void diri(const std::string& command, Ws s) {
    UnitCapture out(output_unit());
    i64 module = 99;
    cpostp(command, post(), Ws(), z, s, w, module, 1);
    diri_out_ += out.text();
  }
  void axes(const std::string& x, const std::string& y, Ws s) {
    diri("SET_DIAGRAM_AXIS X " + x, s);
    diri("SET_DIAGRAM_AXIS Y " + y, s);
    ASSERT_NE(post()[post()[psth::kXAxis] + paw::kVariableCode], 0) << diri_out_;
    ASSERT_NE(post()[post()[psth::kYAxis] + paw::kVariableCode], 0) << diri_out_;
  }

  ExtractionCall extract(i64 mode, Ws s) {
    ExtractionCall call;
    call.mode = mode;
    lp3tva(z, w, s, post(), kCurvePoints, xyzcmn.x, xyzcmn.y, xyzcmn.z, call);
    return call;
  }
  // The condition record of "variable", 0 when there is none.
  i64 condition_of(const std::string& variable) {
    i64 pos = 1, c = 0, no_index = 0;
    i64 indices[4] = {};
    qvfind(variable + " ", pos, c, no_index, indices, z, w);
    const double one = 1.0;
    return iqfcon(1, c, indices, &one, z, w);
  }
  i64 blocks() { return post()[post()[psth::kBlockTable] + psth::kMostBlocks]; }
  // The recording device with a frame of 1 cm by 1 cm whose world values
  // run from (x0, y0) over the ranges; no pen call recorded yet.
  void unit_frame(double x0, double x_range, double y0, double y_range) {
    i64 unit = 0, status = 0;
    seldef(kTestDevice, "SCREEN", unit, status);
    ASSERT_EQ(status, 0);
    bgnplt();
    pltsiz = PltsizBlock{0.0, 0.0, 1.0, 1.0};
    pltcom = PltcomBlock{};
    pltcom.x0 = x0;
    pltcom.x_range = x_range;
    pltcom.y0 = y0;
    pltcom.y_range = y_range;
    double saved[4] = {};
    gssclp(-50.0, 50.0, -50.0, 50.0, saved);
    post_recorder.calls.clear();
  }
  // Adds `lines` stored lines of `points` points (the current equilibrium).
  void add_lines(Ws s, i64 lines, i64 points) {
    for (i64 l = 0; l < lines; ++l) {
      qbsave(0, 5, z, w, s);
      for (i64 p = 0; p < points; ++p) qbsave(0, -1, z, w, s);
    }
    ASSERT_EQ(code(), 0) << message();
  }

  std::vector<i64> post_;
  std::string diri_out_;
  std::filesystem::path map_file_;  // the store file of a MAP

 private:
  i64 saved_store_file_ = 0;
  std::string saved_name_;
  i64 saved_default_ = 0;
  std::vector<PlotDriver> saved_drivers_;
};

// Two stable phases give X(*,NI) two columns: the table takes one X.
TEST_F(StoredLines, TableModeTakesOnlyOneXColumn) {
  Ws s = store_lines(1, 3);
  struct Case {
    const char* x;
    bool refused;
  };
  for (const Case& c : {Case{"X(*,NI) *", true}, Case{"X(NI)", false}}) {
    SCOPED_TRACE(c.x);
    axes(c.x, "T", s);
    const ExtractionCall call = extract(-3, s);
    if (c.refused) {
      EXPECT_EQ(fel1.code, 1234);
      EXPECT_EQ(trim_blanks(fel2.name), "LP3TVA");
      EXPECT_EQ(trim_blanks(fel2.message), "ONLY ONE VARIABLE ON X-AXIS ALLOWED");
    } else {
      EXPECT_FALSE(error_pending()) << fel2.message;
      EXPECT_EQ(call.x_columns, 1);
      EXPECT_EQ(call.rows, 3);
    }
    reserr();
  }
}

// The block table holds 1,500 blocks: the 1,501st stops the walk with an
// error instead of a count written past it.
TEST_F(StoredLines, TheFifteenHundredAndFirstBlockStopsTheWalk) {
  Ws s = store_lines(1501, 1);
  axes("X(NI)", "T", s);
  extract(0, s);
  ASSERT_TRUE(error_pending());
  EXPECT_EQ(fel1.code, 1234);
  EXPECT_EQ(fel2.message.substr(0, 24), " TOO MANY PHASE REGIONS ");
  reserr();
  // Passed over, the last line leaves 1,500 blocks, which fit.
  i64 last = s[storeh::kFirstRegion];
  while (rword(s, last, region::kNext) > 0) last = rword(s, last, region::kNext);
  rword(s, last, region::kSuspended) = 1;
  extract(0, s);
  EXPECT_FALSE(error_pending()) << fel2.message;
  EXPECT_EQ(blocks(), 1500);
}

// Without a store file the column-count records hold one word per line of
// the store's chain, taken anew at each walk: a longer store after a
// shorter one is collected whole.
TEST_F(StoredLines, WithoutAStoreFileTheCountRecordsFollowTheChain) {
  for (i64 lines : {2, 5, 3}) {
    SCOPED_TRACE(lines);
    Ws s = store_lines(lines, 2);
    axes("X(NI)", "T", s);
    extract(0, s);
    ASSERT_FALSE(error_pending()) << fel2.message;
    EXPECT_EQ(blocks(), lines);
    for (i64 header : {psth::kXColumnCounts, psth::kYColumnCounts}) {
      const i64 r = post()[header];
      ASSERT_GT(r, 0);
      EXPECT_EQ(post()[r], lines);
      for (i64 k = 1; k <= lines; ++k) EXPECT_EQ(post()[r + k], 1) << k;
    }
    for (i64 k = 1; k <= lines; ++k) EXPECT_EQ(post()[post()[psth::kBlockTable] + k - 1], 2) << k;
  }
}

// A line-type mark per walked line, at most 2,000: the lines beyond them
// (here lines without points) open none, and the walk goes on unharmed.
TEST_F(StoredLines, LinesBeyondTheMarksAreNotMarked) {
  Ws s = store_lines(2100, 0);
  add_lines(s, 3, 2);
  axes("X(NI)", "T", s);
  extract(0, s);
  ASSERT_FALSE(error_pending()) << fel2.message;
  const CurveExtractionState& st = curve_extraction_state();
  EXPECT_EQ(st.open_marks, CurveExtractionState::kMarks);
  EXPECT_EQ(blocks(), 3);
  // The range of the three blocks: X(NI) 0.3 at 1500 K.
  EXPECT_NEAR(st.x_min, 0.3, 1e-9);
  EXPECT_NEAR(st.x_max, 0.3, 1e-9);
  EXPECT_NEAR(st.y_min, 1500.0, 1e-9);
}

// A block is drawn dashed when the mark of the line it came from says so,
// whatever lines without points came before it; a block whose line lies
// beyond the 2,000 marks is drawn solid.
TEST_F(StoredLines, ABlockTakesTheLineTypeOfItsOwnLine) {
  struct Case {
    i64 empty_lines;
    i64 dashed_mark;  // the mark set dashed after the walk, 0 all of them
    std::array<bool, 2> dashed;  // blocks 1 and 2
  };
  for (const Case& c : {Case{1, 2, {true, false}}, Case{1, 3, {false, true}}, Case{2000, 0, {false, false}}}) {
    SCOPED_TRACE(c.empty_lines);
    Ws s = store_lines(c.empty_lines, 0);
    add_lines(s, 2, 2);
    axes("X(NI)", "T", s);
    extract(0, s);
    ASSERT_FALSE(error_pending()) << fel2.message;
    ASSERT_EQ(blocks(), 2);
    CurveExtractionState& st = curve_extraction_state();
    for (i64 m = 1; m <= CurveExtractionState::kMarks; ++m)
      st.line_marks[m - 1] = c.dashed_mark == 0 || m == c.dashed_mark ? -1 : 0;
    // Block 1 along y = 0.2, block 2 along y = 0.6, both from x 0.1 to 0.9.
    const double ys[2] = {0.2, 0.6};
    for (int b = 0; b < 2; ++b) {
      xyzcmn.x[2 * b] = 0.1, xyzcmn.x[2 * b + 1] = 0.9;
      xyzcmn.y[2 * b] = ys[b], xyzcmn.y[2 * b + 1] = ys[b];
    }
    unit_frame(0.0, 1.0, 0.0, 1.0);
    double device_y[2] = {};
    for (int b = 0; b < 2; ++b) {
      double dx = 0;
      gsrst(0.5, ys[b], dx, device_y[b]);
    }
    extract(1, s);
    ASSERT_FALSE(error_pending()) << fel2.message;
    rlsdev();
    for (int b = 0; b < 2; ++b) {
      const double dy = device_y[b];
      const auto draws = std::count_if(post_recorder.calls.begin(), post_recorder.calls.end(), [&](const PenCall& p) {
        return p.operation == 4 && std::fabs(p.y - dy) < 1e-6;
      });
      // A solid line is one draw; the dashes of line type 3 are several.
      if (c.dashed[static_cast<std::size_t>(b)])
        EXPECT_GT(draws, 2) << "block " << b + 1;
      else
        EXPECT_EQ(draws, 1) << "block " << b + 1;
    }
  }
}

// Pb-Sn mapped in process (X(SN) 0..1, T 300..650) and drawn in a unit
// frame (1 cm by 1 cm): the eutectic invariant is the horizontal segment
// from the FCC_A1 to the BCT_A5 corner at 454.5621 K (references of two
// independent programs).
TEST_F(StoredLines, LeadTinEutecticIsAHorizontalSegmentOnTheRecordingDevice) {
  map_file_ = std::filesystem::temp_directory_path() / ("vn_post_map_" + std::to_string(::getpid()) + ".ROVA3");
  copy_to_width(sstfil.current, map_file_.string());
  istfil.in_use = 1;
  binary("pbsn.tdb", "PB SN", "SN", 0.3, 500);
  const i64 x_condition = condition_of("X(SN)");
  ASSERT_GT(x_condition, 0);
  set_axis(1, x_condition, 0.0, 1.0, 0.01, 0.3, 1);
  set_axis(2, condition_record(1), 300.0, 650.0, 5.0, 500.0, 1);
  Ws s = new_store(200000);
  std::array<i64, 10> mapkod{};
  qormap(Ws(mapkod.data()), s, z, w);
  ASSERT_EQ(code(), 0) << message();
  fresh();

  axes("X(*,SN) *", "T", s);
  extract(0, s);
  ASSERT_FALSE(error_pending()) << fel2.message;
  ASSERT_GT(blocks(), 0);

  unit_frame(0.0, 1.0, 300.0, 350.0);
  extract(1, s);
  ASSERT_FALSE(error_pending()) << fel2.message;

  // Device units of the plot points, and of 0.01 cm.
  const auto device = [](double x, double y) {
    double dx = 0, dy = 0;
    gsrst(x, y, dx, dy);
    return std::pair<double, double>{dx, dy};
  };
  const double plot_y = (454.5621 - 300.0) / 350.0;
  const auto [ax, ay] = device(0.26321, plot_y);
  const auto [bx, by] = device(0.97552, plot_y);
  const auto [ox, oy] = device(0.0, 0.0);
  const auto [cx, cy] = device(0.01, 0.01);
  const double tx = std::fabs(cx - ox), ty = std::fabs(cy - oy);
  const auto near = [&](double x, double y, double wx, double wy) {
    return std::fabs(x - wx) <= tx && std::fabs(y - wy) <= ty;
  };
  // A draw from the pen's last place to the other end, either way round.
  bool found = false;
  double pen_x = -1e30, pen_y = -1e30;
  for (const PenCall& c : post_recorder.calls) {
    if (c.operation != 3 && c.operation != 4) continue;
    if (c.operation == 4 && ((near(pen_x, pen_y, ax, ay) && near(c.x, c.y, bx, by)) ||
                             (near(pen_x, pen_y, bx, by) && near(c.x, c.y, ax, ay))))
      found = true;
    pen_x = c.x;
    pen_y = c.y;
  }
  EXPECT_TRUE(found) << post_recorder.calls.size() << " pen calls";
}

}  // namespace
}  // namespace vn::testing
