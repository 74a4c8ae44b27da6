#include "diffusion/console/time_function_listing.hpp"

#include <array>
#include <cmath>
#include <span>
#include <string>

#include "diffusion/data/data.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

// A high limit this close to infinite time (relatively) is listed as "*".
constexpr double kInfiniteTolerance = 1.0e-8;

std::string limit_text(double value) { return fmt_e(value, 12, 5, 1); }

// The variable names of a range kind's expression; empty for kinds that
// have no interval line.
std::span<const std::string> variables_of(i64 kind) {
  static const std::array<std::string, 4> temperature = {"T", "P", "TIME", "X"};
  static const std::array<std::string, 2> time = {"TIME", "X"};
  if (kind == 0 || kind == 1) return temperature;
  if (kind == 2 || kind == 5) return time;
  return {};
}

}  // namespace

void dwrtms(i64 unit, std::string_view name, i64 place, Ws iw) {
  if (iw[place] <= 0) {
    write_list(unit, {"NO FUNCTION ENTERED FOR ", name});
    return;
  }
  for (const i64 r : chain<DiffusionRecord>(iw, iw[place])) {
    const i64 kind = iw[r + rangerec::kKind];
    const double low = loadr(r + rangerec::kLow, iw);
    const double high = loadr(r + rangerec::kHigh, iw);
    std::string text(128, ' ');
    if (kind == 0) {
      unit_write_line(unit, concat({" FUNCTION FOR ", name, " IN TEMPERATURE INTERVAL ",
                                    limit_text(low), " TO ", limit_text(high)}));
    } else if (kind == 1 || kind == 2 || kind == 5) {
      const bool infinite = std::abs(high - rangerec::kNoLimit) / high < kInfiniteTolerance;
      unit_write_line(unit, concat({" FUNCTION FOR ", name, " IN TIME INTERVAL ", limit_text(low),
                                    infinite ? std::string(" TO *")
                                             : " TO " + limit_text(high)}));
    }
    const std::span<const std::string> names = variables_of(kind);
    if (!names.empty()) {
      i64 at = 1;
      wrtfun(text, at, iw[r + rangerec::kTree], names, iw);
      if (error_pending()) return;
    }
    unit_write_line(unit, concat({"   ", name, " = ", trim_blanks(text)}));
  }
}

void dwrtmp(i64 unit, std::string_view name, i64 place, Ws iw) { dwrtms(unit, name, place, iw); }

}  // namespace vn
