// Structural changes of the time loop: the deletion of vanished regions
// with their width and saved start values, the creation of scheduled
// regions with the boundary condition, the saved start values and the
// host's messages, the move of the inactive phases that stay with a new
// region's lower boundary, and the local equilibrium at a new region's
// boundary.
#include <functional>
#include <utility>
#include <string>
#include <vector>

#include "common/unit_capture.hpp"
#include "diffusion/classic/region_creation.hpp"
#include "diffusion/classic/region_deletion.hpp"
#include "diffusion/classic/region_records.hpp"
#include "diffusion/classic/region_records_fixture.hpp"
#include "support/error_state.hpp"
#include "support/help.hpp"
#include "support/questions.hpp"

namespace vn::testing {
namespace {

using namespace eventmark;

class RegionChanges : public RegionRecords {
 protected:
  // Runs without a console: a new region takes its width without asking.
  void SetUp() override {
    RegionRecords::SetUp();
    vokio.fall_back = kTrue;
  }
  void TearDown() override {
    vokio.fall_back = kFalse;
    RegionRecords::TearDown();
  }
  // A new cell of three regions R1, R2, R3 of the given widths in the
  // current step (ordinals 1 to 4), replacing the fixture's cell.
  void three_regions(double w1, double w2, double w3) {
    const Ws w = iw();
    i64 links[4];
    for (i64 k = 0; k < 4; ++k) {
      links[k] = take(linkrec::kWords);
      w[links[k] + linkrec::kBoundary] = k + 1;
      if (k > 0) w[links[k - 1] + 1] = links[k];
    }
    const double widths[3] = {w1, w2, w3};
    double at = 0.0;
    for (i64 k = 0; k < 3; ++k) {
      w[links[k] + linkrec::kRegion] = region(widths[k], 5);
      name(w[links[k] + linkrec::kRegion], "R" + std::to_string(k + 1));
      storr(links[k] + linkrec::kPosition, w, at);
      at += widths[k];
    }
    storr(links[3] + linkrec::kPosition, w, at);
    w[cell_ + cellrec::kFirstLink] = links[0];
    w[cell_ + cellrec::kLastBoundary] = 4;
  }
  std::vector<std::string> region_names() const {
    std::vector<std::string> out;
    for (const i64 l : chain()) {
      if (region_of(l) > 0) out.push_back(name_of(region_of(l)));
    }
    return out;
  }
  std::vector<double> widths() const {
    std::vector<double> out;
    for (const i64 l : chain()) {
      if (region_of(l) > 0) out.push_back(width_of(region_of(l)));
    }
    return out;
  }
  std::string delete_marked() {
    std::vector<double> a(1000, 0.0), b(1000, 0.0);
    std::string name;
    UnitCapture out(output_unit());
    delete_vanished_regions(lts_, name, a.data(), b.data(), iw(), host::rova3(), host::scratch(),
                            rez());
    return out.text();
  }
  bool create(RegionChange& change) {
    std::string line(512, ' ');
    return create_scheduled_regions(lts_, change, line, iw(), host::rova3(), host::scratch(),
                                    rez());
  }
  static std::vector<std::string> trimmed(const std::vector<std::string>& texts) {
    std::vector<std::string> out;
    for (const std::string& t : texts) out.emplace_back(trim_blanks(t));
    return out;
  }
};

TEST_F(RegionChanges, AVanishedRegionsWidthGoesToItsNeighbours) {
  struct Case {
    i64 ordinal;
    std::vector<std::string> names;
    std::vector<double> widths;
  };
  const std::vector<Case> cases = {
      {1, {"R2", "R3"}, {30.0, 30.0}},        // first: all to the one now first
      {2, {"R1", "R3"}, {20.0, 40.0}},        // inner: half to each
      {3, {"R1", "R2"}, {10.0, 50.0}},        // last: all to the one before
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ordinal);
    host_events().events.clear();
    three_regions(10.0, 20.0, 30.0);
    // R3 holds another composition set, so that R1 and R3 do not merge.
    iw()[iw()[region_of(chain()[2]) + regrec::kFirstPhase] + phrec::kSet] = 2;
    const i64 marked = chain()[static_cast<std::size_t>(c.ordinal - 1)];
    iw()[marked + kDeleted] = 1;
    const std::string text = delete_marked();
    EXPECT_EQ(fel1.code, 0) << message();
    EXPECT_EQ(region_names(), c.names);
    const std::vector<double> w = widths();
    ASSERT_EQ(w.size(), 2u);
    EXPECT_DOUBLE_EQ(w[0], c.widths[0]);
    EXPECT_DOUBLE_EQ(w[1], c.widths[1]);
    EXPECT_EQ(chain().size(), 3u);
    const std::string gone = "R" + std::to_string(c.ordinal);
    EXPECT_EQ(events_of(2002), std::vector<std::string>{fixed_width(gone, 32)});
    EXPECT_NE(text.find("INFO: CELL   1 REGION " + gone + " DELETED"), std::string::npos) << text;
    for (const i64 l : chain()) EXPECT_EQ(iw()[l + kDeleted], 0);
  }
}

// A vanished region named like an inactive-region entry becomes that
// entry: its record leaves the cell, whose count falls by one.
TEST_F(RegionChanges, AVanishedRegionNamedLikeAnInactiveEntryLeavesTheCell) {
  three_regions(10.0, 20.0, 30.0);
  iw()[iw()[region_of(chain()[2]) + regrec::kFirstPhase] + phrec::kSet] = 2;
  const i64 x = inactive_region(cell_, 2, 0.0, 0.0, false, "R2");
  iw()[chain()[1] + kDeleted] = 1;
  const i64 upper = chain()[2];
  delete_marked();
  EXPECT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(region_names(), (std::vector<std::string>{"R1", "R3"}));
  EXPECT_EQ(chain().size(), 3u);
  EXPECT_EQ(iw()[cell_ + cellrec::kLastBoundary], 3);
  EXPECT_EQ(chain()[1], upper);
  // Its width is shared out between the neighbours as for any deletion.
  const std::vector<double> w = widths();
  ASSERT_EQ(w.size(), 2u);
  EXPECT_DOUBLE_EQ(w[0], 20.0);
  EXPECT_DOUBLE_EQ(w[1], 40.0);
  EXPECT_EQ(iw()[x + dfrec::kPhaseCount], 1);
  EXPECT_EQ(iw()[x + dfrec::kToEvaluate], -1);
}

// Two regions of the same phase become one: the upper grid follows the
// lower one's, the shared point holds the mean of both sides; regions of
// different phases stay apart.
TEST_F(RegionChanges, NeighboursOfTheSamePhasesMerge) {
  const Ws w = iw();
  three_regions(1.0, 4.0, 2.0);
  std::vector<i64> links = chain();
  const i64 ra = region_of(links[0]);
  const i64 rb = region_of(links[1]);
  // Two and five points; one site fraction per point.
  auto profile = [&](i64 d, i64 n, double width, std::vector<double> y) {
    w[d + regrec::kPoints] = n;
    const i64 g = take(n + 1);
    for (i64 p = 1; p <= n; ++p) {
      storr(g + p, w, width * static_cast<double>(p - 1) / static_cast<double>(n - 1));
    }
    w[d + regrec::kGrid] = g;
    const i64 a = take(n + 2);
    w[a + yfarr::kPerPoint] = 1;
    for (i64 p = 1; p <= n; ++p)
      storr(site_fraction_word(a, n, 1, p), w, y[static_cast<std::size_t>(p - 1)]);
    w[w[d + regrec::kFirstPhase] + phrec::kSiteFractions] = a;
  };
  profile(ra, 2, 1.0, {0.1, 0.3});
  profile(rb, 5, 4.0, {0.5, 0.6, 0.7, 0.8, 0.9});
  // The third region has another composition set: no merge with it.
  w[w[region_of(links[2]) + regrec::kFirstPhase] + phrec::kSet] = 2;
  const i64 top = region_of(links[2]);
  std::vector<double> work(16, 0.0);
  dcireg(links[0], w, rez(), work.data());
  ASSERT_EQ(fel1.code, 0) << message();
  links = chain();
  ASSERT_EQ(links.size(), 3u);
  EXPECT_EQ(region_of(links[0]), ra);
  EXPECT_EQ(region_of(links[1]), top);
  ASSERT_EQ(w[ra + regrec::kPoints], 6);
  const std::vector<double> x = {0.0, 1.0, 2.0, 3.0, 4.0, 5.0};
  const std::vector<double> y = {0.1, 0.4, 0.6, 0.7, 0.8, 0.9};
  const i64 a = w[w[ra + regrec::kFirstPhase] + phrec::kSiteFractions];
  for (i64 p = 1; p <= 6; ++p) {
    EXPECT_DOUBLE_EQ(loadr(w[ra + regrec::kGrid] + p, w), x[static_cast<std::size_t>(p - 1)]) << p;
    EXPECT_DOUBLE_EQ(loadr(a + 1 + p, w), y[static_cast<std::size_t>(p - 1)]) << p;
  }
  dcireg(links[0], w, rez(), work.data());
  EXPECT_EQ(chain().size(), 3u) << "different phases are not merged";
  EXPECT_EQ(w[ra + regrec::kPoints], 6);
}

// Names of new regions: "R_" and the phase, then "R1_", "R2_", ... while
// a region or an inactive region in use has the name.
TEST_F(RegionChanges, NewRegionNamesAreUniqueInTheirCell) {
  i64 alpha = 0;
  gspha("ALPHA", alpha, rez());
  std::string text;
  dcrnrn(cell_, alpha, 1, text, false, iw(), host::rova3(), rez());
  EXPECT_EQ(text, "R_ALPHA");
  name(region_of(links_[0]), "R_ALPHA");
  const i64 x = inactive_region(cell_, 3, 1.0, 0.0, false, "R1_ALPHA");
  for (const auto& [status, expected] :
       std::vector<std::pair<i64, std::string>>{{0, "R1_ALPHA"}, {1, "R2_ALPHA"}}) {
    iw()[x + dfrec::kToEvaluate] = status;
    dcrnrn(cell_, alpha, 1, text, true, iw(), host::rova3(), rez());
    EXPECT_EQ(text, expected) << status;
  }
  EXPECT_FALSE(dchrnm(cell_, "R_ALPHA   ", iw()));
  EXPECT_TRUE(dchrnm(cell_, "R3_ALPHA", iw()));
  dcrnrn(cell_, alpha, 1, text, false, iw(), host::rova3(), rez());
  EXPECT_EQ(text, "R_ALPHA") << "without the check the first name";
  EXPECT_EQ(fel1.code, 0) << message();
}

// A phase waiting at a boundary becomes the new region's phase record
// itself: it leaves the inactive-phase chain, the others stay, and each
// constituent record points at its own profile of the four points.
TEST_F(RegionChanges, ANewRegionTakesItsPhaseOutOfTheInactiveChain) {
  const i64 first = phase_at(links_[1], 1.0, 0.0);
  const i64 lap = phase_at(links_[1], 2.0, 0.0);
  const i64 last = phase_at(links_[1], 1.0, 0.0);
  std::string name(32, ' ');
  std::string line(80, ' ');
  i64 lnew = 0;
  dcrreg(links_[1], lnew, lap, name, 1, line, iw(), host::rova3(), host::scratch(), rez());
  ASSERT_GT(lnew, 0) << message();
  EXPECT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(iw()[links_[1] + linkrec::kInterfacePhases], first);
  EXPECT_EQ(iw()[first + phrec::kNext], last);
  const i64 lrg = region_of(lnew);
  EXPECT_EQ(iw()[lrg + regrec::kFirstPhase], lap);
  EXPECT_EQ(iw()[lap + phrec::kNext], 0);
  EXPECT_EQ(iw()[lap + kPhaseScheduled], -1);
  EXPECT_DOUBLE_EQ(loadr(lnew + linkrec::kPosition, iw()),
                   loadr(links_[1] + linkrec::kPosition, iw()));
  const i64 y = iw()[lap + phrec::kSiteFractions];
  ASSERT_GT(y, 0);
  std::vector<i64> starts;
  for (i64 c = iw()[lap + phrec::kSites]; c > 0; c = iw()[c + siterec::kNext])
    starts.push_back(iw()[c + siterec::kValueIndex]);
  ASSERT_EQ(static_cast<i64>(starts.size()), iw()[y + kArrayCount]);
  for (std::size_t i = 0; i < starts.size(); ++i)
    EXPECT_EQ(starts[i], y + 2 + 4 * static_cast<i64>(i)) << i;
  ddidt(lnew, iw(), rez());
}

// With a console the width is asked, the offered one the default; input
// ending inside the question abandons the creation and leaves the cell.
TEST_F(RegionChanges, TheWidthOfANewRegionIsAskedAndTheEndOfInputAbandonsIt) {
  constexpr i64 kIn = 3463;
  const i64 unit = sgteio.input();
  sgteio.input() = kIn;
  vokio.fall_back = kFalse;
  struct Case {
    const char* input;
    bool created;
    double width;
  };
  for (const Case& c : {Case{"2E-6\n", true, 2e-6}, Case{"", false, 0.0}}) {
    SCOPED_TRACE(c.input);
    three_regions(10.0, 20.0, 30.0);
    const i64 p = phase_at(chain()[1], 2.0, 0.0);
    iw()[p + kPhaseScheduled] = 1;
    const std::size_t before = chain().size();
    RegionChange change;
    std::string out;
    {
      UnitInput in(kIn, c.input);
      if (!c.created) {
        std::string line(80, ' '), answer(10, ' ');
        i64 pos = 0;
        gparc_command_prompt("DIC> ", line, pos, 5, answer, " ", nohelp);
      }
      UnitCapture capture(output_unit());
      create(change);
      out = capture.text();
    }
    detail::reset_command_prompt_state();
    EXPECT_NE(out.find("WIDTH OF NEW REGION R_ALPHA "), std::string::npos) << out;
    if (c.created) {
      EXPECT_EQ(fel1.code, 0) << message();
      ASSERT_EQ(chain().size(), before + 1);
      EXPECT_DOUBLE_EQ(width_of(region_of(chain()[1])), c.width);
    } else {
      EXPECT_EQ(fel1.code, 1040) << message();
      EXPECT_EQ(chain().size(), before);
      EXPECT_EQ(iw()[p + kPhaseScheduled], 1) << "nothing changed";
    }
    reserr();
  }
  sgteio.input() = unit;
}

TEST_F(RegionChanges, ADeletionDropsTheSavedEntriesOfItsTwoBoundariesInItsCellOnly) {
  three_regions(10.0, 20.0, 30.0);
  const std::vector<Saved> entries = {{1, 1}, {1, 2}, {2, 2}, {1, 3}, {1, 4}, {2, 3}};
  saved(lts_, entries, entries);
  iw()[chain()[1] + kDeleted] = 1;  // ordinal 2
  delete_marked();
  const std::vector<std::pair<i64, i64>> kept = {{1, 1}, {2, 2}, {1, 4}, {2, 3}};
  EXPECT_EQ(saved_entries(lts_, false), kept);
  EXPECT_EQ(saved_entries(lts_, true), kept);
}

TEST_F(RegionChanges, TheLargestDrivingForceWinsAndTheFirstMetOnTies) {
  const i64 p0 = phase_at(links_[0], 2.0, 0.0);
  const i64 p1 = phase_at(links_[1], 3.0, 0.0);
  const i64 p2 = phase_at(links_[2], 3.0, 0.0);
  for (const i64 p : {p0, p1, p2}) iw()[p + kPhaseScheduled] = 1;
  saved(lts_, {{1, 1}, {1, 2}, {2, 2}, {1, 3}}, {{1, 2}, {2, 3}});
  RegionChange change;
  ASSERT_TRUE(create(change)) << message();
  EXPECT_EQ(fel1.code, 0) << message();
  EXPECT_TRUE(change.created);
  EXPECT_EQ(change.equilibrium, 1002);
  EXPECT_EQ(region_names(), (std::vector<std::string>{"R1", "R_ALPHA", "R2"}));
  EXPECT_EQ(iw()[p0 + kPhaseScheduled], 0);
  EXPECT_EQ(iw()[p2 + kPhaseScheduled], 0);
  // The new region takes ordinal 2; saved boundaries of the cell from 2 on
  // grow by one.
  EXPECT_EQ(iw()[chain()[1] + linkrec::kBoundary], 2);
  EXPECT_EQ(saved_entries(lts_, false),
            (std::vector<std::pair<i64, i64>>{{1, 1}, {1, 3}, {2, 2}, {1, 4}}));
  EXPECT_EQ(saved_entries(lts_, true), (std::vector<std::pair<i64, i64>>{{1, 3}, {2, 3}}));
  // Between two regions the host hears of both neighbours.
  EXPECT_EQ(trimmed(events_of(2001)),
            (std::vector<std::string>{" New Region:R_ALPHA,Attach to:R1,Upper",
                                      " New Region:R_ALPHA,Attach to:R2,Lower"}));
  for (const std::string& t : events_of(2001)) EXPECT_EQ(t.size(), 512u);
  // The new region is the phase's at four points over 3e-16, to be given
  // a fresh profile.
  const i64 lrg = region_of(chain()[1]);
  EXPECT_EQ(iw()[lrg + regrec::kPoints], 4);
  EXPECT_DOUBLE_EQ(width_of(lrg), 3e-16);
  EXPECT_EQ(iw()[lrg + regrec::kMadeBySimulation], 1);
  EXPECT_EQ(iw()[iw()[lrg + regrec::kFirstPhase] + 10], -1);
}

TEST_F(RegionChanges, ANewFirstOrLastRegionTakesOverTheOuterBoundaryCondition) {
  // A phase at the lower end and an inactive region at the upper end (of
  // another cell number: both are chosen in their own cells).
  const i64 old_lower = text_condition({"T=900"});
  const i64 entry = idgalb(1, iw());
  iw()[entry + glist::kLower] = old_lower;
  const i64 lower = text_condition({"T=1000"});
  const i64 p = phase_at(links_[0], 1.0, 0.0);
  iw()[p + kPhaseScheduled] = 1;
  iw()[p + phrec::kCondition] = lower;
  const i64 upper = text_condition({"T=1100"});
  const i64 x = inactive_region(cell_, 3, 1.0, 0.0, false, "TOP");
  iw()[x + kRegionScheduled] = 1;
  iw()[x + dfrec::kDependent] = a_;
  iw()[x + dfrec::kCondition] = upper;
  RegionChange change;
  ASSERT_TRUE(create(change)) << message();
  EXPECT_EQ(region_names(), (std::vector<std::string>{"R_ALPHA", "R1", "R2", "TOP"}));
  EXPECT_EQ(iw()[entry + glist::kLower], lower);
  EXPECT_EQ(iw()[entry + glist::kUpper], upper);
  EXPECT_EQ(iw()[p + 11], 0);
  EXPECT_EQ(iw()[x + dfrec::kCondition], 0);
  EXPECT_EQ(iw()[x + kRegionScheduled], 0);
  EXPECT_EQ(iw()[x + kRegionWaiting], 0);
  EXPECT_EQ(change.name, fixed_width("TOP", 32));
  // A first region has only an upper neighbour, a last one only a lower.
  EXPECT_EQ(trimmed(events_of(2001)),
            (std::vector<std::string>{" New Region:R_ALPHA,Attach to:R1,Lower",
                                      " New Region:TOP,Attach to:R2,Upper"}));
}

TEST_F(RegionChanges, ThePhasesOfTheLowerSideMoveInOrder) {
  const i64 p[4] = {phase_at(links_[1], 0, 0), phase_at(links_[1], 0, 0),
                    phase_at(links_[1], 0, 0), phase_at(links_[1], 0, 0)};
  iw()[p[1] + 6] = -1;
  iw()[p[2] + 6] = 1;
  iw()[p[3] + 6] = -2;
  i64 destination = links_[0] + linkrec::kInterfacePhases;
  i64 source = links_[1] + linkrec::kInterfacePhases;
  dmviph(destination, source, iw());
  auto chain_of = [&](i64 link) {
    std::vector<i64> out;
    for (i64 r = iw()[link + linkrec::kInterfacePhases]; r > 0; r = iw()[r + 1]) out.push_back(r);
    return out;
  };
  EXPECT_EQ(chain_of(links_[1]), (std::vector<i64>{p[0], p[2]}));
  EXPECT_EQ(chain_of(links_[0]), (std::vector<i64>{p[1], p[3]}));
}

class BoundaryEquilibrium : public RegionChanges {
 protected:
  struct Result {
    bool ok = false, inner = false;
  };
  Result at(i64 link, i64 side, std::function<bool(const std::string&)> answer) {
    rova3_script().answer = std::move(answer);
    rova3_script().record_conditions = true;
    Result r;
    std::vector<double> y(1000, 0.0);
    std::string line(512, ' ');
    i64 phase = 0;
    gspha("ALPHA", phase, rez());
    UnitCapture out(output_unit());
    dgiprf(link, r.ok, r.inner, y.data(), 1, phase, side, line, 3, iw(), host::rova3(),
           host::scratch(), rez());
    return r;
  }
  static bool works(const std::string&) { return true; }
  std::vector<std::string>& lines() { return rova3_script().lines; }
};

TEST_F(BoundaryEquilibrium, AnOuterBoundarySendsItsConditionTexts) {
  const i64 entry = idgalb(1, iw());
  iw()[entry + glist::kLower] = text_condition({"N(B)=0.3", "", "ACR(C)=0.1"});
  const Result r = at(links_[0], 1, works);
  EXPECT_EQ(fel1.code, 0) << message();
  EXPECT_TRUE(r.ok);
  EXPECT_FALSE(r.inner);
  EXPECT_EQ(lines(),
            (std::vector<std::string>{"SET_CONDITION N(B)=0.3;!", "SET_CONDITION ACR(C)=0.1;!",
                                      "COMPUTE_EQUILIBRIUM - ;!"}));
}

TEST_F(BoundaryEquilibrium, AConditionTextThatIsNotOneConditionIsRefusedAndNothingSent) {
  for (const std::string bad : {"N(B)=0.3;SAVE X", "N(B)=0.3!", "@rm -rf x"}) {
    SCOPED_TRACE(bad);
    lines().clear();
    const i64 entry = idgalb(1, iw());
    iw()[entry + glist::kLower] = text_condition({"T=1000", bad});
    const Result r = at(links_[0], 1, works);
    EXPECT_NE(fel1.code, 0);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(lines().empty()) << lines().front();
    reserr();
  }
}

TEST_F(BoundaryEquilibrium, AFailedEquilibriumIsTriedOnceMoreAfterNewStartValues) {
  for (const int failures : {1, 2}) {
    SCOPED_TRACE(failures);
    lines().clear();
    int left = failures;
    const Result r = at(links_[1], 1, [&](const std::string& l) {
      return l != "COMPUTE_EQUILIBRIUM - ;!" || left-- <= 0;
    });
    const std::vector<std::string> retried = {"COMPUTE_EQUILIBRIUM - ;!", "LIST-CONDITION;!",
                                              "SET-ALL-START-VALUES F;!",
                                              "COMPUTE_EQUILIBRIUM - ;!"};
    std::vector<std::string> expected = retried;
    if (failures == 2) expected.push_back("LIST-CONDITION;!");
    EXPECT_EQ(lines(), expected);
    EXPECT_EQ(r.ok, failures == 1);
    EXPECT_EQ(r.inner, failures == 1);
    if (failures == 2) {
      EXPECT_EQ(fel1.code, 1990);
      EXPECT_EQ(routine(), "DCALEQ");
      EXPECT_EQ(message(), " ERROR COMPUTING EQUILIBIUM");
      reserr();
    } else {
      EXPECT_EQ(fel1.code, 0) << message();
    }
  }
}

TEST_F(BoundaryEquilibrium, AnInnerBoundaryTakesTheSavedPotentialsOfItsOwnCell) {
  saved(lts_, {}, {{2, 2, 5.0}, {1, 3, 6.0}, {1, 2, 7.0}});
  for (const auto& [kind, text] : {std::pair{0, "MUR(B)"}, std::pair{1, "ACR(B)"},
                                   std::pair{2, "LNACR(B)"}}) {
    SCOPED_TRACE(kind);
    iw()[main() + mainrec::kUnknownKind] = kind;
    rova3_script().conditions.clear();
    const Result r = at(links_[1], 1, works);
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.inner);
    std::vector<std::pair<std::string, double>> potentials;
    for (const auto& c : rova3_script().conditions) {
      if (c.first != "T" && c.first != "P") potentials.push_back(c);
    }
    EXPECT_EQ(potentials, (std::vector<std::pair<std::string, double>>{{text, 7.0}}));
  }
}

}  // namespace
}  // namespace vn::testing
