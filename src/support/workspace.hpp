// The workspace manager: records are blocks of words inside one array of
// 8-byte words, taken first fit from an address-ordered free list.
// Word 1 holds the first free area, word 2 the size N, words 3..H+2 the
// owner's header.
#pragma once

#include <bit>
#include <string_view>

#include "support/types.hpp"

namespace vn {

// Free-list words: word 1 of the workspace links the first free area and
// word 2 holds the size N; a free area at k links the next area in word k
// (0 or less ends the list) and holds its size in word k + 1.
namespace freelist {
inline constexpr i64 kFirstArea = 1;
inline constexpr i64 kWorkspaceSize = 2;
inline constexpr i64 kAreaSize = 1;  // from the area's address
}  // namespace freelist

void winit(i64 n, i64 h, Ws w);
void wtake(i64& index, i64 n, Ws w);
void wtrest(i64& index, i64& n, Ws w);
void wrels(i64 index, i64 n, Ws w);
void wrkchk(i64& used, i64 n, Ws w);
// The number of words from word 1 to the last word in use: beyond the last
// free area's link and size words the free list makes every word
// meaningless. The whole size (word 2) when the last free area does not
// reach the end of the workspace or the list is damaged.
i64 highest_used_word(Ws w);
void wlist(Ws w);
void wpatch(std::string_view line);
void wphlp();

// Reals in words by bit copy. Inline because every phase and equilibrium
// calculation reads its reals through them; workspace.cpp keeps one
// exported copy of each for hosts.
inline void storr1(i64& word, double r) { word = std::bit_cast<i64>(r); }
inline double loadr1(i64 word) { return std::bit_cast<double>(word); }
inline void storr(i64 i, Ws w, double r) { w[i] = std::bit_cast<i64>(r); }
inline double loadr(i64 i, Ws w) { return std::bit_cast<double>(w[i]); }
void storrn(i64 n, i64* first, const double* values);
void loadrn(i64 n, const i64* first, double* values);

}  // namespace vn
