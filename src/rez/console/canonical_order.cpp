/*
 * Decides whether a constituent array of a four-sublattice phase already stands in its canonical
 * arrangement. One text comparison underlies everything: inorder applies it to two sublattices,
 * and the fcc and bcc tests combine several such pairs. Nothing is rearranged and no state is
 * kept.
 */
#include "rez/console/canonical_order.hpp"

#include <algorithm>

#include "support/text.hpp"

namespace vn {

namespace {

// -1, 0 or 1 as first sorts before, equal to or after second.
int compare(std::string_view first, std::string_view second) {
  const std::string_view a = trim_blanks(first);
  const std::string_view b = trim_blanks(second);
  if (a.empty() && b.empty()) return 0;
  if (a.empty()) return 1;
  if (b.empty()) return -1;
  // Shorter texts are compared as if padded with blanks.
  const std::size_t n = std::max(a.size(), b.size());
  // The padding puts a text before its own extensions: A against AL compares a blank with L and
  // gives -1.
  for (std::size_t k = 0; k < n; ++k) {
    const unsigned char x = k < a.size() ? static_cast<unsigned char>(a[k]) : ' ';
    const unsigned char y = k < b.size() ? static_cast<unsigned char>(b[k]) : ' ';
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

}  // namespace

bool gsllt(std::string_view first, std::string_view second) { return compare(first, second) < 0; }

bool gslle(std::string_view first, std::string_view second) { return compare(first, second) <= 0; }

bool inorder(i64 i, i64 j, const std::string* constituents, i64 m, const i64* sublattices,
             const std::string* interacting) {
  const std::string& a = constituents[i - 1];
  const std::string& b = constituents[j - 1];
  if (gsllt(a, b)) return true;
  if (!gslle(a, b)) return false;
  // Reached when both constituents are equal. With A in both sublattices and one interaction in
  // the second, the counts are 0 and 1, so the answer is false.
  i64 ni = 0;
  i64 nj = 0;
  const std::string* first_i = nullptr;
  const std::string* first_j = nullptr;
  for (i64 k = 0; k < m; ++k) {
    if (sublattices[k] == i) {
      if (ni++ == 0) first_i = &interacting[k];
    } else if (sublattices[k] == j) {
      if (nj++ == 0) first_j = &interacting[k];
    }
  }
  if (ni > nj) return true;
  if (ni < nj) return false;
  if (ni == 0) return true;
  return gslle(*first_i, *first_j);
}

bool inorder_f(i64 n, const std::string* constituents, i64 m, const i64* sublattices,
               const std::string* interacting) {
  // Neighbouring pairs suffice for a full order. A:A:B:B passes, while A:B:A:B fails at
  // sublattices 2 and 3.
  const i64 last = std::clamp<i64>(n, 1, 4);
  for (i64 s = 1; s < last; ++s) {
    if (!inorder(s, s + 1, constituents, m, sublattices, interacting)) return false;
  }
  return true;
}

bool inorder_b(i64 /*n*/, const std::string* constituents, i64 m, const i64* sublattices,
               const std::string* interacting) {
  auto in = [&](i64 i, i64 j) { return inorder(i, j, constituents, m, sublattices, interacting); };
  if (!in(1, 2) || !in(3, 4) || !in(1, 3)) return false;
  // With the first and third sublattices equivalent, the second pair decides.
  if (in(3, 1)) return in(2, 4);
  return true;
}

}  // namespace vn
