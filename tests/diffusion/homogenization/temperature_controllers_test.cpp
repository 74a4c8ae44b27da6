// The temperature controllers over a cell of three finite volumes (region
// 1 with FCC_A1, an interface volume, region 2 with BCC_A2) of elements A,
// B and interstitial C, with the equilibria answered by functions of the
// conditions given in the test (rova3_value_double.hpp): the system
// enthalpy and its heat-flow search, and the incipient-melting scan.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "common/unit_capture.hpp"
#include "diffusion/homogenization/phase_system_fixture.hpp"
#include "diffusion/homogenization/rova3_value_double.hpp"

namespace vn::testing {
namespace {

// Fixtures here build a three-element phase system, arm the table that answers ROVA-3 value
// requests and drive two controllers over a chain of finite volumes. The enthalpy tests compare
// mrxheatfluxcontrol_1 with a sum computed in the fixture, then let mrxheatfluxcontrol search for
// the temperature that matches a heat flow. The melting tests run mrxtsol against a liquid
// fraction that switches on above a known solidus. Answers depend on the conditions in force at
// the time of the request, and logs and counters are shared globals, so a test clears them where
// it counts calls.
constexpr i64 kOut = 3503;
constexpr double kMolarVolume = 1e-5;

// LIQUID is in the database but not among the pairs given to set_up, so the melting scan has to
// enter it on its own. C shares the second sublattice of FCC and BCC with vacancies, which makes
// it the interstitial element.
constexpr const char* kDatabase =
    " ELEMENT VA VACUUM 0 0 0 !\n"
    " ELEMENT A FCC_A1 10 0 0 !\n"
    " ELEMENT B FCC_A1 20 0 0 !\n"
    " ELEMENT C GRAPHITE 12 0 0 !\n"
    " PHASE LIQUID % 1 1 !\n"
    " CONSTITUENT LIQUID :A,B,C : !\n"
    " PHASE FCC_A1 % 2 1 1 !\n"
    " CONSTITUENT FCC_A1 :A,B : C,VA : !\n"
    " PHASE BCC_A2 % 2 1 3 !\n"
    " CONSTITUENT BCC_A2 :A,B : C,VA : !\n"
    " ENDOFFILE !\n";

// A positive region is a subregion number and -1 marks an interface volume. The size becomes a
// volume only after multiplication by the geometry factor.
struct Volume {
  i64 region;
  double size;
  std::vector<double> x;  // mole fractions of A, B, C
};

class TemperatureControl : public HomPhaseSystem {
 protected:
  // The base GetDataTest::SetUp is called directly, since set_up is then given this file's own
  // database and phases. The recorder log is cleared and the value table armed before a controller
  // can ask for anything. The two subregions are chained by hand, the first holding only FCC and
  // the second only BCC.
  void SetUp() override {
    GetDataTest::SetUp();
    set_up(kDatabase, "A B C VA", {"A", "B", "C"}, {"FCC_A1", "BCC_A2"});
    saved_unit_ = output_unit();
    set_output_unit(kOut);
    capture_ = std::make_unique<UnitCapture>(kOut);
    reserr();
    scheme_recorder.log.clear();
    rova3_values = {};
    rova3_values.armed = true;

    const RecordView<HomSystemRecord> system(iw(), s.system);
    i64 j = 0;
    // The chain order decides which name from kPairs a record gets and the order of phases_; later
    // log checks rely on phases_[0] being FCC and phases_[1] BCC.
    for (const i64 p : chain<HomPhaseRecord>(iw(), system[hsys::kFirstPhase])) {
      const RecordView<HomPhaseRecord> pair(iw(), p);
      pair.set_text(hphase::kPairName, kPairs[j++]);
      phases_.push_back(pair[hphase::kRezPhase]);
    }
    system[hsys::kPhaseIndices] = ints(phases_);
    system[hsys::kPhaseSets] = ints({1, 1});
    system[hsys::kSubstitutional] = ints({1, 1, 0});
    // Nine words are three per element, each name being padded to 24 characters; the stride of 3
    // below must agree with this.
    system[hsys::kElementNames] = take(9);
    for (i64 k = 0; k < 3; ++k) {
      storc(24, iw().at(system[hsys::kElementNames] + 3 * k), fixed_width(kElements[k], 24));
    }
    system[hsys::kPressure] = 1e5;
    const RecordView<HomSubregionRecord> r1(iw(), take(hsubregion::kWords));
    const RecordView<HomSubregionRecord> r2(iw(), take(hsubregion::kWords));
    r1[hsubregion::kPhasesPresent] = ints({1, 0});
    r2[hsubregion::kPhasesPresent] = ints({0, 1});
    r1[hsubregion::kNext] = r2.address();
    grid()[hcellgrid::kFirstSubregion] = r1.address();
  }
  void TearDown() override {
    rova3_values = {};
    scheme_recorder.log.clear();
    scheme_recorder.failing_command.clear();
    scheme_recorder.failing_equilibria.clear();
    scheme_recorder.equilibria = 0;
    capture_.reset();
    set_output_unit(saved_unit_);
    reserr();
    HomPhaseSystem::TearDown();
  }

  RecordView<HomCellGridRecord> grid() { return {iw(), s.cell_grid}; }
  RecordView<HomRootRecord> root() { return {iw(), s.root}; }
  RecordView<HomUtilitiesSettings> options() { return {iw(), s.utilities}; }

  i64 ints(const std::vector<i64>& v) {
    const i64 a = take(std::max<i64>(2, static_cast<i64>(v.size())));
    for (std::size_t i = 0; i < v.size(); ++i) iw()[a + static_cast<i64>(i)] = v[i];
    return a;
  }
  // The cell's volume chain.
  void volumes(const std::vector<Volume>& v) {
    // link points at the word that has to receive the next address: first the grid's first-volume
    // word, then the next word of the volume just made. Calling this again therefore starts a new
    // chain in place of the old one.
    i64* link = &grid()[hcellgrid::kFirstVolume];
    for (const Volume& spec : v) {
      const RecordView<HomVolumeRecord> r(iw(), take(hvol::kWords));
      r[hvol::kRegion] = spec.region;
      r[hvol::kSize] = spec.size;
      r[hvol::kMoleFractions] = take(3);
      for (i64 k = 0; k < 3; ++k) storr(r[hvol::kMoleFractions] + k, iw(), spec.x[k]);
      *link = r.address();
      link = &r[hvol::kNext];
    }
  }
  // The heat flow Q as a global function of time.
  void heat_flow(double q) {
    const i64 f = take(funcrec::kWords);
    storc(1, iw().at(f + funcrec::kName), "Q");
    iw()[f + funcrec::kNext] = iw()[dws::kFunctions];
    iw()[dws::kFunctions] = f;
    std::string line = fixed_width("0 " + std::to_string(q) + "; * N", 80);
    i64 pos = 0;
    dprmp3("Q", line, pos, f + funcrec::kFirstRange, iw());
    ASSERT_EQ(code(), 0) << message();
  }
  double condition(const std::string& name) { return rova3_values.conditions[name]; }
  // Lines keep the order of the log, not that of the heads. A line that starts with two of the
  // heads is returned twice, so the heads of one call should not overlap.
  std::vector<std::string> log_of(const std::vector<std::string>& heads) {
    std::vector<std::string> lines;
    for (const std::string& l : rova3_values.log) {
      for (const std::string& h : heads) {
        if (l.rfind(h, 0) == 0) lines.push_back(l);
      }
    }
    return lines;
  }
  std::string out() { return capture_->text(); }

  static constexpr const char* kPairs[2] = {"FCC_A1#1", "BCC_A2#1"};
  static constexpr const char* kElements[3] = {"A", "B", "C"};
  std::vector<i64> phases_;

 private:
  i64 saved_unit_ = 0;
  std::unique_ptr<UnitCapture> capture_;
};

// Enthalpy: FCC has HM = 30 T + 1000 and the fraction 1 - x(B), BCC HM =
// 25 T + 3000 and the fraction x(B); FCC holds x_c of C.
class SystemEnthalpy : public TemperatureControl {
 protected:
  // The answers read T, N(B) and x_c when they are asked for, so a test may change x_c between
  // runs without installing a new function.
  void SetUp() override {
    TemperatureControl::SetUp();
    scheme_recorder.use_engine = false;  // molar volumes from the recorder
    scheme_recorder.molar_volume = kMolarVolume;
    volumes(kCell);
    storr(s.grid + hgrid::kAccuracyFactor.word, iw(), 1.0);  // tolerance 100
    rova3_values.answer = [this](const std::string& name) {
      const double t = condition("T"), xb = condition("N(B)");
      if (name == "HM(FCC_A1#1)") return 30.0 * t + 1000.0;
      if (name == "HM(BCC_A2#1)") return 25.0 * t + 3000.0;
      if (name == "NPM(FCC_A1#1)") return 1.0 - xb;
      if (name == "NPM(BCC_A2#1)") return xb;
      if (name == "X(FCC_A1#1,C)") return x_c;
      return 0.0;
    };
  }
  // The enthalpy computed here: per volume its moles V / sum f Vm times
  // sum HM f, V its size times the geometry factor.
  double expected(double t, double factor, double fcc_share) const {
    double h = 0.0;
    for (const Volume& v : kCell) {
      const double f_fcc = 1.0 - v.x[1], f_bcc = v.x[1];
      const double moles = v.size * factor / (f_fcc * kMolarVolume / fcc_share + f_bcc * kMolarVolume);
      h += moles * (f_fcc * (30.0 * t + 1000.0) + f_bcc * (25.0 * t + 3000.0));
    }
    return h;
  }
  double enthalpy(double t) {
    double h = 0.0;
    i64 error = 0;
    mrxheatfluxcontrol_1(t, 1e5, 0.0, h, s.root, iw(), p3(), w, scratch(), work_.data(), error);
    EXPECT_EQ(error, 0);
    return h;
  }

  const std::vector<Volume> kCell = {{1, 2e-6, {0.7, 0.2, 0.1}},
                                     {-1, 1e-6, {0.45, 0.5, 0.05}},
                                     {2, 3e-6, {0.2, 0.8, 0.0}}};
  double x_c = 0.2;
  std::vector<double> work_ = std::vector<double>(12, 0.0);
};

TEST_F(SystemEnthalpy, VolumesAndPhasesWeightedByMoles) {
  struct Case {
    i64 geometry, basis;
    double x_c, factor, fcc_share;
  };
  // Geometry 7 expects the same factor as 2. The factors are 2 pi and 4 pi cut to nine decimals,
  // about 3e-11 off in relative terms; the comparison allows only 1e-12, so the controller must
  // use the same cut values. With x_c = 1 the share 1 - x_c would be a zero divisor, hence the
  // expected 1.
  const Case cases[] = {
      {0, 0, 0.2, 1.0, 0.8},
      {1, 0, 0.2, 6.283185307, 0.8},
      {2, 0, 0.2, 12.566370614, 0.8},
      {7, 0, 0.2, 12.566370614, 0.8},
      // Per mole of atoms: no conversion; nor when C fills the phase.
      {0, 1, 0.2, 1.0, 1.0},
      {0, 0, 1.0, 1.0, 1.0},
  };
  for (const Case& c : cases) {
    root()[hroot::kGeometry] = c.geometry;
    iw()[s.system + hsys::kMoleFractionBasis.word] = c.basis;
    x_c = c.x_c;
    EXPECT_NEAR(enthalpy(1000.0), expected(1000.0, c.factor, c.fcc_share),
                1e-12 * std::fabs(expected(1000.0, c.factor, c.fcc_share)))
        << c.geometry << " " << c.basis << " " << c.x_c;
  }
}

TEST_F(SystemEnthalpy, InterfaceVolumeSeesBothRegionsPhases) {
  enthalpy(1000.0);
  const std::string suspend = "qequic CHANGE_STATUS PHASES *=SUSPENDED,,,,;!";
  const std::string fcc = "dsetst " + std::to_string(phases_[0]) + " 1 3";
  const std::string bcc = "dsetst " + std::to_string(phases_[1]) + " 1 3";
  // By volume the lines read: suspend all and enter FCC; add BCC for the interface volume while
  // FCC is still entered; suspend all and enter BCC.
  EXPECT_EQ(log_of({"qequic CHANGE_STATUS PHASES", "dsetst"}),
            (std::vector<std::string>{suspend, fcc, bcc, suspend, bcc}));
  // Two lines for three volumes mean that temperature and pressure are set once per call, not
  // again for each volume.
  EXPECT_EQ(log_of({"dscond T", "dscond P"}).size(), 2u);
  EXPECT_EQ(log_of({"qseleq"}), (std::vector<std::string>{"qseleq 1"}));
}

TEST_F(SystemEnthalpy, FailuresSetTheErrorFlag) {
  struct Case {
    const char* what;
    std::string failing_command;
    std::vector<i64> failing_equilibria;
    const char* message;
  };
  // Equilibria are numbered from 1 across the call. The first volume uses number 1, so failing 2,
  // 3 and 4 defeats the second volume's attempts, repeats included.
  const Case cases[] = {
      {"command refused", "SET_CONDITION", {}, ""},
      {"no equilibrium in the second volume", "", {2, 3, 4}, "ERROR COMPUTING SYSTEM ENTHALPY"},
  };
  for (const Case& c : cases) {
    scheme_recorder.failing_command = c.failing_command;
    scheme_recorder.failing_equilibria = c.failing_equilibria;
    // The counter has to restart for each case, or the numbers in failing_equilibria would no
    // longer point at the intended volume.
    scheme_recorder.equilibria = 0;
    double h = 0.0;
    i64 error = 0;
    mrxheatfluxcontrol_1(1000.0, 1e5, 0.0, h, s.root, iw(), p3(), w, scratch(), work_.data(),
                         error);
    EXPECT_EQ(error, 1) << c.what;
    EXPECT_EQ(code(), 0) << c.what;
    EXPECT_NE(out().find(c.message), std::string::npos) << c.what << out();
  }
}

TEST_F(SystemEnthalpy, HeatFlowSetsTheTemperature) {
  double h0 = 0.0, t = -1.0;
  i64 error = 0;
  // The initialising call only fills in the start enthalpy; t keeps its -1 to show that it is not
  // written.
  mrxheatfluxcontrol(s.root, true, 1000.0, 1e5, 0.0, 0.0, 0.0, t, h0, work_.data(), iw(), p3(), w,
                     scratch(), error);
  ASSERT_EQ(error, 0);
  EXPECT_EQ(t, -1.0);
  EXPECT_NEAR(h0, expected(1000.0, 1.0, 0.8), 1e-12 * h0);

  // Without Q.
  double h = 0.0;
  mrxheatfluxcontrol(s.root, false, 1000.0, 1e5, 0.0, h0, 2.0, t, h, work_.data(), iw(), p3(), w,
                     scratch(), error);
  EXPECT_EQ(error, 1);
  EXPECT_NE(out().find("ERROR. MISSING GLOBAL CONDITION Q"), std::string::npos);

  // Q = 0: the target is the start enthalpy, met (tolerance 100) at the
  // first bisection point between 1000 and 1001 K.
  heat_flow(0.0);
  error = 0;
  // Clearing the log limits the count below to this call: T is set for 1000, 1001 and the midpoint
  // 1000.5. The cell holds about 14.7 per kelvin, so the midpoint is some 7.4 off the target, well
  // inside 100.
  rova3_values.log.clear();
  mrxheatfluxcontrol(s.root, false, 1000.0, 1e5, 0.0, h0, 2.0, t, h, work_.data(), iw(), p3(), w,
                     scratch(), error);
  EXPECT_EQ(error, 0);
  EXPECT_DOUBLE_EQ(t, 1000.5);
  EXPECT_EQ(log_of({"dscond T"}).size(), 3u);
}

TEST_F(SystemEnthalpy, HeatRemovedLowersTheTemperature) {
  const double h0 = expected(1000.0, 1.0, 0.8);
  // dH/dT over the cell; Q removes what 5.3 K of it hold over 2 s.
  const double slope = expected(1001.0, 1.0, 0.8) - h0;
  // The heat taken out is Q * 2 s * 10, so this Q removes 5.3 * slope in all. The enthalpy is
  // linear in T, which puts the solution at 1000 - 5.3 = 994.7 K.
  const double q = 5.3 * slope / (2.0 * 10.0);
  heat_flow(q);
  storr(s.grid + hgrid::kAccuracyFactor.word, iw(), 1e-6);  // tolerance 1e-4
  std::vector<double> visited;
  // A copy is needed because the wrapper replaces the very function it calls. The wrapper refers
  // to locals of this test, and TearDown drops it by resetting rova3_values.
  const auto answer = rova3_values.answer;
  rova3_values.answer = [&](const std::string& name) {
    if (name == "HM(FCC_A1#1)") visited.push_back(condition("T"));
    return answer(name);
  };
  double t = 0.0, h = 0.0;
  i64 error = 0;
  mrxheatfluxcontrol(s.root, false, 1000.0, 1e5, 0.0, h0, 2.0, t, h, work_.data(), iw(), p3(), w,
                     scratch(), error);
  ASSERT_EQ(error, 0) << out();
  // H at the old temperature, then down by 1, 2 and 4 K.
  ASSERT_GE(visited.size(), 12u);  // three volumes each
  // The FCC enthalpy is asked for once per volume, so every third entry starts a new evaluation.
  // The steps add up: 1000 - 1 = 999, - 2 = 997, - 4 = 993, the first value below 994.7.
  EXPECT_EQ(std::vector<double>({visited[0], visited[3], visited[6], visited[9]}),
            (std::vector<double>{1000.0, 999.0, 997.0, 993.0}));
  const double target = h0 - 2.0 * 10.0 * q;
  EXPECT_LT(std::fabs(h - target), 1e-4);
  // An enthalpy tolerance of 1e-4 divided by the slope gives about 7e-6 K, with one percent of
  // slack.
  EXPECT_NEAR(t, 994.7, 1e-4 / slope * 1.01);
}

// Melting: liquid at every T above the solidus 1500.3 - 200 x(B).
class SolidusTailing : public TemperatureControl {
 protected:
  // Each request for the liquid fraction logs its temperature in asked, which makes the path of
  // the scan visible. The options aim at 5 K below melting and cap the rate at 10 K/s either way,
  // starting from a system at 1450 K.
  void SetUp() override {
    TemperatureControl::SetUp();
    rova3_values.answer = [this](const std::string& name) {
      if (name != "NPM(LIQUID)") return 0.0;
      asked.push_back(condition("T"));
      return condition("T") > 1500.3 - 200.0 * condition("N(B)") ? 0.3 : 0.0;
    };
    const RecordView<HomUtilitiesSettings> o = options();
    o[hutil::kBelowSolidus] = 5.0;
    o[hutil::kLargestGradient] = 10.0;
    RecordView<HomSystemRecord>(iw(), s.system)[hsys::kTemperature] = 1450.0;
  }
  i64 run(double& rate) {
    i64 error = 0;
    std::vector<double> work(3, 0.0);
    mrxtsol(s.root, error, iw(), p3(), w, scratch(), 10.0, rate, work.data());
    return error;
  }
  std::vector<double> asked;
};

// The start temperature in the options is both input and result: a successful run leaves the
// lowest melting temperature there. The rate follows from it over the 10 s step, for example (1440
// - 5 - 1450) / 10 = -1.5 in the first case.
TEST_F(SolidusTailing, ScansEveryVolumeFromWhereTheLastStopped) {
  // Solidus 1480.3, then 1440.3: down to the first liquid-free T each, the
  // second volume from 1480 where the first stopped.
  std::vector<double> down = {1482, 1481, 1480};
  for (double t = 1480; t >= 1440; t -= 1.0) down.push_back(t);
  struct Case {
    const char* what;
    double start;
    std::vector<double> xb;
    double t_min;
    std::vector<double> asked;
  };
  const Case cases[] = {
      {"liquid: down", 1482.0, {0.1, 0.3}, 1440.0, down},
      // Solidus 1440.3: up to the first T with liquid; the second volume
      // (solidus 1480.3) stops as soon as it passes 1441.
      {"solid: up, later volume stops above the minimum", 1439.0, {0.3, 0.1}, 1441.0,
       {1439, 1440, 1441, 1441, 1442}},
  };
  for (const Case& c : cases) {
    asked.clear();
    grid()[hcellgrid::kFirstVolume] = 0;
    volumes({{1, 1e-6, {1.0 - c.xb[0], c.xb[0], 0.0}}, {1, 1e-6, {1.0 - c.xb[1], c.xb[1], 0.0}}});
    options()[hutil::kStartTemperature] = c.start;
    double rate = 0.0;
    EXPECT_EQ(run(rate), 0) << c.what;
    EXPECT_EQ(asked, c.asked) << c.what;
    EXPECT_DOUBLE_EQ(options()[hutil::kStartTemperature], c.t_min) << c.what;
    EXPECT_DOUBLE_EQ(rate, (c.t_min - 5.0 - 1450.0) / 10.0) << c.what;
  }
  EXPECT_NE(out().find(" Incipient melting temperature: "), std::string::npos) << out();
  EXPECT_NE(out().find("1440\n"), std::string::npos) << out();
  EXPECT_NE(out().find(std::string(48, '-')), std::string::npos);
}

TEST_F(SolidusTailing, RateIsLimitedAndTheLogTruncates) {
  // Solidus 1480.3: from 1478.6 up, the scan ends at 1480.6, logged as 1480.
  volumes({{1, 1e-6, {0.9, 0.1, 0.0}}});
  struct Case {
    double below, now, rate;
  };
  // With melting found at 1480.6, the cases give (1475.6 - 1475.6) / 10 = 0, then -52.44 cut to
  // -10 and 57.56 cut to 10. The negative offset puts the target above melting: (1480.6 + 0.4 -
  // 1471) / 10 = 1.
  const Case cases[] = {
      {5.0, 1475.6, 0.0}, {5.0, 2000.0, -10.0}, {5.0, 900.0, 10.0}, {-0.4, 1471.0, 1.0}};
  for (const Case& c : cases) {
    // The previous case left 1480.6 here, so the start has to be set again for the scan to take
    // the same three steps.
    options()[hutil::kStartTemperature] = 1478.6;
    options()[hutil::kBelowSolidus] = c.below;
    RecordView<HomSystemRecord>(iw(), s.system)[hsys::kTemperature] = c.now;
    double rate = -99.0;
    ASSERT_EQ(run(rate), 0);
    EXPECT_NEAR(rate, c.rate, 1e-9) << c.now;
    EXPECT_NEAR(options()[hutil::kStartTemperature], 1480.6, 1e-9);
  }
  EXPECT_NE(out().find("1480\n"), std::string::npos) << out();
  EXPECT_EQ(out().find("1481"), std::string::npos) << out();
}

TEST_F(SolidusTailing, InterfaceVolumeEntersBothRegionsAndTheLiquid) {
  volumes({{1, 1e-6, {0.9, 0.1, 0.0}}, {-1, 1e-6, {0.9, 0.1, 0.0}}, {2, 1e-6, {0.9, 0.1, 0.0}}});
  options()[hutil::kStartTemperature] = 1480.0;
  double rate = 0.0;
  ASSERT_EQ(run(rate), 0) << out();
  std::vector<std::string> statuses;
  // The head without the final S matches both the PHASES and the PHASE commands, and substr(7)
  // drops the leading "qequic ". Each volume starts from all phases suspended and enters LIQUID
  // last.
  for (const std::string& l : log_of({"qequic CHANGE_STATUS PHASE"})) statuses.push_back(l.substr(7));
  const std::string suspend = "CHANGE_STATUS PHASES *=SUSPENDED,,,,;!";
  const std::string liquid = "CHANGE_STATUS PHASES LIQUID=ENTERED,,,,;!";
  const std::string fcc = "CHANGE_STATUS PHASE FCC_A1=ENTERED 0 ,,,,,,,,,;!";
  const std::string bcc = "CHANGE_STATUS PHASE BCC_A2=ENTERED 0 ,,,,,,,,,;!";
  EXPECT_EQ(statuses, (std::vector<std::string>{suspend, fcc, liquid, suspend, fcc, bcc, liquid,
                                                suspend, bcc, liquid}));
}

TEST_F(SolidusTailing, FailuresLeaveTheMeltingTemperature) {
  struct Case {
    const char* what;
    std::string failing_command;
    std::vector<i64> failing_equilibria;
    const char* message;
  };
  // The first two cases refuse a command and the third fails the first three equilibria, so that
  // repeated attempts fail too. In all of them error is 1, the engine's own code is back at 0 and
  // the start temperature stays at 1470.
  const Case cases[] = {
      {"conditions refused", "SET_CONDITION", {}, "ERROR INITIATING EQUILIBRIUM"},
      {"liquid refused", "LIQUID=ENTERED", {}, "ERROR SETTING PHASE STATUS"},
      {"no equilibrium", "", {1, 2, 3}, ""},
  };
  volumes({{1, 1e-6, {0.9, 0.1, 0.0}}});
  for (const Case& c : cases) {
    scheme_recorder.failing_command = c.failing_command;
    scheme_recorder.failing_equilibria = c.failing_equilibria;
    scheme_recorder.equilibria = 0;
    options()[hutil::kStartTemperature] = 1470.0;
    double rate = 0.0;
    EXPECT_EQ(run(rate), 1) << c.what;
    EXPECT_EQ(code(), 0) << c.what;
    EXPECT_DOUBLE_EQ(options()[hutil::kStartTemperature], 1470.0) << c.what;
    EXPECT_NE(out().find(c.message), std::string::npos) << c.what;
  }
  EXPECT_EQ(out().find("Incipient melting temperature"), std::string::npos);
}

TEST_F(SolidusTailing, LiquidThatNeverFormsEndsTheScan) {
  // With a liquid fraction of 0 at every temperature the upward scan can end only by giving up,
  // and it must then leave the start temperature as it was.
  rova3_values.answer = [](const std::string&) { return 0.0; };
  volumes({{1, 1e-6, {0.9, 0.1, 0.0}}});
  options()[hutil::kStartTemperature] = 1470.0;
  double rate = 0.0;
  EXPECT_EQ(run(rate), 1);
  EXPECT_DOUBLE_EQ(options()[hutil::kStartTemperature], 1470.0);
  EXPECT_NE(out().find("ERROR. NO INCIPIENT MELTING TEMPERATURE FOUND"), std::string::npos);
}

}  // namespace
}  // namespace vn::testing
