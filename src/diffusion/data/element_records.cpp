/*
 * Builds chains of records for a phase's elements and constituents in the iw workspace and looks
 * entries up again. Each builder keeps the index of the current link word, takes a record, hooks
 * it on and moves to that record's own link word. The chain therefore keeps the order of the loop,
 * and a failed take leaves the records made so far linked. idxcmp and ixccmp read the chain that
 * dcrlci has built. The global list hangs on its own head word: idgalb extends it, idglbc only
 * reads it.
 */
#include "diffusion/data/element_records.hpp"

#include <algorithm>

#include "database/component_queries.hpp"
#include "database/constitution_cache.hpp"
#include "diffusion/data/diffusion_records.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/site_fraction_profiles.hpp"
#include "rez/data/data.hpp"
#include "support/error_state.hpp"
#include "support/workspace.hpp"
#include "support/fatal_stop.hpp"
#include "zuvo/equilibrium/outside_services.hpp"

namespace vn {

namespace {

i64 vacancy_element(Ws rez) {
  const i64 header = lgwvok(rez);
  // kMissingInt is also the value that ends the element loops, so without the header no element in
  // them compares equal to the vacancy.
  return header > 0 ? rez[header + ddr::kVacancyElement] : kMissingInt;
}

// Takes an n-word record and hangs it on the link word; the link word of
// the new record (its word 1) is returned, 0 when the take failed.
i64 append(i64 link, i64 n, i64& rec, Ws iw) {
  rec = 0;
  dtake(rec, n, iw);
  if (rec == 0) return 0;
  iw[link] = rec;
  return rec + 1;
}

}  // namespace

void dcrlci(i64 lap, i64 iref, Ws iw, Ws rez) {
  if (lap < 1) {
    dstop("DCRLCI: LAP=0");
    return;
  }
  const i64 iph = PhaseView(iw, lap)[phrec::kPhase];
  const i64 iva = vacancy_element(rez);
  const bool variable = dccph(iph, rez);
  i64 link = lap + phrec::kElements;
  i64 counter = 0;
  i64 e = 0;
  for (ffel(e, rez); e != kMissingInt; fnel(e, rez)) {
    const bool in_phase = ieliph(e, iph, rez);
    reserr();
    // A variable phase gets records only for its own elements. Any other phase gets one for each
    // element, with role -1 for those it lacks.
    if (variable && !in_phase) continue;
    i64 r = 0;
    link = append(link, elrec::kWords, r, iw);
    if (link == 0) return;
    // The element is named also in the record of an absent element, so
    // that no look-up takes it for element 0, the vacancy.
    ElementView(iw, r)[elrec::kElement] = e;
    if (!in_phase) {
      ElementView(iw, r)[elrec::kRole] = -1;
      continue;
    }
    const bool fixed = ielsip(e, iph, rez);
    const bool dependent =
        variable ? fixed || e == iva || (iref > 0 && e == iref) : fixed || e == iref || e == iva;
    if (dependent) {
      ElementView(iw, r)[elrec::kRole] = 0;
    } else {
      // Only independent elements advance the counter, and a dependent one stores the value
      // reached so far: roles 1, 0, 1 give the running numbers 1, 1, 2.
      ++counter;
      ElementView(iw, r)[elrec::kRole] = 1;
    }
    if (!variable) ElementView(iw, r)[elrec::kSpecies] = ispeln(e, rez);
    ElementView(iw, r)[elrec::kRunning] = counter;
    ElementView(iw, r)[elrec::kZeroVolume] = dczvep(e, iph, rez) ? 2 : 1;
    reserr();
    ElementView(iw, r)[elrec::kFixed] = fixed ? 1 : 0;
  }
}

void dcrlei(i64 lap, i64 iref, Ws iw, Ws rez) {
  if (lap <= 0) {
    dstop("DCRLEI: LAP=0");
    return;
  }
  const i64 iva = vacancy_element(rez);
  i64 link = lap + phrec::kShortElements;
  i64 e = 0;
  for (ffel(e, rez); e != kMissingInt; fnel(e, rez)) {
    i64 r = 0;
    link = append(link, shortel::kWords, r, iw);
    if (link == 0) return;
    ShortElementView(iw, r)[shortel::kElement] = e;
    ShortElementView(iw, r)[shortel::kRole] = e == iref || e == iva ? 0 : 1;
  }
}

void dcrlsr(i64 link, i64 base, i64 npt, double& sum, double* ratio, const i64* species, i64 iel,
            Ws iw, Ws rez) {
  i64 ispv = 0;
  {
    // A failed species look-up becomes ispv = 0 inside this scope and its error is cleared, so the
    // chain is still built.
    KeepPendingError keep;
    ispv = ispeln(iel < 0 ? -iel : iel, rez);
    if (error_pending()) ispv = 0;
    reserr();
  }
  const i64 ns = varges1.sublattices;
  auto sites = [](i64 s) { return loadr1(varges2[varges::kSites + s]); };
  if (ns == 1) {
    sum = 1.0;
  } else {
    sum = 0.0;
    i64 j = 0;
    for (i64 s = 1; s <= ns; ++s) {
      bool counts = false;
      for (i64 k = 1; k <= varges1.constituents[s]; ++k, ++j) {
        if (!dczvsy(species[j], rez)) counts = true;
      }
      // With 1 and 3 sites and only zero-volume constituents on the second sublattice, sum is 1
      // and the ratios are 1 and 3. If both counted, sum would be 4 and the ratios 0.25 and 0.75.
      if (counts) sum += sites(s);
    }
    // A phase of zero-volume constituents only keeps its plain sites.
    if (sum <= 0.0) sum = 1.0;
  }
  i64 j = 0;
  for (i64 s = 1; s <= ns; ++s) {
    ratio[s - 1] = sites(s) / sum;
    const i64 n = varges1.constituents[s];
    for (i64 k = 1; k <= n; ++k) {
      ++j;
      i64 r = 0;
      link = append(link, siterec::kWords, r, iw);
      if (link == 0) return;
      const i64 sp = species[j - 1];
      SiteView(iw, r)[siterec::kSublattice] = s;
      SiteView(iw, r)[siterec::kRunning] = j;
      SiteView(iw, r)[siterec::kSpecies] = sp;
      // The array holds npt values per constituent, and this is the index of the one at grid point
      // 1: with npt = 5 and j = 3 it lies 10 words past the first value.
      SiteView(iw, r)[siterec::kValueIndex] =
          base != 0 ? base + yfarr::kFirstValue + (j - 1) * npt : 0;
      // The fractions on a sublattice add up to one, so its first constituent is always dependent;
      // the element's own species and the vacancy are so wherever they stand.
      const bool dependent = n == 1 || k == 1 || sp == ispv || dcisva(sp, rez);
      SiteView(iw, r)[siterec::kIndependent] = dependent ? 0 : 1;
      SiteView(iw, r)[siterec::kRatio] = ratio[s - 1];
      SiteView(iw, r)[siterec::kSites] = sites(s);
    }
  }
}

i64 idglbc(i64 key, Ws iw) {
  for (const i64 e : chain<DiffusionRecord>(iw, iw[dws::kGlobalList])) {
    if (GlobalListView(iw, e)[glist::kKey] == key) return GlobalListView(iw, e)[glist::kBoundaries];
  }
  return 0;
}

i64 idgalb(i64 key, Ws iw) {
  // Walked by hand: the last link word is kept to append a new entry there.
  i64 link = dws::kGlobalList;
  i64 entry = 0;
  for (i64 e = iw[link]; e > 0; link = e + glist::kNext, e = iw[link]) {
    if (GlobalListView(iw, e)[glist::kKey] == key) {
      entry = e;
      break;
    }
  }
  if (entry == 0) {
    dtake(entry, glist::kWords, iw);
    if (entry == 0) return 0;
    GlobalListView(iw, entry)[glist::kKey] = key;
    // The link is the next word of the last entry, or the list head when the list is empty, so one
    // store serves both cases.
    iw[link] = entry;
  }
  // Tested apart from the making of the entry: if the take below fails, the entry stays listed,
  // and the next call with this key takes only the boundary record.
  if (GlobalListView(iw, entry)[glist::kBoundaries] == 0) {
    i64 record = 0;
    dtake(record, glist::kBoundaryWords, iw);
    if (record == 0) return 0;
    GlobalListView(iw, entry)[glist::kBoundaries] = record;
  }
  return GlobalListView(iw, entry)[glist::kBoundaries];
}

i64 idxcmp(i64 lap, i64& lrec, i64 iel, Ws iw) {
  lrec = 0;
  if (lap <= 0) return kMissingInt;
  for (const i64 r : chain<DiffusionRecord>(iw, PhaseView(iw, lap)[phrec::kElements])) {
    if (ElementView(iw, r)[elrec::kElement] == iel) {
      lrec = r;
      // Dependent elements are found here too, and so are the role -1 records of absent ones; the
      // role in lrec tells them apart. ixccmp accepts role 1 only.
      return ElementView(iw, r)[elrec::kRunning];
    }
  }
  return kMissingInt;
}

i64 ixccmp(i64 lap, i64& lrec, i64 iel, Ws iw) {
  lrec = 0;
  if (lap <= 0) return kMissingInt;
  i64 position = 0;
  for (const i64 r : chain<DiffusionRecord>(iw, PhaseView(iw, lap)[phrec::kElements])) {
    if (ElementView(iw, r)[elrec::kRole] != 1) continue;
    ++position;
    if (ElementView(iw, r)[elrec::kElement] == iel) {
      lrec = r;
      return position;
    }
  }
  return kMissingInt;
}

}  // namespace vn
