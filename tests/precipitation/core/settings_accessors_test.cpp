// The accessors of single settings that the simulation uses: the
// compositions and the zero-volume flag of an element.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/test_helpers.hpp"
#include "common/unit_capture.hpp"
#include "precipitation/precipitation.hpp"
#include "support/support.hpp"

namespace vn::testing {
namespace {

TEST(SettingsAccessors, CompositionsAndZeroVolumeFlag) {
  std::vector<i64> words(kPrecipitationWords, 0);
  const Ws w(words.data(), kPrecipitationWords);
  iniwst(w);
  i64 root = 0;
  const i64 classes = 1, sizes = 1;
  alldat2(root, 1, &classes, &sizes, 2, w);
  ASSERT_EQ(fel1.code, 0);
  const RootView r(w, root);
  // Elements are linked records: the second is reached from the first, and szve1 takes its
  // address, not its number.
  const i64 e2 = PrecipitationElementView(w, r[proot::kFirstElement])[pelem::kNext];
  szve1(root, e2, 1, w);
  EXPECT_EQ(PrecipitationElementView(w, e2)[pelem::kZeroVolume], 1);
  const PrecipitationConditionView c = condition_of(root, w);
  c[nth(pcond::kAlloyComposition, 1)] = 0.9;
  c[nth(pcond::kAlloyComposition, 2)] = 0.1;
  double x[2] = {};
  gavc(root, x, w);
  // Exact comparison is right here: the accessors copy the stored doubles without arithmetic.
  EXPECT_EQ(x[0], 0.9);
  EXPECT_EQ(x[1], 0.1);
  const double matrix[2] = {0.7, 0.3};
  samc(root, r[proot::kStartTime], matrix, w);
  EXPECT_EQ(double(TimeView(w, r[proot::kStartTime])[nth(ptime::kMatrixComposition, 2)]), 0.3);
  const ClassView k(w, r[proot::kFirstClass]);
  k[nth(pclass::kComposition, 1)] = 0.25;
  k[nth(pclass::kComposition, 2)] = 0.75;
  gainpc(root, k.address(), x, w);
  // x still held 0.1 from gavc, so 0.75 can only come from the class.
  EXPECT_EQ(x[1], 0.75);
  // No elements: a message and nothing copied.
  UnitCapture out(6);
  set_output_unit(6);
  // The count sits in the head of the element list, apart from the records, so zeroing it is
  // enough to make gavc refuse. This comes last because the workspace is inconsistent afterwards.
  RecordView<ElementListHead>(w, r[proot::kElementHead])[pelem::kCount] = 0;
  x[0] = -1.0;
  gavc(root, x, w);
  // The -1.0 set before the call shows that x was left alone.
  EXPECT_EQ(x[0], -1.0);
  EXPECT_TRUE(has(out.text(), " ERROR IN GAVC, NUMBER OF ELEMENT NOT SET IN LEI"));
}

}  // namespace
}  // namespace vn::testing
