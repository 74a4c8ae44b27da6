// Hardware text: PostScript text composed from the two-letter escape codes
// into calls of the prolog's text procedures, and PCL text.
#pragma once

#include <string>
#include <string_view>

#include "plot/device_model.hpp"

namespace vn {

inline constexpr i64 kComposedCapacity = 1000;
inline constexpr i64 kCompositionOk = 2;
inline constexpr i64 kCompositionFailed = 1;

// Draws the first n characters as hardware text at the pen position.
void gspsps(std::string_view text, i64 n);
// Measures the first n characters as hardware text (width in device cm).
void gspsls(std::string_view text, double& width, i64 n);
// Composes and measures one text: composed text and its length, width in cm.
// The default font may be changed by the text's font codes.
void atops(std::string_view text, std::string& composed, double& width, i64& composed_length,
           i64& font, double size);
// Composes the text; status 2 success, 1 failure. Fonts and size are the
// caller's composition variables.
void makps(std::string_view text, i64 length, std::string& composed, i64& status,
           i64& default_font, i64& index_font, i64& size);
// Sends n characters (0 or less: the text in use) through hardware text.
void gsputc(std::string_view text, i64 n);
// PCL hardware text: draws (mode 0) or measures; the caller's text gets a
// NUL after its length in use.
void atopcl(i64 mode, std::string& text, double size, double& width);
double pcllen(std::string_view text, double size);
// Appends the character as a backslash and three octal digits.
void c82oct(std::string& composed, unsigned char c);
// The three characters behind position (1-based, at Ctrl-O); bad is set
// when one of them is not a digit.
void getoc(std::string& digits, std::string_view text, i64 position, bool& bad);

}  // namespace vn
