/*
 * Keeps a list of scratch phase records in the diffusion workspace, one for each phase asked for,
 * and builds a record on first request. A new record is linked at the end of the list before it is
 * filled: first its sites, one per constituent and sublattice, then its elements with their roles.
 * Any failure after linking must therefore go through discard, which takes the record out again.
 * The flag in pstiwk ends as 1 when a record is delivered and 0 when none is.
 */
#include "diffusion/data/scratch_phase_records.hpp"

#include <array>

#include "database/database.hpp"
#include "database/constitution_cache.hpp"
#include "diffusion/data/diffusion_records.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/species_mobility.hpp"
#include "rez/data/data.hpp"
#include "rez/data/iterators.hpp"
#include "support/error_state.hpp"
#include "support/workspace.hpp"

namespace vn {

PstiwkBlock pstiwk{};

namespace {

constexpr i64 kLargestConstituentCount = 1000;
constexpr i64 kLargestSublatticeCount = 80;

// Gives 0 when there is no header, not kMissingInt.
i64 diffusion_header_word(i64 word, Ws iwg) {
  const i64 header = lgwvok(iwg);
  return header > 0 ? iwg[header + word] : 0;
}

// Releases a record being built and the link that led to it, so that the
// list never reaches a released record.
void discard(i64 lap, i64 previous, Ws iwd) {
  // Both chains are released before the phase record because their heads are stored in it.
  i64 sites = PhaseView(iwd, lap)[phrec::kSites];
  delrec(sites, siterec::kWords, 1, iwd);
  i64 elements = PhaseView(iwd, lap)[phrec::kElements];
  delrec(elements, elrec::kWords, 1, iwd);
  // The record being built is the last of the list, so cutting the link to it is enough and no
  // successor has to be rejoined.
  if (previous > 0) {
    PhaseView(iwd, previous)[phrec::kNext] = 0;
  } else {
    iwd[dws::kScratchPhases] = 0;
  }
  drels(lap, phrec::kWords, iwd);
  pstiwk.phase_structure_read = 0;
}

}  // namespace

// Sizes equal to the limits still fit. Without a cached structure the result is false and no error
// is set here; a phase that is too large sets error 1000.
bool structure_fits(i64 iph, i64 fractions, i64 sublattices, const char* routine, Ws iwg) {
  const CachedStructure* s = cached_structure(iph, iwg);
  if (s == nullptr) return false;
  if (s->nc() > fractions || s->nsl > sublattices) {
    st2err(1000, routine, "PHASE TOO LARGE FOR THE DIFFUSIVITY BUFFERS");
    return false;
  }
  return true;
}

// An existing record is matched by phase alone, not by composition set, and then only lap and the
// flag are set: nind and out are filled only when a record is built.
void dmklap(i64 iph, i64& lap, const i64* indy, i64& nind, PhaseStructureOut& out, Ws /*iwp*/,
            Ws iwg, Ws iwd) {
  i64 previous = 0;
  for (const i64 r : chain<DiffusionRecord>(iwd, iwd[dws::kScratchPhases])) {
    if (PhaseView(iwd, r)[phrec::kPhase] == iph) {
      lap = r;
      pstiwk.phase_structure_read = 1;
      return;
    }
    previous = r;
  }
  // Stays 0 until the record is complete, so a failed build hands the caller no record.
  lap = 0;
  i64 rec = 0;
  dtake(rec, phrec::kWords, iwd);
  if (rec <= 0 || error_pending()) {
    pstiwk.phase_structure_read = 0;
    return;
  }
  if (previous > 0) {
    PhaseView(iwd, previous)[phrec::kNext] = rec;
  } else {
    iwd[dws::kScratchPhases] = rec;
  }
  PhaseView(iwd, rec)[phrec::kType] = phrec::kMatrix;
  i64 ics = indy[indy::kSet - 1];
  // Has to come before gsphs, which writes the structure into the arrays of out.
  if (!structure_fits(iph, kLargestConstituentCount, kLargestSublatticeCount, "DMKLAP", iwg)) {
    discard(rec, previous, iwd);
    return;
  }
  gsphs(iph, ics, out.sublattices, out.counts, out.species, out.fractions, out.sites, out.sums,
        iwg);
  if (error_pending() || out.sublattices > kLargestSublatticeCount) {
    discard(rec, previous, iwd);
    return;
  }
  PhaseView(iwd, rec)[phrec::kPhase] = iph;
  PhaseView(iwd, rec)[phrec::kSet] = ics;
  PhaseView(iwd, rec)[phrec::kFirstSublatticeSites] = out.sites[0];

  const i64 dependent = indy[indy::kDependent - 1];
  const i64 vacancy = diffusion_header_word(ddr::kVacancySpecies, iwg);
  nind = 0;
  i64 c = 0;
  i64 last = 0;
  for (i64 s = 1; s <= out.sublattices; ++s) {
    const i64 count = out.counts[s - 1];
    for (i64 i = 1; i <= count; ++i) {
      ++c;
      if (c > kLargestConstituentCount) {
        discard(rec, previous, iwd);
        return;
      }
      const i64 species = out.species[c - 1];
      i64 site = 0;
      dtake(site, siterec::kWords, iwd);
      if (site <= 0 || error_pending()) {
        discard(rec, previous, iwd);
        return;
      }
      if (last > 0) {
        SiteView(iwd, last)[siterec::kNext] = site;
      } else {
        PhaseView(iwd, rec)[phrec::kSites] = site;
      }
      last = site;
      SiteView(iwd, site)[siterec::kSpecies] = species;
      SiteView(iwd, site)[siterec::kSublattice] = s;
      // Relative to the first sublattice: site numbers 2 and 6 give ratios 1 and 3.
      SiteView(iwd, site)[siterec::kRatio] = out.sites[s - 1] / out.sites[0];
      SiteView(iwd, site)[siterec::kRunning] = c;
      SiteView(iwd, site)[siterec::kSites] = out.sites[s - 1];
      // A constituent alone on its sublattice cannot vary and is not counted. With three
      // constituents on the first sublattice, one of them dependent, and one species beside the
      // vacancy on the second, nind is 2 + 1 = 3. A species on two sublattices can count twice.
      if (species != dependent && count > 1 && species != vacancy) ++nind;
    }
  }

  const i64 vacancy_element = diffusion_header_word(ddr::kVacancyElement, iwg);
  i64 independent = 0;
  last = 0;
  i64 e = 0;
  for (ffel(e, iwg); e != kMissingInt; fnel(e, iwg)) {
    if (e < 0 || !ieliph(e, iph, iwg)) continue;
    i64 record = 0;
    dtake(record, elrec::kWords, iwd);
    if (record <= 0 || error_pending()) {
      discard(rec, previous, iwd);
      return;
    }
    if (last > 0) {
      ElementView(iwd, last)[elrec::kNext] = record;
    } else {
      PhaseView(iwd, rec)[phrec::kElements] = record;
    }
    last = record;
    const bool fixed = ielsip(e, iph, iwg);
    // Independent means neither fixed in the phase nor the vacancy.
    const i64 role = !fixed && e != vacancy_element ? 1 : 0;
    independent += role;
    ElementView(iwd, record)[elrec::kElement] = e;
    ElementView(iwd, record)[elrec::kRole] = role;
    // The number of independent elements so far, so a role 0 record repeats the number before it:
    // roles 1, 0, 1 give 1, 1, 2.
    ElementView(iwd, record)[elrec::kRunning] = independent;
    ElementView(iwd, record)[elrec::kZeroVolume] = dczvep(e, iph, iwg) ? 2 : 1;
    ElementView(iwd, record)[elrec::kFixed] = fixed ? 1 : 0;
  }
  // Catches an error left by the element queries of the loop, which are not checked one by one.
  if (error_pending()) {
    discard(rec, previous, iwd);
    return;
  }
  // Discarding the record also keeps a later call from finding it in the list and returning it as
  // usable.
  if (nind == 0) {
    st2err(1001, "DMKLAP", "PHASE IS STOCHIOMETRIC");
    discard(rec, previous, iwd);
    return;
  }
  lap = rec;
  pstiwk.phase_structure_read = 1;
}

}  // namespace vn
