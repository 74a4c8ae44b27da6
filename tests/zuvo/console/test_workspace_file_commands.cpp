// SAVE_WORKSPACES and READ_WORKSPACES on the Fe-C-VA console: a new file
// written without a question and read back, the overwrite check, a file of
// a newer workspace version refused, and a cut-short file that leaves every
// live workspace as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "modules/scheil/scheil.hpp"
#include "zuvo/console/console_commands.hpp"
#include "zuvo/console_fixture.hpp"
#include "zuvo/stepmap/stepmap.hpp"

namespace vn::testing {
namespace {

namespace fs = std::filesystem;

// Each test changes process-wide state through the console commands, so the fixture keeps copies
// of the working folder, istfil, sstfil and roptim2 and puts them back afterwards. The helpers
// turn workspaces and files into plain vectors and strings, so that a state before a command can
// be compared with the state after it. Other globals that a test changes have to be restored by
// that test.
class SaveFile : public Console {
 protected:
  void SetUp() override {
    Console::SetUp();
    cwd_ = fs::current_path();
    saved_istfil_ = istfil;
    saved_sstfil_ = sstfil;
    saved_roptim2_ = roptim2;
    // Puts the result store in its initial state before each test; the tests take this as the
    // state an empty store must return to.
    qsinit(static_cast<i64>(store_.size()), Ws(store_.data()));
  }
  void TearDown() override {
    // The file questions move the working folder to the file's folder.
    fs::current_path(cwd_);
    istfil = saved_istfil_;
    sstfil = saved_sstfil_;
    roptim2 = saved_roptim2_;
    Console::TearDown();
  }
  // Copies words 1 to ws[2], the part in use, so that a comparison ignores whatever lies in the
  // unused tail.
  std::vector<i64> words(Ws ws) const { return std::vector<i64>(ws.at(1), ws.at(1) + ws[2]); }
  // Binary mode keeps the comparison byte for byte. A file that cannot be opened gives an empty
  // string, not a failure.
  std::string bytes(const fs::path& file) const {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // First entry of a list of the file, or empty when the list has none.
  std::vector<i64> entry(const fs::path& file, i64 list, i64 capacity) {
    // Goes through istfil.unit, the unit the commands use, so it must be closed on entry and is
    // closed again before returning.
    fsopen(istfil.unit, file.string(), istfil.file_type);
    EXPECT_EQ(code(), 0) << message();
    std::vector<i64> copy;
    i64 used = 0;
    if (!read_first_entry_copy(istfil.unit, list, capacity, copy, used)) copy.clear();
    unit_close(istfil.unit);
    EXPECT_EQ(code(), 0) << message();
    return copy;
  }

  fs::path cwd_;
  IstfilBlock saved_istfil_;
  SstfilBlock saved_sstfil_;
  Roptim2Block saved_roptim2_;
};

TEST_F(SaveFile, ANewFileIsWrittenUnaskedAndReadBackAsTheDefault) {
  console("BACK\n");
  // Adds equilibrium 2 beside equilibrium 1; the number is what equilibria() lists after the read.
  qneweq(2, 2, z, w);
  // Results of another session in the store must not survive the save.
  const std::vector<i64> fresh(store_.begin(), store_.begin() + 8);
  // Workspace words count from 1 and the vector from 0, hence 7 - 1 for word 7. The change makes
  // the store differ from the fresh words, so the comparison after the save shows a real reset.
  store_[7 - 1] = -2;  // the kind of the results held
  const fs::path file = dir_ / "t";
  EXPECT_EQ(console("SAVE_WORKSPACES " + file.string() + "\nBACK\n"), 0);
  // One prompt for the command and one for BACK: a question in between would show up here.
  EXPECT_EQ(out_, "ZUVO: ZUVO: ") << out_;
  ASSERT_TRUE(fs::exists(dir_ / "t.ROVA3"));
  // The tests see three values of inifil: 2 after a save or a read, 0 while a calculation still
  // has to start the file, and 1 once it has.
  EXPECT_EQ(rova3_console_state().inifil, 2);
  EXPECT_EQ(std::vector<i64>(store_.begin(), store_.begin() + 8), fresh);
  const std::vector<i64> list1 = entry(dir_ / "t.ROVA3", 1, z[2]);
  ASSERT_GT(list1.size(), 9u);
  EXPECT_EQ(list1[3 - 1], 332);
  EXPECT_EQ(list1[9 - 1], 0);
  EXPECT_FALSE(entry(dir_ / "t.ROVA3", 2, w[2]).empty());
  EXPECT_TRUE(entry(dir_ / "t.ROVA3", 3, 1000).empty());

  // A name with an extension keeps it.
  console("SAVE_WORKSPACES " + (dir_ / "u.sav").string() + "\nBACK\n");
  EXPECT_TRUE(fs::exists(dir_ / "u.sav"));
  EXPECT_FALSE(fs::exists(dir_ / "u.sav.ROVA3"));

  // Read back by its default after a save of t again.
  console("SAVE_WORKSPACES " + file.string() + "\nY\nBACK\n");
  // Equilibrium 3 exists only in the live workspace, after the last save of t. Its absence after
  // the read proves that the file replaced the workspace.
  qneweq(2, 3, z, w);
  ASSERT_EQ(equilibria(), (std::vector<i64>{1, 2, 3}));
  const i64 before = rova3_console_state().kgsama;
  store_[7 - 1] = -2;
  // The empty line accepts the default name. The latest save was to t and not u.sav, so t.ROVA3 is
  // the file read.
  EXPECT_EQ(console("READ_WORKSPACES\n\nBACK\n"), 0);
  EXPECT_EQ(code(), 0) << message() << out_;
  EXPECT_EQ(equilibria(), (std::vector<i64>{1, 2}));
  // The list-3-less file leaves an empty result store.
  EXPECT_EQ(std::vector<i64>(store_.begin(), store_.begin() + 8), fresh);
  EXPECT_EQ(rova3_console_state().kgsama, before);
  EXPECT_EQ(trim_blanks(sstfil.default_name), (dir_ / "t.ROVA3").string());
}

TEST_F(SaveFile, AnExistingFileIsKeptUnlessTheOverwriteIsConfirmed) {
  console("BACK\n");
  const fs::path file = dir_ / "keep.ROVA3";
  console("SAVE_WORKSPACES " + file.string() + "\nBACK\n");
  const std::string before = bytes(file);
  // Makes the live workspace differ from the file, so that a save in spite of the refusal would
  // change the bytes.
  qneweq(2, 2, z, w);
  // The empty line takes the default answer N.
  console("SAVE_WORKSPACES " + file.string() + "\n\nBACK\n");
  EXPECT_TRUE(has(out_, "Overwrite current file content ")) << out_;
  EXPECT_TRUE(has(out_, "/N/:   *** Nothing saved ***\n")) << out_;
  EXPECT_EQ(bytes(file), before);

  // A file of another kind is replaced unasked.
  const fs::path other = dir_ / "other.ROVA3";
  std::ofstream(other) << "not a save file\n";
  console("SAVE_WORKSPACES " + other.string() + "\nBACK\n");
  EXPECT_FALSE(has(out_, "Overwrite")) << out_;
  EXPECT_EQ(entry(other, 1, z[2]).empty(), false);
}

TEST_F(SaveFile, AFileOfANewerWorkspaceVersionIsRefusedAndTheModuleStartsAfresh) {
  console("BACK\n");
  qneweq(2, 2, z, w);
  // The message shows the mark without its last digit: 340 is reported as 34 and the running 332
  // as 33. A mark of 339 still belongs to 33 and is accepted.
  z[r3h::kConsoleMark] = 340;
  const fs::path file = dir_ / "new.ROVA3";
  console("SAVE_WORKSPACES " + file.string() + "\nBACK\n");
  // Back to the running version before the read, so that only the file carries the newer mark.
  z[r3h::kConsoleMark] = 332;
  console("READ_WORKSPACES " + file.string() + "\nBACK\n");
  EXPECT_EQ(code(), 0) << message();
  EXPECT_TRUE(has(out_, "Wrong version of zuvo workspace on file. Was   33 is   34 size was: "))
      << out_;
  EXPECT_TRUE(has(out_, " Reading from: " + file.string())) << out_;
  // The live workspace had equilibria 1 and 2. Only 1 is left, so a refused version does not keep
  // the old session, unlike a file that is cut short.
  EXPECT_EQ(equilibria(), std::vector<i64>{1});
  EXPECT_EQ(z[r3h::kConsoleMark], 332);
}

TEST_F(SaveFile, ACutShortFileLeavesEveryLiveWorkspaceAsItWas) {
  console("BACK\n");
  const fs::path file = dir_ / "cut.ROVA3";
  console("SAVE_WORKSPACES " + file.string() + "\nBACK\n");
  // The last record of the file (inside list 2) is cut off.
  fs::resize_file(file, fs::file_size(file) - 512 * 8);
  // List 1 is still whole in the file. If it were copied into z before list 2 had been read
  // completely, this new equilibrium would be lost and the comparison below would fail.
  qneweq(2, 2, z, w);
  store_[100] = 4321;
  const std::vector<i64> rova3 = words(z);
  const std::vector<i64> rez = words(w);
  const std::vector<i64> store = store_;
  // Run through line, which leaves the error code set for the check; it is then cleared by reserr.
  line("READ_WORKSPACES " + file.string());
  EXPECT_TRUE(code() == 1640 || code() == 1644) << code() << message();
  reserr();
  EXPECT_EQ(words(z), rova3);
  EXPECT_EQ(words(w), rez);
  EXPECT_EQ(store_, store);
}

TEST_F(SaveFile, StoredResultsInTheFileAreOnlyReplacedWhenTheUserProceeds) {
  console("BACK\n");
  const fs::path file = dir_ / "results.ROVA3";
  console("SAVE_WORKSPACES " + file.string() + "\nBACK\n");
  // A buffer of results, appended as the result store appends it.
  fsopen(istfil.unit, file.string(), istfil.file_type);
  // List 3 holds stored results; a save by itself writes only lists 1 and 2.
  fsaddw(istfil.unit, 3, Ws(store_.data()));
  unit_close(istfil.unit);
  ASSERT_EQ(code(), 0) << message();
  const std::string before = bytes(file);
  console("SAVE_WORKSPACES " + file.string() + "\n\nBACK\n");
  EXPECT_TRUE(has(out_,
                  "\n This file contains results from a previous STEP or MAP command.\n"
                  " The SAVE command will save the current status of the program but destroy\n"
                  " the results from the previous STEP or MAP commands.\n"
                  "\nProceed with SAVE? /N/:   *** Nothing saved ***\n"))
      << out_;
  EXPECT_FALSE(has(out_, "Overwrite")) << out_;
  EXPECT_EQ(bytes(file), before);
  // A single Y is enough, because the question about results takes the place of the overwrite
  // question. The new file has no list 3 entry.
  console("SAVE_WORKSPACES " + file.string() + "\nY\nBACK\n");
  EXPECT_TRUE(entry(file, 3, 1000).empty());
}

TEST_F(SaveFile, TheAnswerNoneStopsTheFileAndReadsNothing) {
  console("BACK\n");
  // A file wrongly created under the relative name NONE would land in dir_, where the check for an
  // empty folder finds it.
  fs::current_path(dir_);
  // Set to 1 so that the drop to 0 can be seen.
  istfil.in_use = 1;
  console("SAVE_WORKSPACES NONE\nBACK\n");
  EXPECT_EQ(out_, "ZUVO: ZUVO: ");
  EXPECT_EQ(istfil.in_use, 0);
  EXPECT_EQ(trim_blanks(sstfil.current), "NONE");
  EXPECT_EQ(trim_blanks(sstfil.default_name), "NONE");
  EXPECT_TRUE(fs::is_empty(dir_));

  istfil.in_use = 1;
  qneweq(2, 2, z, w);
  const std::vector<i64> rova3 = words(z);
  console("READ_WORKSPACES NONE\nBACK\n");
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(istfil.in_use, 0);
  // The save keeps the bare word NONE as its default, while the read leaves a full path with the
  // extension added.
  EXPECT_EQ(trim_blanks(sstfil.default_name), (fs::current_path() / "NONE.ROVA3").string());
  EXPECT_EQ(words(z), rova3);
}

TEST_F(SaveFile, TheReadRestoresASessionFromAFileNamedExactlyAsTyped) {
  console("BACK\n");
  qneweq(2, 2, z, w);
  // Global minimisation switched off for this workspace; a workspace of
  // version 33.9 is still read.
  setb(6, z.at(r3h::kOptions));
  z[r3h::kConsoleMark] = 339;
  // The numerical settings kept in the workspace at the save.
  const Roptim1Block roptim1_before = roptim1;
  const IedensBlock iedens_before = iedens;
  const QbppBlock qbpp_before = qbpp;
  const QbreakBlock qbreak_before = qbreak;
  const IntstiBlock intsti_before = intsti;
  roptim1.grid_points = 1234;
  iedens.interval = 7;
  qbpp.present_phase = 2;
  qbpp.present_set = 1;
  qbreak.text1 = fixed_width("T<500", 20);
  intsti.start_values = 1;
  console("SAVE_WORKSPACES " + (dir_ / "s").string() + "\nBACK\n");
  const fs::path plain = dir_ / "plain";
  // With s.ROVA3 gone, the read succeeds only if it tries the name as typed, without an extension.
  fs::rename(dir_ / "s.ROVA3", plain);
  console("REINITIATE_MODULE\nBACK\n");
  clrb(6, z.at(r3h::kOptions));
  z[r3h::kConsoleMark] = 332;
  roptim2.mode = 0;
  // Every setting gets a value other than the saved one, so a match after the read can only come
  // from the file.
  roptim1.grid_points = 1;
  iedens.interval = 3;
  qbpp.present_phase = 0;
  qbpp.present_set = 0;
  qbreak.text1 = fixed_width("NONE", 20);
  intsti.start_values = 0;
  ASSERT_EQ(equilibria(), std::vector<i64>{1});
  console("READ_WORKSPACES " + plain.string() + "\nBACK\n");
  EXPECT_EQ(code(), 0) << message() << out_;
  EXPECT_EQ(equilibria(), (std::vector<i64>{1, 2}));
  EXPECT_EQ(z[r3h::kConsoleMark], 339);
  // The mode was set to 0 before the read, and the option bit was cleared in the live workspace,
  // so -2 comes from the file.
  EXPECT_EQ(roptim2.mode, -2);
  EXPECT_EQ(roptim1.grid_points, 1234);
  EXPECT_EQ(iedens.interval, 7);
  EXPECT_EQ(qbpp.present_phase, 2);
  EXPECT_EQ(qbpp.present_set, 1);
  EXPECT_EQ(trim_blanks(qbreak.text1), "T<500");
  EXPECT_EQ(intsti.start_values, 1);
  roptim1 = roptim1_before;
  iedens = iedens_before;
  qbpp = qbpp_before;
  qbreak = qbreak_before;
  intsti = intsti_before;
  EXPECT_EQ(trim_blanks(sstfil.default_name), plain.string());
  EXPECT_EQ(rova3_console_state().inifil, 2);
  // The REZ data read are the accepted ones: the next entry keeps the
  // equilibria instead of starting afresh.
  console("BACK\n");
  EXPECT_EQ(equilibria(), (std::vector<i64>{1, 2}));
}

// The Scheil results a workspace carries (averaged data, final phases,
// special temperatures) come back with READ_WORKSPACES.
TEST_F(SaveFile, TheReadRestoresTheScheilResultsOfTheWorkspace) {
  console("BACK\n");
  const std::vector<i64> phases{2, 1};
  const std::vector<i64> sets{1, 2};
  scheil_final_phases::set_final_stable_phases(2, phases.data(), sets.data());
  // The Scheil results live in module globals. Each group must be written into z before the save,
  // or the file would not contain it.
  scheil_final_phases::write_final_phases_to_zuvo_workspace(z);
  scheil_temperatures::add_liquidus_temperature(1723.15);
  scheil_temperatures::add_solidus_temperature(1500.0);
  scheil_temperatures::write_scheil_temperatures_to_zuvo_workspace(z);
  namespace avg = scheil_average_plot_data;
  dict_destroy(avg::dict);
  avg::set_number_of_scheil_avg_variables(0, 0);
  // Three evaluated points in two regions: four data points.
  avg::set_number_of_scheil_data_points(4);
  avg::create_dictionary_key_list(0, {}, {}, 0);
  // The last list gives the region of each point. Where the region changes, the point is stored
  // twice, closing one region and opening the next: regions 1, 1, 2 turn 600, 590, 580 into 600,
  // 590, 590, 580.
  avg::create_scheil_dict_and_add_1st("T", {600.0, 590.0, 580.0}, {1, 1, 2});
  avg::add_variable_to_scheil_dictionary("CP", {30.0, 31.0, 32.0}, 0, {}, {}, {1, 1, 2},
                                         nullptr);
  avg::write_scheil_data_to_zuvo_workspace(z);
  ASSERT_EQ(code(), 0) << message();
  console("SAVE_WORKSPACES " + (dir_ / "scheil").string() + "\nBACK\n");
  ASSERT_EQ(code(), 0) << message() << out_;

  // Overwrites or destroys the results in the globals, so that the values checked below must come
  // from the file.
  const std::vector<i64> other{3};
  scheil_final_phases::set_final_stable_phases(1, other.data(), other.data());
  dict_destroy(scheil_temperatures::dict);
  dict_destroy(avg::dict);
  avg::set_number_of_scheil_data_points(0);
  console("READ_WORKSPACES " + (dir_ / "scheil").string() + "\nBACK\n");
  EXPECT_EQ(code(), 0) << message() << out_;
  EXPECT_EQ(avg::get_number_of_scheil_data_points(), 4);
  std::vector<double> series;
  avg::get_scheil_average_data_for_key(series, "CP");
  EXPECT_EQ(series, (std::vector<double>{30.0, 31.0, 31.0, 32.0}));
  avg::get_scheil_average_data_for_key(series, "T");
  EXPECT_EQ(series, (std::vector<double>{600.0, 590.0, 590.0, 580.0}));
  dict_destroy(avg::dict);
  avg::set_number_of_scheil_data_points(0);
  EXPECT_EQ(scheil_final_phases::get_final_stable_phases(), phases);
  EXPECT_EQ(scheil_final_phases::get_final_composition_sets(), sets);
  EXPECT_EQ(scheil_temperatures::get_scheil_temperature("LIQUIDUS"), 1723.15);
  EXPECT_EQ(scheil_temperatures::get_scheil_temperature("SOLIDUS"), 1500.0);
  dict_destroy(scheil_temperatures::dict);
}

TEST_F(SaveFile, InitialEquilibriaAreDroppedOnSaveAndLentByAFurtherListOneEntry) {
  console("BACK\n");
  qschsp(z, w);
  const i64 head = z[eq() + eqw::kStoreSlot];
  ASSERT_GT(head, 0);
  // A chain of initial equilibria of 3 reals each (records of 5 words).
  const auto chain = [&](Ws ws, std::vector<i64> marks) {
    ws[head + 6] = 3;
    i64 link = head + 7;
    for (const i64 mark : marks) {
      i64 r = 0;
      wtake(r, 5, ws);
      ws[r] = 0;
      for (i64 k = 1; k <= 4; ++k) ws[r + k] = mark + k;
      ws[link] = r;
      link = r;
    }
  };
  chain(z, {10});
  const fs::path file = dir_ / "initial.ROVA3";
  console("SAVE_WORKSPACES " + file.string() + "\nBACK\n");
  EXPECT_EQ(z[head + 6], 0);
  EXPECT_EQ(z[head + 7], 0);
  const std::vector<i64> saved = entry(file, 1, z[2]);
  ASSERT_FALSE(saved.empty());
  // The copy starts at index 0, so workspace word head + 7 is found one place lower.
  EXPECT_EQ(saved[static_cast<std::size_t>(head + 7 - 1)], 0);

  // A second ROVA-3 workspace in list 1 whose current equilibrium has two.
  std::vector<i64> lender = words(z);
  chain(Ws(lender.data()), {100, 200});
  fsopen(istfil.unit, file.string(), istfil.file_type);
  fsaddw(istfil.unit, 1, Ws(lender.data()));
  unit_close(istfil.unit);
  ASSERT_EQ(code(), 0) << message();
  console("READ_WORKSPACES " + file.string() + "\nBACK\n");
  EXPECT_EQ(code(), 0) << message();
  // Looked up again because the read has replaced the contents of z.
  const i64 h = z[eq() + eqw::kStoreSlot];
  ASSERT_GT(h, 0);
  EXPECT_EQ(z[h + 6], 3);
  std::vector<i64> copied;
  // The limit of 20 values, five records, ends the loop even if the links form a circle.
  for (i64 r = z[h + 7]; r > 0 && copied.size() < 20; r = z[r]) {
    for (i64 k = 1; k <= 4; ++k) copied.push_back(z[r + k]);
  }
  EXPECT_EQ(copied, (std::vector<i64>{101, 102, 103, 104, 201, 202, 203, 204}));
}

TEST_F(SaveFile, TheCalculationStartsTheFileOnceForASystem) {
  console("BACK\n");
  Rova3Call c;
  c.rova3 = z;
  c.rez = w;
  c.store = Ws(store_.data());
  const fs::path file = dir_ / "run.ROVA3";
  sstfil.current = fixed_width(file.string(), 256);
  istfil.in_use = 1;
  // Marks the file as not yet started, so that the next call has to write it.
  rova3_console_state().inifil = 0;
  // Conditions missing: the degrees of freedom stop it before any file.
  {
    UnitCapture out(6);
    // With true the degrees of freedom are checked first. The later calls pass false and succeed
    // although the conditions are still missing.
    EXPECT_FALSE(start_store_file(c, true));
  }
  EXPECT_EQ(code(), 2003);
  EXPECT_EQ(message(), "Degrees of freedom not zero");
  reserr();
  EXPECT_FALSE(fs::exists(file));

  EXPECT_TRUE(start_store_file(c, false));
  EXPECT_EQ(rova3_console_state().inifil, 1);
  EXPECT_EQ(entry(file, 1, z[2]), words(z));
  EXPECT_EQ(entry(file, 2, w[2]), words(w));
  EXPECT_TRUE(entry(file, 3, 1000).empty());
  // Started once: a later calculation appends to it and writes no start.
  const std::string before = bytes(file);
  // Changes the workspace, so that writing the start a second time would alter the file.
  qneweq(2, 2, z, w);
  EXPECT_TRUE(start_store_file(c, false));
  EXPECT_EQ(bytes(file), before);
  EXPECT_FALSE(unit_is_open(istfil.unit));

  // After the answer NONE nothing is written.
  rova3_console_state().inifil = 0;
  istfil.in_use = 0;
  fs::remove(file);
  EXPECT_TRUE(start_store_file(c, false));
  EXPECT_FALSE(fs::exists(file));
}

}  // namespace
}  // namespace vn::testing
