#include "support/free_words.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace vn {

void clear_free_words(Ws w, i64 from, i64 to) {
  if (to < from) return;
  const auto clear = [&](i64 lo, i64 hi) {
    for (i64 k = lo; k <= hi; ++k) {
      if (w[k] != 0) w[k] = 0;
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
