#include "support/text.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vn {

std::string fixed_width(std::string_view src, std::size_t width) {
  std::string out(width, ' ');
  std::copy_n(src.begin(), std::min(width, src.size()), out.begin());
  return out;
}

std::string concat(std::initializer_list<std::string_view> pieces) {
  std::size_t length = 0;
  for (const std::string_view piece : pieces) length += piece.size();
  std::string out;
  out.reserve(length);
  for (const std::string_view piece : pieces) out.append(piece);
  return out;
}

void copy_to_width(std::string& dst, std::string_view src) {
  const std::size_t n = std::min(dst.size(), src.size());
  std::copy_n(src.begin(), n, dst.begin());
  std::fill(dst.begin() + static_cast<std::ptrdiff_t>(n), dst.end(), ' ');
}

namespace {

constexpr std::uint64_t kEightBlanks = 0x2020202020202020ULL;

#if defined(__SSE2__)
// One bit for each of the 16 characters at p: set where it is a blank.
unsigned blank_bits(const char* p) {
  const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8(' '))));
}

// True when the 64 characters at p are all blanks.
bool sixty_four_blanks(const char* p) {
  const __m128i blank = _mm_set1_epi8(' ');
  const auto eq = [&blank, p](int k) {
    return _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k)), blank);
  };
  const __m128i all = _mm_and_si128(_mm_and_si128(eq(0), eq(1)), _mm_and_si128(eq(2), eq(3)));
  return _mm_movemask_epi8(all) == 0xFFFF;
}
#endif

// The length of s without blank blocks at its end: at most the blanks
// behind its last other character are left out. Fixed-width texts are mostly
// blank at their end (some are 25000 characters long, and the database
// reader trims every function text it reads), so these are passed over a
// block at a time.
[[gnu::always_inline]] inline std::size_t without_blank_blocks(std::string_view s) {
  std::size_t n = s.size();
#if defined(__SSE2__)
  // 64 characters a step while the tail is long and blank, then 16; the
  // block that holds the last other character tells where it is.
  while (n >= 64 && sixty_four_blanks(s.data() + n - 64)) n -= 64;
  while (n >= 16) {
    const unsigned others = ~blank_bits(s.data() + n - 16) & 0xFFFFU;
    if (others != 0) {
      return n - 16 + static_cast<std::size_t>(32 - __builtin_clz(others));
    }
    n -= 16;
  }
#else
  // Four blocks of eight a step while the tail is long and blank, then one.
  while (n >= 32) {
    std::uint64_t b[4];
    std::memcpy(b, s.data() + n - 32, 32);
    if (((b[0] ^ kEightBlanks) | (b[1] ^ kEightBlanks) | (b[2] ^ kEightBlanks) |
         (b[3] ^ kEightBlanks)) != 0) {
      break;
    }
    n -= 32;
  }
#endif
  while (n >= 8) {
    std::uint64_t block = 0;
    std::memcpy(&block, s.data() + n - 8, 8);
    const std::uint64_t others = block ^ kEightBlanks;
    if (others != 0) {
      // The highest byte that is not a blank is the block's last other
      // character (the first character is the lowest byte).
      if constexpr (std::endian::native == std::endian::little) {
        return n - 8 + static_cast<std::size_t>((63 - __builtin_clzll(others)) / 8) + 1;
      }
      break;
    }
    n -= 8;
  }
  return n;
}

}  // namespace

std::size_t first_non_blank(std::string_view s, std::size_t from) {
  const std::size_t n = s.size();
  std::size_t p = from;
#if defined(__SSE2__)
  // Blocks of 16 characters: the first one that holds anything but blanks
  // tells where that character is; a long blank run (the rest of a
  // 512-character line) is passed over 64 characters at a time. Tabs, and
  // the characters of a text shorter than a block, are looked at one by one.
  while (p + 16 <= n) {
    const unsigned others = ~blank_bits(s.data() + p) & 0xFFFFU;
    if (others != 0) {
      p += static_cast<std::size_t>(__builtin_ctz(others));
      break;
    }
    p += 16;
    while (p + 64 <= n && sixty_four_blanks(s.data() + p)) p += 64;
  }
#else
  // The blank rest of a fixed-width line is passed over eight characters
  // at a time, and once two such blocks have gone by (a long run, such as
  // the rest of a 512-character line) 32 at a time; a block with anything
  // else in it is looked at one by one. Most runs are short: they end in
  // the first block and cost one test of eight.
  const auto blank = [&s](std::size_t at) {
    std::uint64_t block = 0;
    std::memcpy(&block, s.data() + at, 8);
    return block == kEightBlanks;
  };
  if (p + 8 <= n && blank(p)) {
    p += 8;
    if (p + 8 <= n && blank(p)) {
      p += 8;
      while (p + 32 <= n) {
        std::uint64_t b[4];
        std::memcpy(b, s.data() + p, 32);
        if (((b[0] ^ kEightBlanks) | (b[1] ^ kEightBlanks) | (b[2] ^ kEightBlanks) |
             (b[3] ^ kEightBlanks)) != 0) {
          break;
        }
        p += 32;
      }
      while (p + 8 <= n && blank(p)) p += 8;
    }
  }
#endif
  while (p < n && (s[p] == ' ' || s[p] == '\t')) ++p;
  return std::min(p, n);
}

std::string_view trim_blanks(std::string_view s) {
  std::size_t n = without_blank_blocks(s);
  while (n > 0 && s[n - 1] == ' ') --n;
  return s.substr(0, n);
}

std::string_view trim_controls(std::string_view s) {
  std::size_t n = without_blank_blocks(s);
  while (n > 0 && static_cast<unsigned char>(s[n - 1]) <= 32) --n;
  return s.substr(0, n);
}

i64 lens(std::string_view s) { return static_cast<i64>(trim_controls(s).size()); }

bool no_visible_text(std::string_view s) {
  // Runs of blanks are passed over eight at a time, anything else up to the
  // blank is looked at one by one.
  for (std::size_t p = first_non_blank(s, 0); p < s.size(); p = first_non_blank(s, p + 1)) {
    if (static_cast<unsigned char>(s[p]) > 32) return false;
  }
  return true;
}

bool same_text(std::string_view a, std::string_view b) {
  return trim_blanks(a) == trim_blanks(b);
}

void raise_letters(std::string& text, std::size_t length) {
  const std::size_t n = std::min(length, text.size());
  char* d = text.data();
  std::size_t p = 0;
#if defined(__SSE2__)
  // 16 characters a step: the letters a-z lose the bit that tells lower
  // case (0x20), every other character is written back as it was.
  const __m128i before_a = _mm_set1_epi8('a' - 1);
  const __m128i after_z = _mm_set1_epi8('z' + 1);
  const __m128i case_bit = _mm_set1_epi8(0x20);
  const auto raise_block = [&](std::size_t at) {
    __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + at));
    const __m128i lower =
        _mm_and_si128(_mm_cmpgt_epi8(block, before_a), _mm_cmplt_epi8(block, after_z));
    block = _mm_sub_epi8(block, _mm_and_si128(lower, case_bit));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + at), block);
  };
  if (n >= 16) {
    for (; p + 16 <= n; p += 16) raise_block(p);
    // The last block ends at n; raising a letter twice leaves it raised.
    if (p < n) raise_block(n - 16);
    return;
  }
#endif
  for (; p < n; ++p) {
    const char c = d[p];
    if (c >= 'a' && c <= 'z') d[p] = static_cast<char>(c - 'a' + 'A');
  }
}

std::string to_upper(std::string_view s) {
  std::string out(s);
  raise_letters(out, out.size());
  return out;
}

void write_at(std::string& text, i64& pos, std::string_view piece) {
  const i64 size = static_cast<i64>(text.size());
  for (const char c : piece) {
    if (pos >= 1 && pos <= size) text[static_cast<std::size_t>(pos - 1)] = c;
    ++pos;
  }
}

char char_at(std::string_view text, i64 pos) {
  if (pos < 1 || pos > static_cast<i64>(text.size())) return ' ';
  return text[static_cast<std::size_t>(pos - 1)];
}

}  // namespace vn
