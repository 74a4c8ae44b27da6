// Step doubling of one volume: extrapolation of the full step against its
// two halves, the error thresholds, and applying a change to the amounts.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "diffusion/homogenization/grid_fixture.hpp"
#include "diffusion/homogenization/homogenization.hpp"

namespace vn::testing {
namespace {

// Checks the step-doubling arithmetic against numbers worked out by hand, then the test for
// whether a step can be skipped because nothing changes. `mrxsolve_5` takes the change over the
// full step, those over the two halves and the starting amounts; it writes the extrapolated change
// and a verdict on the step size. `mrxsolve_2`, `mrxsolve_4` and `mrxsolve_3` are the small vector
// operations around it. `ClosedCells` builds cells in which nothing can move, and each case of the
// last test disturbs them in one way.
TEST(StepDoubling, ExtrapolatesByTheOrderOfTheScheme) {
  // Halves sum to 3, the full step is 2.4: e = 0.6.
  const std::vector<double> f = {2.4}, h1 = {1.0}, h2 = {2.0}, n0 = {1e6};
  struct Case {
    double theta, want;
  };
  // At theta = 0.5 a third of the error is added, 3 + 0.6 / 3 = 3.2; at the other values, 0.7
  // included, all of it, 3 + 0.6 = 3.6. These are the factors 1 / (2^p - 1) for order p = 2 and p
  // = 1.
  const Case cases[] = {{0.5, 3.2}, {1.0, 3.6}, {0.7, 3.6}, {0.0, 3.6}};
  for (const auto& t : cases) {
    std::vector<double> dn(1);
    StepDoublingVerdict v;
    mrxsolve_5(1, f.data(), h1.data(), h2.data(), n0.data(), 0.0, t.theta, 0.0, 1.0, dn.data(), v);
    EXPECT_NEAR(dn[0], t.want, 1e-14) << "theta " << t.theta;
    // The starting amount of 1e6 makes the error of 0.6 negligible, so the verdict stays out of
    // this test.
    EXPECT_FALSE(v.no_growth || v.reject);
  }
}

TEST(StepDoubling, ErrorThresholdsOfGrowthAndRejection) {
  // s = n_tot tol + n0 = 0.5 + 0.5 = 1 and A = 0.5: growth is kept up to
  // |e| = 0.25, the step accepted up to |e| = 25.
  struct Case {
    double e;
    bool no_growth, reject;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Both limits are inclusive, and the sign of the error does not matter. A NaN must reject the
  // step although `no_growth` stays false, so `reject` does not imply `no_growth`.
  const Case cases[] = {{0.25, false, false},
                        {-0.2500001, true, false},
                        {25.0, true, false},
                        {25.5, true, true},
                        {nan, false, true}};
  for (const auto& t : cases) {
    // Element 1 is exact; element 2 carries the error.
    const std::vector<double> f = {1.0, 0.0}, h1 = {0.5, t.e}, h2 = {0.5, 0.0}, n0 = {0.5, 0.5};
    std::vector<double> dn(2);
    StepDoublingVerdict v;
    mrxsolve_5(2, f.data(), h1.data(), h2.data(), n0.data(), 50.0, 1.0, 0.01, 0.5, dn.data(), v);
    EXPECT_EQ(v.no_growth, t.no_growth) << t.e;
    EXPECT_EQ(v.reject, t.reject) << t.e;
  }
}

TEST(StepDoubling, HalvesDifferencesAndAppliedChange) {
  const std::vector<double> a = {3.0, -1.0}, b = {1.0, 1.0};
  std::vector<double> half(2), diff(2);
  mrxsolve_2(2, a.data(), half.data());
  mrxsolve_4(2, a.data(), b.data(), diff.data());
  EXPECT_EQ(half, (std::vector<double>{1.5, -0.5}));
  EXPECT_EQ(diff, (std::vector<double>{2.0, -2.0}));
  std::vector<double> moles = {2.0, 4.0};
  // Starts at a wrong value to show that the total is set and not added to: 2 + 3 = 5 and 4 - 1 =
  // 3 give 8.
  double total = -1.0;
  mrxsolve_3(2, moles.data(), a.data(), total);
  EXPECT_EQ(moles, (std::vector<double>{5.0, 3.0}));
  EXPECT_DOUBLE_EQ(total, 8.0);
}

}  // namespace
}  // namespace vn::testing

namespace vn::testing {
namespace {

// Two closed cells of three volumes each, all at x = (0.5, 0.5), both first
// subregions with the first of two phases present.
struct ClosedCells {
  // A power of two, so that 0.5 plus multiples of half the tolerance is exact and the cases are
  // not blurred by rounding.
  static constexpr double kTol = 1.0 / 1024.0;

  ClosedCells() {
    Ws iw = g.iw;
    iw[g.s.system + hsys::kPairs.word] = 2;
    storr(g.s.grid + hgrid::kRelativeTolerance.word, iw, kTol);
    build_cell(g.s.cell);
    build_cell(g.add_cell());
  }
  // Stores the reals in the workspace and returns the address of the first, which is what the
  // records keep.
  i64 reals(const std::vector<double>& v) {
    const i64 at = g.take(static_cast<i64>(v.size()));
    for (std::size_t i = 0; i < v.size(); ++i) storr(at + static_cast<i64>(i), g.iw, v[i]);
    return at;
  }
  void build_cell(i64 cell) {
    const i64 grid = g.grid_of(cell);
    const std::vector<i64> v = g.chain_of(cell, {1, 1, 1});
    for (const i64 r : v) g.iw[r + hvol::kMoleFractions.word] = reals({0.5, 0.5});
    i64 previous = 0;
    // Three volumes have four faces: face i lies between volume i - 1 below and volume i above,
    // and the two ends are closed.
    for (i64 i = 0; i <= 3; ++i) {
      const i64 f = g.take(hface::kWords);
      g.iw[f + hface::kUpper.word] = i < 3 ? v[static_cast<std::size_t>(i)] : hface::kClosed;
      g.iw[f + hface::kLower.word] = i > 0 ? v[static_cast<std::size_t>(i - 1)] : hface::kClosed;
      if (previous > 0) {
        g.iw[previous + hface::kNext.word] = f;
      } else {
        g.iw[grid + hcellgrid::kFirstFace.word] = f;
      }
      previous = f;
      faces.push_back(f);
    }
    const i64 region = g.take(hsubregion::kWords);
    const i64 flags = g.take(2);
    g.iw[flags] = 1;
    g.iw[region + hsubregion::kPhasesPresent.word] = flags;
    g.iw[grid + hcellgrid::kFirstSubregion.word] = region;
    volumes.push_back(v);
  }
  // Sets both fractions, so that they still sum to 1.
  void set_x(std::size_t cell, std::size_t volume, double x0) {
    const i64 x = g.iw[volumes[cell][volume] + hvol::kMoleFractions.word];
    storr(x, g.iw, x0);
    storr(x + 1, g.iw, 1.0 - x0);
  }

  GridFixture g{2};
  std::vector<std::vector<i64>> volumes;
  std::vector<i64> faces;  // four per cell
};

TEST(NothingChanges, UniformClosedCellsOnly) {
  constexpr double kTol = ClosedCells::kTol;
  struct Case {
    const char* what;
    std::function<void(ClosedCells&)> change;
    bool want;
  };
  const Case cases[] = {
      {"uniform and closed", [](ClosedCells&) {}, true},
      {"a step of twice the tolerance", [](ClosedCells& t) { t.set_x(0, 1, 0.5 + 2.0 * kTol); },
       false},
      {"each neighbour within the tolerance",
       [](ClosedCells& t) {
         // 3c + v runs from 0 to 5 through both cells, so neighbours differ by half the tolerance,
         // while the first and last volumes differ by 2.5 times it. Comparing with the first
         // volume instead of the neighbour would give false.
         for (std::size_t c = 0; c < 2; ++c)
           for (std::size_t v = 0; v < 3; ++v)
             t.set_x(c, v, 0.5 + kTol * static_cast<double>(3 * c + v) / 2.0);
       },
       true},
      {"the next cell's first volume differs",
       [](ClosedCells& t) {
         // Each cell stays uniform in itself; the difference shows only if the comparison goes on
         // from one cell to the next.
         for (std::size_t v = 0; v < 3; ++v) t.set_x(1, v, 0.5 + 2.0 * kTol);
       },
       false},
      {"lower end open",
       [](ClosedCells& t) { t.g.iw[t.faces[0] + hface::kLower.word] = hface::kLowerOutside; },
       false},
      {"upper end of the second cell open",
       [](ClosedCells& t) { t.g.iw[t.faces[7] + hface::kUpper.word] = hface::kUpperOutside; },
       false},
      {"other phases in the second cell",
       [](ClosedCells& t) {
         const i64 region = t.g.iw[t.g.grid_of(t.g.iw[t.g.s.cell + hcell::kNext.word]) +
                                   hcellgrid::kFirstSubregion.word];
         // Marks the second phase as present too, so the phase sets of the two cells differ while
         // the fractions stay equal.
         t.g.iw[t.g.iw[region + hsubregion::kPhasesPresent.word] + 1] = 1;
       },
       false},
      {"moving interfaces",
       [](ClosedCells& t) { t.g.iw[t.g.s.system + hsys::kMovingInterfaces.word] = 1; }, false},
  };
  for (const auto& c : cases) {
    // New cells for each case, so that the changes do not add up.
    auto cells = std::make_unique<ClosedCells>();
    c.change(*cells);
    EXPECT_EQ(mrxsolve_nothing_changes(cells->g.s.root, cells->g.iw), c.want) << c.what;
  }
}

}  // namespace
}  // namespace vn::testing
