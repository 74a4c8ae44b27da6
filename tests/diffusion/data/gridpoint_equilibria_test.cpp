// Equilibria at grid points: the site fractions of a grid point loaded from
// the diffusion workspace, handed to REZ as start values and listed, and
// the retry ladder after a failed calculation, seen through the ROVA-3
// line double (the lines are recorded, not run; a test makes chosen lines
// fail).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/rova3_line_double.hpp"
#include "database/get_data_fixture.hpp"
#include "diffusion/diffusion.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn::testing {
namespace {

// Drives the grid-point routines on a three-point region built by hand in the diffusion workspace,
// with a two-component database behind REZ. The fixture lays out the region record, and the tests
// append phase records with known site fractions. They then call the load, start-value and retry
// routines and compare three traces: the constitution REZ holds afterwards, the command lines the
// double recorded, and the printed text. Failures are injected through a reaction hook called with
// the recorded lines, so a test chooses which attempt fails without any equilibrium being
// computed. Error state, recorder and debug words are global, so they are reset around each test.
constexpr const char* kDatabase =
    " TYPE_DEFINITION % SEQ * !\n"
    " ELEMENT VA VACUUM 0 0 0 !\n"
    " ELEMENT A FCC_A1 10 0 0 !\n"
    " ELEMENT B FCC_A1 20 0 0 !\n"
    " PHASE FCC_A1 % 2 1 1 !\n"
    " CONSTITUENT FCC_A1 :A,B : VA : !\n"
    " PHASE LIQUID:L % 1 1 !\n"
    " CONSTITUENT LIQUID:L :A,B : !\n"
    " ENDOFFILE !\n";

// Site fractions are listed sublattice by sublattice as in the database: FCC_A1 has three (A and B
// on the first sublattice, VA on the second), LIQUID two (A, B). Vectors given to the helpers must
// follow this order and length. The fixture owns the three workspaces as vectors, and the
// accessors hand out views of them, so the vectors must not be resized once records exist.
class GridPoints : public GetDataTest {
 protected:
  static constexpr i64 kDiffusionWords = 20'000;
  static constexpr i64 kRova3Words = 100'000;
  static constexpr i64 kPoints = 3;

  void SetUp() override {
    GetDataTest::SetUp();
    const std::string out = retrieve(file("ab.tdb", kDatabase), "A B VA");
    ASSERT_EQ(code(), 0) << message() << out;
    deldpst();
    qinit(kRova3Words, p3());
    ASSERT_EQ(code(), 0) << message();
    // Zeroing matters beyond the allocation: phase_record takes a 0 in the region's first-phase
    // word as the end of the chain, and a start-constitution word left at 0 means none is stored.
    iw_.assign(kDiffusionWords + 1, 0);
    winit(kDiffusionWords, dws::kHeaderWords, iw());
    dtake(main_, mainrec::kWords, iw());
    iw()[dws::kMainRecord] = main_;
    dtake(lrg_, regrec::kWords, iw());
    iw()[lrg_ + regrec::kPoints] = kPoints;
    // Cleared after the retrieval and qinit, so that a test compares only the lines its own calls
    // produce.
    qequic_lines().clear();
    qequic_runs_lines() = false;
    qequic_reaction() = nullptr;
    vokdbg.level = 0;
    vokdbg.failure_code = 0;
    // The save counter is not reset here, so tests compare with this starting value instead of an
    // absolute count.
    saves_ = vokfil.saves;
    fresh();
  }
  // The hook may hold references to a test's local variables (the vectors filled by `seen`), which
  // are gone once the test body returns. Dropping it here keeps a later computation from calling
  // into them.
  void TearDown() override {
    qequic_reaction() = nullptr;
    qequic_lines().clear();
    vokdbg.level = 0;
    vokdbg.failure_code = 0;
    GetDataTest::TearDown();
  }

  Ws iw() { return Ws(iw_.data()); }
  Ws p3() { return Ws(p3_.data()); }
  Ws ws2() { return Ws(ws2_.data()); }

  // A phase record of the region (appended to its chain) whose
  // site-fraction array holds y[c][p - 1] for constituent c at point p.
  i64 phase_record(const std::string& phase, const std::vector<std::vector<double>>& y) {
    i64 lap = 0;
    dtake(lap, phrec::kWords, iw());
    iw()[lap + phrec::kPhase] = phase_index(phase);
    iw()[lap + phrec::kSet] = 1;
    i64 a = 0;
    const i64 nc = static_cast<i64>(y.size());
    // One word more than the count and the values need by themselves: the last value lies at
    // offset 1 + nc * kPoints, so for three constituents at three points offsets 0 to 10 are used,
    // 11 words.
    dtake(a, nc * kPoints + 2, iw());
    iw()[a + yfarr::kPerPoint] = nc;
    for (i64 c = 1; c <= nc; ++c) {
      for (i64 p = 1; p <= kPoints; ++p) {
        // All points of one constituent lie together, not all constituents of one point. With
        // three points, constituent 2 at point 3 goes to offset 1 + 3 + 3 = 7. Each inner vector
        // needs kPoints entries, as the indexing is unchecked.
        storr1(iw()[a + 1 + (c - 1) * kPoints + p], y[static_cast<std::size_t>(c - 1)][static_cast<std::size_t>(p - 1)]);
      }
    }
    iw()[lap + phrec::kSiteFractions] = a;
    // Walks the address of the link word rather than the record, so an empty chain and an append
    // at the end are the same store. Word 1 of a phase record is the link to the next. Call order
    // is therefore phase order, which the expected status lines rely on.
    i64* link = &iw()[lrg_ + regrec::kFirstPhase];
    while (*link > 0) link = &iw()[*link + 1];
    *link = lap;
    return lap;
  }
  // A start constitution at phase-record word 15 or 16.
  void stored_start(i64 lap, i64 word, const std::vector<double>& y) {
    i64 s = 0;
    dtake(s, static_cast<i64>(y.size()) + 2, iw());
    // The count is stored with the values, which are numbered from 1, hence the shift from the
    // vector's index.
    const CountedReals values = counted_reals(iw(), s);
    values.count() = static_cast<i64>(y.size());
    for (std::size_t c = 0; c < y.size(); ++c) values[static_cast<i64>(c) + 1] = y[c];
    iw()[lap + word] = s;
  }
  // The current constitution of composition set 1 in REZ.
  std::vector<double> constitution(const std::string& phase) {
    i64 set = 1;
    i64 nsl = 0;
    std::vector<i64> counts(10), species(100);
    std::vector<double> y(100), sites(10);
    double sums[3] = {};
    gsphs(phase_index(phase), set, nsl, counts.data(), species.data(), y.data(), sites.data(), sums, w);
    EXPECT_EQ(code(), 0) << message();
    // The buffers are oversized; the constituent count is the sum over the sublattices, for FCC_A1
    // 2 + 1 = 3, and y is cut to it so that whole vectors can be compared.
    i64 nc = 0;
    for (i64 s = 0; s < nsl; ++s) nc += counts[static_cast<std::size_t>(s)];
    y.resize(static_cast<std::size_t>(nc));
    return y;
  }
  // Makes the computations numbered in `failing` (1 for the first line
  // "COMPUTE_EQUILIBRIUM;!") fail, through the error state or, when
  // `silently`, only through vokdbg.failure_code; `seen` is called at every
  // computation with its number.
  void fail_computations(std::vector<int> failing, bool silently = false,
                         std::function<void(int)> seen = nullptr) {
    // The counter lives in the hook itself, so numbering restarts with each installation, and
    // other command lines do not advance it. `seen` runs before the failure is decided, so it also
    // observes the attempt that succeeds.
    qequic_reaction() = [failing, silently, seen, n = 0](const std::string& line) mutable {
      if (line != "COMPUTE_EQUILIBRIUM;!") return;
      ++n;
      if (seen) seen(n);
      if (std::find(failing.begin(), failing.end(), n) == failing.end()) return;
      if (silently) {
        vokdbg.failure_code = 1608;
      } else {
        st2err(1608, "QCEQUI", "NO CONVERGENCE");
      }
    };
  }
  std::string routine() const { return std::string(trim_blanks(fel2.name)); }
  i64 count(const std::string& text, const std::string& part) {
    i64 n = 0;
    for (std::size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + 1)) ++n;
    return n;
  }

  std::vector<i64> iw_;
  std::vector<i64> p3_ = std::vector<i64>(kRova3Words + 1, 0);
  std::vector<i64> ws2_ = std::vector<i64>(200, 0);
  i64 main_ = 0;
  i64 lrg_ = 0;
  i64 saves_ = 0;
};

TEST_F(GridPoints, LoadingAGridPointAndItsErrors) {
  const i64 lap = phase_record("FCC_A1", {{0.1, 0.2, 0.3}, {0.9, 0.8, 0.7}, {1.0, 1.0, 1.0}});
  // One element longer than the phase has constituents: the last -1 must survive, which shows that
  // no more than three values are written.
  std::vector<double> yf(4, -1.0);
  dlyfw(lrg_, lap, 2, yf.data(), iw());
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(yf, (std::vector<double>{0.2, 0.8, 1.0, -1.0}));

  struct Case {
    i64 lrg, lap, ipt;
    const char* message;
  };
  // A negative point is refused with the same text as point 0.
  for (const Case& c : {Case{0, lap, 1, "LRG = 0 "}, Case{lrg_, 0, 1, "LAP = 0 "},
                        Case{lrg_, lap, 0, "IPT = 0 "}, Case{lrg_, lap, -2, "IPT = 0 "}}) {
    std::vector<double> untouched(4, -1.0);
    dlyfw(c.lrg, c.lap, c.ipt, untouched.data(), iw());
    EXPECT_EQ(code(), 1234);
    EXPECT_EQ(routine(), "DLYFW");
    EXPECT_EQ(message(), trim_blanks(c.message));
    // Reported at once.
    EXPECT_NE(fresh().find(std::string(trim_blanks(c.message))), std::string::npos) << c.message;
    EXPECT_EQ(untouched, std::vector<double>(4, -1.0));
    reserr();
  }
  // Without a site-fraction array nothing is written.
  iw()[lap + phrec::kSiteFractions] = 0;
  // Asks for point 1 while yf still holds point 2, so a load that did happen would show as 0.1 in
  // the first place.
  dlyfw(lrg_, lap, 1, yf.data(), iw());
  EXPECT_EQ(code(), 0);
  EXPECT_EQ(yf, (std::vector<double>{0.2, 0.8, 1.0, -1.0}));
}

TEST_F(GridPoints, StartValuesOfThePreviousTimeStepAndTheirListing) {
  phase_record("FCC_A1", {{0.1, 0.2, 0.3}, {0.9, 0.8, 0.7}, {1.0, 1.0, 1.0}});
  phase_record("LIQUID", {{0.6, 0.5, 0.4}, {0.4, 0.5, 0.6}});
  // The previous time step: one cell, one link to the region.
  i64 lts = 0, cell = 0, link = 0;
  dtake(lts, tsrec::kWords, iw());
  dtake(cell, cellrec::kWords, iw());
  dtake(link, linkrec::kWords, iw());
  // dssvif is given no region; it has to reach it from the main record through the previous time
  // step, its first cell and that cell's link.
  iw()[main_ + mainrec::kPreviousTimeStep] = lts;
  iw()[lts + tsrec::kFirstCell] = cell;
  iw()[cell + cellrec::kFirstLink] = link;
  iw()[link + linkrec::kRegion] = lrg_;
  vokdbg.level = 1;
  dssvif(3, iw(), p3(), w);
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(constitution("FCC_A1"), (std::vector<double>{0.3, 0.7, 1.0}));
  EXPECT_EQ(constitution("LIQUID"), (std::vector<double>{0.4, 0.6}));
  const std::string out = fresh();
  // One heading for each of the region's two phases.
  EXPECT_EQ(count(out, "  setting starting values in gridpoint #    3\n"), 2) << out;
  // Every constituent with its sublattice, the first one written too.
  EXPECT_NE(out.find(" Y(FCC_A1,A#1)=" + fmt_g(0.3, 18, 9) + "\n"), std::string::npos) << out;
  EXPECT_NE(out.find(" Y(FCC_A1,VA#2)=" + fmt_g(1.0, 18, 9) + "\n"), std::string::npos) << out;
  EXPECT_NE(out.find(" Y(LIQUID,B#1)=" + fmt_g(0.6, 18, 9) + "\n"), std::string::npos) << out;
  // No ROVA-3 equilibrium holds the phases: REZ alone took the values.
  EXPECT_TRUE(qequic_lines().empty());
}

TEST_F(GridPoints, SuccessAtTheFirstRetry) {
  phase_record("FCC_A1", {{0.1, 0.2, 0.3}, {0.9, 0.8, 0.7}, {1.0, 1.0, 1.0}});
  // The error is set before the call, as a caller would leave it; the zero code afterwards shows
  // that dfixeq clears it when a retry succeeds.
  st2err(1608, "QCEQUI", "NO CONVERGENCE");  // the caller's failure
  dfixeq(lrg_, iw()[lrg_ + regrec::kFirstPhase], 2, "DMECAG", iw(), p3(), w, ws2());
  EXPECT_EQ(code(), 0) << message();
  // With no hook installed the first computation passes, so the ladder stops after one rung. The
  // closing line puts 1E-6 where the retry had 1E-05.
  EXPECT_EQ(qequic_lines(), (std::vector<std::string>{"SET-NUM 600,1E-05,1E-30,N;!",
                                                      "COMPUTE_EQUILIBRIUM;!",
                                                      "SET-NUM 600,1E-6,1E-30,N;!"}));
  const std::string out = fresh();
  std::string expected = "\n";
  expected += list_directed({" COULD NOT CALC. THE EQ. BUT WE TRY AGAIN #", 2, "DMECAG"});
  expected += "\n\n";
  EXPECT_EQ(out, expected);
  EXPECT_EQ(vokfil.saves, saves_);
}

TEST_F(GridPoints, AFailureSeenOnlyInTheCommandEntrysWordCounts) {
  phase_record("FCC_A1", {{0.1, 0.2, 0.3}, {0.9, 0.8, 0.7}, {1.0, 1.0, 1.0}});
  // No error code is set by this failure. A ladder that looked only at the error state would take
  // the first computation as a success and never send the line ending in Y.
  fail_computations({1}, true);
  dfixeq(lrg_, iw()[lrg_ + regrec::kFirstPhase], 1, "DCRWSB", iw(), p3(), w, ws2());
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(qequic_lines(), (std::vector<std::string>{
                                "SET-NUM 600,1E-05,1E-30,N;!", "COMPUTE_EQUILIBRIUM;!",
                                "SET-NUM 600,1E-05,1E-30,Y;!", "COMPUTE_EQUILIBRIUM;!",
                                "SET-NUM 600,1E-6,1E-30,N;!"}));
  EXPECT_EQ(vokdbg.failure_code, 0);
}

TEST_F(GridPoints, SevenFailuresEndInTheErrorAndTheForcedSave) {
  const i64 fcc = phase_record("FCC_A1", {{0.1, 0.2, 0.3}, {0.9, 0.8, 0.7}, {1.0, 1.0, 1.0}});
  phase_record("LIQUID", {{0.6, 0.5, 0.4}, {0.4, 0.5, 0.6}});
  stored_start(fcc, phrec::kUpperStartConstitution, {0.45, 0.55, 1.0});
  fail_computations({1, 2, 3, 4, 5, 6, 7});
  dfixeq(lrg_, iw()[lrg_ + regrec::kFirstPhase], 3, "DMECAG", iw(), p3(), w, ws2());
  EXPECT_EQ(code(), 1990);
  EXPECT_EQ(routine(), "DFIXEQ");
  EXPECT_EQ(message(), " ERROR COMPUTING EQUILIBIUM");
  // The first three attempts differ only in settings and send no status lines. From the fourth on,
  // each attempt sets the status of both phases before computing, with amount 0 three times and
  // 0.001 in the seventh. That makes 7 + 4 * 3 = 19 lines, with no closing 1E-6 line because
  // nothing succeeded.
  std::vector<std::string> expected = {
      "SET-NUM 600,1E-05,1E-30,N;!", "COMPUTE_EQUILIBRIUM;!",
      "SET-NUM 600,1E-05,1E-30,Y;!", "COMPUTE_EQUILIBRIUM;!",
      "S_A_S F",                     "SET-NUM 600,1E-05,1E-30,N;!",
      "COMPUTE_EQUILIBRIUM;!"};
  for (const char* amount : {"0", "0", "0", "0.001"}) {
    for (const char* phase : {"FCC_A1", "LIQUID"}) {
      expected.push_back(std::string("CHANGE_STATUS PHASE ") + phase + "=ENT " + amount + ";!");
    }
    expected.emplace_back("COMPUTE_EQUILIBRIUM;!");
  }
  EXPECT_EQ(qequic_lines(), expected);
  const std::string out = fresh();
  // Six ordinary retry messages and one for the last attempt account for the seven computations.
  EXPECT_EQ(count(out, "TRY AGAIN #"), 6) << out;
  EXPECT_EQ(count(out, " EQ. CALC. FAILED AGAIN BUT WE TRY ONE LAST TIME # "), 1) << out;
  EXPECT_NE(out.find(list_directed({" EQ. CALC. FAILED IN GRIDPOINT #", 3, "DMECAG"}) + "\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("ERROR COMPUTING EQUILIBIUM"), std::string::npos) << out;
  // Saved and reclaimed once, after the last attempt; saving is off, so
  // no file is written.
  EXPECT_EQ(vokfil.saves, saves_ + 1);
  EXPECT_NE(out.find(" RECLAIMING WORKSPACE"), std::string::npos) << out;
  EXPECT_EQ(out.find(" WORKSPACE SAVED ON FILE"), std::string::npos) << out;
  // The last attempt set the grid point's constitution.
  reserr();
  // Point 3's values, not the stored 0.45 and 0.55, so the seventh attempt replaced whatever the
  // sixth had set.
  EXPECT_EQ(constitution("FCC_A1"), (std::vector<double>{0.3, 0.7, 1.0}));
}

TEST_F(GridPoints, AttemptsFiveAndSixTakeTheStoredStartsOrTheGridPoint) {
  const i64 fcc = phase_record("FCC_A1", {{0.1, 0.2, 0.3}, {0.9, 0.8, 0.7}, {1.0, 1.0, 1.0}});
  const i64 liquid = phase_record("LIQUID", {{0.6, 0.5, 0.4}, {0.4, 0.5, 0.6}});
  // Word 15 only in FCC_A1's record, word 16 only in LIQUID's.
  stored_start(fcc, phrec::kLowerStartConstitution, {0.45, 0.55, 1.0});
  stored_start(liquid, phrec::kUpperStartConstitution, {0.25, 0.75});
  std::vector<std::vector<double>> fcc_seen, liquid_seen;
  // Five failures let the sixth attempt succeed. The constitutions are read as each computation
  // line arrives, after that attempt's start values were set, so index k belongs to attempt k + 1.
  fail_computations({1, 2, 3, 4, 5}, false, [&](int) {
    fcc_seen.push_back(constitution("FCC_A1"));
    liquid_seen.push_back(constitution("LIQUID"));
  });
  dfixeq(lrg_, iw()[lrg_ + regrec::kFirstPhase], 2, "DMECAG", iw(), p3(), w, ws2());
  EXPECT_EQ(code(), 0) << message();
  // Stops the test here if an attempt is missing, since the checks below index up to 5.
  ASSERT_EQ(fcc_seen.size(), 6u);
  // Attempt 4: the grid point.
  EXPECT_EQ(fcc_seen[3], (std::vector<double>{0.2, 0.8, 1.0}));
  EXPECT_EQ(liquid_seen[3], (std::vector<double>{0.5, 0.5}));
  // Attempt 5: word 15, or the grid point where it is 0.
  EXPECT_EQ(fcc_seen[4], (std::vector<double>{0.45, 0.55, 1.0}));
  EXPECT_EQ(liquid_seen[4], (std::vector<double>{0.5, 0.5}));
  // Attempt 6: word 16, or the grid point where it is 0.
  EXPECT_EQ(fcc_seen[5], (std::vector<double>{0.2, 0.8, 1.0}));
  EXPECT_EQ(liquid_seen[5], (std::vector<double>{0.25, 0.75}));
  EXPECT_EQ(qequic_lines().back(), "SET-NUM 600,1E-6,1E-30,N;!");
}

TEST_F(GridPoints, AFailingStatusLineEndsTheStep) {
  phase_record("FCC_A1", {{0.1, 0.2, 0.3}, {0.9, 0.8, 0.7}, {1.0, 1.0, 1.0}});
  phase_record("LIQUID", {{0.6, 0.5, 0.4}, {0.4, 0.5, 0.6}});
  // Matches on the phase name alone, so it fails the line whatever amount it carries.
  qequic_reaction() = [](const std::string& line) {
    if (line.find("PHASE FCC_A1") != std::string::npos) st2err(1, "QCHST", "NO SUCH PHASE");
  };
  dssieg(lrg_, iw()[lrg_ + regrec::kFirstPhase], 1, iw(), p3(), w, ws2());
  EXPECT_EQ(code(), 1);
  // The refused line is itself recorded, but nothing follows for LIQUID, and the error code stays
  // that of the failed line.
  EXPECT_EQ(qequic_lines(), (std::vector<std::string>{"CHANGE_STATUS PHASE FCC_A1=ENT 0;!"}));
  reserr();
}

}  // namespace
}  // namespace vn::testing
