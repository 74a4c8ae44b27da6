/*
 * Forwards to the inline packed_index: (2, 3) and (3, 2) both give 5.
 */
#include "rez/data/packed_index.hpp"

namespace vn {

i64 iqind(i64 i, i64 j) { return packed_index(i, j); }

}  // namespace vn
