// VODIZAZ and the equilibrium dump, and PATCH, on the Fe-C-VA console with
// FCC (FE)(C,VA) and CEMENTITE (FE)3(C) marked stable by hand.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/test_helpers.hpp"
#include "zuvo/console/point_dump.hpp"
#include "zuvo/console_fixture.hpp"

namespace vn::testing {
namespace {

class Dump : public Console {
 protected:
  void SetUp() override {
    Console::SetUp();
    point_dump_state() = {};
    saved_list_unit_ = sgteio.list();
    console("BACK\n");
    ASSERT_EQ(code(), 0) << message();
    // FCC with y(C) = 0.25 in its second sublattice: x(C) = 0.25 / 1.25.
    for (const char* p : {"LIQUID", "FCC", "CEMENTITE"}) z[record(p) + zpw::kStatus] = 0;
    stable("FCC", {1.0, 0.25, 0.75});
  }
  void TearDown() override {
    point_dump_state() = {};
    for (i64 u = saved_list_unit_; u < sgteio.list(); ++u) unit_close(u);
    sgteio.list() = saved_list_unit_;
    Console::TearDown();
  }
  void stable(const char* phase, const std::vector<double>& y) {
    const i64 r = record(phase);
    z[r + zpw::kStatus] = 1;
    storr(r + zpw::kAmount, z, 0.5);
    // The constitution lives in the Gibbs energy system.
    i64 set = 1;
    gspyf(index_of(phase), set, y.data(), w);
    ASSERT_EQ(code(), 0) << message();
  }
  i64 query() {
    i64 code = -1;
    qb1dmp(code, z, z, w);
    return code;
  }
  // The line of an item as the dump writes it (its value in 1PE12.5).
  static std::string item(const std::string& name, double value) {
    return " " + name + " " + fmt_e(value, 12, 5, 1) + "\n";
  }

  i64 saved_list_unit_ = 0;
};

TEST_F(Dump, CodesThatWriteNothing) {
  // Nothing set up: no unit, and code 0 leaves its argument at 0.
  EXPECT_EQ(query(), 0);
  i64 code = 0;
  qb1dmp(code, z, z, w);
  EXPECT_EQ(code, 0);
  // An illegal code changes nothing.
  console("VODIZAZ 2\nVODIZAZ 7\nBACK\n");
  EXPECT_TRUE(has(out_, " *** ERROR 4433") || has(out_, "SETTING ILLEGAL DUMP CODE")) << out_;
  EXPECT_EQ(point_dump_state().code, 2);
  EXPECT_EQ(query(), output_unit());
  // -2 switches off: code 0 writes nothing, the unit stays.
  console("VODIZAZ -2\nVODIZAZ 0\nBACK\n");
  EXPECT_FALSE(has(out_, " CODE ")) << out_;
  EXPECT_EQ(query(), output_unit());
  // An answer that is not a number keeps the dump as it was.
  console("VODIZAZ 3\nVODIZAZ X\nBACK\n");
  EXPECT_EQ(point_dump_state().code, 3);
}

TEST_F(Dump, ItemSetTwoListsPotentialsAmountsAndEveryMoleFraction) {
  // No C in FCC: its X(C) line is written all the same.
  stable("FCC", {1.0, 0.0, 1.0});
  console("VODIZAZ 2\nVODIZAZ 0\nBACK\n");
  double tp[2] = {};
  gettp(tp, w);
  EXPECT_TRUE(has(out_, " CODE       2 T " + fmt_e(tp[0], 15, 8, 1) + "\n")) << out_;
  EXPECT_EQ(count_of(out_, " MU("), 2u) << out_;
  EXPECT_TRUE(has(out_, " MU(FE) ")) << out_;
  EXPECT_TRUE(has(out_, " MU(C) ")) << out_;
  EXPECT_FALSE(has(out_, "(VA)")) << out_;
  EXPECT_TRUE(has(out_, " NP(FCC#1) ")) << out_;
  EXPECT_TRUE(has(out_, item("X(FCC#1,FE)", 1.0))) << out_;
  EXPECT_TRUE(has(out_, item("X(FCC#1,C)", 0.0))) << out_;
  EXPECT_FALSE(has(out_, "CEMENTITE")) << out_;
  EXPECT_FALSE(has(out_, "LIQUID")) << out_;
  EXPECT_EQ(count_of(out_, " NO MORE\n"), 1u) << out_;
}

TEST_F(Dump, ItemSetThreeLeavesOutZeroFractionsAndWritesConditionsAtTheMarker) {
  stable("CEMENTITE", {1.0, 1.0});
  console("SET_CONDITION T=1000\nVODIZAZ 3\nVODIZAZ 0\nVODIZAZ 100\nBACK\n");
  EXPECT_TRUE(has(out_, item("X(FCC#1,C)", 0.2))) << out_;
  EXPECT_TRUE(has(out_, " MUR(FE) ")) << out_;
  EXPECT_TRUE(has(out_, " BPW(CEMENTITE#1) ")) << out_;
  EXPECT_TRUE(has(out_, item("X(CEMENTITE#1,C)", 0.25))) << out_;
  stable("FCC", {1.0, 0.0, 1.0});
  console("VODIZAZ 0\nVODIZAZ 100\nBACK\n");
  EXPECT_FALSE(has(out_, "X(FCC#1,C)")) << out_;
  EXPECT_TRUE(has(out_, item("X(FCC#1,FE)", 1.0))) << out_;
  // The elements have no mass here: no W line passes the limit.
  EXPECT_FALSE(has(out_, " W(")) << out_;
  const std::size_t marker = out_.find(" CODE 100\n");
  ASSERT_NE(marker, std::string::npos) << out_;
  EXPECT_TRUE(has(out_.substr(marker), " CODE 100\n T=1000\n")) << out_;
  EXPECT_TRUE(has(out_.substr(marker), " NO MORE\n")) << out_;

  // After item set 2 the marker is the two lines alone.
  console("VODIZAZ 2\nVODIZAZ 100\nBACK\n");
  EXPECT_TRUE(has(out_, " CODE 100\n NO MORE\n")) << out_;

  // 103 with the dump off: the long marker and an item-set-3 record whose
  // header carries the stored code, on the last unit.
  console("VODIZAZ -2\nVODIZAZ 103\nBACK\n");
  EXPECT_TRUE(has(out_, " CODE 100\n T=1000\n")) << out_;
  EXPECT_TRUE(has(out_, " NO MORE\n CODE       0 T ")) << out_;
  EXPECT_TRUE(has(out_, " MUR(FE) ")) << out_;
  EXPECT_EQ(point_dump_state().code, 0);
}

TEST_F(Dump, HookValuesThatTheHookLeavesAloneAreZero) {
  // Item set 4: X(CEMENTITE#1,FE) = 0.75 comes just before the hook's
  // NS(FCC#1); the hook supplies nothing, so no value may carry over.
  stable("CEMENTITE", {1.0, 1.0});
  qhliq.molar_enthalpy = 0.0;
  qhliq.mass_enthalpy = 0.0;
  console("VODIZAZ 4\nVODIZAZ 0\nBACK\n");
  EXPECT_FALSE(has(out_, " MU(")) << out_;
  EXPECT_TRUE(has(out_, item("X(CEMENTITE#1,FE)", 0.75) + item("NS(FCC#1)", 0.0))) << out_;
  EXPECT_TRUE(has(out_, item("BS(FCC#1)", 0.0))) << out_;
  for (const char* name : {"NL    ", "BL    ", "NS    ", "BS    "}) {
    EXPECT_TRUE(has(out_, item(name, 0.0))) << name << out_;
  }
  EXPECT_TRUE(has(out_, " DNDH     ")) << out_;
  EXPECT_TRUE(has(out_, " BNDH     ")) << out_;
  // The liquid weights took the hook's 0: the next record adds nothing.
  const PointDumpState after = point_dump_state();
  EXPECT_EQ(after.liquid_moles, 0.0);
  EXPECT_EQ(after.liquid_mass, 0.0);
  qhliq.molar_enthalpy = 1.0e6;
  i64 code = 0;
  {
    UnitCapture out(6);
    qb1dmp(code, z, z, w);
  }
  EXPECT_EQ(code, 4);
  EXPECT_EQ(point_dump_state().enthalpy_sum, after.enthalpy_sum);
  qhliq.molar_enthalpy = 0.0;
}

TEST_F(Dump, TwoNamedFilesTakeConsecutiveUnitsAndRecordsGoToTheSecond) {
  const i64 first = sgteio.list();
  const std::filesystem::path a = dir_ / "a";
  const std::filesystem::path b = dir_ / "b";
  console("VODIZAZ 2 " + a.string() + "\nVODIZAZ 2 " + b.string() + "\nVODIZAZ 0\nBACK\n");
  EXPECT_EQ(code(), 0) << message() << out_;
  EXPECT_EQ(sgteio.list(), first + 2);
  EXPECT_EQ(query(), first + 1);
  EXPECT_FALSE(has(out_, " CODE ")) << out_;
  unit_flush(first);
  unit_flush(first + 1);
  EXPECT_EQ(read_file(dir_ / "a.CDA"), "");
  const std::string second = read_file(dir_ / "b.CDA");
  EXPECT_TRUE(second.starts_with(" CODE       2 T ")) << second;
  EXPECT_TRUE(second.ends_with(" NO MORE\n")) << second;
}

TEST_F(Dump, PatchShowsTheFreeSpaceAndChangesNothing) {
  qsinit(static_cast<i64>(store_.size()), Ws(store_.data()));
  const std::vector<i64> rova3(z.at(1), z.at(1) + z[2]);
  const std::vector<i64> store = store_;
  line("PATCH");
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(count_of(out_, " PATCH COMMAND DISABLED \n"), 2u) << out_;
  EXPECT_EQ(count_of(out_, " MAP OF THE FREE SPACE CONTAINING"), 2u) << out_;
  const std::size_t between = out_.find(" Patch IWSW\n");
  ASSERT_NE(between, std::string::npos) << out_;
  EXPECT_EQ(count_of(out_.substr(0, between), " TOTAL NUMBER OF FREE WORDS ARE"), 1u) << out_;
  EXPECT_TRUE(has(out_.substr(between), " PATCH COMMAND DISABLED \n")) << out_;
  EXPECT_TRUE(has(out_, " MAP OF THE FREE SPACE CONTAINING" + fmt_i(z[2], 12) + " WORDS")) << out_;
  EXPECT_EQ(std::vector<i64>(z.at(1), z.at(1) + z[2]), rova3);
  EXPECT_EQ(store_, store);
}

}  // namespace
}  // namespace vn::testing
