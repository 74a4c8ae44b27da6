// Values written for the instances of wildcards in table mode, the value
// field, and the evaluation list of the current equilibrium (qaeval).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bridge/bridge.hpp"
#include "zuvo/equilibrium/run_mode_entries.hpp"
#include "zuvo/zuvo_fixture.hpp"

namespace vn::testing {
namespace {

class ValueWriters : public ZuvoTest {
 protected:
  void SetUp() override {
    ZuvoTest::SetUp();
    fe_c_va();
    read_system();
  }
  void TearDown() override {
    reserr();
    ZuvoTest::TearDown();
  }
  void set_t(double t) {
    i64 pot = 0;
    qpfind(pot, 1, 0, z);
    storr(pot + ptw::kValue, z, t);
  }
  double value(std::string_view name) { return loadr(iqcons(name, z) + syw::kValue, z); }
};

TEST_F(ValueWriters, AValueFieldIsTheMarkAndTheNumberInDigitsPlusSeven) {
  std::string text(20, ' ');
  i64 pos = 1;
  qwvalu(text, pos, 6, -12345.678);
  EXPECT_EQ(text.substr(0, 14), "@-1.23457E+04 ");
  EXPECT_EQ(pos, 15);
}

TEST_F(ValueWriters, APhaseColumnThatDropsOutKeepsItsPlaceAlsoBeyondFourThousandColumns) {
  const i64 liquid = index_of("LIQUID");
  const i64 fcc = index_of("FCC");
  // One mole of atoms per formula unit of LIQUID (C,FE).
  i64 set = 1;
  const double y[2] = {0.5, 0.5};
  gspyf(liquid, set, y, w);
  qphsts(liquid, 1, 1, 0.4, z, w);
  qphsts(fcc, 1, 1, 0.6, z, w);
  ASSERT_EQ(code(), 0) << message();
  i64 np = 0;
  i64 indices[4] = {};
  parse("NP(*)", np, indices);

  // The head row starts at column 4101: the owners list has no fixed end.
  constexpr i64 kBefore = 4100;
  std::string text(200, ' ');
  i64 pos = 1;
  i64 count = kBefore;
  qwastv(text, pos, count, 1, 0, 0, np, indices, z, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(count, kBefore + 2);
  // In the order of the phase records.
  EXPECT_EQ(std::string(trim_blanks(text)), "col-4101=NP(FCC),@col-4102=NP(LIQUID),@");

  qphsts(fcc, 1, 0, 0.0, z, w);
  text.assign(200, ' ');
  pos = 1;
  count = kBefore;
  qwastv(text, pos, count, 1, 6, 0, np, indices, z, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(count, kBefore + 2);
  EXPECT_EQ(text.substr(0, 21), " NONE  @ 4.00000E-01 ");
  EXPECT_EQ(pos, 22);

  i64 n = 0;
  std::vector<double> values;
  std::vector<i64> found;
  count = kBefore;
  np3gav(n, values, count, 1, 6, 0, np, indices, found, z, w);
  ASSERT_EQ(code(), 0) << message();
  ASSERT_EQ(n, 2);
  EXPECT_EQ(values[0], kMissingReal);
  EXPECT_DOUBLE_EQ(values[1], 0.4);
  EXPECT_EQ(found[0], fcc);
  EXPECT_EQ(found[4], liquid);
}

TEST_F(ValueWriters, WildcardsSelectPhasesByStatusAndConstituentsByPlace) {
  const i64 liquid = index_of("LIQUID");
  const i64 fcc = index_of("FCC");
  const i64 cementite = index_of("CEMENTITE");
  qphsts(liquid, 1, 1, 0.5, z, w);
  qphsts(cementite, 1, -1, 0.0, z, w);
  z[record("FCC") + zpw::kStatus] = -2;
  ASSERT_EQ(code(), 0) << message();
  const i64 c = species_index("C");
  const i64 fe = species_index("FE");
  const i64 va = species_index("VA");
  struct Case {
    std::string name;
    std::vector<std::vector<i64>> instances;  // the index words that matter
  };
  const std::vector<Case> cases = {
      // Not suspended; above 0; for driving forces above -2.
      {"NP(*)", {{cementite}, {fcc}, {liquid}}},
      {"NP($)", {{liquid}}},
      {"DGM(*)", {{cementite}, {liquid}}},
      {"DGM($)", {{cementite}, {fcc}, {liquid}}},
      {"Y(FCC,*#2)", {{fcc, 1, 2, c}, {fcc, 1, 2, va}}},
      {"Y(*,C)", {{cementite, 1, 2, c}, {fcc, 1, 2, c}, {liquid, 1, 1, c}}},
      {"Y($,*)", {{liquid, 1, 1, c}, {liquid, 1, 1, fe}}},
      // Species with an end member in the phase.
      {"AC(*,LIQUID)", {{c, liquid, 1}, {fe, liquid, 1}}},
  };
  for (const Case& k : cases) {
    i64 code_ = 0;
    i64 indices[4] = {};
    parse(k.name, code_, indices);
    i64 n = 0;
    i64 count = 0;
    std::vector<double> values;
    std::vector<i64> found;
    np3gav(n, values, count, 0, 0, 0, code_, indices, found, z, w);
    reserr();
    ASSERT_EQ(n, static_cast<i64>(k.instances.size())) << k.name;
    for (std::size_t i = 0; i < k.instances.size(); ++i) {
      for (std::size_t j = 0; j < k.instances[i].size(); ++j) {
        EXPECT_EQ(found[4 * i + j], k.instances[i][j]) << k.name << " " << i << " " << j;
      }
    }
  }
}

TEST_F(ValueWriters, TheEvaluationListIsWalkedInOrder) {
  set_t(1000.0);
  function("F", 0, "P1*2", {"T"});
  function("G", 0, "P1+1", {"F"});
  qcrevl(iqcons("G", z), z);
  qcrevl(iqcons("F", z), z);
  set_t(1500.0);
  qaeval(z, w);
  ASSERT_EQ(code(), 0) << message();
  // G is reached first and sees F as it was before.
  EXPECT_EQ(value("G"), 1.0);
  EXPECT_EQ(value("F"), 3000.0);
  qaeval(z, w);
  EXPECT_EQ(value("G"), 3001.0);

  // A pending error: nothing is evaluated and the error stays.
  set_t(2000.0);
  st2err(4711, "TEST", "PENDING");
  qaeval(z, w);
  EXPECT_EQ(code(), 4711);
  EXPECT_EQ(value("F"), 3000.0);
  reserr();

  // No current equilibrium: the look-up's error.
  const i64 current = z[r3h::kCurrent];
  z[r3h::kCurrent] = 0;
  qaeval(z, w);
  EXPECT_EQ(code(), 1601);
  EXPECT_EQ(value("F"), 3000.0);
  z[r3h::kCurrent] = current;
}

}  // namespace
}  // namespace vn::testing
