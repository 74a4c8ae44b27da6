// The phase of a precipitate by its name as the host and the result readers
// give it ("NAME" or "NAME#2"), and whether a precipitate record is of a
// given phase and composition set.
#include <algorithm>

#include "precipitation/core/run_services.hpp"
#include "precipitation/core/precipitation_records.hpp"
#include "rez/data/phase_queries.hpp"
#include "support/text.hpp"

namespace vn {

void get_phas_comp_ind(std::string_view name, i64& phase, i64& set, Ws rez_ws) {
  set = 1;
  const std::size_t hash = name.find('#');
  if (hash != std::string_view::npos) {
    if (hash + 1 < name.size() && name[hash + 1] >= '0' && name[hash + 1] <= '9') {
      set = name[hash + 1] - '0';
    }
    name = name.substr(0, hash);
  }
  name = trim_blanks(name);
  name = name.substr(0, std::min(name.size(), kPhaseWidth));
  // An unknown name leaves an index that no precipitate has.
  phase = -1;
  gspha(name, phase, rez_ws);
}

bool is_correct_phase(i64 precipitate, i64 phase, i64 set, Ws w) {
  if (precipitate <= 0) return false;
  const PrecipitateView p(w, precipitate);
  return p[pprec::kPhase] == phase && p[pprec::kSet] == set;
}

bool is_named_phase(i64 precipitate, i64 phase, i64 set, SetNamed by, Ws w) {
  if (by == SetNamed::kHeld) return is_correct_phase(precipitate, phase, set, w);
  if (precipitate <= 0) return false;
  const PrecipitateView p(w, precipitate);
  return p[pprec::kPhase] == phase && p[pprec::kGivenSet] == set;
}

}  // namespace vn
