#include "zuvo/stepmap/table_writer.hpp"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "rez/data/data.hpp"
#include "support/error_state.hpp"
#include "support/packed_text.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/text_output.hpp"
#include "support/units.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/stepmap/outside_services.hpp"
#include "zuvo/stepmap/result_store.hpp"
#include "zuvo/stepmap/scheil_average_plot_data.hpp"
#include "zuvo/stepmap/scheil_final_phases.hpp"
#include "zuvo/stepmap/scheil_vocabulary.hpp"

namespace vn {

namespace {

// The width of a Scheil column title.
constexpr std::size_t kScheilTitleWidth = 20;

constexpr i64 kHeadRow = 0;
constexpr i64 kValueRow = 1;
constexpr i64 kDigits = 6;
constexpr i64 kStoreList = 3;
constexpr i64 kPhaseNameWidth = 30;
constexpr i64 kTemperatureCode = 1;
constexpr i64 kConsoleWidth = 79;

bool scheil_result(Ws w) { return testb(rova3_option::kScheilResult, &w[r3h::kOptions]); }

// Writes a line whose items are separated by "@": broken to fit the screen
// on the console output unit, one line on any other unit.
void write_items(i64 unit, std::string& line) {
  const i64 right = unit == output_unit() ? kConsoleWidth : lens(line) + 3;
  bwrice(unit, 0, 2, right, '@', line);
}

// The Scheil titles of the table's columns: "T" for a temperature column,
// the 20-character title of the Scheil variable for a function symbol.
// False when some column is neither, or names a variable the Scheil data
// do not hold.
bool scheil_column_titles(i64 table, std::vector<std::string>& titles, Ws w, Ws g) {
  titles.clear();
  const i64 f = w[table + syw::kFunction];
  for (const i64 a : chain(w, f > 0 ? w[f + fnw::kArguments] : 0)) {
    const i64 code = w[a + fnw::kCode];
    if (code == kTemperatureCode) {
      titles.emplace_back("T");
      continue;
    }
    if (code != 0) return false;
    std::string name(16, ' ');
    i64 pos = 1;
    qconsw(w[a + fnw::kIndices], name, pos, w);
    std::string variable(trim_blanks(name));
    std::string line(2, ' ');
    i64 at = 0;
    std::string axis_text(128, ' ');
    scheil_translate_plot_variables(variable, line, at, axis_text, w, g);
    if (error_pending()) {
      reserr();
      return false;
    }
    if (!scheil_average_plot_data::is_variable_in_scheil_dictionary(variable)) return false;
    std::string title(kScheilTitleWidth, ' ');
    decode_scheil_variable_to_string(variable, title, w, g);
    if (error_pending()) {
      reserr();
      return false;
    }
    titles.emplace_back(trim_blanks(title));
  }
  return !titles.empty();
}

// The heading of a line: the phases of the loaded point that have a
// positive status, then the column heads.
void write_heads(i64 unit, i64 table, Ws w, Ws g) {
  unit_write_line(unit, "");
  unit_write_line(unit, " Phase Region for:");
  const i64 eq = iqpreq(w);
  for (const i64 loc : chain(w, eq > 0 ? w[eq + eqw::kPhases] : 0)) {
    if (w[loc + zpw::kStatus] <= 0) continue;
    std::string name(kPhaseNameWidth, ' ');
    i64 pos = 1;
    qphasw(w[loc + zpw::kPhase], w[loc + zpw::kSet], name, pos, w, g);
    unit_write_line(unit, concat({"     ", trim_blanks(name)}));
  }
  i64 count = 0;
  qwthed(unit, table, kHeadRow, kHeadRow, count, kDigits, w, g);
}

// One row per point of every region of the store workspace that is not
// suspended; false when a point could not be loaded (error set).
bool write_block(i64 unit, i64 table, i64& rows, Ws w, Ws g, Ws store) {
  for (const i64 r : chain<StoreRegionRecord>(store, store[storeh::kFirstRegion])) {
    if (rword(store, r, region::kSuspended) == 1) continue;
    bool heads_due = rword(store, r, region::kContinuation) != 1;
    for (const i64 p :
         chain<StoredEquilibriumRecord>(store, rword(store, r, region::kFirstPoint))) {
      // Function values evaluated for the row are kept with their symbols.
      qcvarb.self_reference = -1;
      gsqc.phase = 0;
      qsload(p, store, w, g);
      if (error_pending()) {
        qcvarb.self_reference = 0;
        return false;
      }
      ++rows;
      if (heads_due) {
        write_heads(unit, table, w, g);
        heads_due = false;
      }
      i64 count = 0;
      if (!error_pending()) qwthed(unit, table, kValueRow, kValueRow, count, kDigits, w, g);
      qcvarb.self_reference = 0;
      if (error_pending()) {
        // Reported once; the rest of this line is left out.
        i64 code = 0;
        sg1err(code);
        reserr();
        break;
      }
    }
  }
  return true;
}

}  // namespace

void tabulate_freeze_in_data(i64 unit, i64 table, i64 rows, Ws w, Ws g) {
  const i64 points = scheil_average_plot_data::get_number_of_scheil_data_points();
  if (!scheil_result(w) || rows >= points) return;
  const i64 symbol = std::abs(table);
  std::vector<std::string> titles;
  if (!scheil_column_titles(symbol, titles, w, g)) return;

  unit_write_line(unit, " Phase Region for:");
  const std::vector<i64> phases = scheil_final_phases::get_final_stable_phases();
  const std::vector<i64> sets = scheil_final_phases::get_final_composition_sets();
  const std::size_t final_count = std::min<std::size_t>(
      {phases.size(), sets.size(),
       static_cast<std::size_t>(std::max<i64>(0, scheil_final_phases::get_number_of_final_phases()))});
  for (std::size_t k = 0; k < final_count; ++k) {
    std::string name(kPhaseNameWidth, ' ');
    i64 pos = 1;
    qphasw(phases[k], sets[k], name, pos, w, g);
    unit_write_line(unit, concat({"     ", trim_blanks(name)}));
  }

  std::string legend;
  for (std::size_t i = 0; i < titles.size(); ++i) {
    legend += concat({"col-", std::to_string(i + 1), "=", titles[i], ",@"});
  }
  write_items(unit, legend);

  const i64 f = w[symbol + syw::kFunction];
  const i64 n = qfunc_texts(f, w, g);
  if (error_pending()) return;
  std::vector<std::string> columns;
  for (i64 k = 0; k < n; ++k) columns.emplace_back(trim_blanks(qfunc.names[static_cast<std::size_t>(k)]));
  std::vector<double> data;
  scheil_average_plot_data::get_scheil_average_data_for_table(data, columns);
  const std::size_t width = columns.size();
  for (i64 p = std::max<i64>(rows, 1); p <= points; ++p) {
    const std::size_t first = static_cast<std::size_t>(p - 1) * width;
    if (first + width > data.size()) break;
    std::string line(width * (kDigits + 8) + 1, ' ');
    i64 pos = 1;
    for (std::size_t c = 0; c < width; ++c) qwvalu(line, pos, kDigits, data[first + c]);
    if (error_pending()) {
      i64 code = 0;
      sg1err(code);
      reserr();
      return;
    }
    write_items(unit, line);
  }
}

void qwtabw(i64 unit, i64 table, Ws w, Ws g, Ws store) {
  const i64 symbol = std::abs(table);
  // Rows written, each stored point counted once: where the freeze-in rows
  // of a Scheil result would begin.
  i64 rows = 0;
  if (istfil.in_use == 0) {
    // The store workspace alone: no Scheil rows follow.
    write_block(unit, symbol, rows, w, g, store);
    return;
  }
  const i64 file = istfil.unit;
  fsopen(file, trim_blanks(sstfil.current), istfil.file_type);
  rows = 1;
  if (error_pending()) {
    // The points in the store workspace are still written; the read that
    // follows reports what is wrong with the file.
    reserr();
    rows = 0;
    if (!write_block(unit, symbol, rows, w, g, store)) {
      unit_close(file);
      return;
    }
  }
  i64 mode = 0;
  for (;;) {
    i64 entry = 0;
    i64 state = 0;
    fsread(file, kStoreList, mode, entry, state, store[2], store);
    if (error_pending() || mode == -1) break;
    if (state != 0) continue;
    if (!store_chains_fit(store)) {
      st2err(1237, "QWTABW", " DAMAGED BLOCK ON STORE FILE");
      break;
    }
    // A further buffer repeats the last point of the line it carries on.
    --rows;
    if (!write_block(unit, symbol, rows, w, g, store)) {
      unit_close(file);
      return;
    }
  }
  unit_close(file);
  if (!error_pending() && scheil_result(w)) tabulate_freeze_in_data(unit, symbol, rows, w, g);
}

}  // namespace vn
