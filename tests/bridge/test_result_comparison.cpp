/*
 * Checks how two results are compared and how differences and errors turn into text. A test fills
 * the current side of a comparison record, copies it with save_intermediate, changes the current
 * side and calls compare_results, which prints the slots that differ. Other tests set an error
 * with st2err and read it back through gcferr until gcfrese clears it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>

#include "bridge_fixture.hpp"

namespace vn::testing {
namespace {

using ResultComparison = BridgeTest;

// Between two nonzero numbers the tolerance is relative: 100 and 100 + 2e-9 differ by 2e-11 of
// their size, more than 1e-11. Against a zero it acts on the absolute value, so 1e-12 passes and
// 1e-10 does not. Two NaNs count as equal, a NaN and a number do not.
TEST_F(ResultComparison, RelativeToleranceWithZerosAndNaNs) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double a, b;
    bool equal;
  };
  for (const Case& c : {Case{1.0, 1.0 + 1e-12, true}, Case{0.0, 1e-12, true},
                        Case{0.0, 1e-10, false}, Case{1e-12, 0.0, true}, Case{nan, nan, true},
                        Case{nan, 1.0, false}, Case{1.0, nan, false}, Case{-5.0, 5.0, false},
                        Case{100.0, 100.0 + 2e-9, false}}) {
    EXPECT_EQ(duz5_equals_vez6(c.a, c.b, 1e-11), c.equal) << c.a << " " << c.b;
  }
}

TEST_F(ResultComparison, TwoDifferingSlotsGiveOneHeaderAndTwoGroups) {
  std::unique_ptr<ComparisonRecord> slot;
  ComparisonRecord& r = comparison_record(slot);
  copy_to_width(r.tag, "TWO SLOTS");
  // Slot numbers start at 1, hence the - 1. The count says how many values of the slot take part.
  r.counts[cmp_slot::kD1 - 1] = 1;
  r.counts[cmp_slot::kDa1 - 1] = 2;
  r.current.d1 = 2.0;
  r.current.da1[0] = 1.0;
  r.current.da1[1] = 1e-25;
  save_intermediate(r);
  r.current.d1 = 3.0;
  r.current.da1[0] = 1.5;
  r.current.da1[1] = 2e-25;
  compare_results(r);
  // The current value is printed before the saved one. For d1 these are 3 and 2: relative
  // difference 1/3, absolute 1. The tiny second da1 pair differs by half its size, so it is
  // reported, but with the absolute difference only.
  EXPECT_EQ(output(),
            " ERROR IN TWO SLOTS\n"
            "d1 (g5,g6,rel,abs)   0.3000000000000E+01   0.2000000000000E+01  0.333D+00  0.100D+01 \n"
            " -----\n"
            "da1 (g5,g6,rel,abs)   0.1500000000000E+01   0.1000000000000E+01  0.333D+00  0.500D+00 \n"
            "da1 (g5,g6,abs)       0.2000000000000E-24   0.1000000000000E-24  0.100D-24 \n"
            " -----\n");
}

TEST_F(ResultComparison, NaNAgainstANumberIsReported) {
  std::unique_ptr<ComparisonRecord> slot;
  ComparisonRecord& r = comparison_record(slot);
  copy_to_width(r.tag, "NAN");
  r.counts[cmp_slot::kD1 - 1] = 1;
  r.current.d1 = std::numeric_limits<double>::quiet_NaN();
  save_intermediate(r);
  compare_results(r);
  EXPECT_EQ(output(), "");
  // The saved side still holds the NaN, so only now do the sides differ.
  r.current.d1 = 1.0;
  compare_results(r);
  EXPECT_NE(output().find(" ERROR IN NAN\n"), std::string::npos);
}

TEST_F(ResultComparison, StabilityTagAndSkipSwitchPrintNothing) {
  std::unique_ptr<ComparisonRecord> slot;
  ComparisonRecord& r = comparison_record(slot);
  r.counts[cmp_slot::kD1 - 1] = 1;
  copy_to_width(r.tag, "GSTABT");
  r.current.d1 = 1.0;
  save_intermediate(r);
  r.current.d1 = 2.0;
  compare_results(r);
  EXPECT_EQ(output(), "");

  copy_to_width(r.tag, "SKIPPED");
  setskiptest(kTrue);
  save_intermediate(r);
  // With the switch on, saving leaves the saved side at 1.0 while the current value is 2.0, so the
  // silence below does not come from equal values.
  EXPECT_EQ(r.saved.d1, 1.0);
  compare_results(r);
  EXPECT_EQ(output(), "");
  setskiptest(kFalse);
  EXPECT_EQ(getskiptest(), kFalse);
}

TEST_F(ResultComparison, OtherSlotKindsHaveTheirLines) {
  std::unique_ptr<ComparisonRecord> slot;
  ComparisonRecord& r = comparison_record(slot);
  copy_to_width(r.tag, "KINDS");
  r.counts[cmp_slot::kI1 - 1] = 1;
  r.counts[cmp_slot::kB1 - 1] = 1;
  r.counts[cmp_slot::kS1 - 1] = 3;
  r.current.i1 = 4;
  r.current.b1 = kFalse;
  copy_to_width(r.current.s1, "ABC");
  save_intermediate(r);
  r.current.i1 = 5;
  r.current.b1 = kTrue;
  copy_to_width(r.current.s1, "ABD");
  compare_results(r);
  EXPECT_EQ(output(), " ERROR IN KINDS\n" + list_directed({5, 4}) + "\n -----\n TRUE FALSE\n -----\n ABD ABC\n -----\n");
}

TEST_F(ResultComparison, ErrorLineFitsTheCallersText) {
  i64 c = 7;
  std::string text = "untouched";
  gcferr(c, text);
  EXPECT_EQ(c, 7);
  EXPECT_EQ(text, "untouched");

  st2err(1234, "GSPYF", "FRACTIONS OUT OF RANGE");
  for (std::size_t length : {0u, 1u, 5u, 20u, 21u, 40u, 100u}) {
    std::string out(length, '#');
    gcferr(c, out);
    EXPECT_EQ(c, 1234);
    ASSERT_EQ(out.size(), length);
    const std::string full = " ERROR IN GSPYF    : FRACTIONS OUT OF RANGE";
    // An empty text has no room for the NUL, and length - 1 would wrap round.
    if (length == 0) continue;
    // One character is kept for the NUL: length 5 gives four characters of text, length 100 all
    // 43.
    const std::size_t n = std::min(full.size(), length - 1);
    EXPECT_EQ(out.substr(0, n), full.substr(0, n)) << length;
    EXPECT_EQ(out[n], '\0') << length;
  }
  EXPECT_EQ(code(), 1234);
  gcfrese();
  EXPECT_EQ(code(), 0);
}

TEST_F(ResultComparison, DiagnosticReportOnlyForRealDifferences) {
  const i64 rec = phase_rec("AB", {1.0}, "FE NI");
  fractions(rec, {0.25, 0.75});
  const i64 ab = w[rec + phw::kIndex];
  ::testing::internal::CaptureStdout();
  print_diff("GMC", ab, 1, 2.0, 2.0 * (1.0 + 1e-11), w);
  // A first value of 1e-7 stays silent even against 5.0. Only the third call reports, its name cut
  // to five characters.
  print_diff("GMC", ab, 1, 1e-7, 5.0, w);
  print_diff("GMCXYZ", ab, 1, 2.0, 1.0, w);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "GMCXY VEZ6 vs DUZ5 value:        2.0000000000         1.0000000000\n"
            "  1000.0 100000.0 \n"
            " 0.250000  0.750000 \n");
}

}  // namespace
}  // namespace vn::testing

// The host's form of the error text: the caller's buffer and its length.
extern "C" void gcferr(std::int64_t* code, char* text, std::int64_t length);
extern "C" void gcfrese();

namespace vn::testing {
namespace {

TEST_F(ResultComparison, HostErrorTextStaysInsideTheBuffer) {
  st2err(77, "QEQUIL", "NO CONVERGENCE");
  char buffer[12];
  std::fill(std::begin(buffer), std::end(buffer), '#');
  std::int64_t c = 0;
  ::gcferr(&c, buffer, 8);
  EXPECT_EQ(c, 77);
  // The NUL is appended by itself, because a string built from a literal ends at the first NUL.
  EXPECT_EQ(std::string(buffer, 8), std::string(" ERROR ") + '\0');
  EXPECT_EQ(std::string(buffer + 8, 4), "####");
  ::gcfrese();
  EXPECT_EQ(code(), 0);
}

}  // namespace
}  // namespace vn::testing
