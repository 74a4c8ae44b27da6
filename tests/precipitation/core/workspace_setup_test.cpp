// Allocation of a set-up and the size-class lists of its class-state
// records.
#include <gtest/gtest.h>

#include "common/unit_capture.hpp"
#include "precipitation/core/setup_fixture.hpp"

namespace vn::testing {
namespace {

class WorkspaceSetup : public PrecipitationSetup {
 protected:
  void SetUp() override {
    PrecipitationSetup::SetUp();
    allocate({2, 1}, 3);
  }
  // The size classes of the state's list, head first.
  std::vector<i64> list_of(i64 s) const {
    std::vector<i64> list;
    for (const i64 y : chain<SizeClass>(w, StateView(w, s)[pstate::kFirstSizeClass])) list.push_back(y);
    return list;
  }
  // The list read backwards from its tail along the previous links.
  std::vector<i64> backwards(i64 s) const {
    std::vector<i64> list = list_of(s);
    std::vector<i64> back;
    for (i64 y = list.empty() ? 0 : list.back(); y > 0; y = SizeClassView(w, y)[psize::kPrevious]) {
      back.insert(back.begin(), y);
    }
    return back;
  }
};

TEST_F(WorkspaceSetup, ChainsRunInPrecipitateOrder) {
  EXPECT_EQ(w[kLayoutVersionWord], 1);
  EXPECT_EQ(w[kRootWord], root);
  EXPECT_GE(root, 103);
  EXPECT_EQ(cond()[pcond::kPrecipitates], 2);
  EXPECT_EQ(cond()[pcond::kSizeClassMode], 1);

  const i64 p1 = precipitate(1);
  const i64 p2 = precipitate(2);
  ASSERT_GT(p2, 0);
  EXPECT_EQ(precipitate(3), 0);
  EXPECT_EQ(PrecipitateView(w, p2)[pprec::kPrevious], p1);
  // Three classes in one chain: two of the first precipitate, then one of
  // the second, whose word 272 names the third.
  const i64 k1 = class_record(1), k2 = class_record(2), k3 = class_record(3);
  EXPECT_EQ(class_record(4), 0);
  EXPECT_EQ(PrecipitateView(w, p1)[pprec::kFirstClass], k1);
  EXPECT_EQ(PrecipitateView(w, p2)[pprec::kFirstClass], k3);
  EXPECT_EQ(ClassView(w, k3)[pclass::kPrevious], k2);
  for (const i64 k : {k1, k2}) EXPECT_EQ(ClassView(w, k)[pclass::kPrecipitate], p1);
  EXPECT_EQ(ClassView(w, k3)[pclass::kPrecipitate], p2);
  EXPECT_EQ(double(ClassView(w, k3)[pclass::kVolumeFactor]), 4.188790204786386);
  EXPECT_EQ(double(ClassView(w, k3)[pclass::kSurfaceFactor]), 12.56637061435916);

  // The start state: one class-state record per class, in the same order,
  // each with one size class.
  const i64 k[3] = {k1, k2, k3};
  for (i64 i = 1; i <= 3; ++i) {
    const StateView s(w, state(i));
    EXPECT_EQ(s[pstate::kClass], k[i - 1]);
    EXPECT_EQ(s[pstate::kTimeRecord], root_view()[proot::kStartTime]);
    EXPECT_EQ(s[pstate::kSizeClassCount], 1);
    EXPECT_EQ(ClassView(w, k[i - 1])[pclass::kStartState], state(i));
    EXPECT_EQ(ClassView(w, k[i - 1])[pclass::kFirstSizeClass], s[pstate::kFirstSizeClass]);
    EXPECT_EQ(SizeClassView(w, s[pstate::kFirstSizeClass])[psize::kOwner], state(i));
  }
  EXPECT_EQ(state(4), 0);
  EXPECT_EQ(StateView(w, state(3))[pstate::kPrecipitate], p2);
  EXPECT_EQ(root_view()[proot::kFirstStartSizeClass], StateView(w, state(1))[pstate::kFirstSizeClass]);

  // The time record's stress-strain state and grain lists.
  const i64 ss = start()[ptime::kStressState];
  ASSERT_GT(ss, 0);
  EXPECT_EQ(RecordView<StressStrainState>(w, ss)[pstress::kTimeRecord], start().address());
  EXPECT_GT(start()[ptime::kFirstGrain], 0);
  EXPECT_EQ(start()[ptime::kGrainCount], 1);
  EXPECT_GT(start()[ptime::kFirstRecrystallised], 0);
  EXPECT_EQ(cond()[pcond::kNewestTime], start().address());

  EXPECT_EQ(getnsize(root, w), 3);
  EXPECT_EQ(indexfle(1, w), 1);
  EXPECT_EQ(indexfle(2, w), 3);
  EXPECT_EQ(indexfle(3, w), 0);
  EXPECT_EQ(lastlpn(p1, w), k2);
  EXPECT_EQ(lastlpn(0, w), 0);
  i64 found = -1;
  ClassView(w, k2)[pclass::kSiteKind] = 2;
  getclpn(p1, 2, found, w);
  EXPECT_EQ(found, k2);
  getclpn(p1, 4, found, w);
  EXPECT_EQ(found, 0);
  i64 first = 0;
  plotlpn(p2, first, w);
  EXPECT_EQ(first, k3);
  EXPECT_EQ(element_count(root, w), 3);
  EXPECT_GT(element(3), 0);
  EXPECT_EQ(element(4), 0);
}

TEST_F(WorkspaceSetup, AddlptAppendsAndRaisesTheHighWaterMark) {
  const i64 s = state(1);
  const i64 old = StateView(w, s)[pstate::kFirstSizeClass];
  i64 added = 0;
  addlpt(root, s, added, w);
  ASSERT_EQ(fel1.code, 0);
  EXPECT_EQ(StateView(w, s)[pstate::kSizeClassCount], 2);
  EXPECT_EQ(cond()[pcond::kHighWater], added + 73);
  EXPECT_EQ(list_of(s), (std::vector<i64>{old, added}));
  EXPECT_EQ(backwards(s), list_of(s));
  EXPECT_EQ(SizeClassView(w, added)[psize::kOwner], s);
}

TEST_F(WorkspaceSetup, DellptUnlinksOnlyWithItsNeighbours) {
  UnitCapture out(6);
  set_output_unit(6);
  const i64 s = state(1);
  i64 b = 0, c = 0;
  addlpt(root, s, b, w);
  addlpt(root, s, c, w);
  const i64 a = list_of(s)[0];
  // A wrong neighbour: error 1116, the list as it was.
  dellpt(s, a, a, b, w);
  EXPECT_EQ(fel1.code, 1116);
  EXPECT_EQ(trim_blanks(fel2.name), "DELLPT");
  EXPECT_EQ(trim_blanks(fel2.message.substr(0, 40)), "LPTs NOT IN SEQUENCE");
  EXPECT_EQ(list_of(s), (std::vector<i64>{a, b, c}));
  EXPECT_TRUE(has(out.text(), "LPTs NOT IN SEQUENCE (IN DELLPT)!")) << out.text();
  EXPECT_TRUE(has(tksmes.slots[static_cast<std::size_t>(tksmes.count - 1)],
                  "LPTs NOT IN SEQUENCE (IN DELLPT) AT TIME = "));
  reserr();
  // Neighbours given crosswise: unlinked and, in size-class mode 1,
  // released (the next take gets its words back).
  dellpt(s, c, a, b, w);
  EXPECT_EQ(fel1.code, 0);
  EXPECT_EQ(list_of(s), (std::vector<i64>{a, c}));
  EXPECT_EQ(backwards(s), list_of(s));
  i64 again = 0;
  wtake(again, SizeClass::kWords, w);
  EXPECT_EQ(again, b);
  set_output_unit(6);
}

TEST_F(WorkspaceSetup, InslptMovesARecordOrRefusesBeforeEqualAfter) {
  UnitCapture out(6);
  set_output_unit(6);
  setb(1, sgteio.console_modes());  // no pause for RETURN
  const i64 s = state(1);
  i64 b = 0, c = 0;
  addlpt(root, s, b, w);
  addlpt(root, s, c, w);
  const i64 a = list_of(s)[0];
  inslpt(s, a, a, c, w);
  EXPECT_TRUE(has(out.text(), "CAN NOT INSERT LPT (INSLPT)!")) << out.text();
  EXPECT_EQ(list_of(s), (std::vector<i64>{a, b, c}));
  // c to the head, then b between c and a.
  inslpt(s, 0, a, c, w);
  EXPECT_EQ(list_of(s), (std::vector<i64>{c, a, b}));
  inslpt(s, c, a, b, w);
  EXPECT_EQ(list_of(s), (std::vector<i64>{c, b, a}));
  EXPECT_EQ(backwards(s), list_of(s));
  EXPECT_EQ(StateView(w, s)[pstate::kSizeClassCount], 3);
  clrb(1, sgteio.console_modes());
}

TEST_F(PrecipitationSetup, FirstRecordsLieBehindTheReservedHeadWords) {
  EXPECT_EQ(w[3], 1);
  allocate({1}, 1);
  // Set-up records below the state records.
  EXPECT_LT(cond().address(), start().address());
  EXPECT_LT(precipitate(1), start().address());
  EXPECT_GT(state(1), start().address());
}

}  // namespace
}  // namespace vn::testing
