// ADVANCED_OPTIONS: "Which option?" matched against the option table and,
// when nothing matches there, against the hidden options; then the chosen
// option's dialogue. Also the question and message helpers that every
// option dialogue shares.
#include "zuvo/console/advanced_options.hpp"

#include <array>
#include <string>

#include "rez/data/data.hpp"
#include "support/command_matching.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/help.hpp"
#include "support/packed_text.hpp"
#include "support/questions.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "zuvo/console/console_commands.hpp"
#include "zuvo/console/console_state.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn {

namespace {

constexpr std::size_t kOptionWidth = 24;
// The row count handed to ncomp2 and nghelp; it has to equal the highest aopt_row value, 19.
constexpr i64 kOptions = 19;
// How often "Which option?" is asked before the command gives up.
constexpr i64 kMostOptionAnswers = 100;
constexpr i64 kTooManyAnswers = 1099;
constexpr i64 kNoSuchOption = 1098;
// Grid sizes with a mode of their own.
constexpr i64 kLargeGrid = 20000;
constexpr i64 kModeLargeGrid = 0;
constexpr i64 kModeNoGrid = 1;
constexpr i64 kModeDefault = 2;
constexpr i64 kModeNegativeGrid = 3;

// The names stand in the order of the aopt_row constants. ncomp2 returns a 1-based position that
// run_advanced_option takes as its row, so moving a name or dropping a blank entry would run the
// wrong handler. The static table is built at the first call and lives on, which keeps the pointer
// handed to the matcher valid.
const std::array<std::string, kOptions>& aopt() {
  static const std::array<std::string, kOptions> table = fixed_width_table(
      {"STEP_AND_MAP", "MAJOR_CONSTITUENTS", "NEW_COMPOSITION_SET", "PHASE_ADDITION",
       "LIST_PHASE_ADDITION", "", "PRESENT_PHASE", "", "T-ZERO TEMPERATURE", "PARAEQUILIBRIUM",
       "STABILITY_CHECK", "", "TOGGLE_ALTERNATE_MODE", "OUTPUT_FILE_FOR_SHOW",
       "GLOBAL_MINIMIZATION", "SHOW_FOR_T=", "EQUILIBRIUM_CALCUL", "IGNORE_COMPOSI_SET_ORDER",
       "KEEP_COMP_SET_NUMBERS"},
      kOptionWidth);
  return table;
}

}  // namespace

std::string without_line_end(std::string_view answer) {
  // Blanks are trimmed both before and after the semicolon is dropped, so "NI ; " gives "NI". A
  // single semicolon is removed, and a lone ";" gives an empty text.
  std::string text(trim_blanks(answer));
  if (!text.empty() && text.back() == ';') text.pop_back();
  return std::string(trim_blanks(text));
}

bool option_set(const Rova3Call& c, i64 b) { return testb(b, c.rova3.at(r3h::kOptions)); }

void set_option(const Rova3Call& c, i64 b, bool on) {
  if (on) {
    setb(b, c.rova3.at(r3h::kOptions));
  } else {
    clrb(b, c.rova3.at(r3h::kOptions));
  }
}

char ask_yes_no(std::string_view prompt, i64& pos, bool default_yes) {
  std::string answer(kOptionWidth, ' ');
  gparcd(prompt, rova3_console_state().line, pos, 1, answer, default_yes ? "Y" : "N", filhlp);
  if (error_pending()) return 0;
  // The case is not changed here, hence is_yes accepts both letters. Because is_yes(0) is false
  // just like a "no", a caller that must tell a failed question from a refusal has to look for 0
  // or the pending error first.
  return answer[0];
}

void option_header(const Rova3Call& c, std::string_view text) {
  if (c.mode != MonitorMode::line) unit_write_line(output_unit(), list_directed({text}));
}

void write_assessment_warning() {
  const i64 out = output_unit();
  unit_write_line(out, " *** WARNING *** Global equilibrium calculation may create new composition sets");
  unit_write_line(out, " and this may corrupt your RURIDE work file (.PAR file).");
  unit_write_line(out, " Do not go back to RURIDE but exit from ZUVO after your ZUVO calculations.");
}

bool ask_grid_size(std::string_view prompt, i64& pos) {
  Rova3ConsoleState& st = rova3_console_state();
  // The question fills a copy, with the present size as its default, so a failed question leaves
  // roptim1 and modec untouched.
  i64 grid = roptim1.grid_points;
  gparid(prompt, st.line, pos, grid, roptim1.grid_points, filhlp);
  if (error_pending()) return false;
  roptim1.grid_points = grid;
  roptim1.grid_option = 0;
  // A size of 20000 gives mode 0, a negative size mode 3 and a size of 0 mode 1.
  if (grid == kLargeGrid) {
    st.modec = kModeLargeGrid;
  } else if (grid < 0) {
    st.modec = kModeNegativeGrid;
  } else if (grid == 0) {
    st.modec = kModeNoGrid;
  }
  return true;
}

CommandEnd advanced_options(Rova3Call& c, i64& pos) {
  Rova3ConsoleState& st = rova3_console_state();
  const auto& table = aopt();
  for (i64 asked = 0; asked < kMostOptionAnswers; ++asked) {
    // Each pass starts without a pending error; an old one would be taken for a failed question by
    // the check right after gparcd.
    if (error_pending()) reserr();
    std::string answer(kOptionWidth, ' ');
    gparcd("Which option?", st.line, pos, 1, answer, trim_blanks(table[0]), tophlp);
    if (error_pending()) return CommandEnd::check;
    i64 last = 0;
    // The result is above 0 for a match, 0 for no match and negative for an ambiguous answer.
    i64 row = ncomp2(answer, table.data(), kOptions, last);
    // A blank row never matches.
    if (row > 0 && trim_blanks(table[static_cast<std::size_t>(row - 1)]).empty()) row = 0;
    if (row > 0) return run_advanced_option(c, row, pos);
    i64 hidden = 0;
    // The hidden names are tried only at 0, so an answer that is ambiguous in the main table never
    // reaches them. One that hit a blank row does, because that row was just set to 0.
    if (row == 0) {
      hidden = ncomp2(answer, hidden_option_table(), kHiddenOptions, last);
      if (hidden > 0) return run_hidden_option(c, hidden, pos);
    }
    if (row < 0 || hidden < 0) {
      console_message(list_directed({"Ambiguous command, use ? for listing"}));
      continue;
    }
    if (answer[0] != '?') unit_write_line(output_unit(), " No such option, use one of ");
    std::string listing = " ,,";
    i64 from = 0;
    nghelp(listing, from, table.data(), kOptions);
    reserr();
    // Moves to the end of the line, so that whatever followed the unmatched answer is not read as
    // the next one.
    pos = static_cast<i64>(st.line.size());
    // A handed-in line cannot be answered again: asked once more, the
    // question would take its default and run STEP_AND_MAP.
    if (answers_from_line_only()) {
      if (answer[0] == '?') return CommandEnd::loop;
      st2err(kNoSuchOption, "QBQUIM", concat({"NO SUCH OPTION: ", trim_blanks(answer)}));
      return CommandEnd::check;
    }
  }
  // Reached after 100 passes without a chosen row, whether the answers were unknown or ambiguous.
  st2err(kTooManyAnswers, "QBQUIM", "NO OPTION CHOSEN");
  return CommandEnd::check;
}

}  // namespace vn
