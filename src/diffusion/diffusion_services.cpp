#include "diffusion/diffusion_services.hpp"

#include <algorithm>
#include <cstdlib>

#include "diffusion/diffusion_setup.hpp"
#include "diffusion/phase_lookup.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/models/models.hpp"
#include "rez/console/console.hpp"
#include "support/error_state.hpp"
#include "support/packed_text.hpp"
#include "support/text.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

// Default molar volume of a phase without volume data.
constexpr std::string_view kDefaultVolume = ") 298.15 1.E-5; 6000 N";

}  // namespace

i64 rez_table_count(i64 hw, Ws w) {
  const i64 table = w[hw];
  if (table <= 0) return 0;
  i64 n = 0;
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

bool species_composition(i64 species, std::vector<i64>& elements, double& charge, Ws w) {
  i64 m = 0;
  i64 found[kMaxSpeciesElements + 1] = {};
  double factors[kMaxSpeciesElements + 1] = {};
  double atoms = 0.0;
  charge = 0.0;
  gssps(species, m, found, factors, atoms, charge, w);
  if (error_pending()) {
    reserr();
    elements.clear();
    return false;
  }
  elements.assign(found, found + std::clamp<i64>(m, 0, kMaxSpeciesElements));
  return true;
}

i64 dtake(i64 n, Ws w) {
  i64 record = 0;
  wtake(record, std::max<i64>(n, 2), w);
  if (error_pending() || record <= 0) {
    reserr();
    st2err(1000, "DTAKE", " FATAL ERROR IN DTAKE");
    return 0;
  }
  w[record] = n;
  return record;
}

void drels(i64 record, i64 n, Ws w) {
  if (record <= 0) return;
  if (w[record] != n) {
    st2err(1000, "DRELS", "INCORRECT SIZE OF RECORD");
    return;
  }
  wrels(record, std::max<i64>(n, 2), w);
}

void delrec(i64 first, i64 n, Ws w) {
  i64 record = first;
  for (i64 guard = 0; record > 0 && guard < 1'000'000; ++guard) {
    const i64 next = w[record + 1];
    const i64 size = guard == 0 ? n : w[record];
    wrels(record, std::max<i64>(size, 2), w);
    if (error_pending()) return;
    record = next;
  }
}

void dspha(std::string_view name, char skip, i64& index, Ws w) {
  const std::string key =
      to_upper(trim_blanks(name.substr(0, std::min<std::size_t>(name.size(), 24))));
  i64 found = 0;
  i64 matches = 0;
  if (!key.empty()) {
    for (i64 i = 1;; ++i) {
      const i64 table = w[rezh::kPhaseTable];
      if (table <= 0) break;
      const i64 slot = i + w[table + 1];
      if (slot < 2 || slot > w[table] + 1) break;
      const i64 rec = w[table + slot];
      if (rec < 1) break;
      const std::string full(trim_blanks(loadc(24, w.at(rec))));
      if (full.find(skip) != std::string::npos) continue;
      i64 exact = 0;
      if (!nabbr(key, full, exact)) continue;
      if (exact != 0) {
        index = i;
        return;
      }
      found = i;
      ++matches;
    }
  }
  if (matches == 1) {
    index = found;
    return;
  }
  st2err(1115, "DGSPHA", "NO PHASE NAMED " + to_upper(trim_blanks(name)));
}

void gsspax(std::string_view name, i64& index, Ws w) {
  const std::string key = to_upper(trim_blanks(name));
  if (key.empty() || key.find_first_not_of(' ') == std::string::npos) {
    st2err(1000, "GSSPAX", "BLANK NAME");
    return;
  }
  gsspa(key, index, w);
  if (error_pending()) {
    reserr();
    st2err(1000, "GSSPAX", "NO SPECIES NAMED " + key);
  }
}

i64 PhaseConstitution::total() const {
  i64 n = 0;
  for (const i64 c : counts) n += c;
  return n;
}

i64 PhaseConstitution::sublattice_of(i64 k) const {
  i64 end = 0;
  for (i64 s = 0; s < sublattices; ++s) {
    end += counts[static_cast<std::size_t>(s)];
    if (k < end) return s + 1;
  }
  return 0;
}

bool gsphsc(i64 phase, PhaseConstitution& c, Ws w) {
  static std::vector<i64> counts(kMaxSublattices + 1);
  static std::vector<i64> species(kMaxPhaseConstituents);
  static std::vector<double> fractions(kMaxPhaseConstituents);
  static std::vector<double> sites(kMaxSublattices + 1);
  double sums[3] = {0.0, 0.0, 0.0};
  i64 set = 1;
  i64 nsub = 0;
  gsphs(phase, set, nsub, counts.data(), species.data(), fractions.data(), sites.data(), sums, w);
  if (error_pending()) return false;
  nsub = std::clamp<i64>(nsub, 0, kMaxSublattices);
  c.sublattices = nsub;
  c.counts.assign(counts.begin(), counts.begin() + nsub);
  c.sites.assign(sites.begin(), sites.begin() + nsub);
  i64 total = 0;
  for (const i64 n : c.counts) total += n;
  total = std::clamp<i64>(total, 0, kMaxPhaseConstituents);
  c.species.assign(species.begin(), species.begin() + total);
  return true;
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

i64 igspid(i64 phase, i64 /*set*/, i64 species, i64 s, Ws w) {
  PhaseConstitution c;
  if (!gsphsc(phase, c, w)) {
    reserr();
    return 0;
  }
  const i64 va = vacancy_species(w);
  i64 position = 0;
  for (i64 k = 0; k < c.total(); ++k) {
    const i64 sp = c.species[static_cast<std::size_t>(k)];
    if (sp == va) continue;
    ++position;
    if (sp == species && c.sublattice_of(k) == s) return position;
  }
  return 0;
}

i64 knrd(i64 phase, i64 species, i64 s, Ws w) {
  PhaseConstitution c;
  if (!gsphsc(phase, c, w)) return 0;
  const i64 va = vacancy_species(w);
  if (species != va) {
    i64 position = 0;
    i64 found = 0;
    i64 occurrences = 0;
    for (i64 k = 0; k < c.total(); ++k) {
      const i64 sp = c.species[static_cast<std::size_t>(k)];
      if (sp == va) continue;
      ++position;
      if (sp != species) continue;
      if (s != 0 && c.sublattice_of(k) == s) return position;
      if (s == 0) {
        if (found == 0) found = position;
        ++occurrences;
      }
    }
    if (s == 0 && occurrences == 1) return found;
    if (s == 0 && occurrences > 1) {
      st2err(1000, "KNRD", "SAME SPECIE ON SEVERAL SUBLATTICES");
      return 0;
    }
  }
  st2err(1000, "KNRD", "NO SUCH SPECIE");
  return 0;
}

i64 knrq(i64 phase, i64 species, Ws w) {
  PhaseConstitution c;
  if (!gsphsc(phase, c, w)) return 0;
  const i64 va = vacancy_species(w);
  i64 position = 0;
  for (i64 k = 0; k < c.total(); ++k) {
    const i64 sp = c.species[static_cast<std::size_t>(k)];
    if (sp == va) continue;
    ++position;
    if (sp == species) return position;
  }
  st2err(1000, "KNRQ", "NO SUCH SPECIE");
  return 0;
}

bool dccph(i64 phase, Ws w) {
  PhaseConstitution c;
  if (!gsphsc(phase, c, w)) {
    reserr();
    return false;
  }
  i64 k = 0;
  for (i64 s = 0; s < c.sublattices; ++s) {
    const i64 n = c.counts[static_cast<std::size_t>(s)];
    for (i64 j = 0; j < n; ++j, ++k) {
      if (n < 2) continue;
      std::vector<i64> elements;
      double charge = 0.0;
      if (species_composition(c.species[static_cast<std::size_t>(k)], elements, charge, w) && charge != 0.0) {
        return true;
      }
    }
  }
  return false;
}

bool dcicxp(i64 phase, Ws w) {
  PhaseConstitution c;
  if (!gsphsc(phase, c, w)) {
    reserr();
    return false;
  }
  const i64 record = lgwvok(w);
  const i64 va = record > 0 ? w[record + ddr::kVacancyElement] : 0;
  std::vector<i64> seen;
  i64 k = 0;
  for (i64 s = 0; s < c.sublattices; ++s) {
    const i64 n = c.counts[static_cast<std::size_t>(s)];
    for (i64 j = 0; j < n; ++j, ++k) {
      if (n < 2) continue;
      std::vector<i64> elements;
      double charge = 0.0;
      species_composition(c.species[static_cast<std::size_t>(k)], elements, charge, w);
      for (const i64 element : elements) {
        if (element == va) continue;
        if (std::find(seen.begin(), seen.end(), element) != seen.end()) return true;
        seen.push_back(element);
      }
    }
  }
  return false;
}

bool dczvcm(i64 element, Ws w) {
  const i64 record = lgwvok(w);
  if (record <= 0) return false;
  const i64 flags = w[record + ddr::kZeroVolumeElements];
  if (flags <= 0 || element < 0 || element > w[flags + 1]) return false;
  return w[flags + 2 + element] == 1;
}

bool dczvsp(i64 species, i64 /*phase*/, Ws w) {
  const i64 record = lgwvok(w);
  if (record <= 0 || species <= 0) return false;
  const i64 flags = w[record + ddr::kZeroVolumeSpecies];
  if (flags > 0 && species <= w[flags + 1] && w[flags + 1 + species] == 1) return true;
  std::vector<i64> elements;
  double charge = 0.0;
  return species_composition(species, elements, charge, w) && elements.size() == 1 &&
         dczvcm(elements[0], w);
}

i64 dfnc(i64 element, Ws w) {
  const i64 record = lgwvok(w);
  const i64 electron = record > 0 ? w[record + ddr::kElectronElement] : 0;
  const i64 n = w[rezh::kElementCount];
  for (i64 e = std::max<i64>(element + 1, 1); e <= n; ++e) {
    if (e != electron) return e;
  }
  return 0;
}

i64 dffc(Ws w) { return dfnc(0, w); }

void dprmp1(std::string_view /*function*/, std::string& text, i64 pos, i64 target, Ws w) {
  i64 at = pos;
  gzftpd(text, at, TpDivisors{1.0, 1.0}, target, 0, w);
}

void dcvldt(Ws /*diffusion*/, Ws rez) {
  const i64 record = lgwvok(rez);
  if (record <= 0) return;
  const i64 phases = rez_table_count(rezh::kPhaseTable, rez);
  for (i64 p = 1; p <= phases; ++p) {
    const std::string pname = rez_phase_name(p, rez);
    if (error_pending()) {
      reserr();
      continue;
    }
    if (pname.find('&') != std::string::npos || pname.find('@') != std::string::npos) continue;
    bool has_volume = false;
    for (i64 v = rez[record + ddr::kVolumeChain]; v > 0; v = rez[v + 1]) {
      if (trim_blanks(loadc(24, rez.at(v + 3))) == pname) {
        has_volume = true;
        break;
      }
    }
    if (has_volume) continue;
    std::string text = "VS(" + pname + std::string(kDefaultVolume);
    const i64 v = dtake(7, rez);
    if (v == 0) return;
    storc(24, rez.at(v + 3), fixed_width(pname, 24));
    i64* link = &rez[record + ddr::kVolumeChain];
    while (*link > 0) link = &rez[*link + 1];
    *link = v;
    dprmp1("VS", text, static_cast<i64>(pname.size()) + 4, v + 6, rez);
    reserr();
  }
  for (i64 v = rez[record + ddr::kVolumeChain]; v > 0; v = rez[v + 1]) {
    i64 index = 0;
    dspha(loadc(24, rez.at(v + 3)), '&', index, rez);
    if (error_pending()) {
      reserr();
      continue;
    }
    rez[v + 2] = index;
  }
}

}  // namespace vn
