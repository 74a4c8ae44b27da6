#include "database/function_ranges.hpp"

#include <string>
#include <vector>

#include "database/sized_records.hpp"
#include "rez/data/phase_queries.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/expressions.hpp"
#include "support/fortran_format.hpp"
#include "support/help.hpp"
#include "support/questions.hpp"
#include "support/text.hpp"
#include "support/units.hpp"

namespace vn {

namespace {

// Room for one expression typed over several lines.
constexpr std::size_t kExpressionWidth = 2000;
// The prompt warns at this range that it is the last it takes.
constexpr i64 kLastRange = 15;

// True when the text before its ";" is an abbreviation of "SERIES" that is
// not also one of "SEH", the other command word of the matrix function.
bool is_series(std::string_view text) {
  std::string word(trim_blanks(text.substr(0, text.find(';'))));
  word = to_upper(word);
  if (word.empty() || word.size() > 6) return false;
  const std::string_view series = "SERIES";
  const std::string_view seh = "SEH";
  return series.starts_with(word) && !seh.starts_with(word);
}

// Releases a tree that is not stored, keeping the error that ends the
// prompt.
void release_tree(i64& root, Ws iw) {
  if (root <= 0) return;
  KeepPendingError keep;
  delfun(root, iw);
}

// True when the last character that the failed number question read (at
// pos, where it leaves the position) is "*".
bool star_read(const std::string& line, i64 pos) {
  return pos >= 1 && pos <= static_cast<i64>(line.size()) &&
         line[static_cast<std::size_t>(pos - 1)] == '*';
}

}  // namespace

void read_function_ranges(const RangePrompt& entry, std::string_view name,
                          std::vector<std::string> names, std::vector<std::string> shown,
                          std::string& line, i64& pos, i64 link, Ws iw, Ws rez) {
  const bool matrix = entry.limits == RangeLimits::matrix;
  double low = 0.0;
  switch (entry.limits) {
    case RangeLimits::temperature:
      gparrd("LOW TEMPERATURE LIMIT", line, pos, low, 298.15, filhlp);
      break;
    case RangeLimits::time:
      gparrd("LOW TIME LIMIT", line, pos, low, 0.0, filhlp);
      break;
    case RangeLimits::matrix:
      gparrd("LOW V_MATRIX LIMIT", line, pos, low, 0.0, filhlp);
      break;
  }
  if (error_pending()) return;

  const std::string_view fname = matrix ? std::string_view("f") : name;
  for (i64 n = 1;; ++n) {
    if (n == kLastRange) write_list(output_unit(), {"LAST RANGE!"});
    std::string prompt(80 + 40 * shown.size(), ' ');
    i64 ppos = 1;
    putprp(trim_blanks(fname), static_cast<i64>(shown.size()), shown, prompt, ppos);
    prompt = std::string(trim_blanks(prompt)) + " ";
    std::string text(kExpressionWidth, ' ');
    gzrfun(prompt, line, pos, text, filhlp);
    if (error_pending()) return;

    bool series = false;
    i64 root = 0;
    if (matrix && is_series(text)) {
      series = true;
    } else {
      if (matrix) {
        dchfun(text, rez);
        if (error_pending()) return;
      }
      std::vector<i64> addresses(names.size(), 0);
      i64 p = 1;
      i64 used = 0;
      putfun(text, p, static_cast<i64>(names.size()), names, addresses, root, used, iw);
      if (error_pending()) return;
    }

    double high = 0.0;
    switch (entry.limits) {
      case RangeLimits::temperature:
        gparrd("HIGH TEMPERATURE LIMIT", line, pos, high, 6000.0, filhlp);
        break;
      case RangeLimits::matrix:
        gparrd("HIGH V_MATRIX LIMIT", line, pos, high, 1.0, filhlp);
        break;
      case RangeLimits::time:
        gparr("HIGH TIME LIMIT /*/:", line, pos, high, kMissingReal, filhlp);
        if (error_pending() && star_read(line, pos)) {
          reserr();
          high = 1.0 / allbl3.tiny;
        }
        break;
    }
    if (error_pending()) {
      // This range is not stored: its tree goes with it.
      release_tree(root, iw);
      return;
    }

    i64 r = 0;
    dtake(r, rangerec::kWords, iw);
    if (r <= 0) {
      release_tree(root, iw);
      return;
    }
    iw[link] = r;
    link = r + 1;
    RangeView(iw, r)[rangerec::kLow] = low;
    RangeView(iw, r)[rangerec::kHigh] = high;
    if (matrix) {
      RangeView(iw, r)[rangerec::kKind] = series ? 1 : 0;
    } else {
      RangeView(iw, r)[rangerec::kKind] = entry.kind;
    }
    RangeView(iw, r)[rangerec::kTree] = root;
    low = high;

    std::string answer(8, ' ');
    gparcd("ANY MORE RANGES", line, pos, 1, answer, "N", filhlp);
    if (error_pending()) return;
    if (!yeschk(answer)) return;
  }
}

void dprmp1(std::string_view function, std::string& text, i64 pos, i64 target, Ws w) {
  reserr();
  static const RangePrompt temperature{0, RangeLimits::temperature, {"T", "P", "TIME"}};
  read_function_ranges(temperature, function, temperature.names, temperature.names, text, pos,
                       target, w, w);
}

void dchfun(std::string& text, Ws rez) {
  const std::string in = to_upper(text);
  std::string out;
  out.reserve(in.size());
  for (std::size_t k = 0; k < in.size(); ++k) {
    const char c = in[k];
    const bool reference = c == '(' && !out.empty() && (out.back() == 'L' || out.back() == 'V');
    const std::size_t close = reference ? in.find(')', k + 1) : std::string::npos;
    if (close == std::string::npos) {
      out += c;
      continue;
    }
    // Between the parentheses: the phase name, "#" and one set digit.
    const std::string_view inner = std::string_view(in).substr(k + 1, close - k - 1);
    const std::string_view name = inner.size() >= 2 ? inner.substr(0, inner.size() - 2) : "";
    i64 phase = 0;
    gspha(trim_blanks(name), phase, rez);
    if (error_pending()) return;
    const char letter = out.back();
    out += std::to_string(phase);
    out += letter;
    out += inner.empty() ? ' ' : inner.back();
    k = close;
  }
  // A fixed-length text keeps its length; the rewritten one is padded.
  if (out.size() < text.size()) out.resize(text.size(), ' ');
  text = out;
}

}  // namespace vn
