// Frames and axes: the frame margins, the scales mapit chooses and what it
// draws (ticks, labels, exponents, titles, secondary scales), the small axis
// frame and the extra y axis.
#include <algorithm>

#include "drawing_fixture.hpp"

namespace vn::testing {
namespace {

// A text handed to the device and where it starts (device cm).
struct Label {
  double x, y;
  std::string text;
};
inline std::vector<Label> labels;

// Records pen moves and draws like the recording driver, and the hardware
// texts with the position of the move before each.
inline void label_driver(i64 operation, double* a1, double* a2) {
  static double last_x = 0, last_y = 0;
  if (operation == 3) last_x = a1[0], last_y = a2[0];
  if (operation != 11) {
    recording_driver(operation, a1, a2);
    return;
  }
  const i64 sub = std::lround(a1[0]);
  if (sub == 13) a2[0] = 68.0;
  if (sub == 15) a2[0] = 20.0;
  if (sub == 1) labels.push_back({last_x, last_y, ""});
  if ((sub == 1 || sub == 0) && !labels.empty()) labels.back().text += static_cast<char>(std::lround(a1[1]));
}

class AxesTest : public DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    set_device_driver(12, label_driver);
    reselect();
    labels.clear();
  }
  void TearDown() override {
    postps.text_mode = 0;
    p3ppos = {};
    DrawingTest::TearDown();
  }
  // PostScript text mode in Helvetica, a frame of width by height at (3, 3).
  void frame(double width, double height, double tick = 0.2) {
    postps.text_mode = 1;
    gcfont.current_font = 9;
    double xorg = 3, yorg = 3;
    mapfix(xorg, width, yorg, height, 0.35, tick);
    recorder.calls.clear();
    labels.clear();
  }
  void draw(double xmin, double xmax, double ymin, double ymax, i64 iopt, std::string_view ytitle = "Y") {
    const double pfx[2] = {-999, -999};
    mapit(xmin, xmax, ymin, ymax, "X", ytitle, "T", iopt, "X2", "Y2", pfx);
  }
  // Labels wholly below the frame's bottom edge and above its top.
  static std::vector<Label> below(double y) {
    std::vector<Label> found;
    for (const auto& l : labels)
      if (l.y < y) found.push_back(l);
    return found;
  }
  static std::vector<std::string> texts(const std::vector<Label>& ls) {
    std::vector<std::string> t;
    for (const auto& l : ls) t.push_back(l.text);
    return t;
  }
  static std::size_t count(const std::string& text) {
    return static_cast<std::size_t>(std::count_if(labels.begin(), labels.end(), [&](const Label& l) { return l.text == text; }));
  }
};

TEST_F(AxesTest, MapfixRaisesTheOriginToTheLabelMargins) {
  struct Case {
    double xorg, yorg, tick;
  };
  const Case cases[] = {{0, 0, 0.3}, {0, 0, -0.3}, {10, 8, 0.3}};
  for (const auto& c : cases) {
    gssetc(0.4, 0);
    const double w0 = gslens("0");
    const double x_margin = std::max(0.0, c.tick) + 0.25 + 0.8 + 6.25 * w0;
    const double y_margin = 0.25 + std::max(0.2, c.tick) + 4.25 * 0.4;
    double xorg = c.xorg, yorg = c.yorg;
    mapfix(xorg, 12, yorg, 9, 0.4, c.tick);
    EXPECT_DOUBLE_EQ(xorg, std::max(c.xorg, x_margin)) << c.tick;
    EXPECT_DOUBLE_EQ(yorg, std::max(c.yorg, y_margin)) << c.tick;
    EXPECT_EQ(pltsiz.left, xorg);
    EXPECT_EQ(pltsiz.width, 12.002);
    EXPECT_EQ(pltsiz.height, 9.002);
    EXPECT_EQ(pltprm.digit_width, w0);
    EXPECT_EQ(pltprm.tick_length, c.tick);
  }
  EXPECT_EQ(ilabsz(), 6);
}

TEST_F(AxesTest, FrameInPerCentOfTheDevice) {
  recorder.characteristics[1] = 20;
  recorder.characteristics[2] = 15;
  reselect();
  mapsiz(0, 100, 0, 100, 0);
  const double cs = goodcs(0.3);
  EXPECT_EQ(pltprm.character_size, cs);
  EXPECT_DOUBLE_EQ(pltprm.tick_length, 0.9 * cs);
  EXPECT_DOUBLE_EQ(pltsiz.bottom, 0.1 + 0.25 + 4.25 * cs + 0.9 * cs);
  EXPECT_DOUBLE_EQ(pltsiz.height, 14.9 - 0.25 - pltsiz.bottom - 2 * cs);
  const double left = pltsiz.left, width = pltsiz.width;
  mapsz2(0, 100, 0, 100, 0);  // room for a right axis: narrower, same left
  EXPECT_DOUBLE_EQ(pltsiz.left, left);
  EXPECT_DOUBLE_EQ(pltsiz.width, width - (2 * cs + 0.9 * cs + 6.25 * pltprm.digit_width));
}

TEST_F(AxesTest, ReciprocalAxisLabelsPlainValuesAlongTheTop) {
  frame(15, 10);
  double xmin = 300, xmax = 1500, ymin = 0, ymax = 1;
  const double pfx[2] = {-999, -999};
  mapit(xmin, xmax, ymin, ymax, "X", "Y", "T", 8192 + 64, "X2", "Y2", pfx);
  EXPECT_DOUBLE_EQ(xmin, 1.0 / 1500);
  EXPECT_DOUBLE_EQ(xmax, 1.0 / 300);
  EXPECT_EQ(pltcom.x_reciprocal, kTrue);
  const double top = pltsiz.bottom + pltsiz.height;
  std::vector<Label> above;
  for (const auto& l : labels)
    if (l.y > top && l.text != "T" && l.text != "X2") above.push_back(l);
  ASSERT_GE(above.size(), 5u);
  EXPECT_EQ(above[0].text, "300");
  for (std::size_t k = 1; k < above.size(); ++k) {
    EXPECT_GT(std::stod(above[k].text), std::stod(above[k - 1].text));
    EXPECT_LT(above[k].x, above[k - 1].x);
  }
  // Tick marks on the top edge only where gsliax put its labels.
  std::size_t top_ticks = 0;
  for (const auto& s : segments())
    if (s.x0 == s.x1 && std::fabs(s.y0 - top) < 1e-9 && s.y1 > top) ++top_ticks;
  EXPECT_EQ(top_ticks, above.size());
}

TEST_F(AxesTest, MinorTicksOnlyOnLongDecades) {
  for (double height : {12.0, 8.0}) {
    frame(10, height, 0.3);
    draw(0, 1, 1e-5, 1, 2);
    EXPECT_DOUBLE_EQ(pltclp.y_first, 1e-5);
    EXPECT_DOUBLE_EQ(pltclp.y_second, 1.0);
    EXPECT_EQ(pltcom.y_log, kTrue);
    std::size_t minor = 0;
    for (const auto& s : segments())
      if (s.y0 == s.y1 && std::fabs(std::fabs(s.x1 - s.x0) - 0.15) < 1e-9) ++minor;
    // Five decades of 2.4 cm: eight minor ticks above each but the last.
    EXPECT_EQ(minor, height == 12.0 ? 40u : 0u) << height;
  }
}

TEST_F(AxesTest, LabelAndExponentOptions) {
  frame(12, 8);
  draw(0, 10, 0, 1, 512 + 1024);  // ticks, no labels; the titles stay
  EXPECT_EQ(texts(labels), (std::vector<std::string>{"Y", "X", "T"}));
  // E = 0 never draws an exponent, not even with bit 17.
  labels.clear();
  draw(0, 10, 0, 10, 131072);
  const auto plain = labels.size();
  labels.clear();
  draw(0, 10, 0, 10, 0);
  EXPECT_EQ(labels.size(), plain);
  // Labels in units of 10^5: the exponent text only with bit 17.
  labels.clear();
  draw(0, 1e6, 0, 10, 0);
  const auto bare = labels.size();
  EXPECT_EQ(count("10"), 2u);  // "10" on both axes: the bare label values
  labels.clear();
  draw(0, 1e6, 0, 10, 131072);
  EXPECT_EQ(labels.size(), bare + 1);
}

TEST_F(AxesTest, ReversedAndNarrowScales) {
  frame(12, 8);
  draw(10, 0, 0, 1, 0);
  EXPECT_EQ(pltclp.x_first, 10);
  EXPECT_EQ(pltclp.x_second, 0);
  const auto bottom = below(pltsiz.bottom - pltprm.character_size);
  const auto ten = std::find_if(bottom.begin(), bottom.end(), [](const Label& l) { return l.text == "10"; });
  const auto zero = std::find_if(bottom.begin(), bottom.end(), [](const Label& l) { return l.text == "0"; });
  ASSERT_TRUE(ten != bottom.end() && zero != bottom.end());
  EXPECT_LT(ten->x, zero->x);
  // Not one label width fits: one interval, two labels.
  frame(0.3, 8);
  draw(0, 10, 0, 1, 0);
  std::size_t x_labels = 0;
  for (const auto& l : below(pltsiz.bottom - pltprm.character_size))
    if (l.text != "X") ++x_labels;
  EXPECT_EQ(x_labels, 2u);
}

TEST_F(AxesTest, TriangularTicksSkipTheCornersWithoutLength) {
  for (double tick : {0.2, -0.2}) {
    frame(8, 8, tick);
    draw(0, 1, 0, 1, 2048 + 512 + 1024);
    // Slanted ticks leaving the base line: two at each of the six x ticks
    // and the y axis's own at the corner; without length the corner ticks
    // of both axes are left out. The triangle's closing side, which also
    // leaves the base line, is no tick.
    std::size_t slanted = 0;
    for (const auto& s : segments())
      if (std::fabs(s.y0 - pltsiz.bottom) < 1e-9 && s.x0 != s.x1 && s.y0 != s.y1 &&
          std::hypot(s.x1 - s.x0, s.y1 - s.y0) < 1.0)
        ++slanted;
    EXPECT_EQ(slanted, tick > 0 ? 2u * 6u + 1u : 2u * 4u) << tick;
  }
  EXPECT_EQ(pltcom.triangular, kTrue);
}

// A triangular frame is closed by its third side, from the end of the x
// axis to the top corner, whether or not the third axis gets its ticks.
TEST_F(AxesTest, TriangleIsClosedWithOrWithoutTheThirdAxis) {
  for (const i64 third : {0, 4096}) {
    frame(8, 8);
    draw(0, 1, 0, 1, 2048 + third);
    const double right = pltsiz.left + pltsiz.width;
    std::size_t sides = 0;
    for (const auto& s : segments()) {
      const bool from_corner = std::fabs(s.x0 - right) < 1e-9 && std::fabs(s.y0 - pltsiz.bottom) < 1e-9;
      const bool to_corner = std::fabs(s.x1 - right) < 1e-9 && std::fabs(s.y1 - pltsiz.bottom) < 1e-9;
      const double top = from_corner ? s.y1 : s.y0;
      const double x_top = from_corner ? s.x1 : s.x0;
      if ((from_corner || to_corner) && top > pltsiz.bottom + 0.8 * pltsiz.height &&
          std::fabs(x_top - (pltsiz.left + 0.5 * pltsiz.width)) < 1e-6) {
        ++sides;
      }
    }
    EXPECT_EQ(sides, 1u) << third;
  }
}

TEST_F(AxesTest, LongYTitleStartsAtTheBottomCorner) {
  frame(10, 2);
  draw(0, 1, 0, 1, 0, "A y title far longer than its axis");
  EXPECT_DOUBLE_EQ(p3ppos.y_title.y, pltsiz.bottom);
  frame(10, 8);
  draw(0, 1, 0, 1, 0, "Short");
  EXPECT_GT(p3ppos.y_title.y, pltsiz.bottom);
}

TEST_F(AxesTest, SmallFrameCountsCharacters) {
  postps.text_mode = 1;
  gcfont.current_font = 9;
  gssetc(0.3, 0);
  pltsiz = PltsizBlock{3, 3, 7, 6};
  pltprm = PltprmBlock{0.2, 0.3, 0.2};
  mapsml(0, 10, 0, 0.005, "X", "Y", "T", 0);
  // 7 cm at 7 digit widths of 0.2 cm a label: 5 intervals on x.
  const auto bottom = below(pltsiz.bottom - pltprm.character_size);
  EXPECT_EQ(texts(bottom), (std::vector<std::string>{"0", "2", "4", "6", "8", "10", "X"}));
  // The y labels count in thousandths with a plain exponent text.
  EXPECT_EQ(count("E-3"), 1u);
  EXPECT_EQ(count("5"), 1u);
}

TEST_F(AxesTest, ExtraYAxisOnTheRight) {
  postps.text_mode = 0;
  double xorg = 3, yorg = 3;
  mapfix(xorg, 10, yorg, 8, 0.35, 0.2);
  pltclp = PltclpBlock{0, 10, 0, 1};
  pltcom.x_range = 10;
  pltcom.y_range = 1;
  syaxis(1, 1000, "Y2", 2);
  EXPECT_DOUBLE_EQ(pltclp.y_first, 1);
  EXPECT_DOUBLE_EQ(pltclp.y_second, 1000);
  EXPECT_EQ(pltcom.y_log, kTrue);
  recorder.calls.clear();
  // A reversed range draws all its ticks too.
  syaxis(10, 0, "Y2", 0);
  const double right = pltsiz.left + pltsiz.width;
  std::size_t ticks = 0;
  for (const auto& s : segments())
    if (std::fabs(s.x0 - right) < 1e-9 && std::fabs(s.x1 - right - 0.2) < 1e-9 && s.y0 == s.y1) ++ticks;
  EXPECT_GT(ticks, 2u);
  EXPECT_EQ(pltclp.y_first, 10);
}

}  // namespace
}  // namespace vn::testing
