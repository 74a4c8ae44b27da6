// Texts packed eight characters to a word (first character in the most
// significant byte) and bit sets numbered from 1 at the most significant bit
// of the first word. Both are file formats: workspace files carry them as is.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "support/types.hpp"

namespace vn {

void storc(i64 n, i64* words, std::string_view text);
// Unpacks min(n, text.size()) characters into text; the rest is untouched.
void loadc(i64 n, const i64* words, std::string& text);
// The n characters held in the words, as a new text.
std::string loadc(i64 n, const i64* words);
// Character i (from 0) of the text held in the words.
char packed_char(i64 i, const i64* words);
i64 nwss(i64 n);

void wmask(i64 b, i64& index, i64& mask, i64& inverted);
// Sets or clears bit b (a bit number below 1: error 1010 of wmask, no word
// changed). Inline: the phase calculation sets its request and status bits
// on every call; packed_text.cpp keeps exported copies for hosts.
// The mask of bit b (from 1) in its word, words[(b - 1) / 64]: bit 1 is the
// highest bit of the first word.
inline std::uint64_t bit_mask(i64 b) { return std::uint64_t{1} << (63 - (b - 1) % 64); }
inline void setb(i64 b, i64* words) {
  if (b <= 0) [[unlikely]] {
    i64 index, mask, inverted;
    wmask(b, index, mask, inverted);
    return;
  }
  words[(b - 1) / 64] |= static_cast<i64>(bit_mask(b));
}
inline void clrb(i64 b, i64* words) {
  if (b <= 0) [[unlikely]] {
    i64 index, mask, inverted;
    wmask(b, index, mask, inverted);
    return;
  }
  words[(b - 1) / 64] &= ~static_cast<i64>(bit_mask(b));
}
void cmplb(i64 b, i64* words);
// Ends the process for a bit number below 1 (a programming error inside
// the engine, not bad outside input).
[[noreturn]] void bit_number_below_one();
// True when bit b is set. Inline: the phase calculation tests bits in its
// innermost loops; packed_text.cpp keeps an exported copy for hosts.
inline bool testb(i64 b, const i64* words) {
  if (b < 1) [[unlikely]] bit_number_below_one();
  return (static_cast<std::uint64_t>(words[(b - 1) / 64]) & bit_mask(b)) != 0;
}
i64 nwbs(i64 n);
i64 iand(i64 a, i64 b);
i64 ior(i64 a, i64 b);
void stors(i64 n, i64* words, std::string_view text);
void loads(i64 n, const i64* words, std::string& text);

}  // namespace vn
