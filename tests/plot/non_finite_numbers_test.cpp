// Numbers that are not finite, or beyond what a device or a writer can
// take: the number writer, the PostScript and LaserJet III devices, the
// LaserJet II raster driver and the axis scaling each answer with an error
// through the error state, and the drawing goes on. The test build runs
// under the address and undefined-behaviour sanitizers, which report any
// conversion of such a number to an integer.
#include <cstdlib>
#include <limits>

#include "common/unit_capture.hpp"
#include "drawing_fixture.hpp"

namespace vn::testing {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

void expect_error(std::string_view routine, const std::string& what) {
  EXPECT_EQ(fel1.code, kNumberOutOfRange) << what;
  EXPECT_EQ(trim_blanks(fel2.name), routine) << what;
  EXPECT_EQ(trim_blanks(fel2.message), "NUMBER OUT OF RANGE") << what;
}

TEST_F(PlotTest, NumberWriterRefusesWhatItCannotWrite) {
  for (const double v : {kNaN, kInf, -kInf, 1e300, -1e300, 1e-300}) {
    reserr();
    std::string field(20, ' ');
    i64 p = 3;
    wrirel(field, p, 5, 0, v);
    expect_error("WRIREL", std::to_string(v));
    EXPECT_EQ(field.substr(2, 5), "*****") << v;
    EXPECT_EQ(p, 8) << v;
  }
  // The largest and smallest writable magnitudes keep their two-digit
  // exponents.
  const std::vector<std::pair<double, std::string>> writable = {{9e98, "9E+98"}, {1e-99, "1E-99"}};
  for (const auto& [v, text] : writable) {
    reserr();
    std::string field(20, ' ');
    i64 p = 1;
    wrirel(field, p, 5, 0, v);
    EXPECT_FALSE(error_pending()) << v;
    EXPECT_EQ(field.substr(0, static_cast<std::size_t>(p - 1)), text);
  }
}

void driver_op(i64 operation, double a1_0, double a2_0) {
  double a1[2] = {a1_0, 0.0}, a2[2] = {a2_0, 0.0};
  gsdrvr(operation, a1, a2);
}

// The PostScript device (5) and the LaserJet III (15, HP-GL/2): points and
// text sizes that are not numbers or beyond any page reach no driver; the
// pen clips an infinite line to the page; a PostScript text size too small
// to write leaves the font as it was. The PostScript page still renders.
TEST_F(PlotTest, DevicesRefuseNumbersTheyCannotTake) {
  for (const i64 device : {5, 15}) {
    const std::string document = path(device == 5 ? "numbers.ps" : "numbers.pcl");
    i64 unit = 0, status = 9;
    seldef(device, document, unit, status);
    ASSERT_EQ(status, 0);
    bgnplt();
    gsmove(1, 1);
    gsdraw(2, 2);
    for (const double v : {kNaN, kInf, -kInf, 1e300}) {
      const std::string what = std::to_string(device) + " " + std::to_string(v);
      reserr();
      driver_op(4, v, 1.0);
      expect_error("GSDRVR", what);
      reserr();
      driver_op(3, 1.0, v);
      expect_error("GSDRVR", what);
      reserr();
      driver_op(11, 10.0, v);  // text size
      expect_error("GSDRVR", what);
      reserr();
      gsmove(1, 1);
      gsdraw(v, 3);
      if (std::isnan(v)) expect_error("GSDRVR", what);
      reserr();
      const double x[3] = {1, v, 2}, y[3] = {1, 2, 3};
      double tx[3], ty[3];
      gsfill(x, y, 3, tx, ty);
      if (!std::isfinite(v)) expect_error("GSFILL", what);
    }
    reserr();
    driver_op(4, 1e-300, 1e-300);  // a point at the origin
    EXPECT_FALSE(error_pending());
    if (device == 5) {
      // A text size too small to write leaves the font as it was.
      driver_op(11, 10.0, 1e-300);
      expect_error("GDPSP", "a text size too small to write");
    }
    reserr();
    gsmove(3, 3);
    gsdraw(4, 4);
    endplt();
    rlsdev();
    EXPECT_FALSE(error_pending());
  }
  ASSERT_EQ(std::system("gs --version > /dev/null 2>&1"), 0) << "Ghostscript is missing";
  const std::string command = "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=nullpage '" + path("numbers.ps") +
                              "' > /dev/null 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << "the PostScript page does not render";
}

// The LaserJet II raster driver called directly: a point that is not a
// number is an error and leaves the pen; a point far off the bitmap is held
// within its 16-bit dot range and sets no dot outside the bitmap.
TEST_F(PlotTest, RasterDriverRefusesPointsThatAreNotNumbers) {
  UnitCapture out(kStdoutUnit);
  ciosto();
  double a1[8] = {0.0}, a2[8] = {9.0};
  gdhpj(1, a1, a2);
  ASSERT_EQ(a2[0], 0.0);
  for (const double v : {kNaN, kInf, -kInf}) {
    reserr();
    a1[0] = v;
    a2[0] = 1.0;
    gdhpj(3, a1, a2);
    expect_error("GDHPJ", std::to_string(v));
    reserr();
    a1[0] = 1.0;
    a2[0] = v;
    gdhpj(4, a1, a2);
    expect_error("GDHPJ", std::to_string(v));
  }
  reserr();
  a1[0] = 1.0;
  a2[0] = 1.0;
  gdhpj(3, a1, a2);
  a1[0] = 1e300;
  gdhpj(4, a1, a2);
  a1[0] = -1e300;
  gdhpj(4, a1, a2);
  EXPECT_FALSE(error_pending());
  int dots = 0;
  for (const auto& r : laserjet_bitmap())
    for (auto w : r) dots += __builtin_popcount(w);
  EXPECT_GT(dots, 0);
  gdhpj(6, a1, a2);
  gbbufr.output_unit = 0;
}

// Axis limits that are not numbers: raxis, axis and laxis give an error and
// the axis of 0 to 1; mapit gives an error and draws nothing.
TEST_F(DrawingTest, AxisScalingRefusesLimitsThatAreNotNumbers) {
  const std::vector<std::pair<double, double>> limits = {
      {kNaN, 1}, {0, kNaN}, {kInf, 1}, {0, -kInf}, {-1e308, 1e308}};
  for (const auto& [a, b] : limits) {
    const std::string what = std::to_string(a) + " " + std::to_string(b);
    for (const bool small : {false, true}) {
      reserr();
      i64 n = 10, iexp = 7;
      double low = 5, high = 5, first = 5, last = 5, step = 5;
      if (small)
        axis(a, b, n, false, false, low, high, first, last, step, iexp);
      else
        raxis(a, b, n, false, false, low, high, first, last, step, iexp);
      expect_error(small ? "AXIS" : "RAXIS", what);
      EXPECT_EQ(low, 0) << what;
      EXPECT_EQ(high, 1) << what;
      EXPECT_EQ(step, 1) << what;
    }
    if (!std::isfinite(a) || !std::isfinite(b)) {
      reserr();
      double low = 5, high = 5, step = 5;
      laxis(a, b, 10, low, high, step);
      expect_error("LAXIS", what);
      EXPECT_EQ(step, 1) << what;
    }
  }
  unit_frame();
  recorder.calls.clear();
  reserr();
  double xmin = 0, xmax = kNaN, ymin = 0, ymax = 1;
  const double pfx[2] = {-999, -999};
  mapit(xmin, xmax, ymin, ymax, "X", "Y", "T", 0, "X2", "Y2", pfx);
  expect_error("MAPIT", "NaN limit");
  EXPECT_TRUE(recorder.calls.empty());
}

}  // namespace
}  // namespace vn::testing
