// The functions a branch stores: parsing of a state-variable text against
// the scheme's elements and phases, the count of its values, the "HL"
// symbols of derivatives and ROVA-3 functions, and the reals the branch
// keeps per grid point.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "ips/ips.hpp"
#include "ips/scheme_functions.hpp"
#include "ips/scheme_records.hpp"
#include "rez/data/data.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/console/console.hpp"

namespace vn {

using ips::Branch;
using ips::FunctionDescription;
using ips::IpsRoot;
using ips::ipsroot;
using ips::ips_message;

namespace {

// "HL" and a number of at most six digits: ROVA-3 tells symbols apart by
// their first eight characters.
constexpr i64 kLastSymbolNumber = 999'999;

// A zero in a table row marks an argument place its form does not use. Species and constituents
// are looked up in the scheme's element list just as elements are; kFree arguments are not looked
// up at all.
enum ArgType : i64 { kElement = 1, kSpecies = 2, kConstituent = 3, kPhase = 4, kFree = 5 };

// One row of the table that function_treatment_01 searches from the top, taking the first row that
// matches. The name is compared after parse_part has split off a suffix letter, so "HM" is looked
// up as "H".
struct QuantityRow {
  std::string_view name;
  bool begins;  // matches any name with these first characters
  i64 min_args;
  i64 max_args;
  // Entry 1 the one-argument form, 2-3 the two-argument form, 4-6 the
  // three-argument form.
  std::array<i64, 6> types;
  // Reaches the function record only for a plain state variable; a derivative keeps the record's
  // default of false.
  bool non_negative;
};

constexpr i64 E = kElement;
constexpr i64 S = kSpecies;
constexpr i64 C = kConstituent;
constexpr i64 Ph = kPhase;
constexpr i64 F = kFree;

// The argument count selects the types. AC allows one or two arguments: with one, entry 1
// (element) applies; with two, entries 2 and 3 (species, phase) apply. A new row must fill the
// entries for each count between its two limits.
constexpr QuantityRow kQuantities[] = {
    {"A", false, 0, 1, {Ph, 0, 0, 0, 0, 0}, false},
    {"AC", false, 1, 2, {E, S, Ph, 0, 0, 0}, true},
    {"B", false, 0, 2, {E, Ph, E, 0, 0, 0}, false},
    {"BP", true, 1, 1, {Ph, 0, 0, 0, 0, 0}, false},
    {"BMAG", false, 1, 1, {Ph, 0, 0, 0, 0, 0}, false},
    {"DG", false, 1, 1, {Ph, 0, 0, 0, 0, 0}, false},
    {"DT", false, 2, 2, {0, Ph, E, 0, 0, 0}, false},
    {"D1G", false, 2, 2, {0, F, F, 0, 0, 0}, false},
    {"D2G", false, 3, 3, {0, 0, 0, F, F, F}, false},
    {"G", false, 0, 1, {Ph, 0, 0, 0, 0, 0}, false},
    {"H", false, 0, 1, {Ph, 0, 0, 0, 0, 0}, false},
    {"LNAC", false, 1, 2, {E, S, Ph, 0, 0, 0}, false},
    {"LOGM", false, 2, 2, {0, Ph, E, 0, 0, 0}, false},
    {"M", false, 2, 2, {0, Ph, E, 0, 0, 0}, true},
    {"MF", false, 2, 2, {0, Ph, E, 0, 0, 0}, false},
    {"MQ", false, 2, 2, {0, Ph, E, 0, 0, 0}, false},
    {"MU", false, 1, 2, {E, S, Ph, 0, 0, 0}, false},
    {"N", false, 0, 2, {E, Ph, E, 0, 0, 0}, false},
    {"NP", true, 1, 1, {Ph, 0, 0, 0, 0, 0}, false},
    {"P", false, 0, 0, {0, 0, 0, 0, 0, 0}, false},
    {"QF", true, 1, 1, {Ph, 0, 0, 0, 0, 0}, false},
    {"S", false, 0, 1, {Ph, 0, 0, 0, 0, 0}, false},
    {"T", false, 0, 0, {0, 0, 0, 0, 0, 0}, false},
    {"TC", true, 1, 1, {Ph, 0, 0, 0, 0, 0}, false},
    {"U", false, 0, 1, {Ph, 0, 0, 0, 0, 0}, false},
    {"U-F", false, 2, 2, {0, Ph, E, 0, 0, 0}, false},
    {"V", false, 0, 1, {Ph, 0, 0, 0, 0, 0}, true},
    {"VP", true, 1, 1, {Ph, 0, 0, 0, 0, 0}, true},
    {"W", false, 1, 2, {E, Ph, E, 0, 0, 0}, false},
    {"W%", true, 1, 2, {E, Ph, E, 0, 0, 0}, false},
    {"X", false, 1, 2, {E, Ph, E, 0, 0, 0}, false},
    {"X%", true, 1, 2, {E, Ph, E, 0, 0, 0}, false},
    {"Y", false, 2, 2, {0, Ph, C, 0, 0, 0}, true},
};

// Quantities the scheme does not interpolate.
constexpr std::string_view kRefused[] = {"ACC", "CP", "MP", "MUC"};

// Returns false so that a caller can report the failure and leave in one statement.
bool parse_failure(i64& err) {
  ips_message("ERROR PARSING FUNCTION");
  err = 1;
  return false;
}

// Marks of one part of a function text.
struct PartMarks {
  // by_phase says the part runs over phases. With by_specific_phase also set it is one named
  // phase, otherwise all the scheme's phases. The element marks work the same way.
  bool by_phase = false;
  bool by_specific_phase = false;
  i64 phase = 0;
  i64 set = 0;
  bool by_element = false;
  bool by_specific_element = false;
  i64 element = 0;
  bool any() const { return by_phase || by_element; }
};

// Resolves one argument of type `type`; false when it stays unresolved.
bool resolve_argument(std::string_view arg, i64 type, PartMarks& marks, Ws rez) {
  const IpsRoot& root = ipsroot();
  // A star anywhere in the argument selects the whole list, whatever else the argument holds. It
  // is tested before the type, so no name lookup is tried on it.
  if (arg.find('*') != std::string_view::npos) {
    if (type == kPhase) {
      marks.by_phase = true;
      marks.by_specific_phase = false;
      marks.phase = 0;
    } else {
      marks.by_element = true;
      marks.by_specific_element = false;
      marks.element = 0;
    }
    return true;
  }
  // Wipes marks left by an earlier argument as well, since a function with free arguments is kept
  // as the text it was given.
  if (type == kFree) {
    marks = PartMarks{};
    return false;
  }
  if (type == kElement || type == kSpecies || type == kConstituent) {
    for (std::size_t k = 0; k < root.element_names.size(); ++k) {
      if (root.element_names[k] == arg) {
        marks.by_element = true;
        marks.by_specific_element = true;
        // This is the element's own index, not its place in the list; init_function2 later
        // replaces it by the 1-based place.
        marks.element = root.element_indices[k];
        return true;
      }
    }
    // A name outside the scheme, such as a species that is no element, is not an error here. The
    // caller then keeps the function as literal text with one value.
    return false;
  }
  // The composition set is split off because gspha is given the bare phase name. Without a '#',
  // hash is npos and substr takes the whole argument.
  const std::size_t hash = arg.find('#');
  i64 phase = 0;
  gspha(arg.substr(0, hash), phase, rez);
  i64 code = 0;
  // The error is cleared because an unknown phase only leaves the argument unresolved; left
  // standing, it would be seen by the next sg1err test.
  if (sg1err(code)) {
    reserr();
    return false;
  }
  // The name is read back from the phase number so that the comparison uses the stored spelling,
  // not the one typed. A missing set counts as the first: "FCC" is compared as "FCC#1", so
  // root.phase_names must carry the set number too.
  std::string full(ips::kNameWidth, ' ');
  gsphb(full, phase, rez);
  const std::string name =
      concat({trim_blanks(full), hash == std::string_view::npos ? "#1" : arg.substr(hash)});
  for (std::size_t k = 0; k < root.phase_names.size(); ++k) {
    if (root.phase_names[k] == name) {
      marks.by_phase = true;
      marks.by_specific_phase = true;
      // Phase number and set together identify the list entry, as one phase may appear with
      // several sets.
      marks.phase = phase;
      marks.set = root.composition_sets[k];
      return true;
    }
  }
  return false;
}

// Parses part j of the function; false (message written, err = 1) on
// failure.
bool parse_part(FunctionDescription& f, std::size_t j, std::string_view text, Ws rez, i64& err) {
  std::string quantity(text);
  std::vector<std::string> args;
  const std::size_t open = text.find('(');
  if (open != std::string_view::npos) {
    quantity = std::string(text.substr(0, open));
    std::string_view list = text.substr(open + 1);
    // Splits at commas: "W(FCC,CR)" gives "FCC" and "CR)", and the bracket is cut from the last
    // one below. "X()" gives one argument that becomes empty and is refused.
    while (true) {
      const std::size_t comma = list.find(',');
      args.emplace_back(list.substr(0, comma));
      if (comma == std::string_view::npos) break;
      list = list.substr(comma + 1);
    }
    std::string& last = args.back();
    const std::size_t close = last.find(')');
    if (close == std::string::npos) return parse_failure(err);
    last.erase(close);
    if (quantity.empty()) return parse_failure(err);
    for (const std::string& a : args) {
      if (a.empty()) return parse_failure(err);
    }
  }
  std::string suffix;
  // Splits off one trailing letter: "HM" becomes "H" with suffix "M". LOGM and QF end in such a
  // letter but are names of their own, and the length test keeps one-letter quantities such as V,
  // M and W whole.
  if (quantity != "LOGM" && quantity != "QF" && quantity.size() >= 2 &&
      std::string_view("MWVFR").find(quantity.back()) != std::string_view::npos) {
    suffix.assign(1, quantity.back());
    quantity.pop_back();
  }
  const auto nargs = static_cast<i64>(args.size());
  bool non_negative = false;
  i64 min_args = 0;
  i64 max_args = 0;
  std::array<i64, 6> types{};
  // function_treatment_01 sets its error word only on failure, so it has to start at zero.
  i64 failed = 0;
  function_treatment_01(quantity, non_negative, min_args, max_args, types.data(), nargs, failed);
  if (failed != 0) return parse_failure(err);
  if (nargs < min_args || nargs > max_args) {
    ips_message("WRONG NUMBER OF ARGUMENTS");
    err = 1;
    return false;
  }
  PartMarks marks;
  std::vector<bool> resolved;
  std::vector<bool> star;
  // Index of the first type for this argument count: 0, 1 or 3. W with two arguments starts at 1
  // and so reads phase, then element. With no arguments the loop does not run and the value is
  // unused.
  const i64 first_type = nargs == 1 ? 0 : nargs == 2 ? 1 : 3;
  for (i64 k = 0; k < nargs; ++k) {
    const std::string& a = args[static_cast<std::size_t>(k)];
    star.push_back(a.find('*') != std::string::npos);
    resolved.push_back(
        resolve_argument(a, types[static_cast<std::size_t>(first_type + k)], marks, rez));
  }
  if (nargs == 1 && !resolved[0]) marks = PartMarks{};
  // Two arguments must both resolve, or the text is kept as written with one value. A star rules
  // that out, because literal text cannot be expanded over phases or elements.
  if (nargs == 2 && (!resolved[0] || !resolved[1])) {
    if (star[0] || star[1]) {
      ips_message("ERROR. NON-ELEMENT ARGUMENT IN COMBINATION WITH * ARGUMENT");
      err = 1;
      return false;
    }
    marks = PartMarks{};
  }
  f.by_phase[j] = marks.by_phase;
  f.by_specific_phase[j] = marks.by_specific_phase;
  f.specific_phase_index[j] = marks.phase;
  f.specific_composition_set[j] = marks.set;
  f.by_element[j] = marks.by_element;
  f.by_specific_element[j] = marks.by_specific_element;
  f.specific_element_index[j] = marks.element;
  // With marks set, the arguments are dropped and "W(*,CR)" is stored as "W"; part_combinations
  // writes them back for each value. Without marks the whole text, arguments included, is the one
  // value.
  f.function_string[j] = marks.any() ? concat({quantity, suffix}) : std::string(text);
  if (!f.is_derivative) f.non_negative = non_negative;
  return true;
}


// The number is formatted eight wide and its blanks are removed, so 12 gives "HL12".
std::string symbol_name(i64 number) { return concat({"HL", ips::stripped(fmt_i(number, 8))}); }

}  // namespace

// On failure the output arguments are left untouched, and on success err is not reset. arg_types
// must have room for six entries.
void function_treatment_01(std::string_view quantity, bool& non_negative, i64& min_args,
                           i64& max_args, i64* arg_types, i64 n_args, i64& err) {
  const bool refused = std::find(std::begin(kRefused), std::end(kRefused), quantity) !=
                       std::end(kRefused);
  if (refused || (quantity == "M" && n_args != 2)) {
    ips_message("ERROR, QUANTITY NOT IMPLEMENTED FOR INTERPOLATION SCHEME");
    err = 1;
    return;
  }
  for (const QuantityRow& row : kQuantities) {
    // A quantity shorter than a prefix row's name simply compares unequal, as substr stops at its
    // end.
    const bool match = row.begins ? quantity.substr(0, row.name.size()) == row.name
                                  : quantity == row.name;
    if (!match) continue;
    non_negative = row.non_negative;
    min_args = row.min_args;
    max_args = row.max_args;
    std::copy(row.types.begin(), row.types.end(), arg_types);
    return;
  }
  ips_message("ERROR PARSING FUNCTION");
  err = 1;
}

void function_treatment(Branch&, FunctionDescription& f, Ws rez, Ws, i64& err) {
  const std::string text = fixed_width(f.function_string[0], ips::kFunctionTextWidth);
  // A ROVA-3 function: an abbreviation of "FUNCTION", a blank, a name.
  const std::size_t blank = text.find(' ');
  // "FUNC ABC" has its blank at 4 and matches the first four letters. An empty text is all blanks
  // after padding: blank is 0, two empty strings compare equal, and the empty name is refused
  // below.
  if (blank != std::string::npos && blank <= 8 &&
      std::string_view("FUNCTION").substr(0, blank) == std::string_view(text).substr(0, blank)) {
    const std::string_view name = ips::stripped(std::string_view(text).substr(blank));
    if (name.empty()) {
      ips_message("EMPTY FUNCTION");
      err = 1;
      return;
    }
    f.function_string[0] = std::string(name);
    f.is_zuvo_function = true;
    // init_function2 leaves this count alone for such functions, so it has to be set here.
    f.n_values = 1;
    return;
  }
  const std::string_view whole = trim_blanks(text);
  // The first dot separates the two parts of a derivative: "HM.T" gives "HM" and "T", and each
  // must parse as a state variable on its own.
  const std::size_t dot = whole.find('.');
  f.is_derivative = dot != std::string_view::npos;
  const std::string_view parts[2] = {whole.substr(0, dot),
                                     f.is_derivative ? whole.substr(dot + 1) : std::string_view()};
  for (std::size_t j = 0; j < (f.is_derivative ? 2u : 1u); ++j) {
    if (!parse_part(f, j, parts[j], rez, err)) return;
  }
}

// Needs n_values set and the specific phase and element indices already turned into list places,
// since part_combinations uses them as such.
bool init_differential(Ws rez, Ws rova3, FunctionDescription& f) {
  IpsRoot& root = ipsroot();
  // The whole range is tested before anything is entered. With the counter at 999998 one more
  // value fits, while two are refused.
  if (root.symbol_counter + f.n_values > kLastSymbolNumber) {
    ips_message("ERROR. TOO MANY INTERPOLATION SCHEME SYMBOLS");
    return false;
  }
  f.first_symbol = root.symbol_counter + 1;
  std::vector<std::string> expressions;
  if (f.is_zuvo_function) {
    expressions.push_back(f.function_string[0]);
  } else {
    // The first part varies slowest, so value k of the function belongs to symbol first_symbol + k
    // in this order.
    for (const std::string& a : part_combinations(f, 0)) {
      for (const std::string& b : part_combinations(f, 1)) {
        expressions.push_back(concat({a, ".", b}));
      }
    }
  }
  bool entered = true;
  i64 number = f.first_symbol;
  for (const std::string& e : expressions) {
    // For symbol 7 and the function HM.T the line reads "FUNCTION HL7=HM.T;!".
    std::string line = concat({"FUNCTION ", symbol_name(number++), "=", e, ";!"});
    i64 pos = 0;
    qbensy(line, pos, 3, rova3, rez);
    i64 code = 0;
    if (sg1err(code)) {
      reserr();
      entered = false;
    }
  }
  // Advances by the full count even when an entry failed, so the next function starts beyond all
  // numbers tried here.
  root.symbol_counter += f.n_values;
  return entered;
}

void init_function2(Ws rez, Ws rova3, i64 with_derivatives, std::string_view text, i64 branch,
                    i64& err) {
  IpsRoot& root = ipsroot();
  if (root.branches.empty()) {
    ips_message("ERROR. NO BRANCH CREATED.");
    err = 1;
    return;
  }
  Branch* b = ips::find_branch(branch);
  if (b == nullptr) {
    ips_message("ERROR. WRONG BRANCH NUMBER.");
    err = 1;
    return;
  }
  b->functions.emplace_back();
  // The reference points into the vector; nothing may be appended to b->functions while f is in
  // use.
  FunctionDescription& f = b->functions.back();
  f.number = ++b->nr_of_functions;
  f.with_derivatives = is_true(with_derivatives);
  std::string_view given = text.substr(0, static_cast<std::size_t>(ips::kFunctionTextWidth));
  // For a text of blanks find_first_not_of gives npos, and the minimum limits the cut to the
  // text's length, leaving it empty.
  given.remove_prefix(std::min(given.size(), given.find_first_not_of(' ')));
  f.original_function_string = std::string(given);
  f.function_string[0] = to_upper(given);

  i64 failed = 0;
  function_treatment(*b, f, rez, rova3, failed);
  if (failed != 0) {
    ips_message("ERROR PARSING FUNCTION");
    err = 1;
    return;
  }
  // Has to follow function_treatment, which sets non_negative from the quantity table.
  if (f.with_derivatives) {
    f.conversion = 0;
    f.non_negative = false;
  }
  // Turns the workspace's indices into 1-based places in the root's lists: a match at k = 3 is
  // stored as 4. The break matters, because the field being compared has just been overwritten and
  // a later entry could match the new value by chance.
  for (std::size_t j = 0; j < 2; ++j) {
    if (f.by_specific_phase[j]) {
      for (std::size_t k = 0; k < root.phase_indices.size(); ++k) {
        if (root.phase_indices[k] == f.specific_phase_index[j] &&
            root.composition_sets[k] == f.specific_composition_set[j]) {
          f.specific_phase_index[j] = static_cast<i64>(k) + 1;
          break;
        }
      }
    }
    if (f.by_specific_element[j]) {
      for (std::size_t k = 0; k < root.element_indices.size(); ++k) {
        if (root.element_indices[k] == f.specific_element_index[j]) {
          f.specific_element_index[j] = static_cast<i64>(k) + 1;
          break;
        }
      }
    }
  }
  // Each starred argument multiplies the count, in both parts of a derivative. With 2 phases and 3
  // elements "W(*,*)" has 6 values and "W(*,CR)" has 2. The count must agree with the number of
  // texts part_combinations makes.
  if (!f.is_zuvo_function) {
    f.n_values = 1;
    for (std::size_t j = 0; j < 2; ++j) {
      if (f.by_phase[j] && !f.by_specific_phase[j]) f.n_values *= root.nr_of_phases;
      if (f.by_element[j] && !f.by_specific_element[j]) f.n_values *= root.nr_of_elements;
    }
  }
  if ((f.is_derivative || f.is_zuvo_function) && !init_differential(rez, rova3, f)) {
    err = 1;
    return;
  }
  f.by_index = false;
  // Holds two derivative entries per value and axis, so 6 values on 2 axes take 24. The room is
  // made whether or not derivatives were asked for, and the buffers stay in the order of the
  // functions.
  ips::ValueBuffer buffer;
  buffer.values.assign(static_cast<std::size_t>(f.n_values), 0.0);
  buffer.derivatives.assign(static_cast<std::size_t>(f.n_values * 2 * b->nr_of_axes), 0.0);
  b->value_buffers.push_back(std::move(buffer));
  // Summed afresh over all functions. Derivatives count only where requested: 6 values on 2 axes
  // add 6, or 30 with derivatives.
  b->nr_of_values = 0;
  for (const FunctionDescription& g : b->functions) {
    b->nr_of_values += g.n_values;
    if (g.with_derivatives) b->nr_of_values += 2 * g.n_values * b->nr_of_axes;
  }
}

void init_function(Ws rez, Ws rova3, std::string_view text, i64 branch, i64& err) {
  init_function2(rez, rova3, kFalse, text, branch, err);
}

void get_function_indices(FunctionDescription& f, Ws rez, Ws rova3, i64& err) {
  // One text per value: the value's symbol, or the quantity with its
  // phase and element written out (phases outer, elements inner).
  std::vector<std::string> texts;
  // These values are reached through the symbols init_differential entered, so that must have run
  // first.
  if (f.is_derivative || f.is_zuvo_function) {
    for (i64 k = 0; k < f.n_values; ++k) texts.push_back(symbol_name(f.first_symbol + k));
  } else {
    texts = part_combinations(f, 0);
  }
  const std::size_t n = texts.size();
  // Assigning, rather than growing, discards the results of an earlier call. Each value owns five
  // index words: value k = 2 uses words 10 to 14.
  f.symbol_index.assign(n, 0);
  f.variable_code.assign(n, 0);
  f.variable_indices.assign(5 * n, 0);
  for (std::size_t k = 0; k < n; ++k) {
    // The text is tried as a symbol first. Index 0 means it is none, and it is then parsed as a
    // state variable; a nonzero symbol_index therefore tells that variable_code was left at 0.
    f.symbol_index[k] = iqcons(texts[k], rova3);
    if (f.symbol_index[k] != 0) continue;
    i64 pos = 1;
    i64 no_index = 0;
    qvfind(texts[k], pos, f.variable_code[k], no_index, f.variable_indices.data() + 5 * k, rova3,
           rez);
    i64 code = 0;
    if (sg1err(code)) {
      reserr();
      err = 1;
      return;
    }
  }
}

std::vector<std::string> part_combinations(const FunctionDescription& f, std::size_t j) {
  const IpsRoot& root = ipsroot();
  const std::string& q = f.function_string[j];
  // The stored text is already complete here, so it is the single combination.
  if (!f.by_phase[j] && !f.by_element[j]) return {q};
  std::vector<std::string> phases;
  std::vector<std::string> elements;
  if (f.by_phase[j]) {
    if (f.by_specific_phase[j]) {
      // The index is a 1-based list place, valid only after init_function2 has converted it from
      // the phase number.
      phases.push_back(root.phase_names[static_cast<std::size_t>(f.specific_phase_index[j] - 1)]);
    } else {
      phases = root.phase_names;
    }
  }
  if (f.by_element[j]) {
    if (f.by_specific_element[j]) {
      elements.push_back(
          root.element_names[static_cast<std::size_t>(f.specific_element_index[j] - 1)]);
    } else {
      elements = root.element_names;
    }
  }
  std::vector<std::string> out;
  if (phases.empty()) {
    for (const std::string& e : elements) out.push_back(concat({q, "(", e, ")"}));
  } else if (elements.empty()) {
    for (const std::string& p : phases) out.push_back(concat({q, "(", p, ")"}));
  } else {
    // With phases FCC#1 and BCC#1 and elements CR and NI, "W" gives W(FCC#1,CR), W(FCC#1,NI),
    // W(BCC#1,CR), W(BCC#1,NI). Symbols and variable codes are stored by this position, so the
    // loops must not be swapped.
    for (const std::string& p : phases) {
      for (const std::string& e : elements) out.push_back(concat({q, "(", p, ",", e, ")"}));
    }
  }
  return out;
}

}  // namespace vn
