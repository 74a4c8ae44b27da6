// Number and text layouts. The expected fields are those a Fortran run-time
// (gfortran) writes for the same descriptor and value.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "support/fortran_format.hpp"
#include "support/units.hpp"

namespace vn {
namespace {

struct RealCase {
  const char* descriptor;  // one edit descriptor, as in a format
  double value;
  const char* expected;
};

// Each case is checked through fformat() with the descriptor alone, so the
// parser and the field writers are covered together.
const RealCase kRealCases[] = {
    // F: rounding on the exact binary value, leading zero only when it fits
    {"F3.0", 0.5, " 0."},
    {"F3.0", 1.5, " 2."},
    {"F3.0", 2.5, " 2."},
    {"F4.2", 0.125, "0.12"},
    {"F5.2", 9.9999, "10.00"},
    {"F4.2", 9.9999, "****"},
    {"F4.3", 0.5, ".500"},
    {"F5.3", -0.5, "-.500"},
    {"F4.3", -0.5, "****"},
    {"F6.3", -0.5, "-0.500"},
    {"F6.2", -0.001, " -0.00"},
    {"F6.2", -0.0, " -0.00"},
    {"F10.3", 123.456, "   123.456"},
    {"F10.3", -123.456, "  -123.456"},
    {"F8.0", 12345.678, "  12346."},
    {"F2.0", 0.4, "0."},
    {"F0.3", 0.5, ".500"},
    {"F0.3", -12.25, "-12.250"},
    {"F9.2", 1e10, "*********"},
    // E / D: exponent forms, leading zero only when it fits
    {"E12.5", 123.456, " 0.12346E+03"},
    {"E11.5", 123.456, "0.12346E+03"},
    {"E10.5", 123.456, ".12346E+03"},
    {"E10.5", -123.456, "**********"},
    {"E12.5", 0.0, " 0.00000E+00"},
    {"E12.5", -0.0, "-0.00000E+00"},
    {"E12.5", 1e100, " 0.10000+101"},
    {"E12.5", -1.234e-100, "-0.12340E-99"},
    {"E12.5", 1e300, " 0.10000+301"},
    {"E12.5E3", 1e-5, "0.10000E-004"},
    {"E10.3E1", 1e15, "**********"},
    {"E12.3E4", 1e-300, " 0.100E-0299"},
    {"D12.5", 123.456, " 0.12346D+03"},
    {"D12.3", 1e-300, "   0.100-299"},
    {"E16.8", 3.14159265358979, "  0.31415927E+01"},
    {"E8.1", 0.95, " 0.9E+00"},  // the double nearest 0.95 lies below it
    // kP scale factor
    {"1PE12.5", 123.456, " 1.23456E+02"},
    {"1PE12.5", 1e-5, " 1.00000E-05"},
    {"1PE10.3", -0.0004, "-4.000E-04"},
    {"2PE12.5", 123.456, " 12.3456E+01"},
    {"-1PE12.5", 123.456, " 0.01235E+04"},
    {"1PE15.7", 99999.6, "  9.9999600E+04"},
    {"1PF9.2", 1.5, "    15.00"},
    {"-1PF9.2", 1.5, "     0.15"},
    // a negative scale beyond d rounds the exact value: 0.05, 0.15, 8.05
    // and 9.95 are exact ties here and go to the even digit
    {"-2PF6.1", 5.0, "   0.0"},
    {"-2PF6.1", 15.0, "   0.2"},
    {"-2PF6.1", -805.0, "  -8.0"},
    {"-2PF6.1", 995.0, "  10.0"},
    {"-2PF6.1", 4.999, "   0.0"},
    {"-2PF6.1", 5.0001, "   0.1"},
    {"-2PF6.1", -0.0, "  -0.0"},
    // G: F form with the exponent's blanks inside 0.1 <= |v| < 10**d
    {"G12.5", 0.0, "  0.0000    "},
    {"G12.5", 0.5, " 0.50000    "},
    {"G12.5", 123.456, "  123.46    "},
    {"G12.5", 99999.6, " 0.10000E+06"},
    {"G12.5", 0.09999996, " 0.10000    "},
    {"G12.5", 0.0999, " 0.99900E-01"},
    {"G12.5", 12345.678, "  12346.    "},
    {"G10.3", 999.6, " 0.100E+04"},
    {"G12.5E3", 12.5, " 12.500     "},
    {"1PG12.5", 1e-7, " 1.00000E-07"},
    {"1PG12.5", 2.5, "  2.5000    "},
    {"G18.6", -1.234e-100, "     -0.123400E-99"},
    {"G5.1", 1.0, "*****"},
    // NaN and infinities
    {"F10.3", std::numeric_limits<double>::quiet_NaN(), "       NaN"},
    {"F10.3", HUGE_VAL, "  Infinity"},
    {"F10.3", -HUGE_VAL, " -Infinity"},
    {"F8.3", -HUGE_VAL, "    -Inf"},
    {"F3.1", -HUGE_VAL, "***"},
    {"F3.1", HUGE_VAL, "Inf"},
    {"F2.1", std::numeric_limits<double>::quiet_NaN(), "**"},
    {"E12.4", HUGE_VAL, "    Infinity"},
};

TEST(FortranFormat, RealDescriptorsMatchFortranLayouts) {
  for (const RealCase& c : kRealCases) {
    const std::string fmt = std::string("(") + c.descriptor + ")";
    const auto recs = fformat(fmt, {c.value});
    ASSERT_EQ(recs.size(), 1u) << fmt;
    EXPECT_EQ(recs[0], c.expected) << fmt << " of " << c.value;
  }
}

TEST(FortranFormat, SingleFieldHelpers) {
  EXPECT_EQ(fmt_i(5, 5), "    5");
  EXPECT_EQ(fmt_i(-12345, 5), "*****");
  EXPECT_EQ(fmt_i(123456, 5), "*****");
  EXPECT_EQ(fmt_i(7, 5, 3), "  007");
  EXPECT_EQ(fmt_i(-7, 5, 3), " -007");
  EXPECT_EQ(fmt_i(0, 3, 0), "   ");
  EXPECT_EQ(fmt_i(-42, 0), "-42");
  EXPECT_EQ(fmt_i(std::numeric_limits<i64>::min(), 20), "-9223372036854775808");
  EXPECT_EQ(fmt_f(9.9999, 5, 2), "10.00");
  EXPECT_EQ(fmt_f(1.5, 9, 2, 1), "    15.00");
  EXPECT_EQ(fmt_e(123.456, 12, 5, 1), " 1.23456E+02");
  EXPECT_EQ(fmt_e(1e-5, 12, 5, 0, 3), "0.10000E-004");
  EXPECT_EQ(fmt_d(123.456, 12, 5), " 0.12346D+03");
  // The exponent letter stays: a three-digit exponent takes a digit of
  // the mantissa; two digits keep the plain layout.
  EXPECT_EQ(fmt_e_lettered(-8.34826492e103, 15, 8, 1), "-8.3482649E+103");
  EXPECT_EQ(fmt_e_lettered(2.5e-120, 15, 8, 1), " 2.5000000E-120");
  EXPECT_EQ(fmt_e_lettered(2.6239e24, 15, 8, 1), " 2.62390000E+24");
  EXPECT_EQ(fmt_e_lettered(9.999999999e99, 15, 8, 1), " 1.0000000E+100");
  EXPECT_EQ(fmt_g(0.5, 12, 5), " 0.50000    ");
  EXPECT_EQ(fmt_g(1e-7, 12, 5, 1), " 1.00000E-07");
  EXPECT_EQ(fmt_a("hello"), "hello");
  EXPECT_EQ(fmt_a("hello", 3), "hel");
  EXPECT_EQ(fmt_a("hello", 8), "   hello");
  EXPECT_EQ(fmt_l(true, 3), "  T");
  EXPECT_EQ(fmt_l(false, 1), "F");
  EXPECT_EQ(fmt_x(3), "   ");
}

struct FormatCase {
  const char* format;
  std::vector<FmtArg> items;
  std::vector<std::string> records;
};

TEST(FortranFormat, WholeFormatsWithGroupsReversionAndRecords) {
  const FormatCase cases[] = {
      {"(' FROM ',I12,' ARE ',I12,' WORDS FREE')", {1, 2},
       {" FROM            1 ARE            2 WORDS FREE"}},
      {"(3I5)", {1, 2, 3}, {"    1    2    3"}},
      {"(I3,2(1X,F8.3))", {1, 2.0, 3.0}, {"  1    2.000    3.000"}},
      // reversion to the last top-level group, with its repeat count
      {"(I3,2(1X,F8.3))", {1, 2.0, 3.0, 4.0, 5.0},
       {"  1    2.000    3.000", "    4.000    5.000"}},
      {"(1X,2I4)", {1, 2, 3, 4, 5}, {"    1   2", "    3   4", "    5"}},
      {"('H:',2(I2,' : '),I3)", {1, 2, 3, 4, 5, 6},
       {"H: 1 :  2 :   3", " 4 :  5 :   6"}},
      {"(A,(2I3))", {"Z", 1, 2, 3, 4, 5}, {"Z  1  2", "  3  4", "  5"}},
      {"(2(I2,(I3)),I4)", {1, 2, 3, 4, 5, 6, 7}, {" 1  2 3  4   5", " 6  7"}},
      // output stops at the next data edit descriptor, or at ':'
      {"('A=',I3,' B=',I3)", {1}, {"A=  1 B="}},
      {"('A=',I3,:,' B=',I3)", {1}, {"A=  1"}},
      {"('X=',I3)", {}, {"X="}},
      // '/' starts a new record; a final '/' leaves an empty one
      {"('X',I2/'Y',I2)", {1, 2}, {"X 1", "Y 2"}},
      {"(I2/)", {1}, {" 1", ""}},
      // quotes, Hollerith, tabs; trailing positioning writes nothing
      {"('IT''S',I2)", {1}, {"IT'S 1"}},
      {"(\"SAY \"\"HI\"\"\",I2)", {1}, {"SAY \"HI\" 1"}},
      {"(5HHELLO,I2)", {1}, {"HELLO 1"}},
      {"(T10,'AB',T2,'CD')", {}, {" CD      AB"}},
      {"('ABCDEF',TL3,'X',TR2,'Y')", {}, {"ABCXEFY"}},
      {"('AB',5X)", {}, {"AB"}},
      {"('AB',5X,'C')", {}, {"AB     C"}},
      // the scale factor persists to the end of the format and across
      // reversion; it also scales F
      {"(1PE12.5,F8.3)", {1.5, 2.5}, {" 1.50000E+00  25.000"}},
      {"(1P,E12.5,2X,F8.3,0P,F8.3)", {1.5, 2.5, 3.5}, {" 1.50000E+00    25.000   3.500"}},
      {"(1PE12.5)", {1.5, 2.5}, {" 1.50000E+00", " 2.50000E+00"}},
      {"(SP,I5,SS,I5)", {3, 4}, {"   +3    4"}},
      {"(SP,F8.3,E12.4)", {1.5, 2.5}, {"  +1.500 +0.2500E+01"}},
      // G on integers, logicals and texts; L on logical words
      {"(G12.5,G12.5)", {3, true}, {"           3           T"}},
      {"(L3,L3)", {kTrue, kFalse}, {"  T  F"}},
      {"(A,A3,A8)", {"x", "hello", "hello"}, {"xhel   hello"}},
  };
  for (const FormatCase& c : cases) {
    EXPECT_EQ(fformat(c.format, c.items), c.records) << c.format;
  }
}

TEST(FortranFormat, MalformedFormatsGiveNothingAndDoNotLoop) {
  EXPECT_TRUE(fformat("I5", {1}).empty());
  EXPECT_TRUE(fformat("(I5", {1}).empty());
  EXPECT_TRUE(fformat("(Q5)", {1}).empty());
  EXPECT_TRUE(fformat("('open)", {}).empty());
  // no data edit descriptor for the items left: one pass, then stop
  EXPECT_EQ(fformat("('X')", {1, 2}), std::vector<std::string>{"X"});
  EXPECT_EQ(fformat("(I3,('-'))", {1, 2}), std::vector<std::string>{"  1-"});
}

TEST(FortranFormat, ListDirectedRecords) {
  // Reals as gfortran writes them: 17 significant digits in 25 columns.
  EXPECT_EQ(list_directed({1.0}), "   1.0000000000000000     ");
  EXPECT_EQ(list_directed({-0.0}), "  -0.0000000000000000     ");
  EXPECT_EQ(list_directed({0.1}), "  0.10000000000000001     ");
  EXPECT_EQ(list_directed({1e-5}), "   1.0000000000000001E-005");
  EXPECT_EQ(list_directed({1e16}), "   10000000000000000.     ");
  EXPECT_EQ(list_directed({1e17}), "   1.0000000000000000E+017");
  EXPECT_EQ(list_directed({-1.2345678901234567e300}), "  -1.2345678901234567E+300");
  EXPECT_EQ(list_directed({std::numeric_limits<double>::quiet_NaN()}),
            "                       NaN");
  // Texts run together; integers take 22 columns; logicals " T".
  EXPECT_EQ(list_directed({"Hit RETURN to continue"}), " Hit RETURN to continue");
  EXPECT_EQ(list_directed({"TABLE LINE ", 7, " EMPTY"}),
            " TABLE LINE                      7 EMPTY");
  EXPECT_EQ(list_directed({"A", "B", true}), " AB T");
  EXPECT_EQ(list_directed({}), " ");
  // Every real can be read back exactly.
  const double v = 2.0 / 3.0;
  EXPECT_EQ(std::stod(list_directed({v})), v);
}

TEST(FortranFormat, WritesRecordsOnAUnit) {
  char* buf = nullptr;
  std::size_t len = 0;
  std::FILE* mem = open_memstream(&buf, &len);
  ASSERT_NE(mem, nullptr);
  const i64 unit = 71;
  unit_attach(unit, mem, false);
  write_formatted(unit, "(I2/I2)", {1, 2});
  write_list(unit, {"N=", 3});
  unit_close(unit);
  std::fclose(mem);
  EXPECT_EQ(std::string(buf, len), " 1\n 2\n N=                     3\n");
  std::free(buf);
}

}  // namespace
}  // namespace vn
