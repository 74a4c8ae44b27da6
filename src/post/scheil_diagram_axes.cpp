// The axes of a diagram of Scheil results whose values come from the Scheil
// module's averaged data: its seven tables, a state variable or function
// that the averaged data hold, and the columns of any other table at one
// data point.
#include <algorithm>
#include <array>
#include <string>

#include "post/diagram_export.hpp"
#include "post/outside_services.hpp"
#include "post/post_records.hpp"
#include "support/record_chain.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/stepmap/stepmap.hpp"

namespace vn {

namespace {

// The width shared by keys and names: symbol_name reads into a buffer this long, the axis tests
// hand back names padded to it, and longer key texts are cut to it.
constexpr std::size_t kKeyChars = 20;
// Compared with the code that qbidsv returns for a column. A column with this code skips the
// translation and is looked up directly under "T".
constexpr i64 kTemperatureCode = 1;
constexpr std::array<std::string_view, 7> kScheilTables = {"THCTAB", "THRTAB", "THDTAB", "ELRTAB",
                                                           "ELCTAB", "DSTAB",  "NVATAB"};

// The test axis > 0 must come first, because the other two index post with it; a zero axis ends
// here without touching the workspace.
bool axis_of_type(i64 axis, Ws post, i64 item_type) {
  return axis > 0 && post[axis + paw::kInUse] != 0 && post[axis + paw::kValueKind] == item_type;
}

// A failed read clears its error and gives an empty name. An empty name matches no entry of
// kScheilTables and in_dictionary refuses it, so callers treat the failure as "not a Scheil axis".
std::string symbol_name(i64 symbol, Ws rova3) {
  std::string name(kKeyChars, ' ');
  i64 pos = 1;
  qconsw(symbol, name, pos, rova3);
  if (error_pending()) {
    reserr();
    return {};
  }
  return std::string(trim_blanks(name));
}

// The dictionary form of a state-variable text ("T" becomes the Celsius
// temperature's key, ...), cut to the key's 20 characters.
std::string translated_key(std::string key, Ws rova3, Ws rez) {
  std::string line(80, ' ');
  std::string axis_text(128, ' ');
  i64 pos = 1;
  // The call rewrites key in place, and that is the result used; line, pos and axis_text are there
  // for the call and are dropped afterwards. A failure is cleared and whatever key then holds is
  // still returned.
  scheil_translate_plot_variables(key, line, pos, axis_text, rova3, rez);
  if (error_pending()) reserr();
  std::string t(trim_blanks(key));
  if (t.size() > kKeyChars) t.resize(kKeyChars);
  return t;
}

bool in_dictionary(const std::string& key) {
  return !key.empty() && scheil_average_plot_data::is_variable_in_scheil_dictionary(key);
}

// The table's entries: code (0 for a function entry) and the entry word.
i64 first_entry(i64 symbol, Ws rova3) {
  if (symbol <= 0) return 0;
  const i64 f = rova3[symbol + syw::kFunction];
  // Zero stands for both "no symbol" and "a symbol without a function record", so the two loops
  // over table entries need no check of their own.
  return f > 0 ? rova3[f + fnw::kArguments] : 0;
}

}  // namespace

// Once the type test has passed, symbol and name are filled even when the answer is false, so a
// caller must go by the returned value. With another axis type both keep what they held before.
bool axis_is_average_scheil_table(i64 axis, Ws post, Ws rova3, i64& symbol, std::string& name) {
  if (!axis_of_type(axis, post, avk::kTableColumn)) return false;
  // The stored code may carry a minus sign; the symbol's address is its absolute value.
  symbol = std::abs(post[axis + paw::kVariableCode]);
  name.assign(kKeyChars, ' ');
  if (symbol == 0) return false;
  const std::string n = symbol_name(symbol, rova3);
  name = fixed_width(n, kKeyChars);
  return std::find(kScheilTables.begin(), kScheilTables.end(), n) != kScheilTables.end();
}

bool axis_is_average_scheil_variable(i64 axis, const i64* indices, Ws post, Ws rova3, Ws rez) {
  if (!axis_of_type(axis, post, avk::kStateVariable)) return false;
  std::string key(kKeyChars, ' ');
  i64 pos = 1;
  // The variable's code and indices are first written out as text, since the dictionary is
  // searched by text and not by code.
  qvariw(key, pos, post[axis + paw::kVariableCode], indices, rova3, rez);
  if (error_pending()) {
    reserr();
    return false;
  }
  return in_dictionary(translated_key(std::string(trim_blanks(key)), rova3, rez));
}

// Unlike a state variable, a function is looked up under its own name with no translation.
bool axis_is_average_scheil_function(i64 axis, const i64* /*indices*/, Ws post, Ws rova3,
                                     Ws /*rez*/, std::string& name) {
  if (!axis_of_type(axis, post, avk::kSymbol)) return false;
  name.assign(kKeyChars, ' ');
  const i64 symbol = std::abs(post[axis + paw::kVariableCode]);
  if (symbol == 0) return false;
  const std::string n = symbol_name(symbol, rova3);
  name = fixed_width(n, kKeyChars);
  return in_dictionary(n);
}

// Gives the 1-based place of the comma that ends the first column, or 0 when the text is a single
// column. A comma inside the first pair of parentheses belongs to the column: "W(LIQUID,C),T"
// gives 12, not 9, while "T,W(LIQUID,C)" gives 2.
i64 get_next_comma_position(std::string_view text) {
  const std::size_t i = text.find(',');
  if (i == std::string_view::npos) return 0;
  const std::size_t j = text.find('(');
  if (j == std::string_view::npos) return static_cast<i64>(i) + 1;
  const std::size_t k = text.find(')');
  if (j < i && k != std::string_view::npos && i < k) {
    const std::size_t after = text.find(',', k);
    return after == std::string_view::npos ? 0 : static_cast<i64>(after) + 1;
  }
  return static_cast<i64>(i) + 1;
}

// Fills codes and returns how many were filled, at most kMostAxisValues, so the caller's array
// must have that much room.
i64 get_no_of_table_columns(i64 symbol, i64* codes, Ws rova3) {
  i64 n = 0;
  for (const i64 e : chain(rova3, first_entry(symbol, rova3))) {
    if (n >= kMostAxisValues) break;
    const i64 code = rova3[e + fnw::kCode];
    // A zero code marks a function entry, whose symbol address lies in the indices word and is
    // stored in place of a code.
    codes[n++] = code != 0 ? code : rova3[e + fnw::kIndices];
  }
  return n;
}

// Joins the columns with commas in chain order, the same order get_no_of_table_columns follows.
// The loop that splits the text again relies on this to pair its pieces with the count.
std::string get_table_expression(i64 symbol, Ws rova3, Ws rez) {
  std::string text;
  for (const i64 e : chain(rova3, first_entry(symbol, rova3))) {
    const i64 code = rova3[e + fnw::kCode];
    std::string piece;
    if (code != 0) {
      std::string t(80, ' ');
      i64 pos = 1;
      qvariw(t, pos, code, rova3.at(e + fnw::kIndices), rova3, rez);
      if (error_pending()) reserr();
      piece = std::string(trim_blanks(t));
    } else {
      piece = symbol_name(rova3[e + fnw::kIndices], rova3);
    }
    if (!text.empty()) text += ",";
    text += piece;
  }
  if (text.size() > static_cast<std::size_t>(kPostLongTextChars)) text.resize(kPostLongTextChars);
  return text;
}

void add_scheil_freeze_in_values_from_general_table(i64 axis, i64* codes, i64* indices,
                                                    i64 index, Ws rova3, Ws rez, Ws post,
                                                    double* values, i64& count) {
  count = 0;
  if (axis <= 0) return;
  const i64 symbol = std::abs(post[axis + paw::kVariableCode]);
  if (symbol == 0) return;
  std::vector<i64> column_codes(kMostAxisValues, 0);
  // Only the number of columns is used from here; the codes handed to the caller come from reading
  // the text back with qbidsv below.
  const i64 n = get_no_of_table_columns(symbol, column_codes.data(), rova3);
  std::string rest = get_table_expression(symbol, rova3, rez);
  for (i64 i = 0; i < n; ++i) {
    const i64 p = get_next_comma_position(rest);
    // As p is 1-based, p - 1 characters precede the comma and the rest starts at offset p. For
    // "T,X(L,C)" p is 2, which gives "T" and "X(L,C)".
    std::string key = p == 0 ? rest : rest.substr(0, static_cast<std::size_t>(p - 1));
    rest = p == 0 ? std::string() : rest.substr(static_cast<std::size_t>(p));
    if (key.size() > kKeyChars) key.resize(kKeyChars);
    i64 code = 0;
    i64 id[4] = {0, 0, 0, 0};
    std::string line = fixed_width(key, 80);
    i64 pos = 0;
    qbidsv(line, pos, code, id, rova3, rez);
    if (error_pending()) reserr();
    codes[i] = code;
    // Four index words per column, so column i starts at 4 * i and indices needs four times the
    // room of codes.
    for (int j = 0; j < 4; ++j) indices[4 * i + j] = id[j];
    // A column that the averaged data do not hold keeps the missing marker, so values stays in
    // step with codes.
    double v = kMissingReal;
    if (code == kTemperatureCode) {
      v = scheil_average_plot_data::get_scheil_average_value_for_key_at_temperature_index("T", index);
    } else {
      const std::string t = translated_key(std::string(trim_blanks(key)), rova3, rez);
      if (in_dictionary(t))
        v = scheil_average_plot_data::get_scheil_average_value_for_key_at_temperature_index(t, index);
    }
    values[i] = v;
    count = i + 1;
  }
}

}  // namespace vn
