// The layout of the interface unknowns on a hand-built ternary cell: three
// regions of ALPHA between links L0 (0), L1 (50 um), L2 (100 um) and the
// closing link L3, so two moving interfaces (L1, L2) of two equations each
// (A, B, C and the vacancy: NC - 2 = 2), and the saved start values the
// records are filled from.
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <string>
#include <vector>

#include "diffusion/classic/side_records.hpp"
#include "diffusion/classic/two_region_fixture.hpp"
#include "numerics/solver_test_support.hpp"
#include "support/units.hpp"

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
    w[links_[2] + linkrec::kNext] = closing_;
    w[cell_ + cellrec::kLastBoundary] = 4;
    lsv_ = take(startrec::kWords);
    w[lts_ + tsrec::kStartValues] = lsv_;
  }

  // Appends a saved velocity entry / potential entry to the record.
  void velocity_entry(double v, i64 cell, i64 boundary) {
    add_interface_start(iw(), lsv_, v, cell, boundary);
  }
  void potential_entry(double v, i64 element, i64 cell, i64 boundary) {
    add_potential_start(iw(), lsv_, v, element, cell, boundary);
  }
  void cell_boundary_entry(double v, i64 element) {
    add_cell_boundary_start(iw(), lsv_, v, element);
  }
  void activity_entry(double v, i64 element, i64 side) {
    add_outer_boundary_start(iw(), lsv_, v, element, side);
  }
  // An empty second cell after the first.
  void second_cell() {
    const i64 c2 = take(cellrec::kWords);
    iw()[c2 + cellrec::kNumber] = 2;
    iw()[cell_ + cellrec::kNext] = c2;
  }
  // An iterative activity condition at one end of cell 1 leaving `open`
  // values to solve for.
  void activity_end(i64 side, i64 open) {
    const i64 r = make_side_record(iw(), 1, side, kIterativeActivityCondition, b_);
    iw()[r + condrec::kCount] = open + 1;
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

  // Element records of the matrix phase of region link `link` with the
  // flags of A, B and C.
  void roles(i64 link, i64 ra, i64 rb, i64 rc) {
    const Ws w = iw();
    const i64 lap = w[w[link + linkrec::kRegion] + regrec::kFirstPhase];
    w[lap + phrec::kElements] = 0;
    i64* next = &w[lap + phrec::kElements];
    for (const auto& [e, role] : {std::pair{a_, ra}, std::pair{b_, rb}, std::pair{c_, rc}}) {
      *next = take(elrec::kWords);
      w[*next + elrec::kElement] = e;
      w[*next + elrec::kRole] = role;
      next = &w[*next + 1];
    }
  }
  // A matching start value for every velocity and potential of the two
  // interfaces.
  void interface_entries() {
    velocity_entry(2e-9, 1, 2);
    velocity_entry(-3e-9, 1, 3);
    potential_entry(-5000.0, c_, 1, 2);
    potential_entry(-6000.0, b_, 1, 3);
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
  for (const i64 link : {links_[0], links_[1], links_[2]}) dependent(link, a_);
  interface_entries();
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
  // The equations: two per interface in turn, B then C (A dependent).
  const i64 expected[4][4] = {{b_, v1, 1, 2}, {c_, v1, 1, 2}, {b_, v2, 1, 3}, {c_, v2, 1, 3}};
  for (std::size_t k = 0; k < 4; ++k) {
    const i64 r = l.records[k];
    EXPECT_EQ(w[r + unkrec::kComponent], expected[k][0]) << k;
    EXPECT_EQ(w[r + unkrec::kVelocityRecord], expected[k][1]) << k;
    EXPECT_EQ(w[r + unkrec::kCell], expected[k][2]) << k;
    EXPECT_EQ(w[r + unkrec::kBoundary], expected[k][3]) << k;
  }
}

// The balances of an interface: elements independent in both matrix
// phases before those independent in one, ties in component order, the
// dependent element of the right phase last.
TEST_F(UnknownLayout, BalanceElementOrder) {
  struct Case {
    i64 left[3], right[3];
    std::vector<i64> order;
  };
  for (const Case& c : {Case{{0, 1, 1}, {1, 1, 0}, {b_, a_, c_}}, Case{{1, 1, 0}, {0, 1, 1}, {b_, c_, a_}},
                        Case{{1, 0, 1}, {1, 0, 1}, {a_, c_, b_}}}) {
    roles(links_[0], c.left[0], c.left[1], c.left[2]);
    roles(links_[1], c.right[0], c.right[1], c.right[2]);
    std::vector<i64> elements;
    dgetqc(links_[0], links_[1], elements, iw(), rez());
    ASSERT_EQ(fel1.code, 0) << message();
    EXPECT_EQ(elements, c.order);
  }
}

TEST_F(UnknownLayout, BalanceElementRefusals) {
  struct Case {
    i64 left, right;
    const char* message;
  };
  iw()[iw()[iw()[links_[2] + linkrec::kRegion] + regrec::kFirstPhase] + phrec::kType] = phrec::kLamellar;
  for (const Case& c : {Case{0, links_[1], "LPIR/LIR = 0 "}, Case{links_[1], 0, "LPIR/LIR = 0 "},
                        Case{links_[2], closing_, "LPRG/LRG = 0 "}, Case{links_[1], links_[2], "NO MATRIX PHASE "}}) {
    std::vector<i64> elements = {7};
    dgetqc(c.left, c.right, elements, iw(), rez());
    EXPECT_EQ(fel1.code, 1234) << c.message;
    EXPECT_EQ(fel2.name, "DGETQC");
    EXPECT_EQ(fel2.message.substr(0, std::string(c.message).size()), c.message);
    EXPECT_TRUE(elements.empty());
    reserr();
  }
}

// Debug level 1 writes the six counts.
TEST_F(UnknownLayout, DebugLevelWritesTheCounts) {
  interface_entries();
  constexpr i64 kUnit = 88;
  const i64 output = output_unit();
  const i64 level = vokdbg.level;
  std::string text;
  {
    testing_support::CapturedUnit unit(kUnit);
    set_output_unit(kUnit);
    vokdbg.level = 1;
    lay_out();
    text = unit.text();
  }
  vokdbg.level = level;
  set_output_unit(output);
  ASSERT_EQ(fel1.code, 0) << message();
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end == std::string::npos ? text.size() : end + 1;
  }
  const std::vector<std::pair<std::string, i64>> expected = {
      {" number of moving boundaries       :", 2}, {" number of equations/interface     :", 2},
      {" number of cell boundary equations :", 0}, {" number of activity  equations     :", 0},
      {" number of gas interface equations :", 0}, {" number of equations               :", 4}};
  ASSERT_EQ(lines.size(), expected.size()) << text;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const std::string& label = expected[k].first;
    ASSERT_NE(lines[k].find(label), std::string::npos) << lines[k];
    EXPECT_EQ(std::stoll(lines[k].substr(lines[k].find(label) + label.size())), expected[k].second) << lines[k];
  }
}

// A gas interface at the upper end of the cell is one more moving
// boundary; its equations are those of the condition's flagged entries.
TEST_F(UnknownLayout, GasInterfaceAddsAMovingBoundary) {
  const i64 r = make_side_record(iw(), 1, 1, kGasInterfaceCondition, b_);
  iw()[r + condrec::kCount] = 3;
  const i64 codes = take(4), flags = take(4);
  iw()[r + condrec::kElements] = codes;
  iw()[r + condrec::kFunctions] = flags;
  const i64 code[] = {b_, a_, c_}, flag[] = {1, 0, 1};
  for (i64 k = 1; k <= 3; ++k) {
    iw()[codes + k] = code[k - 1];
    iw()[flags + k] = flag[k - 1];
  }
  const Layout l = lay_out();
  ASSERT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(l.nmb, 3);
  EXPECT_EQ(l.neq, 6);
  ASSERT_EQ(l.records.size(), 6u);
  const Ws w = iw();
  const i64 velocity = l.records[2];
  EXPECT_EQ(w[velocity + unkrec::kKind], unkrec::kVelocity);
  EXPECT_EQ(w[velocity + unkrec::kVelocityIndex], 3);
  EXPECT_EQ(w[velocity + unkrec::kRightRegion], closing_);
  EXPECT_EQ(w[velocity + unkrec::kLeftRegion], links_[2]);
  for (const std::size_t k : {4u, 5u}) {
    EXPECT_EQ(w[l.records[k] + unkrec::kComponent], k == 4 ? b_ : c_);
    EXPECT_EQ(w[l.records[k] + unkrec::kVelocityRecord], velocity);
    EXPECT_EQ(w[l.records[k] + unkrec::kCell], 1);
    EXPECT_EQ(w[l.records[k] + unkrec::kBoundary], 4);
  }
}

// With the temperature as an unknown its record ends the chain: kind 5,
// the last X index, the run's current temperature as its value; the
// interface block is laid out as without it.
TEST_F(UnknownLayout, TemperatureRecordLast) {
  interface_entries();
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

  // Without moving interfaces the temperature is the only unknown.
  iw()[links_[0] + 1] = closing_;
  iw()[cell_ + cellrec::kLastBoundary] = 2;
  iw()[lsv_ + startrec::kInterfaces] = iw()[lsv_ + startrec::kPotentials] = 0;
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
// upper end, each naming its cell and end) and the temperature, X indices
// running on; values and elements from the saved entries in order.
TEST_F(UnknownLayout, CellBoundaryActivityAndTemperatureBlocksInOrder) {
  interface_entries();
  second_cell();
  activity_end(0, 2);
  activity_end(1, 1);
  iw()[main() + mainrec::kTemperatureSource] = 1;
  storr(main() + mainrec::kInitialTemperature, iw(), 900.0);
  cell_boundary_entry(-7000.0, c_);
  cell_boundary_entry(-8000.0, b_);
  activity_entry(-100.0, b_, -1);
  activity_entry(-200.0, c_, -1);
  activity_entry(-300.0, b_, -1);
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
  const Unknown expected[] = {
      {unkrec::kCellBoundary, -7000.0, c_, 0, 0},
      {unkrec::kCellBoundary, -8000.0, b_, 0, 0},
      {unkrec::kBoundaryActivity, -100.0, b_, 1, 1},
      {unkrec::kBoundaryActivity, -200.0, c_, 1, 1},
      {unkrec::kBoundaryActivity, -300.0, b_, 1, 4},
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
  // No cell-boundary equations when main-record word 76 is set.
  iw()[main() + mainrec::kCoarsening] = 1;
  EXPECT_EQ(lay_out().ncb, 0);
  iw()[main() + mainrec::kCoarsening] = 0;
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
    iw()[cell_ + cellrec::kNext] = 0;
    const i64 entry = idglbc(1, iw());
    if (entry > 0) iw()[entry + glist::kLower] = iw()[entry + glist::kUpper] = 0;
  }
}

// A cell of one region has no moving interface: its equations are the
// activity equations, and the temperature.
TEST_F(UnknownLayout, NoRecordsWithoutInterfaces) {
  iw()[links_[0] + 1] = closing_;
  iw()[cell_ + cellrec::kLastBoundary] = 2;
  const Layout l = lay_out();
  EXPECT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(l.neq, 0);
  EXPECT_TRUE(l.records.empty());
  EXPECT_EQ(iw()[main() + mainrec::kInnerPotentials], 0);
  activity_end(0, 2);
  for (const i64 temperature : {0, 1}) {
    iw()[main() + mainrec::kTemperatureSource] = temperature;
    const Layout a = lay_out();
    EXPECT_EQ(fel1.code, 0) << message();
    EXPECT_EQ(a.nmb, 0);
    EXPECT_EQ(a.nact, 2);
    EXPECT_EQ(a.neq, 2 + temperature);
  }
}

// With paraequilibrium each boundary has the paraequilibrium count of
// equations (1 without zero-volume components), and both boundaries get
// their records.
TEST_F(UnknownLayout, ParaequilibriumBlocksOfEveryBoundary) {
  const i64 kept = iw()[dws::kParaequilibrium];
  iw()[dws::kParaequilibrium] = 1;
  velocity_entry(2e-9, 1, 2);
  velocity_entry(-3e-9, 1, 3);
  const Layout l = lay_out();
  iw()[dws::kParaequilibrium] = kept;
  ASSERT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(l.nmb, 2);
  EXPECT_EQ(l.neq, 2);
  ASSERT_EQ(l.records.size(), 2u);
  EXPECT_EQ(iw()[l.records[1] + unkrec::kVelocityRecord], l.records[1]);
  EXPECT_EQ(iw()[main() + mainrec::kInnerPotentials], 0);
}

}  // namespace
}  // namespace vn::testing
