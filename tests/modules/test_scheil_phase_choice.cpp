// The liquid, gas and primary phase choices of the SCHEIL console, on
// Pb-Sn and Cr-Fe-Nb of the shared database and on small systems with a
// gas phase: the phases found, the messages and the gas settings left.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/unit_capture.hpp"
#include "database/mobility_parameters.hpp"
#include "diffusion/data/diffusion_data_lookup.hpp"
#include "modules/scheil/scheil.hpp"
#include "scheil_rova3_doubles.hpp"
#include "zuvo/equilibrium_fixture.hpp"

namespace vn::testing {
namespace {

// The name goes in as given, so a suffix such as ":L" or ":G" lands on both the PHASE and the
// CONSTITUENT line, which have to agree. No PARAMETER lines are written: the tests built on this
// text choose phases and compute no equilibrium.
std::string ideal(const std::string& name, const std::string& constituents = "A,B") {
  return " PHASE " + name + " % 1 1 !\n CONSTITUENT " + name + " :" +
         constituents + " : !\n";
}

// LIQUID, a gas of the given constituents and a solid of A alone; as in
// the shared files, the electron and the vacancy are components too.
std::string gas_system(const std::string& gas_constituents) {
  // The DEFAULT_COMMAND line brings in VA and /- although the tests load just "A B". AB is a
  // compound species, which lets a gas hold B without B itself being a constituent.
  return " TYPE_DEFINITION % SEQ * !\n"
         " ELEMENT /- ELECTRON_GAS 0 0 0 !\n"
         " ELEMENT VA VACUUM 0 0 0 !\n"
         " ELEMENT A SOLID 10 0 0 !\n"
         " ELEMENT B SOLID 20 0 0 !\n"
         " DEFAULT_COMMAND DEF_SYS_ELEMENT VA /- !\n"
         " SPECIES AB A1B1 !\n" +
         ideal("LIQUID:L") + ideal("VAPOUR:G", gas_constituents) + ideal("PURE_A", "A") +
         " ENDOFFILE !\n";
}

// liquid() and primary() work alike: pad the answer to the fixed width the routine takes, drop the
// output gathered so far, make the call, then return its results with the text it printed.
class ScheilPhaseChoice : public EquilibriumTest {
 protected:
  void TearDown() override {
    scheil_doubles().clear();
    // The gas settings live in a namespace, outside the fixture, so a gas recorded by one test
    // would still be there for the next.
    initialize_scheil_gas_variables(false);
    EquilibriumTest::TearDown();
  }
  void send(const std::string& text) {
    std::string line = text + " !";
    i64 pos = 0;
    std::vector<i64> scratch(200'000, 0);
    qequic(line, pos, z, Ws(scratch.data()), w, static_cast<i64>(line.size()));
    // A failed assertion leaves send() but not the test that called it, which runs on with the
    // failure recorded.
    ASSERT_EQ(code(), 0) << text << ": " << message();
  }
  // The liquid of the name; the name left and the output.
  struct Liquid {
    i64 index;
    std::string name;
    std::string out;
  };
  Liquid liquid(const std::string& name) {
    std::string text = fixed_width(name, 24);
    // No test expects -5, so a routine that leaves the index untouched shows up as a mismatch; 0
    // is the answer for no liquid found.
    i64 index = -5;
    fresh();
    find_scheil_liquid_phase(text, index, w);
    // The routine rewrites the name in place, and its buffer must keep the width of 24.
    EXPECT_EQ(text.size(), 24u);
    return {index, std::string(trim_blanks(text)), fresh()};
  }
  // The primary phase for the answer; phase, set and output.
  struct Primary {
    i64 phase, set;
    std::string out;
  };
  Primary primary(const std::string& answer, bool trapping) {
    std::string text = fixed_width(answer, 256);
    // -7 differs from -1, the answer for automatic selection, so an output left unset cannot pass
    // for a refusal.
    Primary p{-7, -7, ""};
    fresh();
    scheil_interpret_user_given_phasename(text, p.phase, p.set, phase_index("LIQUID"), trapping, z,
                                          w);
    // A refused answer is no error: it shows in the printed message and in phase and set being -1,
    // while the error code stays 0.
    EXPECT_EQ(code(), 0) << message();
    p.out = fresh();
    return p;
  }
};

TEST_F(ScheilPhaseChoice, LiquidByNameAbbreviationOrDefault) {
  load(shared_tdb("pbsn.tdb"), "PB SN");
  const i64 liquid_index = phase_index("LIQUID");
  // Lower case and a set number are accepted too: "liquid#2" ends as plain LIQUID, without the
  // number.
  for (const char* name : {"LIQ", "LIQUID", "DEFAULT", "liquid#2"}) {
    const Liquid l = liquid(name);
    EXPECT_EQ(code(), 0) << name << ": " << message();
    EXPECT_EQ(l.index, liquid_index) << name;
    EXPECT_EQ(l.name, "LIQUID") << name;
    EXPECT_EQ(l.out, " LIQUID PHASE NAME: LIQUID\n") << name;
  }
}

TEST_F(ScheilPhaseChoice, UnknownLiquidNameFallsBackToTheAutomaticChoice) {
  load(shared_tdb("pbsn.tdb"), "PB SN");
  // FCC_A1 exists in this system, but "#X" is no set number, so the whole text counts as an
  // unknown name and is quoted unchanged in the notice.
  for (const char* name : {"FOO", "FCC_A1#X"}) {
    const Liquid l = liquid(name);
    // The look-up prints its error, yet the code must be back at 0 once the default liquid has
    // been chosen.
    EXPECT_EQ(code(), 0) << message();
    EXPECT_EQ(l.index, phase_index("LIQUID"));
    EXPECT_EQ(l.name, "LIQUID");
    // The look-up's error first, then the fall-back and the choice.
    const std::string fallback = std::string("No phase named ") + name + ", using default liquid phase\n";
    const std::size_t error = l.out.find(" *** ERROR");
    const std::size_t notice = l.out.find(fallback);
    ASSERT_NE(error, std::string::npos) << l.out;
    ASSERT_NE(notice, std::string::npos) << l.out;
    EXPECT_LT(error, notice);
    EXPECT_TRUE(l.out.ends_with(fallback + " LIQUID PHASE NAME: LIQUID\n")) << l.out;
  }
  EXPECT_NE(liquid("FOO").out.find("NO PHASE NAMED FOO"), std::string::npos);
}

TEST_F(ScheilPhaseChoice, NoLiquidPhaseAsksForAName) {
  load(binary_tdb(ideal("SOLID")), "A B");
  for (const char* name : {"DEFAULT", "MELT"}) {
    const Liquid l = liquid(name);
    EXPECT_EQ(code(), 0) << message();
    EXPECT_EQ(l.index, 0);
    // MELT also ends as DEFAULT with index 0: the unknown name falls back to the automatic choice,
    // which finds no liquid in a system of SOLID alone.
    EXPECT_EQ(l.name, "DEFAULT");
    EXPECT_TRUE(l.out.ends_with(
        "No valid liquid phase found, please set a liquid phase name and try again\n"))
        << l.out;
  }
}

TEST_F(ScheilPhaseChoice, GasPhaseByNameElseTheFirstGas) {
  load(gas_system("A,B"), "A B");
  const i64 liquid_index = phase_index("LIQUID");
  const i64 gas = phase_index("VAPOUR");
  ASSERT_GT(gas, 0) << fresh();
  struct Case {
    const char* name;
    bool evaporation;
  };
  // Its own name, the liquid's name and no phase all end at the gas.
  for (const Case c : {Case{"VAP", true}, Case{"LIQUID", false}, Case{"GAS", false}}) {
    // Resetting for each case matters, since the gas found by the case before would otherwise
    // satisfy the checks below.
    initialize_scheil_gas_variables(true);
    EXPECT_FALSE(scheil_gas::gas_in_system);
    EXPECT_EQ(scheil_gas::get_gas_phase_index(), -1);
    find_scheil_gas_phase(c.name, c.evaporation, liquid_index, w);
    EXPECT_EQ(code(), 0) << message();
    EXPECT_TRUE(scheil_gas::gas_in_system) << c.name;
    EXPECT_EQ(scheil_gas::get_gas_phase_index(), gas) << c.name;
    EXPECT_EQ(scheil_gas::is_evaporation_property_calculation_on(), c.evaporation) << c.name;
    fresh();
    // This step uses the gas recorded by find_scheil_gas_phase, so it has to come after it.
    scheil_prepare_calculate_from_gas(w);
    EXPECT_EQ(fresh(), " GAS PHASE NAME: VAPOUR\n");
    EXPECT_TRUE(scheil_gas::is_gas_transition_calculation_on());
  }
}

TEST_F(ScheilPhaseChoice, WithoutAGasNothingIsRecordedAndNoErrorRaised) {
  load(shared_tdb("pbsn.tdb"), "PB SN");
  initialize_scheil_gas_variables(true);
  find_scheil_gas_phase("GAS", true, phase_index("LIQUID"), w);
  EXPECT_EQ(code(), 0) << message();
  EXPECT_FALSE(scheil_gas::gas_in_system);
  EXPECT_EQ(scheil_gas::get_gas_phase_index(), -1);
  // Evaporation was asked for with true, but the setting stays off when no gas is found.
  EXPECT_FALSE(scheil_gas::is_evaporation_property_calculation_on());
  fresh();
  scheil_prepare_calculate_from_gas(w);
  EXPECT_EQ(fresh(), "No valid gas phase in the system.\n");
  EXPECT_FALSE(scheil_gas::is_gas_transition_calculation_on());
  // The viability check has nothing to check.
  scheil_check_gas_phase_elements(w, z);
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(fresh(), "");
}

// A gas of the given constituents in the A-B system: viable or not.
class ScheilGasViability : public ScheilPhaseChoice,
                           public ::testing::WithParamInterface<std::pair<const char*, bool>> {};

TEST_P(ScheilGasViability, GasPhaseMustHoldEveryElement) {
  const auto [constituents, viable] = GetParam();
  load(gas_system(constituents), "A B");
  // The electron and the vacancy are no elements a gas must hold.
  i64 components = 0;
  // The components form a linked list in z: the current equilibrium record holds the head, the
  // first word of each component points to the next, and 0 ends the walk. The four are A, B, VA
  // and /-.
  for (i64 c = z[z[r3h::kCurrent] + eqw::kComponents]; c > 0; c = z[c]) ++components;
  EXPECT_EQ(components, 4);
  initialize_scheil_gas_variables(true);
  find_scheil_gas_phase("VAPOUR", false, phase_index("LIQUID"), w);
  ASSERT_TRUE(scheil_gas::gas_in_system);
  fresh();
  scheil_check_gas_phase_elements(w, z);
  if (viable) {
    EXPECT_EQ(code(), 0) << message();
    EXPECT_EQ(fresh(), "");
    EXPECT_TRUE(scheil_gas::is_gas_transition_calculation_on());
  } else {
    // Unlike a refused primary phase, a gas that lacks an element raises an error as well as
    // printing a message.
    EXPECT_EQ(code(), 6123);
    EXPECT_EQ(routine(), "scheil");
    EXPECT_EQ(message(), "Gas phase not viable");
    EXPECT_EQ(fresh(),
              "The selected gas phase is not viable. It does not contain all elements of the "
              "system.\n");
    EXPECT_FALSE(scheil_gas::is_gas_transition_calculation_on());
  }
}

// B only in a compound species is enough; A alone is not.
INSTANTIATE_TEST_SUITE_P(Gases, ScheilGasViability,
                         ::testing::Values(std::pair<const char*, bool>{"A,B", true},
                                           std::pair<const char*, bool>{"A,AB", true},
                                           std::pair<const char*, bool>{"A", false}));

TEST_F(ScheilPhaseChoice, PrimaryPhaseOnCrFeNb) {
  load(shared_tdb("crfenb_jacob2016.tdb"), "CR FE NB");
  send("SET_CONDITION T=1800 P=1E5 N=1 X(FE)=0.5 X(NB)=0.1");
  // The ambiguous abbreviation gives the same result with and without trapping.
  for (const bool trapping : {false, true}) {
    const Primary p = primary("laves", trapping);
    EXPECT_EQ(p.phase, -1);
    EXPECT_EQ(p.set, -1);
    EXPECT_EQ(p.out,
              "Phase name given is not unambigious, selecting primary phase automatically\n");
  }
  // The liquid is refused even where every element is a constituent.
  const Primary p = primary("LIQUID", true);
  EXPECT_EQ(p.phase, -1);
  EXPECT_EQ(p.out,
            "Liquid phase can not be the primary phase, selecting primary phase automatically\n");
}

TEST_F(ScheilPhaseChoice, PrimaryPhaseWithTwoCompositionSets) {
  load(shared_tdb("pbsn.tdb"), "PB SN");
  i64 set = 0;
  newcs(phase_index("FCC_A1"), set, w);
  ASSERT_EQ(set, 2);
  // The second composition set must exist before this call, and the index of FCC_A1 is looked up
  // afresh after it.
  qnewpb(z[r3h::kCurrent], z, w);
  ASSERT_EQ(code(), 0) << message();
  const i64 fcc = phase_index("FCC_A1");
  struct Case {
    const char* answer;
    i64 phase, set;
    const char* out;
  };
  // With solute trapping no diffusion data are needed.
  const Case cases[] = {
      {"FCC_A1", fcc, 1, ""},
      {"F", fcc, 1, ""},
      {"fcc_a1#2", fcc, 2, ""},
      {"AUTO", -1, -1, ""},
      {"HCP", -1, -1, "No phase with this name, selecting primary phase automatically\n"},
      {"FCC_A1#3", -1, -1, "No phase with this name, selecting primary phase automatically\n"},
  };
  // A name without a number means set 1. "#3" is refused like an absent phase because just two
  // sets exist, and AUTO gives -1 without a message.
  for (const Case& c : cases) {
    const Primary p = primary(c.answer, true);
    EXPECT_EQ(p.phase, c.phase) << c.answer;
    EXPECT_EQ(p.set, c.set) << c.answer;
    EXPECT_EQ(p.out, c.out) << c.answer;
  }
}

TEST_F(ScheilPhaseChoice, PrimaryPhaseNeedsDiffusionDataWithoutTrapping) {
  load(shared_tdb("pbsn.tdb"), "PB SN");
  const i64 fcc = phase_index("FCC_A1");
  const char* refused = "No diffusion data for this phase, selecting primary phase automatically\n";
  // The database gives no mobilities: every phase is of diffusion type NONE.
  EXPECT_EQ(primary("FCC", false).out, refused);
  i64 ldd = 0;
  ASSERT_TRUE(dfddph(fcc, ldd, w));
  // Writing the type straight into the phase's diffusion record is the one change between the two
  // calls, so it alone turns the refusal into acceptance with set 1.
  w[ldd + mobrec::kType] = mobtype::kMobility;
  const Primary p = primary("FCC", false);
  EXPECT_EQ(p.phase, fcc);
  EXPECT_EQ(p.set, 1);
  EXPECT_EQ(p.out, "");
}

TEST_F(ScheilPhaseChoice, PrimaryPhaseWithoutADiffusionRecord) {
  // Counts as one without mobility data.
  load(binary_tdb(ideal("LIQUID:L") + ideal("SOLID")), "A B");
  // The missing record must lead to the ordinary refusal; primary() also checks that no error code
  // is left behind.
  EXPECT_EQ(primary("SOLID", false).out,
            "No diffusion data for this phase, selecting primary phase automatically\n");
}

TEST_F(ScheilPhaseChoice, TrappedPrimaryPhaseMustHoldEveryElement) {
  load(gas_system("A,B"), "A B");
  // PURE abbreviates PURE_A, whose sole constituent is A. With trapping on, diffusion data are not
  // asked for, so the refusal comes from the missing B.
  const Primary p = primary("PURE", true);
  EXPECT_EQ(p.phase, -1);
  EXPECT_EQ(p.set, -1);
  EXPECT_EQ(p.out,
            "All selected elements must be part of the phase definition, selecting primary phase "
            "automatically\n");
}

}  // namespace
}  // namespace vn::testing
