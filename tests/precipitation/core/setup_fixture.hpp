// A precipitation workspace of its own for each test, with a set-up
// allocated as the host interface allocates one (one initial size class
// per precipitate), and short ways to its records.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "common/test_helpers.hpp"
#include "precipitation/precipitation.hpp"
#include "support/support.hpp"

namespace vn::testing {

class PrecipitationSetup : public ::testing::Test {
 protected:
  void SetUp() override {
    reserr();
    tkrerr();
    iniwst(w);
    ASSERT_EQ(fel1.code, 0);
  }
  void TearDown() override {
    reserr();
    tkrerr();
  }

  // A set-up with classes[i] classes for precipitate i and nel elements.
  void allocate(const std::vector<i64>& classes, i64 nel) {
    const std::vector<i64> sizes(classes.size(), 1);
    alldat2(root, static_cast<i64>(classes.size()), classes.data(), sizes.data(), nel, w);
    ASSERT_EQ(fel1.code, 0);
  }

  RootView root_view() const { return RootView(w, root); }
  PrecipitationConditionView cond() const { return condition_of(root, w); }
  TimeView start() const { return TimeView(w, root_view()[proot::kStartTime]); }
  // The k-th record (from 1) of a chain of the kind.
  template <class Kind>
  i64 nth_of(i64 first, i64 k) const {
    i64 i = 0;
    for (const i64 r : chain<Kind>(w, first)) {
      if (++i == k) return r;
    }
    return 0;
  }
  i64 precipitate(i64 k) const {
    return nth_of<PrecipitateRecord>(root_view()[proot::kFirstPrecipitate], k);
  }
  i64 class_record(i64 k) const { return nth_of<ClassRecord>(root_view()[proot::kFirstClass], k); }
  i64 state(i64 k) const { return nth_of<ClassState>(root_view()[proot::kFirstStartState], k); }
  i64 element(i64 k) const { return nth_of<PrecipitationElementRecord>(root_view()[proot::kFirstElement], k); }

  std::vector<i64> words_ = std::vector<i64>(kPrecipitationWords, 0);
  Ws w{words_.data(), kPrecipitationWords};
  i64 root = 0;
};

}  // namespace vn::testing
