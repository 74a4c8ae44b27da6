// The shipped stroke fonts against their source: each character of the
// font files draws the glyph of the Hershey face it was made from (Debian's
// hershey-fonts-data, installed by the build's set-up), read here from the
// face's .jhf file without the converter; and a page of stroke text rendered
// by Ghostscript has its ink where those glyphs put it.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "text_fixture.hpp"

namespace vn::testing {
namespace {

constexpr const char* kHersheyFolder = "/usr/share/hershey-fonts";

// A glyph of a .jhf file: left and right bound, strokes of (x, y) points in
// Hershey units (y downwards, base line at 9).
struct SourceGlyph {
  int left = 0, right = 0;
  std::vector<std::vector<std::pair<int, int>>> strokes;
};

// The glyphs of a .jhf file, one per character code from 32 on.
std::vector<SourceGlyph> read_face(const std::string& face) {
  std::ifstream in(std::string(kHersheyFolder) + "/" + face + ".jhf");
  std::vector<std::string> records;
  std::string current;
  const auto complete = [](const std::string& r) {
    return r.size() >= 8 && r.size() >= 8 + 2 * static_cast<std::size_t>(std::stoi(r.substr(5, 3)));
  };
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) continue;
    if (!current.empty() && complete(current)) {
      records.push_back(current);
      current.clear();
    }
    current += line;
  }
  if (!current.empty()) records.push_back(current);
  std::vector<SourceGlyph> glyphs;
  for (const std::string& r : records) {
    const auto pairs = static_cast<std::size_t>(std::stoi(r.substr(5, 3)));
    SourceGlyph g;
    g.left = r[8] - 'R';
    g.right = r[9] - 'R';
    g.strokes.emplace_back();
    for (std::size_t k = 1; k < pairs; ++k) {
      const char cx = r[8 + 2 * k], cy = r[9 + 2 * k];
      if (cx == ' ' && cy == 'R') {
        g.strokes.emplace_back();
        continue;
      }
      g.strokes.back().push_back({cx - 'R', cy - 'R'});
    }
    glyphs.push_back(g);
  }
  return glyphs;
}

// Extents in font units, x from the glyph's origin and y up from the base line.
struct Extent {
  int x_min = 1000, x_max = -1000, y_min = 1000, y_max = -1000;
  void add(int x, int y) {
    x_min = std::min(x_min, x);
    x_max = std::max(x_max, x);
    y_min = std::min(y_min, y);
    y_max = std::max(y_max, y);
  }
  bool operator==(const Extent&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Extent& e) {
  return os << "x " << e.x_min << ".." << e.x_max << ", y " << e.y_min << ".." << e.y_max;
}

Extent source_extent(const SourceGlyph& g) {
  Extent e;
  for (const auto& stroke : g.strokes)
    for (const auto& [x, y] : stroke) e.add(x - g.left, 9 - y);
  return e;
}

// The extents of character code c in store slot s, read from its strokes.
Extent stored_extent(i64 s, int c) {
  Extent e;
  const i64 first = gcfont.stroke_entry(s, c - 32), end = gcfont.stroke_entry(s, c - 31);
  for (i64 p = first; p < end;) {
    if (gcfonc.stroke(p) == kPenUp) {
      ++p;
      continue;
    }
    e.add(static_cast<signed char>(gcfonc.stroke(p)),
          static_cast<signed char>(gcfonc.stroke(p + 1)));
    p += 2;
  }
  return e;
}

struct Face {
  i64 font;
  const char* name;
};
constexpr Face kFaces[] = {{2, "cursive"},   {3, "timesrb"}, {4, "timesib"},
                           {5, "scripts"},   {6, "scriptc"}, {7, "gothicita"},
                           {8, "timesg"},    {9, "gothiceng"}, {10, "greek"}};

class StrokeGlyphTest : public TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    ::setenv("VNPATH", VN_SOURCE_DIR "/data", 1);
    ASSERT_TRUE(std::ifstream(std::string(kHersheyFolder) + "/timesrb.jhf").good())
        << "the Hershey fonts are missing (the build's set-up installs hershey-fonts-data)";
  }
};

// ".", "-", "A", "a", "0" and "g" of every font (in the Greek fonts "a" is
// alpha and "g" gamma) have the extents and the advance of the source glyph
// of their own character code.
TEST_F(StrokeGlyphTest, EveryFontDrawsTheCharacterAskedFor) {
  const std::string characters = ".-Aa0g";
  for (const Face& face : kFaces) {
    const auto glyphs = read_face(face.name);
    ASSERT_EQ(glyphs.size(), 96u) << face.name;
    i64 status = 1;
    gsfont(face.font, status);
    ASSERT_EQ(status, 0) << face.font;
    const i64 s = gcfont.current_font;
    for (const char c : characters) {
      const SourceGlyph& g = glyphs[static_cast<std::size_t>(c - 32)];
      EXPECT_EQ(stored_extent(s, c), source_extent(g)) << "font " << face.font << " " << c;
      EXPECT_EQ(gcfonc.width(s, c), g.right - g.left) << "font " << face.font << " " << c;
    }
  }
  // Font 1 is built in: its glyphs as drawn on its 0..6 by 0..8 grid.
  const std::vector<std::pair<char, Extent>> built_in = {{'.', {2, 3, 0, 1}}, {'-', {1, 5, 4, 4}},
                                                         {'A', {0, 6, 0, 8}}, {'a', {0, 5, 0, 5}},
                                                         {'0', {0, 6, 0, 8}}, {'g', {0, 6, -4, 5}}};
  for (const auto& [c, extent] : built_in) EXPECT_EQ(stored_extent(1, c), extent) << c;
}

// The Greek escape draws alpha from font 8 and goes back to the font in force.
TEST_F(StrokeGlyphTest, GreekEscapeDrawsAlpha) {
  const SourceGlyph alpha = read_face("timesg")['a' - 32];
  const Extent expected = source_extent(alpha);
  pltprm.character_size = 1.0;
  gssetc(1.0, 0.0);
  gcvpos = {};
  text_log.points.clear();
  std::string text = "!a";
  gswexp(text);
  ASSERT_FALSE(error_pending());
  ASSERT_FALSE(text_log.points.empty());
  double x_min = 1e9, x_max = -1e9, y_min = 1e9, y_max = -1e9;
  for (const auto& p : text_log.points) {
    x_min = std::min(x_min, p.x);
    x_max = std::max(x_max, p.x);
    y_min = std::min(y_min, p.y);
    y_max = std::max(y_max, p.y);
  }
  // Font 8's height unit is 21: one unit is 1/21 of the size.
  double ox = 0, oy = 0, ux = 0, uy = 0;
  gsrst(0, 0, ox, oy);
  gsrst(1.0 / 21.0, 1.0 / 21.0, ux, uy);
  EXPECT_NEAR(x_min, ox + expected.x_min * (ux - ox), 1e-9);
  EXPECT_NEAR(x_max, ox + expected.x_max * (ux - ox), 1e-9);
  EXPECT_NEAR(y_min, oy + expected.y_min * (uy - oy), 1e-9);
  EXPECT_NEAR(y_max, oy + expected.y_max * (uy - oy), 1e-9);
  EXPECT_EQ(gcfont.slot_font(gcfont.current_font), 1) << "font 1 is current again";
  pltprm = {};
}

bool read_pgm(const std::string& file, int& width, int& height, std::vector<unsigned char>& grey) {
  std::ifstream in(file, std::ios::binary);
  std::string magic;
  int maximum = 0;
  in >> magic;
  while (in >> std::ws && in.peek() == '#') {
    std::string comment;
    std::getline(in, comment);
  }
  in >> width >> height >> maximum;
  if (!in || magic != "P5" || maximum != 255) return false;
  in.get();
  grey.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return grey.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}

// "F3 ABC abc 012" in font 3 on the PostScript device, rendered at 72 dots
// an inch (a plot centimetre is 30 dots: column 20 + 30 x, row 692 - 30 y):
// the columns that hold ink are those that the source glyphs cover, laid
// out with their advances (a blank advances by the width of "A"), to within
// the pen's width.
TEST_F(StrokeGlyphTest, GhostscriptShowsTheSourceGlyphs) {
  ASSERT_EQ(std::system("gs --version > /dev/null 2>&1"), 0) << "Ghostscript is missing";
  const std::string text = "F3 ABC abc 012";
  const double x0 = 1.0, y0 = 10.0, size = 1.0, unit = size / 21.0;
  const std::string document = path("glyphs.ps");
  i64 unit_number = 0, status = 9;
  seldef(5, document, unit_number, status);
  ASSERT_EQ(status, 0);
  bgnplt();
  postps.text_mode = 0;
  gssetc(size, 0.0);
  gsfont(3, status);
  ASSERT_EQ(status, 0);
  gsmove(x0, y0);
  gspstr(text);
  endplt();
  rlsdev();
  ASSERT_FALSE(error_pending());
  const std::string raster = path("glyphs.pgm");
  const std::string command = "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pgmraw -r72 -sPAPERSIZE=a4 "
                              "-dFIXEDMEDIA -sOutputFile='" +
                              raster + "' '" + document + "' > /dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  int width = 0, height = 0;
  std::vector<unsigned char> grey;
  ASSERT_TRUE(read_pgm(raster, width, height, grey));
  ASSERT_EQ(width, 595);

  const auto column = [](double x) { return static_cast<int>(20.0 + 30.0 * x + 0.5); };
  const auto row = [](double y) { return static_cast<int>(692.0 - 30.0 * y + 0.5); };
  std::vector<bool> expected(static_cast<std::size_t>(width), false), inked(expected);
  const auto glyphs = read_face("timesrb");
  const SourceGlyph& capital_a = glyphs['A' - 32];
  double origin = x0;
  for (const char c : text) {
    const SourceGlyph& g = glyphs[static_cast<std::size_t>(c - 32)];
    if (c == ' ') {
      origin += (capital_a.right - capital_a.left) * unit;
      continue;
    }
    for (const auto& stroke : g.strokes)
      for (std::size_t k = 0; k < stroke.size(); ++k) {
        const auto& a = stroke[k];
        const auto& b = stroke[k + 1 < stroke.size() ? k + 1 : k];
        const int c0 = column(origin + std::min(a.first, b.first) * unit - g.left * unit);
        const int c1 = column(origin + std::max(a.first, b.first) * unit - g.left * unit);
        for (int col = c0; col <= c1; ++col) expected[static_cast<std::size_t>(col)] = true;
      }
    origin += (g.right - g.left) * unit;
  }
  for (int r = row(y0 + 1.4 * size); r <= row(y0 - 0.7 * size); ++r)
    for (int col = 0; col < width; ++col)
      if (grey[static_cast<std::size_t>(r) * static_cast<std::size_t>(width) + static_cast<std::size_t>(col)] < 128)
        inked[static_cast<std::size_t>(col)] = true;

  constexpr int kPen = 2;  // the pen's half width and the rounding, in dots
  const auto near = [&](const std::vector<bool>& profile, int col) {
    for (int d = -kPen; d <= kPen; ++d)
      if (col + d >= 0 && col + d < width && profile[static_cast<std::size_t>(col + d)]) return true;
    return false;
  };
  int ink_columns = 0;
  for (int col = 0; col < width; ++col) {
    if (expected[static_cast<std::size_t>(col)]) {
      ++ink_columns;
      EXPECT_TRUE(near(inked, col)) << "no ink at column " << col;
    }
    if (inked[static_cast<std::size_t>(col)]) {
      EXPECT_TRUE(near(expected, col)) << "stray ink at column " << col;
    }
  }
  EXPECT_GT(ink_columns, 200);
}

}  // namespace
}  // namespace vn::testing
