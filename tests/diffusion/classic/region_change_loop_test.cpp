// The time loop's structural changes between two runs of the timestep
// solve: a vanished region deleted before the restart, and a region
// created with its follow-up (its boundary equilibria, the width from its
// neighbour, the restart timesteps).
#include <string>
#include <vector>

#include "common/unit_capture.hpp"
#include "diffusion/classic/classic_step_services.hpp"
#include "diffusion/classic/region_events.hpp"
#include "diffusion/data/timestep_copy.hpp"
#include "diffusion/classic/one_region_fixture.hpp"
#include "diffusion/classic/region_change_doubles.hpp"
#include "diffusion/classic/timestep_solve_double.hpp"
#include "support/packed_text.hpp"
#include "support/text.hpp"

namespace vn::testing {
namespace {

using namespace eventmark;

class RegionChangeLoop : public OneRegionRun {
 protected:
  void SetUp() override {
    OneRegionRun::SetUp();
    if (HasFatalFailure()) return;
    dcns01_calls() = 0;
    host_events() = HostEvents{};
    host_events().on = true;
    set_real(mainrec::kSmallestTimestep, 1e-3);
  }
  void TearDown() override {
    dcns01_reaction() = nullptr;
    host_events() = HostEvents{};
    OneRegionRun::TearDown();
  }
  // A solve that copies the current step and lets `change` mark it, then
  // answers `status`; every later call ends the run.
  static void first_answer(i64 status, std::function<void(i64 lts, Ws w)> change) {
    dcns01_reaction() = [status, change](i64& s, Ws w, Ws r, i64& first) {
      first = 111;
      if (dcns01_calls() > 1) {
        s = 0;
        return;
      }
      const i64 m = w[dws::kMainRecord];
      const i64 old = w[m + mainrec::kCurrentTimeStep];
      dtcopy(old, w, r);
      const i64 copy = w[old + 1];
      w[m + mainrec::kCurrentTimeStep] = copy;
      change(copy, w);
      s = status;
    };
  }
  static std::vector<i64> links_of(i64 lts) {
    std::vector<i64> out;
    for (i64 l = iw()[iw()[lts + tsrec::kFirstCell] + cellrec::kFirstLink]; l > 0;
         l = iw()[l + 1]) {
      out.push_back(l);
    }
    return out;
  }
  static std::string name_of(i64 link) {
    const i64 lrg = iw()[link + linkrec::kRegion];
    return lrg > 0 ? std::string(trim_blanks(loadc(24, iw().at(lrg + regrec::kName)))) : "";
  }
};

TEST_F(RegionChangeLoop, AnAppearingPhaseBecomesARegionWithItsWidthFromItsNeighbour) {
  // ALPHA is to appear at the upper end of the region.
  first_answer(2, [](i64 lts, Ws w) {
    const i64 top = links_of(lts).back();
    i64 lap = 0;
    dtake(lap, phrec::kWords, w);
    gspha("ALPHA", w[lap + phrec::kPhase], rez());
    w[lap + phrec::kSet] = 1;
    storr(lap + kPhaseDrivingForce, w, 2.0);
    w[lap + kPhaseScheduled] = 1;
    w[top + linkrec::kInterfacePhases] = lap;
  });
  std::string text;
  {
    UnitCapture out(output_unit());
    // A run without a console: the start values of the new interface are
    // taken without asking.
    vokio.fall_back = kTrue;
    simulate();
    vokio.fall_back = kFalse;
    text = out.text();
  }
  EXPECT_EQ(fel1.code, 0) << message() << text;
  EXPECT_EQ(dcns01_calls(), 2);
  const i64 lts = word(mainrec::kCurrentTimeStep);
  const std::vector<i64> links = links_of(lts);
  ASSERT_EQ(links.size(), 3u);
  EXPECT_EQ(name_of(links[0]), "ALPHA");
  EXPECT_EQ(name_of(links[1]), "R_ALPHA");
  // The region the run started with is still found by its name.
  {
    std::string name = fixed_width("ALPHA", 24);
    i64 region = 0, definition = 0;
    drfind(region, definition, name, iw()[lts + tsrec::kFirstCell], iw());
    EXPECT_EQ(fel1.code, 0) << message();
    EXPECT_EQ(region, links[0]);
    EXPECT_EQ(trim_blanks(name), "ALPHA");
  }
  // At the last boundary only the region below is a neighbour.
  std::vector<std::string> told;
  for (const auto& [code, t] : host_events().events) {
    if (code == 2001) told.emplace_back(trim_blanks(t));
  }
  EXPECT_EQ(told, std::vector<std::string>{" New Region:R_ALPHA,Attach to:ALPHA,Upper"});
  EXPECT_EQ(text.find("New Region"), std::string::npos) << "the host hears it, the log does not";
  // The restart timesteps are the smallest acceptable one.
  for (const i64 k : std::initializer_list<i64>{mainrec::kCarriedTimestep, mainrec::kTimestep,
                                                steprec::kAcceptedTimestep}) {
    EXPECT_DOUBLE_EQ(real(k), 1e-3) << k;
  }
  // The cell keeps its size: what the new region holds the old one gave.
  const double new_width = loadr(iw()[iw()[links[1] + linkrec::kRegion] + regrec::kGrid] + 4, iw());
  EXPECT_GT(new_width, 0.0);
  EXPECT_NEAR(loadr(links[2] + linkrec::kPosition, iw()), kRegionWidth, 1e-18);
  EXPECT_NEAR(loadr(links[1] + linkrec::kPosition, iw()), kRegionWidth - new_width, 1e-18);
  EXPECT_EQ(iw()[links[0] + linkrec::kBoundary], 1);
  EXPECT_EQ(iw()[links[2] + linkrec::kBoundary], 3);
}

TEST_F(RegionChangeLoop, AVanishedRegionIsDeletedAndTheRunRestartsAtAHundredTimesTheSmallestStep) {
  first_answer(1, [](i64 lts, Ws w) {
    const i64 first = links_of(lts).front();
    w[first + kDeleted] = 1;
  });
  simulate();
  EXPECT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(dcns01_calls(), 2);
  const i64 lts = word(mainrec::kCurrentTimeStep);
  EXPECT_EQ(links_of(lts).size(), 1u);
  EXPECT_DOUBLE_EQ(real(mainrec::kCarriedTimestep), 0.1);
  bool told = false;
  for (const auto& [code, t] : host_events().events) {
    told = told || (code == 2002 && std::string(trim_blanks(t)) == "ALPHA");
  }
  EXPECT_TRUE(told);
}

}  // namespace
}  // namespace vn::testing
