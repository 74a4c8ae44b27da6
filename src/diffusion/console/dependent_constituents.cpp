/*
 * Picks the species of a phase record's dependent elements, at most one for each of two slots, and
 * packs them without gaps. dgetdc searches a region for its first matrix phase, while dgtdc3 takes
 * the record it is given; both set the count to 0 before a fatal stop.
 */
#include "diffusion/console/dependent_constituents.hpp"

#include <array>

#include "diffusion/data/data.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

// The species of the dependent elements of phase record lap: the one of
// an element that takes volume first, a zero-volume one second.
void dependent_species(i64 lap, i64* constituents, i64& count, Ws iw, Ws rez) {
  std::array<i64, 2> found{};
  for (const i64 e : chain<DiffusionRecord>(iw, PhaseView(iw, lap)[phrec::kElements])) {
    const ElementView element(iw, e);
    if (element[elrec::kRole] != 0) continue;
    const std::size_t slot = element[elrec::kZeroVolume] == 2 ? 1 : 0;
    // The first species found for a slot stays; later dependent elements of the same slot are
    // ignored.
    if (found[slot] == 0) found[slot] = ispeln(element[elrec::kElement], rez);
  }
  count = 0;
  // An empty slot is skipped: {0, 7} gives one constituent, 7, in first place, so the position
  // alone does not tell the slot.
  for (const i64 sp : found) {
    if (sp > 0) constituents[count++] = sp;
  }
}

}  // namespace

void dgetdc(i64 link, i64, i64* constituents, i64& count, Ws iw, Ws rez) {
  count = 0;
  const i64 d = link > 0 ? LinkView(iw, link)[linkrec::kRegion] : 0;
  i64 matrix = 0;
  if (d > 0) {
    for (const i64 lap : chain<DiffusionRecord>(iw, RegionView(iw, d)[regrec::kFirstPhase])) {
      if (PhaseView(iw, lap)[phrec::kType] == phrec::kMatrix) {
        matrix = lap;
        break;
      }
    }
  }
  if (matrix == 0) {
    dstop("FATAL ERROR IN DGETDC");
    return;
  }
  dependent_species(matrix, constituents, count, iw, rez);
}

void dgtdc3(i64 lap, i64* constituents, i64& count, Ws iw, Ws rez) {
  count = 0;
  if (lap <= 0) {
    dstop("FATAL ERROR IN DGETDC");
    return;
  }
  dependent_species(lap, constituents, count, iw, rez);
}

}  // namespace vn
