// The fixed test settings of the classes and the size-distribution dump:
// written from one class's size classes, read back into every class's
// initial distribution, and built again into size classes.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "precipitation/core/setup_fixture.hpp"
#include "precipitation/core/size_class_fixture.hpp"

namespace vn::testing {
namespace {

// Fixture with four classes whose site kinds differ, so a test can tell a setting that depends on
// the kind from one given to every class.
class TestSettings : public PrecipitationSetup {
 protected:
  void SetUp() override {
    PrecipitationSetup::SetUp();
    allocate({2, 2}, 4);
    // Site kinds 0, 2, 0, 1 along the class chain.
    const i64 kinds[] = {0, 2, 0, 1};
    for (i64 k = 1; k <= 4; ++k) {
      ClassView(w, class_record(k))[pclass::kSiteKind] = kinds[k - 1];
      // kSmooth is a value that neither testpara nor testnple is expected to leave behind, so a
      // class the routine skips fails its check.
      ClassView(w, class_record(k))[pclass::kInterfaceCondition] = pinterface::kSmooth;
    }
  }
  i64 condition(i64 k) const { return ClassView(w, class_record(k))[pclass::kInterfaceCondition]; }
};

TEST_F(TestSettings, InterfaceConditionsOfBulkAndOtherClasses) {
  testpara(root, w);
  // Site kind 0 (classes 1 and 3) takes the condition under test; kinds 2 and 1 (classes 2 and 4)
  // take orthoequilibrium.
  EXPECT_EQ(condition(1), pinterface::kParaequilibrium);
  EXPECT_EQ(condition(2), pinterface::kOrthoequilibrium);
  EXPECT_EQ(condition(3), pinterface::kParaequilibrium);
  EXPECT_EQ(condition(4), pinterface::kOrthoequilibrium);
  // Without this reset, classes 2 and 4 would still hold orthoequilibrium from testpara and could
  // pass without testnple writing them.
  for (i64 k = 1; k <= 4; ++k) ClassView(w, class_record(k))[pclass::kInterfaceCondition] = pinterface::kSmooth;
  testnple(root, w);
  EXPECT_EQ(condition(1), pinterface::kNple);
  EXPECT_EQ(condition(2), pinterface::kOrthoequilibrium);
  EXPECT_EQ(condition(3), pinterface::kNple);
  EXPECT_EQ(condition(4), pinterface::kOrthoequilibrium);
}

TEST_F(TestSettings, GrowthModelAndInitialComposition) {
  testmupu(root, w);
  testipc(root, w);
  for (i64 k = 1; k <= 4; ++k) {
    const ClassView c(w, class_record(k));
    EXPECT_EQ(c[pclass::kGrowthModel], pgrowth::kComputedFactor);
    EXPECT_EQ(c[nth(pclass::kComposition, 1)], 0.0);
    EXPECT_EQ(c[nth(pclass::kComposition, 2)], 0.62006);
    EXPECT_EQ(c[nth(pclass::kComposition, 3)], 0.0);
    EXPECT_EQ(c[nth(pclass::kComposition, 4)], 0.00092);
    EXPECT_EQ(c[pclass::kInitialDependent], 3);
    EXPECT_EQ(c[pclass::kInitialSource], 1);
  }
}

// Runs each test in a folder of its own: the dump files are made in the
// working directory.
class SizeDistributionDump : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    folder_ = std::filesystem::temp_directory_path() /
              ("vn_ipsd_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The folder name can recur between runs, so leftovers are removed first; an old dump would
    // spoil the test that expects missing files.
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    std::filesystem::current_path(folder_);
    from.allocate();
    // Four size classes with boundaries growing by a factor of 2: 1, 2, 4, 8 and 16 nm.
    from.build(4, 1e-9, 2.0, {1e20, 3e20, 4e20, 2e20});
    // Two classes, so that the checks over classes() show the dump reaching each class and not
    // just the first.
    into.allocate(2);
  }
  void TearDown() override {
    // The working directory must leave the folder before the folder is deleted.
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(folder_);
    reserr();
  }
  static void write_files(const std::string& sizes, const std::string& frequencies) {
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // testipsd opens it; opening also truncates what an earlier case wrote.
    std::ofstream(kSizeFile) << sizes;
    std::ofstream(kFrequencyFile) << frequencies;
  }
  std::vector<i64> classes() const {
    std::vector<i64> out;
    for (const i64 k : chain<ClassRecord>(into.pw, RootView(into.pw, into.root)[proot::kFirstClass])) out.push_back(k);
    return out;
  }

  std::filesystem::path previous_;
  std::filesystem::path folder_;
  // The two set-ups have separate workspaces; the distribution passes from one to the other
  // through the files alone.
  SizeClassSetUp from;
  SizeClassSetUp into;
};

TEST_F(SizeDistributionDump, WrittenDescendingReadAscendingAndBuiltAgain) {
  wrtipsd(from.state, from.pw);
  ASSERT_EQ(fel1.code, 0);
  EXPECT_FALSE(unit_is_open(kSizeFileUnit));
  EXPECT_FALSE(unit_is_open(kFrequencyFileUnit));
  // Where the backslash is no path separator, the whole string is a single file name inside the
  // test's folder.
  ASSERT_TRUE(std::filesystem::exists(folder_ / "C:\\TESTIPSD\\SZEOUT.TXT"));

  testipsd(into.root, into.pw);
  ASSERT_EQ(fel1.code, 0);
  EXPECT_FALSE(unit_is_open(kSizeFileUnit));
  const std::vector<i64> list = from.list();  // largest first
  // Ascending boundaries: the lower ones from the smallest class up, then
  // the upper boundary of the largest; frequencies N / sum N.
  const double total = 1e21;
  for (const i64 k : classes()) {
    const ClassView c(into.pw, k);
    EXPECT_EQ(c[pclass::kInitialDistribution], 2);
    EXPECT_EQ(c[pclass::kInitialFraction], 0.00648);
    EXPECT_EQ(c[nth(pclass::kComposition, 1)], 0.75);
    EXPECT_EQ(c[nth(pclass::kComposition, 2)], 0.25);
    // Four intervals mean four values but five radii, the fifth being the upper end of the last
    // interval.
    ASSERT_EQ(c[pclass::kInitialIntervals], 4);
    for (i64 i = 1; i <= 4; ++i) {
      // The list runs largest first, so the index is reversed: i = 1 takes list[3] with lower
      // boundary 1 nm, i = 4 takes list[0] with 8 nm.
      const SizeClassView y = from.at(list[static_cast<std::size_t>(4 - i)]);
      EXPECT_NEAR(c[nth(pclass::kInitialRadii, i)], double(y[psize::kLower]), 1e-15 * double(y[psize::kLower])) << i;
      // The particle numbers add up to (1 + 3 + 4 + 2) 1e20 = 1e21, so 3e20 particles become the
      // fraction 0.3.
      EXPECT_NEAR(c[nth(pclass::kInitialValues, i)], double(y[psize::kParticles]) / total, 1e-14) << i;
    }
    EXPECT_NEAR(c[nth(pclass::kInitialRadii, 5)], 16e-9, 1e-22);
  }

  // The same size classes again from the stored intervals.
  const ClassView c(into.pw, classes()[0]);
  std::vector<double> r(5);
  std::vector<double> v(4);
  // makeipsd takes plain arrays of doubles, so the stored words are copied out first, shifting
  // from 1-based to 0-based indices.
  for (i64 i = 1; i <= 5; ++i) r[static_cast<std::size_t>(i - 1)] = c[nth(pclass::kInitialRadii, i)];
  for (i64 i = 1; i <= 4; ++i) v[static_cast<std::size_t>(i - 1)] = c[nth(pclass::kInitialValues, i)];
  makeipsd(into.root, classes()[0], 4, r.data(), v.data(), into.pw);
  ASSERT_EQ(fel1.code, 0);
  const StateView s(into.pw, c[pclass::kStartState]);
  std::vector<i64> rebuilt;
  for (const i64 k : chain<SizeClass>(into.pw, s[pstate::kFirstSizeClass])) rebuilt.push_back(k);
  ASSERT_EQ(rebuilt.size(), 4u);
  // No reversal here: the ascending intervals must come back as a chain with the largest class
  // first, so j = 0 compares the class from 8 to 16 nm.
  for (std::size_t j = 0; j < 4; ++j) {
    const SizeClassView a = from.at(list[j]);
    const SizeClassView b(into.pw, rebuilt[j]);
    EXPECT_NEAR(b[psize::kLower], double(a[psize::kLower]), 1e-15 * double(a[psize::kLower])) << j;
    EXPECT_NEAR(b[psize::kUpper], double(a[psize::kUpper]), 1e-15 * double(a[psize::kUpper])) << j;
  }
}

TEST_F(SizeDistributionDump, CountOutsideTheClassArraysIsRefused) {
  for (const char* count : {"0", "999", "-3"}) {
    reserr();
    // For 999 the files are also far too short, so the count error rather than the unreadable-file
    // error shows that the count is tested before the values are used.
    write_files(std::string(count) + "\n1e-8\n5e-9\n", "1.0\n");
    testipsd(into.root, into.pw);
    EXPECT_EQ(fel1.code, kTestSizeCountOutOfRange) << count;
    EXPECT_FALSE(unit_is_open(kSizeFileUnit));
    EXPECT_FALSE(unit_is_open(kFrequencyFileUnit));
    // A refused count must leave the classes untouched; nothing resets them between the rounds.
    for (const i64 k : classes()) EXPECT_EQ(ClassView(into.pw, k)[pclass::kInitialIntervals], 0) << count;
  }
}

TEST_F(SizeDistributionDump, MissingShortOrEmptyFilesAreErrors) {
  // No file has been written yet, so the open itself fails.
  testipsd(into.root, into.pw);
  EXPECT_EQ(fel1.code, kTestFileNotOpened);
  struct Case {
    const char* sizes;
    const char* frequencies;
    i64 code;
  };
  // A count of n needs n + 1 sizes and n frequencies: 2 calls for three sizes and two frequencies.
  const Case cases[] = {
      {"2\n1e-8\n5e-9\n", "1.0\n2.0\n", kTestFileUnreadable},         // one size short
      {"2\n1e-8\n5e-9\n2e-9\n", "1.0\n", kTestFileUnreadable},        // one frequency short
      {"2\n1e-8\n5e-9\n2e-9\n", "0.0\n0.0\n", kTestFileUnreadable},   // nothing to normalise
      {"2\n1e-8\nsize\n2e-9\n", "1.0\n2.0\n", kTestFileUnreadable},   // not a number
  };
  for (const Case& c : cases) {
    // Clears the code of the case before, which would otherwise satisfy the check even if this
    // read reported nothing.
    reserr();
    write_files(c.sizes, c.frequencies);
    testipsd(into.root, into.pw);
    EXPECT_EQ(fel1.code, c.code) << c.sizes;
    EXPECT_FALSE(unit_is_open(kSizeFileUnit));
    // A successful read sets this word to 2; 0 shows that a failed one marks no class as having a
    // distribution.
    for (const i64 k : classes()) EXPECT_EQ(ClassView(into.pw, k)[pclass::kInitialDistribution], 0);
  }
}

}  // namespace
}  // namespace vn::testing
