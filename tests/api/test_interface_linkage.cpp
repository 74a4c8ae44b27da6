// The three linkages of the interface routines: the Fortran-callable
// symbols, the plain entries with the same arguments and the C functions
// with NUL-terminated texts.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "api/interface_fixture.hpp"
#include "api/vn_kz.h"

extern "C" {
void kzsio_(const char* option, std::int64_t* unit, std::int64_t option_len);
void kzsio(const char* option, std::int64_t* unit, std::int64_t option_len);
void kzgpn_(std::int64_t* index, char* name, std::int64_t* rez, std::int64_t* rova3,
            std::int64_t name_len);
std::int64_t kzg3err_(std::int64_t* code, char* name, char* message, std::int64_t name_len,
                      std::int64_t message_len);
std::int64_t sg2err(std::int64_t* code);
std::int64_t kzgsp_(std::int64_t* phase, char* status, double* amount, std::int64_t* rez,
                    std::int64_t* rova3, std::int64_t status_len);
std::int64_t kzgsp(std::int64_t* phase, char* status, double* amount, std::int64_t* rez,
                   std::int64_t* rova3, std::int64_t status_len);
}

namespace vn::testing {
namespace {

using InterfaceLinkage = InterfaceTest;

TEST_F(InterfaceLinkage, FortranFormsReadTextsUpToTheirHiddenLength) {
  std::int64_t unit = 41;
  kzsio_("OUTPUT", &unit, 6);
  EXPECT_EQ(sgteio[2], 41);
  unit = 42;
  ::kzsio("OUTXYZ", &unit, 3);
  EXPECT_EQ(sgteio[2], 42);
  unit = 43;
  ::kzsio("OUTXYZ", &unit, 6);
  EXPECT_EQ(sgteio[2], 42);
  std::int64_t c = 0;
  EXPECT_EQ(::sg2err(&c), kTrue);
  EXPECT_EQ(c, 1100);
  reserr();
  kz_sio("out", kOut);
  EXPECT_EQ(sgteio[2], kOut);
  std::int64_t got = 0;
  kz_gio("OUTPUT", &got);
  EXPECT_EQ(got, kOut);
  kz_sio("", 5);
  EXPECT_EQ(code(), 1100);
}

TEST_F(InterfaceLinkage, ReturnedNamesBecomeCStrings) {
  read_system("CUNI", {"CU", "NI"});
  std::vector<char> name(30, 'x');
  kz_gpn(2, name.data(), 30, rez_.data(), rova3_.data());
  EXPECT_EQ(std::string(name.data(), 30), std::string("FCC_A1") + std::string(24, '\0'));
  std::int64_t index = 2;
  std::vector<char> blank_padded(30, 'x');
  kzgpn_(&index, blank_padded.data(), rez_.data(), rova3_.data(), 30);
  EXPECT_EQ(std::string(blank_padded.data(), 30), fixed_width("FCC_A1", 30));

  std::vector<char> constituent(8, 'x');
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
    for (std::size_t j = std::strlen(slot); j < 25; ++j) EXPECT_EQ(slot[j], '\0') << k << " " << j;
  }
  EXPECT_STREQ(phases.data() + 25, "FCC_A1");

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
  EXPECT_EQ(kzg3err_(&c, short_name.data(), message.data(), 3, 12), kTrue);
  EXPECT_EQ(std::string(short_name.data(), 3), "KZT");
  kz_reserr();
  EXPECT_EQ(kz_sg2err(&c), kFalse);

  std::vector<char> version(8, 'x');
  std::vector<char> other(40, 'x');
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
  kz_ssic("sd", 2.0, rez_.data(), rova3_.data());
  EXPECT_EQ(kzsa().variable, fixed_width("SD", 10));
  kz_dstm("", rez_.data(), rova3_.data());
  EXPECT_EQ(lens(kzs1().name[0]), 0);

  std::int64_t phase = 0;
  kz_gspha("FCC", &phase, rez_.data());
  EXPECT_EQ(phase, kz2().phase(2));
  std::vector<char> text(12, ' ');
  std::int64_t pos = 0;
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

}  // namespace
}  // namespace vn::testing
