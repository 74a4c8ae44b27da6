// The initial composition of a class's particles as a host gives it: by
// element names in any case, matched on their first two letters.
#include <array>
#include <string>

#include "precipitation/core/precipitation_records.hpp"
#include "precipitation/host/host.hpp"
#include "rez/data/elements.hpp"
#include "support/text.hpp"

namespace vn {

namespace {
// Sizes the buffer in setipc, which caps its element count to match.
constexpr i64 kMaxComponents = 20;
}  // namespace

// Only A to Z are folded. "FE" and "Fe" both give "fe", while "C" is padded with a blank and so
// does not match "cr".
std::string getlcase(std::string_view s) {
  std::string two = fixed_width(trim_blanks(s.substr(0, std::min<std::size_t>(s.size(), 2))), 2);
  for (char& c : two) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return two;
}

void setipc(i64 root, i64 class_record, i64 kind, std::string_view dependent, i64 ncomp,
            std::string_view names, i64 width, const double* x, Ws rez, Ws w) {
  // Starts at zero, so an element that the host does not name is stored as 0.
  std::array<double, kMaxComponents> p{};
  const ClassView c(w, class_record);
  c[pclass::kInitialSource] = kind;
  // Stays 0 when the dependent name matches no element.
  c[pclass::kInitialDependent] = 0;
  const i64 nel = std::min(element_count(root, w), kMaxComponents);
  const std::string depel = getlcase(dependent);
  for (i64 j = 1; j <= nel; ++j) {
    std::string name;
    gselb(name, j, rez);
    const std::string mine = getlcase(name);
    for (i64 k = 1; k <= ncomp; ++k) {
      // Names lie in fields of equal width: with width 8, the third starts at offset 16.
      const std::size_t at = static_cast<std::size_t>((k - 1) * width);
      if (width <= 0 || at >= names.size()) break;
      if (getlcase(names.substr(at, static_cast<std::size_t>(width))) == mine) {
        // Filed under the engine's element number, whatever the host's order. The scan goes on
        // after a match, so the last of duplicate names wins.
        p[static_cast<std::size_t>(j - 1)] = x[k - 1];
      }
    }
    if (mine == depel) c[pclass::kInitialDependent] = j;
  }
  for (i64 j = 1; j <= nel; ++j) c[nth(pclass::kComposition, j)] = p[static_cast<std::size_t>(j - 1)];
}

// No names are matched here: x must already follow the engine's element order and hold a value for
// each element.
void sainpc(i64 root, i64 class_record, const double* x, Ws w) {
  const i64 nel = element_count(root, w);
  const ClassView c(w, class_record);
  for (i64 i = 1; i <= nel; ++i) c[nth(pclass::kComposition, i)] = x[i - 1];
}

}  // namespace vn
