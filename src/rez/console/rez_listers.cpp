/*
 * Walks the index tables of the workspace and writes elements, species, phases and symbols to an
 * output unit, as screen listings, database text or set-up commands. Each lister counts an index
 * up through rez_table_record until that returns false, so no table length is needed here. The
 * symbol listers build each function or table in a 2000-character buffer and pass it to a wrapping
 * writer. gsnnx goes the other way and turns typed numbers, ranges and names into a list of
 * indices. Failures travel in the shared error state, so the order of testing, reporting and
 * clearing them matters.
 */
#include "rez/console/rez_listers.hpp"

#include <algorithm>

#include "rez/data/data.hpp"
#include "support/command_matching.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/number_reading.hpp"
#include "support/packed_text.hpp"
#include "support/process_services.hpp"
#include "support/text.hpp"
#include "support/text_output.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

constexpr i64 kListingWidth = 78;
constexpr i64 kTableEnd = 1031;  // "end of line" of the number reader
// ionoff() returning this value flips the writing in gsspst but ends the loop in gzvrls.
constexpr i64 kToggle = 15;
// Cap on what one range adds in gsnnx: after the value 3, the item -999999 stops at 100003.
constexpr i64 kLongestRange = 100000;      // the output switch's answer that toggles or ends
constexpr TpNames kTP = {"T", "P"};

std::string hex_word(i64 word) {
  std::string text(8, ' ');
  wrihex(text, word);
  return text;
}

std::string e12(double v) { return fmt_e(v, 12, 4, 1); }

// The "ent-el" lines of the element names: a full line is written and the
// names go on in the next one.
class ElementNameLines {
 public:
  explicit ElementNameLines(i64 unit) : unit_(unit) { start(); }
  void add(std::string_view name) {
    const std::string piece = fixed_width(name, 2);
    // The head takes 8 characters and each name 3 with its blank, but the test leaves that last
    // blank out. After 23 names the buffer holds 77 characters; the 24th would reach 79, over 78,
    // so it starts a new line.
    if (static_cast<i64>(buffer_.size() + piece.size()) > kListingWidth) {
      flush();
      start();
    }
    buffer_ += piece;
    buffer_ += ' ';
    any_ = true;
  }
  void finish() {
    // start() sets any_ to false and add() sets it to true, so a listing without names writes no
    // bare head.
    if (any_) flush();
  }

 private:
  void start() {
    buffer_ = "ent-el  ";
    any_ = false;
  }
  void flush() { write_list(unit_, {std::string_view(trim_blanks(buffer_))}); }
  i64 unit_;
  std::string buffer_;
  bool any_ = false;
};

}  // namespace

bool rez_table_record(i64 index, i64 hw, i64& rec, Ws w) {
  KeepPendingError kept;
  ixind(index, hw, rec, w);
  // Must be taken before reserr clears the error that marks the end of the table. A record address
  // of 0 or less counts as the end as well.
  const bool found = !error_pending() && rec > 0;
  reserr();
  return found;
}

void gselst(i64 unit, i64 kind, Ws w) {
  if (kind == 1 || kind == 2) {
    unit_write_line(unit, "");
    unit_write_line(unit, " ELEMENT STABLE ELEMENT REFERENCE  MASS        H298-H0     S298");
  }
  ElementNameLines names(unit);
  // The element table is walked from -1 where the other tables start at 1, because the electron
  // and the vacancy are listed too.
  for (i64 index = -1;; ++index) {
    i64 rec = 0;
    if (!rez_table_record(index, rezh::kElementTable, rec, w)) break;
    const i64* status = w.at(rec + elementw::kStatus);
    // The other kinds keep suspended elements, so files and set-up lines still name them.
    if (kind == 2 && testb(2, status)) continue;
    const std::string name = loadc(2, w.at(rec));
    const std::string reference = loadc(24, w.at(rec + elementw::kReferencePhase));
    const std::string values =
        concat({e12(loadr(rec + elementw::kMass, w)), e12(loadr(rec + elementw::kH298, w)),
                e12(loadr(rec + elementw::kS298, w))});
    switch (kind) {
      case 1:
        unit_write_line(unit, concat({fmt_i(index, 3), " ", name, "   ", reference, values, " ",
                                      hex_word(*status)}));
        break;
      case 2:
        unit_write_line(unit, concat({fmt_i(index, 3), " ", name, "   ", reference, values}));
        break;
      case 3:
        unit_write_line(unit, concat({" ELEMENT ", name, "   ", reference, values, "!"}));
        break;
      case 4: {
        // The look-up's error is cleared, so an element for which gselrz fails still gets its
        // set-up line.
        i64 symbol = 1;
        gselrz(index, symbol, w);
        reserr();
        unit_write_line(unit,
                        concat({" am_el_d ", name, "  ", reference, values, fmt_i(symbol, 2)}));
        break;
      }
      case 5:
        names.add(name);
        break;
      default:
        break;
    }
  }
  if (kind == 5) names.finish();
}

void gsspst(i64 unit, i64 kind, Ws w) {
  if (kind == 1 || kind == 2) {
    unit_write_line(unit, "");
    unit_write_line(unit, concat({" SPECIES", std::string(36, ' '), "STOICHIOMETRY"}));
  }
  bool writing = true;
  for (i64 index = 1;; ++index) {
    i64 rec = 0;
    if (!rez_table_record(index, rezh::kSpeciesTable, rec, w)) break;
    // The switch is polled once per table entry, before the filters. Its state matters to kinds 1
    // and 2 alone; SPECIES records and set-up commands are written whatever it says, so a file
    // gets no gaps.
    if (ionoff() == kToggle) writing = !writing;
    const i64* status = w.at(rec + speciesw::kStatus);
    if ((kind == 3 || kind == 4) && testb(1, status)) continue;
    if (kind == 2 && testb(2, status)) continue;
    i64 n = 0;
    // One slot more than the elements need, as the charge is added behind them as one more pair.
    i64 elements[kMaxSpeciesElements + 1] = {};
    double factors[kMaxSpeciesElements + 1] = {};
    double atoms = 0.0;
    double charge = 0.0;
    gssps(index, n, elements, factors, atoms, charge, w);
    // A species whose composition cannot be read is passed over with its error cleared, and the
    // listing goes on.
    if (error_pending()) {
      reserr();
      continue;
    }
    std::vector<std::string> names(static_cast<std::size_t>(n) + 1, std::string(2, ' '));
    std::vector<double> amounts(factors, factors + n + 1);
    for (i64 k = 0; k < n; ++k) gselb(names[static_cast<std::size_t>(k)], elements[k], w);
    reserr();
    if (charge != 0.0) {
      // gswsp gets the charge as a further "element" whose name carries the sign and whose amount
      // is positive: a charge of -2 becomes "/-" with amount 2.
      names[static_cast<std::size_t>(n)] = charge < 0.0 ? "/-" : "/+";
      amounts[static_cast<std::size_t>(n)] = std::abs(charge);
      ++n;
    }
    std::string formula(80, ' ');
    i64 fpos = 1;
    gswsp(formula, fpos, n, names.data(), amounts.data());
    reserr();
    formula = std::string(trim_blanks(std::string_view(formula).substr(0, std::min<std::size_t>(80, formula.size()))));
    const std::string name = loadc(24, w.at(rec));
    switch (kind) {
      case 1:
      case 2:
        if (writing) {
          unit_write_line(
              unit, concat({fmt_i(index, 4), " ", name, "    ",
                            kind == 1 ? hex_word(*status) : std::string(8, ' '), "   ", formula}));
        }
        break;
      case 3:
        unit_write_line(unit, concat({" SPECIES ", name, "    ", formula, "!"}));
        break;
      case 4:
        unit_write_line(unit, concat({" enter-specie ", name, "    ", formula}));
        break;
      default:
        break;
    }
  }
}

// No phase is filtered out, so the index column runs without gaps; the status word is what tells
// the phases' states apart.
void gsphst(i64 unit, i64 /*kind*/, Ws w) {
  unit_write_line(unit, "");
  unit_write_line(unit, concat({" PHASE", std::string(26, ' '), "STATUS   SUBLATTICES"}));
  for (i64 index = 1;; ++index) {
    i64 rec = 0;
    if (!rez_table_record(index, rezh::kPhaseTable, rec, w)) break;
    unit_write_line(unit, concat({fmt_i(index, 4), " ", loadc(24, w.at(rec)), "   ",
                                  hex_word(w[rec + phw::kBits]), "    ",
                                  fmt_i(phase_sublattices(rec, w), 2), std::string(6, ' ')}));
  }
}

namespace {

enum class SymbolMode { setup, database, database_marked, listing_nonzero, listing_all, named };

SymbolMode symbol_mode(std::string_view selector) {
  // An empty selector counts as a blank one and lists all symbols. The first character alone
  // decides, so a name with a blank in front of it also lists all instead of being matched.
  const char c = selector.empty() ? ' ' : selector[0];
  switch (c) {
    case '<': return SymbolMode::setup;
    case ':': return SymbolMode::database;
    case '>': return SymbolMode::database_marked;
    case '*': return SymbolMode::listing_nonzero;
    case ' ': return SymbolMode::listing_all;
    default: return SymbolMode::named;
  }
}

bool is_database(SymbolMode m) {
  return m == SymbolMode::database || m == SymbolMode::database_marked;
}

// The text written from its second character through the wrapping writer.
std::string from_second(const std::string& text, i64 end) {
  // end is a 1-based last position: with end 5, characters 2 to 5 are returned, and with 1 or less
  // nothing.
  const std::size_t n = static_cast<std::size_t>(std::clamp<i64>(end, 1, static_cast<i64>(text.size())));
  return n > 1 ? text.substr(1, n - 1) : std::string();
}

// Writes one function symbol in the layout of the mode. On a failure of gsrlss or gsrlst it
// returns before anything is written and leaves the error pending, for the loop of gzvrls to
// report and clear.
void write_function(i64 unit, SymbolMode mode, i64 index, std::string_view name, i64 status,
                    i64 func, Ws w) {
  std::string text(2000, ' ');
  i64 pos = 1;
  if (mode == SymbolMode::setup) {
    write_at(text, pos, concat({" ent-sym fun ", fixed_width(name, 8), "  "}));
    // The head is 23 characters long and ends in two blanks; the expression starts on the first of
    // them. The start must be changed together with the head, here and in the other two layouts.
    pos = 22;
    gsrlss(func, kTP, 1.0, text, pos, w);
    if (error_pending()) return;
    std::replace(text.begin(), text.end(), '#', ' ');
    awrice(unit, 0, 4, kListingWidth, '$', from_second(text, pos - 2));
  } else if (is_database(mode)) {
    write_at(text, pos, concat({" FUNCTION ", fixed_width(name, 8), "  "}));
    // The negative start asks gsrlss for the "$" after every term; its size is still the column,
    // here the second blank after the name.
    i64 at = mode == SymbolMode::database_marked ? -20 : 20;
    gsrlss(func, kTP, 1.0, text, at, w);
    if (error_pending()) return;
    // abs drops the sign again, so both database forms share the code below. The end mark goes in
    // two positions before the one gsrlss stopped at.
    i64 end = std::abs(at) - 2;
    write_at(text, end, " !$");
    awrice(unit, 0, 4, kListingWidth, '$', from_second(text, end - 1));
  } else {
    write_at(text, pos, concat({fmt_i(index, 4), " ", fixed_width(name, 8), "  ", hex_word(status), "  "}));
    // Index 4, blank 1, name 8, blanks 2, status word 8 and blanks 2 make 25 characters, so the
    // expression starts on the last blank.
    pos = 25;
    gsrlst(func, kTP, 1.0, text, pos, w);
    if (error_pending()) return;
    awrice(unit, 0, 4, kListingWidth, '$', from_second(text, pos - 1));
  }
}

}  // namespace

void gzvrls(i64 unit, std::string_view selector, Ws w) {
  const SymbolMode mode = symbol_mode(selector);
  // These modes drop a symbol when its value is zero and status bit 5 is set; both are needed. A
  // blank selector or a name still shows such symbols.
  const bool filtered = mode == SymbolMode::setup || is_database(mode) || mode == SymbolMode::listing_nonzero;
  const bool file = mode == SymbolMode::setup || is_database(mode);
  const std::string wanted = to_upper(trim_blanks(selector));
  if (mode == SymbolMode::setup) {
    unit_write_line(unit, "@@ Warning: Functions may not be in correct order");
    unit_write_line(unit, "@@ Move all \"set-fix\" to the end before create work");
    unit_write_line(unit, "@@ Other constants or variables may need editing");
  } else if (!file) {
    unit_write_line(unit, " SYMBOL        STATUS   VALUE/FUNCTION");
  }
  bool unassigned_seen = false;
  for (i64 index = 1;; ++index) {
    i64 rec = 0;
    if (!rez_table_record(index, rezh::kSymbolTable, rec, w)) break;
    // Ends the symbol loop early, but the closing lines after it are still written.
    if (ionoff() == kToggle) break;
    // The built-in symbols are the first two entries, so the index alone identifies them.
    if (file && index <= 2) continue;
    const std::string name = loadc(8, w.at(rec));
    const i64 status = w[rec + tpsymw::kStatus];
    const double value = loadr(rec + tpsymw::kValue, w);
    if (filtered && value == 0.0 && testb(5, &status)) continue;
    if (mode == SymbolMode::named) {
      bool exact = false;
      if (!labbr(wanted, trim_blanks(name), exact)) continue;
    }
    if (testb(3, &status)) {
      // Set for a function that gets as far as being written. An UN_ASS that is missing, or was
      // filtered out above, leaves this false, and the fixed definition after the loop takes its
      // place.
      if (trim_blanks(name) == "UN_ASS") unassigned_seen = true;
      write_function(unit, mode, index, name, status, w[rec + tpsymw::kRecord], w);
    } else if (testb(4, &status)) {
      std::string text(2000, ' ');
      i64 pos = 1;
      write_at(text, pos, concat({"TABLE ", trim_blanks(name), " "}));
      gzltbl(text, pos, w[rec + tpsymw::kRecord], w);
      if (!error_pending()) awrice(unit, 0, 0, kListingWidth, '$', trim_blanks(text.substr(0, static_cast<std::size_t>(pos - 1))));
    } else if (mode == SymbolMode::setup) {
      // A variable named V and a number becomes a set-fix-variable command with the two characters
      // after the V: "V12" gives "12". Other variables keep their whole name in an ent-sym
      // command.
      if (!name.empty() && name[0] == 'V') {
        unit_write_line(unit,
                        concat({" set-fix-variable ", name.substr(1, 2), fmt_e(value, 15, 7, 1)}));
      } else {
        unit_write_line(unit, concat({" ent-sym var ", trim_blanks(name), fmt_e(value, 15, 7, 1)}));
      }
    } else {
      // Outside the set-up mode, a plain value is written as a function that is constant from
      // 298.15 to 6000.
      const std::string number(trim_blanks(list_directed({value})));
      awrice(unit, 0, 4, kListingWidth, '$',
             concat({"FUNCTION ", fixed_width(name, 8), "   298.15 ", number, "; 6000 N REF0 !"}));
    }
    // Reported and cleared for each symbol, because a pending error would make the tests for the
    // next symbol fail as well.
    if (error_pending()) {
      i64 code = 0;
      sg1err(code);
      reserr();
    }
  }
  if (file && !unassigned_seen) {
    unit_write_line(unit, mode == SymbolMode::setup ? "ent-sym f UN_ASS 298.15 +0; 300 N $"
                                                    : "FUNCTION UN_ASS 298.15 +0; 300 N !$");
  }
  unit_write_line(unit, "");
}

// Unlike gzvrls it applies no filter, does not poll the output switch and shows a plain value as a
// number instead of as a FUNCTION.
void gzvrlt(i64 unit, Ws w) {
  unit_write_line(unit, "     SYMBOL    STATUS   VALUE/FUNCTION");
  for (i64 index = 1;; ++index) {
    i64 rec = 0;
    if (!rez_table_record(index, rezh::kSymbolTable, rec, w)) break;
    const std::string name = loadc(8, w.at(rec));
    const i64 status = w[rec + tpsymw::kStatus];
    const std::string head = concat({fmt_i(index, 4), " ", name, "  ", hex_word(status), "  "});
    std::string text(2000, ' ');
    i64 pos = 1;
    if (testb(3, &status)) {
      write_at(text, pos, head);
      // Functions start at column 25, over the last blank of the head; tables below go on from
      // where the head left pos.
      pos = 25;
      gsrlst(w[rec + tpsymw::kRecord], kTP, 1.0, text, pos, w);
      if (!error_pending()) {
        std::string shown = from_second(text, pos - 1);
        bwrice(unit, 0, 4, kListingWidth, '$', shown);
      }
    } else if (testb(4, &status)) {
      write_at(text, pos, head);
      gzltbl(text, pos, w[rec + tpsymw::kRecord], w);
      if (!error_pending()) {
        std::string shown = text.substr(0, static_cast<std::size_t>(pos - 1));
        bwrice(unit, 4, 4, kListingWidth, '$', shown);
      }
    } else {
      unit_write_line(unit, concat({fmt_i(index, 4), " ", name, "  ", hex_word(status),
                                    fmt_e(loadr(rec + tpsymw::kValue, w), 15, 7, 1)}));
    }
    if (error_pending()) {
      i64 code = 0;
      sg1err(code);
      reserr();
    }
  }
  unit_write_line(unit, "");
}

// Each item is first tried as a number and, if that fails, as a name. Results are appended in the
// order typed, and duplicates are kept.
void gsnnx(std::string_view line, i64& pos, i64 kind, i64& count, std::vector<i64>& list, Ws w) {
  count = 0;
  list.clear();
  const i64 len = static_cast<i64>(line.size());
  for (;;) {
    // A copy, so that pos still stands on the item when it is no number and has to be read again
    // as a name.
    i64 p = pos;
    i64 value = 0;
    getint(line, p, value);
    if (!error_pending()) {
      pos = p;
      if (value >= 0) {
        list.push_back(value);
      } else if (count == 0) {
        st1err(1111, "GSNNX", "MISSING FIRST VALUE OF RANGE");
        reserr();
        return;
      } else {
        // No table holds more entries than this: a range beyond it adds
        // nothing but memory.
        const i64 last = std::min(-value, list.back() + kLongestRange);
        // For "3 -7" the list holds 3, last is 7, and 4 to 7 are added. "7 -3" adds nothing, since
        // 8 is already past 3. A range may also follow a name or another range, as it goes on from
        // the last entry.
        for (i64 k = list.back() + 1; k <= last; ++k) list.push_back(k);
      }
      count = static_cast<i64>(list.size());
    } else {
      // Saved before reserr clears it, as the code tells the end of the line from an item that is
      // no number.
      const i64 code = fel1.code;
      reserr();
      while (pos <= len && line[static_cast<std::size_t>(pos - 1)] == ' ') ++pos;
      if (code == kTableEnd || pos > len) return;
      if (line[static_cast<std::size_t>(pos - 1)] == ';') {
        ++pos;
        return;
      }
      const std::size_t from = static_cast<std::size_t>(pos - 1);
      std::size_t end = line.find_first_of(" ,", from);
      if (end == std::string_view::npos) end = line.size();
      std::string name(line.substr(from, end - from));
      // Mode 3 keeps names as typed; in the other modes they are matched in upper case.
      if (gs5elb.mode != 3) name = to_upper(name);
      // end counts from 0 and pos from 1, so adding 2 steps over the separator: in "FE,CR" the
      // comma is at end 2 and pos becomes 4, the C.
      pos = static_cast<i64>(end) + 2;
      i64 index = 0;
      i64 rec = 0;
      {
        KeepPendingError kept;
        if (kind == 1) {
          gsela(name, index, w);
        } else if (kind == 2) {
          ixnam(name, rezh::kSpeciesTable, index, rec, w);
        } else {
          gspha(name, index, w);
        }
        if (!error_pending()) {
          list.push_back(index);
          count = static_cast<i64>(list.size());
        }
        reserr();
      }
      // pos is already behind the separator, so the comma step below must not run for a name.
      continue;
    }
    while (pos <= len && line[static_cast<std::size_t>(pos - 1)] == ' ') ++pos;
    if (pos <= len && line[static_cast<std::size_t>(pos - 1)] == ',') ++pos;
  }
}

void wtfrcr() {
  write_list(output_unit(), {"HIT RETURN TO CONTINUE"});
  // Flushed so that the prompt is visible before the read waits; the answer is dropped.
  unit_flush(output_unit());
  std::string answer;
  unit_read_line(sgteio.input(), answer);
}

}  // namespace vn
