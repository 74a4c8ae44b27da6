// Optimisation variables and the parameters tied to them.
#include "diffusion/profopt/optimization_variables.hpp"

#include <algorithm>
#include <vector>

#include "database/mobility_parameters.hpp"
#include "diffusion/console/mobility_parameter_text.hpp"
#include "diffusion/profopt/profile_optimization_state.hpp"
#include "rez/console/rez_listers.hpp"
#include "rez/data/data.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

// Help callbacks have a fixed signature without a workspace, so the one to list from is kept here
// and set through set_profopt_rez_workspace.
Ws& listing_rez() {
  static Ws rez;
  return rez;
}

void profopt_error(std::string_view message) { st2err(kProfoptErrorCode, kProfoptRoutine, message); }

// The symbols of a parameter entered now: "T", then the variables in list
// order, sorted so that longer names come first (equal lengths keep their
// symbol order), so that V10 is replaced before V1.
std::vector<ProfoptSymbol> symbol_list() {
  std::vector<ProfoptSymbol> list;
  // T has index 1 and each variable its own index plus 1, the same numbering as the names handed
  // to putfun. The sort below changes only the order of the list; the index stays with its symbol.
  list.push_back({"T", 1, 1});
  for (const ProfoptVariable& v : profopt_state().variables) {
    list.push_back({v.name, v.index + 1, static_cast<i64>(trim_blanks(v.name).size())});
  }
  std::stable_sort(list.begin(), list.end(),
                   [](const ProfoptSymbol& a, const ProfoptSymbol& b) { return a.length > b.length; });
  return list;
}

std::string compact(double value, i64 digits) {
  std::string text(40, ' ');
  i64 p = 1;
  qrealw(0, value, digits, text, p);
  return std::string(trim_blanks(text));
}

// A line with `pieces` from the given 1-based columns, without trailing
// blanks; a piece overwrites what lies from its column on.
std::string columns(std::initializer_list<std::pair<std::size_t, std::string_view>> pieces) {
  std::string line;
  for (const auto& [column, text] : pieces) {
    if (line.size() < column - 1) line.resize(column - 1, ' ');
    // Cutting back to the column keeps later columns aligned when an earlier text is too long. A
    // 14-character name from column 2 fills 15 places; a piece at column 12 cuts the line to 11,
    // so 10 characters of the name remain.
    line.resize(column - 1);
    line += text;
  }
  return std::string(trim_blanks(line));
}

void list_variables(const double* x) {
  const auto& variables = profopt_state().variables;
  if (variables.empty()) return;
  // The END-VALUE column only while a RUN of this call has made X.
  output_line(columns({{2, "VARIABLE"}, {12, "INDEX"}, {32, "START-VALUE"},
                       {60, x != nullptr ? "END-VALUE" : ""}}));
  for (const ProfoptVariable& v : variables) {
    const std::string index = std::to_string(v.index);
    const std::string start = compact(v.start_value, 10);
    std::string end;
    // Without x, or while the variable has no current value, the end column stays empty rather
    // than showing the missing-value marker.
    if (x != nullptr && v.current_value != kMissingReal) {
      end = compact(x[v.index - 1] * v.current_value, 10);
    }
    output_line(columns({{2, v.name}, {12, index}, {32, start}, {60, end}}));
  }
}

void list_variables_help(std::string_view, std::string&) { list_variables(nullptr); }
void list_parameters_help(std::string_view, std::string&) { volken_list_mobility_parameters(); }
void expression_help(std::string_view, std::string&) { exphlp(); }

// Ties a displacement parameter to one data set and one variable. Data must have been read and
// variables entered before, and the parameter is appended only after every answer has been
// accepted.
void set_displacement(std::string& line, i64& pos, const std::string& name) {
  ProfileOptimization& s = profopt_state();
  const i64 sets = profopt_data_set_count();
  if (sets == 0) {
    profopt_error("NO EXPERIMENTAL DATA ENTERED");
    return;
  }
  i64 set = 1;
  if (sets > 1) {
    // Text still waiting on the line means that the set number was typed ahead, so the listing
    // meant to help with the choice is left out.
    const bool more = pos >= 0 && static_cast<std::size_t>(pos) < line.size() &&
                      line.find_first_not_of(' ', static_cast<std::size_t>(pos) + 1) != std::string::npos;
    if (!more) {
      for (i64 k = 1; k <= sets; ++k) {
        const ProfoptDataSet* d = profopt_data_set(k);
        output_line("");
        output_line(concat({"SET:     ", " ", fmt_i(k, 3)}));
        output_line(concat({"FILENAME:", " ", trim_blanks(d->file_name)}));
        output_line(concat({"DISTANCE COLUMN:", " ", fmt_i(d->distance_column, 3), " ",
                            "COMPOSITION COLUMN:", " ", fmt_i(d->profile_column, 3)}));
      }
    }
    output_line("");
    gparid("FOR SET ", line, pos, set, 1, nohelp);
    if (error_pending()) return;
    if (set < 1 || set > sets) {
      profopt_error("NO SUCH SET");
      return;
    }
  } else {
    output_line("");
  }
  std::string answer(kProfoptVariableWidth + 72, ' ');
  gparc("OPTIMIZING VARIABLE: ", line, pos, 1, answer, "", list_variables_help);
  if (error_pending()) return;
  const std::string wanted = to_upper(trim_blanks(answer));
  if (wanted.empty()) return;
  // The whole name must agree, so "V1" does not find V10. Stored names are upper case, which is
  // why the answer is converted before the comparison.
  const auto it = std::find_if(s.variables.begin(), s.variables.end(),
                               [&](const ProfoptVariable& v) { return v.name == wanted; });
  if (it == s.variables.end()) {
    profopt_error("NO SUCH VARIABLE");
    return;
  }
  ProfoptParameter p;
  p.set_number = set;
  p.name = name;
  p.variable_name = it->name;
  p.variable_index = it->index;
  p.symbol_count = static_cast<i64>(s.variables.size()) + 1;
  p.symbols = symbol_list();
  s.parameters.push_back(std::move(p));
}

// Knows capitals only, so text has to be upper-cased before it is scanned with this test.
bool is_name_character(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
}

// The value of R as the REZ function reader has it: its symbol R, or the
// gas constant of the workspace where the symbol table holds none.
double gas_constant(Ws rez) {
  std::string name = "R";
  i64 index = 0;
  i64 rec = 0;
  gzvrfd(name, rezh::kSymbolTable, index, rec, rez);
  double value = 0.0;
  if (!error_pending() && index > 0) gzvrgt(index, value, rezh::kSymbolTable, rez);
  // A missing R is no failure for the caller: the pending error is cleared and the workspace's own
  // constant is used instead.
  if (error_pending() || index <= 0) {
    reserr();
    value = rus(rez);
  }
  return value;
}

// A formula in the form of a database's parameter, upper-cased, made into
// one over the symbols of the fit: the name R, where it is no symbol,
// stands for the gas constant, and LN( for the natural logarithm LOG(, as
// the REZ function reader takes them.
std::string database_form(std::string_view text, const std::vector<std::string>& symbols, Ws rez) {
  // The symbols arrive padded to a fixed width, so they are trimmed before being compared with a
  // word of the text.
  const auto is_symbol = [&](std::string_view n) {
    return std::any_of(symbols.begin(), symbols.end(), [&](const std::string& s) { return trim_blanks(s) == n; });
  };
  std::string out;
  std::size_t k = 0;
  while (k < text.size()) {
    const char c = text[k];
    // A word starts at a letter that does not follow another name character. The E of "1E5" comes
    // after a digit and is copied as it stands, so numbers with exponents are not taken apart.
    const bool starts = c >= 'A' && c <= 'Z' && (k == 0 || !is_name_character(text[k - 1]));
    if (!starts) {
      out += c;
      ++k;
      continue;
    }
    std::size_t e = k;
    while (e < text.size() && is_name_character(text[e])) ++e;
    const std::string_view word = text.substr(k, e - k);
    std::size_t after = e;
    while (after < text.size() && (text[after] == ' ' || text[after] == '\t')) ++after;
    const bool call = after < text.size() && text[after] == '(';
    // A fit variable called R keeps its own meaning, and "R(" is left alone as a call. The
    // brackets around the number hold it together whatever operator stands beside it.
    if (word == "R" && !call && !is_symbol(word)) {
      std::string number(40, ' ');
      i64 np = 1;
      wrinum(number, np, 15, 0, gas_constant(rez));
      out += concat({"(", trim_blanks(number), ")"});
    } else if (word == "LN" && call && !is_symbol(word)) {
      out += "LOG";
    } else {
      out += word;
    }
    // Goes on directly after the word, so the blanks skipped while looking for a bracket are still
    // copied to the result.
    k = e;
  }
  return out;
}

void set_mobility_parameter(std::string& line, i64& pos, const std::string& name, Ws rez) {
  ProfileOptimization& s = profopt_state();
  // Checked before the formula is asked for, so that an unknown parameter is refused without
  // making the user type an expression.
  volken_check_parameter(name, rez);
  if (error_pending()) return;
  const i64 count = static_cast<i64>(s.variables.size()) + 1;
  std::vector<std::string> names;
  // T takes the first place and the variables follow in order of entry; `addresses` runs parallel
  // to this list, which the test for a used variable relies on.
  names.push_back(std::string(kProfoptVariableWidth, ' '));
  names[0][0] = 'T';
  for (const ProfoptVariable& v : s.variables) names.push_back(fixed_width(v.name, kProfoptVariableWidth));
  std::string prompt(256, ' ');
  i64 at = 1;
  std::vector<std::string> shown;
  for (const std::string& n : names) shown.emplace_back(trim_blanks(n));
  putprp(name, count, shown, prompt, at);
  std::string text(2000, ' ');
  gzrfun(trim_blanks(prompt), line, pos, text, expression_help);
  if (error_pending()) return;
  // Upper-casing comes first because database_form recognises capitals only, and the rewriting
  // must be finished before putfun parses the text over the symbols of the fit.
  text = database_form(to_upper(text), names, rez);
  std::vector<i64> addresses(static_cast<std::size_t>(count), 0);
  i64 root = 0;
  i64 used = 0;
  i64 start = 1;
  putfun(text, start, count, names, addresses, root, used, s.symbols());
  if (error_pending()) return;
  ProfoptParameter p;
  // Zero marks a parameter that belongs to no data set; those made by set_displacement carry a set
  // number from 1 up.
  p.set_number = 0;
  p.name = name;
  p.symbol_count = count;
  p.symbols = symbol_list();
  p.expression = root;
  // Skips the first address, that of T: a formula in temperature alone holds no optimisation
  // variable, while one that uses V0 does.
  p.holds_variable = std::any_of(addresses.begin() + 1, addresses.end(), [](i64 a) { return a != 0; });
  s.parameters.push_back(std::move(p));
}

}  // namespace

void set_profopt_rez_workspace(Ws rez) { listing_rez() = rez; }

void volken_enter_optimization_variable(std::string& line, i64& pos) {
  ProfileOptimization& s = profopt_state();
  const i64 c = static_cast<i64>(s.variables.size());
  std::string answer(80, ' ');
  // The proposed name counts from 0 but the index from 1: the first variable is offered as V0 and
  // gets index 1, the place of its multiplier at x[0].
  gparcd("PARAMETER: ", line, pos, 1, answer, concat({"V", std::to_string(c)}), nohelp);
  if (error_pending()) return;
  const std::string name = to_upper(trim_blanks(answer));
  if (name.empty()) return;
  if (name.size() > kProfoptVariableWidth) {
    profopt_error("TOO LONG VARIABLE NAME");
    return;
  }
  // Both names are upper case here, so "v1" is refused when V1 exists. This keeps lookups by name
  // in set_displacement unambiguous.
  for (const ProfoptVariable& v : s.variables) {
    if (v.name == name) {
      profopt_error("VARIABLE ALREADY ENTERED");
      return;
    }
  }
  double value = 0.0;
  gparr("INITIAL VALUE:", line, pos, value, kMissingReal, nohelp);
  if (error_pending()) return;
  s.variables.push_back({name, value, kMissingReal, c + 1});
}

void volken_prof_set_optimization_parameter(std::string& line, i64& pos, Ws rez) {
  if (profopt_state().variables.empty()) {
    profopt_error("NO OPTIMIZATION VARIABLES ENTERED");
    return;
  }
  std::string answer(80, ' ');
  gparc("PARAMETER: ", line, pos, 2, answer, "", list_parameters_help);
  if (error_pending()) return;
  const std::string name = to_upper(trim_blanks(answer));
  // An answer of fewer than three characters, an empty one included, ends the command without an
  // error.
  if (name.size() < 3) return;
  // Any name beginning with DISP counts as a displacement, so the short form and DISPLACEMENT lead
  // to the same place; everything else must be the name of a stored mobility parameter.
  if (name.starts_with("DISP")) {
    set_displacement(line, pos, name);
  } else {
    set_mobility_parameter(line, pos, name, rez);
  }
}

void volken_list_optimization_variables(const double* x) { list_variables(x); }
void volken_list_optimization_variables_no_x() { list_variables(nullptr); }

void volken_prof_list_parameter() {
  const auto& parameters = profopt_state().parameters;
  if (parameters.empty()) return;
  output_line(columns({{4, "PARAMETER"}, {32, "VARIABLE"}}));
  for (const ProfoptParameter& p : parameters) {
    output_line(columns({{4, p.name}, {32, p.variable_name}}));
  }
}

// Reports through the pending error: first the parser's own if the name cannot be read, then "NO
// SUCH PARAMETER" if the lookup leaves result at 0. Callers have to test error_pending()
// afterwards.
void volken_check_parameter(std::string_view name, Ws rez) {
  ParameterName p;
  i64 at = 1;
  gsdpn(name, at, p.identifier, p.phase, p.n, p.names, p.m, p.sublattices, p.interacting, p.degree);
  if (error_pending()) return;
  i64 result = 0;
  double values[2] = {1.0, 1.0};
  gsphpd(0, result, values, p, rez);
  // A name that finds no stored parameter would be entered into a record
  // that no simulation reads: the fit would change nothing.
  if (!error_pending() && result == 0) profopt_error("NO SUCH PARAMETER");
}

void volken_list_mobility_parameters() {
  Ws rez = listing_rez();
  output_line(" USE ONE OF:");
  output_line("      DISPLACEMENT");
  // Until a workspace has been set, the list ends after DISPLACEMENT.
  if (rez.data() == nullptr) return;
  // Has no upper bound of its own; it ends when the phase table has no record k, or when a listing
  // fails.
  for (i64 k = 1;; ++k) {
    i64 rec = 0;
    if (!rez_table_record(k, rezh::kPhaseTable, rec, rez)) break;
    const std::string name(trim_blanks(loadc(24, rez.at(rec))));
    const std::size_t amp = name.find('&');
    const std::size_t at = name.find('@');
    if (amp == std::string::npos && at == std::string::npos) continue;
    // With both marks present the cut is at the later one: "A&B@C" has them at 1 and 3, so the
    // lookup uses "A&B". With one mark the name is cut there.
    const std::size_t cut = amp == std::string::npos ? at
                            : at == std::string::npos ? amp
                                                      : std::max(amp, at);
    const i64 record = find_mobility_record(name.substr(0, cut), rez);
    KineticNames names;
    // Pseudo-phases for which no kinetic names are found are passed over, and the listing goes on
    // with the next phase.
    if (!kinetic_names(record, name, names, rez)) continue;
    i64 mode = -k;
    bool references = false;
    const char separator[2] = {names.separator, '\0'};
    // Names only, each with its pseudo-phase: the form the parameter
    // question takes.
    dsppsx(1, output_unit(), references, mode, record, separator, names.q, names.f, rez);
    if (error_pending()) {
      reserr();
      break;
    }
  }
  // Also clears an error left when the table walk ended, since this runs as help inside a question
  // and a pending error would make that question fail.
  reserr();
}

}  // namespace vn
