// The conditions of the current equilibrium as text: LIST_CONDITIONS on a
// unit, the one-text forms with their break marks, the caption form in
// Scheil mode and the comparison with a saved conditions text.
#include <gtest/gtest.h>

#include <string>

#include "common/test_helpers.hpp"
#include "common/unit_capture.hpp"
#include "zuvo/equilibrium_fixture.hpp"
#include "modules/modules.hpp"

namespace vn::testing {
namespace {

class ConditionLists : public CopperNickel {
 protected:
  void SetUp() override {
    CopperNickel::SetUp();
    set_output_unit(6);
  }
  void TearDown() override {
    cscheil.scheil_on = 0;
    CopperNickel::TearDown();
  }
  std::string one_text(std::size_t size, bool caption = false) {
    std::string text(size, '.');
    if (caption) {
      qsbcnd(text, z, w);
    } else {
      qsacnd(text, z, w);
    }
    return text;
  }
  std::string written() {
    UnitCapture out(6);
    qwacnd(6, z, w);
    return out.text();
  }
  void fix_fcc() { qphsts(phase_index("FCC_A1"), 1, 2, 1.0, z, w); }
};

TEST_F(ConditionLists, ConditionsFixedPhasesAndDegreesOfFreedom) {
  EXPECT_EQ(written(), " T=1000, P=101325, N=1, X(NI)=0.5\n DEGREES OF FREEDOM 0\n");
  EXPECT_EQ(one_text(60), fixed_width("T=1000,@P=101325,@N=1,@X(NI)=0.5   @DEGREES OF FREEDOM 0", 60));
  // A fixed phase takes one degree of freedom: the count turns negative.
  fix_fcc();
  EXPECT_EQ(written(),
            " T=1000, P=101325, N=1, X(NI)=0.5\n FIXED PHASES\n FCC_A1=1 \n DEGREES OF FREEDOM -1\n");
  EXPECT_EQ(one_text(80), fixed_width("T=1000,@P=101325,@N=1,@X(NI)=0.5 @FIXED PHASES: FCC_A1=1 "
                                      "@DEGREES OF FREEDOM -1",
                                      80));
  // Cut at the caller's length.
  EXPECT_EQ(one_text(20), "T=1000,@P=101325,@N=");
  EXPECT_EQ(code(), 0) << message();
}

TEST_F(ConditionLists, NoConditions) {
  for (const char* variable : {"T ", "P ", "N ", "X(NI) "}) {
    i64 pos = 1;
    i64 code_of = 0;
    i64 no_index = 0;
    i64 indices[4] = {};
    qvfind(variable, pos, code_of, no_index, indices, z, w);
    const double factor = 1.0;
    qscond(-1, code_of, indices, &factor, 0.0, 0.0, -1, -1, 0, z, w);
    ASSERT_EQ(code(), 0) << variable << message();
  }
  fix_fcc();
  // T, P and the potentials of CU and NI are free; the fixed phase takes
  // one.
  EXPECT_EQ(written(), " FIXED PHASES\n FCC_A1=1 \n DEGREES OF FREEDOM 3\n");
  // The fixed-phase part is left out of the text, but its length
  // ("FIXED PHASES: FCC_A1=1", 22) still comes before the mark.
  EXPECT_EQ(one_text(50), fixed_width(std::string(23, ' ') + "@DEGREES OF FREEDOM 3", 50));
}

TEST_F(ConditionLists, NoEquilibrium) {
  z[r3h::kCurrent] = 0;
  EXPECT_EQ(written(), "");
  EXPECT_EQ(code(), 1601);
  reserr();
  EXPECT_EQ(one_text(10), std::string(10, '.'));
  EXPECT_EQ(code(), 1601);
}

TEST_F(ConditionLists, ScheilCaptionShowsCurrentValuesOfWSymbols) {
  // N = WN, a symbol of value 7; the start amounts give N = 1.
  i64 text = 0;
  wtake(text, nwss(2) + 1, z);
  z[text] = 2;
  storc(2, z.at(text + 1), "WN");
  i64 symbol = 0;
  wtake(symbol, 6, z);
  z[symbol + syw::kName] = text;
  storr(symbol + syw::kValue, z, 7.0);
  i64 pos = 1;
  i64 variable = 0;
  i64 no_index = 0;
  i64 indices[4] = {};
  qvfind("N ", pos, variable, no_index, indices, z, w);
  const double factor = 1.0;
  qscond(-1, variable, indices, &factor, 0.0, 0.0, symbol, -1, 0, z, w);
  ASSERT_EQ(code(), 0) << message();
  const std::string saved = "T=1000,@P=101325,@N=WN,@X(NI)=0.5   @DEGREES OF FREEDOM 0";
  EXPECT_EQ(one_text(60), fixed_width(saved, 60));
  EXPECT_EQ(one_text(60, true), fixed_width(saved, 60));
  // In Scheil mode the caption names the value of N, the third condition.
  cscheil.scheil_on = 1;
  EXPECT_EQ(one_text(60, true), fixed_width("T=1000,@P=101325,@N=1,@X(NI)=0.5   @DEGREES OF FREEDOM 0", 60));
  EXPECT_EQ(one_text(60), fixed_width(saved, 60));
  EXPECT_EQ(code(), 0) << message();
}

TEST_F(ConditionLists, CaptionTakesOnlyStatusTwoAsFixed) {
  z[record("FCC_A1") + zpw::kStatus] = 3;
  EXPECT_TRUE(has(one_text(80), "@FIXED PHASES: FCC_A1=1 @"));
  EXPECT_FALSE(has(one_text(80, true), "FIXED PHASES"));
}

TEST_F(ConditionLists, SavedConditionsComparedByNames) {
  const SstfilBlock saved_names = sstfil;
  struct Case {
    const char* saved;
    const char* typed;
    i64 result;
    bool warned;
  };
  const Case cases[] = {
      // Other values, same names: equal.
      {"T=900,@P=1E5,@N=2,@X(NI)=0.1   @DEGREES OF FREEDOM 0", "", 2, false},
      // One condition more: the warning, and no new file.
      {"T=900,@P=1E5,@N=2,@X(NI)=0.1,@W(CU)=0.2 @DEGREES OF FREEDOM -1", "N\n", 2, true},
      // Another condition in one place: a new file chosen.
      {"T=900,@P=1E5,@N=2,@W(NI)=0.1 @DEGREES OF FREEDOM 0", "Y\n/tmp/vn-conditions\n", 0, true},
  };
  for (const Case& c : cases) {
    UnitCapture out(6);
    UnitInput in(5, c.typed);
    i64 result = -1;
    qccond(c.saved, result, z, w);
    EXPECT_EQ(code(), 0) << message();
    EXPECT_EQ(result, c.result) << c.saved;
    EXPECT_EQ(has(out.text(), " WARNING: The conditions saved on your file are different from those\n"),
              c.warned)
        << out.text();
    EXPECT_EQ(has(out.text(), "Do you want to save on a file?"), c.warned);
  }
  EXPECT_EQ(trim_blanks(sstfil.current), "/tmp/vn-conditions.ROVA3");
  EXPECT_EQ(trim_blanks(sstfil.default_name), "/tmp/vn-conditions.ROVA3");
  sstfil = saved_names;
}

}  // namespace
}  // namespace vn::testing
