// The device table, the driver switch, device activation and the text
// conventions of the drivers.
#include <unistd.h>

#include <cmath>

#include "common/test_helpers.hpp"
#include "common/unit_capture.hpp"
#include "plot_fixture.hpp"

namespace vn::testing {
namespace {

// The field starts as 40 x's, so a name written without its closing NUL would come back with x's
// behind it.
std::string name_of(i64 device) {
  std::string name(40, 'x');
  gsdnam(device, name);
  return std::string(nul_ended(name));
}

TEST_F(PlotTest, DeviceNamesEndWithoutTrailingBlankAndUnknownNumbersAreEmpty) {
  EXPECT_EQ(name_of(12), "Tektronix 4105");
  EXPECT_EQ(name_of(13), "Tektronix 4107");
  EXPECT_EQ(name_of(22), "VN-KELDO Driver");
  EXPECT_EQ(name_of(5), "Postscript portrait mode");
  for (i64 device : {0, 23, -5}) EXPECT_EQ(name_of(device), "") << device;
  // Five characters hold four of the name and the NUL. The expected string needs its explicit
  // length, or it would end before that NUL.
  std::string short_field(5, 'x');
  gsdnam(16, short_field);
  EXPECT_EQ(short_field, std::string("Colo\0", 5));
}

TEST_F(PlotTest, DeviceWithoutDriverIsRefusedAndLeavesNoneSelected) {
  set_device_driver(12, recording_driver);
  i64 status = 99;
  devsel(12, -1, status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(gcdsel.device, 12);
  // Device 12 is still selected here, so the 0 checked below shows that a refused selection also
  // drops the previous device.
  devsel(19, 6, status);
  EXPECT_EQ(status, -1);
  EXPECT_EQ(gcdsel.device, 0);
  // The preset 7s make the 0.0 below meaningful: with no device selected, gsdrvr itself must clear
  // the identifier word.
  double a1[8] = {7, 7, 7, 7, 7, 7, 7, 7}, a2[2] = {};
  gsdrvr(7, a1, a2);
  EXPECT_EQ(a1[0], 0.0);
  const std::size_t before = recorder.calls.size();
  bgnplt();
  endplt();
  EXPECT_EQ(recorder.calls.size(), before);  // no device: nothing reaches a driver
  devsel(0, 6, status);
  EXPECT_EQ(status, -1);
  // The identifier is read before initialisation, so operation 1 is not sent although unit 6 is
  // given.
  recorder.characteristics[0] = 0.0;  // a driver that reports no identifier
  devsel(12, 6, status);
  EXPECT_EQ(status, -1);
  EXPECT_EQ(gcdsel.device, 0);
  EXPECT_EQ(calls_of(1), 0u);
}

TEST_F(PlotTest, SelectionWithoutUnitReadsCharacteristicsAndResetsPenAndClip) {
  set_device_driver(12, recording_driver);
  // Each block gets values unlike the defaults, so the checks after devsel prove a reset and not
  // leftover initial state.
  gcclp2.n = 7;
  gcltyp.type = 3;
  gccpos.visibility = 5;
  gcclip = GcclipBlock{1, 2, 3, 4};
  gcdprm = GcdprmBlock{2, 2, 1, 1, 0, 1};
  i64 status = 99;
  devsel(12, -1, status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(calls_of(7), 1u);
  EXPECT_EQ(calls_of(1), 0u);   // no initialisation
  EXPECT_EQ(calls_of(11), 0u);  // no character size
  EXPECT_EQ(gcdchr.x_length, 21.492);
  EXPECT_EQ(gcdchr.colours, 7);
  // The limit lies just under half a dot beyond the length: 0.499 / 47.6 is about 0.0105 cm,
  // giving about 21.5025.
  EXPECT_EQ(gcdchr.x_limit, 21.492 + 0.499 / 47.6);
  EXPECT_EQ(gcdchr.y_limit, 16.114 + 0.499 / 47.6);
  EXPECT_EQ(gcclip.x_min, 0.0);
  EXPECT_EQ(gcclip.x_max, gcdchr.x_limit);
  EXPECT_EQ(gcclip.y_max, gcdchr.y_limit);
  EXPECT_EQ(gcclp2.n, 0);
  EXPECT_EQ(gcltyp.type, 1);
  EXPECT_EQ(gcltyp.pattern[2][2], 0.05);
  EXPECT_EQ(gccpos.visibility, 0);
  EXPECT_EQ(gcdprm.x_scale, 1.0);
  EXPECT_EQ(gcdprm.sin_minus_angle, 0.0);
  EXPECT_EQ(gsxlcm(), 21.492);
  EXPECT_EQ(gsylcm(), 16.114);
}

TEST_F(PlotTest, SelectionWithUnitInitialisesTheDriverAndReleaseSendsOperationSix) {
  set_device_driver(12, recording_driver);
  i64 status = 99;
  devsel(12, 6, status);
  ASSERT_EQ(status, 0);
  ASSERT_EQ(calls_of(1), 1u);
  // Index 1, because the query for the characteristics comes first; the unit number travels in the
  // first word of array 1.
  EXPECT_EQ(recorder.calls[1].a1_1, 6.0);
  rlsdev();
  EXPECT_EQ(calls_of(6), 1u);
  EXPECT_EQ(gcdsel.device, 0);
  rlsdev();
  EXPECT_EQ(calls_of(6), 1u);
}

TEST_F(PlotTest, CleanCharacterSizes) {
  gcdprm.y_scale = 1.0;
  gcdchr.y_resolution = 0.0;
  EXPECT_NEAR(goodcs(0.36), 0.3, 1e-12);
  EXPECT_NEAR(goodcs(0.04), 0.1, 1e-12);
  EXPECT_NEAR(finecz(0.36, 0.44), 0.4, 1e-12);
  // One stroke-font unit on a 47.6 dots/cm device: 8 / 47.6 cm.
  gcdchr.y_resolution = 47.6;
  // A step is about 0.168 cm, so 0.36 goes down to two steps, 0.336; three would be 0.504.
  const double step = 8.0 / 47.6;
  EXPECT_NEAR(goodcs(0.36), step * 2, 1e-12);
  EXPECT_NEAR(finecz(0.36, 0.44), 0.34, 1e-12);  // low = 0.34 above the clean 0.336
}

TEST_F(PlotTest, DeviceTransformationTurnsScalesAndShifts) {
  gsetdp(90, 1, 1, 0, 0);
  double x = 0, y = 0;
  gsrst(1, 0, x, y);
  EXPECT_NEAR(x, 0.0, 1e-9);
  EXPECT_NEAR(y, 1.0, 1e-9);
  // Scaling comes before the shift: (1, 1) becomes (1 * 2 + 1, 1 * 3 + 1) = (3, 4).
  gsetdp(0, 2, 3, 1, 1);
  gsrst(1, 1, x, y);
  EXPECT_DOUBLE_EQ(x, 3.0);
  EXPECT_DOUBLE_EQ(y, 4.0);
  gcdchr.x_limit = 10;
  gcdchr.y_limit = 5;
  // World 0..100 by -1..1 maps to a window 10 by 8 cm at (2, 1), so its upper corner lands at (12,
  // 9). Only the clip window is cut to the device limits 10 and 5, not the mapping.
  gswndo(0, 100, -1, 1, 2, 1, 10, 8);
  gsrst(100, 1, x, y);
  EXPECT_DOUBLE_EQ(x, 12.0);
  EXPECT_DOUBLE_EQ(y, 9.0);
  EXPECT_EQ(gcclip.x_min, 2.0);
  EXPECT_EQ(gcclip.x_max, 10.0);  // bounded by the device's limit
  EXPECT_EQ(gcclip.y_min, 1.0);
  EXPECT_EQ(gcclip.y_max, 5.0);
}

TEST_F(PlotTest, DefaultFileExtensions) {
  // The ps extensions are padded with blanks over the whole field; the others end in a NUL and
  // leave the x's behind it untouched.
  const struct {
    i64 device;
    std::string extension;
  } cases[] = {{5, "ps  "}, {6, "ps  "}, {16, "ps  "}, {17, "ps  "}, {20, "ps  "},
               {1, std::string("\0xxx", 4)}, {7, std::string("P7\0x", 4)},
               {22, std::string("P22\0", 4)}};
  for (const auto& c : cases) {
    std::string extension(4, 'x');
    gsfext(c.device, extension);
    EXPECT_EQ(extension, c.extension) << c.device;
  }
}

TEST_F(PlotTest, DeviceListGoesToTheOutputUnit) {
  UnitCapture out(kStdoutUnit);
  const i64 saved = output_unit();
  set_output_unit(kStdoutUnit);
  gdhelp();
  // The unit is put back before the checks, since a failing ASSERT leaves the test at once.
  set_output_unit(saved);
  const auto lines = lines_of(out.text());
  // Three heading lines precede the 22 devices, so device n stands at index n + 2.
  ASSERT_EQ(lines.size(), 3u + 22u);
  EXPECT_EQ(lines[0], " ");
  EXPECT_EQ(lines[1], " Available Graphic Devices:");
  EXPECT_EQ(lines[2], "");
  EXPECT_EQ(lines[3], " Device  1 is X-windows");
  EXPECT_EQ(lines[14], " Device 12 is Tektronix 4105");
}

TEST_F(PlotTest, TextConventions) {
  EXPECT_EQ(lenca(std::string("AB\0CD", 5)), 2);
  EXPECT_EQ(lenca("AB  \t"), 2);
  EXPECT_EQ(lenca("    "), 0);
  EXPECT_EQ(lenca("A\xe9"), 2);  // code 128 and above is text
  EXPECT_EQ(lns("AB \t "), 2);
  EXPECT_EQ(lns(""), 0);

  std::string target(4, 'z');
  dscopy("ABCDEF", target);
  EXPECT_EQ(target, std::string("ABC\0", 4));
  // A blank source writes only the NUL; the z's behind it stay.
  target.assign(4, 'z');
  dscopy("  ", target);
  EXPECT_EQ(target, std::string("\0zzz", 4));

  // Numbers of more than nine characters, sign included, become nine asterisks even in a field of
  // 12. A short field instead cuts the digits: 12345 in four places leaves 123 and the NUL.
  const struct {
    i64 value;
    std::size_t width;
    std::string text;
  } numbers[] = {{1000000000, 12, "*********"}, {-99999999, 12, "-99999999"},
                 {-100000000, 12, "*********"}, {999999999, 12, "999999999"},
                 {42, 4, "42"},                 {12345, 4, "123"}};
  for (const auto& n : numbers) {
    std::string field(n.width, 'z');
    numstr(n.value, field);
    EXPECT_EQ(std::string(nul_ended(field)), n.text) << n.value;
  }
  std::string field(4, 'z');
  numstr(42, field);
  EXPECT_EQ(field, std::string("42\0z", 4));

  // Leading blanks move to the end, so the length stays five.
  std::string text = "  AB ";
  strpbl(text);
  EXPECT_EQ(text, "AB   ");
  text = "   ";
  strpbl(text);
  EXPECT_EQ(text, "   ");
}

}  // namespace
}  // namespace vn::testing
