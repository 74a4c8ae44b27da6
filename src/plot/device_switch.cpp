/*
 * Routes numbered plot operations to the driver of the selected device and keeps the
 * transformation and clip state that go with it. devsel asks a driver for its characteristics,
 * opens it and resets the shared blocks; from then on gsdrvr finds the driver through
 * gcdsel.device. gsetdp and gswndo set the transformation that gsrst applies and that the
 * character-size functions divide by. Characteristics and clip limits therefore hold meaningful
 * values only after a successful devsel.
 */
#include "plot/device_switch.hpp"

#include <cmath>

#include "plot/character_state.hpp"
#include "plot/front_end_driver.hpp"
#include "plot/hpgl_driver.hpp"
#include "plot/laserjet_raster_driver.hpp"
#include "plot/output_buffer.hpp"
#include "plot/postscript_driver.hpp"
#include "plot/regis_driver.hpp"
#include "plot/tektronix_drivers.hpp"
#include "plot/x_window_driver.hpp"

namespace vn {

namespace {

constexpr double kDegree = 0.01745329252;

// Names as held (devices 12 and 13 carry one trailing blank).
constexpr const char* kDeviceNames[kDeviceCount] = {
    "X-windows",
    "VT240/Kermit Tek.4010 emulation",
    "COMPIS Tek.4010 emulation",
    "Regis graphics",
    "Postscript portrait mode",
    "Postscript landscape mode",
    "HPGL plotter (HP7475 landscape A4)",
    "HPGL plotter (HP7475 portrait A4)",
    "Tektronix 4010",
    "Tandberg 2200/9S, Tek.4010",
    "HP-LaserJet II / HP-DeskJet (1Mb)",
    "Tektronix 4105 ",
    "Tektronix 4107 ",
    "HP-LaserJet III & IV, portrait (2Mb)",
    "HP-LaserJet III & IV, landscape (2Mb)",
    "Color Postscript portrait mode",
    "Color Postscript landscape mode",
    "HP-LaserJet II / HP-DeskJet (1Mb) large",
    "Not implemented",
    "Postscript for include in LaTeX",
    "Not implemented",
    "VN-KELDO Driver",
};

// Devices whose drivers are not built act as driverless.
PlotDriver drivers[kDeviceCount] = {
    gdxwnd,  gdvtxx,  gdcmps,  gdregi,  gdpsp,  gdpsl,   gd475l,  gd475t,
    gd4010,  gdtand,  gdhpj,   gd4105,  gd4107, gdlj3p, gdlj3l,  gdpspc,
    gdpslc,  gdhpjl,  nullptr, gdpstx,  nullptr, gdunit,
};

// Null covers both a number outside the table and an entry without a driver, such as 19 or 21;
// gsdrvr treats the two alike.
PlotDriver driver_of(i64 device) {
  return device >= 1 && device <= kDeviceCount ? drivers[device - 1] : nullptr;
}

}  // namespace

// The table entry changes at once, so replacing the selected device's driver redirects its next
// operation without a new selection. A null result means either a number out of range or an entry
// that had no driver.
PlotDriver set_device_driver(i64 device, PlotDriver driver) {
  if (device < 1 || device > kDeviceCount) return nullptr;
  const PlotDriver old = drivers[device - 1];
  drivers[device - 1] = driver;
  return old;
}

namespace {

// The comparison is negated so that a NaN, for which it is false, is refused along with infinities
// and large values.
bool usable(const double* values, i64 n) {
  for (i64 k = 0; k < n; ++k)
    if (!(std::fabs(values[k]) <= kLargestDeviceValue)) return false;
  return true;
}

// Whether the numbers that the operation hands a driver can be taken: the
// point of a move or draw, the points of a fill, a colour's number or its
// red, green and blue, a hardware-text code with its value or character.
bool usable_input(i64 operation, const double* a1, const double* a2) {
  switch (operation) {
    case 3:
    case 4: return usable(a1, 1) && usable(a2, 1);
    case 11:
      // Sub-codes 0 and 1 carry a character code in word 2.
      if (!usable(a1, 1) || !usable(a2, 1)) return false;
      return !(a1[0] == 0.0 || a1[0] == 1.0) || usable(a1 + 1, 1);
    case 8: return usable(a1, 1);
    case 10: return usable(a2, 3);
    default:
      // A fill carries its point count in the operation code: 1028 checks four words in each
      // array.
      if (operation > 1024) return usable(a1, operation - 1024) && usable(a2, operation - 1024);
      return true;
  }
}

}  // namespace

void gsdrvr(i64 operation, double* a1, double* a2) {
  if (!usable_input(operation, a1, a2)) {
    st2err(kNumberOutOfRange, "GSDRVR", "NUMBER OUT OF RANGE");
    return;
  }
  if (const PlotDriver d = driver_of(gcdsel.device)) {
    d(operation, a1, a2);
  } else if (operation == 7) {
    a1[0] = 0.0;
  }
}

// The field keeps its length, so the caller must size it first; 40 characters just hold the
// longest name, 39 long, and its NUL.
void gsdnam(i64 device, std::string& name) {
  if (name.empty()) return;
  name[0] = '\0';
  if (device >= 1 && device <= kDeviceCount) dscopy(kDeviceNames[device - 1], name);
}

void devsel(i64 device, i64 unit, i64& status) {
  status = -1;
  if (device <= 0) {
    gcdsel.device = 0;
    return;
  }
  // The device is set before it is known to work because gsdrvr looks the driver up by it. Each
  // failure below clears it again, so a failed selection leaves no device selected, but the
  // characteristics of the earlier one stay in gcdchr.
  gcdsel.device = device;
  double ch[8] = {};
  double spare[8] = {};
  // Stays 1 for a driver that does not fill word 8.
  ch[7] = 1.0;
  gsdrvr(7, ch, spare);
  if (ch[0] == 0.0) {
    gcdsel.device = 0;
    return;
  }
  status = 0;
  // A negative unit queries and selects the device without opening it or setting a character size.
  if (unit >= 0) {
    double a1[2] = {static_cast<double>(unit), 0.0};
    double a2[2] = {0.0, 0.0};
    gsdrvr(1, a1, a2);
    status = std::lround(a2[0]);
    if (status != 0) {
      gcdsel.device = 0;
      return;
    }
  }
  gcdchr.identifier = ch[0];
  gcdchr.x_length = ch[1];
  gcdchr.y_length = ch[2];
  gcdchr.x_resolution = ch[3];
  gcdchr.y_resolution = ch[4];
  gcdchr.colours = std::lround(ch[5]);
  gcdchr.capabilities = std::lround(ch[6]);
  gcdchr.further = std::lround(ch[7]);
  // With 50 dots per centimetre and a length of 19.05 the limit is 19.05998. The resolution is a
  // divisor, so a driver must report it as nonzero.
  gcdchr.x_limit = 0.499 / ch[3] + gcdchr.x_length;
  gcdchr.y_limit = 0.499 / ch[4] + gcdchr.y_length;
  gbnwbf();
  // The identity must be back before finecz, since goodcs divides by y_scale and would otherwise
  // use the previous plot's scale.
  gcdprm = GcdprmBlock{};
  const double size = finecz(0.36, 0.44);
  if (unit >= 0) gssetc(size, 0.0);
  gccpos.visibility = 0;
  gccpos.spare = 0;
  gcclip = GcclipBlock{0.0, gcdchr.x_limit, 0.0, gcdchr.y_limit};
  gcclp2.n = 0;
  gcltyp.type = 1;
  const double patterns[3][4] = {{0.5, 0.5, 0.5, 0.5}, {0.05, 0.2, 0.05, 0.2},
                                 {0.9, 0.4, 0.05, 0.4}};
  for (int t = 0; t < 3; ++t)
    for (int k = 0; k < 4; ++k) gcltyp.pattern[t][k] = patterns[t][k];
}

void rlsdev() {
  // The driver gets operation 6 while the device is still selected; cleared first, gsdrvr would
  // find no driver to call.
  if (gcdsel.device != 0) {
    double a1[2] = {}, a2[2] = {};
    gsdrvr(6, a1, a2);
  }
  gcdsel.device = 0;
}

void bgnplt() {
  double a1[2] = {}, a2[2] = {};
  gsdrvr(2, a1, a2);
}

void endplt() {
  double a1[2] = {}, a2[2] = {};
  gsdrvr(5, a1, a2);
}

// The angle is in degrees, counterclockwise: at 90 the sine word is -1 and gsrst turns (1, 0) into
// (0, 1) before scaling. Unlike gswndo, this leaves the clip rectangle alone.
void gsetdp(double angle, double x_scale, double y_scale, double x_offset, double y_offset) {
  gcdprm.x_scale = x_scale;
  gcdprm.y_scale = y_scale;
  gcdprm.x_offset = x_offset;
  gcdprm.y_offset = y_offset;
  gcdprm.cos_angle = std::cos(-kDegree * angle);
  gcdprm.sin_minus_angle = std::sin(-kDegree * angle);
  if (postps.text_mode > 0) gsstpc();
}

void gswndo(double x_min, double x_max, double y_min, double y_max, double x_offset,
            double y_offset, double x_length, double y_length) {
  // World 10 to 20 placed at offset 2 with length 5 gives scale 0.5 and offset -3, so 10 lands on
  // 2 and 20 on 7. The two world limits must differ, as their difference is the divisor.
  gcdprm.x_scale = x_length / (x_max - x_min);
  gcdprm.y_scale = y_length / (y_max - y_min);
  gcdprm.x_offset = x_offset - gcdprm.x_scale * x_min;
  gcdprm.y_offset = y_offset - gcdprm.y_scale * y_min;
  gcdprm.cos_angle = 1.0;
  gcdprm.sin_minus_angle = 0.0;
  // A negative length mirrors the axis, so the edges are sorted first: offset 10 with length -4
  // clips from 6 to 10. The result is then held within the device.
  gcclip.x_min = std::max(0.0, std::min(x_offset, x_offset + x_length));
  gcclip.x_max = std::min(gcdchr.x_limit, std::max(x_offset, x_offset + x_length));
  gcclip.y_min = std::max(0.0, std::min(y_offset, y_offset + y_length));
  gcclip.y_max = std::min(gcdchr.y_limit, std::max(y_offset, y_offset + y_length));
}

void gsrst(double x, double y, double& device_x, double& device_y) {
  device_x = (x * gcdprm.cos_angle + y * gcdprm.sin_minus_angle) * gcdprm.x_scale + gcdprm.x_offset;
  device_y = (y * gcdprm.cos_angle - x * gcdprm.sin_minus_angle) * gcdprm.y_scale + gcdprm.y_offset;
}

double gsxlcm() { return gcdchr.x_length; }
double gsylcm() { return gcdchr.y_length; }

// Fits a size to a whole number of steps, at least one. The step falls back to 0.1 when the
// resolution or the scale is not positive.
double goodcs(double size) {
  double step = 0.1;
  if (gcdchr.y_resolution > 0.0 && gcdprm.y_scale > 0.0)
    step = gschit() / gcdchr.y_resolution / gcdprm.y_scale;
  // Adding 0.25 rounds up only from three quarters of a step: with step 0.1, 0.36 gives 3 steps
  // and 0.38 gives 4.
  const double q = std::trunc(size / step + 0.25);
  const double n = (q == 0.0 || !std::isfinite(q)) ? 1.0 : q;
  return step * n;
}

double finecz(double size, double largest) {
  const double low = size - 0.02;
  const double g = goodcs(size);
  double c = std::min(largest, goodcs(largest));
  if (!(low > g)) c = std::min(c, g);
  const double r = std::max(low, c);
  return std::trunc(r * 100000.0 + 0.5) * 0.00001;
}

void gsfext(i64 device, std::string& extension) {
  std::string name(40, ' ');
  gsdnam(device, name);
  name = std::string(nul_ended(name));
  capson(name);
  if (extension.empty()) return;
  if (name.find("POSTSCRIPT") != std::string::npos) {
    copy_to_width(extension, "ps");
  } else if (name.find("X-") != std::string::npos) {
    extension[0] = '\0';
  } else {
    // One place less than the extension leaves room for the "P": device 7 gives "P7".
    std::string digits(extension.size() > 1 ? extension.size() - 1 : 1, ' ');
    numstr(device, digits);
    dscopy(concat({"P", nul_ended(digits)}), extension);
  }
}

void gdhelp() {
  const i64 unit = gio.device_list_unit > 0 ? gio.device_list_unit : output_unit();
  unit_write_line(unit, " ");
  unit_write_line(unit, " Available Graphic Devices:");
  unit_write_line(unit, "");
  // Stops at the first empty name, so entries called "Not implemented" are listed too.
  for (i64 device = 1;; ++device) {
    std::string name(40, ' ');
    gsdnam(device, name);
    const auto text = nul_ended(name);
    if (text.empty()) break;
    unit_write_line(unit, concat({" Device ", fmt_i(device, 2), " is ", text}));
  }
}

}  // namespace vn
