// Font selection: stroke fonts loaded from their files into the store, the
// hardware-text modes, font names and the font list.
#include "text_fixture.hpp"

namespace vn::testing {
namespace {

using StrokeFontTest = TextTest;

// A font of height unit h whose "A" is 10 units wide and draws one stroke.
std::vector<unsigned char> small_font(std::int32_t h) {
  // "A" has four stroke bytes and "B" five, so the file holds nine in all; the tests below that
  // patch an entry or the count rely on this being small.
  return font_bytes(h, {{'A', {10, {0, 0, 0, 10}}}, {'B', {12, {192, 1, 1, 5, 5}}}});
}

// A refused number must leave the current slot and the slot count alone, so text drawn afterwards
// still uses font 1.
TEST_F(StrokeFontTest, NumbersOutsideOneToFiftyChangeNothing) {
  gcfont.current_font = 1;
  for (i64 font : {0, 51, -2}) {
    i64 status = 0;
    gsfont(font, status);
    EXPECT_EQ(status, -1) << font;
    EXPECT_EQ(gcfont.current_font, 1);
    EXPECT_EQ(gcfont.slots_in_use, 1);
  }
}

TEST_F(StrokeFontTest, FirstSelectionLoadsIntoTheNextSlotKeepingTheHeight) {
  write_font("GOTHEN.FON", small_font(20));
  gssetc(0.4, 0.0);
  i64 status = 1;
  gsfont(9, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(gcfont.slots_in_use, 2);
  EXPECT_EQ(gcfont.slot_font(2), 9);
  EXPECT_EQ(gcfont.current_font, 2);
  EXPECT_EQ(gcfont.slot_height_unit(2), 20);
  // The factor is the character size over the font's height unit. Font 1 has unit 8, giving 0.4 /
  // 8 = 0.05; the new font has unit 20, so the factor is rescaled to 0.02 and the letters stay 0.4
  // high.
  EXPECT_DOUBLE_EQ(gccpar.size_factor, 0.4 / 8.0 * 8.0 / 20.0);
  // Slot 2 starts where font 1 ends; "A" lies at its first stroke bytes.
  const i64 start = gcfont.stroke_entry(1, 96);
  // Entries are indexed by character code minus 32, so "A" (65) is entry 33. Entry 96 of a slot
  // points one past its last stroke byte, which is where the next slot begins.
  EXPECT_EQ(gcfont.stroke_entry(2, 33), start);
  EXPECT_EQ(gcfonc.width(2, 'A'), 10);
  EXPECT_EQ(gcfonc.stroke(start + 3), 10);

  // Loaded once: the file is no longer needed.
  std::filesystem::remove(folder_ / "fonts" / "GOTHEN.FON");
  gsfont(9, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(gcfont.slots_in_use, 2);
  gsfont(1, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(gcfont.current_font, 1);
  EXPECT_DOUBLE_EQ(gccpar.size_factor, 0.4 / 8.0);
}

TEST_F(StrokeFontTest, StrokeBytesAreReadFromAsManyRecordsAsTheyNeed) {
  // 512 bytes fill one record exactly and 513 need one byte of a second, so a wrong record count
  // shows up at this boundary. `inicxy` empties the store each time, which makes the font load
  // into slot 2 again.
  for (int n : {512, 513}) {
    inicxy();
    std::vector<unsigned char> strokes(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) strokes[static_cast<std::size_t>(k)] = static_cast<unsigned char>(k % 100);
    // A marker in the last byte: the pattern would put 11 or 12 there, so 77 proves that the final
    // byte was read.
    strokes.back() = 77;
    auto bytes = font_bytes(8, {{'A', {9, strokes}}});
    // The entry of the double quote 0 stays 0; that of "%" is 5 in the file.
    put_int(bytes, 8 + 4, 0);
    put_int(bytes, 8 + 4 * 4, 5);
    write_font("BROMAN.FON", bytes);
    i64 status = 1;
    gsfont(3, status);
    ASSERT_EQ(status, 0) << n;
    const i64 start = gcfont.stroke_entry(1, 96);
    EXPECT_EQ(gcfonc.stroke(start + n - 1), 77) << n;
    EXPECT_EQ(gcfont.stroke_entry(2, 1), start) << "entry 1 is shared with slot 1";
    EXPECT_EQ(gcfont.stroke_entry(2, 2), 0);
    // Entries count from 1 in the file and are moved to the slot's start: 5 becomes start + 5 - 1,
    // and the closing entry n + 1 becomes start + n. A 0 is kept as 0 and not moved.
    EXPECT_EQ(gcfont.stroke_entry(2, 5), start + 4);
    EXPECT_EQ(gcfont.stroke_entry(2, 96), start + n);
  }
}

// Status -2 stands for a file that is missing or too short, -1 for one whose contents fail a
// check. Either way the font, the slot count and the size factor must be as before.
TEST_F(StrokeFontTest, UnusableFilesLeaveTheStoreAsItWas) {
  struct Case {
    const char* what;
    std::vector<unsigned char> bytes;  // empty: no file
    i64 status;
  };
  auto zero_height = small_font(0);
  auto beyond = small_font(8);
  // Entry 11 now points to stroke byte 5000 of a font that has nine.
  put_int(beyond, 8 + 4 * 10, 5000);
  auto shared = small_font(8);
  // The first entry must be 1 because its place in the store is also the end entry of the slot
  // before; another value would move that font's end.
  put_int(shared, 8, 0);
  auto cut = small_font(8);
  cut.resize(520);
  // The count and the closing entry agree (600 and 601), so the index checks pass and only the
  // 520-byte file length gives the fault away.
  put_int(cut, 0, 600);
  put_int(cut, 8 + 4 * 95, 601);
  // The largest count word: its index check must not overflow.
  auto huge = small_font(8);
  put_int(huge, 0, 2147483647);
  put_int(huge, 8 + 4 * 95, 2147483647);
  const std::vector<Case> cases = {{"missing", {}, -2},
                                   {"short header", std::vector<unsigned char>(100, 1), -2},
                                   {"height 0", zero_height, -1},
                                   {"entry beyond N", beyond, -1},
                                   {"first entry not 1", shared, -1},
                                   {"strokes cut short", cut, -2},
                                   {"count 2^31 - 1", huge, -1}};
  for (const auto& c : cases) {
    inicxy();
    reserr();
    std::filesystem::remove(folder_ / "fonts" / "SCRIPT.FON");
    if (!c.bytes.empty()) write_font("SCRIPT.FON", c.bytes);
    gssetc(0.4, 0.0);
    // The second attempt must fail in the same way; a font registered by the first one would be
    // found in its slot and give status 0.
    for (int attempt = 0; attempt < 2; ++attempt) {
      i64 status = 0;
      gsfont(5, status);
      EXPECT_EQ(status, c.status) << c.what;
      EXPECT_EQ(gcfont.current_font, 1) << c.what;
      EXPECT_EQ(gcfont.slots_in_use, 1) << c.what << ": not registered";
      EXPECT_DOUBLE_EQ(gccpar.size_factor, 0.05) << c.what;
    }
    EXPECT_TRUE(error_pending()) << c.what;
  }
  reserr();
  std::filesystem::remove(folder_ / "fonts" / "SCRIPT.FON");
  i64 status = 0;
  gsfont(5, status);
  EXPECT_NE(fel2.message.find("FILE DOES NOT EXIST: "), std::string::npos);
  EXPECT_NE(fel2.message.find("SCRIPT.FON"), std::string::npos);
}

// The loaders have to judge by their own reads, not by whether an error is pending. This is
// checked for a stroke font and then for the file read in text mode 2.
TEST_F(StrokeFontTest, AnErrorPendingFromBeforeDoesNotFailTheLoading) {
  write_font("GOTHEN.FON", small_font(20));
  write_font("BROMAN.FON", small_font(8));
  st2err(99, "EARLIER", "pending");
  i64 status = 1;
  gsfont(9, status);
  EXPECT_EQ(status, 0);
  postps.text_mode = 2;
  write_font("9NB00086.DIG", std::vector<unsigned char>(2048, 0));
  gsfont(8, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(hptfm.font, 8);
  reserr();
}

TEST_F(StrokeFontTest, FontsWithoutFileAreRefusedAndAStaleWordOneIsNotRescaled) {
  write_font("GOTHEN.FON", small_font(20));
  i64 status = 0;
  gsfont(9, status);
  // These numbers lie within 1 to 50 but have no stroke file, so they give -1 and slot 2, loaded
  // just before, stays current.
  for (i64 font : {11, 30, 50}) {
    gsfont(font, status);
    EXPECT_EQ(status, -1) << font;
    EXPECT_EQ(gcfont.current_font, 2);
  }
  // Word 1 left at a PostScript font number names no slot in use.
  gcfont.current_font = 43;
  // Rescaling needs the height unit of the slot being left. 43 names no loaded slot, so the factor
  // must come through as the 0.3 set here.
  gccpar.size_factor = 0.3;
  gsfont(1, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(gcfont.current_font, 1);
  EXPECT_DOUBLE_EQ(gccpar.size_factor, 0.3);
}

// In these modes `current_font` holds the font number itself, not a slot. 43 is accepted and 44
// refused; a negative number is passed on with its sign, under a different first value (11 instead
// of 14).
TEST_F(StrokeFontTest, HardwareModesSendTheFontToTheDriver) {
  postps.text_mode = 1;
  i64 status = 1;
  gsfont(43, status);
  EXPECT_EQ(status, 0);
  ASSERT_EQ(text_log.hardware.size(), 1u);
  EXPECT_EQ(text_log.hardware[0].a1_1, 14.0);
  EXPECT_EQ(text_log.hardware[0].a2_1, 43.0);
  gsfont(44, status);
  EXPECT_EQ(status, -1);
  gsfont(-3, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(text_log.hardware.back().a1_1, 11.0);
  EXPECT_EQ(text_log.hardware.back().a2_1, -3.0);
  EXPECT_EQ(gcfont.current_font, -3);
  EXPECT_EQ(gcfont.slots_in_use, 1) << "the slots stay untouched";

  // A window device reports how many fonts it has.
  postps.text_mode = 3;
  text_log = TextLog{};
  // Set after the log is replaced, since that would reset it. The limit now comes from the device:
  // 21 is refused and 20 accepted.
  text_log.largest_font = 20.0;
  gsfont(21, status);
  EXPECT_EQ(status, -1);
  gsfont(20, status);
  EXPECT_EQ(status, 0);
}

TEST_F(StrokeFontTest, NamesByMode) {
  std::string name(45, ' ');
  gsfnam(7, name);
  EXPECT_EQ(std::string(nul_ended(name)), "UNCIAL");
  gsfnam(11, name);
  EXPECT_EQ(name[0], '\0');
  postps.text_mode = 1;
  gsfnam(25, name);
  EXPECT_EQ(std::string(nul_ended(name)), " Times-Roman");
  gsfnam(44, name);
  EXPECT_EQ(name[0], '\0');
  postps.text_mode = 2;
  gsfnam(27, name);
  EXPECT_EQ(std::string(nul_ended(name)), "Universe Medium Condensed Italic");

  // A lookup needs only part of the name and ignores case: "times" finds " Times-Roman", font 25.
  // An unknown name gives -1, while a blank or empty one gives font 1.
  const std::vector<std::pair<std::string, i64>> lookups = {
      {"times", 25}, {"narrow", 30}, {"Garamond", -1}, {" ", 1}, {"", 1}};
  for (const auto& [text, font] : lookups) {
    i64 found = 0;
    qpsfn(text, found);
    EXPECT_EQ(found, font) << text;
  }
  // `qpsfnt` fills the caller's string to its length without a closing NUL; "/Helvetica" takes
  // exactly the ten places. For font 0 the old contents are overwritten with blanks.
  std::string ps(10, 'x');
  qpsfnt(9, ps);
  EXPECT_EQ(ps, "/Helvetica");
  qpsfnt(0, ps);
  EXPECT_EQ(ps, std::string(10, ' '));
}

TEST_F(StrokeFontTest, FontListOfStrokeMode) {
  capture_output();
  fnthlp();
  const auto lines = captured_lines();
  // Three heading lines and ten fonts, so font n stands in line n + 2, its number right-aligned to
  // two places.
  ASSERT_EQ(lines.size(), 13u);
  EXPECT_EQ(lines[0], " ");
  EXPECT_EQ(lines[1], " AVAILABLE FONTS:");
  EXPECT_EQ(lines[2], "");
  EXPECT_EQ(lines[3], " FONT  1 IS Cartographic Roman");
  EXPECT_EQ(lines[12], " FONT 10 IS Gothic Greek");
}

TEST_F(StrokeFontTest, ShippedHersheyFontsLoad) {
  ::setenv("VNPATH", VN_SOURCE_DIR "/data", 1);
  for (i64 font = 2; font <= 10; ++font) {
    i64 status = 1;
    gsfont(font, status);
    EXPECT_EQ(status, 0) << font;
  }
  // Font 1 is built in and the nine loaded ones take a slot each, so the store must have room for
  // all ten at once.
  EXPECT_EQ(gcfont.slots_in_use, 10);
}

}  // namespace
}  // namespace vn::testing
