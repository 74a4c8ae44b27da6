// The diffusion post-processor's own vocabulary: time, distances,
// interfaces, fluxes, u-fractions, lamellae, diffusion coefficients, the
// pearlite quantities and the Kirkendall plane (codes 1001 to 1013), the
// integral quantities over the system or a cell, region, phase or
// component (codes 1101 to 2110), and any of these or a state variable or
// a symbol by one parser. Each turns a text into a variable code and the
// twelve words of a state-variable descriptor.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "diffusion/pearlite/outside_services.hpp"
#include "support/types.hpp"

namespace vn {

// Variable codes of the post-processor.
namespace ppvar {
inline constexpr i64 kTime = 1001;
inline constexpr i64 kDistance = 1002;
inline constexpr i64 kInterfacePosition = 1003;
inline constexpr i64 kFlux = 1004;
inline constexpr i64 kInterfaceVelocity = 1005;
inline constexpr i64 kLamellaThickness = 1006;
inline constexpr i64 kUFraction = 1007;
inline constexpr i64 kDiffusionCoefficient = 1008;
inline constexpr i64 kLamellarSpacing = 1009;
inline constexpr i64 kPearliteX = 1010;
inline constexpr i64 kPearliteW = 1011;
inline constexpr i64 kPearliteU = 1012;
inline constexpr i64 kKirkendallPlane = 1013;
// Integral quantities 1000 + 100 kind + 10 restriction + normalisation.
inline constexpr i64 kFirstIntegral = 1101;
inline constexpr i64 kLastIntegral = 2110;
// Symbols, numbered in the order of entry.
inline constexpr i64 kFirstSymbol = 2111;
}  // namespace ppvar

// The descriptor words these parsers fill beyond those of stvdesc.
namespace ppdesc {
// Flux kind (1 JV, 2 JL), interface side (+-1003, +-1005) or, for a
// symbol, its record.
inline constexpr i64 kKind = 4;
inline constexpr i64 kSymbolRecord = 4;
// Region number in the region-name table (-100 any); for a distance 1
// global, -region inside that region.
inline constexpr i64 kRegion = 5;
inline constexpr i64 kFirstPhase = 8;
inline constexpr i64 kFirstSet = 9;
inline constexpr i64 kSecondPhase = 10;
inline constexpr i64 kSecondSet = 11;
inline constexpr i64 kCell = 12;  // cell of an integral quantity, 0 every cell
// Descriptor word 1 when no phase was given.
inline constexpr i64 kNoPhase = -99;
}  // namespace ppdesc

// The integral-quantity names: name i is "I", the kind letter and the
// normalisation letter or nothing, its code 1000 + 100 k + n; counts[r] is
// the number of names restriction r carries.
struct PvariBlock {
  static constexpr i64 kNames = 40;
  std::array<std::string, kNames> names;
  std::array<i64, kNames> codes;
  std::array<i64, 8> counts;
  PvariBlock();
};
extern const PvariBlock pvari;

// A post-processor variable: text is upper-cased in place (from its first
// non-blank character); code 0 without error when the text is not one of
// these variables ("T" alone included). Errors (routine "PSTDPR"): 101
// "BAD OR MISSING ARGUMENT TO SYMBOL", 102 "ZERO LENGTH STRING TO PARSE",
// 103 "WILD CARDS NOT ALLOWED", 104 "BAD ARGUMENT: NO SUCH REGION NAME",
// 105 "BAD ARGUMENT: NO SUCH PHASE NAME", 106 "BAD ARGUMENT: NO SUCH SPECIE
// NAME" or "... COMPONENT NAME", 107 "BAD ARGUMENT: NO SUCH VALUE"; the
// diffusion-coefficient parser's own errors.
void pstdpr(std::string& text, i64& code, i64* desc, Ws rez, Ws p3, Ws diri);

// The flux JV(...) or JL(...) from position pos (1-based) of text: words
// 1-5 of desc. Errors (routine "FLXPRS"): 1001 "BAD OR MISSING ARGUMENT
// TO SYMBOL", 1002 "ZERO LENGTH STRING TO PARSE", 1003 "WILD CARDS NOT
// ALLOWED", 1005 "BAD ARGUMENT: NO SUCH PHASE NAME", 1006 "BAD ARGUMENT:
// NO SUCH SPECIE NAME", 1007 "NO SUCH FLUX VARIABLE", 1101 "PHASE AND
// COMPONENT NAME CONFLICT".
void flxprs(std::string_view text, i64 pos, i64* desc, Ws rez, Ws p3);

// An integral quantity from position pos of text: its code with 10 times
// the restriction, and the cell, region, phase and component in desc.
// Errors (routine "VOKPRS"): 1000, 1002, 1004 "SYNTAX ERROR IN VARIABLE
// SPECIFICATION", 1001 "TOO MANY INDICIES IN VARIABLE SPECIFICATION",
// 1003 "NO SUCH VARIABLE", 1005 the name conflicts.
void vokprs(std::string_view text, i64 pos, i64& code, i64* desc, Ws rez, Ws p3);

// Any variable: a post-processor variable, a state variable, an integral
// quantity or a symbol (its code, and its record in descriptor word 4),
// tried in that order. Errors (routine "PSTPRS"): 1001 "EMPTY LINE TO
// PARSE", 1000 "UNDEFINED SYMBOL/VARIABLE NAME".
void pstprs(std::string_view text, i64& code, i64* desc, Ws diri, Ws rez, Ws p3);

// Clears descriptor words 1 to 12.
void clear_descriptor(i64* desc);

}  // namespace vn
