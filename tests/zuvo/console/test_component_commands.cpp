// The component commands of the equilibrium console: DEFINE_COMPONENTS
// (new species entered, the workspace started again, a refused set),
// SET_REFERENCE_STATE and MAKE_COMPONENT_SUSPENDED / MAKE_COMPONENT_ENTERED.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bridge/bridge.hpp"
#include "common/test_helpers.hpp"
#include "diffusion/diffusion.hpp"
#include "zuvo/console_fixture.hpp"

namespace vn::testing {
namespace {

class ComponentCommands : public Console {
 protected:
  // Names of the species that are the components, in list order.
  std::vector<std::string> defined() {
    std::vector<std::string> out;
    for (const i64 r : records(r3h::kComponentDefinitions)) {
      if (z[r + cdw::kElement] <= 0) continue;
      std::string name(24, ' ');
      gsspb(name, z[r + cdw::kSpecies], w);
      out.emplace_back(trim_blanks(name));
    }
    return out;
  }
  i64 stamp() {
    i64 flag = 0;
    return kgsame(flag, w);
  }
  // The component record of a component in the current equilibrium.
  i64 component_record(std::string_view name) {
    i64 number = 0;
    qgscma(name, number, z, w);
    EXPECT_EQ(code(), 0) << message();
    for (const i64 r : records(eq() + eqw::kComponents)) {
      if (z[r + cmw::kElement] == number) return r;
    }
    ADD_FAILURE() << name;
    return 0;
  }
  i64 status_of(std::string_view name) { return z[component_record(name) + cmw::kStatus]; }
  struct Reference {
    i64 phase;
    double t;
    double p;
  };
  // Every condition record of the current equilibrium as "NAME:status".
  std::vector<std::string> conditions() {
    std::vector<std::string> out;
    for (const i64 r : records(eq() + eqw::kConditions)) {
      std::string text(80, ' ');
      i64 pos = 1;
      qwcond(0, pos, text, r, z, w);
      out.push_back(std::string(trim_blanks(text)) + ":" + std::to_string(z[r + cnw::kStatus]));
    }
    return out;
  }
  Reference reference(std::string_view name) {
    const i64 r = component_record(name);
    return {z[r + cmw::kReferencePhase], loadr(r + cmw::kReferenceT, z),
            loadr(r + cmw::kReferenceP, z)};
  }
};

TEST_F(ComponentCommands, DefaultsDefineThePresentComponentsAgainInANewWorkspace) {
  line("!");
  qneweq(2, 2, z, w);
  const i64 before = rova3_console_state().kgsama;
  // The default answer is the present components.
  console("DEFINE_COMPONENTS\n\nBACK\n");
  EXPECT_TRUE(has(out_, "Give all new components :")) << out_;
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(equilibria(), std::vector<i64>{1});
  EXPECT_EQ(defined(), (std::vector<std::string>{"C", "FE"}));
  EXPECT_EQ(z[r3h::kConsoleMark], 332);
  // Species go to the components in list order; no species entered. A
  // name beyond the first 80 characters of the answer still counts.
  line("DEFINE_COMPONENTS FE" + std::string(80, ' ') + "C; !");
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(rova3_console_state().kgsama, before);
  EXPECT_EQ(defined(), (std::vector<std::string>{"FE", "C"}));
}

TEST_F(ComponentCommands, NewSpeciesAreEnteredAndTheNextEntryKeepsTheWorkspace) {
  element("O");
  line("!");
  const i64 old_stamp = rova3_console_state().kgsama;
  const i64 fe_before = species_index("FE");
  // C1O1 sorts in before FE and O, which move up by one.
  line("DEFINE_COMPONENTS FE ,C1O1,  O; !");
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(species_index("FE"), fe_before + 1);
  EXPECT_EQ(defined(), (std::vector<std::string>{"FE", "C1O1", "O"}));
  EXPECT_NE(rova3_console_state().kgsama, old_stamp);
  EXPECT_EQ(rova3_console_state().kgsama, stamp());
  // No set-up at the next entry: a second equilibrium survives it.
  qneweq(2, 2, z, w);
  line("!");
  EXPECT_EQ(equilibria(), (std::vector<i64>{1, 2}));
  EXPECT_EQ(defined(), (std::vector<std::string>{"FE", "C1O1", "O"}));
}

// The defaulted answer, as the engine hands it in, defines the present
// components again in a new workspace, also where they are not the
// elements' own species.
TEST_F(ComponentCommands, TheDefaultedAnswerKeepsComponentsThatAreNoElements) {
  element("O");
  line("!");
  line("DEFINE_COMPONENTS FE C1O1 O; !");
  ASSERT_EQ(code(), 0) << message();
  const i64 species = nsp(w);
  qneweq(2, 2, z, w);
  line("DEFINE_COMPONENTS,,,,!;");
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(defined(), (std::vector<std::string>{"FE", "C1O1", "O"}));
  EXPECT_EQ(equilibria(), std::vector<i64>{1});
  EXPECT_EQ(nsp(w), species);
  EXPECT_EQ(rova3_console_state().kgsama, stamp());
}

TEST_F(ComponentCommands, ARefusedSetIsReportedAndThePreviousComponentsComeBack) {
  element("O");
  line("!");
  qneweq(2, 2, z, w);
  // C1O2 is C1O1 plus O; both new species move the old components'
  // species.
  console("DEFINE_COMPONENTS C1O1 C1O2 O\nBACK\n");
  EXPECT_TRUE(has(out_, "DEPENDENT COMPONENTS")) << out_;
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(defined(), (std::vector<std::string>{"C", "FE", "O"}));
  EXPECT_EQ(equilibria(), std::vector<i64>{1});
  EXPECT_EQ(rova3_console_state().kgsama, stamp());

  // More names than components: refused, the previous components stay.
  line("DEFINE_COMPONENTS FE C O FE1O1; !");
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(defined(), (std::vector<std::string>{"C", "FE", "O"}));
}

TEST_F(ComponentCommands, ANameThatIsNoSpeciesEndsTheCommand) {
  element("O");
  line("!");
  qneweq(2, 2, z, w);
  // Nothing entered yet: the workspace stays as it was.
  line("DEFINE_COMPONENTS FE QX; !");
  EXPECT_NE(code(), 0);
  EXPECT_EQ(equilibria(), (std::vector<i64>{1, 2}));
  reserr();
  // A species entered before the bad name stays in REZ and moves the
  // species numbers: the workspace does not keep the old numbers but starts
  // again over the old components, and the stamp follows.
  line("DEFINE_COMPONENTS C1O1 QX; !");
  EXPECT_NE(code(), 0);
  reserr();
  i64 co = 0;
  gsspa("C1O1", co, w);
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(equilibria(), std::vector<i64>{1});
  EXPECT_EQ(defined(), (std::vector<std::string>{"C", "FE", "O"}));
  EXPECT_EQ(rova3_console_state().kgsama, stamp());
  // More names than the console keeps.
  std::string many = "DEFINE_COMPONENTS";
  for (int k = 0; k < 81; ++k) many += " FE";
  line(many + "; !");
  EXPECT_EQ(code(), 1621);
  reserr();
  // An empty list.
  line("DEFINE_COMPONENTS ; !");
  EXPECT_EQ(code(), 1617);
  EXPECT_EQ(message(), "NO COMPONENTS");
}

TEST_F(ComponentCommands, TheJavaSideDefinesTheComponentsInRunMode2) {
  line("!");
  qneweq(2, 2, z, w);
  set_zuvo_run_mode(2);
  line("DEFINE_COMPONENTS; !", true);
  EXPECT_EQ(code(), 1617);
  EXPECT_EQ(message(), "NO COMPONENTS");
  reserr();
  // Handed on: without a Java side that is error 404 of "Java".
  line("DEFINE_COMPONENTS FE C; !", true);
  EXPECT_EQ(code(), 404);
  reserr();
  set_zuvo_run_mode(1);
  EXPECT_EQ(equilibria(), (std::vector<i64>{1, 2}));
}

TEST_F(ComponentCommands, ReferenceStatesSurviveAndTheEditorCreatesNoEquilibrium) {
  line("SET_REFERENCE_STATE C LIQUID 1000 2E5; REINITIATE_MODULE; !");
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(reference("C").phase, index_of("LIQUID"));
  line("DEFINE_COMPONENTS C FE; !");
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(reference("C").phase, index_of("LIQUID"));
  EXPECT_EQ(reference("C").t, 1000.0);
  // In ED_EXP there is no equilibrium to take the kept reference states.
  edit("DEFINE_COMPONENTS C FE\nBACK\n");
  EXPECT_FALSE(has(out_, "***")) << out_;
  EXPECT_TRUE(equilibria().empty());
  EXPECT_EQ(defined(), (std::vector<std::string>{"C", "FE"}));
}

TEST_F(ComponentCommands, ReferenceStates) {
  line("!");
  console("SET_REFERENCE_STATE C SER\nBACK\n");
  EXPECT_FALSE(has(out_, "Temperature")) << out_;
  EXPECT_EQ(reference("C").phase, 0);
  EXPECT_EQ(reference("C").t, 298.15);
  EXPECT_EQ(reference("C").p, 101325.0);

  // Default answers: the current temperature, 1E5 Pa.
  console("SET_REFERENCE_STATE C LIQUID\n\n\nBACK\n");
  EXPECT_TRUE(has(out_, "Temperature ")) << out_;
  EXPECT_EQ(reference("C").phase, index_of("LIQUID"));
  EXPECT_EQ(reference("C").t, kMissingReal);
  EXPECT_EQ(reference("C").p, 1e5);

  line("SET_REFERENCE_STATE * LIQUID 800 * ; !");
  ASSERT_EQ(code(), 0) << message();
  for (const char* c : {"FE", "C"}) {
    EXPECT_EQ(reference(c).phase, index_of("LIQUID")) << c;
    EXPECT_EQ(reference(c).t, 800.0) << c;
    EXPECT_EQ(reference(c).p, kMissingReal) << c;
  }

  // Refusals store nothing.
  struct Case {
    const char* text;
    i64 code;
  };
  for (const Case& k : {Case{"SET_REFERENCE_STATE CARBON SER; !", 1622},
                        Case{"SET_REFERENCE_STATE C GAS 1000; !", 0},
                        Case{"SET_REFERENCE_STATE C FCC#2 1000; !", 0},
                        Case{"SET_REFERENCE_STATE C LIQUID HOT; !", 0}}) {
    line(k.text);
    EXPECT_NE(code(), 0) << k.text;
    if (k.code != 0) {
      EXPECT_EQ(code(), k.code) << message();
    }
    reserr();
    EXPECT_EQ(reference("C").phase, index_of("LIQUID")) << k.text;
    EXPECT_EQ(reference("C").t, 800.0) << k.text;
  }
}

TEST_F(ComponentCommands, SuspendingAComponentMakesItsConditionsInactive) {
  line("SET_CONDITION T=1000 N=1 X(C)=0.01 W(FCC,C)=0.001 Y(FCC,C#2)=0.1; !");
  ASSERT_EQ(code(), 0) << message();
  // As a caller hands it in: the ";!" is no part of the name.
  line("MAKE_COMPONENT_SUSPENDED C;!");
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(status_of("C"), 0);
  EXPECT_EQ(status_of("FE"), 1);
  const std::vector<std::string> after = {"T:-1", "N:1", "X(C):0", "W(FCC,C):0",
                                          "Y(FCC,C#2):0"};
  EXPECT_EQ(conditions(), after);
  // The next entry keeps the workspace; entering C switches nothing back on.
  line("MAKE_COMPONENT_ENTERED C; !");
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(status_of("C"), 1);
  EXPECT_EQ(conditions(), after);
  // Setting a condition on a suspended component enters it again.
  line("MAKE_COMPONENT_SUSPENDED C; SET_CONDITION X(C)=0.01; !");
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(status_of("C"), 1);
  EXPECT_EQ(conditions()[2], "X(C):1");
}

TEST_F(ComponentCommands, AllComponentsAndNameLists) {
  line("SET_CONDITION T=1000 X(FE)=0.99; !");
  console("MAKE_COMPONENT_SUSPENDED *\nBACK\n");
  EXPECT_EQ(status_of("C"), 0);
  EXPECT_EQ(status_of("FE"), 0);
  EXPECT_EQ(conditions(), (std::vector<std::string>{"T:-1", "X(FE):0"}));
  line("MAKE_COMPONENT_ENTERED *; !");
  EXPECT_EQ(status_of("C"), 1);
  EXPECT_EQ(status_of("FE"), 1);
  EXPECT_EQ(conditions(), (std::vector<std::string>{"T:-1", "X(FE):0"}));

  // Names separated by blanks or commas; an unknown name ends the list
  // after the names before it.
  line("MAKE_COMPONENT_SUSPENDED FE,C; !");
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(status_of("C"), 0);
  EXPECT_EQ(status_of("FE"), 0);
  line("MAKE_COMPONENT_ENTERED FE CARBON C; !");
  EXPECT_EQ(code(), 1622);
  EXPECT_EQ(message(), "NO SUCH COMPONENT: CARBON");
  reserr();
  EXPECT_EQ(status_of("FE"), 1);
  EXPECT_EQ(status_of("C"), 0);
}

}  // namespace
}  // namespace vn::testing
