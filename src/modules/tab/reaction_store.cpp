// The stored reaction of the TAB module: reading and balancing its text,
// fetching its species, the reaction record in the TAB workspace, finding
// a species by composition and writing the reaction back as text.
#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "database/get_data.hpp"
#include "modules/tab/reactions.hpp"
#include "modules/tab/tab.hpp"
#include "rez/data/elements.hpp"
#include "rez/data/index_tables.hpp"
#include "rez/data/iterators.hpp"
#include "rez/data/outside_services.hpp"
#include "rez/data/phase_queries.hpp"
#include "rez/data/phases.hpp"
#include "rez/data/rez_workspace.hpp"
#include "rez/data/species.hpp"
#include "rez/data/species_formulae.hpp"
#include "rez/data/tp_function_entry.hpp"
#include "support/error_state.hpp"
#include "support/expressions.hpp"
#include "support/help.hpp"
#include "support/line_editor.hpp"
#include "support/questions.hpp"
#include "support/sorting.hpp"
#include "support/text.hpp"
#include "support/text_output.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "rez/data/setter_entries.hpp"

namespace vn {

namespace {

// Turns a typed reaction into a compact record in the TAB workspace and back into text. reacnw()
// drives the input: it parses until the text is accepted or given up, sorts by factor, has the
// database fetch the species and lets rcstor() write the record. That record holds REZ record
// addresses, not names, so it is valid only while the REZ data it points into stay in place. One
// word of the TAB workspace, kTabReactionWord, points to it, with 0 for no reaction.
// stored_reaction() turns the addresses into indices, which rclist() uses for printing.
constexpr std::size_t kReactionTextWidth = 1500;
constexpr i64 kRightMargin = 78;
constexpr std::size_t kSuffixWidth = 20;

// In mode 1 names are folded to upper case; in any other mode they stay as typed. Reaction text,
// element names and species names all pass through here, so that they agree with each other.
std::string case_mode(std::string_view text) {
  return gs5elb.mode == 1 ? to_upper(text) : std::string(text);
}

// Sorts the reaction by increasing factor; the element blocks follow.
void sort_reaction(Reaction& r) {
  const i64 n = static_cast<i64>(r.factors.size());
  std::vector<i64> perm(static_cast<std::size_t>(n));
  // The sort works on a copy, because r.factors is still read in its old order through the
  // permutation below.
  std::vector<double> factors = r.factors;
  sortrd(factors.data(), n, perm.data());
  std::vector<std::size_t> first(r.element_counts.size() + 1, 0);
  for (std::size_t k = 0; k < r.element_counts.size(); ++k) {
    // Start of each species' block in the flat element lists: counts 1, 1 and 2 give 0, 1, 2, 4,
    // so the third species owns entries 2 and 3.
    first[k + 1] = first[k] + static_cast<std::size_t>(r.element_counts[k]);
  }
  Reaction sorted;
  for (i64 k = 0; k < n; ++k) {
    // The permutation counts from 1, the vectors from 0.
    const std::size_t from = static_cast<std::size_t>(perm[static_cast<std::size_t>(k)] - 1);
    sorted.factors.push_back(r.factors[from]);
    std::string name = r.names[from];
    // The phase is already held in phases, so a name such as H2O<G> is cut to H2O.
    if (const auto cut = name.find('<'); cut != std::string::npos) name.resize(cut);
    sorted.names.push_back(name);
    sorted.phases.push_back(r.phases[from]);
    sorted.element_counts.push_back(r.element_counts[from]);
    for (std::size_t e = first[from]; e < first[from + 1]; ++e) {
      sorted.element_names.push_back(r.element_names[e]);
      sorted.stoichiometries.push_back(r.stoichiometries[e]);
    }
  }
  r = std::move(sorted);
}

// Parses and balances the text; false with the error set.
bool parse_reaction(std::string_view text, Reaction& r) {
  i64 pos = 1;
  i64 n = 0;
  // Emptied on entry, since reacnw() calls this again with the same object after an amended text.
  r = Reaction{};
  gsreac(text, pos, n, r.factors, r.names, r.element_counts, r.element_names, r.stoichiometries,
         r.phases);
  if (error_pending()) return false;
  // The lists are cut to the n species parsed, because sort_reaction() and rcstor() take the
  // number of species from the length of factors.
  r.factors.resize(static_cast<std::size_t>(n));
  r.names.resize(static_cast<std::size_t>(n));
  r.element_counts.resize(static_cast<std::size_t>(n));
  r.phases.resize(static_cast<std::size_t>(n), "");
  const i64 entries = std::accumulate(r.element_counts.begin(), r.element_counts.end(), i64{0});
  if (n > kMaxReactionSpecies || entries > kMaxReactionElements) {
    st2err(1000, "REACNW", "TOO MANY SPECIES OR ELEMENTS IN A REACTION");
    return false;
  }
  r.element_names.resize(static_cast<std::size_t>(entries));
  r.stoichiometries.resize(static_cast<std::size_t>(entries));
  return true;
}

}  // namespace

// Finds a species by its composition, with the suffix to choose between isomers. The order of
// preference is a suffix match, then the only ordinary species of that composition, then an
// element species; otherwise error 1283 is set and species stays 0.
void gsspfs(i64 n, const std::string* elements, const double* stoichiometries,
            std::string_view suffix, i64& species, Ws rez) {
  species = 0;
  std::vector<i64> wanted(static_cast<std::size_t>(n));
  for (i64 k = 0; k < n; ++k) {
    gsela(trim_blanks(elements[k]), wanted[static_cast<std::size_t>(k)], rez);
    if (error_pending()) return;
  }
  std::vector<i64> perm(static_cast<std::size_t>(n));
  // The wanted elements are put in increasing index order and the amounts are rearranged to
  // follow, because the comparison below goes position by position.
  sortin(wanted.data(), n, perm.data());
  std::vector<double> amounts(static_cast<std::size_t>(n));
  for (i64 k = 0; k < n; ++k) {
    amounts[static_cast<std::size_t>(k)] = stoichiometries[perm[static_cast<std::size_t>(k)] - 1];
  }
  const std::string_view want_suffix = trim_blanks(suffix);
  i64 result = 0;
  i64 fallback = 0;
  i64 index = 0;
  for (ffsp(index, rez); index != kMissingInt && !error_pending(); fnsp(index, rez)) {
    i64 m = 0;
    i64 els[kMaxSpeciesElements] = {};
    double fs[kMaxSpeciesElements] = {};
    double atoms = 0, charge = 0;
    gssps(index, m, els, fs, atoms, charge, rez);
    if (error_pending()) return;
    if (m != n) continue;
    bool same = true;
    for (i64 k = 0; k < n && same; ++k) {
      // Amounts must be exactly equal; there is no tolerance for rounded stoichiometries.
      same = els[k] == wanted[static_cast<std::size_t>(k)] && fs[k] == amounts[static_cast<std::size_t>(k)];
    }
    if (!same) continue;
    // An element species is only a fallback when another species of the
    // same composition exists.
    if (gstssp(species_bit::kElementSpecies, index, rez)) {
      fallback = index;
      continue;
    }
    // Holds the index while there is one candidate and -1 from the second on, so that an ambiguous
    // composition is not settled by chance after the loop.
    result = result == 0 ? index : -1;
    std::string name(24, ' ');
    gsspb(name, index, rez);
    const std::string_view given = trim_blanks(name);
    const auto bar = given.find('_');
    if (bar != std::string_view::npos) {
      // The beginning of the suffix is enough: CI finds a name ending in _CIS. An empty suffix
      // fits any name, so the first ordinary species of the composition is then taken.
      if (given.substr(bar + 1).starts_with(want_suffix)) {
        species = index;
        return;
      }
    } else if (want_suffix.empty()) {
      species = index;
      return;
    }
  }
  if (result > 0) {
    species = result;
  } else if (fallback > 0) {
    species = fallback;
  } else {
    st2err(1283, "GSSPFS", "NO SPECIES WITH THIS STOICHIOMETRY");
  }
}

void rcdbdt(const Reaction& r, std::string_view database, Ws rez, Ws db_ws) {
  // The database module fetches species by their names, so each species
  // goes by the name it was typed under (its formula with any isomer
  // suffix); a written-out formula such as H2O1 names no species there.
  std::vector<std::string> names;
  for (const std::string& name : r.names) names.emplace_back(trim_blanks(name));
  tdbgsp(names, std::string(trim_blanks(database)), 0, rez, db_ws);
}

// Builds the record completely before kTabReactionWord is pointed at it; a failure gives the words
// back and leaves that word alone. Freeing an earlier record is left to the caller.
void rcstor(const Reaction& r, Ws tab, Ws rez) {
  const i64 n = static_cast<i64>(r.factors.size());
  i64 record = 0;
  wtake(record, rxw::words(n), tab);
  if (error_pending()) return;
  for (i64 k = 0; k < rxw::words(n); ++k) tab[record + k] = 0;
  tab[record + rxw::kSpeciesCount] = n;
  // Runs through the flat element lists in step with the species and advances by each species'
  // count, so the species must be taken in order.
  std::size_t at = 0;
  for (i64 i = 0; i < n; ++i) {
    const auto s = static_cast<std::size_t>(i);
    const auto count = static_cast<std::size_t>(r.element_counts[s]);
    std::vector<std::string> elements;
    std::vector<i64> element_records;
    for (std::size_t e = at; e < at + count; ++e) {
      const std::string element = case_mode(trim_blanks(r.element_names[e]));
      i64 index = 0, rec = 0;
      ixnamx(fixed_width(element, 2), rezh::kElementTable, index, rec, rez);
      // An element missing from the table is entered as new and then looked up for its record
      // address. If that fails too, the break leaves the error set, which skips the phase and
      // species steps and releases the record below.
      if (error_pending()) {
        reserr();
        i64 species = 0;
        gselnw(element, index, species, rez);
        if (!error_pending()) ixind(index, rezh::kElementTable, rec, rez);
        if (error_pending()) break;
      }
      elements.push_back(element);
      element_records.push_back(rec);
    }
    // Stays 0 when no phase was typed; stored_reaction() passes that on as phase 0, for which the
    // most stable phase is used.
    i64 phase_record = 0;
    if (!error_pending() && !trim_blanks(r.phases[s]).empty()) {
      i64 index = 0;
      ixnam(to_upper(trim_blanks(r.phases[s])), rezh::kPhaseTable, index, phase_record, rez);
    }
    i64 species_record = 0;
    if (!error_pending()) {
      const std::string name = case_mode(trim_blanks(r.names[s]));
      const auto bar = name.find('_');
      // The isomer suffix is what follows the first underscore; without one it is empty.
      const std::string suffix = bar == std::string::npos ? "" : name.substr(bar + 1);
      i64 species = 0;
      gsspfs(static_cast<i64>(count), elements.data(), r.stoichiometries.data() + at,
             fixed_width(suffix, kSuffixWidth), species, rez);
      if (error_pending()) {
        // Not in REZ yet: entered under its name; gsspnw gives its record.
        reserr();
        gsspnw(name, static_cast<i64>(count), element_records.data(), r.stoichiometries.data() + at,
               species_record, rez);
      } else {
        ixind(species, rezh::kSpeciesTable, species_record, rez);
      }
    }
    if (error_pending()) {
      wrels(record, rxw::words(n), tab);
      return;
    }
    tab[record + rxw::phase(i)] = phase_record;
    tab[record + rxw::species(i)] = species_record;
    storr(record + rxw::factor(n, i), tab, r.factors[s]);
    at += count;
  }
  tab[kTabReactionWord] = record;
}

// The size is worked out from the count inside the record, so that count must stay intact until
// the words are released. The pointer word is then set to 0, which makes a second call do nothing.
void release_reaction(Ws tab) {
  const i64 record = tab[kTabReactionWord];
  if (record == 0) return;
  wrels(record, rxw::words(tab[record + rxw::kSpeciesCount]), tab);
  tab[kTabReactionWord] = 0;
}

std::vector<ReactionSpecies> stored_reaction(Ws tab, Ws rez) {
  std::vector<ReactionSpecies> list;
  const i64 record = tab[kTabReactionWord];
  if (record == 0) return list;
  const i64 n = tab[record + rxw::kSpeciesCount];
  for (i64 i = 0; i < n; ++i) {
    ReactionSpecies s;
    const i64 phase_record = tab[record + rxw::phase(i)];
    const i64 species_record = tab[record + rxw::species(i)];
    s.phase = phase_record == 0 ? 0 : rez[phase_record + phw::kIndex];
    s.species = rez[species_record + speciesw::kIndex];
    s.factor = loadr(record + rxw::factor(n, i), tab);
    list.push_back(s);
  }
  return list;
}

// Writes at pos and advances it. Factors -2, -1 and 2 for H2, O2 and H2O give " 2H2+O2=2H2O": a
// factor of 1 is left out, and the sign shows only in the side on which the species stands.
void rclist(std::string& line, i64& pos, Ws tab, Ws rez) {
  bool seen_negative = false;
  bool seen_positive = false;
  for (const ReactionSpecies& s : stored_reaction(tab, rez)) {
    std::string piece;
    // The first negative factor opens the left side and the first other one writes the equals
    // sign; this works because the record is sorted by factor.
    if (s.factor < 0 && !seen_negative) {
      piece = " ";
      seen_negative = true;
    } else if (s.factor >= 0 && !seen_positive) {
      piece = "=";
      seen_positive = true;
    } else {
      piece = "+";
    }
    cons(line, pos, piece);
    if (std::abs(s.factor) != 1.0) {
      std::string number(40, ' ');
      i64 at = 1;
      wrinum(number, at, 8, 0, std::abs(s.factor));
      std::string text(trim_blanks(number));
      // 0.5 is written as .5.
      if (text.starts_with("0.")) text.erase(0, 1);
      cons(line, pos, text);
    }
    std::string name(24, ' ');
    gsspb(name, s.species, rez);
    cons(line, pos, trim_blanks(name));
    if (s.phase != 0) {
      std::string phase(24, ' ');
      gsphb(phase, s.phase, rez);
      // With a blank after the name, only the whole words GAS and LIQUID at the start give G and
      // L; all other phases are shown as C.
      phase += ' ';
      const char letter = phase.starts_with("GAS ") ? 'G' : phase.starts_with("LIQUID ") ? 'L' : 'C';
      cons(line, pos, std::string("<") + letter + ">");
    }
  }
}

// The stored reaction is replaced only after the new one has been parsed, fetched and stored, so
// giving up at a question keeps the old one.
void reacnw(std::string& line, i64& pos, Ws tab, Ws rez, Ws db_ws) {
  std::string text(kReactionTextWidth, ' ');
  gzrlin("Reaction: ", line, pos, text, nohelp);
  if (error_pending()) return;
  Reaction r;
  for (;;) {
    const std::string given = case_mode(text);
    if (parse_reaction(given, r)) break;
    i64 code = 0;
    sg1err(code);
    std::string answer(24, ' ');
    // The failed parse is still set; the question needs a clear state.
    // It has been reported: the command loop must not report it again.
    const Fel1Block kept1 = fel1;
    const Fel2Block kept2 = fel2;
    const Fel3Block kept3 = fel3;
    reserr();
    gparcd("Do you want to amend the reaction ", line, pos, 1, answer, "Y", nohelp);
    if (error_pending() || !to_upper(trim_blanks(answer)).starts_with('Y')) {
      fel1 = kept1;
      fel2 = kept2;
      fel3 = kept3;
      return;
    }
    wrice(output_unit(), kRightMargin, trim_blanks(text));
    std::string edited = fixed_width(trim_blanks(text), 500);
    fooled(edited);
    const std::string_view kept = trim_blanks(edited);
    // The amended text gets a closing semicolon if it has none, before it is parsed again.
    text = fixed_width(std::string(kept) + (kept.find(';') == std::string_view::npos ? ";" : ""),
                       kReactionTextWidth);
  }
  sort_reaction(r);

  std::string db(8, ' ');
  gparc(" ", line, pos, 1, db, trim_blanks(vntab1.database), nohelp);
  if (error_pending()) return;
  db = fixed_width(to_upper(trim_blanks(db)), 8);
  if (trim_blanks(db).empty()) db = vntab1.database;
  rcdbdt(r, db, rez, db_ws);
  if (error_pending()) return;
  i64 flag = 0;
  if (!gssame(flag, rez) && db != vntab1.database) {
    vntab1.database = db;
    if (tab[kTabReactionWord] != 0) unit_write_line(output_unit(), "Previous reactions deleted");
    // Must come before previous is read below: it frees the record and sets the word to 0, so the
    // same words are not released again at the end.
    release_reaction(tab);
  }
  // Address and size are noted now because rcstor() overwrites the pointer word.
  const i64 previous = tab[kTabReactionWord];
  const i64 previous_n = previous == 0 ? 0 : tab[previous + rxw::kSpeciesCount];
  rcstor(r, tab, rez);
  if (error_pending()) {
    tab[kTabReactionWord] = previous;
    return;
  }
  if (previous != 0) wrels(previous, rxw::words(previous_n), tab);
}

}  // namespace vn
