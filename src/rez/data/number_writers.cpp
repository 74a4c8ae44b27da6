/*
 * Turns numbers into short text and appends them to fixed-size buffers. qrealw writes the sign and
 * hands the magnitude to wrreal, which treats zero and non-finite values itself and leaves the
 * rest to compact. The pieces then pass through append_nonblank, which drops the padding of the
 * formatted fields, and write_at_most, which does the cutting and moves the caller's position.
 */
#include "rez/data/number_writers.hpp"

#include <algorithm>
#include <cmath>

#include "support/fortran_format.hpp"
#include "support/text.hpp"

namespace vn {

namespace {

// Fortran INT: truncation toward zero.
double int_part(double x) { return std::trunc(x); }

// Needs text with a decimal point: "0.2500" becomes "0.25", but a plain "100" would shrink to "1",
// so compact does not use it for whole values.
std::string strip_zeros(std::string s) {
  while (!s.empty() && s.back() == '0') s.pop_back();
  return s;
}

// The compact form of a positive value.
std::string compact(double a, i64 n) {
  // g is the count of digits before the point, 4 for 1000. It is 0 for both 0.25 and 0.05, so the
  // second test, on ten times the value, is what sends 0.05 to the exponent form.
  const double g = int_part(std::log10(a + 1.0e-7) + 1.0);
  if (g < static_cast<double>(n) && int_part(std::log10(10.0 * a + 1.0e-7) + 1.0) > 0.0) {
    const int digits = static_cast<int>(g);
    if (a - int_part(a) != 0.0) {
      std::string field = fmt_f(a, static_cast<int>(n) + 2, static_cast<int>(n) - digits);
      return strip_zeros(field);
    }
    std::string field = fmt_f(a, digits + 2, 0);
    if (!field.empty() && field.back() == '.') field.pop_back();
    return field;
  }
  // Scaled exponent form: one digit before the point.
  const std::string field = fmt_e(a, static_cast<int>(n) + 6, static_cast<int>(n) - 1, 1);
  std::size_t split = field.find_first_of("Ee");
  std::size_t digits_from = split == std::string::npos ? std::string::npos : split + 1;
  if (split == std::string::npos) {
    // A three-digit exponent takes the place of the letter.
    split = field.find_last_of("+-");
    digits_from = split;
  }
  std::string mantissa = strip_zeros(field.substr(0, split));
  if (!mantissa.empty() && mantissa.back() == '.') mantissa.pop_back();
  std::string exponent = field.substr(digits_from);
  bool negative = false;
  if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-')) {
    negative = exponent[0] == '-';
    exponent.erase(0, 1);
  }
  // For 0.05 the field ends in "E-02": the sign was taken off above, and dropping one zero gives
  // "5E-2".
  if (exponent.size() > 1 && exponent[0] == '0') exponent.erase(0, 1);
  return mantissa + "E" + (negative ? "-" : "") + exponent;
}

}  // namespace

void write_at_most(std::string& text, i64& pos, std::string_view piece) {
  if (pos < 1) pos = 1;
  const i64 room = static_cast<i64>(text.size()) - pos + 1;
  if (room <= 0) return;
  write_at(text, pos, piece.substr(0, std::min<std::size_t>(piece.size(),
                                                            static_cast<std::size_t>(room))));
}

void qclear(std::string& text) { std::fill(text.begin(), text.end(), ' '); }

void append_nonblank(std::string& text, i64& pos, std::string_view piece) {
  std::string kept;
  for (const char c : piece) {
    if (c != ' ') kept += c;
  }
  write_at_most(text, pos, kept);
}

void qintew(i64 value, std::string& text, i64& pos) {
  const double magnitude = std::fabs(static_cast<double>(value));
  // Adding 0.5 keeps log10 defined for 0, which the next line then raises to one digit; 999 gives
  // 3 and 1000 gives 4.
  i64 digits = static_cast<i64>(int_part(std::log10(magnitude + 0.5) + 1.000000001));
  digits = std::max<i64>(digits, 1);
  // A negative integer keeps its sign.
  if (value < 0) ++digits;
  append_nonblank(text, pos, fmt_i(value, static_cast<int>(digits)));
}

void qrealw(i64 mode, double value, i64 digits, std::string& text, i64& pos) {
  if (value < 0.0) {
    append_nonblank(text, pos, "-");
  } else if (mode == 1) {
    append_nonblank(text, pos, "+");
  }
  wrreal(std::fabs(value), digits, text, pos);
}

void wrreal(double value, i64 n, std::string& text, i64& pos) {
  if (value == 0.0) {
    append_nonblank(text, pos, "0");
    return;
  }
  if (!std::isfinite(value)) {
    append_nonblank(text, pos, fmt_e(value, 12, 5));
    return;
  }
  if (value < 0.0) append_nonblank(text, pos, "-");
  n = std::clamp<i64>(n, 1, 30);
  append_nonblank(text, pos, compact(std::fabs(value), n));
}

}  // namespace vn
