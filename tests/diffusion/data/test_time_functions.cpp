// Piecewise functions of time and temperature: the choice of range, the
// variables each kind sees, and the temperature, pressure and heat-flux
// readers with their defaults.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/unit_capture.hpp"
#include "diffusion/diffusion.hpp"
#include "diffusion/record_builders.hpp"

namespace vn::testing {
namespace {

// Builds chains of range records and evaluates them with drtmpt, drtmll and the readers dctemp,
// dcpres and dcdq. The first fixture writes the records itself and compiles their expressions with
// putfun; the second lets the prompt entries parse a text line and then walks the chain they
// stored. A range record holds its kind, two limits and a compiled tree, and the kind decides
// which variables the tree sees and in what order. Each chain hangs on a link word, either a spare
// header word or the first-range word of a global function record.
constexpr i64 kOut = 3461;

class TimeFunctions : public ::testing::Test {
 protected:
  static constexpr i64 kWords = 20'000;
  // Both units point to the captured one, so messages can be searched with out() whichever unit
  // they were written on.
  void SetUp() override {
    saved_ = sgteio;
    set_output_unit(kOut);
    set_error_unit(kOut);
    capture_ = std::make_unique<UnitCapture>(kOut);
    reserr();
    words_.assign(kWords + 1, 0);
    iw = Ws(words_.data());
    winit(kWords, dws::kHeaderWords, iw);
  }
  void TearDown() override {
    capture_.reset();
    sgteio = saved_;
    reserr();
  }
  // Takes n words from the workspace and returns their address. An address of 0 would read as the
  // end of a chain, so a take that fails is flagged here.
  i64 take(i64 n) {
    i64 l = 0;
    dtake(l, n, iw);
    EXPECT_GT(l, 0);
    return l;
  }
  // Appends a range to the chain whose first link is word `link`; the
  // expression is compiled with the kind's variable names.
  void range(i64 link, i64 kind, double low, double high, std::string_view text) {
    while (iw[link] > 0) link = iw[link] + 1;
    // The loop above has stopped at the first empty link word, so new ranges go to the end and the
    // chain keeps the order of entry. That order decides which of two overlapping ranges is used.
    const i64 r = take(rangerec::kWords);
    iw[link] = r;
    iw[r + rangerec::kKind] = kind;
    storr(r + rangerec::kLow, iw, low);
    storr(r + rangerec::kHigh, iw, high);
    std::vector<std::string> names;
    // The order of the names fixes the order of the values at evaluation: for kind 5, TIME is the
    // first value and X the second.
    if (kind == 2) names = {"TIME"};
    else if (kind == 5) names = {"TIME", "X"};
    else if (kind == 4) names = {"H0", "TIME"};
    else names = {"T", "P", "TIME"};
    std::vector<i64> addresses(names.size(), 0);
    // Reading starts at position 1, the first character of the text; the prompt entries below
    // start from 0 instead.
    i64 pos = 1, used = 0;
    putfun(text, pos, static_cast<i64>(names.size()), names, addresses, iw[r + rangerec::kTree],
           used, iw);
    ASSERT_FALSE(error_pending()) << text;
  }
  // A global function record named `name`; returns its first-range link.
  i64 function(std::string_view name) {
    // Returns the address of the link word and not of the record, ready to be passed to range().
    const i64 f = add_function(iw, name);
    return f + funcrec::kFirstRange;
  }
  std::string out() { return capture_->text(); }

  std::vector<i64> words_;
  Ws iw;
  decltype(sgteio) saved_{};
  std::unique_ptr<UnitCapture> capture_;
};

TEST_F(TimeFunctions, RangeIsChosenByItsKindsVariableAndEarlierRangeWinsOnABoundary) {
  const i64 link = 20;  // a free header word stands for the owner's link
  range(link, 1, 0.0, 10.0, "100+TIME;");
  range(link, 1, 10.0, 20.0, "1000+T+P;");
  range(link, 0, 500.0, 600.0, "-T;");
  struct Case {
    double t, time, value;
  };
  // At time 10 the first two ranges both hold, and the first gives 100 + 10 = 110 where the second
  // would give 1000 + 1 + 2 = 1003. Time 20 shows that the upper limit belongs to the range. At
  // time 30 neither fits, and the kind-0 range is chosen by T = 550.
  const Case cases[] = {{1.0, 0.0, 100.0},  {1.0, 10.0, 110.0}, {1.0, 15.0, 1003.0},
                        {1.0, 20.0, 1003.0}, {550.0, 30.0, -550.0}};
  for (const Case& c : cases) {
    // A fresh copy for each call, so that link itself stays usable whatever drtmpt does to its
    // argument.
    i64 lpos = link;
    double value = 0.0;
    const std::vector<double> vars{c.t, 2.0, c.time};
    drtmpt(lpos, vars, value, iw);
    EXPECT_FALSE(error_pending());
    EXPECT_EQ(value, c.value) << c.time;
  }
  // Kinds 2 and 5 see TIME first (then X).
  const i64 link2 = 21;
  range(link2, 2, 0.0, 5.0, "3*TIME;");
  range(link2, 5, 5.0, rangerec::kNoLimit, "TIME+10*X;");
  double value = 0.0;
  i64 lpos = link2;
  // The caller's vector is T, P, TIME and then X, whatever the kind. Time is the third entry here,
  // so the value is 3 * 2 = 6.
  drtmpt(lpos, std::vector<double>{900.0, 1e5, 2.0}, value, iw);
  EXPECT_EQ(value, 6.0);
  lpos = link2;
  // Time 7 is past the first range; the second gives 7 + 10 * 0.5 = 12.
  drtmpt(lpos, std::vector<double>{900.0, 1e5, 7.0, 0.5}, value, iw);
  EXPECT_EQ(value, 12.0);
  // A kind-4 range is not evaluated: the value stays.
  const i64 link4 = 22;
  range(link4, 4, 0.0, 100.0, "H0+TIME;");
  value = -3.0;
  lpos = link4;
  drtmpt(lpos, std::vector<double>{1.0, 1.0, 1.0}, value, iw);
  EXPECT_EQ(value, -3.0);
  EXPECT_FALSE(error_pending());
}

TEST_F(TimeFunctions, NoRangeForTheVariableIsAnErrorNotAnExit) {
  const i64 link = 20;
  range(link, 1, 0.0, 10.0, "1;");
  i64 lpos = link;
  // A value the function could not give, to show that a failed search leaves the caller's number
  // alone.
  double value = 42.0;
  drtmpt(lpos, std::vector<double>{300.0, 1e5, 11.0}, value, iw);
  EXPECT_EQ(fel1.code, 1234);
  EXPECT_EQ(std::string(trim_blanks(fel2.name)), "DRTMPT");
  EXPECT_EQ(std::string(trim_blanks(fel2.message)), "NO TIME RECORD");
  EXPECT_EQ(value, 42.0);
  const std::string text = out();
  EXPECT_NE(text.find(" ERROR IN DRTMPT, NO FUNCTION RECORD"), std::string::npos) << text;
  EXPECT_NE(text.find(" FOR TIME = "), std::string::npos) << text;

  // drtmll chooses by the selected variable and hands on the whole vector.
  reserr();
  const i64 link2 = 21;
  range(link2, 0, 0.0, 0.5, "T+P;");
  range(link2, 0, 0.5, 1.0, "T*P;");
  lpos = link2;
  // The 2 selects the second variable, counted from one. Its value 0.75 falls in the second range,
  // giving 3 * 0.75 = 2.25; choosing by T = 3 would have found no range.
  drtmll(lpos, std::vector<double>{3.0, 0.75, 0.0}, value, 2, iw);
  EXPECT_FALSE(error_pending());
  EXPECT_EQ(value, 2.25);
  lpos = link2;
  drtmll(lpos, std::vector<double>{3.0, 1.5, 0.0}, value, 2, iw);
  EXPECT_EQ(fel1.code, 1234);
  EXPECT_EQ(std::string(trim_blanks(fel2.name)), "DRTMLL");
  EXPECT_NE(out().find(" ERROR IN DRTMLL, NO FUNCTION RECORD"), std::string::npos);
}

TEST_F(TimeFunctions, ReadersGiveTheFunctionOrTheirDefault) {
  i64 ierr = -1;
  // No functions exist yet, so each reader returns its default and sets ierr to 9.
  EXPECT_EQ(dctemp(5.0, 0.0, ierr, iw), 273.15);
  EXPECT_EQ(ierr, 9);
  EXPECT_EQ(dcpres(5.0, ierr, iw), 100000.0);
  EXPECT_EQ(ierr, 9);
  EXPECT_EQ(dcdq(5.0, 2.0, ierr, iw), 0.0);
  EXPECT_EQ(ierr, 9);

  // Only the first character of the name counts: "TX" answers for "T".
  range(function("TX"), 1, 0.0, 100.0, "1000+TIME;");
  range(function("P"), 2, 0.0, rangerec::kNoLimit, "1E5+TIME;");
  range(function("Q"), 1, 0.0, 100.0, "T-P;");
  // The T range gives 1000 + 5 at time 5.
  EXPECT_EQ(dctemp(5.0, 0.0, ierr, iw), 1005.0);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(dcpres(5.0, ierr, iw), 100005.0);
  EXPECT_EQ(ierr, 0);
  // Q sees the temperature and pressure at the time: 2 * (1005 - 100005).
  EXPECT_EQ(dcdq(5.0, 2.0, ierr, iw), -198000.0);
  EXPECT_EQ(ierr, 0);

  // No range at the time: reported once, left set, default returned.
  EXPECT_EQ(dctemp(500.0, 0.0, ierr, iw), 273.15);
  // ierr stays 0 because the function exists; the missing range shows up in the error state alone.
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(fel1.code, 1234);
  const std::string text = out();
  const auto first = text.find("NO TIME RECORD");
  ASSERT_NE(first, std::string::npos) << text;
  EXPECT_EQ(text.find("NO TIME RECORD", first + 1), std::string::npos) << text;
  // The next call starts clean.
  EXPECT_EQ(dcpres(5.0, ierr, iw), 100005.0);
  EXPECT_FALSE(error_pending());
}

TEST_F(TimeFunctions, TemperatureFromTimeStepRecords) {
  // Gives 1000 at the times used here, so a result of 950 can come from nowhere but the time step
  // record.
  range(function("T"), 1, 0.0, 100.0, "1000;");
  const i64 main = take(mainrec::kWords);
  iw[dws::kMainRecord] = main;
  // With this source set, dctemp reads the current time step's temperature instead of the T
  // function.
  iw[main + mainrec::kTemperatureSource] = 1;
  const i64 step = take(tsrec::kWords);
  iw[main + mainrec::kCurrentTimeStep] = step;
  storr(step + tsrec::kTemperature, iw, 950.0);
  i64 ierr = -1;
  EXPECT_EQ(dctemp(1.0, 0.0, ierr, iw), 950.0);
  EXPECT_EQ(ierr, 0);
  // A zero temperature takes the next step's, and without one 1e-14.
  storr(step + tsrec::kTemperature, iw, 0.0);
  EXPECT_EQ(dctemp(1.0, 0.0, ierr, iw), 1e-14);
  const i64 next = take(tsrec::kWords);
  iw[step + tsrec::kNext] = next;
  storr(next + tsrec::kTemperature, iw, 975.0);
  EXPECT_EQ(dctemp(1.0, 0.0, ierr, iw), 975.0);
}


// The ranges of the chain at word `link`: kind, low, high, and the value at
// a variable vector.
struct Range {
  i64 kind;
  double low, high;
  i64 tree;
};

class TimeFunctionPrompts : public TimeFunctions {
 protected:
  std::vector<Range> chain(i64 link) {
    std::vector<Range> out;
    // Word r + 1 of a range record links to the next one, and 0 ends the chain, matching the walk
    // in range().
    for (i64 r = iw[link]; r > 0; r = iw[r + 1]) {
      out.push_back({iw[r + rangerec::kKind], loadr(r + rangerec::kLow, iw),
                     loadr(r + rangerec::kHigh, iw), iw[r + rangerec::kTree]});
    }
    return out;
  }
  // Evaluates the tree directly, without looking at the limits; the values must come in the order
  // of the kind's variable names.
  double value(i64 tree, std::vector<double> vars) { return evalf(tree, vars, iw); }
};

TEST_F(TimeFunctionPrompts, PressureTextGivesOneTimeRangeWithoutUpperLimit) {
  // The text reads as lower limit, expression up to the semicolon, upper limit, and Y or N for a
  // further range. A star as upper limit is stored as 1e36.
  std::string line = "0  1.00000E+05; * N";
  i64 pos = 0;
  dprmp3("P", line, pos, 20, iw);
  ASSERT_FALSE(error_pending()) << fel2.message;
  const std::vector<Range> r = chain(20);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].kind, 2);
  EXPECT_EQ(r[0].low, 0.0);
  EXPECT_EQ(r[0].high, 1e36);
  i64 lpos = 20;
  double v = 0.0;
  // A very late time must still fall inside the range.
  drtmpt(lpos, std::vector<double>{300.0, 0.0, 1e20}, v, iw);
  EXPECT_EQ(v, 100000.0);
}

TEST_F(TimeFunctionPrompts, EachKindStoresItsLimitsAndVariables) {
  struct Case {
    // The four entries in the table share this signature and can run through one loop; dprmpt and
    // dprmp1 take other arguments and are called separately below.
    void (*entry)(std::string_view, std::string&, i64&, i64, Ws);
    const char* text;
    i64 kind;
    double low, high;
    std::vector<double> vars;  // as the expression sees them
    double expected;
  };
  const Case cases[] = {
      {dprmp2, "5 T+P+TIME; 10 N", 1, 5.0, 10.0, {1.0, 2.0, 3.0}, 6.0},
      {dprmp3, "0 2*TIME; 7 N", 2, 0.0, 7.0, {4.0}, 8.0},
      {dprmp5, "1 H0*TIME; * N", 4, 1.0, 1e36, {3.0, 5.0}, 15.0},
      {dprmp6, "0 TIME-X; 3 N", 5, 0.0, 3.0, {4.0, 1.0}, 3.0},
  };
  // Each case gets a link word of its own, 20 to 23, so its chain must hold exactly one range.
  i64 link = 20;
  for (const Case& c : cases) {
    std::string line = c.text;
    i64 pos = 0;
    c.entry("F", line, pos, link, iw);
    ASSERT_FALSE(error_pending()) << c.text << ": " << fel2.message;
    const std::vector<Range> r = chain(link);
    ASSERT_EQ(r.size(), 1u) << c.text;
    EXPECT_EQ(r[0].kind, c.kind) << c.text;
    EXPECT_EQ(r[0].low, c.low) << c.text;
    EXPECT_EQ(r[0].high, c.high) << c.text;
    EXPECT_EQ(value(r[0].tree, c.vars), c.expected) << c.text;
    ++link;
  }
  // The temperature entries: defaults 298.15 and 6000 for empty answers.
  std::string line = ", 1000-T; , N";
  i64 pos = 0;
  dprmpt("VS", line, pos, 30, iw, Ws());
  ASSERT_FALSE(error_pending()) << fel2.message;
  std::vector<Range> r = chain(30);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].kind, 0);
  EXPECT_EQ(r[0].low, 298.15);
  EXPECT_EQ(r[0].high, 6000.0);
  // T is 400, so 1000 - 400 = 600 shows that the expression was read correctly after the empty
  // lower limit.
  EXPECT_EQ(value(r[0].tree, {400.0, 0.0, 0.0}), 600.0);
  line = "300 1E-5; 2000 Y 2E-5; 3000 N";
  dprmp1("VS", line, 0, 31, iw);
  ASSERT_FALSE(error_pending()) << fel2.message;
  r = chain(31);
  ASSERT_EQ(r.size(), 2u);
  // The second range starts where the first ended.
  EXPECT_EQ(r[1].low, 2000.0);
  EXPECT_EQ(r[1].high, 3000.0);
}

TEST_F(TimeFunctionPrompts, FifteenthRangeIsAnnouncedAndStored) {
  std::string text = "0";
  // Builds "0 1; 1 Y 2; 2 Y" and so on up to "16; 16 N": range k runs from k - 1 to k and has the
  // constant value k, which makes a misplaced range easy to spot.
  for (int k = 1; k <= 16; ++k) {
    text += ' ';
    text += std::to_string(k);
    text += "; ";
    text += std::to_string(k);
    text += k < 16 ? " Y" : " N";
  }
  i64 pos = 0;
  dprmp2("F", text, pos, 20, iw);
  ASSERT_FALSE(error_pending()) << fel2.message;
  const std::vector<Range> r = chain(20);
  ASSERT_EQ(r.size(), 16u);
  // Index 14 is the fifteenth range, from 14 to 15 with value 15.
  EXPECT_EQ(r[14].low, 14.0);
  EXPECT_EQ(r[14].high, 15.0);
  EXPECT_EQ(value(r[14].tree, {0.0, 0.0, 0.0}), 15.0);
  const std::string o = out();
  // The announcement appears once and does not end the entry, as the sixteenth range is stored as
  // well.
  const auto at = o.find("LAST RANGE!");
  EXPECT_NE(at, std::string::npos) << o;
  EXPECT_EQ(o.find("LAST RANGE!", at + 1), std::string::npos) << o;
}

TEST_F(TimeFunctionPrompts, StarIsNoLimitForTimeOnlyAndAnErrorKeepsEarlierRanges) {
  // The temperature entry refuses the star in the second range, but the first, 300 to 500, is
  // complete by then and stays in the chain.
  std::string line = "300 1; 500 Y 2; * N";
  i64 pos = 0;
  dprmpt("T", line, pos, 20, iw, Ws());
  EXPECT_TRUE(error_pending());
  std::vector<Range> r = chain(20);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].high, 500.0);
  // A time range cannot take a word that is not a number or "*".
  reserr();
  line = "0 1; 5 Y 2; X N";
  pos = 0;
  dprmp2("F", line, pos, 21, iw);
  EXPECT_TRUE(error_pending());
  EXPECT_EQ(chain(21).size(), 1u);
  // A bad expression ends the prompt too.
  reserr();
  // The expression breaks off after the plus sign. It belongs to the first range, so nothing is
  // left in the chain.
  line = "0 1+; 5 N";
  pos = 0;
  dprmp2("F", line, pos, 22, iw);
  EXPECT_TRUE(error_pending());
  EXPECT_TRUE(chain(22).empty());
}

TEST_F(TimeFunctionPrompts, MatrixFunctionNeedsARegion) {
  std::string line = "0 SERIES; 1 N";
  i64 pos = 0;
  // The region is passed as 0. The error must name that, not the text, and is also written to the
  // captured unit.
  dprmp4("F", line, pos, 0, 0, iw, Ws());
  EXPECT_EQ(fel1.code, 1234);
  EXPECT_EQ(std::string(trim_blanks(fel2.name)), "DPRMP4");
  EXPECT_EQ(std::string(trim_blanks(fel2.message)), "NO REGION");
  EXPECT_NE(out().find("NO REGION"), std::string::npos);
}

}  // namespace
}  // namespace vn::testing
