// SET_CONDITION GLOBAL at the diffusion monitor: temperature schedules
// from ranges and from time-temperature pairs, compared with the straight
// lines worked out by hand, the checks run on each new temperature
// function, and the refused pair lists.
#include <string>
#include <vector>

#include "common/unit_capture.hpp"
#include "diffusion/console/monitor_session.hpp"
#include "diffusion/console/time_function_listing.hpp"
#include "diffusion/data/time_functions.hpp"
#include "rez/console/rez_monitor.hpp"

namespace vn::testing {
namespace {

class GlobalConditions : public MonitorSession {
 protected:
  // The global function records named `name`, in chain order.
  static std::vector<i64> functions(const std::string& name) {
    std::vector<i64> found;
    const Ws w = iw();
    for (i64 f = w[dws::kFunctions]; f > 0; f = w[f + 1]) {
      std::string stored(1, ' ');
      loadc(1, w.at(f + funcrec::kName), stored);
      if (stored == name) found.push_back(f);
    }
    return found;
  }
  struct Range {
    double low;
    double high;
  };
  static std::vector<Range> ranges(i64 f) {
    std::vector<Range> out;
    const Ws w = iw();
    for (i64 r = w[f + funcrec::kFirstRange]; r > 0; r = w[r + 1]) {
      out.push_back({loadr(r + rangerec::kLow, w), loadr(r + rangerec::kHigh, w)});
    }
    return out;
  }
  static double temperature(double time) {
    i64 ierr = 0;
    const double t = dctemp(time, 0.0, ierr, iw());
    EXPECT_EQ(ierr, 0);
    return t;
  }
};

TEST_F(GlobalConditions, PairsMakeStraightLinesBetweenThem) {
  ASSERT_EQ(command("SET_CONDITION GLOBAL TIME_TEMPERATURE_PAIRS 0,1000 3600,500 *,500"), 0)
      << message();
  const std::vector<i64> t = functions("T");
  ASSERT_EQ(t.size(), 1u);
  const std::vector<Range> r = ranges(t[0]);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].low, 0.0);
  EXPECT_EQ(r[0].high, 3600.0);
  EXPECT_EQ(r[1].low, 3600.0);
  EXPECT_EQ(r[1].high, 1e36);
  // Halfway down the line from 1000 K to 500 K (its slope kept to seven
  // digits), then the constant.
  EXPECT_NEAR(temperature(1800.0), 750.0, 1e-4);
  EXPECT_NEAR(temperature(7200.0), 500.0, 1e-9);
  // Equal temperatures make a constant range.
  ASSERT_EQ(command("SET_CONDITION GLOBAL TIME_TEMPERATURE_PAIRS 0,300 100,300 *,300"), 0)
      << message();
  EXPECT_NEAR(temperature(50.0), 300.0, 1e-9);
}

TEST_F(GlobalConditions, PairsReplaceTheTemperatureEveryReaderTakes) {
  commands({"SET_CONDITION GLOBAL T 0 900; * N"});
  ASSERT_EQ(command("SET_CONDITION GLOBAL TIME_TEMPERATURE_PAIRS 0,600 *,600"), 0) << message();
  const std::vector<i64> t = functions("T");
  ASSERT_EQ(t.size(), 1u);
  ASSERT_EQ(ranges(t[0]).size(), 1u);
  EXPECT_NEAR(temperature(10.0), 600.0, 1e-9);
}

TEST_F(GlobalConditions, RefusedPairListsChangeNothing) {
  struct Case {
    const char* pairs;
    const char* text;
  };
  const Case cases[] = {
      {"1,300 *,300", "First time must be 0"},
      {"*,300", "First time must be 0"},
      {"0,300 NONE", "Too few pairs...."},
      {"0,300 100,300 NONE", "last time must be *"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(command(std::string("SET_CONDITION GLOBAL TIME_TEMPERATURE_PAIRS ") + c.pairs), 1234)
        << c.pairs;
    EXPECT_EQ(message(), c.text) << c.pairs;
    reserr();
    EXPECT_TRUE(functions("T").empty()) << c.pairs;
  }
  std::string many = "SET_CONDITION GLOBAL TIME_TEMPERATURE_PAIRS";
  for (int k = 0; k <= 100; ++k) {
    many += ' ';
    many += std::to_string(k);
    many += ",300";
  }
  EXPECT_EQ(command(many + " *,300"), 1234);
  EXPECT_EQ(message(), "TOO MANY PAIRS");
  reserr();
  EXPECT_EQ(command("SET_CONDITION GLOBAL H"), 1709);
  EXPECT_EQ(message(), "NON-VALID VARIABLE");
  reserr();
}

TEST_F(GlobalConditions, TemperatureGivenTwiceKeepsOneRecordAndIsChecked) {
  commands({"SET_CONDITION GLOBAL T 0 1000; 10 Y 1000.05; * N"});
  ASSERT_EQ(command("SET_CONDITION GLOBAL T 0 1000; 10 Y 1000.2; * N"), 1122);
  EXPECT_EQ(message(), "TIME / TEMPERATURE FUNCTIONS ARE DISCONTINOUS");
  reserr();
  const std::vector<i64> t = functions("T");
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(ranges(t[0]).size(), 2u);
  ASSERT_EQ(command("SET_CONDITION GLOBAL T 5 1000; 100 N"), 1122);
  reserr();
}


TEST_F(GlobalConditions, ListingShowsEachRangeAndAnInfiniteEndAsStar) {
  commands({"SET_CONDITION GLOBAL TIME_TEMPERATURE_PAIRS 0,1000 3600,500 *,500"});
  const i64 t = functions("T").at(0);
  UnitCapture out(61);
  dwrtms(61, "T", t + funcrec::kFirstRange, iw());
  // A place that holds no range.
  i64 empty = 0;
  dtake(empty, 2, iw());
  dwrtmp(61, "Q", empty + 1, iw());
  const std::string text = out.text();
  EXPECT_NE(text.find(" FUNCTION FOR T IN TIME INTERVAL  0.00000E+00 TO  3.60000E+03\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find(" FUNCTION FOR T IN TIME INTERVAL  3.60000E+03 TO *\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("   T = -.1388889*TIME+1000\n"), std::string::npos) << text;
  EXPECT_NE(text.find("   T = 500\n"), std::string::npos) << text;
  EXPECT_NE(text.find(" NO FUNCTION ENTERED FOR Q"), std::string::npos) << text;
}

// A function of the matrix's volume fraction lists its variables by
// phase and composition set, and a range up to 1 as " TO *".
TEST_F(GlobalConditions, VolumeFractionFunctionsListTheirPhaseVariables) {
  std::string line = "AMEND_PHASE_DESCRIPTION ALPHA COMPOSITION_SETS 2";
  i64 pos = 0;
  gscmnd2(line, pos, rez(), iw());
  ASSERT_EQ(fel1.code, 0) << message();
  // Compiled over stand-ins for the four variables; the listing names
  // them by position.
  std::vector<std::string> names = {"L1", "V1", "L2", "V2"};
  std::vector<i64> addresses(names.size(), 0);
  i64 root = 0;
  i64 used = 0;
  i64 at = 1;
  putfun("V2*L1;", at, static_cast<i64>(names.size()), names, addresses, root,
         used, iw());
  ASSERT_EQ(fel1.code, 0) << message();
  i64 anchor = 0;
  dtake(anchor, 2, iw());
  i64 r = 0;
  dtake(r, rangerec::kWords, iw());
  storr(r + rangerec::kLow, iw(), 0.0);
  storr(r + rangerec::kHigh, iw(), 1.0);
  iw()[r + rangerec::kTree] = root;
  iw()[anchor + 1] = r;
  UnitCapture out(61);
  dwrvls(61, "M", anchor + 1, iw(), rez());
  EXPECT_EQ(out.text(),
            " FUNCTION FOR M IN V_MATRIX INTERVAL  0.00000E+00 TO *\n   M = VALPHA2*LALPHA1\n");
  // Nine composition sets would need eighteen variables.
  line = "AMEND_PHASE_DESCRIPTION ALPHA COMPOSITION_SETS 9";
  pos = 0;
  gscmnd2(line, pos, rez(), iw());
  ASSERT_EQ(fel1.code, 0) << message();
  dwrvls(61, "M", anchor + 1, iw(), rez());
  EXPECT_EQ(fel1.code, 1234);
  EXPECT_EQ(message(), "TOO MANY PHASES FOR THE VARIABLE TABLE");
  reserr();
}

}  // namespace
}  // namespace vn::testing
