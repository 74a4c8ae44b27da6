// Append routines for text buffers: each writes at a position (from 1) of a
// blank-padded text whose size is the buffer's length and moves the
// position behind what it wrote. Nothing is ever written past the end of
// the buffer: a piece that does not fit is cut there.
#pragma once

#include <string>
#include <string_view>

#include "support/types.hpp"

namespace vn {

// Writes the piece at the position, cut at the end of the buffer, and moves
// the position behind what was written.
void write_at_most(std::string& text, i64& pos, std::string_view piece);
// Blanks the whole buffer.
void qclear(std::string& text);
// The piece without its blanks.
void append_nonblank(std::string& text, i64& pos, std::string_view piece);
// The integer in as many digits as it has.
void qintew(i64 value, std::string& text, i64& pos);
// The value with n significant digits in a compact form: fixed point
// without trailing zeros while it has fewer than n digits before the point
// and is at least 0.1, otherwise mantissa and exponent without "+", leading
// exponent zeros and trailing mantissa zeros (1000, 0.25, 5E-2, 1E10).
void wrreal(double value, i64 n, std::string& text, i64& pos);
// "-" for a negative value ("+" before another one in mode 1), then the
// magnitude through wrreal.
void qrealw(i64 mode, double value, i64 digits, std::string& text, i64& pos);

}  // namespace vn
