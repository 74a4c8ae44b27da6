#include "plot/colour_selection.hpp"

#include <algorithm>
#include <cmath>

#include "plot/colour_tables.hpp"
#include "plot/device_switch.hpp"

namespace vn {

namespace {

constexpr i64 kColourZero = 4;   // colour number 0 can be selected
constexpr i64 kDefinesRgb = 64;  // colours are defined by red, green and blue

bool defines_rgb() { return (gcdchr.capabilities & kDefinesRgb) != 0; }

i64 nearest(double v) { return std::isfinite(v) ? std::llround(v) : 0; }

// The arrays of the query and the definition are kept between calls: a
// driver that writes no answer leaves what the previous call held.
double query_a1[2] = {}, query_a2[2] = {};
double define_a1[4] = {}, define_a2[4] = {};

}  // namespace

void gscolr(i64 colour, i64& status) {
  const i64 n = gcdchr.colours;
  const bool zero_allowed = (gcdchr.capabilities & kColourZero) != 0;
  if ((colour == 0 && !zero_allowed) || colour > n) {
    status = -1;
    return;
  }
  status = 0;
  if (n == 1 && !zero_allowed) return;
  if (!defines_rgb() && colour <= 0) colour = 1;
  if (colour < 0) {
    i64 red = 0, green = 0, blue = 0, rgb_status = 0;
    decrgb(-colour, red, green, blue);
    gssrgb(red, green, blue, status, rgb_status);
    return;
  }
  double a1[2] = {static_cast<double>(colour), 0.0};
  double a2[2] = {0.0, 1.0};
  gsdrvr(8, a1, a2);
  status = nearest(a2[1]);
}

void gqcolr(i64& colour, i64& status) {
  status = 0;
  query_a2[0] = 1.0;
  gsdrvr(8, query_a1, query_a2);
  colour = nearest(query_a1[0]);
}

void gsdrgb(i64& colour, i64& red, i64& green, i64& blue, i64& status) {
  if (!defines_rgb()) {
    status = -1;
    return;
  }
  status = 0;
  red = std::clamp<i64>(red, 0, 255);
  green = std::clamp<i64>(green, 0, 255);
  blue = std::clamp<i64>(blue, 0, 255);
  define_a2[0] = static_cast<double>(red);
  define_a2[1] = static_cast<double>(green);
  define_a2[2] = static_cast<double>(blue);
  gsdrvr(10, define_a1, define_a2);
  colour = nearest(define_a1[0]);
}

void gssrgb(i64& red, i64& green, i64& blue, i64& selection_status, i64& status) {
  if (!defines_rgb()) {
    status = -1;
    return;
  }
  i64 colour = 0;
  gsdrgb(colour, red, green, blue, status);
  // A driver answering a negative number would send gscolr back here for
  // ever; such an answer is no colour the device can select.
  if (colour < 0) {
    selection_status = -1;
    return;
  }
  gscolr(colour, selection_status);
}

}  // namespace vn
