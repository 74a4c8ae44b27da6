/*
 * Gives keys their fixed-width stored form and the one-based bucket number by which the header's
 * templates find them.
 */
#include "zuvo/stepmap/keyed_dictionary.hpp"

#include <cstdlib>

namespace vn {

std::string dictionary_key(std::string_view key) {
  std::string padded(key.substr(0, std::min(key.size(), kDictionaryKeyLength)));
  padded.resize(kDictionaryKeyLength, ' ');
  return padded;
}

i64 dict_hashkey(std::string_view key, i64 length) {
  // A negative length counts as 0 and one beyond the key stops at its end.
  std::size_t n = static_cast<std::size_t>(std::max<i64>(0, std::min<i64>(length, static_cast<i64>(key.size()))));
  while (n > 0 && key[n - 1] == ' ') --n;
  // Wrapping arithmetic in unsigned words, read back as signed.
  std::uint64_t h = 0;
  for (std::size_t k = 0; k < n; ++k) h = 31U * h + static_cast<unsigned char>(key[k]);
  const i64 hm1 = static_cast<i64>(h - 1U);
  // The remainder takes the sign of hm1: "A" gives 64 + 1 = 65, an empty key -1 + 1 = 0.
  const i64 bucket = std::llabs(hm1 % kDictionaryBuckets + 1);
  return bucket == 0 ? 1 : bucket;
}

}  // namespace vn
