/*
 * Turns the records of a database text into numbered table entries whose data live in the work
 * area w. For elements, species and phases a store reads its items, takes words from w and fills
 * them, and raises the count in tdbiii last, so a failure on the way gives the words back and adds
 * no entry. Order matters: a species needs its elements, and constituents need their phase and
 * species. Definitions that are merely wrong go through refuse, which clears the error so that the
 * scan goes on, while a full table or a bad number leaves the error pending for the caller.
 */
#include "database/definition_stores.hpp"

#include <algorithm>
#include <vector>

#include "database/database_directory.hpp"
#include "database/database_opening.hpp"
#include "database/database_tables.hpp"
#include "database/record_items.hpp"
#include "database/record_reader.hpp"
#include "database/sublattice_constituents.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/gibbs/models.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/number_reading.hpp"
#include "support/packed_text.hpp"
#include "support/questions.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

constexpr i64 kMaxNameItem = 48;
constexpr i64 kMaxFormulaElements = 11;
constexpr i64 kMaxListedConstituents = 10000;
// A link walk stops after this many steps: no chain can hold more records
// than the work area has words.
constexpr i64 kMaxChainSteps = kTdbWorkSize;

i64 size_of(std::string_view s) { return static_cast<i64>(s.size()); }

std::string upper_item(std::string_view record, i64& pos, std::size_t width = 80) {
  return to_upper(tdbitem::next(record, pos, 1, ";", width));
}

// Comparison length of a name against the species and phase tables: one
// character beyond the name, so that only the exact name matches.
i64 compare_length(std::string_view name) {
  return std::min<i64>(size_of(name) + 1, kTdbNameWidth);
}

// Names are held in 24 characters: a longer name is known by its first 24.
std::string_view held(std::string_view name) {
  return name.substr(0, std::min<std::size_t>(name.size(), kTdbNameWidth));
}

// The result is the table number counted from 1; callers take 0 or less as "not found". The
// present count bounds the search, so an entry becomes visible when its count is raised.
i64 find_species(std::string_view name) {
  return ncompe(held(name), tdbnm2.data(), 1, tdbiii.species, compare_length(name), 0);
}

i64 find_phase(std::string_view name) {
  return ncompe(held(name), tdbnm3.data(), 1, tdbiii.phases, compare_length(name), 0);
}

// Padding to two characters makes the comparison exact: "C" is compared as "C " and so does not
// match "CR".
i64 find_element(std::string_view name) {
  return ncompe(fixed_width(name, 2), tdbnm1.data(), 1, tdbiii.elements, 2, 0);
}

// Reports a definition that cannot be stored and goes on with the scan.
void refuse(i64 code, std::string_view routine, const std::string& message) {
  st1err(code, routine, message);
  reserr();
}

i64 last_non_blank(std::string_view text) { return lens(text); }

// An element name is the electron "/-" or a symbol as the formula reader
// takes one in upper case: one capital, or two different capitals. The
// element's own species has its name as formula, so any other name would
// stand for another formula there ("DD" reads as D2, "ABC" as AB and C)
// and that species, with every phase built on it, could never be stored.
bool element_symbol(std::string_view name) {
  const auto capital = [](char c) { return c >= 'A' && c <= 'Z'; };
  if (name == "/-") return true;
  if (name.size() == 1) return capital(name[0]);
  return name.size() == 2 && capital(name[0]) && capital(name[1]) && name[0] != name[1];
}

// Cuts the record at its colons, one piece per sublattice, and stores a piece as a counted list:
// the count in word 0, then one word per constituent. With add true the old list is put in front
// of the new items. A failure ends the call, but lists already stored for earlier sublattices
// stay.
void constituents(std::string& record, i64& pos, Ws w, bool add) {
  // The width exceeds the record length so that the name comes back whole; a name cut to the
  // reader's width could slip through the length test below.
  const std::string full = tdbitem::next(record, pos, 1, ";", record.size() + 1);
  if (size_of(full) > kMaxNameItem) {
    refuse(1508, "TDBSDS", "SPECIES NAME TOO LONG IN LINE -" + std::string(trim_blanks(record)));
    return;
  }
  const std::string name = to_upper(full);
  const i64 phase = find_phase(name);
  if (phase <= 0) {
    refuse(1000, "TDBSDS", "NO SUCH PHASE " + name);
    return;
  }
  const i64 rec = std::abs(tdbpk1.phase(phase));
  const i64 sublattices = w[rec + tdbphase::kSublattices];
  const i64 end = last_non_blank(record);
  std::vector<i64> scratch;
  i64 from = pos + 1;  // where the next ":" is sought
  for (i64 s = 1; s <= sublattices; ++s) {
    const i64 open = kndex(record, from, ":", end);
    // Fewer pieces than sublattices is no error: the remaining sublattices keep the lists they
    // had.
    if (open == 0) return;
    i64 close = kndex(record, open + 1, ":", end);
    if (close == 0) close = end + 1;
    // kndex counts from 1 and substr from 0, so open already points at the character after the
    // colon. In ":FE:C:" open is 1 and close is 4, which gives substr(1, 2) = "FE". The closing
    // colon then serves as the opening one of the next piece.
    const std::string text = record.substr(static_cast<std::size_t>(open),
                                           static_cast<std::size_t>(close - open - 1));
    from = close;
    scratch.clear();
    i64& slot = w[rec + tdbphase::list_word(s)];
    if (add && slot != 0) {
      const i64 old = std::abs(slot);
      const i64 n = w[old];
      for (i64 k = 1; k <= n; ++k) scratch.push_back(w[old + k]);
      tdbitem::release(old, n + 1, w);
      // The old words have been given back, so the slot must not point at them if an unknown
      // species or a full work area ends the call below.
      slot = 0;
    }
    i64 p = 0;
    bool missing = false;
    for (;;) {
      std::string item = to_upper(tdbitem::next(text, p, 1, ";", text.size() + 1));
      if (item.empty() || item == ";") break;
      // After an unknown species a "*" ends the piece instead of being reported as another unknown
      // name.
      if (missing && item[0] == '*') break;
      // A trailing "%" or "?" is no part of the name. It becomes an offset from tdbmaj that is
      // added to the species number, so one word carries both, and a reader of the list has to
      // separate them again.
      i64 mark = 0;
      if (item.back() == '%') {
        item.pop_back();
        mark = tdbmaj(1);
      } else if (item.back() == '?') {
        item.pop_back();
        mark = tdbmaj(-1);
      }
      const i64 species = item.empty() ? 0 : find_species(item);
      if (species <= 0) {
        refuse(1000, "TDBSDS", " NO SUCH SPECIE " + item);
        // Reading goes on after an unknown species so that further unknown names in the same piece
        // are reported too, but nothing more is collected.
        missing = true;
        continue;
      }
      if (missing) continue;
      if (static_cast<i64>(scratch.size()) >= kMaxListedConstituents) {
        st2err(1000, "TDBSDS", "TOO MANY CONSTITUENTS IN SUBLATTICE OF " + name);
        return;
      }
      scratch.push_back(species + mark);
    }
    if (missing) return;
    const i64 k = static_cast<i64>(scratch.size());
    // A sublattice without constituents keeps the location 0.
    if (k == 0) continue;
    const i64 list = tdbitem::take(k + 1, w);
    if (list == 0) return;
    w[list] = k;
    for (i64 j = 1; j <= k; ++j) w[list + j] = scratch[static_cast<std::size_t>(j - 1)];
    slot = list;
  }
}

}  // namespace

// Stores the element and then enters a species of the same name through tdbssp. The fields are the
// name, a reference text and three numbers.
void tdbsel(std::string& record, i64& pos, Ws w) {
  const std::string item = upper_item(record, pos, kMaxNameItem);
  std::string name = item;
  std::string suffix;
  // A final digit belongs to the species, not to the element: "O2" enters the element O and the
  // species O2 with the formula O2.
  if (!name.empty() && name.back() >= '0' && name.back() <= '9') {
    suffix = name.substr(name.size() - 1);
    name.pop_back();
  }
  // Left pending: the scan is abandoned rather than the phases of this
  // element dropped one by one without the caller knowing.
  if (!element_symbol(name)) {
    st1err(1000, "TDBSEL", "ILLEGAL ELEMENT NAME " + item);
    return;
  }
  if (find_element(name) > 0) {
    refuse(1000, "TDBSEL", "NO ELEMENT REDEFINITION" + name);
    return;
  }
  if (tdbiii.elements >= kTdbMaxElements) {
    st2err(1000, "TDBSEL", "TOO MANY ELEMENTS " + name);
    return;
  }
  const std::string reference = upper_item(record, pos);
  const i64 n = size_of(reference);
  // One word holds the reference length, three hold the numbers and nwss(n) hold the packed text;
  // both releases below must give the same size.
  const i64 rec = tdbitem::take(4 + nwss(n), w);
  if (rec == 0) return;
  w[rec] = n;
  for (i64 k = 1; k <= 3; ++k) {
    const double value = tdbitem::next_real(record, pos);
    if (error_pending()) {
      tdbitem::release(rec, 4 + nwss(n), w);
      return;
    }
    storr(rec + k, w, value);
  }
  storc(n, w.at(rec + tdbelement::kReference), reference);
  // The count goes up only now, after the last number was read, so an unreadable record leaves no
  // half-filled element behind.
  const i64 e = ++tdbiii.elements;
  tdbnm1[e] = fixed_width(name, 2);
  tdbpk1.element(e) = rec;
  // The element is also a species whose formula is its name (with the digit
  // when the name had one).
  const std::string species = std::string(trim_blanks(name)) + suffix;
  // This imitates a SPECIES record with two items, name and formula. The element must already be
  // in the table here, because tdbssp looks up the elements of the formula.
  std::string rewritten = species + " " + species + " ";
  i64 p = 0;
  tdbssp(rewritten, p, w);
}

// Keeps the formula as text and beside it a counted list of the element numbers it contains. The
// amounts read from the formula are not put in the list; they remain in the text alone.
void tdbssp(std::string& record, i64& pos, Ws w) {
  const std::string name = upper_item(record, pos);
  const i64 l = compare_length(name);
  if (find_species(name) > 0) {
    refuse(1000, "TDBSSP", "NO SPECIE REDEFINITION " + fixed_width(name, static_cast<std::size_t>(l)));
    return;
  }
  if (tdbiii.species >= kTdbMaxSpecies) {
    st2err(1000, "TDBSSP", "TOO MANY SPECIES " + name);
    return;
  }
  const std::string formula = upper_item(record, pos);
  const i64 n = size_of(formula);
  const i64 rec = tdbitem::take(2 + nwss(n), w);
  if (rec == 0) return;
  w[rec + tdbspecies::kFormulaLength] = n;
  storc(n, w.at(rec + tdbspecies::kFormula), formula);

  std::vector<std::string> names;
  std::vector<double> factors;
  // The formula is taken apart before the list is taken, since its number of elements decides the
  // list's size.
  if (!tdbitem::formula_elements(formula, kMaxFormulaElements, names, factors)) {
    tdbitem::release(rec, 2 + nwss(n), w);
    return;
  }
  const i64 m = static_cast<i64>(names.size());
  const i64 list = tdbitem::take(m + 1, w);
  if (list == 0) {
    tdbitem::release(rec, 2 + nwss(n), w);
    return;
  }
  w[list] = m;
  bool unknown = false;
  // The loop does not stop at the first unknown element, so one pass reports each of them. The
  // entry of 0 or less written for such an element is discarded with the list below.
  for (i64 k = 1; k <= m; ++k) {
    const std::string& element = names[static_cast<std::size_t>(k - 1)];
    const i64 e = find_element(element);
    if (e <= 0) {
      st1err(1000, "TDBSSP", "NO SUCH ELEMENT " + fixed_width(element, 2));
      unknown = true;
    }
    w[list + k] = e;
  }
  // Both records go back before the error is cleared; the species is dropped and the scan can
  // continue.
  if (unknown || error_pending()) {
    tdbitem::release(list, m + 1, w);
    tdbitem::release(rec, 2 + nwss(n), w);
    reserr();
    return;
  }
  w[rec] = list;
  const i64 j = ++tdbiii.species;
  tdbnm2[j] = fixed_width(name, kTdbNameWidth);
  tdbpk1.species(j) = rec;
}

// Reads the name, type, number of sublattices, site numbers and an optional option text. The
// constituent lists are filled later by tdbsds and tdbads, which find the phase by its name.
void tdbsph(std::string& record, i64& pos, Ws w) {
  const std::string full = tdbitem::next(record, pos, 1, ";", record.size() + 1);
  if (size_of(full) > kMaxNameItem) {
    refuse(1508, "TDBSPH", "PHASE NAME TOO LONG IN LINE -" + std::string(trim_blanks(record)));
    return;
  }
  const std::string name = to_upper(full);
  if (find_phase(name) > 0) {
    refuse(1000, "TDBSPH", " NO PHASE REDEFINITION " + name);
    return;
  }
  if (tdbiii.phases >= kTdbMaxPhases) {
    st2err(1000, "TDBSPH", "TOO MANY PHASES " + name);
    return;
  }
  const std::string type = tdbitem::next(record, pos);
  const i64 sublattices = tdbitem::next_int(record, pos);
  if (error_pending()) return;
  // The count is checked before it sets the record size and the number of site values to read.
  if (sublattices < 1 || sublattices > kMaxSublattices) {
    st2err(1000, "TDBSPH", "WRONG NUMBER OF SUBLATTICES " + name);
    return;
  }
  // Two words per sublattice, for its sites and its constituent list, and four for the phase
  // itself: a phase with 2 sublattices takes 8 words.
  const i64 size = 2 * sublattices + 4;
  const i64 rec = tdbitem::take(size, w);
  if (rec == 0) return;
  storc(8, w.at(rec), fixed_width(type, 8));
  w[rec + tdbphase::kSublattices] = sublattices;
  for (i64 s = 1; s <= sublattices; ++s) {
    const double sites = tdbitem::next_real(record, pos);
    if (error_pending()) {
      tdbitem::release(rec, size, w);
      return;
    }
    storr(rec + tdbphase::sites_word(s), w, sites);
  }
  const std::string option = tdbitem::next(record, pos, 5, " ", record.size() + 1);
  if (lens(option) > 0) {
    // The option text gets a record of its own, so a failure here has to give back the phase
    // record as well.
    const i64 text =
        tdbitem::store_text(option, 1, tdbphase::kOptionTextLength, tdbphase::kOptionTextChars, w);
    if (text == 0) {
      tdbitem::release(rec, size, w);
      return;
    }
    w[rec + tdbphase::kOptionText] = text;
  }
  const i64 k = ++tdbiii.phases;
  tdbnm3[k] = fixed_width(name, kTdbNameWidth);
  tdbpk1.phase(k) = rec;
}

// A new list replaces the one the sublattice had.
void tdbsds(std::string& record, i64& pos, Ws w) { constituents(record, pos, w, false); }

// New constituents are appended to the list the sublattice already has.
void tdbads(std::string& record, i64& pos, Ws w) { constituents(record, pos, w, true); }

bool tdb_store_file_definition(char code, std::string file, Ws w) {
  // What follows the "*" is dropped: the result is the part before it plus the trimmed name of the
  // database file.
  const std::size_t star = file.find('*');
  if (star != std::string::npos) {
    file = file.substr(0, star) + std::string(trim_blanks(tdb001.file));
  }
  // The blank added at the end is counted in n and stored with the path.
  const std::string path = find_dependent_file(file) + " ";
  const i64 n = size_of(path);
  const i64 rec = tdbitem::take(3 + nwss(n), w);
  if (rec == 0) return false;
  storc(1, w.at(rec + tdbfile::kCode), std::string_view(&code, 1));
  w[rec + tdbfile::kPathLength] = n;
  storc(n, w.at(rec + tdbfile::kPath), path);
  tdblnk(tdbh::kFileTypeHead, rec, 0, w);
  w[tdbh::kFileTypeCount] += 1;
  return true;
}

bool tdb_has_file_definition(char code, Ws w) {
  for (const i64 rec : chain_at_most(w, w[tdbh::kFileTypeHead], kMaxChainSteps)) {
    if (loadc(1, w.at(rec + tdbfile::kCode))[0] == code) return true;
  }
  return false;
}

// The kind word decides what is kept: a file path, the raw text of an action, or a random-file
// text. Another kind stores nothing, but its code is still entered at the end. When a store fails,
// the code is not entered.
void tdbstd(std::string& record, i64& pos, Ws w) {
  const std::string item = tdbitem::next(record, pos);
  const char code = item.empty() ? ' ' : item[0];
  // The item ends just before pos; the text after its first character (the
  // type code) starts with the blank before the kind word.
  const i64 after_code = std::clamp<i64>(pos - size_of(item), 0, size_of(record));
  const std::string kind = upper_item(record, pos);
  // Tested before anything is stored, so a full code table leaves no record whose code is not
  // listed.
  if (clars.count >= kTdbMaxTypeCodes) {
    st2err(1000, "TDBSTD", "TOO MANY TYPE DEFINITIONS");
    return;
  }
  if (kind == "SEQ" || kind == "USE") {
    // From here on USE is handled exactly as SEQ.
    if (kind == "USE") unit_write_line(output_unit(), "CHANGE USE TO SEQ");
    if (!tdb_store_file_definition(code, tdbitem::next(record, pos), w)) return;
  } else if (kind == "REZ" || kind == "GES" || kind == "TDB" || kind == "ROVA3" ||
             kind.starts_with("IF") || kind.starts_with("AFTER")) {
    // The text after the type code, from the blank before the kind word.
    const std::string text(trim_blanks(std::string_view(record).substr(static_cast<std::size_t>(after_code))));
    const i64 n = size_of(text);
    const i64 rec = tdbitem::take(3 + nwss(n), w);
    if (rec == 0) return;
    storc(1, w.at(rec + tdbaction::kCode), std::string_view(&code, 1));
    w[rec + tdbaction::kLength] = n;
    storc(n, w.at(rec + tdbaction::kText), text);
    tdblnk(tdbh::kActionHead, rec, 0, w);
    w[tdbh::kActionCount] += 1;
  } else if (kind.size() == 4 && kind.starts_with("RND")) {
    const std::size_t rnd = to_upper(record).find("RND");
    if (rnd != std::string::npos) {
      // Three blanks replace the three letters, so positions in the record hold. The fourth
      // character of the kind word stays and comes first in the stored text after the blanks.
      record.replace(rnd, 3, "   ");
      tdbsdi(record, static_cast<i64>(rnd) + 1, 2, 0, tdbtext::kLength, tdbtext::kText,
             tdbh::kRandomFileHead, tdbh::kRandomFileCount, w);
      if (error_pending()) return;
    }
  }
  clars.code[static_cast<std::size_t>(clars.count)] = code;
  clars.count += 1;
}

i64 tdbsdi(std::string_view record, i64 pos, i64 extra, i64 link_offset, i64 length_offset,
           i64 text_offset, i64 head, i64 count, Ws w) {
  const i64 last = lens(record);
  std::string text;
  // With pos at or past the last non-blank character the text is just the one blank. For "AB CD"
  // and pos 2 it is " CD" with a blank added, 4 characters.
  if (pos < last) text = std::string(record.substr(static_cast<std::size_t>(std::max<i64>(pos, 0)), static_cast<std::size_t>(last - std::max<i64>(pos, 0))));
  text += ' ';
  const i64 rec = tdbitem::store_text(text, extra, length_offset, text_offset, w);
  if (rec == 0) return 0;
  tdblnk(head, rec, link_offset, w);
  w[count] += 1;
  return rec;
}

void tdblnk(i64 head, i64 location, i64 link_offset, Ws w) {
  // Following the holder of the link instead of the record makes an empty chain no special case.
  // If the head holds 10 and record 10 ends the chain, holder stops at the link word of 10, which
  // then receives the new location.
  i64 holder = head;  // the word that holds the link to follow
  for (i64 step = 0; step < kMaxChainSteps && w[holder] > 0; ++step) {
    holder = w[holder] + link_offset;
  }
  w[holder] = location;
  w[location + link_offset] = -1;
}

// Links are in word 0 of the records here. The loop also stops at -1, so the two kinds of chain
// differ only in the end mark written.
void tdb_append_to_zero_chain(i64 head, i64 location, Ws w) {
  i64 holder = head;
  for (i64 step = 0; step < kMaxChainSteps && w[holder] > 0; ++step) holder = w[holder];
  w[holder] = location;
  w[location] = 0;
}

}  // namespace vn
