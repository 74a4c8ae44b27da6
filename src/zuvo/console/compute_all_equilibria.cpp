// COMPUTE_ALL_EQUILIBRIA and LIST_ALL_EQUILIBRIA: from the current
// equilibrium to the last one of the block, each equilibrium calculated
// (or only listed) and shown as one line of a fixed-column table: number,
// label, iterations, weight, temperature, and its comment and fixed phases.
// After each calculation the functions are evaluated and the exported
// values handed to the assessment's optimising variables.
#include <algorithm>
#include <cmath>
#include <string>

#include "bridge/bridge.hpp"
#include "rez/data/data.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/packed_text.hpp"
#include "support/process_services.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/console/console_commands.hpp"
#include "zuvo/console/console_state.hpp"
#include "zuvo/console/outside_services.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/global/global.hpp"
#include "zuvo/global/global_minimiser.hpp"

namespace vn {

namespace {

constexpr std::size_t kTextWidth = 80;
constexpr std::size_t kFixedText = 45;
constexpr std::size_t kCommentBuffer = 400;
constexpr i64 kCommentRecordBelow = 100;

// The comment (up to its first "!") and the fixed phases of the
// equilibrium, one blank apart, cut at 80 characters. The comment is
// unpacked into a buffer of its own: the compiler's comment buffer may
// hold text still to be stored.
std::string text_column(i64 eq, Ws w, Ws g) {
  std::string text;
  const i64 record = w[eq + eqw::kComment];
  if (record > kCommentRecordBelow) {
    const i64 count = std::clamp<i64>(w[record], 0, static_cast<i64>(kCommentBuffer));
    const std::string comment = loadc(count, w.at(record + txtw::kText));
    const std::size_t mark = comment.find('!');
    if (mark != std::string::npos) text = comment.substr(0, mark);
  }
  const auto add = [&text](std::string_view item) {
    const i64 last = lens(text);
    text.resize(static_cast<std::size_t>(last));
    if (last > 0) text += ' ';
    text += item;
  };
  for (const i64 p : chain(w, w[eq + eqw::kPhases])) {
    // Fixed phases only: an entered phase with an amount (status 1) is not
    // fixed.
    if (w[p + zpw::kStatus] < kStatusFixed) continue;
    std::string name(24, ' ');
    gsphb(name, w[p + zpw::kPhase], g);
    if (error_pending()) {
      reserr();
      break;
    }
    std::string item(trim_blanks(name));
    const i64 set = w[p + zpw::kSet];
    if (set >= 2) item += concat({"#", std::string(1, static_cast<char>('0' + set % 10))});
    add(item);
  }
  if (text.size() > kTextWidth) text.resize(kTextWidth);
  return text;
}

std::string label_text(i64 eq, Ws w) {
  Rova3ConsoleState& st = rova3_console_state();
  const i64 p = w[eq + eqw::kPhases];
  if (p <= 0 || w[p + zpw::kLabel] == 0) return "    ";
  st.lab1 = loadc(4, w.at(p + zpw::kLabel));
  return st.lab1;
}

double temperature(Ws g) {
  double tp[2] = {};
  gettp(tp, g);
  return tp[0];
}

enum class Shown { unused, listed, alternate, calculated };

void write_line(Shown shown, i64 number, const std::string& label, i64 iterations, double weight,
                double t, const std::string& text) {
  std::string line = concat({fmt_i(number, 4), " ", fixed_width(label, 4)});
  bool fixed = false;
  switch (shown) {
    case Shown::unused:
      line += " < unused >  ";
      break;
    case Shown::listed:
      line += concat({" ***", "  ", fmt_f(weight, 5, 1), "  "});
      break;
    case Shown::alternate:
      line += concat({" *alt*", fmt_f(weight, 5, 1), "  "});
      fixed = true;
      break;
    case Shown::calculated:
      if (std::fabs(weight - 1.0) < 0.001) {
        line += concat({" ", fmt_i(iterations, 3), "   1.    "});
        fixed = true;
      } else {
        line += concat({" ", fmt_i(iterations, 3), "  ", fmt_f(weight, 5, 1), "  "});
      }
      break;
  }
  line += concat({fmt_f(t, 6, 1), std::string(6, ' ')});
  line += fixed ? fixed_width(text, kFixedText) : std::string(trim_blanks(text));
  unit_write_line(output_unit(),
                  fixed ? line : std::string(line.substr(0, static_cast<std::size_t>(lens(line)))));
}

// The calculation of the current equilibrium eq; true when it was done in
// the alternate mode.
bool calculate(Rova3Call& c, i64 eq) {
  Ws w = c.rova3;
  i64 count = 0;
  i64 apply = 0;
  qnewva(count, apply, 0.0, w, c.rez);
  if (error_pending()) return false;
  const bool alternate_bit = testb(eqw::kAlternateAlwaysBit, w.at(eq + eqw::kBits));
  if (qbalt.alternate_mode == 1 || alternate_bit) {
    i64 done = 1;
    double vals[10] = {};
    if (assessment_hooks.eqalt) {
      assessment_hooks.eqalt(eq, done, vals, w, c.rez);
    } else {
      done = 0;
    }
    if (done != 0) {
      qbalt.alternate_count += 1;
      return true;
    }
  } else {
    qbzchk(w, c.rez);
  }
  if (error_pending()) return false;
  if (testb(eqw::kGlobalAlwaysBit, w.at(eq + eqw::kBits))) {
    i64* status = w.at(r3h::kOptions);
    const bool global_off = testb(rova3_option::kGlobalOff, status);
    const i64 saved = roptim2.mode;
    if (global_off) {
      clrb(rova3_option::kGlobalOff, status);
      roptim2.mode = 0;
    }
    NewPhaseList newphl;
    qmjbsv1(0, 0, newphl.words(), w, c.rez);
    if (global_off) {
      setb(rova3_option::kGlobalOff, status);
      roptim2.mode = saved;
    }
  } else {
    i64 result = 0;
    qequil(0, result, w, c.rez);
  }
  return false;
}

CommandEnd all_equilibria(Rova3Call& c, bool compute) {
  Ws w = c.rova3;
  i64 eq = iqpreq(w);
  if (eq == 0) return CommandEnd::check;
  qbalt.alternate_count = 0;
  console_message(" Eq  Lab  Iter Weight Temp   Exp  Fix phases or comments");
  for (;;) {
    const double weight = loadr(eq + eqw::kWeight, w);
    const i64 number = w[eq + eqw::kNumber];
    const std::string text = text_column(eq, w, c.rez);
    const std::string label = label_text(eq, w);
    qtpini(eq, w, c.rez);
    if (error_pending()) return CommandEnd::check;
    if (weight == 0.0) {
      write_line(Shown::unused, number, label, 0, weight, temperature(c.rez), text);
    } else if (!compute) {
      write_line(Shown::listed, number, label, 0, weight, temperature(c.rez), text);
    } else {
      const bool alternate = calculate(c, eq);
      if (error_pending()) {
        // Reported once here; the equilibria after it are left alone.
        i64 code = 0;
        sg1err(code);
        reserr();
        return CommandEnd::loop;
      }
      if (rova3_option_set(w, rova3_option::kStabilityCheck)) {
        i64 unstable = 0;
        qbstbw(1, unstable, w, c.rez);
        if (error_pending()) {
          i64 code = 0;
          sg1err(code);
          reserr();
          return CommandEnd::loop;
        }
      }
      write_line(alternate ? Shown::alternate : Shown::calculated, number, label,
                 w[eq + eqw::kIterations], weight, temperature(c.rez), text);
      if (error_pending()) return CommandEnd::check;
      qaeval(w, c.rez);
      if (error_pending()) return CommandEnd::check;
      if (assessment_hooks.qexter) assessment_hooks.qexter(w, c.store);
      if (error_pending()) return CommandEnd::check;
    }
    if (kabort("QEDITM") == 1) return CommandEnd::loop;
    const i64 next = w[eq];
    if (next <= 0) {
      if (qbalt.alternate_count >= 1) {
        unit_write_line(output_unit(),
                        list_directed({" Number of alternate equilibria ", qbalt.alternate_count}));
      }
      return CommandEnd::check;
    }
    eq = next;
    w[r3h::kCurrent] = eq;
  }
}

}  // namespace

CommandEnd compute_all_equilibria(Rova3Call& c, i64& /*pos*/) { return all_equilibria(c, true); }

CommandEnd list_all_equilibria(Rova3Call& c, i64& /*pos*/) { return all_equilibria(c, false); }

}  // namespace vn
