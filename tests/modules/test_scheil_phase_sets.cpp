// The phase-set services of the Scheil loop on Pb-Sn of the shared
// database: status lines, the liquid and the gas, the lists of present
// phase records, the comparison of two sets and the primary phase.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/unit_capture.hpp"
#include "modules/scheil/scheil.hpp"
#include "rez/data/phases.hpp"
#include "support/packed_text.hpp"
#include "database/mobility_parameters.hpp"
#include "diffusion/data/diffusion_data_lookup.hpp"
#include "scheil_rova3_doubles.hpp"
#include "zuvo/equilibrium_fixture.hpp"

namespace vn::testing {
namespace {

// An ideal phase (A,B) of the binary test system, with its type letter.
std::string ideal(const std::string& name, const std::string& type = "") {
  return " PHASE " + name + type + " % 1 1 !\n CONSTITUENT " + name + type + " :A,B : !\n PARAMETER G(" +
         name + ",A;0) 298.15 0; 6000 N !\n PARAMETER G(" + name + ",B;0) 298.15 0; 6000 N !\n";
}

class ScheilPhaseSets : public EquilibriumTest {
 protected:
  void SetUp() override {
    EquilibriumTest::SetUp();
    scheil_doubles().clear();
    scratch_.assign(200'000, 0);
  }
  void TearDown() override {
    scheil_doubles().clear();
    scheil_gas::gas_in_system = false;
    EquilibriumTest::TearDown();
  }
  // Pb-Sn at 500 K, X(SN) = 0.5: LIQUID and FCC_A1 stable.
  void load_pbsn_two_phase() {
    load(shared_tdb("pbsn.tdb"), "PB SN");
    send("SET_CONDITION T=500 P=1E5 N=1 X(SN)=0.5");
    send("COMPUTE_EQUILIBRIUM");
    ASSERT_EQ(code(), 0) << message();
  }
  void send(const std::string& text) {
    std::string line = text + " !";
    i64 pos = 0;
    qequic(line, pos, z, scratch(), w, static_cast<i64>(line.size()));
  }
  Ws scratch() { return Ws(scratch_.data()); }
  void set_diffusion_type(i64 phase, i64 type) {
    i64 ldd = 0;
    ASSERT_TRUE(dfddph(phase, ldd, w));
    w[ldd + mobrec::kType] = type;
  }
  std::vector<i64> scratch_;
};

TEST_F(ScheilPhaseSets, StatusLinesAndTheirEffect) {
  load_pbsn_two_phase();
  const i64 fcc = phase_index("FCC_A1");
  struct Case {
    i64 phase;
    i64 status;
    double amount;
    const char* line;
  };
  const Case cases[] = {
      {fcc, 4, 0.0, "CHANGE_STATUS PHASE FCC_A1=SUSPEND,,,,;!"},
      {fcc, 2, 0.0, "CHANGE_STATUS PHASE FCC_A1=DORMANT,,,,;!"},
      {-1, 3, 1.0, "CHANGE_STATUS PHASE *=ENTERED 1,,,,,,,,;!"},
      {fcc, 1, 0.25, "CHANGE_STATUS PHASE FCC_A1=FIX     0.25,,,,,,,,;!"},
      {fcc, 3, -2.5, "CHANGE_STATUS PHASE FCC_A1=ENTERED -2.5,,,,,,,,;!"},
  };
  for (const Case& c : cases) {
    scheil_doubles().lines.clear();
    ssetst(c.phase, 1, c.status, c.amount, z, scratch(), w);
    ASSERT_EQ(scheil_doubles().lines.size(), 1u);
    EXPECT_EQ(scheil_doubles().lines[0], c.line);
    reserr();
  }
  // The lines run: FCC_A1 suspended, then entered again.
  ssetst(fcc, 1, 4, 0.0, z, scratch(), w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(status("FCC_A1"), -3);
  ssetst(fcc, 1, 3, 1.0, z, scratch(), w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_GE(status("FCC_A1"), 0);
}

TEST_F(ScheilPhaseSets, GasRoutinesOnlyWithAGas) {
  load_pbsn_two_phase();
  z[r3h::kDrivingForces] = 0;
  scheil_gas::gas_in_system = false;
  scheil_doubles().lines.clear();
  scheil_suspend_gas_phase(z, scratch(), w);
  scheil_enter_gas_phase(z, scratch(), w);
  scheil_evaporation_property_settings(z, scratch(), w);
  EXPECT_TRUE(scheil_doubles().lines.empty());
  EXPECT_EQ(z[r3h::kDrivingForces], 0);
  // A stand-in gas: the liquid.
  scheil_gas::gas_in_system = true;
  scheil_gas::set_gas_phase_index(phase_index("LIQUID"));
  scheil_doubles().on_line = [](const std::string&) { return false; };
  scheil_suspend_gas_phase(z, scratch(), w);
  scheil_enter_gas_phase(z, scratch(), w);
  scheil_evaporation_property_settings(z, scratch(), w);
  const std::vector<std::string> expected = {"CHANGE_STATUS PHASE LIQUID=SUSPEND,,,,;!",
                                             "CHANGE_STATUS PHASE LIQUID=ENTERED 0,,,,,,,,;!",
                                             "CHANGE_STATUS PHASE LIQUID=DORMANT,,,,;!"};
  EXPECT_EQ(scheil_doubles().lines, expected);
  EXPECT_EQ(z[r3h::kDrivingForces], -1);
}

// gtliqn on a fresh system of the given phases: the name found.
class ScheilLiquidPhase : public ScheilPhaseSets,
                          public ::testing::WithParamInterface<std::pair<std::string, std::string>> {};

TEST_P(ScheilLiquidPhase, ByBitThenByNameElseNone) {
  const auto& [phases, expected] = GetParam();
  load(binary_tdb(phases), "A B");
  std::string name(24, 'x');
  i64 index = 99;
  UnitCapture out(output_unit());
  gtliqn(name, index, w);
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(std::string(trim_blanks(name)), expected);
  EXPECT_EQ(index, expected.empty() ? 0 : phase_index(expected));
  const std::string log = out.text();
  if (expected.empty()) {
    EXPECT_EQ(log, "");
  } else {
    EXPECT_NE(log.find(" LIQUID PHASE NAME: " + expected), std::string::npos) << log;
  }
  i64 gas = 0;
  identify_gas_phase(gas, w);
  EXPECT_EQ(gas, -1);
}

INSTANTIATE_TEST_SUITE_P(
    Systems, ScheilLiquidPhase,
    ::testing::Values(
        // The liquid bit wins over a name holding LIQ that comes first.
        std::pair<std::string, std::string>{ideal("ALIQX") + ideal("MELT", ":L"), "MELT"},
        std::pair<std::string, std::string>{ideal("SOLID") + ideal("MYLIQ"), "MYLIQ"},
        std::pair<std::string, std::string>{ideal("SOLID"), ""}));

TEST_F(ScheilPhaseSets, GasPhaseByItsBit) {
  // The gas bit of a phase record marks the gas.
  load(binary_tdb(ideal("LIQUID", ":L") + ideal("VAPOUR")), "A B");
  setb(5, w.at(phase_record("VAPOUR") + phw::kBits));
  i64 gas = 0;
  identify_gas_phase(gas, w);
  EXPECT_EQ(gas, phase_index("VAPOUR"));
}

TEST_F(ScheilPhaseSets, PresentRecordsAndTheirChange) {
  load_pbsn_two_phase();
  const i64 liquid = phase_index("LIQUID");
  const i64 fcc = phase_index("FCC_A1");
  EXPECT_GE(number_of_phases(z), 3);
  i64 n = 0;
  std::vector<i64> phases;
  std::vector<i64> sets;
  scheil_get_initial_phase_set(0, n, phases, sets, z);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(static_cast<i64>(phases.size()), number_of_phases(z));
  EXPECT_EQ(phases[0], std::min(liquid, fcc));
  EXPECT_EQ(phases[1], std::max(liquid, fcc));
  // The same set is no change; FCC_A1 taken away is one.
  std::vector<i64> p2(8), s2(8);
  i64 n2 = 0;
  bool changed = true;
  q_get_new_phase_set(changed, n, phases.data(), sets.data(), n2, p2.data(), s2.data(), 8, 1.0,
                      1e-12, z, w);
  EXPECT_FALSE(changed);
  EXPECT_EQ(n2, 2);
  storr(record("FCC_A1") + zpw::kAmount, z, 0.0);
  q_get_new_phase_set(changed, n, phases.data(), sets.data(), n2, p2.data(), s2.data(), 8, 1.0,
                      1e-12, z, w);
  EXPECT_TRUE(changed);
  EXPECT_EQ(n2, 1);
  EXPECT_EQ(p2[0], liquid);
}

TEST(ScheilNewSet, AnotherSetOfAPresentPhaseIsNoChange) {
  struct Case {
    std::vector<i64> old_p, old_s, new_p, new_s;
    bool changed;
  };
  const Case cases[] = {
      // FCC#2 joins FCC#1: unchanged.
      {{1, 2}, {1, 1}, {1, 1, 2}, {1, 2, 1}, false},
      // A new phase: changed stays.
      {{1, 2}, {1, 1}, {1, 2, 3}, {1, 1, 1}, true},
      // A new phase beside another set of a present one: changed stays.
      {{1}, {1}, {1, 1, 3}, {1, 2, 1}, true},
      // Nothing added (a phase lost): changed stays.
      {{1, 2}, {1, 1}, {1}, {1}, true},
  };
  for (const Case& c : cases) {
    bool changed = true;
    scheil_check_newset(changed, static_cast<i64>(c.old_p.size()), c.old_p.data(), c.old_s.data(),
                        static_cast<i64>(c.new_p.size()), c.new_p.data(), c.new_s.data());
    EXPECT_EQ(changed, c.changed);
  }
}

TEST(ScheilNewSet, ReallocationKeepsTheCountedEntries) {
  std::vector<i64> op = {4, 5, 6}, os = {1, 2, 3}, np = {7, 8}, ns = {1, 1};
  UnitCapture out(output_unit());
  scheil_reallocate_phase_arrays(5, 2, op, os, 1, np, ns);
  EXPECT_EQ(op, (std::vector<i64>{4, 5, 0, 0, 0}));
  EXPECT_EQ(os, (std::vector<i64>{1, 2, 0, 0, 0}));
  EXPECT_EQ(np, (std::vector<i64>{7, 0, 0, 0, 0}));
  EXPECT_EQ(ns, (std::vector<i64>{1, 0, 0, 0, 0}));
  EXPECT_NE(out.text().find(" Number of phases changed, reallocating"), std::string::npos);
}

TEST_F(ScheilPhaseSets, PrimaryPhase) {
  load(shared_tdb("pbsn.tdb"), "PB SN");
  send("SET_CONDITION T=450 P=1E5 N=1 X(SN)=0.5");
  send("COMPUTE_EQUILIBRIUM");
  ASSERT_EQ(code(), 0) << message();
  const i64 liquid = phase_index("LIQUID");
  const i64 fcc = phase_index("FCC_A1");
  const i64 bct = phase_index("BCT_A5");
  ASSERT_GT(bct, 0);
  // Without mobility data every phase is of diffusion
  // type NONE and none can be primary; mobility data for the two solids.
  for (const i64 solid : {fcc, bct}) {
    EXPECT_TRUE(dcidn(solid, w));
    set_diffusion_type(solid, mobtype::kMobility);
  }
  {
    const i64 p[] = {liquid, fcc, bct};
    const i64 s[] = {1, 1, 1};
    i64 primary = -1;
    i64 set = -1;
    set_diffusion_type(fcc, mobtype::kNone);
    scheil_check_for_actual_primary_phase(primary, set, liquid, p, s, 3, false, w, z);
    EXPECT_EQ(primary, bct);
    set_diffusion_type(bct, mobtype::kNone);
    primary = -1;
    scheil_check_for_actual_primary_phase(primary, set, liquid, p, s, 3, false, w, z);
    EXPECT_EQ(primary, -1);
    for (const i64 solid : {fcc, bct}) set_diffusion_type(solid, mobtype::kMobility);
  }
  const double np_fcc = value("NP(FCC_A1)");
  const double np_bct = value("NP(BCT_A5)");
  ASSERT_GT(np_fcc, 0.0);
  ASSERT_GT(np_bct, 0.0);
  // Unknown primary: of the two solids the later in the list stays.
  const i64 p[] = {liquid, fcc, bct};
  const i64 s[] = {1, 1, 1};
  i64 primary = -1;
  i64 set = -1;
  UnitCapture out(output_unit());
  scheil_check_for_actual_primary_phase(primary, set, liquid, p, s, 3, false, w, z);
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(primary, bct);
  EXPECT_EQ(set, 1);
  EXPECT_NE(out.text().find("BCT_A5 set as the primary phase"), std::string::npos) << out.text();
  // A given primary gives way to a solid with more moles, unless the user
  // fixed it.
  const i64 smaller = np_fcc < np_bct ? fcc : bct;
  const i64 larger = np_fcc < np_bct ? bct : fcc;
  primary = larger;
  scheil_check_for_actual_primary_phase(primary, set, liquid, p, s, 3, false, w, z);
  EXPECT_EQ(primary, larger);
  primary = smaller;
  scheil_check_for_actual_primary_phase(primary, set, liquid, p, s, 3, true, w, z);
  EXPECT_EQ(primary, smaller);
  out.text();
  scheil_check_for_actual_primary_phase(primary, set, liquid, p, s, 3, false, w, z);
  EXPECT_EQ(primary, larger);
  std::string larger_name;
  gsphb(larger_name, larger, w);
  EXPECT_NE(out.text().find("Primary phase changed to " + std::string(trim_blanks(larger_name))),
            std::string::npos);
}

}  // namespace
}  // namespace vn::testing
