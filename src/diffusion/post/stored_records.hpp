// Named words of the stored time steps that the post-processor reads back
// from the store file into the diffusion workspace: time steps, cells, the
// region chain of a cell (closed by a record without definition), region
// definitions, the phase records of a region and the region-name list of
// header word 23. A stored record has the layout of the live one, so these
// names are the live layouts'.
#pragma once

#include "diffusion/data/diffusion_workspace.hpp"
#include "support/workspace.hpp"

namespace vn {

using StoredTimeStep = TimeStepRecord;
using StoredCell = CellRecord;
using StoredRegion = RegionLink;
using StoredRegionDefinition = RegionRecord;
using StoredPhase = PhaseRecord;

namespace sts {
inline constexpr auto kFirstCell = tsrec::kFirstCell;
inline constexpr auto kTime = tsrec::kTime;
}  // namespace sts
namespace scell {
inline constexpr auto kNumber = cellrec::kNumber;
inline constexpr auto kFirstRegion = cellrec::kFirstLink;
inline constexpr auto kWeight = cellrec::kWeight;
}  // namespace scell
namespace sreg {
inline constexpr auto kDefinition = linkrec::kRegion;  // 0: the closing record
inline constexpr auto kLowerInterface = linkrec::kPosition;
}  // namespace sreg
namespace sdef {
inline constexpr auto kFirstPhase = regrec::kFirstPhase;
inline constexpr auto kName = regrec::kName;
inline constexpr auto kPoints = regrec::kPoints;
inline constexpr auto kGrid = regrec::kGrid;
// Non-zero for a region whose per-volume normaliser is the cell's
// geometric volume (a pearlite region).
inline constexpr auto kWholeVolume = regrec::kPearlite;
}  // namespace sdef
namespace sphase {
inline constexpr auto kPhase = phrec::kPhase;
inline constexpr auto kSet = phrec::kSet;
inline constexpr auto kType = phrec::kType;  // phrec::kMatrix, kLamellar ...
// array, value of point j at word j
inline constexpr auto kLamellaWidths = phrec::kLamellaThicknesses;
}  // namespace sphase
namespace rname {
inline constexpr auto kCell = regionname::kCell;
inline constexpr auto kName = regionname::kName;
}  // namespace rname

// The value of point j of a per-point array (word 0 its size, the value of
// point j at word j); `otherwise` when the array or the point is absent.
inline double point_value(i64 array, i64 j, double otherwise, Ws iw) {
  if (array <= 0 || j < 1 || j >= iw[array]) return otherwise;
  return loadr(array + j, iw);
}

}  // namespace vn
