#include "support/calculator.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "support/command_matching.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/help.hpp"
#include "support/line_editor.hpp"
#include "support/number_reading.hpp"
#include "support/process_services.hpp"
#include "support/questions.hpp"
#include "support/text.hpp"
#include "support/units.hpp"

namespace vn {

HpcalcBlock hpcalc_state;

namespace {

constexpr i64 kOperations = 40;
// HELP lists the operations up to here.
constexpr i64 kListedOperations = 24;
constexpr std::size_t kOperationWidth = 10;
constexpr std::size_t kLineWidth = 80;
// Steps one _RUN may execute: a program that loops without end stops here.
constexpr i64 kMaxExecutedSteps = 10'000'000;

enum Op : i64 {
  kBack = 1, kHelp, kShowStack, kExp, kLn, kLog, kSin, kCos, kTan, kAsin, kAcos, kAtan,
  kSqrt, kRotStack, kSwitchXy, kPower2, kClx, kClstack, kStoReg, kRclReg, kClearReg,
  kChsign, kDisplayReg, kBlank24, kStop, kGoto, kIf, kProgram, kEnterPush, kList,
  kEraseProgram, kStep, kEdit, kStepBack, kNoop, kTrace, kEnd, kRun
};

const std::string* operation_table() {
  static const std::array<std::string, kOperations> table = [] {
    const char* names[kOperations] = {
        "BACK",      "HELP",       "SHOW_STACK", "EXP",      "LN",        "LOG",
        "SIN",       "COS",        "TAN",        "[ASIN",    "[ACOS",     "[ATAN",
        "SQRT",      "ROT_STACK",  "SWITCH_XY",  "POWER_2",  "CLX",       "CLSTACK",
        "STO_REG",   "RCL_REG",    "CLEAR_REG",  "CHSIGN",   "DISPLAYREG", "",
        "_STOP",     "_GOTO",      "_IF",        "_PROGRAM", "ENTER_PUSH", "_LIST",
        "_ERASE_PRO", "_STEP",     "_EDIT",      "_BACK",    "_NOOP",     "_TRACE",
        "_END",      "_RUN",       "",           ""};
    std::array<std::string, kOperations> t;
    for (std::size_t i = 0; i < t.size(); ++i) t[i] = fixed_width(names[i], kOperationWidth);
    return t;
  }();
  return table.data();
}

// The state of one call: program entry, running, tracing and the steps
// recorded in this call.
struct Session {
  i64 count = 0;     // recorded steps
  i64 next = 0;      // the step a running program executes next
  i64 current = 0;   // the step being executed
  i64 executed = 0;  // steps executed by the current _RUN
  bool entry = false;
  bool running = false;
  bool trace = false;
};

// What an item's handling asks of the loop.
enum class Outcome {
  done,      // carried out; recorded in program entry
  unrecorded,  // carried out; never recorded
  problem,   // answered by a message: not recorded, a running program stops
  back       // leave the calculator
};

HpcalcBlock& hp() { return hpcalc_state; }

std::string real_field(double v) { return fmt_e(v, 15, 7, 1); }

std::string number_text(i64 n) { return fmt_i(n, 0); }

void push(double v) {
  HpcalcBlock& s = hp();
  s.t = s.z;
  s.z = s.y;
  s.y = s.x;
  s.x = v;
}

// After a two-operand operation: Y takes Z, Z takes T, T keeps its value.
void drop() {
  HpcalcBlock& s = hp();
  s.y = s.z;
  s.z = s.t;
}

bool is_blank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

std::string stripped(std::string_view s) {
  const std::size_t first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(trim_blanks(s.substr(first)));
}

// True when the console's input has ended; an ended input reads as "EXIT"
// again and again, which the calculator would otherwise answer forever.
bool input_has_ended() {
  std::FILE* fp = unit_stream(sgteio.input());
  return fp == nullptr || std::feof(fp) != 0;
}

// The operations whose names begin with "[" are not words for the command
// matcher; an item beginning with "[" is compared with them as it stands.
i64 match_bracketed(std::string_view item) {
  const std::string* table = operation_table();
  i64 first = 0;
  for (i64 j = 1; j <= kOperations; ++j) {
    const std::string_view entry = table[j - 1];
    if (entry.empty() || entry[0] != '[') continue;
    bool exact = false;
    if (!labbr(item, entry, exact)) continue;
    if (exact) return j;
    if (first != 0) return -first;
    first = j;
  }
  return first;
}

class Calculator {
 public:
  Calculator(std::string& line, i64& pos) : line_(line), pos_(pos) {}

  void run() {
    output_line("REVERSE POLISH CALCULATOR");
    for (;;) {
      std::string item;
      if (!pending_.empty()) {
        item = std::move(pending_);
        pending_.clear();
      } else if (s_.running) {
        if (!next_step(item)) continue;
      } else {
        if (!s_.entry) output_line(real_field(hp().x));
        std::string answer(kLineWidth, ' ');
        gparc(s_.entry ? "HPP>" : "HPC>", line_, pos_, 1, answer, " ", hphlp);
        if (error_pending()) {
          reserr();
          return;
        }
        item = to_upper(answer);
        if (stripped(item) == "EXIT" && input_has_ended()) return;
      }
      item = stripped(to_upper(item));
      if (item.empty()) continue;

      const bool recording = s_.entry;
      std::string recorded = item;
      const Outcome o = carry_out(item, recorded);
      if (o == Outcome::back) return;
      if (o == Outcome::problem) {
        s_.running = false;
      } else if (o == Outcome::done && recording && s_.entry) {
        record(recorded);
      }
    }
  }

 private:
  // The next program step into item; false when running has stopped (the
  // message is written) or the step is blank.
  bool next_step(std::string& item) {
    if (s_.next < 1 || s_.next > kCalculatorSteps) {
      output_line("ILLEGAL STEP");
      s_.running = false;
      return false;
    }
    if (++s_.executed > kMaxExecutedSteps || kabort() == 1) {
      output_line("PROGRAM STOP AT " + number_text(s_.next));
      reset_cancellation();
      s_.running = false;
      return false;
    }
    s_.current = s_.next++;
    item = s_.current <= s_.count ? hp().step(s_.current) : std::string();
    if (is_blank(item)) return false;
    if (s_.trace) {
      write_formatted(output_unit(), "(I4,1PE15.7,2X,A)",
                      {s_.current, hp().x, std::string(trim_blanks(item))});
    }
    return true;
  }

  void record(std::string_view text) {
    if (s_.count >= kCalculatorSteps) {
      output_line("TOO MANY PROGRAM STEPS, MAXIMUM IS " + number_text(kCalculatorSteps));
      return;
    }
    ++s_.count;
    hp().step(s_.count) = fixed_width(text, kCalculatorStepWidth);
    output_line(" STEP" + fmt_i(s_.count, 4) + ": " + std::string(trim_blanks(hp().step(s_.count))));
  }

  // Carries out one item. `recorded` is the text to record in program entry
  // (the item, completed by the operation's argument).
  Outcome carry_out(const std::string& item, std::string& recorded) {
    HpcalcBlock& s = hp();
    if (item.size() == 1 && std::string_view("+-*/^").find(item[0]) != std::string_view::npos) {
      switch (item[0]) {
        case '+': s.x = s.x + s.y; break;
        case '-': s.x = s.y - s.x; break;
        case '*': s.x = s.x * s.y; break;
        case '/': s.x = s.y / s.x; break;
        default: s.x = std::pow(s.y, s.x); break;
      }
      drop();
      return Outcome::done;
    }

    i64 p = 1;
    double value = 0.0;
    getrel(item, p, value);
    if (!error_pending()) {
      push(value);
      // Text right after the number is the next item ("2+").
      if (p <= static_cast<i64>(item.size())) {
        pending_ = item.substr(static_cast<std::size_t>(p - 1));
        recorded = item.substr(0, static_cast<std::size_t>(p - 1));
      }
      return Outcome::done;
    }
    reserr();

    i64 last = 0;
    i64 code = ncomp2(item, operation_table(), kOperations, last);
    if (code < 1 && item[0] == '[') {
      code = match_bracketed(item);
      last = static_cast<i64>(item.size()) + 1;
    }
    if (code == 0 || code < -kOperations) {
      output_line("NO SUCH OPCODE");
      return Outcome::problem;
    }
    if (code < 0) {
      output_line("AMBIGUOUS OPCODE");
      return Outcome::problem;
    }
    // What follows the command word in a program step (its argument).
    const std::string_view argument =
        last <= static_cast<i64>(item.size())
            ? std::string_view(item).substr(static_cast<std::size_t>(std::max<i64>(last, 1) - 1))
            : std::string_view();

    switch (code) {
      case kBack: return Outcome::back;
      case kHelp: nghelp(line_, pos_, operation_table(), kListedOperations); return Outcome::unrecorded;
      case kShowStack:
        output_line(real_field(s.x) + real_field(s.y) + real_field(s.z) + real_field(s.t));
        return Outcome::done;
      case kDisplayReg:
        output_line(real_field(s.r(0)) + real_field(s.r(1)) + real_field(s.r(2)) + real_field(s.r(3)) +
            real_field(s.r(4)));
        output_line(real_field(s.r(5)) + real_field(s.r(6)) + real_field(s.r(7)) + real_field(s.r(8)) +
            real_field(s.r(9)));
        output_line("");
        return Outcome::done;
      case kExp: s.x = std::exp(s.x); return Outcome::done;
      case kLn: s.x = std::log(s.x); return Outcome::done;
      case kLog: s.x = std::log10(s.x); return Outcome::done;
      case kSin: s.x = std::sin(s.x); return Outcome::done;
      case kCos: s.x = std::cos(s.x); return Outcome::done;
      case kTan: s.x = std::tan(s.x); return Outcome::done;
      case kSqrt: s.x = std::sqrt(s.x); return Outcome::done;
      case kPower2: s.x = s.x * s.x; return Outcome::done;
      case kChsign: s.x = -s.x; return Outcome::done;
      case kClx: s.x = 0.0; return Outcome::done;
      case kAsin:
      case kAcos:
      case kAtan:
      case kStep:
      case kStepBack: output_line("NOT IMPLEMENTED"); return Outcome::problem;
      case kRotStack: {
        const double t = s.t;
        s.t = s.z;
        s.z = s.y;
        s.y = s.x;
        s.x = t;
        return Outcome::done;
      }
      case kSwitchXy: std::swap(s.x, s.y); return Outcome::done;
      case kEnterPush:
        s.t = s.z;
        s.z = s.y;
        s.y = s.x;
        return Outcome::done;
      case kClstack: s.x = s.y = s.z = s.t = 0.0; return Outcome::done;
      case kClearReg: s.reg.fill(0.0); return Outcome::done;
      case kStoReg:
      case kRclReg: return registers(code, item, argument, recorded);
      case kNoop: return Outcome::done;
      case kTrace: s_.trace = !s_.trace; return Outcome::done;
      case kStop:
      case kEnd: return stop(code);
      case kGoto: return go_to(item, argument, recorded);
      case kIf: return condition(item, argument, recorded);
      case kProgram:
        if (s_.entry) {
          output_line("ALREDAY SET");
          return Outcome::unrecorded;
        }
        s_.entry = true;
        s_.running = false;
        s_.count = 0;
        return Outcome::unrecorded;
      case kList:
        for (i64 k = 1; k <= s_.count; ++k) {
          output_line(fmt_i(k, 4) + ": " + std::string(trim_blanks(s.step(k))));
        }
        return Outcome::unrecorded;
      case kEraseProgram: s_.count = 0; return Outcome::unrecorded;
      case kEdit: edit(); return Outcome::unrecorded;
      case kRun:
        s_.entry = false;
        if (s_.count < 1) {
          output_line("NO PROGRAM");
          return Outcome::problem;
        }
        s_.running = true;
        s_.next = 1;
        s_.executed = 0;
        return Outcome::unrecorded;
      default: return Outcome::done;
    }
  }

  // An integer asked for in a question, or read from a program step after
  // its command word. False (error cleared) when there is none.
  bool integer_argument(std::string_view prompt, std::string_view argument, i64& n) {
    if (s_.running) {
      i64 p = 1;
      getint(argument, p, n);
    } else {
      gpari(prompt, line_, pos_, n, kMissingInt, nohelp);
    }
    if (error_pending()) {
      reserr();
      return false;
    }
    return true;
  }

  Outcome registers(i64 code, const std::string& item, std::string_view argument,
                    std::string& recorded) {
    i64 n = 0;
    if (!integer_argument("REG#", argument, n) || n < 0 || n > 9) {
      output_line("REGISTER NUMBER MUST BE 0..9");
      return Outcome::problem;
    }
    if (code == kStoReg) {
      hp().r(n) = hp().x;
    } else {
      hp().x = hp().r(n);
    }
    recorded = item + " " + number_text(n);
    return Outcome::done;
  }

  Outcome stop(i64 code) {
    if (s_.running) {
      output_line("PROGRAM STOP AT " + number_text(s_.current));
      return Outcome::problem;
    }
    if (!s_.entry) return Outcome::unrecorded;
    record("_STOP");
    s_.entry = false;
    if (code == kStop) output_line("PROGRAM STOP AT " + number_text(s_.count));
    return Outcome::unrecorded;
  }

  Outcome go_to(const std::string& item, std::string_view argument, std::string& recorded) {
    if (s_.running) {
      i64 n = 0;
      if (!integer_argument("", argument, n)) n = -1;
      if (n == 0) {
        output_line("PROGRAM STOP AT 0");
        return Outcome::problem;
      }
      if (n < 1 || n > kCalculatorSteps || n == s_.current) {
        output_line("ILLEGAL GOTO ADDRESS IN STEP " + number_text(s_.current));
        return Outcome::problem;
      }
      s_.next = n;
      return Outcome::done;
    }
    if (!s_.entry) return Outcome::unrecorded;
    i64 n = 0;
    if (!integer_argument("STEP ", argument, n) || n > kCalculatorSteps) {
      output_line("ILLEGAL ADDRESS");
      return Outcome::problem;
    }
    recorded = item + " " + fmt_i(n, 3);
    return Outcome::done;
  }

  Outcome condition(const std::string& item, std::string_view argument, std::string& recorded) {
    if (s_.running) {
      const std::string cond = stripped(argument);
      const char c = cond.empty() ? ' ' : cond[0];
      const double x = hp().x;
      const double y = hp().y;
      bool holds = false;
      if (c == '>') {
        holds = x > y;
      } else if (c == '<') {
        holds = x < y;
      } else if (c == '=') {
        holds = std::fabs(x - y) < 1.0e-16;
      } else {
        output_line("ILLEGAL CONDITION IN STEP " + number_text(s_.current));
        return Outcome::problem;
      }
      if (holds) ++s_.next;
      return Outcome::done;
    }
    if (!s_.entry) return Outcome::unrecorded;
    std::string answer(kLineWidth, ' ');
    gparc("CONDITION ( > = OR < )", line_, pos_, 1, answer, "NONE", nohelp);
    const std::string cond = error_pending() ? std::string() : stripped(answer);
    reserr();
    if (cond != "<" && cond != "=" && cond != ">") {
      output_line("ILLEGAL CONDITION");
      return Outcome::problem;
    }
    recorded = item + " " + cond;
    return Outcome::done;
  }

  void edit() {
    i64 n = 0;
    gparid("STEP ", line_, pos_, n, s_.count - 1, nohelp);
    if (error_pending()) {
      reserr();
      n = 0;
    }
    if (n <= 0 || n >= s_.count) {
      output_line("NO SUCH STEP");
      return;
    }
    std::string text = hp().step(n);
    fooled(text);
    hp().step(n) = fixed_width(text, kCalculatorStepWidth);
  }

  std::string& line_;
  i64& pos_;
  Session s_;
  std::string pending_;
};

}  // namespace

void hpcalc() {
  std::string line(kLineWidth, ' ');
  i64 pos = static_cast<i64>(kLineWidth);
  Calculator(line, pos).run();
}

void hphlp(std::string_view /*prompt*/, std::string& /*rest*/) {
  output_line(" This is a calculator with HP flavour");
  output_line(" Input are numbers, + - * / and ^ and OPCODEs. Use HELP to list OPCODEs.");
  output_line(" Several numbers an operations can be given on one line.");
  output_line(" The content of the X register is displayed after each operation");
  output_line("");
  output_line(" Example input: 30000 8 / 1273 / chs 1.5 3 ^ + exp 2 *");
  output_line(" Computes 2*EXP(1.5**3-30000/(8*1273))");
  output_line("");
  output_line("");
}

}  // namespace vn
