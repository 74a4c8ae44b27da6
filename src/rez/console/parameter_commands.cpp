/*
 * Turns a typed parameter name into the workspace word that holds its function, then lists, edits
 * or replaces that function. gssapm does the work in a fixed order: name, record, listed form of
 * the name, function, optional symbol, and last the message to the Java side, with a return at the
 * first error. The name parts stay in one static object between calls, and the texts are built in
 * the shared buffers cslask and strmon. Apart from this, a question loop collects property type
 * codes for the Java side's listing.
 */
#include "rez/console/parameter_commands.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "bridge/bridge.hpp"
#include "rez/console/rez_commands.hpp"
#include "rez/console/rez_monitor.hpp"
#include "rez/data/data.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/help.hpp"
#include "support/host_messages.hpp"
#include "support/java_side_hooks.hpp"
#include "support/packed_text.hpp"
#include "support/process_services.hpp"
#include "support/questions.hpp"
#include "support/text.hpp"
#include "support/text_output.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

constexpr i64 kListingWidth = 78;
constexpr TpNames kTP = {"T", "P"};

// The parts of the last parameter name read: the defaults of the next
// part-by-part questions.
ParameterName& saved_name() {
  static ParameterName name;
  return name;
}

// A species that is not found counts as neither ion nor vacancy, and the lookup error is cleared.
// The record's bits are read only when the lookup worked, as rec is not set otherwise.
bool ion_or_vacancy(std::string_view species, Ws w) {
  i64 index = 0;
  i64 rec = 0;
  KeepPendingError kept;
  ixnam(to_upper(trim_blanks(species)), rezh::kSpeciesTable, index, rec, w);
  const bool found = !error_pending();
  reserr();
  return found && (testb(species_bit::kCharged, w.at(rec + speciesw::kStatus)) ||
                   testb(species_bit::kVacancy, w.at(rec + speciesw::kStatus)));
}

// The parameter name as listed: an ionic liquid whose second-sublattice
// constituent is neutral is written as a phase of that one constituent with
// the interacting constituents behind it.
void compose_name(std::string& text, i64& at, const ParameterName& p, i64 phase_rec, Ws w) {
  const bool ionic = testb(phase_bit::kIonicLiquid, w.at(phase_rec + phw::kBits)) &&
                     phase_sublattices(phase_rec, w) == 2 && p.n == 2 &&
                     !ion_or_vacancy(p.names[1], w);
  if (!ionic) {
    gscrn(text, at, p.identifier, p.phase, p.n, p.names.data(), p.m, p.sublattices.data(),
          p.interacting.data(), p.degree, w);
    return;
  }
  // With a single sublattice left, each interacting constituent must be placed in sublattice 1.
  // Names A and B with C interacting are thus passed on as B with C, and A is left out.
  const std::vector<i64> one(static_cast<std::size_t>(std::max<i64>(p.m, 1)), 1);
  gscrn(text, at, p.identifier, p.phase, 1, &p.names[1], p.m, one.data(), p.interacting.data(),
        p.degree, w);
}

void record_user_data(Ws w) {
  std::string recorded;
  gstdbg(recorded, w);
  // Only an empty or "UNKNOWN" source is replaced; the name of a database that was read stays.
  if (trim_blanks(recorded) != "UNKNOWN" && !trim_blanks(recorded).empty()) return;
  i64 year = 0;
  i64 month = 0;
  i64 day = 0;
  sysdat(year, month, day);
  gstdbn(concat({"User data ", fmt_i(year, 4), ".", fmt_i(month, 2, 2), ".", fmt_i(day, 2, 2)}), w);
}

}  // namespace

void gssapm(std::string& line, i64& pos, i64& mode, std::string_view symbol, Ws w) {
  // A reference, not a copy: what gsinpn reads here is what the next call offers as defaults.
  ParameterName& p = saved_name();
  gsinpn(line, pos, p, w);
  if (error_pending()) return;
  i64 result = 0;
  // Divisors for the function texts. They start at 1, which leaves a function as it is, and the
  // record routines may change them.
  double values[2] = {1.0, 1.0};
  if (mode <= 10) {
    gsphp1(mode, result, values, p, w);
  } else {
    // The caller's mode is reduced as well, 11 to 1 and 12 to 2, so that the steps below need to
    // know only 0, 1 and 2.
    mode %= 10;
    gsphpd(mode, result, values, p, w);
  }
  if (error_pending()) return;
  // Only the size of the result is used as a workspace index; its sign is dropped.
  const i64 slot = std::abs(result);

  std::string& text = cslask.text;
  std::fill(text.begin(), text.end(), ' ');
  i64 index = 0;
  gzpha(trim_blanks(p.phase), index, w);
  i64 phase_rec = 0;
  // The phase record is needed because compose_name reads the ionic liquid bit from it.
  if (!error_pending()) ixind(index, rezh::kPhaseTable, phase_rec, w);
  if (error_pending()) return;
  i64 at = 1;
  compose_name(text, at, p, phase_rec, w);
  if (error_pending()) return;
  // at is the next free place counted from 1, so the name is at - 1 characters long; the limit at
  // 0 covers a name of which nothing was written.
  const std::string name = text.substr(0, static_cast<std::size_t>(std::max<i64>(at - 1, 0)));
  const std::string heading = concat({name, " = "});

  if (mode == 0 || mode == 1) {
    std::string& function = strmon.text;
    std::fill(function.begin(), function.end(), ' ');
    i64 fpos = 1;
    // Two kinds of nothing are kept apart: slot 0 means there is no parameter and gives " 0 ",
    // while a slot whose word is 0 is a parameter without a function and gives " 0.0".
    if (slot == 0) {
      write_at(function, fpos, " 0 ");
    } else if (w[slot] == 0) {
      write_at(function, fpos, " 0.0");
    } else {
      gsrlst(w[slot], kTP, values[1], function, fpos, w);
      if (error_pending()) return;
    }
    awrice(output_unit(), 1, 1, kListingWidth, '$',
           concat({heading, std::string_view(function).substr(0, static_cast<std::size_t>(std::max<i64>(fpos - 1, 0)))}));
  }
  // When amending, the present function has just been listed above, so the user sees it before the
  // editor starts.
  if (mode == 1) {
    gsredt(heading, kTP, TpDivisors{values[0], values[1]}, rezh::kSymbolTable, slot, w);
    if (error_pending()) return;
  }
  if (mode == 2) {
    // The function reader works on a copy: pos stays behind the name.
    i64 fpos = pos;
    gsrnew(name, line, fpos, kTP, TpDivisors{values[0], values[1]}, rezh::kSymbolTable, slot, w);
    if (error_pending()) return;
  }
  if (mode == 1 || mode == 2) {
    optionfb(slot, p.identifier, p.phase, p.n, p.names, p.m, p.sublattices, p.interacting,
             p.degree, w);
    if (error_pending()) return;
  }
  // A blank sorts below 'A', so the eight blanks passed by parameter_command enter no symbol.
  if (mode == 2 && !symbol.empty() && symbol[0] >= 'A') {
    i64 status = 0;
    setb(symbol_bit::kFunction, &status);
    i64 sym = 0;
    // Must follow gsrnew: the symbol is given the function word that the slot holds after the new
    // function was read.
    gzvrnw(trim_blanks(symbol), status, 0.0, rezh::kSymbolTable, w[slot], sym, w);
    if (error_pending()) return;
  }
  if (mode == 1 || mode == 2) java_side_hooks.java_set_parameter(name, w);
}

void parameter_command(i64 mode, std::string& line, i64& pos, Ws rez) {
  // Done before the name is read, and only for changes; listing a parameter leaves the recorded
  // source alone.
  if (mode == 1 || mode == 2) record_user_data(rez);
  i64 m = mode;
  gssapm(line, pos, m, std::string(8, ' '), rez);
}

void choose_parameter_property_types(i64& selected, i64 available, i64* codes) {
  const i64 count = std::max<i64>(available, 0);
  std::vector<i64> type_codes(static_cast<std::size_t>(count), 0);
  std::vector<std::string> type_names(static_cast<std::size_t>(count));
  for (i64 i = 1; i <= count; ++i) {
    std::string name(8, '\0');
    java_side_hooks.api_java_get_selectable_property(i - 1, type_codes[static_cast<std::size_t>(i - 1)], name);
    // Unused places of the name are NUL. They are made blank and the name is padded to 8, the form
    // in which the answers are compared below.
    std::replace(name.begin(), name.end(), '\0', ' ');
    type_names[static_cast<std::size_t>(i - 1)] = fixed_width(trim_blanks(name), 8);
  }
  selected = 0;
  // codes must have room for all the available types, since that many entries are zeroed here.
  std::fill(codes, codes + count, 0);
  std::string line(512, ' ');
  // The line is blank and pos stands at its end, so gparcd has nothing left to read and must ask.
  i64 pos = static_cast<i64>(line.size());
  std::string answer(512, ' ');
  gparcd("Property type", line, pos, 5, answer, "ALL", tophlp);
  std::string rest = to_upper(trim_blanks(answer));
  // Three letters are enough, and they count only at the start of the first answer. In a later
  // answer ALL is looked up like any other name.
  if (!error_pending() && rest.substr(0, std::min<std::size_t>(3, rest.size())) == "ALL") {
    reserr();
    return;
  }
  while (!error_pending() && !rest.empty()) {
    // Takes one item at a time: "G,TC" gives "G" and leaves "TC". Two commas in a row give an
    // empty item, which is skipped.
    const std::size_t cut = rest.find_first_of(" ,");
    const std::string item = rest.substr(0, cut);
    rest = cut == std::string::npos ? std::string() : std::string(trim_blanks(rest.substr(cut + 1)));
    if (!item.empty()) {
      if (item[0] == '?') {
        logtofileandfirelogevent(output_unit(), std::string("The valid alternatives are:"));
        for (const std::string& n : type_names) logtofileandfirelogevent(output_unit(), std::string(n));
      } else {
        // Only the first 8 characters are compared, so a longer item matches the type whose name
        // it begins with.
        const std::string key = fixed_width(item.substr(0, std::min<std::size_t>(8, item.size())), 8);
        const auto found = std::find(type_names.begin(), type_names.end(), key);
        if (found == type_names.end()) {
          logtofileandfirelogevent(output_unit(), concat({item, " is not a valid property type"}));
        } else {
          const i64 code = type_codes[static_cast<std::size_t>(found - type_names.begin())];
          // The search covers just the codes stored so far, and the bound on selected keeps the
          // writes inside the array.
          if (std::find(codes, codes + selected, code) == codes + selected && selected < count) {
            codes[selected++] = code;
          }
        }
      }
    }
    // With the answer used up the question is put again, now with an empty default, so types can
    // be given over several lines and an empty answer ends the choice.
    if (rest.empty()) {
      pos = static_cast<i64>(line.size());
      std::fill(answer.begin(), answer.end(), ' ');
      gparcd("Property type", line, pos, 5, answer, "", tophlp);
      rest = to_upper(trim_blanks(answer));
    }
  }
  reserr();
}

}  // namespace vn
