// The saved potentials of the interfaces and the switch of the fixed
// components, with potentials set by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diffusion/boundary_fixture.hpp"
#include "diffusion/data/rova3_lines.hpp"

namespace vn::testing {
namespace {

// Four components: A, B, D and the interstitial C.
constexpr const char* kQuaternary =
    " TYPE_DEFINITION % SEQ * !\n"
    " ELEMENT VA VACUUM 0 0 0 !\n"
    " ELEMENT A FCC_A1 10 0 0 !\n"
    " ELEMENT B FCC_A1 20 0 0 !\n"
    " ELEMENT C GRAPHITE 12 0 0 !\n"
    " ELEMENT D FCC_A1 30 0 0 !\n"
    " ZEROVOLUME_SPECIES C VA !\n"
    " PHASE FCC_A1 % 2 1 1 !\n"
    " CONSTITUENT FCC_A1 :A,B,D : C,VA : !\n"
    " PHASE BCC_A2 % 2 1 3 !\n"
    " CONSTITUENT BCC_A2 :A,B,D : C,VA : !\n"
    " ENDOFFILE !\n";

class SavedPotentials : public BoundaryFixture {
 protected:
  const char* database() const override { return kQuaternary; }
  std::string elements() const override { return "A B C D VA"; }
  // The current time step: cell 1 with the boundaries 1, 2, 3; the inner
  // interface 2 between an FCC_A1 and a BCC_A2 region fixes two of the five
  // components (NC - 3), first A and D.
  void SetUp() override {
    BoundaryFixture::SetUp();
    ASSERT_EQ(idnc(w), 5);  // A, B, C, D and VA
    lts_ = take(tsrec::kWords);
    iw()[main_ + mainrec::kCurrentTimeStep] = lts_;
    cell_ = take(cellrec::kWords);
    iw()[lts_ + tsrec::kFirstCell] = cell_;
    iw()[cell_ + cellrec::kNumber] = 1;
    const i64 left = region(), right = region();
    phase_record(left, "FCC_A1", phrec::kMatrix, {0.4, 0.4, 0.2, 0.0, 1.0});
    phase_record(right, "BCC_A2", phrec::kMatrix, {0.4, 0.4, 0.2, 0.0, 1.0});
    i64* next = &iw()[cell_ + cellrec::kFirstLink];
    for (i64 h = 1; h <= 3; ++h) {
      links_.push_back(take(linkrec::kWords));
      iw()[links_.back() + linkrec::kBoundary] = h;
      iw()[links_.back() + linkrec::kRegion] = h == 1 ? left : h == 2 ? right : 0;
      *next = links_.back();
      next = &iw()[links_.back() + 1];
    }
    lur_ = take(unkrec::kWords);
    const UnknownView velocity(iw(), lur_);
    velocity[unkrec::kKind] = unkrec::kVelocity;
    velocity[unkrec::kRightRegion] = links_[1];
    velocity[unkrec::kLeftRegion] = links_[0];
    iw()[main_ + mainrec::kInterfaces] = lur_;
    // Two potentials saved at boundary 2 of cell 1, A's then D's.
    for (i64* r : {&fixed_, &second_}) {
      *r = take(unkrec::kWords);
      const UnknownView potential(iw(), *r);
      potential[unkrec::kElement] = el(r == &fixed_ ? "A" : "D");
      potential[unkrec::kSavedCell] = 1;
      potential[unkrec::kSavedBoundary] = 2;
    }
    iw()[fixed_ + unkrec::kNext] = second_;
    iw()[main_ + mainrec::kInnerPotentials] = fixed_;
    iw()[main_ + mainrec::kUnknownKind] = 1;
    qequic_runs_lines() = true;
    ASSERT_TRUE(run_rova3_line("CREATE_NEW_EQUILIBRIUM 1002 1;!", p3(), ws2(), w)) << message();
    qequic_runs_lines() = false;
    dspini(iw(), w);
    qequic_lines().clear();
    fresh();
  }
  // Previous and current values of the records of key 1002.
  void values(const std::string& element, double before, double now) {
    for (i64 r = iw()[dws::kSavedPotentials]; r > 0; r = iw()[r + 1]) {
      if (iw()[r + 2] != 1002 || iw()[r + 3] != el(element)) continue;
      storr1(iw()[r + 4], before);
      storr1(iw()[r + 5], now);
    }
  }
  i64 lts_ = 0, cell_ = 0, lur_ = 0, fixed_ = 0, second_ = 0;
  std::vector<i64> links_;
};

TEST_F(SavedPotentials, FreshRecordsPerBoundaryAndComponent) {
  std::vector<std::pair<i64, i64>> keys;
  for (i64 r = iw()[dws::kSavedPotentials]; r > 0; r = iw()[r + 1]) {
    keys.emplace_back(iw()[r + 2], iw()[r + 3]);
    EXPECT_EQ(loadr1(iw()[r + 4]), kMissingReal);
    EXPECT_EQ(loadr1(iw()[r + 5]), kMissingReal);
  }
  std::vector<std::pair<i64, i64>> want;
  for (const i64 key : {1001, 1002, 1003}) {
    for (const char* e : {"A", "B", "C", "D"}) want.emplace_back(key, el(e));
  }
  EXPECT_EQ(keys, want);
  // A second start replaces them.
  dspini(iw(), w);
  i64 n = 0;
  for (i64 r = iw()[dws::kSavedPotentials]; r > 0; r = iw()[r + 1]) ++n;
  EXPECT_EQ(n, 12);
}

TEST_F(SavedPotentials, SwitchingToTheSmallestRelativeChange) {
  // A changed by 10 %, B by 5 %, D by 20 %, C is missing its previous
  // value: B and A are the two best.
  values("A", 0.2, 0.22);
  values("B", 0.4, 0.42);
  values("C", kMissingReal, 0.3);
  values("D", 0.5, 0.6);
  auto fixed = [&] { return std::vector<i64>{iw()[fixed_ + 7], iw()[second_ + 7]}; };
  dspswi(0, iw(), w, p3(), ws2());
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(fixed(), (std::vector<i64>{el("B"), el("A")}));
  EXPECT_DOUBLE_EQ(loadr1(iw()[fixed_ + 5]), 0.42);
  EXPECT_DOUBLE_EQ(loadr1(iw()[second_ + 5]), 0.22);
  const std::string out = fresh();
  EXPECT_NE(out.find(" SWITCHING ACTIVITIES FOR INTERFACE #2, CELL #1\n FROM: A D\n TO:  A B\n\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(qequic_lines(), (std::vector<std::string>{"SET_CONDITION ACR(A)=NONE;!",
                                                      "SET_CONDITION ACR(D)=NONE;!"}));
  EXPECT_EQ(iw()[main_ + mainrec::kSelectedCell], 1);
  EXPECT_EQ(iw()[main_ + mainrec::kSelectedInterface], 2);
  // The same set is still best: no change in mode 0.
  qequic_lines().clear();
  dspswi(0, iw(), w, p3(), ws2());
  EXPECT_EQ(fixed(), (std::vector<i64>{el("B"), el("A")}));
  EXPECT_TRUE(qequic_lines().empty());
  EXPECT_EQ(fresh().find("SWITCHING"), std::string::npos);
  // Mode 1 without a better set: the last record takes the third best, D
  // (C never counts).
  dspswi(1, iw(), w, p3(), ws2());
  EXPECT_EQ(fixed(), (std::vector<i64>{el("B"), el("D")}));
  EXPECT_DOUBLE_EQ(loadr1(iw()[second_ + 5]), 0.6);
  EXPECT_EQ(qequic_lines(), (std::vector<std::string>{"SET_CONDITION ACR(B)=NONE;!",
                                                      "SET_CONDITION ACR(A)=NONE;!"}));
  // With only one candidate left, nothing moves.
  values("B", kMissingReal, 0.42);
  values("D", 0.5, kMissingReal);
  qequic_lines().clear();
  dspswi(1, iw(), w, p3(), ws2());
  EXPECT_EQ(fixed(), (std::vector<i64>{el("B"), el("D")}));
  EXPECT_TRUE(qequic_lines().empty());
}

}  // namespace
}  // namespace vn::testing
