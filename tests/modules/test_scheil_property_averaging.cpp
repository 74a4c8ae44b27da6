// The averaged properties of a Scheil run, derived from hand-built step
// states against scripted property values: system and per-entry series by
// hand from the phase amounts, where a solid's contributions reach, the
// last state and the freeze-in points, the thresholds and the failure of a
// temperature setting.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "modules/scheil/scheil.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium_fixture.hpp"

namespace vn::testing {
namespace {

namespace avg = scheil_average_plot_data;
using Q = ScheilQuantity;

// The phase numbers go into the records only. value() is asked by entry, the position in the phase
// list given to run(), so entry 0 is the liquid because kLiquid comes first there.
constexpr i64 kLiquid = 1;
constexpr i64 kFcc = 2;
// The value a series holds at a point where the quantity has no data. Several checks compare it
// exactly, so it has to be the same double that the averaging stores.
constexpr double kMarker = -1e-36;

// One phase of one state, copied field by field into a t_scheil_phase by build(). Here np is the
// amount in the state; the solid formed in a step comes from Q::np of the script instead.
struct Record {
  i64 phase;
  i64 set;
  i64 status;
  double np;
};
// One state of the run. A change of region from one step to the next adds a point to the series,
// so the number of points can be larger than the number of steps.
struct Step {
  double t;
  i64 region;
  std::vector<Record> records;
};

// Property values by quantity, entry, the restored step (0-based; the
// step's own temperature) and the temperature currently set.
using Values = std::function<double(Q, i64 entry, i64 step, double t)>;

// Stands in for the property source: restore() selects a step and its temperature,
// set_temperature() changes only the temperature, and value() hands both to the scripted function.
// A value can therefore belong to an old step at a newer temperature, which is how solids formed
// earlier are asked for their HM.
class Script final : public ScheilPropertySource {
 public:
  explicit Script(Values f) : f_(std::move(f)) {}
  void prepare(const std::vector<i64>&, const std::vector<i64>&) override {}
  // The state is recognised by its address, so it must come from a build() with this same script;
  // at() throws for an unknown one. The order of the calls is kept for the tests.
  void restore(const std::unique_ptr<t_scheil_state>& state) override {
    step_ = index.at(state.get());
    t_ = state->state_temperature;
    restored.push_back(step_);
  }
  double system_mass() override { return 207.0; }
  double value(Q q, i64 entry) override { return f_(q, entry, step_, t_); }
  // The new temperature is taken over before the failure is reported. The comparison is exact, so
  // fail_at must equal a temperature of the run; its default of -1 matches none of those used
  // here.
  bool set_temperature(double t) override {
    t_ = t;
    if (t == fail_at) {
      st1err(1, "QSCOND", "failed");
      return false;
    }
    return true;
  }
  void evaporation(const std::vector<std::string>&, double, std::vector<double>&, double&,
                   double&, double&) override {}

  // Filled by build() and not emptied by it. The addresses of a freed list would stay behind, so
  // each build in these tests gets a script of its own.
  std::map<const t_scheil_state*, i64> index;
  std::vector<i64> restored;
  double fail_at = -1.0;

 private:
  Values f_;
  i64 step_ = -1;
  double t_ = 0.0;
};

class ScheilAveraging : public ::testing::Test {
 protected:
  // Dictionary, gas phase index and freeze-in status are global and outlive a test, so they are
  // set at both ends. Index 99 is no phase of the scripts, so no entry is taken for the gas.
  void SetUp() override {
    reserr();
    dict_destroy(avg::dict);
    scheil_gas::set_gas_phase_index(99);
    scheil_freeze_in::set_freeze_in_calculation_status(false);
  }
  void TearDown() override {
    scheil_state_t::deallocate_scheil_state_list(root_);
    dict_destroy(avg::dict);
    scheil_gas::set_gas_phase_index(0);
    scheil_freeze_in::set_freeze_in_calculation_status(false);
    avg::set_number_of_scheil_data_points(0);
    reserr();
  }

  // Replaces the state list by one node per step and tells the script which state is which step.
  // root_ itself carries no state; the first step hangs on root_.next. n_ is left for run(), so
  // build() has to come first.
  void build(const std::vector<Step>& steps, Script& script) {
    scheil_state_t::deallocate_scheil_state_list(root_);
    t_scheil_state_list* tail = &root_;
    for (std::size_t k = 0; k < steps.size(); ++k) {
      tail->next = std::make_unique<t_scheil_state_list>();
      tail = tail->next.get();
      tail->state = std::make_unique<t_scheil_state>();
      tail->state->state_temperature = steps[k].t;
      tail->state->region = steps[k].region;
      // link points at the empty owner to fill next, first the state's own and then the next of
      // the record just made. The records keep their order and the first one needs no special
      // case.
      std::unique_ptr<t_scheil_phase>* link = &tail->state->phases;
      for (const Record& r : steps[k].records) {
        *link = std::make_unique<t_scheil_phase>();
        (*link)->phase = r.phase;
        (*link)->composition_set = r.set;
        (*link)->status = r.status;
        (*link)->np = r.np;
        link = &(*link)->next;
      }
      script.index[tail->state.get()] = static_cast<i64>(k);
    }
    n_ = static_cast<i64>(steps.size());
  }

  // points is the full length of the series: the states, one more for each change of region, and
  // the freeze-in steps. It is set before the averaging, as is the number of entries; the 2 stands
  // for the two components PB and SN.
  void run(Script& script, bool include_last, const std::vector<i64>& phases,
           const std::vector<i64>& sets, i64 points) {
    avg::set_number_of_scheil_data_points(points);
    avg::set_number_of_scheil_avg_variables(static_cast<i64>(phases.size()), 2);
    avg::calculate_avg_phase_composition_variables(root_, kLiquid, include_last, n_, phases, sets,
                                                   {"PB", "SN"}, script);
  }

  static std::vector<double> series(const std::string& key) {
    std::vector<double> out;
    avg::get_scheil_average_data_for_key(out, key);
    return out;
  }

  t_scheil_state_list root_;
  i64 n_ = 0;
};

// A liquid and an FCC entry with constant molar volumes and conductivities;
// the liquid's HM follows its own step temperature, the solid's the
// temperature set.
double two_phase_values(Q q, i64 entry, i64 step, double t) {
  // Solid formed in each step, matching the drop of the liquid 1.0, 0.8, 0.5, 0.3. Its running
  // sums are 0, 0.2, 0.5 and 0.7. With four values, this function serves runs of at most four
  // steps.
  static const std::vector<double> kFormed{0.0, 0.2, 0.3, 0.2};
  if (entry == 0) {
    switch (q) {
      case Q::vm: return 1e-5;
      case Q::thcd: return 20.0;
      case Q::elcd: return 1e6;
      case Q::hm: return -1000.0 + 3.0 * t;
      case Q::hw: return 0.0;
      case Q::thdf: return 1e-5;
      case Q::bp: return 150.0;
      case Q::np: return 0.0;
    }
  }
  switch (q) {
    case Q::vm: return 2e-5;
    case Q::thcd: return 50.0;
    case Q::elcd: return 3e6;
    case Q::hm: return 10.0 * t;
    case Q::hw: return 0.0;
    case Q::thdf: return 2e-5;
    // The mass of the solid is 7 for each step, whatever amount formed, so an entry's density
    // shows how many steps were counted.
    case Q::bp: return 7.0;
    case Q::np: return kFormed[static_cast<std::size_t>(step)];
  }
  return 0.0;
}

TEST_F(ScheilAveraging, TwoPhaseSeriesByHand) {
  const std::vector<double> t{600, 590, 580, 570};
  const std::vector<double> liquid{1.0, 0.8, 0.5, 0.3};
  std::vector<Step> steps;
  for (std::size_t k = 0; k < t.size(); ++k) {
    // The two amounts add up to 1 at each step, and all steps share region 1, so four states give
    // exactly four points.
    steps.push_back({t[k], 1, {{kLiquid, 1, 1, liquid[k]}, {kFcc, 1, 1, 1.0 - liquid[k]}}});
  }
  Script script(two_phase_values);
  build(steps, script);
  run(script, true, {kLiquid, kFcc}, {1, 1}, 4);
  ASSERT_EQ(fel1.code, 0);
  // Each state is restored once, in the order of the run. Earlier solids are followed to lower
  // temperatures without going back to their states.
  EXPECT_EQ(script.restored, (std::vector<i64>{0, 1, 2, 3}));

  // Solid formed up to each point: 0, 0.2, 0.5, 0.7 (the 0 of step 1
  // reaches nowhere).
  const std::vector<double> solid{0.0, 0.2, 0.5, 0.7};
  const std::vector<double> nva = series("NVA"), ds = series("DS"), thc = series("THC"),
                            thr = series("THR"), elc = series("ELC"), thd = series("THD"),
                            nhv = series("NHV"), cp = series("CP"), vm_fcc = series("NVA00201"),
                            thc_fcc = series("THC00201"), ds_fcc = series("DS00201");
  std::vector<double> h(4);
  for (std::size_t p = 0; p < 4; ++p) {
    // The liquid counts with its present amount and all solid formed so far with its HM at the
    // point's temperature. At 590 K: (-1000 + 1770) * 0.8 + 5900 * 0.2 = 616 + 1180 = 1796.
    h[p] = (-1000.0 + 3.0 * t[p]) * liquid[p] + 10.0 * t[p] * solid[p];
  }
  for (std::size_t p = 0; p < 4; ++p) {
    SCOPED_TRACE(p);
    const double v = 1e-5 * liquid[p] + 2e-5 * solid[p];
    // The solid's conductivity is weighted by its part of the volume, the liquid's by its amount.
    // At 590 K v is 1.2e-5, so the solid gives 50 * 0.4e-5 / 1.2e-5 = 16.67 and the liquid 20 *
    // 0.8 = 16.
    const double share = 2e-5 * 50.0 * solid[p] / v;
    EXPECT_NEAR(nva[p], v, 1e-18);
    EXPECT_NEAR(ds[p], 1e-6 * 207.0 / v, 1e-9);
    EXPECT_NEAR(thc[p], 20.0 * liquid[p] + share, 1e-9);
    EXPECT_NEAR(thr[p], 1.0 / (20.0 * liquid[p] + share), 1e-12);
    EXPECT_NEAR(elc[p], 1e6 * liquid[p] + 2e-5 * 3e6 * solid[p] / v, 1e-6);
    EXPECT_NEAR(nhv[p], h[p], 1e-9);
    // The heat capacity is the slope of NHV back to the previous point. The first two points share
    // the slope between points 1 and 2: (3270 - 1796) / -10 = -147.4. The sign only follows from
    // the invented enthalpies.
    const double cp_p = p < 2 ? (h[2] - h[1]) / -10.0 : (h[p] - h[p - 1]) / -10.0;
    EXPECT_NEAR(cp[p], cp_p, 1e-9);
    // THD is derived from the averaged THC, volume and CP; the scripted thdf values do not enter
    // it.
    EXPECT_NEAR(thd[p], (20.0 * liquid[p] + share) * v / cp_p, 1e-12);
    EXPECT_NEAR(thc_fcc[p], p == 0 ? kMarker : share, 1e-12);
    // The solid's own density: the masses of the steps that formed it.
    EXPECT_NEAR(ds_fcc[p], p == 0 ? kMarker : 1e-6 * 7.0 * static_cast<double>(p) / (2e-5 * solid[p]),
                1e-9);
    EXPECT_NEAR(vm_fcc[p], p == 0 ? kMarker : 2e-5, 1e-18);
  }
  EXPECT_EQ(series("MMG"), std::vector<double>(4, kMarker));
  EXPECT_EQ(series("XGAS02"), std::vector<double>(4, kMarker));
}

TEST_F(ScheilAveraging, FewPointsLastStateAndFreezeIn) {
  // Two points: no heat capacity, THD the marker.
  Script two(two_phase_values);
  build({{600, 1, {{kLiquid, 1, 1, 1.0}}}, {590, 1, {{kLiquid, 1, 1, 0.8}}}}, two);
  run(two, true, {kLiquid, kFcc}, {1, 1}, 2);
  // Two points are too few for a slope, so CP is plain 0 and not the marker. THD, which divides by
  // CP, gets the marker instead.
  EXPECT_EQ(series("CP"), std::vector<double>(2, 0.0));
  EXPECT_EQ(series("BT"), std::vector<double>(2, 0.0));
  EXPECT_EQ(series("THD"), std::vector<double>(2, kMarker));

  // The last state without the include-last flag: its T and region only,
  // and the solids of earlier steps.
  Script last(two_phase_values);
  // The records hold no FCC at all. Its amounts still reach the averages, because they come from
  // Q::np of the script and the entry list given to run().
  const std::vector<Step> four{{600, 1, {{kLiquid, 1, 1, 1.0}}},
                               {590, 1, {{kLiquid, 1, 1, 0.8}}},
                               {580, 2, {{kLiquid, 1, 1, 0.5}}},
                               {570, 2, {{kLiquid, 1, 1, 0.3}}}};
  build(four, last);
  // Five points for four states: the change from region 1 to 2 repeats the 590 K of the last state
  // before it.
  run(last, false, {kLiquid, kFcc}, {1, 1}, 5);
  // State 3 is not restored without the flag, so neither its liquid nor the 0.2 of solid formed in
  // it can be counted.
  EXPECT_EQ(last.restored, (std::vector<i64>{0, 1, 2}));
  EXPECT_EQ(series("T"), (std::vector<double>{600, 590, 590, 580, 570}));
  const std::vector<double> nva = series("NVA");
  // Solid of steps 1 and 2 only, 0.2 + 0.3 = 0.5.
  EXPECT_NEAR(nva[4], 2e-5 * 0.5, 1e-18);  // no liquid of its own
  EXPECT_EQ(series("NVA00101")[4], kMarker);

  // Freeze-in: two points stepping to 550 K, no liquid and no amount sums.
  scheil_freeze_in::set_freeze_in_calculation_status(true);
  // From the last state at 570 K down to 550 K in two equal steps gives points at 560 and 550 K.
  scheil_freeze_in::set_number_of_freeze_in_steps(2);
  scheil_freeze_in::set_freeze_in_end_temperature(550.0);
  Script frozen(two_phase_values);
  build(four, frozen);
  // Seven points: the five of the run before and two of freeze-in. With freeze-in on, the last
  // state is restored even though the flag is false, since its solid belongs to the frozen whole.
  run(frozen, false, {kLiquid, kFcc}, {1, 1}, 7);
  ASSERT_EQ(fel1.code, 0);
  EXPECT_EQ(frozen.restored, (std::vector<i64>{0, 1, 2, 3}));
  const std::vector<double> tf = series("T");
  EXPECT_EQ(tf[5], 560.0);
  EXPECT_EQ(tf[6], 550.0);
  const std::vector<double> v = series("NVA");
  EXPECT_NEAR(v[5], 2e-5 * 0.7, 1e-18);  // the solid of all steps, no liquid
  // HM is taken at the freeze-in temperature, not at that of the last state: 5500 * 0.7 = 3850,
  // where 570 K would give 3990.
  EXPECT_NEAR(series("NHV")[6], 10.0 * 550.0 * 0.7, 1e-9);
  EXPECT_EQ(series("NVA00201")[6], kMarker);  // amount sum 0 at freeze-in points
  // The density comes from the masses and volumes collected over the steps, so it has a value even
  // where the amount sum is 0.
  EXPECT_GT(series("DS00201")[6], 0.0);
}

TEST_F(ScheilAveraging, ThresholdsAndMissingVolume) {
  // ELCD above 9.9e19 counts 0; a solid below 1e-16 contributes nothing;
  // no volume data: the marker, never inf or NaN.
  Script script([](Q q, i64 entry, i64, double) {
    // Only the liquid's ELCD is above its limit. The solid's 5.0 is an ordinary value and is kept
    // out by the solid's tiny amount alone. VM falls to the default 0, which leaves the system
    // without volume.
    switch (q) {
      case Q::elcd: return entry == 0 ? 1e20 : 5.0;
      case Q::np: return entry == 1 ? 5e-17 : 0.0;
      case Q::hm: return 100.0;
      default: return 0.0;
    }
  });
  build({{600, 1, {{kLiquid, 1, 1, 1.0}}},
         {590, 1, {{kLiquid, 1, 1, 1.0}}},
         {580, 1, {{kLiquid, 1, 1, 1.0}}}},
        script);
  run(script, true, {kLiquid, kFcc}, {1, 1}, 3);
  ASSERT_EQ(fel1.code, 0);
  EXPECT_EQ(series("ELC"), std::vector<double>(3, 0.0));
  // The reciprocal of a conductivity of 0 is given as 0, not as infinity.
  EXPECT_EQ(series("ELR"), std::vector<double>(3, 0.0));
  EXPECT_EQ(series("THR"), std::vector<double>(3, 0.0));
  EXPECT_EQ(series("DS"), std::vector<double>(3, kMarker));
  EXPECT_EQ(series("NHV"), std::vector<double>(3, 100.0));  // no solid share
  // Here, with three points, BT is the marker; with two points, in the test above, it is 0.
  EXPECT_EQ(series("BT"), std::vector<double>(3, kMarker));
  EXPECT_EQ(series("THC00201"), std::vector<double>(3, kMarker));
  for (const std::string key : {"NVA", "DS", "BT", "THC00201", "THD", "CP"}) {
    for (double x : series(key)) EXPECT_TRUE(std::isfinite(x)) << key;
  }
}

TEST_F(ScheilAveraging, LiquidAmountGoesToItsOwnSet) {
  // LIQUID#1 absent, LIQUID#2 present: #2's amount with #2's VM and HM.
  Script script([](Q q, i64 entry, i64, double) {
    switch (q) {
      case Q::vm: return entry == 0 ? 1e-5 : 3e-5;
      case Q::hm: return entry == 0 ? 100.0 : 200.0;
      case Q::bp: return 50.0;
      default: return 0.0;
    }
  });
  // LIQUID#1 has status 0 and no amount, so entry 0 must add nothing although the script still
  // gives it properties.
  const std::vector<Record> records{{kLiquid, 1, 0, 0.0}, {kLiquid, 2, 1, 0.6}};
  build({{600, 1, records}, {590, 1, records}, {580, 1, records}}, script);
  run(script, true, {kLiquid, kLiquid}, {1, 2}, 3);
  ASSERT_EQ(fel1.code, 0);
  // 0.6 * 3e-5 = 1.8e-5. Taking the VM of set 1 for this amount would give 6e-6, and in the next
  // check an enthalpy of 60 instead of 120.
  EXPECT_NEAR(series("NVA")[0], 0.6 * 3e-5, 1e-18);
  EXPECT_NEAR(series("NHV")[0], 0.6 * 200.0, 1e-12);
  EXPECT_EQ(series("DS00101")[0], kMarker);  // its volume is 0 where it is absent
  EXPECT_EQ(series("NVA00101")[0], 1e-5);    // its own VM, though absent
}

TEST_F(ScheilAveraging, FailedTemperatureSettingStoresNothing) {
  // An older series of one point is stored first, so that the test can tell a result left alone
  // from one overwritten. The count must be 1 for it; run() then sets 2.
  avg::set_number_of_scheil_data_points(1);
  avg::create_scheil_dict_and_add_1st("T", {1234.0}, {1});
  Script script(two_phase_values);
  // The temperature of the second state, so the failure comes when the averaging has already
  // passed the first.
  script.fail_at = 590.0;
  build({{600, 1, {{kLiquid, 1, 1, 1.0}}}, {590, 1, {{kLiquid, 1, 1, 0.8}}}}, script);
  run(script, true, {kLiquid, kFcc}, {1, 1}, 2);
  EXPECT_EQ(fel1.code, 1);  // pending for the caller
  reserr();
  // No key is added on failure, not even for what was worked out before it, and the old T series
  // is still whole.
  EXPECT_FALSE(avg::is_variable_in_scheil_dictionary("CP"));
  EXPECT_EQ(avg::get_scheil_average_value_for_key_at_temperature_index("T", 1), 1234.0);
}

// Pb-Sn, X(SN) = 0.3, liquid only at 600, 599 and 598 K: states captured
// from ordinary equilibria and averaged against the real equilibrium.
class PbSnAveraging : public EquilibriumTest {
 protected:
  // Each state of the run is a real equilibrium, so the workspace is prepared in full: database,
  // conditions, components and start values.
  void SetUp() override {
    EquilibriumTest::SetUp();
    dict_destroy(avg::dict);
    scheil_gas::set_gas_phase_index(0);
    scheil_freeze_in::set_freeze_in_calculation_status(false);
    load(shared_tdb("pbsn.tdb"), "PB SN");
    conditions(600, 1e5, 1);
    condition("X(SN)", 0.3);
    // The electron of the file is no component of this system.
    const i64 eq = z[r3h::kCurrent];
    // Component records are chained by index inside z, and an index of 0 ends the chain. A
    // negative element number marks the electron, whose component and potential are both switched
    // off.
    for (i64 c = z[eq + eqw::kComponents]; c > 0; c = z[c]) {
      if (z[c + cmw::kElement] < 0) z[c + cmw::kStatus] = 0;
    }
    for (i64 p = z[eq + eqw::kPotentials]; p > 0; p = z[p]) {
      if (z[p + ptw::kKind] == 7 && z[p + ptw::kComponent] < 0) z[p + ptw::kStatus] = -1;
    }
    // The liquid starts with the whole amount at the overall composition X(SN) = 0.3; FCC_A1 is
    // entered with status 0 and no amount.
    start("LIQUID", 1, 1.0, {0.7, 0.3});
    start("FCC_A1", 0, 0.0, {0.9, 0.1, 1.0});
  }
  void TearDown() override {
    scheil_state_t::deallocate_scheil_state_list(root_);
    dict_destroy(avg::dict);
    avg::set_number_of_scheil_data_points(0);
    EquilibriumTest::TearDown();
  }
  t_scheil_state_list root_;
};

TEST_F(PbSnAveraging, EnthalpyAndHeatCapacityOfTheLiquid) {
  t_scheil_state_list* tail = &root_;
  for (double t : {600.0, 599.0, 598.0}) {
    condition("T", t);
    ASSERT_EQ(compute(), 0) << message();
    tail->next = std::make_unique<t_scheil_state_list>();
    tail = tail->next.get();
    scheil_get_rova3_state(tail->state, z, w);
    ASSERT_EQ(code(), 0) << message();
    // The capture does not set the region for this test. One region for all three states means no
    // repeated point, so three points match three states.
    tail->state->region = 1;
  }
  const std::vector<i64> phases{phase_index("LIQUID"), phase_index("FCC_A1")};
  avg::set_number_of_scheil_data_points(3);
  avg::set_number_of_scheil_avg_variables(2, 2);
  // This overload takes the workspaces z and w in place of a scripted source, so the values come
  // from the equilibrium calculation itself.
  avg::calculate_avg_phase_composition_variables(root_, phases[0], true, 3, phases, {1, 1},
                                                 {"PB", "SN"}, z, w);
  ASSERT_EQ(code(), 0) << message();
  std::vector<double> nhv;
  std::vector<double> cp;
  avg::get_scheil_average_data_for_key(nhv, "NHV");
  avg::get_scheil_average_data_for_key(cp, "CP");
  ASSERT_EQ(nhv.size(), 3u);
  EXPECT_NEAR(nhv[0], 15113.16, 0.1);
  // By the rule for the first two points this is the slope between 599 and 598 K. A difference of
  // two enthalpies over 1 K is less exact than either of them, hence the wider relative tolerance.
  EXPECT_NEAR(cp[0], 30.067, 0.05);
  EXPECT_EQ(avg::get_scheil_average_value_for_key_at_temperature("T", 599.0), 599.0);

  // Saved with the workspace and read back: the same series.
  const std::vector<std::string> keys = avg::dictionary_keys;
  std::vector<std::vector<double>> before;
  for (const std::string& k : keys) {
    // A key without a series gives an empty vector here, which the comparison after reading back
    // has to treat apart.
    before.push_back(dict_get_key(avg::dict, trim_blanks(k), std::vector<double>{}));
  }
  avg::write_scheil_data_to_zuvo_workspace(z);
  ASSERT_EQ(code(), 0) << message();
  // Emptied so that what is compared below can only come from the workspace.
  dict_destroy(avg::dict);
  avg::read_scheil_data_from_zuvo_workspace(z);
  ASSERT_EQ(code(), 0) << message();
  ASSERT_EQ(avg::dictionary_keys, keys);
  for (std::size_t k = 0; k < keys.size(); ++k) {
    const std::vector<double> after =
        dict_get_key(avg::dict, trim_blanks(keys[k]), std::vector<double>{});
    // An empty series does not come back empty: it is read as the marker at all three points.
    if (before[k].empty()) {
      EXPECT_EQ(after, std::vector<double>(3, kMarker)) << keys[k];
    } else {
      EXPECT_EQ(after, before[k]) << keys[k];
    }
  }
}

}  // namespace
}  // namespace vn::testing
