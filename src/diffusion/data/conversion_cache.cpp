/*
 * Sorts the constituents of one phase record into global lists of independent, dependent and
 * first-sublattice zero-volume ones, and sums the substitutional sites. updy2u takes the current
 * phase record, returns early when the key already names the phase, and otherwise resets the
 * counters and has classify walk the site records. The key is set last, so the blocks describe a
 * phase only while the key names it.
 */
#include "diffusion/data/conversion_cache.hpp"

#include "database/component_queries.hpp"
#include "diffusion/data/diffusion_data_lookup.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "support/error_state.hpp"
#include "support/workspace.hpp"
#include "support/fatal_stop.hpp"
#include "zuvo/equilibrium/outside_services.hpp"

namespace vn {

Dphd00Block dphd00;
Dphd01Block dphd01;
Dphd02Block dphd02;
Dy2u1Block dy2u1;
Dy2u2Block dy2u2;
Dy2u3Block dy2u3;
Dy2u4Block dy2u4;

namespace {

bool refuse() {
  st2err(1000, "UPDY2U", "PHASE TOO LARGE FOR CONVERSION CACHE");
  return false;
}

// Walks the site records into the cache; false when the phase does not
// fit its lists.
bool classify(i64 iph, i64 lap, Ws rez, Ws iw) {
  const i64 header = lgwvok(rez);
  const i64 vacancy = header > 0 ? rez[header + ddr::kVacancySpecies] : kMissingInt;
  i64 current = 1;
  bool zero = false;
  bool other = false;
  i64 dependents = 0;
  i64 previous = 0;
  // Site records of one sublattice must follow each other in the chain: sites are added whenever
  // the sublattice number changes, so a sublattice met twice would be counted twice.
  for (const i64 r : chain<DiffusionRecord>(iw, PhaseView(iw, lap)[phrec::kSites])) {
    const i64 sub = SiteView(iw, r)[siterec::kSublattice];
    if (sub < 1 || sub > kConversionSublattices) return refuse();
    if (sub != current) {
      // Only a sublattice with some constituent that is not zero-volume counts. With 1 site shared
      // by two ordinary species and 3 sites holding zero-volume species alone, the sum is 1, not
      // 4.
      if (other && previous > 0) dy2u3.sites += SiteView(iw, previous)[siterec::kSites];
      zero = false;
      other = false;
      current = sub;
    }
    previous = r;
    ++dy2u2.site_records;
    dphd00.site_ratio[sub] = SiteView(iw, r)[siterec::kRatio];
    const i64 running = SiteView(iw, r)[siterec::kRunning];
    const i64 sp = SiteView(iw, r)[siterec::kSpecies];
    if (SiteView(iw, r)[siterec::kIndependent] == 0) {
      // Refuses an 80th dependent constituent, so that the -1 after the last one still fits in
      // entry 80.
      if (dependents >= kConversionConstituents - 1) return refuse();
      ++dependents;
      dy2u1.dependent_running[dependents] = running;
      dy2u1.dependent_sublattice[dependents] = sub;
      dy2u1.dependent_species[dependents] = sp;
      dy2u1.dependent_running[dependents + 1] = -1;
    } else {
      const i64 n = ++dy2u2.independent;
      if (n > kConversionConstituents) return refuse();
      dphd02.running[n] = running;
      dphd02.sublattice[n] = sub;
      dphd02.species[n] = sp;
    }
    if (dczvsp(sp, iph, rez)) {
      zero = true;
      if (sp == vacancy) dy2u2.zero_volume_vacancy = running;
      if (sub == 1) {
        dy2u4.zero_volume_sublattice = -1;
        const i64 n = ++dy2u2.zero_volume;
        if (n > kZeroVolumeFirstSublattice) return refuse();
        dy2u1.zero_volume_running[n] = running;
      }
    } else {
      other = true;
    }
    if (zero && other) dy2u4.mixed_sublattice = -1;
  }
  // The flag raised in sublattice 1 stands only for a phase of that single sublattice; a walk that
  // ended in a later one withdraws it.
  if (current != 1) dy2u4.zero_volume_sublattice = 0;
  dphd01.dependents = dependents;
  // The loop adds a sublattice on leaving it, which never happens for the last one.
  if (other && previous > 0) dy2u3.sites += SiteView(iw, previous)[siterec::kSites];
  if (dy2u3.sites <= 0.0) dy2u3.sites = 1.0;
  return true;
}

}  // namespace

void updy2u(i64 iph, i64& lapout, Ws rez, Ws iw) {
  const i64 main = iw[dws::kMainRecord];
  const i64 lap = main > 0 ? MainView(iw, main)[mainrec::kCurrentPhase] : 0;
  if (lap <= 0 || PhaseView(iw, lap)[phrec::kPhase] != iph) {
    dstop("UPDY2U: BAD PHASE POINTER");
    return;
  }
  lapout = lap;
  if (dphd00.key == iph) return;
  if (!dcipis(iph, rez)) {
    i64 ldd = 0;
    if (!dfddph(iph, ldd, rez)) {
      dstop("UPDY2U: LDD=0");
      return;
    }
  }
  // Kept invalid during the refill: a refused walk leaves partly filled blocks, and the next call
  // must start over.
  dphd00.key = kConversionCacheInvalid;
  dphd00.first_sublattice_sites = PhaseView(iw, lap)[phrec::kFirstSublatticeSites];
  // classify only counts upwards, so the counts and the site sum have to start from zero.
  dy2u2 = Dy2u2Block{};
  dy2u4.mixed_sublattice = 0;
  dy2u3.sites = 0.0;
  if (PhaseView(iw, lap)[phrec::kSites] > 0) dy2u4.zero_volume_sublattice = 0;
  if (!classify(iph, lap, rez, iw)) return;
  dphd00.key = iph;
}

}  // namespace vn
