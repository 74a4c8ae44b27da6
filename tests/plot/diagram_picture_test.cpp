// The example diagram rendered by Ghostscript: the frame lines, tick and
// label ink at the labels of both axes, and the curve at the pixel rows the
// mapping gives.
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "common/pgm_image.hpp"
#include "../../examples/diagram_page.hpp"
#include "plot_fixture.hpp"

namespace vn::testing {
namespace {

struct Grey {
  int width = 0, height = 0;
  std::vector<unsigned char> pixels;
  bool dark(int row, int column) const {
    if (row < 0 || column < 0 || row >= height || column >= width) return false;
    return pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + static_cast<std::size_t>(column)] < 128;
  }
  // Any dark pixel in the rows and columns given (inclusive).
  bool ink(int row0, int row1, int column0, int column1) const {
    for (int r = std::min(row0, row1); r <= std::max(row0, row1); ++r)
      for (int c = std::min(column0, column1); c <= std::max(column0, column1); ++c)
        if (dark(r, c)) return true;
    return false;
  }
};

bool read_grey(const std::string& file, Grey& g) {
  return read_pgm(file, g.width, g.height, g.pixels);
}

// Plot centimetres to pixels of an A4 page at 72 dots an inch.
int column(double x) { return static_cast<int>(20.0 + 30.0 * x + 0.5); }
int row(double y) { return static_cast<int>(692.0 - 30.0 * y + 0.5); }

TEST_F(PlotTest, ExampleDiagramRendersFrameLabelsAndCurve) {
  ASSERT_EQ(std::system("gs --version > /dev/null 2>&1"), 0) << "Ghostscript is missing";
  const std::string document = path("diagram.ps");
  i64 unit = 0, status = 9;
  seldef(5, document, unit, status);
  ASSERT_EQ(status, 0);
  bgnplt();
  vn_example::draw_diagram(false);
  endplt();
  const PltsizBlock frame = pltsiz;
  const double cs = pltprm.character_size, tick = pltprm.tick_length;
  rlsdev();
  ASSERT_FALSE(error_pending());
  const std::string raster = path("diagram.pgm");
  const std::string command = "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pgmraw -r72 -sPAPERSIZE=a4 "
                              "-dFIXEDMEDIA -sOutputFile='" + raster + "' '" + document + "' > /dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  Grey g;
  ASSERT_TRUE(read_grey(raster, g));

  // The frame's bottom and left lines.
  for (double f = 0.05; f < 1.0; f += 0.1) {
    const double x = frame.left + f * frame.width, y = frame.bottom + f * frame.height;
    EXPECT_TRUE(g.ink(row(frame.bottom) - 1, row(frame.bottom) + 1, column(x), column(x)))
        << "bottom line at " << x;
    EXPECT_TRUE(g.ink(row(y), row(y), column(frame.left) - 1, column(frame.left) + 1))
        << "left line at " << y;
  }
  // A tick and label ink at the labels of the limits: below the x axis and
  // left of the y axis.
  double px = 0, py = 0;
  for (double v : {0.0, 10.0}) {
    dscle(v, 0, px, py);
    EXPECT_TRUE(g.ink(row(py) + 2, row(py - tick), column(px), column(px))) << "x tick " << v;
    EXPECT_TRUE(g.ink(row(py - tick - 0.5 * cs), row(py - tick - 1.5 * cs), column(px) - 8, column(px) + 8))
        << "x label " << v;
  }
  for (double v : {0.0, 100.0}) {
    dscle(0, v, px, py);
    EXPECT_TRUE(g.ink(row(py), row(py), column(px - tick), column(px) - 2)) << "y tick " << v;
    EXPECT_TRUE(g.ink(row(py - 0.5 * cs), row(py + 0.5 * cs), column(px - tick - 2.0), column(px - tick) - 1))
        << "y label " << v;
  }
  // The curve between its points, where the polyline runs straight.
  for (double x : {0.5, 2.5, 4.5, 5.5, 8.5}) {
    const double y = 0.5 * (vn_example::diagram_curve(x - 0.5) + vn_example::diagram_curve(x + 0.5));
    dscle(x, y, px, py);
    EXPECT_TRUE(g.ink(row(py) - 2, row(py) + 2, column(px), column(px))) << "curve at x " << x;
  }
  // Empty paper where nothing is drawn.
  dscle(0.5, 50, px, py);
  EXPECT_FALSE(g.ink(row(py) - 3, row(py) + 3, column(px) - 3, column(px) + 3));
}

}  // namespace
}  // namespace vn::testing
