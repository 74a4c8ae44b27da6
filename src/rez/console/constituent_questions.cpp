/*
 * Reads constituent names from a command line and finds them in a phase's sublattices.
 * ask_constituent_name stops in front of a colon, take_colon steps over it, and the next question
 * reads on from there. The name then becomes a species record, which the look-ups compare with the
 * species word of each constituent; 0 means not found.
 */
#include "rez/console/constituent_questions.hpp"

#include "rez/data/data.hpp"
#include "support/error_state.hpp"
#include "support/help.hpp"
#include "support/questions.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"

namespace vn {

bool ask_constituent_name(std::string_view prompt, std::string& line, i64& pos,
                          std::string& name, std::string_view def) {
  std::string answer(40, ' ');
  const i64 before = pos;
  gparcd(prompt, line, pos, 1, answer, def, nohelp);
  if (error_pending()) return false;
  name = to_upper(trim_blanks(answer));
  const std::size_t colon = name.find(':');
  if (colon == std::string::npos) return true;
  name.resize(colon);
  // The item ended at pos; its ":" lies between the item's start and pos.
  const std::size_t from = before >= 0 && before < pos ? static_cast<std::size_t>(before) : 0;
  const std::size_t at = line.find(':', from);
  // pos moves backwards only: a ":" at or beyond pos was not part of this answer, so pos then
  // stays where the question left it.
  if (at != std::string::npos && static_cast<i64>(at) < pos) pos = static_cast<i64>(at);
  return true;
}

bool take_colon(const std::string& line, i64& pos) {
  if (pos < 0 || pos >= static_cast<i64>(line.size())) return false;
  if (line[static_cast<std::size_t>(pos)] != ':') return false;
  ++pos;
  return true;
}

i64 species_record_named(std::string_view name, Ws w) {
  if (name.empty()) return 0;
  i64 index = 0;
  gsspa(name, index, w);
  i64 rec = 0;
  if (!error_pending()) ixind(index, rezh::kSpeciesTable, rec, w);
  // A failure in either look-up is cleared and becomes 0, so an unknown name does not stop the
  // dialogue.
  if (error_pending()) {
    reserr();
    return 0;
  }
  return rec;
}

i64 constituent_in(i64 lokph, i64 s, i64 sp, Ws w) {
  if (s < 1 || s > phase_sublattices(lokph, w)) return 0;
  for (const i64 c : chain(w, sublattice_first(lokph, s, w))) {
    if (w[c + conw::kSpecies] == sp) return c;
  }
  return 0;
}

i64 sublattice_holding(i64 lokph, i64 sp, Ws w) {
  const i64 n = phase_sublattices(lokph, w);
  for (i64 s = 1; s <= n; ++s) {
    if (constituent_in(lokph, s, sp, w) > 0) return s;
  }
  return 0;
}

}  // namespace vn
