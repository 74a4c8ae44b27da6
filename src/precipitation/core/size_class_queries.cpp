// Whether a class holds particles, and where its list of size classes ends.
#include "precipitation/core/core.hpp"
#include "precipitation/core/distributions.hpp"

namespace vn {

i64 existbin(i64 mode, double& radius, i64& size_class, i64 /*root*/, i64 state, Ws w) {
  const i64 first = StateView(w, state)[pstate::kFirstSizeClass];
  if (mode == 1) {
    i64 last = 0;
    for (const i64 y : chain<SizeClass>(w, first)) last = y;
    if (last > 0) {
      radius = SizeClassView(w, last)[psize::kLower];
      size_class = SizeClassView(w, last)[psize::kNext];
    }
  }
  return logical_word(first > 0 && SizeClassView(w, first)[psize::kParticles] > 0.0);
}

}  // namespace vn
