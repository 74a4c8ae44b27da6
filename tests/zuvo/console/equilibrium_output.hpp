// Reading the terminal output of equilibria computed at the `vn` prompt:
// the listing of each equilibrium, the values SHOW_VALUE prints and the
// phases a listing names as stable.
#pragma once

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace vn::testing {

// The values of every " GM=" shown, in order.
inline std::vector<double> shown_gm(const std::string& out) {
  std::vector<double> values;
  for (std::size_t at = out.find(" GM="); at != std::string::npos; at = out.find(" GM=", at + 4)) {
    values.push_back(std::strtod(out.c_str() + at + 4, nullptr));
  }
  return values;
}

// The part of the output from the n-th (from 0) equilibrium listing up to
// the next one.
inline std::string listing(const std::string& out, std::size_t n) {
  const std::string head = "Output from ROVA-3";
  std::size_t at = out.find(head);
  for (std::size_t k = 0; k < n && at != std::string::npos; ++k) at = out.find(head, at + 1);
  if (at == std::string::npos) return {};
  const std::size_t end = out.find(head, at + 1);
  return out.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// A value SHOW_VALUE printed as " NAME=value", with half a unit of its
// last printed digit: the most the printing can have rounded it by.
struct ShownValue {
  double value = 0.0;
  double rounding = 0.0;
};

inline std::optional<ShownValue> shown_value(const std::string& text, const std::string& name) {
  const std::string key = " " + name + "=";
  const std::size_t at = text.find(key);
  if (at == std::string::npos) return std::nullopt;
  const char* begin = text.c_str() + at + key.size();
  char* end = nullptr;
  const double value = std::strtod(begin, &end);
  if (end == begin) return std::nullopt;
  int decimals = 0;
  int exponent = 0;
  const char* p = begin;
  while (p < end && *p != '.' && *p != 'E' && *p != 'e') ++p;
  if (p < end && *p == '.') {
    for (++p; p < end && *p >= '0' && *p <= '9'; ++p) ++decimals;
  }
  if (p < end && (*p == 'E' || *p == 'e')) exponent = std::atoi(p + 1);
  return ShownValue{value, 0.5 * std::pow(10.0, exponent - decimals)};
}

// The arguments of every value of a state variable SHOW_VALUE wrote
// (" NP(FCC_A1#2)=..." gives "FCC_A1#2"), in order.
inline std::vector<std::string> shown_arguments(const std::string& text, const std::string& variable) {
  std::vector<std::string> found;
  const std::string key = " " + variable + "(";
  for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
    const std::size_t begin = at + key.size();
    const std::size_t end = text.find(")=", begin);
    if (end != std::string::npos) found.push_back(text.substr(begin, end - begin));
  }
  return found;
}

// The name a listing gives each phase it shows with a status line, with
// the number of its composition set where it has one ("FCC_A1#2"), as
// SHOW_VALUE names it, in the listing's order.
inline std::vector<std::string> listed_labels(const std::string& text) {
  std::vector<std::string> labels;
  for (std::size_t at = text.find(" Status "); at != std::string::npos;
       at = text.find(" Status ", at + 1)) {
    const std::size_t line = text.rfind('\n', at);
    const std::size_t first = text.find_first_not_of(' ', line == std::string::npos ? 0 : line + 1);
    labels.push_back(text.substr(first, text.find(' ', first) - first));
  }
  return labels;
}

// The same phases without the number of the composition set ("FCC_A1").
inline std::vector<std::string> listed_phases(const std::string& text) {
  std::vector<std::string> names = listed_labels(text);
  for (std::string& name : names) name = name.substr(0, name.find('#'));
  return names;
}

}  // namespace vn::testing
