/*
 * Draws axes straight into the current plot and leaves behind the world mapping that later curves
 * use. Both routines let axis (or laxis for a logarithmic scale) choose limits and tick step,
 * store these limits in pltclp and the origin and range in pltcom, and only then place ticks and
 * texts through dscle. mapsml sets up x and y together, whereas syaxis reads the x limits already
 * in pltclp, so a frame must exist before it runs. Sizes come from pltprm, and both routines
 * return with the text angle at 0.
 */
#include "plot/small_axes.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "plot/axes.hpp"
#include "plot/character_state.hpp"
#include "plot/pen.hpp"
#include "plot/plot_frames.hpp"
#include "plot/text_strings.hpp"
#include "plot/tick_spacing.hpp"
#include "plot/world_mapping.hpp"
#include "support/text.hpp"

namespace vn {

namespace {

using namespace axis_option;

// Decimal logarithms of 2 to 9, the places of the minor ticks within one decade.
constexpr std::array<double, 8> kMinorTicks = {0.301, 0.4771, 0.6021, 0.699, 0.7782, 0.8451, 0.9031, 0.9542};

bool bit(i64 iopt, int b) { return ((iopt >> b) & 1) != 0; }

void line(double x0, double y0, double x1, double y1) {
  gsmove(x0, y0);
  gsdraw(x1, y1);
}

void text_at(double x, double y, std::string_view text) {
  gsmove(x, y);
  gspstr(text);
}

double chars(std::string_view text) { return static_cast<double>(lenca(text)); }

// Whole widths that fit the length; a ratio that is whole but for the
// rounding of the width (7 cm at 7 widths of 0.2 cm) counts as whole.
i64 interval_count(double length, double width) {
  // Clamping comes before the cast, so a huge ratio gives 10 and never overflows the integer; a
  // zero, negative or NaN width also gives 10.
  const double n = std::trunc(length / width + 1e-9);
  if (!(width > 0.0) || std::isnan(n)) return 10;
  return static_cast<i64>(std::clamp(n, -1.0, 10.0));
}

i64 tick_count(double first, double last, double step) {
  // The 1 counts the tick at the start and the 0.1 absorbs rounding in the division: 0 to 10 by 2
  // gives 6.1, hence 6 ticks. From 10 down to 0 by -2 gives 6 as well.
  return static_cast<i64>(std::trunc((last - first) / step + 1.1));
}

double power(i64 e) { return std::pow(10.0, static_cast<double>(e)); }

}  // namespace

void mapsml(double xmin, double xmax, double ymin, double ymax, std::string_view xtitle,
            std::string_view ytitle, std::string_view title, i64 iopt) {
  const double w0 = pltprm.digit_width, cs = pltprm.character_size, t = pltprm.tick_length;
  // Both scales are linear here whatever the log bits of iopt say, and flags left by an earlier
  // plot must not affect the mapping.
  pltcom.x_log = pltcom.y_log = kFalse;
  double xf = 0, xl = 0, xstep = 1, yf = 0, yl = 0, ystep = 1;
  i64 xe = 0, ye = 0;
  // One interval must hold a label and one spare character.
  i64 n = interval_count(pltsiz.width, static_cast<double>(ilabsz() + 1) * w0);
  axis(xmin, xmax, n, bit(iopt, kXFit), bit(iopt, kFixed), pltclp.x_first, pltclp.x_second, xf, xl,
       xstep, xe);
  n = interval_count(pltsiz.height, 3.0 * cs);
  axis(ymin, ymax, n, bit(iopt, kYFit), bit(iopt, kFixed), pltclp.y_first, pltclp.y_second, yf, yl,
       ystep, ye);
  pltcom.x0 = pltclp.x_first;
  pltcom.x_range = pltclp.x_second - pltclp.x_first;
  pltcom.y0 = pltclp.y_first;
  pltcom.y_range = pltclp.y_second - pltclp.y_first;
  gssetc(cs, 0.0);

  double px = 0, py = 0;
  std::string text;
  bool expflg = false;
  // The y title keeps room for at least three characters, even when labels are short or switched
  // off.
  double g = 3;
  dscle(pltclp.x_first, pltclp.y_second, px, py);
  gsmove(px, py);
  dscle(pltclp.x_first, pltclp.y_first, px, py);
  gsdraw(px, py);
  const i64 ky = tick_count(yf, yl, ystep);
  for (i64 k = 0; k < ky; ++k) {
    // Ticks are counted in units of 10^ye: v is the labelled number, v * power(ye) the world
    // value.
    const double v = yf + static_cast<double>(k) * ystep;
    dscle(pltclp.x_first, v * power(ye), px, py);
    line(px, py, px - t, py);
    if (bit(iopt, kNoYLabels)) continue;
    linlab(label_value(v), ye, text, expflg, false);
    const double l = chars(text);
    // Right-aligns the label beside the tick. With four characters, w0 0.2 and t 0.1 it starts 0.1
    // + 4.25 * 0.2 = 0.95 left of the axis. A negative t turns ticks inward and takes no room.
    text_at(px - std::max(0.0, t) - (l + 0.25) * w0, py - 0.5 * cs, text);
    g = std::max(g, l);
  }
  if (expflg && !bit(iopt, kNoYLabels)) {
    const std::string e = concat({"E", number_text(ye)});
    // Half a step above the first tick, the exponent text falls between two labels.
    dscle(pltclp.x_first, (yf + 0.5 * ystep) * power(ye), px, py);
    text_at(px - (chars(e) + 0.5) * w0, py - 0.5 * cs, e);
  }
  dscle(pltclp.x_first, 0.5 * (pltclp.y_first + pltclp.y_second), px, py);
  gssetc(cs, 90.0);
  // Text turned by 90 degrees runs upwards, so half its length is taken off y to centre it.
  text_at(px - cs - std::max(0.0, t) - (g + 0.25) * w0, py - 0.5 * chars(ytitle) * w0, ytitle);
  gssetc(cs, 0.0);

  const double d = std::max(0.5 * cs, t);
  dscle(pltclp.x_first, pltclp.y_first, px, py);
  gsmove(px, py);
  dscle(pltclp.x_second, pltclp.y_first, px, py);
  gsdraw(px, py);
  expflg = false;
  const i64 kx = tick_count(xf, xl, xstep);
  for (i64 k = 0; k < kx; ++k) {
    const double v = xf + static_cast<double>(k) * xstep;
    dscle(v * power(xe), pltclp.y_first, px, py);
    line(px, py, px, py - t);
    if (bit(iopt, kNoXLabels)) continue;
    linlab(label_value(v), xe, text, expflg, false);
    text_at(px - 0.5 * chars(text) * w0, py - 1.5 * cs - d, text);
  }
  if (expflg && !bit(iopt, kNoXLabels)) {
    dscle(pltclp.x_first, pltclp.y_first, px, py);
    text_at(px + 3.0 * w0, py - 2.75 * cs - d, concat({"E", number_text(xe)}));
  }
  dscle(0.5 * (pltclp.x_first + pltclp.x_second), pltclp.y_first, px, py);
  text_at(px - 0.5 * chars(xtitle) * w0, py - 4.0 * cs - d, xtitle);
  dscle(0.5 * (pltclp.x_first + pltclp.x_second), pltclp.y_second, px, py);
  text_at(px - 0.5 * chars(title) * w0, py + cs, title);
}

void syaxis(double ymin, double ymax, std::string_view ytitle, i64 iopt) {
  const double w0 = pltprm.digit_width, cs = pltprm.character_size, t = pltprm.tick_length;
  const bool logarithmic = bit(iopt, kYLog);
  // While drawing, a logarithmic axis is handled as a linear one in exponents, so the flag stays
  // off until the end.
  pltcom.y_log = kFalse;
  i64 n = interval_count(pltsiz.height, 3.0 * cs);
  double first = 0, last = 0, step = 1;
  i64 e = 0;
  if (!logarithmic) {
    axis(ymin, ymax, n, bit(iopt, kYFit), bit(iopt, kFixed), pltclp.y_first, pltclp.y_second, first,
         last, step, e);
  } else {
    laxis(ymin, ymax, n, pltclp.y_first, pltclp.y_second, step);
    first = pltclp.y_first;
    last = pltclp.y_second;
  }
  pltcom.y0 = pltclp.y_first;
  pltcom.y_range = pltclp.y_second - pltclp.y_first;
  gssetc(cs, 0.0);

  double px = 0, py = 0, qx = 0, qy = 0;
  bool minor = false;
  if (logarithmic && step == 1.0) {
    dscle(pltclp.x_second, first, px, py);
    // 0.0458 is 1 - 0.9542, the gap from 9 to 10 and the narrowest in a decade. Minor ticks appear
    // only if this gap measures at least 0.1, that is, if a decade is about 2.2 long.
    dscle(pltclp.x_second, first + 0.0458, qx, qy);
    minor = std::hypot(qx - px, qy - py) >= 0.1;
  }
  dscle(pltclp.x_second, pltclp.y_second, px, py);
  gsmove(px, py);
  dscle(pltclp.x_second, pltclp.y_first, px, py);
  gsdraw(px, py);

  // A reversed scale has a negative step: its ticks run from first down to
  // last, counted like the ticks of the other axes.
  const i64 ticks = tick_count(first, last, step);
  double wr = 0;
  bool expflg = false;
  std::string text;
  for (i64 k = 0; k < ticks; ++k) {
    const double v = first + static_cast<double>(k) * step;
    // On a logarithmic axis e stays 0, so the factor is 1 and v is the exponent itself.
    dscle(pltclp.x_second, v * power(e), px, py);
    line(px, py, px + t, py);
    if (!bit(iopt, kNoYLabels)) {
      if (logarithmic)
        loglab(label_value(v), text);
      else
        linlab(label_value(v), e, text, expflg, false);
      // The widest label decides how far out the title goes; without labels wr stays 0.
      wr = std::max(wr, gslexp(text));
      gsmove(px + 0.5 * w0 + std::max(0.0, t), py - 0.5 * cs);
      gswexp(text);
    }
    if (bit(iopt, kYGrid)) {
      gsltyp(3);
      dscle(pltclp.x_first, v * power(e), qx, qy);
      line(px, py, qx, qy);
      // Back to line type 1, or the following ticks would take the grid's type.
      gsltyp(1);
    }
    // The last tick has no decade after it, so minor ticks there would run past the axis end.
    if (minor && k < ticks - 1)
      for (double offset : kMinorTicks) {
        dscle(pltclp.x_second, v + offset, qx, qy);
        line(qx, qy, qx + 0.5 * t, qy);
      }
  }
  if (!logarithmic && expflg && !bit(iopt, kNoYLabels)) {
    dscle(pltclp.x_second, (first + 0.5 * step) * power(e), px, py);
    text_at(px + 0.5 * w0, py - 0.5 * cs, concat({"E", number_text(e)}));
  }
  dscle(pltclp.x_second, 0.5 * (pltclp.y_first + pltclp.y_second), px, py);
  gssetc(cs, 90.0);
  // Turned text extends left from its baseline, towards the labels, so the offset includes its
  // height.
  text_at(px + 0.5 * w0 + 1.5 * cs + std::max(0.0, t) + wr, py - 0.5 * gslens(ytitle), ytitle);
  gssetc(cs, 0.0);
  if (logarithmic) {
    // The limits become world values only now, since everything above needed exponents: 0 and 3
    // turn into 1 and 1000. pltcom.y0 and y_range remain in decades, to be used with y_log on.
    pltclp.y_first = std::pow(10.0, pltclp.y_first);
    pltclp.y_second = std::pow(10.0, pltclp.y_second);
    pltcom.y_log = kTrue;
  }
}

}  // namespace vn
