// Every name the listings print for a composition set is taken back as
// input. A bcc phase of four sublattices with the ordering-label type
// splits into an ordered and a disordered set, which the listings name
// with their labels ("BCC_4SL_B2#1", "BCC_4SL_A2#2"); those names were
// refused (1115 "NO PHASE NAMED BCC_4SL_B2"). A label that none of its
// sets is listed with is still no name.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "common/console_host_fixture.hpp"
#include "zuvo/console/equilibrium_output.hpp"

namespace vn::testing {
namespace {

constexpr const char* kDatabase = R"(ELEMENT VA VACUUM 0 0 0 !
ELEMENT A  BLANK 10 0 0 !
ELEMENT B  BLANK 10 0 0 !
TYPE_DEFINITION % SEQ * !
PHASE BCC_4SL:B % 4 0.25 0.25 0.25 0.25 !
CONSTITUENT BCC_4SL:B : A,B : A,B : A,B : A,B : !
PARAMETER G(BCC_4SL,A:A:A:A;0) 1 0; 6000 N !
PARAMETER G(BCC_4SL,B:B:B:B;0) 1 0; 6000 N !
PARAMETER G(BCC_4SL,A:A:B:B;0) 1 -20000; 6000 N !
PARAMETER G(BCC_4SL,B:B:A:A;0) 1 -20000; 6000 N !
)";

class ListedPhaseNames : public ConsoleHost {};

TEST_F(ListedPhaseNames, NamesWithOrderingLabelsAreTakenAsInput) {
  std::ofstream(dir_ / "b2.tdb") << kDatabase;
  const std::string start =
      "GOTO_MODULE TDB\nSWITCH_DATABASE USER b2.tdb\nDEFINE_ELEMENTS A B\nGET_DATA\n"
      "GOTO_MODULE ROVA3\nSET_CONDITION T=500 P=101325 N=1 X(B)=0.3\nCOMPUTE_EQUILIBRIUM\n";
  const RunResult first = vn(start + "SHOW_VALUE NP(*)\nEXIT\n");
  ASSERT_EQ(first.status, 0) << first.out;
  const std::vector<std::string> names = shown_arguments(first.out, "NP");
  ASSERT_EQ(names.size(), 2u) << first.out;
  EXPECT_TRUE(has(names[0] + names[1], "_B2#")) << first.out;

  std::string again = start;
  for (const std::string& name : names) {
    again += "SHOW_VALUE \"NAME " + name + "\nSHOW_VALUE NP(" + name + ")\nLIST_EQUILIBRIUM\n"
             "SCREEN\nVWCS\n";
  }
  // A label that no set of the phase is listed with names no phase.
  const RunResult second = vn(again + "ENTER_SYMBOL FUNCTION FB2=NP(" + names[0] +
                              ")+NP(" + names[1] + ");\nSHOW_VALUE FB2\nSHOW_VALUE \"WRONG\n"
                              "SHOW_VALUE NP(BCC_4SL_XX#1)\nEXIT\n");
  ASSERT_EQ(second.status, 0) << second.out;
  const std::size_t wrong = second.out.find("WRONG");
  ASSERT_NE(wrong, std::string::npos) << second.out;
  EXPECT_FALSE(has(second.out.substr(0, wrong), "*** ERROR")) << second.out;
  EXPECT_TRUE(has(second.out.substr(wrong), "ERROR  1115")) << second.out;
  double sum = 0.0;
  for (const std::string& name : names) {
    const std::optional<ShownValue> listed = shown_value(first.out, "NP(" + name + ")");
    const std::size_t at = second.out.find("NAME " + name);
    ASSERT_TRUE(listed.has_value()) << first.out;
    ASSERT_NE(at, std::string::npos) << second.out;
    const std::optional<ShownValue> taken = shown_value(second.out.substr(at), "NP(" + name + ")");
    ASSERT_TRUE(taken.has_value()) << second.out;
    EXPECT_DOUBLE_EQ(taken->value, listed->value) << name;
    sum += listed->value;
  }
  const std::optional<ShownValue> fb2 = shown_value(second.out, "FB2");
  ASSERT_TRUE(fb2.has_value()) << second.out;
  EXPECT_NEAR(fb2->value, sum, 1e-7);
  EXPECT_NEAR(sum, 1.0, 1e-7);
}

}  // namespace
}  // namespace vn::testing
