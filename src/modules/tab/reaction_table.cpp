// TABULATE_REACTION (and ENTER_REACTION): the changes of heat capacity,
// enthalpy, entropy and Gibbs energy of the stored reaction over a range of
// temperatures, with the phase changes of its free species between rows.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "modules/tab/reactions.hpp"
#include "modules/tab/tab.hpp"
#include "rez/data/outside_services.hpp"
#include "rez/data/phase_queries.hpp"
#include "rez/data/phases.hpp"
#include "rez/data/rez_workspace.hpp"
#include "rez/data/species.hpp"
#include "rez/gibbs/outside_services.hpp"
#include "rez/gibbs/reference_states.hpp"
#include "support/error_state.hpp"
#include "support/expressions.hpp"
#include "support/fortran_format.hpp"
#include "support/help.hpp"
#include "support/process_services.hpp"
#include "support/questions.hpp"
#include "support/sorting.hpp"
#include "support/text.hpp"
#include "support/text_output.hpp"
#include "support/units.hpp"

namespace vn {

namespace {

// Tabulates a reaction by summing the properties of its species, each times its factor, at every
// temperature of a sequence. tabulate_reaction() settles the reaction, takes the enthalpy at
// 298.15 K, asks for the limits and the output, notes the phase of each species at the low limit
// and then calls pass() row by row. When a free species has changed phase since the last row,
// pass() has search_phase_change() locate the change, and the resulting lines are printed ahead of
// the row. The Table object carries the phases, the change lines and the output choice between
// these steps.
constexpr std::size_t kFileWidth = 256;
constexpr i64 kRightMargin = 78;
constexpr i64 kNoDataForSpecies = 1280;
constexpr i64 kStopAnswer = 15;
// Phase changes of all species within one step.
constexpr std::size_t kMaxChanges = 10;
// Room for the species and the phase name in a transition line.
constexpr std::size_t kNamesRoom = 30;

std::string name_of_species(i64 index, Ws rez) {
  std::string name(24, ' ');
  gsspb(name, index, rez);
  return std::string(trim_blanks(name));
}
std::string name_of_phase(i64 index, Ws rez) {
  std::string name(24, ' ');
  gsphb(name, index, rez);
  return std::string(trim_blanks(name));
}

// The working state of one table. The changes belong to a single row, as pass() clears them; the
// phases are carried from row to row.
struct Table {
  std::vector<ReactionSpecies> species;
  std::vector<i64> phase_at_last_row;         // ISPHAS
  std::vector<std::pair<double, std::string>> changes;
  double p = 0;
  double step = 0;
  char unit = 'J';
  i64 table_unit = 0;
  i64 plot_column = 0;
  // A plot column of 0 means a plain text file and a larger one a plot file, so at most one of
  // these two tests is true; on the terminal both are false.
  bool text_file() const { return table_unit != output_unit() && plot_column == 0; }
  bool plot_file() const { return table_unit != output_unit() && plot_column > 0; }
};

// ok lets the row be written. stop_table ends the rows, after which the file is still finished and
// plotted; end_command leaves the command at once. For the pass at 298.15 K either of the last two
// ends the command.
enum class Pass { ok, stop_table, end_command };

// Evaluates species k at temperature t in `phase` (0: its most stable phase,
// returned).
bool evaluate(i64 species, double t, double p, i64& phase, double* v, Ws rez) {
  const double tp[2] = {t, p};
  puttp(tp, rez);
  if (error_pending()) return false;
  g2pc(phase, species, v, rez);
  return !error_pending();
}

// The temperature at which species k leaves `old_phase` between the row
// before t0 and the row at t0, where it is stable in `row_phase`; records
// one line per change. False on an error.
bool search_phase_change(Table& tb, std::size_t k, double t0, i64 row_phase, Ws rez) {
  const ReactionSpecies& sp = tb.species[k];
  i64 old_phase = tb.phase_at_last_row[k];
  double step = tb.step / 2;
  double t = t0 - step;
  i64 remembered = 0;
  for (;;) {
    double v[6] = {};
    i64 phase = 0;
    if (!evaluate(sp.species, t, tb.p, phase, v, rez)) return false;
    step /= 2;
    if (step >= 1.0) {
      if (phase == old_phase) {
        t += step;
      } else {
        // The latest phase differing from the old one is remembered, since it was met closest to
        // the change. It may be an intermediate phase that is gone again at t0.
        remembered = phase;
        t -= step;
      }
      continue;
    }
    // If the old phase was found at each point tried, the change lies close to t0 and the new
    // phase is that of the row.
    const i64 new_phase = remembered != 0 ? remembered : row_phase;
    double old_v[6] = {}, new_v[6] = {};
    i64 a = old_phase, b = new_phase;
    if (!evaluate(sp.species, t, tb.p, a, old_v, rez)) return false;
    if (!evaluate(sp.species, t, tb.p, b, new_v, rez)) return false;
    // Both phases are evaluated at the same t, and H = G + TS turns their differences in G and S
    // into the heat of the change. The calorie conversion is made here because this text is
    // finished before divide_energies() runs.
    double dh = (new_v[0] - old_v[0]) + t * (new_v[1] - old_v[1]);
    if (tb.unit == 'C') dh /= kJoulesPerCalorie;
    const std::string species = name_of_species(sp.species, rez);
    std::string phase_name = name_of_phase(new_phase, rez);
    if (species.size() + phase_name.size() > kNamesRoom) {
      // The end of the phase name is kept, not its beginning: a species name of 10 characters
      // leaves room for the last 20 of the phase name.
      const std::size_t keep = kNamesRoom > species.size() ? kNamesRoom - species.size() : 0;
      phase_name = phase_name.substr(phase_name.size() - std::min(keep, phase_name.size()));
    }
    if (tb.changes.size() >= kMaxChanges) {
      st2err(1000, "TABREA", "TOO MANY PHASE CHANGES IN ONE STEP");
      return false;
    }
    tb.changes.emplace_back(t, fmt_f(t, 6, 0) + "   ---- " + species + " becomes " + phase_name +
                                   " ,delta-H =" + fmt_f(dh, 10, 2));
    if (new_phase == row_phase) {
      // The search has left the workspace at the temperature of the change, so the row's own
      // temperature is put back.
      const double tp[2] = {t0, tb.p};
      puttp(tp, rez);
      tb.phase_at_last_row[k] = row_phase;
      return !error_pending();
    }
    old_phase = new_phase;
    tb.phase_at_last_row[k] = new_phase;
    // The phase found is not yet that of the row, so the search goes on in what is left of the
    // step: from 320 with a row at 400 the next trial is 360.
    step = (t0 - t) / 2;
    t += step;
    remembered = 0;
  }
}

// One pass at temperature t: the sums of the reaction into res.
Pass pass(Table& tb, double t, bool search, std::array<double, kTabVariables>& res, Ws rez) {
  // The terminal's answer 15 stops the table.
  if (ionoff("TABMON") == kStopAnswer) return Pass::end_command;
  res.fill(0.0);
  // The limit of ten changes therefore counts those of all species within one row.
  tb.changes.clear();
  for (std::size_t k = 0; k < tb.species.size(); ++k) {
    const ReactionSpecies& sp = tb.species[k];
    i64 phase = sp.phase;
    double v[6] = {};
    if (!evaluate(sp.species, t, tb.p, phase, v, rez)) {
      // Missing data are reported here and the error is cleared; any other error stays set when
      // the command ends.
      if (fel1.code == kNoDataForSpecies) {
        reserr();
        output_line(" *** ERROR, NO DATA FOR SPECIES " +
                    fixed_width(name_of_species(sp.species, rez), 24));
      }
      return Pass::end_command;
    }
    if (gstsph(phase_bit::kOutOfRange, phase, rez)) {
      const std::string text = " Temperature range exceeded for " + name_of_species(sp.species, rez);
      output_line(text);
      if (tb.text_file()) unit_write_line(tb.table_unit, text);
      return Pass::stop_table;
    }
    // Not done for the pass at 298.15 K, which has no earlier row to compare with.
    if (search && phase != tb.phase_at_last_row[k]) {
      if (!search_phase_change(tb, k, t, phase, rez)) return Pass::end_command;
    }
    // Reactants have negative factors, so the sums are products minus reactants.
    res[kG] += sp.factor * v[0];
    res[kS] += sp.factor * v[1];
    res[kV] += sp.factor * v[2];
    res[kCp] += sp.factor * v[3];
    res[kKappa] += sp.factor * v[4];
    res[kAlpha] += sp.factor * v[5];
  }
  res[kT] = t;
  res[kP] = tb.p;
  // The enthalpy is derived from the finished sums, which is valid because G + TS is linear in the
  // species.
  res[kH] = res[kG] + t * res[kS];
  res[kR] = rsi(rez);
  return Pass::ok;
}

// Only quantities that contain energy are converted; temperature, pressure, volume,
// compressibility and expansivity stay as they are.
void divide_energies(std::array<double, kTabVariables>& res) {
  for (std::size_t k : {kG, kS, kCp, kH, kR, kH298}) res[k] /= kJoulesPerCalorie;
}

void write_text(const Table& tb, std::string_view text, std::string_view exp_prefix) {
  wrice(output_unit(), kRightMargin, text);
  if (tb.text_file()) wrice(tb.table_unit, kRightMargin, text);
  if (tb.plot_file()) unit_write_line(tb.table_unit, std::string(exp_prefix) + std::string(text));
}

}  // namespace

void tabulate_reaction(std::string& line, i64& pos, Ws tab, Ws database, const DiriWorkspaces& diri) {
  TabState& s = tab_state();
  Ws rez = diri.rez;
  i64 flag = 0;
  // A reaction stored before another command replaced the REZ data refers
  // to records that are gone: it is asked for again.
  if (tab[kTabReactionWord] != 0 && kgsame(flag, rez) != s.rez_stamp) release_reaction(tab);
  bool same = false;
  if (tab[kTabReactionWord] != 0) {
    std::string answer(24, ' ');
    gparcd("Same reaction?", line, pos, 1, answer, "Y", nohelp);
    if (error_pending()) return;
    same = to_upper(trim_blanks(answer)).starts_with('Y');
  }
  if (!same) {
    reacnw(line, pos, tab, rez, database);
    if (error_pending()) return;
    s.rez_stamp = kgsame(flag, rez);
  }
  // Evaluating the species may add to the REZ data; the stamp after this
  // command is the one at which the stored reaction is still valid.
  struct KeepStamp {
    TabState& state;
    Ws rez;
    ~KeepStamp() {
      i64 ignored = 0;
      state.rez_stamp = kgsame(ignored, rez);
    }
  } keep{s, rez};
  Table tb;
  tb.species = stored_reaction(tab, rez);
  if (tb.species.empty()) return;
  tb.phase_at_last_row.assign(tb.species.size(), 0);
  tb.unit = s.unit;

  // H298 at the pressure held in REZ.
  double tp[2] = {};
  gettp(tp, rez);
  tb.p = tp[1];
  std::array<double, kTabVariables> res{};
  // Run before the limits are asked for, so missing data or a temperature out of range end the
  // command before those questions.
  const Pass first = pass(tb, 298.15, false, res, rez);
  if (first != Pass::ok) return;
  // Saved in joules; the conversion to calories happens afresh in each row.
  const double h298 = res[kH];

  double p = tp[1], low = s.low, high = s.high, step = s.step;
  if (!ask_real_within("Pressure ", line, pos, p, tp[1], nohelp, above_zero, kPressureNotPositive) ||
      !ask_real_within("Low temperature limit", line, pos, low, s.low, nohelp, above_zero,
                       kTemperatureNotPositive)) {
    return;
  }
  gparrd("High temperature limit ", line, pos, high, s.high, nohelp);
  if (!error_pending()) gparrd("Step in temperature ", line, pos, step, s.step, nohelp);
  if (error_pending()) return;
  // Written as a negated comparison so that NaN is refused along with zero and negative steps.
  if (!(step > 0.0)) {
    st2err(1000, "TABREA", "STEP IN TEMPERATURE MUST BE POSITIVE");
    return;
  }
  if (!TemperatureSequence::step_fits(low, high, step)) {
    st2err(1000, "TABREA", "STEP IN TEMPERATURE TOO SMALL");
    return;
  }
  // The limits and the step become the next defaults only after all the checks have passed.
  s.low = low;
  s.high = high;
  s.step = step;
  tb.p = p;
  tb.step = step;

  output_line("");
  std::string file(kFileWidth, ' ');
  tbmouf(tb.table_unit, line, pos, file, tb.plot_column);
  if (error_pending()) return;
  const bool with_function = !trim_blanks(s.function_name).empty();
  if (with_function) {
    const std::string text = tab_function_text(tab);
    if (error_pending()) return;
    write_text(tb, text, "$");
  } else if (tb.plot_column == 6) {
    output_line(" *** Warning: no function entered");
    tb.plot_column = 2;
  }
  {
    std::string text(2000, ' ');
    i64 at = 1;
    cons(text, at, "Reaction:");
    // The label ends at column 9; starting at 11 leaves a gap before the reaction.
    at = 11;
    rclist(text, at, tab, rez);
    if (error_pending()) return;
    write_text(tb, std::string_view(text).substr(0, static_cast<std::size_t>(at - 1)), "$ ");
  }

  // The phases at the low limit.
  for (std::size_t k = 0; k < tb.species.size(); ++k) {
    const ReactionSpecies& sp = tb.species[k];
    const std::string name = name_of_species(sp.species, rez);
    i64 phase = sp.phase;
    double v[6] = {};
    if (error_pending() || !evaluate(sp.species, low, p, phase, v, rez)) return;
    const std::string phase_name = name_of_phase(phase, rez);
    if (error_pending()) return;
    if (gstsph(phase_bit::kOutOfRange, phase, rez)) {
      output_line(" Temperature range exceeded for " + name + "<" + phase_name + ">");
      return;
    }
    const std::string text = sp.phase == 0 ? " " + name + " stable as " + phase_name
                                           : " " + name + "<" + phase_name + ">";
    output_line(text);
    if (tb.text_file()) unit_write_line(tb.table_unit, text);
    tb.phase_at_last_row[k] = phase;
  }

  const std::string stars = concat({" ", std::string(78, '*')});
  const std::string units =
      s.unit == 'J' ? "   (K)    (Joule/K)      (Joule)      (Joule/K)      (Joule)"
                    : "   (K)     (Cal/K)        (Cal)        (Cal/K)        (Cal)";
  const std::vector<std::string> header = {
      "", stars,
      "    T      Delta-Cp      Delta-H       Delta-S       Delta-G       " + s.function_name,
      units, stars};
  for (const std::string& l : header) {
    output_line(l);
    if (tb.text_file()) unit_write_line(tb.table_unit, l);
  }
  if (tb.plot_file()) {
    const bool energy = tb.plot_column == 3 || tb.plot_column == 5 || tb.plot_column == 6;
    // Heat capacity and entropy get a scale of plus or minus 100; enthalpy, Gibbs energy and the
    // function get 100000. The values actually found go to tab_plot() at the end.
    const double bound = energy ? 100000.0 : 100.0;
    const std::string column = fmt_i(tb.plot_column, 1);
    for (const std::string& l :
         {std::string(" PROLOG 1"), " XSCALE " + fmt_f(low, 8, 2) + fmt_f(high, 10, 2),
          " YSCALE " + fmt_e(-bound, 15, 8, 1) + fmt_e(bound, 16, 8, 1), std::string(" XTYPE LINEAR"),
          std::string(" YTYPE LINEAR"), std::string(" XLENGTH 11.5"), std::string(" YLENGTH 11.5"),
          std::string(" TITLE REACTION TABULATION"), std::string(" XTEXT Temperature"),
          " YTEXT Column " + column, std::string(" DATASET 1"),
          " BLOCK X=C1; Y=C" + column + "; GOC=C7,DAW; "}) {
      unit_write_line(tb.table_unit, l);
    }
  }

  TemperatureSequence rows(low, high, step);
  double t = rows.first();
  // Only the first data row ends in M, which is its seventh column, the one the BLOCK line names
  // as C7.
  bool first_row = true;
  // The least and the greatest value of the plotted column, as written.
  double bounds[2] = {1e20, -1e20};
  for (;;) {
    const Pass row = pass(tb, t, true, res, rez);
    if (row == Pass::end_command) return;
    if (row == Pass::stop_table) break;
    // Changes are collected species by species, so they are put in order of temperature before
    // printing.
    std::sort(tb.changes.begin(), tb.changes.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [at, text] : tb.changes) {
      output_line(text);
      if (tb.text_file()) unit_write_line(tb.table_unit, text);
      if (tb.plot_file()) unit_write_line(tb.table_unit, "$" + text);
    }
    // Set before the conversion, so that it changes unit with the rest and the function sees all
    // its energies in the chosen unit.
    res[kH298] = h298;
    if (s.unit == 'C') divide_energies(res);
    const double f = tab[kTabFunctionWord] != 0 ? evalf(tab[kTabFunctionWord], res, tab) : 0.0;
    std::string text = fmt_f(t, 8, 2);
    for (double v : {res[kCp], res[kH], res[kS], res[kG]}) text += fmt_e(v, 14, 5, 1);
    if (with_function) text += fmt_e(f, 14, 5, 1);
    output_line(text);
    if (tb.text_file()) unit_write_line(tb.table_unit, text);
    if (tb.plot_file()) {
      std::string plot_row = fmt_f(t, 8, 2);
      // The function's value is written even when there is none, as 0, which keeps the number of
      // columns the same.
      for (double v : {res[kCp], res[kH], res[kS], res[kG], f}) plot_row += fmt_e(v, 13, 4, 1);
      if (first_row) plot_row += " M";
      unit_write_line(tb.table_unit, plot_row);
      const double columns[5] = {res[kCp], res[kH], res[kS], res[kG], f};
      // Column 1 is the temperature, so plot columns 2 to 6 correspond to entries 0 to 4.
      const double y = columns[tb.plot_column - 2];
      bounds[0] = std::min(bounds[0], y);
      bounds[1] = std::max(bounds[1], y);
    }
    first_row = false;
    if (!rows.next(t)) break;
  }
  if (tb.table_unit != output_unit()) {
    const bool plot = tb.plot_file();
    if (plot) unit_write_line(tb.table_unit, " BLOCKEND");
    // The file is closed before tab_plot() hands its name to the plot module, so that all rows are
    // in it by then.
    unit_close(tb.table_unit);
    s.table_unit = output_unit();
    if (plot) {
      output_line("");
      tab_plot(file, bounds, diri);
    }
  }
}

}  // namespace vn
