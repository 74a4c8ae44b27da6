/*
 * Puts lines, path points and formatted numbers into the output buffer for PostScript output.
 * strbuf and gdpsms announce their byte count to gbtstf before inserting characters, and fntini
 * sends the font prolog through strbuf one line at a time. wrirel does not touch the buffer: it
 * fills a caller's string field and asks writable_real first whether its exponent form can hold
 * the value.
 */
#include "plot/postscript_format.hpp"

#include <algorithm>
#include <cmath>

#include "plot/device_switch.hpp"
#include "plot/output_buffer.hpp"

namespace vn {

CharBlock<9> ltexp1;
CharBlock<8> ltexp2;
CharBlock<16> ltexp3;

void strbuf(std::string_view text) {
  if (text.empty()) return;
  const i64 n = std::min<i64>(lenca(text), 255);
  gbtstf(n + 1);
  for (i64 k = 0; k < n; ++k) gbinsr(text[k]);
  gbinsr('\n');
}

void gdpsms(i64 x, i64 y, char letter) {
  gbtstf(18);
  char number[11];
  numstr(x, number, sizeof number);
  gbinst(number);
  gbinsr(' ');
  numstr(y, number, sizeof number);
  gbinst(number);
  gbinsr(' ');
  gbinsr(letter);
  gbinsr('\n');
}

namespace {

// Drops trailing zeros after a decimal point, then the point itself.
std::string trim_fraction(std::string text) {
  // Without a point the zeros are significant: 100 must not shrink to 1, whereas 2.500 becomes 2.5
  // and 3.000 becomes 3.
  if (text.find('.') == std::string::npos) return text;
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

}  // namespace

void wrirel(std::string& field, i64& position, i64 digits, i64 sign_flag, double value) {
  const i64 n = std::clamp<i64>(digits, 1, 15);
  const i64 width = static_cast<i64>(field.size());
  // When position + n exceeds the width, the whole field is replaced by blanks and up to six
  // asterisks, and position stays where it was.
  if (position + n > width) {
    field.assign(field.size(), ' ');
    field.replace(0, std::min<std::size_t>(6, field.size()), std::string(6, '*'), 0,
                  std::min<std::size_t>(6, field.size()));
    return;
  }
  if (value == 0.0) {
    write_at(field, position, sign_flag > 0 ? "+0" : "0");
    return;
  }
  if (!writable_real(value)) {
    st2err(kNumberOutOfRange, "WRIREL", "NUMBER OUT OF RANGE");
    write_at(field, position, std::string(static_cast<std::size_t>(n), '*'));
    return;
  }
  if (value < 0.0) {
    write_at(field, position, "-");
  } else if (sign_flag > 0) {
    write_at(field, position, "+");
  }
  const double a = std::fabs(value);
  const double e = std::log10(a + 0.000001);
  // The small addend puts exact powers of ten on the right side: 1 has a logarithm just above 0
  // and counts one digit; 123.4 counts three and 0.05 minus one.
  i64 digits_before = static_cast<i64>(std::trunc(e)) + (e > 0.0 ? 1 : 0);
  std::string text;
  // A value whose rounding carries into a further digit (9.99996 to 10)
  // overflows the fixed field; it is written with one digit more before
  // the point, which may take the exponent form.
  for (int attempt = 0; attempt < 2; ++attempt, ++digits_before) {
    if (digits_before >= n || digits_before < -2) {
      // With 5 digits, 123456 would need six before the point, so it becomes 1.2346E+05. Four
      // characters are kept from the E onwards, which is why writable_real limits exponents to two
      // digits.
      const std::string f = fmt_e(a, static_cast<int>(n + 5), static_cast<int>(n - 1), 1);
      const auto e_at = f.find('E');
      text = trim_fraction(std::string(trim_blanks(f.substr(0, e_at)))) + f.substr(e_at, 4);
      break;
    }
    const i64 decimals = n - digits_before;
    const std::string f = fmt_f(a, static_cast<int>(std::max(n, n - digits_before) + 1),
                                static_cast<int>(decimals));
    text = trim_fraction(std::string(trim_blanks(f)));
    if (f.find('*') == std::string::npos) break;
  }
  write_at(field, position, text);
}

bool writable_real(double value) {
  // NaN fails both comparisons and infinity the upper one, so neither counts as writable.
  const double a = std::fabs(value);
  return a == 0.0 || (a >= 1.0e-99 && a < 1.0e99);
}

void ltexip() {
  constexpr char kFirst[9] = {2, 5, 15, 32, 33, 35, 36, 37, 40};
  constexpr char kSecond[8] = {41, 59, 92, 93, 95, 96, 126, 127};
  constexpr char kThird[16] = {13, 10, 12, 9, 0, 8, 0, ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  std::copy(std::begin(kFirst), std::end(kFirst), ltexp1.c.begin());
  std::copy(std::begin(kSecond), std::end(kSecond), ltexp2.c.begin());
  std::copy(std::begin(kThird), std::end(kThird), ltexp3.c.begin());
}

void fntini() {
  strbuf(" %AxisSyncMark ---------------------------------");
  gbempt();
  std::string_view rest = kPostScriptFontProlog;
  while (!rest.empty()) {
    const auto end = rest.find('\n');
    const auto line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (lenca(line) == 0) continue;
    // A prolog line must stay within the 255 characters that strbuf keeps, or its tail is lost.
    strbuf(line);
    gbempt();
  }
}

}  // namespace vn
