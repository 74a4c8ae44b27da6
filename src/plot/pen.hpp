// The pen: moves and draws in plot centimetres, clipped against the clip
// rectangle (device centimetres) and the clip polygon (plot centimetres),
// dashed by line type, and handed to the selected driver.
#pragma once

#include <string_view>

#include "plot/device_model.hpp"

namespace vn {

inline constexpr i64 kClipPolygonSize = 500;

void gsmove(double x, double y);
void gsdraw(double x, double y);
// Visibility code of a device point against the clip rectangle.
i64 gsivis(double device_x, double device_y);
// Saves the clip rectangle into saved (4 reals) and sets a new one from two
// plot points; gsrclp restores it.
void gssclp(double x_a, double x_b, double y_a, double y_b, double* saved);
void gsrclp(const double* saved);
// Line type 1 to 4 (anything else: 1); restarts the dash pattern.
void gsltyp(i64 type);
// Replaces the dash pattern of line type 2, 3 or 4.
void gsdlns(i64 type, double drawn_1, double gap_1, double drawn_2, double gap_2);
// Defines (n >= 3) or removes the clip polygon; kind 1 world values, 2 plot
// centimetres, 3 fractions of the frame. A list that does not fit the
// polygon block with its closing vertex is refused through the error state.
void setclp(i64 kind, i64 n, const double* xs, const double* ys);
// Sends a text to the driver as pass-through characters.
void gspatt(std::string_view text);
// True when |a - b| <= 0.000001.
bool rzero(double a, double b);
// Sorts n values ascending; index gets each sorted value's former position.
void sortrl(double* values, i64 n, i64* index);

// Error code of a clip polygon that does not fit.
inline constexpr i64 kClipPolygonTooLarge = 1301;

}  // namespace vn
