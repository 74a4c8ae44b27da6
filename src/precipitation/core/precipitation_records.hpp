// The precipitation workspace and the layout of its records. A set-up is a
// tree of records in one workspace of 600,000 words: the root record, the
// condition record, the element list, the precipitate, class and companion
// records, the temperature and stress-strain tables, and a chain of time
// records each holding one class-state record per class with its list of
// size-class records. The word numbers are those of the saved result files.
//
// Every record numbers the word at its address 1 (kOrigin 1): word k of the
// record at address A is workspace word A + k - 1. Reals are kept by bit
// copy. Records are reached only through RecordView and the named words
// below, never by raw word numbers.
#pragma once

#include <string_view>

#include "support/record_chain.hpp"
#include "support/record_view.hpp"
#include "support/types.hpp"

namespace vn {

// The workspace: 600,000 words of the workspace manager, 100 of them
// reserved as head words (records are taken from word 103 on).
inline constexpr i64 kPrecipitationWords = 600'000;
inline constexpr i64 kPrecipitationHeadWords = 100;
// Head words of the workspace: the layout version (refused in files when
// higher), the root record, and the real of the mass balance's site
// correction.
inline constexpr i64 kLayoutVersionWord = 3;
inline constexpr i64 kRootWord = 4;
inline constexpr i64 kSiteCorrectionWord = 21;
inline constexpr i64 kLayoutVersion = 1;

// COMMON tkapid: the workspace followed by the interface's three words, the
// root record (word 600,001) and the workspace-initiated and
// data-structures-initiated flags (words 600,002 and 600,003).
struct TkapidBlock {
  i64 words[kPrecipitationWords + 3] = {};
  Ws workspace() { return Ws(words, kPrecipitationWords); }
  i64& root() { return words[kPrecipitationWords]; }
  i64& workspace_initiated() { return words[kPrecipitationWords + 1]; }
  i64& structures_initiated() { return words[kPrecipitationWords + 2]; }
};
extern TkapidBlock tkapid;

// A record kind of the precipitation workspace: word 1 at the address,
// linked through word 1 unless the kind says otherwise.
struct PrecipitationRecord : RecordKind {
  static constexpr i64 kOrigin = 1;
  static constexpr i64 kLink = 1;
};

struct RootRecord : PrecipitationRecord {
  static constexpr std::string_view kName = "precipitation root record";
  static constexpr i64 kWords = 19;
};
struct PrecipitationConditionRecord : PrecipitationRecord {
  static constexpr std::string_view kName = "precipitation condition record";
  static constexpr i64 kWords = 537;
};
struct ElementListHead : PrecipitationRecord {
  static constexpr std::string_view kName = "precipitation element list head";
  static constexpr i64 kWords = 2;
};
struct PrecipitationElementRecord : PrecipitationRecord {
  static constexpr std::string_view kName = "precipitation element record";
  static constexpr i64 kWords = 4;
};
// The size-grid records of a precipitate (their words 2 and 3 the lower and
// upper radius of a grid interval).
struct CompanionRecord : PrecipitationRecord {
  static constexpr std::string_view kName = "precipitate size-grid record";
  static constexpr i64 kWords = 3;
};
struct PrecipitateRecord : PrecipitationRecord {
  static constexpr std::string_view kName = "precipitate record";
  static constexpr i64 kWords = 1073;
};
struct ClassRecord : PrecipitationRecord {
  static constexpr std::string_view kName = "precipitate class record";
  static constexpr i64 kWords = 3869;
};
struct SettingsRecord : PrecipitationRecord {
  static constexpr std::string_view kName = "precipitation settings record";
  static constexpr i64 kWords = 5;
};
struct TemperatureTable : PrecipitationRecord {
  static constexpr std::string_view kName = "temperature table";
  static constexpr i64 kWords = 1999;
};
struct TemperatureExpression : PrecipitationRecord {
  static constexpr std::string_view kName = "temperature expression record";
  static constexpr i64 kWords = 5;
};
struct StressStrainTable : PrecipitationRecord {
  static constexpr std::string_view kName = "stress-strain table";
  static constexpr i64 kWords = 2002;
};
struct TimeRecord : PrecipitationRecord {
  static constexpr std::string_view kName = "precipitation time record";
  static constexpr i64 kWords = 2057;
};
struct StressStrainState : PrecipitationRecord {
  static constexpr std::string_view kName = "stress-strain state record";
  static constexpr i64 kWords = 3;
};
struct ClassState : PrecipitationRecord {
  static constexpr std::string_view kName = "class-state record";
  static constexpr i64 kWords = 29;
};
// Size classes link to the next (smaller) one through word 3.
struct SizeClass : PrecipitationRecord {
  static constexpr std::string_view kName = "size-class record";
  static constexpr i64 kWords = 74;
  static constexpr i64 kLink = 3;
};
struct GrainList : PrecipitationRecord {
  static constexpr std::string_view kName = "grain list record";
  static constexpr i64 kWords = 11;
  static constexpr i64 kLink = 3;
};

namespace proot {
inline constexpr IntWord<RootRecord> kCondition{1};
inline constexpr IntWord<RootRecord> kStartTime{2};
inline constexpr IntWord<RootRecord> kFirstPrecipitate{3};
inline constexpr IntWord<RootRecord> kFirstStartState{4};
inline constexpr IntWord<RootRecord> kElementHead{5};
inline constexpr IntWord<RootRecord> kFirstElement{7};
inline constexpr IntWord<RootRecord> kFirstStartSizeClass{8};
inline constexpr IntWord<RootRecord> kSettings{10};
inline constexpr IntWord<RootRecord> kFirstCompanion{12};
inline constexpr IntWord<RootRecord> kTemperatureTable{13};
inline constexpr IntWord<RootRecord> kTemperatureExpression{14};
inline constexpr IntWord<RootRecord> kFirstClass{18};
inline constexpr IntWord<RootRecord> kStressStrainTable{19};
}  // namespace proot

namespace pcond {
inline constexpr IntWord<PrecipitationConditionRecord> kNewestState{1};
inline constexpr IntWord<PrecipitationConditionRecord> kFirstTime{2};
inline constexpr IntWord<PrecipitationConditionRecord> kNewestTime{3};
inline constexpr IntWord<PrecipitationConditionRecord> kHighWater{4};
inline constexpr IntWord<PrecipitationConditionRecord> kSimulationType{5};
inline constexpr IntWord<PrecipitationConditionRecord> kNucleationFlag{6};
inline constexpr RealWord<PrecipitationConditionRecord> kStartTime{7};
inline constexpr RealWord<PrecipitationConditionRecord> kEndTime{8};
inline constexpr RealWord<PrecipitationConditionRecord> kSaveDensity{9};
inline constexpr IntWord<PrecipitationConditionRecord> kAcceptedSteps{10};
inline constexpr IntWord<PrecipitationConditionRecord> kCompaction{11};
inline constexpr RealWord<PrecipitationConditionRecord> kTemperature{12};
inline constexpr IntWord<PrecipitationConditionRecord> kNewEquilibrium{13};
inline constexpr RealWord<PrecipitationConditionRecord> kPressure{14};
inline constexpr RealWord<PrecipitationConditionRecord> kSystemSize{15};
inline constexpr IntWord<PrecipitationConditionRecord> kDependent{16};
inline constexpr IntWord<PrecipitationConditionRecord> kPrecipitates{17};
inline constexpr IntWord<PrecipitationConditionRecord> kSecondMatrixPhase{18};
inline constexpr IntWord<PrecipitationConditionRecord> kSecondMatrixSet{19};
inline constexpr RealWord<PrecipitationConditionRecord> kGrainSize{20};
inline constexpr RealWord<PrecipitationConditionRecord> kGrainAspectRatio{21};
inline constexpr RealWord<PrecipitationConditionRecord> kDislocationDensity{22};
inline constexpr RealWord<PrecipitationConditionRecord> kBulkSites{23};
inline constexpr RealWord<PrecipitationConditionRecord> kOtherSites{24};
inline constexpr RealWord<PrecipitationConditionRecord> kAlloyComposition{25};   // NEL reals
inline constexpr RealWord<PrecipitationConditionRecord> kMatrixComposition{45};  // NEL reals
inline constexpr RealWord<PrecipitationConditionRecord> kSmallestRadiusAtoms{65};
inline constexpr RealWord<PrecipitationConditionRecord> kNucleusCentre{66};
inline constexpr RealWord<PrecipitationConditionRecord> kNucleusWidth{67};
inline constexpr RealWord<PrecipitationConditionRecord> kSinvValue{69};
inline constexpr RealWord<PrecipitationConditionRecord> kSystemVolume{70};
inline constexpr RealWord<PrecipitationConditionRecord> kMobilityPrefactor{71};
inline constexpr RealWord<PrecipitationConditionRecord> kMobilityActivation{72};
inline constexpr RealWord<PrecipitationConditionRecord> kBinaryActivation{73};
inline constexpr RealWord<PrecipitationConditionRecord> kBinaryPrefactor{74};
inline constexpr IntWord<PrecipitationConditionRecord> kSizeClassMode{75};
inline constexpr RealWord<PrecipitationConditionRecord> kParticleVolume{76};
inline constexpr RealWord<PrecipitationConditionRecord> kLargestStep{77};
inline constexpr RealWord<PrecipitationConditionRecord> kSmallestStep{78};
inline constexpr IntWord<PrecipitationConditionRecord> kAccuracy{79};
inline constexpr IntWord<PrecipitationConditionRecord> kResetMark{80};
inline constexpr IntWord<PrecipitationConditionRecord> kAddedSizeClasses{81};
inline constexpr RealWord<PrecipitationConditionRecord> kParticleMoles{82};
inline constexpr RealWord<PrecipitationConditionRecord> kTolerance{83};
inline constexpr RealWord<PrecipitationConditionRecord> kTttTarget{84};
inline constexpr RealWord<PrecipitationConditionRecord> kCctEndTemperature{85};
inline constexpr RealWord<PrecipitationConditionRecord> kCctStartTemperature{86};
inline constexpr RealWord<PrecipitationConditionRecord> kTttStep{87};
// The same two words as the range of a TTT series: its lower and upper
// temperature (K).
inline constexpr RealWord<PrecipitationConditionRecord> kTttLowerTemperature{85};
inline constexpr RealWord<PrecipitationConditionRecord> kTttUpperTemperature{86};
inline constexpr IntWord<PrecipitationConditionRecord> kFinishedCount{88};
inline constexpr RealWord<PrecipitationConditionRecord> kFirstFinished{89};
inline constexpr RealWord<PrecipitationConditionRecord> kSavedSiteFractions{139};    // 80 reals
inline constexpr RealWord<PrecipitationConditionRecord> kCurrentSiteFractions{219};  // 80 reals
inline constexpr RealWord<PrecipitationConditionRecord> kAlloySiteFractions{299};    // 80 reals
inline constexpr RealWord<PrecipitationConditionRecord> kFirstNumerical{459};        // 459 .. 473
// The re-binning densities among them (size classes per decade): the
// general one, the one below which neighbours merge and the one above which
// a class splits.
inline constexpr RealWord<PrecipitationConditionRecord> kRebinDensity{459};
inline constexpr RealWord<PrecipitationConditionRecord> kMergeDensity{460};
inline constexpr RealWord<PrecipitationConditionRecord> kSplitDensity{461};
// The volume fraction of a class that its smallest size classes must hold
// to set the radius of the step control.
inline constexpr RealWord<PrecipitationConditionRecord> kStepVolumeFraction{468};
// The step parameters of the time-step control: the largest relative
// change of a size class's radius per step (P10), the fraction of the time
// in which neighbouring radii would cross (P11), the largest change of the
// precipitated amount relative to the equilibrium amount (P12), and the
// factors on the previous step against the change of the nucleation rate
// (P13) and of the critical radius (P14).
inline constexpr RealWord<PrecipitationConditionRecord> kRadiusChange{469};
inline constexpr RealWord<PrecipitationConditionRecord> kCrossingFraction{470};
inline constexpr RealWord<PrecipitationConditionRecord> kAmountChange{471};
inline constexpr RealWord<PrecipitationConditionRecord> kNucleationRateFactor{472};
inline constexpr RealWord<PrecipitationConditionRecord> kCriticalRadiusFactor{473};
inline constexpr RealWord<PrecipitationConditionRecord> kNumerical15{476};
inline constexpr RealWord<PrecipitationConditionRecord> kSmallestClassRadius{477};
inline constexpr RealWord<PrecipitationConditionRecord> kNumerical17{478};
// The largest step while the temperature rises (s).
inline constexpr RealWord<PrecipitationConditionRecord> kHeatingStep{478};
inline constexpr RealWord<PrecipitationConditionRecord> kLastSavedTime{479};
// What a TTT or CCT target measures: 2 the precipitated amount in percent
// of the class's equilibrium amount, any other value the class's volume
// fraction.
inline constexpr IntWord<PrecipitationConditionRecord> kTargetKind{480};
inline constexpr RealWord<PrecipitationConditionRecord> kNumerical18{482};
// The largest fraction of an element's matrix content that the
// precipitates may take in one step (its absolute value counts).
inline constexpr RealWord<PrecipitationConditionRecord> kElementShare{482};
inline constexpr RealWord<PrecipitationConditionRecord> kFirstCoolingRate{483};  // 50 reals
inline constexpr IntWord<PrecipitationConditionRecord> kCoolingRateCount{533};
// At most 50 cooling rates and 50 finished temperatures or rates.
inline constexpr i64 kMaxCoolingRates = 50;
inline constexpr i64 kMaxFinished = 50;
inline constexpr IntWord<PrecipitationConditionRecord> kGrainGrowth{534};
inline constexpr IntWord<PrecipitationConditionRecord> kRecrystallisation{535};
inline constexpr RealWord<PrecipitationConditionRecord> kBoundaryActivation{536};
inline constexpr RealWord<PrecipitationConditionRecord> kBoundaryPrefactor{537};
}  // namespace pcond

namespace pelem {
inline constexpr IntWord<ElementListHead> kCount{1};
inline constexpr IntWord<PrecipitationElementRecord> kNext{1};
inline constexpr IntWord<PrecipitationElementRecord> kPrevious{2};
inline constexpr IntWord<PrecipitationElementRecord> kElement{3};
inline constexpr IntWord<PrecipitationElementRecord> kZeroVolume{4};
}  // namespace pelem

namespace pgrid {
inline constexpr IntWord<CompanionRecord> kNext{1};
inline constexpr RealWord<CompanionRecord> kLowerRadius{2};
inline constexpr RealWord<CompanionRecord> kUpperRadius{3};
}  // namespace pgrid

namespace pprec {
inline constexpr IntWord<PrecipitateRecord> kNext{1};
inline constexpr IntWord<PrecipitateRecord> kPrevious{2};
inline constexpr IntWord<PrecipitateRecord> kLastStartState{3};
inline constexpr IntWord<PrecipitateRecord> kLastStartSizeClass{4};
inline constexpr IntWord<PrecipitateRecord> kFirstCompanion{5};
inline constexpr IntWord<PrecipitateRecord> kLargestClassCount{6};
inline constexpr IntWord<PrecipitateRecord> kClassRemoved{7};
// Two reals per precipitate that the list accessors smmrad/gmmrad carry.
inline constexpr RealWord<PrecipitateRecord> kRadiusPairFirst{8};
inline constexpr RealWord<PrecipitateRecord> kRadiusPairSecond{9};
inline constexpr IntWord<PrecipitateRecord> kNucleationFlag{10};
// Nucleation site numbers of kind 0 (bulk) .. 5 (subgrain boundaries).
constexpr RealWord<PrecipitateRecord> site_number(i64 kind) { return {11 + kind}; }
inline constexpr RealWord<PrecipitateRecord> kTotalSites{17};
inline constexpr RealWord<PrecipitateRecord> kInterfacialEnergy{18};
inline constexpr RealWord<PrecipitateRecord> kInterfacialEnergy2{19};
inline constexpr RealWord<PrecipitateRecord> kSitesKind6{20};
inline constexpr IntWord<PrecipitateRecord> kSiteKind{21};
inline constexpr IntWord<PrecipitateRecord> kAttachmentOption{23};
inline constexpr RealWord<PrecipitateRecord> kIncubationFactor{24};
inline constexpr IntWord<PrecipitateRecord> kPhase{27};
inline constexpr IntWord<PrecipitateRecord> kSet{28};
// The composition set that the host named the precipitate by (0 when it
// named none): the alloy's equilibrium at the start of a run may move the
// precipitate to a set of its own (kSet), and the host's name still finds
// it.
inline constexpr IntWord<PrecipitateRecord> kGivenSet{25};
inline constexpr RealWord<PrecipitateRecord> kEnergyAddition{29};
inline constexpr RealWord<PrecipitateRecord> kReflagged30{30};
inline constexpr IntWord<PrecipitateRecord> kNode{31};
inline constexpr RealWord<PrecipitateRecord> kInterfaceMobility{32};
// The particle number below which the whole-list refinement leaves a pair
// of size classes alone.
inline constexpr RealWord<PrecipitateRecord> kRefinementNumberBound{33};
inline constexpr IntWord<PrecipitateRecord> kGridKind{34};
inline constexpr RealWord<PrecipitateRecord> kDelta{35};
inline constexpr RealWord<PrecipitateRecord> kReflagged36{36};
inline constexpr RealWord<PrecipitateRecord> kReflagged39{39};
inline constexpr RealWord<PrecipitateRecord> kReflagged40{40};
inline constexpr RealWord<PrecipitateRecord> kBinaryPrecipitateFraction{41};
inline constexpr RealWord<PrecipitateRecord> kBinaryMatrixFraction{42};
inline constexpr RealWord<PrecipitateRecord> kBinaryDiffusion{62};
inline constexpr RealWord<PrecipitateRecord> kSolubilityPrefactor{63};
inline constexpr RealWord<PrecipitateRecord> kSolubilityEnergy{64};
// The interface solver's start values: the rate of the last solved first
// size class (> 0: the 20 values behind it are usable) and of the last
// later size class solved from saved values (not 0: likewise).
inline constexpr RealWord<PrecipitateRecord> kSavedFirstRate{66};
inline constexpr RealWord<PrecipitateRecord> kSavedFirstValues{67};  // 20 reals
inline constexpr RealWord<PrecipitateRecord> kSavedLaterRate{87};
inline constexpr RealWord<PrecipitateRecord> kSavedLaterValues{88};  // 20 reals
inline constexpr RealWord<PrecipitateRecord> kAlloySiteFractions{108};  // 80 reals
inline constexpr RealWord<PrecipitateRecord> kFixedInterfacialEnergy{270};
inline constexpr IntWord<PrecipitateRecord> kClassCount{271};
inline constexpr IntWord<PrecipitateRecord> kFirstClass{272};
inline constexpr IntWord<PrecipitateRecord> kTypedClasses{273};
// The second chemical mobility and diffusion matrices of the matrix phase,
// NEL x NEL from these words, entry (a, b) at offset (a - 1) NEL + b - 1.
inline constexpr RealWord<PrecipitateRecord> kMobilityMatrix2{274};
inline constexpr RealWord<PrecipitateRecord> kDiffusionMatrix2{674};
}  // namespace pprec

namespace pclass {
inline constexpr IntWord<ClassRecord> kNext{1};
inline constexpr IntWord<ClassRecord> kPrevious{2};
inline constexpr IntWord<ClassRecord> kPrecipitate{3};
inline constexpr IntWord<ClassRecord> kFirstSizeClass{4};
inline constexpr IntWord<ClassRecord> kStartState{5};
inline constexpr RealWord<ClassRecord> kGivenEnergy{6};
inline constexpr RealWord<ClassRecord> kUsedEnergy{7};
inline constexpr IntWord<ClassRecord> kEnergyFunction{8};
inline constexpr IntWord<ClassRecord> kSiteKind{9};
inline constexpr IntWord<ClassRecord> kNucleation{10};
inline constexpr RealWord<ClassRecord> kNucleusFactor{11};
inline constexpr RealWord<ClassRecord> kSmallestRadius{13};
inline constexpr RealWord<ClassRecord> kCutOffRadius{15};
inline constexpr RealWord<ClassRecord> kSmallestKept{16};
inline constexpr RealWord<ClassRecord> kSites{17};
// 1/K, the inverse kinetic factor of the simplified growth rate.
inline constexpr RealWord<ClassRecord> kInverseKineticFactor{18};
inline constexpr IntWord<ClassRecord> kInitialDistribution{19};
inline constexpr RealWord<ClassRecord> kInitialFraction{22};
inline constexpr RealWord<ClassRecord> kComposition{23};  // NEL reals
inline constexpr RealWord<ClassRecord> kAttachmentIntegral{43};
inline constexpr RealWord<ClassRecord> kAttachmentReset{44};
inline constexpr RealWord<ClassRecord> kEnergyFactor{45};
inline constexpr RealWord<ClassRecord> kInitialAmount{46};
// The TTT/CCT points of the class: the times (s) at which the target was
// reached (50 reals), the reached flag of the present temperature or rate,
// the number of points and their temperatures (K, 50 reals).
inline constexpr RealWord<ClassRecord> kTargetTimes{47};
inline constexpr IntWord<ClassRecord> kTargetReached{103};
inline constexpr IntWord<ClassRecord> kTargetPoints{104};
inline constexpr RealWord<ClassRecord> kTargetTemperatures{105};
inline constexpr i64 kMaxTargetPoints = 50;
inline constexpr IntWord<ClassRecord> kEnergyOption{97};
inline constexpr IntWord<ClassRecord> kUserVolume{98};
inline constexpr RealWord<ClassRecord> kWettingCosine{99};
inline constexpr RealWord<ClassRecord> kAreaFactor{100};
inline constexpr RealWord<ClassRecord> kSurfaceFactor{101};
inline constexpr RealWord<ClassRecord> kVolumeFactor{102};
inline constexpr RealWord<ClassRecord> kInterfaceMobility{155};
// Particle shape code (0 sphere, 1 needle, 2 plate, 3 cuboid) and aspect
// ratio; the ratio is fixed by the host when word 173 is 1.
inline constexpr IntWord<ClassRecord> kShape{156};
inline constexpr RealWord<ClassRecord> kAspectRatio{157};
// 1: the elastic misfit strain energy counts; the misfit tensor of words
// 174 .. 179 (e11, e22, e33, e12, e13, e23) is used when word 180 is 1.
inline constexpr IntWord<ClassRecord> kMisfitEnergy{159};
// The linear misfit delta of the class (from the molar volumes or the
// host's tensor).
inline constexpr RealWord<ClassRecord> kLinearMisfit{158};
// The twelve independent components of the inclusion tensor D of the
// class's shape, stored at run set-up (words 161 .. 172).
inline constexpr RealWord<ClassRecord> kInclusionTensor{161};
inline constexpr IntWord<ClassRecord> kAspectFixed{173};
inline constexpr RealWord<ClassRecord> kMisfitStrain{174};  // 6 reals
inline constexpr IntWord<ClassRecord> kMisfitTensor{180};
// The initial particle size distribution: number of intervals, the radii
// (at most 999) and the values of the intervals.
inline constexpr IntWord<ClassRecord> kInitialIntervals{382};
inline constexpr RealWord<ClassRecord> kInitialRadii{383};
inline constexpr RealWord<ClassRecord> kInitialValues{1382};
inline constexpr i64 kMaxInitialRadii = 999;
inline constexpr IntWord<ClassRecord> kGrowthModel{2381};
// The interfacial-energy expression: its length and packed text.
inline constexpr IntWord<ClassRecord> kEnergyTextLength{2382};
inline constexpr IntWord<ClassRecord> kEnergyText{2383};
inline constexpr i64 kMaxEnergyExpression = 500;
inline constexpr IntWord<ClassRecord> kInitialDependent{2883};
inline constexpr IntWord<ClassRecord> kInitialSource{2884};
inline constexpr RealWord<ClassRecord> kSphericalVolumeLimit{2885};
// The chemical mobility and diffusion matrices of the matrix phase for
// the class, NEL x NEL from these words, entry (a, b) at offset
// (a - 1) NEL + b - 1.
inline constexpr RealWord<ClassRecord> kMobilityMatrix{2886};
inline constexpr RealWord<ClassRecord> kDiffusionMatrix{3286};
inline constexpr RealWord<ClassRecord> kInterfaceMatrixComposition{3686};  // NEL reals
inline constexpr IntWord<ClassRecord> kInterfaceCondition{3706};
inline constexpr RealWord<ClassRecord> kDrivingForce{3707};
inline constexpr RealWord<ClassRecord> kEquilibriumAmount{3708};
inline constexpr RealWord<ClassRecord> kNucleusEnergyDifference{3709};
inline constexpr RealWord<ClassRecord> kSavedSiteFractions{3710};    // 80 reals
inline constexpr RealWord<ClassRecord> kCurrentSiteFractions{3790};  // 80 reals
}  // namespace pclass

namespace psettings {
inline constexpr RealWord<SettingsRecord> kTolerance{1};
}  // namespace psettings

namespace ptemp {
inline constexpr IntWord<TemperatureTable> kCount{1};
inline constexpr i64 kMaxPoints = 999;
// Temperature (K) and time (s) of point i, i = 1 .. 999.
constexpr RealWord<TemperatureTable> temperature(i64 i) { return {1 + i}; }
constexpr RealWord<TemperatureTable> time(i64 i) { return {1000 + i}; }
}  // namespace ptemp

namespace pexpr {
inline constexpr IntWord<TemperatureExpression> kNext{1};
inline constexpr IntWord<TemperatureExpression> kPrevious{2};
inline constexpr IntWord<TemperatureExpression> kFunction{3};
inline constexpr RealWord<TemperatureExpression> kStart{4};
inline constexpr RealWord<TemperatureExpression> kEnd{5};
}  // namespace pexpr

namespace pstress {
inline constexpr IntWord<StressStrainTable> kCount{1};
inline constexpr i64 kMaxPairs = 999;
constexpr RealWord<StressStrainTable> first(i64 i) { return {1 + i}; }
constexpr RealWord<StressStrainTable> second(i64 i) { return {1000 + i}; }
// Three reals of the deformation settings that the host stores with the
// table; nothing in the engine reads them.
constexpr RealWord<StressStrainTable> deformation(i64 k) { return {1999 + k}; }
inline constexpr IntWord<StressStrainState> kTimeRecord{1};
}  // namespace pstress

namespace ptime {
inline constexpr IntWord<TimeRecord> kNext{1};
inline constexpr IntWord<TimeRecord> kPrevious{2};
inline constexpr IntWord<TimeRecord> kMatrixPhase{3};
inline constexpr IntWord<TimeRecord> kMatrixSet{4};
inline constexpr RealWord<TimeRecord> kMatrixVolume{5};
inline constexpr RealWord<TimeRecord> kRestored{6};
// Nucleation-site numbers of the site kinds 0 .. 5.
constexpr RealWord<TimeRecord> sites(i64 kind) { return {7 + kind}; }
inline constexpr RealWord<TimeRecord> kTime{13};
inline constexpr RealWord<TimeRecord> kStep{14};
inline constexpr RealWord<TimeRecord> kMatrixComposition{15};  // NEL reals
inline constexpr IntWord<TimeRecord> kUserVolume{35};
// Copies of the site numbers of kinds 0 .. 4 made when a run starts.
constexpr RealWord<TimeRecord> site_copy(i64 kind) { return {41 + kind}; }
inline constexpr RealWord<TimeRecord> kMatrixMoles{37};
// The matrix's elastic constants C11, C12, C44 (Pa).
inline constexpr RealWord<TimeRecord> kElasticC11{38};
inline constexpr RealWord<TimeRecord> kElasticC12{39};
inline constexpr RealWord<TimeRecord> kElasticC44{40};
inline constexpr RealWord<TimeRecord> kGrainBoundaryEnergy{36};
inline constexpr IntWord<TimeRecord> kZenerPinning{55};
// The initial grain size distribution: number of intervals, the sizes (at
// most 999) and the values of the intervals.
inline constexpr IntWord<TimeRecord> kGrainIntervals{56};
inline constexpr RealWord<TimeRecord> kGrainSizes{57};
inline constexpr RealWord<TimeRecord> kGrainValues{1056};
inline constexpr i64 kMaxGrainSizes = 999;
inline constexpr IntWord<TimeRecord> kFirstGrain{46};
inline constexpr IntWord<TimeRecord> kGrainCount{47};
inline constexpr IntWord<TimeRecord> kFirstRecrystallised{48};
inline constexpr IntWord<TimeRecord> kRecrystallisedCount{49};
// Grain growth: the boundary mobility, the model (0 Hillert, 1 Rayleigh, 2
// logarithmic), the critical radius of the last growth evaluation, the
// smallest grain radius kept and the mean radius after the last update (m).
inline constexpr RealWord<TimeRecord> kBoundaryMobility{50};
inline constexpr IntWord<TimeRecord> kGrainModel{51};
inline constexpr RealWord<TimeRecord> kCriticalGrainRadius{52};
inline constexpr RealWord<TimeRecord> kSmallestGrainRadius{53};
inline constexpr RealWord<TimeRecord> kMeanGrainRadius{54};
// After the initial grain list is built, the first word of the grain
// sizes holds the offset of the mean radius (its second moment mean less
// its plain mean).
inline constexpr RealWord<TimeRecord> kGrainRadiusOffset{57};
// The mean and the critical radius of the recrystallised grains (m).
inline constexpr RealWord<TimeRecord> kRecrystallisedMeanRadius{2055};
inline constexpr RealWord<TimeRecord> kRecrystallisedCriticalRadius{2056};
inline constexpr IntWord<TimeRecord> kStressState{2057};
}  // namespace ptime

namespace pstate {
inline constexpr IntWord<ClassState> kNext{1};
inline constexpr IntWord<ClassState> kPrevious{2};
inline constexpr IntWord<ClassState> kNewerCopy{3};
inline constexpr IntWord<ClassState> kOlderCopy{4};
inline constexpr IntWord<ClassState> kFirstSizeClass{5};
inline constexpr IntWord<ClassState> kPrecipitate{6};
inline constexpr IntWord<ClassState> kTimeRecord{7};
inline constexpr RealWord<ClassState> kInterfacialEnergy{8};
inline constexpr RealWord<ClassState> kMolarVolume{9};
inline constexpr RealWord<ClassState> kNucleusRadius{10};
inline constexpr RealWord<ClassState> kCriticalRadius{11};
inline constexpr RealWord<ClassState> kRatePerSite{12};
inline constexpr RealWord<ClassState> kIncubationTime{13};
inline constexpr RealWord<ClassState> kElasticEnergy{14};
inline constexpr IntWord<ClassState> kSizeClassCount{15};
inline constexpr RealWord<ClassState> kReflagged16{16};
inline constexpr RealWord<ClassState> kMeanRadius{17};
inline constexpr RealWord<ClassState> kMoles{18};
inline constexpr RealWord<ClassState> kVolume{19};
inline constexpr RealWord<ClassState> kIncubationClock{20};
// The step length of the advection scheme (s).
inline constexpr RealWord<ClassState> kAdvectionStep{21};
inline constexpr RealWord<ClassState> kParticles{22};
inline constexpr RealWord<ClassState> kDrivingForce{24};
inline constexpr RealWord<ClassState> kStepRadius{26};
inline constexpr RealWord<ClassState> kAttachmentRate{27};
inline constexpr IntWord<ClassState> kClass{28};
inline constexpr RealWord<ClassState> kRestored{29};
// The same word as the number-weighted mean aspect ratio of the class's
// size classes, which the aspect-ratio update writes.
inline constexpr RealWord<ClassState> kMeanAspectRatio{29};
}  // namespace pstate

// Class states walked towards the earlier ones, along their previous link.
struct ClassStateBackward : ClassState {
  static constexpr i64 kLink = pstate::kPrevious;
};

namespace psize {
inline constexpr IntWord<SizeClass> kNewerCopy{1};
inline constexpr IntWord<SizeClass> kSource{2};
inline constexpr IntWord<SizeClass> kNext{3};
inline constexpr IntWord<SizeClass> kPrevious{4};
inline constexpr IntWord<SizeClass> kOwner{5};
inline constexpr IntWord<SizeClass> kCell{6};
inline constexpr RealWord<SizeClass> kRate{7};
inline constexpr RealWord<SizeClass> kUpperRate{8};
inline constexpr RealWord<SizeClass> kParticles{9};
inline constexpr RealWord<SizeClass> kRadius{10};
inline constexpr RealWord<SizeClass> kLower{11};
inline constexpr RealWord<SizeClass> kUpper{12};
inline constexpr RealWord<SizeClass> kElementMoles{13};          // NEL reals
inline constexpr RealWord<SizeClass> kInterfaceComposition{33};  // 2 NEL reals
inline constexpr RealWord<SizeClass> kAspectRatio{73};
inline constexpr RealWord<SizeClass> kUpperAspectRatio{74};
}  // namespace psize

// A grain class and a recrystallised-grain class: growth rates at R and at
// U, the number of grains, R, the lower and the upper boundary (m).
namespace pgrain {
inline constexpr IntWord<GrainList> kNewerCopy{1};
inline constexpr IntWord<GrainList> kSource{2};
inline constexpr IntWord<GrainList> kNext{3};
inline constexpr IntWord<GrainList> kPrevious{4};
inline constexpr IntWord<GrainList> kTimeRecord{5};
inline constexpr RealWord<GrainList> kRate{6};
inline constexpr RealWord<GrainList> kUpperRate{7};
inline constexpr RealWord<GrainList> kGrains{8};
inline constexpr RealWord<GrainList> kRadius{9};
inline constexpr RealWord<GrainList> kLower{10};
inline constexpr RealWord<GrainList> kUpper{11};
}  // namespace pgrain

// The k-th word of an array that starts at `first` (k = 1 is `first`).
template <class Kind>
constexpr RealWord<Kind> nth(RealWord<Kind> first, i64 k) {
  return {first.word + k - 1};
}

using RootView = RecordView<RootRecord>;
using PrecipitationConditionView = RecordView<PrecipitationConditionRecord>;
using PrecipitationElementView = RecordView<PrecipitationElementRecord>;
using PrecipitateView = RecordView<PrecipitateRecord>;
using ClassView = RecordView<ClassRecord>;
using TimeView = RecordView<TimeRecord>;
using StateView = RecordView<ClassState>;
using SizeClassView = RecordView<SizeClass>;
using GrainView = RecordView<GrainList>;
using CompanionView = RecordView<CompanionRecord>;

// A record of any kind, as the host hands its address to the record-based
// settings accessors; the words they store and fetch, named by those
// accessors (their meaning is the record's).
struct AnyPrecipitationRecord : PrecipitationRecord {
  static constexpr std::string_view kName = "precipitation record";
  static constexpr i64 kWords = 2057;
};
using AnyPrecipitationView = RecordView<AnyPrecipitationRecord>;
namespace pany {
inline constexpr IntWord<AnyPrecipitationRecord> kTypef{4};
inline constexpr IntWord<AnyPrecipitationRecord> kNovf{5};
inline constexpr RealWord<AnyPrecipitationRecord> kVelc{7};
inline constexpr RealWord<AnyPrecipitationRecord> kSurf{8};
inline constexpr RealWord<AnyPrecipitationRecord> kMmraFirst{8};
inline constexpr RealWord<AnyPrecipitationRecord> kMmraSecond{9};
inline constexpr IntWord<AnyPrecipitationRecord> kNuc{10};
inline constexpr RealWord<AnyPrecipitationRecord> kStd{10};
inline constexpr RealWord<AnyPrecipitationRecord> kCrr{11};
inline constexpr RealWord<AnyPrecipitationRecord> kMpr{17};
inline constexpr RealWord<AnyPrecipitationRecord> kTimc{20};
inline constexpr IntWord<AnyPrecipitationRecord> kMetp{26};
inline constexpr IntWord<AnyPrecipitationRecord> kNode{31};
inline constexpr IntWord<AnyPrecipitationRecord> kTypg{34};
inline constexpr RealWord<AnyPrecipitationRecord> kDelt{35};
}  // namespace pany

// A stored arithmetic function of state quantities: the tree that the
// expression compiler made, the number of its variables and their names,
// eight characters a word (at most 10).
struct StoredFunctionRecord : PrecipitationRecord {
  static constexpr std::string_view kName = "stored function record";
  static constexpr i64 kWords = 15;
};
using StoredFunctionView = RecordView<StoredFunctionRecord>;
namespace pfunc {
inline constexpr IntWord<StoredFunctionRecord> kTree{3};
inline constexpr IntWord<StoredFunctionRecord> kVariableCount{5};
inline constexpr i64 kMaxVariables = 10;
// The name of variable j, j = 1 .. 10.
constexpr TextWords<StoredFunctionRecord> variable_name(i64 j) { return {5 + j, 1}; }
}  // namespace pfunc

// The condition record of a set-up.
inline PrecipitationConditionView condition_of(i64 root, Ws w) {
  return PrecipitationConditionView(w, RootView(w, root)[proot::kCondition]);
}
// NEL, the number of elements of the set-up (0 when it has no list).
inline i64 element_count(i64 root, Ws w) {
  const i64 head = RootView(w, root)[proot::kElementHead];
  return head > 0 ? RecordView<ElementListHead>(w, head)[pelem::kCount] : 0;
}

}  // namespace vn
