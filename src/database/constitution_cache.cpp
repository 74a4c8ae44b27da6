/*
 * Reads a phase's sublattices, constituent species and fractions from REZ through gsphs, keeps one
 * phase's copy in a single slot, and answers questions about its species and elements from it. A
 * query first lands in a shared scratch; fill then copies it into the slot, while current and
 * load_varges use the scratch without touching the slot. A second layer remembers species
 * compositions and species-element name matches, and a third lists the constituents holding an
 * element. Counters tie the layers together: a new fill or an index reset makes the lists stale.
 * Pointers handed out refer to this shared state, so a later query can change what they show.
 */
#include "database/constitution_cache.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "database/component_queries.hpp"
#include "database/diffusion_data.hpp"
#include "rez/data/data.hpp"
#include "support/error_state.hpp"
#include "support/text.hpp"
#include "support/workspace.hpp"

namespace vn {

DcgsphBlock dcgsph;
Varges1Block varges1;
Varges2Block varges2;

namespace {

// The one slot. Its contents count only while dcgsph.phase_key is non-zero and holds() agrees on
// the phase, the workspace and the phase count; s keeps its old values after the key is cleared.
struct Cache {
  CachedStructure s;
  // The workspace and its number of phases when the copy was made.
  const i64* workspace = nullptr;
  i64 phases = -1;
  // Raised by every fill, so that what is derived from a copy goes with it.
  i64 fills = 0;
};

// Constant-initialised, so that the look-ups pass no first-use check.
constinit Cache the_cache;

Cache& cache() { return the_cache; }

// Raised by a fill that finds the structure cache dropped (dcgsph cleared
// by deldpst or by a failed query), so that the name index goes with it.
i64 structure_generation = 0;

// Species-element name matches and species compositions of one REZ
// workspace, filled entry by entry as they are asked. They are used only
// while the structure cache holds a phase (dcgsph set) and kept while its
// generation, the workspace and its numbers of elements, species and
// phases stay the same; with an error pending they are passed by, so that
// the queries see and clear it as before.
struct NameIndex {
  // Marks an entry with no stored answer, so that indexed_match asks again. A stored kMissingInt
  // is a real answer, namely that no name matched.
  static constexpr i64 kUnknown = std::numeric_limits<i64>::min();
  static constexpr i64 kFirst = -1;  // the electron's element index
  // Indices from -1 to 99999 are remembered; others go straight to REZ. This bounds how far one
  // odd index can make the vectors grow.
  static constexpr i64 kRoom = 100000;
  const i64* workspace = nullptr;
  i64 generation = -1;
  i64 elements = -1;
  i64 species = -1;
  i64 phases = -1;
  std::vector<i64> element_of_species;
  std::vector<i64> species_of_element;
  std::vector<bool> composed;
  std::vector<SpeciesComposition> compositions;
  // Raised whenever the entries above are dropped.
  i64 resets = 0;

  static bool in_range(i64 i) { return i >= kFirst && i < kRoom; }
  // Shifts by one so that the electron's -1 can index a vector: -1 goes to slot 0, 0 to slot 1 and
  // 5 to slot 6. Call in_range first, since a lower index would wrap to a huge unsigned value.
  static std::size_t slot(i64 i) { return static_cast<std::size_t>(i - kFirst); }
  template <typename T>
  static void make_room(std::vector<T>& v, i64 i, const T& fill) {
    // Grows only, and existing entries keep their values. Growth may move the elements, so a
    // pointer or reference to an entry must not be used across this call.
    if (v.size() <= slot(i)) v.resize(slot(i) + 1, fill);
  }
};

constinit NameIndex the_name_index;

// Gives the index ready for use, or nullptr when the caller has to ask REZ directly. Entries are
// dropped here, on the next use, and not at the moment the workspace changes; so reach the entries
// through this function and not through the_name_index.
NameIndex* name_index(Ws iwg) {
  if (dcgsph.phase_key == 0 || error_pending()) return nullptr;
  NameIndex& n = the_name_index;
  // The address of word 1 identifies the workspace. The three counts catch an element, species or
  // phase entered into the same workspace, and the generation catches a cleared phase key.
  if (n.workspace != &iwg[1] || n.generation != structure_generation ||
      n.elements != iwg[rezh::kElementCount] || n.species != iwg[rezh::kSpeciesCount] ||
      n.phases != iwg[rezh::kPhaseCount]) {
    n.element_of_species.clear();
    n.species_of_element.clear();
    n.composed.clear();
    n.compositions.clear();
    // Tells places_of that the compositions it built its lists from are gone.
    ++n.resets;
    n.workspace = &iwg[1];
    n.generation = structure_generation;
    n.elements = iwg[rezh::kElementCount];
    n.species = iwg[rezh::kSpeciesCount];
    n.phases = iwg[rezh::kPhaseCount];
  }
  return &n;
}

// Room for whatever gsphs may list.
struct Scratch {
  std::vector<i64> counts = std::vector<i64>(kMaxSublattices + 1, 0);
  std::vector<i64> species = std::vector<i64>(kMaxPhaseConstituents, 0);
  std::vector<double> fractions = std::vector<double>(kMaxPhaseConstituents, 0.0);
  std::vector<double> sites = std::vector<double>(kMaxSublattices + 1, 0.0);
  double sums[3] = {};
  i64 nsl = 0;
  i64 nc = 0;
};

Scratch& scratch() {
  static Scratch s;
  return s;
}

// gsphs into the scratch; false with the error pending.
bool query(i64 iph, i64& ics, Ws iwg) {
  Scratch& t = scratch();
  t.nsl = 0;
  gsphs(iph, ics, t.nsl, t.counts.data(), t.species.data(), t.fractions.data(), t.sites.data(),
        t.sums, iwg);
  if (error_pending()) return false;
  // Keeps the sum below inside the counts array. Negative counts add nothing to nc: counts 2 and 1
  // give nc = 3.
  t.nsl = std::clamp<i64>(t.nsl, 0, kMaxSublattices);
  t.nc = 0;
  for (i64 s = 0; s < t.nsl; ++s) t.nc += std::max<i64>(0, t.counts[static_cast<std::size_t>(s)]);
  return true;
}

// Replaces the cached copy with phase iph. The key is cleared before the query and set as the last
// step, so every early return leaves the slot marked empty and a half-written copy is never
// served.
bool fill(i64 iph, i64& ics, Ws iwg) {
  Cache& c = cache();
  ++c.fills;
  // Has to be tested before the key is cleared on the next line. Going from cached phase 3 to
  // phase 4 finds key 3 and keeps the name index; finding key 0 means the slot was dropped, and
  // the index goes too.
  if (dcgsph.phase_key == 0) ++structure_generation;
  dcgsph.phase_key = 0;
  if (!query(iph, ics, iwg)) return false;
  const Scratch& t = scratch();
  if (t.nc > kCachedConstituents || t.nsl > kCachedSublattices) {
    st2err(1000, "GSPHSC", "PHASE TOO LARGE FOR CONSTITUTION CACHE");
    return false;
  }
  CachedStructure& s = c.s;
  s.nsl = t.nsl;
  // Entry 0 of each vector is a placeholder, so that sublattices and constituents count from 1.
  // CachedStructure::nc relies on it, taking the size of knr less one.
  s.nkl.assign(1, 0);
  s.asite.assign(1, 0.0);
  for (i64 i = 0; i < t.nsl; ++i) {
    s.nkl.push_back(t.counts[static_cast<std::size_t>(i)]);
    s.asite.push_back(t.sites[static_cast<std::size_t>(i)]);
  }
  s.knr.assign(1, 0);
  s.yf.assign(1, 0.0);
  for (i64 k = 0; k < t.nc; ++k) {
    s.knr.push_back(t.species[static_cast<std::size_t>(k)]);
    s.yf.push_back(t.fractions[static_cast<std::size_t>(k)]);
  }
  std::fill(std::begin(s.extra), std::end(s.extra), 0.0);
  s.extra[0] = t.sums[0];
  s.extra[1] = t.sums[1];
  c.workspace = &iwg[1];
  c.phases = iwg[rezh::kPhaseCount];
  dcgsph.phase_key = iph;
  return true;
}

// Phase 0 is refused outright because key 0 stands for an empty slot. The composition set is not
// part of the test, so a hit returns the copy of whichever set filled it.
bool holds(i64 iph, Ws iwg) {
  const Cache& c = cache();
  return iph != 0 && dcgsph.phase_key == iph && c.workspace == &iwg[1] &&
         c.phases == iwg[rezh::kPhaseCount];
}

// The structure of composition set 1, cached.
const CachedStructure* structure(i64 iph, Ws iwg) {
  if (holds(iph, iwg)) return &cache().s;
  // Set 1 is asked for only on a miss.
  i64 ics = 1;
  if (!fill(iph, ics, iwg)) return nullptr;
  return &cache().s;
}

// The current structure, read past the cache into the scratch.
bool current(i64 iph, Ws iwg) {
  i64 code = 0;
  // query takes any pending error as its own failure, so an older one is cleared first.
  if (sg1err(code)) reserr();
  i64 ics = 1;
  if (!query(iph, ics, iwg)) {
    sg1err(code);
    reserr();
    return false;
  }
  return true;
}

// The vacancy's element index from the header that lgwvok finds, or kMissingInt when it finds
// none. Callers compare element indices with the result.
i64 vacancy_element(Ws iwg) {
  const i64 header = lgwvok(iwg);
  return header > 0 ? iwg[header + ddr::kVacancyElement] : kMissingInt;
}

// The name without its padding blanks. Any error pending after the call, even one from before it,
// sets ok false and is cleared, so test ok before using the text.
std::string element_name(i64 iel, Ws iwg, bool& ok) {
  std::string name(2, ' ');
  gselb(name, iel, iwg);
  ok = !error_pending();
  if (!ok) reserr();
  return std::string(trim_blanks(name));
}

std::string species_name(i64 isp, Ws iwg, bool& ok) {
  std::string name(24, ' ');
  gsspb(name, isp, iwg);
  ok = !error_pending();
  if (!ok) reserr();
  return std::string(trim_blanks(name));
}

// Names compare with trailing blanks ignored; a blank name counts as one
// character.
bool same_name(const std::string& a, const std::string& b) {
  return (a.empty() ? std::string(" ") : a) == (b.empty() ? std::string(" ") : b);
}

}  // namespace

i64 CachedStructure::nc() const { return static_cast<i64>(knr.size()) - 1; }

// Adds up the constituent counts until they reach k. With nkl 2 and 3 the sublattices end at 2 and
// 5, so k = 3 gives 2, and k = 6 gives 0 for none.
i64 CachedStructure::sublattice(i64 k) const {
  i64 end = 0;
  for (i64 s = 1; s <= nsl; ++s) {
    end += nkl[static_cast<std::size_t>(s)];
    if (k <= end) return s;
  }
  return 0;
}

// One more than the constituents before sublattice s: with nkl 2 and 3, first(2) is 3 and last(2)
// is 5. A sublattice without constituents gets last = first - 1, so loops from first to last do
// not run.
i64 CachedStructure::first(i64 s) const {
  i64 k = 1;
  for (i64 i = 1; i < s; ++i) k += nkl[static_cast<std::size_t>(i)];
  return k;
}

i64 CachedStructure::last(i64 s) const { return first(s) + nkl[static_cast<std::size_t>(s)] - 1; }

bool SpeciesComposition::contains(i64 iel) const {
  return std::find(elements.begin(), elements.end(), iel) != elements.end();
}

// An element listed more than once has its factors added; an absent one gives 0.
double SpeciesComposition::factor(i64 iel) const {
  double f = 0.0;
  for (std::size_t i = 0; i < elements.size(); ++i) {
    if (elements[i] == iel) f += factors[i];
  }
  return f;
}

namespace {

// Asks REZ directly, past the index. A failure is cleared and leaves empty lists, so callers learn
// of it from the result and not from a pending error.
bool query_composition(i64 isp, SpeciesComposition& c, Ws iwg) {
  i64 n = 0;
  i64 elements[kMaxSpeciesElements] = {};
  double factors[kMaxSpeciesElements] = {};
  double atoms = 0.0;
  c.charge = 0.0;
  gssps(isp, n, elements, factors, atoms, c.charge, iwg);
  if (error_pending()) {
    reserr();
    c.elements.clear();
    c.factors.clear();
    return false;
  }
  n = std::clamp<i64>(n, 0, kMaxSpeciesElements);
  c.elements.assign(elements, elements + n);
  c.factors.assign(factors, factors + n);
  return true;
}

}  // namespace

// Answers from the index where it can and otherwise asks REZ once and stores the result. The
// pointer leads into the index's vector or, when the index is passed by, to one static object;
// both can change at the next composition query.
const SpeciesComposition* known_composition(i64 isp, Ws iwg) {
  NameIndex* names = NameIndex::in_range(isp) ? name_index(iwg) : nullptr;
  if (names == nullptr) {
    static SpeciesComposition scratch;
    return query_composition(isp, scratch, iwg) ? &scratch : nullptr;
  }
  const std::size_t k = NameIndex::slot(isp);
  if (names->composed.size() > k && names->composed[k]) return &names->compositions[k];
  // Filled apart from the index, so a failed query stores nothing and is tried again next time.
  // The composed flag is set only after the composition is in place.
  SpeciesComposition c;
  if (!query_composition(isp, c, iwg)) return nullptr;
  NameIndex::make_room(names->composed, isp, false);
  NameIndex::make_room(names->compositions, isp, SpeciesComposition{});
  names->compositions[k] = std::move(c);
  names->composed[k] = true;
  return &names->compositions[k];
}

bool species_contains(i64 isp, i64 iel, Ws iwg) {
  const SpeciesComposition* c = known_composition(isp, iwg);
  return c != nullptr && c->contains(iel);
}

namespace {

// The constituents of the cached structure that hold each element, as
// positions 1..nc in ascending order, read from the compositions the name
// index already holds. They are kept for one copy of the structure (the
// cache's fill count) and one set of the index's entries (its reset
// count). An element is placed only while the index is usable (no error
// pending) and holds the composition of every constituent, so that placing
// it asks REZ nothing and the element queries below answer as their
// constituent-by-constituent loops would.
struct ElementPlaces {
  i64 fills = -1;
  i64 resets = -1;
  std::vector<bool> placed;
  std::vector<std::vector<i64>> places;
};

constinit ElementPlaces the_element_places;

ElementPlaces& element_places() { return the_element_places; }

// The places of element iel in the cached structure; nullptr when they
// cannot be read without a query.
const std::vector<i64>* places_of(i64 iel, Ws iwg) {
  if (!NameIndex::in_range(iel)) return nullptr;
  const NameIndex* names = name_index(iwg);
  if (names == nullptr) return nullptr;
  ElementPlaces& p = element_places();
  const Cache& c = cache();
  if (p.fills != c.fills || p.resets != names->resets) {
    // Clearing the flags is enough to retire the old lists; each inner vector is emptied when its
    // element is placed again.
    p.placed.clear();
    p.fills = c.fills;
    p.resets = names->resets;
  }
  const std::size_t e = NameIndex::slot(iel);
  if (p.placed.size() > e && p.placed[e]) return &p.places[e];
  const CachedStructure& s = c.s;
  // The whole phase is checked before anything is stored, so a list is never marked placed with
  // constituents left out.
  for (i64 k = 1; k <= s.nc(); ++k) {
    const i64 sp = s.knr[static_cast<std::size_t>(k)];
    if (!NameIndex::in_range(sp)) return nullptr;
    const std::size_t slot = NameIndex::slot(sp);
    if (names->composed.size() <= slot || !names->composed[slot]) return nullptr;
  }
  NameIndex::make_room(p.placed, iel, false);
  NameIndex::make_room(p.places, iel, std::vector<i64>{});
  std::vector<i64>& list = p.places[e];
  list.clear();
  for (i64 k = 1; k <= s.nc(); ++k) {
    const i64 sp = s.knr[static_cast<std::size_t>(k)];
    if (names->compositions[NameIndex::slot(sp)].contains(iel)) list.push_back(k);
  }
  p.placed[e] = true;
  return &list;
}

}  // namespace

// Copies the composition into c, which then stays valid across later queries. On failure c is
// emptied and its charge set to 0, so nothing from an earlier species remains.
bool species_composition(i64 isp, SpeciesComposition& c, Ws iwg) {
  const SpeciesComposition* known = known_composition(isp, iwg);
  if (known == nullptr) {
    c.elements.clear();
    c.factors.clear();
    c.charge = 0.0;
    return false;
  }
  // A vector must not be assigned from its own range, so nothing is copied when c is itself the
  // remembered object.
  if (known != &c) {
    c.elements.assign(known->elements.begin(), known->elements.end());
    c.factors.assign(known->factors.begin(), known->factors.end());
    c.charge = known->charge;
  }
  return true;
}

void gsphsc(i64 iph, i64& ics, i64& nsl, i64* nkl, i64* knr, double* asite, double* yf,
            double* extra, Ws iwg) {
  // On a hit ics is neither read nor changed. When fill fails, nsl and the caller's arrays are
  // left as they were and the error stays pending.
  if (!holds(iph, iwg) && !fill(iph, ics, iwg)) return;
  const CachedStructure& s = cache().s;
  nsl = s.nsl;
  for (i64 i = 1; i <= s.nsl; ++i) {
    nkl[i - 1] = s.nkl[static_cast<std::size_t>(i)];
    asite[i - 1] = s.asite[static_cast<std::size_t>(i)];
  }
  for (i64 k = 1; k <= s.nc(); ++k) {
    knr[k - 1] = s.knr[static_cast<std::size_t>(k)];
    yf[k - 1] = s.yf[static_cast<std::size_t>(k)];
  }
  extra[0] = s.extra[0];
  extra[1] = s.extra[1];
}

const CachedStructure* cached_structure(i64 iph, Ws iwg) { return structure(iph, iwg); }

i64 held_structure_fill(i64 iph, Ws iwg) { return holds(iph, iwg) ? cache().fills : -1; }

// The early returns hand back a key whose generation is still 0, which set() reports as unset. For
// that reason generation is assigned only after the fill count has been found valid.
HeldStructureKey held_structure_key(i64 iph, i64 generation, Ws iwg) {
  HeldStructureKey k;
  if (generation == 0 || error_pending()) return k;
  k.fill = held_structure_fill(iph, iwg);
  if (k.fill < 0) return k;
  k.generation = generation;
  k.workspace = &iwg[1];
  k.iph = iph;
  return k;
}

bool load_varges(i64 iph, i64 ics, Ws iwg) {
  // A local copy, so the caller's ics is not altered by gsphs.
  i64 set = ics;
  if (!query(iph, set, iwg)) return false;
  const Scratch& t = scratch();
  // These limits keep the word ranges of varges2 apart: constituent 1000 uses words 1000 and 2000,
  // just below the first site count in word 2001, and sublattice 5 ends at 2005, just below the
  // extra values.
  if (t.nc > kVargesConstituents || t.nsl > kVargesSublattices) {
    st2err(1000, "VARGES", "PHASE TOO LARGE FOR STRUCTURE BUFFER");
    return false;
  }
  varges1.sublattices = t.nsl;
  for (i64 s = 1; s <= t.nsl; ++s) {
    varges1.constituents[s] = t.counts[static_cast<std::size_t>(s - 1)];
    // varges2 holds integer words, so reals go in through storr1 by bit copy and cannot be read
    // back as plain integers.
    storr1(varges2[varges::kSites + s], t.sites[static_cast<std::size_t>(s - 1)]);
  }
  for (i64 k = 1; k <= t.nc; ++k) {
    varges2[k] = t.species[static_cast<std::size_t>(k - 1)];
    storr1(varges2[varges::kFractions + k], t.fractions[static_cast<std::size_t>(k - 1)]);
  }
  storr1(varges2[varges::kExtra + 1], t.sums[0]);
  storr1(varges2[varges::kExtra + 2], t.sums[1]);
  return true;
}

bool ispiph(i64 isp, i64 iph, Ws iwg) {
  const CachedStructure* s = structure(iph, iwg);
  // The search starts after the placeholder in entry 0; otherwise species 0 would be found in
  // every phase.
  return s != nullptr && std::find(s->knr.begin() + 1, s->knr.end(), isp) != s->knr.end();
}

// True when isp is the only constituent of some sublattice. It may also occur in other sublattices
// together with other species.
bool ispsip(i64 isp, i64 iph, Ws iwg) {
  const CachedStructure* s = structure(iph, iwg);
  if (s == nullptr) return false;
  for (i64 i = 1; i <= s->nsl; ++i) {
    if (s->nkl[static_cast<std::size_t>(i)] == 1 &&
        s->knr[static_cast<std::size_t>(s->first(i))] == isp) {
      return true;
    }
  }
  return false;
}

// Both routes give the same answer. The loop stops at the first constituent holding the element,
// so compositions beyond it may stay unasked and the list unavailable.
bool ieliph(i64 iel, i64 iph, Ws iwg) {
  const CachedStructure* s = structure(iph, iwg);
  if (s == nullptr) return false;
  if (const std::vector<i64>* places = places_of(iel, iwg)) return !places->empty();
  for (i64 k = 1; k <= s->nc(); ++k) {
    if (species_contains(s->knr[static_cast<std::size_t>(k)], iel, iwg)) return true;
  }
  return false;
}

// False only when iel occurs in a sublattice of two or more constituents. With nkl 1 and 2, an
// element at k = 1 alone gives true and one at k = 3 gives false. An element the phase lacks gives
// true, and so does a failed structure query.
bool ielsip(i64 iel, i64 iph, Ws iwg) {
  const CachedStructure* s = structure(iph, iwg);
  if (s == nullptr) return true;
  if (const std::vector<i64>* places = places_of(iel, iwg)) {
    for (const i64 k : *places) {
      if (s->nkl[static_cast<std::size_t>(s->sublattice(k))] >= 2) return false;
    }
    return true;
  }
  for (i64 k = 1; k <= s->nc(); ++k) {
    if (s->nkl[static_cast<std::size_t>(s->sublattice(k))] < 2) continue;
    if (species_contains(s->knr[static_cast<std::size_t>(k)], iel, iwg)) return false;
  }
  return true;
}

// Needs iel somewhere in the phase, and only in sublattices of a single constituent. The structure
// buffers are overwritten by the call, and a failed load gives false.
bool dceis(i64 iel, i64 iph, Ws iwg) {
  if (!load_varges(iph, 0, iwg)) return false;
  bool present = false;
  i64 k = 0;
  for (i64 s = 1; s <= varges1.sublattices; ++s) {
    for (i64 j = 1; j <= varges1.constituents[s]; ++j) {
      // k runs on through all sublattices and is raised before the continue, so that it stays in
      // step with the species in varges2.
      ++k;
      if (!species_contains(varges2[k], iel, iwg)) continue;
      if (varges1.constituents[s] != 1) return false;
      present = true;
    }
  }
  return present;
}

// Accepts at most two sublattices and species of at most one element each. With two sublattices,
// dczvsp must be false for each constituent of the first and true for each of the second.
bool dcipsp(i64 iph, Ws iwg) {
  const CachedStructure* s = structure(iph, iwg);
  if (s == nullptr || s->nsl > 2) return false;
  for (i64 k = 1; k <= s->nc(); ++k) {
    const SpeciesComposition* c = known_composition(s->knr[static_cast<std::size_t>(k)], iwg);
    if (c == nullptr || c->elements.size() > 1) return false;
  }
  if (s->nsl == 1) return true;
  for (i64 k = 1; k <= s->nc(); ++k) {
    const bool zero = dczvsp(s->knr[static_cast<std::size_t>(k)], iph, iwg);
    if (s->sublattice(k) == 1 ? zero : !zero) return false;
  }
  return true;
}

// True when ielspn finds an element of the same name for each constituent. One constituent without
// a match, or a failed structure query, gives false.
bool dcisie(i64 iph, Ws iwg) {
  const CachedStructure* s = structure(iph, iwg);
  if (s == nullptr) return false;
  for (i64 k = 1; k <= s->nc(); ++k) {
    if (ielspn(s->knr[static_cast<std::size_t>(k)], iwg) == kMissingInt) return false;
  }
  return true;
}

bool dczvep(i64 iel, i64 iph, Ws iwg) {
  // Refused before the cache is asked, so a bad index does not displace the phase held there.
  if (iph == 0 || iph == kMissingInt) {
    st2err(1234, "DCZVEP", "NO PHASE INDEX");
    return false;
  }
  const CachedStructure* s = structure(iph, iwg);
  if (s == nullptr) return false;
  i64 from = 1;
  if (const std::vector<i64>* places = places_of(iel, iwg)) {
    // Only the zero-volume question of each place is asked. Should it leave
    // an error pending, or the structure or the index change under it, the
    // remaining constituents are taken one by one as below.
    const ElementPlaces& p = element_places();
    const i64 fills = p.fills;
    const i64 resets = p.resets;
    const std::size_t e = NameIndex::slot(iel);
    // Makes the last loop empty when the whole list is walked. If the state changes after a place,
    // that loop resumes just behind it: with 5 constituents and places 2 and 4, a change after 2
    // leaves 3 to 5 to be taken.
    from = s->nc() + 1;
    for (std::size_t i = 0; i < places->size(); ++i) {
      const i64 k = (*places)[i];
      if (dczvsp(s->knr[static_cast<std::size_t>(k)], iph, iwg)) return true;
      const NameIndex* names = name_index(iwg);
      if (names == nullptr || names->resets != resets || cache().fills != fills) {
        from = k + 1;
        break;
      }
      // Fetched again because placing another element during dczvsp may have grown places and
      // moved this list.
      places = &p.places[e];
    }
  }
  for (i64 k = from; k <= s->nc(); ++k) {
    const i64 sp = s->knr[static_cast<std::size_t>(k)];
    if (species_contains(sp, iel, iwg) && dczvsp(sp, iph, iwg)) return true;
  }
  return false;
}

// False as soon as one species with the element's name fails dczvsy. It is true when no species
// has that name, and also when the element's own name cannot be read.
bool dczvel(i64 iel, Ws iwg) {
  bool ok = false;
  const std::string name = element_name(iel, iwg, ok);
  if (!ok) return true;
  i64 sp = 0;
  for (ffsp(sp, iwg); sp != kMissingInt; fnsp(sp, iwg)) {
    bool named = false;
    const std::string sname = species_name(sp, iwg, named);
    if (named && same_name(sname, name) && !dczvsy(sp, iwg)) return false;
  }
  return true;
}

// Counts in how many places each element occurs. The counts run across sublattices, so an element
// once in each of two mixed sublattices reaches 2 and gives true, while occurrences in sublattices
// of one constituent are ignored.
bool dcicxp(i64 iph, Ws iwg) {
  if (!current(iph, iwg)) return false;
  const Scratch& t = scratch();
  const i64 va = vacancy_element(iwg);
  std::vector<i64> counts;
  SpeciesComposition c;
  i64 k = 0;
  for (i64 s = 0; s < t.nsl; ++s) {
    const i64 n = t.counts[static_cast<std::size_t>(s)];
    for (i64 j = 0; j < n; ++j, ++k) {
      // k advances in the loop header, so skipping a constituent here keeps it in step with the
      // species list.
      if (n < 2) continue;
      if (!species_composition(t.species[static_cast<std::size_t>(k)], c, iwg)) continue;
      for (const i64 e : c.elements) {
        // Leaves out the vacancy, and with e <= 0 the electron, whose index of -1 could not be
        // used for counts.
        if (e == va || e <= 0) continue;
        if (static_cast<i64>(counts.size()) <= e) counts.resize(static_cast<std::size_t>(e) + 1, 0);
        if (++counts[static_cast<std::size_t>(e)] > 1) return true;
      }
    }
  }
  return false;
}

// True when a sublattice of two or more constituents holds a charged species with a real element
// in it. A charged species that is alone on its sublattice does not count.
bool dciccp(i64 iph, Ws iwg) {
  if (!current(iph, iwg)) return false;
  const Scratch& t = scratch();
  const i64 va = vacancy_element(iwg);
  SpeciesComposition c;
  i64 k = 0;
  for (i64 s = 0; s < t.nsl; ++s) {
    const i64 n = t.counts[static_cast<std::size_t>(s)];
    for (i64 j = 0; j < n; ++j, ++k) {
      if (n < 2) continue;
      if (!species_composition(t.species[static_cast<std::size_t>(k)], c, iwg)) continue;
      if (c.charge == 0.0) continue;
      for (const i64 e : c.elements) {
        // The electron and the vacancy do not qualify, so a charged species made of these alone is
        // passed over.
        if (e != va && e > 0) return true;
      }
    }
  }
  return false;
}

namespace {

// The first species named as element iel; ok false when the element has no
// name.
i64 species_named_as(i64 iel, Ws iwg, bool& ok) {
  const std::string name = element_name(iel, iwg, ok);
  if (!ok) return kMissingInt;
  i64 sp = 0;
  for (ffsp(sp, iwg); sp != kMissingInt; fnsp(sp, iwg)) {
    bool named = false;
    // The comparison must stand first, because species_name sets named during that call. A species
    // whose name could not be read then never matches, whatever text came back.
    if (same_name(species_name(sp, iwg, named), name) && named) return sp;
  }
  return kMissingInt;
}

// The first element named as species isp; ok false when the species has
// no name.
i64 element_named_as(i64 isp, Ws iwg, bool& ok) {
  const std::string name = species_name(isp, iwg, ok);
  if (!ok) return kMissingInt;
  i64 e = 0;
  for (ffel(e, iwg); e != kMissingInt; fnel(e, iwg)) {
    bool named = false;
    if (same_name(element_name(e, iwg, named), name) && named) return e;
  }
  return kMissingInt;
}

// A name match through the index: asked once per entry while the index
// holds.
template <typename Match>
i64 indexed_match(i64 i, std::vector<i64> NameIndex::*table, Match&& match, Ws iwg) {
  NameIndex* names = NameIndex::in_range(i) ? name_index(iwg) : nullptr;
  bool ok = false;
  if (names == nullptr) return match(i, iwg, ok);
  std::vector<i64>& known = names->*table;
  const std::size_t k = NameIndex::slot(i);
  if (known.size() > k && known[k] != NameIndex::kUnknown) return known[k];
  const i64 found = match(i, iwg, ok);
  // A search that matched nothing still has ok true, so its kMissingInt is stored and not searched
  // for again. An unreadable name is not stored.
  if (ok) {
    NameIndex::make_room(known, i, NameIndex::kUnknown);
    known[k] = found;
  }
  return found;
}

}  // namespace

i64 ispeln(i64 iel, Ws iwg) {
  const i64 header = lgwvok(iwg);
  // The vacancy takes its species from the header, ahead of any name match. The last test keeps a
  // missing iel from matching a header word that itself holds kMissingInt.
  if (header > 0 && iel == iwg[header + ddr::kVacancyElement] && iel != kMissingInt) {
    return iwg[header + ddr::kVacancySpecies];
  }
  return indexed_match(iel, &NameIndex::species_of_element, species_named_as, iwg);
}

// Matches by name alone; unlike ispeln it has no separate path for the vacancy.
i64 ielspn(i64 isp, Ws iwg) {
  return indexed_match(isp, &NameIndex::element_of_species, element_named_as, iwg);
}

// Gives the lowest-numbered sublattice when the species occurs in several.
i64 indsub(i64 isp, i64 iph, Ws iwg) {
  const CachedStructure* s = structure(iph, iwg);
  if (s == nullptr) return kMissingInt;
  for (i64 k = 1; k <= s->nc(); ++k) {
    if (s->knr[static_cast<std::size_t>(k)] == isp) return s->sublattice(k);
  }
  return kMissingInt;
}

// Gives the last sublattice holding the element, unlike indsub, which gives the first for a
// species. With nkl 2 and 3 and the element at constituents 1 and 4, the answer is 2. The list is
// in ascending order, so its back matches the loop that runs downwards.
i64 indesb(i64 iel, i64 iph, Ws iwg) {
  const CachedStructure* s = structure(iph, iwg);
  if (s == nullptr) return kMissingInt;
  if (const std::vector<i64>* places = places_of(iel, iwg)) {
    return places->empty() ? kMissingInt : s->sublattice(places->back());
  }
  for (i64 k = s->nc(); k >= 1; --k) {
    if (species_contains(s->knr[static_cast<std::size_t>(k)], iel, iwg)) return s->sublattice(k);
  }
  return kMissingInt;
}

// The constituent number of the first occurrence, counted from 1. Absence and a failed query both
// give 0 here, not kMissingInt.
i64 indiyf(i64 isp, i64 iph, Ws iwg) {
  const CachedStructure* s = structure(iph, iwg);
  if (s == nullptr) return 0;
  for (i64 k = 1; k <= s->nc(); ++k) {
    if (s->knr[static_cast<std::size_t>(k)] == isp) return k;
  }
  return 0;
}

double sumsub(i64 iph, i64 isub, i64 isp, Ws iwg) {
  const CachedStructure* s = structure(iph, iwg);
  // The range test comes before first and last, which read nkl at isub without checking it. An
  // invalid sublattice adds up to 0.
  if (s == nullptr || isub < 1 || isub > s->nsl) return 0.0;
  double sum = 0.0;
  for (i64 k = s->first(isub); k <= s->last(isub); ++k) {
    if (s->knr[static_cast<std::size_t>(k)] == isp) sum += s->yf[static_cast<std::size_t>(k)];
  }
  return sum;
}

// Weights each site fraction by the element's factor in that species: fractions 0.25 and 0.75 with
// factors 2 and 1 give 1.25. A species whose composition cannot be read adds nothing.
double sumsub2(i64 iph, i64 isub, i64 iel, Ws iwg) {
  const CachedStructure* s = structure(iph, iwg);
  if (s == nullptr || isub < 1 || isub > s->nsl) return 0.0;
  double sum = 0.0;
  for (i64 k = s->first(isub); k <= s->last(isub); ++k) {
    const SpeciesComposition* c = known_composition(s->knr[static_cast<std::size_t>(k)], iwg);
    if (c != nullptr) sum += s->yf[static_cast<std::size_t>(k)] * c->factor(iel);
  }
  return sum;
}

}  // namespace vn
