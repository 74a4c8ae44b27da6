// The place of an element of a symmetric matrix kept packed as the columns
// of its upper triangle, as the phase matrices and the second derivatives
// of the Gibbs energy are stored.
#pragma once

#include "support/types.hpp"

namespace vn {

// Place (from 1) of element (i, j): i + j(j - 1)/2 with i the smaller
// index; the two indices may be given in either order. Inline for the
// inner loops.
inline i64 packed_index(i64 i, i64 j) {
  return i > j ? j + i * (i - 1) / 2 : i + j * (j - 1) / 2;
}
// The same as a library entry.
i64 iqind(i64 i, i64 j);

}  // namespace vn
