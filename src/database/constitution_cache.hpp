// A one-phase cache in front of the REZ phase-structure query, and the
// composition queries built on it. The cache key is COMMON dcgsph (the
// REZ phase, 0 for empty), cleared by deldpst whenever the REZ workspace is
// initialised, read or loaded; the cache is also dropped when another REZ
// workspace is asked or a phase has been entered since it was filled,
// since phase indices then move. A failed structure query leaves no key.
#pragma once

#include <vector>

#include "support/types.hpp"

namespace vn {

// The phase key of the cached constitution (0 forces a new look-up); a
// changed REZ workspace clears it.
struct DcgsphBlock {
  i64 phase_key = 0;
};
extern DcgsphBlock dcgsph;

// Phase structure kept for the element and site-record builders:
// varges1 the number of sublattices and the constituents of each; varges2 words 1-1000 the constituent species, 1001-2000
// the site fractions, 2001-2005 the sites of each sublattice, from 2006
// the per-formula values (reals by bit copy).
inline constexpr i64 kVargesConstituents = 1000;
inline constexpr i64 kVargesSublattices = 5;
struct Varges1Block {
  i64 sublattices = 0;
  WordBlock<kVargesSublattices> constituents;
};
using Varges2Block = WordBlock<2010>;
extern Varges1Block varges1;
extern Varges2Block varges2;
namespace varges {
inline constexpr i64 kFractions = 1000;
inline constexpr i64 kSites = 2000;
inline constexpr i64 kExtra = 2005;
}  // namespace varges

// Capacities of the cached copy.
inline constexpr i64 kCachedConstituents = 1000;
inline constexpr i64 kCachedSublattices = 25;

// The cached structure of one phase (composition set of the query that
// filled it), 1-based arrays in constituent order.
struct CachedStructure {
  i64 nsl = 0;
  std::vector<i64> nkl;       // [1..nsl]
  std::vector<i64> knr;       // [1..nc]
  std::vector<double> asite;  // [1..nsl]
  std::vector<double> yf;     // [1..nc]
  double extra[5] = {};
  i64 nc() const;
  // Sublattice of constituent k.
  i64 sublattice(i64 k) const;
  // First and last constituent of sublattice s.
  i64 first(i64 s) const;
  i64 last(i64 s) const;
};

// gsphs through the cache: arrays as gsphs fills them (nkl, asite at least
// the number of sublattices, knr and yf the number of constituents, extra 2
// reals). A phase beyond the cache's capacities: error 1000 "PHASE TOO
// LARGE FOR CONSTITUTION CACHE" (routine "GSPHSC").
void gsphsc(i64 iph, i64& ics, i64& nsl, i64* nkl, i64* knr, double* asite, double* yf,
            double* extra, Ws iwg);
// The cached structure of the phase without a copy; nullptr with the
// error of the query pending.
const CachedStructure* cached_structure(i64 iph, Ws iwg);
// The fill count of the cache while it holds the structure of phase iph
// of workspace iwg, -1 otherwise; while the count stays the same the
// queries below answer from the very same copy.
i64 held_structure_fill(i64 iph, Ws iwg);
// A copy of phase iph's structure in the cache under a caller's memo
// generation, during which REZ and the diffusion data do not change:
// answers drawn from that copy alone may be kept under it. Unset
// (generation 0) without a generation, with an error pending, or while
// the cache does not hold the phase.
struct HeldStructureKey {
  i64 generation = 0;
  i64 fill = -1;
  const i64* workspace = nullptr;
  i64 iph = 0;
  bool set() const { return generation != 0; }
  bool operator==(const HeldStructureKey&) const = default;
};
HeldStructureKey held_structure_key(i64 iph, i64 generation, Ws iwg);
// The structure of composition set ics read past the cache into varges1
// and varges2; a phase beyond their room: error 1000 "PHASE TOO LARGE FOR
// STRUCTURE BUFFER" (routine "VARGES").
bool load_varges(i64 iph, i64 ics, Ws iwg);

// Queries of a phase's structure (composition set 1, cached).
bool ispiph(i64 isp, i64 iph, Ws iwg);
bool ispsip(i64 isp, i64 iph, Ws iwg);
bool ieliph(i64 iel, i64 iph, Ws iwg);
bool ielsip(i64 iel, i64 iph, Ws iwg);
// As ielsip's opposite with presence required; the structure of
// composition set 0 is read into varges1/varges2.
bool dceis(i64 iel, i64 iph, Ws iwg);
bool dcipsp(i64 iph, Ws iwg);
bool dcisie(i64 iph, Ws iwg);
// Error 1234 "NO PHASE INDEX" (routine "DCZVEP") for iph 0 or NONE.
bool dczvep(i64 iel, i64 iph, Ws iwg);
bool dczvel(i64 iel, Ws iwg);
// An element other than the vacancy's in more than one constituent of the
// sublattices holding several constituents (current constitution).
bool dcicxp(i64 iph, Ws iwg);
// Reads the current structure (not cached), as dcicxp does; errors
// reported and cleared.
bool dciccp(i64 iph, Ws iwg);
i64 ispeln(i64 iel, Ws iwg);
i64 ielspn(i64 isp, Ws iwg);
i64 indsub(i64 isp, i64 iph, Ws iwg);
i64 indesb(i64 iel, i64 iph, Ws iwg);
i64 indiyf(i64 isp, i64 iph, Ws iwg);
double sumsub(i64 iph, i64 isub, i64 isp, Ws iwg);
double sumsub2(i64 iph, i64 isub, i64 iel, Ws iwg);

// The composition of a species: its elements (the electron included) with
// their factors, and its charge; false (error cleared) when the query fails.
struct SpeciesComposition {
  std::vector<i64> elements;
  std::vector<double> factors;
  double charge = 0.0;
  bool contains(i64 iel) const;
  double factor(i64 iel) const;
};
bool species_composition(i64 isp, SpeciesComposition& c, Ws iwg);
// The same without a copy: valid until the next composition query; nullptr
// (error cleared) when the query fails.
const SpeciesComposition* known_composition(i64 isp, Ws iwg);
// Whether species isp holds element iel; false when the query fails.
bool species_contains(i64 isp, i64 iel, Ws iwg);

}  // namespace vn
