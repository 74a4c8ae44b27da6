#include "zuvo/equilibrium/condition_lists.hpp"

#include <algorithm>

#include "bridge/bridge.hpp"
#include "zuvo/equilibrium/run_mode_entries.hpp"
#include "support/record_chain.hpp"
#include "zuvo/equilibrium/outside_services.hpp"
#include "support/error_state.hpp"
#include "support/file_questions.hpp"
#include "support/files.hpp"
#include "support/help.hpp"
#include "support/questions.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/text_output.hpp"
#include "support/units.hpp"
#include "zuvo/equilibrium/conditions.hpp"
#include "zuvo/equilibrium/degrees_of_freedom.hpp"
#include "zuvo/equilibrium/equilibrium_records.hpp"
#include "zuvo/equilibrium/rova3_layout.hpp"
#include "zuvo/equilibrium/rova3_setup.hpp"
#include "zuvo/equilibrium/scheil_mode.hpp"
#include "zuvo/equilibrium/state_variable_values.hpp"
#include "zuvo/equilibrium/status_listings.hpp"
#include "zuvo/equilibrium/text_writers.hpp"

namespace vn {

namespace {

// Length of the work text of the conditions.
constexpr std::size_t kWorkLength = 25'000;
// Length of the part of the conditions text that Scheil mode rewrites.
constexpr std::size_t kScheilLength = 2'500;
constexpr i64 kScheilNameLength = 5;
// Length of the current conditions text compared by qccond.
constexpr std::size_t kCompareLength = 512;

// The active conditions, each followed by ",@", the last "," turned into a
// blank; pos ends behind the text (1 when there is none). False when the
// equilibrium or a condition cannot be written.
bool conditions_text(std::string& text, i64& pos, Ws w, Ws g) {
  const i64 eq = iqpreq(w);
  if (eq == 0) return false;
  text.assign(kWorkLength, ' ');
  pos = 1;
  for (const i64 r : chain(w, w[eq + eqw::kConditions])) {
    if (w[r + cnw::kStatus] == 0) continue;
    qwcond(1, pos, text, r, w, g);
    if (error_pending()) return false;
    write_at_most(text, pos, ",@");
  }
  if (pos > 2) text[static_cast<std::size_t>(pos - 3)] = ' ';
  return true;
}

// "DEGREES OF FREEDOM " and the count; an error of the count is cleared.
std::string degrees_of_freedom_text(Ws w) {
  const i64 dof = iqfri(w);
  if (error_pending()) reserr();
  std::string text(40, ' ');
  i64 pos = 1;
  write_at_most(text, pos, "DEGREES OF FREEDOM ");
  if (dof < 0) write_at_most(text, pos, "-");
  qintew(dof < 0 ? -dof : dof, text, pos);
  return std::string(trim_blanks(text));
}

// The separator line writer on a text that ends at pos - 1.
void write_broken(i64 unit, std::string_view text) {
  if (text.empty()) return;
  std::string copy(text);
  bwrice(unit, 0, 3, 79, '@', copy);
}

// In Scheil mode: conditions whose value text begins with "W" get the
// current value of their variable.
void scheil_values(std::string& text, i64& pos, Ws w, Ws g) {
  std::string rest = text.substr(0, kScheilLength);
  std::string rewritten;
  bool any = false;
  for (std::size_t k = rest.find("=W"); k != std::string::npos; k = rest.find("=W")) {
    std::string aside = rest.substr(k + 1);
    rest.resize(k + 1);
    // The variable is the last item before the "=".
    const std::size_t mark = rest.rfind('@');
    const std::size_t from = mark == std::string::npos ? 0 : mark + 1;
    const std::string name =
        rest.substr(from, std::min<std::size_t>(k - from, static_cast<std::size_t>(kScheilNameLength)));
    double value = 0.0;
    qgval(name, value, w, g);
    std::string number(24, ' ');
    i64 at = 1;
    qrealw(0, value, 6, number, at);
    rest += trim_blanks(number);
    rewritten += rest;
    any = true;
    const std::size_t comma = aside.find(',');
    rest = comma == std::string::npos ? std::string() : aside.substr(comma);
  }
  if (!any) return;
  rewritten += rest;
  const std::string_view kept = trim_blanks(rewritten);
  text.assign(kWorkLength, ' ');
  text.replace(0, std::min(kept.size(), kWorkLength), kept.substr(0, kWorkLength));
  pos = static_cast<i64>(kept.size()) + 1;
}

void conditions_in_one_text(std::string& text, bool caption, Ws w, Ws g) {
  std::string work;
  i64 pos = 1;
  if (!conditions_text(work, pos, w, g)) return;
  if (caption && (cscheil.scheil_on & 1) != 0) scheil_values(work, pos, w, g);
  std::fill(text.begin(), text.end(), ' ');
  i64 at = 1;
  if (pos > 2) write_at_most(text, at, std::string_view(work).substr(0, static_cast<std::size_t>(pos - 2)));
  std::string fixed(kWorkLength, ' ');
  if (caption) {
    qzqsts(4, fixed, w, g);
  } else {
    qzpsts(4, fixed, w, g);
  }
  if (error_pending()) return;
  const i64 length = lens(fixed);
  if (length > 0 && pos > 1) {
    at = pos - 1;
    write_at_most(text, at, "@");
    write_at_most(text, at, std::string_view(fixed).substr(0, static_cast<std::size_t>(length)));
  }
  at = length + pos + 1;
  write_at_most(text, at, "@");
  write_at_most(text, at, degrees_of_freedom_text(w));
}

// The parts of two conditions texts compared by their names (up to each
// "="); true when they name the same conditions.
bool same_condition_names(std::string_view a, std::string_view b) {
  std::size_t i = 0;
  std::size_t j = 0;
  const auto fixed_part = [](std::string_view s, std::size_t at) {
    const std::size_t first = s.find_first_not_of(' ', at);
    return first != std::string_view::npos && s.substr(first).starts_with("FIXED PHASES:");
  };
  for (;;) {
    if (fixed_part(a, i) && fixed_part(b, j)) return true;
    const std::size_t ea = a.find('=', i);
    const std::size_t eb = b.find('=', j);
    if (ea == std::string_view::npos || eb == std::string_view::npos) {
      return ea == std::string_view::npos && eb == std::string_view::npos;
    }
    if (a.substr(i, ea - i + 1) != b.substr(j, eb - j + 1)) return false;
    const std::size_t ma = a.find('@', ea);
    const std::size_t mb = b.find('@', eb);
    i = ma == std::string_view::npos ? a.size() : ma + 1;
    j = mb == std::string_view::npos ? b.size() : mb + 1;
  }
}

}  // namespace

void qwacnd(i64 unit, Ws w, Ws g) {
  std::string work;
  i64 pos = 1;
  if (!conditions_text(work, pos, w, g)) return;
  write_broken(unit, std::string_view(work).substr(0, static_cast<std::size_t>(pos - 1)));
  qwpsts(4, unit, w, g);
  write_broken(unit, degrees_of_freedom_text(w));
}

void qsacnd(std::string& text, Ws w, Ws g) { conditions_in_one_text(text, false, w, g); }

void qsbcnd(std::string& text, Ws w, Ws g) { conditions_in_one_text(text, true, w, g); }

void qccond(std::string_view saved, i64& result, Ws w, Ws g) {
  result = 2;
  std::string current(kCompareLength, ' ');
  qsacnd(current, w, g);
  if (error_pending()) return;
  if (same_condition_names(trim_blanks(saved), trim_blanks(current))) return;
  const i64 out = output_unit();
  unit_write_line(out, "");
  unit_write_line(out, concat({" WARNING: The conditions saved on your file are", " different from those"}));
  unit_write_line(out, concat({" set for this STEP or MAP command.", " You may have strange diagrams"}));
  unit_write_line(out, concat({" when plotting unless", " you save the current conditions on a file."}));
  unit_write_line(out, " NOTE: Saving will overwrite any previous results on the file.");
  // Both questions are always asked at the prompt.
  std::string line(80, ' ');
  i64 pos = static_cast<i64>(line.size());
  std::string answer(8, ' ');
  gparcd("Do you want to save on a file? ", line, pos, 1, answer, "Y", nohelp);
  if (error_pending() || (answer[0] != 'Y' && answer[0] != 'y')) return;
  line.assign(80, ' ');
  pos = static_cast<i64>(line.size());
  std::string name(sstfil.current.size(), ' ');
  gparwd("Save file: ", line, pos, 1, name, trim_blanks(sstfil.default_name), sstfil.extension, 0,
         filhlp);
  if (error_pending()) return;
  fxdflt(name, sstfil.extension);
  if (lens(name) > 0) vngffn(name);
  copy_to_width(sstfil.current, name);
  copy_to_width(sstfil.default_name, name);
  result = 0;
}

}  // namespace vn
