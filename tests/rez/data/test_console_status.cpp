// Suspending and restoring an element from the REZ console.
#include <gtest/gtest.h>

#include <string>

#include "rez/phase_fixture.hpp"

namespace vn::testing {
namespace {

using ConsoleStatus = PhaseTest;

TEST_F(ConsoleStatus, ElementToggleWritesOneLineEach) {
  element("FE");
  const i64 index = element_index("FE");
  const i64 count = w[rezh::kElementCount];
  gsxsts(index, 1, 6, w);
  EXPECT_EQ(w[rezh::kElementCount], count - 1);
  gsxsts(index, 1, 6, w);
  EXPECT_EQ(w[rezh::kElementCount], count);
  EXPECT_EQ(code(), 0);
  // The element's line, then the spreading's line for its species.
  const std::string pad(22, ' ');
  EXPECT_EQ(output(), " ELEMENT   FE" + pad + " SUSPENDED\n SPECIES FE" + pad + " SUSPENDED\n" +
                          " ELEMENT   FE" + pad + " RESTORED\n SPECIES FE" + pad + " RESTORED\n");
}

}  // namespace
}  // namespace vn::testing
