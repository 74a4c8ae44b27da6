// SET_PLOT_CONDITION and SET_INDEPENDENT_VARIABLE of the diffusion
// post-processor: what a diagram's curves follow (times, distances, an
// interface or tie-lines) and what runs along them, kept in the
// plot-condition record (post workspace header word 18).
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// Words of the plot-condition record (word 0 at the record's address).
namespace pcond {
inline constexpr i64 kWords = 87;
inline constexpr i64 kKind = 0;  // 1 time, 2 global distance, 3 local, 4 interface, 5 integral, 6 tie-lines
inline constexpr i64 kCount = 1;
inline constexpr i64 kFirstValue = 2;
inline constexpr i64 kValueRoom = 50;
inline constexpr i64 kRegion = 52;
inline constexpr i64 kRegionFieldChars = 256;  // words 52 to 83
inline constexpr i64 kRegionChars = 16;
inline constexpr i64 kTieLineRegionChars = 24;
inline constexpr i64 kIndependent = 84;  // 1 time, 2 global distance, 3 local distance
inline constexpr i64 kLabelCurves = 85;
}  // namespace pcond

// SET_PLOT_CONDITION on the line; the stored times come from the store
// file named in vokfil ("#?" lists them in the diffusion workspace). More
// than 50 values: 1000 "TOO MANY CONDITION VALUES" (PSTSPC), nothing
// changed.
void pstspc(std::string& line, i64& pos, Ws post, Ws diffusion);
// SET_INDEPENDENT_VARIABLE on the line.
void pstsiv(std::string& line, i64& pos, Ws post);
// The INTERFACE and TIE_LINE dialogues of SET_PLOT_CONDITION.
void qintfc(std::string& line, i64& pos, Ws post);
void qintfd(std::string& line, i64& pos, Ws post);

}  // namespace vn
