// The homogenization model's records that live as long as the diffusion
// workspace: the root record under header word 32, the settings records
// hanging from it (homogenization function, system, interpolation, grid and
// utilities settings), a 2-word record and the first cell's cell-set, cell,
// cell geometry and cell grid records. `mrxini` finds or creates them and
// writes the settings' defaults. They are saved and loaded with the
// workspace, so every word number below is a file format.
//
// Every record is taken with `dtake`: its word 0 holds its size and word k
// of the record at L is workspace word L + k. Words without a listed
// default start at 0. The solver core names some of these records by what
// it keeps there: the cell-set record is its time record, the system record
// its solver-state record, the grid settings record its time-integration
// record and the utilities settings record its options record.
#pragma once

#include <string_view>

#include "support/record_view.hpp"
#include "support/types.hpp"

namespace vn {

struct HomRootRecord : RecordKind {
  static constexpr std::string_view kName = "homogenization root record";
};
struct HomFunctionRecord : RecordKind {
  static constexpr std::string_view kName = "homogenization function record";
};
struct HomSystemRecord : RecordKind {
  static constexpr std::string_view kName = "homogenization system record";
};
struct HomInterpolationSettings : RecordKind {
  static constexpr std::string_view kName = "interpolation settings record";
};
struct HomGridSettings : RecordKind {
  static constexpr std::string_view kName = "grid settings record";
};
struct HomUtilitiesSettings : RecordKind {
  static constexpr std::string_view kName = "utilities settings record";
};
struct HomCellSetRecord : RecordKind {
  static constexpr std::string_view kName = "cell-set record";
};
struct HomCellRecord : RecordKind {
  static constexpr std::string_view kName = "homogenization cell record";
  static constexpr i64 kLink = 1;
};
struct HomCellGeometryRecord : RecordKind {
  static constexpr std::string_view kName = "cell geometry record";
};
struct HomCellGridRecord : RecordKind {
  static constexpr std::string_view kName = "cell grid record";
};

// Root record (header word 32).
namespace hroot {
inline constexpr i64 kWords = 23;
inline constexpr IntWord<HomRootRecord> kCellSet{1};
// 0 planar, 1 cylindrical, otherwise spherical.
inline constexpr IntWord<HomRootRecord> kGeometry{2};
inline constexpr IntWord<HomRootRecord> kTwoWordRecord{3};
inline constexpr IntWord<HomRootRecord> kFunctionRecord{4};
inline constexpr IntWord<HomRootRecord> kSystemRecord{5};
inline constexpr IntWord<HomRootRecord> kInterpolationSettings{6};
// 1 = use the interpolation scheme (default 1); the grid-point cache takes
// its mode from it (0 gives mode 1, -1 gives -1, any other value 0).
inline constexpr IntWord<HomRootRecord> kUseInterpolation{7};
inline constexpr IntWord<HomRootRecord> kGridSettings{8};
inline constexpr IntWord<HomRootRecord> kUtilitiesSettings{9};
// The coarsening switch; at set-up 1 also gives grid settings word 11 an
// extra factor 0.01.
inline constexpr IntWord<HomRootRecord> kCoarsening{10};
inline constexpr IntWord<HomRootRecord> kCoarseningFunctions{11};
inline constexpr IntWord<HomRootRecord> kNonIsothermal{12};
inline constexpr IntWord<HomRootRecord> kParaequilibrium{13};
inline constexpr IntWord<HomRootRecord> kRunStarted{14};
inline constexpr IntWord<HomRootRecord> kHeatFluxControl{15};
inline constexpr IntWord<HomRootRecord> kNineWordChain{16};
inline constexpr IntWord<HomRootRecord> kLimitSpan{17};
// Log level: 1 minimal (default), 0 normal.
inline constexpr IntWord<HomRootRecord> kLogLevel{18};
inline constexpr RealWord<HomRootRecord> kSpanLimit{19};
inline constexpr IntWord<HomRootRecord> kSkipSaving{20};
// 1 = oxidation model on; the console copies it into `hldevmodecommon`.
inline constexpr IntWord<HomRootRecord> kOxidation{21};
// 1 = switch model automatically when a simulation fails (default 1).
inline constexpr IntWord<HomRootRecord> kSwitchModel{22};
}  // namespace hroot

// Homogenization function record (root word 4).
namespace hfunc {
inline constexpr i64 kWords = 126;
inline constexpr i64 kDefaultFunction = 5;
inline constexpr i64 kLabyrinthFunction = 17;
// Function number 1..15, 17 for the labyrinth function; 0 reads as 5.
inline constexpr IntWord<HomFunctionRecord> kFunction{1};
// REZ phase index and composition set of the prescribed matrix phase
// (function 15: word 2 the fraction exponent).
inline constexpr IntWord<HomFunctionRecord> kMatrixPhase{2};
inline constexpr IntWord<HomFunctionRecord> kMatrixSet{3};
inline constexpr IntWord<HomFunctionRecord> kExcludedGiven{4};
inline constexpr IntWord<HomFunctionRecord> kExcludedCount{5};
// The excluded phases' (phase index, composition set) pairs from here on.
inline constexpr IntWord<HomFunctionRecord> kExcludedPairs{6};
// Read by the branch definition as one flag per phase from word 6 on
// (1 = the branch holds the phase's mobilities).
inline constexpr IntWord<HomFunctionRecord> kMobilityFlags{6};
}  // namespace hfunc

// System record (root word 5): the solver's elements and phases, rebuilt by
// every run, and the settings words 2, 32, 35 and 36-78 kept between runs.
namespace hsys {
inline constexpr i64 kWords = 79;
inline constexpr IntWord<HomSystemRecord> kForcedStartValues{1};
inline constexpr IntWord<HomSystemRecord> kGlobalMinimization{2};
inline constexpr IntWord<HomSystemRecord> kElements{3};
inline constexpr IntWord<HomSystemRecord> kPairs{4};
inline constexpr IntWord<HomSystemRecord> kFirstElement{5};
inline constexpr IntWord<HomSystemRecord> kFirstPhase{6};
inline constexpr RealWord<HomSystemRecord> kTemperature{7};
inline constexpr IntWord<HomSystemRecord> kLatticeFixed{32};
inline constexpr IntWord<HomSystemRecord> kSavedZeroVolume{35};
// Phase-set check: interval option 0..3 (default 1), the excluded phases
// (count, REZ phase indices from word 38, composition sets from word 58)
// and global minimisation in the check.
inline constexpr IntWord<HomSystemRecord> kPhaseSetCheck{36};
inline constexpr IntWord<HomSystemRecord> kCheckExcludedCount{37};
inline constexpr IntWord<HomSystemRecord> kCheckExcludedPhases{38};
inline constexpr IntWord<HomSystemRecord> kCheckExcludedSets{58};
inline constexpr IntWord<HomSystemRecord> kCheckGlobalMinimization{78};
}  // namespace hsys

// Interpolation settings record (root word 6).
namespace hinterp {
inline constexpr i64 kWords = 17;
// Steps between the lower and upper composition limit of a branch.
inline constexpr IntWord<HomInterpolationSettings> kSteps{1};
// 0 linear, 1 logarithmic, 2 grid points numbered per subregion.
inline constexpr IntWord<HomInterpolationSettings> kDiscretization{2};
// Fraction of the free physical memory given to the interpolation scheme.
inline constexpr RealWord<HomInterpolationSettings> kMemoryFraction{3};
inline constexpr IntWord<HomInterpolationSettings> kBranchFlag4{4};
inline constexpr IntWord<HomInterpolationSettings> kConstantTemperature{5};
inline constexpr IntWord<HomInterpolationSettings> kBranchFlag6{6};
inline constexpr IntWord<HomInterpolationSettings> kConstantPressure{7};
inline constexpr IntWord<HomInterpolationSettings> kIndependentElements{8};
inline constexpr RealWord<HomInterpolationSettings> kLowestTemperature{9};
inline constexpr RealWord<HomInterpolationSettings> kHighestTemperature{10};
inline constexpr RealWord<HomInterpolationSettings> kLowestPressure{11};
inline constexpr RealWord<HomInterpolationSettings> kHighestPressure{12};
inline constexpr IntWord<HomInterpolationSettings> kLowerLimits{13};
inline constexpr IntWord<HomInterpolationSettings> kUpperLimits{14};
inline constexpr IntWord<HomInterpolationSettings> kPairValues{15};
// 1 = save the interpolation data file at the end of a run and reuse it.
inline constexpr IntWord<HomInterpolationSettings> kStoreDataFile{16};
}  // namespace hinterp

// Grid settings record (root word 8): the grid's and the time
// integration's parameters; words 3-13, 15, 16 and 21 are written by every
// run.
namespace hgrid {
inline constexpr i64 kWords = 39;
inline constexpr IntWord<HomGridSettings> kIdealFlux{1};
inline constexpr RealWord<HomGridSettings> kIdealFraction{2};
inline constexpr RealWord<HomGridSettings> kInitialTimestep{3};
inline constexpr RealWord<HomGridSettings> kSmallestTimestep{4};
inline constexpr RealWord<HomGridSettings> kLargestTimestep{5};
inline constexpr RealWord<HomGridSettings> kStartTime{6};
inline constexpr RealWord<HomGridSettings> kEndTime{7};
inline constexpr RealWord<HomGridSettings> kTimestepGrowth{8};
inline constexpr RealWord<HomGridSettings> kTheta{9};
inline constexpr RealWord<HomGridSettings> kAccuracyFactor{10};
inline constexpr RealWord<HomGridSettings> kRelativeTolerance{11};
inline constexpr IntWord<HomGridSettings> kStoreEvery{12};
// The relative width (of the cell's length) below which a subregion or a
// volume counts as thin, and the share below which a phase counts as
// missing at an interface volume.
inline constexpr RealWord<HomGridSettings> kThinLimit{13};
// Consecutive critical time steps after which a shrinking subregion goes.
inline constexpr IntWord<HomGridSettings> kCriticalSteps{14};
// The required driving force given to the inactive-phase records of a
// deleted subregion's phases.
inline constexpr RealWord<HomGridSettings> kDeletedPhaseDrivingForce{15};
inline constexpr IntWord<HomGridSettings> kGridpointRemoval{16};
inline constexpr RealWord<HomGridSettings> kGeometricCoefficient{17};
inline constexpr RealWord<HomGridSettings> kInterfaceWidth{18};
inline constexpr RealWord<HomGridSettings> kGridFineness{19};
inline constexpr RealWord<HomGridSettings> kInterfaceWidthFraction{20};
inline constexpr RealWord<HomGridSettings> kPerturbation{21};
inline constexpr IntWord<HomGridSettings> kPreconditionerFailed{22};
inline constexpr IntWord<HomGridSettings> kCompositionGrid{23};
inline constexpr RealWord<HomGridSettings> kDzMin{24};
inline constexpr RealWord<HomGridSettings> kDzMax{25};
inline constexpr RealWord<HomGridSettings> kDzSlope{26};
inline constexpr RealWord<HomGridSettings> kDxDzMax{27};
inline constexpr RealWord<HomGridSettings> kSurfaceRefinement{28};
// Amend the mobilities in the flux expression (the flux formula's
// phase-weighting flag).
inline constexpr IntWord<HomGridSettings> kAmendMobilities{29};
inline constexpr IntWord<HomGridSettings> kCacheResize{30};
inline constexpr IntWord<HomGridSettings> kCacheFilling{31};
inline constexpr IntWord<HomGridSettings> kCacheValid{32};
inline constexpr IntWord<HomGridSettings> kEulerBelowCritical{33};
inline constexpr RealWord<HomGridSettings> kCriticalTimestep{34};
// In developer mode, the degree of implicitness of the diffusion main
// record: the theta used again for steps above the critical time step.
inline constexpr RealWord<HomGridSettings> kSavedTheta{35};
inline constexpr IntWord<HomGridSettings> kNoGlobalMinimization{36};
inline constexpr RealWord<HomGridSettings> kMaxSpacing{37};
inline constexpr IntWord<HomGridSettings> kJacobianEveryIteration{38};
}  // namespace hgrid

// Utilities settings record (root word 9).
namespace hutil {
inline constexpr i64 kWords = 482;
inline constexpr IntWord<HomUtilitiesSettings> kSolidusTailing{1};
inline constexpr RealWord<HomUtilitiesSettings> kBelowSolidus{2};
inline constexpr RealWord<HomUtilitiesSettings> kLargestGradient{3};
inline constexpr RealWord<HomUtilitiesSettings> kStartTemperature{4};
inline constexpr RealWord<HomUtilitiesSettings> kLowestTemperature{5};
inline constexpr RealWord<HomUtilitiesSettings> kHighestTemperature{6};
inline constexpr IntWord<HomUtilitiesSettings> kDumpText{7};
inline constexpr IntWord<HomUtilitiesSettings> kReadInitialComposition{8};
inline constexpr IntWord<HomUtilitiesSettings> kInactiveInOneRegion{9};
inline constexpr IntWord<HomUtilitiesSettings> kExplicitSubstitutional{10};
inline constexpr IntWord<HomUtilitiesSettings> kSubstitutionalFlags{11};
inline constexpr IntWord<HomUtilitiesSettings> kSaveAverage{12};
inline constexpr IntWord<HomUtilitiesSettings> kConstantAdditions{13};
// The phases with a constant addition: from word 14 on two words each, the
// phase and its composition set; the additions themselves from word 134.
inline constexpr IntWord<HomUtilitiesSettings> kAdditionPairs{14};
inline constexpr i64 kAdditionPhase = 0;
inline constexpr i64 kAdditionSet = 1;
inline constexpr i64 kAdditionPairWords = 2;
inline constexpr RealWord<HomUtilitiesSettings> kAdditionValues{134};
inline constexpr IntWord<HomUtilitiesSettings> kMobilityPrefactors{194};
// Links to the mobility prefactors and to the element constants (reals)
// and their flags (integers), indexed by element index.
inline constexpr IntWord<HomUtilitiesSettings> kPrefactorValues{195};
inline constexpr IntWord<HomUtilitiesSettings> kConstantMobility{196};
inline constexpr IntWord<HomUtilitiesSettings> kMinimumSaveInterval{197};
// Seconds, or below 1.0 a fraction of the simulated span.
inline constexpr RealWord<HomUtilitiesSettings> kSaveInterval{198};
inline constexpr RealWord<HomUtilitiesSettings> kNextSaveTime{199};
inline constexpr IntWord<HomUtilitiesSettings> kSimplifiedActivity{200};
inline constexpr IntWord<HomUtilitiesSettings> kCheckActivities{201};
inline constexpr IntWord<HomUtilitiesSettings> kActivityMarks{202};
inline constexpr IntWord<HomUtilitiesSettings> kExplicitLimits{203};
inline constexpr IntWord<HomUtilitiesSettings> kLimitValues{204};
inline constexpr IntWord<HomUtilitiesSettings> kPotentialContribution{205};
inline constexpr TextWords<HomUtilitiesSettings> kPotentialText{206, 32};
// The number of elements each list was taken for (the substitutional flags
// of word 11, the prefactors of word 195, the composition limits of word 204
// and the boundary choices of word 476); 0 when not known, so that a list
// is taken anew before more entries go into it than it was taken for.
inline constexpr IntWord<HomUtilitiesSettings> kSubstitutionalFlagsElements{238};
inline constexpr IntWord<HomUtilitiesSettings> kPrefactorValuesElements{239};
inline constexpr IntWord<HomUtilitiesSettings> kLimitValuesElements{240};
inline constexpr IntWord<HomUtilitiesSettings> kBoundaryTypeOfElementElements{241};
inline constexpr IntWord<HomUtilitiesSettings> kDependentUnbalanced{462};
inline constexpr IntWord<HomUtilitiesSettings> kLowerDependentCondition{463};
// The dependent element's own boundary condition: its flux (kind 1) or f
// function record, its g function record and the real N, on the lower and
// on the upper boundary.
inline constexpr IntWord<HomUtilitiesSettings> kLowerDependentFunction{464};
inline constexpr IntWord<HomUtilitiesSettings> kLowerDependentOffset{465};
inline constexpr RealWord<HomUtilitiesSettings> kLowerDependentExponent{466};
inline constexpr IntWord<HomUtilitiesSettings> kUpperDependentCondition{467};
inline constexpr IntWord<HomUtilitiesSettings> kUpperDependentFunction{468};
inline constexpr IntWord<HomUtilitiesSettings> kUpperDependentOffset{469};
inline constexpr RealWord<HomUtilitiesSettings> kUpperDependentExponent{470};
inline constexpr IntWord<HomUtilitiesSettings> kBoundaryKinetics{471};
inline constexpr IntWord<HomUtilitiesSettings> kElementConstants{473};
inline constexpr IntWord<HomUtilitiesSettings> kElementConstantFlags{474};
inline constexpr RealWord<HomUtilitiesSettings> kBoundaryKineticsFactor{472};
inline constexpr IntWord<HomUtilitiesSettings> kMobilityConstants{473};
inline constexpr IntWord<HomUtilitiesSettings> kMobilityConstantsUsed{474};
inline constexpr IntWord<HomUtilitiesSettings> kTwoBoundaryTypes{475};
inline constexpr IntWord<HomUtilitiesSettings> kBoundaryTypeOfElement{476};
inline constexpr IntWord<HomUtilitiesSettings> kWallClockSave{477};
inline constexpr IntWord<HomUtilitiesSettings> kWallClockInterval{478};
inline constexpr IntWord<HomUtilitiesSettings> kLoadFinalState{479};
inline constexpr IntWord<HomUtilitiesSettings> kExcludeGhost{480};
inline constexpr IntWord<HomUtilitiesSettings> kWriteFinalState{481};
}  // namespace hutil

// The first cell's skeleton: cell-set record (root word 1) -> cell record
// (cell-set word 2) -> cell geometry record (cell word 2) -> cell grid
// record (cell geometry word 2).
namespace hcellset {
inline constexpr i64 kWords = 13;
inline constexpr IntWord<HomCellSetRecord> kFirstCell{2};
}  // namespace hcellset
namespace hcell {
inline constexpr i64 kWords = 12;
inline constexpr IntWord<HomCellRecord> kNext{1};
inline constexpr IntWord<HomCellRecord> kGeometry{2};
}  // namespace hcell
namespace hcellgeom {
inline constexpr i64 kWords = 4;
inline constexpr IntWord<HomCellGeometryRecord> kGrid{2};
}  // namespace hcellgeom
namespace hcellgrid {
inline constexpr i64 kWords = 31;
}  // namespace hcellgrid

inline constexpr i64 kHomTwoWordRecordWords = 2;
// The 2-word record (root word 3): in its word 1 the number of
// interpolation branches the set-up divided the memory fraction by, so
// that the release multiplies it back by the same number; 0 when no run's
// records are present.
struct HomTwoWordRecord : RecordKind {
  static constexpr std::string_view kName = "homogenization 2-word record";
};
namespace htwoword {
inline constexpr IntWord<HomTwoWordRecord> kSetUpBranches{1};
}  // namespace htwoword

// The addresses `mrxini` hands back.
struct HomSkeleton {
  i64 root = 0;
  i64 cell_set = 0;
  i64 cell = 0;
  i64 cell_geometry = 0;
  i64 cell_grid = 0;
  i64 function = 0;
  i64 system = 0;
  i64 interpolation = 0;
  i64 grid = 0;
  i64 utilities = 0;
  i64 two_word = 0;
};

// Finds the homogenization records of the diffusion workspace, or creates
// them when header word 32 is 0; with reset true writes the settings'
// defaults (and nothing else). Every call makes a function number of 0 the
// default 5. A record that cannot be taken ends in dtake's fatal stop.
void mrxini(bool reset, Ws iw, i64& root, i64& cell_set, i64& cell, i64& cell_geometry,
            i64& cell_grid, i64& function, i64& system, i64& interpolation, i64& grid,
            i64& utilities, i64& two_word);
// The same with the addresses gathered in one value.
HomSkeleton mrxini(bool reset, Ws iw);

// True while the oxidation model is on (root word 21): the diffusion
// console sets it at every start; the solver only reads it.
struct HldevmodecommonBlock {
  i64 on = kFalse;
};
extern HldevmodecommonBlock hldevmodecommon;

}  // namespace vn
