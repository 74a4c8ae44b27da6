/*
 * Reads and writes single entries of a caller's character array in place; the caller keeps k
 * within the array, as no entry count is held.
 */
#include "api/text_list.hpp"

#include <algorithm>

namespace vn {

std::string TextList::get(i64 k) const {
  if (data == nullptr || width <= 0 || k < 1) return {};
  return std::string(data + (k - 1) * width, static_cast<std::size_t>(width));
}

void TextList::put(i64 k, std::string_view text) const {
  if (data == nullptr || width <= 0 || k < 1) return;
  // With width 8, entry 3 starts at character 16.
  char* slot = data + (k - 1) * width;
  const std::size_t n = std::min(text.size(), static_cast<std::size_t>(width));
  std::copy_n(text.data(), n, slot);
  std::fill(slot + n, slot + width, ' ');
}

}  // namespace vn
