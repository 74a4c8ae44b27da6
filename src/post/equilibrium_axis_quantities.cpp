#include "post/equilibrium_axis_quantities.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "plot/plot.hpp"
#include "post/outside_services.hpp"
#include "post/post_records.hpp"
#include "rez/data/data.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/kinetic_variables.hpp"
#include "zuvo/console/console.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/stepmap/stepmap.hpp"

namespace vn {

namespace {

constexpr i64 kKineticLimit = -10000;
constexpr i64 kSelectionWords = 39;
constexpr double kTiny = 1e-36;

bool scheil_mode(Ws rova3) { return testb(rova3_option::kScheilResult, rova3.at(r3h::kOptions)); }

// Errors of wildcard evaluations are written once and cleared.
void report_and_clear() {
  i64 code = 0;
  if (sg1err(code)) reserr();
}

double current_temperature(Ws rez) {
  double tp[2] = {0.0, 0.0};
  gettp(tp, rez);
  return tp[0];
}

std::string symbol_name(i64 symbol, Ws rova3) {
  std::string name(80, ' ');
  i64 pos = 1;
  qconsw(symbol, name, pos, rova3);
  return std::string(trim_blanks(name));
}

// The averaged-Scheil value of a symbol at the current temperature when
// its name is a key of the averaged data.
bool scheil_symbol_value(i64 symbol, double& value, Ws rova3, Ws rez) {
  if (!scheil_mode(rova3)) return false;
  const std::string name = symbol_name(symbol, rova3);
  if (error_pending()) {
    reserr();
    return false;
  }
  if (name.empty() || !scheil_average_plot_data::is_variable_in_scheil_dictionary(name)) return false;
  value = scheil_average_plot_data::get_scheil_average_value_for_key_at_temperature(
      name, current_temperature(rez));
  return true;
}

// One value and its identification.
struct AxisValue {
  double value;
  i64 code;
  i64 indices[4];
  i64 table_index;
};

// Every wildcard instance of the state variable, with the indices of each;
// a missing first value takes the indices of the next one, a later one of
// the one before. Errors are reported once and cleared.
std::vector<AxisValue> state_variable_values(i64 code, const i64* indices, Ws rova3, Ws rez) {
  std::vector<double> values;
  std::vector<i64> found;
  i64 n = 0, count = 0;
  np3gav(n, values, count, 1, 0, 0, code, indices, found, rova3, rez);
  report_and_clear();
  std::vector<AxisValue> out;
  const std::size_t m = std::min(values.size(), found.size() / 4);
  for (std::size_t k = 0; k < m; ++k) {
    AxisValue v{values[k], code, {}, 0};
    std::size_t from = k;
    if (values[k] == kMissingReal) from = k == 0 ? std::min<std::size_t>(1, m - 1) : k - 1;
    for (int j = 0; j < 4; ++j) v.indices[j] = found[4 * from + static_cast<std::size_t>(j)];
    out.push_back(v);
  }
  return out;
}

// The indices of the state variable with one entry of the sum list in the
// place of the phase (or of the third index when the second or third is
// set).
void sum_indices(const i64* indices, i64 entry, i64* out) {
  for (int j = 0; j < 4; ++j) out[j] = indices[j];
  if (indices[1] != 0 || indices[2] != 0)
    out[2] = entry;
  else
    out[0] = entry;
}

// Item type 9: each value over the sum of the same variable over the
// entries of the post workspace's sum list. Every sum starts at 0.
void divide_by_sums(std::vector<AxisValue>& values, i64 code, const i64* indices, Ws post,
                    Ws rova3, Ws rez) {
  std::vector<double> sums(values.size(), 0.0);
  const i64 size = post[psth::kSize];
  const i64 head = post[psth::kUFraction];
  const i64 first = head > 0 && head + pufw::kList < size ? post[head + pufw::kList] : 0;
  for (i64 e = first; e > 0 && e < size && post[e] >= 0; ++e) {
    i64 changed[4];
    sum_indices(indices, post[e], changed);
    const std::vector<AxisValue> part = state_variable_values(code, changed, rova3, rez);
    for (std::size_t k = 0; k < part.size() && k < sums.size(); ++k)
      if (part[k].value != kMissingReal) sums[k] += part[k].value;
  }
  for (std::size_t k = 0; k < values.size(); ++k)
    values[k].value /= std::max(sums[k], kTiny);
}

// Value number k (from 1) is selected by the axis' selection words: k or
// -k, or a pair -a, b with a <= k <= b.
bool selected(i64 k, const i64* words) {
  for (i64 j = 0; j < kSelectionWords; ++j) {
    const i64 w = words[j];
    if (w == k || w == -k) return true;
    if (w < 0 && j + 1 < kSelectionWords && -w <= k && k <= words[j + 1]) return true;
  }
  return false;
}

// A value of a phase (and set) that is suspended from the plot.
bool suspended(const AxisValue& v) {
  const i64 n = std::clamp<i64>(qsusph.count, 0, 10);
  for (i64 s = 1; s <= n; ++s) {
    if (v.indices[0] != qsusph.phase(s)) continue;
    const i64 set = qsusph.composition_set(s);
    if (set <= 0 || set == v.indices[1]) return true;
  }
  return false;
}

double converted(double value, i64 item_type) {
  switch (item_type) {
    case avk::kCelsius: return value - 273.15;
    case avk::kPercent: return value * 100.0;
    case avk::kFahrenheit: return value * 9.0 / 5.0 - 459.67;
    default: return value;
  }
}

// The state variable as its averaged-Scheil key, when the averaged data
// hold it.
bool scheil_state_variable(i64 code, const i64* indices, double& value, Ws rova3, Ws rez) {
  if (!scheil_mode(rova3) || code == 1) return false;
  std::string text(80, ' ');
  i64 pos = 1;
  qvariw(text, pos, code, indices, rova3, rez);
  if (error_pending()) {
    reserr();
    return false;
  }
  std::string key(trim_blanks(text));
  std::string line(80, ' ');
  std::string axis_text(128, ' ');
  i64 at = 1;
  scheil_translate_plot_variables(key, line, at, axis_text, rova3, rez);
  if (error_pending()) {
    reserr();
    return false;
  }
  key = std::string(trim_blanks(key));
  if (key.empty() || !scheil_average_plot_data::is_variable_in_scheil_dictionary(key)) return false;
  value = scheil_average_plot_data::get_scheil_average_value_for_key_at_temperature(
      key, current_temperature(rez));
  return true;
}

// The entries of a list symbol, numbered from 1, that the selection takes.
std::vector<AxisValue> list_values(i64 q, const i64* selection, Ws rova3, Ws rez) {
  std::vector<AxisValue> out;
  i64 flag = 0;
  qteval(flag, rova3, rez);
  reserr();
  const i64 size = rova3[freelist::kWorkspaceSize];
  const i64 symbol = std::abs(q);
  const i64 list = symbol + syw::kFunction < size ? rova3[symbol + syw::kFunction] : 0;
  i64 number = 0;
  for (i64 e = list > 0 && list + fnw::kArguments < size ? rova3[list + fnw::kArguments] : 0;
       e > 0 && e + fnw::kIndices + 3 < size && number < kMostAxisValues; e = rova3[e]) {
    ++number;
    if (!selected(number, selection)) continue;
    const i64 code = rova3[e + fnw::kCode];
    if (code == 0) {
      const i64 s = rova3[e + fnw::kIndices];
      AxisValue v{0.0, s, {kMissingInt, kMissingInt, kMissingInt, kMissingInt}, number};
      if (!scheil_symbol_value(s, v.value, rova3, rez) && s > 0 && s + syw::kValue < size)
        v.value = loadr(s + syw::kValue, rova3);
      out.push_back(v);
      continue;
    }
    for (AxisValue v : state_variable_values(code, rova3.at(e + fnw::kIndices), rova3, rez)) {
      if (v.value == kMissingReal) continue;
      v.table_index = number;
      out.push_back(v);
    }
  }
  return out;
}

}  // namespace

void np3gfw(i64 /*mode*/, i64 axis, double* values, i64& count, i64* codes, i64* indices,
            i64* table_indices, Ws rova3, Ws /*store*/, Ws rez, Ws post) {
  const i64 eq = iqpreq(rova3);
  if (error_pending())
    reserr();
  else
    qtpini(eq, rova3, rez);
  reserr();
  count = 0;
  if (axis <= 0 || post[axis + paw::kInUse] == 0) return;
  const i64 q = post[axis + paw::kVariableCode];
  if (q == 0) return;
  const i64 n_state = mxnsvi();
  const i64* axis_indices = post.at(axis + paw::kIndices);
  const i64 item_type = post[axis + paw::kValueKind];

  // Symbols are numbered by their place in the ROVA-3 workspace, which may
  // lie below the highest state-variable number: the axis' item type tells
  // a table (list) or function symbol from a state variable.
  enum class Kind { kSymbol, kList, kState } kind = Kind::kState;
  if (item_type == avk::kTableColumn) {
    kind = Kind::kList;
  } else if (item_type == avk::kSymbol) {
    kind = Kind::kSymbol;
  } else if (q < kKineticLimit) {
    double probe = 0.0;
    i64 kinetic = q;
    kinetic_variable_value(kinetic, axis_indices, probe, rova3, rez);
    if (error_pending()) {
      reserr();
      if (-rova3[freelist::kWorkspaceSize] < q && q < -n_state) kind = Kind::kList;
    }
  } else if (q > n_state) {
    kind = Kind::kSymbol;
  } else if (q < -n_state) {
    kind = Kind::kList;
  }

  std::vector<AxisValue> out;
  if (kind == Kind::kSymbol) {
    const i64 symbol = std::abs(q);
    count = 1;
    codes[0] = q;
    table_indices[0] = 0;
    for (int j = 0; j < 4; ++j) indices[j] = kMissingInt;
    double value = 0.0;
    if (!scheil_symbol_value(symbol, value, rova3, rez)) {
      i64 flag = 0;
      qteval(flag, rova3, rez);
      if (error_pending()) return;
      value = loadr(symbol + syw::kValue, rova3);
    }
    values[0] = converted(value, item_type);
    return;
  }
  if (kind == Kind::kList) {
    out = list_values(q, post.at(axis + paw::kColumns), rova3, rez);
  } else {
    double scheil_value = 0.0;
    if (scheil_state_variable(q, axis_indices, scheil_value, rova3, rez)) {
      AxisValue v{scheil_value, q, {}, 0};
      for (int j = 0; j < 4; ++j) v.indices[j] = axis_indices[j];
      out.push_back(v);
    } else {
      std::vector<AxisValue> all = state_variable_values(q, axis_indices, rova3, rez);
      if (item_type == avk::kUFraction) divide_by_sums(all, q, axis_indices, post, rova3, rez);
      const i64* selection = post.at(axis + paw::kColumns);
      for (std::size_t k = 0; k < all.size(); ++k) {
        if (!selected(static_cast<i64>(k) + 1, selection) || suspended(all[k])) continue;
        out.push_back(all[k]);
      }
    }
  }
  const std::size_t n = std::min<std::size_t>(out.size(), static_cast<std::size_t>(kMostAxisValues));
  for (std::size_t k = 0; k < n; ++k) {
    values[k] = converted(out[k].value, item_type);
    codes[k] = out[k].code;
    for (int j = 0; j < 4; ++j) indices[4 * k + static_cast<std::size_t>(j)] = out[k].indices[j];
    table_indices[k] = out[k].table_index;
  }
  count = static_cast<i64>(n);
}

}  // namespace vn
