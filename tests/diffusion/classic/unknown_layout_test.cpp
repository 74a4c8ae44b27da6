// The layout of the interface unknowns on a hand-built ternary cell: three
// regions of ALPHA between links L0 (0), L1 (50 um), L2 (100 um) and the
// closing link L3, so two moving interfaces (L1, L2) of two equations each
// (A, B, C and the vacancy: NC - 2 = 2), and the saved start values the
// records are filled from.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "diffusion/classic/side_records.hpp"
#include "diffusion/classic/two_region_fixture.hpp"

namespace vn::testing {
namespace {

class UnknownLayout : public TwoRegionRecords {
 protected:
  void SetUp() override {
    TwoRegionRecords::SetUp();
    if (HasFatalFailure()) return;
    const Ws w = iw();
    w[links_[2] + linkrec::kRegion] = region(kInterface, 5);
    closing_ = take(linkrec::kWords);
    w[closing_ + linkrec::kBoundary] = 4;
    storr(closing_ + linkrec::kPosition, w, 3.0 * kInterface);
    w[links_[2] + 1] = closing_;
    w[cell_ + cellrec::kLastBoundary] = 4;
    lsv_ = take(startrec::kWords);
    w[lts_ + tsrec::kStartValues] = lsv_;
  }

  // Appends a saved velocity entry / potential entry to the record.
  void velocity_entry(double v, i64 cell, i64 boundary) {
    const i64 e = append(startrec::kInterfaces, startrec::kInterfaceWords);
    storr(e + 2, iw(), v);
    iw()[e + 3] = boundary;
    iw()[e + 4] = cell;
  }
  void potential_entry(double v, i64 element, i64 cell, i64 boundary) {
    const i64 e = append(startrec::kPotentials, startrec::kPotentialWords);
    storr(e + 2, iw(), v);
    iw()[e + 3] = boundary;
    iw()[e + 4] = element;
    iw()[e + 5] = cell;
  }
  void cell_boundary_entry(double v, i64 element) {
    const i64 e = append(startrec::kCellBoundaries, startrec::kCellBoundaryWords);
    storr(e + 2, iw(), v);
    iw()[e + 3] = element;
  }
  void activity_entry(double v, i64 element, i64 side) {
    const i64 e = append(startrec::kOuterBoundaries, startrec::kOuterBoundaryWords);
    storr(e + 2, iw(), v);
    iw()[e + 3] = element;
    iw()[e + 4] = side;
  }
  // An empty second cell after the first.
  void second_cell() {
    const i64 c2 = take(cellrec::kWords);
    iw()[c2 + cellrec::kNumber] = 2;
    iw()[cell_ + 1] = c2;
  }
  // An iterative activity condition at one end of cell 1 leaving `open`
  // values to solve for.
  void activity_end(i64 side, i64 open) {
    const i64 r = make_side_record(iw(), 1, side, kIterativeActivityCondition, b_);
    iw()[r + condrec::kCount] = open + 1;
  }
  i64 append(i64 chain, i64 words) {
    i64* link = &iw()[lsv_ + chain];
    while (*link > 0) link = &iw()[*link + 1];
    *link = take(words);
    return *link;
  }

  // Element records of the first phase of region link `link`, the given
  // element taken as dependent.
  void dependent(i64 link, i64 element) {
    const Ws w = iw();
    const i64 lap = w[w[link + linkrec::kRegion] + regrec::kFirstPhase];
    i64* next = &w[lap + phrec::kElements];
    for (const i64 e : {a_, b_, c_}) {
      *next = take(elrec::kWords);
      w[*next + elrec::kElement] = e;
      w[*next + elrec::kRole] = e == element ? 0 : 1;
      w[*next + elrec::kZeroVolume] = 1;
      next = &w[*next + 1];
    }
  }

  struct Layout {
    i64 neq = -1, nmb = -1, ncb = -1, nact = -1;
    std::vector<i64> records;
  };
  Layout lay_out() {
    Layout l;
    nmklur(lts_, l.neq, l.nmb, l.ncb, l.nact, iw(), host::rova3(), host::scratch(), rez());
    for (i64 r = iw()[main() + mainrec::kInterfaces]; r > 0; r = iw()[r + 1]) l.records.push_back(r);
    return l;
  }

  i64 closing_ = 0;
  i64 lsv_ = 0;
};

TEST_F(UnknownLayout, VelocitiesFirstThenEachInterfacesPotentials) {
  velocity_entry(2e-9, 1, 2);
  velocity_entry(-3e-9, 1, 3);
  potential_entry(-5000.0, c_, 1, 2);
  potential_entry(-6000.0, b_, 1, 3);
  const Layout l = lay_out();
  ASSERT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(l.neq, 4);
  EXPECT_EQ(l.nmb, 2);
  EXPECT_EQ(l.ncb, 0);
  EXPECT_EQ(l.nact, 0);
  EXPECT_EQ(idneq(lts_, iw(), host::rova3(), rez()), 4);
  ASSERT_EQ(l.records.size(), 4u);
  const Ws w = iw();
  const i64 v1 = l.records[0], v2 = l.records[1], p1 = l.records[2], p2 = l.records[3];
  EXPECT_EQ(w[main() + mainrec::kInnerPotentials], p1);
  for (const i64 k : {mainrec::kRightPotentials, mainrec::kType7Potentials, mainrec::kTemperatureUnknown}) {
    EXPECT_EQ(w[main() + k], 0) << k;
  }
  // The velocity unknowns: X indices 1 and 2, the saved values and the
  // regions on both sides.
  struct Velocity {
    i64 r;
    i64 index;
    double value;
    i64 right, left, boundary;
  };
  for (const Velocity& v : {Velocity{v1, 1, 2e-9, links_[1], links_[0], 2},
                            Velocity{v2, 2, -3e-9, links_[2], links_[1], 3}}) {
    EXPECT_EQ(w[v.r + unkrec::kKind], unkrec::kVelocity);
    EXPECT_EQ(w[v.r + unkrec::kVelocityIndex], v.index);
    EXPECT_DOUBLE_EQ(loadr(v.r + unkrec::kScale, w), v.value);
    EXPECT_EQ(w[v.r + unkrec::kRightRegion], v.right);
    EXPECT_EQ(w[v.r + unkrec::kLeftRegion], v.left);
    EXPECT_EQ(w[v.r + unkrec::kSavedCell], 1);
    EXPECT_EQ(w[v.r + unkrec::kSavedBoundary], v.boundary);
  }
  // The potential unknowns: X indices 3 and 4, values and varying elements
  // from the saved entries in chain order.
  struct Potential {
    i64 r;
    i64 index;
    double value;
    i64 element, boundary;
  };
  for (const Potential& p : {Potential{p1, 3, -5000.0, c_, 2}, Potential{p2, 4, -6000.0, b_, 3}}) {
    EXPECT_EQ(w[p.r + unkrec::kKind], unkrec::kPotential);
    EXPECT_EQ(w[p.r + unkrec::kIndex], p.index);
    EXPECT_DOUBLE_EQ(loadr(p.r + unkrec::kValue, w), p.value);
    EXPECT_EQ(w[p.r + unkrec::kElement], p.element);
    EXPECT_EQ(w[p.r + unkrec::kSavedBoundary], p.boundary);
  }
  // The equations: two per interface in turn, B then C (A, the first
  // element, is dependent when the phases name none).
  const i64 expected[4][4] = {{b_, v1, 1, 2}, {c_, v1, 1, 2}, {b_, v2, 1, 3}, {c_, v2, 1, 3}};
  for (std::size_t k = 0; k < 4; ++k) {
    const i64 r = l.records[k];
    EXPECT_EQ(w[r + unkrec::kComponent], expected[k][0]) << k;
    EXPECT_EQ(w[r + unkrec::kVelocityRecord], expected[k][1]) << k;
    EXPECT_EQ(w[r + unkrec::kCell], expected[k][2]) << k;
    EXPECT_EQ(w[r + unkrec::kBoundary], expected[k][3]) << k;
  }
}

// The dependent element of the region right of an interface (else of the
// one left of it) has no balance of its own: it goes last.
TEST_F(UnknownLayout, DependentElementLast) {
  dependent(links_[1], b_);  // right of the first interface
  dependent(links_[1], b_);
  dependent(links_[0], c_);  // left of the first interface: not asked
  const Layout l = lay_out();
  ASSERT_EQ(fel1.code, 0) << message();
  ASSERT_EQ(l.records.size(), 4u);
  const Ws w = iw();
  EXPECT_EQ(w[l.records[0] + unkrec::kComponent], a_);
  EXPECT_EQ(w[l.records[1] + unkrec::kComponent], c_);
  // The second interface: the right region names none, the left one B.
  EXPECT_EQ(w[l.records[2] + unkrec::kComponent], a_);
  EXPECT_EQ(w[l.records[3] + unkrec::kComponent], c_);
}

// Without entries the velocities start at the automatic value 1 and the
// potentials at the missing marker; the entries' interface words are the
// boundary's own.
TEST_F(UnknownLayout, RecordsWithoutSavedEntries) {
  const Layout l = lay_out();
  ASSERT_EQ(fel1.code, 0) << message();
  ASSERT_EQ(l.records.size(), 4u);
  const Ws w = iw();
  EXPECT_DOUBLE_EQ(loadr(l.records[1] + unkrec::kScale, w), 1.0);
  EXPECT_EQ(w[l.records[1] + unkrec::kSavedBoundary], 3);
  EXPECT_DOUBLE_EQ(loadr(l.records[3] + unkrec::kValue, w), allbl3[3]);
  EXPECT_EQ(w[l.records[3] + unkrec::kSavedBoundary], 3);
  EXPECT_EQ(w[l.records[3] + unkrec::kSavedCell], 1);
}

// With the temperature as an unknown its record ends the chain: kind 5,
// the last X index, the run's current temperature as its value; the
// interface block is laid out as without it.
TEST_F(UnknownLayout, TemperatureRecordLast) {
  iw()[main() + mainrec::kTemperatureSource] = 1;
  storr(main() + mainrec::kInitialTemperature, iw(), 1234.5);
  const Layout l = lay_out();
  ASSERT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(l.neq, 5);
  EXPECT_EQ(l.nmb, 2);
  EXPECT_EQ(idneq(lts_, iw(), host::rova3(), rez()), 5);
  ASSERT_EQ(l.records.size(), 5u);
  const Ws w = iw();
  const i64 t = l.records[4];
  EXPECT_EQ(w[main() + mainrec::kTemperatureUnknown], t);
  EXPECT_EQ(w[main() + mainrec::kInnerPotentials], l.records[2]);
  EXPECT_EQ(w[main() + mainrec::kRightPotentials], 0);
  EXPECT_EQ(w[main() + mainrec::kType7Potentials], 0);
  EXPECT_EQ(w[t + unkrec::kKind], unkrec::kTemperature);
  EXPECT_EQ(w[t + unkrec::kIndex], 5);
  EXPECT_DOUBLE_EQ(loadr(t + unkrec::kValue, w), 1234.5);
  EXPECT_EQ(w[t + unkrec::kVelocityRecord], 0);
  EXPECT_EQ(w[l.records[3] + unkrec::kIndex], 4);
  EXPECT_EQ(w[l.records[3] + unkrec::kKind], unkrec::kPotential);

  // Without moving interfaces the temperature is the only unknown, and
  // needs no saved start values.
  iw()[links_[0] + 1] = closing_;
  iw()[cell_ + cellrec::kLastBoundary] = 2;
  iw()[lts_ + tsrec::kStartValues] = 0;
  const Layout alone = lay_out();
  ASSERT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(alone.neq, 1);
  EXPECT_EQ(alone.nmb, 0);
  ASSERT_EQ(alone.records.size(), 1u);
  EXPECT_EQ(iw()[main() + mainrec::kTemperatureUnknown], alone.records[0]);
  EXPECT_EQ(iw()[alone.records[0] + unkrec::kIndex], 1);
  EXPECT_EQ(iw()[main() + mainrec::kInnerPotentials], 0);
}

// After the interface block come the cell-boundary block (two cells), the
// boundary-activity block (two open values at the lower end, one at the
// upper end) and the temperature, X indices running on; values and
// elements from the saved entries in order, the missing marker without.
TEST_F(UnknownLayout, CellBoundaryActivityAndTemperatureBlocksInOrder) {
  second_cell();
  activity_end(0, 2);
  activity_end(1, 1);
  iw()[main() + mainrec::kTemperatureSource] = 1;
  storr(main() + mainrec::kInitialTemperature, iw(), 900.0);
  cell_boundary_entry(-7000.0, c_);
  cell_boundary_entry(-8000.0, b_);
  activity_entry(-100.0, b_, -1);
  activity_entry(-200.0, c_, -1);
  const Layout l = lay_out();
  ASSERT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(l.nmb, 2);
  EXPECT_EQ(l.ncb, 2);
  EXPECT_EQ(l.nact, 3);
  EXPECT_EQ(l.neq, 10);
  EXPECT_EQ(idneq(lts_, iw(), host::rova3(), rez()), l.neq);
  ASSERT_EQ(l.records.size(), 10u);
  const Ws w = iw();
  EXPECT_EQ(w[main() + mainrec::kInnerPotentials], l.records[2]);
  EXPECT_EQ(w[main() + mainrec::kRightPotentials], l.records[4]);
  EXPECT_EQ(w[main() + mainrec::kType7Potentials], l.records[6]);
  EXPECT_EQ(w[main() + mainrec::kTemperatureUnknown], l.records[9]);
  struct Unknown {
    i64 kind;
    double value;
    i64 element, cell, ordinal;
  };
  const double missing = allbl3[3];
  const Unknown expected[] = {
      {unkrec::kCellBoundary, -7000.0, c_, 0, 0},
      {unkrec::kCellBoundary, -8000.0, b_, 0, 0},
      {unkrec::kBoundaryActivity, -100.0, b_, 1, 1},
      {unkrec::kBoundaryActivity, -200.0, c_, 1, 1},
      {unkrec::kBoundaryActivity, missing, 0, 1, 4},
      {unkrec::kTemperature, 900.0, 0, 0, 0},
  };
  for (std::size_t k = 0; k < 6; ++k) {
    SCOPED_TRACE(k);
    const i64 r = l.records[k + 4];
    const Unknown& u = expected[k];
    EXPECT_EQ(w[r + unkrec::kKind], u.kind);
    EXPECT_EQ(w[r + unkrec::kIndex], static_cast<i64>(k) + 5);
    EXPECT_DOUBLE_EQ(loadr(r + unkrec::kValue, w), u.value);
    EXPECT_EQ(w[r + unkrec::kElement], u.element);
    EXPECT_EQ(w[r + unkrec::kCell], u.cell);
    EXPECT_EQ(w[r + unkrec::kBoundary], u.ordinal);
    EXPECT_EQ(w[r + unkrec::kVelocityRecord], 0);
  }
  // The interface block is as without the other blocks.
  EXPECT_EQ(w[l.records[3] + unkrec::kKind], unkrec::kPotential);
  EXPECT_EQ(w[l.records[3] + unkrec::kIndex], 4);
}

// A second layout releases the first chain: the free space is what it was
// after the first.
TEST_F(UnknownLayout, LayingOutAgainReleasesTheOldChain) {
  lay_out();
  ASSERT_EQ(fel1.code, 0) << message();
  const i64 free_after_first = iwfree(iw());
  lay_out();
  ASSERT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(iwfree(iw()), free_after_first);
}

// Failures: the message, its code, and what the chain holds afterwards.
TEST_F(UnknownLayout, Refusals) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    i64 code;
    const char* message;
  };
  const Case cases[] = {
      {"no saved start values", [this] { iw()[lts_ + tsrec::kStartValues] = 0; }, 1245,
       " LSV = 0"},
      {"a velocity entry too many",
       [this] {
         for (i64 b : {2, 3, 3}) velocity_entry(1e-9, 1, b);
       },
       1234, " (LIV) LUR = 0 "},
      {"a potential entry too many",
       [this] {
         for (i64 b : {2, 3, 3}) potential_entry(-1000.0, c_, 1, b);
       },
       1234, " (LCS) LUR = 0 "},
      {"a cell-boundary entry too many",
       [this] {
         second_cell();
         for (i64 e : {b_, c_, b_}) cell_boundary_entry(-1000.0, e);
       },
       1234, " (LJC) LUR = 0 "},
      {"an activity entry too many",
       [this] {
         activity_end(0, 1);
         for (i64 e : {b_, c_}) activity_entry(-1000.0, e, -1);
       },
       1234, " (LAC) LUR = 0 "},
      {"cell-boundary unknowns without saved start values",
       [this] {
         second_cell();
         iw()[lts_ + tsrec::kStartValues] = 0;
       },
       1245, " LSV = 0"},
      {"a gas interface at the upper end",
       [this] { make_side_record(iw(), 1, 1, 9, b_); }, 1234,
       "GAS INTERFACE UNKNOWNS CANNOT BE LAID OUT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reserr();
    const i64 lsv = iw()[lts_ + tsrec::kStartValues];
    c.arrange();
    lay_out();
    EXPECT_EQ(fel1.code, c.code);
    // The message as written, leading and trailing blanks included.
    EXPECT_EQ(fel2.message.substr(0, std::string(c.message).size() + 1), std::string(c.message) + " ");
    EXPECT_EQ(fel2.name, "NMKLUR");
    // Reset what the case changed.
    reserr();
    iw()[lts_ + tsrec::kStartValues] = lsv;
    if (lsv > 0) {
      iw()[lsv + startrec::kInterfaces] = 0;
      iw()[lsv + startrec::kPotentials] = 0;
      iw()[lsv + startrec::kCellBoundaries] = 0;
      iw()[lsv + startrec::kOuterBoundaries] = 0;
    }
    iw()[main() + mainrec::kTemperatureSource] = 0;
    iw()[cell_ + 1] = 0;
    const i64 entry = idglbc(1, iw());
    if (entry > 0) iw()[entry + glist::kLower] = iw()[entry + glist::kUpper] = 0;
  }
}

// A cell of one region has no moving interface.
TEST_F(UnknownLayout, NoRecordsWithoutInterfaces) {
  iw()[links_[0] + 1] = closing_;
  iw()[cell_ + cellrec::kLastBoundary] = 2;
  const Layout l = lay_out();
  EXPECT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(l.neq, 0);
  EXPECT_TRUE(l.records.empty());
  EXPECT_EQ(iw()[main() + mainrec::kInnerPotentials], 0);
}

}  // namespace
}  // namespace vn::testing
