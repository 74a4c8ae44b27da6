/*
 * Lets a host list, enter and delete ROVA-3 symbols, and list or set the axes. Listing reads the
 * records in the ROVA-3 workspace directly, whereas changes are composed as command text and
 * handed to ROVA-3's own command routines. Failures go into the shared error state, and
 * host::result() turns them into a return code. The listing calls get no array sizes, so the host
 * must provide room for all entries; they number texts from 1 but fill the other arrays from 0.
 */
#include "api/host_symbols.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "api/host_conventions.hpp"
#include "api/host_start_up.hpp"
#include "support/record_chain.hpp"
#include "support/support.hpp"
#include "zuvo/console/console.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/stepmap/axes.hpp"
#include "zuvo/stepmap/outside_services.hpp"

namespace vn {

namespace {

// A host names a symbol with 1 to 6 characters.
constexpr std::size_t kSymbolName = 6;
constexpr std::size_t kSymbolLine = 256;
constexpr std::size_t kConditionText = 128;
constexpr i64 kDigits = 8;
constexpr std::size_t kListedText = 2500;

// Expects a name already passed through host::given. Six characters are accepted; none or seven
// raise 1617 under the calling routine's name.
bool legal_name(std::string_view name, std::string_view routine) {
  if (name.empty() || name.size() > kSymbolName) {
    st1err(1617, routine, "ILLEGAL SYMBOL NAME");
    return false;
  }
  return true;
}

// The 24 characters hold any 64-bit integer, whose longest decimal form has 20 with its sign.
// Positions count from 1 here.
std::string integer_text(i64 value) {
  std::string text(24, ' ');
  i64 pos = 1;
  qintew(value, text, pos);
  return std::string(trim_blanks(text));
}

std::string real_text(double value) {
  std::string text(40, ' ');
  i64 pos = 1;
  qrealw(0, value, kDigits, text, pos);
  return std::string(trim_blanks(text));
}

// The symbol's name, "=" and its definition as the listing writes it.
enum class Pass { kConstants, kDefined, kTables };

// The three conditions exclude each other and together cover all symbols, so each is listed in
// exactly one pass. A symbol without a function counts as a constant whatever its kind word says.
bool selected(Pass pass, i64 symbol, Ws w) {
  const i64 function = w[symbol + syw::kFunction];
  const bool table = w[symbol + syw::kKind] == syw::kTable;
  switch (pass) {
    case Pass::kConstants: return function < 1;
    case Pass::kDefined: return function > 0 && !table;
    case Pass::kTables: return function > 0 && table;
  }
  return false;
}

// Codes for the host: 1 constant, 2 variable, 3 function, 4 table. An internal symbol is reported
// as a variable.
i64 kind_of(Pass pass, i64 symbol, Ws w) {
  if (pass == Pass::kConstants) return 1;
  if (pass == Pass::kTables) return 4;
  const i64 type = w[symbol + syw::kKind];
  return type == syw::kVariable || type == syw::kInternal ? 2 : 3;
}

// Each writer continues at pos and moves it on, so name, equals sign and definition must be
// written in this order.
std::string definition(Pass pass, i64 symbol, Ws w, Ws g) {
  std::string line(kListedText, ' ');
  i64 pos = 1;
  qconsw(symbol, line, pos, w);
  write_at_most(line, pos, "=");
  const i64 function = w[symbol + syw::kFunction];
  if (pass == Pass::kConstants || w[symbol + syw::kKind] == syw::kInternal) {
    // An internal symbol has no expression tree: its value stands for it.
    qrealw(0, loadr(symbol + syw::kValue, w), kDigits, line, pos);
  } else if (pass == Pass::kTables) {
    std::string columns;
    get_table_expression(symbol, w, g, columns);
    write_at_most(line, pos, trim_blanks(columns));
  } else {
    const i64 n = qfunc_texts(function, w, g);
    // The line is unfinished at this point; cflsym sees the pending error and drops it.
    if (error_pending()) return line;
    // The names are copied out of the shared qfunc block, and only the n of this function are
    // taken; trimming then works on the copies.
    std::vector<std::string> names(qfunc.names.begin(), qfunc.names.begin() + n);
    for (std::string& t : names) t = std::string(trim_blanks(t));
    wrtfun(line, pos, w[function + fnw::kTree], names, w);
  }
  return line;
}

}  // namespace

i64 cflsym(TextList texts, i64* kinds, i64& count) {
  count = 0;
  const Ws w = host::rova3();
  const Ws g = host::rez();
  // The chain is walked once per pass, which groups the list: constants first, then variables and
  // functions, then tables.
  for (const Pass pass : {Pass::kConstants, Pass::kDefined, Pass::kTables}) {
    for (const i64 s : chain(w, w[r3h::kSymbols])) {
      if (!selected(pass, s, w)) continue;
      const std::string line = definition(pass, s, w, g);
      // After an error the count still tells how many complete entries were stored before it.
      if (error_pending()) return host::result();
      kinds[count] = kind_of(pass, s, w);
      ++count;
      host::put_entry(texts, count, line);
    }
  }
  return 0;
}

i64 cfensy(std::string_view name, std::string_view kind, i64 value_type, i64 integer,
           double real, std::string_view expression) {
  const std::string_view symbol = host::given(name);
  if (!legal_name(symbol, "CFENSY")) return host::result();
  // The name is one item of the ENTER_SYMBOL line.
  if (!host::one_item(symbol, "CFENSY")) return host::result();
  // Only the first three letters count, in either case: "const" becomes "CON" and selects
  // CONSTANT.
  const std::string selector = to_upper(host::given(kind).substr(0, 3));
  std::string keyword;
  if (selector == "CON") {
    keyword = "CONSTANT";
  } else if (selector == "VAR") {
    keyword = "VARIABLE";
  } else if (selector == "FUN") {
    keyword = "FUNCTION";
  } else if (selector == "TAB") {
    keyword = "TABLE";
  } else {
    st1err(1618, "CFENSY", "ILLEGAL SYMBOL TYPE");
    return host::result();
  }
  std::string value;
  // Value type 2 takes the real number and 3 the expression; any other value takes the integer.
  if (value_type == 2) {
    value = real_text(real);
  } else if (value_type == 3) {
    value = host::at_least_one(expression);
  } else {
    value = integer_text(integer);
  }
  std::string text = concat({keyword, " ", symbol, "=", value});
  // A constant's line ends with its value, such as "CONSTANT A=5", while the other kinds get a
  // terminator after the expression.
  if (keyword != "CONSTANT") text += " ;!";
  std::string line = fixed_width(text, std::max(kSymbolLine, text.size() + 1));
  i64 pos = 0;
  qbensy(line, pos, 0, host::rova3(), host::rez());
  return host::result();
}

i64 cfdels(std::string_view name) {
  const std::string_view given = host::given(name);
  if (!legal_name(given, "CFDELS")) return host::result();
  const std::string wanted = to_upper(given);
  const Ws w = host::rova3();
  bool found = false;
  // Looks the symbol up before anything is deleted. The full name has to match, so "AB" does not
  // find "ABC"; the host's name is upper-cased for the comparison, the stored one is not.
  for (const i64 s : chain(w, w[r3h::kSymbols])) {
    if (found) break;
    std::string written(kConditionText, ' ');
    i64 pos = 1;
    qconsw(s, written, pos, w);
    if (error_pending()) return host::result();
    found = trim_blanks(written) == wanted;
  }
  if (!found) {
    st1err(1617, "CFDELS", "ILLEGAL SYMBOL NAME");
    return host::result();
  }
  host::to_rova3(concat({"DELETE-SYMBOL ", given}), 80);
  return host::result();
}

i64 cflax(TextList texts, double* minima, double* maxima, double* increments, i64* axes,
          i64& count) {
  count = 0;
  const Ws w = host::rova3();
  const i64 eq = iqpreq(w);
  // Without a current equilibrium there are no axes to list.
  if (error_pending() || eq <= 0) {
    // The error is cleared because a missing equilibrium counts as an empty list: the host gets
    // count 0 and the result 0.
    reserr();
    return 0;
  }
  const i64 list = w[eq + eqw::kAxes];
  if (list <= 0) return 0;
  // Slots count from 1 and may be empty. If only slots 1 and 3 hold a condition, the count is 2
  // and axes receives 1 and 3, so the host can still address the right axis.
  for (i64 slot = 1; slot <= w[list + axl::kSlots]; ++slot) {
    const i64 axis = axis_record(eq, slot, w);
    if (axis == 0 || w[axis + axw::kCondition] == 0) continue;
    std::string text(kConditionText, ' ');
    i64 pos = 1;
    qwcond(0, pos, text, w[axis + axw::kCondition], w, host::rez());
    if (error_pending()) return host::result();
    host::put_entry(texts, count + 1, text);
    minima[count] = loadr(axis + axw::kMinimum, w);
    maxima[count] = loadr(axis + axw::kMaximum, w);
    increments[count] = loadr(axis + axw::kIncrement, w);
    axes[count] = slot;
    ++count;
  }
  return 0;
}

i64 cfsavr(i64 axis, std::string_view variable, double minimum, double maximum,
           double increment, i64 type) {
  const std::string item = host::at_least_one(variable);
  if (!host::one_variable(item, "CFSAVR")) return host::result();
  std::string line = concat({"SET-AXIS-VARIABLE ", integer_text(axis), " ", item, " ",
                             real_text(minimum), " ", real_text(maximum), " ",
                             real_text(increment)});
  // The asterisk follows the increment directly, with no blank between, and has to be added before
  // cfp3c appends the line's terminator.
  if (type == 1) line += "*";
  // The command's code is not passed on: a host that wants to know whether the axis was accepted
  // must look at the error state.
  cfp3c(line);
  return 0;
}

}  // namespace vn
