// Default constitutions and major constituents: start fractions from the
// marks, the enumerations of major choices, the derivation of the marks from
// a constitution and the console question for them.

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "rez/constitution_fixture.hpp"

namespace vn::testing {
namespace {

class DefaultConstitutions : public ConstitutionTest {
 protected:
  // FCC (CR,FE,NI)(C): one sublattice of three and one of one constituent.
  i64 fcc() {
    for (const char* e : {"FE", "CR", "C", "NI"}) element(e);
    phase("FCC", "", {1.0, 1.0}, "CR FE NI ; C");
    return index_of("FCC");
  }
  // The constituent of sublattice s that has the fraction 0.99 in the set.
  std::string major_of(i64 rec, i64 s, i64 set) {
    std::string name;
    for (const i64 c : list(rec, s)) {
      if (fraction(c, set) == 0.99) {
        EXPECT_TRUE(name.empty()) << "two constituents at 0.99";
        name = std::string(trim_blanks(loadc(24, w.at(w[c + 1]))));
      }
    }
    return name;
  }
};

TEST_F(DefaultConstitutions, MajorsGetNinetyNinePercentOthersShareTheRest) {
  const i64 p = fcc();
  const i64 rec = rec_of("FCC");
  fractions(rec, {0.2, 0.3, 0.5, 0.5});  // C's stored 0.5 must stay
  struct Case {
    std::vector<std::string> majors;
    std::vector<double> y;
  };
  const std::vector<Case> cases = {
      {{}, {0.33, 0.33, 0.33, 1.0}},
      {{"CR"}, {0.99, 0.01, 0.01, 1.0}},
      {{"CR", "NI"}, {0.99, 0.01, 0.99, 1.0}},
  };
  for (const Case& c : cases) {
    for (const i64 con : list(rec, 1)) clrb(1, w.at(con + 3));
    mark(rec, 1, c.majors, 1);
    double y[4] = {};
    i64 set = 0;
    gsqc.phase = p;
    gsdyf(p, set, y, w);
    ASSERT_EQ(code(), 0) << message();
    EXPECT_EQ(set, 1);
    EXPECT_EQ(gsqc.phase, 0);
    expect_near({y, y + 4}, c.y, 1e-15);
    const std::vector<double> s = stored(rec);
    expect_near({s.begin(), s.begin() + 3}, {c.y.begin(), c.y.begin() + 3}, 1e-15);
    EXPECT_EQ(s[3], 0.5);
  }
  double y[4] = {};
  i64 set = 2;
  gsdyf(p, set, y, w);
  EXPECT_EQ(code(), 1110);
  EXPECT_EQ(std::string(trim_blanks(fel2.name)), "GSDYF");
}

TEST_F(DefaultConstitutions, ZeroFractionsStayZero) {
  const i64 p = fcc();
  const i64 rec = rec_of("FCC");
  fractions(rec, {0.0, 0.3, 0.7, 0.5});
  mark(rec, 1, {"NI"}, 1);
  i64 set = 1;
  gsdys(p, set, w);
  ASSERT_EQ(code(), 0) << message();
  expect_near(stored(rec), {0.0, 0.01, 0.99, 0.5}, 0.0);
}

TEST_F(DefaultConstitutions, PairOfSetsStartsFromDifferentConstitutions) {
  const i64 p = fcc();
  const i64 rec = rec_of("FCC");
  add_set(rec);
  i64 s = 1;
  i64 t = 1;
  gsdys2(p, s, t, w);
  EXPECT_EQ(code(), 1111);
  EXPECT_EQ(message(), "ILLEGAL CALL");
  reserr();

  // No majors: the first constituent for s, the next one for t.
  s = 0;
  t = 2;
  gsdys2(p, s, t, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(s, 1);
  EXPECT_EQ(major_of(rec, 1, 1), "CR");
  EXPECT_EQ(major_of(rec, 1, 2), "FE");

  // Majors: NI of set 1 only, FE of set 2.
  mark(rec, 1, {"NI"}, 1);
  mark(rec, 1, {"FE"}, 2);
  gsdys2(p, s, t, w);
  ASSERT_EQ(code(), 0);
  EXPECT_EQ(major_of(rec, 1, 1), "NI");
  EXPECT_EQ(major_of(rec, 1, 2), "FE");
  expect_near(stored(rec, 1), {0.01, 0.01, 0.99, 1.0}, 0.0);
}

TEST_F(DefaultConstitutions, MovingMarkEnumeratesEveryCombination) {
  for (const char* e : {"FE", "CR", "C", "NI", "N"}) element(e);
  phase("M", "", {1.0, 1.0}, "CR FE ; C N NI");
  const i64 p = index_of("M");
  const i64 rec = rec_of("M");
  std::vector<std::string> seen;
  i64 set = 1;
  i64 flag = -1;
  for (int guard = 0; guard < 20; ++guard) {
    gsdys3(p, set, flag, 0, w);
    ASSERT_EQ(code(), 0) << message();
    if (flag == -1) break;
    EXPECT_EQ(flag, 1);
    seen.push_back(major_of(rec, 1, 1) + ":" + major_of(rec, 2, 1));
    flag = 1;
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"CR:C", "FE:C", "CR:N", "FE:N", "CR:NI", "FE:NI"}));

  // Zero fractions are never changed and never take the mark; flag 0 only
  // applies the stored marks.
  fractions(rec, {0.5, 0.5, 0.0, 0.5, 0.5});
  flag = -1;
  gsdys3(p, set, flag, 0, w);
  expect_near(stored(rec), {0.99, 0.01, 0.0, 0.99, 0.01}, 0.0);
  fractions(rec, {0.5, 0.5, 0.0, 0.5, 0.5});
  flag = 0;
  gsdys3(p, set, flag, 0, w);
  EXPECT_EQ(flag, 1);
  expect_near(stored(rec), {0.99, 0.01, 0.0, 0.99, 0.01}, 0.0);
  // C, at zero, keeps the mark it had when the enumeration ended.
  EXPECT_EQ(marks(rec, 11), (std::vector<bool>{true, false, true, true, false}));
}

TEST_F(DefaultConstitutions, DisorderedPartFollowsTheStartFractions) {
  for (const char* e : {"FE", "CR"}) element(e);
  phase("B2", "", {0.5, 0.5}, "CR FE ; CR FE");
  phase("A2", "", {1.0}, "CR FE");
  const i64 op = rec_of("B2");
  const i64 dp = rec_of("A2");
  link_disordered(op, dp);
  const i64 p = index_of("B2");
  mark(op, 1, {"CR"}, 1);
  // CR major on sublattice 1 (0.99, 0.01); no majors on sublattice 2
  // (0.99 / 2 each). Disordered: the site-weighted means
  // CR 0.5 * (0.99 + 0.495), FE 0.5 * (0.01 + 0.495).
  double y[4] = {};
  i64 set = 1;
  gsdyf(p, set, y, w);
  ASSERT_EQ(code(), 0) << message();
  expect_near(stored(dp), {0.7425, 0.2525});

  // gsdys keeps CR at zero on sublattice 1; the disordered part is computed
  // from the whole constitution of the set, zero included:
  // CR 0.5 * (0 + 0.01), FE 0.5 * (0.01 + 0.01).
  fractions(op, {0.0, 0.5, 0.3, 0.7});
  gsdys(p, set, w);
  ASSERT_EQ(code(), 0) << message();
  expect_near(stored(op), {0.0, 0.01, 0.01, 0.01}, 0.0);
  expect_near(stored(dp), {0.005, 0.01});
}

TEST_F(DefaultConstitutions, OneMajorPerSublatticeEnumeration) {
  for (const char* e : {"FE", "CR", "C", "NI", "N"}) element(e);
  phase("M", "", {1.0, 1.0}, "CR FE ; C N NI");
  const i64 p = index_of("M");
  const i64 rec = rec_of("M");
  std::set<std::string> seen;
  i64 set = 1;
  i64 loop = 0;
  double y[5] = {};
  for (int call = 1; call <= 6; ++call) {
    gsdyfm(p, set, loop, y, w);
    ASSERT_EQ(code(), 0) << message();
    EXPECT_EQ(loop, call);
    const std::string choice = major_of(rec, 1, 1) + ":" + major_of(rec, 2, 1);
    seen.insert(choice);
    expect_near({y, y + 5}, stored(rec), 0.0);
  }
  EXPECT_EQ(seen.size(), 6u);
  const std::vector<double> before = stored(rec);
  gsdyfm(p, set, loop, y, w);
  EXPECT_EQ(loop, 0);
  EXPECT_EQ(stored(rec), before);
}

TEST_F(DefaultConstitutions, WeightedNormalisedFractionsFromMajors) {
  for (const char* e : {"FE", "CR", "C"}) element(e);
  phase("A", "", {1.0}, "CR FE");
  phase("B", "", {1.0}, "CR FE");
  phase("C", "", {1.0}, "CR FE");
  phase("D", "", {2.0, 1.0}, "CR FE ; C");
  const i64 p = index_of("C");
  ASSERT_EQ(p, 3);
  const i64 rec = rec_of("C");
  mark(rec, 1, {"CR"}, 1);
  double y[2] = {0.0, 0.0};
  bool done = false;
  i64 set = 1;
  gsmjyf(p, set, y, done, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_TRUE(done);
  const double a = 0.99 * 1.03;
  const double b = 0.01 * 1.06;
  expect_near({y, y + 2}, {a / (a + b), b / (a + b)}, 1e-15);
  expect_near(stored(rec), {a / (a + b), b / (a + b)}, 1e-15);

  // An excluded constituent gets 0; the one-constituent sublattice stays.
  const i64 d = index_of("D");
  const i64 drec = rec_of("D");
  fractions(drec, {0.5, 0.5, 0.25});
  double yd[3] = {-2.0, 0.0, 0.0};
  gsmjyf(d, set, yd, done, w);
  ASSERT_EQ(code(), 0);
  expect_near({yd, yd + 3}, {0.0, 1.0, 1.0}, 1e-15);
  expect_near(stored(drec), {0.0, 1.0, 0.25}, 1e-15);
}

TEST_F(DefaultConstitutions, MajorsDerivedFromAConstitution) {
  const i64 p = fcc();
  const i64 rec = rec_of("FCC");
  add_set(rec);
  struct Case {
    std::vector<double> y;
    std::vector<bool> marked;
  };
  const std::vector<Case> cases = {
      {{0.55, 0.45, 0.0, 1.0}, {true, true, false, true}},
      {{0.7, 0.3, 0.0, 1.0}, {true, false, false, true}},
      // A new largest after a first one above 0.4 keeps the first as second.
      {{0.45, 0.05, 0.5, 1.0}, {true, false, true, true}},
  };
  for (const Case& c : cases) {
    fractions(rec, c.y, 2);
    for (const i64 s : {1, 2}) {
      for (const i64 con : list(rec, s)) clrb(2, w.at(con + 3));
    }
    gssmc(p, 0, w);  // the highest set
    ASSERT_EQ(code(), 0) << message();
    EXPECT_EQ(marks(rec, 2), c.marked);
  }

  // With the set given: nothing changes when another set already has the
  // largest constituents marked everywhere.
  fractions(rec, {0.7, 0.3, 0.0, 1.0}, 2);
  mark(rec, 1, {"CR"}, 1);
  mark(rec, 2, {"C"}, 1);
  for (const i64 con : list(rec, 1)) clrb(2, w.at(con + 3));
  gssmc(p, 2, w);
  EXPECT_EQ(marks(rec, 2), (std::vector<bool>{false, false, false, true}));
  gssmc(p, 3, w);
  EXPECT_EQ(code(), 1233);
  EXPECT_EQ(message(), "NO SUCH COMPOSITION SET");
}

TEST_F(DefaultConstitutions, ConsoleQuestionForMajors) {
  const i64 p = fcc();
  const i64 rec = rec_of("FCC");
  add_set(rec);
  add_set(rec);
  auto clear_marks = [&](i64 set) {
    for (const i64 s : {1, 2}) {
      for (const i64 con : list(rec, s)) clrb(set, w.at(con + 3));
    }
  };
  // Set 1: "FE,CR" on sublattice 1 (answers end at ":"); sublattice 2 takes
  // its default: no majors there, so every constituent ("C").
  std::string line = "1 FE,CR:,";
  i64 pos = 0;
  gzetmj(line, pos, p, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(marks(rec, 1), (std::vector<bool>{true, true, false, true}));

  // The default of the default set lists its majors; "$" leaves this and
  // the following sublattices unchanged.
  clear_marks(1);
  mark(rec, 1, {"NI"}, 1);
  std::string line2 = "1 ,:$";
  pos = 0;
  gzetmj(line2, pos, p, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(marks(rec, 1), (std::vector<bool>{false, false, true, false}));
  std::string line3 = "1 $";
  pos = 0;
  gzetmj(line3, pos, p, w);
  ASSERT_EQ(code(), 0);
  EXPECT_EQ(marks(rec, 1), (std::vector<bool>{false, false, true, false}));

  // Another set than the default one: the default names only the first
  // constituent.
  std::string line4 = "2 ,:$";
  pos = 0;
  gzetmj(line4, pos, p, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(marks(rec, 2), (std::vector<bool>{true, false, false, false}));

  // A negative position with text following: the highest set, no set
  // question; the answers start at the first non-blank character.
  std::string line5 = "X NI:C";
  pos = -2;
  gzetmj(line5, pos, p, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(marks(rec, 3), (std::vector<bool>{false, false, true, true}));

  // The ";" that ends a handed-in command is no part of the last name.
  clear_marks(1);
  std::string line7 = "1 FE,NI;:C";
  pos = 0;
  gzetmj(line7, pos, p, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(marks(rec, 1), (std::vector<bool>{false, true, true, true}));

  std::string line6 = "7";
  pos = 0;
  gzetmj(line6, pos, p, w);
  EXPECT_EQ(code(), 1110);
}

TEST_F(DefaultConstitutions, MajorsOfFiveThousandConstituents) {
  element("FE");
  constexpr i64 kCount = 5000;
  auto name_of = [](i64 i) { return concat({"S", std::to_string(10000 + i).substr(1)}); };
  std::vector<i64> records;
  for (i64 i = 1; i <= kCount; ++i) {
    records.push_back(species(name_of(i), {"FE"}, {1.0}));
    ASSERT_EQ(code(), 0) << name_of(i);
  }
  ASSERT_EQ(enter("BIG", "", {1.0}), 0);
  const i64 rec = rec_of("BIG");
  const i64 sub = w[rec + phw::kSublattices];
  i64 count = 0;
  for (const i64 sp : records) {
    gzfrnn(sub + 1, w[sp + 3], count, w);
    ASSERT_EQ(code(), 0);
  }
  gzphds(rec, w);
  ASSERT_EQ(code(), 0) << message();
  ASSERT_EQ(w[sub + 1], kCount);
  std::vector<double> y(kCount, 0.1 / (kCount - 1));
  y.back() = 0.9;
  fractions(rec, y);
  gssmc(index_of("BIG"), 1, w);
  ASSERT_EQ(code(), 0) << message();
  const std::vector<bool> m = marks(rec, 1);
  EXPECT_TRUE(m.back());
  EXPECT_EQ(std::count(m.begin(), m.end(), true), 1);
}

}  // namespace
}  // namespace vn::testing
