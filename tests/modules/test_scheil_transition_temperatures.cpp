// The special temperatures of a Scheil run on the shared Pb-Sn and Cu-Ni
// databases: the liquidus with the choice of the primary phase, its
// fallbacks when COMPUTE_TRANSITION fails (scripted through the command
// line double), the solidus and its bracketing, and the cooling of the
// liquid down to the liquidus.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "zuvo/console/composition_set_order.hpp"
#include "common/unit_capture.hpp"
#include "database/mobility_parameters.hpp"
#include "diffusion/data/diffusion_data_lookup.hpp"
#include "modules/scheil/scheil.hpp"
#include "numerics/solver_status.hpp"
#include "support/run_modes.hpp"
#include "scheil_rova3_doubles.hpp"
#include "zuvo/equilibrium_fixture.hpp"

namespace vn::testing {
namespace {

// Liquidus of Pb-Sn at X(SN) = 0.3 and solidus of Cu-Ni at X(NI) = 0.5
// (independent references).
constexpr double kPbSnLiquidus = 542.5055;
constexpr double kCuNiSolidus = 1534.813;

i64 count_of(const std::string& text, const std::string& piece) {
  i64 n = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

bool starts_with(const std::string& text, const std::string& head) { return text.rfind(head, 0) == 0; }

class ScheilTransitions : public EquilibriumTest {
 protected:
  void SetUp() override {
    EquilibriumTest::SetUp();
    scheil_doubles().clear();
    scratch_.assign(200'000, 0);
    reorder_.assign(5000, 0);
  }
  void TearDown() override {
    scheil_doubles().clear();
    scheil_gas::gas_in_system = false;
    runacon.graphical = kFalse;
    vokdbg.failure_code = 0;
    EquilibriumTest::TearDown();
  }
  void system(const std::string& tdb, const std::string& elements, const std::string& conditions) {
    load(shared_tdb(tdb), elements);
    send("SET_CONDITION " + conditions);
    send("COMPUTE_EQUILIBRIUM");
    ASSERT_EQ(code(), 0) << message();
    kzroinit(5000, reorder(), z, w);
    liquid_ = phase_index("LIQUID");
    scheil_doubles().lines.clear();
  }
  void pbsn() { system("pbsn.tdb", "PB SN", "T=600 P=1E5 N=1 X(SN)=0.3"); }
  void cuni() { system("cuni_nims.tdb", "CU NI", "T=1550 P=1E5 N=1 X(NI)=0.5"); }
  void send(const std::string& text) {
    std::string line = text + " !";
    i64 pos = 0;
    qequic(line, pos, z, scratch(), w, static_cast<i64>(line.size()));
  }
  // COMPUTE_TRANSITION lines that begin with `head` are not run: with a
  // code they fail, with 0 they "find" the temperature they started at.
  void script_transitions(const std::string& head, i64 failure_code) {
    scheil_doubles().on_line = [head, failure_code](const std::string& line) {
      if (!starts_with(line, head)) return true;
      vokdbg.failure_code = failure_code;
      return false;
    };
  }
  i64 lines_beginning(const std::string& head) {
    i64 n = 0;
    for (const auto& l : scheil_doubles().lines) n += starts_with(l, head) ? 1 : 0;
    return n;
  }
  void liquidus(double& t, i64& primary, i64& set, bool first = false, bool second = true) {
    scheil_calculate_liquidus_temperature(t, liquid_, first, second, primary, set, true, z,
                                          scratch(), w);
  }
  Ws scratch() { return Ws(scratch_.data()); }
  Ws reorder() { return Ws(reorder_.data()); }
  std::vector<i64> scratch_;
  std::vector<i64> reorder_;
  i64 liquid_ = 0;
};

TEST_F(ScheilTransitions, LiquidusOfPbSnAndThePrimaryPhase) {
  pbsn();
  const i64 fcc = phase_index("FCC_A1");
  const i64 bct = phase_index("BCT_A5");
  struct Case {
    const char* what;
    bool first, second;
    i64 given;
    i64 expected;
  };
  // FCC_A1 forms first. It holds every element (with the vacancy); its
  // diffusion data are of kind NONE unless a case changes them.
  const Case cases[] = {
      {"all elements", false, true, -1, fcc},
      {"neither switch", false, false, -1, -1},
      {"diffusion kind NONE", true, true, -1, -1},
      {"given primary kept", false, true, bct, bct},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The first search runs from 600 K, the others start nearer.
    const double start = &c == cases ? 600.0 : 550.0;
    send("SET_CONDITION T=" + std::to_string(start));
    scheil_doubles().lines.clear();
    double t = start;
    i64 primary = c.given;
    i64 set = c.given == -1 ? -1 : 1;
    liquidus(t, primary, set, c.first, c.second);
    ASSERT_EQ(code(), 0) << message();
    EXPECT_NEAR(scheil_temperatures::get_scheil_temperature("LIQUIDUS"), kPbSnLiquidus, 0.01);
    EXPECT_NEAR(t, kPbSnLiquidus + 0.09, 0.011);
    EXPECT_EQ(primary, c.expected);
    if (c.expected != -1) {
      EXPECT_EQ(set, 1);
    }
    const auto& lines = scheil_doubles().lines;
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.front(), "CHANGE_STATUS PHASE GAS=SUSPENDED  !");
    EXPECT_EQ(lines[1], "CHANGE_STATUS PHASE LIQUID=ENT 1  !");
    EXPECT_EQ(lines.back(), "CHANGE_STATUS PHASE GAS=ENT 1  !");
    EXPECT_EQ(lines_beginning("comp-trans any T -1,,,,,,"), 1);
    send("CHANGE_STATUS PHASE *=ENTERED 0");
  }
  // Diffusion data of another kind than NONE make FCC_A1 a candidate of
  // the first switch.
  i64 ldd = 0;
  ASSERT_TRUE(dfddph(fcc, ldd, w));
  w[ldd + mobrec::kType] = 1;
  send("SET_CONDITION T=550");
  double t = 550.0;
  i64 primary = -1;
  i64 set = -1;
  liquidus(t, primary, set, true, false);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(primary, fcc);
}

TEST_F(ScheilTransitions, LiquidusFailures) {
  pbsn();
  // A solid at the start.
  double t = 400.0;
  i64 primary = -1;
  i64 set = -1;
  liquidus(t, primary, set);
  i64 c = 0;
  ASSERT_TRUE(sg2err(c));
  EXPECT_EQ(c, 7854);
  EXPECT_EQ(message(), "NOT FULLY LIQUID");
  EXPECT_EQ(fel3.written, 1);
  EXPECT_EQ(scheil_doubles().lines.back(), "CHANGE_STATUS PHASE GAS=ENT 1  !");
  reserr();

  // Every COMPUTE_TRANSITION fails: steps 1, 2, 4 ... 128, no ninth.
  {
    script_transitions("comp-trans any T -", 1234);
    UnitCapture out(output_unit());
    scheil_doubles().lines.clear();
    t = 600.0;
    liquidus(t, primary, set);
    ASSERT_TRUE(sg2err(c));
    EXPECT_EQ(c, 7855);
    EXPECT_EQ(message(), "UNABLE TO FIND LIQUIDUS");
    EXPECT_EQ(fel2.name.substr(0, 4), "SCLT");
    reserr();
    EXPECT_EQ(lines_beginning("comp-trans any T -"), 8);
    EXPECT_EQ(lines_beginning("comp-trans any T -128,,,,,,"), 1);
    EXPECT_EQ(lines_beginning("s-a-s-v F,,,,,,,,,!"), 8);
    const std::string log = out.text();
    EXPECT_NE(log.find("ERROR IN COMPUTE_TRANSITION, CHANGING TEMPERATURE STEP FROM 1 TO 2"),
              std::string::npos)
        << log;
    EXPECT_EQ(count_of(log, "CHANGING TEMPERATURE STEP FROM"), 8);
    EXPECT_EQ(scheil_doubles().lines.back(), "CHANGE_STATUS PHASE GAS=ENT 1  !");
  }

  // A transition that never moves off the start restarts 100 K lower each
  // time; the search ends before the temperature reaches 0 K.
  {
    send("SET_CONDITION T=600");
    script_transitions("comp-trans any T -", 0);
    UnitCapture out(output_unit());
    t = 600.0;
    liquidus(t, primary, set);
    ASSERT_TRUE(sg2err(c));
    EXPECT_EQ(c, 7855);
    EXPECT_EQ(message(), "UNABLE TO FIND LIQUIDUS");
    reserr();
    const std::string log = out.text();
    EXPECT_EQ(count_of(log, " NO SOLID, RESTARTING AT "), 5) << log;
    EXPECT_NE(log.find(" NO SOLID, RESTARTING AT 100"), std::string::npos) << log;
  }
}

TEST_F(ScheilTransitions, SolidusOfCuNi) {
  cuni();
  double t = 1550.0;
  scheil_calculate_solidus_transition(t, liquid_, true, z, w, scratch(), reorder());
  ASSERT_EQ(code(), 0) << message();
  EXPECT_NEAR(t, kCuNiSolidus - 0.01, 0.02);
  EXPECT_NEAR(value("T"), t, 1e-9);
  EXPECT_EQ(status("LIQUID"), 0);
  // The bracketing alone finds a temperature without liquid within 0.01 K
  // above the solidus.
  send("SET_CONDITION T=1550");
  t = 1550.0;
  scheil_estimate_solidus(t, liquid_, true, z, scratch(), w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_LE(t, kCuNiSolidus + 1e-3);
  EXPECT_GE(t, kCuNiSolidus - 0.02);
}

// A liquid that is stable at every temperature: the bracketing goes down
// to 298.15 K and gives up there.
TEST_F(ScheilTransitions, LiquidThatNeverGoes) {
  load(" ELEMENT A A 10 0 0 !\n ELEMENT B B 10 0 0 !\n"
       " PHASE LIQUID:L % 1 1 !\n CONSTITUENT LIQUID:L :A,B : !\n"
       " PARAMETER G(LIQUID,A;0) 298.15 -100000; 6000 N !\n"
       " PARAMETER G(LIQUID,B;0) 298.15 -100000; 6000 N !\n"
       " PHASE SOLID % 1 1 !\n CONSTITUENT SOLID :A,B : !\n"
       " PARAMETER G(SOLID,A;0) 298.15 0; 6000 N !\n PARAMETER G(SOLID,B;0) 298.15 0; 6000 N !\n",
       "A B");
  send("SET_CONDITION T=1550 P=1E5 N=1 X(B)=0.5");
  send("COMPUTE_EQUILIBRIUM");
  ASSERT_EQ(code(), 0) << message();
  kzroinit(5000, reorder(), z, w);
  liquid_ = phase_index("LIQUID");
  script_transitions("comp-trans", 1234);
  runacon.graphical = kTrue;
  UnitCapture out(output_unit());
  double t = 1550.0;
  scheil_calculate_solidus_transition(t, liquid_, true, z, w, scratch(), reorder());
  runacon.graphical = kFalse;
  i64 c = 0;
  ASSERT_TRUE(sg2err(c));
  EXPECT_EQ(c, 6125);
  EXPECT_EQ(message(), "No solidus found");
  EXPECT_EQ(fel3.written, 0);
  reserr();
  EXPECT_EQ(t, 298.15);
  EXPECT_EQ(lines_beginning("comp-trans ANY T -1"), 1);
  EXPECT_NE(out.text().find("Can not find the solidus temperature."), std::string::npos);
  // Handed to a host as an exception, then as the event itself.
  const auto& events = scheil_doubles().host_events;
  const std::string text = "Can not find the solidus temperature.";
  const auto at = std::find(events.begin(), events.end(), std::make_pair(i64{-1}, text));
  ASSERT_NE(at, events.end());
  ASSERT_NE(at + 1, events.end());
  EXPECT_EQ(*(at + 1), std::make_pair(i64{1002}, text));
}

TEST_F(ScheilTransitions, CoolingAboveTheLiquidus) {
  pbsn();
  // One phase: 50 K steps from the start, a state per temperature (the
  // first also in the head node).
  {
    t_scheil_state_list root;
    t_scheil_state_list* tail = &root;
    i64 region = 1;
    UnitCapture out(output_unit());
    scheil_calculate_above_liquidus(kPbSnLiquidus, 700.0, tail, true, region, w, z, scratch(),
                                    reorder());
    ASSERT_EQ(code(), 0) << message();
    std::vector<double> temperatures;
    for (const t_scheil_state_list* n = &root; n != nullptr; n = n->next.get()) {
      ASSERT_NE(n->state, nullptr);
      temperatures.push_back(n->state->state_temperature);
      EXPECT_EQ(n->state->region, 1);
    }
    EXPECT_EQ(temperatures, (std::vector<double>{700.0, 700.0, 650.0, 600.0, 550.0}));
    EXPECT_EQ(tail, root.next->next->next->next.get());
    EXPECT_EQ(region, 1);
    EXPECT_NEAR(value("T"), kPbSnLiquidus, 1e-9);
    EXPECT_NE(out.text().find("    426.8500000      0.0000000"), std::string::npos) << out.text();
    EXPECT_EQ(out.text().find("PHASE REGION"), std::string::npos);
  }
  // Cooling on past the true liquidus: the step is halved down to 0.1 K at
  // the change, the new region is logged and two phases cool in 5 K steps.
  {
    send("SET_CONDITION T=600");
    t_scheil_state_list root;
    t_scheil_state_list* tail = &root;
    i64 region = 1;
    UnitCapture out(output_unit());
    scheil_calculate_above_liquidus(500.0, 560.0, tail, true, region, w, z, scratch(), reorder());
    ASSERT_EQ(code(), 0) << message();
    EXPECT_EQ(region, 2);
    std::vector<double> second;
    double last_first = 0.0;
    for (const t_scheil_state_list* n = &root; n != nullptr; n = n->next.get()) {
      if (n->state->region == 1) last_first = n->state->state_temperature;
      if (n->state->region == 2) second.push_back(n->state->state_temperature);
    }
    ASSERT_GE(second.size(), 5u);
    EXPECT_LT(second[0], kPbSnLiquidus);
    EXPECT_GT(second[0], kPbSnLiquidus - 0.1);
    EXPECT_LE(last_first - second[0], 0.1);
    for (std::size_t k = 1; k < second.size(); ++k) EXPECT_NEAR(second[k - 1] - second[k], 5.0, 1e-9);
    EXPECT_NE(out.text().find(" PHASE REGION: LIQUID + FCC_A1\n"), std::string::npos) << out.text();
    EXPECT_NEAR(value("T"), 500.0, 1e-9);
  }
  // A start at or below the liquidus only sets T.
  {
    t_scheil_state_list root;
    t_scheil_state_list* tail = &root;
    i64 region = 1;
    scheil_calculate_above_liquidus(kPbSnLiquidus, 500.0, tail, true, region, w, z, scratch(),
                                    reorder());
    EXPECT_EQ(code(), 0) << message();
    EXPECT_EQ(root.state, nullptr);
    EXPECT_NEAR(value("T"), kPbSnLiquidus, 1e-9);
  }
}

TEST_F(ScheilTransitions, WithoutGasTheEvaporationDoesNothing) {
  pbsn();
  scheil_gas::gas_in_system = false;
  double t = 600.0;
  scheil_calculate_evaporation_temperature(t, liquid_, true, z, scratch(), w);
  EXPECT_EQ(code(), 0);
  EXPECT_EQ(t, 600.0);
  EXPECT_TRUE(scheil_doubles().lines.empty());
  EXPECT_FALSE(solid_phases_present(-1, liquid_, z));
}

TEST_F(ScheilTransitions, PhaseFractionSumsTheCompositionSets) {
  pbsn();
  EXPECT_EQ(phase_fraction(0, 600.0, true, z, scratch(), w), 0.0);
  EXPECT_NEAR(phase_fraction(liquid_, 600.0, true, z, scratch(), w), 1.0, 1e-12);
  const double f = phase_fraction(liquid_, 500.0, true, z, scratch(), w);
  EXPECT_NEAR(f, value("NPM(LIQUID)"), 1e-12);
  EXPECT_GT(f, 0.0);
  EXPECT_LT(f, 1.0);
}

}  // namespace
}  // namespace vn::testing
