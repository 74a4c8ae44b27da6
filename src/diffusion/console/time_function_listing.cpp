/*
 * Lists piecewise functions by walking their chain of ranges, writing an interval line and then
 * the expression, which wrtfun builds from the stored tree with a table of variable names. For
 * functions of time or temperature the table follows from the range's kind; for functions of the
 * matrix fraction it is built from the phases and composition sets now in the REZ workspace. An
 * expression that cannot be written ends the listing with its error pending and its interval line
 * already out.
 */
#include "diffusion/console/time_function_listing.hpp"

#include <array>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "diffusion/data/data.hpp"
#include "rez/data/data.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

// A high limit this close to infinite time (relatively) is listed as "*".
constexpr double kInfiniteTolerance = 1.0e-8;

std::string limit_text(double value) { return fmt_e(value, 12, 5, 1); }

// The variable names of a range kind's expression; empty for kinds that
// have no interval line.
std::span<const std::string> variables_of(i64 kind) {
  // These arrays are static because the returned span still refers to them after the function has
  // returned.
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
      // The difference is taken relative to the limit itself, so rounding in the stored infinite
      // time does not turn the star into a number.
      const bool infinite = std::abs(high - rangerec::kNoLimit) / high < kInfiniteTolerance;
      unit_write_line(unit, concat({" FUNCTION FOR ", name, " IN TIME INTERVAL ", limit_text(low),
                                    infinite ? std::string(" TO *")
                                             : " TO " + limit_text(high)}));
    }
    // A kind other than 0, 1, 2 and 5 has no names: its expression is not built, and the line
    // below ends after the equals sign.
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

// The variable table is built before the place word is looked at, so too many phases are an error
// even when no function is entered.
void dwrvls(i64 unit, std::string_view name, i64 place, Ws iw, Ws rez) {
  // Eight phase and composition-set pairs, two names each.
  constexpr std::size_t kMostVariables = 16;
  constexpr std::size_t kVariableWidth = 16;
  std::vector<std::string> variables;
  i64 phase = 0;
  for (ffph(phase, rez); phase != kMissingInt && phase > 0; fnph(phase, rez)) {
    std::string phase_name = rez_phase_name(phase, rez);
    if (error_pending()) return;
    // A phase named FCC_A1 with composition set 1 gives the variables LFCC1 and VFCC1; a name
    // without an underscore is used whole.
    phase_name = phase_name.substr(0, phase_name.find('_'));
    i64 set = 0;
    for (ffcs(set, phase, rez); set != kMissingInt && set > 0; fncs(set, phase, rez)) {
      const std::string tail = concat({phase_name, std::to_string(set)});
      for (const char* prefix : {"L", "V"}) {
        // Eight composition sets fill the table exactly; the ninth fails at its L name, before
        // anything is written.
        if (variables.size() == kMostVariables) {
          st2err(1234, "DWRVLS", "TOO MANY PHASES FOR THE VARIABLE TABLE");
          return;
        }
        variables.push_back(concat({prefix, tail}).substr(0, kVariableWidth));
      }
    }
    // Catches an error that ended the walk over the composition sets, which would otherwise pass
    // for a normal end and leave the table short.
    if (error_pending()) return;
  }
  if (iw[place] <= 0) {
    write_list(unit, {"NO FUNCTION ENTERED FOR ", name});
    return;
  }
  for (const i64 r : chain<DiffusionRecord>(iw, iw[place])) {
    const double low = loadr(r + rangerec::kLow, iw);
    const double high = loadr(r + rangerec::kHigh, iw);
    // The matrix fraction ends at 1, so a high limit of 1 is listed as the star and one of 0.5 as
    // a number.
    const bool whole = std::abs(high - 1.0) / high < kInfiniteTolerance;
    unit_write_line(unit, concat({" FUNCTION FOR ", name, " IN V_MATRIX INTERVAL ",
                                  limit_text(low),
                                  whole ? std::string(" TO *") : " TO " + limit_text(high)}));
    std::string text(128, ' ');
    i64 at = 1;
    wrtfun(text, at, iw[r + rangerec::kTree], variables, iw);
    if (error_pending()) return;
    unit_write_line(unit, concat({"   ", name, " = ", trim_blanks(text)}));
  }
}

}  // namespace vn
