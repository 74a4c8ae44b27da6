// Databases through the programming interface: the directory, opening,
// selection of elements and phases, reading the system.
#include <filesystem>
#include <string>
#include <vector>

#include "api/interface_fixture.hpp"
#include "rez/data/data.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn::testing {
namespace {

using InterfaceDatabases = InterfaceTest;

// Cuts a buffer of names laid end to end, each padded to width characters, into trimmed strings.
// Name k starts at k * width, so with width 8 the second name starts at character 8. The buffer
// must hold at least count * width characters; a count of 0 gives an empty list.
std::vector<std::string> list_of(const std::vector<char>& buffer, i64 width, i64 count) {
  std::vector<std::string> out;
  for (i64 k = 0; k < count; ++k) {
    out.emplace_back(trim_blanks(std::string_view(buffer.data() + k * width, static_cast<std::size_t>(width))));
  }
  return out;
}

TEST_F(InterfaceDatabases, DirectoryNamesLeaveOutTheUserEntry) {
  std::vector<char> names(8 * 5, ' ');
  i64 count = 0;
  kzgdbn(TextList{names.data(), 8}, count, rez(), rova3());
  EXPECT_EQ(code(), 0) << message();
  // The directory itself counts three entries while the list returned holds two: the user entry is
  // counted but not named.
  EXPECT_EQ(tdbbo1.count, 3);
  EXPECT_EQ(list_of(names, 8, count), (std::vector<std::string>{"CUNI", "ALZN"}));
}

TEST_F(InterfaceDatabases, UnknownDatabaseIsRefusedAndWritten) {
  kzopdb("NOSUCH", rez(), rova3());
  EXPECT_EQ(code(), 1002);
  EXPECT_EQ(routine(), "KZOPDB");
  EXPECT_EQ(message(), "NO SUCH DATABASE");
  EXPECT_TRUE(written());
}

TEST_F(InterfaceDatabases, CurrentDatabaseIsNotSwitchedButItsSystemIsRejected) {
  read_system("CUNI", {"CU", "NI"});
  // Drops the output of reading the system, so that the searches below see only what kzopdb
  // writes.
  fresh();
  kzopdb("cuni", rez(), rova3());
  EXPECT_EQ(code(), 0) << message();
  const std::string out = fresh();
  EXPECT_NE(out.find("REINITIATING"), std::string::npos) << out;
  EXPECT_EQ(out.find("Current database"), std::string::npos) << out;
  // kziels answers 0 for a selected element, -1 for one in the database that is not selected, and
  // 1 for an unknown one. CU was selected by read_system, so -1 shows that reopening the same
  // database rejected the system.
  EXPECT_EQ(kziels("CU", rez(), rova3()), -1);

  kzopdb("AL", rez(), rova3());
  EXPECT_EQ(code(), 0) << message();
  EXPECT_NE(fresh().find("Current database: Al-Zn"), std::string::npos);
}

// The caller's name goes into a SWITCH or APPEND command line: a name that
// is not one item is refused before anything is sent.
TEST_F(InterfaceDatabases, NamesThatAreNotOneItemAreRefusedBeforeAnyLineIsSent) {
  read_system("CUNI", {"CU", "NI"});
  fresh();
  // The cases have a separator inside the name, a leading @, USER followed by no item or by more
  // than one, or nothing at all.
  const std::vector<std::string> names = {"CUNI;GET_DATA", "AL!", "ALZN,CUNI", "AL ZN", "@ls",
                                          "USER /tmp/a b", "USER x;REJECT", "USER", ""};
  for (const std::string& name : names) {
    kzopdb(name, rez(), rova3());
    EXPECT_EQ(code(), 1002) << name;
    EXPECT_EQ(routine(), "KZOPDB") << name;
    // An error stands until it is reset. Without this the 1002 of kzopdb could still be there when
    // the code is checked after kzapdb.
    reserr();
    kzapdb(name, rez(), rova3());
    EXPECT_EQ(code(), 1002) << name;
    EXPECT_EQ(routine(), "KZAPDB") << name;
    reserr();
  }
  for (const std::string& name : {std::string("A;"), std::string("@x")}) {
    kzapdb(name, rez(), rova3());
    EXPECT_EQ(code(), 1002) << name;
    reserr();
  }
  // Neither sign of a reopened database may appear: no reinitiating in the output since the system
  // was read, and CU still selected.
  EXPECT_EQ(fresh().find("REINITIATING"), std::string::npos);
  EXPECT_EQ(kziels("CU", rez(), rova3()), 0);
}

TEST_F(InterfaceDatabases, ElementSelectionAndItsErrors) {
  kzopdb("CUNI", rez(), rova3());
  kzdefel("XX", rez(), rova3());
  EXPECT_EQ(code(), 1011);
  EXPECT_EQ(routine(), "KZDEFE");
  EXPECT_EQ(message(), "No such elementXX !");
  EXPECT_TRUE(written());
  reserr();
  kzdefel("CU", rez(), rova3());
  EXPECT_EQ(code(), 0);
  EXPECT_EQ(kziels("CU", rez(), rova3()), 0);
  kzdefel("CU", rez(), rova3());
  EXPECT_EQ(code(), 1012);
  EXPECT_EQ(message(), "CU is already defined!");
  reserr();
  // NI was never selected after the database was opened, and elements start out as rejected, so
  // this is already a second rejection.
  kzrejel("NI", rez(), rova3());
  EXPECT_EQ(code(), 1014);
  EXPECT_EQ(message(), "NI is already rejected!");
  reserr();
  kzrejel("CU", rez(), rova3());
  EXPECT_EQ(code(), 0);
  EXPECT_EQ(kziels("CU", rez(), rova3()), -1);
  EXPECT_EQ(kziels("ZZ", rez(), rova3()), 1);

  std::vector<char> names(2 * 10, ' ');
  i64 count = 0;
  kzlide(TextList{names.data(), 2}, count, rez(), rova3());
  const std::vector<std::string> elements = list_of(names, 2, count);
  // Both elements are unselected by now, CU rejected again and NI never defined, yet both are
  // listed: kzlide gives the elements of the database, not the selection.
  EXPECT_NE(std::find(elements.begin(), elements.end(), "CU"), elements.end());
  EXPECT_NE(std::find(elements.begin(), elements.end(), "NI"), elements.end());
}

TEST_F(InterfaceDatabases, RejectedPhaseIsListedOnlyAmongThePossibleOnes) {
  kzopdb("CUNI", rez(), rova3());
  kzdefel("CU", rez(), rova3());
  kzdefel("NI", rez(), rova3());
  kzrejph("LIQUID", rez(), rova3());
  EXPECT_EQ(code(), 0) << message();
  // LIQ is an abbreviation that kziphs resolves to LIQUID. The answers follow those of kziels: 0
  // selected, -1 rejected, 1 unknown.
  EXPECT_EQ(kziphs("LIQ", rez(), rova3()), -1);
  EXPECT_EQ(kziphs1("LIQUID", rez(), rova3()), -1);
  EXPECT_EQ(kziphs("FCC_A1", rez(), rova3()), 0);
  EXPECT_EQ(kziphs("NOSUCH", rez(), rova3()), 1);
  kzrejph("LIQUID", rez(), rova3());
  EXPECT_EQ(code(), 1018);
  EXPECT_EQ(message(), "LIQUID is already rejected!");
  reserr();
  // Restoring works only on a rejected phase: FCC_A1 is still selected and gives 1016, while an
  // unknown name gives 1015.
  kzresph("FCC_A1", rez(), rova3());
  EXPECT_EQ(code(), 1016);
  reserr();
  kzresph("NOSUCH", rez(), rova3());
  EXPECT_EQ(code(), 1015);
  EXPECT_EQ(message(), "No such phaseNOSUCH !");
  reserr();

  std::vector<char> all(24 * 10, ' ');
  std::vector<char> selected(24 * 10, ' ');
  i64 n_all = 0;
  i64 n_selected = 0;
  kzlisph(TextList{all.data(), 24}, n_all, rez(), rova3());
  kzlissf(TextList{selected.data(), 24}, n_selected, rez(), rova3());
  const std::vector<std::string> possible = list_of(all, 24, n_all);
  const std::vector<std::string> kept = list_of(selected, 24, n_selected);
  // The lists carry the name as LIQUID:L although the calls above take plain LIQUID, so a search
  // for the short name would find nothing.
  EXPECT_NE(std::find(possible.begin(), possible.end(), "LIQUID:L"), possible.end());
  EXPECT_EQ(std::find(kept.begin(), kept.end(), "LIQUID:L"), kept.end());
  EXPECT_NE(std::find(kept.begin(), kept.end(), "FCC_A1"), kept.end());
  // LIQUID is the one rejected phase, so the two counts differ by exactly one.
  EXPECT_EQ(n_all, n_selected + 1);

  kzresph("LIQUID", rez(), rova3());
  EXPECT_EQ(code(), 0);
  EXPECT_EQ(kziphs("LIQUID", rez(), rova3()), 0);
}

TEST_F(InterfaceDatabases, ReadingTheSystemSetsTheInterfaceUpAfresh) {
  kzcstm("FEED", 300.0, 1e5, rez(), rova3());
  kzssic("HD", 5.0, rez(), rova3());
  // Leftovers are planted on both sides of the limit of the reset: reading a system must clear the
  // entries of equilibrium 10 and below and leave those of 11 alone.
  kzc2()[10] = 2;
  kzc2()[11] = 2;
  kzb1().code(1, 20) = 1;
  kzb1().code(11, 1) = 1;
  kzssu("PRESSURE", "BAR", rez(), rova3());
  // A wrong phase count, which reading the system must replace by the two phases of the new table.
  kz2().count = 7;
  read_system("CUNI", {"CU", "NI"});

  EXPECT_EQ(rova3()[3], 322);
  EXPECT_EQ(output_unit(), kOut);
  qseleq(1, rova3());
  EXPECT_EQ(code(), 0) << message();
  EXPECT_GT(iqpreq(rova3()), 0);

  std::string unit(5, ' ');
  const std::vector<std::pair<std::string, std::string>> units = {
      {"TEMPERATURE", "K"}, {"PRESSURE", "PA"}, {"ENERGY", "J"}, {"MASS", "KG"}, {"VOLUME", "M3"}};
  for (const auto& [quantity, expected] : units) {
    kzgsu(quantity, unit, rez(), rova3());
    // Units come back padded with blanks to five characters, so K is compared as K and four
    // blanks. PA also shows that the BAR set above is gone.
    EXPECT_EQ(unit, fixed_width(expected, 5)) << quantity;
  }
  EXPECT_EQ(vsu().factor[0], 1.0);
  EXPECT_EQ(vsu().factor[2], 1000.0);

  EXPECT_EQ(lens(kzs1().name[0]), 0);
  EXPECT_EQ(lens(kzsa().variable), 0);
  EXPECT_EQ(kzc2()[10], 0);
  EXPECT_EQ(kzc2()[11], 2);
  EXPECT_EQ(kzb1().code(1, 20), 0);
  EXPECT_EQ(kzb1().code(11, 1), 1);

  // The phase table holds the phases in REZ order, one entry a set.
  std::vector<std::string> rez_order;
  i64 phase = 0;
  // ffph gives the first phase and fnph steps on from the current one; kMissingInt marks the end.
  for (ffph(phase, rez()); phase != kMissingInt; fnph(phase, rez())) {
    std::string name(24, ' ');
    gsphb(name, phase, rez());
    rez_order.emplace_back(trim_blanks(name));
  }
  ASSERT_EQ(kz2().count, 2);
  EXPECT_EQ(rez_order, (std::vector<std::string>{phase_name(1), phase_name(2)}));
  EXPECT_EQ(kz2().set(1), 1);
  EXPECT_EQ(kz2().set(2), 1);
}

// ROVA3 files by name. An empty name or one that is not a single answer of
// the SAVE or READ command is refused before anything is sent: no file, no
// line written.
TEST_F(InterfaceDatabases, Rova3FileNamesAreRefusedBeforeAnythingIsSent) {
  read_system("CUNI", {"CU", "NI"});
  fresh();
  kzsaws("", rez(), rova3());
  EXPECT_EQ(code(), 1234);
  EXPECT_EQ(routine(), "KZSAWS");
  EXPECT_EQ(message(), "NO FILE NAME GIVEN");
  EXPECT_FALSE(written());
  reserr();
  // A name of blanks alone counts as empty and gets the same 1234.
  kzrews("  ", rez(), rova3());
  EXPECT_EQ(code(), 1234);
  EXPECT_EQ(routine(), "KZREWS");
  reserr();
  // The names with a path point into the fixture's folder, so that a file written by mistake would
  // turn up in the scan at the end.
  const std::string dir = folder_.string() + "/";
  for (const std::string& name : {dir + "a b", dir + "a,b", dir + "a;EXIT", dir + "a!",
                                  std::string("@ls"), std::string("?x"), dir + "a\tb"}) {
    SCOPED_TRACE(name);
    kzsaws(name, rez(), rova3());
    EXPECT_EQ(code(), 1235);
    EXPECT_EQ(routine(), "KZSAWS");
    EXPECT_EQ(message(), "ILLEGAL CHARACTER IN FILE NAME");
    reserr();
    kzrews(name, rez(), rova3());
    EXPECT_EQ(code(), 1235);
    EXPECT_EQ(routine(), "KZREWS");
    reserr();
  }
  EXPECT_EQ(fresh(), "");
  for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
    EXPECT_NE(entry.path().extension(), ".ROVA3") << entry.path();
  }
}

// Save, start ROVA-3 afresh, read: the conditions and the result are back.
// kzsaws clears an error that stands; kzrews keeps it and reads nothing.
// The file questions of SAVE and READ move into the file's folder, which
// the fixture removes: the test goes back to where it began.
TEST_F(InterfaceDatabases, Rova3FileSavedAndReadByName) {
  // The destructor goes back even when an ASSERT leaves the test early. The object must exist
  // before kzsaws runs, because home is taken when it is made.
  struct BackHome {
    std::filesystem::path home = std::filesystem::current_path();
    ~BackHome() { std::filesystem::current_path(home); }
  } back_home;
  read_system("CUNI", {"CU", "NI"});
  i64 ni = 0;
  kzgsci(ni, "NI", rez(), rova3());
  i64 slot = 0;
  kzsetc("T", -1, -1, 1000.0, slot, rez(), rova3());
  kzsetc("P", -1, -1, 101325.0, slot, rez(), rova3());
  kzsetc("N", -1, -1, 1.0, slot, rez(), rova3());
  kzsetc("X", -1, ni, 0.3, slot, rez(), rova3());
  kzce("", 0, 0, 0.0, rez(), rova3());
  ASSERT_EQ(code(), 0) << message();
  double gm = 0.0;
  kzgetv0("GM", -1, -1, gm, rez(), rova3());
  auto conditions = [&] {
    std::vector<std::string> texts;
    const i64 eq = rova3()[r3h::kCurrent];
    // The conditions form a linked list inside the workspace: the word at c holds the index of the
    // next one, and 0 ends it.
    for (i64 c = rova3()[eq + eqw::kConditions]; c > 0; c = rova3()[c]) {
      if (rova3()[c + cnw::kStatus] == 0) continue;
      std::string text(60, ' ');
      double value = 0.0;
      // qgcnd takes the running number of the condition, not its index. Entries with status 0 are
      // skipped above without adding a text, so size() + 1 stays in step.
      qgcnd(static_cast<i64>(texts.size()) + 1, text, value, rova3(), rez());
      // std::to_string keeps six decimals, so 0.3 becomes 0.300000 and the lists before and after
      // agree to that precision.
      texts.push_back(std::string(trim_blanks(text)) + "=" + std::to_string(value));
    }
    return texts;
  };
  const std::vector<std::string> before = conditions();
  ASSERT_EQ(before.size(), 4U);

  st2err(5, "KZTEST", "STANDING");
  const std::string name = (folder_ / "cuni").string();
  kzsaws(name, rez(), rova3());
  ASSERT_EQ(code(), 0) << message();
  ASSERT_TRUE(std::filesystem::exists(name + ".ROVA3"));

  kzpini(rez(), rova3());
  ASSERT_EQ(code(), 0) << message();
  // With no conditions left here, those found after the reading can only come from the file.
  EXPECT_TRUE(conditions().empty());

  st2err(5, "KZTEST", "STANDING");
  kzrews(name, rez(), rova3());
  EXPECT_EQ(code(), 5);
  EXPECT_EQ(routine(), "KZTEST");
  EXPECT_TRUE(conditions().empty());
  reserr();

  kzrews(name, rez(), rova3());
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(conditions(), before);
  double read_gm = 0.0;
  // No calculation runs after kzrews, so this GM is the saved result and not a new one.
  kzgetv0("GM", -1, -1, read_gm, rez(), rova3());
  EXPECT_NEAR(read_gm, gm, 1e-6);
}

TEST_F(InterfaceDatabases, DefaultStoreFileName) {
  kzsstfn("mystore  ");
  // The default name is a field of 256 characters padded with blanks, so blanks at the end of the
  // argument make no difference.
  EXPECT_EQ(sstfil.default_name, fixed_width("mystore", 256));
}

}  // namespace
}  // namespace vn::testing
