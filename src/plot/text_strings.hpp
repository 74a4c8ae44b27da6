// Texts with escape codes: drawn in stroke fonts or handed to the device as
// hardware text, and measured.
#pragma once

#include <string>
#include <string_view>

#include "plot/device_model.hpp"

namespace vn {

// Origin (plot cm) of the character being drawn.
struct GccoffBlock {
  double x = 0.0, y = 0.0;
};
extern GccoffBlock gccoff;

// Draws the text at the pen position with escape codes; the text is left
// expanded ("^I" codes) in the caller's string.
void gswexp(std::string& text);
// Length of the text in cm with escape codes; the text is left expanded.
double gslexp(std::string& text);
// Draws (mode 0) or measures (other modes) the text from (x, y) with the
// font and size given; width is set in measuring mode.
void gsexpr(i64 mode, std::string_view text, double x, double y, i64 font, double size,
            double& width);
// Expands every "^I" code of the text in place (its size is its declared
// length; what does not fit is lost).
void strexp(std::string& text);
// Cuts the literal run that starts at the 1-based position (at most 255
// characters, up to the next "^" or "!") into piece; position moves past it.
void dpextr(std::string_view text, i64& position, i64 length, std::string& piece);
// Draws the first n characters at the pen position without escape codes.
void gspstr(std::string_view text, i64 n);
void gspstr(std::string_view text);
// Draws one stroke character at gccoff and moves the pen to the next origin.
void gsstrk(i64 code);
// Plot position of a point of the current character (font units).
void gscclc(double dx, double dy, double& x, double& y);
void gsccmp(i64 dx, i64 dy, double x0, double y0, double& x, double& y);
// Length in cm of the first n characters without escape codes.
double gslens(std::string_view text, i64 n);
double gslens(std::string_view text);
// Where a text meant to start at x starts so that it ends inside the
// device's page: x, or further left when the text would come within
// 0.1 cm of the right edge (never left of the page).
double gsxfit(double x, std::string_view text);
// The same for a text of the given width in cm.
double gsxfit(double x, double width);
// Stroke-font length in cm.
double gslen2(std::string_view text, i64 n);
// The Greek font of the current mode.
void gsgrek(i64& font);

}  // namespace vn
