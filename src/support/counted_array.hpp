// Counted arrays in a workspace: a count word n followed by its n entries,
// entry i (1 <= i <= n) the i-th word behind the count. An array of reals
// keeps each entry by bit copy. Written as
//   const CountedInts ids(iw, a + kArrayCount);
//   for (i64 i = 1; i <= ids.count(); ++i) use(ids[i]);
// the entries read as what they hold, with no offset arithmetic at the
// call; the words stay those of the workspace (a checked view checks them).
#pragma once

#include <concepts>

#include "support/record_view.hpp"
#include "support/types.hpp"

namespace vn {

template <class T>
  requires std::same_as<T, i64> || std::same_as<T, double>
class CountedArray {
 public:
  CountedArray() = default;
  // `count_word` is the workspace word that holds the number of entries.
  CountedArray(Ws w, i64 count_word) : w_(w), at_(count_word) {}

  i64& count() const { return w_[at_]; }
  // Entry i, counted from 1: an i64& for integers, a real kept by bit copy
  // for reals.
  decltype(auto) operator[](i64 i) const {
    if constexpr (std::same_as<T, double>) {
      return RealRef(w_[at_ + i]);
    } else {
      return (w_[at_ + i]);
    }
  }
  // The workspace word of entry i (for routines that take a word number).
  i64 word(i64 i) const { return at_ + i; }
  // The workspace word that holds the count.
  i64 count_word() const { return at_; }

 private:
  Ws w_;
  i64 at_ = 0;
};

using CountedInts = CountedArray<i64>;
using CountedReals = CountedArray<double>;

}  // namespace vn
