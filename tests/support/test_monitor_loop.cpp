// The command loop shared by the monitors, driven through its input and
// output units with a small command table: matching with abbreviations,
// the monitor's own texts for an ambiguous and an unknown word, the rest of
// the line handed to the handler, the error reset before the prompt,
// leaving the loop, and the hooks of a monitor that reads its lines from
// elsewhere and matches them otherwise.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/unit_capture.hpp"
#include "support/monitor_loop.hpp"
#include "support/support.hpp"

namespace vn {
namespace {

class MonitorLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_allbl2_ = allbl2;
    allbl2.default_input = 5;
    allbl2.default_output = 6;
    allbl2.default_error = 6;
    sioini();
    reserr();
    for (const char* name : {"LIST_ALL", "LIST_SOME", "FAIL", "EXIT"}) {
      table_.push_back(fixed_width(name, 24));
    }
  }
  void TearDown() override {
    reserr();
    allbl2 = saved_allbl2_;
    sioini();
  }

  // Runs the loop on the typed lines; returns what it wrote.
  std::string run(const std::string& typed, MonitorLoop loop) {
    testing::UnitCapture out(6);
    testing::UnitInput in(5, typed);
    std::string line(80, ' ');
    const MonitorHandler handlers[] = {
        [this](std::string& l, i64& pos) {
          calls_.push_back("ALL:" + std::string(trim_blanks(l.substr(pos))));
          return MonitorStep::next;
        },
        [this](std::string&, i64&) {
          calls_.push_back("SOME");
          return MonitorStep::next;
        },
        [](std::string&, i64&) {
          st2err(1234, "TEST", "FAILED");
          return MonitorStep::next;
        },
        [](std::string&, i64&) { return MonitorStep::leave; },
    };
    loop.prompt = "TST: ";
    loop.commands = table_;
    loop.handlers = handlers;
    run_monitor(loop, line);
    return out.text();
  }

  std::vector<std::string> table_;
  std::vector<std::string> calls_;
  Allbl2Block saved_allbl2_;
};

TEST_F(MonitorLoopTest, MatchesAbbreviationsAndHandsOnTheRestOfTheLine) {
  const std::string out = run("list_a one two\nLIST_S\nL\nNONSENSE\n\nEXIT\n", MonitorLoop{});
  EXPECT_EQ(calls_, (std::vector<std::string>{"ALL:one two", "SOME"}));
  EXPECT_NE(out.find("AMBIGUOUS COMMAND, USE HELP"), std::string::npos) << out;
  EXPECT_NE(out.find("NO SUCH COMMAND, USE HELP"), std::string::npos) << out;
  // The blank line gets no message: one unknown text only.
  EXPECT_EQ(out.find("NO SUCH COMMAND"), out.rfind("NO SUCH COMMAND")) << out;
  EXPECT_NE(out.find("TST: "), std::string::npos) << out;
}

TEST_F(MonitorLoopTest, UsesTheMonitorsOwnTextsAndErrorHandling) {
  MonitorLoop loop;
  loop.ambiguous_text = " *** AMBIGUOUS";
  loop.unknown_text = " *** UNKNOWN";
  std::vector<i64> codes;
  loop.on_error = [&](i64 code) {
    codes.push_back(code);
    reserr();
    return codes.size() < 2 ? MonitorStep::next : MonitorStep::leave;
  };
  const std::string out = run("L\nXYZ\nFAIL\nLIST_S\nFAIL\nLIST_S\n", loop);
  EXPECT_NE(out.find(" *** AMBIGUOUS\n"), std::string::npos) << out;
  EXPECT_NE(out.find(" *** UNKNOWN\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("AMBIGUOUS COMMAND"), std::string::npos) << out;
  // The second error left the loop before the last LIST_SOME.
  EXPECT_EQ(codes, (std::vector<i64>{1234, 1234}));
  EXPECT_EQ(calls_, (std::vector<std::string>{"SOME"}));
}

TEST_F(MonitorLoopTest, ResetsAPendingErrorByDefault) {
  const std::string out = run("FAIL\nEXIT\n", MonitorLoop{});
  EXPECT_NE(out.find(" ERROR 1234 RESET\n"), std::string::npos) << out;
  EXPECT_FALSE(error_pending());
}

TEST_F(MonitorLoopTest, ReadsAndMatchesThroughTheHooks) {
  // Lines handed in one by one; the end of them leaves the loop without a
  // prompt. A leading "+" stands for LIST_SOME; "SKIP" is passed over.
  std::vector<std::string> lines = {"LIST_ALL x", "SKIP", "+", "L", "XYZ", "LIST_S"};
  std::size_t next = 0;
  MonitorLoop loop;
  loop.read_line = [&](std::string& line) {
    if (next == lines.size()) return MonitorRead::leave;
    copy_to_width(line, lines[next++]);
    return trim_blanks(line) == "SKIP" ? MonitorRead::again : MonitorRead::command;
  };
  loop.match = [&](std::string& line, i64& last) -> i64 {
    if (line.starts_with('+')) {
      last = 1;
      return 2;
    }
    return ncomp2(line, table_.data(), static_cast<i64>(table_.size()), last);
  };
  const std::string out = run("EXIT\n", loop);
  EXPECT_EQ(calls_, (std::vector<std::string>{"ALL:x", "SOME", "SOME"}));
  EXPECT_EQ(next, lines.size());
  EXPECT_EQ(out.find("TST: "), std::string::npos) << out;
  EXPECT_NE(out.find("AMBIGUOUS COMMAND, USE HELP\n"), std::string::npos) << out;
  EXPECT_NE(out.find("NO SUCH COMMAND, USE HELP\n"), std::string::npos) << out;
}

}  // namespace
}  // namespace vn
