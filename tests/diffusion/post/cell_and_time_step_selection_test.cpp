// The cell of the current time step and the stored time step chosen by
// SELECT_TIMESTEP, on the store file of the fixture (steps at 0, 2, 4 s in
// its first entry, 8 and 10 s in its second).
#include "common/test_helpers.hpp"
#include "database/record_kinds.hpp"
#include "diffusion/post/stored_steps_fixture.hpp"

namespace vn::testing {
namespace {

class Selection : public StoredStepsTest {
 protected:
  void SetUp() override {
    StoredStepsTest::SetUp();
    standard_store();
    live({0, 2, 4}, 3);
    cell_record_ = iw()[step(1) + tsrec::kFirstCell];
  }
  void select_cell(const std::string& answer) {
    std::string line = fixed_width(answer, 80);
    i64 pos = 0;
    dselcp(line, pos, step(1), cell_record_, cell_, iw());
  }
  // SELECT_TIMESTEP with the answers; the time of the step made current.
  double select(const std::string& answers) {
    std::string line = fixed_width(answers, 80);
    i64 pos = 0;
    dselts(line, pos, iw(), Ws());
    if (error_pending()) return -1;
    return time_of(iw()[main() + mainrec::kCurrentTimeStep]);
  }
  i64 steps() { return chain<DiffusionRecord>(iw(), iw()[dws::kFirstTimeStep]).count(); }
  i64 cell_record_ = 0;
  i64 cell_ = 1;
};

TEST_F(Selection, CellByWordAndNumber) {
  select_cell("NEXT");
  EXPECT_EQ(cell_, 2);
  select_cell("LAST");
  EXPECT_EQ(cell_, 3);
  select_cell("NEXT");
  EXPECT_EQ(fel1.code, 1234);
  EXPECT_EQ(trim_blanks(fel2.message), "NO MORE CELLS");
  EXPECT_EQ(trim_blanks(fel2.name), "DSELCP");
  EXPECT_EQ(cell_, 3);
  reserr();
  select_cell("PREVIOUS");
  EXPECT_EQ(cell_, 2);
  EXPECT_EQ(iw()[main() + mainrec::kCellSelected], 2);
  // A number no cell has: the first cell, the error written and cleared.
  select_cell("7");
  EXPECT_FALSE(error_pending());
  EXPECT_EQ(cell_, 1);
  EXPECT_TRUE(has(out(), "NO SUCH CELL"));
  EXPECT_TRUE(has(out(), " CELL   1 SELECTED "));
  select_cell("PREVIOUS");
  EXPECT_EQ(trim_blanks(fel2.message), "NO SUCH CELL");
  reserr();
  iw()[dws::kFirstTimeStep] = 0;
  select_cell("1");
  EXPECT_EQ(trim_blanks(fel2.message), "NO DATA");
}

TEST_F(Selection, TimeStepByTimeNumberAndWord) {
  struct Case {
    const char* answer;
    double time;
  };
  // 5 s lies nearer 4 (first entry) than 8; halfway takes the earlier.
  const Case cases[] = {{"5 NO", 4},  {"#5 NO", 10}, {"6 NO", 4},     {"3 NO", 2},
                        {"9 NO", 8},  {"8 NO", 8},   {"FIRST NO", 0}, {"LAST NO", 10},
                        {"0.9 NO", 0}, {"-3 NO", 0}};
  for (const Case& c : cases) {
    reserr();
    EXPECT_EQ(select(c.answer), c.time) << c.answer << " " << fel2.message;
    EXPECT_EQ(steps(), c.time >= 8 ? 2 : 3) << c.answer;
  }
  for (const char* bad : {"#0", "#6", "11"}) {
    reserr();
    select(bad);
    EXPECT_EQ(fel1.code, 1234) << bad;
    EXPECT_EQ(fel2.message.substr(0, 18), " NO SUCH TIMESTEP ") << bad;
  }
}

TEST_F(Selection, DeletingTheOtherStepsAndTheQuietFlag) {
  EXPECT_EQ(select("#2 YES"), 2.0);
  EXPECT_EQ(steps(), 1);
  EXPECT_EQ(iw()[dws::kFirstTimeStep], iw()[main() + mainrec::kCurrentTimeStep]);
  EXPECT_TRUE(has(out(), " TIMESTEP AT        2.000000000 SELECTED ")) << out();
  const std::size_t before = out().size();
  iw()[main() + mainrec::kQuiet] = 1;
  EXPECT_EQ(select("#4 NO"), 8.0);
  EXPECT_EQ(iw()[main() + mainrec::kQuiet], 1);  // kept over the stored word
  EXPECT_FALSE(has(out().substr(before), "TIMESTEP AT"));
}

TEST_F(Selection, DamagedStoreFileLeavesTheWorkspace) {
  {
    std::vector<i64> bad = workspace({1, 2});
    bad[dws::kFirstTimeStep - 1] = kWords + 40;  // a chain out of the workspace
    store({workspace({0}), bad});
  }
  const std::vector<i64> before = live_;
  select("#2 NO");
  EXPECT_TRUE(error_pending());
  EXPECT_EQ(live_, before);
}

TEST_F(Selection, ListingOfTheStoredTimeSteps) {
  dlstt1(iw());
  const std::string rule(44, '-');
  std::string text = out();
  EXPECT_TRUE(has(text, " ** I N T E G R A T I O NT I M E   S T E P S **")) << text;
  EXPECT_TRUE(has(text, "    1 " + rule + "\n"));
  EXPECT_TRUE(has(text, "    2 " + rule + "\n"));
  EXPECT_EQ(count_of(text, " Classic model\n"), 5u);
  EXPECT_TRUE(has(text, "       5    0   ")) << text;  // running number 5, step 0
  EXPECT_FALSE(has(text, "SELECTED"));
  // The workspace is the last entry, its last step current.
  EXPECT_EQ(time_of(iw()[main() + mainrec::kCurrentTimeStep]), 10.0);
  dlstts(iw());
  EXPECT_TRUE(has(out().substr(text.size()), " TIMESTEP AT ")) << out();
}

// Without an inner interface no side is evaluated: the span is ten times
// the smallest time step, or the largest time step when that is smaller.
TEST_F(Selection, HomogenizationSpanOfACellWithoutInnerInterfaces) {
  live({0});
  const i64 ts = step(1);
  const i64 cell = iw()[ts + tsrec::kFirstCell];
  const i64 alpha = iw()[cell + cellrec::kFirstLink];
  // ALPHA, then the closing record.
  iw()[alpha + linkrec::kNext] = iw()[iw()[alpha + linkrec::kNext] + linkrec::kNext];
  std::vector<double> x(10);
  struct Case {
    double smallest, largest, span;
  };
  for (const Case& c : {Case{1e-6, 1.0, 1e-5}, Case{1e-6, 2e-6, 2e-6}}) {
    storr(main() + mainrec::kSmallestTimestep, iw(), c.smallest);
    storr(main() + mainrec::kMaxTimestep, iw(), c.largest);
    double span = 0;
    dgtrst(span, ts, x.data(), iw(), Ws(), Ws());
    EXPECT_DOUBLE_EQ(span, c.span);
  }
  double span = 0;
  dgtrst(span, 0, x.data(), iw(), Ws(), Ws());
  EXPECT_EQ(span, -1e-36);
}

}  // namespace
}  // namespace vn::testing
