// Character size and angle, the start-up tables, the built-in stroke font
// and the packed colours.
#include <cmath>

#include "plot_fixture.hpp"

namespace vn::testing {
namespace {

TEST_F(PlotTest, StrokeModeKeepsSizeAndAngleWithoutTellingTheDevice) {
  set_device_driver(12, recording_driver);
  i64 status = 0;
  devsel(12, -1, status);
  recorder.calls.clear();
  gssetc(0.4, 0);
  EXPECT_DOUBLE_EQ(gccpar.size_factor, 0.05);  // 0.4 cm over font 1's height unit 8
  EXPECT_EQ(gccpar.cos_angle, 1.0);
  EXPECT_EQ(gccpar.sin_minus_angle, 0.0);
  // Sine of the negated angle is what is stored, so 30 degrees gives -0.5 and not 0.5.
  EXPECT_DOUBLE_EQ(gshght(), 0.05 / 8);
  gssetc(0.4, 30);
  EXPECT_NEAR(gccpar.cos_angle, std::cos(M_PI / 6), 1e-9);
  EXPECT_NEAR(gccpar.sin_minus_angle, -0.5, 1e-9);
  // The record was cleared after devsel, so an empty list covers both gssetc calls: in stroke mode
  // neither size nor angle goes out.
  EXPECT_TRUE(recorder.calls.empty());
}

TEST_F(PlotTest, HardwareTextModeSendsSizeThenAngle) {
  set_device_driver(12, recording_driver);
  i64 status = 0;
  devsel(12, -1, status);
  postps.text_mode = 1;
  // Setting the scale has to come before the clear, because in this mode gsetdp itself sends size
  // and angle, as the end of the test shows.
  gsetdp(0, 1.5, 1, 0, 0);
  recorder.calls.clear();
  gssetc(0.4, 90);
  // In hardware text mode the factor is the size in cm, not divided by a font height unit; the
  // scale enters only the value sent, 0.4 * 1.5 = 0.6.
  EXPECT_EQ(gccpar.size_factor, 0.4);
  ASSERT_EQ(recorder.calls.size(), 2u);
  EXPECT_EQ(recorder.calls[0].operation, 11);
  EXPECT_EQ(recorder.calls[0].a1_1, 10.0);
  EXPECT_DOUBLE_EQ(recorder.calls[0].a2_1, 0.4 * 1.5);
  EXPECT_EQ(recorder.calls[1].a1_1, 12.0);
  EXPECT_EQ(recorder.calls[1].a2_1, 90.0);

  recorder.calls.clear();
  // Changing the size alone sends one call; the angle of 90 set before stays in force and
  // reappears when the scale changes.
  gszetc(0.3);
  ASSERT_EQ(recorder.calls.size(), 1u);
  EXPECT_EQ(recorder.calls[0].a1_1, 10.0);
  EXPECT_DOUBLE_EQ(recorder.calls[0].a2_1, 0.3 * 1.5);

  recorder.calls.clear();
  gsetdp(0, 2, 1, 0, 0);  // a new scale sends size and angle again
  ASSERT_EQ(recorder.calls.size(), 2u);
  EXPECT_DOUBLE_EQ(recorder.calls[0].a2_1, 0.6);
  EXPECT_NEAR(recorder.calls[1].a2_1, 90.0, 1e-9);
  EXPECT_EQ(gschit(), 1.0);
}

TEST_F(PlotTest, SelectionWithUnitSetsTheDefaultCharacterSize) {
  set_device_driver(12, recording_driver);
  i64 status = 0;
  // A stale factor that devsel must replace; multiplying by font 1's height unit of 8 turns the
  // new one back into cm.
  gccpar.size_factor = 9;
  devsel(12, 6, status);
  ASSERT_EQ(status, 0);
  EXPECT_NEAR(gccpar.size_factor * 8, finecz(0.36, 0.44), 1e-12);
}

TEST_F(PlotTest, StartUpTwiceLeavesTheStateOfOnce) {
  // Font, slots, background and output unit are all moved off their start values first, so that
  // inicxy has to reset them and not merely find them right.
  gcfont.current_font = 3;
  gcfont.slots_in_use = 4;
  gcfont.slot_font(3) = 9;
  i64 status = 0;
  gsbclr(255, status);
  gbbufr.output_unit = 7;
  inicxy();
  const GcfontBlock once = gcfont;
  inicxy();
  EXPECT_EQ(std::memcmp(&once, &gcfont, sizeof once), 0);
  EXPECT_EQ(gcfont.current_font, 1);
  EXPECT_EQ(gcfont.slots_in_use, 1);
  EXPECT_EQ(gcfont.slot_font(1), 1);
  EXPECT_EQ(gcfont.slot_font(3), 0);
  EXPECT_EQ(gcfont.slot_height_unit(1), 8);
  EXPECT_EQ(gschit(), 8.0);
  EXPECT_EQ(gbbufr.output_unit, 0);
  EXPECT_EQ(gbbufc[1024], ' ');
  EXPECT_EQ(gbbufc[1025], '\0');
  EXPECT_EQ(chrbk1[7], 27);
  EXPECT_EQ(chrbk2.coordinates[9], 254);
  EXPECT_EQ(chrbk2.pen_up, 192);
  i64 packed = 0;
  gqbclr(packed, status);
  // White, 255 + 256 * 255 + 65536 * 255, in place of the 255 set above.
  EXPECT_EQ(packed, 16777215);
}

// The stroke list of a font-1 character as (x, y) pairs, "up" before a pen
// lift, with the index entries read as the text drawing reads them.
std::string strokes_of(char c) {
  const i64 k = c - 32;  // entry k holds the character of code 32 + k
  std::string out;
  // A list has no end mark: it stops where the next entry starts, so the last character, code 127
  // at entry 95, needs an entry 96.
  for (i64 p = gcfont.stroke_entry(1, k); p < gcfont.stroke_entry(1, k + 1);) {
    const unsigned char b = gcfonc.stroke(p);
    // A pen lift is a single byte without a y. It must be tested before a pair is read, or every
    // later pair would be out of step.
    if (b == kPenUp) {
      out += "up ";
      ++p;
      continue;
    }
    const auto x = static_cast<signed char>(b);
    // Bytes are read as signed because descenders lie below the base line: a y of -4 is stored as
    // 252.
    const auto y = static_cast<signed char>(gcfonc.stroke(p + 1));
    out += '(';
    out += std::to_string(x);
    out += ',';
    out += std::to_string(y);
    out += ") ";
    p += 2;
  }
  return out;
}

TEST_F(PlotTest, BuiltInFontStrokesStayWithinItsMetrics) {
  EXPECT_EQ(strokes_of('A'), "(0,0) (0,6) (2,8) (4,8) (6,6) (6,0) up (0,3) (6,3) ");
  EXPECT_EQ(strokes_of('!'), "up (3,8) (3,3) up (3,0) (2,0) (2,1) (3,1) (3,0) ");
  EXPECT_EQ(strokes_of('\x7f'), "(0,0) (0,8) (6,8) (6,0) (0,0) (6,8) up (0,8) (6,0) ");
  EXPECT_EQ(strokes_of('g').find("-4") != std::string::npos, true);
  for (i64 k = 1; k <= 95; ++k) {
    // Strictly rising entries mean that no character from code 33 to 127 is empty. The inner loop
    // would silently check nothing if two entries were equal or reversed, hence the assertion.
    ASSERT_LT(gcfont.stroke_entry(1, k), gcfont.stroke_entry(1, k + 1)) << k;
    for (i64 p = gcfont.stroke_entry(1, k); p < gcfont.stroke_entry(1, k + 1);) {
      if (gcfonc.stroke(p) == kPenUp) {
        ++p;
        continue;
      }
      const auto x = static_cast<signed char>(gcfonc.stroke(p));
      const auto y = static_cast<signed char>(gcfonc.stroke(p + 1));
      EXPECT_TRUE(x >= 0 && x <= 6 && y >= -4 && y <= 8) << "code " << 32 + k;
      p += 2;
    }
  }
}

TEST_F(PlotTest, PackedColours) {
  // Components are clamped to 0..255 before packing: 255 + 256 * 0 + 65536 * 128 = 8388863.
  EXPECT_EQ(makrgb(300, -5, 128), 8388863);
  i64 r = 0, g = 0, b = 0;
  decrgb(16777215, r, g, b);
  EXPECT_EQ(r + g + b, 3 * 255);
  decrgb(8388608 + (1 << 24), r, g, b);  // higher bits are ignored
  EXPECT_EQ(r, 0);
  EXPECT_EQ(g, 0);
  EXPECT_EQ(b, 128);
  EXPECT_EQ(gdcolr.colour(9), makrgb(139, 117, 0));  // colour 9, "Gold4"
  EXPECT_EQ(std::string(gdcolr.names[7].data(), 8), "Mageanta");

  i64 packed = 0, status = 9;
  gsbclr(255, status);
  gqbclr(packed, status);
  EXPECT_EQ(packed, 255);
  EXPECT_EQ(status, 0);
  inirgb();
  gqbclr(packed, status);
  EXPECT_EQ(packed, 16777215);

  gcdchr.capabilities = 839;  // defines colours by red, green and blue
  EXPECT_EQ(iquclr(packed, status), 21);
  EXPECT_EQ(packed, 0);
  EXPECT_EQ(status, 0);
  // Unlike 839, which is 512 + 256 + 64 + 7, this value lacks bit 64, so the query answers colour
  // 1 with status -1.
  gcdchr.capabilities = 2823;
  // A nonzero start shows that packed is set to 0 even when the status is -1.
  packed = 5;
  EXPECT_EQ(iquclr(packed, status), 1);
  EXPECT_EQ(packed, 0);
  EXPECT_EQ(status, -1);
}

}  // namespace
}  // namespace vn::testing
