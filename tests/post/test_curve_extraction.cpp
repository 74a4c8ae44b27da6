// The curve extraction over an empty store, the sorted table rows and the
// amount symbols of solidification diagrams.
#include <sstream>

#include "post/post_fixture.hpp"
#include "rez/data/data.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/stepmap/stepmap.hpp"

namespace vn::testing {
namespace {

class CurveExtraction : public PostTest {
 protected:
  void SetUp() override {
    PostTest::SetUp();
    lay_out();
    lpinit(post());
    // The flag is global, so its value is kept here and put back in TearDown; 0 keeps the store in
    // memory instead of in a file.
    kept_store_file_ = istfil.in_use;
    istfil.in_use = 0;
    qsinit(2000, store());
  }
  void TearDown() override {
    istfil.in_use = kept_store_file_;
    PostTest::TearDown();
  }
  i64 kept_store_file_ = 0;
};

TEST_F(CurveExtraction, AnEmptyStoreGivesNoBlockAndKeepsTheRanges) {
  CurveExtractionState& st = curve_extraction_state();
  // The ranges are given values beforehand. An empty store has no points to widen or replace them,
  // so exactly these four numbers must arrive in the axis records.
  st.x_min = 0.25, st.x_max = 0.75, st.y_min = 300.0, st.y_max = 650.0;
  ExtractionCall call;
  lp3tva(rova3(), rez(), store(), post(), kCurvePoints, xyzcmn.x, xyzcmn.y, xyzcmn.z, call);
  ASSERT_FALSE(error_pending()) << fel2.message;
  const i64 table = post()[psth::kBlockTable];
  ASSERT_GT(table, 0);
  EXPECT_EQ(post()[table + psth::kMostBlocks], 0);
  const i64 xa = post()[psth::kXAxis], ya = post()[psth::kYAxis];
  EXPECT_EQ(loadr(xa + paw::kCalcMin, post()), 0.25);
  EXPECT_EQ(loadr(xa + paw::kCalcMax, post()), 0.75);
  EXPECT_EQ(loadr(ya + paw::kCalcMin, post()), 300.0);
  EXPECT_EQ(loadr(ya + paw::kCalcMax, post()), 650.0);

  // An EXP file of it holds the prologue alone.
  UnitCapture out(60);
  // The same call record is used again, now in write mode, so the text goes to unit 60, where the
  // capture picks it up.
  call.mode = 2;
  call.unit = 60;
  lp3tva(rova3(), rez(), store(), post(), kCurvePoints, xyzcmn.x, xyzcmn.y, xyzcmn.z, call);
  std::vector<std::string> lines;
  std::istringstream in(out.text());
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  ASSERT_EQ(lines.size(), 13U) << out.text();
  EXPECT_EQ(lines[0], "PROLOG 1");
  EXPECT_EQ(lines[1].rfind(" XSCALE ", 0), 0U);
  // The first eight characters are the keyword with a blank on either side; the two limits of the
  // second scale follow, here 300 and 650.
  std::istringstream scale(lines[2].substr(8));
  double lo = 0, hi = 0;
  scale >> lo >> hi;
  EXPECT_EQ(lo, 300.0);
  EXPECT_EQ(hi, 650.0);
  EXPECT_EQ(lines[3], " XTYPE LINEAR");
  EXPECT_EQ(lines[5].rfind(" XLENGTH ", 0), 0U);
  EXPECT_EQ(lines[7], " TITLE   ");
  EXPECT_EQ(lines[10], "DATASET 1");
  EXPECT_EQ(lines[12], "COLOR  1");
}

TEST_F(CurveExtraction, TableRowsAreSortedLargestFirstWithATabAfterEachValue) {
  // Four rows of two values, stored row by row: (1, 10), (3, 30), (2, 20), (3, 31). Two rows share
  // the key 3, to show what happens to ties.
  double m[8] = {1.0, 10.0, 3.0, 30.0, 2.0, 20.0, 3.0, 31.0};
  UnitCapture out(60);
  p3srt(60, 4, 2, m);
  std::istringstream in(out.text());
  std::vector<double> firsts;
  for (std::string l; std::getline(in, l);) {
    // Two columns give two tabs, because the last value is followed by one as well.
    ASSERT_EQ(std::count(l.begin(), l.end(), '\t'), 2) << l;
    ASSERT_EQ(l.back(), '\t') << l;
    std::istringstream row(l);
    double a = 0, b = 0;
    row >> a >> b;
    // The second value is ten times the first except in (3, 31), which is expected as the second
    // row: 10 * 3 + 1. Rows with equal keys thus keep their stored order, 30 before 31.
    EXPECT_EQ(b, 10.0 * a + (a == 3.0 && firsts.size() == 1 ? 1.0 : 0.0) ) << l;
    firsts.push_back(a);
  }
  EXPECT_EQ(firsts, (std::vector<double>{3.0, 3.0, 2.0, 1.0}));
  // Seven significant digits.
  double one[1] = {1.0 / 3.0};
  UnitCapture again(60);
  p3srt(60, 1, 1, one);
  // The exact text also fixes that no zero stands before the decimal point.
  EXPECT_EQ(again.text(), ".3333333\t\n");
}

// A symbol record of the ROVA-3 workspace: kind, name and value.
i64 add_symbol(Ws w, i64 at, i64 kind, const std::string& name, double value) {
  // The new record goes to the head of the symbol chain, its first word linking to the former
  // head.
  w[at] = w[r3h::kSymbols];
  w[r3h::kSymbols] = at;
  w[at + syw::kKind] = kind;
  // The name lies ten words into the same block, as a length word followed by the characters. A
  // record therefore reaches to at + 11, and callers must place records at least 12 words apart;
  // they use 20.
  w[at + syw::kName] = at + 10;
  w[at + 10] = 8;
  storc(8, w.at(at + 11), name);
  storr(at + syw::kValue, w, value);
  return at;
}

TEST_F(CurveExtraction, AmountSymbolsOfSolidificationDiagrams) {
  Ws w = rova3();
  const i64 nl = add_symbol(w, 100, 2, "NL", 0.5);
  const i64 bl = add_symbol(w, 120, 2, "BL", 0.5);
  const i64 other = add_symbol(w, 140, 2, "X1", 0.5);
  setb(12, w.at(r3h::kOptions));
  p3zsv(w, rez());
  // With the Scheil flag set, NL receives 1e-30 and not 0, while BL becomes 1. X1 is of the same
  // kind but keeps 0.5, so the choice goes by name.
  EXPECT_EQ(loadr(nl + syw::kValue, w), 1e-30);
  EXPECT_EQ(loadr(bl + syw::kValue, w), 1.0);
  EXPECT_EQ(loadr(other + syw::kValue, w), 0.5);

  // Without the Scheil flag, with a liquid phase in the system: the
  // symbols marked with "$" (kind 102) take the values of a liquid.
  clrb(12, w.at(r3h::kOptions));
  const i64 hidden_nl = add_symbol(w, 160, 102, "NL", 0.5);
  const i64 hidden_ns = add_symbol(w, 180, 102, "NS", 0.5);
  // NL is put back to 0.5, so that the last check of this part can show that the plain symbol,
  // kind 2, is passed over when only kind 102 is set.
  storr(nl + syw::kValue, w, 0.5);
  Ws g = rez();
  const i64 table = 200;
  g[rezh::kPhaseTable] = table;
  g[table] = 2;
  g[table + 1] = 1;
  // The table entries 300 and 400 are the addresses of the phase records, each of which begins
  // with its name in 24 characters.
  g[table + 2] = 300;
  g[table + 3] = 400;
  storc(24, g.at(300), "FCC_A1");
  storc(24, g.at(400), "LIQUID");
  g[rezh::kPhaseCount] = 2;
  p3zsv(w, g);
  EXPECT_FALSE(error_pending());
  // The values are the reverse of the Scheil case: NL is 1 and NS is 1e-30, as for a system that
  // is wholly liquid.
  EXPECT_EQ(loadr(hidden_nl + syw::kValue, w), 1.0);
  EXPECT_EQ(loadr(hidden_ns + syw::kValue, w), 1e-30);
  EXPECT_EQ(loadr(nl + syw::kValue, w), 0.5);
  // No liquid: nothing changes.
  storc(24, g.at(400), "BCT_A5");
  // The value is moved away from the 1.0 of the previous call; otherwise an unwanted second
  // assignment could not be told from no change.
  storr(hidden_nl + syw::kValue, w, 0.5);
  p3zsv(w, g);
  EXPECT_EQ(loadr(hidden_nl + syw::kValue, w), 0.5);
}

}  // namespace
}  // namespace vn::testing
