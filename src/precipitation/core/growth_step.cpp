/*
 * Thin drivers over calinpn and disbin1; the walk over the class-state chain ends after getnsize
 * records, however long the chain is.
 */
#include "precipitation/core/growth_step.hpp"

#include "precipitation/core/core.hpp"
#include "precipitation/core/distributions.hpp"

namespace vn {

void growrate(i64 root, i64 state, double qinv, Ws rova3, Ws rez, Ws w, Ws scratch) {
  double status = 0.0;
  const double none[1] = {0.0};
  // Class 0 and the zero arrays fill the skip arguments; status is dropped, so callers must test
  // the pending error.
  calinpn(root, state, element_count(root, w), 0, 0.0, none, none, qinv, status, rova3, scratch, rez, w);
}

void disbin(i64 flag, i64 root, i64 state, Ws w) {
  const i64 classes = getnsize(root, w);
  const double smallest = condition_of(root, w)[pcond::kSmallestClassRadius];
  const i64 nel = element_count(root, w);
  i64 seen = 0;
  for (const i64 s : chain<ClassState>(w, state)) {
    if (++seen > classes) break;
    disbin1(flag, root, s, smallest, nel, w);
  }
}

}  // namespace vn
