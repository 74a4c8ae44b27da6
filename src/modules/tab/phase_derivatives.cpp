// TABULATE_DERIVATIVES: the integral properties of one phase at one state
// and the first and second derivatives of its Gibbs energy (first ones also
// of its enthalpy, entropy and volume) in the site fractions.
#include <array>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "rez/gibbs/getter_entries.hpp"
#include "modules/tab/tab.hpp"
#include "rez/data/outside_services.hpp"
#include "rez/data/phase_queries.hpp"
#include "rez/data/phases.hpp"
#include "rez/data/rez_workspace.hpp"
#include "rez/data/site_fractions.hpp"
#include "rez/data/species.hpp"
#include "rez/gibbs/outside_services.hpp"
#include "rez/gibbs/phase_properties.hpp"
#include "rez/gibbs/reference_states.hpp"
#include "support/error_state.hpp"
#include "support/file_questions.hpp"
#include "support/files.hpp"
#include "support/fortran_format.hpp"
#include "support/help.hpp"
#include "support/questions.hpp"
#include "support/text.hpp"
#include "support/units.hpp"

namespace vn {

namespace {

// Asks for an output unit, a phase, its site fractions, temperature and pressure, then lists nine
// integral properties and the derivatives in the site fractions. The state is first written into
// the REZ workspace, and the property routines are then called on that workspace. Results are
// computed in groups and tested by error_pending() and all_finite() before emit() writes them, so
// a failed group puts no values in the list. The unit chosen by open_list() is kept in the shared
// TabState; the end of a complete listing closes a file and puts the earlier unit back.
constexpr i64 kFirstListUnit = 20;
constexpr i64 kLastListUnit = 81;

std::string e15(double v) { return fmt_e_lettered(v, 15, 8, 1); }

// Serves both refusals of this command, values that are not finite and a temperature outside the
// data, so only the message text tells them apart.
constexpr i64 kOutsideTheData = 1000;

// True when every value is a finite number; otherwise false with the
// error set, so that no value is listed as a result.
bool all_finite(std::initializer_list<double> values) {
  // isfinite() rejects NaN as well as both infinities. The first bad value ends the test, so the
  // error is set once however many there are.
  for (const double v : values) {
    if (!std::isfinite(v)) {
      st2err(kOutsideTheData, "TABDER", "THE PROPERTIES ARE NOT FINITE AT THIS STATE");
      return false;
    }
  }
  return true;
}

// Every line goes to the table unit and, when that is a file, to the
// terminal as well.
void emit(i64 table_unit, std::string_view text) {
  unit_write_line(table_unit, text);
  // The comparison keeps a line from appearing twice when the table unit is itself the terminal.
  if (table_unit != output_unit()) unit_write_line(output_unit(), text);
}

// The list's unit: the terminal, or a file on the first free unit of 20 to
// 81. False for the answer NONE.
bool open_list(std::string& line, i64& pos, i64& saved) {
  TabState& s = tab_state();
  std::string answer(512, ' ');
  gparsd("OUTPUT FILE :", line, pos, 1, answer, "SCREEN", "dat", 0, filhlp);
  const std::string name(trim_blanks(answer));
  // Tested before error_pending(), so that an error left by the question is cleared and NONE ends
  // the command quietly.
  if (name == "NONE") {
    reserr();
    return false;
  }
  if (error_pending()) return false;
  saved = s.table_unit;
  // Five letters are enough, so SCREEN in these three spellings means the terminal, and so does
  // any file name that begins the same way, such as screen2.dat. An empty answer also means the
  // terminal.
  const std::string head = name.substr(0, 5);
  if (name.empty() || head == "SCREE" || head == "Scree" || head == "scree") {
    s.table_unit = output_unit();
    return true;
  }
  // Only the first free unit is tried: with 20 and 21 taken, unit 22 gets the file. If opening it
  // fails, the loop is left and the list falls back to the terminal, as it does when all units are
  // in use.
  for (i64 unit = kFirstListUnit; unit <= kLastListUnit; ++unit) {
    if (unit_is_open(unit)) continue;
    mlopen(unit, name, "dat", 0, 0, 0);
    if (!error_pending()) {
      s.table_unit = unit;
      return true;
    }
    i64 code = 0;
    // The error must be cleared here, because the caller tests error_pending() after its next
    // question and would give up instead of listing on the terminal.
    sg1err(code);
    reserr();
    break;
  }
  unit_write_line(output_unit(), "ERROR OPENING UNIT. OUPUT TO SCREEN ONLY");
  s.table_unit = output_unit();
  return true;
}

}  // namespace

void tabulate_derivatives(std::string& line, i64& pos, Ws rez) {
  TabState& s = tab_state();
  i64 saved = s.table_unit;
  if (!open_list(line, pos, saved)) return;
  const i64 lut = s.table_unit;

  std::string name(24, ' ');
  gparcd("Phase name ", line, pos, 1, name, trim_blanks(s.phase), nohelp);
  if (error_pending()) return;
  i64 phase = 0;
  gspha(trim_blanks(to_upper(name)), phase, rez);
  if (error_pending()) return;
  // Kept only once gspha() has found the phase, so a mistyped name does not become the default of
  // the next question.
  s.phase = fixed_width(trim_blanks(name), 24);
  std::vector<double> y(static_cast<std::size_t>(kMaxPhaseConstituents), 0.0);
  gsphyi(line, pos, phase, y.data(), rez);
  if (error_pending()) return;
  double tp[2] = {};
  gettp(tp, rez);
  if (!ask_real_within("Temperature ", line, pos, tp[0], tp[0], nohelp, above_zero, kTemperatureNotPositive) ||
      !ask_real_within("Pressure ", line, pos, tp[1], tp[1], nohelp, above_zero, kPressureNotPositive)) {
    return;
  }
  // Temperature, pressure and fractions must all be in the workspace before the range test and the
  // property calls below.
  puttp(tp, rez);
  i64 set = 1;
  gspyf(phase, set, y.data(), rez);
  if (error_pending()) return;

  // Outside the temperature ranges of the phase's functions the values
  // are no results, however finite they are.
  const bool outside = phase_outside_data_range(phase, rez);
  if (error_pending()) return;
  if (outside) {
    output_line("Temperature range exceeded");
    st2err(kOutsideTheData, "TABDER", "TEMPERATURE OUTSIDE THE RANGE OF THE DATA");
    return;
  }
  double g = 0, v = 0, h = 0, entropy = 0, alpha = 0, kappa = 0, cp = 0;
  // Each call is skipped once an error is pending, so the first failure is the one that stays set
  // and nothing is computed on top of it.
  gmc(phase, 1, g, rez);
  if (!error_pending()) vmc(phase, 1, v, rez);
  if (!error_pending()) hmc(phase, 1, h, rez);
  if (!error_pending()) smc(phase, 1, entropy, rez);
  if (!error_pending()) vexc(phase, 1, alpha, rez);
  if (!error_pending()) vcbc(phase, 1, kappa, rez);
  if (!error_pending()) cpc(phase, 1, cp, rez);
  if (error_pending()) return;
  // Nor is a value that is not finite.
  if (!all_finite({g, v, h, entropy, alpha, kappa, cp})) return;
  const double p = tp[1];
  // Two entries are derived from the others: Helmholtz energy is G - pV and internal energy is H -
  // pV, with p the pressure just answered.
  const std::array<std::pair<const char*, double>, 9> integral = {{
      {"Gibbs energy: ..................... ", g},
      {"Helmholtz energy: ................. ", g - p * v},
      {"Enthalpy: ......................... ", h},
      {"Internal energy: .................. ", h - p * v},
      {"Entropy: .......................... ", entropy},
      {"Molar volume: ..................... ", v},
      {"Thermal expansivity: .............. ", alpha},
      {"Isothermal compressibility: ....... ", kappa},
      {"Heat capacity at constant pressure: ", cp},
  }};
  for (const auto& [label, value] : integral) emit(lut, std::string(" ") + label + e15(value));

  i64 nsub = 0;
  std::vector<i64> counts(static_cast<std::size_t>(kMaxSublattices) + 1, 0);
  std::vector<i64> species(static_cast<std::size_t>(kMaxPhaseConstituents), 0);
  std::vector<double> fractions(static_cast<std::size_t>(kMaxPhaseConstituents), 0.0);
  std::vector<double> sites(static_cast<std::size_t>(kMaxSublattices), 0.0);
  double sums[3] = {};
  set = 1;
  gsphs(phase, set, nsub, counts.data(), species.data(), fractions.data(), sites.data(), sums, rez);
  if (error_pending()) return;
  // The first constituent of each sublattice in the whole list (0-based).
  std::vector<i64> first(static_cast<std::size_t>(nsub) + 1, 0);
  // Running sums of the counts: 2, 1 and 3 constituents give 0, 2, 3, 6, so sublattice 3 owns
  // positions 3 to 5 of the flat lists. The extra last entry lets every sublattice use first[m] as
  // its end.
  for (i64 m = 1; m <= nsub; ++m) first[static_cast<std::size_t>(m)] = first[static_cast<std::size_t>(m - 1)] + counts[static_cast<std::size_t>(m - 1)];
  auto species_name = [&](i64 index) {
    std::string text(24, ' ');
    gsspb(text, index, rez);
    return text;
  };
  for (i64 m = 1; m <= nsub; ++m) {
    const i64 count = counts[static_cast<std::size_t>(m - 1)];
    // A lone constituent fills its sublattice, so its fraction is fixed at 1 and there is nothing
    // to vary.
    if (count <= 1) continue;
    for (i64 j = first[static_cast<std::size_t>(m - 1)]; j < first[static_cast<std::size_t>(m)]; ++j) {
      const i64 sp = species[static_cast<std::size_t>(j)];
      const std::string sp_name = species_name(sp);
      if (error_pending()) return;
      emit(lut, " First partial derivative with respect to " + std::string(trim_blanks(sp_name)) +
                    " in sublattice " + fmt_i(m, 2));
      const i64 key[2] = {m, sp};
      double dg = 0, dh = 0, ds = 0, dv = 0;
      dgmc(phase, 1, key, dg, rez);
      if (!error_pending()) dhmc(phase, 1, key, dh, rez);
      if (!error_pending()) dsmc(phase, 1, key, ds, rez);
      if (!error_pending()) dvmc(phase, 1, key, dv, rez);
      // All four values are tested before any is written, so a block of first derivatives is
      // listed whole or not at all.
      if (error_pending() || !all_finite({dg, dh, ds, dv})) return;
      emit(lut, "   of Gibbs energy: ................ " + std::string(" ") + e15(dg));
      emit(lut, "   of enthalpy: .................... " + std::string(" ") + e15(dh));
      emit(lut, "   of entropy: ..................... " + std::string(" ") + e15(ds));
      emit(lut, "   of volume: ...................... " + std::string(" ") + e15(dv));
      emit(lut, "    Second partial derivative of Gibbs energy with respect to also");
      // Second derivatives are symmetric, so each pair is listed once: the partner starts at the
      // constituent itself in its own sublattice and at the first one in later sublattices. Two
      // sublattices with two constituents each give 4 + 3 + 2 + 1 = 10 values instead of 16.
      for (i64 m2 = m; m2 <= nsub; ++m2) {
        if (counts[static_cast<std::size_t>(m2 - 1)] <= 1) continue;
        const i64 from = m2 == m ? j : first[static_cast<std::size_t>(m2 - 1)];
        for (i64 j2 = from; j2 < first[static_cast<std::size_t>(m2)]; ++j2) {
          const i64 sp2 = species[static_cast<std::size_t>(j2)];
          const std::string sp2_name = species_name(sp2);
          if (error_pending()) return;
          const i64 pair[4] = {m, sp, m2, sp2};
          double d2g = 0;
          d2gmc(phase, 1, pair, d2g, rez);
          if (error_pending() || !all_finite({d2g})) return;
          emit(lut, std::string(7, ' ') + fixed_width(sp2_name, 24) + " in " + fmt_i(m2, 2) + ": " +
                        e15(d2g));
        }
      }
    }
  }
  // The terminal is not closed; only a file opened for this list is, and then the unit in use
  // before the command returns.
  if (lut != output_unit()) {
    unit_close(lut);
    s.table_unit = saved;
  }
}

}  // namespace vn
