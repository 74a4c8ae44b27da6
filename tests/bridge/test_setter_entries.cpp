/*
 * Checks what the setters pass on to the Java side besides changing the engine's own workspace.
 * The fixture builds one phase; java_side() records the calls, the fraction lists and the
 * temperatures it is sent, and stored() reads back what the engine itself holds for comparison.
 * The preferred system set by prefer decides whether a call is mirrored and, for temperature, in
 * which order.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "bridge_fixture.hpp"

namespace vn::testing {
namespace {

class SetterEntries : public BridgeTest {
 protected:
  void SetUp() override {
    BridgeTest::SetUp();
    rec_ = phase_rec("AB", {1.0}, "FE NI CR");
    ab_ = w[rec_ + phw::kIndex];
  }
  // gsphgy puts the number of fractions in n, and the list is cut to it. The buffer has room for
  // ten; the phase here has three constituents.
  std::vector<double> stored(i64 set = 1) {
    std::vector<double> y(10, 0.0);
    i64 n = 0;
    gsphgy(ab_, set, n, y.data(), w);
    y.resize(static_cast<std::size_t>(n));
    return y;
  }
  i64 rec_ = 0;
  // The phase index read from the record at rec_; the setters take this index, not the record's
  // place.
  i64 ab_ = 0;
};

TEST_F(SetterEntries, OwnCodeSendsNothing) {
  prefer(1);
  i64 set = 1;
  double y[3] = {0.2, 0.3, 0.5};
  gspyf(ab_, set, y, w);
  const double tp[2] = {900.0, 1e5};
  puttp(tp, w);
  gzswy(ab_, 1, w);
  gsdys(ab_, set, w);
  EXPECT_TRUE(java_side().calls.empty());
}

TEST_F(SetterEntries, FractionsComeBackAsStoredAndAreMirrored) {
  // NI is suspended: the stored list drops it.
  setb(2, w.at(w[constituent(rec_, 1, "NI") + 1] + 6));
  prefer(2);
  i64 set = 1;
  double y[3] = {0.25, 0.75, 0.0};
  gspyf(ab_, set, y, w);
  ASSERT_EQ(code(), 0) << message();
  const std::vector<double> expected = stored();
  ASSERT_EQ(java_side().lists.size(), 1u);
  EXPECT_EQ(java_side().lists[0], expected);
  // With NI dropped the stored list is shorter than y, so only its own length is compared.
  for (std::size_t k = 0; k < expected.size(); ++k) EXPECT_EQ(y[k], expected[k]) << k;
}

TEST_F(SetterEntries, DefaultConstitutionOfTwoSetsSendsBothInOrder) {
  i64 sets = 2;
  newcs(ab_, sets, w);
  ASSERT_EQ(code(), 0) << message();
  // Chosen after newcs, so that the calls counted below are those of gsdys2.
  prefer(2);
  i64 s = 1;
  i64 t = 2;
  gsdys2(ab_, s, t, w);
  ASSERT_EQ(java_side().calls.size(), 2u);
  EXPECT_EQ(java_side().calls[0], "GSPYF " + std::to_string(ab_) + " 1");
  EXPECT_EQ(java_side().calls[1], "GSPYF " + std::to_string(ab_) + " 2");
  EXPECT_EQ(java_side().lists[1], stored(2));
}

// The default-constitution setters and gspyfg do not test the own body's
// error: the Java side gets what the own REZ holds, and the error stays for
// the caller. gsdyf does test it and sends nothing.
TEST_F(SetterEntries, MirroringSettersSendDespiteAnError) {
  prefer(2);
  const std::string gspyf_call = "GSPYF " + std::to_string(ab_) + " 1";
  // The own body refuses two equal sets; the set is still sent twice.
  i64 s = 1;
  i64 t = 1;
  gsdys2(ab_, s, t, w);
  EXPECT_EQ(code(), 1111);
  // Cleared here so that each entry below meets only the error set for it.
  reserr();
  ASSERT_EQ(java_side().calls.size(), 2u);
  EXPECT_EQ(java_side().calls[0], gspyf_call);
  EXPECT_EQ(java_side().lists[1], stored(1));

  // An error left by the caller: every entry still mirrors.
  struct Entry {
    const char* name;
    // The setters take different arguments, so each is wrapped in a call without any. The wrappers
    // refer to y and amounts, which must outlive the loop.
    std::function<void()> call;
  };
  double y[3] = {0.2, 0.3, 0.5};
  double amounts[3] = {};
  const Entry entries[] = {
      {"gsdys", [&] { i64 set = 1; gsdys(ab_, set, w); }},
      {"gsdys3", [&] { i64 set = 1; i64 flag = -1; gsdys3(ab_, set, flag, 0, w); }},
      {"gsdyfm", [&] { i64 set = 1; i64 loop = 0; gsdyfm(ab_, set, loop, y, w); }},
      {"gspyfg", [&] { i64 set = 1; gspyfg(ab_, set, y, amounts, w); }},
      {"gspyfg const", [&] {
         i64 set = 1;
         // A pointer to const selects the gspyfg overload for fractions the caller does not let it
         // change.
         const double* cy = y;
         gspyfg(ab_, set, cy, amounts, w);
       }},
  };
  for (const Entry& e : entries) {
    java_side().reset();
    st2err(4711, "CALLER", "LEFT OVER");
    e.call();
    // The caller's error must survive the call unchanged, neither cleared nor replaced.
    EXPECT_EQ(code(), 4711) << e.name;
    reserr();
    ASSERT_EQ(java_side().calls.size(), 1u) << e.name;
    EXPECT_EQ(java_side().calls[0], gspyf_call) << e.name;
    EXPECT_EQ(java_side().lists[0], stored(1)) << e.name;
  }
  java_side().reset();
  st2err(4711, "CALLER", "LEFT OVER");
  i64 set = 1;
  gsdyf(ab_, set, y, w);
  EXPECT_TRUE(java_side().calls.empty());
  reserr();
}

TEST_F(SetterEntries, TemperatureGoesFirstUnderBothAndAfterUnderCompared) {
  // Java side first: the own REZ still holds 1000 K when it is told.
  prefer(2);
  const double tp[2] = {900.0, 2e5};
  puttp(tp, w);
  ASSERT_EQ(java_side().tp.size(), 1u);
  EXPECT_EQ(java_side().tp[0][0], 900.0);
  // Element 2 is the engine's own temperature at the moment of the call: still 1000 here, but
  // already 800 under system 3, where the engine stores first.
  EXPECT_EQ(java_side().tp[0][2], 1000.0);
  prefer(3);
  const double tp2[2] = {800.0, 3e5};
  puttp(tp2, w);
  ASSERT_EQ(java_side().tp.size(), 2u);
  double back[2] = {};
  gettp(back, w);
  // Under system 3 the values sent must equal exactly what gettp reads back.
  EXPECT_EQ(java_side().tp[1][0], back[0]);
  EXPECT_EQ(java_side().tp[1][1], back[1]);
  EXPECT_EQ(java_side().tp[1][2], 800.0);
}

TEST_F(SetterEntries, SetSwapsReachTheJavaSideFirst) {
  prefer(3);
  gzswy2(ab_, 1, 2, w);
  EXPECT_EQ(java_side().calls, (std::vector<std::string>{"GZSWY2 " + std::to_string(ab_) + " 1 2"}));
}

TEST_F(SetterEntries, NewSpeciesIsSentOnlyWhenTheJavaSideServesAlone) {
  prefer(3);
  species("FENI", {"FE", "NI"}, {1.0, 1.0});
  EXPECT_FALSE(java_side().called("setSpecies"));
  prefer(2);
  // A different name from the first species, so that the call found below can only come from this
  // one.
  species("FE2NI", {"FE", "NI"}, {2.0, 1.0});
  ASSERT_TRUE(java_side().called("setSpecies FE2NI "));
}

}  // namespace
}  // namespace vn::testing
