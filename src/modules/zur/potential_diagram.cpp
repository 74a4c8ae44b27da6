// The ZUR dialogue and the command lines that calculate and plot the
// potential diagram.
#include <string>
#include <vector>

#include "database/database.hpp"
#include "modules/zur/zur.hpp"
#include "post/post.hpp"
#include "rez/data/data.hpp"
#include "support/support.hpp"
#include "zuvo/console/console.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/stepmap/stepmap.hpp"

namespace vn {

namespace {

constexpr std::size_t kLineWidth = 80;
constexpr i64 kCallFromModule = 4711;
constexpr i64 kMaxSpeciesElements = 5;
// "?" to the matrix-element question lists and asks again, at most this
// often.
constexpr i64 kQuestionBound = 100;

void too_many_elements() { output_line("Max 2 potential elements!"); }

// "?" to the matrix element: the assessed systems of the current database;
// the question is asked again.
void assessed_systems_help(std::string_view /*prompt*/, std::string& /*rest*/) {
  tdblas(output_unit());
}

// A text pasted into a command line must be the one item it stands for.
bool refused_in_line(std::string_view text) {
  if (text.find_first_of(";!") == std::string_view::npos && !text.starts_with('@')) return false;
  st2err(1235, "POTMON", concat({"ILLEGAL CHARACTER IN NAME: ", text}));
  return true;
}

// Whether the current database has an element of this name.
bool database_element(std::string_view name) {
  for (i64 k = 1; k <= tdbiii.elements; ++k) {
    if (trim_blanks(tdbnm1[k]) == name) return true;
  }
  return false;
}

// The upper-cased formula as the parser reads it: two capitals make one
// element name, so where the database has no element of that name but has
// the first letter's, the first letter stands alone with the factor 1
// (SO2 is S1O2). Without a database the formula stays as it is.
std::string spelled_for_parser(const std::string& given) {
  if (tdbiii.elements <= 0) return given;
  const auto capital = [](char c) { return c >= 'A' && c <= 'Z'; };
  std::string out;
  std::size_t k = 0;
  while (k < given.size()) {
    const char c1 = given[k];
    const char c2 = k + 1 < given.size() ? given[k + 1] : ' ';
    if (capital(c1) && capital(c2) && c2 != c1) {
      const std::string pair{c1, c2};
      if (database_element(pair)) {
        out += pair;
        k += 2;
        continue;
      }
      out += c1;
      if (database_element(std::string(1, c1))) out += '1';
      ++k;
      continue;
    }
    out += c1;
    ++k;
  }
  return out;
}

// A parsed potential species: its elements (alphabetical) and the text
// written into the lines.
struct Species {
  std::vector<std::string> elements;
  std::string text;
};

// Asks and parses one species; false when ZUR ends (an error of the parser
// stays pending; other refusals have been written).
bool ask_species(std::string_view prompt, std::string_view def, std::string& line, i64& pos,
                 Species& s) {
  std::string answer(24, ' ');
  gparcd(prompt, line, pos, 1, answer, def, nohelp);
  if (error_pending()) {
    reserr();
    too_many_elements();
    return false;
  }
  capson(answer);
  const std::string given(trim_blanks(answer));
  if (refused_in_line(given)) return false;
  i64 at = 1;
  i64 n = 0;
  std::vector<std::string> names;
  std::vector<double> factors;
  std::string formula(80, ' ');
  std::string phase(24, ' ');
  const std::string spelled = spelled_for_parser(given);
  gsspcf(spelled + "  ", at, n, names, factors, formula, phase);
  if (error_pending()) return false;
  if (n < 1 || n > 2 || n > kMaxSpeciesElements) {
    too_many_elements();
    return false;
  }
  s.elements.clear();
  for (i64 k = 0; k < n; ++k) s.elements.emplace_back(trim_blanks(names[static_cast<std::size_t>(k)]));
  if (n == 1) {
    s.text = given;
  } else {
    std::string written(24, ' ');
    i64 p = 1;
    gswsp(written, p, n, names.data(), factors.data());
    if (error_pending()) return false;
    s.text = std::string(trim_blanks(written));
  }
  return true;
}

bool contains(const std::vector<std::string>& v, const std::string& e) {
  for (const std::string& x : v) {
    if (x == e) return true;
  }
  return false;
}

// Runs one line through its module; false when the module left an error,
// which is reported.
bool run_database_line(std::string_view text, std::string& database, const ZurDiagram&, Ws rez,
                       Ws diffusion, Ws rova3, Ws scratch) {
  std::string line = fixed_width(text, kLineWidth);
  i64 pos = 0;
  tdbcmd(line, pos, database, rez, diffusion, rova3, scratch);
  return !error_pending();
}

bool run_rova3_line(std::string_view text, Ws rova3, Ws rez, Ws scratch) {
  std::string line = fixed_width(text, kLineWidth);
  i64 pos = 0;
  qequic(line, pos, rova3, scratch, rez);
  return !error_pending();
}

std::string padded(std::string_view element) { return fixed_width(element, 8); }

std::string cut(std::string text) {
  if (text.size() > kLineWidth) text.resize(kLineWidth);
  return text;
}

}  // namespace

std::vector<std::string> zur_calculation_lines(const ZurDiagram& d) {
  std::string t(40, ' ');
  i64 at = 1;
  wrinum(t, at, 8, 0, d.temperature);
  const std::string temperature(trim_blanks(t));
  return {cut("REJ-SYS; DEF_ELEM " + padded(d.matrix) + " " + padded(d.first) + " " + padded(d.second) +
              "; ! ;"),
          "GET; !;",
          "REIN !",
          "SPECIAL-OPTION NEVER-ADJUST-MIN-Y!",
          cut("SET_AXIS 1 LNACR(" + d.s1 + ",GAS) -300 1 2; !;"),
          cut("SET_AXIS 2 LNACR(" + d.s2 + ",GAS) -300 1 2; !;"),
          "SET_COND P=1E5,N=1",
          cut("SET_COND T=" + temperature + "; C_E; !;"),
          "SAVE ZUR Y; !;",
          "ADD 1; ADD -1; ADD 2; ADD -2; MAP; !;"};
}

std::vector<std::string> zur_plot_lines(const ZurDiagram& d) {
  return {cut("SET_DIAGRAM-AXIS X LNACR(" + d.s1 + ",GAS)"), cut("SET_DIAGRAM-AXIS Y LNACR(" + d.s2 + ",GAS)"),
          "SET_LABEL B",
          // The matrix element stands in its 8-character field, so a
          // two-letter element keeps one blank before the first species.
          cut("SET_TITLE " + padded(d.matrix).substr(0, 3) + d.s1 + " " + d.s2 + "; Database: " +
              fixed_width(d.database, 8)),
          "PLOT,,,,"};
}

void potmon(i64& next_module, i64 /*count*/, const std::string* /*names*/, Ws diffusion, Ws scratch,
            Ws rova3, Ws rez, Ws post, Ws console) {
  output_line("");
  output_line(" Simple potential phase diagram calculation module");
  output_line("");
  next_module = 0;
  std::string line(kLineWidth, ' ');
  i64 pos = static_cast<i64>(line.size());
  i64 code = 0;

  ZurDiagram d;
  std::string answer(8, ' ');
  gparcd("Database: ", line, pos, 1, answer, "ZUR", nohelp);
  if (error_pending()) return static_cast<void>(sg1err(code));
  capson(answer);
  if (refused_in_line(trim_blanks(answer))) return static_cast<void>(sg1err(code));
  d.database = fixed_width(trim_blanks(answer), 8);
  {
    std::string select = fixed_width(" !;", kLineWidth);
    std::string database(trim_blanks(d.database));
    i64 at = 0;
    tdbcmd(select, at, database, rez, diffusion, rova3, scratch);
    if (error_pending()) return static_cast<void>(sg1err(code));
  }

  for (i64 attempt = 0;; ++attempt) {
    if (attempt >= kQuestionBound) {
      st2err(1117, "POTMON", "TOO MANY ANSWERS THAT DO NOT FIT");
      return static_cast<void>(sg1err(code));
    }
    answer.assign(8, ' ');
    gparcd("Matrix element: ", line, pos, 1, answer, "FE", assessed_systems_help);
    if (error_pending()) {
      reserr();
      return too_many_elements();
    }
    if (!trim_blanks(answer).starts_with('?')) break;
    tdblas(output_unit());
  }
  capson(answer);
  d.matrix = std::string(trim_blanks(answer));
  if (refused_in_line(d.matrix)) return static_cast<void>(sg1err(code));

  Species first;
  if (!ask_species("First potential species: ", "S1O2", line, pos, first)) {
    if (error_pending()) sg1err(code);
    return;
  }
  Species second;
  if (!ask_species("Second potential species: ", "O2", line, pos, second)) {
    if (error_pending()) sg1err(code);
    return;
  }
  d.first = first.elements[0];
  const std::vector<std::string>& e2 = second.elements;
  if (first.elements.size() == 2) {
    d.second = first.elements[1];
    for (const std::string& e : e2) {
      if (!contains(first.elements, e)) return too_many_elements();
    }
  } else if (e2.size() == 1) {
    if (e2[0] == d.first) return too_many_elements();
    d.second = e2[0];
  } else {
    if (!contains(e2, d.first)) return too_many_elements();
    d.second = e2[0] == d.first ? e2[1] : e2[0];
  }
  d.s1 = first.text;
  d.s2 = second.text;

  double t = 1000.0;
  gparrd("Temperature: ", line, pos, t, 1000.0, nohelp);
  if (error_pending()) return static_cast<void>(sg1err(code));
  d.temperature = t;

  const std::vector<std::string> lines = zur_calculation_lines(d);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    std::string database(trim_blanks(d.database));
    const bool ok = k < 2 ? run_database_line(lines[k], database, d, rez, diffusion, rova3, scratch)
                          : run_rova3_line(lines[k], rova3, rez, scratch);
    if (!ok) return static_cast<void>(sg1err(code));
  }

  const i64 equilibrium = iqpreq(rova3);
  if (error_pending()) {
    reserr();
  } else if (equilibrium > 0 && rova3[equilibrium + eqw::kAxes] > 0) {
    qdtyp.kind = rova3[rova3[equilibrium + eqw::kAxes] + axl::kDiagramKind];
  }
  for (const std::string& text : zur_plot_lines(d)) {
    i64 module = 0;
    cpostp(text, post, console, rova3, scratch, rez, module, 0);
  }
  i64 key = kCallFromModule;
  lpostp(next_module, post, console, rova3, scratch, rez, key, 0);
}

}  // namespace vn
