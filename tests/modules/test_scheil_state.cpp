// The state of a Scheil step captured from and restored into a ROVA-3
// equilibrium (Pb-Sn of the shared database, two phases at 500 K), the
// freeze-in conditions from a captured liquid, the evaporation quantities
// of a gas against a hand calculation, and the solute-trapping state: the
// primary-phase test, the liquid's composition set and the snapshot.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/unit_capture.hpp"
#include "modules/scheil/scheil.hpp"
#include "zuvo/equilibrium_fixture.hpp"

namespace vn::testing {
namespace {

namespace trap = scheil_solute_trapping_variables;

// Pb-Sn at 500 K, X(SN) = 0.5: LIQUID and FCC_A1. The electron of the file
// is no component of this system.
class PbSnState : public EquilibriumTest {
 protected:
  void SetUp() override {
    EquilibriumTest::SetUp();
    load(shared_tdb("pbsn.tdb"), "PB SN");
    conditions(500, 1e5, 1);
    condition("X(SN)", 0.5);
    const i64 eq = z[r3h::kCurrent];
    for (i64 c = z[eq + eqw::kComponents]; c > 0; c = z[c]) {
      if (z[c + cmw::kElement] < 0) z[c + cmw::kStatus] = 0;
    }
    for (i64 p = z[eq + eqw::kPotentials]; p > 0; p = z[p]) {
      if (z[p + ptw::kKind] == 7 && z[p + ptw::kComponent] < 0) z[p + ptw::kStatus] = -1;
    }
    start("LIQUID", 1, 0.83, {0.44, 0.56});
    start("FCC_A1", 1, 0.17, {0.79, 0.21, 1.0});
    ASSERT_EQ(compute(), 0) << message();
  }
  void TearDown() override {
    scheil_state_t::deallocate_scheil_state_record(state_);
    EquilibriumTest::TearDown();
  }
  const t_scheil_phase* saved(const std::string& name, i64 set = 1) const {
    for (const t_scheil_phase* p = state_->phases.get(); p != nullptr; p = p->next.get()) {
      if (p->phase == const_cast<PbSnState*>(this)->phase_index(name) && p->composition_set == set) {
        return p;
      }
    }
    return nullptr;
  }
  // The condition record on a state variable, 0 when there is none.
  i64 condition_record(const std::string& variable) {
    i64 c = 0;
    double factor = 1.0;
    i64 indices[4] = {};
    i64 pos = 1;
    i64 no_index = 0;
    qvfind(variable + " ", pos, c, no_index, indices, z, w);
    return iqfcon(1, c, indices, &factor, z, w);
  }
  std::unique_ptr<t_scheil_state> state_;
};

TEST_F(PbSnState, CaptureAndRestoreGiveTheCapturedEquilibrium) {
  scheil_get_rova3_state(state_, z, w);
  ASSERT_EQ(code(), 0) << message();
  ASSERT_EQ(state_->mu.size(), 2u);
  EXPECT_NEAR(state_->mu[0], -34652.67, 0.1);
  EXPECT_NEAR(state_->mu[1], -28467.27, 0.1);
  EXPECT_EQ(state_->state_temperature, 500.0);
  EXPECT_EQ(state_->region, 0);
  const t_scheil_phase* liquid = saved("LIQUID");
  ASSERT_NE(liquid, nullptr);
  ASSERT_EQ(liquid->moles.size(), 2u);
  EXPECT_NEAR(liquid->moles[0], 0.832511 * 0.441048, 1e-5);
  EXPECT_NEAR(liquid->moles[1], 0.832511 * 0.558952, 1e-5);
  EXPECT_TRUE(liquid->stable);
  EXPECT_NEAR(liquid->np, 0.832511, 1e-5);
  EXPECT_EQ(liquid->site_fractions, liquid->site_fractions2);
  // Conditions as text, in list order.
  std::vector<std::string> texts;
  for (const t_scheil_condition* c = state_->conditions.get(); c != nullptr; c = c->next.get()) {
    texts.push_back(c->condition_text.substr(0, static_cast<std::size_t>(c->length)));
    EXPECT_EQ(c->condition_text.back(), '\0');
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"T=500", "P=100000", "N=1", "X(SN)=0.5"}));

  condition("T", 450);
  ASSERT_EQ(compute(), 0) << message();
  scheil_set_rova3_state(true, state_, z, w);
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(value("T"), 500.0);
  ASSERT_EQ(compute(), 0) << message();
  EXPECT_NEAR(value("GM"), -31559.968, 0.1);
  // The conditions are those captured.
  std::unique_ptr<t_scheil_state> again;
  scheil_get_rova3_state(again, z, w);
  std::vector<std::string> restored;
  for (const t_scheil_condition* c = again->conditions.get(); c != nullptr; c = c->next.get()) {
    restored.push_back(c->condition_text.substr(0, static_cast<std::size_t>(c->length)));
  }
  scheil_state_t::deallocate_scheil_state_record(again);
  EXPECT_EQ(restored, texts);
}

// One table of what a restore does with records and conditions that
// differ from the capture.
TEST_F(PbSnState, RestoreOfRecordsAndConditionsThatChanged) {
  scheil_get_rova3_state(state_, z, w);
  ASSERT_EQ(code(), 0) << message();
  const i64 bct = phase_index("BCT_A5");
  const t_scheil_phase* bct_saved = saved("BCT_A5");
  ASSERT_NE(bct_saved, nullptr);
  // A status-0 phase keeps only zeros in moles.
  EXPECT_EQ(bct_saved->status, 0);
  EXPECT_EQ(bct_saved->moles, (std::vector<double>{0.0, 0.0}));

  // Saved: BCT_A5 with status 0 but a positive amount; LIQUID#2, which does
  // not exist, with status 0 and a positive amount.
  for (t_scheil_phase* p = state_->phases.get(); p != nullptr; p = p->next.get()) {
    if (p->phase == bct) p->amount = 0.25;
  }
  auto extra = std::make_unique<t_scheil_phase>();
  extra->phase = phase_index("LIQUID");
  extra->composition_set = 2;
  extra->status = 0;
  extra->amount = 0.5;
  extra->n_constituents = 2;
  extra->site_fractions = {0.3, 0.7};
  extra->site_fractions2 = {0.2, 0.8};
  t_scheil_phase* last = state_->phases.get();
  while (last->next) last = last->next.get();
  last->next = std::move(extra);

  // After the capture: FCC_A1#2 created, X(SN) set to NONE, and the last
  // potential dropped from the record so the workspace has more.
  i64 set = 2;
  newcs(phase_index("FCC_A1"), set, w);
  qnewpb(z[r3h::kCurrent], z, w);
  ASSERT_EQ(code(), 0) << message();
  std::string none = " X(SN)=NONE ";
  i64 pos = 1;
  qbsetc(none, pos, 0, z, w);
  ASSERT_EQ(code(), 0) << message();
  i64 last_potential = 0;
  for (i64 p = z[z[r3h::kCurrent] + eqw::kPotentials]; p > 0; p = z[p]) last_potential = p;
  storr(last_potential + ptw::kValue, z, 4711.0);
  {
    t_scheil_potential* p = state_->potentials.get();
    while (p->next->next) p = p->next.get();
    p->next.reset();
  }

  scheil_set_rova3_state(true, state_, z, w);
  EXPECT_EQ(code(), 0) << message();
  struct Expect {
    const char* phase;
    i64 set;
    i64 status;
    double amount;
    double driving_force;
  };
  const Expect table[] = {
      {"BCT_A5", 1, 1, 0.25, bct_saved->driving_force},  // amount > 0 in an existing record
      {"LIQUID", 2, 0, 0.5, 0.0},                        // saved status in a set made anew
      {"FCC_A1", 2, 0, 0.0, -1.0},                       // absent at capture: reset values
  };
  for (const Expect& e : table) {
    SCOPED_TRACE(std::string(e.phase) + "#" + std::to_string(e.set));
    const i64 r = record(e.phase, e.set);
    ASSERT_GT(r, 0);
    EXPECT_EQ(z[r + zpw::kStatus], e.status);
    EXPECT_EQ(loadr(r + zpw::kAmount, z), e.amount);
    EXPECT_EQ(loadr(r + zpw::kDrivingForce, z), e.driving_force);
  }
  // The second copy of the fractions was chosen.
  EXPECT_EQ(loadr(record("LIQUID", 2) + zpw::kFirstFraction, z), 0.2);
  EXPECT_EQ(loadr(last_potential + ptw::kValue, z), 4711.0);
  // The condition set to NONE after the capture is set again.
  const i64 cond = condition_record("X(SN)");
  ASSERT_GT(cond, 0);
  EXPECT_EQ(z[cond + cnw::kStatus], 1);
  EXPECT_EQ(loadr(cond + cnw::kValue, z), 0.5);

  // Freeing a record and a list twice is harmless.
  t_scheil_state_list root;
  root.next = std::make_unique<t_scheil_state_list>();
  root.next->state = std::move(state_);
  scheil_state_t::deallocate_scheil_state_list(root);
  scheil_state_t::deallocate_scheil_state_list(root);
  EXPECT_EQ(root.next, nullptr);
  scheil_state_t::deallocate_scheil_state_record(state_);
}

// The liquid left in a state as composition conditions: two liquid sets
// of 0.3 and 0.1 mole of Pb give N(PB) = 0.4.
TEST_F(PbSnState, FreezeInSumsTheLiquidSets) {
  t_scheil_state s;
  const i64 liquid = phase_index("LIQUID");
  auto a = std::make_unique<t_scheil_phase>();
  a->phase = liquid;
  a->composition_set = 1;
  a->moles = {0.3, 0.2};
  auto b = std::make_unique<t_scheil_phase>();
  b->phase = liquid;
  b->composition_set = 2;
  b->moles = {0.1, 0.05};
  auto solid = std::make_unique<t_scheil_phase>();
  solid->phase = phase_index("FCC_A1");
  solid->moles = {5.0, 5.0};
  b->next = std::move(solid);
  a->next = std::move(b);
  s.phases = std::move(a);
  remove_condition("X(SN)");
  remove_condition("N");
  scheil_freeze_in::set_final_liquid_as_condition(s, liquid, 2, {"PB", "SN"}, z, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_DOUBLE_EQ(loadr(condition_record("N(PB)") + cnw::kValue, z), 0.4);
  EXPECT_DOUBLE_EQ(loadr(condition_record("N(SN)") + cnw::kValue, z), 0.25);
}

TEST_F(PbSnState, PrimaryCandidatesAndTheTrappingState) {
  struct Case {
    const char* phase;
    bool novac;
    bool expected;
  };
  const Case cases[] = {{"FCC_A1", false, true}, {"LIQUID", false, false}, {"LIQUID", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.phase) + (c.novac ? " novac" : ""));
    EXPECT_EQ(trap::primary_candidate_has_all_elements(phase_index(c.phase), 1, c.novac, w), c.expected);
  }
  EXPECT_FALSE(trap::primary_candidate_has_all_elements(999, 1, true, w));
  EXPECT_EQ(code(), 0);

  trap::set_solidification_speed(0.25);
  EXPECT_EQ(trap::velocity, 0.25);

  // The liquid's set from the private ROVA-3 copy: with no liquid record
  // above 1E-12 it is set 1.
  trap::iliquid = phase_index("LIQUID");
  trap::iwse.assign(z.at(1), z.at(1) + z[2]);
  storr(record("LIQUID") + zpw::kAmount, Ws(trap::iwse.data()), 0.0);
  trap::cs_liquid = 7;
  trap::set_solute_trapping_liquid_cs();
  EXPECT_EQ(trap::cs_liquid, 1);
  trap::iwse.clear();
  trap::iwse.shrink_to_fit();

  // A snapshot round trip.
  trap::liquidph.npoint = 2;
  trap::liquidph.points.resize(2);
  trap::liquidph.points[1].t = 777.0;
  trap::solids[3].npoint = 1;
  trap::solids[3].points.resize(1);
  trap::solids[3].points[0].x[4] = 0.125;
  trap::numsolid = 1;
  trap::phstid[0] = {5, 2};
  trap::phasest[0] = "FCC_A1#2";
  trap::store_newset_iteration_results();
  trap::liquidph.points.clear();
  trap::liquidph.npoint = 0;
  trap::solids[3].points.clear();
  trap::numsolid = 0;
  trap::phstid[0] = {0, 0};
  trap::phasest[0] = "";
  trap::systemp = 0.0;
  trap::reset_newset_iteration_results();
  EXPECT_EQ(trap::liquidph.npoint, 2);
  EXPECT_EQ(trap::solids[3].points.at(0).x[4], 0.125);
  EXPECT_EQ(trap::numsolid, 1);
  EXPECT_EQ(trap::phstid[0], (std::array<i64, 2>{5, 2}));
  EXPECT_EQ(trap::phasest[0], "FCC_A1#2");
  EXPECT_EQ(trap::systemp, 777.0);
}

// Cu-Ni of the shared database: FCC_A1 (CU,NI)(VA) has the elements with
// the vacancy, LIQUID (CU,NI) those without it. The electron that the file
// defines as an element with the vacancy is never counted.
class CuNiCandidates : public EquilibriumTest {};

TEST_F(CuNiCandidates, TheElectronIsNoElementOfTheTest) {
  load(shared_tdb("cuni_nims.tdb"), "CU NI");
  struct Case {
    const char* phase;
    bool novac;
    bool expected;
  };
  const Case cases[] = {{"FCC_A1", false, true}, {"FCC_A1", true, true},
                        {"LIQUID", false, false}, {"LIQUID", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.phase) + (c.novac ? " novac" : ""));
    EXPECT_EQ(trap::primary_candidate_has_all_elements(phase_index(c.phase), 1, c.novac, w),
              c.expected);
  }
  EXPECT_EQ(code(), 0) << message();
}

// A liquid and a gas, both ideal with constant end-member energies: the
// gas's composition, molar mass, evaporation enthalpy and driving force
// follow by hand from the liquid's chemical potentials.
class LiquidAndGas : public EquilibriumTest {
 protected:
  void SetUp() override {
    EquilibriumTest::SetUp();
    load(binary_tdb(" PHASE LIQUID:L % 1 1 !\n CONSTITUENT LIQUID:L :A,B : !\n"
                    " PHASE GAS:G % 1 1 !\n CONSTITUENT GAS:G :A,B : !\n"
                    " PARAMETER G(LIQUID,A;0) 298.15 1000; 6000 N !\n"
                    " PARAMETER G(LIQUID,B;0) 298.15 3000; 6000 N !\n"
                    " PARAMETER G(GAS,A;0) 298.15 20000; 6000 N !\n"
                    " PARAMETER G(GAS,B;0) 298.15 25000; 6000 N !\n"),
         "A B");
    // Amounts of the elements as conditions, as in a Scheil step, so that
    // H.N(A) is the partial enthalpy of A.
    conditions(1000, 1e5, 0);
    condition("N(A)", 0.7);
    condition("N(B)", 0.3);
    start("LIQUID", 1, 1.0, {0.7, 0.3});
    start("GAS", 0, 0.0, {0.5, 0.5});
    ASSERT_EQ(compute(), 0) << message();
  }
  void TearDown() override {
    scheil_gas::gas_in_system = false;
    EquilibriumTest::TearDown();
  }
};

TEST_F(LiquidAndGas, EvaporationQuantitiesByHand) {
  const double rt = R * 1000.0;
  const double ea = 0.7 * std::exp((1000.0 - 20000.0) / rt);
  const double eb = 0.3 * std::exp((3000.0 - 25000.0) / rt);
  const double xa = ea / (ea + eb);
  const double xb = eb / (ea + eb);
  const std::vector<std::string> elements{"A", "B"};
  std::vector<double> x;
  double mass = -1.0;
  double enthalpy = -1.0;
  double force = -1.0;

  scheil_gas::gas_in_system = false;
  scheil_gas::scheil_heat_of_evaporation_and_driving_force(2, elements, 1000.0, x, mass, enthalpy,
                                                           force, z, w);
  EXPECT_EQ(x, (std::vector<double>{0.0, 0.0}));
  EXPECT_EQ(mass + enthalpy + force, 0.0);

  scheil_gas::gas_in_system = true;
  scheil_gas::set_gas_phase_index(phase_index("GAS"));
  scheil_gas::scheil_heat_of_evaporation_and_driving_force(2, elements, 1000.0, x, mass, enthalpy,
                                                           force, z, w);
  EXPECT_EQ(code(), 0) << message();
  ASSERT_EQ(x.size(), 2u);
  // The metastable gas's constitution is converged to about 1e-5.
  EXPECT_NEAR(x[0], xa, 1e-5);
  EXPECT_NEAR(x[1], xb, 1e-5);
  EXPECT_NEAR(enthalpy, x[0] * (20000.0 - 1000.0) + x[1] * (25000.0 - 3000.0), 1e-3);
  EXPECT_NEAR(force, rt * std::log(ea + eb), 0.1);
  EXPECT_NEAR(mass / (10.0 * x[0] + 20.0 * x[1]), 1.0, 1e-9);
}

// A gas whose enthalpy cannot be evaluated at 1000 K (its end member
// holds 1/(T - 1000)), though its constitution, mass and driving force are
// read from the state computed at 1001 K; suspended, it takes no part in
// the partial enthalpies of the liquid-only system, which are those of the
// pure liquids (1000 and 3000 J/mol, ideal mixing). The evaporation
// enthalpy is then -sum x_i h_i, the failure is written once and no error
// is left.
class FailingGasEnthalpy : public EquilibriumTest {};

TEST_F(FailingGasEnthalpy, EnthalpyWithoutTheGasTerm) {
  load(binary_tdb(" FUNCTION ZZ 298.15 T-1000; 6000 N !\n"
                  " PHASE LIQUID:L % 1 1 !\n CONSTITUENT LIQUID:L :A,B : !\n"
                  " PHASE GAS:G % 1 1 !\n CONSTITUENT GAS:G :A,B : !\n"
                  " PARAMETER G(LIQUID,A;0) 298.15 1000; 6000 N !\n"
                  " PARAMETER G(LIQUID,B;0) 298.15 3000; 6000 N !\n"
                  " PARAMETER G(GAS,A;0) 298.15 20000+ZZ**(-1); 6000 N !\n"
                  " PARAMETER G(GAS,B;0) 298.15 25000; 6000 N !\n"),
       "A B");
  conditions(1001, 1e5, 0);
  condition("N(A)", 0.7);
  condition("N(B)", 0.3);
  start("LIQUID", 1, 1.0, {0.7, 0.3});
  start("GAS", 0, 0.0, {0.5, 0.5});
  ASSERT_EQ(compute(), 0) << message();
  condition("T", 1000);
  z[record("GAS") + zpw::kStatus] = -3;
  scheil_gas::gas_in_system = true;
  scheil_gas::set_gas_phase_index(phase_index("GAS"));
  std::vector<double> x;
  double mass = 0.0;
  double enthalpy = 0.0;
  double force = 0.0;
  UnitCapture errors(error_unit());
  scheil_gas::scheil_heat_of_evaporation_and_driving_force(2, {"A", "B"}, 1000.0, x, mass,
                                                           enthalpy, force, z, w);
  scheil_gas::gas_in_system = false;
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(errors.text(),
            " *** ERROR  1299 IN GZEFUN: SYMBOL IS ZERO WHEN RAIZING IT TO NEGATIVE POWER\n");
  ASSERT_EQ(x.size(), 2u);
  EXPECT_NEAR(x[0] + x[1], 1.0, 1e-9);
  EXPECT_GT(x[0], 0.5);
  EXPECT_NEAR(enthalpy, -(x[0] * 1000.0 + x[1] * 3000.0), 1e-6);
  EXPECT_NEAR(mass, 10.0 * x[0] + 20.0 * x[1], 1e-9);
}

}  // namespace
}  // namespace vn::testing
