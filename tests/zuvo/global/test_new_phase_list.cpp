#include <gtest/gtest.h>

#include <array>

#include "zuvo/global/global.hpp"

namespace vn {
namespace {

// The created sets follow the count word pair by pair, and a list that is
// full takes no more: the words past its room are never written.
TEST(NewPhaseList, SetsFollowTheCountAndAFullListTakesNoMore) {
  std::array<i64, 7> words{};
  words.fill(-9);
  NewPhaseListView list(words.data(), 2);
  list.clear();
  list.add(4, 2);
  list.add(7, 3);
  list.add(8, 5);
  EXPECT_EQ(list.count(), 2);
  EXPECT_EQ(list.phase(1), 4);
  EXPECT_EQ(list.set(1), 2);
  EXPECT_EQ(list.phase(2), 7);
  EXPECT_EQ(list.set(2), 3);
  EXPECT_EQ((std::array<i64, 7>{2, 4, 2, 7, 3, -9, -9}), words);

  // A named record shares the first word; the test hands on that word and
  // the first phase.
  std::array<i64, 7> handed{};
  handed.fill(-1);
  list.name_record(123);
  NewPhaseListView(handed.data()).copy_head(list);
  EXPECT_EQ((std::array<i64, 7>{123, 4, -1, -1, -1, -1, -1}), handed);
}

// The owned list has room for a set per element of the largest system.
TEST(NewPhaseList, TheOwnedListHoldsASetPerElement) {
  NewPhaseList list;
  EXPECT_EQ(list.count(), 0);
  for (i64 k = 1; k <= kGlobalMaxElements + 1; ++k) list.add(k, k + 1);
  EXPECT_EQ(list.count(), kGlobalMaxElements);
  EXPECT_EQ(list.phase(kGlobalMaxElements), kGlobalMaxElements);
  EXPECT_EQ(list.set(kGlobalMaxElements), kGlobalMaxElements + 1);
}

}  // namespace
}  // namespace vn
