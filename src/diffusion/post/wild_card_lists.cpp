/*
 * Turns a wild card into explicit lists by walking the phase, composition-set and component
 * iterators until they return kMissingInt; both functions clear their vectors first, so nothing of
 * an earlier call survives.
 */
#include "diffusion/post/wild_card_lists.hpp"

#include <string>

#include "database/database.hpp"
#include "rez/data/iterators.hpp"
#include "support/error_state.hpp"

namespace vn {

namespace {

bool mobility_pseudo_phase(i64 phase, Ws rez) {
  const std::string name = rez_phase_name(phase, rez);
  return name.find('&') != std::string::npos || name.find('@') != std::string::npos;
}

}  // namespace

void fndpha(std::vector<i64>& phases, std::vector<i64>& sets, i64& count, Ws rez) {
  phases.clear();
  sets.clear();
  i64 phase = 0;
  for (ffph(phase, rez); phase != kMissingInt; fnph(phase, rez)) {
    if (mobility_pseudo_phase(phase, rez)) continue;
    i64 set = 0;
    for (ffcs(set, phase, rez); set != kMissingInt; fncs(set, phase, rez)) {
      // The two vectors grow in step, so phases[k] and sets[k] form one pair and count is the size
      // of both.
      phases.push_back(phase);
      sets.push_back(set);
    }
  }
  count = static_cast<i64>(phases.size());
}

void fndcmp(std::vector<i64>& components, i64& count, Ws rez) {
  components.clear();
  for (i64 e = dffc(rez); e != kMissingInt; e = dfnc(e, rez)) components.push_back(e);
  count = static_cast<i64>(components.size());
}

}  // namespace vn
