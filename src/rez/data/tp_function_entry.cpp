// Entering, editing, deleting, writing and tabulating TP-functions.
//
// Range limits are stored as integers: temperatures in units of 0.01 K,
// pressures in units of 10000 Pa. A low limit below -10000 starts pressure
// ranges (its magnitude is the low pressure).

#include "rez/data/tp_function_entry.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "rez/data/rez_workspace.hpp"
#include "rez/data/tp_functions.hpp"
#include "rez/data/number_writers.hpp"
#include "rez/data/outside_services.hpp"
#include "support/error_state.hpp"
#include "support/expressions.hpp"
#include "support/fortran_format.hpp"
#include "support/host_messages.hpp"
#include "support/line_editor.hpp"
#include "support/number_reading.hpp"
#include "support/packed_text.hpp"
#include "support/questions.hpp"
#include "support/text.hpp"
#include "support/text_output.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

// Also the size of the arrays exprs and highs in gsrnew, which stops asking for ranges when this
// number is reached.
constexpr i64 kMaxRanges = 15;
// Longest text of one expression when it is read or edited; gzwfun sets error 1110 when an
// expression needs more.
constexpr std::size_t kExpressionBuffer = 500;
constexpr std::size_t kEditLine = 80;
// In Pa, taken when a pressure range gives no high limit; stored_limit turns it into 2000000.
constexpr double kDefaultHighPressure = 2.0e10;
constexpr double kTemperatureUnit = 0.01;  // K per stored unit
constexpr double kPressureUnit = 1.0e4;    // Pa per stored unit
constexpr int kMaxAttempts = 100;          // answers refused before giving up

void message(std::string text) { logtofileandfirelogevent(output_unit(), text); }

// Characters from..from+count-1 of the line (1-based), clipped to the line.
std::string slice(std::string_view line, i64 from, i64 count) {
  const i64 size = static_cast<i64>(line.size());
  // The end is worked out before from is raised to 1, so characters asked for left of the line are
  // lost and not made up on the right: from -1 with count 13 gives characters 1 to 11.
  i64 last = from + count - 1;
  from = std::max<i64>(from, 1);
  last = std::min(last, size);
  if (last < from) return {};
  return std::string(line.substr(static_cast<std::size_t>(from - 1),
                                 static_cast<std::size_t>(last - from + 1)));
}

// pos is the 1-based place of the next character to write; a pos below 1 blanks the whole text,
// one past the end changes nothing.
void blank_rest(std::string& text, i64 pos) {
  for (i64 k = std::max<i64>(pos, 1); k <= static_cast<i64>(text.size()); ++k) {
    text[static_cast<std::size_t>(k - 1)] = ' ';
  }
}

// An integer without blanks.
std::string int_text(i64 value) {
  std::string s = fmt_i(value, 24);
  s.erase(0, s.find_first_not_of(' '));
  return s;
}

// wrinum leaves p just after the last character it wrote, so p - 1 is the length of the number.
std::string number_text(double value, i64 digits) {
  std::string buf(40, ' ');
  i64 p = 1;
  wrinum(buf, p, digits, 0, value);
  return buf.substr(0, static_cast<std::size_t>(p - 1));
}

// Runs f and puts back the error state that was set before it.
template <class F>
void keeping_error(F f) {
  // The error state lives in these three blocks. Cleanup code runs through here so that releasing
  // records cannot replace the error the caller has to see; an error raised by f itself is
  // dropped.
  const Fel1Block e1 = fel1;
  const Fel2Block e2 = fel2;
  const Fel3Block e3 = fel3;
  f();
  fel1 = e1;
  fel2 = e2;
  fel3 = e3;
}

// w[2] serves as the last word a record may reach, and records start at word 3 or later, so 0 (no
// record) is refused as well.
bool inside(Ws w, i64 rec, i64 words) { return rec >= 3 && rec + words - 1 <= w[2]; }

// Number of ranges and kind of a range record; false (error 1274 set) when
// the record cannot be one.
bool range_record(i64 rec, Ws w, std::string_view routine, i64& m, bool& pressure) {
  // The first word of a range record is -m for m temperature ranges and -(1000 + m) for m pressure
  // ranges: -3 means three temperature ranges, -1002 two pressure ranges. -1000 would mean no
  // pressure range at all, so it is read as 1000 temperature ranges. A first word of 0 or more
  // gives m < 1 and error 1274.
  m = -w[rec];
  pressure = m >= 1000 && w[rec] != -1000;
  if (pressure) m -= 1000;
  if (m < 1 || !inside(w, rec, tprangew::words(m))) {
    st2err(1274, routine, "TPFUN LINKAGE ERROR");
    return false;
  }
  return true;
}

// Stored form of a limit (integer part, held to a range an integer word
// can take).
i64 stored_limit(double value, bool pressure) {
  // The added 0.001 keeps a quotient that rounding left just below a whole number from being cut
  // to the unit beneath it, so 298.15 K is stored as 29815. Anything finer than a unit is lost:
  // 1000.004 K becomes 100000 and reads back as 1000 K.
  double x = pressure ? value / kPressureUnit + 0.001 : value / kTemperatureUnit + 0.001;
  // Converting a double outside the range of i64 is undefined, so a huge limit is held back before
  // the cast.
  x = std::clamp(x, -4.0e18, 4.0e18);
  return static_cast<i64>(std::trunc(x));
}

double limit_value(i64 stored, bool pressure) {
  return static_cast<double>(stored) * (pressure ? kPressureUnit : kTemperatureUnit);
}

// Symbol that owns a function (the back reference of its expression, of
// the first range's expression for a range record), 0 when none.
i64 owner_of(i64 func, Ws w) {
  // The sign of the first word tells the two record forms apart: 0 or more is the back reference
  // of a single expression, negative a range record. A range record has no word for its owner, so
  // when its first range is the zero function (expression 0) the owner cannot be found and the
  // result is 0.
  if (func <= 0) return 0;
  if (w[func] >= 0) return w[func];
  const i64 first = w[func + tprangew::expression(1)];
  return first > 0 ? std::max<i64>(w[first], 0) : 0;
}

// Links the function now in word ref back to its owning symbol.
void relink(i64 owner, i64 ref, Ws w) {
  // Sets both directions of the link: the symbol points to the function or range record, and the
  // back reference goes where owner_of looks for it. A zero function has no record, so then just
  // the symbol's word is set, to 0.
  const i64 f = w[ref];
  w[owner + tpsymw::kRecord] = f;
  if (f <= 0) return;
  if (w[f] >= 0) {
    w[f] = owner;
  } else if (w[f + tprangew::expression(1)] > 0) {
    w[w[f + tprangew::expression(1)]] = owner;
  }
}

void clear_owner(i64 sym, Ws w) {
  // The bounds check keeps a damaged back reference from writing outside the workspace.
  if (sym > 0 && inside(w, sym, 5)) w[sym + tpsymw::kRecord] = 0;
}

// Database text may leave a range limit out ("+GALLIQ; N") or write it
// empty (",,"). Whether no limit is written at the item after pos (the
// last character consumed); a run of commas there is consumed. An item
// that does not start with a number is no limit. At the low limit a
// number counts only where a limit can stand: alone before the expression
// ("298.15 +T;"), or unsigned with the expression's sign glued to it
// ("298.15-1000+T;"); in "-1000; 6000 N" and "+3028.9+125*T;" the number
// is the expression's.
bool limit_absent(std::string_view line, i64& pos, bool low) {
  const i64 n = static_cast<i64>(line.size());
  auto at = [&](i64 k) { return line[static_cast<std::size_t>(k - 1)]; };
  // pos is on the last character consumed, so the item starts one further on.
  i64 p = std::max<i64>(pos + 1, 1);
  while (p <= n && at(p) == ' ') ++p;
  if (p <= n && at(p) == ',') {
    while (p <= n && (at(p) == ',' || at(p) == ' ')) ++p;
    // Leaves pos on the last comma or blank of the run, so the next read starts at the item
    // itself. The whole run stands for one missing limit.
    pos = p - 1;
    return true;
  }
  // An exhausted line is not reported as a missing limit; the caller goes on to gparrd with an
  // empty prompt and the default.
  if (p > n) return false;
  i64 end = p;
  while (end <= n && at(end) != ' ' && at(end) != ',' && at(end) != ';') ++end;
  const std::string item(line.substr(static_cast<std::size_t>(p - 1), static_cast<std::size_t>(end - p)));
  double value = 0.0;
  i64 q = 1;
  // The old error is cleared first, or error_pending() would take it for a failed read. As the
  // state is put back afterwards, the failure is carried out in q, where 0 is no valid position.
  keeping_error([&] {
    reserr();
    getrel(item, q, value);
    if (error_pending()) q = 0;
  });
  if (q == 0) return true;
  // A high limit has no expression after it to be confused with, so a leading number is enough.
  if (!low) return false;
  // q inside the item means that text is glued to the number. For "298.15-1000+T" q stands on the
  // "-", and the unsigned 298.15 is the limit.
  if (q <= static_cast<i64>(item.size())) {
    const char first = item[0];
    const char glued = item[static_cast<std::size_t>(q - 1)];
    const bool unsigned_limit = first == '.' || (first >= '0' && first <= '9');
    return !(unsigned_limit && (glued == '+' || glued == '-'));
  }
  while (end <= n && (at(end) == ' ' || at(end) == ',')) ++end;
  // For "-1000; 6000 N" the scan stops on ";", so the number is the whole expression and the limit
  // is missing. For "298.15 +T;" it stops on "+", so the number is the limit.
  return end > n || at(end) == ';';
}

void syntax_fix_messages(std::string_view line, i64 at) {
  // Shows ten characters on either side of at, fewer at the start of the line: at = 25 gives
  // characters 15 to 35, at = 4 gives 1 to 14.
  const i64 from = std::max<i64>(at - 10, 1);
  message(" Function syntax error around \"" + slice(line, from, at + 10 - from + 1) + "\"");
  message(" Attempting a fix, continuing ...");
}

// Writes an expression as text, lets the user edit it and compiles it
// again; the compile error is reported and editing goes on. fresh := the
// new expression. The old one is left to the caller.
bool edit_expression(i64 old, const TpNames& names, const TpDivisors& divisors, i64 table_head,
                     i64& fresh, Ws w) {
  std::string buffer(kExpressionBuffer, ' ');
  i64 p = 1;
  // Coefficients are multiplied by divisors[1] here and divided by it again in gzcfun, so an
  // expression left unedited keeps its values.
  gzwfun(old, names, divisors[1], buffer, p, false, w);
  if (error_pending()) return false;
  for (int attempt = 1;; ++attempt) {
    fooled(buffer);
    std::string text(trim_blanks(buffer));
    // gzwfun writes no terminator. A second ";" does no harm, as compiling stops at the first.
    text += ';';
    i64 q = 1;
    fresh = 0;
    gzcfun(text, q, names, divisors[1], table_head, fresh, w);
    // fresh can be 0 here: an empty text or a single term of coefficient 0 compiles to the zero
    // function, which has no record.
    if (!error_pending()) return true;
    i64 code = 0;
    sg1err(code);
    // After error 1262 gzcfun still hands back a record with the terms stored so far, which has to
    // be released before the next attempt.
    if (fresh > 0) keeping_error([&] { gzdfun(fresh, w); });
    fresh = 0;
    // Returns before reserr(), so the last compile error is not cleared here.
    if (attempt == kMaxAttempts) return false;
    reserr();
    output_line("");
    if (!buffer.empty() && buffer[0] == '?') funhlp();
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Entering and deleting.

void gsrnew(std::string_view name, std::string& line, i64& pos, const TpNames& names,
            const TpDivisors& divisors, i64 table_head, i64 ref, Ws w) {
  // The old function goes before any input is read. ref is filled again in the last steps of this
  // routine, so input that fails on the way leaves the symbol without a function.
  if (w[ref] != 0) {
    gsrdel(ref, w);
    if (error_pending()) return;
  }
  reserr();
  const std::string shown(trim_blanks(name));
  const bool quiet = !name.empty() && name[0] == '*';
  // The repositioning that mends glued database text needs the name "*".
  const bool mends = quiet && shown.size() == 1;
  // Quiet calls never read the console: an exhausted text takes defaults.
  auto prompt = [quiet](std::string_view p) { return quiet ? std::string_view() : p; };
  const i64 size = static_cast<i64>(line.size());
  const double default_low = loadr(rezh::kLowTDefault, w);
  const double default_high = loadr(rezh::kHighTDefault, w);
  if (!quiet) message(shown);

  double low = 0.0;
  bool pressure = false;
  for (int attempt = 1;; ++attempt) {
    if (quiet && limit_absent(line, pos, true)) {
      low = default_low;
      break;
    }
    gparrd(prompt("LOW TEMPERATURE LIMIT "), line, pos, low, default_low, filhlp);
    if (error_pending()) {
      message(" When reading low temperature limit :" + slice(line, pos - 2, 13));
      return;
    }
    // "-20000" starts pressure ranges at 20000 Pa: the sign is dropped here and the limit is
    // stored as 2.
    if (low < -10000.0) {
      pressure = true;
      low = -low;
      break;
    }
    // Database text may start a range at 0 K.
    if (low >= 0.01 || (quiet && low >= 0.0)) break;
    const std::string refused = " TEMPERATURE MUST BE LARGER THAN ZERO";
    if (quiet || attempt == kMaxAttempts) {
      message(refused + slice(line, 1, 40));
      // The caller must see that nothing was read.
      st2err(1265, "GSRNEW", refused.substr(1));
      return;
    }
    message(refused + " " + shown);
  }
  // A "-" just consumed after the limit is the sign of the expression, as in "298.15-1000+T;".
  // Stepping back puts it into the text gzrfun reads; otherwise the first term would change sign.
  if (pos >= 1 && pos <= size && line[static_cast<std::size_t>(pos - 1)] == '-') --pos;

  i64 exprs[kMaxRanges] = {};
  double highs[kMaxRanges] = {};
  i64 count = 0;
  // count covers finished ranges and nothing else, so an expression that failed to compile has to
  // be released where it failed. The pending error survives the cleanup.
  auto release_ranges = [&] {
    keeping_error([&] {
      for (i64 k = 0; k < count; ++k) gzdfun(exprs[k], w);
    });
  };

  for (i64 n = 1;; ++n) {
    if (n == kMaxRanges) message("LAST RANGE!");
    i64 expr = 0;
    std::string buffer(kExpressionBuffer, ' ');
    for (int attempt = 1;; ++attempt) {
      gzrfun(prompt("FUNCTION: "), line, pos, buffer, filhlp);
      if (!error_pending()) {
        // The compiler accepts a term without a leading number just when it starts with an
        // upper-case letter, so this has to come before gzcfun.
        capson(buffer);
        i64 p = 1;
        gzcfun(buffer, p, names, divisors[1], table_head, expr, w);
      }
      if (!error_pending()) break;
      i64 code = 0;
      sg1err(code);
      // Needed for error 1262, where expr is a record holding part of the function.
      if (expr > 0) keeping_error([&] { gzdfun(expr, w); });
      expr = 0;
      if (quiet) {
        message(" *** Error reading function from database:");
        message(concat({" ", std::string_view(buffer).substr(0, 78)}));
        release_ranges();
        return;
      }
      // At the console one re-entry is allowed; a second failure gives up all ranges read so far.
      if (attempt == 2) {
        release_ranges();
        return;
      }
      reserr();
      message(" PLEASE REENTER FUNCTION FOR " + shown);
    }
    // The expression is stored before count includes it, so release_ranges sees no unset entry.
    exprs[n - 1] = expr;
    count = n;

    // In "+T;6000 N" with pos on the "6" (character 4), s stops at the ";" (character 3) and the
    // limit is then read from the "6" on.
    if (mends && pos > 1 && pos <= size) {
      const char c = line[static_cast<std::size_t>(pos - 1)];
      if (c != ' ' && c != ',') {
        // The next item would lose its first character: step back onto the
        // ";" that ended the expression.
        i64 s = pos - 1;
        while (s >= 1 && line[static_cast<std::size_t>(s - 1)] != ';') --s;
        if (s >= 1) {
          pos = s;
          syntax_fix_messages(line, s);
        }
      }
    }

    double high = 0.0;
    for (int attempt = 1;; ++attempt) {
      if (quiet && limit_absent(line, pos, false)) {
        high = pressure ? kDefaultHighPressure : default_high;
      } else {
        gparrd(prompt(pressure ? "HIGH PRESSURE LIMIT " : "HIGH TEMPERATURE LIMIT "), line, pos,
               high, pressure ? kDefaultHighPressure : default_high, filhlp);
      }
      if (error_pending()) {
        release_ranges();
        return;
      }
      // The first range must have a width, but a later one may end where the one before it ended:
      // after 1000 a limit of 1000 passes and 900 is refused.
      if (n == 1 ? high > low : high >= highs[n - 2]) break;
      const std::string refused = " TEMPERATURE RANGES NOT IN INCREASING ORDER";
      if (quiet || attempt == kMaxAttempts) {
        message(refused + slice(line, pos - 10, 21));
        release_ranges();
        st2err(1265, "GSRNEW", refused.substr(1));
        return;
      }
      message(refused + " " + shown);
    }
    highs[n - 1] = high;
    if (n == kMaxRanges) break;

    // Remembers where the answer starts, because after gparcd pos alone does not tell how much
    // text the answer took. A start outside the line becomes size + 1, which turns off the repair
    // below.
    i64 first = pos + 1;
    if (first < 1 || first > size) first = size + 1;
    while (first <= size && line[static_cast<std::size_t>(first - 1)] == ' ') ++first;
    std::string answer(8, ' ');
    gparcd(prompt("ANY MORE RANGES "), line, pos, 1, answer, "N", filhlp);
    if (error_pending()) {
      release_ranges();
      return;
    }
    if (!yeschk(answer)) break;
    // Up to three characters beyond first pass as a plain answer such as "YES". For "Y+1234*T" pos
    // ends well beyond that, so it goes back onto the "Y" and the next expression starts at the
    // "+".
    if (mends && first <= size && pos - first >= 4) {
      // The answer swallowed the next expression glued to it.
      pos = first;
      syntax_fix_messages(line, first);
    }
  }

  // One temperature range that reaches at least from the default low to the default high limit,
  // within 0.01 K, needs no range record: ref takes the expression itself, or 0 for the zero
  // function. The limits typed in are then not kept, and gsrlss writes the defaults.
  if (count == 1 && !pressure && low - default_low < 0.01 && default_high - highs[0] < 0.01) {
    w[ref] = exprs[0];
    return;
  }
  i64 rec = 0;
  wtake(rec, tprangew::words(count), w);
  if (error_pending()) {
    release_ranges();
    return;
  }
  // The negative count is what tells a range record from an expression, whose first word is 0 or
  // more.
  w[rec + tprangew::kRanges] = pressure ? -(1000 + count) : -count;
  for (i64 i = 1; i <= count; ++i) {
    w[rec + tprangew::expression(i)] = exprs[i - 1];
    w[rec + tprangew::high_limit(count, i)] = stored_limit(highs[i - 1], pressure);
  }
  // Just the first low limit is stored; each later range starts at the high limit of the range
  // before it.
  w[rec + tprangew::low_limit(count)] = stored_limit(low, pressure);
  w[ref] = rec;
}

void gsrdel(i64 ref, Ws w) {
  const i64 rec = w[ref];
  if (rec <= 0) return;
  // ref is cleared before the release, so it does not point to freed words even when an error
  // stops the work below.
  w[ref] = 0;
  if (w[rec] >= 0) {
    // The owning symbol points to the same record, so its word is cleared while the back reference
    // can still be read.
    clear_owner(w[rec], w);
    gzdfun(rec, w);
    return;
  }
  i64 m = 0;
  bool pressure = false;
  if (!range_record(rec, w, "GSRDEL", m, pressure)) return;
  for (i64 i = 1; i <= m; ++i) {
    const i64 e = w[rec + tprangew::expression(i)];
    // Expression 0 is the zero function and has nothing to release.
    if (e <= 0) continue;
    clear_owner(w[e], w);
    gzdfun(e, w);
    if (error_pending()) return;
  }
  wrels(rec, tprangew::words(m), w);
}

void gzdfun(i64 expr, Ws w) {
  if (expr <= 0) return;
  const i64 n = w[expr + tpexw::kTerms];
  // A constant keeps just its short head; the compiler gave the rest of the record back when it
  // finished it.
  if (n == 0) {
    wrels(expr, tpexw::kConstantWords, w);
    return;
  }
  // The number of words released must match the layout of the record. The long head with room for
  // the full cache applies when the full bit is set and the compact bit is not; gzwfun uses the
  // same test to find the first term.
  const bool full_cache = testb(tpexw::kFullCacheBit, w.at(expr + tpexw::kCacheStatus)) &&
                          !testb(tpexw::kCompactCacheBit, w.at(expr + tpexw::kCacheStatus));
  wrels(expr, (full_cache ? tpexw::kFirstTerm : tpexw::kFirstTermUncached) + tptermw::kWords * n,
        w);
}

// ---------------------------------------------------------------------------
// Editing.

void gsredt(std::string_view name, const TpNames& names, const TpDivisors& divisors,
            i64 table_head, i64 ref, Ws w) {
  if (ref < 1) {
    st2err(1777, "GSREDT", "SYSTEM ERROR 23");
    return;
  }
  // One line and one pos serve all the questions below, so each question goes on where the one
  // before it stopped.
  std::string line(kEditLine, ' ');
  i64 pos = 0;
  const i64 func = w[ref];
  if (func == 0) {
    gsrnew(name, line, pos, names, divisors, table_head, ref, w);
    return;
  }
  std::string answer(8, ' ');
  gparcd("DO YOU WANT TO CHANGE THE NUMBER OF RANGES ", line, pos, 1, answer, "NO", filhlp);
  if (error_pending()) return;
  if (yeschk(answer)) {
    message("I AM SORRY BUT YOU MUST THEN REENTER ALL RANGES");
    // Has to be read before gsrnew, which deletes the old function and its back reference with it.
    const i64 owner = owner_of(func, w);
    gsrnew(name, line, pos, names, divisors, table_head, ref, w);
    // The symbol keeps its function and the function its back reference.
    if (!error_pending() && owner > 0) relink(owner, ref, w);
    return;
  }

  if (w[func] >= 0) {
    const i64 owner = w[func];
    i64 fresh = 0;
    // When editing fails, the old function and its links are still untouched.
    if (!edit_expression(func, names, divisors, table_head, fresh, w)) return;
    w[ref] = fresh;
    if (owner > 0) {
      w[owner + tpsymw::kRecord] = fresh;
      if (fresh > 0) w[fresh] = owner;
    }
    // Released last, when ref and the symbol already point to the new expression. gsrdel would not
    // do here, as it also clears the symbol's word that was just set.
    gzdfun(func, w);
    return;
  }

  i64 m = 0;
  bool pressure = false;
  if (!range_record(func, w, "GSREDT", m, pressure)) return;
  message("DIFFERENT FUNCTIONS IN THESE RANGES");
  for (i64 i = 1; i <= m; ++i) {
    // The low limit of range i is the high limit of range i - 1; the first range has a word of its
    // own for it.
    const double lo = limit_value(
        w[func + (i == 1 ? tprangew::low_limit(m) : tprangew::high_limit(m, i - 1))], pressure);
    const double hi = limit_value(w[func + tprangew::high_limit(m, i)], pressure);
    std::string row = fmt_i(i, 5) + "  ";
    row += pressure ? fmt_e(lo, 10, 3) + "<P<" + fmt_e(hi, 10, 3)
                    : fmt_f(lo, 8, 2) + "<T<" + fmt_f(hi, 8, 2);
    message(row);
  }
  gparcd("DO YOU WANT TO CHANGE THE RANGE LIMITS ", line, pos, 1, answer, "N", filhlp);
  if (error_pending()) return;
  if (yeschk(answer)) message("NOT IMPLEMENTED YET");
  for (;;) {
    i64 k = 0;
    gparid("RANGE NUMBER (0 TO EXIT) ", line, pos, k, 0, filhlp);
    // 0 is the default, so an empty answer leaves the loop, and so does a number beyond the last
    // range.
    if (error_pending() || k < 1 || k > m) return;
    // Uses func + k for the expression of range k, so it has to remain the same word as
    // tprangew::expression(k).
    const i64 old = w[func + k];
    i64 fresh = 0;
    if (!edit_expression(old, names, divisors, table_head, fresh, w)) return;
    w[func + k] = fresh;
    // Hands the back reference on to the new expression. The symbol points to the range record,
    // which stays in place, so it needs no change.
    if (fresh > 0) w[fresh] = old > 0 ? w[old] : 0;
    gzdfun(old, w);
    if (error_pending()) return;
  }
}

// ---------------------------------------------------------------------------
// Writing.

void gzpfun(std::string& text, i64& pos, std::string_view name, bool& written, i64 exponent) {
  // An exponent of 0 writes nothing and leaves written alone, so the next factor still knows
  // whether a "*" is due. After a coefficient, T with exponent 2 gives "*T**2" and with -1
  // "*T**(-1)"; exponent 1 is left out.
  if (exponent == 0) return;
  if (written) write_at(text, pos, "*");
  write_at(text, pos, name);
  written = true;
  if (exponent == 1) return;
  const std::string d = int_text(exponent);
  if (exponent < 0) {
    write_at(text, pos, "**(");
    write_at(text, pos, d);
    write_at(text, pos, ")");
  } else {
    write_at(text, pos, "**");
    write_at(text, pos, d);
  }
}

void gztfun(i64 term, const TpNames& names, double multiplier, std::string& text, i64& pos,
            bool mark_names, Ws w) {
  const double coef = loadr(term + tptermw::kCoefficient, w);
  if (coef == 0.0) return;
  // The sign is written for positive terms too, so terms can follow each other without a
  // separator.
  write_at(text, pos, coef < 0.0 ? "-" : "+");
  bool written = false;
  const double c = std::fabs(coef) * multiplier;
  // A coefficient within 1.0e-6 of 1 is left out, giving "+T"; when no factor follows either, the
  // last line of the routine writes the "1".
  if (std::fabs(c - 1.0) > 1.0e-6) {
    write_at(text, pos, number_text(c, 9));
    written = true;
  }
  const i64 code = w[term + tptermw::kCode];
  const i64 units = code % 10;
  const i64 sym = w[term + tptermw::kSymbol];
  // The units digit tells what the symbol is: 2 a symbol with an exponent, 3 a function to the
  // power 1, 4 a function with another exponent. The exponent is coded as 100 * (49 + e), so code
  // 5102 gives 51 - 49 = 2 and code 4802 gives -1.
  if ((units == 2 || units == 3 || units == 4) && sym > 0 && inside(w, sym, 5)) {
    std::string sname(trim_blanks(loadc(8, w.at(sym))));
    if (mark_names) sname += '#';
    gzpfun(text, pos, sname, written, units == 3 ? 1 : code / 100 - 49);
  }
  gzpfun(text, pos, trim_blanks(names[0]), written, w[term + tptermw::kTPower]);
  gzpfun(text, pos, trim_blanks(names[1]), written, w[term + tptermw::kPPower]);
  if (!written) write_at(text, pos, "1");
}

void gzwfun(i64 expr, const TpNames& names, double multiplier, std::string& text, i64& pos,
            bool mark_names, Ws w) {
  // A negative pos asks for a "$" after each term, with its magnitude as the position. pos comes
  // back positive, so a caller that wants this again has to negate it again.
  const bool dollars = pos < 0;
  if (dollars) pos = -pos;
  if (expr < 1) {
    const i64 start = pos;
    write_at(text, pos, "+0.0 ");
    // Steps back onto the blank just written, so the next text follows "+0.0" directly.
    pos = start + 4;
  } else if (w[expr + tpexw::kTerms] == 0) {
    const double value = loadr(expr + tpexw::kConstant, w) * multiplier;
    // A negative number brings its own sign.
    if (value >= 0.0) write_at(text, pos, "+");
    write_at(text, pos, number_text(value, 9));
  } else {
    const i64 n = w[expr + tpexw::kTerms];
    const bool full_cache = testb(tpexw::kFullCacheBit, w.at(expr + tpexw::kCacheStatus)) &&
                            !testb(tpexw::kCompactCacheBit, w.at(expr + tpexw::kCacheStatus));
    const i64 head = full_cache ? tpexw::kFirstTerm : tpexw::kFirstTermUncached;
    const i64 first = expr + head;
    // Checked before the loop, so that a damaged count cannot lead to reading terms outside the
    // workspace.
    if (n < 0 || !inside(w, expr, head + tptermw::kWords * n)) {
      st2err(1270, "GZWFUN", "ILLEGAL CODE IN A FUNCTION");
      return;
    }
    for (i64 k = 0; k < n; ++k) {
      const i64 term = first + tptermw::kWords * k;
      const i64 code = w[term + tptermw::kCode];
      if (code < 1) {
        st2err(1270, "GZWFUN", "ILLEGAL CODE IN A FUNCTION");
        return;
      }
      // The compiler starts sub-terms at code 21 (LN and LOG), 31 (EXP) or 41 (product) and adds
      // 10 to the outer term stored after each. The last two digits of a term that stands alone,
      // or of an outer term, therefore stay below 21.
      if (code % 100 < 21) {
        gztfun(term, names, multiplier, text, pos, mark_names, w);
      } else {
        // A sub-term is written after the term it belongs to.
        const i64 tens = (code / 10) % 10;
        if (k + 1 >= n || tens < 2 || tens > 4) {
          st2err(1270, "GZWFUN", "ILLEGAL CODE IN A FUNCTION");
          return;
        }
        ++k;
        // An outer term of coefficient 0 makes the pair 0: it is written as
        // nothing, like any other term of coefficient 0 (a lone "LN(...)"
        // without its sign would glue onto the term before it).
        if (loadr(term + tptermw::kWords + tptermw::kCoefficient, w) != 0.0) {
          const i64 start = pos;
          // The outer term comes first in the text although it is stored second: T with a sub-term
          // LN of T gives "+T", "*", "LN(", "T" and ")", so "+T*LN(T)".
          gztfun(term + tptermw::kWords, names, multiplier, text, pos, mark_names, w);
          if (pos - start > 1) write_at(text, pos, "*");
          if (tens == 2) write_at(text, pos, "LN(");
          if (tens == 3) write_at(text, pos, "EXP(");
          std::string sub(200, ' ');
          i64 sp = 1;
          // Multiplier 1, because the compiler divides just the outer coefficient by the divisor.
          gztfun(term, names, 1.0, sub, sp, mark_names, w);
          std::string_view piece =
              std::string_view(sub).substr(0, static_cast<std::size_t>(sp - 1));
          if (!piece.empty() && piece[0] == '+') piece.remove_prefix(1);
          // An argument of coefficient 0 writes nothing by itself; "0" keeps
          // the text readable ("EXP()" could not be read back).
          write_at(text, pos, piece.empty() ? std::string_view("0") : piece);
          // A product sub-term (tens 4) was written without an opening parenthesis.
          if (tens != 4) write_at(text, pos, ")");
        }
      }
      if (dollars) write_at(text, pos, "$");
    }
  }
  // pos - 1 is the place of the last character, so this tells afterwards whether the whole text
  // found room.
  if (pos - 1 > static_cast<i64>(text.size())) {
    st2err(1110, "GZWFUN", "OVERFLOW IN STRING");
    return;
  }
  blank_rest(text, pos);
}

void gsrlst(i64 func, const TpNames& names, double multiplier, std::string& text, i64& pos,
            Ws w) {
  // Just the magnitude counts here; no "$" is put between terms, as gzwfun gets a positive pos.
  if (pos < 0) pos = -pos;
  if (func < 1) {
    write_at(text, pos, " 0.0");
    blank_rest(text, pos);
    return;
  }
  if (w[func] >= 0) {
    gzwfun(func, names, multiplier, text, pos, false, w);
    return;
  }
  i64 m = 0;
  bool pressure = false;
  if (!range_record(func, w, "GSRLST", m, pressure)) return;
  for (i64 i = 1; i <= m; ++i) {
    const double lo = limit_value(
        w[func + (i == 1 ? tprangew::low_limit(m) : tprangew::high_limit(m, i - 1))], pressure);
    const double hi = limit_value(w[func + tprangew::high_limit(m, i)], pressure);
    // Each range starts with its own "$" and limits, as in "$  298.15<T< 1000.00: " before the
    // expression.
    write_at(text, pos, "$");
    write_at(text, pos, pressure ? fmt_e(lo, 10, 3) + "<P<" + fmt_e(hi, 10, 3) + ": "
                            : fmt_f(lo, 8, 2) + "<T<" + fmt_f(hi, 8, 2) + ": ");
    gzwfun(w[func + tprangew::expression(i)], names, multiplier, text, pos, false, w);
    if (error_pending()) return;
  }
}

void gsrlss(i64 func, const TpNames& names, double multiplier, std::string& text, i64& pos,
            Ws w) {
  const bool dollars = pos < 0;
  if (dollars) pos = -pos;
  // Gives pos its negative sign again for each expression, because gzwfun returns it positive.
  // Symbol names get a "#" here, unlike in gsrlst.
  auto expression = [&](i64 expr) {
    i64 p = dollars ? -pos : pos;
    gzwfun(expr, names, multiplier, text, p, true, w);
    pos = p;
  };
  const double default_low = loadr(rezh::kLowTDefault, w);
  const double default_high = loadr(rezh::kHighTDefault, w);
  // No function is written as the zero function over the default temperature range.
  if (func < 1) {
    writetp(text, pos, default_low);
    write_at(text, pos, " +0.0; ");
    writetp(text, pos, default_high);
    write_at(text, pos, " N$ ");
    return;
  }
  if (w[func] >= 0) {
    writetp(text, pos, default_low);
    // writetp leaves pos on its closing blank; moving past it keeps one blank between the limit
    // and the expression.
    ++pos;
    expression(func);
    if (error_pending()) return;
    write_at(text, pos, "; ");
    writetp(text, pos, default_high);
    write_at(text, pos, " N$ ");
    return;
  }
  i64 m = 0;
  bool pressure = false;
  if (!range_record(func, w, "GSRLSS", m, pressure)) return;
  // A pressure function's low limit is written negative, as it is read.
  const double low = limit_value(w[func + tprangew::low_limit(m)], pressure);
  writetp(text, pos, pressure ? -low : low);
  ++pos;
  for (i64 i = 1; i <= m; ++i) {
    expression(w[func + tprangew::expression(i)]);
    if (error_pending()) return;
    write_at(text, pos, ";");
    writetp(text, pos, limit_value(w[func + tprangew::high_limit(m, i)], pressure));
    // Starts on the blank left by writetp. "Y" announces a further range and "N" ends the
    // function, the same answers gsrnew asks for after each high limit.
    write_at(text, pos, i < m ? " Y$ " : " N$ ");
  }
}

void writetp(std::string& text, i64& pos, double value) {
  std::string field;
  // The fixed forms below have just enough width for values up to 100000; negative limits, which
  // start pressure ranges, and larger values take the exponent form.
  if (value < 0.0 || value >= 100000.0) {
    field = fmt_e(value, 12, 5);
  } else if (value < 1000.0) {
    field = fmt_f(value, 6, 2);
  } else if (value < 10000.0) {
    field = fmt_f(value, 7, 2);
  } else {
    field = fmt_f(value, 8, 2);
  }
  // Whole limits lose their decimals: 1000 is formatted as "1000.00" and written as "1000". The
  // exponent form does not end in ".00" and stays whole.
  if (field.ends_with(".00")) field.resize(field.size() - 3);
  write_at(text, pos, " " + field + " ");
  // Back onto the closing blank, which the next write replaces unless the caller steps over it.
  --pos;
}

// ---------------------------------------------------------------------------
// Tables.

void gzrtbl(std::string& line, i64& pos, double divisor, i64& table, Ws w) {
  // Stays 0 until the last value is read, so a return on an error hands out no table.
  table = 0;
  double low = 0.0;
  for (int attempt = 1;; ++attempt) {
    gparrd("LOW TEMPERATURE LIMIT ", line, pos, low, loadr(rezh::kLowTDefault, w), filhlp);
    if (error_pending()) return;
    if (low >= 1.0) break;
    write_list(output_unit(), {"LOW LIMIT MUST BE LARGER THAN ", 1.0});
    if (attempt == kMaxAttempts) {
      st2err(1265, "GZRTBL", "LOW LIMIT MUST BE LARGER THAN 1");
      return;
    }
  }
  double high = 0.0;
  for (int attempt = 1;; ++attempt) {
    gparrd("HIGH TEMPERATURE LIMIT ", line, pos, high, loadr(rezh::kHighTDefault, w), filhlp);
    if (error_pending()) return;
    if (high > low) break;
    message("HIGH LIMIT MUST BE LARGER THAN LOW LIMIT");
    if (attempt == kMaxAttempts) {
      st2err(1265, "GZRTBL", "HIGH LIMIT MUST BE LARGER THAN LOW LIMIT");
      return;
    }
  }
  double step = 0.0;
  for (int attempt = 1;; ++attempt) {
    gparrd("STEP IN TEMPERATURE ", line, pos, step, 100.0, filhlp);
    if (error_pending()) return;
    if (step > 0.0) break;
    message("STEP MUST BE LARGER THAN ZERO");
    if (attempt == kMaxAttempts) {
      st2err(1265, "GZRTBL", "STEP MUST BE LARGER THAN ZERO");
      return;
    }
  }
  // More steps than the workspace has words cannot be stored anyway; the
  // request then fails in the workspace manager.
  const double q = (high - low) / step + 0.01;
  // The 0.01 in q makes up for rounding, so 300 to 1000 in steps of 100 gives 7 intervals and not
  // 6. A step wider than the range still gives one interval.
  const i64 m = std::max<i64>(1, q >= static_cast<double>(w[2]) ? w[2] : static_cast<i64>(q));
  // The high limit is moved to a whole number of steps: 300 to 1050 by 100 ends at 1000, and 300
  // to 350 by 100 at 400.
  high = low + static_cast<double>(m) * step;
  i64 rec = 0;
  // Five head words and m + 1 values, one at each end of the m intervals.
  wtake(rec, m + 6, w);
  if (error_pending()) return;
  w[rec + tptablew::kCount] = m + 1;
  storr(rec + tptablew::kLowT, w, low);
  storr(rec + tptablew::kHighT, w, high);
  double previous = 0.0;
  for (i64 i = 0; i <= m; ++i) {
    const double t = low + static_cast<double>(i) * step;
    const std::string prompt = "TABLE VALUE AT " + fmt_i(std::lround(t), 5) + " ";
    double value = 0.0;
    gparrd(prompt, line, pos, value, previous, filhlp);
    if (error_pending()) {
      keeping_error([&] { wrels(rec, m + 6, w); });
      return;
    }
    storr(rec + tptablew::kValues + 1 + i, w, value / divisor);
    // The value just entered is offered as the default for the next temperature; the first default
    // is 0.
    previous = value;
  }
  table = rec;
}

void gzltbl(std::string& text, i64& pos, i64 table, Ws w) {
  // The head is checked before the count is read from it, and the whole table before its values
  // are. Fewer than two values leave no interval, and the step would divide by zero.
  const i64 k = table > 0 && inside(w, table, 5) ? w[table + tptablew::kCount] : 0;
  if (k < 2 || !inside(w, table, 5 + k)) {
    st2err(1274, "GZLTB", "TPFUN LINKAGE ERROR");
    return;
  }
  const i64 owner = w[table];
  // The stored values are scaled by the value of the owning symbol; a table without an owner is
  // written as it is.
  const double factor = owner > 0 && inside(w, owner, 5) ? loadr(owner + tpsymw::kValue, w) : 1.0;
  const double low = loadr(table + tptablew::kLowT, w);
  const double high = loadr(table + tptablew::kHighT, w);
  const double step = (high - low) / static_cast<double>(k - 1);
  const i64 size = static_cast<i64>(text.size());
  // An error from the writers and a pos beyond the text both end as error 1110.
  auto overflow = [&] {
    if (!error_pending() && pos <= size) return false;
    reserr();
    st2err(1110, "GZLTB", "OVERFLOW IN STRING");
    return true;
  };
  qrealw(0, low, 15, text, pos);
  write_at(text, pos, " ");
  qrealw(0, high, 15, text, pos);
  write_at(text, pos, " ");
  qrealw(0, step, 15, text, pos);
  write_at(text, pos, "$ ");
  if (overflow()) return;
  for (i64 i = 1; i <= k; ++i) {
    qrealw(0, loadr(table + tptablew::kValues + i, w) * factor, 15, text, pos);
    write_at(text, pos, "$ ");
    if (overflow()) return;
  }
  // Turns the "$" of the last "$ " into "!" to mark the end. With pos = 10 after the write, the
  // "$" is character 8, which is index 7.
  text[static_cast<std::size_t>(pos - 3)] = '!';
}

void gzetbl_old(i64 table, i64 /*status*/, double* out, Ws w) {
  // Cleared first, so an error returns zeros; out[2], out[4] and out[5] stay 0 in any case.
  for (int i = 0; i < 6; ++i) out[i] = 0.0;
  const i64 k = table > 0 && inside(w, table, 5) ? w[table + tptablew::kCount] : 0;
  const double t1 = k > 0 ? loadr(table + tptablew::kLowT, w) : 0.0;
  const double t2 = k > 0 ? loadr(table + tptablew::kHighT, w) : 0.0;
  if (k < 2 || !inside(w, table, 5 + k) || !(t2 > t1)) {
    st2err(1274, "GZETBL", "TPFUN LINKAGE ERROR");
    return;
  }
  const double x = rez508.tp[0];
  const double h = (t2 - t1) / static_cast<double>(k - 1);
  // Interval i counts from 0 and runs from y(i + 1) to y(i + 2), so i + 2 must not exceed k.
  const i64 i = table_interval(x, t1, t2, k);
  if (error_pending()) return;
  auto y = [&](i64 j) { return loadr(table + tptablew::kValues + j, w); };  // y(1) .. y(k)
  const double t = (x - t1 - static_cast<double>(i) * h) / h;
  const double d = y(i + 2) - y(i + 1);
  // Second differences at the two ends of the interval; at the first and last table point one
  // neighbour is missing and 0 is used.
  const double lower = i >= 1 ? y(i + 2) + y(i) - 2.0 * y(i + 1) : 0.0;
  const double upper = i + 3 <= k ? y(i + 3) + y(i + 1) - 2.0 * y(i + 2) : 0.0;
  // The value and the first derivative come from the straight line between the two points, the
  // second derivative from the second differences interpolated between them. For values 0, 1, 4, 9
  // at T = 0, 1, 2, 3 and x = 1.5: i = 1, t = 0.5, value 2.5, first derivative 3, second
  // derivative 2.
  out[0] = y(i + 1) + t * d;
  out[1] = d / h;
  out[3] = (lower + t * (upper - lower)) / (h * h);
}

// ---------------------------------------------------------------------------
// Long input and help.

void gzrlin(std::string_view prompt, std::string& line, i64& pos, std::string& text,
            HelpRoutine help) {
  std::fill(text.begin(), text.end(), ' ');
  const i64 size = static_cast<i64>(text.size());
  // At least as wide as the line, so that a piece taken from a long line is not cut.
  const std::size_t width = std::max<std::size_t>(kEditLine, line.size());
  i64 next = 1;
  for (bool first = true;; first = false) {
    std::string piece(width, ' ');
    gparc(first ? prompt : std::string_view("& "), line, pos, 6, piece, ";", help);
    if (error_pending()) return;
    const std::string_view got = trim_blanks(piece);
    // Tested before copying, so text is not written beyond its end; the pieces accepted earlier
    // stay in it.
    if (next - 1 + static_cast<i64>(got.size()) > size) {
      st2err(1269, "GZRLIN", "TOO LONG INPUT LINE");
      return;
    }
    for (char c : got) text[static_cast<std::size_t>(next++ - 1)] = c;
    // The ";" is copied into text with its piece. Pieces are joined without a blank: "+T" followed
    // by "+P;" gives "+T+P;".
    if (got.empty() || got.find(';') != std::string_view::npos) return;
  }
}

// Describes the input that gzcfun accepts, so it has to follow changes there, the limit of twenty
// terms among them. A term with a LOG, EXP or product sub-term takes two of the twenty places.
void funhlp() {
  const i64 out = output_unit();
  unit_write_line(out, " A function of T and P is defined as:");
  unit_write_line(out, "");
  unit_write_line(out, " Function = Term < + or - Function >");
  unit_write_line(out, " Term     = Simple_term < * LOG or EXP( Simple_term ) >");
  unit_write_line(out, " Simple_term = Real_number < * Identifier > < *T**Power > < *P**Power >");
  unit_write_line(out, " Power  = Whole_number or ( - Whole_number )");
  unit_write_line(out, "");
  unit_write_line(out,
                  " < > encloses options, an Identifier can be the name of another function.");
  unit_write_line(out, " A function must be terminated with a ;");
  unit_write_line(out, "");
  unit_write_line(out, " Maximum number of terms are twenty. Note that parenthesis are not allowed");
  unit_write_line(out, " except after a LOG or EXP and around negative powers");
  unit_write_line(out, " A Real_number inside a LOG or EXP must be dimensionless, all other"
                       " Real_numbers");
  unit_write_line(out, " have the same dimension as the function divided by"
                       " (Kelvin**Power*Pascal**Power)");
}

}  // namespace vn
