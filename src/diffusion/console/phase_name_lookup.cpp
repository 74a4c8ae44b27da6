/*
 * Asks for a phase, turns the typed name into a phase index and settles the composition set. The
 * set comes from a "#" suffix if there is one, otherwise from the phase's set count, with a second
 * question when that count is above one. The pending error is tested after each step, so callers
 * must test it before they use the results.
 */
#include "diffusion/console/phase_name_lookup.hpp"

#include "rez/data/data.hpp"
#include "support/support.hpp"

namespace vn {

void dgtphn(std::string& line, i64& pos, std::string_view default_phase, i64& phase, i64& set,
            std::string& answer, Ws rez) {
  std::fill(answer.begin(), answer.end(), ' ');
  const std::string_view def = trim_blanks(default_phase);
  if (!def.empty() && def.find_first_not_of(' ') != std::string_view::npos) {
    gparcd("PHASE NAME: ", line, pos, 1, answer, def, filhlp);
  } else {
    gparc("PHASE NAME: ", line, pos, 1, answer, " ", filhlp);
  }
  if (error_pending()) return;
  const std::size_t hash = answer.find('#');
  if (hash != std::string::npos) {
    set = 1;
    // `hash` counts from 0 and `at` from 1, so + 2 gives the character after "#": in "FCC#2" hash
    // is 3 and at is 5, the "2".
    i64 at = static_cast<i64>(hash) + 2;
    getint(answer, at, set);
    if (error_pending()) return;
    std::fill(answer.begin() + static_cast<std::ptrdiff_t>(hash), answer.end(), ' ');
    answer = fixed_width(to_upper(answer), answer.size());
    dgspha(trim_blanks(answer), phase, rez);
    return;
  }
  answer = fixed_width(to_upper(answer), answer.size());
  dgspha(trim_blanks(answer), phase, rez);
  if (error_pending()) return;
  const i64 sets = nocs(phase, rez);
  if (error_pending()) return;
  if (sets <= 1) {
    set = 1;
    return;
  }
  gparid("COMPOSITION SET ", line, pos, set, 1, filhlp);
  if (error_pending()) return;
  if (set > sets) st2err(1234, "LP3SPP", "NO SUCH COMPOSITION SET");
}

}  // namespace vn
