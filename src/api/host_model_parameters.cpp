#include "api/host_model_parameters.hpp"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "api/host_conventions.hpp"
#include "api/kz_linkage.hpp"
#include "api/vn_cf.h"
#include "bridge/bridge.hpp"
#include "rez/console/console.hpp"
#include "rez/console/rez_listers.hpp"
#include "rez/console/rez_monitor.hpp"
#include "rez/data/data.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/text_writers.hpp"

namespace vn {

namespace {

constexpr TpNames kTP = {"T", "P"};
constexpr TpDivisors kNoDivisors = {1.0, 1.0};
constexpr std::size_t kCommandLine = 240;
constexpr std::size_t kParameterLine = 256;
constexpr std::size_t kParameterName = 80;
constexpr std::size_t kExpressionText = 2000;
constexpr std::size_t kSymbolName = 8;
constexpr i64 kLimitDigits = 12;
constexpr i64 kMarkNames = -1;
// Symbol status bits (word 2 of a symbol record).
constexpr i64 kSymbolStatus = 2;
constexpr i64 kSymbolFunction = 3;
constexpr i64 kSymbolValue = 4;
// REZ header word in which the function reader leaves a new record.
constexpr i64 kNewFunctionWord = 5;
// Stored range limits: 0.01 K or 10,000 Pa per unit.
constexpr double kTemperatureScale = 0.01;
constexpr double kPressureScale = 1.0e4;

constexpr i64 kNoSymbol = 9302;
constexpr i64 kNoExpression = 9303;
constexpr i64 kNoRanges = 9304;
constexpr i64 kFunctionExists = 9306;
constexpr i64 kFunctionNotFound = 9898;
constexpr i64 kCannotAmend = 1206;
constexpr i64 kIllegalCharacter = 1235;

void exception_event(std::string text) { logtofileandfireexception(output_unit(), text); }

void refuse(std::string_view text, std::string_view routine) {
  st1err(kIllegalCharacter, routine, concat({"ILLEGAL CHARACTER IN NAME: ", text}));
}

// A parameter name pasted into the parameter dialogue's line must be the
// one name it stands for: no blank, "!" or double quote, no leading "@" and
// nothing behind the ")" that closes it.
bool one_parameter_name(std::string_view name, std::string_view routine) {
  const std::size_t close = name.find(')');
  if ((!name.empty() && name.front() == '@') || name.find_first_of(" !\"") != name.npos ||
      (close != name.npos && close + 1 != name.size())) {
    refuse(name, routine);
    return false;
  }
  return true;
}

// An expression pasted into a line is one expression: the line supplies
// the ";" that closes it, so a ";" or "!" inside would start the next item.
bool one_expression(std::string_view expression, std::string_view routine) {
  if (expression.find_first_of(";!") != expression.npos) {
    refuse(expression, routine);
    return false;
  }
  return true;
}

std::string real_text(double value) {
  std::string text(40, ' ');
  i64 pos = 1;
  qrealw(0, value, kLimitDigits, text, pos);
  return std::string(trim_blanks(text));
}

// The line that the function reader takes: the low limit, then for each
// range its expression closed by ";", its high limit and "Y" (another range
// follows) or "N" (the last). Sized to what it holds.
std::string ranges_line(TextList expressions, double low, const double* highs, i64 count) {
  std::string line = real_text(low);
  for (i64 k = 1; k <= count; ++k) {
    line += ' ';
    line += host::given(expressions.get(k));
    line += "; ";
    line += real_text(highs[k - 1]);
    line += k < count ? " Y" : " N";
  }
  return fixed_width(line, std::max(kParameterLine, line.size() + 2));
}

// The checks that the three range routines share. A message of each error
// goes to the host as an exception event when `events` holds its texts.
struct RangeTexts {
  std::string_view no_name;
};

i64 check_ranges(std::string_view name, TextList expressions, i64 count,
                 std::string_view routine, std::string_view no_name_message,
                 const RangeTexts* events) {
  if (name.empty()) {
    st1err(kNoSymbol, routine, no_name_message);
    if (events != nullptr) exception_event(std::string(events->no_name));
    return kNoSymbol;
  }
  if (count < 1) {
    st1err(kNoRanges, routine, "number of ranges < 1");
    if (events != nullptr) exception_event("Number of ranges < 1");
    return kNoRanges;
  }
  for (i64 k = 1; k <= count; ++k) {
    const std::string expression = expressions.get(k);
    if (host::given(expression).empty()) {
      st1err(kNoExpression, routine, "no expression");
      if (events != nullptr) exception_event(concat({"No expression given for range ", fmt_i(k, 2)}));
      return kNoExpression;
    }
  }
  for (i64 k = 1; k <= count; ++k) {
    const std::string expression = expressions.get(k);
    if (!one_expression(host::given(expression), routine)) return kIllegalCharacter;
  }
  return 0;
}

// Reads the ranges into the function reference word ref.
bool read_ranges(std::string_view reader_name, TextList expressions, double low,
                 const double* highs, i64 count, const TpDivisors& divisors, i64 ref, Ws w) {
  std::string line = ranges_line(expressions, low, highs, count);
  i64 pos = 0;
  AnswersFromLineOnly line_only;
  gsrnew(reader_name, line, pos, kTP, divisors, rezh::kSymbolTable, ref, w);
  return !error_pending();
}

// The host's text, upper-cased in place, as a symbol name.
std::string upper_in_place(std::string& text) {
  text = to_upper(text);
  return std::string(host::given(text));
}

// The function symbol of exactly that name in symbol-table order, 0 when
// there is none; errors of the walk are cleared.
i64 function_symbol(std::string_view name, Ws w) {
  for (i64 index = 1;; ++index) {
    i64 rec = 0;
    if (!rez_table_record(index, rezh::kSymbolTable, rec, w)) return 0;
    if (!testb(symbol_bit::kFunction, w.at(rec + kSymbolStatus))) continue;
    if (trim_blanks(loadc(kSymbolName, w.at(rec))) == name) return rec;
  }
}

// The whole expression text of a function reference word, without the
// blanks behind it; errors stay pending.
std::string expression_text(i64 word, double real, Ws w) {
  std::string text(kExpressionText, ' ');
  i64 pos = 1;
  write_duz5_parameter_expression(word, kTP, real, text, pos, kMarkNames, w);
  if (!error_pending() && pos - 1 > static_cast<i64>(text.size())) {
    // Longer than the buffer: written again at its full length.
    text.assign(static_cast<std::size_t>(pos), ' ');
    pos = 1;
    write_duz5_parameter_expression(word, kTP, real, text, pos, kMarkNames, w);
  }
  return std::string(trim_blanks(text));
}

// A host's output text: at most its length less one characters, then a
// NUL; blanks behind.
void put_c_string(std::string& buffer, std::string_view text) {
  if (buffer.empty()) return;
  std::string out(buffer.size(), ' ');
  const std::size_t n = std::min(text.size(), buffer.size() - 1);
  std::copy_n(text.begin(), n, out.begin());
  out[n] = '\0';
  buffer = std::move(out);
}

// The function name a host gives: its first 8 characters, upper case.
std::string function_name(std::string_view name) {
  return to_upper(host::given(name).substr(0, std::min(host::given(name).size(), kSymbolName)));
}

}  // namespace

i64 cfg5c(std::string_view command) {
  const std::string text = concat({host::at_least_one(command), "  ;!"});
  std::string line = fixed_width(text, std::max(kCommandLine, text.size()));
  i64 pos = 0;
  gscmnd(line, pos, host::rez(), host::diffusion());
  return host::result();
}

void write_duz5_parameter_expression(i64 word, const TpNames& names, double real,
                                     std::string& text, i64& pos, i64 mode, Ws w) {
  const bool marks = mode != 0;
  if (word <= 0) {
    write_at(text, pos, " 0.0");
    for (i64 k = pos; k <= static_cast<i64>(text.size()); ++k) {
      text[static_cast<std::size_t>(k - 1)] = ' ';
    }
    return;
  }
  // The word may come from a host: a record outside the workspace is
  // refused before it is read.
  if (word + 1 > w[2]) {
    st2err(1274, "GSRLST", "TPFUN LINKAGE ERROR");
    return;
  }
  if (w[word] >= 0) {
    gzwfun(word, names, real, text, pos, marks, w);
    return;
  }
  const bool pressure = w[word] < -1000;
  const i64 n = pressure ? -w[word] - 1000 : -w[word];
  if (n < 1 || word + 2 * n + 1 > w[2]) {
    st2err(1274, "GSRLST", "TPFUN LINKAGE ERROR");
    return;
  }
  const double scale = pressure ? kPressureScale : kTemperatureScale;
  auto limit = [&](i64 stored) {
    const double value = static_cast<double>(stored) * scale;
    return pressure ? fmt_e(value, 10, 3, 1) : fmt_f(value, 8, 2);
  };
  for (i64 i = 1; i <= n; ++i) {
    const i64 low = i == 1 ? w[word + n + 1] : w[word + n + i];
    write_at(text, pos, "$");
    write_at(text, pos, concat({limit(low), pressure ? "<P<" : "<T<", limit(w[word + n + 1 + i]), ": "}));
    gzwfun(w[word + i], names, real, text, pos, marks, w);
    if (error_pending()) return;
  }
}

i64 cfg5gp(std::string_view name, std::string& expression) {
  put_c_string(expression, "");
  const Ws w = host::rez();
  std::string line = fixed_width(host::given(name), kParameterName);
  ParameterName p;
  i64 pos = 1;
  gsdpn(line, pos, p.identifier, p.phase, p.n, p.names, p.m, p.sublattices, p.interacting, p.degree);
  if (error_pending()) return host::result();
  pos = 0;
  {
    AnswersFromLineOnly line_only;
    gsinpn(line, pos, p, w);
  }
  if (error_pending()) return host::result();
  i64 result = 0;
  double values[2] = {1.0, 1.0};
  gsphp1(0, result, values, p, w);
  if (error_pending()) return host::result();
  const i64 slot = std::abs(result);
  std::string text = slot > 0 && w[slot] != 0 ? expression_text(w[slot], values[1], w) : " 0";
  if (error_pending()) return host::result();
  put_c_string(expression, text.empty() ? " " : text);
  return 0;
}

i64 cfg5ep(std::string_view name, std::string_view expression) {
  const std::string parameter = host::at_least_one(name);
  const std::string text = host::at_least_one(expression);
  if (!one_parameter_name(host::given(name), "CFG5EP") ||
      !one_expression(host::given(expression), "CFG5EP")) {
    return kIllegalCharacter;
  }
  const std::string content = concat({parameter, " 298.15 ", text, "; 6000 N"});
  std::string line = fixed_width(content, std::max(kParameterLine, content.size() + 2));
  i64 pos = 0;
  i64 mode = 2;
  {
    AnswersFromLineOnly line_only;
    gssapm(line, pos, mode, std::string(32, ' '), host::rez());
  }
  return host::reported();
}

i64 cfg5ap(std::string_view name, TextList expressions, double low, const double* highs,
           i64 count) {
  const std::string_view given = host::given(name);
  if (const i64 code = check_ranges(given, expressions, count, "cfg5ap", "no symbol", nullptr)) {
    return code;
  }
  const Ws w = host::rez();
  std::string line = fixed_width(given, std::max(kParameterLine, given.size()));
  ParameterName p;
  i64 pos = 0;
  {
    AnswersFromLineOnly line_only;
    gsinpn(line, pos, p, w);
  }
  if (error_pending()) return host::reported();
  i64 result = 0;
  double values[2] = {1.0, 1.0};
  gsphpd(2, result, values, p, w);
  if (error_pending()) return host::reported();
  const i64 slot = std::abs(result);
  if (!read_ranges("*", expressions, low, highs, count, {values[0], values[1]}, slot, w)) {
    return host::reported();
  }
  gsfc(w);
  java_set_parameter(given, w);
  return 0;
}

i64 cfg5as(std::string_view name, TextList expressions, double low, const double* highs,
           i64 count) {
  const std::string key = function_name(name);
  const RangeTexts texts{"No name given"};
  if (const i64 code = check_ranges(key, expressions, count, "cfg5as", "no symbol", &texts)) {
    return code;
  }
  const Ws w = host::rez();
  i64 index = 0;
  i64 rec = 0;
  ixnam(key, rezh::kSymbolTable, index, rec, w);
  if (error_pending()) return host::reported();
  // Only a function has a record to amend; the other symbols cannot be
  // amended here either.
  const i64* status = w.at(rec + kSymbolStatus);
  if (testb(symbol_bit::kProtected, status) || !testb(symbol_bit::kFunction, status)) {
    st2err(kCannotAmend, "CFG5AS", "CANNOT BE AMENDED");
    return kCannotAmend;
  }
  const TpDivisors divisors{1.0, loadr(rec + kSymbolValue, w)};
  if (!read_ranges("*", expressions, low, highs, count, divisors, rec + kSymbolFunction, w)) {
    return host::reported();
  }
  link_symbol_function(rec, w);
  gsfc(w);
  java_set_symbol(trim_blanks(loadc(kSymbolName, w.at(rec))), w);
  return 0;
}

i64 enter_duz5_function(std::string_view name, TextList expressions, double low,
                        const double* highs, i64 count) {
  const std::string key = function_name(name);
  const RangeTexts texts{"No function name given"};
  if (const i64 code = check_ranges(key, expressions, count, "enGfun", "no name", &texts)) {
    return code;
  }
  if (!gscid(key)) return host::reported();
  const Ws w = host::rez();
  i64 index = 0;
  i64 rec = 0;
  ixnamx(fixed_width(key, kSymbolName), rezh::kSymbolTable, index, rec, w);
  const bool exists = !error_pending() && rec > 0;
  reserr();
  if (exists) {
    st1err(kFunctionExists, "enGfun", "function already exists");
    exception_event("Function already exists");
    return kFunctionExists;
  }
  w[kNewFunctionWord] = 0;
  if (!read_ranges("**", expressions, low, highs, count, kNoDivisors, kNewFunctionWord, w)) {
    w[kNewFunctionWord] = 0;
    return host::reported();
  }
  const i64 record = w[kNewFunctionWord];
  w[kNewFunctionWord] = 0;
  i64 status = 0;
  setb(symbol_bit::kFunction, &status);
  gzvrnw(key, status, 1.0, rezh::kSymbolTable, record, index, w);
  if (error_pending()) {
    const i64 code = host::result();
    reserr();
    // The new record belongs to no symbol: it is given back.
    w[kNewFunctionWord] = record;
    gsrdel(kNewFunctionWord, w);
    w[kNewFunctionWord] = 0;
    reserr();
    return code;
  }
  gsfc(w);
  java_set_symbol(key, w);
  return 0;
}

i64 duz5_function_exists(std::string& name) {
  const std::string key = upper_in_place(name);
  if (key.empty()) return 0;
  return function_symbol(key, host::rez()) > 0 ? 1 : 0;
}

i64 get_duz5_function(std::string& name, std::string& expression) {
  put_c_string(expression, "");
  const std::string key = upper_in_place(name);
  const Ws w = host::rez();
  const i64 rec = key.empty() ? 0 : function_symbol(key, w);
  if (rec == 0) {
    reserr();
    st1err(kFunctionNotFound, "getG5f", "function not found");
    logtofileandfirelogevent(output_unit(), concat({"Function not found ", key}));
    return kFunctionNotFound;
  }
  const std::string text =
      expression_text(w[rec + kSymbolFunction], loadr(rec + kSymbolValue, w), w);
  if (error_pending()) return host::result();
  put_c_string(expression, text);
  return 0;
}

i64 get_duz5_listsize(i64& count) {
  const Ws w = host::rez();
  count = 0;
  for (i64 index = 1;; ++index) {
    i64 rec = 0;
    if (!rez_table_record(index, rezh::kSymbolTable, rec, w)) break;
    if (testb(symbol_bit::kFunction, w.at(rec + kSymbolStatus))) ++count;
  }
  return 0;
}

i64 get_duz5_functionlist(i64 entries, TextList names) {
  const Ws w = host::rez();
  i64 written = 0;
  for (i64 index = 1;; ++index) {
    i64 rec = 0;
    if (!rez_table_record(index, rezh::kSymbolTable, rec, w)) break;
    if (!testb(symbol_bit::kFunction, w.at(rec + kSymbolStatus))) continue;
    if (written >= entries) {
      st2err(1234, "G5FLST", "MORE FUNCTIONS THAN ENTRIES IN THE LIST");
      return 1234;
    }
    ++written;
    std::string entry = fixed_width(loadc(kSymbolName, w.at(rec)),
                                    static_cast<std::size_t>(std::max<i64>(names.width, 1)));
    entry.back() = '\0';
    names.put(written, entry);
  }
  return 0;
}

}  // namespace vn

// The expression writer for a C or Fortran host: every argument by
// address, the two names as a character array with the length of one name,
// then the text's length.
extern "C" void write_duz5_parameter_expression(const std::int64_t* word, const char* names,
                                                const double* real, char* text, std::int64_t* pos,
                                                const std::int64_t* mode, std::int64_t* rez,
                                                std::int64_t names_len, std::int64_t text_len) {
  // The engine's own REZ workspace, or the one that the programming
  // interface's start-up formatted; any other array is refused.
  if (rez == nullptr || (rez != vn::host::rez().data() && !vn::api::started_rez(rez)) ||
      word == nullptr || real == nullptr || pos == nullptr || mode == nullptr) {
    vn::api::refuse_unstarted("write_duz5_parameter_expression");
    return;
  }
  const vn::TextList list{const_cast<char*>(names), names_len};
  const std::string t = std::string(vn::host::given(list.get(1)));
  const std::string p = std::string(vn::host::given(list.get(2)));
  vn::api::OutText out(text, text_len);
  vn::write_duz5_parameter_expression(*word, {t, p}, *real, out.text(), *pos, *mode, vn::Ws(rez));
}
