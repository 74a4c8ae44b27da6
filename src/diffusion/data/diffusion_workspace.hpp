// The diffusion workspace: the record tree of a simulation, kept in the
// 1,600,000-word block `vokpar()`. Every record is taken with its size in
// word 0 (dtake); word k of the record at L is word L+k of the workspace.
// Saved workspace files carry the words as they are, so the word numbers
// below are a file format. Links are word indices, 0 for none; a chain is
// linked through word 1 unless a record says otherwise.
//
// Each layout is a record kind with typed words: an IntWord holds an
// integer (a count, a code, a record address), a RealWord a real by bit
// copy, TextWords packed text. Read them through the layout's view:
//   const PhaseView ph(iw, lap);
//   const i64 iph = ph[phrec::kPhase];
//   const double x = LinkView(iw, lr)[linkrec::kPosition];
// The typed words are constants of each translation unit (not inline), so
// that a word chosen at run time (`side == 0 ? glist::kLower :
// glist::kUpper`) never becomes an exported object of the library.
#pragma once

#include <string_view>

#include "database/function_ranges.hpp"
#include "database/record_kinds.hpp"
#include "support/counted_array.hpp"
#include "support/record_view.hpp"
#include "support/types.hpp"

namespace vn {

// The record kinds of the diffusion workspace and their views. All are
// diffusion records (size in word 0); those kept on chains link through
// word 1. The main, region, start-value, condition and boundary-condition
// records are on no chain: their word 1 holds data. The kinds are the
// library's own (hidden), so that their names, which a checked view reads,
// are no exported objects.
struct [[gnu::visibility("hidden")]] MainRecord : DiffusionRecord {
  static constexpr std::string_view kName = "main record";
};
struct [[gnu::visibility("hidden")]] FunctionRecord : DiffusionRecord {
  static constexpr std::string_view kName = "function record";
};
struct [[gnu::visibility("hidden")]] GlobalListEntry : DiffusionRecord {
  static constexpr std::string_view kName = "global list entry";
};
struct [[gnu::visibility("hidden")]] BoundaryPairRecord : DiffusionRecord {
  static constexpr std::string_view kName = "boundary-condition record";
};
struct [[gnu::visibility("hidden")]] ConditionRecord : DiffusionRecord {
  static constexpr std::string_view kName = "condition record";
};
struct [[gnu::visibility("hidden")]] TimeStepRecord : DiffusionRecord {
  static constexpr std::string_view kName = "time-step record";
};
struct [[gnu::visibility("hidden")]] StartValueRecord : DiffusionRecord {
  static constexpr std::string_view kName = "start-value record";
};
struct [[gnu::visibility("hidden")]] CellRecord : DiffusionRecord {
  static constexpr std::string_view kName = "cell record";
};
struct [[gnu::visibility("hidden")]] DrivingForceRecord : DiffusionRecord {
  static constexpr std::string_view kName = "driving-force record";
};
struct [[gnu::visibility("hidden")]] RegionLink : DiffusionRecord {
  static constexpr std::string_view kName = "region link";
};
struct [[gnu::visibility("hidden")]] LinkPotentialRecord : DiffusionRecord {
  static constexpr std::string_view kName = "boundary potential record";
};
struct [[gnu::visibility("hidden")]] RegionRecord : DiffusionRecord {
  static constexpr std::string_view kName = "region record";
};
struct [[gnu::visibility("hidden")]] PhaseRecord : DiffusionRecord {
  static constexpr std::string_view kName = "phase record";
};
struct [[gnu::visibility("hidden")]] GrainBoundaryRecord : DiffusionRecord {
  static constexpr std::string_view kName = "grain-boundary record";
};
struct [[gnu::visibility("hidden")]] ElementRecord : DiffusionRecord {
  static constexpr std::string_view kName = "element record";
};
struct [[gnu::visibility("hidden")]] ShortElementRecord : DiffusionRecord {
  static constexpr std::string_view kName = "short element record";
};
struct [[gnu::visibility("hidden")]] SiteRecord : DiffusionRecord {
  static constexpr std::string_view kName = "site record";
};
struct [[gnu::visibility("hidden")]] PearliteRecord : DiffusionRecord {
  static constexpr std::string_view kName = "pearlite record";
};
struct [[gnu::visibility("hidden")]] UnknownRecord : DiffusionRecord {
  static constexpr std::string_view kName = "unknown record";
};
struct [[gnu::visibility("hidden")]] InterfaceStartEntry : DiffusionRecord {
  static constexpr std::string_view kName = "interface start-value entry";
};
struct [[gnu::visibility("hidden")]] PotentialStartEntry : DiffusionRecord {
  static constexpr std::string_view kName = "potential start-value entry";
};
struct [[gnu::visibility("hidden")]] CellBoundaryStartEntry : DiffusionRecord {
  static constexpr std::string_view kName = "cell-boundary start-value entry";
};
struct [[gnu::visibility("hidden")]] OuterBoundaryStartEntry : DiffusionRecord {
  static constexpr std::string_view kName = "outer-boundary start-value entry";
};
struct [[gnu::visibility("hidden")]] SavedPotentialRecord : DiffusionRecord {
  static constexpr std::string_view kName = "saved-potential record";
};
struct [[gnu::visibility("hidden")]] ParaequilibriumRecord : DiffusionRecord {
  static constexpr std::string_view kName = "paraequilibrium record";
};
struct [[gnu::visibility("hidden")]] SchemeRecord : DiffusionRecord {
  static constexpr std::string_view kName = "interpolation-scheme record";
};
struct [[gnu::visibility("hidden")]] RegionNameEntry : DiffusionRecord {
  static constexpr std::string_view kName = "region-name entry";
};
struct [[gnu::visibility("hidden")]] HeatTransportRecord : DiffusionRecord {
  static constexpr std::string_view kName = "heat-of-transport record";
};
struct [[gnu::visibility("hidden")]] InterfaceTensionRecord : DiffusionRecord {
  static constexpr std::string_view kName = "interface tension record";
};
struct [[gnu::visibility("hidden")]] SoluteDragRecord : DiffusionRecord {
  static constexpr std::string_view kName = "solute-drag record";
};
struct [[gnu::visibility("hidden")]] MobilityAdjustmentEntry : DiffusionRecord {
  static constexpr std::string_view kName = "mobility-adjustment entry";
};
struct [[gnu::visibility("hidden")]] LabyrinthEntry : DiffusionRecord {
  static constexpr std::string_view kName = "labyrinth function entry";
};

using MainView = RecordView<MainRecord>;
using FunctionView = RecordView<FunctionRecord>;
using GlobalListView = RecordView<GlobalListEntry>;
using BoundaryPairView = RecordView<BoundaryPairRecord>;
using ConditionView = RecordView<ConditionRecord>;
using TimeStepView = RecordView<TimeStepRecord>;
using StartValueView = RecordView<StartValueRecord>;
using CellView = RecordView<CellRecord>;
using DrivingForceView = RecordView<DrivingForceRecord>;
using LinkView = RecordView<RegionLink>;
using LinkPotentialView = RecordView<LinkPotentialRecord>;
using RegionView = RecordView<RegionRecord>;
using PhaseView = RecordView<PhaseRecord>;
using GrainBoundaryView = RecordView<GrainBoundaryRecord>;
using ElementView = RecordView<ElementRecord>;
using ShortElementView = RecordView<ShortElementRecord>;
using SiteView = RecordView<SiteRecord>;
using PearliteView = RecordView<PearliteRecord>;
using UnknownView = RecordView<UnknownRecord>;
using HeatTransportView = RecordView<HeatTransportRecord>;
using InterfaceTensionView = RecordView<InterfaceTensionRecord>;
using SoluteDragView = RecordView<SoluteDragRecord>;
using MobilityAdjustmentView = RecordView<MobilityAdjustmentEntry>;
using RegionNameView = RecordView<RegionNameEntry>;
using LabyrinthView = RecordView<LabyrinthEntry>;
using SchemeView = RecordView<SchemeRecord>;
using SavedPotentialView = RecordView<SavedPotentialRecord>;
using ParaequilibriumView = RecordView<ParaequilibriumRecord>;
using InterfaceStartView = RecordView<InterfaceStartEntry>;
using PotentialStartView = RecordView<PotentialStartEntry>;
using CellBoundaryStartView = RecordView<CellBoundaryStartEntry>;
using OuterBoundaryStartView = RecordView<OuterBoundaryStartEntry>;

// A counted array (of integers or of reals by bit copy): word 1 holds the
// number of entries, entry k is word 1 + k.
inline constexpr i64 kArrayCount = 1;
// The counted array taken at `a` (its size in word 0).
inline CountedInts counted_ints(Ws iw, i64 a) { return CountedInts(iw, a + kArrayCount); }
inline CountedReals counted_reals(Ws iw, i64 a) { return CountedReals(iw, a + kArrayCount); }
// An array of one value per grid point (taken with npt + 1 words, as the
// volume fractions of a dispersed phase): its size in word 0, the value of
// point i in word i. As a view of its own: point i is its word i, and its
// size is npt.
inline Ws point_values(Ws iw, i64 a) { return iw.part(a + 1, iw[a] - 1); }

// Fixed words of the workspace itself.
namespace dws {
inline constexpr i64 kWords = 1'600'000;
inline constexpr i64 kHeaderWords = 50;
inline constexpr i64 kVersion = 3;  // 28
inline constexpr i64 kVersionValue = 28;
inline constexpr i64 kOne = 4;   // 1
inline constexpr i64 kNine = 5;  // 9
inline constexpr i64 kFirstTimeStep = 10;
inline constexpr i64 kGeometry = 11;
inline constexpr i64 kFunctions = 12;
inline constexpr i64 kGlobalList = 13;
inline constexpr i64 kMainRecord = 14;
inline constexpr i64 kReferenceStates = 18;
inline constexpr i64 kScratchPhases = 19;
inline constexpr i64 kRegionNames = 23;
inline constexpr i64 kSavedPotentials = 24;
inline constexpr i64 kParaequilibrium = 30;
inline constexpr i64 kHeatTransfer = 31;
inline constexpr i64 kHomogenization = 32;
// 1: the homogenization model is selected, else the classic model.
inline constexpr i64 kModelSelection = 33;
inline constexpr i64 kSoluteDrag = 34;
inline constexpr i64 kInterfaceEnergies = 35;
inline constexpr i64 kSavedPotentialsCopy = 36;
inline constexpr i64 kSavedPotentialsOlderCopy = 37;
}  // namespace dws

// Reference-state record (chain from header word 18): the species (-1 for
// all components), the phase (0 for the elements' own reference), the
// temperature (-1e-36 for the current one) and the pressure, reals by bit
// copy.
namespace refrec {
inline constexpr i64 kWords = 6;
inline constexpr i64 kNext = 1;
inline constexpr i64 kSpecies = 2;
inline constexpr i64 kPhase = 3;
inline constexpr i64 kTemperature = 4;
inline constexpr i64 kPressure = 5;
}  // namespace refrec

// Main record (header word 14).
namespace mainrec {
inline constexpr i64 kWords = 102;
constexpr IntWord<MainRecord> kCurrentPhase{1};
constexpr RealWord<MainRecord> kTimestep{2};
constexpr RealWord<MainRecord> kMaxRelativeError{3};
constexpr RealWord<MainRecord> kMaxAbsoluteError{4};
constexpr IntWord<MainRecord> kMaxCalls{5};
constexpr IntWord<MainRecord> kEngineSetting{6};
constexpr RealWord<MainRecord> kMaxTimestep{7};
constexpr RealWord<MainRecord> kEndTime{8};
constexpr IntWord<MainRecord> kEquationsEvaluated{9};
constexpr RealWord<MainRecord> kSolverStep{10};
constexpr RealWord<MainRecord> kSolverMaxStep{11};
constexpr IntWord<MainRecord> kInterfaces{12};
constexpr IntWord<MainRecord> kInnerPotentials{13};
constexpr IntWord<MainRecord> kRightPotentials{14};
constexpr IntWord<MainRecord> kType7Potentials{15};
constexpr IntWord<MainRecord> kTemperatureUnknown{16};
constexpr IntWord<MainRecord> kSolverPrint{17};
constexpr IntWord<MainRecord> kTimestepFrozen{18};
constexpr RealWord<MainRecord> kSmallestTimestep{19};
constexpr TextWords<MainRecord> kStoreFileName{20, 32};  // words 20-51, 256 characters
constexpr IntWord<MainRecord> kStoreFileState{52};
constexpr IntWord<MainRecord> kGridUnknowns{53};
constexpr IntWord<MainRecord> kTimestepControl{54};
constexpr RealWord<MainRecord> kFluxCorrection{55};
constexpr IntWord<MainRecord> kSaveWorkspace{56};
constexpr RealWord<MainRecord> kSumOfSquares{57};
constexpr IntWord<MainRecord> kCurrentTimeStep{59};
constexpr IntWord<MainRecord> kPreviousTimeStep{60};
constexpr RealWord<MainRecord> kCarriedTimestep{61};
constexpr IntWord<MainRecord> kDeltaTimesteps{62};
constexpr IntWord<MainRecord> kCheckInterface{63};
constexpr IntWord<MainRecord> kGridpointRemoval{64};
constexpr RealWord<MainRecord> kInterfaceFraction{65};
constexpr IntWord<MainRecord> kAssembledPhases{69};
constexpr IntWord<MainRecord> kRegionFunctions{70};
constexpr RealWord<MainRecord> kFluxScaling{71};
constexpr IntWord<MainRecord> kUnknownKind{72};
constexpr IntWord<MainRecord> kVaryingSwitch{73};
constexpr RealWord<MainRecord> kDefaultDrivingForce{74};
constexpr RealWord<MainRecord> kImplicity{75};
constexpr IntWord<MainRecord> kCoarsening{76};
constexpr IntWord<MainRecord> kTemperatureSource{77};
constexpr RealWord<MainRecord> kInitialTemperature{79};
constexpr IntWord<MainRecord> kScaleFactors{80};
constexpr IntWord<MainRecord> kSelectedCell{81};
constexpr IntWord<MainRecord> kSelectedInterface{82};
constexpr RealWord<MainRecord> kMaxTimestepChange{83};
constexpr IntWord<MainRecord> kSecondMatrix{84};
constexpr IntWord<MainRecord> kForcedStartValues{85};
constexpr IntWord<MainRecord> kStiffnessMatrix{86};
constexpr IntWord<MainRecord> kReferenceElement{87};
constexpr IntWord<MainRecord> kDependentResidual{88};
constexpr RealWord<MainRecord> kTemperatureStep{89};
constexpr IntWord<MainRecord> kUserFunction{90};
constexpr IntWord<MainRecord> kSoluteDrag{92};
constexpr IntWord<MainRecord> kSearchCancelled{93};
constexpr IntWord<MainRecord> kEnhancementFactors{94};
constexpr IntWord<MainRecord> kMobilityEstimates{95};
constexpr IntWord<MainRecord> kDiffusionMatrix{97};
constexpr IntWord<MainRecord> kQuiet{98};
constexpr IntWord<MainRecord> kCellSelected{99};
constexpr IntWord<MainRecord> kInterpolationAllowed{100};
constexpr IntWord<MainRecord> kInterpolationSchemes{101};
}  // namespace mainrec

// Global function record (header word 12); its ranges are range records
// (database/function_ranges.hpp).
namespace funcrec {
inline constexpr i64 kWords = 5;
constexpr IntWord<FunctionRecord> kNext{1};  // the next record of the chain
constexpr TextWords<FunctionRecord> kName{2, 1};
constexpr IntWord<FunctionRecord> kReserved{3};  // kept 0
constexpr IntWord<FunctionRecord> kFirstRange{4};
}  // namespace funcrec

// Global list entry (header word 13) and the boundary-condition record it
// holds.
namespace glist {
inline constexpr i64 kWords = 4;
constexpr IntWord<GlobalListEntry> kNext{1};  // the next record of the chain
constexpr IntWord<GlobalListEntry> kKey{2};
constexpr IntWord<GlobalListEntry> kBoundaries{3};
inline constexpr i64 kBoundaryWords = 3;
constexpr IntWord<BoundaryPairRecord> kLower{1};
constexpr IntWord<BoundaryPairRecord> kUpper{2};
}  // namespace glist

// Condition record: per-entry arrays for n entries.
namespace condrec {
inline constexpr i64 kWords = 11;
constexpr IntWord<ConditionRecord> kType{1};
constexpr IntWord<ConditionRecord> kCount{2};
constexpr IntWord<ConditionRecord> kElements{3};
constexpr IntWord<ConditionRecord> kFunctions{4};
constexpr IntWord<ConditionRecord> kActivityFunctions{5};
constexpr IntWord<ConditionRecord> kValues{6};
constexpr IntWord<ConditionRecord> kPhases{7};
constexpr IntWord<ConditionRecord> kSets{8};
constexpr IntWord<ConditionRecord> kExtra{9};
constexpr IntWord<ConditionRecord> kTexts{10};
// The condition texts (word 10): an array of texts of kTextWords words
// (kTextChars characters) behind its size word; text j (from 1) begins at
// word text_word(j) of the array.
inline constexpr i64 kTextWords = 6;
inline constexpr i64 kTextChars = 8 * kTextWords;
constexpr i64 text_word(i64 j) { return kTextWords * (j - 1) + 1; }
}  // namespace condrec

// Time-step record (header word 10) and its starting-value record.
namespace tsrec {
inline constexpr i64 kWords = 10;
constexpr IntWord<TimeStepRecord> kNext{1};  // the next record of the chain
constexpr IntWord<TimeStepRecord> kFirstCell{2};
constexpr RealWord<TimeStepRecord> kTime{3};
constexpr IntWord<TimeStepRecord> kCells{4};
constexpr RealWord<TimeStepRecord> kTimestep{5};  // the step's length
constexpr IntWord<TimeStepRecord> kStartValues{6};
constexpr RealWord<TimeStepRecord> kTemperature{7};
constexpr IntWord<TimeStepRecord> kNumber{8};
constexpr IntWord<TimeStepRecord> kHomogenization{9};
}  // namespace tsrec
namespace startrec {
inline constexpr i64 kWords = 5;
constexpr IntWord<StartValueRecord> kInterfaces{1};       // 7-word entries
constexpr IntWord<StartValueRecord> kPotentials{2};       // 9-word entries
constexpr IntWord<StartValueRecord> kCellBoundaries{3};   // 5-word entries
constexpr IntWord<StartValueRecord> kOuterBoundaries{4};  // 6-word entries
inline constexpr i64 kInterfaceWords = 7;
inline constexpr i64 kPotentialWords = 9;
inline constexpr i64 kCellBoundaryWords = 5;
inline constexpr i64 kOuterBoundaryWords = 6;
}  // namespace startrec
// The entries of the four start-value chains, each linked through word 1:
// an interface's velocity, a potential at a boundary, and the values at
// cell boundaries and outer boundaries. Phases are phase indices, cells
// and boundaries numbers.
namespace ifstart {
constexpr IntWord<InterfaceStartEntry> kNext{1};
constexpr RealWord<InterfaceStartEntry> kVelocity{2};
constexpr IntWord<InterfaceStartEntry> kBoundary{3};
constexpr IntWord<InterfaceStartEntry> kCell{4};
constexpr IntWord<InterfaceStartEntry> kLeftPhase{5};
constexpr IntWord<InterfaceStartEntry> kRightPhase{6};
}  // namespace ifstart
namespace potstart {
constexpr IntWord<PotentialStartEntry> kNext{1};
constexpr RealWord<PotentialStartEntry> kValue{2};
constexpr IntWord<PotentialStartEntry> kBoundary{3};
constexpr IntWord<PotentialStartEntry> kElement{4};
constexpr IntWord<PotentialStartEntry> kCell{5};
constexpr IntWord<PotentialStartEntry> kIndex{6};
constexpr IntWord<PotentialStartEntry> kLeftPhase{7};
constexpr IntWord<PotentialStartEntry> kRightPhase{8};
}  // namespace potstart
namespace cellstart {
constexpr IntWord<CellBoundaryStartEntry> kNext{1};
constexpr RealWord<CellBoundaryStartEntry> kValue{2};
constexpr IntWord<CellBoundaryStartEntry> kElement{3};
constexpr IntWord<CellBoundaryStartEntry> kIndex{4};
}  // namespace cellstart
namespace outerstart {
constexpr IntWord<OuterBoundaryStartEntry> kNext{1};
constexpr RealWord<OuterBoundaryStartEntry> kValue{2};
constexpr IntWord<OuterBoundaryStartEntry> kElement{3};
constexpr IntWord<OuterBoundaryStartEntry> kSide{4};  // -1 the lower end, 1 the upper
constexpr IntWord<OuterBoundaryStartEntry> kIndex{5};
}  // namespace outerstart
static_assert(cellstart::kValue == outerstart::kValue &&
                  cellstart::kElement == outerstart::kElement,
              "the two boundary chains are read alike");

// Cell record and its driving-force records.
namespace cellrec {
inline constexpr i64 kWords = 8;
constexpr IntWord<CellRecord> kNext{1};  // the next record of the chain
constexpr IntWord<CellRecord> kNumber{2};
constexpr IntWord<CellRecord> kFirstLink{3};
constexpr IntWord<CellRecord> kLastBoundary{4};
constexpr RealWord<CellRecord> kWeight{5};
constexpr IntWord<CellRecord> kInterfaceProperties{6};
constexpr IntWord<CellRecord> kDrivingForces{7};
}  // namespace cellrec
// The records of the cell's region list (cell word 7), in order from the
// lower boundary: one per active region and one per region that may yet
// precipitate (an inactive entry).
namespace dfrec {
inline constexpr i64 kWords = 40;
constexpr IntWord<DrivingForceRecord> kNext{1};  // the next record of the chain
// For an active entry its number among the active entries, for an
// inactive one the number of the next active entry above it.
constexpr IntWord<DrivingForceRecord> kBoundary{2};
// The entry of a cell's region order list (cell-record word 7): the
// region's name, the neighbour it was entered next to and the driving
// force an inactive region needs to appear.
constexpr TextWords<DrivingForceRecord> kRegionName{3, 3};  // words 3-5
constexpr IntWord<DrivingForceRecord> kPhaseCount{6};
constexpr IntWord<DrivingForceRecord> kPhases{7};  // words 7 .. 6+n
constexpr IntWord<DrivingForceRecord> kSets{17};   // words 17 .. 16+n
inline constexpr i64 kMostPhases = 10;
constexpr RealWord<DrivingForceRecord> kRequiredForce{27};
constexpr IntWord<DrivingForceRecord> kLargest{28};
// The dependent element of the entry's phases.
constexpr IntWord<DrivingForceRecord> kDependent{29};
constexpr IntWord<DrivingForceRecord> kCleared{30};
// -1 for an inactive entry, 0 for an active one; 1 once a region of the
// entry's name is in use in its cell.
constexpr IntWord<DrivingForceRecord> kToEvaluate{31};
constexpr IntWord<DrivingForceRecord> kArea{32};
constexpr IntWord<DrivingForceRecord> kAreaSize{33};
constexpr IntWord<DrivingForceRecord> kCondition{34};
constexpr IntWord<DrivingForceRecord> kBestPhase{35};
constexpr IntWord<DrivingForceRecord> kBestSet{36};
// The name of the entry this one was entered next to.
constexpr TextWords<DrivingForceRecord> kNeighbourName{37, 3};  // words 37-39
}  // namespace dfrec

// Region link (chain from cell word 3) and region record.
namespace linkrec {
inline constexpr i64 kWords = 10;
constexpr IntWord<RegionLink> kNext{1};  // the next record of the chain
constexpr IntWord<RegionLink> kRegion{2};
constexpr IntWord<RegionLink> kInterfacePhases{3};
constexpr RealWord<RegionLink> kPosition{4};
// Set to 1 when the region set-up takes the record.
constexpr IntWord<RegionLink> kEntered{5};
constexpr IntWord<RegionLink> kBoundary{6};
constexpr IntWord<RegionLink> kPotentials{9};  // 4-word records
inline constexpr i64 kPotentialWords = 4;
}  // namespace linkrec
// The potentials saved at a boundary (chain from link word 9): an element
// and its chemical potential.
namespace linkpot {
constexpr IntWord<LinkPotentialRecord> kNext{1};  // the next record of the chain
constexpr IntWord<LinkPotentialRecord> kElement{2};
constexpr RealWord<LinkPotentialRecord> kPotential{3};
}  // namespace linkpot
namespace regrec {
inline constexpr i64 kWords = 14;
constexpr IntWord<RegionRecord> kFirstPhase{1};
constexpr TextWords<RegionRecord> kName{2, 3};  // words 2-4
constexpr IntWord<RegionRecord> kPoints{5};
constexpr IntWord<RegionRecord> kGrid{6};
// Velocities of the region's lower and upper interface over the last step.
constexpr RealWord<RegionRecord> kLowerVelocity{8};
constexpr RealWord<RegionRecord> kUpperVelocity{9};
constexpr IntWord<RegionRecord> kPearlite{10};
constexpr IntWord<RegionRecord> kMatrixFunction{11};
constexpr IntWord<RegionRecord> kMadeBySimulation{12};
// 1 when the grid was given as the automatic type (generated by the grid
// check).
constexpr IntWord<RegionRecord> kAutomaticGrid{13};
}  // namespace regrec

// Phase record (called LAP), with its element, short element and site
// records.
namespace phrec {
inline constexpr i64 kWords = 25;
constexpr IntWord<PhaseRecord> kNext{1};  // the next record of the chain
constexpr IntWord<PhaseRecord> kPhase{2};
constexpr IntWord<PhaseRecord> kSet{3};
constexpr IntWord<PhaseRecord> kSpeciesRecord{4};  // nsp+3 words
constexpr IntWord<PhaseRecord> kVolumeFractions{5};
constexpr IntWord<PhaseRecord> kSiteFractions{6};
constexpr IntWord<PhaseRecord> kSites{7};
constexpr IntWord<PhaseRecord> kType{9};
// kFreshProfile while the phase's region was just created: its grid and
// profile are then spread evenly once, and the mark cleared.
constexpr IntWord<PhaseRecord> kFreshMark{10};
inline constexpr i64 kFreshProfile = -1;
constexpr IntWord<PhaseRecord> kCondition{11};
constexpr RealWord<PhaseRecord> kFirstSublatticeSites{12};
// Per grid point (a record of n + 1 words): a lamella phase's lamella
// thickness.
constexpr IntWord<PhaseRecord> kLamellaThicknesses{13};
// The driving force the phase needs to form a region.
constexpr RealWord<PhaseRecord> kDrivingForce{14};
// Stored start constitutions for the equilibria at the region's lower and
// upper end (word 1 the count, then the site fractions; 0 when none).
constexpr IntWord<PhaseRecord> kLowerStartConstitution{15};
constexpr IntWord<PhaseRecord> kUpperStartConstitution{16};
constexpr IntWord<PhaseRecord> kElements{17};
constexpr IntWord<PhaseRecord> kShortElements{18};
constexpr TextWords<PhaseRecord> kMajorText{19, 3};  // words 19-21
constexpr IntWord<PhaseRecord> kGrainBoundary{22};
constexpr IntWord<PhaseRecord> kArea{23};
constexpr IntWord<PhaseRecord> kAreaSize{24};
// Phase types (word 9).
inline constexpr i64 kMatrix = 1;
inline constexpr i64 kLamellar = 2;
inline constexpr i64 kSpheroid = 3;
inline constexpr i64 kSecondMatrix = 4;
}  // namespace phrec
namespace gbrec {
inline constexpr i64 kWords = 7;
constexpr IntWord<GrainBoundaryRecord> kGrainSize{1};  // function of time
// Boundary thickness and the activation-energy factors of boundary and
// dislocation-core diffusion, the Burgers vector.
constexpr RealWord<GrainBoundaryRecord> kThickness{2};
constexpr RealWord<GrainBoundaryRecord> kBoundaryActivation{3};
constexpr IntWord<GrainBoundaryRecord> kDislocations{4};  // function of time
constexpr RealWord<GrainBoundaryRecord> kBurgers{5};
constexpr RealWord<GrainBoundaryRecord> kCoreActivation{6};
}  // namespace gbrec
namespace elrec {
inline constexpr i64 kWords = 15;
constexpr IntWord<ElementRecord> kNext{1};  // the next record of the chain
constexpr IntWord<ElementRecord> kElement{2};
constexpr IntWord<ElementRecord> kRole{3};  // 1 independent, 0 dependent, -1 absent
constexpr RealWord<ElementRecord> kLeftU{4};
constexpr RealWord<ElementRecord> kRightU{5};
constexpr IntWord<ElementRecord> kUnknowns{6};
// Mean fluxes at the region's two ends over the last diffusion step, and
// those of elements held at fixed stoichiometry.
constexpr RealWord<ElementRecord> kLowerFlux{7};
constexpr RealWord<ElementRecord> kUpperFlux{8};
constexpr RealWord<ElementRecord> kLowerFixedFlux{9};
constexpr RealWord<ElementRecord> kUpperFixedFlux{10};
constexpr IntWord<ElementRecord> kRunning{11};
constexpr IntWord<ElementRecord> kSpecies{12};
constexpr IntWord<ElementRecord> kZeroVolume{13};  // 1, or 2 for a zero-volume element
constexpr IntWord<ElementRecord> kFixed{14};
}  // namespace elrec
namespace shortel {
inline constexpr i64 kWords = 4;
constexpr IntWord<ShortElementRecord> kNext{1};  // the next record of the chain
constexpr IntWord<ShortElementRecord> kElement{2};
constexpr IntWord<ShortElementRecord> kRole{3};
}  // namespace shortel
namespace siterec {
inline constexpr i64 kWords = 16;
constexpr IntWord<SiteRecord> kNext{1};  // the next record of the chain
constexpr IntWord<SiteRecord> kSpecies{2};
constexpr IntWord<SiteRecord> kSublattice{3};
constexpr IntWord<SiteRecord> kValueIndex{4};
constexpr IntWord<SiteRecord> kIndependent{5};
constexpr RealWord<SiteRecord> kLeftY{6};
constexpr RealWord<SiteRecord> kRightY{7};
// The constituent's values at the interface on either side, as the
// pearlite front update takes them from its neighbour.
constexpr RealWord<SiteRecord> kLeftInterfaceValue{9};
constexpr RealWord<SiteRecord> kRightInterfaceValue{10};
constexpr RealWord<SiteRecord> kRatio{13};
constexpr IntWord<SiteRecord> kRunning{14};
constexpr RealWord<SiteRecord> kSites{15};
}  // namespace siterec

// Pearlite record (region-record word 10).
namespace pearlite {
inline constexpr i64 kWords = 266;
constexpr IntWord<PearliteRecord> kFirst{1};
constexpr IntWord<PearliteRecord> kSecond{2};
constexpr IntWord<PearliteRecord> kChain{265};  // 17-word records
inline constexpr i64 kChainWords = 17;
}  // namespace pearlite

// Element-model record of the pearlite record's chain (word 1 the next),
// one per element, the dependent element first. Reals by bit copy.
namespace pearlmx {
inline constexpr i64 kWords = 17;
inline constexpr i64 kNext = 1;
inline constexpr i64 kElement = 2;
inline constexpr i64 kMixedFactor = 3;
inline constexpr i64 kVolumePrefactor = 4;
inline constexpr i64 kVolumeActivation = 5;
inline constexpr i64 kBoundaryPrefactor = 6;
inline constexpr i64 kBoundaryActivation = 7;
inline constexpr i64 kDataKind = 8;
inline constexpr i64 kColonyMean = 9;
inline constexpr i64 kGammaMean = 10;
inline constexpr i64 kGammaAtAlpha = 11;
inline constexpr i64 kGammaAtBeta = 12;
inline constexpr i64 kAlphaAtInterface = 13;
inline constexpr i64 kBetaAtInterface = 14;
inline constexpr i64 kFarField = 15;
inline constexpr i64 kNeighbourConstituent = 16;
// Data kinds (word 8).
inline constexpr i64 kValues = 0;
inline constexpr i64 kMixed = 1;
inline constexpr i64 kAutomaticMixed = 2;
inline constexpr i64 kDatabase = 3;
inline constexpr i64 kMixedDatabase = 4;
inline constexpr i64 kKirkaldyDatabase = 5;
inline constexpr i64 kKirkaldyValues = 7;
}  // namespace pearlmx
// The two start-value records of a pearlite record (words 1 and 2: critical
// spacing and growth rate), 4N + 5 words for N pearlite elements.
namespace pearlsv {
inline constexpr i64 kStatus = 1;  // 0 none, -1 the first two, -2 all, n a full set
inline constexpr i64 kUnknowns = 2;  // n = 4N + 2
inline constexpr i64 kValues = 3;    // reals, unscaled, words 3 .. n+2
inline constexpr i64 kNoValues = 0;
inline constexpr i64 kFirstTwo = -1;
inline constexpr i64 kAllGiven = -2;
}  // namespace pearlsv
static_assert(pearlsv::kValues == pearlsv::kUnknowns + 1,
              "the values follow their count as a counted array");

// Two switches of the classic model's grid and flux handling, both 0 from
// the creation of the main record: when linear_grid_motion is not 0, a
// region being consumed has its points moved linearly between its two ends
// instead of being regridded, and its phases are not remapped.
struct VokgsBlock {
  i64 spare_switch = 0;  // set, never read
  i64 linear_grid_motion = 0;
};
extern VokgsBlock vokgs;
// While true the start-value driver falls back from the old to the new
// scheme without asking.
struct VokioBlock {
  i64 fall_back = kFalse;
};
extern VokioBlock vokio;

// Unknown record.
namespace unkrec {
inline constexpr i64 kWords = 16;
constexpr IntWord<UnknownRecord> kNext{1};  // the next record of the chain
constexpr IntWord<UnknownRecord> kVelocityIndex{2};
constexpr RealWord<UnknownRecord> kScale{3};
constexpr IntWord<UnknownRecord> kComponent{4};
constexpr RealWord<UnknownRecord> kValue{5};
constexpr IntWord<UnknownRecord> kIndex{6};
constexpr IntWord<UnknownRecord> kElement{7};
constexpr IntWord<UnknownRecord> kKind{8};
constexpr IntWord<UnknownRecord> kVelocityRecord{9};
constexpr IntWord<UnknownRecord> kRightRegion{10};
constexpr IntWord<UnknownRecord> kLeftRegion{11};
constexpr IntWord<UnknownRecord> kCell{12};
constexpr IntWord<UnknownRecord> kBoundary{13};
constexpr IntWord<UnknownRecord> kSavedCell{14};
constexpr IntWord<UnknownRecord> kSavedBoundary{15};
// Kinds (word 8).
inline constexpr i64 kPotential = 0;
inline constexpr i64 kVelocity = 1;
inline constexpr i64 kCellBoundary = 3;
inline constexpr i64 kBoundaryActivity = 4;
inline constexpr i64 kTemperature = 5;
}  // namespace unkrec

// Saved-potential record (chain from header word 24, copies at words 36
// and 37): the potential of an element at a boundary (key 1000 x cell
// number + boundary number) at the start of the step before and now.
namespace savedpot {
inline constexpr i64 kWords = 6;
constexpr IntWord<SavedPotentialRecord> kNext{1};
constexpr IntWord<SavedPotentialRecord> kKey{2};
constexpr IntWord<SavedPotentialRecord> kElement{3};
constexpr RealWord<SavedPotentialRecord> kBefore{4};
constexpr RealWord<SavedPotentialRecord> kNow{5};
}  // namespace savedpot

// Paraequilibrium record (chain from header word 30): an element, how it
// is held and a real parameter.
namespace perec {
constexpr IntWord<ParaequilibriumRecord> kNext{1};
constexpr IntWord<ParaequilibriumRecord> kElement{2};
constexpr IntWord<ParaequilibriumRecord> kKind{3};
constexpr RealWord<ParaequilibriumRecord> kParameter{4};
}  // namespace perec

// Interpolation-scheme record (main-record word 101): the number n of
// branches and two areas of max(n, 2) words without a size word (wtake),
// the branch numbers and the REZ phase indices; entry k is word k - 1 of
// its area. The record's size counts its size word and its three words.
namespace schemerec {
inline constexpr i64 kWords = 4;
constexpr IntWord<SchemeRecord> kCount{1};
constexpr IntWord<SchemeRecord> kNumbers{2};
constexpr IntWord<SchemeRecord> kPhases{3};
}  // namespace schemerec

// Region-name entry (chain from header word 23): a region's cell number
// and name as the first time step had them.
namespace regionname {
inline constexpr i64 kWords = 6;
constexpr IntWord<RegionNameEntry> kNext{1};
constexpr IntWord<RegionNameEntry> kCell{2};
constexpr TextWords<RegionNameEntry> kName{3, 3};
}  // namespace regionname

// Labyrinth function entry (chain from main-record word 70): the factor of
// a region's diffusion as an expression of T, P, VOLFR and X, for a cell
// and a region name as entered (the name, an abbreviation of it, or "*").
namespace labyrec {
inline constexpr i64 kWords = 7;
constexpr IntWord<LabyrinthEntry> kNext{1};
constexpr IntWord<LabyrinthEntry> kTree{2};  // 0: no expression
constexpr IntWord<LabyrinthEntry> kCell{3};
constexpr TextWords<LabyrinthEntry> kRegionName{4, 3};  // words 4-6
}  // namespace labyrec

// Heat-of-transport record (chain from header word 31): the value for an
// element in a phase.
namespace heatrec {
inline constexpr i64 kWords = 6;
constexpr IntWord<HeatTransportRecord> kNext{1};  // the next record of the chain
constexpr IntWord<HeatTransportRecord> kPhase{2};
constexpr IntWord<HeatTransportRecord> kElement{4};
constexpr RealWord<HeatTransportRecord> kHeat{5};
}  // namespace heatrec

// Interface tension record (chain from header word 35): one per cell and
// ordered pair of phases, the surface tension as a function of X, V, TIME
// and T.
namespace tensionrec {
inline constexpr i64 kWords = 6;
constexpr IntWord<InterfaceTensionRecord> kNext{1};  // the next record of the chain
constexpr IntWord<InterfaceTensionRecord> kCell{2};
constexpr IntWord<InterfaceTensionRecord> kLeftPhase{3};
constexpr IntWord<InterfaceTensionRecord> kRightPhase{4};
constexpr IntWord<InterfaceTensionRecord> kFunction{5};  // root of the expression tree
}  // namespace tensionrec

// Solute-drag record (header word 34), taken when the solute drag model is
// first switched on and kept when it is switched off.
namespace dragrec {
inline constexpr i64 kWords = 2;
constexpr RealWord<SoluteDragRecord> kMobility{1};  // the interface mobility
}  // namespace dragrec

// Entries of the enhancement-factor and mobility-estimate lists
// (main-record words 94 and 95): a phase and an element with its factor
// or the expression of its estimated mobility M(T).
namespace adjrec {
inline constexpr i64 kWords = 5;
constexpr IntWord<MobilityAdjustmentEntry> kNext{1};
constexpr IntWord<MobilityAdjustmentEntry> kPhase{2};
constexpr IntWord<MobilityAdjustmentEntry> kElement{3};
constexpr RealWord<MobilityAdjustmentEntry> kFactor{4};
constexpr IntWord<MobilityAdjustmentEntry> kEstimate{4};
}  // namespace adjrec

}  // namespace vn
