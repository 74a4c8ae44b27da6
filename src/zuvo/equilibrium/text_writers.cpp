#include "zuvo/equilibrium/text_writers.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/console/console.hpp"
#include "rez/gibbs/models.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/component_names.hpp"
#include "zuvo/equilibrium/rova3_layout.hpp"
#include "zuvo/equilibrium/state_variable_table.hpp"
#include "zuvo/equilibrium/symbols.hpp"

namespace vn {

namespace {

constexpr i64 kWildcard = -100;
constexpr std::size_t kNameLength = 24;
constexpr i64 kSymbolNameLength = 8;

// Fortran INT: truncation toward zero.
double int_part(double x) { return std::trunc(x); }

std::string strip_zeros(std::string s) {
  while (!s.empty() && s.back() == '0') s.pop_back();
  return s;
}

// The compact form of a positive value.
std::string compact(double a, i64 n) {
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
  if (exponent.size() > 1 && exponent[0] == '0') exponent.erase(0, 1);
  return mantissa + "E" + (negative ? "-" : "") + exponent;
}

// Appends the non-blank characters of a piece.
void append(std::string& text, i64& pos, std::string_view piece) {
  std::string kept;
  for (const char c : piece) {
    if (c != ' ') kept += c;
  }
  write_at_most(text, pos, kept);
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

void qdelmw(i64 k, std::string& text, i64& pos) {
  const i64 d = std::abs(k);
  if (d < 1 || d > qdel2.count) return;
  std::string piece(1, qdel1[d]);
  if (k < 0) piece += '@';
  write_at_most(text, pos, piece);
}

void qintew(i64 value, std::string& text, i64& pos) {
  const double magnitude = std::fabs(static_cast<double>(value));
  i64 digits = static_cast<i64>(int_part(std::log10(magnitude + 0.5) + 1.000000001));
  digits = std::max<i64>(digits, 1);
  // A negative integer keeps its sign.
  if (value < 0) ++digits;
  append(text, pos, fmt_i(value, static_cast<int>(digits)));
}

void qrealw(i64 mode, double value, i64 digits, std::string& text, i64& pos) {
  if (value < 0.0) {
    append(text, pos, "-");
  } else if (mode == 1) {
    append(text, pos, "+");
  }
  wrreal(std::fabs(value), digits, text, pos);
}

void wrreal(double value, i64 n, std::string& text, i64& pos) {
  if (value == 0.0) {
    append(text, pos, "0");
    return;
  }
  if (!std::isfinite(value)) {
    append(text, pos, fmt_e(value, 12, 5));
    return;
  }
  if (value < 0.0) append(text, pos, "-");
  n = std::clamp<i64>(n, 1, 30);
  append(text, pos, compact(std::fabs(value), n));
}

void qconsw(i64 symbol, std::string& text, i64& pos, Ws w) {
  const i64 name = w[symbol + syw::kName];
  if (name <= 0) return;
  const i64 length = std::clamp<i64>(w[name], 0, kSymbolNameLength);
  if (length == 0) return;
  append(text, pos, trim_blanks(loadc(length, w.at(name + txtw::kText))));
}

void qelemw(i64 component, std::string& text, i64& pos, Ws w, Ws g) {
  if (component == kWildcard) {
    append(text, pos, "*");
    return;
  }
  std::string name(kNameLength, ' ');
  qgscmb(name, component, w, g);
  if (error_pending()) return;
  append(text, pos, trim_blanks(name));
}

void qspecw(i64 species, std::string& text, i64& pos, Ws /*w*/, Ws g) {
  if (species == kWildcard) {
    append(text, pos, "*");
    return;
  }
  std::string name(kNameLength, ' ');
  gsspb(name, species, g);
  if (error_pending()) return;
  append(text, pos, trim_blanks(name));
}

void qphnm(std::string& name, i64 phase, i64 set, Ws g) {
  if (name.size() < 26) name.resize(26, ' ');
  gsphbo(name, phase, set, g);
}

void qphasw(i64 phase, i64 set, std::string& text, i64& pos, Ws /*w*/, Ws g) {
  if (phase == kWildcard) {
    append(text, pos, "*");
    return;
  }
  std::string name(26, ' ');
  qphnm(name, phase, set, g);
  if (error_pending()) return;
  const std::string_view shown = trim_blanks(name);
  if (shown.empty() || static_cast<i64>(shown.size()) + pos >= static_cast<i64>(text.size())) {
    return;
  }
  append(text, pos, shown);
}

}  // namespace vn
