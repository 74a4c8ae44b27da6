// ADD, LIST, LOAD and DELETE of initial equilibria on Cu-Ni: what is
// stored under which number and direction, the listing's columns, the
// default-directions flag, and the current equilibrium left as it was.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include <string>
#include <vector>

#include "zuvo/console/cu_ni_console_fixture.hpp"

namespace vn::testing {
namespace {

constexpr i64 kDefaultDirections = 10;

class InitialEquilibria : public CuNiConsole {
 protected:
  void SetUp() override {
    CuNiConsole::SetUp();
    ASSERT_EQ(run("SET_CONDITION T=1700 P=101325 N=1 X(NI)=0.5"), 0) << message();
  }
  // Number and direction code of each member of the list, in order.
  std::vector<std::pair<i64, i64>> members() {
    std::vector<std::pair<i64, i64>> out;
    const i64 head = z[eq() + eqw::kStoreSlot];
    if (head <= 0) return out;
    for (i64 r = rword(z, head, savedh::first(2)); r > 0; r = rword(z, r, stored::kNext)) {
      out.emplace_back(rword(z, r, stored::kNumber), rword(z, r, stored::kDirection));
    }
    return out;
  }
  bool default_directions() { return testb(kDefaultDirections, z.at(r3h::kOptions)); }
  void add(const std::string& direction) {
    ASSERT_EQ(run("ADD_INITIAL_EQUILIBRIUM " + direction), 0) << message() << out_;
  }
};

using Members = std::vector<std::pair<i64, i64>>;

// No direction only asks the map for its default directions: nothing is
// calculated or stored, and the listing says so in its last line.
TEST_F(InitialEquilibria, AnEmptyDirectionStoresNothing) {
  add("");
  EXPECT_TRUE(members().empty());
  EXPECT_TRUE(default_directions());
  ASSERT_EQ(run("LIST_INITIAL_EQUILIBRIA"), 0) << message();
  EXPECT_EQ(out_, " ADD_INITIAL_EQUILIBRIUM Default done\n");
}

// Numbers count on after a deletion; ">" adds 1000 to the magnitude. The
// listing shows "No" in columns 1 and 2, number, sign, digit and ">" in
// columns 4 to 9 and the conditions of each member from column 11.
TEST_F(InitialEquilibria, NumbersDirectionsAndTheirListing) {
  add("1");
  ASSERT_EQ(run("SET_CONDITION T=1000"), 0) << message();
  add("-2");
  EXPECT_EQ(members(), (Members{{1, 1}, {2, -2}}));
  ASSERT_EQ(run("DELETE_INITIAL_EQUILIB 1"), 0) << message();
  ASSERT_EQ(run("SET_CONDITION T=1200"), 0) << message();
  add("2>");
  EXPECT_EQ(members(), (Members{{2, -2}, {3, 1002}}));
  ASSERT_EQ(run("LIST_INITIAL_EQUILIBRIA"), 0) << message();
  // The values are those of each calculated member (N within rounding).
  const std::size_t second = out_.find('\n') + 1;
  EXPECT_EQ(out_.substr(0, 15), "No 2  -2  T=100") << out_;
  EXPECT_EQ(out_.substr(second, 15), "No 3  +2> T=120") << out_;
  EXPECT_EQ(out_.find("\nNo ", second), std::string::npos) << out_;
  EXPECT_FALSE(default_directions());
}

// A direction below -1000 after ">" is shown with "-", the digit and ">".
TEST_F(InitialEquilibria, NegativeDirectionBeyondThousand) {
  add("-2>");
  EXPECT_EQ(members(), (Members{{1, -1002}}));
  UnitCapture out(output_unit());
  qwsteq(output_unit(), 2, z, w);
  EXPECT_EQ(out.text().substr(0, 10), "No 1  -2> ");
}

// Listing loads every member in turn; at the console and on a handed-in
// line the current equilibrium is afterwards the one from before.
TEST_F(InitialEquilibria, ListingLeavesTheCurrentEquilibrium) {
  add("1");  // a liquid at 1700 K
  ASSERT_EQ(run("SET_CONDITION T=1000"), 0) << message();
  ASSERT_EQ(run("COMPUTE_EQUILIBRIUM"), 0) << message();
  const std::vector<double> before = state();
  EXPECT_NEAR(before[3], 1.0, 1e-9);  // all FCC_A1
  ASSERT_EQ(run("LIST_INITIAL_EQUILIBRIA"), 0) << message();
  EXPECT_EQ(state(), before);
  console("LIST_INITIAL_EQUILIBRIA\nBACK\n");
  // "No" in column 1: after the prompt, not after a further blank.
  const std::size_t listed = out_.find("No 1  +1  T=1700, P=101325, N=1, X(NI)=0.5\n");
  ASSERT_NE(listed, std::string::npos) << out_;
  ASSERT_GE(listed, 2u);
  EXPECT_NE(out_.substr(listed - 2, 2), "  ") << out_;
  EXPECT_EQ(state(), before);
}

// LOAD: the default 1000 names no member and loads nothing, without an
// error; 0 loads the last member.
TEST_F(InitialEquilibria, LoadTheLastOrNothing) {
  add("1");
  ASSERT_EQ(run("SET_CONDITION T=1000"), 0) << message();
  ASSERT_EQ(run("COMPUTE_EQUILIBRIUM"), 0) << message();
  const std::vector<double> fcc = state();
  ASSERT_EQ(run("LOAD_INITIAL_EQUILIBRIUM"), 0) << message();
  EXPECT_EQ(state(), fcc);
  ASSERT_EQ(run("LOAD_INITIAL_EQUILIBRIUM 0"), 0) << message();
  EXPECT_DOUBLE_EQ(value("T"), 1700.0);
  EXPECT_NEAR(value("NP(LIQUID)"), 1.0, 1e-9);
}

// DELETE: "D" clears the flag only, "*" the flag and every member, 0 the
// last member, a negative number every member and the counter but not the
// flag; letters other than D give "NO DIGIT".
TEST_F(InitialEquilibria, DeleteAnswers) {
  struct Case {
    const char* answer;
    Members left;
    bool flag;
    i64 next_number;
  };
  const Case cases[] = {
      {"D", {{1, 1}, {2, 2}}, false, 3},
      {"*", {}, false, 1},
      {"", {}, false, 1},
      {"0", {{1, 1}}, true, 3},
      {"-1", {}, true, 1},
      {"7", {{1, 1}, {2, 2}}, true, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    ASSERT_EQ(run("DELETE_INITIAL_EQUILIB *"), 0) << message();
    add("");
    add("1");
    add("2");
    ASSERT_EQ(run(std::string("DELETE_INITIAL_EQUILIB ") + c.answer), 0) << message();
    EXPECT_EQ(members(), c.left);
    EXPECT_EQ(default_directions(), c.flag);
    add("3");
    ASSERT_FALSE(members().empty());
    EXPECT_EQ(members().back().first, c.next_number);
  }
  EXPECT_NE(run("DELETE_INITIAL_EQUILIB X"), 0);
  EXPECT_TRUE(has(message(), "NO DIGIT")) << message();
}

// A letter after the direction hands the new start point on: S to the
// stepping of STEP_WITH_OPTIONS NORMAL from that point, M to MAP; any
// other letter only stores.
TEST_F(InitialEquilibria, ContinuationLetters) {
  const std::string saved_name = sstfil.current;
  const i64 saved_inifil = rova3_console_state().inifil;
  const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                     ("vn_add_continued_" + std::to_string(::getpid()) + ".ROVA3");
  sstfil.current = fixed_width(file.string(), 256);
  ASSERT_EQ(run("SET_AXIS_VARIABLE 1 T 1000 1800 25"), 0) << message();
  add("1 ,S");
  EXPECT_TRUE(has(out_, " Terminating at ")) << out_;
  EXPECT_TRUE(has(out_, "*** Buffer saved on file: ")) << out_;

  ASSERT_EQ(run("SET_AXIS_VARIABLE 2 X(NI) 0 1 0.025"), 0) << message();
  add("-1 ,M");
  EXPECT_TRUE(has(out_, " Version S mapping is selected")) << out_;
  EXPECT_TRUE(has(out_, "CPU time for mapping")) << out_;

  add("2 ,Q");
  EXPECT_FALSE(has(out_, "mapping")) << out_;
  EXPECT_FALSE(has(out_, " Terminating at ")) << out_;

  sstfil.current = saved_name;
  rova3_console_state().inifil = saved_inifil;
  rova3_console_state().leokey = 1;
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace vn::testing
