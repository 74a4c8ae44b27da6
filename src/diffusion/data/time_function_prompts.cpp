// The prompt that reads a piecewise function of time or temperature, or a
// region's matrix function, from the console or a command line and stores
// it as a chain of range records. One body serves every entry; the entry
// fixes the kind stored, the limits asked and the expression's variables.
#include <array>
#include <string>
#include <vector>

#include "diffusion/data/diffusion_data_lookup.hpp"
#include "diffusion/data/diffusion_records.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/time_functions.hpp"
#include "rez/data/phase_queries.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/expressions.hpp"
#include "support/fortran_format.hpp"
#include "support/help.hpp"
#include "support/packed_text.hpp"
#include "support/questions.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

enum class Limits { temperature, time, matrix };

struct Entry {
  i64 kind;  // range kind stored; unused for the matrix function
  Limits limits;
  std::vector<std::string> names;
};

// Room for one expression typed over several lines.
constexpr std::size_t kExpressionWidth = 2000;
// The matrix function's variable tables: two names a phase record.
constexpr i64 kMatrixPhases = 8;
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

// The variables of the matrix function of region lrg: per phase record in
// chain order L<index>L<set> and V<index>V<set> inside, L(name#set) and
// V(name#set) in the prompt; blank for a diffusion-none phase. False with
// the error set when the region holds more phase records than the tables.
bool matrix_variables(i64 lrg, Ws iw, Ws rez, std::vector<std::string>& names,
                      std::vector<std::string>& shown) {
  names.clear();
  shown.clear();
  for (const i64 lap : chain<DiffusionRecord>(iw, RegionView(iw, lrg)[regrec::kFirstPhase])) {
    if (static_cast<i64>(names.size()) >= 2 * kMatrixPhases) {
      st2err(1234, "DPRMP4", "TOO MANY PHASES IN REGION");
      return false;
    }
    const i64 iph = PhaseView(iw, lap)[phrec::kPhase];
    const i64 set = PhaseView(iw, lap)[phrec::kSet];
    const bool none = igpmod(iph, rez) == 3;
    reserr();
    if (none) {
      names.insert(names.end(), 2, std::string(" "));
      shown.insert(shown.end(), 2, std::string(" "));
      continue;
    }
    std::string pname(24, ' ');
    gsphb(pname, iph, rez);
    reserr();
    const std::string index = std::to_string(iph);
    const std::string digit = std::to_string(set);
    const std::string inner = std::string(trim_blanks(pname)) + "#" + digit;
    names.push_back("L" + index + "L" + digit);
    names.push_back("V" + index + "V" + digit);
    shown.push_back("L(" + inner + ")");
    shown.push_back("V(" + inner + ")");
  }
  return true;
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

void prompt_body(const Entry& entry, std::string_view name, std::string& line, i64& pos, i64 link,
                 i64 lrg, Ws iw, Ws rez) {
  reserr();
  std::vector<std::string> names = entry.names;
  std::vector<std::string> shown = entry.names;
  const bool matrix = entry.limits == Limits::matrix;
  if (matrix) {
    if (lrg <= 0) {
      st1err(1234, "DPRMP4", "NO REGION");
      return;
    }
    ddlrrv(RegionView(iw, lrg)[regrec::kMatrixFunction], iw);
    if (!matrix_variables(lrg, iw, rez, names, shown)) return;
    link = lrg + regrec::kMatrixFunction;
  }

  double low = 0.0;
  switch (entry.limits) {
    case Limits::temperature:
      gparrd("LOW TEMPERATURE LIMIT", line, pos, low, 298.15, filhlp);
      break;
    case Limits::time:
      gparrd("LOW TIME LIMIT", line, pos, low, 0.0, filhlp);
      break;
    case Limits::matrix:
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
      case Limits::temperature:
        gparrd("HIGH TEMPERATURE LIMIT", line, pos, high, 6000.0, filhlp);
        break;
      case Limits::matrix:
        gparrd("HIGH V_MATRIX LIMIT", line, pos, high, 1.0, filhlp);
        break;
      case Limits::time:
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

const Entry& entry_of(i64 kind) {
  static const std::array<Entry, 6> entries = {
      Entry{0, Limits::temperature, {"T", "P", "TIME"}},
      Entry{1, Limits::time, {"T", "P", "TIME"}},
      Entry{2, Limits::time, {"TIME"}},
      Entry{4, Limits::time, {"H0", "TIME"}},
      Entry{5, Limits::time, {"TIME", "X"}},
      Entry{0, Limits::matrix, {}},
  };
  switch (kind) {
    case 0:
      return entries[0];
    case 1:
      return entries[1];
    case 2:
      return entries[2];
    case 4:
      return entries[3];
    case 5:
      return entries[4];
    default:
      return entries[5];
  }
}

}  // namespace

void dprmpt(std::string_view name, std::string& line, i64& pos, i64 link, Ws iw, Ws /*rez*/) {
  prompt_body(entry_of(0), name, line, pos, link, 0, iw, iw);
}

void dprmp1(std::string_view name, std::string& line, i64 pos, i64 link, Ws iw) {
  prompt_body(entry_of(0), name, line, pos, link, 0, iw, iw);
}

void dprmp2(std::string_view name, std::string& line, i64& pos, i64 link, Ws iw) {
  prompt_body(entry_of(1), name, line, pos, link, 0, iw, iw);
}

void dprmp3(std::string_view name, std::string& line, i64& pos, i64 link, Ws iw) {
  prompt_body(entry_of(2), name, line, pos, link, 0, iw, iw);
}

void dprmp5(std::string_view name, std::string& line, i64& pos, i64 link, Ws iw) {
  prompt_body(entry_of(4), name, line, pos, link, 0, iw, iw);
}

void dprmp6(std::string_view name, std::string& line, i64& pos, i64 link, Ws iw) {
  prompt_body(entry_of(5), name, line, pos, link, 0, iw, iw);
}

void dprmp4(std::string_view name, std::string& line, i64& pos, i64 lrg, i64 link, Ws iw, Ws rez) {
  prompt_body(entry_of(-1), name, line, pos, link, lrg, iw, rez);
}

}  // namespace vn
