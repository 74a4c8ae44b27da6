#include "diffusion/data/species_mobility.hpp"

#include "database/mobility_parameters.hpp"
#include "database/component_queries.hpp"
#include "database/constitution_cache.hpp"
#include "diffusion/data/diffusion_data_lookup.hpp"
#include "diffusion/data/mobility_adjustments.hpp"
#include "diffusion/data/mobility_evaluation.hpp"
#include "diffusion/data/mobility_structure.hpp"
#include "rez/data/data.hpp"
#include "support/engine_workspaces.hpp"
#include "support/error_state.hpp"
#include "support/packed_text.hpp"
#include "zuvo/equilibrium/current_rt.hpp"

namespace vn {

// The data unit of the flag.
QexflgBlock qexflg;

namespace {

constexpr i64 kMissingData = 1000;
constexpr i64 kOrderedSpecies = 8000;
constexpr i64 kHighestType = 7;

MobilityStructure& structure() {
  static MobilityStructure s;
  return s;
}

// The temperature and pressure at entry, at which estimates are evaluated.
double saved_tp[2] = {};

i64 word(const i64* indices, i64 k) { return indices[k - 1]; }

// The mean over the constituents holding element e, weighted by their
// fractions and sites; the first constituent decides in an ordered phase.
double element_mean(i64 e, i64 iph, i64 ics, i64 ldd, Ws iwp, Ws iwg) {
  const MobilityStructure& s = structure();
  // Sites of the sublattices that hold a constituent that is not a
  // zero-volume species.
  double a = 0.0;
  for (i64 sub = 1; sub <= s.nsl; ++sub) {
    for (i64 c = 1; c <= s.nc; ++c) {
      if (s.sublattice(c) == sub && !dczvsp(s.species(c), iph, iwg)) {
        a += s.sites(sub);
        break;
      }
    }
  }
  // The weights a_s/A cancel in the mean; a phase of zero-volume species
  // only weighs its sites as they are.
  if (a <= 0.0) a = 1.0;
  const bool ordered = iwg[ldd + mobrec::kOrdering] != 0;
  const i64 flags = iwg[ldd + mobrec::kVacancyFlags];
  double num = 0.0;
  double den = 0.0;
  SpeciesComposition composition;
  for (i64 c = 1; c <= s.nc; ++c) {
    const i64 sp = s.species(c);
    if (s.vacancy(c)) continue;
    if (!species_composition(sp, composition, iwg) || !composition.contains(e)) continue;
    const i64 sub = s.sublattice(c);
    i64 found = kFalse;
    double mc = dgmest(e, iph, found, saved_tp, vokpar());
    if (found == kFalse) {
      i64 set = ics;
      dmcalc(iph, set, sp, sub, mc, iwg, iwp);
    }
    if (error_pending()) {
      reserr();
      mc = 0.0;
    }
    double yva = 0.0;
    const bool holds_vacancy = s.vacancy_fraction(sub, yva);
    if (ordered) {
      if (holds_vacancy && dczvsp(sp, iph, iwg)) mc *= yva;
      return mc;
    }
    if (found == kFalse && holds_vacancy && (flags == 0 || !testb(sub, &flags))) mc *= yva;
    const double weight = s.fraction(c) * s.sites(sub) / a;
    num += mc * weight;
    den += weight;
  }
  return den != 0.0 ? num / den : 0.0;
}

}  // namespace

void dmobil(double& m, const i64* indices, Ws iwp, Ws iwg) {
  m = 0.0;
  gettp(saved_tp, iwg);
  const i64 iph = word(indices, indy::kPhase);
  const i64 isp = word(indices, indy::kSpecies);
  const i64 ics = word(indices, indy::kSet) < 1 ? 1 : word(indices, indy::kSet);
  const i64 isub = word(indices, indy::kSublattice);
  i64 ldd = 0;
  if (!dfddph(iph, ldd, iwg)) return;
  const i64 type = iwg[ldd + mobrec::kType];
  if (type == mobtype::kNone) return;
  if (type == mobtype::kDiffusivity || type == mobtype::kDilute || type == mobtype::kSimple) {
    i64 set = ics;
    dmcalc(iph, set, isp, isub, m, iwg, iwp);
    return;
  }
  if (type == mobtype::kSimplistic || type < 0 || type > kHighestType) {
    st2err(kMissingData, "DMOBIL", "MISSING MOBILITY/DIFFUSIVITY DATA FOR THIS PHASE");
    return;
  }
  const i64 e = ielspn(isp, iwg);
  MobilityStructure& s = structure();
  if (!s.read(iph, ics, iwg)) return;
  if (e != kMissingInt && isub <= 0) {
    m = element_mean(e, iph, ics, ldd, iwp, iwg);
    return;
  }
  if (iwg[ldd + mobrec::kOrdering] != 0) {
    st2err(kOrderedSpecies, "DMOBIL", "MOBLITIES OF SPECIES IN ORDERED PHASES NOT RELEVANT");
    return;
  }
  i64 set = ics;
  dmcalc(iph, set, isp, isub, m, iwg, iwp);
  // The error of a failing evaluation stays set for the caller.
  double y = 1.0;
  if (!s.fraction_on(isp, isub, y)) y = 1.0;
  m *= y;
  double yva = 0.0;
  if (s.vacancy_fraction(isub, yva)) m *= yva;
}

void dtracd(double& d, const i64* indices, Ws iwp, Ws iw) {
  d = 0.0;
  i64 ldd = 0;
  if (!dfddph(word(indices, indy::kPhase), ldd, iw)) return;
  const i64 type = iw[ldd + mobrec::kType];
  if (type == mobtype::kNone) return;
  if (type == mobtype::kSimplistic || type < 0 || type > kHighestType) {
    st2err(kMissingData, "DTRACD", "MISSING MOBILITY/DIFFUSIVITY DATA FOR THIS PHASE");
    return;
  }
  double m = 0.0;
  dmobil(m, indices, iwp, iw);
  if (!error_pending()) d = m * qrt(iw);
}

}  // namespace vn
