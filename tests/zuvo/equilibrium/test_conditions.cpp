// Conditions: setting, changing, removing, finding and writing them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zuvo/zuvo_fixture.hpp"

namespace vn::testing {
namespace {

// Checks how conditions are stored as records in the workspace z and how setting them reaches the
// potential records. Terms are parsed from text by lhs(), the result goes to qscond through set(),
// and the tests then read back the record list, the status words, the potentials and the written
// text. Everything acts on the current equilibrium, so qneweq and qseleq change which list the
// helpers see. Expected failures are cleared with reserr() before the next call, because a pending
// error makes qscond do nothing.
class Conditions : public ZuvoTest {
 protected:
  void SetUp() override {
    ZuvoTest::SetUp();
    fe_c_cr_va();
  }

  // The terms of a left-hand side: factor and state-variable text each.
  struct Lhs {
    // One code serves the whole left-hand side: each parsed term overwrites it, so the terms of
    // one Lhs should be of the same kind of state variable.
    i64 code = 0;
    std::vector<i64> indices;
    std::vector<double> factors;
  };
  Lhs lhs(const std::vector<std::pair<double, std::string>>& terms) {
    Lhs l;
    for (const auto& [factor, text] : terms) {
      // Each term is parsed from its own line, starting at position 1 and ended by a blank.
      const std::string line = text + " ";
      i64 pos = 1;
      i64 flag = 0;
      i64 idx[4] = {};
      qvfind(line, pos, l.code, flag, idx, z, w);
      EXPECT_EQ(code(), 0) << text;
      // Four index words are stored per term, used or not, so the indices of term k (from 0) start
      // at 4*k.
      l.indices.insert(l.indices.end(), idx, idx + 4);
      l.factors.push_back(factor);
    }
    return l;
  }
  // Sets a condition with a given value (removal when none is given).
  void set(const Lhs& l, double value, bool remove = false, bool change_only = false) {
    const i64 n = static_cast<i64>(l.factors.size());
    // The sign of the term count carries the change-only request: one term becomes -1. The
    // argument after the uncertainty is 0 for a plain number, -1 for removal, or a symbol's
    // record.
    qscond(change_only ? -n : n, l.code, l.indices.data(), l.factors.data(), value, 0.0,
           remove ? -1 : 0, -1, 0, z, w);
  }
  void set(const std::string& variable, double value) { set(lhs({{1.0, variable}}), value); }
  i64 find(const Lhs& l) {
    return iqfcon(static_cast<i64>(l.factors.size()), l.code, l.indices.data(),
                  l.factors.data(), z, w);
  }
  std::vector<i64> conditions() { return records(eq() + eqw::kConditions); }
  i64 potential(i64 kind) {
    i64 loc = 0;
    qpfind(loc, kind, 0, z);
    return loc;
  }
  std::string text_of(i64 record, i64 with_value = 1) {
    // The text is written into a blank buffer of fixed length, so the padding has to be trimmed
    // before comparing.
    std::string text(80, ' ');
    i64 pos = 1;
    qwcond(with_value, pos, text, record, z, w);
    EXPECT_EQ(code(), 0) << message();
    return std::string(trim_blanks(text));
  }
  i64 active() {
    i64 n = 0;
    qgcdn(n, z, w);
    return n;
  }
};

TEST_F(Conditions, TemperatureTwiceKeepsOneRecord) {
  set("T", 1000.0);
  set("T", 1200.0);
  ASSERT_EQ(code(), 0) << message();
  const std::vector<i64> all = conditions();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(z[all[0] + cnw::kNumber], 1);
  EXPECT_EQ(z[eq() + eqw::kConditionCount], 1);
  EXPECT_EQ(z[all[0] + cnw::kStatus], -1);  // applied to the potential
  EXPECT_EQ(loadr(all[0] + cnw::kValue, z), 1200.0);
  EXPECT_EQ(z[potential(1) + ptw::kStatus], -1);
  EXPECT_EQ(loadr(potential(1) + ptw::kValue, z), 1200.0);
  double tp[2] = {};
  gettp(tp, w);
  EXPECT_EQ(tp[0], 1200.0);
  EXPECT_EQ(text_of(all[0]), "T=1200");
}

TEST_F(Conditions, TwiceTheTemperature) {
  set(lhs({{2.0, "T"}}), 2000.0);
  ASSERT_EQ(code(), 0);
  // The potential gets the value divided by the factor, 2000 / 2 = 1000, while the record keeps
  // the condition as it was entered.
  EXPECT_EQ(loadr(potential(1) + ptw::kValue, z), 1000.0);
  EXPECT_EQ(text_of(conditions()[0]), "2*T=2000");
}

TEST_F(Conditions, RemovedAndActivatedAgain) {
  set("T", 1000.0);
  const Lhs x = lhs({{1.0, "X(FE)"}});
  set(x, 0.2);
  const i64 rec = find(x);
  ASSERT_NE(rec, 0);
  EXPECT_EQ(active(), 2);
  set(x, 0.0, true);
  // Removal only sets the status to 0. The record stays in the list and is still found, so setting
  // the condition again reuses it with its number 2.
  EXPECT_EQ(find(x), rec);
  EXPECT_EQ(z[rec + cnw::kStatus], 0);
  EXPECT_EQ(active(), 1);
  set(x, 0.3);
  EXPECT_EQ(find(x), rec);
  EXPECT_EQ(z[rec + cnw::kNumber], 2);
  // A condition on a fraction is active with status 1, unlike T and P, whose active status is -1.
  EXPECT_EQ(z[rec + cnw::kStatus], 1);
  EXPECT_EQ(active(), 2);
  EXPECT_EQ(conditions().size(), 2u);
  EXPECT_EQ(text_of(rec), "X(FE)=0.3");
}

TEST_F(Conditions, PressureNoneFreesItAtItsValue) {
  set("P", 2.0e5);
  EXPECT_EQ(z[potential(2) + ptw::kStatus], -1);
  set(lhs({{1.0, "P"}}), 0.0, true);
  ASSERT_EQ(code(), 0);
  EXPECT_EQ(z[potential(2) + ptw::kStatus], 0);
  EXPECT_EQ(loadr(potential(2) + ptw::kValue, z), 2.0e5);
  // Removing a pressure condition that was never set changes no value.
  qneweq(2, 2, z, w);
  set(lhs({{1.0, "P"}}), 0.0, true);
  // The new equilibrium has its own pressure potential, still at 1.0e5 and not the 2.0e5 left in
  // the first one.
  EXPECT_EQ(loadr(potential(2) + ptw::kValue, z), 1.0e5);
}

TEST_F(Conditions, ChangeOnlyAndIllegalCalls) {
  const Lhs x = lhs({{1.0, "X(FE)"}});
  set(x, 0.2, false, true);
  EXPECT_EQ(code(), 1672);
  EXPECT_EQ(message(), "NO SUCH CONDITION");
  // The refused change must not leave a new record behind, nor raise the count checked next.
  EXPECT_TRUE(conditions().empty());
  EXPECT_EQ(z[eq() + eqw::kConditionCount], 0);
  reserr();

  set(lhs({{0.0, "X(FE)"}}), 0.2);
  EXPECT_EQ(code(), 1672);
  EXPECT_EQ(message(), "SYNTAX ERROR");
  reserr();
  qscond(0, 102, x.indices.data(), x.factors.data(), 0.2, 0.0, 0, -1, 0, z, w);
  EXPECT_EQ(code(), 1672);
  reserr();

  // Nothing is done while an error is pending.
  st2err(1, "CALLER", "PENDING");
  set(x, 0.2);
  EXPECT_TRUE(conditions().empty());
  reserr();

  // Terms in another order make another condition.
  set(lhs({{1.0, "X(FE)"}, {1.0, "X(CR)"}}), 0.5);
  set(lhs({{1.0, "X(CR)"}, {1.0, "X(FE)"}}), 0.5);
  EXPECT_EQ(conditions().size(), 2u);
}

TEST_F(Conditions, ActiveConditionsCountedAndFound) {
  set("T", 1000.0);
  const Lhs x = lhs({{1.0, "X(FE)"}});
  set(x, 0.2);
  set("N", 1.0);
  set(x, 0.0, true);
  const std::vector<i64> all = conditions();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(active(), 2);
  i64 rec = 0;
  qcfind(rec, 2, z);
  // Only active conditions are counted: T is the first, the removed X(FE) is skipped, and N, third
  // in the list, is the second.
  EXPECT_EQ(rec, all[2]);
  qcfind(rec, 3, z);
  EXPECT_EQ(rec, 0);
  EXPECT_EQ(code(), 1603);
  EXPECT_EQ(message(), "NO SUCH CONDITION");
  reserr();
  // The list head is left as it was by the count.
  EXPECT_EQ(z[eq() + eqw::kConditions], all[0]);
}

TEST_F(Conditions, WrittenAsText) {
  set("T", 1000.0);
  set(lhs({{1.0, "W(FCC,CR)"}, {-1.0, "W(LIQUID,CR)"}}), 0.0);
  set(lhs({{2.0, "X(FE)"}, {1.0, "X(CR)"}}), 0.5);
  const Lhs xcr = lhs({{1.0, "X(CR)"}});
  qscond(1, xcr.code, xcr.indices.data(), xcr.factors.data(), 0.1, 5.0, 0, 0, 1, z, w);
  set(lhs({{-2.0, "X(FE)"}, {-0.5, "X(CR)"}, {3.0, "X(C)"}}), -1.5e-7);
  ASSERT_EQ(code(), 0) << message();
  std::vector<std::string> texts;
  for (const i64 c : conditions()) texts.push_back(text_of(c));
  // A factor of 1 is not written and -1 leaves just its sign; other factors are followed by an
  // asterisk.
  EXPECT_EQ(texts, (std::vector<std::string>{"T=1000", "W(FCC,CR)-W(LIQUID,CR)=0",
                                             "2*X(FE)+X(CR)=0.5", "X(CR)=0.1:5%",
                                             "-2*X(FE)-0.5*X(CR)+3*X(C)=-1.5E-7"}));
  EXPECT_EQ(text_of(conditions()[2], 0), "2*X(FE)+X(CR)");

  // An absolute uncertainty, and a dot derivative's denominator.
  qscond(1, xcr.code, xcr.indices.data(), xcr.factors.data(), 0.1, 0.01, 0, 0, 0, z, w);
  EXPECT_EQ(text_of(conditions()[3]), "X(CR)=0.1:1E-2");
  const Lhs t = lhs({{1.0, "T"}});
  i64 link = 0;
  wtake(link, 2, z);
  qcrlex(link, 1, t.code, t.indices.data(), t.factors.data(), z);
  const Lhs hm = lhs({{1.0, "HM"}});
  std::string text(20, ' ');
  i64 pos = 1;
  // The denominator record is reached through the first word of the link block, where qcrlex
  // stored it.
  qwvarn(text, pos, z[link], hm.code, hm.indices.data(), z, w);
  EXPECT_EQ(std::string(trim_blanks(text)), "HM.T");
}

TEST_F(Conditions, TemperaturesOfWeightedEquilibria) {
  set("T", 1200.0);
  qneweq(2, 2, z, w);
  set("T", 800.0);
  storr(eq() + eqw::kWeight, z, 0.0);
  const i64 second = eq();
  // Another temperature in the first equilibrium's potential: qptini takes
  // the condition's value again.
  qseleq(1, z);
  storr(potential(1) + ptw::kValue, z, 300.0);
  qseleq(2, z);
  qptini(z, w);
  EXPECT_EQ(code(), 0);
  // The pass over the equilibria must end with the one that was current before the call.
  EXPECT_EQ(eq(), second);
  double tp[2] = {};
  gettp(tp, w);
  // With the second equilibrium's weight at 0, the temperature left in w is the first one's 1200,
  // not 800.
  EXPECT_EQ(tp[0], 1200.0);
  qseleq(1, z);
  EXPECT_EQ(loadr(potential(1) + ptw::kValue, z), 1200.0);
  // Without a current equilibrium the first one is current afterwards.
  z[r3h::kCurrent] = 0;
  qptini(z, w);
  EXPECT_EQ(code(), 0);
  EXPECT_EQ(eq(), z[r3h::kEquilibria]);
}

TEST_F(Conditions, ValueOfASymbol) {
  const i64 symbol = symbol_record("TEMP", 1500.0);
  const Lhs t = lhs({{1.0, "T"}});
  // The number passed is 0.0, yet the potential gets 1500 from the symbol, and the condition is
  // written with the symbol's name.
  qscond(1, t.code, t.indices.data(), t.factors.data(), 0.0, 0.0, symbol, -1, 0, z, w);
  ASSERT_EQ(code(), 0);
  EXPECT_EQ(loadr(potential(1) + ptw::kValue, z), 1500.0);
  EXPECT_EQ(text_of(conditions()[0]), "T=TEMP");
}

}  // namespace
}  // namespace vn::testing
