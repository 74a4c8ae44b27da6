// Measuring composed PostScript text from the stored widths of the prolog's
// fonts, reading the composed line as the prolog's procedures would run it.
#pragma once

#include <string_view>

#include "plot/device_model.hpp"

namespace vn {

// Width in units of the size of the line "(" composed ")ln". flag_width is
// -1 when the width is not positive, flag_read -1 when the line cannot be
// read (the width then holds what was measured so far).
void exalin(std::string_view line, double size, i64& default_font, i64& index_font,
            i64& flag_width, i64& flag_read, double& width);
// Width of a PostScript string body (escapes counted as one character) in
// units of the font size; n is reduced by the characters escapes take.
void strngl(double& width, i64 font, double size, std::string_view text, i64& n);
// Width of one character in units of the font size.
void chrlen(i64 font, i64 code, double& width);

}  // namespace vn
