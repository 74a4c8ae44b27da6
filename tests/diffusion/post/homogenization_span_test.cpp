// The homogenization span of a cell with two regions of FCC_A1 (A,B)(VA),
// against 0.5*dx^2/D* computed by hand from the mobility parameters of
// the fixture's database: the larger of the two inner ends wins.
#include "diffusion/mobility_fixture.hpp"

namespace vn::testing {
namespace {

class HomogenizationSpan : public MobilityTest {
 protected:
  static constexpr i64 kWords = 4000;
  static constexpr double kYa = 0.7;

  void SetUp() override {
    MobilityTest::SetUp();
    iw_.assign(kWords, 0);
    winit(kWords, dws::kHeaderWords, iw());
    main_ = take(mainrec::kWords);
    iw()[dws::kMainRecord] = main_;
    storr(main_ + mainrec::kSmallestTimestep, iw(), 1e-9);
    storr(main_ + mainrec::kMaxTimestep, iw(), 1e300);
    ts_ = take(tsrec::kWords);
    iw()[dws::kFirstTimeStep] = ts_;
    const i64 cell = take(cellrec::kWords);
    iw()[cell + cellrec::kNumber] = 1;
    iw()[ts_ + tsrec::kFirstCell] = cell;
    // Region 1: grid 0, 0.1, 0.3 (upper end interval 0.2); region 2:
    // grid 0, 0.05, 0.5 (lower end interval 0.05).
    const i64 first = region({0.0, 0.1, 0.3});
    const i64 second = region({0.0, 0.05, 0.5});
    const i64 closing = take(linkrec::kWords);
    iw()[cell + cellrec::kFirstLink] = first;
    iw()[first + linkrec::kNext] = second;
    iw()[second + linkrec::kNext] = closing;
  }
  Ws iw() { return Ws(iw_.data()); }
  i64 take(i64 n) {
    i64 l = 0;
    dtake(l, n, iw());
    return l;
  }
  i64 region(const std::vector<double>& grid) {
    const i64 link = take(linkrec::kWords);
    const i64 def = take(regrec::kWords);
    const i64 n = static_cast<i64>(grid.size());
    const i64 x = take(n + 1);
    for (i64 i = 1; i <= n; ++i) storr(x + i, iw(), grid[static_cast<std::size_t>(i - 1)]);
    iw()[def + regrec::kPoints] = n;
    iw()[def + regrec::kGrid] = x;
    iw()[link + linkrec::kRegion] = def;
    const i64 lap = take(phrec::kWords);
    iw()[lap + phrec::kPhase] = ph("FCC_A1");
    iw()[lap + phrec::kSet] = 1;
    iw()[def + regrec::kFirstPhase] = lap;
    i64* site = &iw()[lap + phrec::kSites];
    for (double y : {kYa, 1.0 - kYa, 1.0}) {
      const i64 s = take(siterec::kWords);
      const i64 values = take(n);
      for (i64 i = 1; i <= n; ++i) storr(values + i, iw(), y);
      iw()[s + siterec::kValueIndex] = values + 1;
      *site = s;
      site = &iw()[s + 1];
    }
    return link;
  }
  std::vector<i64> iw_;
  i64 main_ = 0, ts_ = 0;
};

TEST_F(HomogenizationSpan, LargerInnerEndOfTwoRegionsByHand) {
  std::vector<double> x(10);
  double span = 0.0;
  dgtrst(span, ts_, x.data(), iw(), w, rova3());
  // No temperature function: the time functions' default temperature.
  const double t = 273.15;
  const double qa = rk(kYa, -150000 - 80 * t, -160000, 20000 + 5 * t, -3000);
  const double fa = rk(kYa, -40 * t, -30 * t, 1000);
  const double qb = rk(kYa, -170000, -140000 - 70 * t, -10000);
  const double fb = rk(kYa, -35 * t, -45 * t);
  const double rt = kGasConstant * t;
  const double fastest = std::max(rt * mobility_of(qa, fa, t), rt * mobility_of(qb, fb, t));
  const double expected = 0.5 * 0.2 * 0.2 / fastest;
  EXPECT_NEAR(span, expected, 1e-9 * expected);
  // Limited by the largest time step.
  storr(main_ + mainrec::kMaxTimestep, iw(), expected / 2);
  dgtrst(span, ts_, x.data(), iw(), w, rova3());
  EXPECT_DOUBLE_EQ(span, expected / 2);
}

}  // namespace
}  // namespace vn::testing
