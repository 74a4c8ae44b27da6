// LaserJet fonts: names, look-up by name, width files and the font
// definition; PCL text measured with the widths.
#include "text_fixture.hpp"

namespace vn::testing {
namespace {

// Exercises hpl4fo, whose mode selects a font name (0), a font definition (1), the loading of
// widths (2) or a look-up by name (3). Modes 1 and 2 leave the font number and its character
// widths in the shared block hptfm, which the text routines then measure with. Width files are
// written into the test's own fonts folder, so each test decides which fonts can be loaded.
class LaserJetTest : public TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    hptfm = HptfmBlock{};
  }
  // A width file whose widths are all `width`.
  void write_widths(const std::string& name, double width, std::size_t bytes = 2048) {
    // 256 doubles make the 2048 bytes of a full file; a smaller byte count cuts the file short.
    std::vector<double> words(256, 0.0);
    for (int c = 0; c < 255; ++c) words[static_cast<std::size_t>(c)] = width;
    std::ofstream(folder_ / "fonts" / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(words.data()), static_cast<std::streamsize>(bytes));
  }
  // The font is passed by value, so a number found by mode 3 would be lost here; the look-up test
  // calls hpl4fo itself.
  std::string call(i64 mode, i64 font, double size = 0.0) {
    std::string text(40, 'x');
    hpl4fo(mode, font, size, text);
    return std::string(trim_blanks(text));
  }
};

TEST_F(LaserJetTest, NamesAndLookUp) {
  // Exactly as long as the expected name, 32 characters, so nothing is cut or padded.
  std::string field(32, 'x');
  i64 font = 27;
  hpl4fo(0, font, 0.0, field);
  EXPECT_EQ(field, "Universe Medium Condensed Italic");
  EXPECT_EQ(call(0, 0), "");
  EXPECT_EQ(call(0, 46), "");
  // An unknown name gives -1, while a blank one gives font 1.
  const std::vector<std::pair<std::string, i64>> lookups = {
      {"arial", 36}, {"bold", 2}, {"Helvetica", -1}, {"   ", 1}};
  for (const auto& [name, expected] : lookups) {
    std::string text = name;
    i64 found = 0;
    hpl4fo(3, found, 0.0, text);
    EXPECT_EQ(found, expected) << name;
  }
}

TEST_F(LaserJetTest, DefinitionsAndTheBuiltInFont) {
  write_widths("9NB00064.DIG", 0.6);
  write_widths("9NB00078.DIG", 0.5);
  write_widths("9NB00070.DIG", 0.6);
  write_widths("9NB00086.DIG", 0.5);
  // The number after "4," is 40 times the size: 0.35 gives 14 and 0.25 gives 10.
  const std::vector<std::tuple<i64, double, std::string>> cases = {
      {1, 0.35, "SD1,405,2,0,4,14,5,0,6,0,7,4099;"},
      {21, 0.3, "SD1,405,2,1,4,12,5,0,6,0,7,4148;"},
      {44, 0.25, "SD1,621,2,1,4,10,5,0,6,0,7,16686;"},
      {7, 0.3, "SD1,405,2,0,4,12,5,1,6,0,7,4102;"},
      {8, 0.3, "SD1,405,2,1,4,12,5,0,6,0,7,4101;"},
  };
  for (const auto& [font, size, definition] : cases) {
    EXPECT_EQ(call(1, font, size), definition) << font;
    EXPECT_FALSE(error_pending()) << font;
    EXPECT_EQ(hptfm.font, font);
  }
  // Font 21 comes from the built-in table (no file for it exists here).
  EXPECT_EQ(call(2, 21), "");
  EXPECT_DOUBLE_EQ(hptfm.of('A'), 0.740);
  EXPECT_DOUBLE_EQ(hptfm.of(' '), 0.333);
  EXPECT_DOUBLE_EQ(hptfm.of('5'), 0.629);
  EXPECT_DOUBLE_EQ(hptfm.of(3), 0.999);
  // The lower bound would expose a character left without a width.
  for (i64 c = 1; c <= 255; ++c) {
    EXPECT_GE(hptfm.of(c), 0.241) << c;
    EXPECT_LE(hptfm.of(c), 1.0) << c;
  }
}

TEST_F(LaserJetTest, WidthFileIsReadOnceAndFailuresLeaveItUnloaded) {
  write_widths("9NB00086.DIG", 0.5);
  EXPECT_EQ(call(2, 8), "");
  EXPECT_DOUBLE_EQ(hptfm.of('W'), 0.5);
  // With the file gone, the next request can succeed only from the widths already in hptfm.
  std::filesystem::remove(folder_ / "fonts" / "9NB00086.DIG");
  EXPECT_NE(call(1, 8, 0.3), "");
  EXPECT_FALSE(error_pending()) << "the second request reads no file";

  EXPECT_EQ(call(1, 9, 0.3), "");
  EXPECT_TRUE(error_pending());
  EXPECT_NE(fel2.message.find("FILE DOES NOT EXIST: "), std::string::npos);
  // Font 0 marks that no font is loaded, even though the old widths are still in the block.
  EXPECT_EQ(hptfm.font, 0);
  EXPECT_DOUBLE_EQ(hptfm.of('W'), 0.5) << "the previous widths stay";

  reserr();
  // 100 bytes are too few for the table, so the file opens but the read fails, with a different
  // message from a missing file.
  write_widths("9NB00083.DIG", 0.7, 100);
  EXPECT_EQ(call(1, 9, 0.3), "");
  EXPECT_EQ(trim_blanks(fel2.name), "HPL4FO");
  EXPECT_EQ(trim_blanks(fel2.message), "FILE SYSTEM ERROR");
  EXPECT_EQ(hptfm.font, 0);
}

TEST_F(LaserJetTest, PclTextIsSentWithANulAndMeasuredWithTheWidths) {
  postps.text_mode = 2;
  i64 status = 1;
  gsfont(21, status);
  ASSERT_EQ(status, 0);
  gsfont(9, status);
  EXPECT_EQ(status, -2) << "no width file for font 9";
  text_log = TextLog{};
  text_log.size = 0.3;
  // The widths are those of 'A' (0.740) and 'I' (0.278) in font 21, which still apply after font 9
  // was refused.
  const double expected = 1.3888888888888888 * 0.3 * (0.740 + 0.278) / gcdprm.x_scale;
  EXPECT_NEAR(gslens("AI"), expected, 1e-12);
  gspstr("AI  ");
  ASSERT_EQ(text_log.strings.size(), 1u);
  // The trailing blanks are dropped and a NUL closes the string, three characters in all.
  EXPECT_EQ(text_log.strings[0], std::string("AI\0", 3));
}

// A blank before an escape code keeps its width in PCL text too: the text
// with the code measures as the same text with the blank in its middle.
TEST_F(LaserJetTest, BlankBeforeAnEscapeCodeCountsInPclText) {
  postps.text_mode = 2;
  i64 status = 1;
  gsfont(21, status);
  ASSERT_EQ(status, 0);
  text_log.size = 0.3;
  pltprm.character_size = 0.3;
  const double plain = gslens("AB C");
  // Makes sure the blank has a width at all; otherwise the comparison below would prove nothing.
  EXPECT_GT(plain, gslens("ABC"));
  // Neither the escape code nor the 20 trailing blanks may add to the length.
  std::string text = "AB ^UC" + std::string(20, ' ');
  EXPECT_NEAR(gslexp(text), plain, 1e-12);
  pltprm = {};
}

}  // namespace
}  // namespace vn::testing
