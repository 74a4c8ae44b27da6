// Writing long texts as broken lines, and the small text builders of the
// listings and the command-line reader.
#include "support/text_output.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/host_messages.hpp"
#include "support/text.hpp"

namespace vn {
namespace {

constexpr std::string_view kMarginMessage = "LEFT MARGIN EXCEEDS RIGHT MARGIN";
constexpr std::string_view kZeroRecord = "OUTPUT RECORD OF ZERO LENGTH";

// A margin of m blanks, held in 1..41.
i64 margin_of(i64 columns_plus_one) { return std::clamp<i64>(columns_plus_one, 1, 41); }

// Character k (1-based) of text; a blank beyond its end.
char at(std::string_view text, i64 k) {
  return k >= 1 && k <= static_cast<i64>(text.size()) ? text[static_cast<std::size_t>(k - 1)] : ' ';
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Writes m blanks followed by characters from..to of the text as one line.
// All-blank lines are dropped by the message routine. Returns false for an
// empty piece (from > to).
bool emit(i64 unit, i64 m, std::string_view text, i64 from, i64 to) {
  std::string line(static_cast<std::size_t>(m), ' ');
  if (to >= from) line.append(text.substr(static_cast<std::size_t>(from - 1),
                                          static_cast<std::size_t>(to - from + 1)));
  logtofileandfirelogevent(unit, line);
  return to >= from;
}

// Characters that wrice never breaks at: letters and anything of code 65 or
// above, digits, "(", the sign of an exponent, a decimal point after a digit.
bool wrice_keeps(std::string_view text, i64 k) {
  const auto c = static_cast<unsigned char>(at(text, k));
  const char prev = at(text, k - 1);
  if (c >= 65 || is_digit(static_cast<char>(c)) || c == '(') return true;
  if ((c == '+' || c == '-') && prev == 'E') return true;
  if (c == '.' && is_digit(prev)) return true;
  return false;
}

// Characters that awrice never breaks at.
bool awrice_keeps(std::string_view text, i64 k, bool keep_signs) {
  const auto c = static_cast<unsigned char>(at(text, k));
  if (c >= 65 || is_digit(static_cast<char>(c))) return true;
  switch (c) {
    case ':': case '(': case ')': case '#': case '.': case '*': case '/':
      return true;
    case '+': case '-': {
      if (keep_signs) return true;
      const char prev = at(text, k - 1);
      return prev == 'E' || prev == '(';
    }
    default:
      return false;
  }
}

void awrice_common(i64 unit, i64 left, i64 indent, i64 right, char separator,
                   std::string_view text, bool keep_signs) {
  if (unit < 1) return;
  const i64 m1 = margin_of(left + 1);
  const i64 m2 = margin_of(indent + 1);
  if (right - m1 + 1 < 1 || right - m2 < 0) {
    st2err(1050, "AWRICE", kMarginMessage);
    return;
  }
  const i64 n = lens(text);
  i64 s = 1;
  i64 m = m1;  // the continuation margin applies once a line has been written
  for (;;) {
    const i64 r = right - m + 1;
    if (n - s + 1 < r) break;
    i64 sep_at = 0;
    for (i64 k = s; k <= s + r - 2; ++k) {
      if (at(text, k) == separator) {
        sep_at = k;
        break;
      }
    }
    bool written = true;
    if (sep_at > 0) {
      written = emit(unit, m, text, s, sep_at - 1);
      s = sep_at + 1;
    } else {
      i64 b = 0;
      for (i64 k = s + r - 3; k >= s + 1; --k) {
        if (!awrice_keeps(text, k, keep_signs)) {
          b = k;
          break;
        }
      }
      if (b == 0) {
        emit(unit, m, text, s, s + r - 1);
        s += r;
      } else if (at(text, b) == '+' || at(text, b) == '-') {
        // A sign opens the next line.
        emit(unit, m, text, s, b - 1);
        s = b;
      } else {
        emit(unit, m, text, s, b);
        s = b + 1;
      }
    }
    if (written) m = m2;
  }
  // The rest fits; it is still split at every separator.
  while (s <= n) {
    i64 e = s;
    while (e <= n && at(text, e) != separator) ++e;
    if (emit(unit, m, text, s, e - 1)) m = m2;
    s = e + 1;
  }
}

// Shared by bwrice and cwrice: decides which separators become line breaks;
// the others are blanked or removed, then awrice writes the text.
void separator_breaks(i64 unit, i64 left, i64 indent, i64 right, char separator,
                      std::string& text, bool remove, std::string_view name) {
  if (unit < 1) return;
  i64 w = right - left;
  if (w <= 0) {
    st2err(1777, name, kZeroRecord);
    return;
  }
  i64 n = lens(text);
  i64 g = 0;  // the last separator chosen as a break
  i64 f = 0;  // the last separator seen, not yet decided
  auto drop = [&](i64 k) {
    if (remove) {
      text.erase(static_cast<std::size_t>(k - 1), 1);
      text.push_back(' ');
      --n;
    } else {
      text[static_cast<std::size_t>(k - 1)] = ' ';
    }
  };
  for (;;) {
    i64 h = 0;
    for (i64 k = f + 1; k <= n; ++k) {
      if (at(text, k) == separator) {
        h = k;
        break;
      }
    }
    if (h == 0) {
      // The last piece fits when it is shorter than the width, as every
      // piece before it: awrice breaks a rest of the full width wherever it
      // can, so the separator before it is then kept as the break.
      if (n - g < w && f > 0 && at(text, f) == separator) drop(f);
      awrice_common(unit, left, indent, right, separator, text, false);
      return;
    }
    if (h - g < w) {
      if (f != g) {
        drop(f);
        if (remove) --h;
      }
      f = h;
    } else {
      g = f;
      f = h;
      w = right - indent;
      if (w <= 0) {
        st2err(1777, name, kZeroRecord);
        return;
      }
    }
    if (h >= n) {
      text[static_cast<std::size_t>(h - 1)] = ' ';
      f = n - 1;
    }
  }
}

// Drops trailing "0" characters and then a trailing ".".
void drop_trailing_zeros(std::string& s) {
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
}

std::string without_leading_blanks(const std::string& s) {
  const std::size_t k = s.find_first_not_of(' ');
  return k == std::string::npos ? std::string() : s.substr(k);
}

// The number as wrinum writes it, d significant digits (1..15).
std::string number_text(double value, i64 d, bool plus, bool lettered) {
  if (value == 0.0) return plus ? "+0" : "0";
  const std::string sign = value < 0 ? "-" : (plus ? "+" : "");
  const double a = std::fabs(value);
  const int di = static_cast<int>(d);
  if (!std::isfinite(a)) {
    return without_leading_blanks(fmt_e(value, di + 5, di - 1, 1));
  }
  const double e = std::log10(a + std::max(1.0e-7 * a, 1.0e-7));
  // Within 1E-7 of the largest double the shifted magnitude overflows to
  // infinity; such a value takes the exponent form (k = d) like any other
  // value with more than d digits before the point.
  i64 k = std::isfinite(e) ? static_cast<i64>(std::trunc(e)) + (e > 0 ? 1 : 0) : d;
  auto fixed_field = [&](i64 kk) {
    const int ki = static_cast<int>(kk);
    return fmt_f(a, std::max(di, di - ki) + 1, di - ki);
  };
  if (k >= -2 && k < d) {
    std::string field = fixed_field(k);
    if (field.find('*') != std::string::npos) {
      // Rounding carried into one more leading digit (9.9999 with three
      // digits): one decimal fewer keeps d significant digits, and when no
      // decimal is left the exponent form below takes over.
      ++k;
      if (k < d) field = fixed_field(k);
    }
    if (k < d) {
      field = without_leading_blanks(field);
      drop_trailing_zeros(field);
      return sign + field;
    }
  }
  std::string field = fmt_e(a, di + 5, di - 1, 1);
  std::size_t exponent_part = 4;
  if (lettered && field.find('E') == std::string::npos) {
    // A three-digit exponent: a field of its own keeps the letter.
    field = fmt_e(a, di + 6, di - 1, 1, 3);
    exponent_part = 5;
  }
  std::string mantissa = without_leading_blanks(field.substr(0, field.size() - exponent_part));
  drop_trailing_zeros(mantissa);
  return sign + mantissa + field.substr(field.size() - exponent_part);
}

void write_number(std::string& line, i64& position, i64 digits, i64 plus, double value,
                  bool lettered) {
  const i64 d = std::clamp<i64>(digits, 1, 15);
  const i64 p = position;
  const i64 length = static_cast<i64>(line.size());
  if (p < 1 || p + d > length) {
    st2err(1268, "WRINUM", "OVERFLOW IN OUTPUT FORMAT");
    return;
  }
  const std::string number = number_text(value, d, plus > 0, lettered);
  const i64 count = static_cast<i64>(number.size());
  for (i64 k = 0; k < count && p + k <= length; ++k) {
    line[static_cast<std::size_t>(p + k - 1)] = number[static_cast<std::size_t>(k)];
  }
  position = p + count;
}

}  // namespace

void mwrice(i64 unit, i64 left, i64 right, std::string_view text) {
  if (unit < 1) return;
  const i64 m = margin_of(left + 1);
  const i64 r = right - m + 1;
  if (r < 1) {
    st2err(1050, "MWRICE", kMarginMessage);
    return;
  }
  const i64 n = lens(text);
  i64 s = 1;
  while (n - s + 1 >= r) {
    i64 b = 0;
    for (i64 k = s + r - 3; k >= s + 1; --k) {
      if (!wrice_keeps(text, k)) {
        b = k;
        break;
      }
    }
    if (b == 0) b = s + r - 1;
    // With room for a single character every line still takes one, so the
    // text always advances.
    if (b <= s) b = s + 1;
    emit(unit, m, text, s, b - 1);
    s = b;
  }
  emit(unit, m, text, s, n);
}

void wrice(i64 unit, i64 right, std::string_view text) { mwrice(unit, 0, right, text); }

void awrice(i64 unit, i64 left, i64 indent, i64 right, char separator,
            std::string_view text) {
  awrice_common(unit, left, indent, right, separator, text, false);
}

void awrice2(i64 unit, i64 left, i64 indent, i64 right, char separator,
             std::string_view text) {
  awrice_common(unit, left, indent, right, separator, text, true);
}

void bwrice(i64 unit, i64 left, i64 indent, i64 right, char separator,
            std::string& text) {
  separator_breaks(unit, left, indent, right, separator, text, false, "BWRICE");
}

void cwrice(i64 unit, i64 left, i64 indent, i64 right, char separator,
            std::string& text) {
  separator_breaks(unit, left, indent, right, separator, text, true, "CWRICE");
}

void wrinum(std::string& line, i64& position, i64 digits, i64 plus, double value) {
  write_number(line, position, digits, plus, value, false);
}

void wrinum_lettered(std::string& line, i64& position, i64 digits, i64 plus, double value) {
  write_number(line, position, digits, plus, value, true);
}

void wrmd(double value, std::string& text) {
  std::string field;
  const double a = std::fabs(value);
  if (value == 0.0) {
    field = "0";
  } else if (!std::isfinite(value) || a < 1.0 || a > 1.0e8) {
    field = fmt_e(value, 15, 8, 1);
  } else {
    const int c = static_cast<int>(std::trunc(std::log10(a) + 1.0e-8)) + 1;
    if (value == std::trunc(value)) {
      field = fmt_i(static_cast<i64>(value), value < 0 ? c + 1 : c);
    } else {
      field = fmt_f(value, 11, 9 - c);
    }
  }
  text.assign(text.size(), ' ');
  text.replace(0, std::min(field.size(), text.size()), field, 0,
               std::min(field.size(), text.size()));
}

void wrihex(std::string& text, i64 word) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const auto bits = static_cast<std::uint64_t>(word);
  const std::size_t count = std::min<std::size_t>(text.size(), 16);
  for (std::size_t i = 0; i < count; ++i) {
    text[i] = kHex[(bits >> (60 - 4 * i)) & 0xF];
  }
}

void fdmtp(std::string_view text, i64& position, std::string& content) {
  const i64 p = position;
  if (p < 1) return;
  const i64 n = static_cast<i64>(text.size());
  i64 depth = 0;
  for (i64 q = p + 1; q <= n; ++q) {
    const char c = at(text, q);
    if (c == '(') {
      ++depth;
    } else if (c == ')') {
      if (depth == 0) {
        copy_to_width(content, text.substr(static_cast<std::size_t>(p),
                                           static_cast<std::size_t>(q - p - 1)));
        position = q + 1;
        return;
      }
      --depth;
    }
  }
  st2err(1235, "FDMTP", depth > 0 ? "TOO MANY (" : "NO MATCHING )");
}

void fisepa(std::string_view text, i64 start, i64& position) {
  const i64 n = lens(text);
  i64 k = std::max<i64>(start, 0) + 1;
  for (; k <= n; ++k) {
    const char c = at(text, k);
    const char u = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    if (!((u >= 'A' && u <= 'Z') || is_digit(u) || u == '_')) break;
  }
  position = k > n ? n + 1 : k - 1;
}

void untab(std::string& text) {
  constexpr i64 kWindow = 128;
  const i64 window = std::min<i64>(kWindow, static_cast<i64>(text.size()));
  for (;;) {
    i64 t = 0;
    for (i64 k = 1; k <= window; ++k) {
      if (text[static_cast<std::size_t>(k - 1)] == '\t') {
        t = k;
        break;
      }
    }
    if (t == 0) return;
    const i64 c = t > 80 ? t : ((t + 7) / 8) * 8;
    // The text after the tab moves to c + 1; what passes the window is lost.
    std::string tail = text.substr(static_cast<std::size_t>(t), static_cast<std::size_t>(window - t));
    for (i64 k = t; k <= window; ++k) text[static_cast<std::size_t>(k - 1)] = ' ';
    for (i64 k = 0; k < static_cast<i64>(tail.size()) && c + 1 + k <= window; ++k) {
      text[static_cast<std::size_t>(c + k)] = tail[static_cast<std::size_t>(k)];
    }
  }
}

void cpsstr(std::string& text, i64& length) {
  untab(text);
  i64 len = std::clamp<i64>(length, 0, static_cast<i64>(text.size()));
  for (;;) {
    i64 i = 0;
    for (i64 k = 1; k < len; ++k) {
      if (text[static_cast<std::size_t>(k - 1)] == ' ' && text[static_cast<std::size_t>(k)] == ' ') {
        i = k;
        break;
      }
    }
    if (i == 0) break;
    i64 j = i;  // the last blank of the run
    while (j < len && text[static_cast<std::size_t>(j)] == ' ') ++j;
    if (j == len) {
      len = i - 1;
      break;
    }
    const i64 removed = j - i;
    text.erase(static_cast<std::size_t>(i), static_cast<std::size_t>(removed));
    text.append(static_cast<std::size_t>(removed), ' ');
    len -= removed;
  }
  length = len;
}

}  // namespace vn
