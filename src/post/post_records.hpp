// The layout of the post-processor workspace (40,000 words): its header
// words, the plot record, the three axis records, the text record and the
// curve-label record, and the global blocks that the DIRI monitor, the plot
// settings and the curve routines share. Word k of a record at location L
// is workspace word L + k (k from 0); header word k is workspace word k.
// The graphical front end reads the same words, so they never move.
#pragma once

#include <string>

#include "plot/suspended_phases.hpp"
#include "plot/triangle_sides.hpp"
#include "support/types.hpp"

namespace vn {

// Header words of the post workspace.
namespace psth {
inline constexpr i64 kReservedWords = 40;
inline constexpr i64 kSize = 2;
inline constexpr i64 kOwner = 10;   // 1 DIRI, 3 the diffusion post-processor
inline constexpr i64 kLayout = 11;  // 32 when DIRI laid it out
inline constexpr i64 kPlotRecord = 12;
inline constexpr i64 kXAxis = 13;
inline constexpr i64 kYAxis = 14;
inline constexpr i64 kZAxis = 15;
inline constexpr i64 kTextRecord = 16;
inline constexpr i64 kCurveLabels = 18;
inline constexpr i64 kUFraction = 21;
inline constexpr i64 kFirstCorner = 22;  // 22 to 25: the corner-text records
inline constexpr i64 kExpFiles = 26;
inline constexpr i64 kLabels = 34;
inline constexpr i64 kArrows = 35;
// The head of the diffusion post-processor's Kirkendall-plane list.
inline constexpr i64 kKirkendallList = 36;
inline constexpr i64 kCurrentLayer = 37;
inline constexpr i64 kPromptActive = 38;
inline constexpr i64 kDiriOwner = 1;
inline constexpr i64 kDiriLayout = 32;
inline constexpr i64 kCornerSize = 32;
inline constexpr i64 kExpFileSize = 56;
}  // namespace psth

// Plot record (152 words).
namespace plw {
inline constexpr i64 kSize = 152;
inline constexpr i64 kTitle = 0;  // 256 characters
inline constexpr i64 kGlobalSize = 32;  // real
inline constexpr i64 kPlotFile = 34;  // 256 characters
inline constexpr i64 kDevice = 66;
inline constexpr i64 kWord67 = 67;
inline constexpr i64 kAxisPlot = 68;
inline constexpr i64 kRaster = 69;
inline constexpr i64 kThirdAxisPlot = 70;
inline constexpr i64 kDiagramType = 71;
inline constexpr i64 kThirdAxisClip = 72;
inline constexpr i64 kFont = 73;
inline constexpr i64 kCharSize = 74;  // real
inline constexpr i64 kExpData = 75;
inline constexpr i64 kOriginX = 76;  // real
inline constexpr i64 kOriginY = 77;  // real
inline constexpr i64 kTicType = 78;  // real
inline constexpr i64 kHeader = 79;
inline constexpr i64 kLogo = 80;
inline constexpr i64 kFooter = 81;
inline constexpr i64 kColour = 82;
inline constexpr i64 kCellNumber = 83;
inline constexpr i64 kConditionStatus = 84;
inline constexpr i64 kWhiteChars = 85;
inline constexpr i64 kRemoteExponents = 86;
inline constexpr i64 kFindLine = 88;
inline constexpr i64 kQuickExp = 89;
inline constexpr i64 kNodeSymbol = 90;
inline constexpr i64 kNodeSymbolSize = 91;  // real
inline constexpr i64 kWriteConditions = 92;
inline constexpr i64 kWriteDatabase = 93;
inline constexpr i64 kTielineInterval = 94;
inline constexpr i64 kStoreFile = 95;  // 256 characters
inline constexpr i64 kScheilPlot = 127;
inline constexpr i64 kSuspendedCount = 128;
inline constexpr i64 kSuspendedPhases = 129;
inline constexpr i64 kSuspendedSets = 139;
inline constexpr i64 kAxisCount = 149;
inline constexpr i64 kFrontEndDevice = 22;
}  // namespace plw

// Axis record (256 words; X, Y and Z, the upper X and right Y axes use the
// X and Y records).
namespace paw {
inline constexpr i64 kSize = 256;
inline constexpr i64 kText = 0;  // 256 characters
inline constexpr i64 kMin = 32;  // real
inline constexpr i64 kMax = 33;  // real
inline constexpr i64 kLength = 34;  // real
inline constexpr i64 kType = 35;  // 0 linear, 1 logarithmic, 2 inverse
inline constexpr i64 kTextAuto = 36;
inline constexpr i64 kScalingAuto = 37;
inline constexpr i64 kTrueManual = 38;
inline constexpr i64 kInUse = 39;
inline constexpr i64 kValueKind = 40;
inline constexpr i64 kVariableCode = 41;
inline constexpr i64 kColumns = 45;  // 40 words, to 84
inline constexpr i64 kColumnWords = 40;
inline constexpr i64 kColumnCount = 85;
inline constexpr i64 kCalcMin = 86;  // real
inline constexpr i64 kCalcMax = 87;  // real
inline constexpr i64 kVariableText = 88;  // 512 characters
inline constexpr i64 kIndices = 216;  // four words
inline constexpr i64 kText2 = 220;  // 256 characters
inline constexpr i64 kText2Auto = 252;
inline constexpr i64 kPrefix = 253;
inline constexpr i64 kPrefixExponent = 254;  // real
inline constexpr i64 kPhaseDgm = 255;  // real
}  // namespace paw

// Axis value kinds (axis record word 40).
namespace avk {
inline constexpr i64 kTableColumn = 1;
inline constexpr i64 kSymbol = 2;
inline constexpr i64 kStateVariable = 3;
inline constexpr i64 kCelsius = 5;
inline constexpr i64 kPercent = 8;
inline constexpr i64 kUFraction = 9;
inline constexpr i64 kFahrenheit = 10;
}  // namespace avk

// U-fraction record (2 words, at header word 21): the size of its list and
// the list, one word per component: the components of the denominator, -1
// in a free word.
namespace pufw {
inline constexpr i64 kListSize = 0;
inline constexpr i64 kList = 1;
}  // namespace pufw

// Text records of the post workspace (a label's text, the block and column
// texts): word 0 the length, the characters from word 1.
namespace textw {
inline constexpr i64 kLength = 0;
inline constexpr i64 kChars = 1;
}  // namespace textw

// Text record (199 words): the automatic axis titles.
namespace ptxw {
inline constexpr i64 kSize = 199;
inline constexpr i64 kAutoX = 0;
inline constexpr i64 kAutoY = 32;
inline constexpr i64 kAutoZ = 64;
inline constexpr i64 kAuto2X = 135;
inline constexpr i64 kAuto2Y = 167;
}  // namespace ptxw

// Curve-label record (87 words).
namespace pclw {
inline constexpr i64 kSize = 87;
inline constexpr i64 kOption = 85;
inline constexpr i64 kLegend = 86;
}  // namespace pclw

// Text fields of 256 and 512 characters.
inline constexpr i64 kPostTextChars = 256;
inline constexpr i64 kPostLongTextChars = 512;

// The conditions drawn on a diagram: the flag (1 draw them) and the text,
// whose "$" characters break it into lines.
struct Ccond1Block {
  i64 flag = 0;
  std::string text = std::string(500, ' ');
};
extern Ccond1Block ccond1;

// The post-processor's state word: -1 while a plot or file is produced,
// 1066 while the line finder runs (its hand-shake with the monitor).
struct CmnincBlock {
  i64 state = 0;
};
extern CmnincBlock cmninc;
// Whether the curve arrays are up to date.
struct ItzzcBlock {
  i64 curves_ready = 0;  // 1 while they hold the curves of the current axes
};
extern ItzzcBlock itzzc;
// The curve labels given out.
struct PstlabBlock {
  i64 given = 0;  // since the label list was emptied
  i64 last = 0;   // the number of the label added last
};
extern PstlabBlock pstlab;

// The curve arrays: X, Y and Z coordinates, 400,000 reals each.
inline constexpr i64 kCurvePoints = 400000;
struct XyzcmnBlock {
  double x[kCurvePoints];
  double y[kCurvePoints];
  double z[kCurvePoints];
};
extern XyzcmnBlock xyzcmn;

// Colours of SET_COLOR, one a drawing role. A value of 0 or more is a
// colour index, a negative value minus a packed RGB colour.
struct ZfargBlock {
  i64 text_and_axes = 0;
  i64 invariants = 0;        // invariant equilibria; the diffusion diagram's curves
  i64 tie_lines = 0;
  i64 other_lines = 0;       // every other curve
  i64 veridade_default = 0;  // the default colour of EXP-file drawings
  i64 spare = 0;             // not read by the post-processor
  // Every role in the one colour.
  void set_all(i64 colour) {
    text_and_axes = invariants = tie_lines = other_lines = veridade_default = spare = colour;
  }
};
extern ZfargBlock zfarg;
// The tie-line interval of SET_TIELINE_STATUS.
struct QptieBlock {
  i64 interval = 0;  // every interval-th tie-line is drawn; none below 1
};
extern QptieBlock qptie;
// Line types of SET_PLOT_OPTIONS.
struct MetltypBlock {
  i64 solid_lines = 0;  // 1: every curve drawn with solid lines
};
extern MetltypBlock metltyp;
// The clip window.
struct ClponBlock {
  i64 frame = 0;  // true (-1) while it is the plot frame
};
extern ClponBlock clpon;
// The last clipped segment.
struct ZtrBlock {
  i64 drawn = 0;  // true (-1) when it was drawn or not clipped
};
extern ZtrBlock ztr;
// The diagram being exported.
struct ShcmodBlock {
  i64 scheil = 0;  // 1 while it is a Scheil plot
};
extern ShcmodBlock shcmod;

}  // namespace vn
