/*
 * Turns the variable typed for a diagram axis into an axis record of the post workspace, proposes
 * default axis commands from the mapped equilibrium, and lists the current plot settings. lp3sda
 * does the main work: it tries the answer as a state variable, then as a keyword, then as a symbol
 * or table, and fills the record with a variable code, indices, column list and value kind. The
 * u-fraction denominator is kept once in the post workspace, so it is shared by the axes. Failures
 * travel through the global pending error, which each step either clears with reserr or leaves for
 * the caller. lp3dsa and lp3lps do not change axis records: the first builds command texts, the
 * second prints what the records hold.
 */
#include "post/axis_variables.hpp"

#include <algorithm>
#include <vector>

#include "plot/plot.hpp"
#include "post/axis_values.hpp"
#include "post/outside_services.hpp"
#include "post/plot_defaults.hpp"
#include "post/post_monitor.hpp"
#include "post/post_records.hpp"
#include "post/scheil_plot_variables.hpp"
#include "rez/data/data.hpp"
#include "support/record_chain.hpp"
#include "support/support.hpp"
#include "zuvo/console/calculation_kind.hpp"
#include "zuvo/console/console.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/stepmap/stepmap.hpp"

namespace vn {

namespace {

// Second word of the pair {-1, kEveryColumn} that lp3sda stores when a component keyword stands
// for every phase and no column question is asked.
constexpr i64 kEveryColumn = 2147483647;
constexpr std::size_t kLocalLine = 128;
constexpr i64 kSurfCode = 325;

// The keywords of an axis; only the first 14 take part in matching.
const std::array<std::string, 16>& keyword_table() {
  // The order is fixed: a keyword's 1-based position here is its number in kw below, so inserting
  // an entry would shift every case of the switch in lp3sda.
  static const std::array<std::string, 16> table = fixed_width_table(
      {"TEMPERATURE_KELVIN", "TEMPERATURE_CELSIUS", "ACTIVITY", "MOLE_FRACTION", "MOLE_PERCENT",
       "WEIGHT_FRACTION", "WEIGHT_PERCENT", "U-FRACTION", "NONE", "CHEMICAL_POTENTIAL", "ENTHALPY",
       "ENTROPY", "PHASE_FRACTION", "TEMPERATURE_FAHRENHEIT", "MASS_FRACTION", "MASS_PERCENT"},
      24);
  return table;
}

namespace kw {
// Positions 6 and 7, the WEIGHT keywords, have no constant because lp3sda renumbers them to 15 and
// 16 before it switches on the number.
constexpr i64 kKelvin = 1, kCelsius = 2, kActivity = 3, kMoleFraction = 4, kMolePercent = 5,
              kUFraction = 8, kNone = 9, kPotential = 10, kEnthalpy = 11, kEntropy = 12,
              kPhaseFraction = 13, kFahrenheit = 14, kMassFraction = 15, kMassPercent = 16;
}  // namespace kw

// k is 1-based and is not range-checked, so it must lie in 1 to 16.
std::string keyword_name(i64 k) {
  return std::string(trim_blanks(keyword_table()[static_cast<std::size_t>(k - 1)]));
}

// The parsed state variable of an axis.
struct Parsed {
  i64 code = 0;
  i64 indices[4] = {};
};

// On failure the error stays pending. A caller that wants to try another reading of the text must
// call reserr first, because later error_pending tests would otherwise see the old error.
bool parse(std::string_view text, Parsed& v, Ws w, Ws g) {
  std::string line = fixed_width(text, std::max<std::size_t>(text.size() + 1, 40));
  i64 pos = 0;
  qbidsv(line, pos, v.code, v.indices, w, g);
  return !error_pending();
}

void store_variable(Ws post, i64 a, const Parsed& v) {
  post[a + paw::kVariableCode] = v.code;
  for (i64 k = 0; k < 4; ++k) post[a + paw::kIndices + k] = v.indices[k];
}

// The upper bound is inclusive, so the column count is zeroed along with the list. For this reason
// callers write kColumnCount after set_columns or store_range, not before.
void clear_columns(Ws post, i64 a) {
  for (i64 k = paw::kColumns; k <= paw::kColumnCount; ++k) post[a + k] = 0;
}

// The list length is not checked against the record. Callers pass two words, such as {1, 0} for
// column 1 followed by the closing 0.
void set_columns(Ws post, i64 a, std::initializer_list<i64> list) {
  clear_columns(post, a);
  i64 k = 0;
  for (i64 e : list) post[a + paw::kColumns + k++] = e;
}

// A range answer into the column list: at most 39 words and the 0 that
// ends it, so that the list stays inside its 40 words.
bool store_range(Ws post, i64 a, const std::string& answer, i64& words) {
  // Clearing first also supplies the closing 0, since the copy loop below writes nothing but the
  // words that getrng returned.
  clear_columns(post, a);
  std::string line = fixed_width(answer, std::max<std::size_t>(answer.size() + 1, 80));
  i64 pos = 0;
  std::vector<i64> list;
  i64 help = 0;
  getrng(line, pos, list, help);
  if (error_pending()) return false;
  if (static_cast<i64>(list.size()) >= paw::kColumnWords) {
    st2err(1234, "LP3SDA", "TOO MANY COLUMNS");
    return false;
  }
  for (std::size_t k = 0; k < list.size(); ++k)
    post[a + paw::kColumns + static_cast<i64>(k)] = list[k];
  // This counts the words of the coded range, not the columns it selects; lp3sda uses it to refuse
  // a range of more than one word on the Z-axis.
  words = static_cast<i64>(list.size());
  return true;
}

// Takes the text from the first "(" to the first ")" after it, so "X(LIQUID,CR)" gives
// "LIQUID,CR". The result is empty when either parenthesis is missing.
std::string between_parentheses(std::string_view text) {
  const std::size_t open = text.find('(');
  const std::size_t close = text.find(')', open == std::string_view::npos ? 0 : open);
  if (open == std::string_view::npos || close == std::string_view::npos) return "";
  return std::string(text.substr(open + 1, close - open - 1));
}

// An error from qwvarn is left pending; lp3sda clears it after asking for its two names.
std::string variable_name(i64 code, const i64* indices, Ws w, Ws g) {
  std::string text(80, ' ');
  i64 pos = 1;
  qwvarn(text, pos, 0, code, indices, w, g);
  return std::string(trim_blanks(text));
}

bool is_scheil(Ws w) { return testb(rova3_option::kScheilResult, w.at(r3h::kOptions)); }

void z_axis_refusal() { st2err(3008, "LP3SDA", "ONLY ONE VARIABLE ON Z-AXIS"); }

// The axis's text-record words.
void store_axis_text(Ws post, i64 axis, std::string_view text) {
  // Without a text record nothing is stored and no error is raised. X and Y each have two
  // automatic texts to keep equal, Z has one.
  const i64 t = post[psth::kTextRecord];
  if (t <= 0) return;
  if (axis == 1) {
    storc(kPostTextChars, post.at(t + ptxw::kAutoX), text);
    storc(kPostTextChars, post.at(t + ptxw::kAuto2X), text);
  } else if (axis == 2) {
    storc(kPostTextChars, post.at(t + ptxw::kAutoY), text);
    storc(kPostTextChars, post.at(t + ptxw::kAuto2Y), text);
  } else {
    storc(kPostTextChars, post.at(t + ptxw::kAutoZ), text);
  }
}

// What the answer has been recognised as so far. lp3sda starts at keyword and may change the value
// several times; done means that the branch has already written variable, columns and texts
// itself.
enum class Path { state_variable, keyword, symbol, function, done };

}  // namespace

// Returns the position of a list with room for at least n components, every word reset to -1, or 0
// when workspace could not be taken. A two-word holder is taken on first use and then kept, with
// the list's position and size in it. Since there is one holder, a new denominator replaces the
// one entered for another axis.
i64 take_ufraction_list(Ws post, i64 n) {
  if (post[psth::kUFraction] == 0) {
    i64 at = 0;
    wtake(at, 2, post);
    if (error_pending()) return 0;
    post[psth::kUFraction] = at;
  }
  const i64 u = post[psth::kUFraction];
  // A list taken for fewer components than the system now has is taken
  // again at the new size.
  if (post[u + pufw::kList] != 0 && post[u + pufw::kListSize] < n) {
    // The release needs the old size, so it comes before kListSize changes. Zeroing the position
    // makes the next block take a new list, and keeps the holder from pointing at released words
    // if that fails.
    wrels(post[u + pufw::kList], post[u + pufw::kListSize], post);
    post[u + pufw::kList] = 0;
  }
  if (post[u + pufw::kList] == 0) {
    i64 at = 0;
    wtake(at, n, post);
    if (error_pending()) return 0;
    post[u + pufw::kList] = at;
    post[u + pufw::kListSize] = n;
  }
  // The reset runs over the stored size rather than n: a list of 10 words reused for 6 components
  // has all 10 set to -1, so no old entry survives.
  for (i64 k = 0; k < post[u + pufw::kListSize]; ++k) post[post[u + pufw::kList] + k] = -1;
  return post[u + pufw::kList];
}

// Asks for the components and stores their numbers at the front of the shared list; the unused
// rest stays -1. False means that the axis must not be completed. An empty answer or an unknown
// name also takes the axis out of use.
bool read_ufraction_denominator(std::string& line, i64& pos, Ws post, i64 a, Ws w, Ws g) {
  const i64 n = std::max<i64>(iqncm(w), 2);
  // An error left by the equilibrium lookup in iqncm would make take_ufraction_list give up at its
  // first error_pending test, so it is cleared here.
  reserr();
  const i64 list = take_ufraction_list(post, n);
  if (list <= 0) return false;
  const i64 size = post[post[psth::kUFraction] + pufw::kListSize];
  std::string names;
  // Collects the component names, separated by blanks, for the question below. A name that cannot
  // be written ends the walk, and the names gathered until then are used.
  for (i64 c = qffc(w); c != kMissingInt; c = qfnc(c, w)) {
    std::string name(24, ' ');
    qgscmb(name, c, w, g);
    if (error_pending()) break;
    if (!names.empty()) names += ' ';
    names += trim_blanks(name);
  }
  // qffc and qfnc raise an error when there is no component list. It is dropped so that the
  // question is still asked.
  reserr();
  std::string answer(256, ' ');
  gparcd("COMPONENTS IN DENOMINATOR :", line, pos, 5, answer, names, filhlp);
  if (error_pending()) return false;
  capson(answer);
  if (trim_blanks(answer).empty()) {
    st2err(1234, "LPOSTP", "NO COMPOMENTS");
    post[a + paw::kInUse] = 0;
    return false;
  }
  i64 filled = 0;
  std::size_t at = 0;
  const std::string text(trim_blanks(answer));
  // Blanks and commas both separate names, in any number: "CR, NI" yields CR and NI.
  while (at < text.size()) {
    at = text.find_first_not_of(" ,", at);
    if (at == std::string::npos) break;
    const std::size_t end = std::min(text.find_first_of(" ,", at), text.size());
    const std::string item = text.substr(at, end - at);
    at = end;
    i64 component = 0;
    qgscma(item, component, w, g);
    if (error_pending()) {
      i64 code = 0;
      sg1err(code);
      post[a + paw::kInUse] = 0;
      return false;
    }
    bool named = false;
    for (i64 k = 0; k < filled; ++k) named = named || post[list + k] == component;
    // Repeated names and names beyond the list's room are skipped without an error; "CR NI CR"
    // stores two components, so none is counted twice in the sum.
    if (named || filled >= size) continue;
    post[list + filled++] = component;
  }
  return true;
}

// Counts the component chain of the current equilibrium by walking it; 0 when there is no current
// equilibrium.
i64 iqncm(Ws w) {
  const i64 eq = iqpreq(w);
  if (eq <= 0) return 0;
  i64 n = 0;
  n += chain(w, w[eq + eqw::kComponents]).count();
  return n;
}

// Refuses the single code kSurfCode and accepts all others. For the message the name is cut before
// its "(" and to 24 characters; a name without "(" is used whole. The error is left pending for
// the caller.
bool is_axis_variable_supported_in_duz5(std::string_view name, i64 code) {
  if (code != kSurfCode) return true;
  std::string property(trim_blanks(name.substr(0, std::min(name.find('('), name.size()))));
  if (property.size() > 24) property.resize(24);
  const std::string message =
      list_directed({concat({"Property ", property, " not supported in DUZ5"})});
  st1err(1789, "LP3SDA", message);
  return false;
}

// Tries C before N, so C wins when both are present. The error of a failed lookup is cleared
// before the next try; when neither is found, name is blank and error 1234 is left pending.
void lp3sie(std::string& name, Ws g) {
  for (std::string_view element : {"C", "N"}) {
    i64 index = 0;
    gsela(element, index, g);
    if (!error_pending() && index > 0) {
      copy_to_width(name, element);
      return;
    }
    reserr();
  }
  st1err(1234, "LP3SIE", " NO INTERSTITIALS FOUND");
  copy_to_width(name, "");
}

// Answers are read from a copy of the command line, but pos is the caller's and moves on with each
// question. texts[0] receives the long description, texts[1] the axis text, and texts[2] a
// suggested replacement in one case. Each branch settles variable, columns and kind, then the
// common end marks the axis in use. Returning early leaves either a pending error or, for NONE, an
// axis switched off.
void lp3sda(std::string& line, i64& pos, std::string& answer, i64 a, i64 axis,
            std::string* texts, i64& curves_ready, Ws post, Ws g, Ws w) {
  if (a <= 0) return;
  // Input beyond 128 characters is cut off here, and the questions below do not see it.
  std::string local = fixed_width(
      std::string_view(line).substr(0, std::min<std::size_t>(kLocalLine, static_cast<std::size_t>(lens(line)))),
      kLocalLine);
  std::string scheil_text(128, ' ');
  const bool scheil = is_scheil(w);
  gparc("VARIABLE :", local, pos, 7, answer, "NONE", scheil ? scheil_plot_info : filhlp);
  if (error_pending()) return;
  capson(answer);
  std::string name(trim_blanks(answer));
  std::string& description = texts[0];
  std::string& axis_text = texts[1];
  description.assign(256, ' ');
  axis_text.assign(256, ' ');
  Parsed v;
  i64 kind = avk::kStateVariable;
  Path path = Path::keyword;
  i64 symbol = 0;
  // An abbreviated keyword such as T-C is no expression; NONE is the
  // keyword that switches the axis off, never a state variable.
  const bool keyword_form = (name.size() >= 2 && name[1] == '-' &&
                             std::string_view("TWUPM").find(name[0]) != std::string_view::npos) ||
                            name == "NONE";
  if (!keyword_form) {
    // A wildcard would give several columns, and the Z-axis takes one variable, so it is refused
    // before anything is parsed or stored.
    if (axis == 3 && name.find('*') != std::string::npos) return z_axis_refusal();
    if (scheil) {
      scheil_translate_plot_variables(name, local, pos, scheil_text, w, g);
      if (error_pending()) return;
    }
    const bool parsed = parse(name, v, w, g);
    // The code is tested only after a successful parse, since v.code has no meaning otherwise. The
    // refusal returns with its error pending.
    if (parsed && get_run_mode() == 11 && is_console() &&
        !is_axis_variable_supported_in_duz5(name, v.code))
      return;
    if (parsed) {
      path = Path::state_variable;
    } else {
      reserr();
      // PH is also the beginning of PHASE_FRACTION, so a symbol of that name is looked up before
      // keyword matching gets a chance. Without such a symbol the path stays keyword.
      if (name == "PH") {
        parse(name, v, w, g);
        reserr();
        symbol = iqcons(name, w);
        if (symbol > 0) path = Path::function;
      }
    }
  }
  // The line that the column question reads: the command line, or "*"
  // for the variables that stand for every phase.
  std::string* column_line = &local;
  i64* column_pos = &pos;
  std::string star = fixed_width("*", 8);
  i64 star_pos = 0;
  if (path == Path::keyword) {
    // The MASS keywords lie beyond the 14 entries that ncomp2 is given, so they are matched
    // through their WEIGHT twins: "MASS_FR" becomes "WEIG_FR", matches entry 6 and is renumbered
    // to 15 below. "MAS-P" goes through "WEI-P" and 7 to 16.
    std::string word = name;
    for (std::string_view mass : {"MASS-", "MASS_", "MAS-", "MAS_", "MA-", "MA_"}) {
      if (word.rfind(mass, 0) == 0) {
        const std::string_view weight = mass.size() == 5 ? (mass[4] == '-' ? "WEIG-" : "WEIG_")
                                        : mass.size() == 4 ? (mass[3] == '-' ? "WEI-" : "WEI_")
                                                           : (mass[2] == '-' ? "WE-" : "WE_");
        word.replace(0, mass.size(), weight);
        break;
      }
    }
    i64 last = 0;
    i64 k = ncomp2(word, keyword_table().data(), 14, last);
    // Renumbering happens before keyword_name is used, so the texts say MASS even when WEIGHT was
    // typed.
    if (k == 6) k = kw::kMassFraction;
    if (k == 7) k = kw::kMassPercent;
    if (k <= 0 || k > 16) {
      path = Path::symbol;
    } else {
      path = Path::done;
      switch (k) {
        case kw::kKelvin:
        case kw::kCelsius:
        case kw::kFahrenheit: {
          // The three temperature keywords store the same variable T. The unit lives in the value
          // kind alone, and axis_unit_value converts from kelvin with it.
          kind = k == kw::kKelvin ? avk::kStateVariable
                 : k == kw::kCelsius ? avk::kCelsius : avk::kFahrenheit;
          if (!parse("T", v, w, g)) return;
          set_columns(post, a, {1, 0});
          store_variable(post, a, v);
          post[a + paw::kColumnCount] = 1;
          copy_to_width(description, keyword_name(k));
          copy_to_width(axis_text, keyword_name(k));
          break;
        }
        case kw::kMoleFraction:
        case kw::kMolePercent:
        case kw::kMassFraction:
        case kw::kMassPercent:
        case kw::kUFraction:
        case kw::kActivity:
        case kw::kPotential: {
          std::string component(24, ' ');
          gparc("FOR COMPONENT :", local, pos, 1, component, " ", filhlp);
          if (error_pending()) return;
          capson(component);
          const std::string comp(trim_blanks(component));
          if (axis == 3 && comp.find('*') != std::string::npos) return z_axis_refusal();
          std::string variable;
          bool every = false;
          // Activity and potential take the component as typed, so "CR" gives "ACR(CR)", and every
          // column is selected just for "*". Fractions decide between one value and one per phase
          // below.
          if (k == kw::kActivity || k == kw::kPotential) {
            variable = concat({k == kw::kActivity ? "ACR(" : "MUR(", comp, ")"});
            every = comp == "*";
            kind = avk::kStateVariable;
          } else {
            const std::string_view prefix =
                k == kw::kMassFraction || k == kw::kMassPercent ? "W(" : "X(";
            // Percent and u-fraction axes store the same X or W variable as a plain fraction; the
            // kind records that the value still has to be converted.
            kind = k == kw::kUFraction ? avk::kUFraction
                   : k == kw::kMolePercent || k == kw::kMassPercent ? avk::kPercent
                                                                    : avk::kStateVariable;
            qaxnum(w, g);
            reserr();
            // With qdtyp.kind 1 or a single axis the overall value is used, for example "X(CR)".
            // Otherwise the variable becomes "X(*,CR)" with every column selected.
            every = !(qdtyp.kind == 1 || qispax.count == 1);
            variable = every ? concat({prefix, "*,", comp, ")"}) : concat({prefix, comp, ")"});
          }
          if (!parse(variable, v, w, g)) return;
          if (every)
            set_columns(post, a, {-1, kEveryColumn});
          else
            set_columns(post, a, {1, 0});
          store_variable(post, a, v);
          post[a + paw::kColumnCount] = 1;
          const std::string text = concat({keyword_name(k), " ", comp});
          copy_to_width(description, text);
          copy_to_width(axis_text, text);
          // Asked last because the component comes before the denominator on the command line. A
          // failure returns before the common end, which would put the axis back in use.
          if (k == kw::kUFraction && !read_ufraction_denominator(local, pos, post, a, w, g)) return;
          break;
        }
        case kw::kEnthalpy:
        case kw::kEntropy: {
          const std::string_view base = k == kw::kEnthalpy ? "HM" : "SM";
          qaxnum(w, g);
          reserr();
          const bool single = ip3iso(w) == 1 || qispax.count == 1;
          name = single ? std::string(base) : concat({base, "(*)"});
          // The wildcard form goes on through the state-variable branch, which asks for columns.
          // Pointing that question at the "*" line answers it in advance and leaves the user's
          // line unread.
          if (!single) {
            column_line = &star;
            column_pos = &star_pos;
          }
          if (!parse(name, v, w, g)) return;
          path = Path::state_variable;
          break;
        }
        case kw::kPhaseFraction:
          name = "NP(*)";
          column_line = &star;
          column_pos = &star_pos;
          if (!parse(name, v, w, g)) return;
          path = Path::state_variable;
          break;
        case kw::kNone:
          // Returns before the common end, so switching an axis off keeps its other words and does
          // not reset curves_ready.
          post[a + paw::kInUse] = 0;
          return;
        default:
          path = Path::symbol;
          break;
      }
    }
  }
  if (path == Path::symbol) {
    parse(name, v, w, g);
    reserr();
    // The sign tells the kind of symbol: positive is a function, negative a table, which needs a
    // column question, and 0 means that the name is unknown.
    symbol = iqcons(name, w);
    if (symbol == 0) {
      st2err(3006, "LP3SDA", "NO SUCH DATA");
      return;
    }
    if (symbol < 0) {
      std::string columns(256, ' ');
      gparc("COLUMN NUMBER", local, pos, 5, columns, "*", filhlp);
      if (error_pending()) return;
      std::string given(trim_blanks(columns));
      if (axis == 3 && given.find('*') != std::string::npos) return z_axis_refusal();
      // Anything after a leading "*" is dropped, so "*,2" is taken as "*".
      if (!given.empty() && given[0] == '*') given = "*";
      i64 words = 0;
      if (!store_range(post, a, given, words)) return;
      // A wildcard was refused above; this catches ranges coded in more than one word. The list
      // just stored is cleared before the refusal.
      if (axis == 3 && words > 1) {
        clear_columns(post, a);
        return z_axis_refusal();
      }
      kind = avk::kTableColumn;
      post[a + paw::kVariableCode] = symbol;
      // For a table the count is the number of range words, while keyword and state-variable axes
      // store 1.
      post[a + paw::kColumnCount] = words;
      copy_to_width(description, concat({"TABLE ", name, ", COLUMN(S): ", given}));
      copy_to_width(axis_text, concat({"TABLE ", name}));
      path = Path::done;
    } else {
      path = Path::function;
    }
  }
  if (path == Path::function) {
    kind = avk::kSymbol;
    post[a + paw::kVariableCode] = symbol;
    // Selects column 1; the 0 after it ends the list.
    for (i64 k = 0; k < 4; ++k) post[a + paw::kColumns + k] = k == 0 ? 1 : 0;
    copy_to_width(description, concat({"FUNCTION ", name}));
    copy_to_width(axis_text, concat({"FUNCTION ", name}));
  }
  if (path == Path::state_variable) {
    // The point is looked for in the typed or built name, before anything has been written to the
    // axis record, so a refused derivative leaves the record as it was.
    if (name.find('.') != std::string::npos) {
      st2err(3008, "LPOSTP", "NO DERIVATIVES ALLOWED");
      return;
    }
    std::string text = concat({"STATE-VARIABLE ", name});
    copy_to_width(axis_text, name);
    if (name.find('*') != std::string::npos) {
      std::string columns(256, ' ');
      gparc("COLUMN NUMBER", *column_line, *column_pos, 5, columns, "*", filhlp);
      if (error_pending()) return;
      const std::string given(trim_blanks(columns));
      i64 words = 0;
      if (!store_range(post, a, given, words)) return;
      text = concat({text, ", COLUMN(S): ", given});
    } else {
      set_columns(post, a, {1, 0});
    }
    copy_to_width(description, text);
    store_variable(post, a, v);
    post[a + paw::kColumnCount] = 1;
    kind = avk::kStateVariable;
    // For these codes, adding 4 gives the code of the suggested variable (111 becomes 115), with
    // -100 in the two phase indices and the component moved to the third.
    const bool one_component = (v.code >= 101 && v.code <= 104) || (v.code >= 111 && v.code <= 114);
    if (one_component && qdtyp.kind != 1) {
      const i64 per_phase[4] = {-100, -100, v.indices[0], 0};
      std::string better = variable_name(v.code + 4, per_phase, w, g);
      const std::string canonical = variable_name(v.code, v.indices, w, g);
      // Both names serve as advice, so a failure to write them is cleared and does not stop the
      // axis from being set.
      reserr();
      copy_to_width(answer, canonical);
      if (!canonical.empty() && (canonical[0] == 'W' || canonical[0] == 'X'))
        better = concat({canonical[0] == 'W' ? "MASS_FRACTION " : "MOLE_FRACTION ",
                         between_parentheses(canonical)});
      // texts[2] is written nowhere else in this function, so in other cases it keeps what the
      // caller put there. The printed warning needs more than one axis as well.
      copy_to_width(texts[2], better);
      if (qispax.count > 1)
        unit_write_line(output_unit(), concat({"  ", " Warning: maybe you should use ", better,
                                               " instead of ", canonical}));
    }
  }
  // The text that the Scheil translation supplied replaces the axis text, while the description
  // still shows the variable it was translated to.
  if (scheil && !trim_blanks(scheil_text).empty()) copy_to_width(axis_text, trim_blanks(scheil_text));
  // Reached when the variable is complete. Clearing curves_ready belongs with the new variable,
  // because curves made for the old one no longer fit the record.
  curves_ready = 0;
  post[a + paw::kValueKind] = kind;
  post[a + paw::kInUse] = 1;
  store_axis_text(post, axis, axis_text);
  // A new variable puts texts and scaling back to automatic, so limits or a text set for the
  // previous variable do not carry over.
  post[a + paw::kTextAuto] = 1;
  post[a + paw::kScalingAuto] = 1;
  post[a + paw::kText2Auto] = 1;
  storc(kPostLongTextChars, post.at(a + paw::kVariableText), description);
}

// Builds one SET_DIAGRAM_AXIS command for X and one for Y from the conditions of up to three
// mapping axes. Blank commands mean that there is no proposal. Limits are kMissingReal unless a
// mapping axis or a rule below supplies them.
void lp3dsa(std::string& x_command, std::string& y_command, Ws g, Ws w, double& x_min,
            double& x_max, double& y_min, double& y_max) {
  PostMonitorState& st = post_monitor_state();
  copy_to_width(x_command, "");
  copy_to_width(y_command, "");
  for (std::string& t : st.axis_variables) t.assign(32, ' ');
  x_min = x_max = y_min = y_max = kMissingReal;
  const i64 eq = iqpreq(w);
  if (eq <= 0) {
    reserr();
    return;
  }
  i64 m = 0;
  for (i64 slot = 1; slot <= 3; ++slot) {
    const i64 r = axis_record(eq, slot, w);
    // Empty slots are skipped but keep their number, so m counts the axes in use and does not tell
    // which slots they occupy.
    if (r <= 0 || w[r + axw::kCondition] == 0) continue;
    ++m;
    std::string text(32, ' ');
    i64 pos = 1;
    qwcond(0, pos, text, w[r + axw::kCondition], w, g);
    if (error_pending()) {
      reserr();
      return;
    }
    st.axis_variables[static_cast<std::size_t>(slot - 1)] = text;
    if (slot == 1) {
      x_min = loadr(r + axw::kMinimum, w);
      x_max = loadr(r + axw::kMaximum, w);
    } else if (slot == 2) {
      y_min = loadr(r + axw::kMinimum, w);
      y_max = loadr(r + axw::kMaximum, w);
    }
  }
  if (m == 0) {
    x_min = x_max = y_min = y_max = kMissingReal;
    return;
  }
  const std::string xt(trim_blanks(st.axis_variables[0]));
  const std::string yt(trim_blanks(st.axis_variables[1]));
  // The one-axis steps of paraequilibrium and T-zero have axes of their own.
  const i64 kind = ip3iso(w);
  // Plots the interstitial content of every phase against the stepped variable: with C present and
  // T stepped, X is "X(*,C) *" and Y is "T". Without C or N the error is cleared and the general
  // rules apply.
  if (m == 1 && kind == -100) {
    std::string element(2, ' ');
    lp3sie(element, g);
    if (!trim_blanks(element).empty()) {
      copy_to_width(x_command, concat({"SET_DIAGRAM_AXIS X X(*,", trim_blanks(element), ") *"}));
      copy_to_width(y_command, concat({"SET_DIAGRAM_AXIS Y ", xt}));
      return;
    }
    reserr();
  }
  // Here the stepped variable goes on X and temperature on Y.
  if (m == 1 && kind == -101) {
    copy_to_width(x_command, concat({"SET_DIAGRAM_AXIS X ", xt}));
    copy_to_width(y_command, "SET_DIAGRAM_AXIS Y T");
    return;
  }
  // Tests the beginning of the text alone; an empty text does not count as known.
  const auto known = [](const std::string& t) {
    if (t.empty()) return false;
    return std::string_view("TWXBNP").find(t[0]) != std::string_view::npos ||
           t.rfind("AC", 0) == 0 || t.rfind("MU", 0) == 0 || t.rfind("LNACR", 0) == 0;
  };
  // Commands are built when both texts are known, when T stands alone, when X is empty, or when Y
  // is T. A lone "X(CR)" meets none of these and gets no commands.
  const bool build = (known(xt) && known(yt)) || (!xt.empty() && xt[0] == 'T' && yt.empty()) ||
                     xt.empty() || (!yt.empty() && yt[0] == 'T');
  if (!build) return;
  const auto command = [&](const std::string& t, bool x_axis, double& lo, double& hi) {
    if (m < 3) {
      if (!t.empty() && t[0] == 'T') return std::string(x_axis ? "TEMPERATURE-KELVIN" : "TEMPERATURE_KELVIN");
      // A missing variable becomes the phase amounts on a 0 to 1 scale. Stepping in T alone
      // therefore gives T on X and "NP(*) *" on Y.
      if (t.empty()) {
        lo = 0.0;
        hi = 1.0;
        return std::string("NP(*) *");
      }
      if (t.rfind("LNACR", 0) == 0 || t[0] == 'P') return t;
      // LNACR has returned already. An LNAC text passes the test above just when Y is T, and
      // "LNAC(C)" then becomes a mole fraction of C from 0 to 1, replacing the limits of the
      // mapping axis.
      if (x_axis && t.rfind("LNAC", 0) == 0) {
        if (t.find(',') != std::string::npos) return t;
        lo = 0.0;
        hi = 1.0;
        return concat({" MOLE_FRACTION ", between_parentheses(t)});
      }
      if (t.find(',') != std::string::npos) return t;
    }
    const std::string inner = between_parentheses(t);
    // With three axes and a present phase, the variable is taken in that phase: "X(CR)" with
    // LIQUID becomes "X(LIQUID,CR)". Other quantities, temperature included, return an empty text.
    if (m == 3 && qbpp.present_phase > 0) {
      std::string_view prefix;
      if (t[0] == 'W') prefix = "W(";
      if (t[0] == 'X') prefix = "X(";
      if (t[0] == 'B') prefix = "B(";
      if (t[0] == 'N') prefix = "N(";
      if (prefix.empty()) return std::string();
      std::string phase(40, ' ');
      i64 at = 1;
      qphasw(qbpp.present_phase, qbpp.present_set, phase, at, w, g);
      reserr();
      return concat({prefix, trim_blanks(phase), ",", inner, ")"});
    }
    if (t[0] == 'W') return concat({"MASS_FRACTION ", inner});
    if (t[0] == 'X') return concat({"MOLE_FRACTION ", inner});
    if (t[0] == 'B') return concat({"B(", inner, ")"});
    if (t[0] == 'N') return concat({"N(", inner, ")"});
    if (t[0] == 'A') return concat({"ACTIVITY ", inner});
    if (t.rfind("MU", 0) == 0) return concat({"CHEMICAL_POTENTIAL ", inner});
    return std::string();
  };
  const std::string xv = command(xt, true, x_min, x_max);
  const std::string yv = command(yt, false, y_min, y_max);
  // The commands are given as a pair: if one variable has no translation, both are blanked.
  if (xv.empty() || yv.empty()) {
    copy_to_width(x_command, "");
    copy_to_width(y_command, "");
    return;
  }
  copy_to_width(x_command, concat({"SET_DIAGRAM_AXIS X ", xv}));
  copy_to_width(y_command, concat({"SET_DIAGRAM_AXIS Y ", yv}));
}

// Prints the settings from the plot record and the axis records, and prints nothing when there is
// no plot record. letters supplies the axis letters in the order X, Y, Z; a missing one is shown
// as a blank.
void lp3lps(std::string* /*texts*/, std::string_view letters, Ws post, Ws g) {
  const i64 out = output_unit();
  const i64 p = post[psth::kPlotRecord];
  if (p <= 0) return;
  const std::string title(trim_blanks(loadc(kPostTextChars, post.at(p + plw::kTitle))));
  if (!title.empty()) unit_write_line(out, concat({" TITLE: ", title}));
  const i64 device = post[p + plw::kDevice];
  std::string device_name(40, ' ');
  gsdnam(device, device_name);
  unit_write_line(out, concat({" GRAPHIC DEVICE: ", library_name(device_name), " ( #",
                               fmt_i(device, 2), ")  PLOTFILE: ",
                               trim_blanks(loadc(kPostTextChars, post.at(p + plw::kPlotFile)))}));
  const i64 font = post[p + plw::kFont];
  std::string font_name(48, ' ');
  gsfnam(font, font_name);
  unit_write_line(out, concat({" FONT:  (#", fmt_i(font, 2), ")  ", library_name(font_name)}));
  unit_write_line(out, concat({" AXIS PLOT", std::string(11, ' '),
                               post[p + plw::kAxisPlot] == 1 ? " YES" : " NO"}));
  unit_write_line(out, concat({" RASTER PLOT", std::string(9, ' '),
                               post[p + plw::kRaster] == 1 ? ": YES" : ": NO"}));
  // Types 0 and 3 each write a line about the triangular plot; any other value writes none.
  const i64 type = post[p + plw::kDiagramType];
  if (type == 0) unit_write_line(out, concat({" TRIANGULAR PLOT", std::string(5, ' '), ": NO"}));
  if (type == 3) {
    std::string line = concat({" TRIANGULAR PLOT", std::string(5, ' '), ": YES"});
    if (post[p + plw::kThirdAxisPlot] == 1) {
      line += " ,DRAW 3:RD AXIS";
      if (post[p + plw::kThirdAxisClip] == 1) line += " CLIP ALONG 3:RD AXIS";
    }
    unit_write_line(out, line);
  }
  const i64 axes[3] = {post[psth::kXAxis], post[psth::kYAxis], post[psth::kZAxis]};
  const auto letter = [&](int i) { return std::string(1, letters.size() > static_cast<std::size_t>(i) ? letters[static_cast<std::size_t>(i)] : ' '); };
  // The position is tested first, so a missing axis record is not used as an index.
  const auto in_use = [&](int i) { return axes[i] > 0 && post[axes[i] + paw::kInUse] == 1; };
  unit_write_line(out, "");
  unit_write_line(out, " AUTOMATIC SCALING");
  for (int i = 0; i < 3; ++i) {
    if (!in_use(i)) continue;
    const i64 a = axes[i];
    // Each name takes three characters of "LINLOGINV", so type 1 starts at 3 and gives LOG. The
    // clamp keeps the start inside the text for any stored value.
    const i64 kind = std::clamp<i64>(post[a + paw::kType], 0, 2);
    const std::string_view type_name = std::string_view("LINLOGINV").substr(static_cast<std::size_t>(3 * kind), 3);
    std::string line = concat({"       ", letter(i), "-AXIS (", type_name});
    if (post[a + paw::kScalingAuto] == 1) {
      line += ") : YES";
    } else {
      line = concat({line, ") : NO", "   ", "MIN = ", fmt_e(loadr(a + paw::kMin, post), 12, 5, 1),
                     "     ", "MAX = ", fmt_e(loadr(a + paw::kMax, post), 12, 5, 1)});
    }
    unit_write_line(out, line);
  }
  unit_write_line(out, "");
  unit_write_line(out, " AUTOMATIC AXIS TEXT");
  for (int i = 0; i < 3; ++i) {
    if (!in_use(i)) continue;
    const i64 a = axes[i];
    std::string line = concat({"       ", letter(i), "-AXIS", "       "});
    if (post[a + paw::kTextAuto] == 1) {
      line += ": YES";
    } else {
      const std::string text(trim_blanks(loadc(kPostTextChars, post.at(a + paw::kText))));
      line = concat({line, ": NO", "   ", "TEXT = ", text.empty() ? std::string_view(" ") : std::string_view(text)});
    }
    unit_write_line(out, line);
  }
  unit_write_line(out, "");
  unit_write_line(out, " AXIS VARIABLES ");
  for (int i = 0; i < 3; ++i) {
    if (!in_use(i)) continue;
    const std::string text(
        trim_blanks(loadc(kPostLongTextChars, post.at(axes[i] + paw::kVariableText))));
    if (text.empty()) continue;
    unit_write_line(out, concat({"       ", letter(i), "-AXIS VARIABLE IS :", text}));
  }
  if (qsusph.count > 0) {
    unit_write_line(out, "");
    unit_write_line(out, " SUSPENDED PHASES IN PLOT ");
    // At most 10 phases are listed, even when the count is higher.
    for (i64 k = 1; k <= std::min<i64>(qsusph.count, 10); ++k) {
      std::string name(40, ' ');
      gsphb(name, qsusph.phase(k), g);
      // A failed name lookup is cleared so that the rest of the list is still printed.
      reserr();
      std::string line = concat({"       ", trim_blanks(name)});
      // Set 0 prints the bare phase name; set 2 of LIQUID prints as "LIQUID#2".
      if (qsusph.composition_set(k) != 0)
        line = concat({line, "#", std::to_string(qsusph.composition_set(k))});
      unit_write_line(out, line);
    }
  }
}

}  // namespace vn
