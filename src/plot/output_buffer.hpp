// The output buffer that the printer and terminal drivers share: 1024
// characters collected and handed to the output channel when nearly full,
// at page ends and at release.
#pragma once

#include <string_view>

#include "plot/device_model.hpp"

namespace vn {

// State of the output buffer.
struct GbbufrBlock {
  i64 fill_position = 1;    // where the next character goes
  i64 end_text_length = 0;  // characters of the end text
  i64 output_unit = 0;      // 0 while no output is open, else its unit
  i64 terminal = 0;         // logical: the output goes to a terminal
  i64 terminal_output_unit = 0;
  i64 terminal_input_unit = 0;
};
extern GbbufrBlock gbbufr;
// Characters 1-1024 the buffer, 1025-1034 the end text, 1035 a code.
extern CharBlock<1035> gbbufc;

inline constexpr i64 kBufferSize = 1024;

// Initialises the buffer for a driver's initialisation on the unit in a1[0];
// answers 0.0 (ready) in a2[0].
void gbzint(char code, std::string_view end_text, const double* a1, double* a2);
void gbnwbf();
void gbinsr(char c);
// Inserts up to the first NUL, at most 124 characters.
void gbinst(std::string_view text);
// Inserts the text in use (lenca), at least its first character, up to a NUL.
void gbistr(std::string_view text);
// Empties the buffer first and answers true when n more characters would
// bring it to the limit.
bool gbtstf(i64 n);
void gbempt();
void gbsndt(const char* characters, i64 n);
// Finishes the output: sends a non-empty closing text, then the channel.
void gbzfn(std::string_view closing);
// Graphic input on a terminal: prompt out, n characters of one record in.
void gbzgin(std::string_view prompt, i64 n, i64 spare, char* answer);
void gbustn();
void gbnotrm();
void gdwait(double seconds);

}  // namespace vn
