// DIRI and the short cuts DEFINE_MATERIAL and DEFINE_DIAGRAM on Cu-Ni,
// with the post-processor played by the test program: the axis conditions
// kept over the post-processor, EXIT there ending the console, and the
// diagram's calculation, save, step and hand-over.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "zuvo/console/cu_ni_console_fixture.hpp"
#include "zuvo/console/console_hook_doubles.hpp"

namespace vn::testing {
namespace {

constexpr i64 kStabilityCheck = 3;
constexpr i64 kCheckUnstable = 4;

class DiagramCommands : public CuNiConsole {
 protected:
  void SetUp() override {
    CuNiConsole::SetUp();
    post_processor_double() = PostProcessorDouble{};
    system_definition_double() = SystemDefinitionDouble{};
    saved_store_name_ = sstfil.current;
    saved_inifil_ = rova3_console_state().inifil;
    sstfil.current = fixed_width(save_file().string(), 256);
    ASSERT_EQ(run("SET_CONDITION T=1700 P=101325 N=1 X(NI)=0.5"), 0) << message();
    ASSERT_EQ(run("SET_AXIS_VARIABLE 1 T 1000 1800 25"), 0) << message();
  }
  void TearDown() override {
    post_processor_double() = PostProcessorDouble{};
    system_definition_double() = SystemDefinitionDouble{};
    diagram_definition_double() = DiagramDefinitionDouble{};
    // A step or map leaves the current equilibrium unlistable; later tests
    // of this program begin after a calculation.
    rova3_console_state().leokey = 1;
    sstfil.current = saved_store_name_;
    rova3_console_state().inifil = saved_inifil_;
    std::filesystem::remove(save_file());
    CuNiConsole::TearDown();
  }
  std::filesystem::path save_file() {
    return std::filesystem::temp_directory_path() /
           ("vn_diagram_" + std::to_string(::getpid()) + ".ROVA3");
  }
  // The value of the temperature condition.
  double t_condition() {
    for (i64 c = z[eq() + eqw::kConditions]; c > 0; c = z[c]) {
      std::string text(20, ' ');
      i64 pos = 1;
      qwcond(0, pos, text, c, z, w);
      if (trim_blanks(text) == "T") return loadr(z[c + cnw::kValueWord], z);
    }
    ADD_FAILURE() << "no T condition";
    return 0.0;
  }

  std::string saved_store_name_;
  i64 saved_inifil_ = 0;
};

// On a handed-in line DIRI only stops the listing of the current
// equilibrium.
TEST_F(DiagramCommands, DiriOnAHandedInLineOnlyStopsTheListing) {
  rova3_console_state().leokey = 1;
  ASSERT_EQ(run("DIRI"), 0) << message();
  EXPECT_EQ(rova3_console_state().leokey, 0);
  EXPECT_TRUE(post_processor_double().stored_results.empty());
}

// Whatever the post-processor does to the axis conditions, they are back
// afterwards; EXIT there ends the console at once.
TEST_F(DiagramCommands, DiriKeepsTheAxisConditionsAndPassesExitOn) {
  post_processor_double().while_inside = [this](Ws, Ws) { condition("T", 500.0); };
  EXPECT_EQ(console("DIRI\nBACK\n"), 0) << out_;
  EXPECT_EQ(post_processor_double().stored_results.size(), 1u);
  EXPECT_DOUBLE_EQ(t_condition(), 1700.0);

  post_processor_double().returned_module = -1;
  EXPECT_EQ(console("DIRI\nBACK\n"), -1) << out_;
  EXPECT_EQ(post_processor_double().stored_results.size(), 2u);
}

// DEFINE_MATERIAL answered N defines new elements and calculates as
// COMPUTE_EQUILIBRIUM does; it takes over the REZ stamp that the definition
// changed, so the next entry keeps the equilibrium, and keeps the
// stability check: bit 4 alone before gives bits 3 and 4 after.
TEST_F(DiagramCommands, DefineMaterialCalculates) {
  Rova3ConsoleState& st = rova3_console_state();
  st.leokey = 0;
  system_definition_double().changes_data = true;
  clrb(kStabilityCheck, z.at(r3h::kOptions));
  setb(kCheckUnstable, z.at(r3h::kOptions));
  ASSERT_EQ(run("DEFINE_MATERIAL N"), 0) << message() << out_;
  EXPECT_EQ(system_definition_double().codes, std::vector<i64>{12});
  EXPECT_NEAR(value("NP(LIQUID)"), 1.0, 1e-9);
  EXPECT_EQ(st.leokey, 1);
  i64 all_species = 0;
  EXPECT_EQ(st.kgsama, kgsame(all_species, w));
  EXPECT_TRUE(testb(kStabilityCheck, z.at(r3h::kOptions)));
  EXPECT_TRUE(testb(kCheckUnstable, z.at(r3h::kOptions)));
  // The same elements: code 13.
  ASSERT_EQ(run("DEFINE_MATERIAL Y"), 0) << message() << out_;
  EXPECT_EQ(system_definition_double().codes, (std::vector<i64>{12, 13}));
  EXPECT_NEAR(value("NP(LIQUID)"), 1.0, 1e-9);
}

// On a handed-in line DEFINE_DIAGRAM writes its hint, calculates, saves
// the workspaces, steps along the first axis and stops there.
TEST_F(DiagramCommands, DefineDiagramOnAHandedInLineStepsWithoutPostProcessor) {
  ASSERT_EQ(run("DEFINE_DIAGRAM N"), 0) << message() << out_;
  EXPECT_TRUE(has(out_,
                  " For binary or ternary diagrams you may prefer the special modules\n\n"
                  " You must specify a value for all compositions and the temperature even\n"
                  " if you want to use it as axis.\n"))
      << out_;
  EXPECT_TRUE(std::filesystem::exists(save_file()));
  EXPECT_TRUE(has(out_, " Terminating at     1000.000000\n")) << out_;
  EXPECT_TRUE(post_processor_double().stored_results.empty());
  EXPECT_DOUBLE_EQ(t_condition(), 1700.0);

  // The same elements asked for while a degree of freedom is open: code 10.
  ASSERT_EQ(run("SET_CONDITION X(NI)=NONE"), 0) << message();
  run("DEFINE_DIAGRAM Y");
  EXPECT_EQ(system_definition_double().codes, (std::vector<i64>{12, 10}));
  EXPECT_TRUE(has(out_, " The degrees of freedom are not zero.\n"
                        " You have to read data from the database again.\n"))
      << out_;
}

// A diagram hook that asks for a map: after the save, "Multiple start
// points?" (the default Y on a handed-in line) and MAP over both axes.
TEST_F(DiagramCommands, DefineDiagramMapsWhenTheHookAsksForAMap) {
  ASSERT_EQ(run("SET_AXIS_VARIABLE 2 X(NI) 0 1 0.025"), 0) << message();
  diagram_definition_double().request = 2;
  ASSERT_EQ(run("DEFINE_DIAGRAM N"), 0) << message() << out_;
  EXPECT_TRUE(std::filesystem::exists(save_file()));
  EXPECT_FALSE(has(out_, "NOT AVAILABLE YET")) << out_;
  EXPECT_TRUE(has(out_, "CPU time for mapping")) << out_;
  EXPECT_FALSE(has(out_, " Phase Region from ")) << out_;  // no STEP
  EXPECT_TRUE(post_processor_double().stored_results.empty());
}

// At the console the diagram is saved under the typed name and shown by
// the post-processor, which is told that results wait in the store.
TEST_F(DiagramCommands, DefineDiagramAtTheConsoleEntersThePostProcessor) {
  EXPECT_EQ(console("DEFINE_DIAGRAM N\n" + save_file().string() + "\nBACK\n"), 0) << out_;
  EXPECT_TRUE(has(out_, "Save file: ")) << out_;
  EXPECT_TRUE(std::filesystem::exists(save_file()));
  EXPECT_EQ(post_processor_double().stored_results, std::vector<i64>{1});
}

}  // namespace
}  // namespace vn::testing
