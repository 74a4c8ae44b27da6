// LIST_DATA, LIST_PHASE_DATA and LIST_CONSTITUTION: the REZ data on the
// screen or in a file, as a readable listing, a TDB database file or a
// set-up macro file.
#include <string>

#include "bridge/bridge.hpp"
#include "support/java_side_hooks.hpp"
#include "rez/console/data_listing.hpp"
#include "rez/console/parameter_commands.hpp"
#include "rez/console/rez_commands.hpp"
#include "rez/console/rez_listers.hpp"
#include "rez/data/data.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/file_questions.hpp"
#include "support/files.hpp"
#include "support/fortran_format.hpp"
#include "support/help.hpp"
#include "support/process_services.hpp"
#include "support/questions.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

constexpr std::string_view kRoutine = "GSMON";
// The thousands pick the kind of file in gsppst and the last digit the content: 1013 and 2013 both
// come down to listing mode 3.
constexpr i64 kDatabaseMode = 1013;
constexpr i64 kSetupMode = 2013;
constexpr i64 kMaxPropertyTypes = 100;

// For 5 this gives "05" when zero padded and " 5" otherwise.
std::string two_digits(i64 v, bool zero_padded) { return zero_padded ? fmt_i(v, 2, 2) : fmt_i(v, 2); }

// The answer of "OPTIONS?: " turned into the mode, the functions flag and
// the selection (selpar). False when a question failed.
bool read_options(std::string& line, i64& pos, i64& mode, bool& skip_functions) {
  std::string answer(8, ' ');
  gparcd("OPTIONS?: ", line, pos, 1, answer, " ", nohelp);
  if (error_pending()) return false;
  answer = to_upper(answer);
  mode = 3;
  skip_functions = false;
  for (const char letter : answer) {
    i64 kind = 0;
    switch (letter) {
      case 'D': mode += 10; break;
      case 'R': mode += 100; break;
      case 'N': mode = kDatabaseMode; break;
      case 'L': mode = 3; break;
      case 'P': mode = kSetupMode; break;
      case 'S': skip_functions = true; break;
      case 'U': mode = 4; break;
      case 'I': kind = 1; break;
      case 'C': kind = 2; break;
      case 'E': kind = 3; break;
      default: break;
    }
    if (kind == 0) continue;
    // The first of I, C and E wins. A later one is refused with the message, its list is not asked
    // for, and the remaining letters are still read.
    if (selpar.word1 != 0) {
      write_list(output_unit(), {"Cannot mix options I, C and E"});
      continue;
    }
    selpar.word1 = kind;
    // Choosing by reference also turns on the reference list, through the part of 100 that gsppst
    // tests.
    if (kind == 1) mode += 100;
    std::string list(60, ' ');
    gparcd(kind == 1 ? "List of references:" : "List of species: ", line, pos, 5, list, " ", nohelp);
    if (error_pending()) return false;
    list = to_upper(list);
    // Commas become blanks so that the names are parted by blanks alone, which the search for VA
    // below relies on.
    for (char& c : list) {
      if (c == ',') c = ' ';
    }
    if (kind == 3) {
      // The blanks at both ends let VA be found as a whole word at either end of the list too.
      // "FE,C" has become "FE C" and leaves as "FE C VA"; a name that merely contains VA does not
      // count.
      const std::string padded = concat({" ", trim_blanks(list), " "});
      if (padded.find(" VA ") == std::string::npos) list = concat({trim_blanks(list), " VA"});
    }
    selpar.text = fixed_width(list, 60);
  }
  return true;
}

void heading(i64 unit, i64 mode, Ws w) {
  i64 year = 0;
  i64 month = 0;
  i64 day = 0;
  sysdat(year, month, day);
  std::string database(24, ' ');
  gstdbg(database, w);
  // An error in getting the database name is dropped, so the heading is still written.
  reserr();
  database = trim_blanks(database);
  const std::string low = fmt_f(loadr(rezh::kLowTDefault, w), 8, 2);
  const std::string high = fmt_f(loadr(rezh::kHighTDefault, w), 8, 2);
  if (mode > 2000) {
    unit_write_line(unit, "");
    unit_write_line(unit, concat({"@@ Setup file written ", fmt_i(year, 4), "-", two_digits(month, true), "-",
                                  two_digits(day, true)}));
    unit_write_line(unit, concat({"@@ Database:", database}));
    unit_write_line(unit, " go gibbs");
    // Only a set-up file gets this first pass of gselst with kind 5, after " go gibbs";
    // list_data_command then calls it again with kind 4.
    gselst(unit, 5, w);
  } else if (mode > 1000) {
    unit_write_line(unit, "");
    unit_write_line(unit, concat({"$ Database file written ", fmt_i(year, 4), "-", two_digits(month, false), "-",
                                  two_digits(day, false)}));
    unit_write_line(unit, concat({"$ From database: ", database}));
  } else {
    unit_write_line(unit, "");
    // The first four characters of the label are skipped, so allbl1.text must hold at least four;
    // substr throws on a shorter one.
    unit_write_line(unit, concat({"1OUTPUT FROM GIBBS ENERGY SYSTEM ON ",
                                  fixed_width(std::string_view(allbl1.text).substr(4), 16), "     DATE ",
                                  fmt_i(year, 4), "-", two_digits(month, false), "-", two_digits(day, false)}));
    unit_write_line(unit, concat({" FROM DATABASE: ", database}));
    unit_write_line(unit, "");
    unit_write_line(unit, " ALL DATA IN SI UNITS");
    unit_write_line(unit, concat({" FUNCTIONS VALID FOR ", low, "<T<", high, " K UNLESS", " OTHER LIMITS STATED"}));
    unit_write_line(unit, "");
  }
}

}  // namespace

void list_data_command(std::string& line, i64& pos, Ws rez) {
  std::string file(512, ' ');
  gparsd("OUTPUT FILE: ", line, pos, 1, file, "SCREEN", "", 0, filhlp);
  if (error_pending()) return;
  const bool screen = to_upper(trim_blanks(file)) == "SCREEN";
  i64 mode = 3;
  bool skip_functions = false;
  // Must be cleared before read_options, which takes a value other than 0 as a selection already
  // made. From here on each way out clears it again, so that a selection does not reach a later
  // listing.
  selpar.word1 = 0;
  const bool read = read_options(line, pos, mode, skip_functions);
  if (!read) {
    selpar.word1 = 0;
    return;
  }
  const i64 unit = screen ? output_unit() : sgteio.list() + 1;
  // Only the plain database mode is handed over: the mode must be exactly 1013. The file is not
  // opened here; the Java side gets its name, or an empty one for the screen.
  if (mode == kDatabaseMode && should_call_java()) {
    i64 codes[kMaxPropertyTypes] = {};
    i64 selected = 0;
    choose_parameter_property_types(selected, kMaxPropertyTypes, codes);
    java_side_hooks.java_list_data(unit, screen ? "" : trim_blanks(file), 1, selected, codes);
    selpar.word1 = 0;
    return;
  }
  if (!screen) {
    const std::string_view extension = mode > 2000 ? "VNM" : mode > 1000 ? "TDB" : "dat";
    mlopen(unit, trim_blanks(file), extension, 0, 0, 0);
    // The error from mlopen is replaced by the general error 1000, so the caller sees one message
    // whatever went wrong in opening.
    if (error_pending()) {
      reserr();
      st1err(1000, kRoutine, "FILE SYSTEM ERROR");
      selpar.word1 = 0;
      return;
    }
  }
  heading(unit, mode, rez);
  // Mode 2013 gives 4, 1013 gives 3 and the readable listings 2. The element and species lists
  // take the same kind, so both come out in one format.
  const i64 kind = mode > 2000 ? 4 : mode > 1000 ? 3 : 2;
  gselst(unit, kind, rez);
  unit_write_line(unit, "");
  gsspst(unit, kind, rez);
  unit_write_line(unit, "");
  // In the two file formats the functions go ahead of the phases whose parameters may use them,
  // and option S has no effect there. The other listings put the functions last, where S can leave
  // them out.
  const bool functions_first = mode == kSetupMode || mode == kDatabaseMode;
  if (functions_first) gzvrls(unit, mode == kSetupMode ? "<" : ":", rez);
  // gsppst changes the mode it is given (13 comes back as 3), so the value is kept for the test on
  // 13 below.
  const i64 walked = mode;
  i64 listing_mode = mode;
  gsppst(unit, listing_mode, rez);
  unit_write_line(unit, "");
  if (!skip_functions && !functions_first) gzvrls(unit, walked == 13 ? ":" : "*", rez);
  if (!screen) unit_close(unit);
  selpar.word1 = 0;
}

void list_phase_data_command(std::string& line, i64& pos, Ws rez) {
  std::string name(24, ' ');
  gparcd("Phase name: ", line, pos, 1, name, " ", nohelp);
  if (error_pending()) return;
  i64 phase = 0;
  gspha(to_upper(trim_blanks(name)), phase, rez);
  if (error_pending()) return;
  // A negative mode picks one phase: index 4 becomes -4. It needs a variable because gsppst writes
  // the mode back.
  i64 mode = -phase;
  gsppst(output_unit(), mode, rez);
}

void list_constitution_command(Ws rez) {
  // Also a variable only because gsppst takes the mode by reference.
  i64 mode = 1;
  gsppst(output_unit(), mode, rez);
}

}  // namespace vn
