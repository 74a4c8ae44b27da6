// Walks over the records of one state: its class-state records from the
// first, and the size classes of one class-state record, each bounded by
// the count the state keeps (a negative count walks nothing) and by the end
// of the chain.
#pragma once

#include "precipitation/core/precipitation_records.hpp"
#include "support/record_chain.hpp"
#include "support/types.hpp"

namespace vn {

// The first n size classes of a class-state record (n its word 15), in
// list order.
template <class F>
void for_size_classes(i64 state, F&& f, Ws w) {
  const i64 n = StateView(w, state)[pstate::kSizeClassCount];
  i64 seen = 0;
  for (const i64 sc : chain<SizeClass>(w, StateView(w, state)[pstate::kFirstSizeClass])) {
    if (++seen > n) break;
    f(sc);
  }
}

// The first `classes` class-state records from `first`.
template <class F>
void for_states(i64 first, i64 classes, F&& f, Ws w) {
  i64 seen = 0;
  for (const i64 s : chain<ClassState>(w, first)) {
    if (++seen > classes) break;
    f(s);
  }
}

}  // namespace vn
