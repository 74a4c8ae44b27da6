// The displacement check after a solved step, on the two-region cell of
// TwoRegionRecords (regions over [0, 50] um and [50, 100] um, L = 100 um):
// every expected timestep is worked out by hand from the cell's geometry.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "common/test_helpers.hpp"
#include "database/database.hpp"
#include "numerics/solver_test_support.hpp"
#include "diffusion/classic/interface_displacement.hpp"
#include "diffusion/classic/two_region_fixture.hpp"

namespace vn::testing {
namespace {

constexpr double kCell = 100e-6;

class InterfaceDisplacement : public TwoRegionRecords {
 protected:
  void SetUp() override {
    TwoRegionRecords::SetUp();
    if (HasFatalFailure()) return;
    settings(1.0, 1e-7);
    storr(main() + mainrec::kMaxRelativeError, iw(), 0.05);
    iw()[main() + mainrec::kCheckInterface] = -1;
    iw()[main() + mainrec::kTimestepFrozen] = 0;
  }
  void settings(double dt, double smallest) {
    storr(main() + mainrec::kTimestep, iw(), dt);
    storr(main() + mainrec::kSmallestTimestep, iw(), smallest);
  }
  i64 region(int k) const { return iw()[links_[k] + linkrec::kRegion]; }
  void velocities(int k, double vl, double vu) {
    storr(region(k) + 8, iw(), vl);
    storr(region(k) + 9, iw(), vu);
  }
  double dt() const { return loadr(main() + mainrec::kTimestep, iw()); }

  // dcintp's answer, with what it wrote on the output unit.
  bool check(std::string* text = nullptr) {
    constexpr i64 kUnit = 87;
    const i64 output = output_unit();
    i64 answer = kFalse;
    {
      testing_support::CapturedUnit unit(kUnit);
      set_output_unit(kUnit);
      answer = dcintp(lts_, iw(), rez());
      if (text != nullptr) *text = unit.text();
    }
    set_output_unit(output);
    return answer != kFalse;
  }
};

// The whole cell shifts down by a quarter of its length: no region changes
// its size, so only the displacement against the cell length acts.
TEST_F(InterfaceDisplacement, QuarterCellShiftLowersToTheLengthLimitAboveTheSmallest) {
  const double v = -0.25 * kCell;  // per second, DT = 1
  velocities(0, v, v);
  velocities(1, v, v);
  const double limit = 0.9 * std::pow(3.0 * 0.05 * kCell, 2) / (v * v * 1.0);  // 0.324
  EXPECT_TRUE(check());
  EXPECT_NEAR(dt(), limit, 1e-15);
  EXPECT_EQ(iw()[main() + mainrec::kTimestepFrozen], 1);

  // Not below SMALLEST ACCEPTABLE TIMESTEP.
  settings(1.0, 0.5);
  EXPECT_TRUE(check());
  EXPECT_EQ(dt(), 0.5);

  // CHECK INTERFACE POSITION NO: never changed.
  settings(1.0, 1e-7);
  iw()[main() + mainrec::kCheckInterface] = 0;
  EXPECT_FALSE(check());
  EXPECT_EQ(dt(), 1.0);
}

TEST_F(InterfaceDisplacement, ShiftOfAtMostAFifthChangesNothing) {
  velocities(0, -0.19 * kCell, -0.19 * kCell);
  velocities(1, -0.19 * kCell, -0.19 * kCell);
  std::string text = "x";
  EXPECT_FALSE(check(&text));
  EXPECT_EQ(dt(), 1.0);
  EXPECT_EQ(text, "");
  EXPECT_EQ(iw()[main() + mainrec::kTimestepFrozen], 0);
}

// The interface between the regions moves up by a quarter of the cell:
// region 1 grew from 25 to 50 um, region 2 shrank from 75 to 50 um, so
// q = 0.25 for both and the size rule gives 0.0096*DT/q = 0.0384, below the
// length limit 0.324.
TEST_F(InterfaceDisplacement, SizeChangeLowersBelowTheLengthLimitAndIsReported) {
  const double v = 0.25 * kCell;
  velocities(0, 0.0, v);
  velocities(1, v, 0.0);
  std::string text;
  EXPECT_TRUE(check(&text));
  EXPECT_NEAR(dt(), 0.0096 / 0.25, 1e-15);
  const auto lines = lines_of(text);
  ASSERT_EQ(lines.size(), 3u) << text;
  EXPECT_EQ(lines[0], " INTERFACE MOVED TOO FAR, CHANGING TIMESTEP FROM");
  EXPECT_NE(lines[1].find(" TO "), std::string::npos) << lines[1];
  EXPECT_EQ(std::stod(lines[1]), 1.0);
  EXPECT_NEAR(std::stod(lines[1].substr(lines[1].find(" TO ") + 4)), 0.0384, 1e-12);
  EXPECT_EQ(lines[2], "");

  settings(1.0, 0.1);
  EXPECT_TRUE(check());
  EXPECT_EQ(dt(), 0.1);
}

TEST_F(InterfaceDisplacement, AtTheSmallestTimestepNothingChangesOrIsWritten) {
  settings(1e-7, 1e-7);
  const double v = 0.25 * kCell / 1e-7;
  velocities(0, 0.0, v);
  velocities(1, v, 0.0);
  std::string text = "x";
  EXPECT_FALSE(check(&text));
  EXPECT_EQ(dt(), 1e-7);
  EXPECT_EQ(text, "");
  EXPECT_EQ(iw()[main() + mainrec::kTimestepFrozen], 0);
}

// A phase with a charged constituent in a mixed sublattice, the phases
// whose collapse over a step the check treats on its own.
constexpr const char* kChargedTdb =
    " ELEMENT /-   ELECTRON_GAS  0.0 0.0 0.0 !\n"
    " ELEMENT VA   VACUUM        0.0 0.0 0.0 !\n"
    " ELEMENT A    FCC_A1        10.0 0.0 0.0 !\n"
    " ELEMENT B    FCC_A1        20.0 0.0 0.0 !\n"
    " ELEMENT C    FCC_A1        30.0 0.0 0.0 !\n"
    " SPECIES AP   A1/+1 !\n"
    " TYPE_DEFINITION % SEQ * !\n"
    " PHASE ALPHA % 1 1 !\n"
    " CONSTITUENT ALPHA :A,AP,B,C : !\n"
    " PARAMETER G(ALPHA,A;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(ALPHA,AP;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(ALPHA,B;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(ALPHA,C;0) 298.15 0; 6000 N !\n";

class CollapsedRegion : public InterfaceDisplacement {
 protected:
  void SetUp() override {
    HostSession::SetUp();
    if (HasFatalFailure()) return;
    const std::string tdb = (folder_ / "charged.tdb").string();
    std::ofstream(tdb) << kChargedTdb;
    read_system(tdb, "A B C /-");
    if (HasFatalFailure()) return;
    build();
    if (HasFatalFailure()) return;
    settings(1.0, 1e-7);
    storr(main() + mainrec::kMaxRelativeError, iw(), 0.05);
    iw()[main() + mainrec::kCheckInterface] = -1;
    iw()[main() + mainrec::kTimestepFrozen] = 0;
    // Region 2 turned round: its last point 10 um below its first, so it
    // spans [50, 40] um.
    const i64 grid = iw()[region(1) + regrec::kGrid];
    storr(grid + iw()[region(1) + regrec::kPoints], iw(), -10e-6);
  }
};

// Region 2 was [20, 40] um before the step (VL*DT = 30 um): Vp = 20 um,
// Vc = -10 um. Collapse: 0.24/(2*(30/20 - 0.5) + 1) = 0.08; size change
// q = 0.3: 0.0096/0.3 = 0.032; length: 0.9*(15 um)^2/(30 um)^2 = 0.225.
TEST_F(CollapsedRegion, CollapseLowersTheTimestepOnlyAboveTheSmallest) {
  velocities(1, 30e-6, 0.0);
  EXPECT_TRUE(check());
  EXPECT_NEAR(dt(), 0.032, 1e-15);

  // At the smallest timestep a repeat would change nothing: the step must
  // not be reported as lowered, or it is repeated for ever.
  settings(1e-7, 1e-7);
  velocities(1, 30e-6 / 1e-7, 0.0);
  iw()[main() + mainrec::kTimestepFrozen] = 0;
  std::string text = "x";
  EXPECT_FALSE(check(&text));
  EXPECT_EQ(dt(), 1e-7);
  EXPECT_EQ(text, "");
  EXPECT_EQ(iw()[main() + mainrec::kTimestepFrozen], 0);
}

// Region 2 had no size before the step ([20, 20] um): the collapse rule,
// which divides by that size, is left out; q = 0.1 gives 0.096.
TEST_F(CollapsedRegion, RegionOfNoPreviousSizeIsLeftToTheSizeRule) {
  ASSERT_TRUE(dccph(iw()[iw()[region(1) + regrec::kFirstPhase] + phrec::kPhase], rez()));
  velocities(1, 30e-6, 20e-6);
  EXPECT_TRUE(check());
  EXPECT_NEAR(dt(), 0.096, 1e-15);
}

}  // namespace
}  // namespace vn::testing
