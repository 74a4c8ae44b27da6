// SET_DIAGRAM_AXIS of the diffusion post-processor: what one axis of a
// diagram shows. Any variable the post-processor evaluates (its own
// variables, state variables, integral quantities, symbols) or one of the
// sixteen axis keywords, stored in the axis record with its unit code and
// the axis texts; DISTANCE and TIME also set the independent variable, an
// integral quantity the plot condition.
#pragma once

#include <array>
#include <string>

#include "support/types.hpp"

namespace vn {

// Words of an axis record that the diffusion axes use beyond those of the
// post workspace layout.
namespace dpaxis {
inline constexpr i64 kColumnBits = 45;  // bit c: column c of a table is plotted
inline constexpr i64 kDescriptor = 48;  // descriptor word k at kDescriptor + k (49 to 60)
}  // namespace dpaxis

// Unit codes of an axis variable (its descriptor word 7).
namespace dpunit {
inline constexpr i64 kOwnVariable = 1;
inline constexpr i64 kSymbol = 2;
inline constexpr i64 kPlain = 3;
inline constexpr i64 kCelsius = 5;
inline constexpr i64 kPercent = 8;
inline constexpr i64 kFlux = 10;
inline constexpr i64 kVelocity = 11;
inline constexpr i64 kDistance = 12;
inline constexpr i64 kTime = 13;
inline constexpr i64 kLamellaThickness = 14;
inline constexpr i64 kInterfacePosition = 15;
inline constexpr i64 kUFraction = 16;
inline constexpr i64 kLamellarSpacing = 17;
}  // namespace dpunit

// Kinds of voksda.
namespace dpkind {
inline constexpr i64 kOwnVariable = 1;
inline constexpr i64 kStateVariable = 2;
inline constexpr i64 kSymbol = 3;
inline constexpr i64 kIntegral = 4;
}  // namespace dpkind

// The sixteen axis keywords, 24 characters each: "TEMPERATURE-KELVIN",
// "TEMPERATURE-CELSIUS", "ACTIVITY", "MOLE-FRACTION", "MOLE-PERCENT",
// "WEIGHT-FRACTION", "WEIGHT-PERCENT", "NONE", "FLUX",
// "VELOCITY_OF_INTERFACE", "DISTANCE", "TIME", "LAMELLAR_THICKNESS",
// "POSITION_OF_INTERFACE", "U-FRACTION", "LAMELLAR_SPACING".
const std::array<std::string, 16>& diffusion_axis_keywords();

// Which parser recognises the text: a post-processor variable (not a
// diffusion coefficient, which goes as a state variable), a state
// variable, a symbol, an integral quantity, tried in that order. None:
// error 1000 "UNKNOWN AXIS VARIABLE" (routine "VOKSDA"), kind 0.
void voksda(i64& kind, std::string_view text, i64& code, i64* desc, Ws rez, Ws iw, Ws diri,
            Ws p3);

// SET_DIAGRAM_AXIS: mode 0 the console, 1 restricted to symbols. axes the
// axis pointer table (five records), names the 16 axis keywords. On return axis is the axis record chosen,
// code and desc its variable words. Errors (routine "PSTSDA"): 1000
// "UNKNOWN AXIS VARIABLE", "ILLEGAL VARIABLE", 3008 "NO DERIVATIVES
// ALLOWED".
void pstsda(i64 mode, std::string& line, i64& pos, const i64* axes, i64& axis, i64& code,
            i64* desc, const std::string* names, i64 name_count, Ws diri, Ws iw, Ws rez, Ws p3);

}  // namespace vn
