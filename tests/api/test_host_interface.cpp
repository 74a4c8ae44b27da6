// The host interface through its exported C functions, as a graphical host
// calls them: every argument by address, one hidden length per text, on
// the public TDB files and two small fixture databases.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <tuple>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "api/api.hpp"
#include "api/host_line_recorder.hpp"
#include "api/library_exports.hpp"
#include "api/vn_cf.h"
#include "common/test_helpers.hpp"
#include "common/unit_capture.hpp"
#include "database/database.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/post/post_processor_services.hpp"
#include "zuvo/stepmap/scheil_temperatures.hpp"
#include "plot/diffusion_store_file.hpp"
#include "plot/device_switch.hpp"
#include "post/diffusion_outside_services.hpp"
#include "post/post.hpp"
#include "post/post_records.hpp"
#include "rez/data/data.hpp"
#include "rez/console/console.hpp"
#include "support/outside_services.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/stepmap/stepmap.hpp"

namespace vn::testing {
namespace {

namespace fs = std::filesystem;

// A small database: an anion, two information texts, default-system
// directives, and two phases one of whose names begins the other's.
constexpr const char* kFixtureTdb =
    " ELEMENT /-   ELECTRON_GAS      0.0 0.0 0.0 !\n"
    " ELEMENT VA   VACUUM            0.0 0.0 0.0 !\n"
    " ELEMENT FE   BCC_A2            55.847 4489.0 27.28 !\n"
    " ELEMENT O    1/2_MOLE_O2(GAS)  15.999 4341.0 102.57 !\n"
    " SPECIES FE+2   FE1/+2 !\n"
    " SPECIES O-1    O1/-1 !\n"
    " DATABASE_INFORMATION First information text !\n"
    " DATABASE_INFORMATION Second information text !\n"
    " DEFAULT_COMMAND DEF_SYS_ELEMENT VA /- !\n"
    " DEFAULT_COMMAND REJECT_PHASES OXIDE_B !\n"
    " PHASE OXIDE % 2 1 1 !\n"
    " CONSTITUENT OXIDE :FE+2 : O-1,VA : !\n"
    " PHASE OXIDE_B % 1 1 !\n"
    " CONSTITUENT OXIDE_B :FE,O : !\n";

// A database without directives and without information texts.
constexpr const char* kPlainTdb =
    " ELEMENT VA   VACUUM  0.0 0.0 0.0 !\n"
    " ELEMENT FE   BCC_A2  55.847 4489.0 27.28 !\n"
    " PHASE BCC % 1 1 !\n"
    " CONSTITUENT BCC :FE : !\n";

// VN_SHARED_TDB_DIR is a macro that has to expand to a string literal or character pointer, and
// the slash is added here, so callers give a bare file name such as "pbsn.tdb".
std::string shared(const std::string& name) { return std::string(VN_SHARED_TDB_DIR) + "/" + name; }

// Texts the host hands in and gets back.
std::int64_t len(const std::string& s) { return static_cast<std::int64_t>(s.size()); }
// When the buffer holds no NUL, find gives npos and substr returns the whole buffer, padding
// included. A buffer prefilled with 'x' therefore shows at once that a call left out its
// terminator, where one filled with blanks can hide it.
std::string c_text(const std::string& buffer) { return buffer.substr(0, buffer.find('\0')); }

// The length goes by value after the ordinary arguments, as the interface expects for every text.
// The three one-text wrappers here return the function's own result, and the pending error in fel1
// and fel2 has to be looked at separately.
i64 opda(const std::string& s) { return ::cfopda(s.data(), len(s)); }
i64 p3c(const std::string& s) { return ::cfp3c(s.data(), len(s)); }
i64 sele(const std::string& s) { return ::cfsele(s.data(), len(s)); }
// The sublattice comes in by value so that tests can write a literal, and the address of this
// local copy goes to the interface. The two lengths follow in the order of their texts, phase
// first and constituent second.
i64 rjc(const std::string& phase, i64 sublattice, const std::string& constituent) {
  return ::cfrjc(phase.data(), &sublattice, constituent.data(), len(phase), len(constituent));
}

// Entries of a list of form (a) up to their NUL.
std::vector<std::string> entries(const std::string& list, i64 count, std::size_t width) {
  // Entry k starts at k * width, so with a width of 25 the third entry is read from position 50.
  // The buffer must reach that far, because substr throws when its start lies beyond the end. A
  // count of zero or less gives an empty list.
  std::vector<std::string> out;
  for (i64 k = 0; k < count; ++k) out.push_back(c_text(list.substr(static_cast<std::size_t>(k) * width, width)));
  return out;
}

// Gives each test a freshly started interface over a data folder of its own. The engine keeps its
// state in global blocks, so SetUp and TearDown both clear the databases, the pending error and
// the line recorder, and no test depends on the one before it.
class HostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The static counter goes on over all tests of the process, including those of derived
    // fixtures. Together with the process number it keeps the folders of test programs running
    // side by side apart.
    static int serial = 0;
    folder_ = fs::temp_directory_path() /
              ("vn_cf_data_" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
    fs::create_directories(folder_);
    // The directory file names two databases, and their order matters: PBSN comes first and is the
    // current one after start-up. Tests rely on this when they select elements without opening a
    // database, and when they expect a request for "pbsn" to send no line.
    write("vn_initd.tdb", "PBSN " + shared("pbsn.tdb") + " Pb-Sn !\nCUNI " +
                              shared("cuni_nims.tdb") + " Cu-Ni !\n");
    // The override object is held in a member, not in a local variable, so that it is still in
    // place while the test body runs. TearDown drops it with reset.
    log_folder_ = std::make_unique<EnvOverride>("VNTESTPATH", folder_.string());
    // Databases, pending error and recorder are emptied before the start, so that a failure
    // reported by the assertion below belongs to this start and not to an earlier test.
    forget_databases();
    reserr();
    host_lines().clear();
    // A fatal failure in SetUp makes the framework skip the test body, so no test runs on an
    // interface that did not start. The recorder is cleared once more afterwards because start-up
    // itself sends lines, and many tests count lines from zero or look at the first one.
    ASSERT_EQ(start(folder_.string()), 0) << trim_blanks(fel2.message);
    host_lines().clear();
  }

  // Undoes what a test may have left in the process: the graphical flag, the throw flag, open
  // units, databases, the pending error and recorder settings such as fail_on. New global state
  // that a test changes has to be put back here or in the test itself.
  void TearDown() override {
    runacon.graphical = kFalse;
    unset_throw_exception_on_error();
    // Units 50 to 60 and the log unit are closed before the folder is deleted further down, since
    // files opened on them may lie inside it.
    for (i64 unit = 50; unit <= 60; ++unit) unit_close(unit);
    unit_close(kLogUnit);
    sioini();
    forget_databases();
    reserr();
    host_lines().clear();
    log_folder_.reset();
    std::error_code ec;
    // The overload with an error code reports a failed removal through ec, which is ignored, where
    // the other overload would throw out of TearDown.
    fs::remove_all(folder_, ec);
  }

  // Two of the blocks are replaced by value-initialised ones, while in tdbbo1 only the count and
  // the default index are set to zero and its other contents stay. It is static because it touches
  // global blocks only.
  static void forget_databases() {
    tdb002 = Tdb002Block{};
    tdb001 = Tdb001Block{};
    tdbbo1.count = 0;
    tdbbo1.default_index = 0;
  }

  // The same folder is handed in for both texts, and its length therefore appears twice. Logging
  // is on, which the log file test below depends on.
  i64 start(const std::string& folder) {
    i64 logging = kTrue;
    return ::cfvni3(folder.data(), folder.data(), &logging, len(folder), len(folder));
  }

  // The name may contain a folder, as in "a folder/pbsn copy.tdb", and the missing parents are
  // made first. The stream is a temporary that is destroyed at the end of its statement, so the
  // text is flushed and the file closed before the path is returned to a caller that opens it.
  std::string write(const std::string& name, const std::string& text) {
    const fs::path p = folder_ / name;
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
    return p.string();
  }

  // Opens a user database file, selects the elements and reads the system.
  void read_system(const std::string& file, const std::string& elements) {
    // The three calls build on each other: elements can be selected only in an open database, and
    // data are fetched only for a selected system. The last check also catches an error left
    // pending although each call returned 0. A failing ASSERT ends this helper alone, so the
    // calling test goes on after it.
    ASSERT_EQ(opda("USER " + file), 0) << trim_blanks(fel2.message);
    ASSERT_EQ(sele(elements), 0) << trim_blanks(fel2.message);
    ASSERT_EQ(::cfgdat(), 0) << trim_blanks(fel2.message);
    ASSERT_EQ(fel1.code, 0) << trim_blanks(fel2.name) << ": " << trim_blanks(fel2.message);
  }

  // Name and message are blank-padded fields, so both accessors trim them before the tests
  // compare. They show the latest pending error and are of use only until reserr or cfrese clears
  // it.
  static std::string routine() { return std::string(trim_blanks(fel2.name)); }
  static std::string message() { return std::string(trim_blanks(fel2.message)); }

  fs::path folder_;
  std::unique_ptr<EnvOverride> log_folder_;
};

// --- Start-up ----------------------------------------------------------

TEST_F(HostTest, StartUpLogsUnderTheHostsFolderAndAgainDiscardsTheSystem) {
  // The log folder given: "VN-API_" and the process number.
  const std::string log = "VN-API_" + std::to_string(::getpid());
  // A file counts as the log when its name is exactly the prefix with the process number, or that
  // followed by a dot. Requiring the dot keeps process 12 from accepting a file of process 123.
  bool logged = false;
  for (const auto& e : fs::directory_iterator(folder_)) {
    const std::string name = e.path().filename().string();
    logged = logged || name == log || name.starts_with(log + ".");
  }
  EXPECT_TRUE(logged);
  // Both buffers start full of 'x', so c_text can return a short text only if the call wrote a
  // NUL.
  std::string version(80, 'x'), build(80, 'x');
  ::cfver(version.data(), len(version));
  ::cfbld(build.data(), len(build));
  EXPECT_TRUE(c_text(version).starts_with("S ")) << version;

  // A system is read first so that the phase count is above zero. Without that, the count of zero
  // after the second start would prove nothing.
  read_system(shared("pbsn.tdb"), "PB SN");
  std::string names(25 * 10, ' ');
  i64 count = 0;
  ASSERT_EQ(::cflssp(names.data(), &count, 25), 0);
  ASSERT_GT(count, 0);

  EXPECT_EQ(::cfvni0(), 0) << message();
  ASSERT_EQ(::cflssp(names.data(), &count, 25), 0);
  EXPECT_EQ(count, 0);
  std::string again(80, ' '), build_again(80, ' ');
  ::cfver(again.data(), len(again));
  ::cfbld(build_again.data(), len(build_again));
  // The whole 80 characters are compared, not just the text before the NUL. The first buffers
  // began with 'x' and these with blanks, so they agree only if the calls also fill the rest of
  // the field.
  EXPECT_EQ(again, version);
  EXPECT_EQ(build_again, build);
}

TEST_F(HostTest, StartUpWithoutADirectoryFileReturnsTheDatabaseModulesCode) {
  const fs::path empty = folder_ / "other_data";
  fs::create_directories(empty);
  // SetUp has already loaded a directory into the database blocks, so they are emptied before the
  // start from a folder without one.
  forget_databases();
  // The result is the code of the database module, and the routine name left with the error shows
  // that it came from there and not from the interface function.
  EXPECT_EQ(start(empty.string()), 1001);
  EXPECT_EQ(routine(), "TDBSET");
}

TEST_F(HostTest, StartUpClearsFailuresOfItsTwoCleanUpLines) {
  // The recorder makes the line that matches fail_on fail. One start is run for each of the two
  // clean-up lines, and both must still return 0 with no error pending.
  for (const char* failing : {"REJECT_SYSTEM", "REINITIATE_MODULE"}) {
    host_lines().fail_on = failing;
    EXPECT_EQ(start(folder_.string()), 0) << failing;
    EXPECT_EQ(fel1.code, 0) << failing;
  }
  ASSERT_FALSE(host_lines().database.empty());
  // These are the lines of the second round. TearDown empties the recorder, and with it the
  // fail_on that the loop leaves set.
  EXPECT_EQ(host_lines().database.back(), "REJECT_SYSTEM,,,,,,,, !;");
  EXPECT_EQ(host_lines().rova3.back(), "REINITIATE_MODULE,,,,,,!;");
}

TEST_F(HostTest, BuildDateTextIsCutAndGetsItsNulOnlyWhenThereIsRoom) {
  // The three buffer sizes surround the length of the text. It fills 21 characters exactly and
  // leaves no room for a NUL. With 30 characters the NUL stands at index 21, and with 5 only the
  // first five characters arrive.
  std::string exact(21, 'x');
  EXPECT_EQ(::cfdata(exact.data(), len(exact)), 0);
  EXPECT_EQ(exact.find('\0'), std::string::npos);
  EXPECT_TRUE(exact.starts_with("S "));
  std::string wide(30, 'x');
  ::cfdata(wide.data(), len(wide));
  EXPECT_EQ(wide.substr(0, 21), exact);
  EXPECT_EQ(wide[21], '\0');
  std::string narrow(5, 'x');
  ::cfdata(narrow.data(), len(narrow));
  EXPECT_EQ(narrow, exact.substr(0, 5));
}

// --- Command lines -----------------------------------------------------

TEST_F(HostTest, CommandLineReturnsTheCodeOfItsFailingCommand) {
  read_system(shared("pbsn.tdb"), "PB SN");
  // The code of the failing command on its own serves as the reference for the chained line below,
  // so the test does not depend on its number.
  const i64 alone = p3c("SET_CONDITION NOSUCH(X)=1");
  ASSERT_NE(alone, 0);
  reserr();
  EXPECT_EQ(p3c("SET_CONDITION T=1000"), 0);
  // The first command of the line succeeds, and the result must still be the code of the second.
  // The recorder also shows that the two commands went out as one line with " ;!" added at its
  // end.
  EXPECT_EQ(p3c("SET_CONDITION T=900; SET_CONDITION NOSUCH(X)=1"), alone);
  EXPECT_EQ(host_lines().rova3.back(), "SET_CONDITION T=900; SET_CONDITION NOSUCH(X)=1 ;!");
  reserr();
  // A blank command: the line " ;!" alone.
  EXPECT_EQ(p3c("   "), 0);
  EXPECT_EQ(host_lines().rova3.back(), ";!");
}

// A command that ROVA-3 does not know did nothing: not a success. The line
// goes on after it, as ROVA-3's own command lines do.
TEST_F(HostTest, AnUnknownCommandIsAnError) {
  read_system(shared("pbsn.tdb"), "PB SN");
  const i64 code = p3c("FOO");
  EXPECT_NE(code, 0);
  EXPECT_EQ(fel1.code, code);
  EXPECT_EQ(routine(), "CFP3C");
  EXPECT_TRUE(message().starts_with("No such command: FOO")) << message();
  reserr();
  // The result is the code of the unknown first command although the second one was carried out.
  // The condition list below proves the latter by containing T=800.
  EXPECT_EQ(p3c("FOO; SET_CONDITION T=800"), code);
  reserr();
  i64 count = 0;
  std::string texts(40 * 4, ' ');
  EXPECT_EQ(::cflcnd(texts.data(), &count, 40), 0);
  EXPECT_EQ(entries(texts, count, 40), std::vector<std::string>{"T=800"});
  // cfp3ct sends the line without adding an ending, so this text brings its own.
  const std::string as_given = "FOO !;";
  EXPECT_EQ(::cfp3ct(as_given.data(), len(as_given)), code);
  reserr();
  EXPECT_EQ(p3c("SET_CONDITION T=900"), 0);
}

TEST_F(HostTest, LineAsGivenIsCutAt512Characters) {
  // "LIST_STATUS ,,, !;" has 18 characters, and 582 letters bring the line to 600. Of these 512
  // may arrive, that is the command and the first 494 letters. The command ends itself before the
  // filler, so the cut does not change what is run.
  const std::string command = "LIST_STATUS ,,, !;" + std::string(600 - 18, 'A');
  ::cfp3ct(command.data(), len(command));
  EXPECT_EQ(host_lines().rova3_size, 512u);
  EXPECT_EQ(host_lines().rova3_length, 512);
  EXPECT_EQ(host_lines().rova3.back(), command.substr(0, 512));
}

TEST_F(HostTest, NoErrorThrowingKeepsExceptionEventsAwayAndTheFlagSet) {
  // An error the host left pending is reported when ROVA-3 takes the line:
  // with the throw flag set, as an exception event.
  read_system(shared("pbsn.tdb"), "PB SN");
  // With this flag set an error becomes an exception event, which the recorder collects. TearDown
  // clears the flag, so it does not reach the next test.
  set_throw_exception_on_error();
  const std::string line = "SET_CONDITION T=1000";
  st2err(4711, "HOST", "LEFT PENDING");
  ::cfp3c_no_error_throwing(line.data(), len(line));
  EXPECT_TRUE(host_lines().exceptions.empty());
  EXPECT_TRUE(is_throw_exception_on_error());
  // The error is left pending a second time so that the ordinary call starts from the same state
  // as the one before. The only difference is then the function called, and only this one produces
  // an event.
  st2err(4711, "HOST", "LEFT PENDING");
  p3c(line);
  EXPECT_EQ(host_lines().exceptions, std::vector<std::int64_t>{1002});
}

// --- Databases ---------------------------------------------------------

TEST_F(HostTest, DirectoryListsItsDatabasesWithoutTheUserEntry) {
  std::string names(9 * 4, ' ');
  i64 count = 0;
  ASSERT_EQ(::cflida(names.data(), &count, 9), 0);
  // cflida reports three entries here, while cflidi below counts two for the same directory. The
  // comparison therefore takes only the first two entries of this list.
  EXPECT_EQ(count, 3);
  EXPECT_EQ(entries(names, 2, 9), (std::vector<std::string>{"PBSN", "CUNI"}));

  // The names with their double backslashes, "PBSN\\CUNI\\" as the host sees them, take 12
  // characters. With the 11 that must remain free this gives 23, the smallest size that is
  // accepted. The other two buffers are roomy so that only the first one decides.
  std::string first(23, ' '), second(200, ' '), third(700, ' ');
  ASSERT_EQ(::cflidi(first.data(), second.data(), third.data(), &count, len(first), len(second),
                     len(third)),
            0);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(c_text(first), "PBSN\\\\CUNI\\\\");
  EXPECT_EQ(c_text(second), "Pb-Sn\\\\Cu-Ni\\\\");
  EXPECT_EQ(c_text(third), shared("pbsn.tdb") + "\\\\" + shared("cuni_nims.tdb") + "\\\\");

  // One character less: no 11 characters to spare after the last name.
  std::string short_first(22, ' ');
  EXPECT_EQ(::cflidi(short_first.data(), second.data(), third.data(), &count, len(short_first),
                     len(second), len(third)),
            1234);
  EXPECT_EQ(fel1.code, 1234);
  EXPECT_EQ(routine(), "CFLIDI");
  EXPECT_EQ(message(), "STRING 1 TOO SHORT");
  // A refusal sets the count back to 0 and leaves no NUL in the buffer, so a host that ignored the
  // result would still find no entries.
  EXPECT_EQ(count, 0);
  EXPECT_EQ(short_first.find('\0'), std::string::npos);
}

TEST_F(HostTest, UserDatabaseFileIsOpenedAsGiven) {
  const std::string with_blank = write("a folder/pbsn copy.tdb", "");
  // The empty file written above serves to create the folder with a blank in its name. The copy
  // then has to overwrite it, which copy_file refuses without this option.
  fs::copy_file(shared("pbsn.tdb"), with_blank, fs::copy_options::overwrite_existing);
  ASSERT_EQ(opda("user " + with_blank), 0) << message();
  ASSERT_EQ(host_lines().database.size(), 1u);
  // The keyword was given in small letters and arrives in capitals. The path is put in quotation
  // marks because of its blank and keeps its case, which matters on file systems that tell the two
  // apart.
  EXPECT_EQ(host_lines().database[0], "SWITCH USER \"" + with_blank + "\" !;");
  EXPECT_TRUE(host_lines().kept_case[0]);
  std::string names(3 * 8, ' ');
  i64 count = 0;
  ::cflise(names.data(), &count, 3);
  EXPECT_EQ(entries(names, count, 3), (std::vector<std::string>{"/-", "VA", "PB", "SN"}));

  // A name without "/" is taken in the working folder.
  const fs::path before = fs::current_path();
  // The working folder belongs to the whole process. The result and the folder's name are
  // therefore collected first and the old folder is restored before the first assertion, since a
  // failing ASSERT would otherwise leave the test in the wrong place.
  fs::current_path(VN_SHARED_TDB_DIR);
  host_lines().clear();
  const i64 code = opda("USER cuni_nims.tdb");
  const std::string cwd = fs::current_path().string();
  fs::current_path(before);
  EXPECT_EQ(code, 0) << message();
  ASSERT_EQ(host_lines().database.size(), 1u);
  // A path without a blank goes out without quotation marks, completed by the working folder.
  EXPECT_EQ(host_lines().database[0], "SWITCH USER " + cwd + "/cuni_nims.tdb !;");
}

TEST_F(HostTest, CurrentDatabaseIsNotOpenedAgain) {
  // PBSN is current after start-up, and the small letters do not matter for the comparison. The
  // result is success with no line sent.
  EXPECT_EQ(opda("pbsn"), 0);
  EXPECT_TRUE(host_lines().database.empty());
  EXPECT_EQ(opda("CUNI"), 0);
  ASSERT_EQ(host_lines().database.size(), 1u);
  EXPECT_EQ(host_lines().database[0], "SWITCH CUNI !;");
  // Appending is different from opening: the name is sent as the host wrote it, in small letters,
  // with the recorder told to keep the case.
  const std::string appended = "pbsn";
  EXPECT_EQ(::cfapda(appended.data(), len(appended)), 0) << message();
  ASSERT_EQ(host_lines().database.size(), 2u);
  EXPECT_EQ(host_lines().database[1], "APPEND pbsn !;");
  EXPECT_TRUE(host_lines().kept_case[1]);
}

TEST_F(HostTest, RequestsThatAreNotOneItemSendNothing) {
  // Each request holds a character that would end, split or redirect the command line, such as a
  // semicolon, an exclamation mark, a comma, a blank or a leading "@". The check applies to
  // database names and to user files alike, and it must refuse before anything is sent.
  for (const std::string request :
       {"PBSN;REINITIATE_MODULE", "PBSN!", "PB,SN", "PB SN", "@ls", "USER /tmp/a;b.tdb",
        "USER /tmp/a\"b.tdb", "user /tmp/x.tdb!"}) {
    reserr();
    EXPECT_EQ(opda(request), 1235) << request;
    EXPECT_EQ(fel1.code, 1235) << request;
  }
  const std::string open = "PBSN;REINITIATE_MODULE";
  EXPECT_EQ(::cfapda(open.data(), len(open)), 1235);
  EXPECT_TRUE(host_lines().database.empty());
  EXPECT_TRUE(host_lines().rova3.empty());
  reserr();
  // An overlong request has a result of its own, 3717, which differs from the 31337 left pending.
  // A host that reads only one of the two sees a different number.
  EXPECT_EQ(opda(std::string(300, 'P')), 3717);
  EXPECT_EQ(fel1.code, 31337);
  EXPECT_EQ(message(), "INTERNAL STRING TO SHORT");
}

TEST_F(HostTest, InformationAndDefaultSystemOfTheDatabase) {
  // Without directives the phase text stays as it was; without
  // information records the message is all there is.
  ASSERT_EQ(opda("USER " + write("plain.tdb", kPlainTdb)), 0) << message();
  std::string text(100, 'x');
  // The result tells whether the database has default-system directives: 0 here, and 1 for the
  // fixture database below. On 0 the buffer is left alone, which the 'x' characters make visible.
  EXPECT_EQ(::cfgdsph(text.data(), len(text)), 0);
  EXPECT_EQ(text, std::string(100, 'x'));
  EXPECT_EQ(::cfdinflen(), 63);
  ::cfdinf(text.data(), len(text));
  EXPECT_EQ(c_text(text).size(), 63u);

  // This file carries both kinds of record. cfdinflen answers with the length of the first
  // information text, 24 characters with a blank on either side, while the text read next is that
  // of the second record.
  ASSERT_EQ(opda("USER " + write("host.tdb", kFixtureTdb)), 0) << message();
  // The records as the reader keeps them: a blank on either side.
  EXPECT_EQ(::cfdinflen(), static_cast<i64>(std::string(" First information text ").size()));
  ::cfdinf(text.data(), len(text));
  EXPECT_EQ(c_text(text), " Second information text");
  EXPECT_EQ(::cfgdel(text.data(), len(text)), 1);
  // The elements come back in the order "/-", "VA", not in the order of the directive, and each is
  // followed by a blank.
  EXPECT_EQ(c_text(text), "/- VA ");
  EXPECT_EQ(::cfgdssp(text.data(), len(text)), 1);
  // The result is 1 although the list is empty: directives exist, but none of them names a
  // species.
  EXPECT_EQ(c_text(text), "");
  EXPECT_EQ(::cfgdsph(text.data(), len(text)), 1);
  // REJECT_PHASES takes OXIDE_B out, so OXIDE is the one phase left of the two.
  EXPECT_EQ(c_text(text), "OXIDE ");
  // Names that do not fit with their blank and the NUL are left out.
  std::string narrow(6, 'x');
  ::cfgdel(narrow.data(), len(narrow));
  // "/- " takes three of the six characters. "VA " would need three more and the NUL a seventh, so
  // the name is dropped as a whole. The expected text is built with an explicit length because a
  // NUL stands inside it.
  EXPECT_EQ(narrow, std::string("/- \0  ", 6));
}

// --- System selection ----------------------------------------------------

TEST_F(HostTest, ConstituentRejectionFindsThePhaseByItsWholeNameOrItsOnlyBeginning) {
  ASSERT_EQ(opda("USER " + shared("crtiv_ghosh.tdb")), 0) << message();
  ASSERT_EQ(sele("CR TI V"), 0);
  // The recorder is cleared after the selection so that the check below for an empty list covers
  // the refused rejections only.
  host_lines().clear();
  // Several phases of this database begin with LAVES, so the abbreviation is refused with a code
  // of its own. An unknown phase and an unknown constituent share 1243 and differ only in their
  // message.
  EXPECT_EQ(rjc("LAVES", 1, "CR"), 1244);
  EXPECT_EQ(routine(), "CFRJC");
  EXPECT_EQ(message(), "PHASE NAME NOT UNIQUE");
  reserr();
  EXPECT_EQ(rjc(" ", 1, "CR"), 1243);
  EXPECT_EQ(message(), "NO SUCH PHASE");
  reserr();
  EXPECT_EQ(rjc("LIQUID", 1, ""), 1243);
  EXPECT_EQ(message(), "NO SUCH CONSTITUENT");
  reserr();
  EXPECT_EQ(rjc("SIGMA", 1, "CR"), 1243);
  reserr();
  EXPECT_TRUE(host_lines().database.empty());

  // Sublattice 2 is handed in for LIQUID, yet the line sent carries no number. For LAVES_C15 below
  // the number does appear in front of the constituent.
  EXPECT_EQ(rjc("LIQUID", 2, "V"), 0) << message();
  EXPECT_EQ(host_lines().database.back(), "REJECT_CONSTITUENT LIQUID V,,,,,, !;");
  EXPECT_EQ(rjc("LAVES_C15", 2, "V"), 0) << message();
  EXPECT_EQ(host_lines().database.back(), "REJECT_CONSTITUENT LAVES_C15 2 V,,,,,, !;");
  const std::string phase = "LAVES_C15";
  i64 sublattice = 2;
  EXPECT_EQ(::cfrsc(phase.data(), &sublattice, "V", len(phase), 1), 0) << message();
  EXPECT_EQ(host_lines().database.back(), "RESTORE_CONSTITUENT LAVES_C15 2 V,,,,,, !;");
  // A name pasted into the line must be one item.
  host_lines().clear();
  // These are checked with 1235 before any look-up of the name, so the code differs from the 1243
  // of an unknown phase.
  EXPECT_EQ(rjc("LIQUID;REINITIATE_MODULE", 1, "V"), 1235);
  EXPECT_EQ(rjc("LIQUID", 1, "V!"), 1235);
  EXPECT_TRUE(host_lines().database.empty());
}

TEST_F(HostTest, WholeNameThatBeginsAnotherIsTaken) {
  ASSERT_EQ(opda("USER " + write("host.tdb", kFixtureTdb)), 0) << message();
  // The test is about the choice of the phase, so only the recorded line is looked at. OXIDE is a
  // whole name and also the beginning of OXIDE_B, and the whole name has to win where LAVES alone
  // was ambiguous.
  host_lines().swallow_database = true;
  EXPECT_EQ(rjc("OXIDE", 2, "VA"), 0) << message();
  EXPECT_EQ(host_lines().database.back(), "REJECT_CONSTITUENT OXIDE 2 VA,,,,,, !;");
}

TEST_F(HostTest, MarkingAndRetrieval) {
  ASSERT_EQ(opda("USER " + shared("crtiv_ghosh.tdb")), 0) << message();
  // The three answers of cfiels are -1 for an element the database has but that is not selected, 0
  // for a selected one, and 1 for a name it does not know.
  EXPECT_EQ(::cfiels("CR", 2), -1);
  EXPECT_EQ(sele("CR TI V"), 0);
  EXPECT_EQ(::cfiels("CR", 2), 0);
  EXPECT_EQ(::cfiels("ZZ", 2), 1);
  // The list is cut at 79 characters: the name after them is not read.
  const std::string names = std::string(77, ' ') + "V TI";
  EXPECT_EQ(::cfreje(names.data(), len(names)), 0) << message();
  EXPECT_EQ(::cfiels("V", 1), -1);
  EXPECT_EQ(::cfiels("TI", 2), 0);
  host_lines().clear();
  EXPECT_EQ(::cfgdat(), 0) << message();
  ASSERT_FALSE(host_lines().database.empty());
  EXPECT_EQ(host_lines().database.back(), "GET_DATA,,,,,,,, !;");
  // Fetching data first clears the ROVA-3 module with this line, so results of an earlier system
  // cannot stay beside the new one.
  EXPECT_EQ(host_lines().rova3.front(), "REINITIATE_MODULE ;!");
  EXPECT_EQ(::cfrjsy(), 0);
  EXPECT_EQ(host_lines().database.back(), "REJECT_SYSTEM,,,,,,, !;");
}

// --- Listings ------------------------------------------------------------

TEST_F(HostTest, PossiblePhasesAndTheirConstituents) {
  // No database is opened here because PBSN is the current one after SetUp.
  ASSERT_EQ(sele("PB SN"), 0);
  i64 found = -1;
  // cfips accepts an abbreviation and cfipi wants the whole name, so "FCC" is found by the first
  // only. Both return 0 either way, and the answer is in the argument.
  EXPECT_EQ(::cfips("FCC", &found, 3), 0);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(::cfipi("FCC", &found, 3), 0);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(::cfipi("FCC_A1", &found, 6), 0);
  EXPECT_EQ(found, 1);

  i64 length = -1;
  ASSERT_EQ(::cflapl("FCC_A1", &length, 6), 0);
  EXPECT_EQ(length, 9);  // "PB;SN;VA;"
  // The buffer is made exactly as long as cflapl reported, with no place for a NUL. This is the
  // order a host has to keep: ask for the length, make the room, then fetch the text.
  std::string text(static_cast<std::size_t>(length), 'x');
  i64 sublattices = 0;
  i64 counts[4] = {};
  i64 flags[8] = {};
  double ratios[4] = {};
  ASSERT_EQ(::cflaph2("FCC_A1", &sublattices, counts, text.data(), flags, ratios, 6, length), 0);
  EXPECT_EQ(text, "PB;SN;VA;");
  EXPECT_EQ(sublattices, 2);
  EXPECT_EQ(counts[0], 2);
  EXPECT_EQ(counts[1], 1);
  EXPECT_DOUBLE_EQ(ratios[0], 1.0);
  EXPECT_DOUBLE_EQ(ratios[1], 1.0);
  EXPECT_EQ(flags[2], 1);

  std::string constituents(25 * 8, ' ');
  ASSERT_EQ(::cflphc("BCT", &sublattices, counts, constituents.data(), ratios, 3, 25), 0);
  EXPECT_EQ(sublattices, 2);
  // The site ratios of BCT_A5 are 1 and 3, which shows that the values of the second sublattice
  // are not copies of the first.
  EXPECT_DOUBLE_EQ(ratios[1], 3.0);
  // The constituents of all sublattices stand one after another in a single list. The counts, here
  // 2 and 1, tell where the second sublattice begins, and their sum gives the number of entries.
  EXPECT_EQ(entries(constituents, counts[0] + counts[1], 25),
            (std::vector<std::string>{"PB", "SN", "VA"}));

  // The same through an abbreviation, with the selected or possible
  // species of each sublattice; an unknown phase is error 1000.
  counts[0] = counts[1] = -1;
  constituents.assign(25 * 8, ' ');
  ASSERT_EQ(::cflapc("FCC", &sublattices, counts, constituents.data(), ratios, 3, 25), 0);
  EXPECT_EQ(sublattices, 2);
  EXPECT_EQ(counts[0], 2);
  EXPECT_EQ(counts[1], 1);
  EXPECT_EQ(entries(constituents, 3, 25), (std::vector<std::string>{"PB", "SN", "VA"}));
  EXPECT_EQ(::cflapc("ZZ", &sublattices, counts, constituents.data(), ratios, 2, 25), 1000);
  EXPECT_EQ(routine(), "TDBMPE");
  EXPECT_EQ(message(), "NO SUCH PHASE");
  reserr();

  std::string names(25 * 8, ' ');
  i64 count = 0;
  ASSERT_EQ(::cflisp(names.data(), &count, 25), 0);
  // The liquid is listed with its type suffix, "LIQUID:L", so an entry of this list is not always
  // the plain phase name.
  EXPECT_EQ(entries(names, count, 25), (std::vector<std::string>{"LIQUID:L", "FCC_A1", "BCT_A5"}));

  // Sublattices and site ratios by the whole name only, as the file
  // states them ("PHASE BCT_A5 % 2 1 3"); a rejected phase is still listed
  // among all phases.
  ASSERT_EQ(::cfrejp("BCT_A5", 6), 0) << message();
  // The value -7 cannot be a real answer. cflns returns 0 for a name it does not find and leaves
  // both arguments untouched, so such a marker is the only sign of a miss.
  double sites[2] = {-7.0, -7.0};
  sublattices = -7;
  EXPECT_EQ(::cflns("BCT", &sublattices, sites, 3), 0);
  EXPECT_EQ(sublattices, -7);
  EXPECT_EQ(sites[0], -7.0);
  EXPECT_EQ(::cflns("BCT_A5", &sublattices, sites, 6), 0);
  EXPECT_EQ(sublattices, 2);
  EXPECT_EQ(sites[0], 1.0);
  EXPECT_EQ(sites[1], 3.0);
  ASSERT_EQ(::cfliap(names.data(), &count, 25), 0);
  EXPECT_EQ(entries(names, count, 25), (std::vector<std::string>{"LIQUID:L", "FCC_A1", "BCT_A5"}));
  // Only the unflagged phases count for the beginning of a name.
  EXPECT_EQ(::cfips("BCT", &found, 3), 0);
  EXPECT_EQ(found, 0);
}

TEST_F(HostTest, AmbiguousPhaseAbbreviationLeavesNoSublattices) {
  ASSERT_EQ(opda("USER " + shared("crtiv_ghosh.tdb")), 0) << message();
  ASSERT_EQ(sele("CR TI V"), 0);
  i64 sublattices = 0;
  i64 counts[4] = {};
  double ratios[4] = {};
  std::string constituents(25 * 8, ' ');
  // The same unclear name that cfrjc refuses with 1244 gives 2201 here, together with a sublattice
  // count of -1, which a host can test without reading the error.
  EXPECT_EQ(::cflphc("LAVES", &sublattices, counts, constituents.data(), ratios, 5, 25), 2201);
  EXPECT_EQ(sublattices, -1);
  EXPECT_EQ(message(), "Phase not existing or abbreviation not unique: LAVES");
}

TEST_F(HostTest, SystemPhasesListEverySet) {
  read_system(shared("crtiv_ghosh.tdb"), "CR TI V");
  i64 phase = 0;
  gspha("BCC_A2", phase, p3pwrk().at(kRezFirstWord));
  // A second composition set is made directly in the REZ workspace, without running a calculation.
  // The set number is a variable because newcs takes it as an argument it may change.
  i64 set = 2;
  newcs(phase, set, p3pwrk().at(kRezFirstWord));
  ASSERT_EQ(fel1.code, 0) << message();
  std::string names(25 * 12, ' ');
  i64 count = 0;
  ASSERT_EQ(::cflssp(names.data(), &count, 25), 0);
  const std::vector<std::string> listed = entries(names, count, 25);
  // The first set is listed under the bare phase name and the second with "#2". Counting exactly
  // one of each also rules out that a set is listed twice.
  EXPECT_EQ(std::count(listed.begin(), listed.end(), "BCC_A2"), 1);
  EXPECT_EQ(std::count(listed.begin(), listed.end(), "BCC_A2#2"), 1);
  std::string name(10, ' ');
  EXPECT_EQ(::cfidph(&phase, name.data(), len(name)), 0);
  EXPECT_EQ(c_text(name), "BCC_A2");
}

// --- Statuses, components and conditions ------------------------------

TEST_F(HostTest, PhaseStatusesByNameAndCompositionSet) {
  read_system(shared("pbsn.tdb"), "PB SN");
  const Ws rez = p3pwrk().at(kRezFirstWord);
  i64 phase = 0;
  gspha("FCC_A1", phase, rez);
  // The second set is made by hand in the REZ workspace, and qnewpb is then called with the ROVA-3
  // workspace as well, before the host functions address the set as FCC_A1#2.
  i64 set = 2;
  newcs(phase, set, rez);
  qnewpb(iqpreq(p3pwrk()), p3pwrk(), rez);
  ASSERT_EQ(fel1.code, 0) << message();

  // Returns code and text as a pair so that one comparison covers both. It makes a new blank
  // buffer for each call, so a status cannot be left over from the call before.
  auto status_of = [](const std::string& name) {
    std::string status(12, ' ');
    const i64 code = ::cfgpst(name.data(), status.data(), len(name), len(status));
    return std::make_pair(code, c_text(status));
  };
  const std::string second = "FCC_A1#2";
  const std::string fix = "FIX";
  double amount = 0.5;
  host_lines().clear();
  ASSERT_EQ(::cfspst(second.data(), fix.data(), &amount, len(second), len(fix)), 0) << message();
  // The amount 0.5 is written without its leading zero. The check afterwards that FCC_A1 is still
  // ENTERED shows that "#2" limits the change to the second set.
  EXPECT_EQ(host_lines().rova3.back(), "CHANGE_STATUS PHASE FCC_A1#2=FIX .5 ;!");
  EXPECT_EQ(status_of("FCC_A1#2"), std::make_pair(i64{0}, std::string("FIXED")));
  EXPECT_EQ(status_of("FCC_A1"), std::make_pair(i64{0}, std::string("ENTERED")));
  // No third set: 1234 and no error.
  EXPECT_EQ(status_of("FCC_A1#3").first, 1234);
  EXPECT_EQ(fel1.code, 0);
  // A "#" alone stays part of the name, which the phase look-up refuses.
  EXPECT_EQ(status_of("FCC_A1#").first, 1115);
  EXPECT_EQ(routine(), "DGSPHA");
  EXPECT_EQ(message(), "NO PHASE NAMED FCC_A1#");
  reserr();

  const std::string liquid = "LIQUID";
  const std::string ent = "ent";
  amount = 1.5;
  ::cfspst(liquid.data(), ent.data(), &amount, len(liquid), len(ent));
  // The status word is put in capitals and the amount is added. For SUS below the amount is left
  // out of the line, although the host hands in 1.5 there too.
  EXPECT_EQ(host_lines().rova3.back(), "CHANGE_STATUS PHASE LIQUID=ENT 1.5 ;!");
  const std::string sus = "SUS";
  ::cfspst(liquid.data(), sus.data(), &amount, len(liquid), len(sus));
  EXPECT_EQ(host_lines().rova3.back(), "CHANGE_STATUS PHASE LIQUID=SUS ;!");
  EXPECT_EQ(status_of("LIQUID").second, "SUSPENDED");
  // Status words and names pasted into the line are one item each.
  const std::string chained = "SUS;REINITIATE_MODULE";
  // The number of lines is kept and compared after the call, because the recorder already holds
  // the lines sent above.
  const std::size_t lines = host_lines().rova3.size();
  EXPECT_EQ(::cfspst(liquid.data(), chained.data(), &amount, len(liquid), len(chained)), 1235);
  EXPECT_EQ(host_lines().rova3.size(), lines);
}

TEST_F(HostTest, ComponentsDefinedFirstWhenThereIsNoEquilibrium) {
  read_system(shared("cuni_nims.tdb"), "CU NI");
  // A zero in this word stands for no current equilibrium. The listing then has to define the
  // default components itself, and the first recorded line shows that it did.
  p3pwrk()[r3h::kCurrent] = 0;  // no current equilibrium
  std::string names(25 * 4, ' ');
  i64 count = 0;
  host_lines().clear();
  ASSERT_EQ(::cflisc(names.data(), &count, 25), 0) << message();
  ASSERT_FALSE(host_lines().rova3.empty());
  EXPECT_EQ(host_lines().rova3.front(), "def-comp,,,,,,,,,,,,,, ;!");
  const std::vector<std::string> listed = entries(names, count, 25);
  EXPECT_NE(std::find(listed.begin(), listed.end(), "CU"), listed.end());
  EXPECT_NE(std::find(listed.begin(), listed.end(), "NI"), listed.end());
  i64 components = 0;
  EXPECT_EQ(::cfncomps(&components), 0);
  // The number must be the one from the listing, where the components had just been defined, so
  // both calls look at the same equilibrium.
  EXPECT_EQ(components, count);

  std::string text(8, 'x');
  EXPECT_EQ(::cfgcmp(text.data(), len(text)), 0);
  // "CU NI" has five characters, then come the NUL and blanks up to the eight of the buffer. The
  // explicit length keeps the part after the NUL in the comparison.
  EXPECT_EQ(text, std::string("CU NI\0  ", 8));

  std::string status(12, ' ');
  EXPECT_EQ(::cfgcst("NI", status.data(), 2, len(status)), 0);
  EXPECT_EQ(c_text(status), "ENTERED");
  // A component needs its whole name, so the beginning "N" is not accepted for NI.
  EXPECT_EQ(::cfgcst("N", status.data(), 1, len(status)), 1234);

  // Only up to a NUL that is not the first character.
  std::string defined(32 * 2, ' ');
  defined.replace(0, 6, std::string("CU\0xyz", 6));
  defined.replace(32, 2, "NI");
  i64 two = 2;
  host_lines().clear();
  EXPECT_EQ(::cfdefc(defined.data(), &two, 32), 0) << message();
  EXPECT_EQ(host_lines().rova3.back(), "DEFINE_COMPONENTS CU NI");
}

TEST_F(HostTest, ReferenceStateAndConditions) {
  read_system(shared("cuni_nims.tdb"), "CU NI");
  const std::string cu = "CU";
  const std::string fcc = "FCC_A1";
  // A negative temperature asks for the current one and appears as "*" in the line, while the
  // pressure is written as a number.
  double t = -1.0;
  double p = 101325.0;
  host_lines().clear();
  EXPECT_EQ(::cfsref(cu.data(), fcc.data(), &t, &p, 2, 6), 0) << message();
  EXPECT_EQ(host_lines().rova3.back(), "SET_REFERENCE_STATE CU FCC_A1 * 101325 ;!");

  double value = 1000.0;
  // The two conditions are listed below in the order in which they were set. The number 1000 comes
  // back without decimals and 0.3 with its leading zero.
  EXPECT_EQ(::cfscnd("T", &value, 1), 0);
  value = 0.3;
  EXPECT_EQ(::cfscnd("X(NI)", &value, 5), 0);
  i64 count = 0;
  EXPECT_EQ(::cfnconds(&count), 0);
  EXPECT_EQ(count, 2);
  std::string texts(40 * 4, ' ');
  EXPECT_EQ(::cflcnd(texts.data(), &count, 40), 0);
  const std::vector<std::string> listed = entries(texts, count, 40);
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0], "T=1000");
  EXPECT_EQ(listed[1], "X(NI)=0.3");

  // A condition is removed by setting it to NONE. The count is what proves the removal, since the
  // result of cfdcnd is 0 in the failing cases below as well.
  EXPECT_EQ(::cfdcnd("T", 1), 0);
  EXPECT_EQ(host_lines().rova3.back(), "set-condition T=NONE");
  ::cfnconds(&count);
  EXPECT_EQ(count, 1);
  // A variable without a condition: ROVA-3 takes NONE for it as well.
  EXPECT_EQ(::cfdcnd("P", 1), 0);
  EXPECT_EQ(host_lines().rova3.back(), "set-condition P=NONE");
  EXPECT_EQ(fel1.code, 0) << message();
  ::cfnconds(&count);
  EXPECT_EQ(count, 1);
  // A variable ROVA-3 refuses: 0, its error left for the host.
  EXPECT_EQ(::cfdcnd("X(ZZ)", 5), 0);
  EXPECT_NE(fel1.code, 0);
  reserr();
  // The variable is one item of the line; commas inside parentheses belong
  // to it.
  EXPECT_EQ(::cfdcnd("T=1,P", 5), 0);
  EXPECT_EQ(fel1.code, 1235);
  reserr();
  const std::string in_phase = "X(FCC_A1,NI)";
  host_lines().clear();
  ::cfdcnd(in_phase.data(), len(in_phase));
  ASSERT_FALSE(host_lines().rova3.empty());
  EXPECT_EQ(host_lines().rova3.back(), "set-condition X(FCC_A1,NI)=NONE");
}

TEST_F(HostTest, ConditionListWithoutAnyEquilibriumReturnsMinusOne) {
  read_system(shared("cuni_nims.tdb"), "CU NI");
  p3pwrk()[r3h::kCurrent] = 0;
  // The first attempt to define components is made to fail, so the listing ends up without any
  // equilibrium to read.
  host_lines().fail_on = "def-comp";
  std::string texts(40 * 4, ' ');
  // Starting from 7 shows that the count is really set to 0. The failure is reported by the result
  // alone, with the error already cleared, and cfncomps uses a negative code for the same state.
  i64 count = 7;
  EXPECT_EQ(::cflcnd(texts.data(), &count, 40), -1);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(fel1.code, 0);
  EXPECT_EQ(::cfncomps(&count), -1601);
}

// An error that an earlier call left pending says nothing about the
// current equilibrium: the four conditions of the user's system are listed
// and kept, no default components are defined, and the host still finds
// the first error.
TEST_F(HostTest, AStaleErrorNeitherDefinesComponentsNorIsCleared) {
  read_system(shared("pbsn.tdb"), "PB SN");
  double t = 500.0, p = 101325.0, n = 1.0, x = 0.3;
  // The four results are added so that one assertion covers them, and the sum is 0 when each
  // condition was accepted. The same form is used in later tests.
  ASSERT_EQ(::cfscnd("T", &t, 1) + ::cfscnd("P", &p, 1) + ::cfscnd("N", &n, 1) +
                ::cfscnd("X(SN)", &x, 5),
            0);
  double value = 0.0;
  // Asking for a phase that does not exist leaves a real error behind. Its code, routine and
  // message are kept so that the end of the test can show that nothing replaced them.
  ASSERT_NE(::cfgetv("NP(NOSUCH)", &value, 10), 0);
  const i64 first = fel1.code;
  const std::string first_routine = routine(), first_message = message();
  ASSERT_NE(first, 0);

  host_lines().clear();
  std::string texts(40 * 6, ' ');
  i64 count = 0;
  EXPECT_EQ(::cflcnd(texts.data(), &count, 40), 0);
  EXPECT_EQ(entries(texts, count, 40),
            (std::vector<std::string>{"T=500", "P=101325", "N=1", "X(SN)=0.3"}));
  EXPECT_EQ(::cfnconds(&count), 0);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(::cfncomps(&count), 0);
  // Three components for a system of two chosen elements, because VA counts as one too, as the
  // list below shows.
  EXPECT_EQ(count, 3);
  std::string names(25 * 4, ' ');
  EXPECT_EQ(::cflisc(names.data(), &count, 25), 0);
  EXPECT_EQ(entries(names, count, 25), (std::vector<std::string>{"VA", "PB", "SN"}));
  // The text after << is evaluated only when the check fails, that is when there is at least one
  // line, so front is not called on an empty list.
  EXPECT_TRUE(host_lines().rova3.empty()) << host_lines().rova3.front();
  EXPECT_EQ(fel1.code, first);
  EXPECT_EQ(routine(), first_routine);
  EXPECT_EQ(message(), first_message);

  // The conditions are still there after the error is read and cleared.
  ::cfrese();
  EXPECT_EQ(::cfnconds(&count), 0);
  EXPECT_EQ(count, 4);
}

TEST_F(HostTest, SpeciesNamesFormulasAndStatuses) {
  read_system(write("host.tdb", kFixtureTdb), "FE O");
  i64 count = 0;
  ASSERT_EQ(::cfgns(&count), 0);
  std::string names(25 * 12, ' ');
  ASSERT_EQ(::cfliss(names.data(), &count, 25), 0);
  const std::vector<std::string> listed = entries(names, count, 25);
  // The species is found in the host's list first, which makes sure that the index looked up below
  // belongs to one the host can see.
  const auto at = std::find(listed.begin(), listed.end(), "O-1");
  ASSERT_NE(at, listed.end());
  i64 index = 0;
  gsspa("O-1", index, p3pwrk().at(kRezFirstWord));
  std::string name(10, ' '), formula(12, ' ');
  ASSERT_EQ(::cfgsi(&index, name.data(), formula.data(), len(name), len(formula)), 0) << message();
  EXPECT_EQ(c_text(name), "O-1");
  // The charge is the last entry, "/-" with its factor 1.
  EXPECT_EQ(c_text(formula), "O1/-1");
  std::string status(12, ' ');
  EXPECT_EQ(::cfgsst("O-1", status.data(), 3, len(status)), 0);
  EXPECT_EQ(c_text(status), "ENTERED");

  // The database's own species with the formulas the file gives them.
  std::string formulas(41 * 12, ' ');
  ASSERT_EQ(::cflsps(names.data(), formulas.data(), &count, 25, 41), 0);
  const std::vector<std::string> species = entries(names, count, 25);
  const std::vector<std::string> written = entries(formulas, count, 41);
  const auto fe2 = std::find(species.begin(), species.end(), "FE+2");
  ASSERT_NE(fe2, species.end());
  // The two lists run in parallel, so the position found among the names picks the formula. Names
  // take 25 characters each and formulas 41, and each list has to be cut with its own width.
  EXPECT_EQ(written[static_cast<std::size_t>(fe2 - species.begin())], "FE1/+2");
  const auto o1 = std::find(species.begin(), species.end(), "O-1");
  ASSERT_NE(o1, species.end());
  EXPECT_EQ(written[static_cast<std::size_t>(o1 - species.begin())], "O1/-1");
}

TEST_F(HostTest, FormulaHasRoomForTenEntries) {
  // Nine elements and the charge: the ten entries the formula holds (the
  // REZ workspace takes no species with more).
  std::string tdb = " ELEMENT /- ELECTRON_GAS 0 0 0 !\n ELEMENT VA VACUUM 0 0 0 !\n"
                    " DEFAULT_COMMAND DEF_SYS_ELEMENT VA /- !\n";
  // Nine elements with one-letter names are put into a database made for this test, so that the
  // formula stays short and each entry can be seen in the result.
  std::string elements;
  for (const char* e : {"A", "B", "C", "F", "G", "H", "K", "L", "M"}) {
    tdb += std::string(" ELEMENT ") + e + " SER 1 0 0 !\n";
    elements += std::string(e) + " ";
  }
  tdb += " PHASE SOLID % 1 1 !\n CONSTITUENT SOLID :A,B : !\n";
  read_system(write("big.tdb", tdb), elements);
  std::string line = "ENTER_SPECIES NINE A1B1C1F1G1H1K1L1M1/-1";
  i64 pos = 0;
  // The species is entered by a REZ command given straight to that module, since the test needs it
  // in the workspace and not in the database file.
  gscmnd2(line, pos, p3pwrk().at(kRezFirstWord), Ws());
  ASSERT_EQ(fel1.code, 0) << message();
  i64 index = 0;
  gsspa("NINE", index, p3pwrk().at(kRezFirstWord));
  std::string name(10, ' '), text(30, ' ');
  ASSERT_EQ(::cfgsi(&index, name.data(), text.data(), len(name), len(text)), 0) << message();
  EXPECT_EQ(c_text(text), "A1B1C1F1G1H1K1L1M1/-1");

  // A record that claims more elements (a workspace the host handed back,
  // say) is refused before any of them is read.
  const Ws rez = p3pwrk().at(kRezFirstWord);
  i64 record = 0;
  ixind(index, rezh::kSpeciesTable, record, rez);
  // Word 7 of the species record holds the number of entries. It is raised to 11, one more than
  // the ten allowed, and the old value is kept so that the workspace is whole again before the
  // test ends.
  const i64 stored = rez[record + 7];
  rez[record + 7] = 11;
  text.assign(30, 'x');
  EXPECT_EQ(::cfgsi(&index, name.data(), text.data(), len(name), len(text)), 1000);
  EXPECT_EQ(routine(), "CFGSI");
  EXPECT_EQ(message(), "TOO MANY ENTRIES IN SPECIES FORMULA");
  // The text was full of 'x' and comes back blank, so on refusal a host finds an empty formula and
  // not the one it read before.
  EXPECT_EQ(text, std::string(30, ' '));
  rez[record + 7] = stored;
  reserr();
}

TEST_F(HostTest, NamesPastedIntoCommandLinesAreOneItemEach) {
  read_system(shared("cuni_nims.tdb"), "CU NI");
  double value = 1.0;
  i64 one = 1;
  // Seven characters and 25 blanks make one entry of 32, the width used for component lists. Its
  // whole length is handed over as the entry width, with a count of one.
  std::string defined = std::string("CU;BACK") + std::string(25, ' ');
  // The calls differ in their arguments, so each is wrapped in a function object. The loop can
  // then make the same three checks on all of them: the result, the pending code and the absence
  // of any line.
  struct Case {
    const char* what;
    std::function<i64()> call;
    i64 result;  // cfspad and cfdcnd return 0 and leave the error pending
  };
  const std::vector<Case> cases = {
      {"cfscst component", [] { return ::cfscst("CU;BACK", "ENTERED", 7, 7); }, 1235},
      {"cfscst status", [] { return ::cfscst("CU", "SUS,X", 2, 5); }, 1235},
      {"cfsref phase", [&] { return ::cfsref("CU", "FCC_A1 !", &value, &value, 2, 8); }, 1235},
      {"cfsref component", [&] { return ::cfsref("@CU", "FCC_A1", &value, &value, 3, 6); }, 1235},
      {"cfspad", [&] { return ::cfspad("LIQUID;EXIT", &value, 11); }, 0},
      {"cfdcnd", [] { return ::cfdcnd("T;EXIT", 6); }, 0},
      {"cfdefc", [&] { return ::cfdefc(defined.data(), &one, len(defined)); }, 1235},
      {"cfspst phase", [&] { return ::cfspst("LIQUID\"", "ENT", &value, 7, 3); }, 1235},
      {"cfrsc constituent", [&] { return ::cfrsc("LIQUID", &one, "CU,NI", 6, 5); }, 1235},
      {"cfrsc phase", [&] { return ::cfrsc("@LIQUID", &one, "CU", 7, 2); }, 1235},
  };
  for (const Case& c : cases) {
    reserr();
    host_lines().clear();
    EXPECT_EQ(c.call(), c.result) << c.what;
    // The pending code is the common sign of a refusal. It is 1235 even for the two functions
    // whose result is 0, and neither ROVA-3 nor the database module may have got a line.
    EXPECT_EQ(fel1.code, 1235) << c.what;
    EXPECT_TRUE(host_lines().rova3.empty()) << c.what;
    EXPECT_TRUE(host_lines().database.empty()) << c.what;
  }
}

// --- Calculation, options and the pending error ------------------------

TEST_F(HostTest, CalculationRunsOnlyWithoutDegreesOfFreedom) {
  read_system(shared("cuni_nims.tdb"), "CU NI");
  double t = 1000.0, p = 101325.0, n = 1.0, x = 0.5;
  // Two components need four conditions in all: temperature, pressure, size and one composition.
  // With three set, one degree of freedom remains, and the composition given further down takes it
  // away.
  ASSERT_EQ(::cfscnd("T", &t, 1) + ::cfscnd("P", &p, 1) + ::cfscnd("N", &n, 1), 0);
  i64 degrees = -1;
  EXPECT_EQ(::cfdof(&degrees), 0);
  EXPECT_EQ(degrees, 1);
  host_lines().clear();
  EXPECT_EQ(::cfce(), 1234);
  EXPECT_EQ(routine(), "CFCE");
  EXPECT_EQ(message(), "DEGREES OF FREEDOM NOT EQUAL TO ZERO");
  reserr();
  EXPECT_EQ(::cfceth(), 1234);
  EXPECT_EQ(routine(), "CFCETH");
  // The refusal happens before any command is built, so no calculation was started by either
  // function.
  EXPECT_TRUE(host_lines().rova3.empty());
  EXPECT_EQ(::cfrese(), 0);
  EXPECT_EQ(fel1.code, 0);

  ASSERT_EQ(::cfscnd("X(NI)", &x, 5), 0);
  EXPECT_EQ(::cfce(), 0) << message();
  // The two functions send the same command except for the "*" of cfceth, which is the only
  // difference between them in the recorded lines.
  EXPECT_EQ(host_lines().rova3.back(), "COMPUTE_EQUILIBRIUM");
  EXPECT_EQ(::cfceth(), 0) << message();
  EXPECT_EQ(host_lines().rova3.back(), "COMPUTE_EQUILIBRIUM *");

  // A failing calculation: cfce hands on the calculation's own code and
  // error, cfceth replaces both.
  host_lines().fail_on = "COMPUTE_EQUILIBRIUM";
  // 4242 is the code the recorder gives to a line that it was told to fail, so finding it here
  // shows that cfce passed it on unchanged.
  EXPECT_EQ(::cfce(), 4242);
  EXPECT_EQ(fel1.code, 4242);
  reserr();
  EXPECT_EQ(::cfceth(), 1234);
  EXPECT_EQ(fel1.code, 1234);
  EXPECT_EQ(routine(), "CFCETH");
  EXPECT_EQ(message(), "ERROR COMPUTING EQUILIBRIUM");
}

TEST_F(HostTest, EquilibriaAreCreatedAndSelectedByNumber) {
  read_system(shared("pbsn.tdb"), "PB SN");
  i64 number = 2;
  host_lines().clear();
  EXPECT_EQ(::cfcrne(&number), 0) << message();
  // The number 2 appears twice in the line, once for the equilibrium and once more as the second
  // item of the command.
  EXPECT_EQ(host_lines().rova3.back(), "CREATE_NEW_EQUILIBRIUM 2 2");
  number = 1;
  EXPECT_EQ(::cfsleq(&number), 0) << message();
  number = 99;
  // Selecting an equilibrium that was not created is an error with the module's own code.
  EXPECT_EQ(::cfsleq(&number), 1601);
}

TEST_F(HostTest, InitialEquilibriumDirections) {
  read_system(shared("pbsn.tdb"), "PB SN");
  // The directions 3 and -3 lie just outside the range, and the others are sent. Zero becomes the
  // word Default, which needs an ending of its own in the line.
  struct Case {
    i64 direction;
    const char* line;  // nullptr: nothing sent
  } cases[] = {{3, nullptr},
               {-3, nullptr},
               {0, "ADD-INITIAL-EQUILI Default     ! ;!"},
               {-2, "ADD-INITIAL-EQUILI -2 ;!"},
               {1, "ADD-INITIAL-EQUILI 1 ;!"}};
  for (Case& c : cases) {
    host_lines().clear();
    reserr();
    const i64 code = ::cfaie(&c.direction);
    if (c.line == nullptr) {
      EXPECT_EQ(code, 1234) << c.direction;
      EXPECT_TRUE(host_lines().rova3.empty()) << c.direction;
      i64 pending = -1;
      // The refusal is told by the result only. cferr then finds nothing pending, returns 0 and
      // leaves both arguments as they were, so a host that waits for an error text would miss it.
      std::string text(80, 'x');
      EXPECT_EQ(::cferr(&pending, text.data(), len(text)), 0) << c.direction;
      EXPECT_EQ(pending, -1);
      EXPECT_EQ(text, std::string(80, 'x'));
    } else {
      ASSERT_FALSE(host_lines().rova3.empty()) << c.direction;
      EXPECT_EQ(host_lines().rova3.back(), c.line);
    }
  }
  reserr();
}

TEST_F(HostTest, CalculationAndGlobalMinimisationSwitches) {
  const Ws w = host::rova3();
  i64* bits = w.at(r3h::kOptions);
  // Bit 8 is set in one round and cleared in the other, and must come out unchanged both times. It
  // shows that cfpsmo changes only its own bits of the shared option word.
  for (const bool test_only : {true, false}) {
    if (test_only) setb(8, bits); else clrb(8, bits);
    // Mode 2 switches bits 6 and 7 on, and the flag 0 sets bit 13. Mode 1 with a flag other than
    // zero, tried next, clears them all, so each switch is seen in both directions.
    i64 mode = 2, grid = 1234, interval = 7, flag = 0;
    EXPECT_EQ(::cfpsmo(&mode, &grid, &interval, &flag), 0);
    EXPECT_TRUE(testb(6, bits) && testb(7, bits));
    EXPECT_EQ(testb(8, bits), test_only);
    EXPECT_TRUE(testb(13, bits));
    EXPECT_EQ(roptim2.mode, -2);
    EXPECT_EQ(roptim1.grid_points, 1234);
    EXPECT_EQ(w[r3h::kOptions + 1], 7);
    mode = 1;
    flag = 5;
    EXPECT_EQ(::cfpsmo(&mode, &grid, &interval, &flag), 0);
    EXPECT_FALSE(testb(6, bits) || testb(7, bits));
    EXPECT_EQ(testb(8, bits), test_only);
    EXPECT_FALSE(testb(13, bits));
    EXPECT_EQ(roptim2.mode, 0);
  }
  // For cfadie a flag of 0 sets the bit, while for cfsims it is 1 that sets it and 0 that clears
  // it.
  i64 flag = 0;
  ::cfadie(&flag);
  EXPECT_TRUE(testb(13, bits));
  flag = 1;
  ::cfsims(&flag);
  EXPECT_TRUE(testb(11, bits));
  flag = 0;
  ::cfsims(&flag);
  EXPECT_FALSE(testb(11, bits));
  i64 value = 9;
  ::cfsgti(&value);
  // The word is the same one that cfpsmo filled with its interval above, so the later of the two
  // calls decides.
  EXPECT_EQ(w[r3h::kOptions + 1], 9);
  ::cfsmsz(&value);
  EXPECT_EQ(iedens.interval, 9);
}

TEST_F(HostTest, ErrorTextIsCutToTheHostsLengthAndEndsWithNul) {
  st2err(1234, "CFCE", "0123456789012345678901234567890123456789");
  i64 code = 0;
  // 30 characters: the message may take 30 - 4 - 18 = 8 characters.
  std::string text(30, 'x');
  EXPECT_EQ(::cferr(&code, text.data(), len(text)), 1234);
  EXPECT_EQ(code, 1234);
  // The fixed part with the name padded to its width takes 19 characters, the eight of the message
  // make 27, and the NUL follows inside the 30.
  EXPECT_EQ(c_text(text), " ERROR IN CFCE   : 01234567");
  EXPECT_EQ(text.size(), 30u);
  // Shorter than the name and 18: nothing of the message, the NUL inside.
  std::string narrow(20, 'x');
  ::cferr(&code, narrow.data(), len(narrow));
  // The 19 characters of the fixed part and the NUL fill this buffer of 20 exactly. In the buffer
  // of five below, the fixed part itself is cut to four characters to keep the last one for the
  // NUL.
  EXPECT_EQ(c_text(narrow), " ERROR IN CFCE   : ");
  std::string tiny(5, 'x');
  ::cferr(&code, tiny.data(), len(tiny));
  EXPECT_EQ(tiny, std::string(" ERR") + '\0');
  // The error stays until cleared.
  EXPECT_EQ(fel1.code, 1234);
  std::string wide(200, 'x');
  ::cferr(&code, wide.data(), len(wide));
  EXPECT_EQ(c_text(wide), " ERROR IN CFCE   : 0123456789012345678901234567890123456789");
  EXPECT_EQ(::cfrese(), 0);
  // Once the error is cleared the result is 0, which is how a host tells that nothing is pending.
  EXPECT_EQ(::cferr(&code, wide.data(), len(wide)), 0);
}

// --- The MAP step --------------------------------------------------------

class HostMapTest : public HostTest {
 protected:
  // The base fixture goes first because it starts the interface. The store name is then kept,
  // since the tests point this global field into their own folder.
  void SetUp() override {
    HostTest::SetUp();
    saved_store_name_ = sstfil.current;
  }
  void TearDown() override {
    // The name is restored and option bit 9 cleared while the workspace is still in place, and the
    // base fixture runs last because it deletes the folder.
    sstfil.current = saved_store_name_;
    clrb(9, host::rova3().at(r3h::kOptions));
    HostTest::TearDown();
  }

  // Pb-Sn at 500 K, x(SN) = 0.1 (FCC_A1 alone), computed, with the axes of
  // a T-x diagram.
  void pbsn_diagram() {
    read_system(shared("pbsn.tdb"), "PB SN");
    double t = 500.0, p = 101325.0, n = 1.0, x = 0.1;
    ASSERT_EQ(::cfscnd("T", &t, 1) + ::cfscnd("P", &p, 1) + ::cfscnd("N", &n, 1) +
                  ::cfscnd("X(SN)", &x, 5),
              0);
    ASSERT_EQ(::cfce(), 0) << message();
    // The same variables serve both axes. They can be changed between the calls because each axis
    // is complete once cfsavr has sent its line: composition from 0 to 1 in steps of 0.01, then
    // temperature from 300 to 650 K in steps of 5.
    i64 axis = 1, type = 0;
    double low = 0.0, high = 1.0, step = 0.01;
    ASSERT_EQ(::cfsavr(&axis, "X(SN)", &low, &high, &step, &type, 5), 0);
    axis = 2;
    low = 300.0;
    high = 650.0;
    step = 5.0;
    ASSERT_EQ(::cfsavr(&axis, "T", &low, &high, &step, &type, 1), 0);
    ASSERT_EQ(fel1.code, 0) << message();
    // The store file in this test's folder (a new system names it anew).
    copy_to_width(sstfil.current, (folder_ / "host_map.ROVA3").string());
  }

  // One scripted step from `code`: the result, the code handed back and the
  // phases listed.
  i64 step(i64& code, std::string& phases, i64& count) {
    // Count and text get values the mapping would not produce, so a test can tell an answer from
    // an argument left alone. The code works both ways: it is the host's value going in and the
    // mapping's going out.
    phases.assign(60, 'x');
    count = -1;
    return ::cfmre1(&code, &count, phases.data(), len(phases));
  }

  std::string saved_store_name_;
};

TEST_F(HostMapTest, ScriptedStepsHandBackTheirCodes) {
  pbsn_diagram();
  i64* bits = host::rova3().at(r3h::kOptions);
  // One row for each kind of answer. Zero means the mapping is finished and is handed to the host
  // as -999. A small positive code is passed on. 1200 becomes an error, and a negative code is
  // fatal, with its positive value left pending.
  struct Case {
    i64 returns;
    i64 result;      // of cfmre1
    i64 code_after;  // in the host's argument
    i64 error;       // pending afterwards
    const char* message;
  } cases[] = {{0, 0, -999, 0, ""},
               {7, 0, 7, 0, ""},
               {1200, 1200, 1200, 1200, "ERROR"},
               {-5, -5, -5, 5, "FATAL ERROR"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.returns);
    // Each case runs with the step-size bit on and off. cfmre1 must put the bit back to what it
    // found on every way out, errors included, and not simply switch it on again.
    for (const bool step_size_on : {true, false}) {
      reserr();
      if (step_size_on) setb(9, bits); else clrb(9, bits);
      host_lines().clear();
      host_lines().map_scripted = true;
      // Each script entry is the code that the replaced mapping returns and the error it leaves
      // pending.
      host_lines().map_script = {{c.returns, 0}};
      i64 code = 0, count = 0;
      std::string phases;
      EXPECT_EQ(step(code, phases, count), c.result);
      EXPECT_EQ(code, c.code_after);
      EXPECT_EQ(fel1.code, c.error);
      if (c.error != 0) {
        EXPECT_EQ(routine(), "QORMAP");
        EXPECT_EQ(message(), c.message);
      }
      // The phases of the current equilibrium for a positive code.
      if (c.returns > 0) {
        EXPECT_EQ(count, 1);
        EXPECT_EQ(c_text(phases), "FCC_A1");
      } else {
        EXPECT_EQ(count, -1);
      }
      EXPECT_EQ(host_lines().map_codes_given, std::vector<std::int64_t>{0});
      // Step-size control is off while the mapping runs, whatever the bit was before, and the next
      // check finds the host's own setting restored.
      EXPECT_EQ(host_lines().step_size_control_during_map, std::vector<bool>{false});
      EXPECT_EQ(testb(9, bits), step_size_on);
    }
  }
  reserr();
}

TEST_F(HostMapTest, NewCompositionSetComesFromTheGlobalMinimisation) {
  pbsn_diagram();
  const Ws w = host::rova3();
  i64 fcc = 0;
  i64 phase = 0;
  gspha("FCC_A1", phase, host::rez());
  // The record number of the first FCC_A1 set is looked up instead of written down, since it
  // depends on how the workspace was filled. It has to be positive, because zero stands for no
  // particular phase in the cases below.
  qffind(fcc, phase, 1, w);
  ASSERT_GT(fcc, 0);
  setb(9, w.at(r3h::kOptions));
  // The cases combine two questions: whether the tracer names a phase, and whether the
  // minimisation succeeds. A named phase leads to mode 40 and none to mode 0. A failure is
  // reported in words that differ between the two.
  struct Case {
    i64 record;            // in qmgx word 2
    i64 global;            // the minimisation: -1 done, else its error
    i64 result;
    std::vector<std::int64_t> modes;
    const char* written;
  } cases[] = {
      {fcc, -1, 0, {40}, "Saved workspaces on file "},
      {0, -1, 0, {0}, "Saved workspaces on file "},
      {fcc, 4243, 4243, {40}, " *** Error 4243 when trying to add composition set to FCC_A1"},
      {0, 4243, 4243, {0}, " *** Error 4243 when trying to add a composition set.  Mapping terminated"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    reserr();
    host_lines().clear();
    host_lines().map_scripted = true;
    // The classic tracer's request comes with its error 1686.
    host_lines().map_script = {{-1686, 1686}, {1, 0}};
    host_lines().global_script = {c.global};
    // These two global words are what the tracer would leave behind when it asks for a new set.
    // The script replaces the tracer, so the test has to fill them, and it sets them back to zero
    // at the end.
    qmgx.record = c.record;
    qormal1.added = 1;
    i64 code = 3, count = 0;
    std::string phases;
    // The capture must exist before the step, because the messages are written to the output unit
    // while the step runs.
    UnitCapture out(output_unit());
    EXPECT_EQ(step(code, phases, count), c.result) << message();
    std::vector<std::int64_t> modes;
    for (const auto& g : host_lines().global_calls) modes.push_back(g.mode);
    EXPECT_EQ(modes, c.modes);
    ASSERT_FALSE(host_lines().global_calls.empty());
    EXPECT_EQ(host_lines().global_calls[0].message, 1);
    EXPECT_EQ(host_lines().global_calls[0].first_new_phase, c.record);
    const std::string text = out.text();
    EXPECT_NE(text.find(c.written), std::string::npos) << text;
    if (c.result == 0) {
      // The mapping goes on from the host's code.
      EXPECT_EQ(host_lines().map_codes_given, (std::vector<std::int64_t>{3, 3}));
      EXPECT_EQ(code, 1);
      EXPECT_NE(text.find("Saved workspaces on file " + (folder_ / "host_map.ROVA3").string()),
                std::string::npos);
      EXPECT_TRUE(fs::exists(folder_ / "host_map.ROVA3"));
    } else {
      EXPECT_EQ(fel1.code, 4243);
      EXPECT_EQ(host_lines().map_codes_given, std::vector<std::int64_t>{3});
      // The hint is expected when a phase was named. Without one there is nothing the user could
      // add a set to, and the message says that the mapping has ended.
      if (c.record > 0) {
        EXPECT_NE(text.find(" You may try to do that using SPECIAL-OPTION"), std::string::npos);
      }
    }
    EXPECT_TRUE(testb(9, w.at(r3h::kOptions)));
  }
  qmgx.record = 0;
  qormal1.added = 0;
  reserr();
}

TEST_F(HostMapTest, StartPointIsMadeWhenTheMappingFindsNone) {
  pbsn_diagram();
  const Ws w = host::rova3();
  setb(9, w.at(r3h::kOptions));
  host_lines().clear();
  host_lines().map_scripted = true;
  // The first call returns 0, which would normally mean finished, but with error 1673. It has to
  // be taken as a missing start point, not as the end, and the second entry then lets the mapping
  // go on.
  host_lines().map_script = {{0, 1673}, {2, 0}};
  i64 code = 0, count = 0;
  std::string phases;
  EXPECT_EQ(step(code, phases, count), 0) << message();
  EXPECT_EQ(code, 2);
  // A new MAP from the start point stored with direction 2.
  EXPECT_EQ(host_lines().map_codes_given, (std::vector<std::int64_t>{0, 0}));
  i64 direction = 0, position = 0;
  // Reads the stored start point back from the workspace. A positive position shows that one
  // exists at all, and the direction belongs to it.
  qstloa(2, direction, position, w, host::rez());
  EXPECT_GT(position, 0);
  EXPECT_EQ(direction, 2);
  EXPECT_TRUE(testb(9, w.at(r3h::kOptions)));
  reserr();

  // Every attempt fails: the message on the error unit and the code of the
  // last failure.
  host_lines().clear();
  host_lines().map_scripted = true;
  host_lines().map_script = {{0, 1673}};
  // Two failing minimisations and two failing equilibria leave no way to a start point. The codes
  // differ, so the 4246 expected below can come only from the later attempt.
  host_lines().global_script = {4243, 4246};
  host_lines().failing_equilibria = 2;
  code = 0;
  UnitCapture errors(error_unit());
  EXPECT_EQ(step(code, phases, count), 4246);
  EXPECT_EQ(fel1.code, 4246);
  EXPECT_EQ(host_lines().map_codes_given, std::vector<std::int64_t>{0});
  EXPECT_NE(errors.text().find("Failed to calculate start point for mapping"),
            std::string::npos);
  EXPECT_TRUE(testb(9, w.at(r3h::kOptions)));
  reserr();
}

TEST_F(HostMapTest, HostLoopMapsPbSnWithItsEutectic) {
  pbsn_diagram();
  i64 code = 0, count = 0;
  std::string phases(60, ' ');
  int calls = 0;
  // The bound keeps a mapping that does not end from blocking the test run. The code is carried
  // from one call to the next unchanged, as a host does it, and -999 ends the loop.
  for (; calls < 5000; ++calls) {
    ASSERT_EQ(::cfmre1(&code, &count, phases.data(), len(phases)), 0) << code << " " << routine() << " " << message();
    if (code == -999) break;
  }
  ASSERT_EQ(code, -999);
  EXPECT_GT(calls, 0);
  // The stored points read back from the store file: one of three phases
  // at the eutectic of an independent reference.
  const Ws w = host::rova3();
  const Ws g = host::rez();
  const std::string file = (folder_ / "host_map.ROVA3").string();
  // The buffer is on the heap because of its size, and Ws gives it the same word addressing as the
  // engine's own workspaces. Its length is handed to fsread as the limit.
  std::vector<i64> words(400000, 0);
  Ws s(words.data());
  std::vector<double> invariants;
  const i64 unit = istfil.unit;
  // mode is declared outside the loop so that its value passes from one read to the next. A
  // negative value means that nothing more was read. The file is opened and closed for each
  // buffer.
  i64 mode = 0;
  int points = 0;
  for (int buffer = 0; buffer < 1000; ++buffer) {
    i64 entry = 0, flag = 0;
    fsopen(unit, file, istfil.file_type);
    fsread(unit, 3, mode, entry, flag, static_cast<i64>(words.size()), s);
    unit_close(unit);
    ASSERT_EQ(fel1.code, 0) << message();
    if (mode < 0) break;
    for (i64 r = s[storeh::kFirstRegion]; r > 0; r = rword(s, r, region::kNext)) {
      // A region marked as suspended is not part of the diagram, so its points must not count as
      // evidence.
      if (rword(s, r, region::kSuspended) == 1) continue;
      for (i64 p = rword(s, r, region::kFirstPoint); p > 0; p = rword(s, p, stored::kNext)) {
        // Loading a stored point puts its equilibrium into the live workspaces, which is why the
        // phase list and the temperature can then be read with the ordinary accessors.
        qsload(p, s, w, g);
        ASSERT_EQ(fel1.code, 0) << message();
        ++points;
        int stable = 0;
        // The phases form a linked list in which the word at the record's own address leads to the
        // next one and zero ends it. Status 1 and 3 are counted as stable.
        for (i64 loc = w[w[r3h::kCurrent] + eqw::kPhases]; loc > 0; loc = w[loc]) {
          if (w[loc + zpw::kStatus] == 1 || w[loc + zpw::kStatus] == 3) ++stable;
        }
        double t = 0.0;
        qgval("T", t, w, g);
        // With two components at fixed pressure three phases can be together only at a single
        // temperature, so every such point must lie at the eutectic. The list must not be empty,
        // or the comparison below would pass without testing anything.
        if (stable == 3) invariants.push_back(t);
      }
    }
  }
  ASSERT_FALSE(invariants.empty()) << points << " points stored";
  for (const double t : invariants) EXPECT_NEAR(t, 454.562, 0.01);
}

// --- Values by name ----------------------------------------------------

double getv(const std::string& name, i64& code) {
  // The code comes back through the reference so that the value can stand directly inside an
  // expectation. The value starts at zero, which differs from the missing-value marker that
  // failures are expected to leave.
  double value = 0.0;
  code = ::cfgetv(name.data(), &value, len(name));
  return value;
}

TEST_F(HostTest, ValuesByNameAndTheirDerivatives) {
  read_system(shared("cuni_nims.tdb"), "CU NI");
  double t = 1000.0, p = 101325.0, n = 1.0, x = 0.5;
  ASSERT_EQ(::cfscnd("T", &t, 1) + ::cfscnd("P", &p, 1) + ::cfscnd("N", &n, 1) +
                ::cfscnd("X(NI)", &x, 5),
            0);
  ASSERT_EQ(::cfce(), 0) << message();
  i64 code = -1;
  // The independent value of GM at 1000 K, x(NI) = 0.5.
  EXPECT_NEAR(getv("GM", code), -48456.858, 0.1);
  EXPECT_EQ(code, 0);
  // Read up to the ";" and in upper case.
  const double hm = getv("HM", code);
  EXPECT_EQ(getv("hm;x", code), hm);
  EXPECT_EQ(code, 0);
  const double slope = getv("HM.T", code);
  EXPECT_EQ(code, 0) << message();

  // The slope against a central difference of HM over T +- 0.5 K.
  double around[2] = {};
  // The two temperatures lie exactly 1 K apart, 999.5 and 1000.5, so the plain difference of the
  // two values is already the slope. The derivative was taken before this loop because the loop
  // changes the condition.
  for (int k = 0; k < 2; ++k) {
    double tk = 1000.0 + (k == 0 ? -0.5 : 0.5);
    ASSERT_EQ(::cfscnd("T", &tk, 1), 0);
    ASSERT_EQ(::cfce(), 0) << message();
    around[k] = getv("HM", code);
  }
  EXPECT_NEAR(slope, around[1] - around[0], 1e-4 * std::abs(slope));

  // Failures leave the missing-value marker.
  EXPECT_EQ(getv("NOSUCH(X)", code), -1.0e-36);
  EXPECT_NE(code, 0);
  reserr();
  // Without an active T condition there is no derivative over T.
  ASSERT_EQ(::cfdcnd("T", 1), 0);
  // A valid name still fails once its condition is gone. The value is the same marker as for an
  // unknown variable, and only the code tells the two apart.
  EXPECT_EQ(getv("HM.T", code), -1.0e-36);
  EXPECT_EQ(code, 1616);
  EXPECT_EQ(routine(), "cfgetv");
  EXPECT_EQ(message(), "NO SUCH CONDITION");
  reserr();
}

// The code and index words of a state variable as ROVA-3 reads it.
void variable_code(const std::string& text, i64& code, i64* indices) {
  // Reading starts at position 1, and a blank is added so that the name has an end for the reader
  // to find. The code and up to four index words come back through the arguments.
  i64 pos = 1;
  i64 no_index = 0;
  qvfind(text + " ", pos, code, no_index, indices, host::rova3(), host::rez());
  ASSERT_EQ(fel1.code, 0) << text << ": " << trim_blanks(fel2.message);
}

// Gathers all answers of cfwsvi. The numbers start at -1 so that an argument the function did not
// set is not mistaken for a valid 0, which is a real answer for the set and the kind.
struct Described {
  i64 result = -1;
  i64 kind = -1;
  std::string name, phase, component;
  i64 set = -1, sublattice = -1;
};

// The indices are passed on by address, while mode and code are copies whose addresses are taken
// here. Three texts go out, so three lengths close the list, in the order name, phase, component.
Described describe(i64 mode, i64 code, i64* indices) {
  Described d;
  std::string name(40, 'x'), phase(30, 'x'), component(30, 'x');
  d.result = ::cfwsvi(&mode, &code, indices, &d.kind, name.data(), phase.data(), &d.set,
                      component.data(), &d.sublattice, len(name), len(phase), len(component));
  d.name = c_text(name);
  d.phase = c_text(phase);
  d.component = c_text(component);
  return d;
}

TEST_F(HostTest, StateVariablesAreDescribedByTheirCodes) {
  read_system(shared("cuni_nims.tdb"), "CU NI");
  // Below the top of the miscibility gap: FCC_A1 gets its second set.
  double t = 500.0, p = 101325.0, n = 1.0, x = 0.5;
  ASSERT_EQ(::cfscnd("T", &t, 1) + ::cfscnd("P", &p, 1) + ::cfscnd("N", &n, 1) +
                ::cfscnd("X(NI)", &x, 5),
            0);
  ASSERT_EQ(::cfce(), 0) << message();
  i64 code = 0;
  i64 indices[4] = {};
  // X of the second set of FCC_A1: the phase without "#2", set 2, kind 3.
  variable_code("X(FCC_A1#2,NI)", code, indices);
  Described d = describe(1, code, indices);
  EXPECT_EQ(d.result, 0) << message();
  EXPECT_EQ(d.name, "X");
  // The phase name and the set number are returned apart, although the variable was written as one
  // name with "#2". A wildcard phase below gives set 0.
  EXPECT_EQ(d.phase, "FCC_A1");
  EXPECT_EQ(d.set, 2);
  EXPECT_EQ(d.kind, 3);
  EXPECT_EQ(d.component, "NI");
  // A wildcard phase.
  variable_code("NP(*)", code, indices);
  d = describe(1, code, indices);
  EXPECT_EQ(d.name, "NP");
  EXPECT_EQ(d.phase, "*");
  EXPECT_EQ(d.set, 0);
  EXPECT_EQ(d.kind, 1);
  // The negative code of HM: "R" after the name.
  variable_code("HM", code, indices);
  d = describe(1, -code, indices);
  EXPECT_EQ(d.name, "HMR");
  EXPECT_EQ(d.kind, 0);

  // Diffusion variables in mode 2.
  i64 species[4] = {0, 0, -100, 0};
  d = describe(2, 1004, species);
  EXPECT_EQ(d.result, 0);
  EXPECT_EQ(d.name, "FLUX");
  EXPECT_EQ(d.component, "*");
  d = describe(2, 1500, species);
  EXPECT_EQ(d.name, "NYI");
  // Mode 1 knows no diffusion variable: the full name, which does not
  // exist either.
  reserr();
  // The same code gives "NYI" in mode 2. In mode 1 it falls back to the full-name function, and
  // since that name depends on the other function the test compares the two answers instead of a
  // fixed text.
  d = describe(1, 1500, species);
  std::string full(128, 'x');
  i64 unknown = 1500;
  EXPECT_EQ(::cfwstv(&unknown, species, full.data(), len(full)), 0);
  EXPECT_EQ(d.name, c_text(full));
  reserr();

  d = describe(1, 0, indices);
  EXPECT_EQ(d.result, 1234);
  EXPECT_EQ(message(), "Variable index is zero");
  reserr();

  // Full names with the indices.
  variable_code("X(FCC_A1#2,NI)", code, indices);
  EXPECT_EQ(::cfwstv(&code, indices, full.data(), len(full)), 0);
  EXPECT_EQ(c_text(full), "X(FCC_A1#2,NI)");
  EXPECT_EQ(fel1.code, 0) << message();
}

TEST_F(HostTest, ScheilResultsAnswerTheirTemperaturesFirst) {
  read_system(shared("cuni_nims.tdb"), "CU NI");
  double t = 1000.0, p = 101325.0, n = 1.0, x = 0.5;
  ::cfscnd("T", &t, 1);
  ::cfscnd("P", &p, 1);
  ::cfscnd("N", &n, 1);
  ::cfscnd("X(NI)", &x, 5);
  ASSERT_EQ(::cfce(), 0) << message();
  // A made-up temperature of 1234.5 is stored, far enough from the 1000 K of the equilibrium to
  // show which source answered.
  scheil_temperatures::add_liquidus_temperature(1234.5);
  i64* bits = host::rova3().at(r3h::kOptions);
  setb(12, bits);
  i64 code = -1;
  EXPECT_EQ(getv("liquidus", code), 1234.5);
  EXPECT_EQ(code, 0);
  // Not one of the store's keys: the state variable.
  EXPECT_EQ(getv("T", code), 1000.0);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(fel1.code, 0);
  // TearDown of this fixture does not clear this bit, so it is done here.
  clrb(12, bits);
}

TEST_F(HostTest, StablePhasesSkipSuspendedOnesAndListEverySet) {
  read_system(shared("cuni_nims.tdb"), "CU NI");
  double t = 500.0, p = 101325.0, n = 1.0, x = 0.5;
  ::cfscnd("T", &t, 1);
  ::cfscnd("P", &p, 1);
  ::cfscnd("N", &n, 1);
  ::cfscnd("X(NI)", &x, 5);
  double amount = 0.0;
  // The liquid is suspended before the calculation, which gives the listing a phase that it must
  // leave out.
  ASSERT_EQ(::cfspst("LIQUID", "SUSPENDED", &amount, 6, 9), 0) << message();
  ASSERT_EQ(::cfce(), 0) << message();
  std::string names(30 * 6, ' ');
  i64 count = -1;
  EXPECT_EQ(::cfstbp(names.data(), &count, 30), 0) << message();
  // Below the miscibility gap's top both sets of FCC_A1 are stable.
  EXPECT_EQ(entries(names, count, 30), (std::vector<std::string>{"FCC_A1#1", "FCC_A1#2"}));
}

TEST_F(HostTest, PhaseStructureFitsTheHostsArrays) {
  read_system(shared("cuni_nims.tdb"), "CU NI");
  i64 count = 0;
  EXPECT_EQ(::cfphnc("FCC_A1#2", &count, 8), 0) << message();
  // The three constituents are counted over both sublattices: CU and NI on the first, VA on the
  // second.
  EXPECT_EQ(count, 3);
  i64 sublattices = 0;
  i64 constituents[5] = {};
  double sites[5] = {};
  std::string names(10 * 5, ' ');
  EXPECT_EQ(::cfphsr("FCC_A1", &sublattices, constituents, sites, names.data(), 6, 10), 0);
  EXPECT_EQ(sublattices, 2);
  EXPECT_EQ(constituents[0], 2);
  EXPECT_EQ(constituents[1], 1);
  EXPECT_EQ(sites[0], 1.0);
  EXPECT_EQ(entries(names, 3, 10), (std::vector<std::string>{"CU", "NI", "VA"}));
  EXPECT_NE(::cfphnc("NOSUCH", &count, 6), 0);
  reserr();

  // Six sublattices do not fit the host's five.
  const std::string six = write("six.tdb",
                                " ELEMENT VA   VACUUM  0.0 0.0 0.0 !\n"
                                " ELEMENT FE   BCC_A2  55.847 4489.0 27.28 !\n"
                                " PHASE SIXER % 6 1 1 1 1 1 1 !\n"
                                " CONSTITUENT SIXER :FE:FE:FE:FE:FE:FE: !\n");
  read_system(six, "FE");
  // The marker -1 shows further down that a refused phase leaves the host's count alone. The
  // arrays are the same as before, with five places each, and the sixth sublattice would run past
  // them.
  sublattices = -1;
  EXPECT_EQ(::cfphsr("SIXER", &sublattices, constituents, sites, names.data(), 5, 10), 1234);
  EXPECT_EQ(message(), "TOO MANY SUBLATTICES");
  EXPECT_EQ(sublattices, -1);
  reserr();
  EXPECT_EQ(::cfphnc("SIXER", &count, 5), 1234);
  reserr();
}

// --- Symbols and axes ----------------------------------------------------

i64 ensy(const std::string& name, const std::string& kind, i64 type, i64 integer, double real,
         const std::string& expression) {
  // All three kinds of value are handed over in each call, and type decides which one is used: 1
  // the integer, 2 the real number, 3 the expression. The two others can hold anything, and the
  // tests give zeros and a blank.
  return ::cfensy(name.data(), kind.data(), &type, &integer, &real, expression.data(), len(name),
                  len(kind), len(expression));
}

TEST_F(HostTest, SymbolsAreEnteredAndDeletedByName) {
  read_system(shared("cuni_nims.tdb"), "CU NI");
  double t = 1000.0, p = 101325.0, n = 1.0, x = 0.5;
  ::cfscnd("T", &t, 1);
  ::cfscnd("P", &p, 1);
  ::cfscnd("N", &n, 1);
  ::cfscnd("X(NI)", &x, 5);
  ASSERT_EQ(::cfce(), 0) << message();
  i64 code = -1;
  host_lines().clear();
  EXPECT_EQ(ensy("gml", "variable", 3, 0, 0.0, "GM(LIQUID)"), 0) << message();
  ASSERT_EQ(host_lines().symbols.size(), 1u);
  // The name is sent in the host's small letters, and the look-up with "GML" below shows that the
  // case does not matter afterwards.
  EXPECT_EQ(host_lines().symbols[0], "VARIABLE gml=GM(LIQUID) ;!");
  EXPECT_EQ(getv("GML", code), getv("GM(LIQUID)", code));
  EXPECT_EQ(ensy("half", "const", 2, 0, 0.5, " "), 0) << message();
  ASSERT_EQ(host_lines().symbols.size(), 2u);
  EXPECT_EQ(host_lines().symbols[1], "CONSTANT half=0.5");
  EXPECT_EQ(getv("HALF", code), 0.5);
  EXPECT_EQ(ensy("three", "Con", 1, 3, 0.0, " "), 0) << message();
  EXPECT_EQ(getv("THREE", code), 3.0);

  // The rows try the checks one by one: an unknown kind, an empty name, names of seven characters
  // and more, and a short name with characters that would break the line. Each must stop before a
  // symbol line is sent.
  struct Refused {
    const char* name;
    const char* kind;
    i64 code;
  } refused[] = {{"ok", "XYZ", 1618},        {"", "VAR", 1617},
                 {"ABCDEFG", "CON", 1617},   {"ABCDEFGH", "CON", 1617},
                 {"NINECHARS", "CON", 1617}, {"A=1;!", "CON", 1235}};
  for (const Refused& r : refused) {
    reserr();
    host_lines().clear();
    EXPECT_EQ(ensy(r.name, r.kind, 2, 0, 1.0, " "), r.code) << r.name << " " << r.kind;
    EXPECT_EQ(routine(), "CFENSY");
    EXPECT_TRUE(host_lines().symbols.empty()) << r.name;
  }
  reserr();
  // Six characters are the longest name.
  EXPECT_EQ(ensy("abcdef", "const", 2, 0, 2.5, " "), 0) << message();
  EXPECT_EQ(getv("ABCDEF", code), 2.5);
  // Deleting obeys the same limit of six characters. The valid symbol is then removed again, so it
  // does not appear in the listing below.
  EXPECT_EQ(::cfdels("ABCDEFG", 7), 1617);
  EXPECT_EQ(routine(), "CFDELS");
  reserr();
  EXPECT_EQ(::cfdels("abcdef", 6), 0) << message();

  // The listing: constants, then variables and functions, then tables.
  EXPECT_EQ(ensy("gmf", "FUNCTION", 3, 0, 0.0, "GM(LIQUID)*2"), 0) << message();
  EXPECT_EQ(ensy("tab", "table", 3, 0, 0.0, "X(LIQUID,CU),X(LIQUID,NI)"), 0) << message();
  std::string texts(80 * 8, ' ');
  i64 kinds[8] = {};
  i64 count = 0;
  EXPECT_EQ(::cflsym(texts.data(), kinds, &count, 80), 0) << message();
  const std::vector<std::string> listed = entries(texts, count, 80);
  ASSERT_EQ(listed.size(), 5u);
  EXPECT_EQ(listed[0], "HALF=0.5");
  EXPECT_EQ(listed[1], "THREE=3");
  EXPECT_EQ(listed[2], "GML=GM(LIQUID)");
  // Only the beginning is compared, so the way the expression of the function is written out is
  // left open.
  EXPECT_EQ(listed[3].substr(0, 4), "GMF=");
  EXPECT_EQ(listed[4], "TAB=X(LIQUID,CU),X(LIQUID,NI)");
  // The kinds run parallel to the texts: 1 for a constant, 2 for a variable, 3 for a function and
  // 4 for a table.
  EXPECT_EQ(std::vector<i64>(kinds, kinds + 5), (std::vector<i64>{1, 1, 2, 3, 4}));

  host_lines().clear();
  EXPECT_EQ(::cfdels("half", 4), 0) << message();
  EXPECT_EQ(host_lines().rova3.back(), "DELETE-SYMBOL half");
  EXPECT_EQ(getv("HALF", code), -1.0e-36);
  reserr();
  host_lines().clear();
  // A second deletion of the same name is refused by the interface itself, so no line goes out.
  // The error is the one for a bad name, not a separate one for a missing symbol.
  EXPECT_EQ(::cfdels("half", 4), 1617);
  EXPECT_EQ(routine(), "CFDELS");
  EXPECT_EQ(message(), "ILLEGAL SYMBOL NAME");
  EXPECT_TRUE(host_lines().rova3.empty());
  reserr();
}

TEST_F(HostTest, AxesAreSetAndListedWithTheirNumbers) {
  read_system(shared("pbsn.tdb"), "PB SN");
  double t = 500.0, p = 101325.0, n = 1.0, x = 0.3;
  ::cfscnd("T", &t, 1);
  ::cfscnd("P", &p, 1);
  ::cfscnd("N", &n, 1);
  ::cfscnd("X(SN)", &x, 5);
  // No axis yet.
  std::string texts(40 * 5, ' ');
  double minima[5] = {}, maxima[5] = {}, increments[5] = {};
  i64 axes[5] = {};
  i64 count = -1;
  EXPECT_EQ(::cflax(texts.data(), minima, maxima, increments, axes, &count, 40), 0);
  EXPECT_EQ(count, 0);

  const std::string xsn = "X(SN)";
  i64 axis = 1, type = 0;
  double low = 0.0, high = 1.0, step = 0.01;
  host_lines().clear();
  EXPECT_EQ(::cfsavr(&axis, xsn.data(), &low, &high, &step, &type, len(xsn)), 0) << message();
  EXPECT_EQ(host_lines().rova3.back(), "SET-AXIS-VARIABLE 1 X(SN) 0 1 1E-2 ;!");
  // Axis 3 is used and 2 left out on purpose. With type 1 the step gets a "*" after it, while type
  // 0 above wrote the bare number.
  axis = 3;
  type = 1;
  low = 300.0;
  high = 650.0;
  step = 5.0;
  EXPECT_EQ(::cfsavr(&axis, "T", &low, &high, &step, &type, 1), 0) << message();
  EXPECT_EQ(host_lines().rova3.back(), "SET-AXIS-VARIABLE 3 T 300 650 5* ;!");

  EXPECT_EQ(::cflax(texts.data(), minima, maxima, increments, axes, &count, 40), 0);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(entries(texts, count, 40), (std::vector<std::string>{"X(SN)", "T"}));
  // The list has no gap for the missing second axis. Its entries follow each other, and this array
  // gives the axis number that belongs to each, here 1 and 3.
  EXPECT_EQ(axes[0], 1);
  EXPECT_EQ(axes[1], 3);
  EXPECT_EQ(maxima[0], 1.0);
  EXPECT_EQ(increments[0], 0.01);
  EXPECT_EQ(minima[1], 300.0);

  // The variable is one item of the line: nothing else is sent.
  reserr();
  host_lines().clear();
  // The text is a complete command tail with a second command behind it. If it were pasted in as
  // it stands, one call would set an axis and a condition.
  const std::string smuggled = "T 300 650 5; SET_CONDITION T=1";
  axis = 2;
  EXPECT_EQ(::cfsavr(&axis, smuggled.data(), &low, &high, &step, &type, len(smuggled)), 1235);
  EXPECT_TRUE(host_lines().rova3.empty());
  reserr();
}

TEST(HostExports, EveryRoutineAndBothSecondNamesAreExported) {
  const char* names[] = {
      "cfvni0", "cfvnin", "cfvni3", "cfvnin3", "cfver", "cfbld", "cfdata", "cfp3c", "cfp3ct",
      "cfp3c_no_error_throwing", "cf_set_interrupt_file", "cfssfn",
      "cf_set_working_dir_to_vnpath", "cflida", "cflidi", "cfopda", "cfapda", "cfgdbn",
      "cfdinflen", "cfdinf", "cfgdel", "cfgdssp", "cfgdsph", "cfgdsco", "cfgdrco", "cfsele",
      "cfreje", "cfiels", "cfsels", "cfrejs", "cfselp", "cfrejp", "cfrjc", "cfrsc", "cfrjsy",
      "cfgdat", "cflise", "cflsps", "cflisp", "cfliap", "cfips", "cfipi", "cflns", "cflapl",
      "cflaph2", "cflphc", "cflapc", "cfidph", "cflssp", "cfgpst", "cfgetphaseaddition",
      "cfspst", "cfspad", "cfgns", "cfgsi", "cfliss", "cfgsst", "cfncomps", "cflisc", "cfgcst",
      "cfscst", "cfdefc", "cfgcmp", "cfsref", "cfnconds", "cflcnd", "cfscnd", "cfdcnd", "cfcrne", "cfsleq", "cfdof",
      "cfce", "cfceth", "cfaie", "cfadie", "cfsgti", "cfsmsz", "cfsims", "cfsgwm", "cfpsmo",
      "cfmre1", "cferr", "cfrese", "cfgetv", "cfwsvi", "cfwstv", "cfensy", "cfdels", "cflax",
      "cfsavr", "cflsym", "cfstbp", "cfphnc", "cfphsr", "cfsp3f", "cfrp3f", "cfupws",
      "cfpostc", "cfpsda", "cfpsts", "cfpqep", "cfpgat", "cfpgtx", "cfpgss", "cfpgts", "cfglco",
      "cfpgdt", "cfgtit", "cfpgrs", "cfpgpd", "cfgpds", "cfgeds", "cfnmef", "rtopli", "atopli",
      "outitm", "foplps", "fopsda", "fopfil", "fqline", "atowin", "vngsdf", "dgsdf", "vngspf",
      "dgspf", "vnggsp", "iswin9x", "getdrivedirqq", "changedirqq"};
  const std::set<std::string> exported = exported_names();
  // An empty set would make every name below fail on its own, so the test stops here with one
  // clear failure. The names are compared exactly, and all of them are in small letters.
  ASSERT_FALSE(exported.empty());
  for (const char* name : names) EXPECT_TRUE(exported.contains(name)) << name;
}

// --- ROVA-3 workspace files --------------------------------------------

i64 sp3f(const std::string& s) { return ::cfsp3f(s.data(), len(s)); }
i64 rp3f(const std::string& s) { return ::cfrp3f(s.data(), len(s)); }

// Runs the test from inside a folder and changes back afterwards.
class WorkingIn {
 public:
  // The old folder is taken in the initialiser list, before the body makes the new one and moves
  // into it. The object must stay a named local, since an unnamed one would change back at once.
  explicit WorkingIn(const fs::path& folder) : before_(fs::current_path()) {
    fs::create_directories(folder);
    fs::current_path(folder);
  }
  // Runs at the end of the test body, also after a failing ASSERT, and so before TearDown deletes
  // the folder the process was working in.
  ~WorkingIn() { fs::current_path(before_); }
  // A copy would change the folder back a second time, at a moment of its own, so copying is not
  // allowed.
  WorkingIn(const WorkingIn&) = delete;
  WorkingIn& operator=(const WorkingIn&) = delete;

 private:
  fs::path before_;
};

class HostFileTest : public HostTest {
 protected:
  // Cu-Ni at 1000 K, x(NI) = 0.5, computed.
  void compute_cuni(double t) {
    // The temperature is a parameter of the caller, while pressure, size and composition are
    // fixed. Its own copy is what gives cfscnd an address.
    read_system(shared("cuni_nims.tdb"), "CU NI");
    double p = 101325.0, n = 1.0, x = 0.5;
    ASSERT_EQ(::cfscnd("T", &t, 1) + ::cfscnd("P", &p, 1) + ::cfscnd("N", &n, 1) +
                  ::cfscnd("X(NI)", &x, 5),
              0);
    ASSERT_EQ(::cfce(), 0) << message();
  }
  // Checks the code itself and names the variable in the failure text, so callers can use the
  // number directly. The check does not stop the test, and a failed value is still returned.
  static double value(const std::string& name) {
    i64 code = -1;
    const double v = getv(name, code);
    EXPECT_EQ(code, 0) << name << ": " << message();
    return v;
  }
};

TEST_F(HostFileTest, SavedWorkspaceReadsBackConditionsAndResult) {
  const fs::path work = folder_ / "work";
  const WorkingIn inside(work);
  compute_cuni(1000.0);
  const double gm = value("GM");
  host_lines().clear();
  ASSERT_EQ(sp3f("run"), 0) << message();
  EXPECT_EQ(host_lines().rova3.back(), "SAVE run.ROVA3 Y,,,,!;");
  EXPECT_TRUE(fs::exists(work / "run.ROVA3"));
  EXPECT_EQ(fs::current_path(), work);

  double t = 1300.0;
  ASSERT_EQ(::cfscnd("T", &t, 1), 0);
  ASSERT_EQ(::cfce(), 0) << message();
  // The result must have changed after the new calculation, or reading the file back could not be
  // told from doing nothing.
  ASSERT_NE(value("GM"), gm);

  ASSERT_EQ(rp3f("run"), 0) << message();
  EXPECT_EQ(host_lines().rova3.back(), "READ \"run.ROVA3\" !;");
  EXPECT_EQ(value("T"), 1000.0);
  // The value is compared exactly because it is read from the file, with no calculation after
  // cfrp3f. The store name is now the absolute path with its extension.
  EXPECT_EQ(value("GM"), gm);
  EXPECT_EQ(trim_blanks(sstfil.current), (work / "run.ROVA3").string());
  EXPECT_EQ(fs::current_path(), work);
}

TEST_F(HostFileTest, AbsoluteNameInAFolderWithBlanks) {
  const fs::path work = folder_ / "work";
  const WorkingIn inside(work);
  compute_cuni(1000.0);
  const fs::path runs = folder_ / "my runs";
  fs::create_directories(runs);
  const std::string name = (runs / "calc").string();
  host_lines().clear();
  ASSERT_EQ(sp3f(name), 0) << message();
  // SAVE gets the bare file name, so it has to run from inside the target folder. The checks below
  // show that the file landed there and that the process came back.
  EXPECT_EQ(host_lines().rova3.back(), "SAVE calc.ROVA3 Y,,,,!;");
  EXPECT_TRUE(fs::exists(runs / "calc.ROVA3"));
  EXPECT_EQ(fs::current_path(), work);

  // The absolute name goes into READ as the host gave it; the store name
  // gets the extension.
  ASSERT_EQ(rp3f(name), 0) << message();
  EXPECT_EQ(host_lines().rova3.back(), "READ \"" + name + "\" !;");
  EXPECT_EQ(trim_blanks(sstfil.current), name + ".ROVA3");
  EXPECT_EQ(fs::current_path(), work);
}

TEST_F(HostFileTest, BlankNameRunsNothing) {
  for (const auto& [call, routine_name] :
       std::vector<std::pair<i64 (*)(const std::string&), std::string>>{{sp3f, "cfsp3f"},
                                                                        {rp3f, "cfrp3f"}}) {
    reserr();
    host_lines().clear();
    // The result 123 and the pending 1234 differ, and the routine name is in small letters. Both
    // functions are tried with the same blank name through a pointer.
    EXPECT_EQ(call("   "), 123) << routine_name;
    EXPECT_EQ(fel1.code, 1234);
    EXPECT_EQ(routine(), routine_name);
    EXPECT_EQ(message(), "NO FILE");
    EXPECT_TRUE(host_lines().rova3.empty());
  }
}

TEST_F(HostFileTest, FailingSaveOrReadReturnsItsCodeFromTheFolderItStartedIn) {
  const fs::path work = folder_ / "work";
  const WorkingIn inside(work);
  compute_cuni(1000.0);
  fs::create_directories(folder_ / "elsewhere");
  host_lines().fail_on = "SAVE";
  // The save fails after the change of folder, so this shows that the way back is taken on failure
  // too. The same holds below for a file that does not exist.
  EXPECT_EQ(sp3f((folder_ / "elsewhere" / "run").string()), 4242);
  EXPECT_EQ(fs::current_path(), work);
  host_lines().fail_on.clear();
  reserr();
  const i64 code = rp3f((folder_ / "elsewhere" / "missing").string());
  EXPECT_NE(code, 0);
  EXPECT_EQ(code, fel1.code);
  EXPECT_EQ(fs::current_path(), work);
}

TEST_F(HostFileTest, NamesThatWouldChangeTheCommandLineSendNothing) {
  const WorkingIn inside(folder_ / "work");
  // Each name holds a character that the command line would read as something other than part of a
  // file name. Both directions must refuse all of them without sending a line.
  for (const std::string name : {"a\"b", "a;b", "a!b", "@a", "my run", "a,b"}) {
    for (auto call : {sp3f, rp3f}) {
      reserr();
      host_lines().clear();
      EXPECT_EQ(call(name), 1235) << name;
      EXPECT_TRUE(host_lines().rova3.empty()) << name;
    }
  }
  // A blank in the folder is fine for READ of an absolute name, which is
  // quoted; "my run" above is refused because the bare name has it.
  reserr();
  EXPECT_EQ(sp3f(std::string(300, 'a')), 3717);
  EXPECT_TRUE(host_lines().rova3.empty());
}

// --- Reload of the host's workspaces -----------------------------------

// The host's copies of the engine's four workspaces.
struct HostCopies {
  // Taken when the object is made, so the vectors are a snapshot that later calculations do not
  // alter. Index 0 of a vector is word 1 of its workspace, and word 39000 is therefore found at
  // index 38999.
  std::vector<i64> diri, rova3, diffusion, rez;
  HostCopies()
      : diri(pstwrk().data(), pstwrk().data() + kDiriWords),
        rova3(host::rova3().data(), host::rova3().data() + kRova3Words),
        diffusion(vokpar().data(), vokpar().data() + kDiffusionWords),
        rez(host::rez().data(), host::rez().data() + kRezWords) {}
  // The sizes of the first two areas can be replaced to try the size check, while the other two
  // are always right. The vectors go to the engine by address, and the last argument is left null
  // in every test.
  i64 reload(i64 mode, i64 diri_size = kDiriWords, i64 rova3_size = kRova3Words) {
    i64 diffusion_size = kDiffusionWords, rez_size = kRezWords;
    return ::cfupws(&mode, diri.data(), &diri_size, rova3.data(), &rova3_size, diffusion.data(),
                    &diffusion_size, rez.data(), &rez_size, nullptr);
  }
  // Word k of the plot-settings record, which is placed at `record`.
  i64& settings(i64 k) { return diri[static_cast<std::size_t>(diri[11] + k - 1)]; }
  void plot_settings(i64 record, const std::string& rova3_file) {
    // Index 11 is word 12, which holds the place of the record. It must be set first, since
    // settings counts from it: with a record at 2000, word 95 is found at index 2094, and the 256
    // characters of the file name begin there.
    diri[11] = record;
    storc(256, &settings(95), fixed_width(rova3_file, 256));
  }
};

TEST_F(HostFileTest, ReloadOfRova3ResultsTakesOverThePlotSettings) {
  compute_cuni(1000.0);
  const i64 counter = host::rez()[rezh::kChangeCounter];
  auto host = std::make_unique<HostCopies>();
  host->plot_settings(2000, "NONE");
  host->settings(127) = 1;  // Scheil results
  // Word 128 is the number of plotted phases, 2 here. Their numbers follow from word 129 and their
  // composition sets from word 139, and both lists are checked entry by entry below.
  host->settings(128) = 2;
  host->settings(129) = 7;
  host->settings(130) = 8;
  host->settings(139) = 1;
  host->settings(140) = 2;
  host->settings(149) = 1;
  host_lines().clear();
  EXPECT_EQ(host->reload(1), 0) << message();
  EXPECT_TRUE(host_lines().rova3.empty());  // "NONE": nothing read
  EXPECT_EQ(qsusph.count, 2);
  EXPECT_EQ(qsusph.phase(1), 7);
  EXPECT_EQ(qsusph.phase(2), 8);
  EXPECT_EQ(qsusph.composition_set(1), 1);
  EXPECT_EQ(qsusph.composition_set(2), 2);
  EXPECT_EQ(qispax.count, 1);
  EXPECT_EQ(cscheil.scheil_on, kTrue);
  EXPECT_EQ(pstwrk()[2000 + 128], 2);
  // Each reload raises the change counter by one. The second reload starts from a new snapshot
  // that already contains the first increase, hence the 2 further down.
  EXPECT_EQ(host::rez()[rezh::kChangeCounter], counter + 1);
  host.reset();
  host = std::make_unique<HostCopies>();  // the host keeps the engine's words
  EXPECT_EQ(host->reload(0), 0) << message();
  EXPECT_EQ(host::rez()[rezh::kChangeCounter], counter + 2);
  // The plot settings still say Scheil results, but mode 0 switches them off all the same.
  EXPECT_EQ(cscheil.scheil_on, 0);
}

TEST_F(HostFileTest, ReloadReadsTheNamedRova3FileBeforeTakingTheHostsWords) {
  const WorkingIn inside(folder_ / "work");
  compute_cuni(1000.0);
  ASSERT_EQ(sp3f("run"), 0) << message();
  double t = 1300.0;
  ASSERT_EQ(::cfscnd("T", &t, 1), 0);
  // The snapshot is taken after the condition was changed to 1300, while the saved file still has
  // 1000. The two values tell which of the sources was applied last.
  auto host = std::make_unique<HostCopies>();  // T = 1300 in the host's words
  host->plot_settings(2000, (folder_ / "work" / "run.ROVA3").string());
  host_lines().clear();
  EXPECT_EQ(host->reload(1), 0) << message();
  ASSERT_FALSE(host_lines().rova3.empty());
  EXPECT_EQ(host_lines().rova3.back().rfind("READ \"", 0), 0u);
  // If the file were read after the words had been copied, this would be 1000.
  EXPECT_EQ(value("T"), 1300.0);
}

// Values read after a reload and before any calculation are those of the
// reloaded state, not of the calculation that ran last: Pb-Sn at 450 K,
// x(SN) = 0.5, where GM is -27413.37 J/mol.
TEST_F(HostFileTest, ReloadedStateGivesItsOwnValues) {
  read_system(shared("pbsn.tdb"), "PB SN");
  double t = 450.0, p = 101325.0, n = 1.0, x = 0.5;
  ASSERT_EQ(::cfscnd("T", &t, 1) + ::cfscnd("P", &p, 1) + ::cfscnd("N", &n, 1) +
                ::cfscnd("X(SN)", &x, 5),
            0);
  ASSERT_EQ(::cfce(), 0) << message();
  auto host = std::make_unique<HostCopies>();
  t = 500.0;
  ASSERT_EQ(::cfscnd("T", &t, 1), 0);
  ASSERT_EQ(::cfce(), 0) << message();
  // Makes sure that the engine has really moved to another state, 500 K, so that the values after
  // the reload cannot be leftovers that happen to fit.
  ASSERT_GT(std::fabs(value("GM") + 27413.37), 1000.0);
  for (const i64 mode : {1, 0}) {
    // The same snapshot is loaded in both modes, which also shows that a reload does not use up or
    // change the host's words in a way that spoils the next one.
    EXPECT_EQ(host->reload(mode), 0) << message();
    EXPECT_EQ(value("T"), 450.0);
    EXPECT_NEAR(value("GM"), -27413.37, 0.01) << "mode " << mode;
    double gm = 0.0;
    EXPECT_EQ(::cfgetv("GM", &gm, 2), 0);
    EXPECT_NEAR(gm, -27413.37, 0.01);
  }
}

TEST_F(HostFileTest, ReloadRefusesWrongSizesAndRecordsOutsideTheArrays) {
  auto host = std::make_unique<HostCopies>();
  const i64 marker = pstwrk()[39000];
  // One word of the host's copy is made different from the engine's. It lies far from the words
  // under test, and the last check finds the engine's value unchanged if nothing was copied by any
  // of the refused reloads.
  host->diri[38999] = marker + 1;
  EXPECT_EQ(host->reload(1, kDiriWords - 1), 6661);
  EXPECT_EQ(message(), "Wrong size of array");
  reserr();
  EXPECT_EQ(host->reload(1, kDiriWords, kRova3Words - 1), 6662);
  EXPECT_EQ(routine(), "cfupws");
  reserr();
  // The record would begin 100 words before the end, but the settings reach beyond word 100, up to
  // word 150 in these tests. Its start alone is valid, so the check has to take the length into
  // account.
  host->diri[11] = kDiriWords - 100;  // the record's words would run past the area
  EXPECT_EQ(host->reload(1), 6665);
  reserr();
  host->plot_settings(2000, "NONE");
  // Ten words lie between the first phase at 129 and the first composition set at 139, so 11 is
  // the smallest count that does not fit.
  host->settings(128) = 11;  // more plotted phases than the list holds
  EXPECT_EQ(host->reload(1), 6665);
  reserr();
  host->settings(128) = 0;
  host->diffusion[13] = kDiffusionWords;  // the main record outside
  EXPECT_EQ(host->reload(2), 6665);
  reserr();
  // The word is addressed through the engine's own constant, reduced by one for the vector. The
  // position it now holds is ten words behind the end of the area.
  host->rova3[static_cast<std::size_t>(r3h::kCurrent - 1)] = kRova3Words + 10;  // the current equilibrium
  EXPECT_EQ(host->reload(0), 6665);
  EXPECT_EQ(pstwrk()[39000], marker);  // nothing copied
}

TEST_F(HostFileTest, ReloadOfDiffusionResultsSelectsTheFirstCellForCellWordZero) {
  auto host = std::make_unique<HostCopies>();
  host->plot_settings(2000, "NONE");
  // Zero in word 150 means that no cell was chosen, and the reload has to turn it into cell 1.
  host->settings(150) = 0;
  host->diffusion[9] = 5000;    // first time step
  host->diffusion[13] = 6000;   // main record
  // Word 2 of the time step at 5000, that is word 5001 of the area at index 5001, leads to the
  // record of the first cell. The value 77 is invented and has to come back in pstcel.
  host->diffusion[5000 + 2 - 1] = 77;
  storc(256, &host->diffusion[6000 + 20 - 1], fixed_width("/runs/store.VOK", 256));
  // Cell and phase key start from other values, so that the 1 and the 0 expected below must have
  // been set by the reload.
  regtbl.cell = 5;
  pstcel.cell = 5;
  dcgsph.phase_key = 3;
  // The store file named in the main record does not exist: the region
  // table cannot be refreshed from it, and the reload says so instead of
  // succeeding.
  EXPECT_NE(host->reload(2), 0);
  EXPECT_EQ(regtbl.cell, 1);
  EXPECT_EQ(pstcel.cell, 1);
  EXPECT_EQ(pstcel.cell_record, 77);
  // The current time step was not given by the host. It is filled in with the first one, 5000, in
  // word 59 of the main record.
  EXPECT_EQ(vokpar()[6000 + 59], 5000);
  EXPECT_EQ(trim_blanks(vokfil.store_file), "/runs/store.VOK");
  EXPECT_EQ(dcgsph.phase_key, 0);
}

// --- Post-processors, plot settings and diagram data -------------------

i64 postc(i64 post, const std::string& line) { return ::cfpostc(&post, line.data(), len(line)); }
// Axis 1 is X and 2 is Y, as the recorded lines show. The variable is sent as part of a command
// line, so its refusals are tested along with it.
i64 psda(i64 post, i64 axis, const std::string& v) {
  return ::cfpsda(&post, &axis, v.data(), len(v));
}
// The list is taken by value, which gives the call storage it can address, and its size becomes
// the count. An empty list is allowed and hands over a count of zero.
i64 pqep(const std::string& file, i64 number, std::vector<i64> numbers) {
  i64 count = static_cast<i64>(numbers.size());
  return ::cfpqep(file.data(), &number, &count, numbers.data(), len(file));
}

TEST_F(HostFileTest, PostProcessorLinesAndTheirFailures) {
  const fs::path work = folder_ / "work";
  const WorkingIn inside(work);
  host_lines().clear();
  // There is no post-processor with number 3. The call returns 0 all the same, and only the
  // recorder shows that nothing was done.
  EXPECT_EQ(postc(3, "PLOT"), 0);
  EXPECT_TRUE(host_lines().post.empty());

  // The first ROVA-3 command of the line that fails gives its code.
  host_lines().post_rova3_fails_on = "LIST";
  // The failing ROVA-3 command inside the line decides the result, although the line itself was
  // delivered, as the next check shows.
  EXPECT_EQ(postc(1, "LIST_SOMETHING"), 4243);
  EXPECT_EQ(host_lines().post.back(), "LIST_SOMETHING  ;!");
  EXPECT_EQ(routine(), "CFP3C");
  EXPECT_EQ(message(), "ERROR RETURNED FROM ROVA-3");
  host_lines().post_rova3_fails_on.clear();
  reserr();

  host_lines().clear();
  psda(1, 2, "T");
  ASSERT_EQ(host_lines().post.size(), 1u);
  EXPECT_EQ(host_lines().post.back(), "SET-DIAGRAM-AXIS Y T,,,,,");
  // The recorder notes a flag with each line, and a line that sets an axis goes out with 1.
  EXPECT_EQ(host_lines().post_flags.back(), 1);
  reserr();
  host_lines().clear();
  EXPECT_EQ(psda(1, 2, "  "), 1999);
  EXPECT_EQ(routine(), "CFPSDA");
  EXPECT_EQ(message(), "ILLEGAL VARIABLE");
  reserr();
  EXPECT_EQ(psda(1, 2, "T;PLOT"), 1235);
  EXPECT_TRUE(host_lines().post.empty());
  reserr();

  // The quick plot runs from inside the file's folder and comes back.
  const fs::path data = folder_ / "data files";
  fs::create_directories(data);
  EXPECT_EQ(pqep((data / "data.exp").string(), 1, {2, 3}), 0);
  // The folder is left out of the line because the command runs inside it, which also keeps its
  // blank out of the line. The numbers after the first semicolon are the list handed in.
  EXPECT_EQ(host_lines().post.back(), "QUICK data.exp 1; 2,3;");
  EXPECT_EQ(host_lines().post_folders.back(), data.string());
  EXPECT_EQ(fs::current_path(), work);
  // A later call without a folder runs here, not in the earlier folder.
  EXPECT_EQ(pqep("other.exp", 4, {}), 0);
  EXPECT_EQ(host_lines().post.back(), "QUICK other.exp 4;");
  EXPECT_EQ(host_lines().post_folders.back(), work.string());
  EXPECT_EQ(fs::current_path(), work);
  EXPECT_EQ(pqep("  ", 1, {}), 0);
  // A blank name is not an error here: "N" stands in the place of the file, and the commas take
  // the defaults for the rest.
  EXPECT_EQ(host_lines().post.back(), "QUICK N ,,,,,,");
  reserr();
  const std::size_t sent = host_lines().post.size();
  // The result is 0 in spite of the refusal, so the pending code and the unchanged number of lines
  // are the only signs.
  EXPECT_EQ(pqep("a;b.exp", 1, {}), 0);
  EXPECT_EQ(fel1.code, 1235);
  EXPECT_EQ(host_lines().post.size(), sent);
}

// Plot settings read from DIRI's work area, on records placed by hand.
TEST_F(HostFileTest, PlotSettingsAreReadFromTheDiriWorkArea) {
  const Ws post = pstwrk();
  // The records are written over the live work area, so all of it is copied first and put back at
  // the end.
  std::vector<i64> kept(post.data(), post.data() + kDiriWords);
  // The places are chosen far enough apart that no record used here overlaps the next one.
  constexpr i64 kPlot = 30000, kX = 30200, kY = 30500, kTexts = 30800, kLabels = 31100;
  post[psth::kPlotRecord] = kPlot;
  post[psth::kXAxis] = kX;
  post[psth::kYAxis] = kY;
  post[psth::kZAxis] = 0;
  post[psth::kTextRecord] = kTexts;
  post[psth::kCurveLabels] = kLabels;
  post[kX + paw::kInUse] = 1;
  post[kX + paw::kType] = 1;
  post[kX + paw::kScalingAuto] = 0;
  storr(kX + paw::kMin, post, 1.5);
  storr(kX + paw::kMax, post, 2.5);
  post[kX + paw::kTextAuto] = 1;
  // Two sources of an axis text are prepared. X has automatic text, which is read from the common
  // text record, while Y has a text of its own in its axis record.
  storc(256, post.at(kTexts), fixed_width("Temperature", 256));
  post[kY + paw::kInUse] = 0;
  post[kY + paw::kScalingAuto] = 1;
  post[kY + paw::kTextAuto] = 0;
  storc(256, post.at(kY + paw::kText), fixed_width("NP(*)", 256));
  storc(256, post.at(kPlot + plw::kTitle), fixed_width("Lead and tin", 256));
  post[kPlot + plw::kRaster] = 6;
  post[kPlot + plw::kTielineInterval] = 3;
  post[kLabels + pclw::kOption] = 9;

  i64 axis = 1, type = -1, status = -1;
  double low = 0.0, high = 0.0;
  EXPECT_EQ(::cfpgat(&axis, &type), 0);
  // The stored type 1 is returned as 2 for an axis in use, because an unused axis answers 0, as Y
  // shows below.
  EXPECT_EQ(type, 2);
  EXPECT_EQ(::cfpgss(&axis, &status, &low, &high), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(low, 1.5);
  EXPECT_EQ(high, 2.5);
  std::string text(20, 'x');
  EXPECT_EQ(::cfpgtx(&axis, &status, text.data(), len(text)), 0);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(c_text(text), "Temperature");
  axis = 2;
  EXPECT_EQ(::cfpgat(&axis, &type), 0);
  EXPECT_EQ(type, 0);
  EXPECT_EQ(::cfpgss(&axis, &status, &low, &high), 0);
  EXPECT_EQ(status, 1);  // automatic scaling
  // With automatic scaling no limits exist, so both get the missing-value marker and do not keep
  // those of the X axis read before.
  EXPECT_EQ(low, -1e-36);
  EXPECT_EQ(high, -1e-36);
  EXPECT_EQ(::cfpgtx(&axis, &status, text.data(), len(text)), 0);
  EXPECT_EQ(c_text(text), "NP(*)");
  axis = 4;
  type = 7;
  // An axis number beyond the third returns 0 like a success, but sets the type to 0 and leaves an
  // error pending.
  EXPECT_EQ(::cfpgat(&axis, &type), 0);
  EXPECT_EQ(type, 0);
  EXPECT_EQ(fel1.code, 1999);
  EXPECT_EQ(routine(), "CFPGAT");
  EXPECT_EQ(message(), "NO SUCH AXIS");
  reserr();

  for (const auto& [format, expected, error] :
       std::vector<std::tuple<i64, i64, i64>>{{0, 1, 0}, {3, 2, 0}, {5, -1, 1999}}) {
    post[kPlot + plw::kDiagramType] = format;
    type = -1;
    EXPECT_EQ(::cfpgdt(&type), 0);
    EXPECT_EQ(type, expected) << format;
    EXPECT_EQ(fel1.code, error) << format;
    reserr();
  }
  std::string title(30, 'x');
  EXPECT_EQ(::cfgtit(title.data(), len(title)), 0);
  EXPECT_EQ(c_text(title), "Lead and tin");
  i64 value = 0;
  EXPECT_EQ(::cfpgrs(&value), 0);
  EXPECT_EQ(value, 6);
  EXPECT_EQ(::cfpgts(&value), 0);
  EXPECT_EQ(value, 3);
  // Reading the tie-line interval also copies it into this global word, so the call is more than a
  // plain query.
  EXPECT_EQ(qptie.interval, 3);
  EXPECT_EQ(::cfglco(&value), 0);
  EXPECT_EQ(value, 9);
  // All checks after the records were placed are EXPECTs, which do not leave the test, so this
  // copy back is reached even when one of them fails.
  std::copy(kept.begin(), kept.end(), post.data());
}

TEST_F(HostFileTest, PlotDevicesAreListedByName) {
  i64 count = 0;
  // There is room for 40 names of 30 characters, and 22 are expected. Only the entry width is
  // handed over, so the caller has to make the buffer large enough for the whole list.
  std::string names(40 * 30, 'x');
  EXPECT_EQ(::cfpgpd(&count, names.data(), 30), 0);
  EXPECT_EQ(count, 22);
  std::string first(30, ' ');
  gsdnam(1, first);
  EXPECT_EQ(trim_blanks(names.substr(0, 30)), trim_blanks(first.substr(0, first.find('\0'))));
}

TEST_F(HostMapTest, SteppedPointsAsAnExpFileAndAsData) {
  pbsn_diagram();
  i64 axis = 2, type = 0;
  double low = 0.0, high = 0.0, step = 0.0;
  // One axis only: T from 400 to 600 K.
  ASSERT_EQ(::cfsavr(&axis, "NONE", &low, &high, &step, &type, 4), 0) << message();
  axis = 1;
  low = 400.0;
  high = 600.0;
  step = 10.0;
  ASSERT_EQ(::cfsavr(&axis, "T", &low, &high, &step, &type, 1), 0) << message();
  // From 400 to 600 K in steps of 10 there are 21 temperatures. The count near the end asks for
  // 15, which leaves room for points the stepping places differently.
  ASSERT_EQ(p3c("STEP NORMAL"), 0) << message();
  ASSERT_EQ(psda(1, 1, "T"), 0) << message();
  ASSERT_EQ(psda(1, 2, "NP(*)"), 0) << message();
  // The results come back as plain words in which zero means that nothing was made, so the tests
  // compare them with zero only.
  i64 kind = 1, curves = 0, labels = 0, info = 0, settings = 0;
  EXPECT_EQ(::cfgpds(&kind, &curves, &labels, &info, &settings), 0);
  EXPECT_EQ(fel1.code, 0) << message();
  EXPECT_NE(curves, 0);
  EXPECT_NE(info, 0);
  EXPECT_NE(settings, 0);
  // A second build frees the first (the leak checker sees to the rest).
  EXPECT_EQ(::cfgpds(&kind, &curves, &labels, &info, &settings), 0);
  EXPECT_NE(curves, 0);

  // The EXP file holds what the last build left.
  const std::string file = (folder_ / "stepped").string();
  EXPECT_EQ(::cfnmef(file.data(), len(file)), 0);
  EXPECT_EQ(fel1.code, 0) << message();
  std::ifstream in(file + ".exp");
  ASSERT_TRUE(in.good());
  std::string line;
  int points = 0;
  bool block = false;
  // Lines are counted only after the first BLOCK line and only when they begin with two numbers,
  // the first of them a temperature in the stepped range. Header lines with numbers are left out
  // in this way.
  while (std::getline(in, line)) {
    if (line.rfind("BLOCK ", 0) == 0) block = true;
    double t = 0.0, np = 0.0;
    if (block && std::sscanf(line.c_str(), "%lf %lf", &t, &np) == 2 && t >= 400.0 && t <= 600.0) ++points;
  }
  EXPECT_TRUE(block);
  EXPECT_GE(points, 15);  // the stepped temperatures, at least once each

  // The in-memory plot draws the appended experimental data: none yet, so
  // nothing is made, and the host is told; with the EXP file appended it
  // is drawn.
  i64 primitives = -1;
  // settings still holds the value of the call above. It is cleared so that the check for a value
  // other than zero speaks about cfgeds alone.
  settings = 0;
  EXPECT_EQ(::cfgeds(&primitives, &settings), 1999);
  EXPECT_EQ(routine(), "CFGEDS");
  EXPECT_EQ(primitives, 0);
  EXPECT_NE(settings, 0);
  reserr();
  // Appending the file that cfnmef has just written gives the in-memory plot something to draw,
  // and the same call that failed above now succeeds.
  ASSERT_EQ(pqep(file + ".exp", 0, {1}), 0) << message();
  EXPECT_EQ(::cfgeds(&primitives, &settings), 0) << message();
  EXPECT_NE(primitives, 0);
}

// A point in the two-phase field of the mapped diagram names both phases,
// a first composition set by its name alone; the diagram is exported as
// data, as an EXP file and as an image, and an image that cannot be written
// is a failure the host gets back.
TEST_F(HostMapTest, MappedDiagramFoundAndExported) {
  pbsn_diagram();
  i64 code = 0, count = 0;
  std::string phases(60, ' ');
  for (int calls = 0; calls < 5000 && code != -999; ++calls) {
    ASSERT_EQ(::cfmre1(&code, &count, phases.data(), len(phases)), 0) << message();
  }
  // An axis variable that DIRI refuses is no success.
  EXPECT_NE(psda(1, 1, "NOSUCH(Q)"), 0);
  EXPECT_NE(fel1.code, 0);
  reserr();
  ASSERT_EQ(psda(1, 1, "X(*,SN)"), 0) << message();
  ASSERT_EQ(psda(1, 2, "T"), 0) << message();
  // The line finder works as after an entry of DIRI with the result store
  // (the host's start-up leaves it switched off).
  const i64 kept = p3dtl.flag;
  p3dtl.flag = 0;
  // The point at x = 0.38 and 500 K lies between the solid and the liquid of the diagram, so both
  // phases have to be named. The answer starts with a blank and goes on with more text after the
  // bracket.
  p3glin(0.38, 500.0);
  p3dtl.flag = kept;
  const std::string answer(trim_blanks(fpcmn.text));
  EXPECT_TRUE(answer.starts_with(" LIQUID+FCC_A1 (")) << answer;
  EXPECT_EQ(answer.find('#'), std::string::npos) << answer;

  i64 kind = 1, curves = 0, labels = 0, info = 0, settings = 0;
  EXPECT_EQ(::cfgpds(&kind, &curves, &labels, &info, &settings), 0) << message();
  EXPECT_NE(curves, 0);
  const std::string exp = (folder_ / "map").string();
  EXPECT_EQ(::cfnmef(exp.data(), len(exp)), 0) << message();
  EXPECT_TRUE(fs::exists(exp + ".exp"));
  // The same base name serves for the data file and the picture, since the two get different
  // extensions.
  const std::string picture = (folder_ / "map").string();
  EXPECT_EQ(postc(1, "DUMP_DIAGRAM png MEDIUM " + picture), 0) << message();
  EXPECT_TRUE(fs::exists(picture + ".png"));
  const std::string nowhere = (folder_ / "no such folder" / "map").string();
  // The path is quoted because of the blanks in it. Without the marks the command would see
  // several items, and the failure would not be that of a missing folder.
  const i64 failed = postc(1, "DUMP_DIAGRAM png MEDIUM \"" + nowhere + "\"");
  EXPECT_NE(failed, 0);
  EXPECT_EQ(fel1.code, failed);
  EXPECT_FALSE(routine().empty());
}

// Diagram exports that make nothing say so.
TEST_F(HostFileTest, DiagramExportsWithoutADiagramFail) {
  // The diagram of an earlier test may still be in memory, as it is global. It is released first
  // so that there is nothing to export.
  rova3_post_t::deallocate_precord(rova3_post_t::root);
  const std::string file = (folder_ / "empty").string();
  EXPECT_EQ(::cfnmef(file.data(), len(file)), 1999);
  EXPECT_EQ(routine(), "CFNMEF");
  EXPECT_FALSE(fs::exists(file + ".exp"));
  reserr();
  // The rest of the test only makes sense without an X axis, so this is an ASSERT on the starting
  // state and not a result under test.
  ASSERT_EQ(pstwrk()[psth::kXAxis], 0);
  i64 kind = 1, curves = -1, labels = -1, info = -1, settings = -1;
  EXPECT_EQ(::cfgpds(&kind, &curves, &labels, &info, &settings), 1999);
  EXPECT_EQ(routine(), "CFGPDS");
  // The count of curves was -1 and must come back as 0, so a host does not take an old value for a
  // diagram.
  EXPECT_EQ(curves, 0);
  reserr();
  i64 primitives = -1;
  EXPECT_NE(::cfgeds(&primitives, &settings), 0);
  EXPECT_EQ(primitives, 0);
  EXPECT_EQ(routine(), "CFGEDS");
}

// The stable-phase text of a tie-line names a second composition set with
// "#2": Cu-Ni inside the miscibility gap of FCC_A1 at 500 K.
TEST_F(HostTest, StablePhaseTextNamesASecondCompositionSet) {
  read_system(shared("cuni_nims.tdb"), "CU NI");
  double t = 500.0, p = 101325.0, n = 1.0, x = 0.5;
  ASSERT_EQ(::cfscnd("T", &t, 1) + ::cfscnd("P", &p, 1) + ::cfscnd("N", &n, 1) +
                ::cfscnd("X(NI)", &x, 5),
            0);
  // At 500 K the alloy splits into two solids of the same structure, which is what makes ROVA-3
  // create the second set of FCC_A1.
  ASSERT_EQ(p3c("COMPUTE_EQUILIBRIUM"), 0) << message();
  std::string text(128, ' ');
  p3pgsp(text, host::rova3(), host::rez());
  // Here the first set has its bare name and only the second a number, unlike the list of cfstbp.
  // LIQUID is entered but not stable, so it is missing from the text.
  EXPECT_EQ(trim_blanks(text), "FOR: FCC_A1 FCC_A1#2");
}

}  // namespace
}  // namespace vn::testing
