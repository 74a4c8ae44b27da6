// LIST_EQUILIBRIUM where the stable phases do not fix the potentials, on
// the public oxide databases read whole. At the composition of AlFeO3 the
// compound alone is stable (spinel and corundum stay in the set at
// amounts of 1E-15, a rounding remainder, and are not listed as stable),
// and on the Nd2O3-ZrO2 section every phase keeps to the section, so only
// MU(ND)+1.5*MU(O) and MU(ZR)+2*MU(O) are fixed: the potentials of the
// components are then no result, and one line says so instead of values
// of 1E6 J/mol and activities of 1E36. A Cu-O liquid fixes both of its
// potentials and lists them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/console_host_fixture.hpp"
#include "zuvo/console/equilibrium_output.hpp"

namespace vn::testing {
namespace {

struct ListedCase {
  const char* file;
  const char* elements;
  const char* conditions;
  std::vector<std::string> stable;  // as the listing names them, in its order
  const char* free;                 // the components named as not determined; "" for none
};

class UndeterminedPotentials : public ConsoleHost {};

TEST_F(UndeterminedPotentials, ListingSaysWhichPotentialsThePhasesLeaveFree) {
  const std::vector<ListedCase> cases = {
      {"alfeo_pyc.tdb", "VA /- AL FE O", "T=1800 P=101325 N(AL)=0.2 N(FE)=0.2 N(O)=0.6",
       {"AL1FE1O3"}, "AL, FE, O"},
      {"al2o3_nd2o3_zro2_pyc.tdb", "VA /- ND ZR O", "T=1400 P=101325 N=1 X(ND)=0.25 X(O)=0.625",
       {"PYRO", "ND2O3_A"}, "ND, O, ZR"},
      {"cuo_pyc.tdb", "VA /- CU O", "T=1500 P=101325 N=1 X(O)=0.31", {"IONIC_LIQ#2"}, ""},
  };
  for (const ListedCase& c : cases) {
    SCOPED_TRACE(c.file);
    const RunResult run =
        vn(std::string("GOTO_MODULE TDB\nSWITCH_DATABASE USER " VN_SHARED_TDB_DIR "/") + c.file +
           "\nDEFINE_ELEMENTS " + c.elements + "\nGET_DATA\nGOTO_MODULE ROVA3\nSET_CONDITION " +
           c.conditions + "\nCOMPUTE_EQUILIBRIUM\nLIST_EQUILIBRIUM\nSCREEN\nVWCS\nEXIT\n");
    ASSERT_EQ(run.status, 0) << run.out;
    ASSERT_FALSE(has(run.out, "*** ERROR")) << run.out;
    const std::string text = listing(run.out, 0);
    ASSERT_FALSE(text.empty()) << run.out;
    EXPECT_EQ(listed_labels(text), c.stable) << text;
    const std::string line = " The stable phases do not determine the potentials of ";
    if (*c.free == '\0') {
      EXPECT_FALSE(has(text, line)) << text;
      // Each component line ends with its activity, potential and
      // reference state.
      for (const char* e : {"CU", "O"}) {
        const std::size_t at = text.find("\n " + std::string(e) + " ");
        ASSERT_NE(at, std::string::npos) << text;
        const std::string row = text.substr(at + 1, text.find('\n', at + 1) - at - 1);
        EXPECT_EQ(count_of(row, "E+") + count_of(row, "E-"), 4u) << row;
      }
    } else {
      EXPECT_EQ(count_of(text, line), 1u) << text;
      EXPECT_TRUE(has(text, line + c.free + "\n")) << text;
      EXPECT_FALSE(has(text, "E+36")) << text;
    }
  }
}

}  // namespace
}  // namespace vn::testing
