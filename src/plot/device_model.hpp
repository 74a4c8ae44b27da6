// The device model of the plotting library: the blocks that describe the
// selected device (its number, characteristics and transformation), the
// hardware-text mode, the pen and clip state, and the fixed-field text
// conventions shared by the drivers (lenca, lns, dscopy, strpbl, numstr).
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "support/support.hpp"

namespace vn {

// A block of n characters; unused places start as NUL.
template <int N>
struct CharBlock {
  std::array<char, N> c{};
  char& operator[](i64 k) { return c[k - 1]; }
  std::string_view view() const { return {c.data(), c.size()}; }
};

// A driver: operation code and two real arrays (words numbered from 1:
// a1[0] is word 1).
using PlotDriver = void (*)(i64 operation, double* a1, double* a2);

struct GcdselBlock {
  i64 device = 0;  // the selected device, 0 when none is
};
extern GcdselBlock gcdsel;

// Characteristics of the selected device.
struct GcdchrBlock {
  double identifier = 0, x_length = 0, y_length = 0, x_resolution = 0, y_resolution = 0;
  i64 colours = 0, capabilities = 0, further = 0;
  double x_limit = 0, y_limit = 0;  // lengths plus just under half a dot
};
extern GcdchrBlock gcdchr;

// Device transformation from world to device coordinates: rotate by the
// angle, then scale and shift. The identity until a device is selected.
struct GcdprmBlock {
  double x_scale = 1.0, y_scale = 1.0;
  double x_offset = 0.0, y_offset = 0.0;
  double cos_angle = 1.0;
  double sin_minus_angle = 0.0;  // the sine of minus the angle
};
extern GcdprmBlock gcdprm;

// The text mode of the device and the colour of a printer device.
struct PostpsBlock {
  i64 text_mode = 0;       // 0 stroke, 1 PostScript, 2 PCL, 3 window or front end, 4 EMF
  i64 printer_colour = 0;  // the colour last selected on a printer device
  i64 hardware_fonts = 0;  // 1 while the device's own fonts are chosen
};
extern PostpsBlock postps;

struct GioBlock {
  i64 spare = 0;
  i64 device_list_unit = 0;  // where gdhelp lists the devices; not positive: the output unit
};
extern GioBlock gio;

// Pen in plot coordinates; moved is -1 after a move, 0 after a draw.
struct GcvposBlock {
  double x = 0, y = 0;
  i64 moved = 0;
};
extern GcvposBlock gcvpos;

// Pen on the device and the visibility code of that position.
struct GccposBlock {
  double x = 0, y = 0;
  i64 visibility = 0, spare = 0;
};
extern GccposBlock gccpos;

// Clip rectangle in device centimetres. Saved and restored as four reals in
// this order.
struct GcclipBlock {
  double x_min = 0.0, x_max = 0.0, y_min = 0.0, y_max = 0.0;
  // Edge 1 left, 2 right, 3 bottom, 4 top.
  double edge(int e) const {
    const double edges[4] = {x_min, x_max, y_min, y_max};
    return edges[e - 1];
  }
};
static_assert(sizeof(GcclipBlock) == 4 * sizeof(double));
extern GcclipBlock gcclip;

// Clip polygon in plot coordinates (at most 500 vertices).
struct Gcclp2Block {
  i64 n = 0;
  double x[500] = {};
  double y[500] = {};
};
extern Gcclp2Block gcclp2;

// Line type (1 solid), the length left of the current dash element, the
// dash patterns of types 2 to 4 and the restart and pen-in-place flags.
struct GcltypBlock {
  i64 type = 1;
  double left = 0;
  double pattern[3][4] = {};
  i64 restart = kFalse, in_place = kFalse;
};
extern GcltypBlock gcltyp;

// Footer flag and the calling program's name for the PostScript header.
struct GdprogBlock {
  i64 footer = 0;
  CharBlock<48> program;
};
extern GdprogBlock gdprog;

// Orientation word of the PostScript header.
extern CharBlock<24> gdori;

// The plot-file answer of the last selection (512 characters).
extern CharBlock<512> patch;

// Length in use of a text: up to its first NUL, else without trailing
// characters of code 32 and below.
i64 lenca(std::string_view text);
// Position of the last character above code 32 among the first `length`.
i64 lns(std::string_view text, i64 length);
i64 lns(std::string_view text);
// Copies the text in use into the target field and ends it with a NUL.
void dscopy(std::string_view source, std::string& target);
void dscopy(std::string_view source, char* target, std::size_t target_length);
// Moves the text left over its leading blanks.
void strpbl(std::string& text);
// The integer as left-aligned digits ended by a NUL ("*********" out of range).
void numstr(i64 value, std::string& text);
void numstr(i64 value, char* text, std::size_t length);
// The text of a NUL-ended field (up to its first NUL).
std::string_view nul_ended(std::string_view field);

}  // namespace vn
