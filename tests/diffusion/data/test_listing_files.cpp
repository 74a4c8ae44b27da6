// List files of the diffusion module: console or file by the answer, the
// PostScript listing under "laser.ps", and a prologue that Ghostscript
// turns into numbered pages of 67 lines.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/pgm_image.hpp"
#include "diffusion/diffusion.hpp"

namespace vn::testing {
namespace {

// Opens list files with dopen, writes lines to the unit it hands back, closes them with dclose and
// checks what is left on disk. The fixture gives a test its own empty working directory, because
// laser.ps is a relative name, and clears the error state before and after. The PostScript test
// puts its text between inipsp and endpsp, renders the closed file and looks for dark pixels where
// text lines and page numbers belong.
constexpr i64 kUnit = 61;

class ListingFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    reserr();
    char pattern[] = "/tmp/vn_listing_XXXXXX";
    // mkdtemp writes the final name into the array it is given, so the pattern must be a writable
    // array and not a literal pointer.
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    // Closed here as well in case a failed assertion left the unit open. The old working directory
    // comes back before the temporary one, then no longer current, is deleted.
    unit_close(kUnit);
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(dir_);
    reserr();
  }
  static std::string read(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::filesystem::path dir_;
  std::filesystem::path previous_;
};

TEST_F(ListingFiles, AnswerChoosesConsolePlainFileOrPostScript) {
  struct Case {
    const char* answer;
    bool console;
    i64 ps;
    const char* file;
  };
  // The console cases must stay ahead of out.lis: they expect an empty directory, and laser.ps is
  // the one file removed between cases.
  const Case cases[] = {{"screen", true, 0, ""},        {"SCREEN", true, 0, ""},
                        {"Scree", true, 0, ""},         {"ANSI", false, kTrue, "laser.ps"},
                        {"ansi.txt", false, kTrue, "laser.ps"}, {"out.lis", false, 0, "out.lis"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    std::filesystem::remove("laser.ps");
    std::string line = c.answer;
    // Start values that no case expects, so dopen has to set both the unit and the PostScript
    // flag.
    i64 pos = 0, lunit = -5, ps = 7;
    dopen(line, pos, kUnit, lunit, ps);
    ASSERT_FALSE(error_pending()) << fel1.code << fel2.name << trim_blanks(fel2.message);
    EXPECT_EQ(ps, c.ps);
    if (c.console) {
      EXPECT_EQ(lunit, output_unit());
      EXPECT_FALSE(unit_is_open(kUnit));
      dclose(lunit);  // the console unit stays as it is
      EXPECT_FALSE(error_pending());
      EXPECT_TRUE(std::filesystem::is_empty(dir_));
      continue;
    }
    EXPECT_EQ(lunit, kUnit);
    unit_write_line(lunit, "LISTED");
    dclose(lunit);
    EXPECT_FALSE(error_pending());
    EXPECT_FALSE(unit_is_open(kUnit));
    EXPECT_EQ(read(c.file), "LISTED\n");
  }
  std::string name = "ANSI";
  EXPECT_FALSE(isansi(name, 4));
  EXPECT_EQ(name, "ANSI");
}

TEST_F(ListingFiles, GhostscriptPrintsSixtySevenLinesAPageWithPageNumbers) {
  ASSERT_EQ(std::system("gs --version > /dev/null 2>&1"), 0)
      << "Ghostscript is missing (the build's set-up installs the ghostscript package)";
  std::string line = "ansi";
  i64 pos = 0, lunit = 0, ps = 0;
  dopen(line, pos, kUnit, lunit, ps);
  ASSERT_FALSE(error_pending());
  ASSERT_EQ(ps, kTrue);
  inipsp(lunit);
  for (int k = 1; k <= 68; ++k) unit_write_line(lunit, "MMMMMMMM (line) " + std::to_string(k));
  endpsp(lunit);
  dclose(lunit);
  ASSERT_FALSE(error_pending());

  const std::string text = read("laser.ps");
  EXPECT_TRUE(text.starts_with("%!"));
  EXPECT_TRUE(text.ends_with("\n\x04\n"));

  // At 72 dots per inch one pixel is one point, so positions in points serve directly as pixel
  // rows and columns.
  const std::string command =
      "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pgmraw -r72 -sPAPERSIZE=a4 -dFIXEDMEDIA "
      "-sOutputFile=page%d.pgm laser.ps > gs.log 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << read("gs.log");
  EXPECT_FALSE(std::filesystem::exists("page3.pgm"));
  struct Page {
    int width = 0, height = 0;
    std::vector<unsigned char> pixels;
    // Both ends of the row and column ranges are included, and the rectangle must lie inside the
    // image.
    bool ink(int row0, int row1, int col0, int col1) const {
      for (int r = row0; r <= row1; ++r)
        for (int c = col0; c <= col1; ++c)
          if (pixels[static_cast<std::size_t>(r * width + c)] < 128) return true;
      return false;
    }
  };
  Page one, two;
  ASSERT_TRUE(read_pgm("page1.pgm", one.width, one.height, one.pixels));
  ASSERT_TRUE(read_pgm("page2.pgm", two.width, two.height, two.pixels));
  ASSERT_EQ(one.height, 842);
  // Text baselines at 24 + 12 k points from the top, x from 40; the page
  // number at x = 555, 25 points down.
  const int last_on_one = 24 + 12 * 66;
  EXPECT_TRUE(one.ink(17, 25, 40, 90));
  EXPECT_TRUE(one.ink(last_on_one - 7, last_on_one + 1, 40, 90));
  // A 68th line on this page would have its baseline at 816 + 12 = 828; rows 822 to 829 must
  // therefore be blank.
  EXPECT_FALSE(one.ink(last_on_one + 6, last_on_one + 13, 40, 90));
  EXPECT_TRUE(one.ink(17, 27, 555, 575));
  EXPECT_TRUE(two.ink(17, 25, 40, 90));
  // The second baseline, at 36, stays empty because page two holds a single line.
  EXPECT_FALSE(two.ink(30, 37, 40, 90));
  EXPECT_TRUE(two.ink(17, 27, 555, 575));
}

}  // namespace
}  // namespace vn::testing
