// The value-pair files of a set-up (created, written, read back) and the
// EXP plot files written from a table of columns, in a folder of the
// test's own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/unit_capture.hpp"
#include "precipitation/precipitation.hpp"
#include "rez/data/data.hpp"
#include "rez/data/rez_workspace.hpp"
#include "support/support.hpp"

namespace vn::testing {
namespace {

// Exporters and readers of value-pair and plot files run in a temporary folder that SetUp makes
// the working directory, so plain file names land there. Tests that need a set-up call
// set_up_fe_cr_c, which fills the rez_ array first and then builds the precipitation records in
// words_ behind root_; the plot tests pass a bare table of columns. Written text is read back
// through lines_of and compared line by line, blanks included. The unit numbers, file blocks and
// error state are process-wide, so SetUp saves or resets them and TearDown puts them back.
constexpr i64 kRezWords = 100'000;
// Column stride of the plot tables. expmat1 gets a bare pointer and no stride, so a table must be
// laid out with this many rows to a column, however few are filled: row 2 of column 5 is element 4
// * 10000 + 1 = 40001.
constexpr i64 kRows = 10'000;

// A file that cannot be opened gives an empty vector, so indexing needs a size check first.
// getline drops the newline and adds no entry after the last one.
std::vector<std::string> lines_of(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

class ExportFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    reserr();
    saved_units_ = sgteio;
    // getwd fills a string that already has its length, padded with blanks; TearDown trims them
    // before it changes back.
    saved_dir_.assign(256, ' ');
    getwd(saved_dir_);
    // The process id and the test's name keep runs side by side out of each other's files.
    folder_ = std::filesystem::temp_directory_path() /
              ("vn_export_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
    ASSERT_EQ(setwd(folder_.string()), 0);
    tkwio = TkwioBlock();
    saved_files_ = tkwfil;
  }
  void TearDown() override {
    // The folder has to stop being the working directory before it is deleted.
    setwd(trim_blanks(saved_dir_));
    std::error_code ec;
    // With the error_code overload a failed clean-up does not throw, so the restores below still
    // run.
    std::filesystem::remove_all(folder_, ec);
    tkwio = TkwioBlock();
    tkwfil = saved_files_;
    sgteio = saved_units_;
    reserr();
  }

  // Two precipitates of one class each on FE (dependent), CR and C.
  void set_up_fe_cr_c() {
    // Sized before the first rez() call, because the view holds a pointer into this vector.
    rez_.assign(kRezWords, 0);
    gs5elb.mode = 1;
    rez507.initialised = kFalse;
    gsini(kRezWords, rez());
    // A failed ASSERT leaves just this helper, not the test that called it, which is why callers
    // look at HasFatalFailure() right after it.
    ASSERT_EQ(fel1.code, 0);
    for (const std::string_view name : {"FE", "CR", "C"}) {
      i64 el = 0, sp = 0;
      gselnw(name, el, sp, rez());
      ASSERT_EQ(fel1.code, 0) << name;
    }
    // The indices once all are entered (the table is kept sorted).
    std::vector<i64> index;
    for (const std::string_view name : {"FE", "CR", "C"}) {
      i64 k = 0;
      gsela(name, k, rez());
      ASSERT_EQ(fel1.code, 0) << name;
      index.push_back(k);
    }
    iniwst(pw());
    const i64 classes[] = {1, 1};
    const i64 sizes[] = {1, 1};
    alldat2(root_, 2, classes, sizes, 3, pw());
    ASSERT_EQ(fel1.code, 0);
    i64 k = 0;
    // The element records are walked in step with index, so the first record gets FE, the second
    // CR and the third C.
    for (const i64 e : chain<PrecipitationElementRecord>(pw(), RootView(pw(), root_)[proot::kFirstElement])) {
      PrecipitationElementView(pw(), e)[pelem::kElement] = index[static_cast<std::size_t>(k++)];
    }
    condition_of(root_, pw())[pcond::kDependent] = index[0];
  }
  Ws pw() { return Ws(words_.data(), kPrecipitationWords); }
  Ws rez() { return Ws(rez_.data(), kRezWords); }
  std::filesystem::path at(const std::string& name) const { return folder_ / name; }
  // A plot table with columns of kRows rows.
  static double& cell(std::vector<double>& table, i64 row, i64 column) {
    return table[static_cast<std::size_t>((column - 1) * kRows + row - 1)];
  }

  std::vector<i64> words_ = std::vector<i64>(kPrecipitationWords, 0);
  std::vector<i64> rez_;
  i64 root_ = 0;
  SgteioBlock saved_units_;
  TkwfilBlock saved_files_;
  std::string saved_dir_;
  std::filesystem::path folder_;
};

TEST_F(ExportFiles, IniPostMakesTheSetUpsFilesAndKeepsExistingOnes) {
  set_up_fe_cr_c();
  if (HasFatalFailure()) return;
  // The temporary stream is closed at the end of the statement, so the line is on disk before
  // inipost looks for the file.
  std::ofstream(at("MPR_VS_T.NUD")) << "  1 2\n";
  inipost(rez(), pw());
  // The first precipitate's files carry no number; the second's end in _P2.
  for (const char* stem : {"MPR_VS_T", "RC_VS_T", "SP_VS_T", "VP_VS_T", "PN_VS_T", "SJS_VS_T", "SJ_VS_T"}) {
    const std::string s(stem);
    EXPECT_TRUE(std::filesystem::exists(at(s + ".NUD"))) << s;
    EXPECT_TRUE(std::filesystem::exists(at(s + "_P2.NUD"))) << s;
  }
  for (const char* name : {"CM_VS_T_CR.NUD", "CW_VS_T_CR.NUD", "CM_VS_T_C.NUD", "CW_VS_T_C.NUD"}) {
    EXPECT_TRUE(std::filesystem::exists(at(name))) << name;
  }
  // FE is the dependent element of this set-up and gets no composition files.
  EXPECT_FALSE(std::filesystem::exists(at("CM_VS_T_FE.NUD")));
  EXPECT_FALSE(std::filesystem::exists(at("CW_VS_T_FE.NUD")));
  EXPECT_EQ(lines_of(at("MPR_VS_T.NUD")), std::vector<std::string>{"  1 2"});
  EXPECT_EQ(std::filesystem::file_size(at("RC_VS_T_P2.NUD")), 0u);
  EXPECT_EQ(trim_blanks(tkwio.extension), ".NUD");
}

TEST_F(ExportFiles, PairsAreWrittenInTheValuePairLayoutOnNewListUnits) {
  const double x[] = {1.0, 2.0};
  const double y[] = {1e-9, 2.5e-9};
  sgteio.list() = 50;
  expmat("PAIRS", x, 2, y, 2);
  const std::vector<std::string> expected = {
      "      0.1000000000E+01      0.1000000000E-08",
      "      0.2000000000E+01      0.2500000000E-08",
  };
  // Two fields of 22 characters make the 44. The mantissa starts with 0, so 2.5e-9 is written as
  // 0.25E-08.
  EXPECT_EQ(lines_of(at("PAIRS.NUD")), expected);
  EXPECT_EQ(expected[0].size(), 44u);
  // Appending needs the file; -1.5 takes a blank for its sign.
  const double more_x[] = {-1.5};
  expadd(0, "PAIRS", more_x, 1, y, 1);
  EXPECT_EQ(lines_of(at("PAIRS.NUD")).back(), "     -0.1500000000E+01      0.1000000000E-08");
  // From 50, expmat and expadd moved the list unit on by one each.
  EXPECT_EQ(sgteio.list(), 52);
  EXPECT_EQ(trim_blanks(tkwio.extension), "NUD");
  // Appending to a file that is not there writes nothing and says so.
  expadd(2, "ABSENT", x, 2, y, 2);
  EXPECT_NE(fel1.code, 0);
  EXPECT_FALSE(std::filesystem::exists(at("ABSENT.NUD")));
  reserr();
}

TEST_F(ExportFiles, UnequalVectorsWriteOnlyTheMessage) {
  const double x[] = {1.0, 2.0, 3.0};
  UnitCapture out(output_unit());
  sgteio.list() = 50;
  expadd(1, "UNEQUAL", x, 3, x, 2);
  expmat("UNEQUAL", x, 3, x, 2);
  EXPECT_EQ(out.text(),
            " ERROR IN EXPADD, VECTORS OF UNEQUAL SIZE\n ERROR IN EXPMAT, VECTORS OF UNEQUAL SIZE\n");
  EXPECT_FALSE(std::filesystem::exists(at("UNEQUAL.NUD")));
  // The sizes are compared before a unit is taken, so the number has not moved.
  EXPECT_EQ(sgteio.list(), 50);
}

TEST_F(ExportFiles, ReadBackByPrecipitateAndElement) {
  set_up_fe_cr_c();
  if (HasFatalFailure()) return;
  // A third precipitate.
  const i64 classes[] = {1, 1, 1};
  const i64 sizes[] = {1, 1, 1};
  // The workspace is started afresh and root_ set again, which replaces the two-precipitate set-up
  // of the helper.
  iniwst(pw());
  alldat2(root_, 3, classes, sizes, 3, pw());
  ASSERT_EQ(fel1.code, 0);
  std::ofstream(at("MPR_VS_T.NUD")) << "1 10\n2 20\n";
  std::ofstream(at("MPR_VS_T_P3.NUD")) << "1 30\n2 31\n3 32\n";
  // The -1 entries show which places a read has filled.
  std::vector<double> v(5, -1.0);
  rmprf(0, 3, 5, v.data(), pw());
  EXPECT_EQ(v, (std::vector<double>{30, 31, 32, -1, -1}));
  // Two pairs overwrite two entries; the 32 is left from the read before, as the reader does not
  // clear the rest.
  rmprf(0, 1, 5, v.data(), pw());
  EXPECT_EQ(v, (std::vector<double>{10, 20, 32, -1, -1}));
  // A missing file hands back nothing, not an earlier read's values.
  std::vector<double> fresh(3, -1.0);
  rvfpf(0, 1, 3, fresh.data(), pw());
  EXPECT_EQ(fresh, (std::vector<double>(3, -1.0)));
  UnitCapture out(output_unit());
  rndpf(0, 4, 3, fresh.data(), pw());
  EXPECT_EQ(out.text(), " ERROR NO PRECIPITATE IN SIMULATION\n");
}

TEST_F(ExportFiles, ReadBackStopsAtTenThousandPairs) {
  set_up_fe_cr_c();
  if (HasFatalFailure()) return;
  {
    std::ofstream f(at("RC_VS_T.NUD"));
    // With 10,005 pairs in the file and room for 10,010, neither the end of the file nor the
    // caller's count can be what stops the read at 10,000.
    for (int i = 1; i <= 10'005; ++i) f << i << ' ' << i << '\n';
  }
  std::vector<double> v(10'010, -1.0);
  rcrrf(0, 1, 10'010, v.data(), pw());
  EXPECT_EQ(v[9'999], 10'000.0);
  EXPECT_EQ(v[10'000], -1.0);
  // The element files by the element record's name.
  const i64 cr = PrecipitationElementView(pw(), RootView(pw(), root_)[proot::kFirstElement])[pelem::kNext];
  std::ofstream(at("CW_VS_T_CR.NUD")) << "0 0.25\n";
  double w = 0.0;
  rcwf(0, cr, 1, &w, pw(), rez());
  EXPECT_EQ(w, 0.25);
  // The size distribution file is read whole.
  std::ofstream(at("SD_VS_R.NUD")) << "1e-9 5\n2e-9 6\n";
  i64 n = 0;
  double v1[2] = {}, v2[2] = {};
  // The second column's vector is passed before the first's: v2 takes 5 and 6, v1 the radii.
  rpsd(n, v2, v1);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(v1[1], 2e-9);
  EXPECT_EQ(v2[1], 6.0);
}

// Every time plot names both axes with their units: the radii and the
// number densities as the fractions.
TEST_F(ExportFiles, TimePlotsNameTheirAxes) {
  std::vector<double> table(static_cast<std::size_t>(20 * kRows), 0.0);
  for (i64 r = 1; r <= 4; ++r) {
    cell(table, r, 1) = std::pow(10.0, double(r));
    for (i64 c = 2; c <= 7; ++c) cell(table, r, c) = 1e-9 * double(r);
  }
  const std::pair<i64, const char*> cases[] = {{2, " YTEXT RADIUS, m"},
                                               {3, " YTEXT RADIUS, m"},
                                               {4, " YTEXT MOLAR PHASE FRACTION"},
                                               {6, " YTEXT NUMBER DENSITY, m-3"},
                                               {7, " YTEXT NUMBER DENSITY, m-3"}};
  for (const auto& [column, text] : cases) {
    // Made anew for each case and not const, since expmat1 may write to the column numbers, as the
    // scaled distribution below shows.
    i64 ycols[] = {column};
    expmat1(0, 70, "T.EXP", "MY RUN", 4, 1, ycols, 1, table.data());
    const std::vector<std::string> l = lines_of(at("T.EXP"));
    ASSERT_GT(l.size(), 10u);
    EXPECT_EQ(l[8], " XTEXT TIME, s") << column;
    EXPECT_EQ(l[9], text) << column;
  }
}

TEST_F(ExportFiles, TimePlotOfAVolumeFraction) {
  std::vector<double> table(static_cast<std::size_t>(20 * kRows), 0.0);
  for (i64 r = 1; r <= 4; ++r) {
    cell(table, r, 1) = std::pow(10.0, double(r));
    cell(table, r, 5) = 0.01 * double(r);
  }
  i64 ycols[] = {5};
  expmat1(0, 70, "VF.EXP", "MY RUN", 4, 1, ycols, 1, table.data());
  const std::vector<std::string> l = lines_of(at("VF.EXP"));
  // 13 lines up to BLOCK, 3 points and 3 closing lines.
  ASSERT_EQ(l.size(), 19u);
  EXPECT_EQ(l[0], "PROLOG 1");
  // The range from row 2 on, x raised to at least 0.001.
  EXPECT_EQ(l[1], " XSCALE        100.000           10000.0    ");
  EXPECT_EQ(l[2], " YSCALE       0.200000E-01      0.400000E-01");
  EXPECT_EQ(l[3], " XTYPE LOG ");
  EXPECT_EQ(l[4], " YTYPE LINEAR ");
  EXPECT_EQ(l[5], " XLENGTH   11.50 ");
  EXPECT_EQ(l[6], " YLENGTH   11.50 ");
  EXPECT_EQ(l[7], " TITLE  MY RUN");
  EXPECT_EQ(l[8], " XTEXT TIME, s");
  EXPECT_EQ(l[9], " YTEXT VOLUME FRACTION");
  EXPECT_EQ(l[10], " DATASET 1 ");
  EXPECT_EQ(l[11], " COLOR 4");
  EXPECT_EQ(l[12], "BLOCK X=C1; Y=C2;       GOC=C3,WAD; ");
  // Row 1 (10 s, 0.01) is left out of the points as it is of the scales, so four rows give three
  // points. The M marks the first.
  EXPECT_EQ(l[13], "      0.1000000000E+03      0.2000000000E-01 M");
  EXPECT_EQ(l[14], "      0.1000000000E+04      0.3000000000E-01");
  EXPECT_EQ(l[15], "      0.1000000000E+05      0.4000000000E-01");
  EXPECT_EQ(l[16], "BLOCKEND ");
  EXPECT_EQ(l[17], " COLOR 1 ");
  EXPECT_EQ(l[18], " ");
  // Mode 1: the points alone.
  expmat1(1, 70, "VF.EXP", "MY RUN", 4, 1, ycols, 1, table.data());
  const std::vector<std::string> points = lines_of(at("VF.EXP"));
  ASSERT_EQ(points.size(), 3u);
  EXPECT_EQ(points[0], l[13]);
}

TEST_F(ExportFiles, ScaledDistributionWithTheReferenceCurve) {
  std::vector<double> table(static_cast<std::size_t>(20 * kRows), 0.0);
  const double u[] = {0.5, 1.0, 1.2};
  for (i64 r = 1; r <= 3; ++r) {
    cell(table, r, 9) = u[r - 1];
    cell(table, r, 15) = 0.5 * double(r);
  }
  i64 ycols[] = {17};
  expmat1(0, 70, "LSW.EXP", "SCALED", 3, 9, ycols, 1, table.data());
  // Column 17 is a request, not a place in the table: the curve is read from column 15 and the
  // caller's array is changed to say so.
  EXPECT_EQ(ycols[0], 15);
  const std::vector<std::string> l = lines_of(at("LSW.EXP"));
  ASSERT_GE(l.size(), 12u);
  // x from 0 to max(1.1 * 1.2, 1.6), y up to max(1.1 * 1.5, 2.2).
  EXPECT_EQ(l[1], " XSCALE        0.00000           1.60000    ");
  EXPECT_EQ(l[2], " YSCALE       0.500000           2.20000    ");
  EXPECT_EQ(l[3], " XTYPE LINEAR ");
  EXPECT_EQ(l[4], " YTYPE LINEAR ");
  EXPECT_EQ(l[8], " XTEXT u");
  EXPECT_EQ(l[9], " YTEXT p(u)");
  EXPECT_EQ(l[11], "BLOCK X=C1; Y=C2;       GOC=C3,WAD; ");
  EXPECT_EQ(l[12], " 0.05 0.92 MN'SCALED");
  EXPECT_EQ(l[13], "BLOCKEND ");
  // The curve (rows 1 .. 3, M on the first), then the reference curve of
  // 151 points u = k / 100 with g(u) in closed form.
  EXPECT_EQ(l[16], "      0.5000000000E+00      0.5000000000E+00 M");
  // 0 stands for not found, which is unambiguous because the header occupies the first lines.
  std::size_t ref = 0;
  for (std::size_t i = 0; i < l.size(); ++i) {
    if (l[i] == " LINETYPE 2") ref = i;
  }
  ASSERT_GT(ref, 0u);
  EXPECT_EQ(l[ref + 1], " COLOR 2 ");
  EXPECT_EQ(l[ref + 3], "      0.0000000000E+00      0.0000000000E+00 M");
  double x = 0.0, g = 0.0;
  // Point k lies k lines below the one for u = 0, so this is k = 100, u = 1.
  std::istringstream(l[ref + 3 + 100]) >> x >> g;
  // The Lifshitz-Slyozov-Wagner distribution at u = 1, where u squared drops out: 3 / (3 + u) is
  // 0.75, 1.5 / (1.5 - u) is 3 and the exponent is -1 / 0.5 = -2, about 1.73 in all. The tolerance
  // of 1e-9 allows for the ten digits in the file.
  const double g1 = 4.0 / 9.0 * std::pow(0.75, 7.0 / 3.0) * std::pow(3.0, 11.0 / 3.0) * std::exp(-2.0);
  EXPECT_DOUBLE_EQ(x, 1.0);
  EXPECT_NEAR(g, g1, 1e-9 * g1);
  EXPECT_EQ(l[ref + 3 + 151], "BLOCKEND ");
  EXPECT_EQ(l[ref + 3 + 152], " COLOR 1 ");
  EXPECT_EQ(l[ref + 3 + 153], " LINETYPE 1");
  EXPECT_EQ(l.back(), " ");
}

TEST_F(ExportFiles, SizeBarsRunBetweenTheTwoSizeColumns) {
  std::vector<double> table(static_cast<std::size_t>(20 * kRows), 0.0);
  // Row 1 is a bar from 1 to 1.5 of height 10, row 2 one from 2 to 2.5 of height 20.
  for (i64 r = 1; r <= 2; ++r) {
    cell(table, r, 9) = double(r);
    cell(table, r, 17) = double(r) + 0.5;
    cell(table, r, 11) = 10.0 * double(r);
  }
  i64 ycols[] = {11};
  expmat1(1, 70, "BARS.EXP", "", 2, 9, ycols, 1, table.data());
  // Three points to a row and a last one that brings the curve down to zero. No point carries an M
  // here.
  const std::vector<std::string> expected = {
      "      0.1000000000E+01      0.0000000000E+00",  // p = 0 before the first
      "      0.1000000000E+01      0.1000000000E+02",
      "      0.1500000000E+01      0.1000000000E+02",
      "      0.2000000000E+01      0.1000000000E+02",  // the previous row's value
      "      0.2000000000E+01      0.2000000000E+02",
      "      0.2500000000E+01      0.2000000000E+02",
      "      0.2500000000E+01      0.0000000000E+00",
  };
  EXPECT_EQ(lines_of(at("BARS.EXP")), expected);
}

}  // namespace
}  // namespace vn::testing
