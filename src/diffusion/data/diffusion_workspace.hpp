// The diffusion workspace: the record tree of a simulation, kept in the
// 1,600,000-word block `vokpar()`. Every record is taken with its size in
// word 0 (dtake); word k of the record at L is word L+k of the workspace.
// Saved workspace files carry the words as they are, so the word numbers
// below are a file format. Links are word indices, 0 for none; a chain is
// linked through word 1 unless a record says otherwise.
#pragma once

#include "support/types.hpp"

namespace vn {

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
}  // namespace dws

// Main record (header word 14).
namespace mainrec {
inline constexpr i64 kWords = 102;
inline constexpr i64 kCurrentPhase = 1;
inline constexpr i64 kTimestep = 2;
inline constexpr i64 kMaxRelativeError = 3;
inline constexpr i64 kMaxAbsoluteError = 4;
inline constexpr i64 kMaxCalls = 5;
inline constexpr i64 kEngineSetting = 6;
inline constexpr i64 kMaxTimestep = 7;
inline constexpr i64 kEndTime = 8;
inline constexpr i64 kEquationsEvaluated = 9;
inline constexpr i64 kSolverStep = 10;
inline constexpr i64 kSolverMaxStep = 11;
inline constexpr i64 kInterfaces = 12;
inline constexpr i64 kInnerPotentials = 13;
inline constexpr i64 kRightPotentials = 14;
inline constexpr i64 kType7Potentials = 15;
inline constexpr i64 kTemperatureUnknown = 16;
inline constexpr i64 kSolverPrint = 17;
inline constexpr i64 kTimestepFrozen = 18;
inline constexpr i64 kSmallestTimestep = 19;
inline constexpr i64 kStoreFileName = 20;  // words 20-51, 256 characters
inline constexpr i64 kStoreFileState = 52;
inline constexpr i64 kGridUnknowns = 53;
inline constexpr i64 kTimestepControl = 54;
inline constexpr i64 kFluxCorrection = 55;
inline constexpr i64 kSaveWorkspace = 56;
inline constexpr i64 kSumOfSquares = 57;
inline constexpr i64 kCurrentTimeStep = 59;
inline constexpr i64 kPreviousTimeStep = 60;
inline constexpr i64 kCarriedTimestep = 61;
inline constexpr i64 kDeltaTimesteps = 62;
inline constexpr i64 kCheckInterface = 63;
inline constexpr i64 kGridpointRemoval = 64;
inline constexpr i64 kInterfaceFraction = 65;
inline constexpr i64 kAssembledPhases = 69;
inline constexpr i64 kRegionFunctions = 70;
inline constexpr i64 kFluxScaling = 71;
inline constexpr i64 kUnknownKind = 72;
inline constexpr i64 kVaryingSwitch = 73;
inline constexpr i64 kDefaultDrivingForce = 74;
inline constexpr i64 kImplicity = 75;
inline constexpr i64 kCoarsening = 76;
inline constexpr i64 kTemperatureSource = 77;
inline constexpr i64 kInitialTemperature = 79;
inline constexpr i64 kScaleFactors = 80;
inline constexpr i64 kSelectedCell = 81;
inline constexpr i64 kSelectedInterface = 82;
inline constexpr i64 kMaxTimestepChange = 83;
inline constexpr i64 kSecondMatrix = 84;
inline constexpr i64 kForcedStartValues = 85;
inline constexpr i64 kStiffnessMatrix = 86;
inline constexpr i64 kReferenceElement = 87;
inline constexpr i64 kDependentResidual = 88;
inline constexpr i64 kTemperatureStep = 89;
inline constexpr i64 kUserFunction = 90;
inline constexpr i64 kSoluteDrag = 92;
inline constexpr i64 kSearchCancelled = 93;
inline constexpr i64 kEnhancementFactors = 94;
inline constexpr i64 kMobilityEstimates = 95;
inline constexpr i64 kDiffusionMatrix = 97;
inline constexpr i64 kQuiet = 98;
inline constexpr i64 kCellSelected = 99;
inline constexpr i64 kInterpolationAllowed = 100;
inline constexpr i64 kInterpolationSchemes = 101;
}  // namespace mainrec

// Global function record (header word 12) and range record.
namespace funcrec {
inline constexpr i64 kWords = 5;
inline constexpr i64 kName = 2;
inline constexpr i64 kFirstRange = 4;
}  // namespace funcrec
namespace rangerec {
inline constexpr i64 kWords = 6;
inline constexpr i64 kKind = 2;
inline constexpr i64 kLow = 3;
inline constexpr i64 kHigh = 4;
inline constexpr i64 kTree = 5;
inline constexpr double kNoLimit = 1e36;
}  // namespace rangerec

// Global list entry (header word 13) and the boundary-condition record it
// holds.
namespace glist {
inline constexpr i64 kWords = 4;
inline constexpr i64 kKey = 2;
inline constexpr i64 kBoundaries = 3;
inline constexpr i64 kBoundaryWords = 3;
inline constexpr i64 kLower = 1;
inline constexpr i64 kUpper = 2;
}  // namespace glist

// Condition record: per-entry arrays for n entries.
namespace condrec {
inline constexpr i64 kWords = 11;
inline constexpr i64 kType = 1;
inline constexpr i64 kCount = 2;
inline constexpr i64 kElements = 3;
inline constexpr i64 kFunctions = 4;
inline constexpr i64 kActivityFunctions = 5;
inline constexpr i64 kValues = 6;
inline constexpr i64 kPhases = 7;
inline constexpr i64 kSets = 8;
inline constexpr i64 kExtra = 9;
inline constexpr i64 kTexts = 10;
}  // namespace condrec

// Time-step record (header word 10) and its starting-value record.
namespace tsrec {
inline constexpr i64 kWords = 10;
inline constexpr i64 kFirstCell = 2;
inline constexpr i64 kTime = 3;
inline constexpr i64 kCells = 4;
inline constexpr i64 kStartValues = 6;
inline constexpr i64 kTemperature = 7;
inline constexpr i64 kHomogenization = 9;
}  // namespace tsrec
namespace startrec {
inline constexpr i64 kWords = 5;
inline constexpr i64 kInterfaces = 1;  // 7-word entries
inline constexpr i64 kPotentials = 2;  // 9-word entries
inline constexpr i64 kCellBoundaries = 3;  // 5-word entries
inline constexpr i64 kOuterBoundaries = 4;  // 6-word entries
inline constexpr i64 kInterfaceWords = 7;
inline constexpr i64 kPotentialWords = 9;
inline constexpr i64 kCellBoundaryWords = 5;
inline constexpr i64 kOuterBoundaryWords = 6;
}  // namespace startrec

// Cell record and its driving-force records.
namespace cellrec {
inline constexpr i64 kWords = 8;
inline constexpr i64 kNumber = 2;
inline constexpr i64 kFirstLink = 3;
inline constexpr i64 kLastBoundary = 4;
inline constexpr i64 kWeight = 5;
inline constexpr i64 kInterfaceProperties = 6;
inline constexpr i64 kDrivingForces = 7;
}  // namespace cellrec
namespace dfrec {
inline constexpr i64 kWords = 40;
inline constexpr i64 kBoundary = 2;
inline constexpr i64 kPhaseCount = 6;
inline constexpr i64 kPhases = 7;   // words 7 .. 6+n
inline constexpr i64 kSets = 17;    // words 17 .. 16+n
inline constexpr i64 kLargest = 28;
inline constexpr i64 kToEvaluate = 31;
inline constexpr i64 kArea = 32;
inline constexpr i64 kAreaSize = 33;
inline constexpr i64 kCondition = 34;
inline constexpr i64 kBestPhase = 35;
inline constexpr i64 kBestSet = 36;
}  // namespace dfrec

// Region link (chain from cell word 3) and region record.
namespace linkrec {
inline constexpr i64 kWords = 10;
inline constexpr i64 kRegion = 2;
inline constexpr i64 kInterfacePhases = 3;
inline constexpr i64 kPosition = 4;
inline constexpr i64 kBoundary = 6;
inline constexpr i64 kPotentials = 9;  // 4-word records
inline constexpr i64 kPotentialWords = 4;
}  // namespace linkrec
namespace regrec {
inline constexpr i64 kWords = 14;
inline constexpr i64 kFirstPhase = 1;
inline constexpr i64 kName = 2;  // words 2-4
inline constexpr i64 kPoints = 5;
inline constexpr i64 kGrid = 6;
inline constexpr i64 kPearlite = 10;
inline constexpr i64 kMatrixFunction = 11;
inline constexpr i64 kMadeBySimulation = 12;
}  // namespace regrec

// Phase record (called LAP), with its element, short element and site
// records.
namespace phrec {
inline constexpr i64 kWords = 25;
inline constexpr i64 kPhase = 2;
inline constexpr i64 kSet = 3;
inline constexpr i64 kSpeciesRecord = 4;  // nsp+3 words
inline constexpr i64 kVolumeFractions = 5;
inline constexpr i64 kSiteFractions = 6;
inline constexpr i64 kSites = 7;
inline constexpr i64 kType = 9;
inline constexpr i64 kCondition = 11;
inline constexpr i64 kFirstSublatticeSites = 12;
inline constexpr i64 kArray13 = 13;
inline constexpr i64 kDrivingForce = 14;
inline constexpr i64 kStart5 = 15;
inline constexpr i64 kStart6 = 16;
inline constexpr i64 kElements = 17;
inline constexpr i64 kShortElements = 18;
inline constexpr i64 kMajorText = 19;  // words 19-21
inline constexpr i64 kGrainBoundary = 22;
inline constexpr i64 kArea = 23;
inline constexpr i64 kAreaSize = 24;
// Phase types (word 9).
inline constexpr i64 kMatrix = 1;
inline constexpr i64 kLamellar = 2;
inline constexpr i64 kSpheroid = 3;
inline constexpr i64 kSecondMatrix = 4;
}  // namespace phrec
namespace gbrec {
inline constexpr i64 kWords = 7;
inline constexpr i64 kGrainSize = 1;
inline constexpr i64 kDislocations = 4;
}  // namespace gbrec
namespace elrec {
inline constexpr i64 kWords = 15;
inline constexpr i64 kElement = 2;
inline constexpr i64 kRole = 3;  // 1 independent, 0 dependent, -1 absent
inline constexpr i64 kLeftU = 4;
inline constexpr i64 kRightU = 5;
inline constexpr i64 kUnknowns = 6;
// Mean fluxes at the region's two ends over the last diffusion step, and
// those of elements held at fixed stoichiometry.
inline constexpr i64 kLowerFlux = 7;
inline constexpr i64 kUpperFlux = 8;
inline constexpr i64 kLowerFixedFlux = 9;
inline constexpr i64 kUpperFixedFlux = 10;
inline constexpr i64 kRunning = 11;
inline constexpr i64 kSpecies = 12;
inline constexpr i64 kZeroVolume = 13;  // 1, or 2 for a zero-volume element
inline constexpr i64 kFixed = 14;
}  // namespace elrec
namespace shortel {
inline constexpr i64 kWords = 4;
inline constexpr i64 kElement = 2;
inline constexpr i64 kRole = 3;
}  // namespace shortel
namespace siterec {
inline constexpr i64 kWords = 16;
inline constexpr i64 kSpecies = 2;
inline constexpr i64 kSublattice = 3;
inline constexpr i64 kValueIndex = 4;
inline constexpr i64 kIndependent = 5;
inline constexpr i64 kLeftY = 6;
inline constexpr i64 kRightY = 7;
inline constexpr i64 kRatio = 13;
inline constexpr i64 kRunning = 14;
inline constexpr i64 kSites = 15;
}  // namespace siterec

// Pearlite record (region-record word 10).
namespace pearlite {
inline constexpr i64 kWords = 266;
inline constexpr i64 kFirst = 1;
inline constexpr i64 kSecond = 2;
inline constexpr i64 kChain = 265;  // 17-word records
inline constexpr i64 kChainWords = 17;
}  // namespace pearlite

// Two switches of the classic model's grid and flux handling.
using VokgsBlock = WordBlock<2>;
extern VokgsBlock vokgs;
// While true the start-value driver falls back from the old to the new
// scheme without asking.
struct VokioBlock {
  i64 fall_back = kFalse;
};
extern VokioBlock vokio;

// Phase structure kept for the element and site-record builders:
// varges1 word 3 the number of sublattices, word 3+s the constituents of
// sublattice s; varges2 words 1-1000 the constituent species, 1001-2000
// the site fractions, 2001-2005 the sites of each sublattice, from 2006
// the per-formula values (reals by bit copy).
inline constexpr i64 kVargesConstituents = 1000;
inline constexpr i64 kVargesSublattices = 5;
using Varges1Block = WordBlock<3 + kVargesSublattices>;
using Varges2Block = WordBlock<2010>;
extern Varges1Block varges1;
extern Varges2Block varges2;
namespace varges {
inline constexpr i64 kFractions = 1000;
inline constexpr i64 kSites = 2000;
inline constexpr i64 kExtra = 2005;
}  // namespace varges

// Unknown record.
namespace unkrec {
inline constexpr i64 kWords = 16;
inline constexpr i64 kVelocityIndex = 2;
inline constexpr i64 kScale = 3;
inline constexpr i64 kComponent = 4;
inline constexpr i64 kValue = 5;
inline constexpr i64 kIndex = 6;
inline constexpr i64 kElement = 7;
inline constexpr i64 kKind = 8;
inline constexpr i64 kVelocityRecord = 9;
inline constexpr i64 kRightRegion = 10;
inline constexpr i64 kLeftRegion = 11;
inline constexpr i64 kCell = 12;
inline constexpr i64 kBoundary = 13;
inline constexpr i64 kSavedCell = 14;
inline constexpr i64 kSavedBoundary = 15;
// Kinds (word 8).
inline constexpr i64 kPotential = 0;
inline constexpr i64 kVelocity = 1;
inline constexpr i64 kCellBoundary = 3;
inline constexpr i64 kBoundaryActivity = 4;
inline constexpr i64 kTemperature = 5;
}  // namespace unkrec

}  // namespace vn
