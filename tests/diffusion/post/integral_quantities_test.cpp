// Integral quantities of the one-region run: ALPHA spans 100 um with the
// molar volume 1e-5 m3/mol of the diffusion data's default, u(B) is 0.1 on
// the left half and 0.3 on the right, so the region holds 1e-4 / 1e-5 =
// 10 moles per unit area, 2 of them B (the trapezoid mean of u(B) is 0.2),
// B weighing 20.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "diffusion/classic/one_region_fixture.hpp"
#include "diffusion/post/integral_quantities.hpp"
#include "diffusion/post/region_names.hpp"
#include "diffusion/post/state_variable_parsing.hpp"
#include "diffusion/post/state_variable_values.hpp"

namespace vn::testing {
namespace {

// Integral codes: 1000 + 100 kind + 10 restriction + normalisation.
constexpr i64 code(i64 kind, i64 restriction, i64 normalisation) {
  return 1000 + 100 * kind + 10 * restriction + normalisation;
}

class IntegralQuantities : public OneRegionRun {
 protected:
  double integral(i64 c, i64 component = 0, i64 cell = 0) {
    reserr();
    std::array<i64, stvdesc::kWords + 1> desc{};
    desc[stvdesc::kPhase] = kAllIndices;
    desc[stvdesc::kComponent] = component;
    desc[12] = cell;
    double v = 0.0;
    stvcal(lap_, lts_, c, desc.data(), v, rez(), iw(), p3());
    return v;
  }
  // A time step of its own: one cell per entry of `ends` (its weight and
  // the region records' lower ends and the closing end), every region of
  // the definition `def` (the run's ALPHA unless given).
  struct CellShape {
    double weight;
    std::vector<double> ends;
    std::vector<i64> definitions = {};
  };
  i64 time_step(const std::vector<CellShape>& cells) {
    const Ws w = iw();
    const i64 ts = take(tsrec::kWords);
    w[ts + tsrec::kCells] = static_cast<i64>(cells.size());
    i64 previous_cell = 0, number = 0;
    for (const CellShape& c : cells) {
      const i64 cell = take(cellrec::kWords);
      w[cell + cellrec::kNumber] = ++number;
      storr(cell + cellrec::kWeight, w, c.weight);
      if (previous_cell == 0) {
        w[ts + tsrec::kFirstCell] = cell;
      } else {
        w[previous_cell + cellrec::kNext] = cell;
      }
      previous_cell = cell;
      i64 previous_link = 0;
      for (std::size_t k = 0; k < c.ends.size(); ++k) {
        const i64 link = take(linkrec::kWords);
        storr(link + linkrec::kPosition, w, c.ends[k]);
        if (k + 1 < c.ends.size()) {
          w[link + linkrec::kRegion] = k < c.definitions.size() ? c.definitions[k] : region_;
        }
        if (previous_link == 0) {
          w[cell + cellrec::kFirstLink] = link;
        } else {
          w[previous_link + linkrec::kNext] = link;
        }
        previous_link = link;
      }
    }
    return ts;
  }
  double integral_of(i64 ts, i64 c) {
    reserr();
    std::array<i64, stvdesc::kWords + 1> desc{};
    desc[stvdesc::kPhase] = kAllIndices;
    double v = 0.0;
    stvcal(lap_, ts, c, desc.data(), v, rez(), iw(), p3());
    return v;
  }
  i64 b() {
    i64 e = 0;
    gsela("B", e, rez());
    return e;
  }
};

TEST_F(IntegralQuantities, AmountsMassAndVolumeOfTheRegion) {
  const struct {
    const char* name;
    i64 code;
    bool of_b;
    double expected;
  } cases[] = {
      {"IN", code(1, 0, 1), false, 10.0},
      {"IN(B)", code(1, 7, 1), true, 2.0},
      {"INN(B)", code(1, 7, 2), true, 0.2},
      {"IW(B)", code(2, 7, 1), true, 40.0},
      {"IW", code(2, 0, 1), false, 8.0 * 10.0 + 40.0},
      {"IV", code(3, 0, 1), false, 1e-4},
      {"INV", code(1, 0, 4), false, 1e5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const double v = integral(c.code, c.of_b ? b() : 0);
    EXPECT_EQ(fel1.code, 0) << message();
    EXPECT_NEAR(v, c.expected, 1e-6 * c.expected);
  }
}

TEST_F(IntegralQuantities, CellThatNoCellHasIsRefusedAndTheCurrentCellKept) {
  regtbl.cell = 7;
  std::array<i64, stvdesc::kWords + 1> desc{};
  desc[12] = 3;
  double v = 0.0;
  intqnt(lts_, code(3, 0, 1), desc.data(), v, rez(), p3(), iw());
  EXPECT_EQ(fel1.code, 1003);
  EXPECT_EQ(message(), "No such cell");
  EXPECT_EQ(v, kMissingReal);
  reserr();
  sysamo(11, 0, lts_, desc.data(), v, rez(), p3(), iw());
  EXPECT_EQ(fel1.code, 1000);
  EXPECT_EQ(message(), "No such cell");
  EXPECT_EQ(regtbl.cell, 7);
  reserr();
  desc[12] = 0;
  sysamo(11, 0, lts_, desc.data(), v, rez(), p3(), iw());
  EXPECT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(regtbl.cell, 7);
  regtbl.cell = 1;
}

TEST_F(IntegralQuantities, VolumeOfCellsWeighsEachCell) {
  // Cell 1 ends at the region's 100 um, cell 2 (weight 2) at 200 um.
  const i64 ts = time_step({{1.0, {0.0, kRegionWidth}}, {2.0, {0.0, 2.0 * kRegionWidth}}});
  EXPECT_NEAR(integral_of(ts, code(3, 0, 1)), kRegionWidth + 2.0 * 2.0 * kRegionWidth, 1e-18);
  EXPECT_EQ(fel1.code, 0) << message();
}

TEST_F(IntegralQuantities, VolumeOfTheMiddleRegion) {
  const Ws w = iw();
  std::vector<i64> defs;
  for (const char* name : {"LOWER", "MIDDLE", "UPPER"}) {
    const i64 d = take(regrec::kWords);
    storc(24, w.at(d + regrec::kName), fixed_width(name, 24));
    defs.push_back(d);
    add_region_name(name, 1);
  }
  ASSERT_EQ(fel1.code, 0) << message();
  regtbl.cell = 1;
  std::string name = "MIDDLE";
  i64 middle = 0;
  regprs(name, middle);
  ASSERT_EQ(fel1.code, 0) << message();
  const i64 ts = time_step({{1.0, {0.0, 2e-6, 7e-6, 9e-6}, defs}});
  std::array<i64, stvdesc::kWords + 1> desc{};
  desc[5] = middle;
  double v = 0.0;
  intqnt(ts, code(3, 1, 1), desc.data(), v, rez(), p3(), iw());
  EXPECT_EQ(fel1.code, 0) << message();
  EXPECT_NEAR(v, 5e-6, 1e-20);
  regtbl = {};
  regtbl.cell = 1;
}

// Two regions of one cell, both of the run's ALPHA: each phase record adds
// the volume of its own region to the per-volume normaliser, so the volume
// per volume is 1.
TEST_F(IntegralQuantities, VolumePerVolumeOfAPhaseInTwoRegionsIsOne) {
  const i64 ts = time_step({{1.0, {0.0, kRegionWidth, 2.0 * kRegionWidth}}});
  EXPECT_NEAR(integral_of(ts, code(3, 0, 1)), 2.0 * kRegionWidth, 1e-18);
  EXPECT_NEAR(integral_of(ts, code(3, 0, 4)), 1.0, 1e-9);
  EXPECT_EQ(fel1.code, 0) << message();
  // The moles per volume of the two regions: 1 / Vm.
  EXPECT_NEAR(integral_of(ts, code(1, 0, 4)), 1e5, 1e-4);
}

// A region of more grid points than a fixed work area of 10,000 would take.
TEST_F(IntegralQuantities, RegionOfTwelveThousandPointsIntegrates) {
  constexpr i64 kPoints = 12000;
  std::vector<double> x(kPoints), y;
  for (i64 p = 0; p < kPoints; ++p) {
    x[static_cast<std::size_t>(p)] = kRegionWidth * static_cast<double>(p) / (kPoints - 1);
    y.push_back(0.75);
    y.push_back(0.25);
  }
  ASSERT_EQ(cfd_enter_grid(1, "ALPHA", kPoints, x.data()), 0) << message();
  ASSERT_EQ(cfd_enter_compositions(1, "ALPHA", "ALPHA", "A", 2, kPoints, y.data()), 0) << message();
  ASSERT_EQ(iw()[region_ + regrec::kPoints], kPoints);
  EXPECT_NEAR(integral(code(1, 0, 1)), 10.0, 1e-8);
  EXPECT_NEAR(integral(code(1, 7, 1), b()), 2.5, 1e-8);
  EXPECT_EQ(fel1.code, 0) << message();
}

TEST_F(IntegralQuantities, GeometricVolumes) {
  EXPECT_DOUBLE_EQ(geometric_volume(2.0, 0), 2.0);
  EXPECT_DOUBLE_EQ(geometric_volume(2.0, 1), 3.1415926535 * 4.0);
  EXPECT_DOUBLE_EQ(geometric_volume(2.0, 2), 4.188790204666667 * 8.0);
}

}  // namespace
}  // namespace vn::testing
