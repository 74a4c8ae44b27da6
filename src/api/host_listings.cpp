/*
 * Fills a graphical host's lists and dialogs from two sources: the open database's tables with
 * their workspace, and the REZ workspace of the retrieved system. Queries that depend on the
 * current selection first run the database's own phase listing, because the phase pointers and
 * species marks they read afterwards are only then current; the others read the tables as they
 * stand. A phase's record leads to its site ratios and to one constituent list per sublattice,
 * which the phase queries walk. Errors raised on the way stay pending and are turned into the
 * return code by host::result().
 */
#include "api/host_listings.hpp"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "api/host_conventions.hpp"
#include "database/database.hpp"
#include "rez/data/data.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

constexpr std::size_t kLine = 80;
constexpr std::size_t kShortName = 8;
constexpr std::size_t kFormulaWidth = 40;
constexpr std::size_t kPossibleWidth = 32;
constexpr std::size_t kMessageWidth = 72;

Ws work() { return tdbwrk.ws(); }
const i64* species_marks() { return tdbpk2.species_marks.data(); }
// Zero means the phase has no record. A negative value still locates one through its absolute
// value, so callers choose by sign: some accept any non-zero pointer, others only positive ones.
i64 pointer(i64 k) { return tdbpk1.phase(k); }

// Possible in the current selection: every sublattice has a selected
// constituent.
bool possible(i64 k) {
  // The test can leave an error pending, so callers check error_pending() before they use the
  // answer.
  const i64 rec = pointer(k);
  return rec != 0 && tdbphf(std::abs(rec), species_marks(), work());
}

std::string_view before_colon(std::string_view name) {
  const std::string_view g = host::given(name);
  // Without a colon find gives npos and substr keeps the whole name, so plain names need no
  // separate case.
  return g.substr(0, g.find(':'));
}

// Species name up to its first blank.
std::string_view species_name(i64 species) {
  const std::string_view name = tdbnm2[species];
  return name.substr(0, name.find(' '));
}

// The database's phases brought up to date for the current selection by
// its own listing (written on the output unit).
i64 list_system_phases() {
  const std::string current = host::current_database(kLine);
  if (error_pending()) return host::result();
  host::to_database("LIST_SYSTEM_PHASE,,,,,,,, !;", current.substr(0, kShortName), false, kLine);
  return host::result();
}

// Sublattice data of a database phase record.
i64 sublattices_of(i64 record) { return work()[record + tdbphase::kSublattices]; }
double ratio_of(i64 record, i64 s) { return loadr(record + tdbphase::sites_word(s), work()); }
// Zero means the sublattice has no list. Otherwise the word at the returned position holds the
// number of constituents and the entries follow it.
i64 list_of(i64 record, i64 s) { return std::abs(work()[record + tdbphase::list_word(s)]); }

// The database phase whose name up to its first ":" equals the text's.
i64 phase_by_stem(std::string_view phase) {
  const std::string_view text = before_colon(phase);
  for (i64 k = 1; k <= tdbiii.phases; ++k) {
    // The first phase with an equal stem wins, and abbreviations do not match. Both sides are cut,
    // so "LIQUID:L" and "LIQUID" find the same phase.
    if (pointer(k) != 0 && before_colon(tdbnm3[k]) == text) return k;
  }
  return 0;
}

// Walks the constituents of every sublattice of a record: f(sublattice,
// list entry).
template <class F>
void each_constituent(i64 record, F f) {
  const i64 n = sublattices_of(record);
  for (i64 s = 1; s <= n; ++s) {
    const i64 list = list_of(record, s);
    if (list == 0) continue;
    for (i64 c = 1; c <= work()[list]; ++c) f(s, work()[list + c]);
  }
}

}  // namespace

i64 cflise(TextList names, i64& count) {
  count = tdbiii.elements;
  for (i64 k = 1; k <= count; ++k) host::put_entry(names, k, tdbnm1[k]);
  return 0;
}

i64 cflsps(TextList names, TextList formulas, i64& count) {
  count = tdbiii.species;
  for (i64 k = 1; k <= count; ++k) {
    host::put_entry(names, k, tdbnm2[k]);
    // A species with no record keeps the blank formula, so entry k of both lists still belongs to
    // the same species.
    const i64 rec = std::abs(tdbpk1.species(k));
    std::string formula(kFormulaWidth, ' ');
    if (rec > 0) {
      // The clamp keeps the stored length usable as a string size: 55 is read as 40 and a negative
      // length as 0.
      const i64 n = std::clamp<i64>(work()[rec + tdbspecies::kFormulaLength], 0,
                                    static_cast<i64>(kFormulaWidth));
      std::string text(static_cast<std::size_t>(n), ' ');
      loadc(n, work().at(rec + tdbspecies::kFormula), text);
      formula = fixed_width(text, kFormulaWidth);
    }
    host::put_entry(formulas, k, formula);
  }
  return 0;
}

i64 cflisp(TextList names, i64& count) {
  if (list_system_phases() != 0) return host::result();
  count = 0;
  for (i64 k = 1; k <= tdbiii.phases; ++k) {
    const bool is_possible = possible(k);
    if (error_pending()) return host::result();
    // The count moves only for possible phases, so the list has no gaps and an entry's position is
    // not the database's phase number.
    if (is_possible) host::put_entry(names, ++count, tdbnm3[k]);
  }
  return 0;
}

i64 cfliap(TextList names, i64& count) {
  count = tdbiii.phases;
  for (i64 k = 1; k <= count; ++k) host::put_entry(names, k, tdbnm3[k]);
  return 0;
}

i64 cfips(std::string_view phase, i64& found) {
  found = 0;
  if (list_system_phases() != 0) return host::result();
  const std::string_view text = host::given(phase.substr(0, std::min(phase.size(), kPossibleWidth)));
  for (i64 k = 1; k <= tdbiii.phases; ++k) {
    if (pointer(k) <= 0) continue;
    const bool is_possible = possible(k);
    if (error_pending()) return host::result();
    // An empty text begins every name, so it gives 1 as soon as one phase is possible.
    if (is_possible && std::string_view(tdbnm3[k]).starts_with(text)) found = 1;
  }
  return 0;
}

i64 cfipi(std::string_view phase, i64& found) {
  found = 0;
  if (list_system_phases() != 0) return host::result();
  const std::string_view text = host::given(phase);
  for (i64 k = 1; k <= tdbiii.phases; ++k) {
    if (pointer(k) <= 0) continue;
    // Called only for the error it may leave; whether the phase is possible does not affect the
    // answer.
    possible(k);
    if (error_pending()) return host::result();
    if (host::given(tdbnm3[k]) == text) found = 1;
  }
  return 0;
}

// The ratios array must have room for every sublattice, since its size is not passed in.
i64 cflns(std::string_view phase, i64& sublattices, double* ratios) {
  const std::string_view text = host::given(phase);
  for (i64 k = 1; k <= tdbiii.phases; ++k) {
    const i64 rec = std::abs(pointer(k));
    if (rec == 0 || host::given(tdbnm3[k]) != text) continue;
    sublattices = sublattices_of(rec);
    for (i64 s = 1; s <= sublattices; ++s) ratios[s - 1] = ratio_of(rec, s);
  }
  return 0;
}

i64 cflapl(std::string_view phase, i64& length) {
  length = 0;
  const i64 k = phase_by_stem(phase);
  if (k == 0) return 0;
  each_constituent(std::abs(pointer(k)), [&](i64, i64 entry) {
    // One is added for the ";" that cflaph2 writes after each name: "FE" and "CR" give 3 + 3 = 6.
    // Both functions must keep the same phase lookup, walk and separator, or the host's buffer
    // will not fit the text.
    length += static_cast<i64>(species_name(kspabs(entry)).size()) + 1;
  });
  return 0;
}

i64 cflaph2(std::string_view phase, i64& sublattices, i64* counts, std::string& constituents,
            i64* flags, double* ratios) {
  const i64 k = phase_by_stem(phase);
  // An unknown phase returns 0 with all outputs untouched, so the host cannot tell it from the
  // return code.
  if (k == 0) return 0;
  const i64 rec = std::abs(pointer(k));
  sublattices = sublattices_of(rec);
  for (i64 s = 1; s <= sublattices; ++s) {
    const i64 list = list_of(rec, s);
    counts[s - 1] = list == 0 ? 0 : work()[list];
    ratios[s - 1] = ratio_of(rec, s);
  }
  std::string text;
  i64 n = 0;
  each_constituent(rec, [&](i64, i64 entry) {
    // The flag comes from the sign of the stored entry, while kspabs below gets a copy to find the
    // species number. Flags run on across sublattices, and counts tells where each one starts.
    flags[n++] = entry > 0 ? 1 : 0;
    i64 species = entry;
    text += species_name(kspabs(species));
    text += ';';
  });
  // Not NUL-terminated: the host sized the text with cflapl.
  std::copy_n(text.begin(), std::min(text.size(), constituents.size()), constituents.begin());
  return 0;
}

i64 cflphc(std::string_view phase, i64& sublattices, i64* counts, TextList constituents,
           double* ratios) {
  if (list_system_phases() != 0) return host::result();
  std::string_view text = host::given(phase);
  // Only the part before the colon is compared, so "FCC:FE" becomes "FCC". At least one character
  // is kept when the text starts with a colon.
  text = text.substr(0, std::max<std::size_t>(1, std::min(text.size(), text.find(':'))));
  // An exact match is taken at once; otherwise exactly one abbreviation.
  i64 found = 0;
  i64 matches = 0;
  bool exact = false;
  for (i64 k = 1; k <= tdbiii.phases && !exact; ++k) {
    if (pointer(k) <= 0) continue;
    const bool is_possible = possible(k);
    if (error_pending()) return host::result();
    if (!is_possible || !labbr(text, before_colon(tdbnm3[k]), exact)) continue;
    // The first abbreviation is remembered and later ones only raise the count, while an exact
    // match replaces it and ends the loop.
    if (exact || ++matches == 1) found = k;
  }
  // Abbreviations met before the exact match may have raised the count to 2 or more, and an
  // immediate exact match leaves it at 0; neither may cause a refusal.
  if (exact) matches = 1;
  if (found <= 0 || matches != 1) {
    const std::string message =
        concat({"Phase not existing or abbreviation not unique: ", text}).substr(0, kMessageWidth);
    st1err(2201, "CFLPHC", message);
    sublattices = -1;
    return 2201;
  }
  const i64 rec = pointer(found);
  sublattices = sublattices_of(rec);
  // Names of all sublattices share one running entry number: counts of 2 and 1 put the first
  // sublattice in entries 1 and 2 and the second in entry 3.
  i64 entry = 0;
  for (i64 s = 1; s <= sublattices; ++s) {
    ratios[s - 1] = ratio_of(rec, s);
    i64 count = 0;
    // Each call refills the shared sublar.species, so the names must be copied out before the next
    // sublattice.
    tdbsbf(list_of(rec, s), species_marks(), count, sublar.species.w, 2, work());
    if (error_pending()) return host::result();
    counts[s - 1] = count;
    for (i64 c = 1; c <= count; ++c)
      host::put_entry(constituents, ++entry, species_name(sublar.species[c]));
  }
  return 0;
}

i64 cflapc(std::string_view phase, i64& sublattices, i64* counts, TextList constituents,
           double* ratios) {
  if (list_system_phases() != 0) return host::result();
  const i64 k = ncompf(host::given(phase), tdbnm3.data(), tdbiii.phases, kTdbNameWidth);
  if (k <= 0 || pointer(k) == 0) {
    st2err(1000, "TDBMPE", "NO SUCH PHASE");
    return 1000;
  }
  const i64 rec = std::abs(pointer(k));
  sublattices = sublattices_of(rec);
  i64 entry = 0;
  for (i64 s = 1; s <= sublattices; ++s) {
    ratios[s - 1] = ratio_of(rec, s);
    i64 selected = 0;
    tdbsbf(list_of(rec, s), species_marks(), selected, sublar.species.w, 2, work());
    if (error_pending()) return host::result();
    i64 count = 0;
    const i64 list = list_of(rec, s);
    // The outer loop runs over species, so names come out in the database's species order and not
    // in the order of the constituent list.
    for (i64 species = 1; species <= tdbiii.species; ++species) {
      if (tdbpk2.species(species) <= 0 || list == 0) continue;
      for (i64 c = 1; c <= work()[list]; ++c) {
        i64 word = work()[list + c];
        if (kspabs(word) != species) continue;
        ++count;
        host::put_entry(constituents, ++entry, species_name(species));
      }
    }
    counts[s - 1] = count > 0 ? count : selected;
  }
  return 0;
}

i64 cfidph(i64 phase, std::string& name) {
  std::string text(kTdbNameWidth, ' ');
  gsphb(text, std::abs(phase), host::rez());
  if (error_pending()) return host::result();
  host::put(name, host::given(text), true);
  return 0;
}

i64 cflssp(TextList names, i64& count) {
  count = 0;
  const Ws rez = host::rez();
  i64 phase = 0;
  // Both walks end when the number becomes kMissingInt or an error is pending. On an error, count
  // still tells how many entries were written.
  for (ffph(phase, rez); phase != kMissingInt && !error_pending(); fnph(phase, rez)) {
    std::string name(kTdbNameWidth, ' ');
    gsphb(name, phase, rez);
    if (error_pending()) break;
    i64 set = 0;
    for (ffcs(set, phase, rez); set != kMissingInt && !error_pending(); fncs(set, phase, rez)) {
      std::string entry(host::given(name));
      // A phase with two composition sets gives its bare name and then the name with "#2".
      if (set > 1) entry += concat({"#", std::to_string(set)});
      host::put_entry(names, ++count, entry);
    }
  }
  return host::result();
}

}  // namespace vn
