/*
 * Holds the single shared copy of the device-state blocks that selecting and switching devices
 * reads and writes, together with the helpers for fixed-length text fields. A text in use runs to
 * its first NUL or, without one, to its last character above code 32. lenca measures that length
 * and dscopy copies by it, while nul_ended cuts at a NUL and keeps trailing blanks.
 */
#include "plot/device_model.hpp"

#include <algorithm>
#include <cstring>

namespace vn {

GcdselBlock gcdsel;
GcdchrBlock gcdchr;
GcdprmBlock gcdprm;
PostpsBlock postps;
GioBlock gio;
GcvposBlock gcvpos;
GccposBlock gccpos;
GcclipBlock gcclip;
Gcclp2Block gcclp2;
GcltypBlock gcltyp;
GdprogBlock gdprog;
CharBlock<24> gdori;
CharBlock<512> patch;

std::string_view nul_ended(std::string_view field) {
  const auto nul = field.find('\0');
  return nul == std::string_view::npos ? field : field.substr(0, nul);
}

// Blanks before a NUL count: "AB" with two blanks gives 4 when a NUL follows and 2 when none does.
i64 lenca(std::string_view text) {
  const auto nul = text.find('\0');
  if (nul != std::string_view::npos) return static_cast<i64>(nul);
  i64 n = static_cast<i64>(text.size());
  while (n > 0 && static_cast<unsigned char>(text[n - 1]) <= 32) --n;
  return n;
}

i64 lns(std::string_view text, i64 length) {
  i64 n = std::min<i64>(length, static_cast<i64>(text.size()));
  while (n > 0 && static_cast<unsigned char>(text[n - 1]) <= 32) --n;
  return std::max<i64>(n, 0);
}

i64 lns(std::string_view text) { return lns(text, static_cast<i64>(text.size())); }

void dscopy(std::string_view source, char* target, std::size_t target_length) {
  if (target_length == 0) return;
  const auto n = static_cast<std::size_t>(lenca(source));
  // One place is kept for the NUL, so a target of 4 takes at most 3 characters.
  const auto m = std::min(n, target_length - 1);
  std::memmove(target, source.data(), m);
  target[m] = '\0';
}

void dscopy(std::string_view source, std::string& target) {
  dscopy(source, target.data(), target.size());
}

void strpbl(std::string& text) {
  const auto k = text.find_first_not_of(' ');
  // An empty or all-blank text stays as it is.
  if (k == 0 || k == std::string::npos) return;
  text = text.substr(k) + std::string(k, ' ');
}

void numstr(i64 value, char* text, std::size_t length) {
  if (length == 0) return;
  // Both limits are nine characters wide, the minus sign included.
  std::string digits = (value >= -99999999 && value <= 999999999) ? std::to_string(value)
                                                                  : std::string(9, '*');
  const auto m = std::min(digits.size(), length - 1);
  std::memcpy(text, digits.data(), m);
  text[m] = '\0';
}

void numstr(i64 value, std::string& text) { numstr(value, text.data(), text.size()); }

}  // namespace vn
