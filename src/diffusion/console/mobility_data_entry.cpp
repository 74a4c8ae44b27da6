/*
 * Enters mobility parameters typed for a phase and a diffusing species, and looks up the reference
 * species of a phase. dmpinp translates the typed name into an ordinary parameter of a
 * pseudo-phase, whose name joins phase and species, makes that pseudo-phase if it does not exist,
 * and passes the rewritten text on to gssapm. ddildf reads the other way, from the mobility record
 * of a phase to one species per sublattice. Both report failures through the pending error state,
 * which has to be cleared wherever a failed look-up is an expected outcome.
 */
#include "diffusion/console/mobility_data_entry.hpp"

#include <vector>

#include "database/diffusion_records.hpp"
#include "database/mobility_parameters.hpp"
#include "database/database.hpp"
#include "diffusion/data/data.hpp"
#include "rez/console/parameter_commands.hpp"
#include "rez/data/data.hpp"
#include "support/counted_array.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

constexpr i64 kNameWidth = 24;

// The phase mobility record of a real phase, 0 when it has none.
i64 mobility_record_of(i64 phase, Ws rez) {
  // A phase whose name cannot be had counts as one without a record, so the error is cleared and
  // the caller sees 0.
  const std::string name = rez_phase_name(phase, rez);
  if (error_pending()) {
    reserr();
    return 0;
  }
  return find_mobility_record(name, rez);
}

bool ordered_part(std::string_view identifier) {
  return identifier == "OQ" || identifier == "OF";
}

}  // namespace

// The order is parse, check, build the text, make the pseudo-phase, enter the parameter. Refusals
// by the checks up to the length test therefore come before any pseudo-phase is made.
void dmpinp(std::string& line, i64& pos, i64& mode, Ws rez, Ws, i64) {
  // The name starts at the first non-blank after the position.
  i64 at = std::max<i64>(pos, 0) + 1;
  while (at <= static_cast<i64>(line.size()) && line[static_cast<std::size_t>(at - 1)] == ' ') {
    ++at;
  }
  // gsdpn moves `at` past the name, so its start is kept for the change of separator near the end.
  const i64 name_start = at;
  ParameterName p;
  gsdpn(line, at, p.identifier, p.phase, p.n, p.names, p.m, p.sublattices, p.interacting,
        p.degree);
  if (error_pending()) return;
  const std::string identifier = to_upper(trim_blanks(p.identifier));
  const std::string typed(trim_blanks(p.phase));
  // Either separator is accepted whatever the identifier; the one used in the pseudo-phase name is
  // chosen later from the identifier.
  std::size_t separator = typed.find('&');
  if (separator == std::string::npos) separator = typed.find('@');
  if (!identifier.empty() && identifier[0] == 'G') {
    st2err(1000, "DMPINP", "ILLEGAL IDENTIFIER");
    return;
  }
  if (separator == std::string::npos) {
    st2err(1000, "DMPINP",
           concat({"USE ", identifier.substr(0, 2), "(PHASE&SPECIE, ...) SYNTAX"}));
    return;
  }
  const bool ordered = ordered_part(identifier.substr(0, 2));
  i64 phase = 0;
  dgspha(typed.substr(0, separator), phase, rez);
  if (error_pending()) return;
  const std::string phase_name = rez_phase_name(phase, rez);
  std::string species_text = to_upper(typed.substr(separator + 1));
  i64 number = 0;
  // A number after # is split off before the species is looked up: C#2 gives number 2 and species
  // C. A # with nothing behind it is refused.
  if (const std::size_t hash = species_text.find('#'); hash != std::string::npos) {
    const std::string digits = species_text.substr(hash + 1);
    i64 q = 1;
    getint(digits, q, number);
    if (error_pending() || digits.empty()) {
      reserr();
      st2err(1000, "DMPINP", concat({"NO SUCH DIFFUSING SPECIE, ", species_text}));
      return;
    }
    species_text.resize(hash);
  }
  i64 species = 0;
  gsspa(species_text, species, rez);
  if (error_pending()) {
    reserr();
    st2err(1000, "DMPINP", concat({"NO SUCH DIFFUSING SPECIE, ", typed}));
    return;
  }
  if (!dphqsp(phase, 1, species, rez)) {
    reserr();
    st2err(1000, "DMPINP", "NO SUCH SPECIE MOBILITY");
    return;
  }
  const std::string species_name = rez_species_name(species, rez);
  // Built from the stored names, not the typed ones, so that different spellings lead to the same
  // pseudo-phase. Phase FCC, species C and number 2 give FCC&C#2, or FCC@C for an ordered part,
  // which drops the number.
  std::string pseudo = concat({phase_name, ordered ? "@" : "&", species_name});
  if (!ordered && number > 0) pseudo = concat({pseudo, "#", std::to_string(number)});
  // The rest of the line after the name is the function or the amendment.
  const std::string rest =
      at <= static_cast<i64>(line.size()) ? line.substr(static_cast<std::size_t>(at - 1)) : "";
  std::string text(std::max<std::size_t>(line.size(), 500), ' ');
  i64 tpos = 1;
  gscpn(text, tpos, identifier, pseudo, p.n, p.names.data(), p.m, p.sublattices.data(),
        p.interacting.data(), p.degree);
  if (error_pending()) return;
  // tpos is the one-based position after the written name: at 13, twelve characters are used and
  // the rest goes in from index 12.
  const std::size_t used = static_cast<std::size_t>(tpos - 1);
  if (used + rest.size() > text.size()) {
    st2err(1000, "DMPINP", "PARAMETER TEXT TOO LONG");
    return;
  }
  text.replace(used, rest.size(), rest);
  // The pseudo-phase is made once the parameter is known to fit.
  std::string kind = identifier;
  i64 exists = 0;
  gspha(pseudo, exists, rez);
  // A failed look-up only means that the pseudo-phase is not there yet; its error must be cleared,
  // or the checks after the creation would take it for a new one.
  if (error_pending() || exists <= 0) {
    reserr();
    std::string mother = phase_name;
    std::string diffusing = number > 0 ? concat({species_name, "#", std::to_string(number)})
                                       : species_name;
    tdbppm(line, kind, mother, diffusing, rez, Ws());
    if (error_pending()) return;
    tdbmup(rez);
    if (error_pending()) return;
  }
  if (ordered) {
    // The caller's line is changed as well: the first & from the start of the name becomes @. One
    // character replaces another, so positions in the line stay valid.
    const std::size_t amp = line.find('&', static_cast<std::size_t>(name_start - 1));
    if (amp != std::string::npos) line[amp] = '@';
  }
  // mode belongs to the caller, who sees the added 10; gssapm works on a copy.
  mode += 10;
  i64 handed = mode;
  i64 hpos = 0;
  gssapm(text, hpos, handed, std::string(8, ' '), rez);
  // The whole line counts as read, even if gssapm reported an error.
  pos = static_cast<i64>(line.size()) + 1;
}

// False means that the phase has no mobility record or a type not handled here. True does not rule
// out an error: a missing constituent also returns true, so callers must check the pending error
// too. `references` needs room for one entry per sublattice, and entries not reached keep their
// old values.
bool ddildf(i64 phase, i64* references, Ws rez) {
  const i64 rec = mobility_record_of(phase, rez);
  if (rec == 0) {
    st2err(1001, "DDILDF", "NO SUCH PHASE");
    return false;
  }
  const i64 type = rez[rec + mobrec::kType];
  const i64 list = rez[rec + mobrec::kSolvent];
  const CountedInts solvents(rez, list + sizedlist::kCount);
  if (type == mobtype::kSimplistic) {
    if (list > 0 && solvents.count() > 0) references[0] = solvents[1];
    return true;
  }
  if (type != mobtype::kDilute && type != mobtype::kSimple) return false;
  PhaseConstitution c;
  if (!phase_constitution(phase, c, rez)) return true;
  // The count may be read only when there is a list; with none, each sublattice gets reference 0.
  const i64 entries = list > 0 ? solvents.count() : 0;
  // k is where the species of the current sublattice start in the flat list. With counts 2 and 1,
  // sublattice 1 covers indices 0 and 1, and sublattice 2 starts at index 2.
  i64 k = 0;
  for (i64 s = 1; s <= c.sublattices; ++s) {
    const i64 reference = s <= entries ? solvents[s] : 0;
    bool found = false;
    for (i64 q = 0; q < c.counts[static_cast<std::size_t>(s - 1)]; ++q) {
      if (c.species[static_cast<std::size_t>(k + q)] == reference) found = true;
    }
    k += c.counts[static_cast<std::size_t>(s - 1)];
    // The references of the sublattices before this one have already been written.
    if (!found) {
      st2err(1000, "DDILDF", "NO SUCH CONSTITUENT");
      return true;
    }
    references[s - 1] = reference;
  }
  return true;
}

}  // namespace vn
