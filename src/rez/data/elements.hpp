// Elements and their reference states. Element records (11 words): 0 name
// (2 characters), 1 index (-1 the electron "/-", 0 the vacancy "VA", then 1,
// 2, ... in alphabetical order), 2 the element's own species, 3-5 reference
// phase (24 characters), 6 status bits (1 pseudo-element, 2 suspended, 3 set
// with 2, 4 cleared on re-entry, 5-7 reference-state symbol), 7 unused,
// 8 mass, 9 H298-H0, 10 S298 (reals).
#pragma once

#include <string>
#include <string_view>

#include "support/types.hpp"

namespace vn {

// Element-name case mode: 1 upper case only, 2 as 1 except in the formula
// reader, 3 case kept.
struct Gs5elbBlock {
  i64 mode = 1;
};
extern Gs5elbBlock gs5elb;

inline constexpr i64 kElementWords = 11;
// Word numbers of the element record, as laid out above.
namespace elementw {
inline constexpr i64 kIndex = 1;
inline constexpr i64 kSpecies = 2;         // the element's own species record
inline constexpr i64 kReferencePhase = 3;  // 24 characters
inline constexpr i64 kStatus = 6;
inline constexpr i64 kMass = 8;   // real; H298-H0 and S298 follow it
inline constexpr i64 kH298 = 9;   // real, H298-H0
inline constexpr i64 kS298 = 10;  // real
}  // namespace elementw
// Elements besides "/-" and "VA" (81 when "ZE" is one of them).
inline constexpr i64 kMaxElements = 80;

// Enters an element (the first two characters of name).
void gselnw(std::string_view name, i64& element, i64& species, Ws w);
// Normalises the case of a 2-character element symbol.
void gsellc(std::string& name);
// Reads a real at pos and, when the next non-blank character is ":", a
// second real after it (otherwise value2 := 0).
void getvau(std::string_view text, i64& pos, double& value, double& value2);
void gsela(std::string_view name, i64& index, Ws w);
void gselb(std::string& name, i64 index, Ws w);
void gserel(i64 index, std::string& phase, Ws w);
double wela(i64 index, Ws w);
// values[0] := H298-H0, values[1] := S298; result H298-H0 + 298.15 S298.
double g298a(i64 index, double* values, Ws w);
// Reference-state symbols: 1 "G", 2 "H298", 3 "H0".
void gselsr(i64 element, i64 symbol, Ws w);
void gselrz(i64 index, i64& symbol, Ws w);
void gselrs(i64 index, std::string& symbol, Ws w);
void grshlp();
void gsrdef(i64 mode, Ws w);

namespace detail {
// Reads the reference phase, mass, H298-H0 and S298 from a database element
// line (the name followed by those four items). False with error 1202 when
// nothing follows the name.
bool read_element_line(std::string_view line, std::string_view name, std::string& phase,
                       double* values);
}  // namespace detail

}  // namespace vn
