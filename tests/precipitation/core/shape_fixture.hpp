// A precipitation workspace with one precipitate of one bulk class and a
// given number of size classes in its start state, for the shape tests.
#pragma once

#include <vector>

#include "precipitation/precipitation.hpp"
#include "support/support.hpp"

namespace vn::testing {

struct OneClassSetup {
  std::vector<i64> words = std::vector<i64>(kPrecipitationWords, 0);
  Ws w{words.data(), kPrecipitationWords};
  i64 root = 0;
  i64 state = 0;
  std::vector<i64> sizes;  // from the largest to the smallest

  explicit OneClassSetup(int size_classes) {
    iniwst(w);
    const i64 classes = 1, first = 1;
    alldat2(root, 1, &classes, &first, 1, w);
    state = RootView(w, root)[proot::kFirstStartState];
    sizes.push_back(StateView(w, state)[pstate::kFirstSizeClass]);
    for (int k = 1; k < size_classes; ++k) {
      i64 added = 0;
      addlpt(root, state, added, w);
      sizes.push_back(added);
    }
  }
  ClassView klass() const { return ClassView(w, StateView(w, state)[pstate::kClass]); }
  StateView lpl() const { return StateView(w, state); }
  SizeClassView size(std::size_t k) const { return SizeClassView(w, sizes[k]); }
  TimeView time() const { return TimeView(w, StateView(w, state)[pstate::kTimeRecord]); }
};

}  // namespace vn::testing
