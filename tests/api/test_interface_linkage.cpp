// The three linkages of the interface routines: the Fortran-callable
// symbols, the plain entries with the same arguments and the C functions
// with NUL-terminated texts.
#include <dlfcn.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "api/interface_fixture.hpp"
#include "api/library_exports.hpp"
#include "api/vn_kz.h"
#include "common/test_helpers.hpp"

extern "C" {
// Scalars go by pointer and texts as bare characters; the length of each text follows by value
// after the last ordinary argument. The entries with and without the underscore take the same
// arguments, so a wrong declaration here would still link and misread its arguments.
void kzsio_(const char* option, std::int64_t* unit, std::int64_t option_len);
void kzsio(const char* option, std::int64_t* unit, std::int64_t option_len);
void kzgpn_(std::int64_t* index, char* name, std::int64_t* rez, std::int64_t* rova3,
            std::int64_t name_len);
// With two texts there are two hidden lengths at the end, in the order of the texts: the one for
// name first, then the one for message.
std::int64_t kzg3err_(std::int64_t* code, char* name, char* message, std::int64_t name_len,
                      std::int64_t message_len);
std::int64_t sg2err(std::int64_t* code);
void kzvfind_(const char* name, std::int64_t* index1, std::int64_t* index2, std::int64_t* code,
              std::int64_t* no_index, std::int64_t* indices, std::int64_t* rez,
              std::int64_t* rova3, std::int64_t name_len);
void qsutr_(const char* name, double* value, std::int64_t* direction, std::int64_t name_len);
std::int64_t kzgsp_(std::int64_t* phase, char* status, double* amount, std::int64_t* rez,
                    std::int64_t* rova3, std::int64_t status_len);
std::int64_t kzgsp(std::int64_t* phase, char* status, double* amount, std::int64_t* rez,
                   std::int64_t* rova3, std::int64_t status_len);
}

namespace vn::testing {

// What the C functions hand to the routines' own symbols, seen by this
// program's definitions of three of them; with `recording` off they hand
// the call on to the library's.
struct RoutineSymbolRecorder {
  // Off by default, so that tests outside the recording fixture run the library's routines through
  // the three definitions below.
  bool recording = false;
  std::string text;
  // Starts at -1 because 0 is a real result: it is what an empty C text must give.
  std::int64_t hidden_length = -1;
  // The address kzremc_ was given. Use it for comparison only: it may point to a local copy that
  // is gone once the C function has returned.
  std::int64_t* scalar = nullptr;
  std::string names;  // what kzgcom_ writes while recording
  // The count kzgcom_ reports. It is set apart from names, so a test must keep the two in step,
  // with 25 characters in names for each component.
  std::int64_t count = 0;
};
// A function-local static is built on first use, so the three symbols can be called at any time,
// even before main, and they share this one instance.
RoutineSymbolRecorder& recorder() {
  static RoutineSymbolRecorder r;
  return r;
}

}  // namespace vn::testing

extern "C" {
// The dynamic linker searches the program before its shared libraries, so a call the library makes
// through this symbol can land here. While recording, nothing is forwarded: no condition is set,
// and number, rez and rova3 keep their contents.
void kzsetc_(const char* name, std::int64_t* index1, std::int64_t* index2, double* value,
             std::int64_t* number, std::int64_t* rez, std::int64_t* rova3,
             std::int64_t name_len) {
  using Fn = void (*)(const char*, std::int64_t*, std::int64_t*, double*, std::int64_t*,
                      std::int64_t*, std::int64_t*, std::int64_t);
  auto& r = vn::testing::recorder();
  if (!r.recording) {
    // The lookup must yield the definition after this one; finding this function again would
    // recurse without end. The static keeps the pointer, so the lookup is done once, on the first
    // forwarded call.
    static const Fn library = vn::testing::next_definition<Fn>("kzsetc_");
    library(name, index1, index2, value, number, rez, rova3, name_len);
    return;
  }
  r.hidden_length = name_len;
  // The text is copied by its hidden length and not by strlen, so the record shows exactly the
  // characters the routine was told to read.
  r.text.assign(name, static_cast<std::size_t>(name_len));
}

void kzremc_(std::int64_t* number, std::int64_t* rez, std::int64_t* rova3) {
  using Fn = void (*)(std::int64_t*, std::int64_t*, std::int64_t*);
  auto& r = vn::testing::recorder();
  if (!r.recording) {
    static const Fn library = vn::testing::next_definition<Fn>("kzremc_");
    library(number, rez, rova3);
    return;
  }
  // Keeping the address and then writing 99 through it exposes both faces of a shared variable:
  // the same address, or a caller's value that changes.
  r.scalar = number;
  *number = 99;
}

// Here names_len is the width of one slot, not the size of the whole buffer. The caller's buffer
// must hold all of the prepared names.
void kzgcom_(std::int64_t* count, char* names, std::int64_t* rez, std::int64_t* rova3,
             std::int64_t names_len) {
  using Fn = void (*)(std::int64_t*, char*, std::int64_t*, std::int64_t*, std::int64_t);
  auto& r = vn::testing::recorder();
  if (!r.recording) {
    static const Fn library = vn::testing::next_definition<Fn>("kzgcom_");
    library(count, names, rez, rova3, names_len);
    return;
  }
  r.hidden_length = names_len;
  *count = r.count;
  // Copies the prepared slots with no terminator added, as a Fortran routine would leave them.
  // Whatever NULs the test finds afterwards were put there by the C function.
  std::memcpy(names, r.names.data(), r.names.size());
}
}

namespace vn::testing {
namespace {

using InterfaceLinkage = InterfaceTest;

// Tests on this fixture see what the C functions pass on, not what the library's routines do with
// it. Only the three symbols defined above are intercepted; other routines still run as usual.
class RecordedLinkage : public InterfaceTest {
 protected:
  void SetUp() override {
    // The base set-up runs before recording starts, so any call it makes to the three symbols
    // still reaches the library.
    InterfaceTest::SetUp();
    recorder() = RoutineSymbolRecorder{};
    recorder().recording = true;
  }
  void TearDown() override {
    // The recorder outlives the fixture, so it is reset here, ahead of the base tear-down. Left
    // on, recording would swallow the calls of later tests in the same process.
    recorder() = RoutineSymbolRecorder{};
    InterfaceTest::TearDown();
  }
};

// A C text reaches the routine with its strlen as the hidden length.
TEST_F(RecordedLinkage, TextsGoWithTheirLengthAndScalarsAsCopies) {
  std::int64_t number = 0;
  kz_setc("W(A", 1, 2, 0.5, &number, rez_.data(), rova3_.data());
  // "W(A" has three characters before its NUL, and the NUL is not counted.
  EXPECT_EQ(recorder().hidden_length, 3);
  EXPECT_EQ(recorder().text, "W(A");
  kz_setc("", 1, 2, 0.5, &number, rez_.data(), rova3_.data());
  // The previous call left 3 in the record, so a 0 can only come from this second call.
  EXPECT_EQ(recorder().hidden_length, 0);

  // The routine writes into the function's own copy, never the caller's.
  const std::int64_t caller = 3;
  kz_remc(caller, rez_.data(), rova3_.data());
  ASSERT_NE(recorder().scalar, nullptr);
  // Were the caller's own variable handed on, the addresses would match and the 99 written by
  // kzremc_ would land in it.
  EXPECT_NE(recorder().scalar, &caller);
  EXPECT_EQ(caller, 3);
}

// kz_gcom turns blanks into NUL but leaves a full 25-character slot
// without a terminator.
TEST_F(RecordedLinkage, ComponentNamesKeepAFullSlotUnterminated) {
  const std::string full(25, 'Q');
  // The first slot is "CU" with 23 blanks, the second has no blank at all; together they fill 50
  // characters for a count of 2.
  recorder().names = fixed_width("CU", 25) + full;
  recorder().count = 2;
  // Room for three slots. The third keeps its 'x' filling and shows whether the conversion stops
  // after count * 25 = 50 characters.
  std::vector<char> names(25 * 3, 'x');
  std::int64_t count = 0;
  kz_gcom(&count, names.data(), rez_.data(), rova3_.data());
  EXPECT_EQ(recorder().hidden_length, 25);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(std::string(names.data(), 25), "CU" + std::string(23, '\0'));
  EXPECT_EQ(std::string(names.data() + 25, 25), full);
  EXPECT_EQ(std::string(names.data() + 50, 25), std::string(25, 'x'));
}

TEST_F(InterfaceLinkage, FortranFormsReadTextsUpToTheirHiddenLength) {
  std::int64_t unit = 41;
  kzsio_("OUTPUT", &unit, 6);
  EXPECT_EQ(output_unit(), 41);
  // With length 3 the routine sees "OUT" and takes the unit; with length 6 it sees all of
  // "OUTXYZ", refuses it with error 1100 and leaves the unit at 42.
  unit = 42;
  ::kzsio("OUTXYZ", &unit, 3);
  EXPECT_EQ(output_unit(), 42);
  unit = 43;
  ::kzsio("OUTXYZ", &unit, 6);
  EXPECT_EQ(output_unit(), 42);
  std::int64_t c = 0;
  EXPECT_EQ(::sg2err(&c), kTrue);
  EXPECT_EQ(c, 1100);
  // Clears the 1100 just read, so that the same code at the end of the test can only come from the
  // empty option.
  reserr();
  kz_sio("out", kOut);
  EXPECT_EQ(output_unit(), kOut);
  std::int64_t got = 0;
  kz_gio("OUTPUT", &got);
  EXPECT_EQ(got, kOut);
  kz_sio("", 5);
  EXPECT_EQ(code(), 1100);
}

TEST_F(InterfaceLinkage, ReturnedNamesBecomeCStrings) {
  read_system("CUNI", {"CU", "NI"});
  std::vector<char> name(30, 'x');
  // The name takes 6 of the 30 characters, and the C function fills the other 24 with NUL. The
  // Fortran form below gives the same name with 24 blanks.
  kz_gpn(2, name.data(), 30, rez_.data(), rova3_.data());
  EXPECT_EQ(std::string(name.data(), 30), std::string("FCC_A1") + std::string(24, '\0'));
  std::int64_t index = 2;
  std::vector<char> blank_padded(30, 'x');
  kzgpn_(&index, blank_padded.data(), rez_.data(), rova3_.data(), 30);
  EXPECT_EQ(std::string(blank_padded.data(), 30), fixed_width("FCC_A1", 30));

  std::vector<char> constituent(8, 'x');
  // Constituents are numbered through the whole phase: NI is number 2, as the look-up below
  // confirms, and "VA#2" is number 3.
  kz_gpcn(2, 3, constituent.data(), 8, rez_.data(), rova3_.data());
  EXPECT_EQ(std::string(constituent.data(), 8), std::string("VA#2") + std::string(4, '\0'));
  std::int64_t found = 0;
  kz_gpci(2, &found, "NI", rez_.data(), rova3_.data());
  EXPECT_EQ(found, 2);

  std::vector<char> phases(25 * 4, 'x');
  std::int64_t count = 0;
  kz_lissf(phases.data(), &count, rez_.data(), rova3_.data());
  ASSERT_EQ(count, 2);
  for (std::int64_t k = 0; k < count; ++k) {
    const char* slot = phases.data() + 25 * k;
    // From the first NUL to the end of its slot everything must be NUL; for "FCC_A1" that is
    // characters 6 to 24. The loop relies on each name being shorter than 25, or strlen would run
    // on into the next slot.
    for (std::size_t j = std::strlen(slot); j < 25; ++j) EXPECT_EQ(slot[j], '\0') << k << " " << j;
  }
  EXPECT_STREQ(phases.data() + 25, "FCC_A1");
  std::vector<char> listed(25 * 4, 'x');
  kz_lisph(listed.data(), &count, rez_.data(), rova3_.data());
  ASSERT_EQ(count, 2);
  EXPECT_EQ(std::string(listed.data(), 50),
            "LIQUID:L" + std::string(17, '\0') + "FCC_A1" + std::string(19, '\0'));
  // Two slots end at character 50, so this is the first one past the list.
  EXPECT_EQ(listed[50], 'x');

  // A buffer of length 0 is not written.
  std::vector<char> untouched(4, 'x');
  kz_gpn(2, untouched.data(), 0, rez_.data(), rova3_.data());
  kz_gpcn(2, 1, untouched.data(), 0, rez_.data(), rova3_.data());
  // Posts an error so that there are texts to return. The call below must still report it as
  // pending although neither buffer has room for a character.
  kz_st2err(1234, "KZTEST", "A MESSAGE");
  std::int64_t c = 0;
  EXPECT_EQ(kz_sg3err(&c, untouched.data(), 0, untouched.data(), 0), kTrue);
  kz_reserr();
  EXPECT_EQ(std::string(untouched.data(), 4), "xxxx");

  // Database names lie 9 characters apart, so the second starts at offset 9 and character 8 is the
  // last of the first slot.
  std::vector<char> databases(9 * 3, 'x');
  kz_gdbn(databases.data(), &count, rez_.data(), rova3_.data());
  ASSERT_EQ(count, 2);
  EXPECT_STREQ(databases.data(), "CUNI");
  EXPECT_STREQ(databases.data() + 9, "ALZN");
  EXPECT_EQ(databases[8], '\0');
}

TEST_F(InterfaceLinkage, OtherReturnedTextsStayBlankPadded) {
  std::vector<char> unit(6, 'x');
  kz_ssu("MASS", "LB", rez_.data(), rova3_.data());
  kz_gsu("MASS", unit.data(), 6, rez_.data(), rova3_.data());
  EXPECT_EQ(std::string(unit.data(), 6), "LB    ");

  kz_st2err(1234, "KZTEST", "A MESSAGE");
  std::int64_t c = 0;
  std::vector<char> name(8, 'x');
  std::vector<char> message(12, 'x');
  EXPECT_EQ(kz_sg3err(&c, name.data(), 8, message.data(), 12), kTrue);
  EXPECT_EQ(c, 1234);
  EXPECT_EQ(std::string(name.data(), 8), "KZTEST  ");
  EXPECT_EQ(std::string(message.data(), 12), "A MESSAGE   ");
  std::vector<char> short_name(3, 'x');
  // Reading an error does not clear it, so it can be fetched again here. A text longer than its
  // buffer is cut without a terminator: "KZTEST" in 3 characters gives "KZT".
  EXPECT_EQ(kzg3err_(&c, short_name.data(), message.data(), 3, 12), kTrue);
  EXPECT_EQ(std::string(short_name.data(), 3), "KZT");
  kz_reserr();
  EXPECT_EQ(kz_sg2err(&c), kFalse);

  std::vector<char> version(8, 'x');
  std::vector<char> other(40, 'x');
  // The version is a mixed case: "2.5E1" fills characters 0 to 4, a NUL follows at 5, and 6 and 7
  // stay blank. The other four texts share one buffer because their contents are not checked.
  kz_gver(version.data(), 8, other.data(), 40, other.data(), 40, other.data(), 40, other.data(), 40);
  EXPECT_STREQ(version.data(), "2.5E1");
  EXPECT_EQ(std::string(version.data() + 6, 2), "  ");
}

TEST_F(InterfaceLinkage, ScalarsByValueAndStreams) {
  read_system("CUNI", {"CU", "NI"});
  const std::int64_t liquid = 1;
  kz_cstm("FEED", 1500.0, 1e5, rez_.data(), rova3_.data());
  kz_ssc("FEED", liquid, 2, 0.5, 0, rez_.data(), rova3_.data());
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(kzs4().liquid[0][0], 0.5);
  // The variable is given in lower case and stored in upper case, padded with blanks to 10
  // characters.
  kz_ssic("sd", 2.0, rez_.data(), rova3_.data());
  EXPECT_EQ(kzsa().variable, fixed_width("SD", 10));
  kz_dstm("", rez_.data(), rova3_.data());
  EXPECT_EQ(lens(kzs1().name[0]), 0);

  std::int64_t phase = 0;
  kz_gspha("FCC", &phase, rez_.data());
  // The number returned is the one held in entry 2 of the phase table, so it is compared with that
  // entry and not with the index 2 itself.
  EXPECT_EQ(phase, kz2().phase(2));
  std::vector<char> text(12, ' ');
  std::int64_t pos = 0;
  // Takes rova3 before rez, the reverse of the other calls in this test. The text is written from
  // pos, which starts at 0 and must have moved past the 6 characters of "FCC_A1".
  kz_qphasw(phase, 1, text.data(), 12, &pos, rova3_.data(), rez_.data());
  EXPECT_EQ(std::string(text.data(), 6), "FCC_A1");
  EXPECT_GE(pos, 6);
}

// The phase status comes back alike from the three forms: the same word,
// blank padded from the Fortran forms, NUL-filled from the C function.
TEST_F(InterfaceLinkage, PhaseStatusInEveryForm) {
  read_system("CUNI", {"CU", "NI"});
  kz_csp(2, "dormant", 0.0, rez_.data(), rova3_.data());
  ASSERT_EQ(code(), 0);
  std::int64_t phase = 2;
  // Starts at a value the routine should replace: the status was set with amount 0.0, so a
  // remaining -1.0 would mean nothing was written.
  double amount = -1.0;
  std::vector<char> fortran(10, 'x');
  EXPECT_EQ(kzgsp_(&phase, fortran.data(), &amount, rez_.data(), rova3_.data(), 10), kFalse);
  EXPECT_EQ(std::string(fortran.data(), 10), "DORMANT   ");
  std::vector<char> plain(10, 'x');
  EXPECT_EQ(::kzgsp(&phase, plain.data(), &amount, rez_.data(), rova3_.data(), 10), kFalse);
  EXPECT_EQ(plain, fortran);
  std::vector<char> c(10, 'x');
  EXPECT_EQ(kz_gsp(2, c.data(), 10, &amount, rez_.data(), rova3_.data()), kFalse);
  EXPECT_EQ(std::string(c.data(), 10), std::string("DORMANT") + std::string(3, '\0'));
  EXPECT_EQ(amount, 0.0);
}

// The routines with a plain entry and a C function: 106 interface routines
// and ten engine routines.
const char* const kBridged[] = {
    "kzini3", "kzini", "kzsio", "kzgio", "kzgver", "kzgdbn", "kzopdb", "kzlide", "kzapdb",
    "kzdefel", "kzrejel", "kzlisph", "kzlissf", "kzresph", "kzrejph", "kzgdat", "kzrejsy",
    "kzsame", "kzmsts", "kzscom", "kzgcom", "kzgsci", "kzgnc", "kzgnp", "kzgpn", "kzgpi",
    "kzgpcn", "kzgpci", "kzgccf", "kzgpcs", "kzgnpc", "kzgpd", "kzcssc", "kzgssc", "kzcsp",
    "kzgsp", "kzsga", "kzgga", "kzfasv", "kzsspc", "kzgse", "kzrfil", "kzsfil", "kzssu",
    "kzgsu", "kzsp3f", "kzcstm", "kzssc", "kzssic", "kzdstm", "kzsetr", "kzsetc", "kzremc",
    "kzscurc", "kzremac", "kzrestc", "kzsnl", "kzce", "kzceg", "kzgdf", "kzls", "kzlc", "kzle",
    "kzsdmc", "kzssv", "kzpini", "kzsmng", "kzseco", "kzpacs", "kzkeep_cs_numbers", "kzgetv",
    "kzget1", "kzgmu", "kzggm", "kznseg", "kzsseg", "kzgdf2", "kzips_init_top",
    "kzips_init_branch", "kzips_init_function", "kzips_init_function2", "kzips_get_value",
    "kzips_get_n_values", "kzips_set_optimization", "kzips_get_memory_usage",
    "kzips_read_ips_data_from_file", "kzips_write_ips_data_to_file", "kzroinit", "kzsetrx",
    "kzorder", "kzlrox", "kzgma", "kzgmb", "kzgmc", "kzgmdy", "kzdgyy", "kzstp", "kzsyf",
    "kzgphp", "kzx2y", "kzgmdx", "kzgmob", "kzgsspi", "kzcmoba", "kzcmobb", "st1err", "st2err",
    "sg1err", "sg2err", "sg3err", "reserr", "kzgfmm", "syscpu", "winit", "gspha", "qphasw"};

// Gives "kz_gpn" for "kzgpn" and "kz_st2err" for "st2err": a leading "kz" is replaced, and a name
// without it is kept whole behind the prefix.
std::string c_name(const std::string& plain) {
  return plain.starts_with("kz") ? "kz_" + plain.substr(2) : "kz_" + plain;
}

// The library exports exactly the 116 plain entries and the 116 C
// functions of the bridge tables, each beside the routine's own symbol.
TEST(InterfaceExports, ExactlyTheBridgedRoutinesHavePlainAndCNames) {
  const std::set<std::string> exported = exported_names();
  ASSERT_FALSE(exported.empty());
  std::set<std::string> plain(std::begin(kBridged), std::end(kBridged));
  // A set drops duplicates, so a name entered twice in the table would make this count fall short
  // of 116.
  ASSERT_EQ(plain.size(), 116u);
  std::set<std::string> c_names;
  for (const std::string& p : plain) {
    c_names.insert(c_name(p));
    EXPECT_TRUE(exported.contains(p)) << p;
    EXPECT_TRUE(exported.contains(p + "_")) << p;
  }
  std::set<std::string> exported_c;
  std::set<std::string> exported_plain_kz;
  for (const std::string& name : exported) {
    // This test must come first, since "kz_gpn" also begins with "kz" and would otherwise count as
    // a plain entry. Names ending in an underscore are the Fortran symbols and go into neither
    // set.
    if (name.starts_with("kz_")) {
      exported_c.insert(name);
    } else if (name.starts_with("kz") && !name.ends_with("_")) {
      exported_plain_kz.insert(name);
    }
  }
  // Comparing whole sets catches an extra export as well as a missing one, so a new bridged
  // routine must also be added to the table.
  EXPECT_EQ(exported_c, c_names);
  std::set<std::string> plain_kz;
  for (const std::string& p : plain) {
    // Names such as "st1err" or "winit" are left out to match the filter above; for them only
    // their presence has been checked.
    if (p.starts_with("kz")) plain_kz.insert(p);
  }
  EXPECT_EQ(exported_plain_kz, plain_kz);
}

// Every routine of the programming interface is Fortran-callable under its
// name and an underscore.
const char* const kInterfaceRoutines[] = {
    "bruerr", "fraction", "gsqcg2", "gsqcl2", "gsqent2", "gsqmgn2", "gzefun2", "gzpent2",
    "gzqall2", "kzapdb", "kzce", "kzcea", "kzceg", "kzces", "kzcmoba", "kzcmobb", "kzcom",
    "kzcsp", "kzcspc", "kzcssc", "kzcstm", "kzdefel", "kzdgyy", "kzdstm", "kzend", "kzfasv",
    "kzfvarn", "kzg1err", "kzg2err", "kzg3err", "kzgccf", "kzgcdn", "kzgcom", "kzgcomx",
    "kzgdat", "kzgdbn", "kzgdf", "kzgdf2", "kzgeco", "kzget1", "kzgetv", "kzgetv0", "kzgfmm",
    "kzgga", "kzggm", "kzggmr", "kzgio", "kzgma", "kzgmb", "kzgmc", "kzgmd2y", "kzgmdx",
    "kzgmdx1", "kzgmdy", "kzgmob", "kzgmu", "kzgmur", "kzgnc", "kzgncon", "kzgnp", "kzgnpc",
    "kzgpc4", "kzgpci", "kzgpcn", "kzgpcs", "kzgpd", "kzgphp", "kzgpi", "kzgpn", "kzgsci",
    "kzgscn", "kzgse", "kzgsp", "kzgspc", "kzgssc", "kzgsspi", "kzgsu", "kzgver", "kziels",
    "kzini", "kzini0", "kzini3", "kziphs", "kziphs1", "kzips_calc_gridpoint_spacing",
    "kzips_clear_branch", "kzips_get_memory_usage", "kzips_get_n_values",
    "kzips_get_n_values_ext", "kzips_get_value", "kzips_init_branch", "kzips_init_function",
    "kzips_init_function2", "kzips_init_top", "kzips_read_ips_data_from_file",
    "kzips_set_global", "kzips_set_optimization", "kzips_write_ips_data_to_file",
    "kzkeep_cs_numbers", "kzlc", "kzle", "kzlide", "kzlisph", "kzlissf", "kzlrox", "kzls",
    "kzmon", "kzmsts", "kznseg", "kzopdb", "kzorder", "kzorderph", "kzpacs", "kzpdf", "kzpini",
    "kzrejel", "kzrejph", "kzrejsy", "kzremac", "kzremc", "kzremi", "kzresph", "kzrestc",
    "kzrews", "kzrfil", "kzroinit", "kzrserr", "kzsame", "kzsaws", "kzscom", "kzscurc",
    "kzsdmc", "kzseco", "kzsetc", "kzseti", "kzsetr", "kzsetrx", "kzsetrxidx", "kzsfil",
    "kzsga", "kzsio", "kzsmix", "kzsmng", "kzsncv", "kzsnl", "kzsp3f", "kzssc", "kzsseg",
    "kzssic", "kzsspc", "kzsstfn", "kzssu", "kzssv", "kzstp", "kzsyf", "kzvfind", "kzx2y",
    "kzx2y1", "npreq", "phidxloc", "qb2mcrss", "qbmcrss", "qcqp2", "qcqp3", "qgcnd", "qgsphm",
    "qinisu", "qmatinv", "qmatinv1", "qnseg", "qsutr", "qvaltr", "qvaltr1"};

// The first-derivative copies are exported as the engine's routines are,
// as functions of namespace vn (their mangled names begin so).
const char* const kFirstDerivativeCopies[] = {"_ZN2vn6gsqcl2E",  "_ZN2vn7gsqent2E",
                                              "_ZN2vn7gzpent2E", "_ZN2vn6gsqcg2E",
                                              "_ZN2vn7gsqmgn2E", "_ZN2vn7gzefun2E"};

TEST(InterfaceExports, EveryRoutineHasItsFortranEntryAndTheCopiesExist) {
  const std::set<std::string> exported = exported_names();
  ASSERT_FALSE(exported.empty());
  for (const char* routine : kInterfaceRoutines) {
    // Only presence is tested here, so further exports ending in an underscore do not fail the
    // test.
    EXPECT_TRUE(exported.contains(std::string(routine) + "_")) << routine;
  }
  for (const char* copy : kFirstDerivativeCopies) {
    // In a mangled name the digit is the length of the identifier and E closes the qualified name;
    // the parameter types follow. Matching the prefix therefore accepts any parameter list but no
    // longer function name.
    const bool found = std::any_of(exported.begin(), exported.end(),
                                   [&](const std::string& name) { return name.starts_with(copy); });
    EXPECT_TRUE(found) << copy;
  }
}

// The two writers of a phase's fractions block in the equilibrium
// listing are exported as routines of their own, the aqueous one too.
TEST(InterfaceExports, TheFractionsBlockWritersAreExported) {
  const std::set<std::string> exported = exported_names();
  ASSERT_FALSE(exported.empty());
  for (const char* routine : {"_ZN2vn5qbcstE", "_ZN2vn7qbcstaqE"}) {
    const bool found = std::any_of(exported.begin(), exported.end(),
                                   [&](const std::string& name) { return name.starts_with(routine); });
    EXPECT_TRUE(found) << routine;
  }
}

// Through its Fortran entry a routine checks as it does when called
// directly: a component index outside the system is refused, and the
// conversion of a value by its name follows the units set.
TEST_F(InterfaceLinkage, FortranEntriesOfTheLookUpAndTheUnitConversion) {
  read_system("CUNI", {"CU", "NI"});
  std::int64_t code_word = 0;
  std::int64_t no_index = 0;
  std::int64_t indices[4] = {-1, -1, -1, -1};
  std::int64_t index1 = -1;
  std::int64_t index2 = 2;
  // The hidden length 1 covers "X" alone. The unused first index is passed as -1, and component 2
  // comes back in the first slot of indices.
  kzvfind_("X", &index1, &index2, &code_word, &no_index, indices, rez_.data(), rova3_.data(), 1);
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(indices[0], 2);
  index2 = 99;
  kzvfind_("X", &index1, &index2, &code_word, &no_index, indices, rez_.data(), rova3_.data(), 1);
  EXPECT_EQ(code(), 7000);
  EXPECT_EQ(message(), "NO SUCH COMPONENT INDEX");
  reserr();
  kz_ssu("ENERGY", "CAL", rez_.data(), rova3_.data());
  double value = 1.0;
  std::int64_t direction = 0;
  qsutr_("GM", &value, &direction, 2);
  // One calorie is 4.184 J, so with CAL as the energy unit and direction 0 the value 1.0 for "GM"
  // becomes 4.184.
  EXPECT_DOUBLE_EQ(value, 4.184);
  // Sets joules again, so that calories do not stay in force after the test.
  kz_ssu("ENERGY", "J", rez_.data(), rova3_.data());
}

}  // namespace
}  // namespace vn::testing
