// TABULATE_SUBSTANCE: heat capacity, enthalpy, entropy and Gibbs energy of
// one substance over a range of temperatures at one pressure, with an
// optional sixth column computed from the entered function.
#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "rez/gibbs/getter_entries.hpp"
#include "database/get_data.hpp"
#include "database/selection.hpp"
#include "modules/tab/reactions.hpp"
#include "modules/tab/tab.hpp"
#include "rez/data/outside_services.hpp"
#include "rez/data/phase_queries.hpp"
#include "rez/data/phases.hpp"
#include "rez/data/rez_workspace.hpp"
#include "rez/data/site_fractions.hpp"
#include "rez/data/species.hpp"
#include "rez/data/species_formulae.hpp"
#include "rez/gibbs/outside_services.hpp"
#include "rez/gibbs/reference_states.hpp"
#include "support/error_state.hpp"
#include "support/expressions.hpp"
#include "support/fortran_format.hpp"
#include "support/help.hpp"
#include "support/questions.hpp"
#include "support/text.hpp"
#include "support/text_output.hpp"
#include "support/units.hpp"

namespace vn {

namespace {

constexpr std::size_t kFileWidth = 256;
constexpr i64 kRightMargin = 78;

std::string e14(double v) { return fmt_e(v, 14, 5, 1); }
std::string e13(double v) { return fmt_e(v, 13, 5, 1); }

// Where the lines of one table go.
struct Output {
  i64 unit = 0;         // the table unit
  i64 plot_column = 0;  // 0 for a text table
  bool file() const { return unit != output_unit(); }
  bool text_file() const { return file() && plot_column == 0; }
  // A line on the terminal and in a text file.
  void both(std::string_view text) const {
    output_line(text);
    if (text_file()) unit_write_line(unit, text);
  }
};

// The substance being tabulated.
struct Substance {
  bool phase_mode = false;
  i64 phase = 0;                 // phase mode: the phase; species mode: the fixed phase or 0
  i64 species = 0;
  i64 found = 0;                 // species mode: the phase found at 298.15 K
  std::vector<double> y;         // phase mode: the site fractions
  std::string shown;             // the "Specie: " field
};

// The values of one row in RES order (joule); false on an error of the
// property routines. `phase` receives the phase the species was evaluated in.
bool evaluate(const Substance& sub, double t, double p, bool with_function,
              std::array<double, kTabVariables>& res, i64& phase, Ws rez) {
  const double tp[2] = {t, p};
  puttp(tp, rez);
  res.fill(0.0);
  if (sub.phase_mode) {
    i64 set = 1;
    gspyf(sub.phase, set, sub.y.data(), rez);
    if (error_pending()) return false;
    gmc(sub.phase, 1, res[kG], rez);
    hmc(sub.phase, 1, res[kH], rez);
    smc(sub.phase, 1, res[kS], rez);
    cpc(sub.phase, 1, res[kCp], rez);
    if (with_function) {
      vmc(sub.phase, 1, res[kV], rez);
      vexc(sub.phase, 1, res[kAlpha], rez);
      vcbc(sub.phase, 1, res[kKappa], rez);
    }
    phase = sub.phase;
  } else {
    double v[6] = {};
    phase = sub.phase;
    g2pc(phase, sub.species, v, rez);
    res[kG] = v[0];
    res[kS] = v[1];
    res[kV] = v[2];
    res[kCp] = v[3];
    res[kKappa] = v[4];
    res[kAlpha] = v[5];
    res[kH] = v[0] + t * v[1];
  }
  res[kT] = t;
  res[kP] = p;
  res[kR] = rsi(rez);
  return !error_pending();
}

// Reads the substance: a phase of the current data with its fractions, or
// a species formula fetched from a database. False when the command ends.
bool read_substance(std::string& line, i64& pos, Substance& sub, Ws tab, Ws database, Ws rez) {
  TabState& s = tab_state();
  std::string answer(24, ' ');
  gparc("Substance (phase): ", line, pos, 1, answer, "", nohelp);
  if (error_pending()) return false;
  answer = fixed_width(to_upper(trim_blanks(answer)), 24);
  if (trim_blanks(answer).empty()) answer = s.substance;
  if (trim_blanks(answer).empty()) {
    st2err(1000, "TABSUB", "NO SUBSTANCE GIVEN");
    return false;
  }

  i64 phase = 0;
  gspha(trim_blanks(answer), phase, rez);
  if (!error_pending() && phase > 0) {
    sub.phase_mode = true;
    sub.phase = phase;
    sub.y.assign(static_cast<std::size_t>(kMaxPhaseConstituents), 0.0);
    gsphyi(line, pos, phase, sub.y.data(), rez);
    if (error_pending()) return false;
    gsphb(s.phase, phase, rez);
    sub.shown.assign(1, '*');
    return true;
  }
  reserr();
  tdbrei();
  i64 at = 1;
  i64 n = 0;
  std::vector<std::string> names;
  std::vector<double> factors;
  std::string typed(80, ' ');
  std::string phase_part(24, ' ');
  gsspcf(std::string(trim_blanks(answer)) + "  ", at, n, names, factors, typed, phase_part);
  if (error_pending()) return false;
  std::string fixed_phase(trim_blanks(phase_part));
  if (fixed_phase == "G") fixed_phase = "GAS";
  // The database module fetches species by their names, so the species
  // goes by the name it was typed under, as those of a reaction do: a
  // written-out formula such as H2O1 names no species of a database that
  // calls it H2O.
  std::string name(trim_blanks(typed));
  if (const auto cut = name.find('<'); cut != std::string::npos) name.resize(cut);
  sub.shown = name;

  std::string db(8, ' ');
  gparc(" ", line, pos, 1, db, trim_blanks(vntab1.database), nohelp);
  if (error_pending()) return false;
  db = fixed_width(to_upper(trim_blanks(db)), 8);
  if (trim_blanks(db).empty()) db = vntab1.database;
  tdbgsp({name}, std::string(trim_blanks(db)), 0, rez, database);
  if (error_pending()) return false;
  i64 flag = 0;
  if (!gssame(flag, rez) && db != vntab1.database) {
    // The stored reaction's species came from the other database.
    vntab1.database = db;
    if (tab[kTabReactionWord] != 0) output_line("Previous reactions deleted");
    release_reaction(tab);
  }

  gsspa(name, sub.species, rez);
  if (error_pending()) return false;
  s.substance = fixed_width(name, 24);

  const double tp[2] = {298.15, 100000.0};
  puttp(tp, rez);
  double v[6] = {};
  if (fixed_phase == "GAS") {
    gspha("GAS", sub.phase, rez);
    if (error_pending()) return false;
    g1pc(sub.phase, sub.species, v, rez);
    sub.found = sub.phase;
  } else {
    sub.phase = 0;
    i64 found = 0;
    g2pc(found, sub.species, v, rez);
    sub.found = found;
  }
  if (error_pending()) return false;
  if (sub.found <= 0) {
    output_line("No phase");
    return false;
  }
  std::string phase_name(24, ' ');
  gsphb(phase_name, sub.found, rez);
  if (error_pending()) {
    reserr();
    phase_name.clear();
    for (const std::string& guess : {name, name + "_S", std::string("GAS")}) {
      i64 k = 0;
      gspha(guess, k, rez);
      if (!error_pending() && k > 0) {
        phase_name = guess;
        break;
      }
      reserr();
    }
    if (phase_name.empty()) {
      output_line("No phase!!");
      return false;
    }
  }
  s.phase = fixed_width(trim_blanks(phase_name), 24);
  return true;
}

void divide_energies(std::array<double, kTabVariables>& res) {
  for (std::size_t k : {kG, kS, kCp, kH, kR, kH298}) res[k] /= kJoulesPerCalorie;
}

// "Column 6: NAME expression" in lines of at most 78 characters.
void write_function_line(const Output& out, Ws tab) {
  const std::string written = tab_function_text(tab);
  if (error_pending()) return;
  wrice(output_unit(), kRightMargin, written);
  if (out.text_file()) wrice(out.unit, kRightMargin, written);
  if (out.file() && out.plot_column > 0) unit_write_line(out.unit, concat({"$", written}));
}

void write_header(const Output& out, const Substance& sub, double p) {
  const TabState& s = tab_state();
  const std::string stars = " " + std::string(78, '*');
  const std::string units =
      s.unit == 'J'
          ? "   (K)    (Joule/K)      (Joule)      (Joule/K)      (Joule)"
          : "   (K)     (Cal/K)        (Cal)        (Cal/K)        (Cal)";
  const std::vector<std::string> lines = {
      "",
      " Phase : " + fixed_width(s.phase, 24) + "   Pressure : " + fmt_f(p, 14, 2),
      " Specie: " + fixed_width(sub.shown, 24),
      "",
      stars,
      "    T      Cp            H      " "       S      " "       G     " "       " + s.function_name,
      units,
      stars};
  for (const std::string& l : lines) out.both(l);
  if (out.file() && out.plot_column > 0) {
    unit_write_line(out.unit, "$ Phase :" + fixed_width(s.phase, 24) + " Pressure: " +
                                  fmt_f(p, 14, 2) + " Function: " + s.function_name);
  }
}

// The plot prologue, with a y range that holds every plotted value from
// `least` to `greatest` (and 0).
std::vector<std::string> prologue(const Output& out, double least, double greatest) {
  const TabState& s = tab_state();
  const double lower = 1.1 * std::min(least, 0.0);
  const double upper = 1.5 * std::max(greatest, 0.0);
  const std::string column = fmt_i(out.plot_column, 1);
  return {
      " PROLOG 1",
      " XSCALE " + fmt_f(s.low, 8, 2) + fmt_f(s.high, 10, 2),
      " YSCALE " + fmt_e(lower, 15, 8, 1) + fmt_e(upper, 16, 8, 1),
      " XTYPE LINEAR",
      " YTYPE LINEAR",
      " XLENGTH 11.5",
      " YLENGTH 11.5",
      " TITLE TABULATION FOR " + s.phase,
      " XTEXT Temperature",
      " YTEXT Column " + column,
      " DATASET 1",
      " BLOCK X=C1; Y=C" + column + "; GOC=C7,DAW; "};
}

// The lines of an EXP file from the first row on. The prologue precedes
// the first row, but its y range must hold the values of all rows, so the
// lines are kept until the table ends (or stops at an error) and written
// then, the prologue in its place.
class PlotLines {
 public:
  explicit PlotLines(const Output& out) : out_(out) {}
  void line(std::string text) { lines_.push_back(std::move(text)); }
  void row(std::string text, double y) {
    if (prologue_at_ == kNone) prologue_at_ = lines_.size();
    least_ = std::min(least_, y);
    greatest_ = std::max(greatest_, y);
    lines_.push_back(std::move(text));
  }
  bool first_row() const { return prologue_at_ == kNone; }
  void write() {
    for (std::size_t k = 0; k < lines_.size(); ++k) {
      if (k == prologue_at_) {
        for (const std::string& l : prologue(out_, least_, greatest_)) unit_write_line(out_.unit, l);
      }
      unit_write_line(out_.unit, lines_[k]);
    }
    lines_.clear();
    prologue_at_ = kNone;
  }

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  const Output& out_;
  std::vector<std::string> lines_;
  std::size_t prologue_at_ = kNone;
  double least_ = 0.0;
  double greatest_ = 0.0;
};

}  // namespace

void tabulate_substance(std::string& line, i64& pos, Ws tab, Ws database, const DiriWorkspaces& diri) {
  TabState& s = tab_state();
  Ws rez = diri.rez;
  Substance sub;
  if (!read_substance(line, pos, sub, tab, database, rez)) return;

  double tp[2] = {};
  gettp(tp, rez);
  double p = tp[1];
  double low = s.low;
  double high = s.high;
  double step = s.step;
  if (!ask_real_within("Pressure ", line, pos, p, tp[1], nohelp, above_zero, kPressureNotPositive) ||
      !ask_real_within("Low temperature limit", line, pos, low, s.low, nohelp, above_zero,
                       kTemperatureNotPositive)) {
    return;
  }
  gparrd("High temperature limit ", line, pos, high, s.high, nohelp);
  if (error_pending()) return;
  gparrd("Step in temperature ", line, pos, step, s.step, nohelp);
  if (error_pending()) return;
  // A step that is not positive would never reach the high limit, nor one
  // too small to change the temperature.
  if (!(step > 0.0)) {
    st2err(1000, "TABSUB", "STEP IN TEMPERATURE MUST BE POSITIVE");
    return;
  }
  if (!TemperatureSequence::step_fits(low, high, step)) {
    st2err(1000, "TABSUB", "STEP IN TEMPERATURE TOO SMALL");
    return;
  }

  // H298, the enthalpy at 298.15 K in the phase the table starts in.
  double h298 = 0.0;
  {
    const double at298[2] = {298.15, p};
    puttp(at298, rez);
    if (sub.phase_mode) {
      i64 set = 1;
      gspyf(sub.phase, set, sub.y.data(), rez);
      if (!error_pending()) hmc(sub.phase, 1, h298, rez);
    } else {
      double v[6] = {};
      i64 phase = sub.found;
      g2pc(phase, sub.species, v, rez);
      h298 = v[0] + 298.15 * v[1];
    }
    if (error_pending()) return;
  }
  s.low = low;
  s.high = high;
  s.step = step;

  Output out;
  std::string file(kFileWidth, ' ');
  tbmouf(out.unit, line, pos, file, out.plot_column);
  if (error_pending()) return;

  const bool with_function = !trim_blanks(s.function_name).empty();
  if (with_function) {
    write_function_line(out, tab);
    if (error_pending()) return;
  } else if (out.plot_column == 6) {
    output_line(" *** Warning: no function entered");
    out.plot_column = 2;
  }
  write_header(out, sub, p);

  TemperatureSequence rows(low, high, step);
  double t = rows.first();
  i64 reported = sub.found;
  const bool plot = out.file() && out.plot_column > 0;
  PlotLines plot_lines(out);
  for (;;) {
    std::array<double, kTabVariables> res{};
    i64 phase = 0;
    if (!evaluate(sub, t, p, with_function, res, phase, rez)) {
      // The rows already made stay in the file.
      plot_lines.write();
      return;
    }
    if (!sub.phase_mode) {
      if (gstsph(phase_bit::kOutOfRange, phase, rez)) {
        output_line("Temperature range exceeded");
        break;
      }
      if (phase != reported) {
        reported = phase;
        gsphb(s.phase, phase, rez);
        const std::string text = "$ Stable phase is " + std::string(trim_blanks(s.phase));
        output_line(text);
        if (plot) {
          plot_lines.line(text);
        } else if (out.file()) {
          unit_write_line(out.unit, text);
        }
      }
    }
    res[kH298] = h298;
    if (s.unit == 'C') divide_energies(res);
    double f = 0.0;
    if (with_function) f = evalf(tab[kTabFunctionWord], res, tab);
    const std::array<double, 6> columns = {t, res[kCp], res[kH], res[kS], res[kG], f};
    std::string row = fmt_f(t, 8, 2);
    for (std::size_t k = 1; k <= 4; ++k) row += e14(columns[k]);
    if (with_function) row += e14(f);
    out.both(row);
    if (plot) {
      const double y = columns[static_cast<std::size_t>(out.plot_column - 1)];
      if (plot_lines.first_row()) {
        std::string plot_row = fmt_f(t, 8, 2);
        for (std::size_t k = 1; k <= 4; ++k) plot_row += e13(columns[k]);
        if (with_function) plot_row += e13(f) + " M";
        plot_lines.row(plot_row, y);
      } else {
        plot_lines.row(row, y);
      }
    }
    if (!rows.next(t)) break;
  }

  if (plot) {
    plot_lines.write();
    unit_write_line(out.unit, " BLOCKEND");
    unit_close(out.unit);
    s.table_unit = output_unit();
    out.unit = output_unit();
    tab_plot(file, nullptr, diri);
  }
  unit_write_line(s.table_unit, "");
}

}  // namespace vn
