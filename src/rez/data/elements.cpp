// Elements: entry in alphabetical order with the data of the database, the
// element's own species, and the small queries about elements and their
// reference-state symbols.

#include "rez/data/elements.hpp"
#include "rez/data/setter_entries.hpp"
#include "support/java_side_hooks.hpp"

#include <string>

#include "rez/data/outside_services.hpp"
#include "rez/data/index_tables.hpp"
#include "rez/data/rez_internal.hpp"
#include "rez/data/rez_workspace.hpp"
#include "rez/data/suspension_update.hpp"
#include "rez/data/species.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/number_reading.hpp"
#include "support/packed_text.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"

namespace vn {

// Enters elements into the element table and answers queries about them. Entry goes through
// gselnw: it checks name and limit, takes data from the database hook when one is set, builds a
// record, places it in the table and, except for the electron, creates a matching species. The
// queries turn an index or name into a record and leave the error pending when there is none.
// gsrdef sets the default reference symbol that later entries receive through gselsr, and gselrz
// decodes it from the status bits. The mode in gs5elb decides how gsellc and gsela treat letter
// case.
Gs5elbBlock gs5elb;

namespace {

using rez_detail::bit;
using rez_detail::table_record;

constexpr std::size_t kPhaseNameLength = 24;
constexpr std::size_t kElementLineLength = 1500;
// Position k - 1 holds the symbol for number k; gselrs and grshlp both index it this way.
constexpr const char* kSymbols[3] = {"G", "H298", "H0"};

bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }
bool is_lower(char c) { return c >= 'a' && c <= 'z'; }
char upper(char c) { return is_lower(c) ? static_cast<char>(c - 'a' + 'A') : c; }
char lower(char c) { return is_upper(c) ? static_cast<char>(c - 'A' + 'a') : c; }

// Element record with exactly this 2-character name, 0 when none.
i64 find_element(Ws w, std::string_view name2) {
  // Starts at the electron's index -1 and stops at the first index without a record, so a gap in
  // the indices would hide everything behind it.
  for (i64 i = -1;; ++i) {
    const i64 rec = table_record(w, rezh::kElementTable, i);
    if (rec == 0) return 0;
    if (loadc(2, w.at(rec)) == name2) return rec;
  }
}

}  // namespace

namespace detail {

bool read_element_line(std::string_view line, std::string_view name, std::string& phase,
                       double* values) {
  // Padding makes a one-letter name match only where a blank follows it: "T " does not match "TI".
  const std::string key = fixed_width(name, 2);
  // The line begins with the keyword ELEMENT; the name is sought after it so
  // that the one-letter name "T" is not found in the keyword itself.
  std::size_t from = 0;
  if (line.substr(0, 8) == "ELEMENT ") from = 8;
  std::size_t start = line.find(key, from);
  // A name that is not found pushes pos beyond the line end, so it ends in the same error 1202 as
  // a line with nothing after the name.
  if (start == std::string_view::npos) start = line.size();
  // pos counts from 1 while start counts from 0: a name found at start 8 fills positions 9 and 10,
  // which gives pos 11.
  i64 pos = static_cast<i64>(start) + 3;  // the character after the name
  const i64 len = static_cast<i64>(line.size());
  while (pos <= len && line[static_cast<std::size_t>(pos - 1)] == ' ') ++pos;
  if (pos > len) {
    st2err(1202, "GSELNW", "NO SER STATE FROM DATABANK");
    return false;
  }
  std::string ref;
  while (pos <= len && line[static_cast<std::size_t>(pos - 1)] != ' ') {
    ref += line[static_cast<std::size_t>(pos - 1)];
    ++pos;
  }
  phase = fixed_width(ref, kPhaseNameLength);
  for (int k = 0; k < 3; ++k) {
    double second = 0.0;
    // A second number after a colon is read past but dropped.
    getvau(line, pos, values[k], second);
    // Missing or unreadable numbers are not fatal: reading stops, the error is cleared, and the
    // values not yet reached keep what the caller put there, zeros in gselnw.
    if (error_pending()) {
      reserr();
      break;
    }
  }
  return true;
}

}  // namespace detail

// The database is read before a record is taken, so the early returns have nothing to release.
// Once a record is taken, it either ends up in the table or is given back with wrels.
void gselnw(std::string_view name, i64& element, i64& species, Ws w) {
  const i64 trace = rez_detail::trace_unit();
  if (trace > 0) {
    unit_write_line(trace, " GSELNW");
    unit_write_line(trace, std::string(name));
  }
  std::string n2 = fixed_width(name, 2);

  // Limit: 80 elements besides "/-" and "VA" (which the count never
  // holds), 81 with "ZE".
  const i64 count = w[rezh::kElementCount];
  if (count >= kMaxElements) {
    const bool ze = n2 == "ZE" || find_element(w, "ZE") != 0;
    // With a limit of 80 and 80 elements counted, "ZE" itself, or another element once "ZE" is
    // entered, still passes; at 81 it is refused too.
    if (ze ? count > kMaxElements : count >= kMaxElements) {
      st2err(1203, "GSELNW", "NO MORE ELEMENTS ALLOWED");
      return;
    }
  }

  i64 index = 1;
  std::string phase = fixed_width("UNKNOWN", kPhaseNameLength);
  double values[3] = {0.0, 0.0, 0.0};
  if (n2 == "/-") {
    index = -1;
    phase = fixed_width("ELECTRON_GAS", kPhaseNameLength);
  } else if (n2 == "VA" || n2 == "Va") {
    gsellc(n2);
    index = 0;
    phase = fixed_width("VACUUM", kPhaseNameLength);
  } else {
    // Only the first letter is tested, and it is not converted here; callers can apply gsellc
    // beforehand.
    if (!is_upper(n2[0])) {
      st2err(1201, "GSELNW", "ILLEGAL ELEMENT NAME");
      return;
    }
    std::string line(kElementLineLength, ' ');
    // An element the database does not know (or no database module) gets
    // "UNKNOWN" and zeros.
    if (rez_data_hooks.sgtgel) {
      rez_data_hooks.sgtgel(n2, line, w);
      if (error_pending()) {
        reserr();
      } else if (!detail::read_element_line(line, n2, phase, values)) {
        return;
      }
    }
  }

  i64 rec = 0;
  wtake(rec, kElementWords, w);
  if (error_pending()) return;
  storc(2, w.at(rec), n2);
  storc(kPhaseNameLength, w.at(rec + elementw::kReferencePhase), phase);
  // Relies on three adjacent words starting at the mass; wela and g298a read them back by name.
  for (int k = 0; k < 3; ++k) storr(rec + elementw::kMass + k, w, values[k]);

  i64 existing = 0;
  // The electron and the vacancy have fixed indices -1 and 0 and bypass the sorted placement.
  if (index <= 0) {
    existing = table_record(w, rezh::kElementTable, index);
    if (existing == 0) {
      ixfix(rec, rezh::kElementTable, index, w);
      w[rec + elementw::kIndex] = index;
    }
  } else {
    existing = rez_detail::place_sorted(w, rezh::kElementTable, rec, 2, elementw::kIndex, 1);
    // A negative result means the placement failed, zero that the new record went in, and a
    // positive one is the record already holding this name.
    if (existing < 0) {
      wrels(rec, kElementWords, w);
      return;
    }
    // The sorted position decides the index, so the provisional 1 is replaced by the one stored in
    // the record.
    if (existing == 0) index = w[rec + elementw::kIndex];
  }

  i64 sp = 0;
  if (existing == 0) {
    // The electron and the vacancy are pseudo-elements: never counted.
    if (index > 0) w[rezh::kElementCount] += 1;
    element = rec;
    if (index >= 0) {
      const double one = 1.0;
      gsspnw(fixed_width(n2, 24), 1, &rec, &one, sp, w);
      // The element is already in the table and counted here; on failure species returns 0 and the
      // error stays pending.
      if (error_pending()) {
        sp = 0;
      } else {
        java_side_hooks.java_set_stable_element_reference(n2, phase, values[0], values[1], values[2]);
        w[rec + elementw::kSpecies] = sp;
        setb(species_bit::kElementSpecies, w.at(sp + speciesw::kStatus));
        setb(species_bit::kEnteredWithElement, w.at(sp + speciesw::kStatus));
        // The default is stored from 0 to 2, while gselsr expects 1 to 3.
        gselsr(rec, w[rezh::kDefaultRefSymbol] + 1, w);
      }
    }
  } else {
    // Already entered: restore it when suspended, otherwise refuse.
    if (bit(w, existing + elementw::kStatus, 2)) {
      clrb(2, w.at(existing + elementw::kStatus));
      clrb(3, w.at(existing + elementw::kStatus));
      clrb(4, w.at(existing + elementw::kStatus));
      if (w[existing + elementw::kIndex] > 0) w[rezh::kElementCount] += 1;
      gzsure(1, 0, w);
    } else {
      st2err(1210, "GSELNW", "ELEMENT ALREADY ENTERED");
    }
    wrels(rec, kElementWords, w);
    element = existing;
    sp = w[existing + elementw::kSpecies];
  }
  species = sp;
  if (trace > 0) unit_write_line(trace, " EXIT FROM GSELNW" + fmt_i(element, 10) + fmt_i(sp, 10));
}

// Brings a name to the case of the current mode: "fe" becomes "Fe" in mode 3 and "FE" otherwise.
// Only the first two characters are changed.
void gsellc(std::string& name) {
  std::string n = fixed_width(name, 2);
  if (n == "/-") return;
  n[0] = upper(n[0]);
  if (gs5elb.mode == 3 && is_upper(n[1])) {
    n[1] = lower(n[1]);
  } else if (gs5elb.mode != 3) {
    n[1] = upper(n[1]);
  }
  const char second = upper(n[1]);
  // A second character that is no letter or repeats the first is blanked, so "C1" and "CC" both
  // become "C ".
  if (second == n[0] || !is_upper(second)) n[1] = ' ';
  if (name.size() < 2) name.resize(2, ' ');
  name[0] = n[0];
  name[1] = n[1];
}

// Reads a number with an optional partner after a colon: "3.5 : 7" gives 3.5 and 7. Without a
// colon value2 is 0 and pos stays directly behind the first number, as the blanks are skipped on a
// copy.
void getvau(std::string_view text, i64& pos, double& value, double& value2) {
  value2 = 0.0;
  getrel(text, pos, value);
  if (error_pending()) return;
  i64 p = pos;
  const i64 len = static_cast<i64>(text.size());
  while (p <= len && (text[static_cast<std::size_t>(p - 1)] == ' ' ||
                      text[static_cast<std::size_t>(p - 1)] == '\t')) {
    ++p;
  }
  if (p <= len && text[static_cast<std::size_t>(p - 1)] == ':') {
    pos = p + 1;
    getrel(text, pos, value2);
  }
}

void gsela(std::string_view name, i64& index, Ws w) {
  std::string n(name);
  // Outside mode 3 the search ignores the case of the input; in mode 3 the name must match as
  // written.
  if (gs5elb.mode != 3) n = to_upper(n);
  const std::string_view trimmed = trim_blanks(n);
  if (trimmed.size() > 2) {
    st2err(1111, "GSELA", "NO ELEMENT NAMED " + std::string(trimmed));
    return;
  }
  const std::string key = fixed_width(n, 2);
  i64 rec = 0;
  ixnamx(key, rezh::kElementTable, index, rec, w);
  if (error_pending()) st2err(1111, "GSELA", "NO ELEMENT NAMED " + key);
}

void gselb(std::string& name, i64 index, Ws w) {
  if (name.empty()) name.assign(2, ' ');
  i64 rec = 0;
  ixind(index, rezh::kElementTable, rec, w);
  if (error_pending()) {
    st2err(1112, "GSELB", "NO ELEMENT WITH THIS INDEX");
    // The caller's string keeps its width and is blanked, so no earlier name survives a failed
    // lookup.
    copy_to_width(name, "");
    return;
  }
  copy_to_width(name, loadc(2, w.at(rec)));
}

void gserel(i64 index, std::string& phase, Ws w) {
  i64 rec = 0;
  ixind(index, rezh::kElementTable, rec, w);
  if (error_pending()) return;
  if (phase.empty()) phase.assign(kPhaseNameLength, ' ');
  copy_to_width(phase, loadc(kPhaseNameLength, w.at(rec + elementw::kReferencePhase)));
}

// An unknown index yields 0 with the error pending. gsgwf depends on this: it multiplies amounts
// by the result for each index up to the largest and clears the error afterwards.
double wela(i64 index, Ws w) {
  i64 rec = 0;
  ixind(index, rezh::kElementTable, rec, w);
  if (error_pending()) return 0.0;
  return loadr(rec + elementw::kMass, w);
}

double g298a(i64 index, double* values, Ws w) {
  i64 rec = 0;
  ixind(index, rezh::kElementTable, rec, w);
  if (error_pending()) {
    values[0] = 0.0;
    values[1] = 0.0;
    return 0.0;
  }
  values[0] = loadr(rec + elementw::kH298, w);
  values[1] = loadr(rec + elementw::kS298, w);
  return values[0] + 298.15 * values[1];
}

// Codes the symbol as a run of set bits from bit 5, ended by a clear one: 1 clears bit 5, 2 sets 5
// and clears 6, 3 sets 5 and 6 and clears 7. Higher bits may keep old values, since gselrz stops
// at the first clear bit. Symbol 0 leaves the code alone and clears bit 4; other values out of
// range count as 1.
void gselsr(i64 element, i64 symbol, Ws w) {
  i64* status = w.at(element + elementw::kStatus);
  if (symbol > 3 || symbol < 0) symbol = 1;
  if (symbol == 0) {
    clrb(4, status);
    return;
  }
  for (i64 b = 5; b <= 4 + symbol; ++b) setb(b, status);
  clrb(4 + symbol, status);
}

void gselrz(i64 index, i64& symbol, Ws w) {
  i64 rec = 0;
  ixind(index, rezh::kElementTable, rec, w);
  if (error_pending()) return;
  i64 b = 5;
  while (b < 8 && testb(b, w.at(rec + elementw::kStatus))) ++b;
  // All three bits set is no valid code and reads as symbol 1.
  if (b == 8) b = 5;
  symbol = b - 4;
}

void gselrs(i64 index, std::string& symbol, Ws w) {
  i64 k = 1;
  gselrz(index, k, w);
  if (error_pending()) return;
  if (symbol.empty()) symbol.assign(8, ' ');
  copy_to_width(symbol, kSymbols[k - 1]);
}

void grshlp() {
  const i64 unit = output_unit();
  unit_write_line(unit, " You are expected to give an integer defining the symbol indicating ");
  unit_write_line(unit, " the reference state type for an element when entering and listing data.");
  unit_write_line(unit, " Legal values are: ");
  for (i64 k = 1; k <= 3; ++k) {
    unit_write_line(unit, fmt_i(k, 3) + ", symbol: " + fixed_width(kSymbols[k - 1], 8));
  }
}

void gsrdef(i64 mode, Ws w) {
  // Other modes are ignored. Elements already entered keep their own symbol.
  if (mode >= 1 && mode <= 3) w[rezh::kDefaultRefSymbol] = mode - 1;
}

}  // namespace vn
