/*
 * Collects driver output in one fixed buffer and passes it on in blocks. gbzint picks the unit and
 * resets the buffer, gbinsr and the string writers add characters, gbempt sends them through
 * gbsndt to the output channel, and gbzfn closes it. Writers do not check for room themselves, so
 * a driver calls gbtstf before a long sequence.
 */
#include "plot/output_buffer.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "plot/output_channel.hpp"

namespace vn {

GbbufrBlock gbbufr;
// Indexed from 1. The end text sits behind the kBufferSize buffer places, and place 1035 holds the
// code.
CharBlock<1035> gbbufc = [] {
  CharBlock<1035> b;
  std::fill(b.c.begin(), b.c.begin() + kBufferSize, ' ');
  return b;
}();

void gbnwbf() {
  gbbufr.fill_position = 1;
  gbbufr.terminal = 0;
  std::fill(gbbufc.c.begin(), gbbufc.c.begin() + kBufferSize, ' ');
}

void gbzint(char code, std::string_view end_text, const double* a1, double* a2) {
  gbbufr.terminal_input_unit = 5;
  gbbufr.terminal_output_unit = 6;
  const double u = std::trunc(a1[0]);
  const i64 unit = std::fabs(u) < 1e15 ? static_cast<i64>(u) : 0;
  // Units 0 and 6 both mean the terminal. A negative unit is kept, and gbsndt then drops the
  // output.
  gbbufr.output_unit = (unit == 0 || unit == 6) ? 6 : unit;
  const auto text = nul_ended(end_text).substr(0, 10);
  std::copy(text.begin(), text.end(), gbbufc.c.begin() + kBufferSize);
  gbbufr.end_text_length = static_cast<i64>(text.size());
  gbbufc[1035] = code;
  gbnwbf();
  a2[0] = 0.0;
}

void gbinsr(char c) {
  // A driver that skipped its room test runs past the buffer: the places
  // behind it are not written, and the next emptying stops the process.
  if (gbbufr.fill_position >= 1 && gbbufr.fill_position <= kBufferSize) gbbufc[gbbufr.fill_position] = c;
  // Counts even when nothing was stored, which is how gbempt detects the overflow.
  ++gbbufr.fill_position;
}

void gbinst(std::string_view text) {
  for (char c : nul_ended(text).substr(0, 124)) gbinsr(c);
}

void gbistr(std::string_view text) {
  // At least one character is sent for a non-empty text, so a single blank is not lost.
  const i64 n = std::max<i64>(lenca(text), text.empty() ? 0 : 1);
  for (i64 k = 0; k < n && k < static_cast<i64>(text.size()); ++k) {
    if (text[k] == '\0') break;
    gbinsr(text[k]);
  }
}

bool gbtstf(i64 n) {
  // Reserves space for the end text as well; true tells the caller that the buffer has just been
  // emptied.
  if (gbbufr.fill_position + gbbufr.end_text_length + n >= kBufferSize - 1) {
    gbempt();
    return true;
  }
  return false;
}

void gbempt() {
  // A position of kBufferSize + 1 is a buffer that is exactly full, which is still valid.
  if (gbbufr.fill_position > kBufferSize + 1) {
    std::fputs("BUFFERING ERROR-BUFFER OVERFLOWED\n", stderr);
    std::exit(1);
  }
  if (gbbufr.fill_position != 1) gbsndt(gbbufc.c.data(), gbbufr.fill_position - 1);
  gbnwbf();
}

void gbsndt(const char* characters, i64 n) {
  if (gbbufr.output_unit <= 0) return;
  for (i64 k = 0; k < n; ++k) cfprtf(characters[k]);
}

void gbzfn(std::string_view closing) {
  if (!closing.empty() && closing[0] != '\0') {
    gbempt();
    gbinst(closing);
    gbbufr.end_text_length = 0;
    gbempt();
  }
  if (gbbufr.output_unit > 0) {
    cfcls();
    // Makes a second call skip the closing.
    gbbufr.output_unit = 0;
  }
}

void gbzgin(std::string_view prompt, i64 n, i64 /*spare*/, char* answer) {
  if (gbbufr.output_unit <= 0) return;
  const auto text = nul_ended(prompt).substr(0, 81);
  if (!text.empty()) unit_write_line(gbbufr.terminal_output_unit, text);
  if (n <= 0) return;
  std::string record;
  if (!unit_read_line(gbbufr.terminal_input_unit, record)) return;
  // answer needs room for n characters; a short record is padded with blanks.
  for (i64 k = 0; k < n; ++k)
    answer[k] = k < static_cast<i64>(record.size()) ? record[k] : ' ';
}

void gbustn() { gbbufr.terminal = kTrue; }
void gbnotrm() { gbbufr.terminal = kFalse; }
void gdwait(double /*seconds*/) {}

}  // namespace vn
