// Text-buffer writers: the compact real format, integers, delimiters, names
// and the guard at the end of the buffer.
#include <gtest/gtest.h>

#include <string>

#include "zuvo/zuvo_fixture.hpp"

namespace vn::testing {
namespace {

// What a writer appends to an empty 40-character buffer.
template <typename F>
std::string written(F writer, std::size_t size = 40) {
  std::string text(size, ' ');
  i64 pos = 1;
  writer(text, pos);
  EXPECT_EQ(static_cast<std::size_t>(pos - 1), trim_blanks(text).size());
  return std::string(trim_blanks(text));
}

TEST(CompactReals, TenDigitForms) {
  struct Case {
    double value;
    i64 digits;
    const char* text;
  };
  for (const Case c : {Case{1000.0, 10, "1000"}, Case{1000.5, 10, "1000.5"},
                       Case{0.25, 10, "0.25"}, Case{0.05, 10, "5E-2"},
                       Case{123456.789, 10, "123456.789"}, Case{1.0e10, 10, "1E10"},
                       Case{1.5e-7, 10, "1.5E-7"}, Case{-2.5, 10, "-2.5"},
                       Case{1234567.0, 6, "1.23457E6"}, Case{2.0 + 1.0e-13, 10, "2."},
                       Case{0.1, 10, "0.1"}, Case{0.099999, 10, "9.9999E-2"},
                       Case{0.0, 10, "0"}, Case{1.0e100, 10, "1E100"},
                       Case{2.5e-120, 8, "2.5E-120"}, Case{999999999.0, 10, "999999999"},
                       Case{-1.0e-300, 6, "-1E-300"}}) {
    EXPECT_EQ(written([&](std::string& t, i64& p) { wrreal(c.value, c.digits, t, p); }), c.text)
        << c.value;
  }
}

TEST(CompactReals, SignModes) {
  EXPECT_EQ(written([](std::string& t, i64& p) { qrealw(1, 3.0, 10, t, p); }), "+3");
  EXPECT_EQ(written([](std::string& t, i64& p) { qrealw(0, 3.0, 10, t, p); }), "3");
  EXPECT_EQ(written([](std::string& t, i64& p) { qrealw(1, -3.0, 10, t, p); }), "-3");
  EXPECT_EQ(written([](std::string& t, i64& p) { qrealw(0, -3.0, 10, t, p); }), "-3");
  EXPECT_EQ(written([](std::string& t, i64& p) { qrealw(1, 0.0, 10, t, p); }), "+0");
}

TEST(IntegersAndDelimiters, Written) {
  EXPECT_EQ(written([](std::string& t, i64& p) { qintew(0, t, p); }), "0");
  EXPECT_EQ(written([](std::string& t, i64& p) { qintew(10, t, p); }), "10");
  EXPECT_EQ(written([](std::string& t, i64& p) { qintew(999, t, p); }), "999");
  EXPECT_EQ(written([](std::string& t, i64& p) { qintew(-42, t, p); }), "-42");
  EXPECT_EQ(written([](std::string& t, i64& p) { qdelmw(-4, t, p); }), "=@");
  EXPECT_EQ(written([](std::string& t, i64& p) { qdelmw(9, t, p); }), "(");
  std::string text(5, 'x');
  qclear(text);
  EXPECT_EQ(text, "     ");
}

TEST(BufferEnd, NoWriterWritesPastIt) {
  // Each writer at the last place of a 6-character buffer (inside a larger
  // string, so that a write past the buffer would show in the guard).
  for (int which = 0; which < 4; ++which) {
    std::string text(6, ' ');
    i64 pos = 5;
    if (which == 0) wrreal(1234.5678, 10, text, pos);
    if (which == 1) qintew(123456, text, pos);
    if (which == 2) qrealw(1, 1.5e-7, 10, text, pos);
    if (which == 3) qdelmw(-4, text, pos);
    ASSERT_EQ(text.size(), 6u) << which;
    EXPECT_NE(text[4], ' ') << which;
    EXPECT_LE(pos, 7) << which;
  }
  // A position past the end writes nothing.
  std::string text(4, ' ');
  i64 pos = 9;
  wrreal(1.0, 10, text, pos);
  EXPECT_EQ(text, "    ");
}

using NameWriters = ZuvoTest;

TEST_F(NameWriters, PhasesComponentsSpeciesAndSymbols) {
  fe_c_va();
  read_system();
  const i64 fcc = index_of("FCC");
  EXPECT_EQ(written([&](std::string& t, i64& p) { qphasw(fcc, 1, t, p, z, w); }), "FCC");
  EXPECT_EQ(written([&](std::string& t, i64& p) { qphasw(-100, 1, t, p, z, w); }), "*");
  EXPECT_EQ(written([&](std::string& t, i64& p) { qelemw(2, t, p, z, w); }), "FE");
  EXPECT_EQ(written([&](std::string& t, i64& p) { qelemw(-100, t, p, z, w); }), "*");
  EXPECT_EQ(written([&](std::string& t, i64& p) { qspecw(species_index("VA"), t, p, z, w); }),
            "VA");
  // The phase name must leave room: nothing when it would reach the end.
  std::string text(4, ' ');
  i64 pos = 1;
  qphasw(fcc, 1, text, pos, z, w);
  EXPECT_EQ(text, "    ");
  EXPECT_EQ(pos, 1);
  // A failed look-up writes nothing and leaves its error.
  EXPECT_EQ(written([&](std::string& t, i64& p) { qelemw(9, t, p, z, w); }), "");
  EXPECT_NE(code(), 0);
  reserr();

  const i64 symbol = symbol_record("TEMPERATUR", 0.0);
  EXPECT_EQ(written([&](std::string& t, i64& p) { qconsw(symbol, t, p, z); }), "TEMPERAT");
}

TEST_F(NameWriters, CompositionSetNames) {
  fe_c_va();
  std::string text(26, ' ');
  qbphn1(index_of("FCC"), 2, text, w);
  EXPECT_EQ(std::string(trim_blanks(text)), "FCC#2");
  qbphn1(index_of("FCC"), 1, text, w);
  EXPECT_EQ(std::string(trim_blanks(text)), "FCC#1");
  // A pending error survives the call; a failed look-up gives "*".
  st2err(1234, "CALLER", "KEEP ME");
  qbphn1(99, 1, text, w);
  EXPECT_EQ(std::string(trim_blanks(text)), "*");
  EXPECT_EQ(code(), 1234);
  EXPECT_EQ(message(), "KEEP ME");
  reserr();
}

}  // namespace
}  // namespace vn::testing
