// The hand-over of stored site fractions to the Gibbs-energy system:
// negative fractions become 0 and every sublattice is scaled to sum 1.
#include <array>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "api/host_session_fixture.hpp"
#include "diffusion/classic/one_region_fixture.hpp"
#include "diffusion/classic/region_chain_fixture.hpp"
#include "diffusion/classic/classic_step_services.hpp"
#include "diffusion/classic/interface_assembly.hpp"
#include "diffusion/interface/system_enthalpy.hpp"
#include "diffusion/data/time_functions.hpp"
#include "diffusion/interface/unknown_layout.hpp"
#include "rez/data/phase_queries.hpp"
#include "diffusion/classic/mass_balance_report.hpp"
#include "numerics/solver_test_support.hpp"
#include "support/units.hpp"
#include "diffusion/record_builders.hpp"

namespace vn::testing {
namespace {

// Both sublattices have one site, with A and B on the first and C and VA on the second, so a
// constitution is four fractions in two pairs. The four end members share the same 6000 N.
inline constexpr const char* kTwoSublatticeTdb =
    " ELEMENT /-   ELECTRON_GAS  0.0 0.0 0.0 !\n"
    " ELEMENT VA   VACUUM        0.0 0.0 0.0 !\n"
    " ELEMENT A    FCC_A1        10.0 0.0 0.0 !\n"
    " ELEMENT B    FCC_A1        20.0 0.0 0.0 !\n"
    " ELEMENT C    GRAPHITE      12.0 0.0 0.0 !\n"
    " TYPE_DEFINITION % SEQ * !\n"
    " PHASE GAMMA % 2 1 1 !\n"
    " CONSTITUENT GAMMA :A,B : C,VA : !\n"
    " PARAMETER G(GAMMA,A:VA;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(GAMMA,B:VA;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(GAMMA,A:C;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(GAMMA,B:C;0) 298.15 0; 6000 N !\n";

// SetUp leaves the index of GAMMA in phase_. The test then stores fractions with dgspyf and reads
// back through constitution() what the Gibbs-energy system really holds.
class StoredFractions : public HostSession {
 protected:
  void SetUp() override {
    HostSession::SetUp();
    // A fatal assertion inside the base SetUp only leaves that function, so the failure has to be
    // asked for here before the session is used.
    if (HasFatalFailure()) return;
    const std::string tdb = (folder_ / "abc2.tdb").string();
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before read_system opens it.
    std::ofstream(tdb) << kTwoSublatticeTdb;
    read_system(tdb, "A B C VA");
    if (HasFatalFailure()) return;
    gspha("GAMMA", phase_, host::rez());
    ASSERT_EQ(fel1.code, 0) << message();
  }
  // The constitution the REZ holds, constituents in order.
  std::vector<double> constitution() const {
    i64 set = 1, nsub = 0;
    std::array<i64, 10> counts{};
    std::array<i64, 10> species{};
    std::array<double, 10> fractions{};
    std::array<double, 10> sites{};
    std::array<double, 3> sums{};
    gsphs(phase_, set, nsub, counts.data(), species.data(), fractions.data(), sites.data(),
          sums.data(), host::rez());
    // Fractions lie sublattice after sublattice, so the first counts[0] + counts[1] entries are
    // the whole constitution: 2 + 2 = 4 for GAMMA. The rest of the array is unused room.
    return {fractions.begin(), fractions.begin() + counts[0] + counts[1]};
  }
  i64 phase_ = 0;
};

TEST_F(StoredFractions, NegativeFractionsAreZeroAndEachSublatticeSumsToOne) {
  struct Case {
    std::array<double, 4> stored;  // y(A), y(B) : y(C), y(VA)
    std::array<double, 4> expected;
  };
  // The first row scales 0.49 / 0.98 to 0.5 and leaves the pair that already sums to 1. The second
  // shows that clamping comes before scaling: -0.01 becomes 0 and then 0.98 / 0.98 gives 1, where
  // dividing by the raw sum 0.97 would give more than 1. The third clamps a tiny negative value
  // and scales 0.3 / 0.6 to 0.5.
  const Case cases[] = {
      {{0.49, 0.49, 0.2, 0.8}, {0.5, 0.5, 0.2, 0.8}},
      {{0.7, 0.3, -0.01, 0.98}, {0.7, 0.3, 0.0, 1.0}},
      {{-1e-9, 1.0, 0.3, 0.3}, {0.0, 1.0, 0.5, 0.5}},
  };
  for (const Case& c : cases) {
    dgspyf(phase_, 1, c.stored.data(), host::rez());
    ASSERT_EQ(fel1.code, 0) << message();
    const std::vector<double> y = constitution();
    // The size must be fatal, because the loop below indexes four entries.
    ASSERT_EQ(y.size(), 4U);
    for (std::size_t k = 0; k < 4; ++k) EXPECT_NEAR(y[k], c.expected[k], 1e-14) << k;
  }
}

}  // namespace
}  // namespace vn::testing

namespace vn::testing {
namespace {

// The one-region couple with end members of constant enthalpy: G(A) = HA +
// T, G(B) = HB - 2T, ideal mixing (no enthalpy of mixing), so the molar
// enthalpy at x(B) is HA + (HB - HA)·x(B).
inline constexpr double kHA = -5000.0;
inline constexpr double kHB = -3000.0;

// Puts G = ha + T and G = hb - 2T in place of the zero functions of the base text. As H = G -
// T·dG/dT, the terms in T cancel and leave ha and hb, so a mix-up of G with H shows up in the
// tests.
std::string enthalpy_tdb(double ha, double hb) {
  std::string text = kIdealBinaryTdb;
  const auto replace = [&](const std::string& from, const std::string& to) {
    // If the base text no longer contains the pattern, find gives npos and replace throws
    // std::out_of_range, so the test cannot go on with an unchanged database.
    text.replace(text.find(from), from.size(), to);
  };
  replace("G(ALPHA,A;0) 298.15 0;", "G(ALPHA,A;0) 298.15 " + std::to_string(ha) + "+T;");
  replace("G(ALPHA,B;0) 298.15 0;", "G(ALPHA,B;0) 298.15 " + std::to_string(hb) + "-2*T;");
  return text;
}

class SystemEnthalpy : public OneRegionRun {
 protected:
  void SetUp() override {
    OneRegionRun::SetUp();
    if (HasFatalFailure()) return;
    define_links();
  }
  // Sets temperature and pressure first, then lets dient compute the enthalpy of the fixture's
  // time step. The start value 7.0 is far from the expected results, so a dient that leaves h
  // unwritten is noticed.
  double enthalpy() {
    std::array<double, 2> tp{kTemperature, 1e5};
    puttp(tp.data(), rez());
    std::vector<double> w(kRegionPoints), hp(kRegionPoints);
    double h = 7.0;
    dient(lts_, h, w.data(), hp.data(), iw(), p3(), ws2(), rez());
    return h;
  }
};

class UniformEnthalpy : public SystemEnthalpy {
 protected:
  // The text has to be set in the constructor, since the test framework runs SetUp only
  // afterwards. Equal end members make the enthalpy independent of composition.
  UniformEnthalpy() { tdb_text_ = enthalpy_tdb(kHA, kHA); }
};

TEST_F(UniformEnthalpy, OneValueGivesThatValueInEveryGeometryAndForAnyWeight) {
  for (const i64 geometry : {0, 1, 2}) {
    for (const double weight : {1.0, 2.5}) {
      iw()[dws::kGeometry] = geometry;
      // The mean of a constant is that constant whatever the weights, provided the sum is divided
      // by the same measure. With weight 2.5 a forgotten division would give -12500 instead of
      // -5000.
      storr(cell_ + cellrec::kWeight, iw(), weight);
      EXPECT_NEAR(enthalpy(), kHA, 1e-9 * std::fabs(kHA)) << geometry << " " << weight;
      EXPECT_EQ(fel1.code, 0) << message();
    }
  }
}

TEST_F(UniformEnthalpy, ATrialStepLeavesTheWorkspaceAsItWas) {
  // Follows the chain of free blocks from word 1: word k holds the next block and word k + 1 the
  // size that is added up.
  const auto free_words = [] {
    i64 total = 0;
    for (i64 k = iw()[1]; k > 0; k = iw()[k]) total += iw()[k + 1];
    return total;
  };
  std::array<i64, 6> heads{};
  // The array is returned by value, so the copy kept in "before" is not changed when the second
  // call overwrites heads.
  const auto read_heads = [&] {
    for (i64 k = 0; k < 5; ++k) heads[static_cast<std::size_t>(k)] = word(mainrec::kInterfaces + k);
    heads[5] = word(mainrec::kCurrentTimeStep);
    return heads;
  };
  const std::array<i64, 6> before = read_heads();
  const i64 free_before = free_words();
  // Without free space at the start, the comparison of totals at the end could hold as 0 == 0 and
  // prove little.
  ASSERT_GT(free_before, 0);
  std::array<double, 2> tp{kTemperature, 1e5};
  puttp(tp.data(), rez());
  std::vector<double> w(4 * kRegionPoints), u(4 * kRegionPoints, 0.25);
  const double x[1] = {0.0};
  double h = 7.0;
  dqqqqq(lts_, 10.0, h, x, w.data(), u.data(), iw(), rez(), p3(), ws2());
  EXPECT_EQ(fel1.code, 0) << message();
  EXPECT_NEAR(h, kHA, 1e-9 * std::fabs(kHA));
  EXPECT_EQ(read_heads(), before);
  // Only the total is compared: free blocks may be split or ordered differently, but no words may
  // be lost.
  EXPECT_EQ(free_words(), free_before);
  EXPECT_EQ(iw()[lts_ + 1], 0) << "the copy is not linked into the time-step chain";
}

// The heat balance of a run whose temperature is an unknown, on the
// layout nmklur makes: H is the uniform enthalpy HA, Q the heat function
// times the timestep, s the largest of the equation's scale, 1e-4 and H0.
TEST_F(UniformEnthalpy, HeatBalanceAtTheLastIndex) {
  // The heat supplied over the step is 250 · 10 = 2500, which the expected residual subtracts from
  // the start enthalpy.
  const double dt = 10.0, q_rate = 250.0;
  {
    const Ws w = iw();
    const i64 f = add_function(w, "Q");
    std::string line = fixed_width("0 " + std::to_string(q_rate) + "; * N", 80);
    i64 pos = 0;
    dprmp3("Q", line, pos, f + funcrec::kFirstRange, w);
    ASSERT_EQ(fel1.code, 0) << message();
  }
  // Has to be set before nmklur, which then gives the temperature an index of its own. With one
  // region there is no interface unknown, so neq is 1 and the last index is also the first.
  word(mainrec::kTemperatureSource) = 1;
  set_real(mainrec::kInitialTemperature, kTemperature);
  // The time step's start values, none for a one-region cell.
  TimeStepView(iw(), lts_)[tsrec::kStartValues] = take_record(iw(), startrec::kWords);
  i64 neq = 0, nmb = 0, ncb = 0, nact = 0;
  nmklur(lts_, neq, nmb, ncb, nact, iw(), p3(), ws2(), rez());
  ASSERT_EQ(fel1.code, 0) << message();
  ASSERT_EQ(neq, 1);
  EXPECT_EQ(nmb, 0);
  // The count that idneq makes by itself has to agree with the layout nmklur has just built.
  EXPECT_EQ(idneq(lts_, iw(), p3(), rez()), neq);
  const i64 lt = word(mainrec::kTemperatureUnknown);
  ASSERT_GT(lt, 0);
  EXPECT_EQ(iw()[lt + unkrec::kIndex], neq);
  EXPECT_DOUBLE_EQ(loadr(lt + unkrec::kValue, iw()), kTemperature);

  std::array<double, 2> tp{kTemperature, 1e5};
  puttp(tp.data(), rez());
  struct Case {
    double h0;
    double scale;  // 0: no scale record
    double s;
  };
  // H0 enters the maximum with its sign, so -7000 never wins and s falls to the scale, which
  // counts as 1 without a record. The expected residuals are 100 · (2000 - 2500 + 5000) / 2000 =
  // 225, then 100 · (-4500) / 1 = -450000, and 100 · (-4500) / 50 = -9000.
  const Case cases[] = {{2000.0, 0.0, 2000.0}, {-7000.0, 0.0, 1.0}, {-7000.0, 50.0, 50.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "H0 " << c.h0 << " scale " << c.scale);
    set_real(steprec::kStartEnthalpy, c.h0);
    // Clears the record of the previous case, so that a case with scale 0 really runs without one.
    word(mainrec::kScaleFactors) = 0;
    if (c.scale > 0.0) {
      const i64 scales = take(neq + 2);
      const CountedReals s = counted_reals(iw(), scales);
      s.count() = neq;
      s[1] = c.scale;
      word(mainrec::kScaleFactors) = scales;
    }
    std::vector<double> w(4 * kRegionPoints), u(4 * kRegionPoints, 0.25);
    const double x[1] = {1.0};
    // The preset value differs from the three expected residuals, so an equation that is not
    // written is noticed.
    double f[1] = {-7.0};
    TrialState trial;
    trial.dt = dt;
    trial.tnew = dt;
    assemble_interface_residual(neq, x, f, trial, iw(), p3(), ws2(), rez(), u.data(), w.data());
    ASSERT_EQ(fel1.code, 0) << message();
    const double expected = 100.0 * (c.h0 - q_rate * dt - kHA) / c.s;
    EXPECT_NEAR(f[0], expected, 1e-9 * std::fabs(expected));
  }
  word(mainrec::kScaleFactors) = 0;
}

class MixedEnthalpy : public SystemEnthalpy {
 protected:
  MixedEnthalpy() { tdb_text_ = enthalpy_tdb(kHA, kHB); }
};

TEST_F(MixedEnthalpy, PlanarIsTheTrapezoidMeanOfTheProfile) {
  // Trapezoid mean of HA + (HB - HA)·x(B) over the even grid.
  double sum = 0.0;
  // Points count from 1, so the loop covers the kRegionPoints - 1 intervals between them.
  for (i64 p = 1; p < kRegionPoints; ++p) {
    const double left = kHA + (kHB - kHA) * start_value(p);
    const double right = kHA + (kHB - kHA) * start_value(p + 1);
    sum += 0.5 * (left + right) * (position(p + 1) - position(p));
  }
  EXPECT_NEAR(enthalpy(), sum / kRegionWidth, 1e-9 * std::fabs(kHA));
  EXPECT_EQ(fel1.code, 0) << message();
}

}  // namespace
}  // namespace vn::testing

namespace vn::testing {
namespace {

// Cells of binary regions of constant end-member enthalpies and ideal
// mixing: ALPHA and GAMMA have H = HA·x(A) + HB·x(B), BETA a far higher
// enthalpy, and BETA's region has all its points at one position.
inline constexpr double kHotA = 20000.0;
// At x(B) = 0.5 BETA has 25000, while ALPHA and GAMMA stay between -5000 and -3000. Even a small
// share wrongly given to the thin region would move the mean visibly.
inline constexpr double kHotB = 30000.0;

double binary_enthalpy(double xb) { return kHA * (1.0 - xb) + kHB * xb; }

ChainRegion wide(const char* name, const char* phase, double width, double xb_first,
                 double xb_last) {
  return {name, phase, "A", spread_grid(width, 11), {1.0 - xb_first, xb_first},
          {1.0 - xb_last, xb_last}};
}

// Three points share position 0 and therefore span no width, yet the region still has a phase and
// a full composition.
const ChainRegion kThin{"THIN", "BETA", "A", {0.0, 0.0, 0.0}, {0.5, 0.5}, {0.5, 0.5}};

struct ThinCase {
  const char* where;
  std::vector<ChainRegion> regions;
};

class ZeroWidthRegion : public RegionChain, public ::testing::WithParamInterface<ThinCase> {
 protected:
  std::string tdb() const override {
    const std::vector<std::string> els{"A", "B"};
    return ideal_elements_text(els) + ideal_phase_text("ALPHA", els, kHA, kHB) +
           ideal_phase_text("BETA", els, kHotA, kHotB) + ideal_phase_text("GAMMA", els, kHA, kHB);
  }
  std::string elements() const override { return "A B"; }
  std::vector<ChainRegion> regions() const override { return GetParam().regions; }

  // The trapezoid mean over the wide regions, measured in x^(g+1) as the
  // geometry measures size: each region's profile is linear in x(B).
  double hand_mean(i64 g) const {
    const auto e = static_cast<double>(g + 1);
    double at = 0.0, sum = 0.0;
    for (const ChainRegion& r : regions_) {
      const std::size_t n = r.grid.size();
      for (std::size_t p = 0; p + 1 < n; ++p) {
        // The profile is linear in the point index, not in the position, so the fraction of the
        // way is k / (n - 1).
        const auto t = [&](std::size_t k) { return static_cast<double>(k) / static_cast<double>(n - 1); };
        const double h1 = binary_enthalpy(r.first[1] + t(p) * (r.last[1] - r.first[1]));
        const double h2 = binary_enthalpy(r.first[1] + t(p + 1) * (r.last[1] - r.first[1]));
        // Positions are measured from the start of the cell, because powers of them do not add up
        // region by region. In the thin region both powers are equal and the term is 0.
        sum += 0.5 * (h1 + h2) * (std::pow(at + r.grid[p + 1], e) - std::pow(at + r.grid[p], e));
      }
      // The thin region's last coordinate is 0, so the region after it starts where the one before
      // it ended.
      at += r.grid.back();
    }
    return sum / std::pow(at, e);
  }
};

TEST_P(ZeroWidthRegion, AddsNothingInAnyGeometry) {
  define_equilibria();
  // A fatal failure inside define_equilibria does not stop this test body by itself.
  if (HasFatalFailure()) return;
  std::array<double, 2> tp{kCoupleTemperature, 1e5};
  puttp(tp.data(), rez());
  // Both buffers are longer than the 11 points of the largest region; keep it so if a case gets a
  // finer grid.
  std::vector<double> w(16), hp(16);
  for (const i64 geometry : {0, 1, 2}) {
    iw()[dws::kGeometry] = geometry;
    double h = 7.0;
    dient(lts_, h, w.data(), hp.data(), iw(), p3(), ws2(), rez());
    EXPECT_EQ(fel1.code, 0) << message();
    const double expected = hand_mean(geometry);
    EXPECT_NEAR(h, expected, 1e-9 * std::fabs(expected)) << GetParam().where << " " << geometry;
  }
}

// The thin region is tried at the outer end, at the origin and at an inner position between two
// phases. The "where" text becomes part of the test name, so it must be unique and use only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Placements, ZeroWidthRegion,
    ::testing::Values(ThinCase{"last", {wide("LEFT", "ALPHA", 10e-6, 0.2, 0.6), kThin}},
                      ThinCase{"first", {kThin, wide("RIGHT", "ALPHA", 10e-6, 0.2, 0.6)}},
                      ThinCase{"between", {wide("LEFT", "ALPHA", 10e-6, 0.2, 0.6), kThin,
                                           wide("RIGHT", "GAMMA", 30e-6, 0.7, 0.1)}}),
    [](const ::testing::TestParamInfo<ThinCase>& info) { return std::string(info.param.where); });

}  // namespace
}  // namespace vn::testing

namespace vn::testing {
namespace {

// The mass-balance report of a run whose temperature follows from a heat
// balance begins with the temperature of the step and the system's
// enthalpy (uniform: HA).
TEST_F(UniformEnthalpy, ReportBeginsWithTemperatureAndEnthalpy) {
  // dchkms takes no time step as an argument, so the step to report is set in the main record.
  word(mainrec::kCurrentTimeStep) = lts_;
  // Sends the report to a unit of its own and returns the text. The text is copied while the
  // capture still exists, and the former output unit is put back afterwards so that later output
  // does not go to unit 89.
  auto report = [&] {
    constexpr i64 kUnit = 89;
    const i64 output = output_unit();
    std::string text;
    {
      testing_support::CapturedUnit unit(kUnit);
      set_output_unit(kUnit);
      std::vector<double> w1(4000), w2(4000);
      dchkms(w1.data(), w2.data(), iw(), p3(), rez(), ws2());
      text = unit.text();
    }
    set_output_unit(output);
    return text;
  };
  word(mainrec::kTemperatureSource) = 0;
  EXPECT_EQ(report().find("TEMPERATURE:"), std::string::npos);
  // The temperature a heat balance has solved is kept in the time step.
  word(mainrec::kTemperatureSource) = 1;
  storr(lts_ + tsrec::kTemperature, iw(), kTemperature);
  const std::string text = report();
  ASSERT_EQ(fel1.code, 0) << message();
  const std::string first = text.substr(0, text.find('\n'));
  // Searching backwards from position 0 can match only at the start of the line, which makes this
  // a test of the prefix.
  ASSERT_EQ(first.rfind(" TEMPERATURE:", 0), 0u) << text;
  const std::size_t h = first.find(" ENTHALPY:");
  ASSERT_NE(h, std::string::npos) << first;
  // The temperature takes a field of 16 characters after the 13 of its label, so " ENTHALPY:"
  // starts at 29. The two conversions below rely on this: 13 skips the first label and h + 10 the
  // second.
  EXPECT_EQ(h, std::string(" TEMPERATURE:").size() + 16) << first;
  EXPECT_NEAR(std::stod(first.substr(13, h - 13)), kTemperature, 1e-9);
  EXPECT_NEAR(std::stod(first.substr(h + 10)), kHA, 1e-6 * std::fabs(kHA));
  EXPECT_NE(text.find(" U-FRACTION IN SYSTEM:"), std::string::npos) << text;
}

}  // namespace
}  // namespace vn::testing
