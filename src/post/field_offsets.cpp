#include "post/field_offsets.hpp"

#include <string>
#include <utility>

#include "post/labels_arrows.hpp"
#include "post/post_records.hpp"
#include "support/fortran_format.hpp"
#include "support/support.hpp"
#include "support/text.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/stepmap/stepmap.hpp"

namespace vn {

namespace {

// Store records count their words from 1: word k is offset k - 1.
constexpr i64 offset_of_word(i64 k) { return k - 1; }

// The offsets of the post workspace records (word R + offset of a record at
// word R), its header words (R = 0), the ROVA-3 records and the store's.
// The post and ROVA-3 records count from word 0, so their layout constants
// are the offsets themselves.
const std::pair<std::string_view, i64> kFields[] = {
    // Post-processor workspace header.
    {"LHRPPD", psth::kPlotRecord},
    {"LHRPXD", psth::kXAxis},
    {"LHRPYD", psth::kYAxis},
    {"LHRPZD", psth::kZAxis},
    {"LHRPDD", psth::kTextRecord},
    {"LHRPPC", psth::kCurveLabels},
    {"LHRPC1", psth::kFirstCorner},
    {"LHRPC2", psth::kFirstCorner + 1},
    {"LHRPC3", psth::kFirstCorner + 2},
    {"LHRPC4", psth::kFirstCorner + 3},
    {"LHRPBO", psth::kLabels},
    // Axis descriptor.
    {"LADTXT", paw::kText},
    {"LADMIN", paw::kMin},
    {"LADMAX", paw::kMax},
    {"LADLEN", paw::kLength},
    {"LADTYP", paw::kType},
    {"LADATX", paw::kTextAuto},
    {"LADASC", paw::kScalingAuto},
    {"LADEOT", paw::kTrueManual},
    {"LADSTS", paw::kInUse},
    {"LADITP", paw::kValueKind},
    {"LADLOK", paw::kVariableCode},
    {"LADCOL", paw::kColumns},
    {"LADAMN", paw::kCalcMin},
    {"LADAMX", paw::kCalcMax},
    {"LADARR", paw::kIndices},
    {"LADPRE", paw::kPrefix},
    {"LADFRC", paw::kPrefixExponent},
    // Plot descriptor.
    {"LPDTIT", plw::kTitle},
    {"LPDPSZ", plw::kGlobalSize},
    {"LPDIAS", plw::kAxisPlot},
    {"LPDIRS", plw::kRaster},
    {"LPDIP3", plw::kThirdAxisPlot},
    {"LPDIDT", plw::kDiagramType},
    {"LPDI3C", plw::kThirdAxisClip},
    {"LPDFNT", plw::kFont},
    {"LPDFSZ", plw::kCharSize},
    {"LPDRXO", plw::kOriginX},
    {"LPDRYO", plw::kOriginY},
    {"LPDTTP", plw::kTicType},
    {"LPDHDR", plw::kHeader},
    {"LPDLGO", plw::kLogo},
    {"LPDFTR", plw::kFooter},
    {"LPDWCT", plw::kWhiteChars},
    {"LPDREX", plw::kRemoteExponents},
    {"LPDSAN", plw::kNodeSymbol},
    {"LPDSSZ", plw::kNodeSymbolSize},
    {"LPDNOC", plw::kWriteConditions},
    {"LPDDBN", plw::kWriteDatabase},
    {"LPDTIE", plw::kTielineInterval},
    {"LPDSCM", plw::kScheilPlot},
    {"LPDDPT", 151},
    // Phase-curve record.
    {"LPCTYP", 0},
    {"LPCVAL", 2},
    {"LPCREG", 52},
    {"LPCIND", 84},
    {"LPCLAB", pclw::kOption},
    {"LPCLEG", pclw::kLegend},
    // Label record.
    {"LBOPNR", 0},
    {"LBOXLB", lbw::kX},
    {"LBOYLB", lbw::kY},
    {"LBOANG", lbw::kAngle},
    {"LBOFNT", lbw::kFont},
    {"LBOSIZ", lbw::kSizeCm},
    {"LBOPTX", lbw::kText},
    {"LBOFNN", lbw::kFontName},
    {"LBONAU", lbw::kTyped},
    // Diagram-text record.
    {"LDDXTX", ptxw::kAutoX},
    {"LDDYTX", ptxw::kAutoY},
    {"LDDZTX", ptxw::kAutoZ},
    // Text record.
    {"LTXTXL", 0},
    {"LTXTXT", 1},
    // Record sizes.
    {"LENRG", kPostTextChars},
    {"NWPR", 1},
    // ROVA-3 workspace header.
    {"MAKORT", r3h::kSymbols},
    {"MANOCM", r3h::kComponentCount},
    // Equilibrium record and its axis list.
    {"MAXCON", axw::kCondition},
    {"MBXPL1", axl::kTable},
    {"MBXMAX", axl::kSlots},
    {"MBFCRT", eqw::kEvaluations},
    {"MBAXRT", eqw::kAxes},
    {"MBELRT", eqw::kComponents},
    {"MBFART", eqw::kPhases},
    {"MBPORT", eqw::kPotentials},
    {"MBEQRT", eqw::kConditions},
    // Composition-set and phase records.
    {"MCFANO", zpw::kPhase},
    {"MCIFNO", zpw::kSet},
    {"MCFAKD", zpw::kStatus},
    {"MCNYF", zpw::kFractions},
    {"MCAN", zpw::kAmount},
    {"MCDG", zpw::kDrivingForce},
    {"MCQF", zpw::kStability},
    {"MCSITE", zpw::kFirstFraction},
    // Element (component) entries.
    {"MFELNO", cmw::kElement},
    {"MFELKD", cmw::kStatus},
    // Condition records and their index records.
    {"MJEQST", cnw::kCode},
    {"MJEQKD", cnw::kStatus},
    {"MJVART", cnw::kTerms},
    {"MJPL1", cnw::kValueWord},
    {"MJPVAL", cnw::kValue},
    {"MIPVAL", 4},
    {"MKINX1", 1},
    {"MKINX2", 2},
    {"MKINX3", 3},
    {"MKINX4", 4},
    {"MKFACT", cnw::kTermFactor},
    // Other.
    {"MPPL1", 1},
    // Stored-line records of the result store.
    {"MWAPL1", storeh::kFirstRegion},
    {"MWBPL1", offset_of_word(region::kFirstPoint)},
    {"MWBPLL", offset_of_word(region::kLastPoint)},
    {"MWBVAR", offset_of_word(region::kInvariant)},
    {"MWBFLG", offset_of_word(region::kSuspended)},
    {"MWBNES", offset_of_word(region::kNumber)},
    {"MWBCNT", offset_of_word(region::kContinuation)},
};

}  // namespace

i64 inp3gp(std::string_view name) {
  const std::string_view cut = trim_controls(name);
  if (cut.empty()) return kMissingInt;
  const std::string key = to_upper(trim_blanks(cut.substr(0, std::min<std::size_t>(cut.size(), 6))));
  for (const auto& [field, offset] : kFields) {
    if (field == key) return offset;
  }
  write_list(output_unit(), {"  error ", fixed_width(key, 6)});
  return kMissingInt;
}

}  // namespace vn
