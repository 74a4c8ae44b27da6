#include "post/axis_values.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "post/post_records.hpp"
#include "rez/data/data.hpp"
#include "support/record_chain.hpp"
#include "support/support.hpp"
#include "zuvo/console/console.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/stepmap/stepmap.hpp"

namespace vn {

P3txtBlock p3txt;
CxytbbBlock cxytbb;

namespace {

constexpr double kTiny = 1.0e-36;
constexpr std::size_t kNamesPart = 25000;
constexpr i64 kMostSuspended = 10;

// The number of table columns of the last lp3gtv call.
i64 table_columns = 0;

void too_many_points() { st1err(1234, "LP3RTV", "TOO MANY DATAPOINTS"); }

bool wildcard(const i64* indices) {
  return std::any_of(indices, indices + 4, [](i64 k) { return k < 0; });
}

// The wildcard writer's items of the variable into `text` from position 1:
// names (digits 0) or values. `used` (when given) := the number of leading
// characters written; the rest of the text is blank, so the scans that
// follow need not walk the whole 30,000 characters for every point.
i64 write_items(std::string& text, i64 selector, i64 digits, i64 code, const i64* indices,
                Ws w, Ws g, std::size_t* used = nullptr) {
  std::fill(text.begin(), text.end(), ' ');
  i64 pos = 1;
  i64 count = 0;
  qwastv(text, pos, count, selector, digits, 0, code, indices, w, g);
  if (used != nullptr) *used = std::min(text.size(), static_cast<std::size_t>(std::max<i64>(pos - 1, 0)));
  return count;
}

// The values of the text one after another; a field holding NONE is a
// missing value (NaN). Only the first `used` characters are read (all of
// them by default).
std::vector<double> read_values(const std::string& text, i64 expected,
                                std::size_t used = std::string::npos) {
  std::vector<double> values;
  i64 pos = 1;
  const i64 end = used >= text.size() ? lens(text) : lens(std::string_view(text.data(), used));
  while (static_cast<i64>(values.size()) < expected && pos <= end) {
    while (pos <= end && text[static_cast<std::size_t>(pos - 1)] == ' ') ++pos;
    if (pos > end) break;
    const std::string_view field = std::string_view(text).substr(static_cast<std::size_t>(pos - 1), 9);
    const std::size_t none = field.find("NONE");
    if (none != std::string_view::npos && field.substr(0, none).find_first_not_of(' ') == std::string_view::npos) {
      values.push_back(std::nan(""));
      pos += static_cast<i64>(none) + 4;
      continue;
    }
    double v = 0.0;
    const i64 before = pos;
    getrel(text, pos, v);
    if (error_pending()) {
      reserr();
      v = 0.0;
      if (pos <= before) pos = before + 1;
      while (pos <= end && text[static_cast<std::size_t>(pos - 1)] != ' ') ++pos;
    }
    values.push_back(v);
  }
  return values;
}

// The names of the wildcard items: the texts between "=" and ",@".
std::vector<std::string> item_names(const std::string& text) {
  std::vector<std::string> names;
  for (std::size_t at = text.find("col-"); at != std::string::npos; at = text.find("col-", at + 4)) {
    const std::size_t eq = text.find('=', at);
    const std::size_t end = text.find(",@", eq == std::string::npos ? at : eq);
    if (eq == std::string::npos || end == std::string::npos) break;
    names.push_back(text.substr(eq + 1, end - eq - 1));
  }
  return names;
}

bool in_denominator(i64 component, Ws post) {
  const i64 u = post[psth::kUFraction];
  if (u <= 0 || post[u + pufw::kList] <= 0) return false;
  for (i64 k = 0; k < post[u + pufw::kListSize]; ++k)
    if (post[post[u + pufw::kList] + k] == component) return true;
  return false;
}

bool is_scheil(Ws w) { return testb(rova3_option::kScheilResult, w.at(r3h::kOptions)); }

// The text between "(" and ")" of a name such as X(FE).
std::string between(std::string_view text) {
  const std::size_t open = text.find('(');
  const std::size_t close = text.find(')', open == std::string_view::npos ? 0 : open);
  if (open == std::string_view::npos || close == std::string_view::npos) return "";
  return std::string(text.substr(open + 1, close - open - 1));
}

std::string symbol_name(i64 symbol, Ws w) {
  std::string name(80, ' ');
  i64 pos = 1;
  qconsw(symbol, name, pos, w);
  return std::string(trim_blanks(name));
}

}  // namespace

double axis_unit_value(i64 kind, double value) {
  if (kind == avk::kCelsius) return value - 273.15;
  if (kind == avk::kFahrenheit) return value * 9.0 / 5.0 - 459.67;
  if (kind == avk::kPercent) return value * 100.0;
  return value;
}

double u_fraction(double value, double sum) { return sum == 0.0 ? 0.5 / kTiny : value / sum; }

void lremcc(std::string& text, i64 length) {
  const std::size_t n = std::min(text.size(), static_cast<std::size_t>(std::max<i64>(length, 0)));
  std::replace(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n), '@', ' ');
  std::replace(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n), '$', ' ');
}

i64 qffc(Ws w) {
  const i64 eq = w[r3h::kCurrent];
  if (eq <= 0 || w[eq + eqw::kComponents] <= 0) {
    st2err(8023, "QFFC", "NO COMPONENTS");
    return kMissingInt;
  }
  return 1;
}

i64 qfnc(i64 component, Ws w) {
  const i64 eq = w[r3h::kCurrent];
  if (eq <= 0 || w[eq + eqw::kComponents] <= 0) {
    st2err(8023, "QFNC", "NO COMPONENTS");
    return kMissingInt;
  }
  i64 n = 0;
  n += chain(w, w[eq + eqw::kComponents]).count();
  return component >= 1 && component < n ? component + 1 : kMissingInt;
}

void lp3gds(i64 phase, i64 set, double& sum, Ws post, Ws w, Ws g) {
  sum = 0.0;
  const i64 n = std::max<i64>(w[r3h::kComponentCount], 1);
  std::vector<double> x(static_cast<std::size_t>(std::max<i64>(n, 1) + 1), 0.0);
  gsgxf(phase, set, x.data(), g);
  if (error_pending()) return;
  if (post[psth::kUFraction] <= 0) return;
  i64 i = 0;
  for (i64 c = qffc(w); c != kMissingInt; c = qfnc(c, w)) {
    ++i;
    if (i > static_cast<i64>(x.size())) break;
    if (in_denominator(c, post)) sum += x[static_cast<std::size_t>(i - 1)];
  }
  reserr();
}

void lp3tvb(i64 table, i64 form, i64& columns, i64 digits, i64& position, Ws w, Ws g) {
  std::string& text = p3txt.text;
  std::fill(text.begin(), text.end(), ' ');
  position = 1;
  columns = 0;
  const i64 symbol = std::abs(table);
  const i64 definition = w[symbol + syw::kFunction];
  if (definition <= 0) return;
  const i64 selector = cxytbb.table_columns == 1 ? 0 : 1;
  for (const i64 col : chain(w, w[definition + fnw::kArguments])) {
    const i64 code = w[col + fnw::kCode];
    if (code != 0) {
      const i64* indices = w.at(col + fnw::kIndices);
      qwastv(text, position, columns, selector, form == 0 ? 0 : digits, 0, code, indices, w, g);
    } else {
      const i64 s = w[col + fnw::kIndices];
      if (form == 0) {
        ++columns;
        write_at(text, position, concat({"col-", std::to_string(columns), "=", symbol_name(s, w), ",@ "}));
        --position;
      } else {
        if (!is_scheil(w)) qeval(s, w, g);
        ++columns;
        qwvalu(text, position, digits, loadr(s + syw::kValue, w));
      }
    }
    if (error_pending()) return;
  }
}

void lp3gtv(i64 code, i64& columns, i64 digits, i64& next, i64 capacity, double* points, Ws w,
            Ws g, i64 point, i64 axes) {
  i64 position = 0;
  i64 count = 0;
  lp3tvb(code, 0, count, digits, position, w, g);
  if (error_pending()) return;
  lp3tvb(code, 1, table_columns, digits, position, w, g);
  if (error_pending()) return;
  if (axes == 1 && point > 1 && columns > 0 && table_columns != columns) table_columns = columns;
  lremcc(p3txt.text, static_cast<i64>(p3txt.text.size()));
  lp3gt2(code, columns, digits, next, capacity, points, w, g, point, axes);
}

void lp3gt2(i64 /*code*/, i64& columns, i64 /*digits*/, i64& next, i64 capacity, double* points,
            Ws /*w*/, Ws /*g*/, i64 /*point*/, i64 /*axes*/) {
  columns = table_columns;
  if (next + table_columns > capacity) {
    st1err(1234, "LP3GTx", concat({"TOO MANY DATAPOINTS N=", std::to_string(next + table_columns)}));
    return;
  }
  const std::vector<double> values = read_values(p3txt.text, table_columns);
  for (i64 k = 0; k < table_columns; ++k) {
    const double v = k < static_cast<i64>(values.size()) ? values[static_cast<std::size_t>(k)] : 0.0;
    points[next - 1] = std::isnan(v) ? 0.0 : v;
    ++next;
  }
}

void lp3rtv(i64 axis, i64& next, i64& columns, i64 code, i64 digits, i64 capacity, i64 mode,
            double* points, Ws post, Ws w, Ws g, i64 point, i64 axes) {
  const i64 kind = post[axis + paw::kValueKind];
  if (kind == avk::kTableColumn) {
    lp3gtv(code, columns, digits, next, capacity, points, w, g, point, axes);
    return;
  }
  if (kind == avk::kSymbol) {
    if (code > 0 && !is_scheil(w)) {
      i64 flag = 0;
      qteval(flag, w, g);
    }
    if (next > capacity) return too_many_points();
    points[next - 1] = loadr(std::abs(code) + syw::kValue, w);
    columns = 1;
    ++next;
    return;
  }
  const i64* indices = post.at(axis + paw::kIndices);
  if (!wildcard(indices)) {
    double value = 0.0;
    qvacal(0, code, indices, value, w, g);
    if (next > capacity) return too_many_points();
    if (error_pending()) return;
    value = axis_unit_value(kind, value);
    if (kind == avk::kUFraction && post[psth::kUFraction] > 0 &&
        post[post[psth::kUFraction] + pufw::kList] > 0) {
      i64 parsed_code = 0;
      i64 all[4] = {};
      std::string line = fixed_width("X(*)", 40);
      i64 pos = 0;
      qbidsv(line, pos, parsed_code, all, w, g);
      if (error_pending()) {
        reserr();
        st2err(1234, "LP3RTV", " ERROR IN PROBABLY GETREL");
        return;
      }
      std::string names(kNamesPart, ' ');
      write_items(names, 0, 0, parsed_code, all, w, g);
      std::string values(p3txt.text.size() - kNamesPart, ' ');
      const i64 n = write_items(values, 0, digits, parsed_code, all, w, g);
      if (error_pending()) {
        reserr();
        st2err(1234, "LP3RTV", " ERROR IN PROBABLY GETREL");
        return;
      }
      lremcc(values, static_cast<i64>(values.size()));
      const std::vector<double> xs = read_values(values, n);
      const std::vector<std::string> labels = item_names(names);
      double sum = 0.0;
      for (std::size_t k = 0; k < labels.size() && k < xs.size(); ++k) {
        i64 component = 0;
        qgscma(between(labels[k]), component, w, g);
        if (error_pending()) {
          reserr();
          continue;
        }
        if (!std::isnan(xs[k]) && in_denominator(component, post)) sum += xs[k];
      }
      value = u_fraction(value, sum);
    }
    points[next - 1] = value;
    ++next;
    columns = 1;
    return;
  }
  // A variable with a wildcard: one column per phase or component.
  std::string& text = p3txt.text;
  i64 suspended_found = 0;
  i64 suspended_columns[kMostSuspended] = {};
  const i64 suspended = std::clamp<i64>(qsusph.count, 0, kMostSuspended);
  if (suspended > 0) {
    write_items(text, -1, 0, code, indices, w, g);
    for (i64 s = 1; s <= suspended; ++s) {
      std::string name(40, ' ');
      gsphb(name, qsusph.phase(s), g);
      std::string phase(trim_blanks(name));
      if (qsusph.composition_set(s) > 0)
        phase = concat({phase, "#", std::to_string(qsusph.composition_set(s))});
      const std::size_t at = text.find(phase);
      qsusph.table_column(s) = 0;
      if (at == std::string::npos) continue;
      const std::size_t col = text.rfind("col-", at);
      if (col == std::string::npos) continue;
      i64 p = static_cast<i64>(col) + 5;
      i64 number = 0;
      getint(text, p, number);
      if (error_pending()) {
        reserr();
        continue;
      }
      qsusph.table_column(s) = number;
      suspended_columns[suspended_found++] = number;
    }
  }
  std::size_t used = 0;
  i64 count = write_items(text, cxytbb.table_columns == 1 ? 0 : 1, digits, code, indices, w, g, &used);
  const std::string_view written(text.data(), used);
  for (std::size_t at = written.find(" NONE"); at != std::string_view::npos; at = written.find(" NONE", at)) {
    std::fill(text.begin() + static_cast<std::ptrdiff_t>(at), text.begin() + static_cast<std::ptrdiff_t>(at) + 5, ' ');
    --count;
  }
  if (axes == 1 && point > 1 && columns > 0 && count != columns) count = columns;
  lremcc(text, static_cast<i64>(used));
  if (next + count > capacity + 1) return too_many_points();
  const std::vector<double> values = read_values(text, count, used);
  const i64 first = next;
  i64 missing = 0;
  for (i64 j = 1; j <= static_cast<i64>(values.size()); ++j) {
    const double v = values[static_cast<std::size_t>(j - 1)];
    if (std::isnan(v)) {
      if (std::abs(mode) == 3) {
        points[next - 1] = 0.0;
        ++next;
      } else {
        ++missing;
      }
      continue;
    }
    points[next - 1] = kind == avk::kPercent ? v * 100.0 : v;
    ++next;
    if (std::find(suspended_columns, suspended_columns + suspended_found, j) !=
        suspended_columns + suspended_found)
      --next;
  }
  if (kind == avk::kUFraction) {
    write_items(text, -1, 0, code, indices, w, g);
    const std::vector<std::string> labels = item_names(text);
    for (std::size_t j = 0; j < labels.size() && first + static_cast<i64>(j) < next; ++j) {
      const std::string& label = labels[j];
      const std::size_t open = label.find('(');
      const std::size_t comma = label.find(',', open == std::string::npos ? 0 : open);
      if (open == std::string::npos || comma == std::string::npos) continue;
      i64 phase = 0, set = 0;
      qpname(label.substr(open + 1, comma - open - 1), phase, set, w, g);
      double sum = 0.0;
      if (!error_pending()) lp3gds(phase, set, sum, post, w, g);
      reserr();
      double& v = points[first - 1 + static_cast<i64>(j)];
      v = sum == 0.0 ? (std::abs(v) <= kTiny ? 0.0 : 0.5 / kTiny) : v / sum;
    }
    columns = static_cast<i64>(labels.size());
    return;
  }
  columns = count - suspended_found - missing;
}

void lp3weh(i64 unit, i64 mode, i64 column_text, std::string& name, i64 kind_word, i64 index_word,
            i64 code_word, i64 column, Ws post, Ws w, Ws g) {
  const i64 kind = post[kind_word];
  const i64 code = post[code_word];
  if (kind == avk::kTableColumn && mode == 2) {
    const i64 record = post[column_text];
    if (record > 0) {
      std::string text = loadc(post[record + textw::kLength], post.at(record + textw::kChars));
      bwrice(unit, 0, 0, 72, '@', text);
    }
    copy_to_width(name, "");
    return;
  }
  if (kind == avk::kSymbol) {
    copy_to_width(name, symbol_name(std::abs(code), w));
    return;
  }
  const i64* indices = post.at(index_word);
  std::string plain(80, ' ');
  i64 pos = 1;
  qwvarn(plain, pos, 0, code, indices, w, g);
  copy_to_width(name, trim_blanks(plain));
  std::string& text = p3txt.text;
  const i64 count = write_items(text, cxytbb.table_columns == 1 ? 0 : -1, 0, code, indices, w, g);
  if (error_pending() || count == 0) {
    reserr();
    return;
  }
  std::size_t at = 0;
  for (i64 k = 0; k < column; ++k) {
    at = text.find('=', at == 0 && k == 0 ? 0 : at + 1);
    if (at == std::string::npos) return;
  }
  const std::size_t end = text.find(",@", at);
  if (end == std::string::npos || end > 30000) return;
  std::string item = text.substr(at + 1, end - at - 1);
  if (kind == avk::kCelsius) item += "-273.15";
  if (kind == avk::kFahrenheit) item += "*9/5-459.67";
  if (kind == avk::kPercent) item += "*100.0";
  if (kind == avk::kUFraction) item += " / (SUM OF SELECTED COMPONENTS)";
  copy_to_width(name, item);
}

void lpnwcl(i64 axis, i64 first, i64& position, i64& column, Ws post) {
  const auto entry = [&](i64 k) {
    return k >= 0 && k < paw::kColumnWords ? post[axis + first + k] : 0;
  };
  const i64 e = entry(position);
  if (e < 0) {
    if (column + 1 <= entry(position + 1)) {
      ++column;
      return;
    }
    position += 2;
    column = std::abs(entry(position));
    return;
  }
  const i64 following = entry(position + 1);
  column = std::abs(following);
  if (following != 0) ++position;
}

void pfindp(double x, double y, i64 n, const double* xs, i64 x_column, i64 x_count,
            const double* ys, i64 y_column, i64 y_count, double* distances, i64* flags) {
  for (int k = 0; k < 4; ++k) flags[k] = 0;
  if (n < 2) return;
  double found[4] = {1.0 / kTiny, 1.0 / kTiny, 1.0 / kTiny, 1.0 / kTiny};
  const auto xv = [&](i64 i) { return xs[(i - 1) * x_count + x_column - 1]; };
  const auto yv = [&](i64 i) { return ys[(i - 1) * y_count + y_column - 1]; };
  for (i64 i = 2; i <= n; ++i) {
    const double x1 = xv(i - 1), y1 = yv(i - 1), x2 = xv(i), y2 = yv(i);
    if (x1 != x2 && x >= std::min(x1, x2) && x <= std::max(x1, x2)) {
      const double yc = (x - x2) * (y1 - y2) / (x1 - x2) + y2;
      if (y < yc)
        found[0] = yc - y;
      else
        found[2] = y - yc;
    }
    if (y > std::min(y1, y2) && y < std::max(y1, y2)) {
      const double xc = x1 == x2 ? x2 : x1 + (y - y1) * (x2 - x1) / (y2 - y1);
      if (x < xc)
        found[1] = xc - x;
      else
        found[3] = x - xc;
    }
  }
  for (int k = 0; k < 4; ++k) {
    if (found[k] < std::abs(distances[k])) {
      distances[k] = std::abs(found[k]);
      flags[k] = 1;
    }
  }
}

i64 ip3exdax(i64 x_code, i64 y_code) {
  const auto phase_quantity = [](i64 code) {
    for (i64 slot = 1; slot <= 200; ++slot) {
      // Index kinds 3 and 4: a phase with a component or a constituent.
      if (std::abs(qvari2.code(slot)) == std::abs(code) && code != 0) {
        const i64 kind = qvari2.kind(slot);
        return kind == 3 || kind == 4 ? 1 : 0;
      }
    }
    return -1;
  };
  if (phase_quantity(x_code) == 1) return 1;
  return phase_quantity(y_code) == 1 ? 1 : 0;
}

namespace {

void evaluate_variables(i64 last, Ws w, Ws g, bool only_nl) {
  for (const i64 s : chain(w, w[r3h::kSymbols])) {
    if (w[s + syw::kKind] % 100 == syw::kVariable && w[s + syw::kKind] < 100) {
      const bool nl = symbol_name(s, w) == "NL";
      if (nl == only_nl) qeval(s, w, g);
    }
    if (s == last) break;
  }
}

}  // namespace

void qveval(i64 last, Ws w, Ws g) { evaluate_variables(last, w, g, false); }
void qvnleva(i64 last, Ws w, Ws g) { evaluate_variables(last, w, g, true); }

void qseval(i64& flag, i64 last, Ws w, Ws g) {
  flag = 0;
  for (const i64 s : chain(w, w[r3h::kSymbols])) {
    const i64 kind = w[s + syw::kKind];
    const i64 definition = w[s + syw::kFunction];
    if (kind >= syw::kHidden || kind == 0 || kind == syw::kVariable || kind == syw::kTable) {
      // constants, variables, tables and "$" names are passed over
    } else if (kind == syw::kInternal) {
      qbsifv(s, w, g);
    } else if (definition > 0) {
      i64 n = 0;
      bool failed = false;
      for (const i64 arg : chain(w, w[definition + fnw::kArguments])) {
        if (++n > kMaxFunctionArguments) {
          st2err(1684, "QTEVAL", "TOO MANY ARGUMENTS");
          return;
        }
        double value = 0.0;
        const i64 code = w[arg + fnw::kCode];
        if (code == 0) {
          value = loadr(w[arg + fnw::kIndices] + syw::kValue, w);
        } else {
          qcavar(value, w[arg + fnw::kDenominator], code, w.at(arg + fnw::kIndices), w, g);
        }
        if (error_pending()) {
          if (fel1.code != 1697) {
            failed = true;
            break;
          }
          reserr();
          flag = 1;
        }
        qfunr[n] = value;
      }
      if (failed) return;
      const double result =
          evalf(w[definition + fnw::kTree], std::span<const double>(qfunr.r, static_cast<std::size_t>(n)), w);
      storr(s + syw::kValue, w, result);
    }
    if (s == last) break;
  }
}

}  // namespace vn
