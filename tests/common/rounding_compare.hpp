// Two printed texts compared as a reader compares them: the numbers token
// by token within the rounding a recalculation may move them by, every
// other token exactly. For outputs whose expected text is an earlier run of
// the engine itself (a README session, stored STEP/MAP lines, console
// output), never for values checked against an independent reference.
//
// A number's tolerance follows from the name it is printed after
// ("GM=-48456.949", "T=1000", "X(NI)=0.5"): Gibbs energies, enthalpies and
// chemical potentials (names from G, H or MU) 1e-3 J/mol, temperatures (T)
// 1e-4 K, everything else (fractions, amounts, unnamed columns) 1e-7
// absolute. "1." and "1" are the same number; runs of blanks count as one.
#pragma once

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace vn_test {

inline constexpr double kEnergyTolerance = 1e-3;
inline constexpr double kTemperatureTolerance = 1e-4;
inline constexpr double kAmountTolerance = 1e-7;

struct PrintedToken {
  bool number = false;
  double value = 0.0;
  std::string text;
};

namespace rounding_detail {

inline bool digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// Whether the character at p joins what follows it into a name ("FCC_A1",
// "X2", "#2", "A-1").
inline bool joins(std::string_view s, std::size_t p) {
  const auto c = static_cast<unsigned char>(s[p]);
  return std::isalnum(c) != 0 || c == '_' || c == '#' || c == ')' || c == '.';
}

// The length of the number that starts at `at` (sign, digits, a point, an
// exponent E/D with its sign), 0 when none does: digits or a sign right
// after a name's character belong to the name.
inline std::size_t number_at(std::string_view s, std::size_t at) {
  std::size_t i = at;
  const bool sign = s[i] == '+' || s[i] == '-';
  if (at > 0 && joins(s, at - 1)) return 0;
  if (!sign && at > 1 && (s[at - 1] == '+' || s[at - 1] == '-') && joins(s, at - 2)) return 0;
  if (sign) ++i;
  std::size_t digits = 0;
  while (i < s.size() && digit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && digit(s[i])) ++i, ++digits;
  }
  if (digits == 0) return 0;
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
    std::size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    if (j < s.size() && digit(s[j])) {
      while (j < s.size() && digit(s[j])) ++j;
      i = j;
    }
  }
  if (i < s.size() && (std::isalpha(static_cast<unsigned char>(s[i])) != 0 || s[i] == '_'))
    return 0;
  return i - at;
}

inline double value_of(std::string text) {
  std::replace(text.begin(), text.end(), 'D', 'E');
  std::replace(text.begin(), text.end(), 'd', 'e');
  return std::strtod(text.c_str(), nullptr);
}

}  // namespace rounding_detail

// The text as words and numbers; blanks separate and are dropped.
inline std::vector<PrintedToken> printed_tokens(std::string_view s) {
  std::vector<PrintedToken> out;
  std::string word;
  const auto end_word = [&] {
    if (!word.empty()) out.push_back({false, 0.0, word});
    word.clear();
  };
  for (std::size_t i = 0; i < s.size();) {
    if (std::isspace(static_cast<unsigned char>(s[i])) != 0) {
      end_word();
      ++i;
      continue;
    }
    const std::size_t n = rounding_detail::number_at(s, i);
    if (n == 0) {
      word += s[i++];
      continue;
    }
    end_word();
    const std::string text(s.substr(i, n));
    out.push_back({true, rounding_detail::value_of(text), text});
    i += n;
  }
  end_word();
  return out;
}

// The tolerance of a number printed after the word `before` (empty: none).
inline double tolerance_after(std::string_view before) {
  std::string name;
  for (const char c : before) {
    if (std::isalpha(static_cast<unsigned char>(c)) == 0) {
      if (!name.empty()) break;
      continue;
    }
    name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  const bool named = !before.empty() && (before.back() == '=' || before.back() == ':');
  if (!named || name.empty()) return kAmountTolerance;
  if (name == "T") return kTemperatureTolerance;
  if (name[0] == 'G' || name[0] == 'H' || name.rfind("MU", 0) == 0) return kEnergyTolerance;
  return kAmountTolerance;
}

// The name a number at place k of tokens is printed after: the word
// before it ("GM=", "MU(NI)="), with the word before that when it is a bare
// "=" or ":" ("GM = -48456.95"); empty when a number stands before it.
inline std::string label_before(const std::vector<PrintedToken>& tokens, std::size_t k) {
  if (k == 0 || tokens[k - 1].number) return {};
  const std::string& word = tokens[k - 1].text;
  if ((word == "=" || word == ":") && k >= 2 && !tokens[k - 2].number) {
    return tokens[k - 2].text + word;
  }
  return word;
}

// Whether the printed token y reads as x, the expected one, printed after
// the name `label`.
inline bool same_token(const PrintedToken& x, const PrintedToken& y, std::string_view label) {
  if (x.number != y.number) return false;
  if (!x.number) return x.text == y.text;
  return std::abs(x.value - y.value) <= tolerance_after(label);
}

// Empty when `actual` reads as `expected` within rounding; otherwise what
// differs first.
inline std::string rounding_difference(std::string_view expected, std::string_view actual) {
  const std::vector<PrintedToken> e = printed_tokens(expected);
  const std::vector<PrintedToken> a = printed_tokens(actual);
  for (std::size_t k = 0; k < std::min(e.size(), a.size()); ++k) {
    if (!same_token(e[k], a[k], label_before(e, k))) {
      return "token " + std::to_string(k + 1) + ": expected '" + e[k].text + "', got '" +
             a[k].text + "'";
    }
  }
  if (e.size() != a.size()) {
    return "expected " + std::to_string(e.size()) + " tokens, got " + std::to_string(a.size());
  }
  return {};
}

inline bool same_within_rounding(std::string_view expected, std::string_view actual) {
  return rounding_difference(expected, actual).empty();
}

// The number of lines of `text` that hold `expected` within rounding: as
// many tokens as `expected` has, from one of the line's tokens on; the
// first expected word may end a longer word ("GM=" in "(A)GM=").
inline std::size_t lines_holding(std::string_view text, std::string_view expected) {
  const std::vector<PrintedToken> e = printed_tokens(expected);
  std::size_t count = 0;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t stop = text.find('\n', start);
    if (stop == std::string_view::npos) stop = text.size();
    const std::vector<PrintedToken> line = printed_tokens(text.substr(start, stop - start));
    start = stop + 1;
    for (std::size_t k = 0; k + e.size() <= line.size() && !e.empty(); ++k) {
      bool same = true;
      for (std::size_t j = 0; j < e.size() && same; ++j) {
        PrintedToken y = line[k + j];
        const std::size_t n = e[0].text.size();
        if (j == 0 && !e[0].number && !y.number && y.text.size() > n &&
            y.text.compare(y.text.size() - n, n, e[0].text) == 0) {
          y.text = e[0].text;
        }
        same = same_token(e[j], y, label_before(e, j));
      }
      if (same) {
        ++count;
        break;
      }
    }
  }
  return count;
}

inline bool holds_within_rounding(std::string_view text, std::string_view expected) {
  return lines_holding(text, expected) > 0;
}

}  // namespace vn_test
