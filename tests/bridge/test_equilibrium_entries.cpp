/*
 * Checks that zuvo_mode 1 keeps the equilibrium entries away from the Java side and that mode 2
 * sends them there. The own body of SET_CONDITION is defined here as a recorder, so one qbsetc
 * call can be followed to both receivers, own_conditions() and java_side().
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bridge_fixture.hpp"

namespace vn::testing {
namespace {

// Lines that the own SET_CONDITION body received, with their positions.
std::vector<std::pair<std::string, i64>>& own_conditions() {
  static std::vector<std::pair<std::string, i64>> lines;
  return lines;
}

}  // namespace
}  // namespace vn::testing

// The own body of SET_CONDITION, recording instead of setting.
void vn::native_qbsetc(std::string& line, i64& pos, i64, Ws, Ws) {
  testing::own_conditions().emplace_back(line, pos);
}

namespace vn::testing {
namespace {

class EquilibriumEntries : public BridgeTest {
 protected:
  void SetUp() override {
    BridgeTest::SetUp();
    // This list is a static outside java_side(), so the base fixture's reset does not empty it and
    // lines would carry over between tests.
    own_conditions().clear();
  }
};

TEST_F(EquilibriumEntries, OwnModeCallsNoJavaMethod) {
  java_wrapper.zuvo_mode = 1;
  std::string line = "T=1000";
  i64 pos = 1;
  qbsetc(line, pos, 0, Ws(), w);
  // The own listings, on a ROVA-3 workspace without an equilibrium.
  std::vector<i64> rova3(40, 0);
  for (const auto list : {qwcstr, qwpsts, qwssts}) {
    list(0, 6, Ws(rova3.data()), w);
    EXPECT_EQ(code(), 1601);
    // Clears 1601 so that the next listing is judged by its own error.
    reserr();
  }
  EXPECT_TRUE(java_side().calls.empty());
  EXPECT_EQ(own_conditions().size(), 1u);
  // There is no own way to define components: mode 1 gives an error instead of a Java call.
  java_define_components("FE C");
  EXPECT_EQ(code(), 4711);
  EXPECT_EQ(message(), "INTERNAL ERROR");
  EXPECT_EQ(output(), "");
}

TEST_F(EquilibriumEntries, ConditionGoesToBothSidesInJavaMode) {
  java_wrapper.zuvo_mode = 2;
  std::string line = "SET-COND    W(C)=.1";
  line.resize(20, ' ');
  line[19] = '5';
  // The position counts from 1, so 15 sends the text from index 14 on, the six characters
  // "C)=.15". Position 0 sends all 20 characters.
  i64 pos = 15;
  qbsetc(line, pos, 0, Ws(), w);
  pos = 0;
  qbsetc(line, pos, 0, Ws(), w);
  EXPECT_EQ(java_side().texts, (std::vector<std::string>{line.substr(14), line}));
  EXPECT_EQ(line.substr(14).size(), 6u);
  ASSERT_EQ(own_conditions().size(), 2u);
  EXPECT_EQ(own_conditions()[0].second, 15);
  java_side().calls.clear();
  i64 result = 0;
  qequil(0, result, Ws(), w);
  i64 a = 0, b = 0, c = 0, d = 0;
  qthiss(1, a, b, c, d, Ws(), w);
  qphsts(1, 1, 0, 0.0, Ws(), w);
  qwpsts(0, 6, Ws(), w);
  java_define_components("FE C");
  EXPECT_EQ(java_side().calls,
            (std::vector<std::string>{"QEQUIL", "QTHISS", "QPHSTS", "QWPSTS",
                                      "defineComponents FE C"}));
  EXPECT_EQ(code(), 0);
}

}  // namespace
}  // namespace vn::testing
