/*
 * Answers questions on species, elements and phase structures from the REZ workspace and the
 * diffusion data attached to it, and completes site fractions to a neutral phase. Diffusion data
 * are reached through diffusion_data_word, whose 0 stands for missing data. Phase questions start
 * from cached_structure, whose constituent and sublattice arrays count from 1, while the callers'
 * y and fix arrays count from 0. Low-level look-ups report failure through a pending error; some
 * functions here clear it and return a fallback, others leave it for the caller, so check which
 * before adding a call.
 */
#include "database/component_queries.hpp"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <string>

#include "database/constitution_cache.hpp"
#include "rez/data/data.hpp"
#include "support/error_state.hpp"
#include "support/packed_text.hpp"
#include "support/text.hpp"
#include "support/units.hpp"

namespace vn {

DpstBlock dpst;

// A 0 can mean no record or a word that holds 0. Callers that use the word as a pointer therefore
// test for a value above 0 before they read through it.
i64 diffusion_data_word(i64 word, Ws iw) {
  const i64 header = lgwvok(iw);
  return header > 0 ? iw[header + word] : 0;
}

namespace {

std::string phase_name(i64 iph, Ws iw) {
  std::string name(24, ' ');
  gsphb(name, iph, iw);
  // A failed look-up is cleared and gives an empty name, which then simply fails the caller's
  // prefix test.
  if (error_pending()) {
    reserr();
    return {};
  }
  return std::string(trim_blanks(name));
}

// 1 when the species is the diffusion data's vacancy or its name begins
// with "VA" (the first two characters of the first packed word of its
// record), 0 when not, -1 when the species has no record.
int vacancy_word(i64 isp, Ws rez) {
  const i64 header = lgwvok(rez);
  if (header > 0 && isp == rez[header + ddr::kVacancySpecies]) return 1;
  const i64 table = rez[rezh::kSpeciesTable];
  if (table <= 0) return -1;
  // The species index is shifted to its slot in the table, and the slot is checked against the
  // table's bounds and for a record before anything is read through it.
  const i64 slot = isp + rez[table + reztable::kShift];
  if (slot < reztable::kFirstSlot || slot > rez[table] + 1 || rez[table + slot] < 1) return -1;
  // Unsigned, so that the shift by 48 brings in zeros and leaves the top two 8-bit characters:
  // "VA" gives 0x5641.
  const auto first = static_cast<std::uint64_t>(rez[rez[table + slot]]);
  constexpr std::uint64_t kVa = (std::uint64_t{'V'} << 8) | std::uint64_t{'A'};
  return (first >> 48) == kVa ? 1 : 0;
}

// A vacancy constituent, without reporting a failed name look-up.
bool vacancy(i64 isp, Ws iw) {
  const int known = vacancy_word(isp, iw);
  if (known >= 0) return known == 1;
  // The guard is declared before the look-up and so ends after reserr, which clears an error that
  // dcisva may have left.
  KeepPendingError keep;
  const bool va = dcisva(isp, iw);
  reserr();
  return va;
}

// The species consists of the one element.
bool made_of(i64 isp, i64 iel, Ws iw) {
  // The factors are not looked at, so a species with two atoms of the element counts as well.
  // gtcmsp is stricter. An unknown composition gives false.
  const SpeciesComposition* c = known_composition(isp, iw);
  return c != nullptr && c->elements.size() == 1 && c->elements[0] == iel;
}

}  // namespace

i64 dffc(Ws iw) {
  if (lgwvok(iw) <= 0) {
    st2err(1000, "DFFC", "No diffusion data");
    return kMissingInt;
  }
  i64 e = 0;
  ffel(e, iw);
  // The electron is one element, so a single further step passes it. At kMissingInt the elements
  // are used up and no step is made.
  if (e != kMissingInt && e == diffusion_data_word(ddr::kElectronElement, iw)) fnel(e, iw);
  return e;
}

// Continues from iel, so a full walk is: e = dffc(iw), then e = dfnc(e, iw) until e is
// kMissingInt.
i64 dfnc(i64 iel, Ws iw) {
  if (lgwvok(iw) <= 0) {
    st2err(1000, "DFFC", "No diffusion data");
    return kMissingInt;
  }
  i64 e = iel;
  fnel(e, iw);
  if (e != kMissingInt && e == diffusion_data_word(ddr::kElectronElement, iw)) fnel(e, iw);
  return e;
}

// The diffusion components are the real elements and the vacancy, which
// counts once whether it is selected or not: a ternary has four, and so
// one fixed potential at an inner interface (NC - 3) and two equations
// per interface (NC - 2). The REZ element count never holds the vacancy
// or the electron, so the vacancy is added to it in both cases.
i64 idnc(Ws iw) {
  const i64 n = iw[rezh::kElementCount];
  return lgwvok(iw) > 0 ? n + 1 : n;
}

// The list holds a count word and then one flag per species, so species 3 is read three words
// after the count. The range is tested before the read, and an index outside it counts as not
// flagged.
bool dczvsy(i64 isp, Ws iw) {
  const i64 flags = diffusion_data_word(ddr::kZeroVolumeSpecies, iw);
  if (flags <= 0 || isp < 1 || isp > iw[flags + sizedlist::kCount]) return false;
  return iw[flags + sizedlist::kCount + isp] == 1;
}

bool dczvcm(i64 iel, Ws iw) {
  const i64 flags = diffusion_data_word(ddr::kZeroVolumeElements, iw);
  // Element iel (from 0) is entry iel + 1.
  if (flags <= 0 || iel < 0 || iel > iw[flags + sizedlist::kCount]) return false;
  return iw[flags + sizedlist::kCount + (iel + 1)] == 1;
}

// With iph 0, or when the structure cannot be had, the species' own flag decides. In a phase of
// several sublattices the flag is taken from the first constituent made of the same single
// element, if there is one. In such a phase whose name begins with "LIQ", a set flag holds just
// when the whole sublattice of that constituent is flagged.
bool dczvsp(i64 isp, i64 iph, Ws iw) {
  if (diffusion_data_word(ddr::kZeroVolumeSpecies, iw) <= 0) return false;
  i64 s = isp;
  const CachedStructure* structure = iph != 0 ? cached_structure(iph, iw) : nullptr;
  if (iph != 0 && structure == nullptr) reserr();
  if (structure != nullptr && structure->nsl > 1) {
    const i64 iel = ielspn(isp, iw);
    if (iel != kMissingInt) {
      for (i64 k = 1; k <= structure->nc(); ++k) {
        if (made_of(structure->knr[static_cast<std::size_t>(k)], iel, iw)) {
          s = structure->knr[static_cast<std::size_t>(k)];
          break;
        }
      }
      // The structure is fetched again after the composition look-ups, and once more after the
      // name look-up below, so that the code does not rely on a pointer held across them.
      structure = cached_structure(iph, iw);
    }
  }
  const bool flag = dczvsy(s, iw);
  if (flag && structure != nullptr && structure->nsl > 1 &&
      phase_name(iph, iw).starts_with("LIQ")) {
    structure = cached_structure(iph, iw);
    if (structure == nullptr) return false;
    for (i64 k = 1; k <= structure->nc(); ++k) {
      // The first place where s occurs selects the sublattice, and one unflagged constituent there
      // makes the answer false. If s is not a constituent of the phase, the answer is false too.
      if (structure->knr[static_cast<std::size_t>(k)] != s) continue;
      const i64 m = structure->sublattice(k);
      for (i64 j = structure->first(m); j <= structure->last(m); ++j) {
        if (!dczvsy(structure->knr[static_cast<std::size_t>(j)], iw)) return false;
      }
      return true;
    }
    return false;
  }
  return flag;
}

bool dcmb(std::string& name, i64 iel, Ws iw) {
  std::fill(name.begin(), name.end(), ' ');
  gselb(name, iel, iw);
  // The error stays pending: a caller that goes on after true has to clear it, as idsioc does.
  return error_pending();
}

bool dcmb2(std::string& name, i64 iel, Ws iw) { return dcmb(name, iel, iw); }

bool dcma(std::string_view name, i64& iel, Ws iw) {
  gsela(name, iel, iw);
  return error_pending();
}

bool dcma2(std::string_view name, i64& iel, Ws iw) { return dcma(name, iel, iw); }

i64 idsioc(i64 iel, Ws iw) {
  std::string ename(2, ' ');
  if (!dcmb(ename, iel, iw)) {
    const std::string_view wanted = trim_blanks(ename);
    const i64 n = iw[rezh::kSpeciesCount];
    for (i64 sp = 1; sp <= n; ++sp) {
      std::string sname(24, ' ');
      gsspb(sname, sp, iw);
      if (error_pending()) {
        // A species whose name cannot be read is passed over, so that one bad entry does not end
        // the search.
        reserr();
        continue;
      }
      if (trim_blanks(sname) == wanted) return sp;
    }
  }
  // Clears what a failed element look-up left, so that the error set next is the one the caller
  // sees.
  reserr();
  st2err(1000, "IDSIOC", " NO SPECIES WITH THIS NAME");
  return 0;
}

void gtcmsp(i64 isp, i64& iel, Ws iw) {
  const SpeciesComposition* c = known_composition(isp, iw);
  // iel is left as it was when the composition is unknown, so the caller should give it a value
  // beforehand.
  if (c == nullptr) return;
  // The factor is rounded before the test: 1.2 passes as 1, while 1.5 rounds to 2 and gives -13.
  iel = c->elements.size() == 1 && std::lround(c->factors[0]) == 1 ? c->elements[0] : -13;
}

// The name search can return a suspended species while an active one of the same name exists. Each
// such hit is hidden by a "*" in its first character and the search repeated, until an active
// species or none is found. The hidden names are put back at the end.
void gsspax(std::string_view name, i64& isp, Ws iw) {
  std::string key(trim_blanks(name));
  if (gs5elb.mode != 3) key = to_upper(key);
  if (key.empty()) st2err(1000, "GSSPAX", "BLANK NAME");
  const std::string wanted = fixed_width(key, 24);
  std::vector<i64> changed;
  // Each further round needs one more suspended species hidden, so the species count is enough of
  // a limit. It ends the loop even if hiding a name does not change the search result.
  const i64 bound = iw[rezh::kSpeciesCount] + 2;
  for (i64 round = 0; round < bound; ++round) {
    i64 index = 0;
    i64 rec = 0;
    {
      KeepPendingError keep;
      ixnamx(wanted, rezh::kSpeciesTable, index, rec, iw);
      // The search's own error is dropped here and replaced by error 1113 below, which names the
      // species.
      if (error_pending()) rec = 0;
      reserr();
    }
    if (rec <= 0) {
      st2err(1113, "GSSPAX", "NO SPECIES NAMED \"" + key + "\"");
      break;
    }
    if (!gstssp(species_bit::kSuspended, index, iw)) {
      isp = index;
      break;
    }
    // A suspended species of that name: hide it from the next search.
    std::string stored = loadc(24, iw.at(rec));
    stored[0] = '*';
    storc(24, iw.at(rec), stored);
    changed.push_back(rec);
  }
  // Both exits from the loop lead here. A return from inside it would leave species in the
  // workspace with a "*" in their names.
  for (const i64 rec : changed) {
    std::string stored = loadc(24, iw.at(rec));
    stored[0] = wanted[0];
    storc(24, iw.at(rec), stored);
  }
}

bool dcisva(i64 isp, Ws rez) {
  // The packed record usually decides. The name look-up below is for a species without a record,
  // and if that fails too, the species counts as no vacancy.
  const int known = vacancy_word(isp, rez);
  if (known >= 0) return known == 1;
  std::string name(24, ' ');
  gsspb(name, isp, rez);
  i64 code = 0;
  if (sg1err(code)) {
    reserr();
    return false;
  }
  const std::string_view n = trim_blanks(name);
  return n.size() >= 2 && n.starts_with("VA");
}

bool dcieia(i64 x, const i64* list, i64 n) {
  for (i64 i = 0; i < n; ++i) {
    if (list[i] == x) return true;
  }
  return false;
}

// The position runs on through the sublattices, also when isub is given. With CR, FE on the first
// sublattice and VA, C on the second, C is at 3, because VA is passed over. When the structure
// cannot be had, the look-up's error is left pending.
i64 knrd(i64 iph, i64 isp, i64 isub, Ws iw) {
  const CachedStructure* s = cached_structure(iph, iw);
  if (s == nullptr) return kMissingInt;
  if (!vacancy(isp, iw)) {
    i64 position = 0;
    i64 found = kMissingInt;
    i64 occurrences = 0;
    for (i64 k = 1; k <= s->nc(); ++k) {
      const i64 sp = s->knr[static_cast<std::size_t>(k)];
      if (vacancy(sp, iw)) continue;
      ++position;
      if (sp != isp) continue;
      if (isub > 0) {
        if (s->sublattice(k) == isub) return position;
        continue;
      }
      // Keeps the first place but goes on counting, since a second occurrence turns the answer
      // into an error.
      if (occurrences++ == 0) found = position;
    }
    if (isub <= 0 && occurrences == 1) return found;
    if (isub <= 0 && occurrences > 1) {
      st2err(1000, "KNRD", "SAME SPECIE ON SEVERAL SUBLATTICES");
      return kMissingInt;
    }
  }
  st2err(1000, "KNRD", "NO SUCH SPECIE");
  return kMissingInt;
}

i64 knrq(i64 iph, i64 isp, Ws iw) {
  const CachedStructure* s = cached_structure(iph, iw);
  if (s == nullptr) return kMissingInt;
  dpst.phase_key = iph;
  i64 first = 0;
  i64 last = 0;
  i64 last_vacancy = 0;
  for (i64 k = 1; k <= s->nc(); ++k) {
    const i64 sp = s->knr[static_cast<std::size_t>(k)];
    if (sp == isp) {
      if (first == 0) first = k;
      last = k;
    }
    if (vacancy(sp, iw)) last_vacancy = k;
  }
  if (first == 0) {
    st1err(1000, "KNRQ", "NO SUCH SPECIE");
    return kMissingInt;
  }
  // Vacancies are counted here, unlike in knrd. For CR, VA, C the species C is at 3 and the
  // vacancy at 2 lies before it, so the result is 2. For C, VA the vacancy comes after and the
  // result is 1.
  return last_vacancy > 0 && last_vacancy < last ? first - 1 : first;
}

i64 igspid(i64 iph, i64 /*ics*/, i64 isp, i64 isub, Ws iw) {
  const CachedStructure* s = cached_structure(iph, iw);
  if (s == nullptr) {
    reserr();
    return 0;
  }
  i64 position = 0;
  for (i64 k = 1; k <= s->nc(); ++k) {
    // Constituents are stored sublattice by sublattice, so the first one beyond isub ends the
    // search.
    if (s->sublattice(k) > isub) break;
    const i64 sp = s->knr[static_cast<std::size_t>(k)];
    if (vacancy(sp, iw)) continue;
    ++position;
    if (sp == isp && s->sublattice(k) == isub) return position;
  }
  return 0;
}

bool dcipis(i64 iph, Ws iw) {
  const CachedStructure* s = cached_structure(iph, iw);
  if (s == nullptr) {
    // A phase whose structure cannot be had counts as true here but as false in dccph, and in both
    // the error is cleared.
    reserr();
    return true;
  }
  for (i64 i = 1; i <= s->nsl; ++i) {
    if (s->nkl[static_cast<std::size_t>(i)] != 1) return false;
  }
  return true;
}

bool dccph(i64 iph, Ws iw) {
  const CachedStructure* s = cached_structure(iph, iw);
  if (s == nullptr) {
    reserr();
    return false;
  }
  SpeciesComposition c;
  for (i64 k = 1; k <= s->nc(); ++k) {
    if (s->nkl[static_cast<std::size_t>(s->sublattice(k))] < 2) continue;
    // A species whose composition cannot be had counts as uncharged.
    if (species_composition(s->knr[static_cast<std::size_t>(k)], c, iw) && c.charge != 0.0)
      return true;
  }
  return false;
}

// Gives the species found solely on sublattices with one constituent, without the vacancy, sorted
// and without repeats. For (CR,FE)(C)(CR) the result is C alone, since CR also mixes on the first
// sublattice. The mixing species must be collected in full before the second pass, because they
// may stand on a later sublattice.
std::vector<i64> dclssp(i64 iph, Ws iw) {
  std::vector<i64> out;
  const CachedStructure* s = cached_structure(iph, iw);
  if (s == nullptr) return out;
  const i64 va = diffusion_data_word(ddr::kVacancySpecies, iw);
  std::vector<i64> mixed;
  for (i64 k = 1; k <= s->nc(); ++k) {
    if (s->nkl[static_cast<std::size_t>(s->sublattice(k))] != 1)
      mixed.push_back(s->knr[static_cast<std::size_t>(k)]);
  }
  for (i64 k = 1; k <= s->nc(); ++k) {
    const i64 sp = s->knr[static_cast<std::size_t>(k)];
    if (s->nkl[static_cast<std::size_t>(s->sublattice(k))] != 1 || sp == va) continue;
    if (std::find(mixed.begin(), mixed.end(), sp) != mixed.end()) continue;
    if (std::find(out.begin(), out.end(), sp) == out.end()) out.push_back(sp);
  }
  std::sort(out.begin(), out.end());
  return out;
}

bool only1v(i64 iph, i64 isp, Ws iw) {
  const CachedStructure* s = cached_structure(iph, iw);
  if (s == nullptr) return false;
  // A copy without the unused entry 0, because dczvsp fetches cached structures itself while this
  // loop runs.
  const std::vector<i64> knr(s->knr.begin() + 1, s->knr.end());
  i64 count = 0;
  i64 which = 0;
  for (const i64 sp : knr) {
    if (dczvsp(sp, iph, iw)) continue;
    // Occurrences are counted, not species: one that stands on two sublattices counts twice and
    // makes the answer false.
    ++count;
    which = sp;
  }
  return count == 1 && which == isp;
}

namespace {

// Sublattices of more than one constituent with their vacancy constituents.
std::vector<std::vector<i64>> vacancies_of_mixing_sublattices(i64 iph, Ws iw) {
  std::vector<std::vector<i64>> out;
  const CachedStructure* s = cached_structure(iph, iw);
  if (s == nullptr) return out;
  for (i64 i = 1; i <= s->nsl; ++i) {
    if (s->nkl[static_cast<std::size_t>(i)] < 2) continue;
    std::vector<i64> va;
    for (i64 k = s->first(i); k <= s->last(i); ++k) {
      if (vacancy(s->knr[static_cast<std::size_t>(k)], iw))
        va.push_back(s->knr[static_cast<std::size_t>(k)]);
    }
    // A mixing sublattice without a vacancy adds an empty list, so there is one entry for each
    // mixing sublattice.
    out.push_back(va);
  }
  return out;
}

}  // namespace

i64 idcnns(i64 iph, Ws iw) {
  if (lgwvok(iw) <= 0) return 0;
  i64 n = 0;
  for (const auto& va : vacancies_of_mixing_sublattices(iph, iw)) {
    // Counts the mixing sublattices that hold at least two vacancy constituents; one alone does
    // not count.
    if (va.size() >= 2) ++n;
  }
  return n;
}

// The vacancy constituents come in sublattice order, and a species that stands on several mixing
// sublattices is repeated.
std::vector<i64> dcfcs1(i64 iph, Ws iw) {
  std::vector<i64> out;
  if (lgwvok(iw) <= 0) return out;
  for (const auto& va : vacancies_of_mixing_sublattices(iph, iw))
    out.insert(out.end(), va.begin(), va.end());
  return out;
}

namespace {

// Completes y so that the phase is neutral, sublattice r (0: none) taken
// apart with the term of its constituents already in `held`.
void balance(const CachedStructure& s, i64 r, double held, double* y, const i64* fix, Ws iw) {
  // Charges are indexed from 1 like the constituents, while y and fix are read at k - 1. A species
  // of unknown composition keeps charge 0 and is treated as neutral.
  std::vector<double> q(static_cast<std::size_t>(s.nc()) + 1, 0.0);
  SpeciesComposition c;
  for (i64 k = 1; k <= s.nc(); ++k) {
    if (species_composition(s.knr[static_cast<std::size_t>(k)], c, iw))
      q[static_cast<std::size_t>(k)] = c.charge;
  }
  // The charge to be balanced: the share of sublattice r plus the given fractions elsewhere, each
  // as sites times fraction times charge.
  double sum = held;
  for (i64 k = 1; k <= s.nc(); ++k) {
    const i64 sub = s.sublattice(k);
    if (sub != r && fix[k - 1] == 1)
      sum += s.asite[static_cast<std::size_t>(sub)] * y[k - 1] * q[static_cast<std::size_t>(k)];
  }
  // Assumes one free charged and one free neutral constituent outside r, as two of a kind would
  // each get the full amount. Example with one site per sublattice: r holds charge -2, a +2
  // species is given as 0.4, so sum is -1.2. A free +3 species gets 1.2 / 3 = 0.4, t is 0.8, and
  // the neutral one gets 0.2.
  double t = 0.0;
  for (i64 k = 1; k <= s.nc(); ++k) {
    const i64 sub = s.sublattice(k);
    if (sub == r) continue;
    const double qk = q[static_cast<std::size_t>(k)];
    if (fix[k - 1] == 1) {
      t += y[k - 1];
    } else if (qk != 0.0) {
      y[k - 1] = -sum / (s.asite[static_cast<std::size_t>(sub)] * qk);
      t += y[k - 1];
    }
  }
  // A pass of its own, because t is complete only after the charged constituents are done, and a
  // neutral one may stand before them.
  for (i64 k = 1; k <= s.nc(); ++k) {
    if (s.sublattice(k) != r && fix[k - 1] != 1 && q[static_cast<std::size_t>(k)] == 0.0)
      y[k - 1] = 1.0 - t;
  }
}

double charge_of(i64 isp, Ws iw) {
  SpeciesComposition c;
  return species_composition(isp, c, iw) ? c.charge : 0.0;
}

}  // namespace

// Sets the first sublattice with a single constituent apart. Its fraction is taken as 1, so y is
// not read for it. Without such a sublattice r stays 0 and the balance runs over the whole phase.
void dcdsf1(i64 iph, double* y, const i64* fix, Ws iw) {
  const CachedStructure* s = cached_structure(iph, iw);
  if (s == nullptr) return;
  i64 r = 0;
  double held = 0.0;
  for (i64 i = 1; i <= s->nsl; ++i) {
    if (s->nkl[static_cast<std::size_t>(i)] == 1) {
      r = i;
      held = s->asite[static_cast<std::size_t>(i)] *
             charge_of(s->knr[static_cast<std::size_t>(s->first(i))], iw);
      break;
    }
  }
  balance(*s, r, held, y, fix, iw);
}

// Sets apart the last sublattice without a vacancy and does nothing when there are no diffusion
// data.
void dcdsf2(i64 iph, double* y, const i64* fix, Ws iw) {
  if (lgwvok(iw) <= 0) return;
  const CachedStructure* s = cached_structure(iph, iw);
  if (s == nullptr) return;
  i64 r = 0;
  for (i64 i = s->nsl; i >= 1 && r == 0; --i) {
    bool has_vacancy = false;
    for (i64 k = s->first(i); k <= s->last(i); ++k)
      has_vacancy = has_vacancy || vacancy(s->knr[static_cast<std::size_t>(k)], iw);
    if (!has_vacancy) r = i;
  }
  if (r == 0) {
    // Bad input for the balance; the host's process goes on.
    unit_write_line(error_unit(), "error 1 in dcdsf2");
    st2err(1000, "DCDSF2", "error 1 in dcdsf2");
    return;
  }
  // The fractions of sublattice r are used as they stand, whatever fix says, so the caller must
  // have filled them in. balance does not change them.
  double held = 0.0;
  for (i64 k = s->first(r); k <= s->last(r); ++k) {
    held += s->asite[static_cast<std::size_t>(r)] * y[k - 1] *
            charge_of(s->knr[static_cast<std::size_t>(k)], iw);
  }
  balance(*s, r, held, y, fix, iw);
}

}  // namespace vn
