// The later set-up commands at the diffusion prompt: the interface mobility
// and the solute drag model, the oxidation dialogue, the stoichiometry
// factor, effective functions, zero-volume species and the homogenization
// state-file switches.
#include <array>
#include <string>
#include <vector>

#include "common/unit_capture.hpp"
#include "database/database.hpp"
#include "diffusion/console/late_commands.hpp"
#include "diffusion/console/monitor_session.hpp"
#include "diffusion/homogenization/settings_records.hpp"
#include "rez/data/rez_workspace.hpp"
#include "rez/data/species.hpp"

namespace vn::testing {
namespace {

using Routines = std::vector<std::string>;

// The tests type a command and then look at raw words of the workspace. h_ holds the start words
// of the homogenization records, so w(h_.grid, 21) is word 21 counted from the grid record.
// Snapshots of the used words show that a command changed nothing beyond what is named.
class LateCommands : public MonitorSession {
 protected:
  void SetUp() override {
    MonitorSession::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(command("!"), 0) << message();  // the start-up makes the records
    h_ = mrxini(false, iw());
  }
  // The oxidation switch and the stoichiometry factor live outside the workspaces, in storage
  // shared by the whole program. Without this reset a test would start with the settings of the
  // one before it.
  void TearDown() override {
    hldevmodecommon.on = kFalse;
    stokfk.factor = 0.0;
    MonitorSession::TearDown();
  }
  // Gives a reference, so the tests also use it to preset a word before a command.
  static i64& w(i64 record, i64 k) { return iw()[record + k]; }
  static double r(i64 record, i64 k) { return loadr(record + k, iw()); }
  // Copies the workspace from word 1 up to the highest used word, so word k is element k - 1 of
  // the result. Since the length is part of the comparison, a command that raises the highest used
  // word also shows up.
  static std::vector<i64> used_words() {
    return std::vector<i64>(iw().data(), iw().data() + highest_used_word(iw()));
  }
  // Walks the free list, which starts at word 1: each area holds the index of the next area in its
  // first word and its own size in the second. An unchanged sum means that a command returned as
  // many words as it took.
  static i64 free_words() {
    i64 n = 0;
    for (i64 k = iw()[1]; k > 0; k = iw()[k]) n += iw()[k + 1];
    return n;
  }
  static bool has(const std::string& text, const std::string& fragment) {
    return text.find(fragment) != std::string::npos;
  }
  static std::string commas(int n) { return std::string(static_cast<std::size_t>(n), ','); }
  HomSkeleton h_;
};

// The tree hangs on word 90 of the main record. The values are given in the order X, V, TIME, T,
// so X+T is 1.5 + 700 = 701.5 and V*TIME is 2 * 3 = 6.
TEST_F(LateCommands, AnInterfaceMobilityReplacesTheLastAndABadOneKeepsIt) {
  const i64 main = iw()[dws::kMainRecord];
  ASSERT_EQ(command("ENTER_INTERFACE_MOBILITY X+T;"), 0) << message();
  const i64 first = w(main, 90);
  ASSERT_GT(first, 0);
  const std::array<double, 4> at = {1.5, 2.0, 3.0, 700.0};  // X, V, TIME, T
  EXPECT_DOUBLE_EQ(evalf(first, at, iw()), 701.5);
  // The count is taken with one tree stored. The second expression needs equally many records, so
  // an equal count afterwards means that the first tree was freed and not just unhooked.
  const i64 free_after_first = free_words();

  // A tree of the same shape: the first one's records come back.
  ASSERT_EQ(command("ENTER_INTERFACE_MOBILITY V*TIME;"), 0) << message();
  EXPECT_DOUBLE_EQ(evalf(w(main, 90), at, iw()), 6.0);
  EXPECT_EQ(free_words(), free_after_first);

  const i64 kept = w(main, 90);
  // The bracket is left open, so compiling fails. The old tree must stay hooked in, and the
  // records of the half-built one must be back on the free list.
  EXPECT_NE(command("ENTER_INTERFACE_MOBILITY (X+T;"), 0);
  reserr();
  EXPECT_EQ(w(main, 90), kept);
  EXPECT_EQ(free_words(), free_after_first);
}

// The switch is word 92 of the main record, while the mobility has a record of its own that
// outlives switching off. The steps build on each other, since a bare comma accepts whatever the
// step before it left as the default.
TEST_F(LateCommands, TheSoluteDragSwitchKeepsItsMobilityInItsOwnRecord) {
  const i64 main = iw()[dws::kMainRecord];
  const i64 current_phase = w(main, 1);
  ASSERT_EQ(iw()[dws::kSoluteDrag], 0);
  // A new workspace offers NO; yes makes the record and offers 0.0.
  ASSERT_EQ(command("ENABLE_SOLUTE_DRAG_MODEL ,"), 0) << message();
  EXPECT_EQ(w(main, 92), 0);
  EXPECT_EQ(iw()[dws::kSoluteDrag], 0);
  ASSERT_EQ(command("ENABLE_SOLUTE_DRAG_MODEL Y ,"), 0) << message();
  EXPECT_EQ(w(main, 92), 1);
  const i64 drag = iw()[dws::kSoluteDrag];
  ASSERT_GT(drag, 0);
  EXPECT_EQ(w(drag, 0), 2);
  EXPECT_EQ(r(drag, 1), 0.0);

  // The switch is on by now, so the comma means YES here, whereas it meant NO in the first
  // command. That lets the line go on to the mobility and store 2.5E-3.
  ASSERT_EQ(command("ENABLE_SOLUTE_DRAG_MODEL , 2.5E-3"), 0) << message();  // default YES
  ASSERT_EQ(command("ENABLE_SOLUTE_DRAG_MODEL N"), 0) << message();
  EXPECT_EQ(w(main, 92), 0);
  ASSERT_EQ(command("ENABLE_SOLUTE_DRAG_MODEL Y ,"), 0) << message();
  // Switching off and on again finds the same record, and the comma accepts the stored 2.5E-3. A
  // new record would have offered 0.0 again.
  EXPECT_EQ(iw()[dws::kSoluteDrag], drag);
  EXPECT_DOUBLE_EQ(r(drag, 1), 2.5E-3);
  // The current phase record is not the mobility's home.
  EXPECT_EQ(w(main, 1), current_phase);
}

// Both switches are set by hand first, so that turning them off can be seen. The two further
// answers on the line must have no effect.
TEST_F(LateCommands, OxidationModelNoSwitchesOffAndAsksNothingMore) {
  w(h_.root, 21) = 1;
  hldevmodecommon.on = kTrue;
  std::vector<i64> before = used_words();
  ASSERT_EQ(command("OXIDATION_MODEL N Y Y"), 0) << message();
  EXPECT_EQ(hldevmodecommon.on, kFalse);
  std::vector<i64> after = used_words();
  EXPECT_EQ(after[static_cast<std::size_t>(h_.root + 21 - 1)], 0);
  // Putting the one expected change back lets the rest be compared word for word. Word root + 21
  // sits at element root + 20 of the snapshot.
  after[static_cast<std::size_t>(h_.root + 21 - 1)] = 1;
  EXPECT_EQ(after, before);
}

// Three command lines run in turn: answers away from the defaults, then nothing but commas, then
// the defaults written out with the disabled group answered in full. Each relies on the state left
// by the one before.
TEST_F(LateCommands, OxidationModelDefaultsAreConstantsAndTheDisabledGroupStoresNothing) {
  // Other answers first: the defaults do not follow them.
  ASSERT_EQ(command("OXIDATION_MODEL Y N N N 3E-5 Y N Y 1E-9 Y Y"), 0) << message();
  EXPECT_EQ(w(h_.system, 32), 0);
  EXPECT_EQ(w(h_.grid, 29), 0);
  EXPECT_EQ(w(h_.grid, 23), 0);
  EXPECT_DOUBLE_EQ(r(h_.grid, 21), 3E-5);
  EXPECT_EQ(w(h_.root, 20), 1);
  EXPECT_EQ(w(h_.grid, 33), 1);
  EXPECT_DOUBLE_EQ(r(h_.grid, 34), 1E-9);
  EXPECT_EQ(w(h_.grid, 36), 1);
  EXPECT_EQ(w(h_.grid, 38), 1);

  UnitCapture out(output_unit());
  // Each comma takes one default. Words that the first line set to 0 return to 1 and the 3E-5
  // returns to 1E-5, so the defaults are fixed values and not the current settings.
  ASSERT_EQ(command("OXIDATION_MODEL " + commas(21)), 0) << message();
  EXPECT_EQ(hldevmodecommon.on, kTrue);
  EXPECT_EQ(w(h_.root, 21), 1);
  EXPECT_EQ(w(h_.system, 32), 1);
  EXPECT_EQ(w(h_.grid, 29), 1);
  EXPECT_EQ(w(h_.grid, 23), 1);
  // These five answers go to words 24 to 28 of the grid record. They belong to the switch in word
  // 23: the first line answered it with N and went straight on to 3E-5.
  const std::array<double, 5> adjustment = {0.0, 1.0, 0.0, 1.0, 1.0};
  for (i64 k = 0; k < 5; ++k) EXPECT_EQ(r(h_.grid, 24 + k), adjustment[static_cast<std::size_t>(k)]) << k;
  EXPECT_DOUBLE_EQ(r(h_.grid, 21), 1E-5);
  EXPECT_EQ(w(h_.root, 20), 0);
  EXPECT_EQ(w(h_.grid, 33), 0);
  // The switch in word 33 defaults to no, so the question for this value is skipped and the 1E-9
  // of the first line remains.
  EXPECT_DOUBLE_EQ(r(h_.grid, 34), 1E-9);  // not asked
  EXPECT_EQ(w(h_.grid, 36), 0);
  EXPECT_EQ(w(h_.grid, 38), 0);
  for (const char* line : {" OXIDATION_MODEL", " WARNING - UNDER DEVELOPMENT",
                           " ---------------------------", " SETTINGS FOR GRID ADJUSTMENT",
                           " THIS HAS BEEN DISABLED", " SETTINGS FOR STARTING VALUES"}) {
    EXPECT_TRUE(has(out.text(), line)) << line;
  }

  // The disabled group answered in full: a miscibility gap with one set and
  // a lower limit; nothing of it reaches a workspace.
  const std::vector<i64> defaults = used_words();
  // Outside the disabled group these answers equal the defaults just stored. An unchanged snapshot
  // therefore means that nothing from the group was written.
  ASSERT_EQ(command("OXIDATION_MODEL Y Y Y Y 0 1 0 1 1 1E-5 N Y 7 1E-3 1.5 Y ALPHA 1 0.3 N "
                    "Y ALPHA 1 N 0.5 N Y N N N"),
            0)
      << message();
  // The prompt in the output proves that the questions of the group really were asked; without it
  // the equal snapshots could mean that the group had been skipped.
  EXPECT_TRUE(has(out.text(), " FOR COMP SET #"));
  EXPECT_EQ(used_words(), defaults);
}

TEST_F(LateCommands, StoichFactorIsKeptBetweenMinusOneAndOne) {
  struct Case {
    const char* answer;
    double stored;
  };
  // The order matters: 2.5 is cut to 1 and -3 to -1, 0.4 is kept as it is, and the comma then
  // accepts the 0.4 of the case before it.
  for (const Case& c : {Case{"2.5", 1.0}, Case{"-3", -1.0}, Case{"0.4", 0.4}, Case{",", 0.4}}) {
    ASSERT_EQ(command(std::string("SET_STOICH_FACTOR ") + c.answer), 0) << message();
    EXPECT_DOUBLE_EQ(stokfk.factor, c.stored) << c.answer;
  }
}

TEST_F(LateCommands, FixedNoticesChangeNothing) {
  const std::vector<i64> before = used_words();
  UnitCapture out(output_unit());
  ASSERT_EQ(command("TABULATE_MOBILITY_DATA"), 0) << message();
  ASSERT_EQ(command("PATCH ANYTHING 12"), 0) << message();
  EXPECT_TRUE(has(out.text(),
                  " This command has been deprecated and is no longer available.\n"
                  " Use the stepping and tablulation functionality in \n"
                  " the ROVA-3 module to obtain the results instead.\n"))
      << out.text();
  EXPECT_TRUE(has(out.text(), " PATCH COMMAND DISABLED \n")) << out.text();
  EXPECT_EQ(used_words(), before);
}

// The search takes regions from the left and accepts the first whose name begins with the answer,
// whatever its case. ALPHA is the full name of the right-hand region, yet it picks ALPHA_2,
// because that one is met first.
TEST_F(LateCommands, EffectiveFunctionTakesTheFirstRegionItsNameAbbreviates) {
  // ALPHA_2 on the left of ALPHA.
  commands({"ENTER_REGION ALPHA", "ENTER_REGION ALPHA_2 ALPHA NO"});
  const i64 lts = current();
  const i64 cell = iw()[lts + tsrec::kFirstCell];
  const i64 left = iw()[iw()[cell + cellrec::kFirstLink] + linkrec::kRegion];
  ASSERT_EQ(RegionView(iw(), left).text(regrec::kName).substr(0, 7), "ALPHA_2");
  // The doubles now record a routine's call without passing it on, so the test sees which region
  // record the command hands over.
  monitor_doubles().forward = false;
  for (const char* answer : {"ALPHA", "alpha_"}) {
    monitor_doubles().calls.clear();
    ASSERT_EQ(command(std::string("ENTER_EFFECTIVE_FUNCTION ") + answer), 0) << message();
    ASSERT_EQ(monitor_doubles().routines(), Routines{"DPRMP4"}) << answer;
    EXPECT_EQ(monitor_doubles().calls[0].points, left) << answer;
    EXPECT_EQ(monitor_doubles().calls[0].pos, left + 11) << answer;
  }
  // The earlier record is cleared so that the empty list at the end can show that the unknown
  // region is refused before the routine is called.
  monitor_doubles().calls.clear();
  EXPECT_EQ(command("ENTER_EFFECTIVE_FUNCTION BETA"), 1706);
  EXPECT_EQ(trim_blanks(fel2.name), "VOKMON");
  EXPECT_EQ(message(), " NO SUCH REGION");
  EXPECT_TRUE(monitor_doubles().calls.empty());
}

// The record keeps the number of species in its word 1 and the flag of species s in word 1 + s. It
// is made by the first command that needs it, and the later ones change flags in place.
TEST_F(LateCommands, ZeroVolumeFlagsAreMadeOnceAndNeverWrittenPastTheirRecord) {
  const i64 data = lgwvok(rez());
  ASSERT_GT(data, 0);
  ASSERT_EQ(rez()[data + ddr::kZeroVolumeSpecies], 0);
  i64 b = 0;
  gsspa("B", b, rez());
  ASSERT_GT(b, 0);
  UnitCapture out(output_unit());
  ASSERT_EQ(command("SET_ZERO_VOLUME_SPECIE B Y"), 0) << message();
  const i64 flags = rez()[data + ddr::kZeroVolumeSpecies];
  ASSERT_GT(flags, 0);
  const i64 n = nsp(rez());
  EXPECT_EQ(rez()[flags + 1], n);
  for (i64 s = 1; s <= n; ++s) EXPECT_EQ(rez()[flags + 1 + s], s == b ? 1 : 0) << s;
  ASSERT_EQ(command("SET_ZERO_VOLUME_SPECIE B ,"), 0) << message();  // offers YES
  EXPECT_EQ(rez()[flags + 1 + b], 1);
  ASSERT_EQ(command("SET_ZERO_VOLUME_SPECIE B N"), 0) << message();
  EXPECT_EQ(rez()[flags + 1 + b], 0);
  std::string text = out.text();
  // Equal first and last positions mean that the text occurs at most once in the output of three
  // commands. The next check is needed too, since two failed searches would also be equal.
  EXPECT_EQ(text.find(" LZV = 0, creating\n"), text.rfind(" LZV = 0, creating\n"));
  EXPECT_NE(text.find(" LZV = 0, creating\n"), std::string::npos) << text;

  // A species beyond the record's count (entered after it was made).
  rez()[flags + 1] = b - 1;
  EXPECT_NE(command("SET_ZERO_VOLUME_SPECIE B Y"), 0);
  reserr();
  EXPECT_EQ(rez()[flags + 1 + b], 0);
  rez()[flags + 1] = n;

  // Without diffusion data: a message and no error.
  const i64 header = rez()[35];
  // Clearing this word makes the diffusion data header impossible to find. It is put back straight
  // after the command, before the output is examined.
  rez()[35] = 0;
  EXPECT_EQ(command("SET_ZERO_VOLUME_SPECIE B Y"), 0) << message();
  rez()[35] = header;
  EXPECT_TRUE(has(out.text(), " LGWVOK(IWSG) = 0\n"));
}

// Loading sets words 479 and 8 of the utilities record, but answering N clears 479 alone and
// leaves 8 at 1.
TEST_F(LateCommands, StateFileSwitchesOfferTheirSetting) {
  UnitCapture out(output_unit());
  ASSERT_EQ(command("LOAD_INITIAL_HOMOGENIZATION_STATE Y"), 0) << message();
  EXPECT_EQ(w(h_.utilities, 479), 1);
  EXPECT_EQ(w(h_.utilities, 8), 1);
  EXPECT_TRUE(has(out.text(), " TO THE LAST. MULTIPLE CELLS NOT SUPPORTED.\n"));
  ASSERT_EQ(command("LOAD_INITIAL_HOMOGENIZATION_S N"), 0) << message();
  EXPECT_EQ(w(h_.utilities, 479), 0);
  EXPECT_EQ(w(h_.utilities, 8), 1);

  struct Case {
    const char* line;
    i64 word;
    i64 value;
  };
  // Each comma follows a Y for the same switch and must keep the 1, which shows that the stored
  // setting is offered. The N cases then show that the switch can be cleared.
  for (const Case& c : {Case{"FORCE_GHOST_EXCLUSION Y", 480, 1}, Case{"FORCE_GHOST_EXCLUSION ,", 480, 1},
                        Case{"FORCE_GHOST_EXCLUSION N", 480, 0},
                        Case{"WRITE_FINAL_HOMOGENIZATION_STATE Y", 481, 1},
                        Case{"WRITE_FINAL_HOMOGENIZATION_ST ,", 481, 1},
                        Case{"WRITE_FINAL_HOMOGENIZATION_ST N", 481, 0}}) {
    ASSERT_EQ(command(c.line), 0) << message();
    EXPECT_EQ(w(h_.utilities, c.word), c.value) << c.line;
  }
  EXPECT_TRUE(has(out.text(), " THE NAME OF THE FILES WILL BE\n"));
}

// Every command here runs out of input at one of its questions. The answers already given, such as
// the two to the oxidation model, must not have been stored by then, so the words are compared
// after each command.
TEST_F(LateCommands, InputEndingInsideTheQuestionsChangesNothing) {
  w(h_.utilities, 479) = 1;
  w(h_.utilities, 480) = 1;
  EXPECT_EQ(console(""), -1);
  // The snapshot follows a session with no input at all, so whatever entering the prompt itself
  // changes is not charged to the commands.
  const std::vector<i64> before = used_words();
  for (const char* typed : {"LOAD_INITIAL_HOMOGENIZATION_STATE\n", "FORCE_GHOST_EXCLUSION\n",
                            "OXIDATION_MODEL Y Y\n", "ENABLE_SOLUTE_DRAG_MODEL Y\n"}) {
    EXPECT_EQ(console(typed), -1) << typed;
    EXPECT_EQ(used_words(), before) << typed;
  }
  EXPECT_EQ(hldevmodecommon.on, kFalse);
}

}  // namespace
}  // namespace vn::testing
