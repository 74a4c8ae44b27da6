// Start-up of the programming interface, its I/O units, the error state as
// a program reads it and the version texts.
#include <string>
#include <vector>

#include "api/interface_fixture.hpp"
#include "api/vn_kz.h"
#include "zuvo/equilibrium/equilibrium.hpp"

extern "C" void kzopdb_(const char* name, std::int64_t* rez, std::int64_t* rova3,
                        std::int64_t name_len);

namespace vn::testing {
namespace {

using InterfaceStartUp = InterfaceTest;

TEST_F(InterfaceStartUp, FullStartKeepsMinimisationModeAndRova3SwitchWordAndClearsConditions) {
  const i64 mode = roptim2.mode;
  roptim2.mode = -7;
  rova3()[7] = 0x5A5A;
  kzc2()[3] = 4;
  kzb1().code(100, 20) = 9;
  kzini3(folder_.string(), folder_.string(), kRezWords, kRova3Words, rez(), rova3());
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(roptim2.mode, -7);
  EXPECT_EQ(rova3()[7], 0x5A5A);
  EXPECT_EQ(rova3()[2], kRova3Words);
  EXPECT_EQ(rez()[2], kRezWords);
  EXPECT_EQ(kzc2()[3], 0);
  EXPECT_EQ(kzb1().code(100, 20), 0);
  EXPECT_EQ(kz1()[2], kKz1Words);
  roptim2.mode = mode;
}

TEST_F(InterfaceStartUp, UnitsByOptionNameAndUnknownOptionsChangeNothing) {
  kzsio("out", 7);
  EXPECT_EQ(output_unit(), 7);
  i64 unit = 0;
  kzgio("OUTPUT", unit);
  EXPECT_EQ(unit, 7);
  kzsio("OUTPUT", kOut);

  kzgio("DEB", unit);
  EXPECT_EQ(unit, sgteio.debug());

  const SgteioBlock before = sgteio;
  unit = 1234;
  kzgio("NOSUCH", unit);
  EXPECT_EQ(code(), 1100);
  EXPECT_EQ(routine(), "KZGIO");
  EXPECT_EQ(message(), "No such option!");
  EXPECT_EQ(unit, 1234);
  reserr();
  kzsio("NOSUCH", 99);
  EXPECT_EQ(code(), 1100);
  EXPECT_EQ(routine(), "KZSIO");
  EXPECT_TRUE(written());
  EXPECT_NE(fresh().find("No such option!"), std::string::npos);
  for (int k = 1; k <= SgteioBlock::size(); ++k) EXPECT_EQ(sgteio[k], before[k]) << k;
}

TEST_F(InterfaceStartUp, ErrorStateAsTheProgramReadsIt) {
  i64 c = 5;
  std::string name(10, 'x');
  std::string text(80, 'x');
  EXPECT_EQ(kzg3err(c, name, text), kFalse);
  EXPECT_EQ(c, 0);
  EXPECT_EQ(name, std::string(10, ' '));
  EXPECT_EQ(text, std::string(80, ' '));

  st2err(1234, "KZTEST", std::string(100, 'm'));
  EXPECT_EQ(kzg2err(c), kTrue);
  EXPECT_EQ(c, 1234);
  EXPECT_EQ(fresh(), "");
  std::string short_name(3, ' ');
  EXPECT_EQ(kzg3err(c, short_name, text), kTrue);
  EXPECT_EQ(short_name, "KZT");
  EXPECT_EQ(text, std::string(72, 'm') + std::string(8, ' '));
  EXPECT_EQ(kzg1err(c), kTrue);
  EXPECT_NE(fresh().find("KZTEST"), std::string::npos);
  kzrserr();
  EXPECT_EQ(kzg2err(c), kFalse);

  bruerr("Something failed !");
  EXPECT_EQ(code(), 9999);
  EXPECT_EQ(routine(), "BRUERR");
  EXPECT_TRUE(written());
}

TEST_F(InterfaceStartUp, VersionTextsEndWithNulAndBlanks) {
  std::string version(10, 'x');
  std::string date(40, 'x');
  std::string system(3, 'x');
  std::string build(1, 'x');
  std::string compiler(80, 'x');
  kzgver(version, date, system, build, compiler);
  EXPECT_EQ(version, std::string("2.5E1") + '\0' + "    ");
  EXPECT_EQ(system, std::string("Li") + '\0');
  EXPECT_EQ(build, std::string(1, '\0'));
  EXPECT_NE(date.find('\0'), std::string::npos);
  EXPECT_NE(compiler.find('\0'), std::string::npos);
}

// Each step of the light start-up runs even when one before it fails; the
// first failure is written and left set.
TEST_F(InterfaceStartUp, LightStartRunsEveryStepAndKeepsTheFirstError) {
  std::vector<i64> small(50, 0);
  kzc2()[1] = 3;
  winit(kKz1Words, 10, kz1());
  const i64 reserved = kz1()[1];
  ASSERT_NE(reserved, 0);
  kz1()[1] = 0;
  kzini0(kRezWords, 50, rez(), Ws(small.data()));
  EXPECT_NE(code(), 0);
  EXPECT_TRUE(written());
  EXPECT_EQ(kz1()[2], kKz1Words);
  EXPECT_EQ(kz1()[1], reserved);
  EXPECT_EQ(kzc2()[1], 0);
  EXPECT_EQ(sgteio.input(), 5);
}

TEST_F(InterfaceStartUp, LightStartKeepsAnInitialisedRezWorkspace) {
  read_system("CUNI", {"CU", "NI"});
  const std::vector<i64> before = rez_;
  kzini0(kRezWords, kRova3Words, rez(), rova3());
  EXPECT_EQ(code(), 0);
  EXPECT_EQ(rez_, before);
}

// The routines a program calls on arrays that no start-up formatted: each
// sets 7004 under its own name and leaves the arrays and its results as
// they were (the sanitizer build catches any read outside the arrays).
void expect_refused(const char* routine, std::int64_t* rez, std::int64_t* rova3) {
  std::int64_t count = -3;
  std::int64_t number = -3;
  double value = -3.0;
  const std::vector<std::int64_t> rez_before(rez, rez + 50);
  auto refused = [&](const char* name) {
    std::int64_t code = 0;
    char routine_name[7] = {0};
    char message[81] = {0};
    EXPECT_EQ(kz_sg3err(&code, routine_name, 6, message, 80), kTrue) << name;
    EXPECT_EQ(code, 7004) << routine << ": " << name;
    EXPECT_EQ(trim_blanks(routine_name), name);
    EXPECT_EQ(trim_blanks(message), "Workspace not started: call kzini3, kzini or kzini0 first");
    kz_reserr();
  };
  kz_opdb("CUNI", rez, rova3);
  refused("KZOPDB");
  kz_defel("CU", rez, rova3);
  refused("KZDEFE");
  kz_gdat(rez, rova3);
  refused("KZGDAT");
  kz_gnp(&count, rez, rova3);
  refused("KZGNP");
  kz_setc("T", -1, -1, 1000.0, &number, rez, rova3);
  refused("KZSETC");
  kz_ce("", 0, 0, 0.0, rez, rova3);
  refused("KZCE");
  kz_get1("GM", -1, -1, &value, rez, rova3);
  refused("KZGET1");
  char names[25 * 4];
  kz_lisph(names, &count, rez, rova3);  // a count it would read stays the caller's
  refused("KZLISP");
  kzopdb_("CUNI", rez, rova3, 4);
  refused("KZOPDB");
  EXPECT_EQ(count, -3);
  EXPECT_EQ(number, -3);
  EXPECT_EQ(value, -3.0);
  EXPECT_EQ(std::vector<std::int64_t>(rez, rez + 50), rez_before) << routine;
}

// A start-up on a REZ array too small for it fails; a program that clears
// the error and goes on gets an error from every routine on the system,
// and no routine touches the arrays.
TEST_F(InterfaceStartUp, RoutinesRefuseArraysThatNoStartUpFormatted) {
  std::vector<std::int64_t> small(50, 0);
  kz_ini3(folder_.c_str(), folder_.c_str(), 50, kRova3Words, small.data(), rova3_.data());
  std::int64_t c = 0;
  ASSERT_EQ(kz_sg2err(&c), kTrue);
  EXPECT_EQ(c, 1002);
  EXPECT_EQ(routine(), "WINIT");
  EXPECT_EQ(message(), "TOO SMALL WORKSPACE");
  kz_reserr();
  expect_refused("after the failed start-up", small.data(), rova3_.data());

  // Started: the arrays work, other arrays are still refused.
  kz_ini3(folder_.c_str(), folder_.c_str(), kRezWords, kRova3Words, rez_.data(), rova3_.data());
  ASSERT_EQ(code(), 0) << message();
  std::vector<std::int64_t> other_rez(rez_.size(), 0);
  std::vector<std::int64_t> other_rova3(rova3_.size(), 0);
  expect_refused("another REZ array", other_rez.data(), rova3_.data());
  expect_refused("another ROVA-3 array", rez_.data(), other_rova3.data());
  std::int64_t count = -3;
  kz_gnp(&count, rez_.data(), rova3_.data());
  EXPECT_EQ(code(), 0) << routine() << ": " << message();
  EXPECT_EQ(count, 0);

  // The light start-up formats arrays of its own as well.
  std::vector<std::int64_t> light_rova3(rova3_.size(), 0);
  kzini0(kRezWords, kRova3Words, rez(), Ws(light_rova3.data()));
  ASSERT_EQ(code(), 0) << message();
  kz_gnp(&count, rez_.data(), light_rova3.data());
  EXPECT_EQ(code(), 0) << routine() << ": " << message();
  expect_refused("the ROVA-3 array of the full start-up", rez_.data(), rova3_.data());
}

}  // namespace
}  // namespace vn::testing
