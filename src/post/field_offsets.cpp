#include "post/field_offsets.hpp"

#include <array>
#include <string>
#include <utility>

#include "support/text.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/stepmap/stepmap.hpp"

namespace vn {

namespace {

// Record words counted from 1 become offsets from the record's index.
constexpr i64 offset_of_word(i64 k) { return k - 1; }

const std::array<std::pair<std::string_view, i64>, 23> kFields = {{
    {"MWAPL1", storeh::kFirstRegion},
    {"MWBPL1", offset_of_word(region::kFirstPoint)},
    {"MWBPLL", offset_of_word(region::kLastPoint)},
    {"MWBVAR", offset_of_word(region::kInvariant)},
    {"MWBFLG", offset_of_word(region::kSuspended)},
    {"MWBNES", offset_of_word(region::kNumber)},
    {"MWBCNT", offset_of_word(region::kContinuation)},
    {"MBAXRT", eqw::kAxes},
    {"MBXPL1", axl::kTable},
    {"MAXCON", axw::kCondition},
    {"MBFART", eqw::kPhases},
    {"MBPORT", eqw::kPotentials},
    {"MBEQRT", eqw::kConditions},
    {"MCFANO", zpw::kPhase},
    {"MCIFNO", zpw::kSet},
    {"MCFAKD", zpw::kStatus},
    {"MCNYF", zpw::kFractions},
    {"MCAN", zpw::kAmount},
    {"MCDG", zpw::kDrivingForce},
    {"MCQF", zpw::kStability},
    {"MCSITE", zpw::kFirstFraction},
    {"MJEQST", cnw::kCode},
    {"MJEQKD", cnw::kStatus},
}};

}  // namespace

i64 inp3gp(std::string_view name) {
  const std::string key = to_upper(trim_blanks(name.substr(0, std::min<std::size_t>(name.size(), 6))));
  if (key.empty()) return kMissingInt;
  for (const auto& [field, offset] : kFields) {
    if (field == key) return offset;
  }
  return kMissingInt;
}

}  // namespace vn
