/*
 * Works out the temperature at a given time and looks after the records it comes from: a table of
 * points and a chain of expression ranges, both reached through words of the root record.
 * Evaluation tests the run type first, then the table, then the expression, so a table that holds
 * points hides an expression. A new expression is compiled before its range is filled in, and a
 * refused one is unlinked and released again. Records are taken from and given back to the
 * workspace by hand, and failures are passed on through the pending error state.
 */
#include "precipitation/core/temperature_profiles.hpp"

#include <algorithm>
#include <span>
#include <vector>

#include "precipitation/core/precipitation_records.hpp"
#include "precipitation/core/run_services.hpp"
#include "support/error_state.hpp"
#include "support/expressions.hpp"
#include "support/fortran_format.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

constexpr std::size_t kExpressionLength = 256;
// Puts TIME into every text, so that a constant such as "973" becomes "0+0*TIME+973" and still
// meets the demand of addtpr for exactly one variable.
constexpr std::string_view kTimePrefix = "0+0*TIME+";
constexpr i64 kNameSlots = 20;

using TableView = RecordView<TemperatureTable>;
using ExpressionView = RecordView<TemperatureExpression>;

void multiple_ranges() { tkserr("MULTIPLE TEMPERATURE RANGES NOT AVAILABLE", 201); }
void too_many_points() { tkserr("AT MOST 999 POINTS IN A TABLE", 202); }

double evaluate(i64 function, double time, Ws w) {
  return evalf(function, std::span<const double>(&time, 1), w);
}

// The pending engine error as one console line (code, routine, message),
// then cleared.
void write_and_clear() {
  i64 code = 0;
  std::string name(6, ' ');
  std::string message(72, ' ');
  sg3err(code, name, message);
  write_list(output_unit(), {code, name, message});
  reserr();
}

// A table of the kind at root word `word`, taken when the set-up has none
// (after a release); 0 with the error pending when there is no room.
template <class Kind>
i64 table_of(i64 root, IntWord<RootRecord> word, Ws w) {
  const RootView r(w, root);
  if (r[word] <= 0) {
    i64 at = 0;
    wtake(at, Kind::kWords, w);
    // The address goes into the root word only after the take has succeeded, so a failure leaves
    // that word without a record.
    if (error_pending()) return 0;
    r[word] = at;
  }
  return r[word];
}

}  // namespace

void teval(i64 root, double& temperature, double time, Ws w) {
  const RootView r(w, root);
  const PrecipitationConditionView c = condition_of(root, w);
  if (c[pcond::kSimulationType] == 2) {
    temperature = c[pcond::kTemperature];
    return;
  }
  const i64 table = r[proot::kTemperatureTable];
  // An absent table and a cleared one both count as 0 points, and both fall through to the
  // expression below.
  const i64 n = table > 0 ? TableView(w, table)[ptemp::kCount] : 0;
  if (n >= 1) {
    // One point spans no interval; the return also means that the expression is not consulted.
    if (n == 1) return;
    const TableView tab(w, table);
    const auto tt = [&](i64 i) { return double(tab[ptemp::time(i)]); };
    const auto te = [&](i64 i) { return double(tab[ptemp::temperature(i)]); };
    // Point 2 needs its own test because the look-ahead in the loop compares with point i + 1 and
    // so begins at point 3.
    if (time == tt(2)) {
      temperature = te(2);
      return;
    }
    for (i64 i = 2; i <= n; ++i) {
      // The first point later than `time` closes the interval. With (0 s, 1000 K) and (100 s, 900
      // K), 25 s gives 1000 - 1 * 25 = 975 K. From i = 3 on, the pass before has shown tt(i - 1)
      // <= time, so the divisor is positive. A time before point 1 stops at i = 2 and is
      // extrapolated along the first interval.
      if (tt(i) > time) {
        temperature = te(i - 1) + (te(i) - te(i - 1)) / (tt(i) - tt(i - 1)) * (time - tt(i - 1));
        return;
      }
      if (i < n && time == tt(i + 1)) {
        temperature = te(i + 1);
        return;
      }
    }
    return;
  }
  const i64 range = r[proot::kTemperatureExpression];
  if (range <= 0) return;
  const ExpressionView e(w, range);
  // Only a chain of a single range is evaluated, so the start and end stored in the range are not
  // compared with `time`.
  if (e[pexpr::kNext] != 0) {
    multiple_ranges();
    return;
  }
  // No compiled expression: the temperature stays as it was rather than
  // dropping to the value 0 of an empty function.
  if (e[pexpr::kFunction] <= 0) return;
  temperature = evaluate(e[pexpr::kFunction], time, w);
}

// Consults the expression alone, not the table or the run type, and leaves `values` untouched when
// there is none. For t1 = 0, t2 = 100 and n = 4 the times are 0, 25, 50 and 75; t2 itself is not
// reached.
void tevalv(i64 root, double t1, double t2, i64 n, double* values, Ws w) {
  if (n < 1) return;
  const i64 range = RootView(w, root)[proot::kTemperatureExpression];
  if (range <= 0) return;
  const ExpressionView e(w, range);
  if (e[pexpr::kNext] != 0) {
    multiple_ranges();
    return;
  }
  if (e[pexpr::kFunction] <= 0) return;
  const double step = (t2 - t1) / static_cast<double>(n);
  double t = t1;
  for (i64 i = 0; i < n; ++i) {
    values[i] = evaluate(e[pexpr::kFunction], t, w);
    t += step;
  }
}

// The points are stored in the order given, and teval searches them from the front, so the times
// must ascend. An n of 0 is accepted and leaves an empty table.
void sttab(i64 root, const double* temperatures, const double* times, i64 n, Ws w) {
  if (n < 0 || n > ptemp::kMaxPoints) {
    too_many_points();
    return;
  }
  const i64 table = table_of<TemperatureTable>(root, proot::kTemperatureTable, w);
  if (table == 0) return;
  const TableView tab(w, table);
  tab[ptemp::kCount] = n;
  for (i64 i = 1; i <= n; ++i) {
    tab[ptemp::temperature(i)] = temperatures[i - 1];
    tab[ptemp::time(i)] = times[i - 1];
  }
}

// Keeps the record in the workspace, unlike dttab, so a later sttab fills the same words again.
void cleartab(i64 root, Ws w) {
  const i64 table = RootView(w, root)[proot::kTemperatureTable];
  if (table <= 0) return;
  const TableView tab(w, table);
  tab[ptemp::kCount] = 0;
  for (i64 i = 1; i <= ptemp::kMaxPoints; ++i) {
    tab[ptemp::temperature(i)] = 0.0;
    tab[ptemp::time(i)] = 0.0;
  }
}

void gttab(i64 root, double* temperatures, double* times, i64 n, Ws w) {
  const i64 table = RootView(w, root)[proot::kTemperatureTable];
  if (table <= 0) return;
  const TableView tab(w, table);
  // The caller's n, not the stored count, sets how many points are copied, up to the capacity of
  // the table.
  for (i64 i = 1; i <= std::min(n, ptemp::kMaxPoints); ++i) {
    temperatures[i - 1] = tab[ptemp::temperature(i)];
    times[i - 1] = tab[ptemp::time(i)];
  }
}

void dttab(i64 root, Ws w) {
  const RootView r(w, root);
  if (r[proot::kTemperatureTable] == 0) {
    tkserr("NO TEMPERATURE TABLE STORED IN WORKSPACE", 203);
    return;
  }
  wrels(r[proot::kTemperatureTable], TemperatureTable::kWords, w);
  // With the word at 0, teval no longer reads the released words and table_of takes a new record
  // at the next sttab.
  r[proot::kTemperatureTable] = 0;
}

void addtpr(i64 root, std::string& text, double start, double end, i64 single, i64 previous,
            Ws w) {
  const RootView r(w, root);
  const i64 head_before = r[proot::kTemperatureExpression];
  i64 range = 0;
  wtake(range, TemperatureExpression::kWords, w);
  if (error_pending()) {
    write_and_clear();
    return;
  }
  // Without a previous range the new one becomes the head of the chain. The old head is not
  // released here, so a caller frees it beforehand with deltpr, as initemp does.
  if (previous == 0) r[proot::kTemperatureExpression] = range;

  // The prefix takes 9 of the 256 characters, which leaves 247 for the caller's text.
  text = fixed_width(concat({kTimePrefix, text}), kExpressionLength);
  std::vector<std::string> names(kNameSlots, std::string(24, ' '));
  std::vector<i64> addresses(kNameSlots, 0);
  i64 pos = 1;
  i64 function = 0;
  i64 used = 0;
  putfun(to_upper(text), pos, -kNameSlots, names, addresses, function, used, w);
  // Noted before write_and_clear resets the error, because the choice between messages 205 and 207
  // below still depends on it.
  const bool failed = error_pending();
  if (failed) write_and_clear();
  if (used != 1 || failed) {
    // A text that does not compile is no temperature either; the host
    // learns of it from the error record.
    if (failed && used == 1) {
      tkserr("THE TEMPERATURE EXPRESSION CANNOT BE COMPILED", 207);
    } else {
      tkserr("THE TEMPERATURE CAN ONLY BE A FUNCTION OF TIME", 205);
    }
    // A refused expression leaves nothing behind: a range without a
    // function would be read as a temperature of 0 K.
    delfun(function, w);
    wrels(range, TemperatureExpression::kWords, w);
    if (previous == 0) r[proot::kTemperatureExpression] = head_before;
    return;
  }
  const ExpressionView e(w, range);
  e[pexpr::kStart] = start;
  e[pexpr::kEnd] = end;
  e[pexpr::kFunction] = function;
  if (single == 1) return;
  // From here on `previous` must be the address of a range, since its record is read and linked
  // both ways.
  const ExpressionView p(w, previous);
  p[pexpr::kNext] = range;
  e[pexpr::kPrevious] = previous;
  // Both comparisons are exact: a range that ends at 100 s needs a successor that starts at 100 s
  // and gives the same temperature there.
  if (double(p[pexpr::kEnd]) != start ||
      evaluate(p[pexpr::kFunction], start, w) != evaluate(function, start, w)) {
    tkserr("TIME DISCONTINUOUS", 206);
  }
}

void deltpr(i64 root, Ws w) {
  const RootView r(w, root);
  // The link is read before the record's words go back to the free list.
  i64 range = r[proot::kTemperatureExpression];
  while (range > 0) {
    const ExpressionView e(w, range);
    const i64 next = e[pexpr::kNext];
    delfun(e[pexpr::kFunction], w);
    wrels(range, TemperatureExpression::kWords, w);
    range = next;
  }
  r[proot::kTemperatureExpression] = 0;
}

void initemp(i64 root, const std::string& text, Ws w) {
  const RootView r(w, root);
  if (r[proot::kTemperatureExpression] != 0) {
    deltpr(root, w);
  } else if (r[proot::kTemperatureTable] != 0) {
    dttab(root, w);
  }
  // A copy, because addtpr rewrites the text it is handed.
  std::string expression = fixed_width(text, kExpressionLength);
  addtpr(root, expression, 0.0, 0.0, 1, 0, w);
  const PrecipitationConditionView c = condition_of(root, w);
  // The current temperature goes in as the starting value, so if the expression was refused and
  // teval finds no rule, the same value is written back.
  double temperature = c[pcond::kTemperature];
  teval(root, temperature, c[pcond::kStartTime], w);
  c[pcond::kTemperature] = temperature;
}

void tevaltt(double& temperature, double time) { temperature = time > 18000.0 ? 1173.0 : 973.0; }

void stsst(i64 root, const double* first, const double* second, i64 n, Ws w) {
  if (n < 0 || n > pstress::kMaxPairs) {
    too_many_points();
    return;
  }
  // As in sttab, the record is taken on first use and the count limits which pairs are valid.
  const i64 table = table_of<StressStrainTable>(root, proot::kStressStrainTable, w);
  if (table == 0) return;
  const RecordView<StressStrainTable> tab(w, table);
  tab[pstress::kCount] = n;
  for (i64 i = 1; i <= n; ++i) {
    tab[pstress::first(i)] = first[i - 1];
    tab[pstress::second(i)] = second[i - 1];
  }
}

void clearsst(i64 root, Ws w) {
  const i64 table = RootView(w, root)[proot::kStressStrainTable];
  if (table <= 0) return;
  const RecordView<StressStrainTable> tab(w, table);
  // The record stays allocated; the whole capacity is zeroed, not just the pairs in use.
  tab[pstress::kCount] = 0;
  for (i64 i = 1; i <= pstress::kMaxPairs; ++i) {
    tab[pstress::first(i)] = 0.0;
    tab[pstress::second(i)] = 0.0;
  }
}

}  // namespace vn
