// The records a homogenization run builds and its solver reads: the words
// of the cell-set (time), cell, cell geometry (cell link) and cell grid
// records beyond the links that `mrxini` sets, and the finite-volume, face,
// grid-point and subregion records of each cell's grid. Word k of the
// record at L is workspace word L + k; an array of m values at p occupies
// words p to p + m - 1; 0 in a link word means none.
#pragma once

#include <string_view>

#include "diffusion/homogenization/settings_records.hpp"
#include "support/record_chain.hpp"
#include "support/record_view.hpp"
#include "support/types.hpp"

namespace vn {

struct HomVolumeRecord : RecordKind {
  static constexpr std::string_view kName = "finite-volume record";
  static constexpr i64 kLink = 1;
};
struct HomFaceRecord : RecordKind {
  static constexpr std::string_view kName = "face record";
  static constexpr i64 kLink = 1;
};
struct HomGridPointRecord : RecordKind {
  static constexpr std::string_view kName = "grid-point record";
  static constexpr i64 kLink = 1;
};
struct HomSubregionRecord : RecordKind {
  static constexpr std::string_view kName = "subregion record";
  static constexpr i64 kLink = 1;
};
struct HomInactivePhaseRecord : RecordKind {
  static constexpr std::string_view kName = "inactive-phase record";
  static constexpr i64 kLink = 1;
};
struct HomRegionBlock : RecordKind {
  static constexpr std::string_view kName = "region block";
  static constexpr i64 kLink = 1;
};
struct HomElementRecord : RecordKind {
  static constexpr std::string_view kName = "homogenization element record";
  static constexpr i64 kLink = 1;
};
struct HomPhaseRecord : RecordKind {
  static constexpr std::string_view kName = "homogenization phase record";
  static constexpr i64 kLink = 1;
};
// The 26-word records chained from cell grid word 20 and the 9-word
// interface-state records chained from root word 16.
struct HomCellChainRecord : RecordKind {
  static constexpr std::string_view kName = "cell chain record";
  static constexpr i64 kLink = 1;
};
struct HomRootChainRecord : RecordKind {
  static constexpr std::string_view kName = "root chain record";
  static constexpr i64 kLink = 1;
};

// Cell-set record: the cells and the coupled system of several cells.
namespace hcellset {
inline constexpr RealWord<HomCellSetRecord> kTime{3};
inline constexpr IntWord<HomCellSetRecord> kCells{4};
inline constexpr IntWord<HomCellSetRecord> kVolumes{5};
inline constexpr IntWord<HomCellSetRecord> kCoupledNonZeros{6};
inline constexpr IntWord<HomCellSetRecord> kCoupledRows{7};
inline constexpr IntWord<HomCellSetRecord> kCoupledColumns{8};
inline constexpr IntWord<HomCellSetRecord> kCoupledFillMap{9};
inline constexpr IntWord<HomCellSetRecord> kCoupledDiagonal{10};
inline constexpr IntWord<HomCellSetRecord> kCoupledValues{11};
inline constexpr IntWord<HomCellSetRecord> kCoupledFactor{12};
}  // namespace hcellset

namespace hcell {
inline constexpr IntWord<HomCellRecord> kSurfaceEnergyExpression{3};
// The interface history of the surface-energy contribution: the last
// timestep, the previous and the current interface position, the velocity.
inline constexpr RealWord<HomCellRecord> kLastTimestep{4};
inline constexpr RealWord<HomCellRecord> kPreviousInterfacePosition{5};
inline constexpr RealWord<HomCellRecord> kInterfacePosition{6};
inline constexpr RealWord<HomCellRecord> kInterfaceVelocity{7};
inline constexpr RealWord<HomCellRecord> kSurfaceEnergyContribution{8};
inline constexpr IntWord<HomCellRecord> kNumber{9};
inline constexpr RealWord<HomCellRecord> kWeight{10};
inline constexpr IntWord<HomCellRecord> kFirstRegionBlock{11};
}  // namespace hcell

namespace hcellgeom {
// Where the temperature function is evaluated for the cell.
inline constexpr RealWord<HomCellGeometryRecord> kCoordinate{3};
}  // namespace hcellgeom

namespace hcellgrid {
inline constexpr IntWord<HomCellGridRecord> kFirstVolume{1};
inline constexpr IntWord<HomCellGridRecord> kFirstFace{2};
inline constexpr IntWord<HomCellGridRecord> kFirstGridPoint{3};
inline constexpr IntWord<HomCellGridRecord> kVolumes{4};
inline constexpr IntWord<HomCellGridRecord> kFaces{5};
inline constexpr IntWord<HomCellGridRecord> kBoundaryPoints{6};
inline constexpr IntWord<HomCellGridRecord> kNonZeros{7};
inline constexpr IntWord<HomCellGridRecord> kRows{8};
inline constexpr IntWord<HomCellGridRecord> kColumns{9};
inline constexpr IntWord<HomCellGridRecord> kFillMap{10};
inline constexpr IntWord<HomCellGridRecord> kDiagonal{11};
inline constexpr IntWord<HomCellGridRecord> kValues{12};
inline constexpr IntWord<HomCellGridRecord> kFactor{13};
inline constexpr IntWord<HomCellGridRecord> kRightHandSide{14};
inline constexpr IntWord<HomCellGridRecord> kStartMoles{15};
inline constexpr IntWord<HomCellGridRecord> kChangeFullStep{16};
inline constexpr IntWord<HomCellGridRecord> kChangeFirstHalf{17};
inline constexpr IntWord<HomCellGridRecord> kChangeSecondHalf{18};
inline constexpr IntWord<HomCellGridRecord> kFirstSubregion{19};
inline constexpr IntWord<HomCellGridRecord> kChain26{20};
inline constexpr IntWord<HomCellGridRecord> kLowerBoundaryValues{21};
inline constexpr IntWord<HomCellGridRecord> kUpperBoundaryValues{22};
inline constexpr IntWord<HomCellGridRecord> kLowerBoundaryKind{23};
inline constexpr IntWord<HomCellGridRecord> kUpperBoundaryKind{24};
inline constexpr IntWord<HomCellGridRecord> kLowerActivityFlags{25};
inline constexpr IntWord<HomCellGridRecord> kUpperActivityFlags{26};
inline constexpr IntWord<HomCellGridRecord> kLowerExchangeStart{27};
inline constexpr IntWord<HomCellGridRecord> kLowerExchangeNew{28};
inline constexpr IntWord<HomCellGridRecord> kUpperExchangeStart{29};
inline constexpr IntWord<HomCellGridRecord> kUpperExchangeNew{30};
}  // namespace hcellgrid

// Finite volume (37 words); for an interface record (word 23 negative)
// word 1 is the volume on its upper side and word 2 the one on its lower.
namespace hvol {
inline constexpr i64 kWords = 37;
inline constexpr IntWord<HomVolumeRecord> kNext{1};
inline constexpr IntWord<HomVolumeRecord> kPrevious{2};
inline constexpr IntWord<HomVolumeRecord> kSlots{3};
inline constexpr IntWord<HomVolumeRecord> kAtOuterBoundary{4};
// Array of word 3 entries: the volume across each face, or a negative code.
inline constexpr IntWord<HomVolumeRecord> kNeighbours{5};
inline constexpr RealWord<HomVolumeRecord> kSize{6};
inline constexpr RealWord<HomVolumeRecord> kMidpoint{7};
inline constexpr RealWord<HomVolumeRecord> kTotalMoles{10};
inline constexpr IntWord<HomVolumeRecord> kMoleFractions{11};
inline constexpr IntWord<HomVolumeRecord> kUFractions{12};
inline constexpr IntWord<HomVolumeRecord> kMoles{13};
inline constexpr IntWord<HomVolumeRecord> kNumber{14};
inline constexpr IntWord<HomVolumeRecord> kFluxSum{15};
inline constexpr IntWord<HomVolumeRecord> kIterate{16};
inline constexpr IntWord<HomVolumeRecord> kPotentials{17};
inline constexpr IntWord<HomVolumeRecord> kMobilities{18};
inline constexpr IntWord<HomVolumeRecord> kResidualWeights{19};
inline constexpr IntWord<HomVolumeRecord> kFaces{20};
// The slots of a volume's neighbour and face arrays (words 5 and 20): the
// lower side first, then the upper.
inline constexpr i64 kLowerSlot = 0;
inline constexpr i64 kUpperSlot = 1;
inline constexpr IntWord<HomVolumeRecord> kBeforeLineSearch{21};
inline constexpr IntWord<HomVolumeRecord> kGridPoint{22};
inline constexpr IntWord<HomVolumeRecord> kRegion{23};
inline constexpr RealWord<HomVolumeRecord> kTargetWidth{24};
inline constexpr IntWord<HomVolumeRecord> kInterfaceData{25};
inline constexpr IntWord<HomVolumeRecord> kInterfaceUFractions{26};
// Interface records: phase compositions, phase fractions, phase mobility
// products and per-phase heats of transport.
inline constexpr IntWord<HomVolumeRecord> kInterfacePhaseX{27};
inline constexpr IntWord<HomVolumeRecord> kInterfaceFractions{28};
inline constexpr IntWord<HomVolumeRecord> kInterfaceMobilities{29};
// Interface records: nph (at least 2) words of the phase-interface solver,
// taken on demand (0 = none).
inline constexpr IntWord<HomVolumeRecord> kInterfacePhaseWork{30};
inline constexpr IntWord<HomVolumeRecord> kBranch{31};
inline constexpr IntWord<HomVolumeRecord> kPotentialSlopes{32};
inline constexpr IntWord<HomVolumeRecord> kTransportHeats{33};
inline constexpr IntWord<HomVolumeRecord> kInterfaceHeats{34};
inline constexpr IntWord<HomVolumeRecord> kChangeAtJacobian{35};
inline constexpr IntWord<HomVolumeRecord> kPhaseData{36};
}  // namespace hvol

// Whether finite volume v is an interface volume. The grid's own volumes
// carry their subregion's number (1, 2, ... along the cell) and interface
// volumes -1, so the tests below agree on every volume a run lays out;
// each is named for the form the routine that reads it is given in.
//
// The region number is negative.
inline bool hom_is_interface(Ws iw, i64 v) { return RecordView<HomVolumeRecord>(iw, v)[hvol::kRegion] < 0; }
// The same where v may be 0 (no volume beside the cell's end): false then.
inline bool hom_is_interface_beside(Ws iw, i64 v) { return v > 0 && hom_is_interface(iw, v); }
// The region number is not positive: the interface adjustment's reading,
// which also counts a volume whose number was never set (0) as one.
inline bool hom_is_interface_or_unnumbered(Ws iw, i64 v) {
  return RecordView<HomVolumeRecord>(iw, v)[hvol::kRegion] < 1;
}

// Face (surface) record.
namespace hface {
inline constexpr i64 kWords = 15;
inline constexpr i64 kClosed = -1;
inline constexpr i64 kLowerOutside = -2;
inline constexpr i64 kUpperOutside = -3;
inline constexpr IntWord<HomFaceRecord> kNext{1};
inline constexpr IntWord<HomFaceRecord> kPrevious{2};
// The one-sided switch of the flux transfer (1 on the cell's outer faces).
inline constexpr IntWord<HomFaceRecord> kOneSided{3};
inline constexpr IntWord<HomFaceRecord> kUpper{4};
inline constexpr IntWord<HomFaceRecord> kLower{5};
inline constexpr RealWord<HomFaceRecord> kFactorB{6};
inline constexpr RealWord<HomFaceRecord> kFactorA{7};
// Length of the boundary-point list of word 9 (1 in a one-dimensional cell).
inline constexpr IntWord<HomFaceRecord> kGridPointCount{8};
inline constexpr IntWord<HomFaceRecord> kGridPoints{9};
inline constexpr IntWord<HomFaceRecord> kFluxStart{10};
inline constexpr IntWord<HomFaceRecord> kFluxNew{11};
inline constexpr IntWord<HomFaceRecord> kBaseAmount{12};
inline constexpr IntWord<HomFaceRecord> kBoundaryWorkStart{13};
inline constexpr IntWord<HomFaceRecord> kBoundaryWorkNew{14};
}  // namespace hface

namespace hgridpt {
inline constexpr i64 kWords = 6;
inline constexpr IntWord<HomGridPointRecord> kNext{1};
inline constexpr IntWord<HomGridPointRecord> kPrevious{2};
inline constexpr RealWord<HomGridPointRecord> kCoordinate{3};
}  // namespace hgridpt

// Grain-boundary record of a phase: the grain-size expression (below 1 =
// no grain-boundary part), the boundary thickness and activation
// multiplier, the dislocation-density expression (below 1 = none), the
// Burgers vector and the dislocation activation multiplier. The
// expressions have the variables T, P and TIME.
struct HomGrainBoundaryRecord : RecordKind {
  static constexpr std::string_view kName = "grain-boundary record";
};
namespace hgb {
inline constexpr i64 kWords = 6;
inline constexpr IntWord<HomGrainBoundaryRecord> kGrainSize{1};
inline constexpr RealWord<HomGrainBoundaryRecord> kThickness{2};
inline constexpr RealWord<HomGrainBoundaryRecord> kBoundaryActivation{3};
inline constexpr IntWord<HomGrainBoundaryRecord> kDislocationDensity{4};
inline constexpr RealWord<HomGrainBoundaryRecord> kBurgersVector{5};
inline constexpr RealWord<HomGrainBoundaryRecord> kDislocationActivation{6};
}  // namespace hgb

namespace hsubregion {
inline constexpr i64 kWords = 24;
inline constexpr IntWord<HomSubregionRecord> kNext{1};
inline constexpr IntWord<HomSubregionRecord> kNumber{2};
inline constexpr RealWord<HomSubregionRecord> kLength{3};
inline constexpr IntWord<HomSubregionRecord> kVolumes{4};
// Shares of the interface volume at its lower and upper side that belong
// to the subregion.
inline constexpr RealWord<HomSubregionRecord> kLowerShare{5};
inline constexpr RealWord<HomSubregionRecord> kUpperShare{6};
// nph (at least 2) flags: 1 = the pair is present.
inline constexpr IntWord<HomSubregionRecord> kPhasesPresent{7};
// Subregions with equal flags share a number, 1, 2, ... along the cell.
inline constexpr IntWord<HomSubregionRecord> kPhaseSetNumber{8};
// Inactive-phase records at its lower and upper side.
inline constexpr IntWord<HomSubregionRecord> kLowerInactive{9};
inline constexpr IntWord<HomSubregionRecord> kUpperInactive{10};
inline constexpr IntWord<HomSubregionRecord> kBranch{11};
// 1 while the subregion is new and not yet stored.
inline constexpr IntWord<HomSubregionRecord> kNewRegion{12};
inline constexpr IntWord<HomSubregionRecord> kCriticalSteps{13};
// Its width relative to the cell length at the last thinning check.
inline constexpr RealWord<HomSubregionRecord> kLastRelativeWidth{14};
inline constexpr TextWords<HomSubregionRecord> kRegionName{15, 3};
// The name of a subregion that no stored step has named yet.
inline constexpr std::string_view kUnsavedName = "NOTSAVEDYET";
// Table of the used grid-point numbers and its length.
inline constexpr IntWord<HomSubregionRecord> kGridPointTable{22};
inline constexpr IntWord<HomSubregionRecord> kGridPointTableLength{23};
inline constexpr IntWord<HomSubregionRecord> kPotentialCorrection{18};
// The region's labyrinth expression (0 = none) and the number of the phase
// whose volume fraction and values it uses (0 = none).
inline constexpr IntWord<HomSubregionRecord> kLabyrinthFunction{20};
inline constexpr IntWord<HomSubregionRecord> kLabyrinthPhase{21};
// n element classes: 0 mobile, 1 immobile, 2 immobile exchanged at the
// cell boundary.
inline constexpr IntWord<HomSubregionRecord> kElementClasses{19};
}  // namespace hsubregion

// Inactive-phase record (12 words).
namespace hinact {
inline constexpr i64 kWords = 12;
inline constexpr IntWord<HomInactivePhaseRecord> kNext{1};
inline constexpr IntWord<HomInactivePhaseRecord> kPhase{2};
inline constexpr IntWord<HomInactivePhaseRecord> kSet{3};
inline constexpr RealWord<HomInactivePhaseRecord> kDrivingForce{4};
inline constexpr IntWord<HomInactivePhaseRecord> kActivate{5};
inline constexpr IntWord<HomInactivePhaseRecord> kIndex{6};
// The name for the subregion the record's group makes, and 1 when words
// 7-9 hold one.
inline constexpr TextWords<HomInactivePhaseRecord> kRegionName{7, 3};
inline constexpr IntWord<HomInactivePhaseRecord> kNamed{10};
inline constexpr IntWord<HomInactivePhaseRecord> kCriticalSteps{11};
}  // namespace hinact

// Region block (7 words): the tridiagonal matrix of one subregion of n
// points, its pointers (n + 1), row indices and values (3n - 2 each) and
// row scales (n).
namespace hblock {
inline constexpr i64 kWords = 7;
inline constexpr IntWord<HomRegionBlock> kNext{1};
inline constexpr IntWord<HomRegionBlock> kPointers{2};
inline constexpr IntWord<HomRegionBlock> kIndices{3};
inline constexpr IntWord<HomRegionBlock> kValues{4};
inline constexpr IntWord<HomRegionBlock> kRowScales{5};
inline constexpr IntWord<HomRegionBlock> kPoints{6};
}  // namespace hblock

// Element record (9 words), chained from system word 5.
namespace helem {
inline constexpr i64 kWords = 9;
inline constexpr IntWord<HomElementRecord> kNext{1};
inline constexpr IntWord<HomElementRecord> kRezIndex{2};
inline constexpr IntWord<HomElementRecord> kSubstitutional{3};
inline constexpr TextWords<HomElementRecord> kName{4, 3};
// The species named as the element, and 1 when it is on the list at
// diffusion header word 18.
inline constexpr IntWord<HomElementRecord> kSpecies{7};
inline constexpr IntWord<HomElementRecord> kListedSpecies{8};
}  // namespace helem

// Phase record (12 words), one per (phase, composition set) pair, chained
// from system word 6.
namespace hphase {
inline constexpr i64 kWords = 12;
inline constexpr IntWord<HomPhaseRecord> kNext{1};
inline constexpr IntWord<HomPhaseRecord> kRezPhase{2};
inline constexpr TextWords<HomPhaseRecord> kPairName{3, 3};
inline constexpr IntWord<HomPhaseRecord> kSet{6};
inline constexpr IntWord<HomPhaseRecord> kMobilityModel{7};
inline constexpr IntWord<HomPhaseRecord> kCounted{8};
// nel element classes: 0 soluble, 1 absent, 2 at one fixed fraction.
inline constexpr IntWord<HomPhaseRecord> kElementClasses{9};
inline constexpr IntWord<HomPhaseRecord> kSublattices{10};
// An array of word 10 entries (at least 2), when taken.
inline constexpr IntWord<HomPhaseRecord> kSublatticeArray{11};
}  // namespace hphase

namespace hcellchain {
inline constexpr i64 kWords = 26;
inline constexpr IntWord<HomCellChainRecord> kNext{1};
// A notice of the grid update: the name of a region it removed, which the
// next stored step takes out of the diffusion cell.
inline constexpr TextWords<HomCellChainRecord> kRemovedRegion{2, 3};
}  // namespace hcellchain

// Root chain record (9 words, two per-element arrays of nel reals at words
// 5 and 6).
namespace hrootchain {
inline constexpr i64 kWords = 9;
inline constexpr IntWord<HomRootChainRecord> kNext{1};
// The records are the interface-state records of the run, one per
// interface point of every cell (its lower end, every interface volume,
// its upper end), in cell order and from each cell's lower end up: the
// cell number, the point's index in its cell, its velocity over the last
// step, the chemical potentials of the previous and of the last call
// (the two arrays), its position and the temperature there.
inline constexpr IntWord<HomRootChainRecord> kCell{2};
inline constexpr IntWord<HomRootChainRecord> kPoint{3};
inline constexpr RealWord<HomRootChainRecord> kVelocity{4};
inline constexpr IntWord<HomRootChainRecord> kPreviousPotentials{5};
inline constexpr IntWord<HomRootChainRecord> kPotentials{6};
inline constexpr RealWord<HomRootChainRecord> kPosition{7};
inline constexpr RealWord<HomRootChainRecord> kTemperature{8};
}  // namespace hrootchain

// The solver reads grid settings word 30 as the switch of the grid-point
// cache, and words 31 and 32 as its gather and replay switches.
namespace hgrid {
inline constexpr IntWord<HomGridSettings> kCacheInUse{30};
}  // namespace hgrid

namespace hsys {
inline constexpr RealWord<HomSystemRecord> kRatioLimit{8};
inline constexpr IntWord<HomSystemRecord> kLowerUBounds{9};
inline constexpr IntWord<HomSystemRecord> kUpperUBounds{10};
inline constexpr IntWord<HomSystemRecord> kSubstitutional{11};
// Links to n element indices and to the m phases' REZ indices.
inline constexpr IntWord<HomSystemRecord> kElementIndices{12};
inline constexpr IntWord<HomSystemRecord> kPhaseIndices{13};
// The distinct REZ phases of the pairs (word 16 of them), per distinct
// phase 1 + its highest composition set, and their names (24 words each).
inline constexpr IntWord<HomSystemRecord> kDistinctPhases{14};
inline constexpr IntWord<HomSystemRecord> kDistinctSetLimits{15};
inline constexpr IntWord<HomSystemRecord> kDistinctCount{16};
inline constexpr IntWord<HomSystemRecord> kPhaseSets{17};
inline constexpr IntWord<HomSystemRecord> kDistinctNames{18};
inline constexpr i64 kDistinctNameWords = 24;
inline constexpr IntWord<HomSystemRecord> kElementNames{19};
// Skip the ratio limit of the step correction.
inline constexpr IntWord<HomSystemRecord> kSkipRatioLimit{20};
// The grid-point routines read word 20 as the mole-fraction basis flag (0 =
// phase fractions and u-fractions on the substitutional basis).
inline constexpr IntWord<HomSystemRecord> kMoleFractionBasis{20};
inline constexpr IntWord<HomSystemRecord> kPhaseNames{21};
inline constexpr IntWord<HomSystemRecord> kPhaseKinds{22};
inline constexpr IntWord<HomSystemRecord> kMovingInterfaces{25};
// Links to the phases' grain-boundary flags and grain-boundary records.
inline constexpr IntWord<HomSystemRecord> kGrainBoundaryFlags{23};
inline constexpr IntWord<HomSystemRecord> kGrainBoundaryRecords{24};
inline constexpr RealWord<HomSystemRecord> kPressure{26};
// Time, temperature and system enthalpy of the last heat-flux update.
inline constexpr RealWord<HomSystemRecord> kHeatFluxTime{27};
inline constexpr RealWord<HomSystemRecord> kHeatFluxTemperature{28};
inline constexpr RealWord<HomSystemRecord> kHeatFluxEnthalpy{29};
// 1 once the ghost phase's function value has been computed.
inline constexpr IntWord<HomSystemRecord> kGhostFunctionDone{30};
inline constexpr RealWord<HomSystemRecord> kSharingFloor{31};
// The ghost-phase check's list of REZ phase indices (an entry negative
// when that phase cannot dissolve some element) and its length.
inline constexpr IntWord<HomSystemRecord> kGhostPhaseList{33};
inline constexpr IntWord<HomSystemRecord> kGhostPhaseListLength{34};
}  // namespace hsys

}  // namespace vn
