// Dispatch of a run-time size onto loops laid out for the usual sizes.
#pragma once

#include <type_traits>

#include "support/types.hpp"

namespace vn {

// Calls body with the size n as a constant known when compiled
// (std::integral_constant) when n is one of Sizes, so that loops written
// with it are laid out in full; any other n gives body the constant 0, which
// the callers take as "the size given at run time". The operations are the
// same whichever form runs.
template <i64 First, i64... Rest, typename Body>
[[gnu::always_inline]] inline decltype(auto) with_fixed_size(i64 n, Body&& body) {
  if (n == First) return body(std::integral_constant<i64, First>{});
  if constexpr (sizeof...(Rest) > 0) {
    return with_fixed_size<Rest...>(n, body);
  } else {
    return body(std::integral_constant<i64, 0>{});
  }
}

// The size a body of with_fixed_size works with when it takes the size as a
// value: the constant it was given, or n itself where that is 0.
template <typename Fixed>
[[gnu::always_inline]] constexpr i64 fixed_or(Fixed, i64 n) {
  return Fixed::value > 0 ? Fixed::value : n;
}

}  // namespace vn
