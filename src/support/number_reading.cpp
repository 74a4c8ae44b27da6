#include "support/number_reading.hpp"

#include <cmath>
#include <cstdint>

#include "support/console_units.hpp"
#include "support/error_state.hpp"

namespace vn {

namespace {

// Characters are addressed by 1-based position p within [1, n].
struct Text {
  std::string_view s;
  i64 n;
  Text(std::string_view text, i64 length)
      : s(text),
        n(length < 0 || length > static_cast<i64>(text.size()) ? static_cast<i64>(text.size())
                                                                 : length) {}
  bool in(i64 p) const { return p >= 1 && p <= n; }
  char at(i64 p) const { return in(p) ? s[static_cast<std::size_t>(p - 1)] : ' '; }
  bool is_digit(i64 p) const { return in(p) && at(p) >= '0' && at(p) <= '9'; }
  // "NONE" in four characters that all lie within the text.
  bool none_at(i64 p) const {
    return p >= 1 && p + 3 <= n && s.substr(static_cast<std::size_t>(p - 1), 4) == "NONE";
  }
};

bool blank_or_tab(char c) { return c == ' ' || c == '\t'; }

// Skips blanks and tabs from pos; false when nothing else is left.
bool skip_blanks(const Text& t, i64& pos) {
  if (pos < 1) pos = 1;
  while (pos <= t.n && blank_or_tab(t.at(pos))) ++pos;
  return pos <= t.n;
}

void no_digit(i64 code, std::string_view routine) { st2err(code, routine, "NO DIGIT"); }

i64 gpn_text(const Text& t, i64& pos, double& value) {
  value = 0.0;
  bool any = false;
  while (t.is_digit(pos)) {
    value = value * 10.0 + (t.at(pos) - '0');
    ++pos;
    any = true;
  }
  return any ? 0 : 1034;
}

i64 gps_text(const Text& t, i64& pos, double& value) {
  i64 code = 1037;
  double sign = 1.0;
  if (t.in(pos) && t.at(pos) == '-') {
    code = 1036;
    sign = -1.0;
    ++pos;
  } else if (t.in(pos) && t.at(pos) == '+') {
    code = 1035;
    ++pos;
  }
  double digits = 0.0;
  const i64 rc = gpn_text(t, pos, digits);
  value = sign * digits;
  return rc == 0 ? 0 : code;
}

// The real reader behind getrel (with exponent) and getfix (without).
bool read_real(const Text& t, i64& pos, double& value, bool with_exponent) {
  constexpr std::string_view kName = "GETREL";
  if (!skip_blanks(t, pos)) {
    st2err(1031, kName, "LINE EMPTY");
    return false;
  }
  if (pos <= t.n - 3 && t.none_at(pos)) {
    value = allbl3.missing_real;
    pos += 4;
    return true;
  }
  i64 code = 0;
  double sign = 1.0;
  if (t.at(pos) == '-') {
    code = 1036;
    sign = -1.0;
    ++pos;
  } else if (t.at(pos) == '+') {
    code = 1035;
    ++pos;
  }
  if (code != 0 && !skip_blanks(t, pos)) {
    no_digit(code, kName);
    return false;
  }
  double whole = 0.0;
  if (t.at(pos) == '.') {
    if (code == 0) code = 1037;
  } else {
    if (gpn_text(t, pos, whole) != 0) {
      no_digit(code != 0 ? code : 1034, kName);
      return false;
    }
    code = 0;
  }
  double fraction = 0.0;
  if (t.in(pos) && t.at(pos) == '.') {
    ++pos;
    // Fraction digits beyond what a double can hold are read but do not
    // count, so that a long run of digits cannot overflow the divisor.
    double digits = 0.0;
    double scale = 1.0;
    bool any = false;
    while (t.is_digit(pos)) {
      if (scale < 1.0e30) {
        digits = digits * 10.0 + (t.at(pos) - '0');
        scale *= 10.0;
      }
      ++pos;
      any = true;
    }
    if (!any && code != 0) {
      st2err(code, kName, "DECIMAL POINT WITHOUT DIGITS");
      return false;
    }
    fraction = any ? digits / scale : 0.0;
  }
  double result = sign * (whole + fraction);
  const char c = t.at(pos);
  if (with_exponent && t.in(pos) && (c == 'E' || c == 'e' || c == 'D' || c == 'd')) {
    ++pos;
    double exponent = 0.0;
    if (gps_text(t, pos, exponent) != 0) {
      st2err(1038, kName, "NO DIGITS AFTER EXPONTENTIAL E");
      return false;
    }
    if (exponent < -300.0) {
      value = 0.0;
      return true;
    }
    if (exponent > 300.0) {
      st2err(1039, kName, "EXPONENT TOO LARGE");
      return false;
    }
    // Dividing by an exact power of ten keeps 15E-1 exactly 1.5.
    const double p10 = std::pow(10.0, std::fabs(exponent));
    result = exponent < 0.0 ? result / p10 : result * p10;
  }
  // A mantissa of hundreds of digits, or one that a permitted exponent
  // carries past the largest double, is as much out of range as a too
  // large exponent.
  if (!std::isfinite(result)) {
    st2err(1039, kName, "EXPONENT TOO LARGE");
    return false;
  }
  value = result;
  return true;
}

// Octal and hexadecimal readers share everything but the digit set.
void read_radix(const Text& t, i64& pos, i64& value, int radix, std::string_view name) {
  if (!skip_blanks(t, pos)) {
    st2err(1031, name, "LINE EMPTY");
    return;
  }
  if (t.none_at(pos)) {
    value = allbl2.missing_integer;
    pos += 4;
    return;
  }
  auto digit_of = [&](char c) -> int {
    if (c >= '0' && c <= '9') {
      const int d = c - '0';
      return d < radix ? d : -1;
    }
    if (radix == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  if (!t.in(pos) || digit_of(t.at(pos)) < 0) {
    value = 0;
    no_digit(1038, name);
    return;
  }
  // Unsigned arithmetic: longer values wrap as 64-bit words do.
  std::uint64_t v = 0;
  bool top_bit = false;
  bool first = true;
  while (t.in(pos)) {
    int d = digit_of(t.at(pos));
    if (d < 0) break;
    if (first && radix == 16 && d >= 8) {
      d -= 8;
      top_bit = true;
    }
    first = false;
    v = v * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(d);
    ++pos;
  }
  if (top_bit) v |= std::uint64_t{1} << 63;
  value = static_cast<i64>(v);
}

bool read_int(const Text& t, i64& pos, i64& value) {
  constexpr std::string_view kName = "GETINT";
  if (!skip_blanks(t, pos)) {
    st2err(1031, kName, "LINE EMPTY");
    return false;
  }
  if (t.none_at(pos)) {
    value = allbl2.missing_integer;
    pos += 4;
    return true;
  }
  double v = 0.0;
  const i64 code = gps_text(t, pos, v);
  if (code != 0) {
    value = 0;
    no_digit(code, kName);
    return false;
  }
  if (v > static_cast<double>(allbl2.largest_integer) ||
      v < static_cast<double>(allbl2.smallest_integer)) {
    value = 0;
    st2err(1033, kName, "TOO LARGE INTEGER VALUE");
    return false;
  }
  value = static_cast<i64>(v);
  return true;
}

// getinm and getrem: the character after the number, and a "," there is
// consumed when the number was read.
char after_number(const Text& t, i64& pos, bool ok) {
  const char c = t.at(pos);
  if (ok && t.in(pos) && c == ',') ++pos;
  return c;
}

}  // namespace

i64 gpn(std::string_view text, i64& pos, double& value, i64 length) {
  return gpn_text(Text(text, length), pos, value);
}

i64 gps(std::string_view text, i64& pos, double& value, i64 length) {
  return gps_text(Text(text, length), pos, value);
}

void getint(std::string_view text, i64& pos, i64& value, i64 length) {
  read_int(Text(text, length), pos, value);
}

void getrel(std::string_view text, i64& pos, double& value, i64 length) {
  read_real(Text(text, length), pos, value, true);
}

void getfix(std::string_view text, i64& pos, double& value, i64 length) {
  read_real(Text(text, length), pos, value, false);
}

char getinm(std::string_view text, i64& pos, i64& value, i64 length) {
  const Text t(text, length);
  const bool ok = read_int(t, pos, value);
  return after_number(t, pos, ok);
}

char getrem(std::string_view text, i64& pos, double& value, i64 length) {
  const Text t(text, length);
  const bool ok = read_real(t, pos, value, true);
  return after_number(t, pos, ok);
}

void getoct(std::string_view text, i64& pos, i64& value, i64 length) {
  read_radix(Text(text, length), pos, value, 8, "GETOCT");
}

void gethex(std::string_view text, i64& pos, i64& value, i64 length) {
  read_radix(Text(text, length), pos, value, 16, "GETHEX");
}

i64 kndex(std::string_view text, i64 start, std::string_view pattern, i64 length) {
  const Text t(text, length);
  if (start < 1) start = 1;
  if (start > t.n) return 0;
  const std::string_view hay = t.s.substr(static_cast<std::size_t>(start - 1),
                                          static_cast<std::size_t>(t.n - start + 1));
  const std::size_t found = hay.find(pattern);
  if (found == std::string_view::npos) return 0;
  return start - 1 + static_cast<i64>(found) + 1;
}

}  // namespace vn
