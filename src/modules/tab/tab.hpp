// The TAB module: tables of the thermodynamic properties of one substance
// over a range of temperatures, written on the terminal or into a text
// file. Its monitor `chemon` is called by the console host like every other
// module monitor and returns the number of the next module.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "support/range_questions.hpp"
#include "support/types.hpp"

namespace vn {

// The database from which TAB fetches species (8 characters): the default
// of every database question of the module.
struct Vntab1Block {
  std::string database = std::string(8, ' ');
};
extern Vntab1Block vntab1;

// Words of the TAB workspace: 10 reserved words after the manager's own,
// word 7 the root of the entered function's expression, word 10 the stored
// reaction record (0 when none).
inline constexpr i64 kTabReservedWords = 10;
inline constexpr i64 kTabFunctionWord = 7;
inline constexpr i64 kTabReactionWord = 10;

// Names of the function's variables, in the order in which the tables fill
// the value vector: G, S, V, CP, ALPHA, KAPPA, T, P, H, R, H298.
inline constexpr i64 kTabVariables = 11;
enum TabValue : std::size_t { kG, kS, kV, kCp, kAlpha, kKappa, kT, kP, kH, kR, kH298 };
const std::array<std::string, kTabVariables>& tab_variables();
// "Column 6: ", the function's name in 8 characters, one blank and the
// entered expression written back; errors of the writer are left set.
std::string tab_function_text(Ws tab);

// What the monitor keeps from one call to the next.
struct TabState {
  i64 table_unit = 0;               // LUT: the unit of the current table
  double low = 298.15;              // TT1
  double high = 2000.0;             // TT2
  double step = 100.0;              // DTT
  char unit = 'J';                  // 'J' joule, 'C' calorie
  std::string function_name = std::string(8, ' ');   // FNAM, blank: none
  std::string phase = std::string(24, ' ');          // PHX
  std::string substance = std::string(24, ' ');      // PHDUM
  i64 rez_stamp = -1;               // KGSAMA
  bool database_unread = true;      // TDBINI
  std::string default_file = "SCREEN";               // DEFFIL
};
TabState& tab_state();

// Temperatures and pressures of the TAB questions lie above 0.
inline bool above_zero(double value) { return value > 0.0; }
inline constexpr RangeError kTemperatureNotPositive{1000, "CHEMON", "TEMPERATURE MUST BE POSITIVE"};
inline constexpr RangeError kPressureNotPositive{1000, "CHEMON", "PRESSURE MUST BE POSITIVE"};

// Calories per joule divisor of the calorie mode.
inline constexpr double kJoulesPerCalorie = 4.184;

// The rows of a table: the first at `low`; the second on the next multiple
// of `step` unless that lies less than 1 K above `low`; then every `step`;
// a last row at exactly `high` when the sequence steps over it by less than
// `step` - 1. A step that is not positive makes no sequence (the caller
// refuses it before any row).
class TemperatureSequence {
 public:
  TemperatureSequence(double low, double high, double step);
  // Whether the step makes a table that ends: it must change every
  // temperature of the range and make at most kMaxRows rows.
  static bool step_fits(double low, double high, double step);
  static constexpr double kMaxRows = 1.0e6;
  double first() const { return low_; }
  // The row after `t`; false when the table ends.
  bool next(double& t);

 private:
  double low_;
  double high_;
  double step_;
  double next_step_;
};

// The console monitor. `names` holds `count` module names for the module
// switch; `tab` is the TAB record workspace; `database` the workspace that
// the database module takes beside REZ; `post`, `console` and `store` the
// workspaces of the plot module's entries; `rova3` and `rez` the engine's.
void chemon(i64& next_module, const std::string* names, i64 count, Ws tab, Ws database, Ws post,
            Ws console, Ws rova3, Ws store, Ws rez);

// The output-file dialogue of the table commands: "SCREEN" or a file name,
// for a file whether it is to be plotted and which column. Opens the file
// on a new table unit and writes the date header. plot_column := 0, or 2
// to 6 for a plot file. Errors are left set.
void tbmouf(i64& table_unit, std::string& line, i64& pos, std::string& file, i64& plot_column);

// The workspaces that the plot module's entries take, in their order.
struct DiriWorkspaces {
  Ws post;
  Ws console;
  Ws rova3;
  Ws store;
  Ws rez;
};

// The command lines that plot a finished EXP table: "QUICK-EXP-PLOT" with
// the file, for a reaction table (bounds: its least and greatest plotted
// value) "SET_SCALING Y NO" with the two values, then "PLOT,,,,".
std::vector<std::string> tab_plot_lines(std::string_view file, const double* bounds);
// Hands the lines to the plot module's command entry, then enters its
// interactive monitor until the user leaves it.
void tab_plot(std::string_view file, const double* bounds, const DiriWorkspaces& diri);

// TABULATE_REACTION and ENTER_REACTION.
void tabulate_reaction(std::string& line, i64& pos, Ws tab, Ws database, const DiriWorkspaces& diri);

// TABULATE_DERIVATIVES.
void tabulate_derivatives(std::string& line, i64& pos, Ws rez);

// TABULATE_SUBSTANCE.
void tabulate_substance(std::string& line, i64& pos, Ws tab, Ws database, const DiriWorkspaces& diri);

}  // namespace vn
