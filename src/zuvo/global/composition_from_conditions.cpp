/*
 * Turns the condition text of the current equilibrium into one mole fraction per component.
 * qbzmbv3 clears a shared set of tables, scans the text into values with known flags, hands T and
 * P on, requires as many remaining conditions as components, lets qbzmbv4 derive what follows, and
 * calls qbzmbv5 only when some mole fraction is still unknown. qbzmbv1 goes a separate way without
 * those tables: it collects fractions directly and gives the remainder to the one component left
 * over. Failures travel as a pending error, so a caller has to test error_pending() before it uses
 * the fractions.
 */
#include "zuvo/global/composition_from_conditions.hpp"

#include <array>
#include <string>

#include "bridge/bridge.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/console/console.hpp"
#include "rez/gibbs/models.hpp"
#include "support/record_chain.hpp"
#include "support/support.hpp"
#include "zuvo/global/component_element_fractions.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/global/composition_completion.hpp"
#include "zuvo/global/global_minimiser.hpp"

namespace vn {

namespace {

constexpr i64 kSlots = kCompletionComponents;
constexpr i64 kLineLength = 2500;
constexpr i64 kNameLength = 24;
constexpr std::string_view kRoutine = "QBZMBV3";

template <class T>
using Slots = std::array<T, static_cast<std::size_t>(kSlots)>;

// The tables of the translation, kept in static storage and reset by
// every call.
struct Tables {
  // Entry c - 1 belongs to component c, and a number counts as a condition only when its flag is
  // kTrue. mass and suspended are no conditions: component_masses and count_conditions fill them
  // after the scan.
  Slots<double> x{}, n{}, b{}, w{}, mass{};
  Slots<i64> lx{}, ln{}, lb{}, lw{};
  Slots<bool> suspended{};
  double t = 0.0, p = 0.0, ntot = 0.0, btot = 0.0;
  bool t_given = false, p_given = false;
  i64 ln_tot = kFalse, lb_tot = kFalse;
  // Blank-padded to full width, so the condition text is written into a buffer in which every
  // position up to kLineLength exists.
  std::string line = std::string(static_cast<std::size_t>(kLineLength), ' ');
};

// Every call hands out the same object, so its contents last only until the next qbzmbv3 resets
// them.
Tables& tables() {
  static Tables t;
  return t;
}

// Positions are 1-based. One outside the text reads as a blank, which lets the scans look at pos -
// 1 or pos + 1 without a bounds test of their own.
char at(std::string_view line, i64 pos) {
  return pos >= 1 && pos <= static_cast<i64>(line.size()) ? line[static_cast<std::size_t>(pos - 1)]
                                                           : ' ';
}

// Writes the condition text up to its last non-blank character on the
// output unit, breaking lines only at "@".
void show_conditions(const std::string& line) {
  // Without the cut the padding up to column 2500 would be printed too.
  std::string shown = line.substr(0, static_cast<std::size_t>(lens(line)));
  bwrice(output_unit(), 0, 3, 78, '@', shown);
}

void missing_condition(const std::string& line, std::string_view routine) {
  st2err(kConditionMissing, routine, "Condition for a component missing");
  show_conditions(line);
}

void not_followed() { st2err(1312, kRoutine, "identifier NOT FOLLOWED BY \"=\" ERROR"); }
void not_supported() {
  st2err(kGlobalNotPossible, kRoutine, "Condition not supported for global equilibrium");
}

// Reads the value at pos: a number or, unless only a number will do, the
// name of a symbol.
bool read_value(std::string_view line, i64& pos, double& value, bool number_only, Ws w, Ws g) {
  getrel(line, pos, value, kLineLength);
  if (!error_pending()) return true;
  // Code 1034 is the one failure of getrel after which the text is tried as a symbol name. Other
  // errors stay pending for the caller.
  if (number_only || fel1.code != 1034) return false;
  // The error must be cleared first, because the success of rgetval is judged by error_pending()
  // as well.
  reserr();
  rgetval(pos, line, value, w, g);
  return !error_pending();
}

// The component named inside the parentheses that open at pos + 1; pos
// moves onto the character after ")". c below 1: no component to store.
bool component_in_parentheses(std::string_view line, i64& pos, i64& c, Ws w, Ws g) {
  // On entry pos is the 1-based position of "(". With "X(CR)=0.2" starting at position 1, pos is
  // 2, open is 1, close is 4, the name is "CR", and pos leaves as 6, on the "=".
  const auto open = static_cast<std::size_t>(pos - 1);  // the "("
  const std::size_t close = line.find(')', open + 1);
  if (close == std::string_view::npos) {
    not_followed();
    return false;
  }
  std::string_view name = line.substr(open + 1, close - open - 1);
  // A comma means a second argument inside the parentheses, which has no place in tables that are
  // indexed by component alone.
  if (name.find(',') != std::string_view::npos) {
    not_supported();
    return false;
  }
  // Longer names are cut, not refused, so the lookup sees their first 24 characters.
  if (static_cast<i64>(name.size()) > kNameLength) name = name.substr(0, kNameLength);
  qgscma(name, c, w, g);
  if (error_pending()) return false;
  pos = static_cast<i64>(close) + 2;
  return true;
}

// One condition on a component: the value goes into the table with its
// flag.
bool component_condition(std::string_view line, i64& pos, bool test_equals, bool number_only,
                         Slots<double>& table, Slots<i64>& flags, Ws w, Ws g) {
  i64 c = 0;
  if (!component_in_parentheses(line, pos, c, w, g)) return false;
  if (test_equals && at(line, pos) != '=') {
    not_followed();
    return false;
  }
  // Steps over the character after ")", whether or not it was tested to be "=".
  ++pos;
  double value = 0.0;
  if (!read_value(line, pos, value, number_only, w, g)) return false;
  // The value has been read either way, so pos has moved on. A component without a slot leaves no
  // flag behind, and its condition is then missing from the tally in count_conditions.
  if (c >= 1 && c <= kSlots) {
    table[static_cast<std::size_t>(c - 1)] = value;
    flags[static_cast<std::size_t>(c - 1)] = kTrue;
  }
  return true;
}

// A total or a potential: "=" must follow the letter.
bool plain_condition(std::string_view line, i64& pos, double& value, Ws w, Ws g) {
  // pos stands on the letter, so "=" belongs at pos + 1 and the value starts at pos + 2. On
  // failure pos is not moved.
  if (at(line, pos + 1) != '=') {
    not_followed();
    return false;
  }
  pos += 2;
  return read_value(line, pos, value, false, w, g);
}

// The scan of the condition text from pos; false with an error set.
bool scan(Tables& t, i64 pos, Ws w, Ws g) {
  // A view into t.line, so that string must not be changed while the scan runs.
  const std::string_view line = t.line;
  while (!eolch(line, pos, kLineLength)) {
    const char c = at(line, pos);
    const char next = at(line, pos + 1);
    bool ok = true;
    switch (c) {
      case 'T':
        ok = plain_condition(line, pos, t.t, w, g);
        // The flag is set even when reading failed. That does no harm, since the scan then returns
        // false and qbzmbv3 stops before it looks at the flag.
        t.t_given = true;
        break;
      case 'P':
        ok = plain_condition(line, pos, t.p, w, g);
        t.p_given = true;
        break;
      case 'N':
        // The same letter serves two conditions: "N(" opens the amount of one component, any other
        // N is the total amount.
        if (next == '(') {
          ++pos;
          // The last true admits numbers only, so a symbol name as the value of N(c) ends the scan
          // with the error from getrel still pending.
          ok = component_condition(line, pos, true, true, t.n, t.ln, w, g);
        } else {
          ok = plain_condition(line, pos, t.ntot, w, g);
          t.ln_tot = kTrue;
        }
        break;
      case 'B':
        if (next == '(') {
          ++pos;
          // The character after ")" is passed over without a test.
          ok = component_condition(line, pos, false, false, t.b, t.lb, w, g);
        } else {
          ok = plain_condition(line, pos, t.btot, w, g);
          t.lb_tot = kTrue;
        }
        break;
      case 'X':
      case 'W':
        // X and W exist per component only, so unlike N and B the bare letter has no meaning.
        if (next != '(') {
          not_followed();
          return false;
        }
        ++pos;
        ok = c == 'X' ? component_condition(line, pos, true, false, t.x, t.lx, w, g)
                      : component_condition(line, pos, true, false, t.w, t.lw, w, g);
        break;
      case 'A':
      case 'M':
      case 'L':
        not_supported();
        return false;
      case '@':
        // "@@", "@D" and "@F" end the condition list. Any other "@" merely separates two
        // conditions and is stepped over.
        if (next == '@' || next == 'D' || next == 'F') return true;
        ++pos;
        break;
      default:
        // Blanks, commas and other characters between conditions are passed over one at a time,
        // without an error.
        ++pos;
    }
    if (!ok) return false;
  }
  return true;
}

// Counts the conditions, a suspended component as X = 0; false with an
// error set.
bool count_conditions(Tables& t, i64 ne, Ws w) {
  // T and P are not counted. With three components, N=1, X(CR)=0.2 and X(NI)=0.1 make 3 and pass.
  i64 count = (is_true(t.ln_tot) ? 1 : 0) + (is_true(t.lb_tot) ? 1 : 0);
  for (i64 c = 1; c <= ne; ++c) {
    const auto k = static_cast<std::size_t>(c - 1);
    i64 own = (is_true(t.lx[k]) ? 1 : 0) + (is_true(t.ln[k]) ? 1 : 0) +
              (is_true(t.lb[k]) ? 1 : 0) + (is_true(t.lw[k]) ? 1 : 0);
    i64 suspended = kFalse;
    iselementsuspended(suspended, c, w);
    t.suspended[k] = is_true(suspended);
    if (t.suspended[k]) {
      t.x[k] = t.n[k] = t.b[k] = t.w[k] = 0.0;
      // Marking all four quantities as known zeros keeps the completion from assigning the
      // component anything, while it adds just one to the count.
      t.lx[k] = t.ln[k] = t.lb[k] = t.lw[k] = kTrue;
      ++own;
    }
    count += own;
    // A component may carry one condition at most. For a suspended one the implied X = 0 is that
    // condition, so a further one of its own makes own 2 and is refused.
    if (own > 1) {
      st2err(1313, kRoutine, "REDUNDANT CONDITION FOUND");
      return false;
    }
  }
  // The match has to be exact: a surplus fails here with the same message as a shortage.
  if (count != ne) {
    st2err(1313, kRoutine, "TO FEW DIFFERENT CONDITIONS FOUND");
    return false;
  }
  return true;
}

// Molar masses of the components' species; false with an error set.
bool component_masses(Tables& t, Ws w, Ws g) {
  i64 count = 0;
  for (const i64 r : chain(w, w[r3h::kComponentDefinitions])) {
    const i64 c = w[r + cdw::kElement];
    // Records with an element number below 1 get no mass and stay out of the count that is
    // compared below.
    if (c < 1) continue;
    ++count;
    // The bound protects the table only; a component beyond it still counts.
    if (c <= kSlots) t.mass[static_cast<std::size_t>(c - 1)] = wspa(w[r + cdw::kSpecies], g);
    if (error_pending()) return false;
  }
  if (count != w[r3h::kComponentCount]) {
    st2err(2141, "QMJBSV2", "Number of components inconsistent");
    return false;
  }
  return true;
}

}  // namespace

void rgetval(i64& pos, std::string_view line, double& value, Ws w, Ws g) {
  // rest starts at the second character of the name, so k + 1 is the name's length. In
  // "T=TEMP,P=1" pos is 3 and rest is "EMP,P=1", which gives k = 3, the name "TEMP" and a new pos
  // of 8, just after the comma.
  const std::string_view rest = line.substr(std::min(line.size(), static_cast<std::size_t>(pos)));
  std::size_t k = rest.find(',');
  if (k == std::string_view::npos) k = rest.find(' ');
  if (k == std::string_view::npos) k = rest.find('@');
  if (k == std::string_view::npos) {
    st2err(11111, "RgetVAL", "Problem interpreeting condition");
    return;
  }
  // The name runs from pos to just before the separator at pos + k + 1.
  const std::string_view name = line.substr(static_cast<std::size_t>(pos - 1), k + 1);
  const i64 symbol = iqcons(name, w);
  if (error_pending()) return;
  if (symbol < 1) {
    st2err(11112, "RgetVAL", "Problem interpreeting condition");
    return;
  }
  pos += static_cast<i64>(k) + 2;
  i64 flag = 0;
  qteval(flag, w, g);
  if (error_pending()) return;
  // The only write to value, so it keeps the caller's content on every error return.
  value = loadr(symbol + syw::kValue, w);
}

void qbzmbv3(i64& ne, double* values, Ws w, Ws g) {
  Tables& t = tables();
  // The tables are static: without this reset, flags from the previous call would count as
  // conditions of this one.
  t = Tables{};
  qsacnd(t.line, w, g);
  if (error_pending()) return;
  ne = indexed_elements(g);
  if (ne > kSlots) {
    st2err(kGlobalNotPossible, kRoutine, "Recompile needed for this number of elements");
    return;
  }
  // -1 stands for "no result" and remains in the array when a later step fails.
  for (i64 c = 0; c < ne; ++c) values[c] = -1.0;

  const std::size_t equals = t.line.find('=');
  if (equals == std::string::npos) return missing_condition(t.line, kRoutine);
  // The first condition starts after the last blank before the first "=", which skips any leading
  // text. In "  T=1000" the blank has index 1, so the scan starts at position 3, on the T.
  const std::size_t blank = t.line.rfind(' ', equals);
  const i64 start = blank == std::string::npos ? 1 : static_cast<i64>(blank) + 2;
  if (!scan(t, start, w, g)) return;
  if (!t.t_given) return st2err(1313, kRoutine, "TEMPERATURE NOT SET");
  if (!t.p_given) return st2err(1313, kRoutine, "PREASURE NOT SET");
  const double tp[2] = {t.t, t.p};
  puttp(tp, g);
  if (error_pending()) return;
  if (!count_conditions(t, ne, w) || !component_masses(t, w, g)) return;

  qbzmbv4(ne, t.mass.data(), t.ntot, t.ln_tot, t.n.data(), t.ln.data(), t.x.data(), t.lx.data(),
          t.btot, t.lb_tot, t.b.data(), t.lb.data(), t.w.data(), t.lw.data());
  // Mole fractions are all that is returned, so amounts, masses or totals that are still unknown
  // do not call for the iteration.
  bool all_x = true;
  for (i64 c = 0; c < ne; ++c) all_x = all_x && is_true(t.lx[static_cast<std::size_t>(c)]);
  if (!all_x) {
    qbzmbv5(ne, t.mass.data(), t.ntot, t.ln_tot, t.n.data(), t.ln.data(), t.x.data(),
            t.lx.data(), t.btot, t.lb_tot, t.b.data(), t.lb.data(), t.w.data(), t.lw.data());
  }
  for (i64 c = 0; c < ne; ++c) {
    // Tested before each store: an error from qbzmbv5 leaves the whole array at -1, and an error
    // raised for one component stops the loop before the next.
    if (error_pending()) return;
    const auto k = static_cast<std::size_t>(c);
    values[c] = t.x[k];
    // A suspended component went in as a known X = 0, so any other value contradicts the
    // conditions. The value has already been stored by then; only the pending error tells.
    if (t.suspended[k] && t.x[k] != 0.0) st2err(1313, kRoutine, "REDUNDANT CONDITION FOUND");
  }
}

void qbzmbv1(i64& ne, double* values, Ws w, Ws g) {
  constexpr std::string_view kName = "QBZMBV";
  constexpr std::string_view kUnsupported =
      "Some condition used not supported in     global equilibrium calculation";
  constexpr i64 kLength = 256;
  constexpr i64 kFirst = 26;
  // 231 characters, which together with the 25 of the heading fill the 256 of the scanned line.
  // The heading is there because missing_condition prints that line as a whole.
  std::string conditions(static_cast<std::size_t>(kLength - kFirst + 1), ' ');
  qsacnd(conditions, w, g);
  if (error_pending()) return;
  std::string line = fixed_width("Current conditions are: ", kFirst - 1) + conditions;
  ne = indexed_elements(g);
  if (ne > kSlots) {
    st2err(kGlobalNotPossible, kName, "Recompile needed for this number of elements");
    return;
  }
  Slots<double> z{};
  Slots<bool> given{};
  for (i64 c = 0; c < ne; ++c) values[c] = z[static_cast<std::size_t>(c)] = -1.0;
  // What the fractions read so far leave of unity.
  double rest = 1.0;
  char kind = ' ';
  i64 pos = kFirst;
  while (!eolch(line, pos, kLength)) {
    const char c = at(line, pos);
    // The mark "@" ends the conditions; the degrees of freedom and the
    // fixed phases behind the last condition's "@" end them too.
    if (c == '@' || (at(line, pos - 1) == '@' && (c == 'D' || c == 'F'))) break;
    if (c == 'T' || c == 'P' || c == 'N') {
      const std::size_t mark = line.find('@', static_cast<std::size_t>(pos));
      // Continues after the next "@"; when there is none, pos passes the end of the line and the
      // loop stops. N(c) is skipped in the same way as N.
      pos = mark == std::string::npos ? kLength + 1 : static_cast<i64>(mark) + 2;
      continue;
    }
    if ((c != 'X' && c != 'W') || at(line, pos + 1) != '(')
      return st2err(kGlobalNotPossible, kName, kUnsupported);
    // kind keeps the letter of the first fraction condition, and all later ones must repeat it,
    // because a single remainder cannot be formed from mole and mass fractions together.
    if (kind != ' ' && kind != c)
      return st2err(kGlobalNotPossible, kName, "Mixed X and W not supported");
    kind = c;
    const std::size_t close = line.find(')', static_cast<std::size_t>(pos));
    if (close == std::string::npos || at(line, static_cast<i64>(close) + 2) != '=') {
      return st2err(kGlobalNotPossible, kName, kUnsupported);
    }
    const std::string_view name =
        std::string_view(line).substr(static_cast<std::size_t>(pos + 1),
                                      close - static_cast<std::size_t>(pos + 1));
    if (name.find(',') != std::string_view::npos)
      return st2err(kGlobalNotPossible, kName, kUnsupported);
    i64 comp = 0;
    qgscma(name, comp, w, g);
    if (error_pending()) return;
    pos = static_cast<i64>(close) + 3;
    double value = 0.0;
    getrel(line, pos, value, kLength);
    if (error_pending()) return;
    pos += 2;
    if (comp >= 1 && comp <= ne) {
      z[static_cast<std::size_t>(comp - 1)] = value;
      given[static_cast<std::size_t>(comp - 1)] = true;
    }
    rest -= value;
  }
  // A remainder of exactly 0 is accepted, as with 0.5 and 0.5 given and a third component left
  // over, which then gets 0.
  if (rest < 0.0) return st2err(kFractionsExceedUnity, kName, "Sum of fractions exceed unity");
  i64 taker = 0;
  for (i64 c = 1; c <= ne; ++c) {
    if (given[static_cast<std::size_t>(c - 1)]) continue;
    // The remainder can go to one component only, so a second one without a condition is an error.
    // taker stays 0 when every component has its own.
    if (taker != 0) return missing_condition(line, kName);
    z[static_cast<std::size_t>(c - 1)] = rest;
    taker = c;
  }
  if (kind == 'W') {
    // Mass fractions into mole fractions through the element masses, the
    // component that took the rest (the first one when every component
    // had its own condition) as reference.
    const i64 j = taker != 0 ? taker : 1;
    const auto at_j = static_cast<std::size_t>(j - 1);
    const double mass_j = wela(j, g);
    Slots<double> factor{};
    double sum = 0.0;
    for (i64 c = 1; c <= ne; ++c) {
      if (c == j) continue;
      const auto k = static_cast<std::size_t>(c - 1);
      // Amount of c per amount of the reference. With W = 0.75 and molar mass 50 for the reference
      // and W = 0.25 and molar mass 25 for c, the factor is 12.5 / 18.75 = 0.667, so the mole
      // fractions become 0.6 and 0.4.
      factor[k] = mass_j * z[k] / (wela(c, g) * z[at_j]);
      sum += factor[k];
    }
    // Must wait until all factors exist, since they use the mass fraction held here; the loop
    // below then needs the new mole fraction.
    z[at_j] = 1.0 / (1.0 + sum);
    for (i64 c = 1; c <= ne; ++c) {
      if (c != j) z[static_cast<std::size_t>(c - 1)] = factor[static_cast<std::size_t>(c - 1)] * z[at_j];
    }
  }
  // Reached on success only, so every error return above leaves the caller's values at -1 if they
  // were set at all.
  for (i64 c = 0; c < ne; ++c) values[c] = z[static_cast<std::size_t>(c)];
}

}  // namespace vn
