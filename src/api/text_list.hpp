// A caller's array of fixed-width, blank-padded texts (a Fortran character
// array): `width` characters per entry, entry k (from 1) at character
// (k - 1) * width.
#pragma once

#include <string>
#include <string_view>

#include "support/types.hpp"

namespace vn {

struct TextList {
  char* data = nullptr;
  i64 width = 0;

  // Entry k as stored (width characters); empty when there is no storage.
  std::string get(i64 k) const;
  // Writes the text into entry k, cut or blank padded to the width.
  void put(i64 k, std::string_view text) const;
};

}  // namespace vn
