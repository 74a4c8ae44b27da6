// The post-processor's access to the stored time steps: the time steps
// around a time, the grid points around a distance in a named region, the
// current cell, the region-name table built from the store file and the
// region-name matching, and the time-step choice by number.
#include "common/test_helpers.hpp"
#include "diffusion/post/stored_steps_fixture.hpp"

namespace vn::testing {
namespace {

using StoredSteps = StoredStepsTest;

// Lays a few time steps out in a live workspace and checks the look-ups that turn a time, a
// distance or a region name into record addresses, grid-point numbers and interpolation weights.
// The region look-ups also depend on the name table regtbl, filled by add_region_name or from a
// store file. Failures stay in the shared blocks fel1 and fel2 after a call returns, so reserr()
// has to clear them before the next call whose error state counts.
TEST_F(StoredSteps, TimeBracketsAndTheirWeights) {
  live({0, 2, 4, 8, 10});
  struct Case {
    double t;
    i64 flag, earlier, later;
    double w;
  };
  // Linear weight of the earlier step: (tb - t) / (tb - ta).
  const Case cases[] = {{2, 0, 2, 2, 1.0},  {3, 0, 2, 3, 0.5},      {5, 0, 3, 4, 0.75},
                        {10, 0, 5, 5, 1.0}, {0, 0, 1, 1, 1.0}, {11, -2, 0, 0, 0.0}};
  for (const Case& c : cases) {
    reserr();
    // Starts at 7, a value no case expects, so a flag that getrtt leaves unset shows up.
    i64 flag = 7, a = 0, b = 0;
    double w = 0;
    // For t = 5 the neighbours are steps 3 and 4 at 4 and 8, so the weight is (8 - 5) / (8 - 4) =
    // 0.75. A time that hits a step gives that step twice with weight 1.
    getrtt(flag, c.t, a, b, w, iw());
    ASSERT_FALSE(error_pending()) << c.t;
    EXPECT_EQ(flag, c.flag) << c.t;
    // A time after the last step, 11 against 10, is told by the flag alone and raises no error;
    // the other results are not compared then.
    if (c.flag == -2) continue;
    EXPECT_EQ(a, step(c.earlier)) << c.t;
    EXPECT_EQ(b, step(c.later)) << c.t;
    EXPECT_DOUBLE_EQ(w, c.w) << c.t;
    // The look-up has a side effect: the later of the two steps becomes the main record's current
    // one.
    EXPECT_EQ(iw()[main() + mainrec::kCurrentTimeStep], b) << c.t;
  }
  live({1, 2});
  i64 flag = 0, a = 0, b = 0;
  double w = 0;
  // A time short of the first step by rounding only is taken as that step, while 0.5 against 1 is
  // an error.
  getrtt(flag, 1.0 - 1e-15, a, b, w, iw());
  EXPECT_FALSE(error_pending());
  EXPECT_EQ(a, step(1));
  EXPECT_EQ(b, step(1));
  getrtt(flag, 0.5, a, b, w, iw());
  EXPECT_EQ(fel1.code, 1000);
  EXPECT_EQ(trim_blanks(fel2.message), "FATAL ERROR: TIME < FIRST TIMESTEP");
}

TEST_F(StoredSteps, MissingCellIsAnErrorNotAStop) {
  live({0});
  EXPECT_GT(igtpfi(step(1), iw()), 0);
  EXPECT_EQ(igtnoi(step(1), iw()), 3);  // ALPHA, BETA and the closing record
  // The cell is not an argument: igtpfi and igtnoi take it from the shared block pstcel.
  pstcel.cell = 2;
  EXPECT_EQ(igtpfi(step(1), iw()), 0);
  EXPECT_EQ(fel1.code, 1000);
  EXPECT_EQ(trim_blanks(fel2.message), "FATAL ERROR IN IGTPFI. NO SUCH CELL");
  // The failed look-up also clears the remembered record, so no address of an earlier cell stays
  // behind.
  EXPECT_EQ(pstcel.cell_record, 0);
  reserr();
  igtnoi(step(1), iw());
  EXPECT_EQ(fel1.code, 1000);
  EXPECT_EQ(trim_blanks(fel2.message), "FATAL ERROR IN IGTNOI. NO SUCH CELL");
}

TEST_F(StoredSteps, TableFromTheLastStoredWorkspaceLeavesTheLiveOneAlone) {
  standard_store();
  live({0});
  // Copied before the call, because updrnt is handed the live workspace but has to take the names
  // from the stored one.
  const std::vector<i64> before = live_;
  updrnt(iw());
  ASSERT_FALSE(error_pending()) << fel2.message;
  EXPECT_EQ(live_, before);
  ASSERT_EQ(regtbl.count, 2);
  EXPECT_EQ(region_table_entry(1), "ALPHA#1");
  EXPECT_EQ(region_table_entry(2), "BETA#1");
  // No store file: an empty table.
  vokfil.store_file = fixed_width("NONE", 256);
  updrnt(iw());
  EXPECT_EQ(regtbl.count, 0);
}

TEST_F(StoredSteps, TwoHundredthNameIsRefusedAndTheOthersKept) {
  for (i64 k = 1; k <= kRegionTableFilled; ++k) add_region_name(numbered("R", k), 1);
  ASSERT_FALSE(error_pending());
  // A known name is accepted even when the table is full, since it needs no new entry.
  add_region_name("R7", 1);  // already there
  EXPECT_FALSE(error_pending());
  add_region_name("ONE_TOO_MANY", 1);
  EXPECT_EQ(fel1.code, 1000);
  EXPECT_EQ(trim_blanks(fel2.message), "TOO MANY REGIONS");
  EXPECT_EQ(regtbl.count, kRegionTableFilled);
  EXPECT_EQ(region_table_entry(kRegionTableFilled), "R199#1");
}

TEST_F(StoredSteps, RegionNamesMatchExactlyOrByOneAbbreviation) {
  for (const char* n : {"AUSTENITE", "AUSTENITE_2", "FER"}) add_region_name(n, 1);
  add_region_name("FER", 2);
  struct Case {
    const char* given;
    bool accepted;
    const char* expanded;
  };
  // Entries carry their number, so AUSTENITE is itself only an abbreviation: it begins both
  // AUSTENITE#1 and AUSTENITE_2#1 and is refused. AUSTENITE_ begins just the second, and lower
  // case matches too.
  const Case cases[] = {{"AUST", false, ""},          {"AUSTENITE", false, ""},
                        {"austenite#1", true, "AUSTENITE#1"}, {"AUSTENITE_", true, "AUSTENITE_2#1"},
                        {"FE", true, "FER#1"},          {"FER#2", false, ""},
                        {"", false, ""}};
  for (const Case& c : cases) {
    // Padded to 40 columns because rprsnt writes the full entry back into the same string.
    std::string name = fixed_width(c.given, 40);
    i64 index = 0;
    EXPECT_EQ(rprsnt(name, index), c.accepted) << c.given;
    if (c.accepted) {
      EXPECT_EQ(trim_blanks(name), c.expanded) << c.given;
    }
  }
  std::string name = fixed_width("FER#2", 40);
  i64 index = 0;
  regprs(name, index);
  EXPECT_EQ(trim_blanks(fel2.message), "AMBIGUOUS OR ILLEGAL REGION NAME");
}

TEST_F(StoredSteps, LocalDistanceInsideANamedRegion) {
  live({0});
  add_region_name("ALPHA", 1);
  add_region_name("BETA", 1);
  struct Case {
    const char* region;
    double d;
    i64 a, b;
    double w;
  };
  const Case cases[] = {{"ALPHA", 0.25, 2, 2, 1.0},
                        {"ALPHA", 0.75, 3, 4, 0.5},   // (1 - 0.75) / (1 - 0.5)
                        {"ALPHA", 1.0 + 1e-11, 3, 4, 0.0},
                        {"BETA", 0.5, 1, 2, 0.5}};
  for (const Case& c : cases) {
    reserr();
    i64 region = 0, a = 0, b = 0;
    double w = -1;
    // The distance counts from the start of the named region, so 0.5 in BETA lies between its own
    // points 1 and 2, at 0 and 1.
    getrrl(step(1), c.region, c.d, region, a, b, w, iw());
    ASSERT_FALSE(error_pending()) << c.region << c.d << fel2.message;
    EXPECT_EQ(a, c.a) << c.d;
    EXPECT_EQ(b, c.b) << c.d;
    // At 1 + 1e-11 the plain formula gives -2e-11 for the earlier point, which this tolerance
    // still takes as 0.
    EXPECT_NEAR(w, c.w, 1e-9) << c.d;
  }
  i64 region = 0, a = 0, b = 0;
  double w = 0;
  // Together with the accepted 1e-11 above, this puts the allowed overshoot at a region's end
  // between 1e-11 and 1e-9.
  getrrl(step(1), "ALPHA", 1.0 + 1e-9, region, a, b, w, iw());
  EXPECT_EQ(trim_blanks(fel2.message), "DISTANCE IS OUTSIDE REGION");
  reserr();
  getrrl(step(1), "GAMMA", 0.1, region, a, b, w, iw());
  EXPECT_EQ(trim_blanks(fel2.message), "NO SUCH REGION");
  EXPECT_EQ(region, 0);
}

TEST_F(StoredSteps, GlobalDistanceFindsTheRegionAndItsInterval) {
  live({0});
  add_region_name("ALPHA", 1);
  add_region_name("BETA", 1);
  struct Case {
    double d;
    const char* region;
    i64 a, b;
    double w;
  };
  // Distances run on through the regions: ALPHA reaches from 0 to 1 and BETA follows. The shared
  // interface at 1.0 goes to ALPHA's last point, not to BETA's first.
  const Case cases[] = {{0.25, "ALPHA", 2, 2, 1.0},
                        {1.5, "BETA", 1, 2, 0.5},  // 0.5 into BETA: (1 - 0.5) / (1 - 0)
                        {2.0, "BETA", 2, 2, 1.0},
                        {1.0, "ALPHA", 4, 4, 1.0}};
  for (const Case& c : cases) {
    reserr();
    std::string text(24, ' ');
    i64 region = 0, def = 0, a = 0, b = 0;
    double w = -1;
    getrrg(text, step(1), c.d, region, def, a, b, w, iw());
    ASSERT_FALSE(error_pending()) << c.d << fel2.message;
    EXPECT_EQ(trim_blanks(text), c.region) << c.d;
    // Two addresses come back: region is the link record in the cell, def the region record that
    // this link refers to.
    EXPECT_EQ(iw()[region + linkrec::kRegion], def);
    EXPECT_EQ(a, c.a) << c.d;
    EXPECT_EQ(b, c.b) << c.d;
    EXPECT_NEAR(w, c.w, 1e-12) << c.d;
  }
  for (double outside : {-0.1, 3.5}) {
    reserr();
    std::string text(24, ' ');
    i64 region = 0, def = 0, a = 0, b = 0;
    double w = 0;
    getrrg(text, step(1), outside, region, def, a, b, w, iw());
    EXPECT_EQ(trim_blanks(fel2.message), "DISTANCE IS OUTSIDE SYSTEM") << outside;
  }
}

TEST_F(StoredSteps, RegionsByTableIndexFirstAndLast) {
  live({0});
  add_region_name("ALPHA", 1);
  add_region_name("BETA", 1);
  const i64 alpha = igtpfi(step(1), iw());
  // The word after a link record's first one holds the address of the next link, here the second
  // region's.
  const i64 beta = iw()[alpha + 1];
  struct Case {
    i64 id, region, index;
  };
  // The id is both input and result: -1 and -2 come back as the table indices 1 and 2, and 2 stays
  // as it is.
  for (const Case& c : {Case{-1, alpha, 1}, Case{-2, beta, 2}, Case{2, beta, 2}}) {
    i64 id = c.id, region = 0;
    getrii(id, step(1), region, iw());
    ASSERT_FALSE(error_pending()) << c.id;
    EXPECT_EQ(region, c.region) << c.id;
    EXPECT_EQ(id, c.index) << c.id;
  }
  // The region starts at 9 to show that a failed look-up resets it to 0.
  i64 id = 3, region = 9;
  getrii(id, step(1), region, iw());
  EXPECT_EQ(trim_blanks(fel2.message), "NO SUCH REGION");
  EXPECT_EQ(region, 0);
  reserr();
  // LAST also makes the plot condition's first value the upper interface.
  std::vector<i64> post(200, 0);
  // Words count from 1, hence the - 1: word 18 holds the address 100, and the interface value is
  // later read from word 102, post[101].
  post[18 - 1] = 100;
  std::string text = fixed_width("LA", 40);
  i64 index = 0, def = 0;
  // LA is enough for LAST; the text is rewritten to the entry found, and index and region follow
  // it.
  rtvrir(index, text, step(1), region, def, Ws(post.data()), iw());
  ASSERT_FALSE(error_pending()) << fel2.message;
  EXPECT_EQ(region, beta);
  EXPECT_EQ(index, 2);
  EXPECT_EQ(trim_blanks(text), "BETA#1");
  EXPECT_EQ(loadr1(post[100 + 2 - 1]), 1.0);
  text = fixed_width("alp", 40);
  rtvrir(index, text, step(1), region, def, Ws(post.data()), iw());
  EXPECT_EQ(region, alpha);
  EXPECT_EQ(trim_blanks(text), "ALPHA#1");
}

TEST_F(StoredSteps, EntryTextsAndMatchKinds) {
  standard_store();
  live({0});
  // The list needs 14 characters, so listregions has to enlarge the string it is given.
  std::string all(4, ' ');
  listregions(all, iw());
  EXPECT_EQ(trim_blanks(all), "ALPHA#1,BETA#1");
  std::string text(24, ' ');
  qregnm(2, text);
  EXPECT_EQ(trim_blanks(text), "BETA#1");
  // BETA#1 has six characters; a string too short for it is an error, not a reason to cut the
  // name.
  std::string short_text(3, ' ');
  qregnm(2, short_text);
  EXPECT_EQ(fel1.code, 1001);
  EXPECT_EQ(trim_blanks(fel2.message), "TOO SHORT PASSED STRING");
  reserr();
  qregnm(3, text);
  EXPECT_EQ(trim_blanks(fel2.message), "INVALID REGION ID");
  struct Case {
    const char* name;
    i64 kind;
  };
  // Kind 2 is a full match, 1 a single abbreviation and 0 no match, and only 0 leaves an error
  // pending.
  for (const Case& c : {Case{"ALPHA#1", 2}, Case{"AL", 1}, Case{"GAMMA", 0}}) {
    std::string name = fixed_width(c.name, 24);
    i64 index = 0, kind = -1;
    regpre(name, index, kind);
    EXPECT_EQ(kind, c.kind) << c.name;
    EXPECT_EQ(error_pending(), c.kind == 0) << c.name;
  }
}

TEST_F(StoredSteps, TimeStepChoiceByNumber) {
  const std::vector<double> times = {0, 2, 4, 8, 10};
  double t = -1;
  std::string more;
  pststs("LAST", more, t, times);
  EXPECT_EQ(t, 10);
  // Numbers count from 1. The first choice, #2, sets t to 2, and the rest, #5, comes back in more
  // as the text of its time, 10.
  pststs("#2#5", more, t, times);
  EXPECT_EQ(t, 2);
  EXPECT_DOUBLE_EQ(std::stod(more), 10.0);
  EXPECT_EQ(more.size(), 17u);  // a blank and 16 columns
  // With five times, #0 and #6 lie just outside the range at either end, and SOON is neither a
  // number nor LAST.
  for (const char* bad : {"#0", "#6", "SOON"}) {
    reserr();
    pststs(bad, more, t, times);
    EXPECT_EQ(fel1.code, 1234) << bad;
    EXPECT_EQ(fel2.message.substr(0, 18), " NO SUCH TIMESTEP ") << bad;
  }
}

}  // namespace
}  // namespace vn::testing
