#include "support/free_words.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace vn {

void clear_free_words(Ws w, i64 from, i64 to) {
  if (to < from) return;
  // Words lo..hi: a block of words is first tested as a whole (a test the
  // compiler can do several words at a time), and only a block holding a
  // word that is not 0 is gone through word by word. A word that reads 0
  // is never written, so a page that was only read stays as it is.
  const auto clear = [&](i64 lo, i64 hi) {
    constexpr i64 kBlock = 64;
    for (i64 k = lo; k <= hi; k += kBlock) {
      i64* block = w.at(k);
      const i64 n = std::min(kBlock, hi - k + 1);
      i64 any = 0;
      for (i64 j = 0; j < n; ++j) any |= block[j];
      if (any == 0) continue;
      for (i64 j = 0; j < n; ++j) {
        if (block[j] != 0) block[j] = 0;
      }
    }
  };
  const long page = ::sysconf(_SC_PAGESIZE);
  const auto first = reinterpret_cast<std::uintptr_t>(w.at(from));
  const auto end = reinterpret_cast<std::uintptr_t>(w.at(to)) + sizeof(i64);
  if (page <= 0 || page % static_cast<long>(sizeof(i64)) != 0) {
    clear(from, to);
    return;
  }
  const auto size = static_cast<std::uintptr_t>(page);
  const std::uintptr_t base = first - first % size;
  std::vector<unsigned char> resident((end - base + size - 1) / size);
  if (::mincore(reinterpret_cast<void*>(base), end - base, resident.data()) != 0) {
    clear(from, to);
    return;
  }
  for (std::size_t p = 0; p < resident.size(); ++p) {
    if ((resident[p] & 1) == 0) continue;
    // The words of this page: word k lies at first + (k - from) words.
    const std::uintptr_t lo = std::max(first, base + p * size);
    const std::uintptr_t hi = std::min(end, base + (p + 1) * size);
    clear(from + static_cast<i64>((lo - first) / sizeof(i64)), from + static_cast<i64>((hi - first) / sizeof(i64)) - 1);
  }
}

}  // namespace vn
