/*
 * Answers small questions about phases and species through the REZ name routines, the workspace
 * words or the constitution cache. Results are strings, numbers and vectors of their own, with no
 * pointer into the workspace or cache.
 */
#include "database/rez_names.hpp"

#include <algorithm>
#include <string>

#include "database/constitution_cache.hpp"
#include "database/diffusion_data.hpp"
#include "rez/data/data.hpp"
#include "support/error_state.hpp"
#include "support/text.hpp"

namespace vn {

i64 rez_table_count(i64 hw, Ws w) {
  const i64 table = w[hw];
  if (table <= 0) return 0;
  i64 n = 0;
  // Entries start at word table + 2, and the first one below 1 ends the count even if later words
  // are filled.
  for (i64 slot = 2; slot <= w[table] + 1; ++slot) {
    if (w[table + slot] < 1) break;
    ++n;
  }
  return n;
}

std::string rez_phase_name(i64 phase, Ws w) {
  std::string name(24, ' ');
  gsphb(name, phase, w);
  return std::string(trim_blanks(name));
}

std::string rez_species_name(i64 species, Ws w) {
  std::string name(24, ' ');
  gsspb(name, species, w);
  return std::string(trim_blanks(name));
}

i64 vacancy_species(Ws w) {
  const i64 record = lgwvok(w);
  if (record > 0 && w[record + ddr::kVacancySpecies] > 0) return w[record + ddr::kVacancySpecies];
  i64 index = 0;
  gsspa("VA", index, w);
  if (error_pending()) {
    reserr();
    return 0;
  }
  return index;
}

i64 PhaseConstitution::total() const {
  i64 n = 0;
  for (const i64 c : counts) n += c;
  return n;
}

i64 PhaseConstitution::sublattice_of(i64 k) const {
  i64 end = 0;
  // With counts 2 and 1, k = 1 gives sublattice 1, k = 2 gives 2 and k = 3 gives 0.
  for (i64 s = 0; s < sublattices; ++s) {
    end += counts[static_cast<std::size_t>(s)];
    if (k < end) return s + 1;
  }
  return 0;
}

bool phase_constitution(i64 phase, PhaseConstitution& c, Ws w) {
  const CachedStructure* s = cached_structure(phase, w);
  if (s == nullptr) return false;
  c.sublattices = s->nsl;
  // Element 0 of the cached arrays is skipped, which makes their 1-based order 0-based.
  c.counts.assign(s->nkl.begin() + 1, s->nkl.end());
  c.sites.assign(s->asite.begin() + 1, s->asite.end());
  c.species.assign(s->knr.begin() + 1, s->knr.end());
  return true;
}

}  // namespace vn
