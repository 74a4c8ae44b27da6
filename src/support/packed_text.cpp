#include "support/packed_text.hpp"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "support/error_state.hpp"
#include "support/units.hpp"

namespace vn {

namespace {

using u64 = std::uint64_t;

// Byte position p (0 = most significant) of a word.
constexpr int shift_of(i64 p) { return static_cast<int>(8 * (7 - p)); }

void put_byte(i64& word, i64 p, unsigned char c) {
  const u64 mask = u64{0xFF} << shift_of(p);
  u64 w = static_cast<u64>(word);
  w = (w & ~mask) | (u64{c} << shift_of(p));
  word = static_cast<i64>(w);
}

unsigned char get_byte(i64 word, i64 p) {
  return static_cast<unsigned char>((static_cast<u64>(word) >> shift_of(p)) & 0xFF);
}

}  // namespace

void storc(i64 n, i64* words, std::string_view text) {
  if (n <= 0) return;
  const i64 m = std::min<i64>(n, static_cast<i64>(text.size()));
  for (i64 i = 0; i < n; ++i) {
    const unsigned char c = i < m ? static_cast<unsigned char>(text[i]) : ' ';
    put_byte(words[i / 8], i % 8, c);
  }
}

void loadc(i64 n, const i64* words, std::string& text) {
  if (n <= 0) return;
  const i64 m = std::min<i64>(n, static_cast<i64>(text.size()));
  // Whole words at a time: a word holds its first character in its most
  // significant byte, so its bytes are reversed into text order.
  static_assert(std::endian::native == std::endian::little);
  i64 i = 0;
  for (; i + 8 <= m; i += 8) {
    const u64 w = __builtin_bswap64(static_cast<u64>(words[i / 8]));
    std::memcpy(text.data() + i, &w, 8);
  }
  for (; i < m; ++i) text[i] = static_cast<char>(get_byte(words[i / 8], i % 8));
}

std::string loadc(i64 n, const i64* words) {
  std::string text(static_cast<std::size_t>(std::max<i64>(n, 0)), ' ');
  loadc(n, words, text);
  return text;
}

char packed_char(i64 i, const i64* words) {
  return static_cast<char>(get_byte(words[i / 8], i % 8));
}

i64 nwss(i64 n) { return n < 1 ? 0 : (n + 7) / 8; }

void wmask(i64 b, i64& index, i64& mask, i64& inverted) {
  if (b <= 0) {
    st2err(1010, "WMASK", "BIT NUMBER LESS THAN UNITY");
    index = 0;
    mask = 0;
    inverted = 0;
    return;
  }
  index = (b - 1) / 64 + 1;
  mask = static_cast<i64>(bit_mask(b));
  inverted = ~mask;
}

void cmplb(i64 b, i64* words) {
  i64 index, mask, inverted;
  wmask(b, index, mask, inverted);
  if (index >= 1) words[index - 1] ^= mask;
}

void bit_number_below_one() {
  unit_flush(output_unit());
  std::fputs("BIT NUMBER <=0\n", stderr);
  std::fflush(stderr);
  std::_Exit(1);
}

// The exported copies of the inline bit routines.
[[gnu::used]] bool (*const kExportedTestb)(i64, const i64*) = &testb;
[[gnu::used]] void (*const kExportedSetb)(i64, i64*) = &setb;
[[gnu::used]] void (*const kExportedClrb)(i64, i64*) = &clrb;

i64 nwbs(i64 n) { return n <= 0 ? 0 : (n + 63) / 64; }

i64 iand(i64 a, i64 b) { return a & b; }
i64 ior(i64 a, i64 b) { return a | b; }

// Two characters a word in its first two bytes of memory order, then blanks.
void stors(i64 n, i64* words, std::string_view text) {
  for (i64 i = 0; i < n; i += 2) {
    unsigned char bytes[8];
    std::fill(std::begin(bytes), std::end(bytes), ' ');
    bytes[0] = i < static_cast<i64>(text.size()) ? static_cast<unsigned char>(text[i]) : ' ';
    if (i + 1 < n) {
      bytes[1] = i + 1 < static_cast<i64>(text.size()) ? static_cast<unsigned char>(text[i + 1]) : ' ';
    }
    std::copy(std::begin(bytes), std::end(bytes), reinterpret_cast<unsigned char*>(&words[i / 2]));
  }
}

void loads(i64 n, const i64* words, std::string& text) {
  const i64 m = std::min<i64>(n, static_cast<i64>(text.size()));
  for (i64 i = 0; i < m; ++i) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&words[i / 2]);
    text[i] = static_cast<char>(bytes[i % 2]);
  }
}

}  // namespace vn
