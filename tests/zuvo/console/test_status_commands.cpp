// CHANGE_STATUS and LIST_STATUS at the console: phases by name, set and
// status selector, species and components, the console notes of component
// changes, the errors of each question, and the listings called in their
// fixed order (recorded by doubles of the listing bodies).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/test_helpers.hpp"
#include "common/unit_capture.hpp"
#include "diffusion/diffusion.hpp"
#include "zuvo/console_fixture.hpp"

namespace vn::testing {
namespace {

// The listing calls of LIST_STATUS while a test records them: letter,
// option and unit of each; a letter in `fail` makes that listing fail.
struct ListingRecorder {
  // While this is false the doubles below hand every call on to the engine, so tests that don't
  // record still get the real listings.
  bool on = false;
  // Each character is matched on its own, so "CP" would make both the C and the P listing fail.
  std::string fail;
  std::vector<std::string> calls;
  // Returns true when the call was recorded, which tells the caller to skip the engine's listing.
  // The text joins letter, option and unit: take('P', 5, 6) stores "P5@6".
  bool take(char letter, i64 option, i64 unit) {
    if (!on) return false;
    std::string call(1, letter);
    call += std::to_string(option);
    call += '@';
    call += std::to_string(unit);
    calls.push_back(call);
    // The error is set after the call is stored, so a listing that fails still appears in `calls`.
    if (fail.find(letter) != std::string::npos) st2err(4242, "DOUBLE", "LISTING FAILED");
    return true;
  }
};
// Global because the doubles are free functions with the engine's signatures and have no fixture
// to reach; TearDown puts it back to its defaults.
ListingRecorder listings;

using ListingBody = void (*)(i64, i64, Ws, Ws);

}  // namespace
}  // namespace vn::testing

namespace vn {

// Stands in for the engine's function of the same name and signature. The string is this
// function's own mangled name, so a change of its name, namespace or parameter types must be made
// there too. The lookup runs once, at the first call.
void native_qwcstr(i64 option, i64 unit, Ws zw, Ws w) {
  static const auto engine = testing::next_definition<testing::ListingBody>("_ZN2vn13native_qwcstrEllNS_2WsES0_");
  if (!testing::listings.take('C', option, unit)) engine(option, unit, zw, w);
}
void native_qwpsts(i64 option, i64 unit, Ws zw, Ws w) {
  static const auto engine = testing::next_definition<testing::ListingBody>("_ZN2vn13native_qwpstsEllNS_2WsES0_");
  if (!testing::listings.take('P', option, unit)) engine(option, unit, zw, w);
}
void native_qwssts(i64 option, i64 unit, Ws zw, Ws w) {
  static const auto engine = testing::next_definition<testing::ListingBody>("_ZN2vn13native_qwsstsEllNS_2WsES0_");
  if (!testing::listings.take('S', option, unit)) engine(option, unit, zw, w);
}

}  // namespace vn

namespace vn::testing {
namespace {

// The helpers read statuses and amounts straight from the workspace `z`, so the checks don't
// depend on what a listing prints.
class StatusCommands : public Console {
 protected:
  void SetUp() override {
    Console::SetUp();
    line("!");
    // A fatal failure in SetUp keeps the test body from running on a console that already holds an
    // error.
    ASSERT_EQ(code(), 0) << message();
  }
  void TearDown() override {
    // Without this reset a test that left `on` set would keep swallowing the listings of later
    // tests in the same process.
    listings = ListingRecorder{};
    Console::TearDown();
  }
  // Phase statuses as the tests meet them: 2 fixed, 1 entered with an amount, 0 entered with
  // amount zero, -1 dormant, -3 suspended, and below -3 when a suspended component rules the phase
  // out.
  i64 status(std::string_view phase, i64 set = 1) { return z[record(phase, set) + zpw::kStatus]; }
  double amount(std::string_view phase, i64 set = 1) {
    return loadr(record(phase, set) + zpw::kAmount, z);
  }
  // Goes to qphsts directly, so a test's starting state doesn't rest on the command under test. It
  // reaches composition set 1 only, and its ASSERT leaves just this helper, not the calling test.
  void set_status(std::string_view phase, i64 value, double n = 0.0) {
    qphsts(index_of(phase), 1, value, n, z, w);
    ASSERT_EQ(code(), 0) << message();
  }
  // Component codes differ from those of phases: 0 is suspended, 1 entered and 2 special.
  i64 component_status(std::string_view name) {
    i64 element = 0;
    gsela(name, element, w);
    i64 loc = 0;
    qefind(loc, element, z);
    return z[loc + cmw::kStatus];
  }
  i64 species_status(std::string_view name) {
    i64 loc = 0;
    qsfind(loc, species_index(name), z);
    return z[loc + spw::kStatus];
  }
};

TEST_F(StatusCommands, PhasesTakeTheStatusAndAmountByNameAndSet) {
  i64 set = 0;
  // The second composition set gives the name FCC#2 used below something to refer to.
  newcs(index_of("FCC"), set, w);
  ASSERT_EQ(set, 2);
  qnewpb(eq(), z, w);
  const i64 grid_changes = roptim1.system_changes;

  line("CHANGE_STATUS PHASES LIQUID=ENTERED 0.5; !");
  EXPECT_EQ(status("LIQUID"), 1);
  EXPECT_EQ(amount("LIQUID"), 0.5);
  line("CHANGE_STATUS PHASES LIQUID=ENTERED 0; !");
  EXPECT_EQ(status("LIQUID"), 0);
  line("CHANGE_STATUS PHASE CEMENTITE =FIXED 0.6; !");
  EXPECT_EQ(status("CEMENTITE"), 2);
  EXPECT_EQ(amount("CEMENTITE"), 0.6);
  line("CHANGE_STATUS PHASES FCC#2=DORMANT; !");
  EXPECT_EQ(status("FCC", 2), -1);
  EXPECT_EQ(status("FCC", 1), 0);
  // Names apart by blanks or commas; the status named by an abbreviation.
  line("CHANGE_STATUS P LIQUID,FCC CEMENTITE=SUSP; !");
  EXPECT_EQ(status("LIQUID"), -3);
  EXPECT_EQ(status("FCC"), -3);
  EXPECT_EQ(status("CEMENTITE"), -3);
  // A name without a set number reached only set 1: FCC#2 is still dormant from the command
  // before.
  EXPECT_EQ(status("FCC", 2), -1);
  EXPECT_EQ(code(), 0) << message();
  // Each change asks the global minimiser for a new grid.
  EXPECT_GE(roptim1.system_changes, grid_changes + 5);
}

TEST_F(StatusCommands, AStarSelectsPhasesByTheirStatus) {
  struct Case {
    std::string names;
    std::string status;
    std::vector<i64> after;  // LIQUID, FCC, CEMENTITE
  };
  for (const Case& c : {
           Case{"*S", "ENTERED", {0, 2, -1}},
           Case{"*s", "ENTERED 1", {1, 2, -1}},
           Case{"*D", "FIXED 1", {-3, 2, 2}},
           Case{"*F", "DORMANT", {-3, -1, -1}},
           Case{"*E", "SUSPENDED", {-3, 2, -1}},
           Case{"*", "SUSPENDED", {-3, -3, -3}},
       }) {
    SCOPED_TRACE(c.names + "=" + c.status);
    // Every case starts from one suspended, one fixed and one dormant phase, so each letter picks
    // at most one of them. *E finds no entered phase and changes nothing, while a bare * takes all
    // three.
    set_status("LIQUID", -3);
    set_status("FCC", 2, 1.0);
    set_status("CEMENTITE", -1);
    line("CHANGE_STATUS PHASES " + c.names + "=" + c.status + "; !");
    EXPECT_EQ(code(), 0) << message();
    EXPECT_EQ((std::vector<i64>{status("LIQUID"), status("FCC"), status("CEMENTITE")}), c.after);
  }
}

TEST_F(StatusCommands, ErrorsEndTheCommandWithTheNamesBeforeChanged) {
  struct Case {
    std::string text;
    i64 error;
    // An empty routine means that neither the routine nor the message is compared, only the error
    // code.
    const char* routine;
    const char* message;
    i64 liquid;  // LIQUID's status afterwards (0 before)
  };
  for (const Case& c : {
           Case{"CHANGE_STATUS FOO", 1699, "QBQUIM", "PLEASE SPECIFY PHASE, SPECIES OR COMPONENT", 0},
           Case{"CHANGE_STATUS SPECIES FE=SPECIAL", 1654, "QEQUIM", "NO SUCH STATUS", 0},
           Case{"CHANGE_STATUS PHASES LIQUID=SPECIAL", 1654, "QEQUIM", "NO SUCH STATUS", 0},
           Case{"CHANGE_STATUS PHASES *X=ENTERED", 1654, "QBQUIM", "NO SUCH STATUS", 0},
           Case{"CHANGE_STATUS PHASES LIQUID=FIXED -1", 1667, "QPHSTS", "VALUE OUT OF RANGE", 0},
           Case{"CHANGE_STATUS COMPONENTS FOO=ENTERED", 1622, "QGSCMA", "NO SUCH COMPONENT: FOO", 0},
           // An amount that is no number is taken as 0.
           Case{"CHANGE_STATUS PHASES LIQUID=ENTERED X", 0, "", "", 0},
           // The phase finder's error after the first name was set.
           Case{"CHANGE_STATUS PHASES LIQUID NOSUCH CEMENTITE=DORMANT", 1115, "", "", -1},
       }) {
    SCOPED_TRACE(c.text);
    set_status("LIQUID", 1, 0.0);
    line(c.text + "; !");
    const i64 error = code();
    // Routine and message are copied before reserr clears the error state.
    const std::string routine(trim_blanks(fel2.name));
    const std::string text(trim_blanks(message()));
    EXPECT_EQ(vokdbg.failure_code, error);
    reserr();
    EXPECT_EQ(error, c.error) << text;
    if (*c.routine != 0) {
      EXPECT_EQ(routine, c.routine);
      EXPECT_EQ(text, c.message);
    }
    EXPECT_EQ(status("LIQUID"), c.liquid);
    // No case may reach CEMENTITE; in the last one the list ends at NOSUCH, after LIQUID has
    // already become dormant.
    EXPECT_EQ(status("CEMENTITE"), 0);
  }
}

// A line sent again is answered as the first time and changes the statuses
// again each time, its errors included.
TEST_F(StatusCommands, ALineSentAgainMakesItsChangesAgain) {
  i64 first_grid_changes = 0;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    // The round before left both phases changed, so they are put back to make each sending do the
    // same work.
    set_status("LIQUID", 1, 0.0);
    set_status("CEMENTITE", -1);
    const i64 grid_changes = roptim1.system_changes;
    line("CHANGE_STATUS PHASES LIQUID CEMENTITE=FIXED 0.25; !");
    EXPECT_EQ(code(), 0) << message();
    EXPECT_EQ(status("LIQUID"), 2);
    EXPECT_EQ(status("CEMENTITE"), 2);
    EXPECT_EQ(amount("CEMENTITE"), 0.25);
    // Every sending asks the global minimiser for new grids as the first.
    if (round == 0) first_grid_changes = roptim1.system_changes - grid_changes;
    EXPECT_GT(first_grid_changes, 0);
    EXPECT_EQ(roptim1.system_changes - grid_changes, first_grid_changes);

    // The phase check of a component change runs on every sending.
    line("CHANGE_STATUS COMPONENTS C=SUSPENDED; !");
    EXPECT_LT(status("CEMENTITE"), -3);
    // C must be entered again, or CEMENTITE would stay ruled out in the next round.
    line("CHANGE_STATUS COMPONENTS C=ENTERED; !");
    EXPECT_EQ(component_status("C"), 1);

    struct Failing {
      const char* text;
      i64 error;
    };
    for (const Failing& f : {Failing{"CHANGE_STATUS PHASES LIQUID=FIXED -1; !", 1667},
                             Failing{"CHANGE_STATUS PHASES *X=ENTERED; !", 1654}}) {
      line(f.text);
      EXPECT_EQ(code(), f.error) << f.text;
      // An error left standing would fail the check inside set_status at the start of the next
      // round.
      reserr();
    }
  }
}

TEST_F(StatusCommands, ANameListLongerThanEightyCharactersIsReadToItsEnd) {
  // Fifteen names of seven characters make 105, which puts CEMENTITE well past column 80.
  std::string names;
  while (names.size() < 100) names += "LIQUID ";
  line("CHANGE_STATUS PHASES " + names + "CEMENTITE=DORMANT; !");
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(status("CEMENTITE"), -1);
}

TEST_F(StatusCommands, SpeciesAndComponents) {
  line("CHANGE_STATUS SPECIES *=SUSPENDED; !");
  EXPECT_EQ(species_status("FE"), 0);
  EXPECT_EQ(species_status("C"), 0);
  line("CHANGE_STATUS SPECIES *=ENTERED; !");
  EXPECT_EQ(species_status("FE"), 1);
  EXPECT_EQ(species_status("C"), 1);
  line("CHANGE_STATUS SPECIES C=SUSPENDED; !");
  EXPECT_EQ(species_status("C"), 0);
  EXPECT_EQ(species_status("FE"), 1);

  // SPECIAL is valid for a component, though the same word for a species gives error 1654.
  line("CHANGE_STATUS COMPONENTS FE=SPECIAL; !");
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(component_status("FE"), 2);
  line("CHANGE_STATUS COMPONENT *=SUSPENDED; !");
  EXPECT_EQ(component_status("FE"), 0);
  EXPECT_EQ(component_status("C"), 0);
  line("CHANGE_STATUS COMPONENT FE C=ENTERED; !");
  EXPECT_EQ(component_status("FE"), 1);
  EXPECT_EQ(component_status("C"), 1);
  EXPECT_EQ(code(), 0) << message();
}

TEST_F(StatusCommands, ComponentNotesAreWrittenOnlyAtTheConsole) {
  const std::string kNote = "REMOVED. IT CAN NOT FORM.";
  // Even with the console flag set, a command sent through line() writes no note, and the flag
  // must survive the command.
  set_is_console();
  line("CHANGE_STATUS COMPONENTS C=SUSPENDED; !");
  EXPECT_LT(status("CEMENTITE"), -3);
  EXPECT_FALSE(has(out_, kNote)) << out_;
  EXPECT_TRUE(is_console());
  // Enters C again so that the second suspension has CEMENTITE to remove once more.
  line("CHANGE_STATUS COMPONENTS C=ENTERED; !");
  console("CHANGE_STATUS COMPONENTS C=SUSPENDED\nBACK\n");
  EXPECT_TRUE(has(out_, kNote)) << out_;
}

TEST_F(StatusCommands, TheNameListHasNoDefault) {
  UnitCapture errors(7);
  // The error unit outlives the console run, so it is saved here and restored before the checks.
  const i64 saved = error_unit();
  set_error_unit(7);
  console("CHANGE_STATUS\n\n\nBACK\n");
  set_error_unit(saved);
  EXPECT_TRUE(has(out_, "Phase name(s):")) << out_;
  EXPECT_TRUE(has(errors.text(), " *** ERROR  1032 IN GPAR")) << errors.text();
  EXPECT_EQ(status("LIQUID"), 0);
}

TEST_F(StatusCommands, ListStatusListsComponentsPhasesAndSpeciesInThatOrder) {
  struct Case {
    std::string option;
    std::string fail;
    std::vector<std::string> calls;
    i64 error;
  };
  // The listing order is fixed whatever order the letters are typed in: "SC" still gives C before
  // S. Lower case works, an unknown letter lists nothing without an error, and a failing listing
  // stops those after it.
  for (const Case& c : {
           Case{",", "", {"C0@6", "P5@6", "S0@6"}, 0},
           Case{"SC", "", {"C0@6", "S0@6"}, 0},
           Case{"sp", "", {"P5@6", "S0@6"}, 0},
           Case{"P", "", {"P5@6"}, 0},
           Case{"X", "", {}, 0},
           Case{"CPS", "C", {"C0@6"}, 4242},
           Case{"CPS", "P", {"C0@6", "P5@6"}, 4242},
       }) {
    SCOPED_TRACE(c.option + " " + c.fail);
    listings.on = true;
    listings.fail = c.fail;
    // Calls pile up in the shared recorder, so each case must empty it first.
    listings.calls.clear();
    line("LIST_STATUS " + c.option + "; !");
    EXPECT_EQ(listings.calls, c.calls);
    EXPECT_EQ(code(), c.error) << message();
    reserr();
  }
}

}  // namespace
}  // namespace vn::testing
