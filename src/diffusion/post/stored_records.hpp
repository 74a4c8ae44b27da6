// Named words of the stored time steps that the post-processor reads back
// from the store file into the diffusion workspace: time steps, cells, the
// region chain of a cell (closed by a record without definition), region
// definitions, the phase records of a region and the region-name list of
// header word 23.
#pragma once

#include <string_view>

#include "diffusion/data/record_kinds.hpp"

namespace vn {

struct StoredTimeStep : DiffusionRecord {
  static constexpr std::string_view kName = "stored time step";
};
struct StoredCell : DiffusionRecord {
  static constexpr std::string_view kName = "stored cell";
};
struct StoredRegion : DiffusionRecord {
  static constexpr std::string_view kName = "stored region";
};
struct StoredRegionDefinition : DiffusionRecord {
  static constexpr std::string_view kName = "stored region definition";
};
struct StoredPhase : DiffusionRecord {
  static constexpr std::string_view kName = "phase-in-region record";
};
struct RegionNameEntry : DiffusionRecord {
  static constexpr std::string_view kName = "region-name entry";
};

namespace sts {
inline constexpr IntWord<StoredTimeStep> kFirstCell{2};
inline constexpr RealWord<StoredTimeStep> kTime{3};
}  // namespace sts
namespace scell {
inline constexpr IntWord<StoredCell> kNumber{2};
inline constexpr IntWord<StoredCell> kFirstRegion{3};
inline constexpr RealWord<StoredCell> kWeight{5};
}  // namespace scell
namespace sreg {
inline constexpr IntWord<StoredRegion> kDefinition{2};  // 0: the closing record
inline constexpr RealWord<StoredRegion> kLowerInterface{4};
}  // namespace sreg
namespace sdef {
inline constexpr IntWord<StoredRegionDefinition> kFirstPhase{1};
inline constexpr TextWords<StoredRegionDefinition> kName{2, 3};
inline constexpr IntWord<StoredRegionDefinition> kPoints{5};
inline constexpr IntWord<StoredRegionDefinition> kGrid{6};
// Non-zero for a region whose per-volume normaliser is the cell's
// geometric volume (a pearlite region).
inline constexpr IntWord<StoredRegionDefinition> kWholeVolume{10};
}  // namespace sdef
namespace sphase {
inline constexpr IntWord<StoredPhase> kPhase{2};
inline constexpr IntWord<StoredPhase> kSet{3};
inline constexpr IntWord<StoredPhase> kType{9};  // phrec::kMatrix, kLamellar ...
inline constexpr IntWord<StoredPhase> kLamellaWidths{13};  // array, value of point j at word j
}  // namespace sphase
namespace rname {
inline constexpr IntWord<RegionNameEntry> kCell{2};
inline constexpr TextWords<RegionNameEntry> kName{3, 3};
}  // namespace rname

}  // namespace vn
