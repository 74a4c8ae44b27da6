// Whether a class holds particles, the end of its size-class list, and its
// total nucleation rate.
#include <gtest/gtest.h>

#include <vector>

#include "precipitation/precipitation.hpp"
#include "support/support.hpp"

namespace vn::testing {
namespace {

TEST(SizeClassQueries, FirstClassDecidesAndModeOneFindsTheSmallest) {
  std::vector<i64> words(kPrecipitationWords, 0);
  const Ws w(words.data(), kPrecipitationWords);
  iniwst(w);
  i64 root = 0;
  const i64 classes = 1, sizes = 1;
  alldat2(root, 1, &classes, &sizes, 1, w);
  ASSERT_EQ(fel1.code, 0);
  const i64 s = RootView(w, root)[proot::kFirstStartState];
  i64 second = 0;
  addlpt(root, s, second, w);
  const SizeClassView first(w, StateView(w, s)[pstate::kFirstSizeClass]);
  SizeClassView(w, second)[psize::kLower] = 2e-9;
  SizeClassView(w, second)[psize::kParticles] = 10.0;
  double radius = -1.0;
  i64 size_class = -1;
  EXPECT_EQ(existbin(0, radius, size_class, root, s, w), kFalse);
  EXPECT_EQ(radius, -1.0);
  first[psize::kParticles] = 1.0;
  EXPECT_EQ(existbin(1, radius, size_class, root, s, w), kTrue);
  EXPECT_EQ(radius, 2e-9);
  EXPECT_EQ(size_class, 0);
  // The total nucleation rate: rate per site times the sites of the
  // class's kind in its own time record.
  const StateView state(w, s);
  state[pstate::kRatePerSite] = 2.5;
  TimeView(w, state[pstate::kTimeRecord])[ptime::sites(1)] = 4.0;
  ClassView(w, state[pstate::kClass])[pclass::kSiteKind] = 1;
  EXPECT_EQ(bigjs(s, w), 10.0);
  // The grain lists of the start state belong to its time record.
  const TimeView t(w, state[pstate::kTimeRecord]);
  EXPECT_EQ(RecordView<GrainList>(w, t[ptime::kFirstGrain])[pgrain::kTimeRecord], t.address());
  EXPECT_EQ(RecordView<GrainList>(w, t[ptime::kFirstRecrystallised])[pgrain::kTimeRecord],
            t.address());
  EXPECT_EQ(t[ptime::kRecrystallisedCount], 1);
}

}  // namespace
}  // namespace vn::testing
