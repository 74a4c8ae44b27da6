// Names in database records are matched exactly: a FUNCTION, a TABLE, the
// phase and constituents of a PARAMETER (thermodynamic or mobility) and the
// phases of a DIS_PART type definition are each stored under, or found by,
// their own name, never by another name they abbreviate. Every value is
// worked out here from the records of the small files.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "common/console_host_fixture.hpp"
#include "common/test_helpers.hpp"
#include "database/mobility_parameters.hpp"
#include "get_data_fixture.hpp"

namespace vn::testing {
namespace {

constexpr const char* kHead =
    "ELEMENT VA VACUUM 0 0 0 !\n"
    "ELEMENT A  BLANK 10 0 0 !\n"
    "TYPE_DEFINITION % SEQ * !\n";
constexpr const char* kAlpha =
    "PHASE ALPHA % 1 1 !\n"
    "CONSTITUENT ALPHA : A : !\n";

// A user's session: the file read by GET_DATA, then GM of the pure element
// at an equilibrium.
TEST_F(ConsoleHost, AFunctionWhoseNameAbbreviatesAnotherIsNotStoredUnderIt) {
  const std::string gx = "FUNCTION GX 298.15 +1000; 6000 N !\n";
  const std::string gx1 = "FUNCTION GX1 298.15 +10; 6000 N !\n";
  const std::string parameter = "PARAMETER G(ALPHA,A;0) 298.15 +GX1#; 6000 N !\n";
  for (const bool swapped : {false, true}) {
    SCOPED_TRACE(swapped ? "GX1 first" : "GX first");
    const std::filesystem::path path = dir_ / (swapped ? "gx_swapped.tdb" : "gx.tdb");
    std::ofstream(path) << std::string(kHead) + (swapped ? gx1 + gx : gx + gx1) + kAlpha + parameter;
    const RunResult r = vn("GOTO_MODULE TDB\nSWITCH_DATABASE USER " + path.string() +
                           "\nDEFINE_ELEMENTS A\nGET_DATA\nBACK\nGOTO_MODULE ROVA3\n"
                           "SET_CONDITION T=1000 P=101325 N=1\nCOMPUTE_EQUILIBRIUM\nSHOW_VALUE GM\n"
                           "EXIT\n");
    EXPECT_EQ(r.status, 0) << r.out;
    expect_clean_retrieval(r.out);
    EXPECT_TRUE(has(r.out, " GM=10\n")) << r.out;
  }
}

class ExactNames : public GetDataTest {
 protected:
  // A fresh data model and the file read whole with the elements given.
  std::string read(const std::string& name, const std::string& text,
                   const std::string& commands = "DEFINE_ELEMENTS A") {
    rez507.initialised = kFalse;
    gsini(kWords, w);
    open(-1, "USER " + file(name, text));
    EXPECT_EQ(code(), 0) << message();
    fresh();
    return command(commands + "; GET_DATA");
  }
};

// The FUNCTION look-up: each case is stored under its own name in either
// order of its records, a function that only another function refers to
// included.
TEST_F(ExactNames, FunctionRecords) {
  struct Case {
    const char* label;
    std::string records;
    std::string parameter;  // the expression of G(ALPHA,A;0)
    double g;               // its value at 1000 K, J/mol
  };
  const std::string gx = "FUNCTION GX 298.15 +1000; 6000 N !\n";
  const std::string gx1 = "FUNCTION GX1 298.15 +10; 6000 N !\n";
  const std::string gx1_of_gx = "FUNCTION GX1 298.15 +GX#+10; 6000 N !\n";
  const Case cases[] = {
      {"GX, GX1; G = GX1", gx + gx1, "+GX1#", 10.0},
      {"GX1, GX; G = GX1", gx1 + gx, "+GX1#", 10.0},
      {"GX, GX1; G = GX1 + GX", gx + gx1, "+GX1#+GX#", 1010.0},
      {"GX1, GX; G = GX + GX1", gx1 + gx, "+GX#+GX1#", 1010.0},
      // GX is referred to only by GX1: defined in the pass after GX1.
      {"GX, GX1 = GX + 10", gx + gx1_of_gx, "+GX1#", 1010.0},
      {"GX1 = GX + 10, GX", gx1_of_gx + gx, "+GX1#", 1010.0},
  };
  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string out = read(numbered("f", ++k) + ".tdb",
                                 std::string(kHead) + c.records + kAlpha + "PARAMETER G(ALPHA,A;0) 298.15 " +
                                     c.parameter + "; 6000 N !\n");
    ASSERT_EQ(code(), 0) << message();
    expect_clean_retrieval(out);
    EXPECT_NEAR(gibbs("ALPHA", 1000.0), c.g, 1e-9) << out;
  }
}

// A second FUNCTION record of one name is not used, and says so.
TEST_F(ExactNames, AFunctionDefinedTwiceIsReported) {
  const std::string out = read("twice.tdb", std::string(kHead) +
                                                "FUNCTION GX1 298.15 +10; 6000 N !\n"
                                                "FUNCTION GX1 298.15 +20; 6000 N !\n" +
                                                kAlpha + "PARAMETER G(ALPHA,A;0) 298.15 +GX1#; 6000 N !\n");
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(count_of(out, " FUNCTION GX1 defined again at line 5; the first definition is used"), 1u)
      << out;
  EXPECT_NEAR(gibbs("ALPHA", 1000.0), 10.0, 1e-9);
}

// The TABLE look-up: a table whose name abbreviates one already entered
// is entered under its own name.
TEST_F(ExactNames, TableRecords) {
  const std::string out = read("tables.tdb", std::string(kHead) +
                                                 "TABLE TB1 300 1300 500 3 3 3 !\n"
                                                 "TABLE TB 300 1300 500 7 7 7 !\n" +
                                                 kAlpha + "PARAMETER G(ALPHA,A;0) 298.15 +TB#; 6000 N !\n");
  ASSERT_EQ(code(), 0) << message();
  expect_clean_retrieval(out);
  EXPECT_NEAR(gibbs("ALPHA", 1000.0), 7.0, 1e-9) << out;
}

// The phase of a PARAMETER or a DIFFUSION record: with AB rejected and AB2
// entered, AB's own records (thermodynamic, mobility and its diffusion
// model) must not land on AB2; with both entered each keeps its own.
TEST_F(ExactNames, ParameterPhases) {
  const std::string text =
      "ELEMENT VA VACUUM 0 0 0 !\n"
      "ELEMENT A  BLANK 10 0 0 !\n"
      "ELEMENT B  BLANK 10 0 0 !\n"
      "TYPE_DEFINITION % SEQ * !\n"
      "PHASE AB2 % 2 1 2 !\n"
      "CONSTITUENT AB2 : A : B : !\n"
      "PHASE AB % 2 1 1 !\n"
      "CONSTITUENT AB : A : B : !\n"
      "PARAMETER G(AB2,A:B;0) 298.15 -42000; 6000 N !\n"
      "PARAMETER G(AB,A:B;0) 298.15 -30000; 6000 N !\n"
      "PARAMETER MQ(AB2&A,A:B;0) 298.15 -200000; 6000 N !\n"
      "PARAMETER MQ(AB&A,A:B;0) 298.15 -100000; 6000 N !\n"
      "DIFFUSION NONE AB !\n";
  struct Case {
    const char* label;
    std::string commands;
    bool ab_entered;
  };
  const Case cases[] = {
      {"AB rejected", "DEFINE_ELEMENTS A B; REJECT_PHASES AB", false},
      {"both entered", "DEFINE_ELEMENTS A B", true},
  };
  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string out = read(numbered("p", ++k) + ".tdb", text, c.commands);
    ASSERT_EQ(code(), 0) << message();
    expect_clean_retrieval(out);
    EXPECT_NEAR(gibbs("AB2", 1000.0), -42000.0, 1e-6) << out;
    EXPECT_NEAR(value_of("TC(AB2&A#1,A:B;0)", 1000.0) / kGasConstant, -200000.0, 1e-6) << out;
    // The DIFFUSION record of AB leaves AB2's mobility data alone.
    const i64 ab2 = find_mobility_record("AB2", w);
    ASSERT_GT(ab2, 0) << out;
    EXPECT_EQ(w[ab2 + mobrec::kType], mobtype::kMobility) << out;
    if (c.ab_entered) {
      EXPECT_NEAR(gibbs("AB", 1000.0), -30000.0, 1e-6) << out;
      EXPECT_NEAR(value_of("TC(AB&A#1,A:B;0)", 1000.0) / kGasConstant, -100000.0, 1e-6) << out;
    } else {
      EXPECT_EQ(phase_index("AB#1"), 0);
      i64 index = 0;
      i64 rec = 0;
      EXPECT_FALSE(has_exact_name(fixed_width("AB&A#1", 24), rezh::kPhaseTable, index, rec, w));
    }
  }
}

// The constituents of a PARAMETER: C not selected, its parameter does not
// land on CU, which its name abbreviates, in either order of the records.
TEST_F(ExactNames, ParameterConstituents) {
  const std::string head =
      "ELEMENT VA VACUUM 0 0 0 !\n"
      "ELEMENT C  GRAPHITE 12.011 0 0 !\n"
      "ELEMENT CU FCC_A1 63.546 0 0 !\n"
      "TYPE_DEFINITION % SEQ * !\n"
      "PHASE LIQUID:L % 1 1 !\n"
      "CONSTITUENT LIQUID:L : C,CU : !\n";
  const std::string cu = "PARAMETER G(LIQUID,CU;0) 298.15 -1000; 6000 N !\n";
  const std::string c = "PARAMETER G(LIQUID,C;0) 298.15 +5000; 6000 N !\n";
  int k = 0;
  for (const std::string& records : {cu + c, c + cu}) {
    SCOPED_TRACE(records);
    const std::string out = read(numbered("s", ++k) + ".tdb", head + records, "DEFINE_ELEMENTS CU");
    ASSERT_EQ(code(), 0) << message();
    expect_clean_retrieval(out);
    EXPECT_NEAR(gibbs("LIQUID", 1000.0), -1000.0, 1e-9) << out;
  }
}

// The phases of a DIS_PART type definition: a name that only abbreviates
// a database phase restores none (and says so), one written exactly
// restores the phase rejected.
TEST_F(ExactNames, DisorderedPartOfATypeDefinition) {
  const std::string text = std::string(kHead) +
                           "PHASE FCC_A1 % 1 1 !\n"
                           "CONSTITUENT FCC_A1 : A : !\n"
                           "PHASE ORD %D 2 0.5 0.5 !\n"
                           "CONSTITUENT ORD : A : A : !\n";
  struct Case {
    const char* disordered;
    bool restored;
  };
  const Case cases[] = {{"FCC", false}, {"FCC_A1", true}};
  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.disordered);
    const std::string out =
        read(numbered("d", ++k) + ".tdb",
             text + "TYPE_DEFINITION D GES AMEND_PHASE_DESCRIPTION @ DIS_PART " + c.disordered + " !\n",
             "DEFINE_ELEMENTS A; REJECT_PHASES FCC_A1");
    reserr();
    EXPECT_EQ(has(out, "PHASE FCC_A1 RESTORED BY DIS-PART IN TYPE-DEF"), c.restored) << out;
    EXPECT_EQ(has(out, "PROBLEM WITH LINE"), !c.restored) << out;
  }
}

}  // namespace
}  // namespace vn::testing
