// The phase-region file reader on hand-written phase-region texts: the
// outlines of each phase's field, their closing against the frame, the
// legend, the invariants, and the inputs it refuses.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "api/api.hpp"
#include "api/vn_cf.h"
#include "common/test_helpers.hpp"
#include "support/support.hpp"

namespace vn::testing {
namespace {

namespace fs = std::filesystem;

// A eutectic diagram: LIQUID above, FCC_A1 on the left, BCC_A2 on the
// right, and below the eutectic at 800 the FCC_A1#2 + BCC_A2 region. The
// line after each region's phase lines holds a point that must not be
// read (it would raise the top), so does the "COLOR   3" block.
constexpr const char* kDiagram =
    "$ HEADER\n"
    " XTEXT  X(B)\n"
    " YTEXT  T\n"
    "\n"
    "$ PHASE REGION FOR:\n"
    " $F0 LIQUID\n"
    " $F0 FCC_A1\n"
    "0.7 2999\n"
    "$ PLOTTED COLUMNS\n"
    "0.0 1000\n"
    "0.3 900\n"
    "0.5 800\n"
    "$ PLOTTED COLUMNS\n"
    "0.0 1000\n"
    "0.1 900\n"
    "0.2 800\n"
    "$ PHASE REGION FOR:\n"
    " $F0 LIQUID\n"
    " $E BCC_A2\n"
    "0.9 2555\n"
    "$ PLOTTED COLUMNS\n"
    "1.0 1100\n"
    "0.7 950\n"
    "0.5 800\n"
    "$ PLOTTED COLUMNS\n"
    "1.0 1100\n"
    "0.9 950\n"
    "0.8 800\n"
    "$ PHASE REGION FOR:\n"
    " $F0 FCC_A1#2\n"
    " $F0 BCC_A2\n"
    "0.5 2777\n"
    "$ PLOTTED COLUMNS\n"
    "0.2 800\n"
    "0.15 300\n"
    "$ PLOTTED COLUMNS\n"
    "0.8 800\n"
    "0.85 300\n"
    "COLOR   2\n"
    "0.2 800\n"
    "0.8 800\n"
    "0.5 800\n"
    "COLOR   1\n"
    "COLOR   3\n"
    "0.4 5000\n"
    "COLOR   1\n"
    "COLOR   2\n"
    "COLOR   1\n";

class PhaseRegionFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("vn_phase_regions_" + std::to_string(::getpid()));
    fs::create_directories(folder_);
    reserr();
  }
  void TearDown() override {
    reserr();
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  i64 convert(const std::string& text, std::string& output) {
    const std::string in = (folder_ / "regions.txt").string();
    std::ofstream(in) << text;
    return convert_file(in, output);
  }
  i64 convert_file(const std::string& in, std::string& output) {
    const std::string out = (folder_ / "regions.exp").string();
    fs::remove(out);
    const i64 code = ::cfpprw(in.data(), out.data(), static_cast<i64>(in.size()),
                              static_cast<i64>(out.size()));
    output = read_file(out);
    return code;
  }
  // The lines of the block after the heading of `name`'s legend entry.
  static std::vector<std::string> block_of(const std::string& exp, const std::string& name) {
    const std::vector<std::string> all = lines_of(exp);
    std::vector<std::string> block;
    bool in = false;
    for (const std::string& l : all) {
      if (l == " $   " + name) in = true;
      if (in) block.push_back(l);
      if (in && l == " BLOCKEND") break;
    }
    return block;
  }
  fs::path folder_;
};

TEST_F(PhaseRegionFileTest, FieldsAreClosedAgainstTheFrameWithTheirLegends) {
  std::string exp;
  ASSERT_EQ(convert(kDiagram, exp), 0) << trim_blanks(fel2.message);
  const std::vector<std::string> lines = lines_of(exp);
  ASSERT_GE(lines.size(), 11u);
  EXPECT_EQ(lines[0], "PROLOG 1");
  // Every boundary point counts for the y range; the lines never read do
  // not.
  EXPECT_EQ(lines[2], " YSCALE     300.00   1100.00");
  EXPECT_EQ(lines[10], " DATASET 1");

  // Three phases: FCC_A1#2 is FCC_A1. Only finished outlines, numbered
  // from 4 on, the last finished first.
  EXPECT_EQ(count_of(exp, " $   "), 3u);
  EXPECT_FALSE(has(exp, "FCC_A1#2"));
  EXPECT_FALSE(has(exp, " COLOR   1\n"));
  EXPECT_TRUE(has(exp, " $   BCC_A2\n COLOR   4\n"));
  EXPECT_TRUE(has(exp, " $   FCC_A1\n COLOR   5\n"));
  EXPECT_TRUE(has(exp, " $   LIQUID\n COLOR   6\n"));

  // LIQUID: second from the top, closed 100 above the highest y read.
  const std::vector<std::string> liquid = block_of(exp, "LIQUID");
  ASSERT_GE(liquid.size(), 12u);
  EXPECT_EQ(liquid[3], " 1.1   9.5000E-01 MNA'LIQUID");
  const std::vector<std::string> liquid_points(liquid.begin() + 7, liquid.end() - 1);
  EXPECT_EQ(liquid_points,
            (std::vector<std::string>{"   0.000000E+00   1.000000E+03     M",
                                      "   3.000000E-01   9.000000E+02     D",
                                      "   5.000000E-01   8.000000E+02     D",
                                      "   7.000000E-01   9.500000E+02     D",
                                      "   1.000000E+00   1.100000E+03     D",
                                      "   1.000000E+00   1.200000E+03     D",
                                      "   0.000000E+00   1.200000E+03     D",
                                      "   0.000000E+00   1.000000E+03     D"}));
  // FCC_A1 (phase 2: at the bottom of the legend) down its two lines and
  // back along the edge x = 0.
  const std::vector<std::string> fcc = block_of(exp, "FCC_A1");
  ASSERT_GE(fcc.size(), 10u);
  EXPECT_EQ(fcc[3], " 1.1   8.5000E-01 MNA'FCC_A1");
  const std::vector<std::string> fcc_points(fcc.begin() + 7, fcc.end() - 1);
  EXPECT_EQ(fcc_points,
            (std::vector<std::string>{"   0.000000E+00   1.000000E+03     M",
                                      "   1.000000E-01   9.000000E+02     D",
                                      "   2.000000E-01   8.000000E+02     D",
                                      "   1.500000E-01   3.000000E+02     D",
                                      "   0.000000E+00   3.000000E+02     D",
                                      "   0.000000E+00   1.000000E+03     D"}));
  // The invariants, the last read first: one without points spans 1 to 0.
  EXPECT_TRUE(has(exp,
                  "$ INVARIANTS\nCOLOR 2\nBLOCK X=C1; Y=C2; GOC=C3,MAW;\n"
                  "   1.0000E+00   0.0000E+00 M\n   0.0000E+00   0.0000E+00 D\n"
                  "   2.0000E-01   8.0000E+02 M\n   8.0000E-01   8.0000E+02 D\n BLOCKEND\n"))
      << exp;
}

TEST_F(PhaseRegionFileTest, BadInputIsAnErrorAndNoFileIsLeftBehind) {
  std::string many = " XTEXT X\n YTEXT T\n";
  for (int k = 0; k < 11; ++k) {
    many += "$ PHASE REGION FOR:\n $F0 A" + std::to_string(k) + "\n $F0 B" + std::to_string(k) +
            "\n\n";
  }
  struct Case {
    std::string text;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"no axis texts here\n0.1 100\n", "NO AXIS TEXTS IN PHASE REGION FILE"},
      {" XTEXT X\n YTEXT T\n$ PHASE REGION FOR:\n $F0 A\n $F0 B\n\n$ PLOTTED COLUMNS\n0.5\n",
       "only one coordinate"},
      {many, "TOO MANY PHASES"},
  };
  for (const Case& c : cases) {
    reserr();
    std::string exp;
    EXPECT_NE(convert(c.text, exp), 0) << c.message;
    EXPECT_EQ(trim_blanks(fel2.message), c.message);
    EXPECT_EQ(exp, "") << c.message;
  }
  reserr();
  std::string exp;
  EXPECT_NE(convert_file((folder_ / "missing.txt").string(), exp), 0);
  EXPECT_NE(fel1.code, 0);
}

TEST_F(PhaseRegionFileTest, TwentyPhasesAreAccepted) {
  std::string text = " XTEXT X\n YTEXT T\n";
  for (int k = 0; k < 10; ++k) {
    text += "$ PHASE REGION FOR:\n $F0 A" + std::to_string(k) + "\n $F0 B" + std::to_string(k) +
            "\n\n";
  }
  std::string exp;
  EXPECT_EQ(convert(text, exp), 0) << trim_blanks(fel2.message);
  EXPECT_TRUE(has(exp, " DATASET 1"));
}

}  // namespace
}  // namespace vn::testing
