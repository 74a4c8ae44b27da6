// The equilibrium console as the assessment module drives it, over Pb-Sn of
// the public database: an experiment file with two equilibria and a table
// block of three is compiled into a block of a work file made by fsinit,
// then the ED_EXP editor reads the block back and calculates all five.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/test_helpers.hpp"
#include "common/unit_capture.hpp"
#include "diffusion/diffusion.hpp"
#include "zuvo/compute_drivers_fixture.hpp"

namespace vn::testing {
namespace {

constexpr i64 kWorkUnit = 71;
constexpr i64 kWorkFileType = 9;
constexpr i64 kExperimentUnit = 62;

// Liquid only: the solid phases are suspended, so each equilibrium is one
// liquid of the composition set, and X(LIQUID,SN) equals X(SN).
constexpr const char* kPopFile =
    "$ Liquid Pb-Sn: two equilibria and a table of three\n"
    "CREATE_NEW_EQUILIBRIUM 1,1\n"
    "CHANGE_STATUS PHASE FCC_A1 BCT_A5=SUSPENDED\n"
    "CHANGE_STATUS PHASE LIQUID=ENTERED 1\n"
    "SET_CONDITION T=450 P=1E5 N=1 X(SN)=0.75\n"
    "EXPERIMENT X(LIQUID,SN)=0.75:0.01\n"
    "CREATE_NEW_EQUILIBRIUM 2,1\n"
    "CHANGE_STATUS PHASE FCC_A1 BCT_A5=SUSPENDED\n"
    "CHANGE_STATUS PHASE LIQUID=ENTERED 1\n"
    "SET_CONDITION T=500 P=1E5 N=1 X(SN)=0.6\n"
    "EXPERIMENT X(LIQUID,SN)=0.6:0.01\n"
    "TABLE_HEAD 10\n"
    "CREATE_NEW_EQUILIBRIUM @@,1\n"
    "CHANGE_STATUS PHASE FCC_A1 BCT_A5=SUSPENDED\n"
    "CHANGE_STATUS PHASE LIQUID=ENTERED 1\n"
    "SET_CONDITION T=@1 P=1E5 N=1 X(SN)=@2\n"
    "EXPERIMENT X(LIQUID,SN)=@2:0.02\n"
    "TABLE_VALUES\n"
    "520 0.5\n"
    "540 0.4\n"
    "560 0.3\n"
    "TABLE_END\n"
    "SAVE_WORKSPACES\n";

class PbSnAssessment : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    load(std::string(VN_SHARED_TDB_DIR) + "/pbsn.tdb", "PB SN");
    rova3_console_state().kgsama = -1;
    rova3_console_state().kblock = 0;
    char pattern[] = "/tmp/vn-pbsn-assessment-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
    fsinit(kWorkUnit, (dir_ / "work.par").string(), kWorkFileType);
    fsopen(kWorkUnit, (dir_ / "work.par").string(), kWorkFileType);
    ASSERT_EQ(code(), 0) << message();
  }
  void TearDown() override {
    unit_close(kWorkUnit);
    std::filesystem::remove_all(dir_);
    DriverTest::TearDown();
  }

  // The experiment file compiled into the work file, then the typed lines
  // in the editor; what the editor wrote.
  std::string compile_and_edit(const std::string& pop_text, const std::string& typed) {
    const std::filesystem::path pop = dir_ / "pbsn.POP";
    std::ofstream(pop) << pop_text;
    EXPECT_TRUE(unit_open(kExperimentUnit, pop.string(), UnitAccess::read));
    std::vector<i64> units = {kExperimentUnit, 0, kWorkUnit};
    {
      UnitCapture out(output_unit());
      vokdbg.failure_code = 0;
      qcompm(Ws(units.data()), z, Ws(assessment_.data()), w);
      EXPECT_EQ(vokdbg.failure_code, 0) << out.text();
    }
    unit_close(kExperimentUnit);
    UnitCapture out(output_unit());
    UnitInput in(sgteio.input(), typed);
    qeditm(Ws(units.data()), z, Ws(assessment_.data()), w);
    return out.text();
  }
  // The table lines written after the heading, up to the next prompt.
  static std::vector<std::string> table_of(const std::string& listing) {
    const std::vector<std::string> lines = lines_of(listing);
    std::vector<std::string> rows;
    bool in = false;
    for (const std::string& l : lines) {
      if (l.ends_with(" Eq  Lab  Iter Weight Temp   Exp  Fix phases or comments")) {
        in = true;
      } else if (in && l.starts_with("ED_EXP:")) {
        break;
      } else if (in) {
        rows.push_back(l);
      }
    }
    return rows;
  }
  static std::string liquid_at(int number, double t, double x, const std::string& extra = "") {
    return "CREATE_NEW_EQUILIBRIUM " + std::to_string(number) +
           ",1\nCHANGE_STATUS PHASE FCC_A1 BCT_A5=SUSPENDED\nCHANGE_STATUS PHASE LIQUID=ENTERED 1\n"
           "SET_CONDITION T=" + std::to_string(t) + " P=1E5 N=1 X(SN)=" + std::to_string(x) + "\n" +
           extra;
  }
  // The site fractions of the current equilibrium's liquid record.
  std::vector<double> liquid_fractions() {
    const i64 p = z[z[r3h::kCurrent] + eqw::kPhases];
    return {loadr(p + zpw::kFirstFraction, z), loadr(p + zpw::kFirstFraction + 1, z)};
  }

  std::vector<i64> assessment_ = std::vector<i64>(1000, 0);
  std::filesystem::path dir_;
};

TEST_F(PbSnAssessment, ACompiledBlockIsReadBackAndAllItsEquilibriaCalculated) {
  const std::filesystem::path pop = dir_ / "pbsn.POP";
  std::ofstream(pop) << kPopFile;
  ASSERT_TRUE(unit_open(kExperimentUnit, pop.string(), UnitAccess::read));
  std::vector<i64> units = {kExperimentUnit, 0, kWorkUnit};
  {
    UnitCapture out(output_unit());
    vokdbg.failure_code = 0;
    qcompm(Ws(units.data()), z, Ws(assessment_.data()), w);
    EXPECT_EQ(vokdbg.failure_code, 0) << out.text();
  }
  unit_close(kExperimentUnit);

  std::string listing;
  {
    UnitCapture out(output_unit());
    UnitInput in(sgteio.input(), "READ_WORKSPACES 1\nCOMPUTE_ALL_EQUILIBRIA\nBACK\n");
    qeditm(Ws(units.data()), z, Ws(assessment_.data()), w);
    listing = out.text();
  }
  const std::vector<std::string> lines = lines_of(listing);
  std::size_t at = 0;
  // The prompts of the editor stand before the heading on its line.
  while (at < lines.size() &&
         !lines[at].ends_with(" Eq  Lab  Iter Weight Temp   Exp  Fix phases or comments")) {
    ++at;
  }
  ASSERT_EQ(lines.size(), at + 7) << listing;
  EXPECT_EQ(lines[at + 6], "ED_EXP: ") << listing;
  struct Row {
    i64 number;
    double t;
  };
  const std::vector<Row> expected = {{1, 450}, {2, 500}, {10, 520}, {11, 540}, {12, 560}};
  for (std::size_t k = 0; k < expected.size(); ++k) {
    const std::string& l = lines[at + 1 + k];
    ASSERT_GE(l.size(), 34u) << l;
    EXPECT_EQ(l.substr(0, 10), fmt_i(expected[k].number, 4) + " A1   ") << l;
    EXPECT_GT(std::atoi(l.substr(10, 3).c_str()), 0) << l;
    EXPECT_EQ(l.substr(13, 9), "   1.    ") << l;
    EXPECT_EQ(l.substr(22, 6), fmt_f(expected[k].t, 6, 1)) << l;
  }
  // The last equilibrium is current, calculated at its own composition.
  double x = 0.0;
  qgval("X(LIQUID,SN)", x, z, w);
  EXPECT_NEAR(x, 0.3, 1e-9);
  EXPECT_EQ(code(), 0) << message();
}

TEST_F(PbSnAssessment, ComputeAllStartsAtTheCurrentOneAndStopsAtAFailure) {
  std::string pop;
  for (int n = 1; n <= 5; ++n) pop += liquid_at(n, 500 + 10 * n, 0.6, n == 4 ? "SET_WEIGHT 0 PRESENT\n" : "");
  std::string listing = compile_and_edit(
      pop + "SAVE_WORKSPACES\n",
      "READ_WORKSPACES 1\nSELECT_EQUILIBRIUM 3\nCOMPUTE_ALL_EQUILIBRIA\nBACK\n");
  std::vector<std::string> rows = table_of(listing);
  ASSERT_EQ(rows.size(), 3u) << listing;
  EXPECT_TRUE(rows[0].starts_with("   3 A1   ")) << rows[0];
  EXPECT_EQ(rows[1], "   4 A1   < unused >   540.0");
  // Equilibrium 4 was not calculated.
  const i64 fourth = z[z[z[z[r3h::kEquilibria]]]];
  EXPECT_EQ(z[fourth + eqw::kNumber], 4);
  EXPECT_EQ(z[fourth + eqw::kIterations], 0);
  EXPECT_TRUE(rows[2].starts_with("   5 A1   ")) << rows[2];
  EXPECT_GT(std::atoi(rows[2].substr(10, 3).c_str()), 0) << rows[2];

  // Equilibrium 2 has one condition too few: the heading, equilibrium 1,
  // the error, and nothing of 3.
  pop = liquid_at(1, 500, 0.6) + "CREATE_NEW_EQUILIBRIUM 2,1\nSET_CONDITION T=500 P=1E5 N=1\n" +
        liquid_at(3, 500, 0.6);
  listing = compile_and_edit(pop + "SAVE_WORKSPACES\n",
                             "READ_WORKSPACES 2\nCOMPUTE_ALL_EQUILIBRIA\nBACK\n");
  rows = table_of(listing);
  ASSERT_GE(rows.size(), 2u) << listing;
  EXPECT_TRUE(rows[0].starts_with("   1 A1   ")) << listing;
  EXPECT_TRUE(rows[1].starts_with(" *** ERROR")) << listing;
  for (const std::string& r : rows) EXPECT_FALSE(r.starts_with("   3 ")) << listing;
  const i64 third = z[z[z[r3h::kEquilibria]]];
  EXPECT_EQ(z[third + eqw::kNumber], 3);
  EXPECT_EQ(z[third + eqw::kIterations], 0);
}

TEST_F(PbSnAssessment, TransferStartValuesTakesTheConstitutionOfAnotherCalculation) {
  const std::string listing = compile_and_edit(
      liquid_at(1, 500, 0.75) + liquid_at(2, 600, 0.4) + "SAVE_WORKSPACES\n",
      "READ_WORKSPACES 1\nSELECT_EQUILIBRIUM 2\nTRANSFER_START_VALUES\nnext\n1\nBACK\n");
  EXPECT_EQ(count_of(listing, " Please give a number!\n"), 1u) << listing;
  // Equilibrium 2 is current and holds the liquid of equilibrium 1, whose
  // site fractions are its mole fractions.
  EXPECT_EQ(z[z[r3h::kCurrent] + eqw::kNumber], 2);
  const std::vector<double> y = liquid_fractions();
  EXPECT_NEAR(y[0] + y[1], 1.0, 1e-12);
  EXPECT_NEAR(std::max(y[0], y[1]), 0.75, 1e-9);
}

}  // namespace
}  // namespace vn::testing
