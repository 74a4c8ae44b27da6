/*
 * Releases the nested records of the diffusion workspace from the bottom up: a time step gives
 * back its cells, a cell its driving forces and links, a link its region and interface phases, and
 * a region its phases. Each level frees what it holds before its own record, because the pointers
 * to the children are stored there. Sizes are recomputed from counts kept in the records, so a
 * count must still be the one its array was taken with. Failures travel through the pending error,
 * which is tested after each nested call. The condition-record routines at the end also resize and
 * copy.
 */
#include "diffusion/data/diffusion_records.hpp"

#include <algorithm>
#include <string>

#include "database/sized_records.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "rez/data/data.hpp"
#include "support/error_state.hpp"
#include "support/expressions.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/outside_services.hpp"

namespace vn {

namespace {

// Releases the array in word `word` of record r (when there is one) and
// clears the word.
bool release_word(i64 r, i64 word, i64 n, Ws iw) {
  // An empty word counts as success, so callers need not test first. On failure the word keeps its
  // pointer.
  if (iw[r + word] == 0) return true;
  if (!release_record(iw[r + word], n, iw)) return false;
  iw[r + word] = 0;
  return true;
}

// Releases the chain of n-word records at the word, linked through word 1.
bool release_chain(i64& head, i64 n, Ws iw) {
  // Success is read from the head, which is 0 once the whole chain has gone.
  delrec(head, n, 1, iw);
  return head == 0;
}

// An area taken straight from the workspace manager (no size word).
void release_area(i64& area, i64& size, Ws iw) {
  // The size is raised to at least two words, so an area recorded with size 1 is given back as 2.
  if (area != 0 && size != 0) wrels(area, std::max<i64>(2, size), iw);
  area = 0;
  size = 0;
}

// Sizes of the condition-record arrays for n entries. A record of no
// entries still gets arrays of two words, so that every array it holds is
// a proper record that a later resize or deletion gives back.
i64 per_entry(i64 n) { return std::max<i64>(1, n) + 1; }
// Six words per entry plus the size word: 3 entries give 19 words, none gives 7.
i64 texts(i64 n) { return 6 * std::max<i64>(1, n) + 1; }

// The text array is left out because its entries have another size; it is handled separately.
constexpr i64 kPerEntryWords[] = {
    condrec::kElements, condrec::kFunctions, condrec::kActivityFunctions,
    condrec::kValues,   condrec::kPhases,    condrec::kSets,
    condrec::kExtra};

// Gives back the arrays but not the condition record, nor anything their entries may point to. The
// record's count must still match the arrays, since it determines the sizes.
bool release_condition_arrays(i64 lb, Ws iw) {
  const i64 n = ConditionView(iw, lb)[condrec::kCount];
  for (const i64 word : kPerEntryWords) {
    if (!release_word(lb, word, per_entry(n), iw)) return false;
  }
  return release_word(lb, condrec::kTexts, texts(n), iw);
}

}  // namespace

// lts is passed by value, so a caller that keeps the pointer must clear its own copy. The same
// holds for the cell, link, region and phase routines below. rez is only handed down; ddpdt needs
// its species count.
void delets(i64 lts, Ws iw, Ws rez) {
  if (lts <= 0) return;
  if (const i64 x = TimeStepView(iw, lts)[tsrec::kStartValues]; x != 0) {
    if (!release_chain(StartValueView(iw, x)[startrec::kInterfaces], startrec::kInterfaceWords,
                       iw) ||
        !release_chain(StartValueView(iw, x)[startrec::kPotentials], startrec::kPotentialWords,
                       iw) ||
        !release_chain(StartValueView(iw, x)[startrec::kCellBoundaries],
                       startrec::kCellBoundaryWords, iw) ||
        !release_chain(StartValueView(iw, x)[startrec::kOuterBoundaries],
                       startrec::kOuterBoundaryWords, iw) ||
        !release_record(x, startrec::kWords, iw)) {
      return;
    }
    TimeStepView(iw, lts)[tsrec::kStartValues] = 0;
  }
  for (i64 cell = TimeStepView(iw, lts)[tsrec::kFirstCell]; cell != 0;) {
    // Read first, because ddcdt releases the record that holds the link to the next cell.
    const i64 next = CellView(iw, cell).next();
    ddcdt(cell, iw, rez);
    if (error_pending()) return;
    cell = next;
  }
  TimeStepView(iw, lts)[tsrec::kFirstCell] = 0;
  release_record(lts, tsrec::kWords, iw);
}

void ddcdt(i64 lc, Ws iw, Ws rez) {
  if (lc <= 0) return;
  // The cell's own word is passed by reference, so it reads 0 when ddiar has released the chain.
  ddiar(CellView(iw, lc)[cellrec::kDrivingForces], iw, rez);
  if (error_pending()) return;
  for (i64 link = CellView(iw, lc)[cellrec::kFirstLink]; link != 0;) {
    const i64 next = LinkView(iw, link).next();
    ddidt(link, iw, rez);
    if (error_pending()) return;
    link = next;
  }
  CellView(iw, lc)[cellrec::kFirstLink] = 0;
  release_record(lc, cellrec::kWords, iw);
}

void ddiar(i64& li, Ws iw, Ws /*rez*/) {
  // Walked by hand: each record is released, and li follows the walk so
  // that a failed release leaves it at the records still held.
  while (li != 0) {
    const i64 r = li;
    const DrivingForceView df(iw, r);
    const i64 next = df.next();
    if (df[dfrec::kArea] != 0) release_area(df[dfrec::kArea], df[dfrec::kAreaSize], iw);
    if (const i64 lb = df[dfrec::kCondition]; lb != 0) {
      if (!release_condition_arrays(lb, iw) || !release_record(lb, condrec::kWords, iw)) return;
      df[dfrec::kCondition] = 0;
    }
    if (!release_record(r, dfrec::kWords, iw)) return;
    li = next;
  }
}

void ddidt(i64 lr, Ws iw, Ws rez) {
  if (lr <= 0) return;
  const LinkView link(iw, lr);
  if (link[linkrec::kRegion] != 0) {
    ddrdt(link[linkrec::kRegion], iw, rez);
    if (error_pending()) return;
    link[linkrec::kRegion] = 0;
  }
  for (i64 lap = link[linkrec::kInterfacePhases]; lap != 0;) {
    const i64 next = PhaseView(iw, lap).next();
    // Interface phases have no grid; with 0 points ddpdt skips the arrays sized by the number of
    // points.
    ddpdt(lap, 0, iw, rez);
    if (error_pending()) return;
    lap = next;
  }
  link[linkrec::kInterfacePhases] = 0;
  if (!release_chain(link[linkrec::kPotentials], linkrec::kPotentialWords, iw)) return;
  release_record(lr, linkrec::kWords, iw);
}

void ddrdt(i64 lrg, Ws iw, Ws rez) {
  if (lrg <= 0) return;
  const RegionView region(iw, lrg);
  const i64 npt = region[regrec::kPoints];
  for (i64 lap = region[regrec::kFirstPhase]; lap != 0;) {
    const i64 next = PhaseView(iw, lap).next();
    // The type is saved with the next link because the phase record no longer exists after ddpdt.
    const i64 type = PhaseView(iw, lap)[phrec::kType];
    ddpdt(lap, npt, iw, rez);
    if (error_pending()) return;
    // The pearlite data belong to the region, not to the phase. With several lamellar phases the
    // first call releases them and later calls find the word empty.
    if (type == phrec::kLamellar) peadel(lrg, iw);
    if (error_pending()) return;
    lap = next;
  }
  region[regrec::kFirstPhase] = 0;
  // One word per grid point plus the size word: 50 points give 51 words.
  if (!release_word(lrg, regrec::kGrid, npt + 1, iw)) return;
  // The region's matrix function goes with it.
  ddlrrv(region[regrec::kMatrixFunction], iw);
  if (error_pending()) return;
  release_record(lrg, regrec::kWords, iw);
}

void ddpdt(i64 lap, i64 npt, Ws iw, Ws rez) {
  if (lap <= 0) return;
  const PhaseView ph(iw, lap);
  if (ph[phrec::kArea] != 0) release_area(ph[phrec::kArea], ph[phrec::kAreaSize], iw);
  ph[phrec::kArea] = 0;
  ph[phrec::kAreaSize] = 0;
  // This array is sized by the species count in REZ, so that count must not have changed since the
  // array was taken.
  if (!release_word(lap, phrec::kSpeciesRecord, rez[rezh::kSpeciesCount] + 3, iw)) return;
  if (npt > 0) {
    if (!release_word(lap, phrec::kVolumeFractions, npt + 1, iw) ||
        !release_word(lap, phrec::kLamellaThicknesses, npt + 1, iw)) {
      return;
    }
  }
  if (!release_chain(ph[phrec::kSites], siterec::kWords, iw) ||
      !release_chain(ph[phrec::kElements], elrec::kWords, iw)) {
    return;
  }
  if (const i64 y = ph[phrec::kSiteFractions]; y != 0 && npt > 0) {
    // The array holds all constituents at all points, plus two leading words: 50 points with 4
    // constituents give 202. The constituent count sits in the array itself and is read before the
    // release.
    if (!release_word(lap, phrec::kSiteFractions, npt * iw[y + kArrayCount] + 2, iw)) return;
  }
  if (const i64 lb = ph[phrec::kCondition]; lb != 0) {
    if (!release_condition_arrays(lb, iw) || !release_record(lb, condrec::kWords, iw)) return;
    ph[phrec::kCondition] = 0;
  }
  for (const IntWord<PhaseRecord> word :
       {phrec::kLowerStartConstitution, phrec::kUpperStartConstitution}) {
    if (const i64 s = ph[word]; s != 0) {
      // A start constitution covers a single point, so 4 constituents give 6 words.
      if (!release_word(lap, word, iw[s + kArrayCount] + 2, iw)) return;
    }
  }
  if (const i64 gb = ph[phrec::kGrainBoundary]; gb != 0) {
    const GrainBoundaryView grain(iw, gb);
    for (const IntWord<GrainBoundaryRecord> word : {gbrec::kGrainSize, gbrec::kDislocations}) {
      // The function trees go first, as the grain-boundary record holds the pointers to them.
      if (grain[word] > 0) delfun(grain[word], iw);
    }
    if (!release_word(lap, phrec::kGrainBoundary, gbrec::kWords, iw)) return;
  }
  // The short element records (word 18) are shared with the copies of
  // this phase record and stay.
  release_record(lap, phrec::kWords, iw);
}

void peadel(i64 lrg, Ws iw) {
  if (lrg < 1) {
    st2err(100, "PEADEL", "ILLEGAL LRG RECORD POINTER");
    return;
  }
  const i64 p = RegionView(iw, lrg)[regrec::kPearlite];
  if (p == 0) return;
  const PearliteView pearl(iw, p);
  if (!release_chain(pearl[pearlite::kChain], pearlite::kChainWords, iw)) return;
  for (const IntWord<PearliteRecord> word : {pearlite::kFirst, pearlite::kSecond}) {
    if (const i64 r = pearl[word]; r != 0) {
      // By the stated size the unknowns number 4N + 2: N = 3 gives 14 unknowns and 17 words.
      if (!release_word(p, word, iw[r + pearlsv::kUnknowns] + 3, iw)) return;  // 4N + 5 words
    }
  }
  if (!release_record(p, pearlite::kWords, iw)) return;
  RegionView(iw, lrg)[regrec::kPearlite] = 0;
}

// Leaves the condition record in place with its count unchanged and its array words at 0.
void ddldnb(i64 lb, Ws iw) {
  if (lb > 0) release_condition_arrays(lb, iw);
}

// Gives the record fresh arrays for nnew entries; old contents are not carried over, so a caller
// that needs them must copy them beforehand. A negative nnew is taken as 0, which still yields
// arrays of two words and a text array of seven.
void dnwbnd(i64 lb, i64 nnew, i64 type, Ws iw) {
  if (lb <= 0) return;
  if (!release_condition_arrays(lb, iw)) return;
  const i64 m = std::max<i64>(0, nnew);
  // Taken in the order of the record's saved layout.
  for (const i64 word :
       {condrec::kElements, condrec::kTexts, condrec::kFunctions, condrec::kActivityFunctions,
        condrec::kValues, condrec::kPhases, condrec::kSets, condrec::kExtra}) {
    dtake(iw[lb + word], word == condrec::kTexts ? texts(m) : per_entry(m), iw);
    if (error_pending()) return;
  }
  // Stored only now, because the release above needed the old count.
  ConditionView(iw, lb)[condrec::kCount] = m;
  ConditionView(iw, lb)[condrec::kType] = type;
}

i64 copy_condition_record(i64 lb, Ws iw) {
  if (lb <= 0) return 0;
  i64 b = 0;
  dtake(b, condrec::kWords, iw);
  if (b <= 0 || error_pending()) return 0;
  for (i64 k = 1; k < condrec::kWords; ++k) iw[b + k] = iw[lb + k];
  // The array words just copied still point to the source's arrays. Unless cleared, dnwbnd would
  // release those arrays when it prepares the copy.
  for (i64 k = condrec::kElements; k <= condrec::kTexts; ++k) iw[b + k] = 0;
  dnwbnd(b, iw[lb + condrec::kCount], iw[lb + condrec::kType], iw);
  if (error_pending()) return 0;
  for (const i64 word :
       {condrec::kElements, condrec::kTexts, condrec::kFunctions, condrec::kActivityFunctions,
        condrec::kValues, condrec::kPhases, condrec::kSets, condrec::kExtra}) {
    const i64 from = iw[lb + word];
    const i64 to = iw[b + word];
    if (from <= 0 || to <= 0) continue;
    // Word 0 of each array holds its size, so copying starts at 1 and stops at the shorter array.
    // Entries are copied as plain words: an entry that is a pointer names the same target in both
    // records.
    const i64 n = std::min(iw[from], iw[to]);
    for (i64 k = 1; k < n; ++k) iw[to + k] = iw[from + k];
  }
  return b;
}

void release_condition_record(i64& lb, Ws iw) {
  if (lb <= 0) return;
  if (!release_condition_arrays(lb, iw) || !release_record(lb, condrec::kWords, iw)) return;
  // Cleared only after a full release, so a nonzero lb tells the caller that the record is still
  // held.
  lb = 0;
}

void ddlrrv(i64& link, Ws iw) {
  // The trees have to go before the chain, since the range records hold the only pointers used to
  // reach them here.
  for (const i64 r : chain<RangeRecord>(iw, link)) {
    if (i64& tree = RangeView(iw, r)[rangerec::kTree]; tree > 0) delfun(tree, iw);
  }
  if (link != 0) delrec(link, rangerec::kWords, 1, iw);
}

// anchor is the index of the workspace word that holds the chain's head, not the head itself;
// ddlrrv can therefore clear that word.
void ddlrrs(i64 anchor, Ws iw) {
  if (anchor > 0) ddlrrv(iw[anchor], iw);
}

}  // namespace vn
