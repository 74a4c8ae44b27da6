// Texts on the PostScript device, rendered by Ghostscript: the composed
// texts run, and a measured text's ink lies within its measured width.
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "plot_fixture.hpp"

namespace vn::testing {
namespace {

// Dark columns of a raw greyscale raster (PGM "P5").
bool dark_columns(const std::string& file, int& first, int& last) {
  std::ifstream in(file, std::ios::binary);
  std::string magic;
  int width = 0, height = 0, maximum = 0;
  in >> magic;
  // Comment lines may stand between the magic number and the sizes; std::ws moves to the next
  // visible character so that peek() can see the "#".
  while (in >> std::ws && in.peek() == '#') {
    std::string comment;
    std::getline(in, comment);
  }
  in >> width >> height >> maximum;
  // Exactly one whitespace byte separates the header from the pixels. Skipping more would swallow
  // pixels whose grey value happens to equal a blank or a newline.
  in.get();
  const std::vector<unsigned char> grey{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (magic != "P5" || grey.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
    return false;
  // A raster without dark pixels keeps these values and still returns true, so the caller sees
  // last < first.
  first = width;
  last = -1;
  for (int row = 0; row < height; ++row)
    for (int column = 0; column < width; ++column)
      if (grey[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + static_cast<std::size_t>(column)] < 128) {
        first = std::min(first, column);
        last = std::max(last, column);
      }
  return true;
}

class TextPictureTest : public PlotTest {
 protected:
  // Renders the document at 72 dots an inch; true when Ghostscript ran it
  // without an error.
  bool render(const std::string& document, const std::string& raster) {
    const std::string log = path("gs.log");
    // At 72 dots an inch one raster column is one PostScript point, which the ink test relies on
    // when it converts centimetres to columns.
    const std::string command = "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pgmraw -r72 -sPAPERSIZE=a4 "
                                "-dFIXEDMEDIA -sOutputFile='" + raster + "' '" + document + "' > '" + log +
                                "' 2>&1";
    const int rc = std::system(command.c_str());
    std::ifstream in(log);
    const std::string output{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The log is searched as well as the exit code, so a reported error fails the test even when
    // the command returns 0.
    EXPECT_EQ(output.find("Error"), std::string::npos) << output;
    return rc == 0;
  }
  void open_page(const std::string& document) {
    // The status starts non-zero, so the assertion passes only if seldef really sets it to 0.
    i64 unit = 0, status = 9;
    seldef(5, document, unit, status);
    ASSERT_EQ(status, 0);
    bgnplt();
    postps.text_mode = 1;
    i64 font_status = 0;
    gsfont(9, font_status);
    gssetc(0.6, 0.0);
  }
  void close_page() {
    endplt();
    rlsdev();
    // The text mode is global and would otherwise carry over into later tests.
    postps.text_mode = 0;
  }
};

TEST_F(TextPictureTest, ComposedTextsRunInGhostscript) {
  ASSERT_EQ(std::system("gs --version > /dev/null 2>&1"), 0) << "Ghostscript is missing";
  const std::vector<std::string> texts = {
      "x^UP2#", "ab(c)", "^KV1#10#", "^KVa^KVb#c#d#", "^SUi=1#n#x^DOi#", "^INa#b#f",
      "^SQa^UP2#+b^UP2#$", "^CCeA ^CU!aG", "^RO30part^RO0 done", "!a!b ^GRg# ^DIu#l#",
      "^BIup# ^BDdown# ^LBx^EB ^WP ^HX ^QS", "^FO25^IF26Times^UP2#", "\xC8\xE9"};
  const std::string document = path("texts.ps");
  open_page(document);
  // Thirteen texts 1.5 cm apart run from y = 25 down to 7, so all start on the A4 page.
  double y = 25.0;
  for (const auto& t : texts) {
    gsmove(2.0, y);
    std::string text = t;
    // Clears any earlier error, so that a pending one belongs to this text.
    reserr();
    gswexp(text);
    EXPECT_FALSE(error_pending()) << t;
    y -= 1.5;
  }
  close_page();
  EXPECT_TRUE(render(document, path("texts.pgm")));
}

TEST_F(TextPictureTest, InkLiesWithinTheMeasuredWidth) {
  ASSERT_EQ(std::system("gs --version > /dev/null 2>&1"), 0) << "Ghostscript is missing";
  for (const std::string t : {"Helvetica x^UP2#", "^KV1#10#+1", "Wide WWW ^DOi#"}) {
    const std::string document = path("ink.ps");
    open_page(document);
    gsmove(3.0, 10.0);
    std::string text = t;
    const double width = gslexp(text);
    gswexp(text);
    double left = 0, bottom = 0, right = 0;
    // Both ends are converted while the page is still open; only the x values are used later, so
    // the second call may overwrite bottom.
    gsrst(3.0, 10.0, left, bottom);
    gsrst(3.0 + width, 10.0, right, bottom);
    close_page();
    ASSERT_TRUE(render(document, path("ink.pgm"))) << t;
    int first = 0, last = 0;
    ASSERT_TRUE(dark_columns(path("ink.pgm"), first, last)) << t;
    // Device centimetres on a page whose origin lies 20 points from the left.
    const double start = 20.0 + left * 72.0 / 2.54, end = 20.0 + right * 72.0 / 2.54;
    // One millimetre (3 dots) for the rasterisation and the glyphs' overhang.
    EXPECT_GE(first, start - 3.0) << t;
    EXPECT_LE(last, end + 3.0) << t;
    // The two limits above would also hold for a far too generous width or an empty page. This one
    // asks for more than 70 of 100 measured dots, and an empty page gives a negative difference.
    EXPECT_GT(last - first, (end - start) * 0.7) << t << ": the width is not far too large";
  }
}

}  // namespace
}  // namespace vn::testing
