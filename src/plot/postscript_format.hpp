// Lines, path points and numbers written into the output buffer for the
// PostScript drivers, the character tables of their text composition and
// the font prolog.
#pragma once

#include <string>
#include <string_view>

#include "plot/device_model.hpp"

namespace vn {

// Character codes read by the PostScript text composition.
extern CharBlock<9> ltexp1;
extern CharBlock<8> ltexp2;
extern CharBlock<16> ltexp3;

// The font prolog, one definition line after the other (blank lines apart).
extern const std::string_view kPostScriptFontProlog;

// Writes the text in use (at most 255 characters) and a line feed.
void strbuf(std::string_view text);
// Writes "x y letter" and a line feed.
void gdpsms(i64 x, i64 y, char letter);
// Writes the value with `digits` significant digits into the field at the
// 1-based position and advances the position; "+" before positive values
// and zero when sign_flag > 0.
// A value that it cannot write (not finite, or with an exponent of three
// digits) sets error kNumberOutOfRange and is written as asterisks.
void wrirel(std::string& field, i64& position, i64 digits, i64 sign_flag, double value);
// True when wrirel can write the value: zero, or finite with a magnitude
// from 1e-99 up to below 1e99.
bool writable_real(double value);
void ltexip();
void fntini();

}  // namespace vn
