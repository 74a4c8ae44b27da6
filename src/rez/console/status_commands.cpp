// LIST_STATUS, CHANGE_STATUS and LIST_SYMBOLS: short dialogues that hand the
// work to the status routines and the listers.
#include <array>
#include <string>
#include <vector>

#include "rez/console/rez_commands.hpp"
#include "rez/console/rez_listers.hpp"
#include "rez/data/data.hpp"
#include "support/command_matching.hpp"
#include "support/console_units.hpp"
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

// Runs three console dialogues, each of which stops at the first question that leaves an error
// set. The status listing formats values and counts held in the workspace and in rez508, then
// calls the element, phase and species listers. The status change turns its answers into a kind, a
// wanted state and a list of numbers before anything is altered. The symbol listing chooses a
// unit, opens a file on it if one was named, and hands it to the lister.
constexpr std::string_view kRoutine = "GSMON";

// The position counted from one is the kind number that ncomp2 returns and that gsnnx and gzcsts
// receive, so the order must stay. PHASE, for instance, gives 3 and is read back as element 2 of
// the array.
const std::array<std::string, 3>& status_kinds() {
  static const std::array<std::string, 3> table = {fixed_width("ELEMENT", 8), fixed_width("SPECIES", 8),
                                                   fixed_width("PHASE", 8)};
  return table;
}

void list_help(std::string_view, std::string&) {
  const i64 u = output_unit();
  unit_write_line(u, " Names or indices can be used. For indices it is");
  unit_write_line(u, " possible to give a range by separing two numbers by a hyphen.");
  unit_write_line(u, " The list should be terminated by a ;.");
  unit_write_line(u, " Example:");
  unit_write_line(u, " 5 1 7-12 FE;");
  unit_write_line(u, "");
}

void count_line(i64 unit, std::string_view kind, i64 count) {
  unit_write_line(unit, "");
  unit_write_line(unit, concat({" CURRENT NUMBER OF ", kind, fmt_i(count, 5)}));
}

}  // namespace

void list_status_command(Ws rez) {
  const i64 u = output_unit();
  const double one_bar = pus(rez);
  unit_write_line(u, " GAS CONSTANT IN USER ENERGY UNITS:     " + fmt_e(rus(rez), 15, 8, 1));
  unit_write_line(u, " 1 BAR IN USER PRESSURE UNITS:          " + fmt_e(one_bar, 15, 8, 1));
  unit_write_line(u, " CURRENT VALUE OF TEMPERATURE (KELVIN): " + fmt_f(rez508.tp[0], 15, 2));
  // With a zero unit factor the division is skipped and the stored pressure is shown unscaled.
  const double pressure = one_bar != 0.0 ? psi(rez) * rez508.tp[1] / one_bar : rez508.tp[1];
  unit_write_line(u, " CURRENT VALUE OF PRESSURE (PASCAL):    " + fmt_e(pressure, 15, 8, 1));
  count_line(u, "ELEMENT ", rez[rezh::kElementCount]);
  gselst(u, 1, rez);
  count_line(u, "PHASE   ", rez[rezh::kPhaseCount]);
  gsphst(u, 1, rez);
  count_line(u, "SPECIES ", rez[rezh::kSpeciesCount]);
  gsspst(u, 1, rez);
  write_list(u, {""});
}

void change_status_command(std::string& line, i64& pos, Ws rez) {
  std::string answer(24, ' ');
  gparcd("FOR ELEMENT, SPECIES OR PHASE ", line, pos, 1, answer, "SPECIES", nohelp);
  if (error_pending()) return;
  i64 last = 0;
  const i64 kind = ncomp2(answer, status_kinds().data(), 3, last);
  if (kind < 1 || kind > 3) {
    st2err(1332, kRoutine, "ILLEGAL ARGUMENT");
    return;
  }
  std::string suspend(8, ' ');
  gparcd("SUSPEND?", line, pos, 1, suspend, "Y", nohelp);
  if (error_pending()) return;
  // A yes, which is also the default, asks for state 0; any other answer asks for state 1.
  const i64 wanted = yeschk(suspend) ? 0 : 1;
  std::string list(200, ' ');
  const std::string prompt = "LIST OF " + status_kinds()[static_cast<std::size_t>(kind - 1)] + ": ";
  gparcd(prompt, line, pos, 4, list, "NONE", list_help);
  if (error_pending()) return;
  // The list is kept whole, however many items it names.
  std::vector<i64> numbers;
  i64 count = 0;
  i64 at = 1;
  gsnnx(list, at, kind, count, numbers, rez);
  if (error_pending()) return;
  // Items are changed one by one, so an error ends the loop with the earlier ones already changed.
  // The size test keeps the index inside numbers whatever count says.
  for (i64 k = 0; k < count && k < static_cast<i64>(numbers.size()); ++k) {
    gzcsts(numbers[static_cast<std::size_t>(k)], kind, wanted, output_unit(), rez);
    if (error_pending()) return;
  }
}

void list_symbols_command(std::string& line, i64& pos, Ws rez) {
  std::string name(24, ' ');
  gparcd("NAME: ", line, pos, 1, name, " ", nohelp);
  if (error_pending()) return;
  name = to_upper(name);
  std::string file(512, ' ');
  gparsd("OUTPUT FILE: ", line, pos, 1, file, "SCREEN", "", 0, filhlp);
  if (error_pending()) return;
  i64 unit = output_unit();
  const bool screen = to_upper(trim_blanks(file)).starts_with("SCREEN");
  if (!screen) {
    unit = sgteio.list();
    mlopen(unit, trim_blanks(file), "", 0, 0, 0);
    if (error_pending()) {
      // The code must be fetched before reserr clears it; it is then set again under this
      // routine's name.
      i64 code = 0;
      sg2err(code);
      reserr();
      st1err(code, kRoutine, "FILE SYSTEM ERROR");
      return;
    }
  }
  gzvrls(unit, name, rez);
  // Only a unit opened here is closed; the console's own unit has to stay open.
  if (!screen) unit_close(unit);
}

}  // namespace vn
