// ADVANCED_OPTIONS, its hidden options and the deprecated SPECIAL_OPTIONS
// and SET_MINIMIZATION_OPTIONS over a small Fe-C system: the settings each
// dialogue writes, the option selection with its ambiguity, listing and
// bounded re-asking, the phase and composition-set options, the SHOW_VALUE
// file and values shown at another temperature.
#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <filesystem>
#include <string>
#include <vector>

#include "common/test_helpers.hpp"
#include "common/unit_capture.hpp"
#include "zuvo/compute_drivers_fixture.hpp"

namespace vn::testing {
namespace {

namespace fs = std::filesystem;

// FE and C with LIQUID (C,FE) and FCC_A1 (FE)(C,VA).
std::string fe_c_tdb() {
  return " TYPE_DEFINITION % SEQ * !\n"
         " ELEMENT VA VACUUM 0 0 0 !\n"
         " ELEMENT C GRAPHITE 12.011 1054 5.74 !\n"
         " ELEMENT FE FCC_A1 55.847 4489 27.28 !\n"
         " PHASE LIQUID % 1 1 !\n CONSTITUENT LIQUID :C,FE : !\n"
         " PARAMETER G(LIQUID,C;0) 298.15 +100000-10*T; 6000 N !\n"
         " PARAMETER G(LIQUID,FE;0) 298.15 +12000-7*T; 6000 N !\n"
         " PHASE FCC_A1 % 2 1 1 !\n CONSTITUENT FCC_A1 :FE : C,VA : !\n"
         " PARAMETER G(FCC_A1,FE:VA;0) 298.15 0; 6000 N !\n"
         " PARAMETER G(FCC_A1,FE:C;0) 298.15 +50000; 6000 N !\n"
         " ENDOFFILE !\n";
}

class AdvancedOptions : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    saved_roptim1_ = roptim1;
    saved_roptim2_ = roptim2;
    saved_mapmod_ = mapmod;
    saved_iedens_ = iedens.interval;
    saved_io13_ = *sgteio.console_modes();
    saved_run_mode_ = get_preferred_run_mode();
    load(fe_c_tdb(), "VA FE C");
    rova3_console_state().kgsama = -1;
    qsinit(static_cast<i64>(store_.size()), Ws(store_.data()));
    run("");
    ASSERT_EQ(code(), 0) << message();
    for (const char* m : {"SYS", "TDB", "REZ", "ROVA3", "DIRI"}) names_.push_back(fixed_width(m, 40));
    char pattern[] = "/tmp/vn-advanced-options-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    Rova3ConsoleState& st = rova3_console_state();
    if (st.noshf != output_unit()) unit_close(st.noshf);
    st.noshf = output_unit();
    roptim1 = saved_roptim1_;
    roptim2 = saved_roptim2_;
    mapmod = saved_mapmod_;
    iedens.interval = saved_iedens_;
    *sgteio.console_modes() = saved_io13_;
    set_preferred_run_mode_no_compatibility_check(saved_run_mode_);
    qbpp.present_phase = 0;
    fs::remove_all(dir_);
    DriverTest::TearDown();
  }
  // One handed-in command line; the error code it leaves.
  i64 run(const std::string& text) {
    UnitCapture out(output_unit());
    std::string l = text;
    i64 pos = 0;
    qequic(l, pos, z, Ws(store_.data()), w);
    out_ = out.text();
    return code();
  }
  // Typed lines at the console.
  void console(const std::string& typed) {
    UnitCapture out(output_unit());
    UnitInput in(sgteio.input(), typed);
    i64 next = 99;
    qbquim(next, static_cast<i64>(names_.size()), names_.data(), z, Ws(store_.data()), w, Ws(),
           Ws());
    out_ = out.text();
  }
  bool bit(i64 b) { return testb(b, z.at(r3h::kOptions)); }
  void set_bit(i64 b, bool on) { on ? setb(b, z.at(r3h::kOptions)) : clrb(b, z.at(r3h::kOptions)); }
  i64 sets(const std::string& phase) { return w[phase_record(phase) + phw::kSets]; }
  i64 phase_record(const std::string& phase) {
    i64 index = 0;
    i64 rec = 0;
    ixnamp(phase, rezh::kPhaseTable, index, rec, w);
    return rec;
  }
  i64 modec() { return rova3_console_state().modec; }
  // The major marks of a composition set of FCC_A1, constituents in list
  // order: FE; C, VA.
  std::vector<bool> fcc_majors(i64 set) {
    const i64 lsub = w[phase_record("FCC_A1") + phw::kSublattices];
    std::vector<bool> marks;
    for (i64 l = 1; l <= w[lsub]; ++l) {
      for (i64 con = w[lsub + 3 * l]; con > 0; con = w[con]) marks.push_back(testb(set, w.at(con + 3)));
    }
    return marks;
  }

  std::vector<i64> store_ = std::vector<i64>(200'000, 0);
  std::vector<std::string> names_;
  std::string out_;
  fs::path dir_;
  Roptim1Block saved_roptim1_;
  Roptim2Block saved_roptim2_;
  MapmodBlock saved_mapmod_;
  i64 saved_iedens_ = 3;
  i64 saved_io13_ = 0;
  i64 saved_run_mode_ = 1;
};

TEST_F(AdvancedOptions, GlobalMinimizationOnAHandedInLine) {
  // On, every further answer defaulted: the grid size stays, no header.
  set_bit(6, true);
  set_bit(8, true);
  roptim1.grid_option = 7;
  ASSERT_EQ(run("ADVANCED_OPTIONS GLOBAL_MINIMIZATION Y,,,,,,,;!"), 0) << message();
  EXPECT_EQ(roptim2.mode, 0);
  EXPECT_FALSE(bit(6) || bit(7) || bit(8));
  EXPECT_EQ(roptim1.grid_option, 0);
  EXPECT_EQ(roptim1.grid_points, 2000);
  EXPECT_EQ(modec(), 2);
  EXPECT_FALSE(has(out_, "Settings for")) << out_;
  EXPECT_FALSE(has(out_, "WARNING")) << out_;

  // Off without testing: the grid question is not asked (word 1 stays).
  roptim1.grid_option = 7;
  ASSERT_EQ(run("ADVANCED_OPTIONS GLOBAL_MINIMIZATION N,,,,,,,;!"), 0) << message();
  EXPECT_EQ(roptim2.mode, -2);
  EXPECT_TRUE(bit(6) && bit(7));
  EXPECT_FALSE(bit(8));
  EXPECT_EQ(roptim1.grid_option, 7);

  // Switched on again after it was switched off: the warning, once.
  ASSERT_EQ(run("ADVANCED_OPTIONS GLOBAL_MINIMIZATION Y,,,,,,,;!"), 0) << message();
  EXPECT_EQ(count_of(out_, "*** WARNING *** Global equilibrium calculation may create new composition sets\n"), 1u) << out_;
  EXPECT_TRUE(has(out_, " and this may corrupt your RURIDE work file (.PAR file).\n")) << out_;
  ASSERT_EQ(run("ADVANCED_OPTIONS GLOBAL_MINIMIZATION Y,,,,,,,;!"), 0) << message();
  EXPECT_FALSE(has(out_, "WARNING")) << out_;
}

TEST_F(AdvancedOptions, TheGridSizeChoosesTheMinimisersMode) {
  struct Case {
    const char* grid;
    i64 mode;
  };
  for (const Case& c : {Case{"20000", 0}, Case{"-1", 3}, Case{"0", 1}, Case{"5000", 2}}) {
    ASSERT_EQ(run(std::string("ADVANCED_OPTIONS GLOBAL_MINIMIZATION Y ") + c.grid + ";!"), 0)
        << message();
    EXPECT_EQ(modec(), c.mode) << c.grid;
    EXPECT_EQ(roptim1.grid_points, std::stol(c.grid));
  }
  // Off, but used to test results: the grid question follows.
  ASSERT_EQ(run("ADVANCED_OPTIONS GLOBAL_MINIMIZATION N Y 20000;!"), 0) << message();
  EXPECT_TRUE(bit(8));
  EXPECT_EQ(modec(), 0);
}

TEST_F(AdvancedOptions, StepAndMapStabilityCheckAndSetNumbers) {
  iedens.interval = 3;
  const bool inside = bit(11);
  ASSERT_EQ(run("ADVANCED_OPTIONS STEP_AND_MAP 5 N;"), 0) << message();
  EXPECT_EQ(z[8], 5);
  EXPECT_TRUE(bit(13));
  EXPECT_EQ(iedens.interval, 3);
  EXPECT_EQ(bit(11), inside);
  ASSERT_EQ(run("ADVANCED_OPTIONS STEP_AND_MAP 5 Y 7 Y;"), 0) << message();
  EXPECT_FALSE(bit(13));
  EXPECT_EQ(iedens.interval, 7);
  EXPECT_TRUE(bit(11));
  // An interval that cannot be read is kept; the dialogue goes on.
  ASSERT_EQ(run("ADVANCED_OPTIONS STEP_AND_MAP X Y 4 N;"), 0) << message();
  EXPECT_EQ(z[8], 5);
  EXPECT_EQ(iedens.interval, 4);
  EXPECT_FALSE(bit(11));

  // A later "N" to the unstable phases keeps bit 4; "N" to the check
  // clears both.
  ASSERT_EQ(run("ADVANCED_OPTIONS STABILITY_CHECK Y Y;"), 0) << message();
  ASSERT_EQ(run("ADVANCED_OPTIONS STABILITY_CHECK Y N;"), 0) << message();
  EXPECT_TRUE(bit(3) && bit(4));
  ASSERT_EQ(run("ADVANCED_OPTIONS STABILITY_CHECK N;"), 0) << message();
  EXPECT_FALSE(bit(3) || bit(4));

  // Only a clear yes or no changes the composition-set switches' bit 14.
  struct Case {
    const char* answer;
    bool before;
    bool after;
  };
  for (const Case& c : {Case{"X", true, true}, Case{"X", false, false}, Case{"N", true, false},
                        Case{"y", false, true}}) {
    set_bit(14, c.before);
    ASSERT_EQ(run(std::string("ADVANCED_OPTIONS KEEP_COMP_SET_NUMBERS ") + c.answer + ";"), 0);
    EXPECT_EQ(bit(14), c.after) << c.answer;
  }
  ASSERT_EQ(run("ADVANCED_OPTIONS IGNORE_COMPOSI_SET_ORDER Y;"), 0) << message();
  EXPECT_TRUE(bit(1));
  ASSERT_EQ(run("ADVANCED_OPTIONS EQUILIBRIUM_CALCUL N Y;"), 0) << message();
  EXPECT_FALSE(bit(5));
  EXPECT_TRUE(bit(9));
}

TEST_F(AdvancedOptions, TheShowFileTakesShowValueOnlyOnceItIsOpen) {
  ASSERT_EQ(run("SET_CONDITION T=1000 P=1E5 N=1 X(C)=0.01;"), 0) << message();
  const fs::path before = fs::current_path();
  fs::current_path(dir_);
  // A file that cannot be opened: the error, and SHOW_VALUE stays on the
  // screen.
  EXPECT_NE(run("ADVANCED_OPTIONS OUTPUT_FILE_FOR_SHOW " + (dir_ / "no/such/x.dat").string() + ";"), 0);
  EXPECT_EQ(rova3_console_state().noshf, output_unit());
  reserr();
  ASSERT_EQ(run("SHOW_VALUE T;"), 0) << message();
  EXPECT_EQ(count_of(out_, " T=1000"), 1u) << out_;

  // The default opens vn_show.dat, which receives SHOW_VALUE beside the
  // screen; the second use offers SCREEN and closes the file.
  const i64 out = run("ADVANCED_OPTIONS OUTPUT_FILE_FOR_SHOW ,;");
  const i64 first = rova3_console_state().noshf;
  const i64 show = run("SHOW_VALUE T;");
  const i64 back = run("ADVANCED_OPTIONS OUTPUT_FILE_FOR_SHOW ,;");
  fs::current_path(before);
  ASSERT_EQ(out, 0) << message();
  EXPECT_NE(first, output_unit());
  EXPECT_NE(first, sgteio.list());
  ASSERT_EQ(show, 0) << message();
  ASSERT_EQ(back, 0) << message();
  EXPECT_EQ(rova3_console_state().noshf, output_unit());
  EXPECT_TRUE(has(read_file(dir_ / "vn_show.dat"), " T=1000")) << read_file(dir_ / "vn_show.dat");
}

TEST_F(AdvancedOptions, OptionsAreChosenAmongVisibleAndHiddenNamesAndAskedAgain) {
  mapmod.map_version = 5;
  // Ambiguous within the hidden options, then an unknown name (the
  // listing without the hidden names), then the map modes.
  console("ADVANCED_OPTIONS BENCH\nXYZ\nMAP_MODE_OLD\nADVANCED_OPTIONS MAP\nMAP_MODE_NEW\nBACK\n");
  EXPECT_EQ(count_of(out_, " Ambiguous command, use ? for listing"), 2u) << out_;
  EXPECT_TRUE(has(out_, " No such option, use one of \n")) << out_;
  EXPECT_TRUE(has(out_, "KEEP_COMP_SET_NUMBERS")) << out_;
  EXPECT_FALSE(has(out_, "BENCHMARK_ENERGY")) << out_;
  EXPECT_LT(out_.find("Version R map mode selected"), out_.find("Version S map mode selected"));
  EXPECT_EQ(mapmod.map_version, 0);
  run("ADVANCED_OPTIONS MAP_MODE_OLD;");
  EXPECT_EQ(mapmod.map_version, -1);

  // A handed-in line cannot answer again: an unknown option is an error,
  // "?" only lists.
  EXPECT_EQ(run("ADVANCED_OPTIONS XYZ;"), 1098);
  EXPECT_TRUE(has(out_, " No such option, use one of \n")) << out_;
  reserr();
  EXPECT_EQ(run("ADVANCED_OPTIONS ?;"), 0) << message();
  EXPECT_TRUE(has(out_, "GLOBAL_MINIMIZATION")) << out_;

  // The question is asked a bounded number of times.
  std::string typed = "ADVANCED_OPTIONS\n";
  for (int k = 0; k < 120; ++k) typed += "BENCH\n";
  console(typed + "BACK\n");
  EXPECT_TRUE(has(out_, "NO OPTION CHOSEN")) << out_.substr(out_.size() - 500);
}

TEST_F(AdvancedOptions, HiddenOptions) {
  const i64 run_mode = get_preferred_run_mode();
  ASSERT_EQ(run("ADVANCED_OPTIONS SET_RUN_MODE 5;"), 0) << message();
  EXPECT_EQ(get_preferred_run_mode(), run_mode);

  // Each benchmark run times every phase set, then the count is asked
  // again until "," gives 0.
  ASSERT_EQ(run("ADVANCED_OPTIONS BENCHMARK_ENERGY 3 2 ,;"), 0) << message();
  EXPECT_EQ(count_of(out_, "Took: "), 4u) << out_;
  EXPECT_EQ(count_of(out_, "         3 Times"), 2u) << out_;

  // The two switches of the iteration and the toggles behind CHANGE_YMIN.
  ASSERT_EQ(run("ADVANCED_OPTIONS ROUND_RESULTS Y;"), 0) << message();
  EXPECT_TRUE(bit(15));
  EXPECT_TRUE(has(out_, " USING EXPERIMENTAL EQUILIBRIUM ALGORITHM")) << out_;
  set_bit(16, true);
  ASSERT_EQ(run("ADVANCED_OPTIONS CHANGE_EQUILIBRIUM_ALGO N;"), 0) << message();
  EXPECT_FALSE(bit(16));
  EXPECT_TRUE(has(out_, " USING STANDARD SITE FRACTION LIMIT")) << out_;
  const i64 eq = z[r3h::kCurrent];
  ASSERT_EQ(run("ADVANCED_OPTIONS CHANGE_YMIN A N;"), 0) << message();
  EXPECT_TRUE(testb(5, z.at(eq + eqw::kBits)) && testb(6, z.at(eq + eqw::kBits)));
  EXPECT_FALSE(testb(4, z.at(eq + eqw::kBits)) || testb(7, z.at(eq + eqw::kBits)));
  ASSERT_EQ(run("ADVANCED_OPTIONS TOGGLE_ALTERNATE_MODE , ,;"), 0) << message();
  EXPECT_FALSE(testb(5, z.at(eq + eqw::kBits)) || testb(6, z.at(eq + eqw::kBits)));
  EXPECT_TRUE(has(out_, "Default alternate equilibrium calculation for     1\n")) << out_;
  EXPECT_TRUE(has(out_, "Default global equilibrium calculation for     1\n")) << out_;

  ASSERT_EQ(run("ADVANCED_OPTIONS VERBOSE_MAP_AND_STEP N;"), 0) << message();
  EXPECT_FALSE(testb(2, sgteio.console_modes()));
  ASSERT_EQ(run("ADVANCED_OPTIONS VERBOSE_MAP_AND_STEP ,;"), 0) << message();
  EXPECT_TRUE(testb(2, sgteio.console_modes()));
}

TEST_F(AdvancedOptions, SpecialOptionsRunTheOlderDialogues) {
  // The precipitation set-up's line: a second set of FCC_A1 with C major
  // in its second sublattice, and its record in the equilibrium.
  ASSERT_EQ(run("SPECIAL_OPTION SET_MISCIBILITY_GAP FCC_A1 2 ,, C FE VA;"), 0) << message();
  EXPECT_TRUE(has(out_, " This command is DEPRECATED")) << out_;
  EXPECT_TRUE(has(out_, " Please use ADVANCED_OPTIONS instead of SPECIAL_OPTIONS")) << out_;
  EXPECT_EQ(sets("FCC_A1"), 2);
  EXPECT_GT(record("FCC_A1", 2), 0);
  EXPECT_EQ(fcc_majors(2), (std::vector<bool>{true, true, true}));

  // The majors of set 1 handed in; asked again, they are the defaults.
  ASSERT_EQ(run("ADVANCED_OPTIONS MAJOR_CONSTITUENTS FCC_A1 1 FE: VA;"), 0) << message();
  EXPECT_EQ(fcc_majors(1), (std::vector<bool>{true, false, true}));
  EXPECT_EQ(fcc_majors(2), (std::vector<bool>{true, true, true}));
  console("ADVANCED_OPTIONS MAJOR_CONSTITUENTS FCC_A1 1\n\n\nBACK\n");
  EXPECT_TRUE(has(out_, "Major constituent(s) for sublattice 2: /VA/:")) << out_;
  EXPECT_EQ(fcc_majors(1), (std::vector<bool>{true, false, true}));

  // Switched off without the further global questions; the safeguards
  // keep their bits.
  set_bit(5, true);
  set_bit(9, false);
  ASSERT_EQ(run("SPECIAL_OPTION FOR_EQUILIBRIUM_CALCUL N , ,;"), 0) << message();
  EXPECT_EQ(roptim2.mode, -2);
  EXPECT_TRUE(bit(6) && bit(7));
  EXPECT_TRUE(bit(5));
  EXPECT_FALSE(bit(9));

  // The older command leaves bit 7 clear, so switching on warns nothing.
  roptim2.mode = 0;
  set_bit(6, false);
  set_bit(7, false);
  ASSERT_EQ(run("SET_MINIMIZATION_OPTIONS N;"), 0) << message();
  EXPECT_TRUE(bit(6));
  EXPECT_FALSE(bit(7));
  ASSERT_EQ(run("SET_MINIMIZATION_OPTIONS Y 20000 , ,;"), 0) << message();
  EXPECT_FALSE(bit(6));
  EXPECT_FALSE(has(out_, "WARNING")) << out_;
  EXPECT_EQ(modec(), 0);

  // "?" lists the raw table; the interval offers 5 and stores 0 as -1.
  z[8] = 0;
  console("SPECIAL_OPTIONS\n?\nMISC_GAP_TEST_INTERVAL\n0\nBACK\n");
  EXPECT_TRUE(has(out_, " No such option, use one of \n    SET_MISCIBILITY_GAP")) << out_;
  EXPECT_EQ(count_of(out_, "\n                            \n"), 3u) << out_;
  EXPECT_TRUE(has(out_, "Global test interval during map and step /5/:")) << out_;
  EXPECT_EQ(z[8], -1);

  std::string typed = "SPECIAL_OPTIONS\n";
  for (int k = 0; k < 120; ++k) typed += "XYZ\n";
  console(typed + "BACK\n");
  EXPECT_TRUE(has(out_, "NO OPTION CHOSEN")) << out_.substr(out_.size() - 500);
}


TEST_F(AdvancedOptions, NewCompositionSetsAtTheConsole) {
  console(
      "ADVANCED_OPTIONS NEW_COMPOSITION_SET FCC_A1 3\n"
      "FE\nC\nFE\nVA\nFE\nVA\nBACK\n");
  EXPECT_EQ(sets("FCC_A1"), 3);
  const std::size_t second = out_.find(" Give for composition set                      2");
  const std::size_t third = out_.find(" Give for composition set                      3");
  const std::size_t note = out_.find(" You must set major constituents in the first \"composition set\" also");
  ASSERT_NE(second, std::string::npos) << out_;
  ASSERT_NE(third, std::string::npos) << out_;
  ASSERT_NE(note, std::string::npos) << out_;
  EXPECT_LT(second, third);
  EXPECT_LT(third, note);
  EXPECT_GT(record("FCC_A1", 3), 0);
  // Each set's major-constituent questions prompt, set 1's last.
  EXPECT_EQ(count_of(out_, "Major constituent(s) for sublattice 2:"), 3u) << out_;
  EXPECT_LT(note, out_.rfind("Major constituent(s) for sublattice 1:"));

  // Fewer sets: the highest go.
  ASSERT_EQ(run("ADVANCED_OPTIONS NEW_COMPOSITION_SET FCC_A1 1;"), 0) << message();
  EXPECT_EQ(sets("FCC_A1"), 1);

  // With two equilibria the workspace starts again with equilibrium 1,
  // without conditions.
  ASSERT_EQ(run("SET_CONDITION T=1000; CREATE_NEW_EQUILIBRIUM 2 1;"), 0) << message();
  ASSERT_EQ(run("ADVANCED_OPTIONS NEW_COMPOSITION_SET FCC_A1 2 ,,,,,;"), 0) << message();
  EXPECT_EQ(sets("FCC_A1"), 2);
  std::vector<i64> numbers;
  for (i64 r = z[r3h::kEquilibria]; r > 0; r = z[r]) numbers.push_back(z[r + eqw::kNumber]);
  EXPECT_EQ(numbers, std::vector<i64>{1});
  EXPECT_EQ(z[z[r3h::kCurrent] + eqw::kConditionCount], 0);
  // The change is no new system for the next call.
  EXPECT_EQ(run("SET_CONDITION T=900;"), 0);
  EXPECT_EQ(numbers.size(), 1u);
}

TEST_F(AdvancedOptions, PhaseAdditionsAndThePresentPhase) {
  ASSERT_EQ(run("ENTER_SYMBOL CONSTANT GADD=500;"), 0) << message();
  struct Case {
    const char* addition;
    i64 code;
    double value;
  };
  const i64 loc = record("FCC_A1", 1);
  for (const Case& c : {Case{"-1000", -1, -1000.0}, Case{"NONE", 0, 0.0},
                        Case{"GADD", iqcons("GADD", z), 0.0}}) {
    ASSERT_EQ(run(std::string("ADVANCED_OPTIONS PHASE_ADDITION FCC_A1#1 ") + c.addition + ",,,;"), 0)
        << c.addition << ": " << message();
    EXPECT_EQ(z[loc + zpw::kAdditionKind], c.code) << c.addition;
    EXPECT_EQ(std::bit_cast<double>(z[loc + zpw::kAdditionConstant]), c.value) << c.addition;
  }
  EXPECT_GT(iqcons("GADD", z), 0);
  EXPECT_EQ(run("ADVANCED_OPTIONS PHASE_ADDITION FCC_A1 XYZ;"), 1600);
  EXPECT_EQ(trim_blanks(fel2.name), "QBQUIM");
  EXPECT_TRUE(has(message(), "NO SUCH CONST/VAR DEFINED")) << message();
  reserr();
  ASSERT_EQ(run("ADVANCED_OPTIONS LIST_PHASE_ADDITION;"), 0) << message();
  EXPECT_TRUE(has(out_, "FCC_A1")) << out_;

  ASSERT_EQ(run("ADVANCED_OPTIONS PRESENT_PHASE LIQUID;"), 0) << message();
  EXPECT_EQ(qbpp.present_phase, phase_index("LIQUID"));
  EXPECT_EQ(qbpp.present_set, 1);
  EXPECT_FALSE(has(out_, "Composition set")) << out_;
  ASSERT_EQ(run("ADVANCED_OPTIONS PRESENT_PHASE FCC_A1#2;"), 0) << message();
  EXPECT_EQ(qbpp.present_phase, phase_index("FCC_A1"));
  EXPECT_EQ(qbpp.present_set, 2);
  EXPECT_TRUE(has(out_, " Composition set                      2")) << out_;
  // A set that is no digit from 1 to 9 is refused and changes nothing.
  for (const char* bad : {"FCC_A1#0", "FCC_A1#X", "FCC_A1#"}) {
    EXPECT_NE(run(std::string("ADVANCED_OPTIONS PRESENT_PHASE ") + bad + ";"), 0) << bad;
    reserr();
    EXPECT_EQ(qbpp.present_phase, phase_index("FCC_A1")) << bad;
    EXPECT_EQ(qbpp.present_set, 2) << bad;
  }
  ASSERT_EQ(run("ADVANCED_OPTIONS PRESENT_PHASE NONE;"), 0) << message();
  EXPECT_TRUE(has(out_, " No phase set present")) << out_;
  EXPECT_EQ(qbpp.present_phase, 0);
}

TEST_F(AdvancedOptions, ShowForTSetsTheTemperatureBackOnEveryWayOut) {
  ASSERT_EQ(run("SET_CONDITION T=1000 P=1E5 N=1 X(C)=0.01;"), 0) << message();
  struct Case {
    const char* items;
    bool fails;
  };
  for (const Case& c : {Case{"T", false}, Case{"NONE", false}, Case{"\"a text\"", false},
                        Case{"GM(NOSUCHPHASE)", true}}) {
    const i64 e = run(std::string("ADVANCED_OPTIONS SHOW_FOR_T= 1200 ") + c.items + ";");
    EXPECT_EQ(e != 0, c.fails) << c.items << ": " << message();
    if (std::string(c.items) == "T") {
      EXPECT_TRUE(has(out_, " T=1200")) << out_;
    }
    EXPECT_TRUE(has(out_, " This command must be used with care!\n")) << out_;
    reserr();
    ASSERT_EQ(run("LIST_CONDITIONS;"), 0) << message();
    EXPECT_TRUE(has(out_, "T=1000")) << c.items << ": " << out_;
  }
}

TEST_F(AdvancedOptions, TheSinglePointRowsEndWithTheNote) {
  for (const char* row : {"T-ZERO FCC_A1 LIQUID", "PARAEQUILIBRIUM"}) {
    EXPECT_NE(run(std::string("ADVANCED_OPTIONS ") + row + ";"), 0) << row;
    EXPECT_TRUE(has(out_, " Note: LIST-EQUILIBRIUM is not relevant")) << row << ": " << out_;
    reserr();
  }
  // Without a calculated equilibrium the paraequilibrium refuses.
  EXPECT_EQ(run("ADVANCED_OPTIONS PARAEQUILIBRIUM;"), 1692);
  EXPECT_TRUE(has(message(), "No equilibrium calculated")) << message();
}

}  // namespace
}  // namespace vn::testing
