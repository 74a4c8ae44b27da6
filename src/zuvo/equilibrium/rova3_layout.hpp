// Word numbers of the ROVA-3 workspace. Header words are absolute array
// words; a record taken at location L has its word k at array word L + k,
// word 0 being the link to the next record of its list. These numbers are a
// saved file format: they never change.
#pragma once

#include "support/types.hpp"

namespace vn {

// Header words (array words 3 to 28).
namespace r3h {
inline constexpr i64 kConsoleMark = 3;
inline constexpr i64 kDrivingForces = 4;
inline constexpr i64 kSettings = 5;
inline constexpr i64 kWorkspaceComment = 6;  // comment record of the whole workspace
inline constexpr i64 kOptions = 7;  // option bits 1-128 in words 7 and 8
// 1 while the post-processor keeps the default diagram it built from the
// axes; defining an axis clears it.
inline constexpr i64 kDefaultDiagram = 9;
inline constexpr i64 kWeightSets = 12;
inline constexpr i64 kEquilibriaCreated = 13;
inline constexpr i64 kEquilibria = 14;
inline constexpr i64 kCurrent = 15;
inline constexpr i64 kSymbols = 16;
inline constexpr i64 kSymbolCount = 17;
inline constexpr i64 kFunctions = 18;
inline constexpr i64 kFunctionCount = 19;
inline constexpr i64 kComponentDefinitions = 20;
inline constexpr i64 kComponentCount = 21;
inline constexpr i64 kSpeciesStoichiometry = 22;
inline constexpr i64 kMaxIterations = 23;
inline constexpr i64 kPatience = 24;
inline constexpr i64 kAccuracy = 25;          // real
inline constexpr i64 kSmallestFraction = 26;  // real
}  // namespace r3h

// Equilibrium record (26 words).
namespace eqw {
inline constexpr i64 kSize = 26;
inline constexpr i64 kNumber = 1;
inline constexpr i64 kComment = 2;
inline constexpr i64 kEvaluations = 3;
inline constexpr i64 kExperiments = 5;
inline constexpr i64 kBits = 6;  // 1 vacancy a component, 2 all components entered
// Bit of word kBits set while every component of the equilibrium is entered.
inline constexpr i64 kAllComponentsEnteredBit = 2;
// Bit of word kBits set once the assessment has calculated the equilibrium
// in its current pass over the equilibria.
inline constexpr i64 kCalculatedBit = 3;
// Bit of word kBits set while the last calculation of the equilibrium
// failed: its values are then no result.
inline constexpr i64 kFailedBit = 20;
// Bits of word kBits that the equilibrium's toggles set: never and always
// in the alternate mode, never and always with global minimisation.
inline constexpr i64 kAlternateNeverBit = 4;
inline constexpr i64 kAlternateAlwaysBit = 5;
inline constexpr i64 kGlobalNeverBit = 6;
inline constexpr i64 kGlobalAlwaysBit = 7;
inline constexpr i64 kEnteredComponents = 7;
inline constexpr i64 kIterations = 8;
inline constexpr i64 kAxes = 9;
inline constexpr i64 kStoreSlot = 10;
inline constexpr i64 kComponents = 11;
inline constexpr i64 kEnteredSpecies = 12;
inline constexpr i64 kSpecies = 13;
inline constexpr i64 kSpeciesBits = 14;
inline constexpr i64 kPhaseCount = 15;
inline constexpr i64 kPhases = 16;
inline constexpr i64 kPotentials = 18;
inline constexpr i64 kConditionCount = 19;
inline constexpr i64 kConditions = 20;
inline constexpr i64 kFreePotentials = 21;
inline constexpr i64 kStablePhases = 22;
inline constexpr i64 kPositivePhases = 23;
inline constexpr i64 kActiveConditions = 24;
inline constexpr i64 kWeight = 25;  // real
}  // namespace eqw

// Text record (a comment of an equilibrium or of the workspace, the name of
// a symbol): word 0 the number of characters, the packed text from word 1.
namespace txtw {
inline constexpr i64 kLength = 0;
inline constexpr i64 kText = 1;
}  // namespace txtw

// Evaluation record (2 words, list at equilibrium word 3): a symbol
// evaluated with the equilibrium.
namespace evw {
inline constexpr i64 kSize = 2;
inline constexpr i64 kSymbol = 1;
}  // namespace evw

// Species bit record (at equilibrium word 14): word 0 its number of words,
// from word 1 the bits, bit s set while species s is entered.
namespace sbw {
inline constexpr i64 kBits = 1;
}  // namespace sbw

// Weight set record (n + 9 words for n equilibria, list at header word 12):
// the set's number, n, the word where its description (40 characters)
// begins, and from word 4 the weights of the equilibria in list order
// (integers, a thousandth each), the description behind them.
namespace wsw {
inline constexpr i64 kNumber = 1;
inline constexpr i64 kCount = 2;
inline constexpr i64 kDescription = 3;
inline constexpr i64 kFirstWeight = 4;
}  // namespace wsw

// Setting record (list at header word 5): a key, the number of values it
// keeps and the values from word 3.
namespace stw {
inline constexpr i64 kKey = 1;
inline constexpr i64 kLength = 2;
inline constexpr i64 kValues = 3;
}  // namespace stw

// Component-definition record (4 words, list at header word 20).
namespace cdw {
inline constexpr i64 kSize = 4;
inline constexpr i64 kElement = 1;
inline constexpr i64 kSpecies = 2;
}  // namespace cdw

// Species stoichiometry record (7 words, list at header word 22): a
// species expressed in the components, with the records of the component
// numbers and of their amounts (count words each, from word 1 on).
namespace ssw {
inline constexpr i64 kSize = 7;
inline constexpr i64 kSpecies = 1;
inline constexpr i64 kCount = 2;
inline constexpr i64 kComponents = 3;
inline constexpr i64 kAmounts = 4;
inline constexpr i64 kCharge = 5;  // real
inline constexpr i64 kAtoms = 6;   // real: the amounts of components other than the vacancy
}  // namespace ssw

// Component record (10 words, list at equilibrium word 11).
namespace cmw {
inline constexpr i64 kSize = 10;
inline constexpr i64 kElement = 1;
inline constexpr i64 kStatus = 2;
inline constexpr i64 kReferencePhase = 3;
inline constexpr i64 kReferenceRecord = 4;
inline constexpr i64 kReferenceReal = 7;
inline constexpr i64 kReferenceT = 8;
inline constexpr i64 kReferenceP = 9;
}  // namespace cmw

// Species record (3 words, list at equilibrium word 13).
namespace spw {
inline constexpr i64 kSize = 3;
inline constexpr i64 kSpecies = 1;
inline constexpr i64 kStatus = 2;
}  // namespace spw

// Phase record (ndim + 20 words, list at equilibrium word 16).
namespace zpw {
inline constexpr i64 kFixedWords = 20;
inline constexpr i64 kSize = 1;
inline constexpr i64 kPhase = 2;
inline constexpr i64 kSet = 3;
inline constexpr i64 kStatus = 4;
inline constexpr i64 kSublattices = 5;
inline constexpr i64 kFractions = 6;  // ndim
inline constexpr i64 kMatrixDimension = 7;
inline constexpr i64 kStablePosition = 8;
inline constexpr i64 kMatrixRecord = 9;
inline constexpr i64 kVectorRecords = 10;
inline constexpr i64 kAdditionKind = 11;
inline constexpr i64 kLabel = 12;  // first record of an equilibrium: its label, 4 packed characters
inline constexpr i64 kFeatures = 13;
inline constexpr i64 kAmount = 14;             // real
inline constexpr i64 kAmountChange = 15;       // real
inline constexpr i64 kDrivingForce = 16;       // real
inline constexpr i64 kStability = 17;          // real
inline constexpr i64 kAdditionConstant = 18;   // real
inline constexpr i64 kGibbsEnergy = 19;        // real
inline constexpr i64 kFirstFraction = 20;      // reals from here
}  // namespace zpw

// Vector record of a phase record (n + 3 words, list at phase word 10): its
// size, its kind, and value k (1-based, real) in word kValues + k.
namespace vrw {
inline constexpr i64 kSize = 1;
inline constexpr i64 kKind = 2;
inline constexpr i64 kValues = 2;
}  // namespace vrw

// Potential record (7 words, list at equilibrium word 18).
namespace ptw {
inline constexpr i64 kSize = 7;
inline constexpr i64 kKind = 1;  // 1 T, 2 P, 7 chemical potential
inline constexpr i64 kComponent = 2;
inline constexpr i64 kStatus = 3;  // 0 free, -1 fixed, 1 the vacancy
inline constexpr i64 kValue = 4;   // real
inline constexpr i64 kChange = 5;  // real
inline constexpr i64 kCoefficient = 6;
}  // namespace ptw

// Condition record (11 words, list at equilibrium word 20) and its terms
// (6 words each).
namespace cnw {
inline constexpr i64 kSize = 11;
inline constexpr i64 kNumber = 1;
inline constexpr i64 kCode = 2;
inline constexpr i64 kStatus = 3;  // 1 active, 0 NONE, -1 applied to T or P
inline constexpr i64 kTerms = 4;
inline constexpr i64 kValueWord = 5;
inline constexpr i64 kUncertaintyRef = 6;
inline constexpr i64 kValue = 7;        // real
inline constexpr i64 kUncertainty = 9;  // real
inline constexpr i64 kCurrentValue = 10;
inline constexpr i64 kTermSize = 6;
inline constexpr i64 kTermIndices = 1;  // the four index words
inline constexpr i64 kTermFactor = 5;  // real; words 1-4 the index words
// Index word k (1 to 4) of a term.
constexpr i64 term_index(i64 k) { return kTermIndices + k - 1; }
}  // namespace cnw

// Phase statuses.
inline constexpr i64 kStatusFixed = 2;
inline constexpr i64 kStatusEntered = 1;
inline constexpr i64 kStatusDormant = -1;
inline constexpr i64 kStatusSuspended = -3;
// The lowest status of a record the iteration works on: records of this
// status and above are stepped, those from it to 0 also tested for
// stability.
inline constexpr i64 kLowestWorkedStatus = -2;
inline constexpr i64 kSystemSuspension = 100;

}  // namespace vn
