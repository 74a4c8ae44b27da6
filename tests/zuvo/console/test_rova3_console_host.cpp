// The equilibrium console as the user of `vn` meets it: reached from SYS,
// its banner, its command list and the way back, and the first
// equilibrium computed from a public database.
#include <gtest/gtest.h>

#include <cstdlib>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "common/console_host_fixture.hpp"

namespace vn::testing {
namespace {

using Rova3Host = ConsoleHost;

TEST_F(Rova3Host, TheModuleIsReachedFromSysAndLeftByBack) {
  const RunResult run = vn("GOTO_MODULE ROVA3\nHELP *\nHELP REINIT\nBACK\nEXIT\n");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_TRUE(has(run.out, "\n ZUVO version  3.32\nZUVO: ")) << run.out;
  for (const char* name : {"REINITIATE_MODULE", "COMPUTE_EQUILIBRIUM", "MACRO_FILE_OPEN",
                           "MAKE_COMPONENT_ENTERED", "SET_INTERACTIVE"}) {
    EXPECT_TRUE(has(run.out, name)) << name;
  }
  // Deprecated and hidden commands are not listed, nor the experiment
  // commands.
  for (const char* name : {"SPECIAL_OPTIONS", "RECOVER_START_VALUES", "SET_MINIMIZATION_OPTIONS",
                           "VODIZAZ", "PATCH", "MAKE_POP_FILE"}) {
    EXPECT_FALSE(has(run.out, name)) << name;
  }
  // The module's help file describes its commands.
  EXPECT_TRUE(has(run.out, " REINITIATE_MODULE throws the equilibria")) << run.out;
  // BACK returns to SYS, whose EXIT ends the session.
  EXPECT_TRUE(has(run.out, "ZUVO: SYS: ")) << run.out;
}

// The main road at the prompt: a public database read in the TDB module,
// conditions set, the equilibrium computed, listed and its Gibbs energy
// shown. Cu-Ni at 1000 K and X(NI)=0.5 is one FCC_A1 solution; its molar
// Gibbs energy from the database's parameters is -48456.865 J/mol.
TEST_F(Rova3Host, AnEquilibriumIsComputedFromAPublicDatabase) {
  Options options;
  options.cwd = console_root();
  const RunResult run = vn(
      "GOTO_MODULE TDB\n"
      "SWITCH_DATABASE USER ../shared/data/tdb/cuni_nims.tdb\n"
      "DEFINE_ELEMENTS CU NI\n"
      "GET_DATA\n"
      "GOTO_MODULE ROVA3\n"
      "SET_CONDITION T=1000 P=101325 N=1 X(NI)=0.5\n"
      "COMPUTE_EQUILIBRIUM\n"
      "LIST_EQUILIBRIUM SCREEN VWCS\n"
      "SHOW_VALUE GM\n"
      "EXIT\n",
      options);
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_TRUE(has(run.out, "FCC_A1")) << run.out;
  EXPECT_FALSE(has(run.out, "LIQUID  ")) << run.out;
  const std::size_t at = run.out.find(" GM=");
  ASSERT_NE(at, std::string::npos) << run.out;
  const double gm = std::strtod(run.out.c_str() + at + 4, nullptr);
  EXPECT_NEAR(gm, -48456.865, 0.05) << run.out;
}

// SHOW_VALUE with a wildcard writes its name=value items on lines of at
// most 80 characters, broken only between the items. On Cr-Ti-V at 600 K
// the second line of X($,*) ends exactly at the width; it once lost the
// value of its last item to a line of its own.
TEST_F(Rova3Host, ShowValueBreaksLinesOnlyBetweenItems) {
  Options options;
  options.cwd = console_root();
  const RunResult run = vn(
      "GOTO_MODULE TDB\n"
      "SWITCH_DATABASE USER ../shared/data/tdb/crtiv_ghosh.tdb\n"
      "DEFINE_ELEMENTS CR TI V\n"
      "GET_DATA\n"
      "GOTO_MODULE ROVA3\n"
      "SET_CONDITION T=600 P=101325 N=1 X(TI)=0.2 X(V)=0.65\n"
      "COMPUTE_EQUILIBRIUM\n"
      "SHOW_VALUE X($,*)\n"
      "EXIT\n",
      options);
  EXPECT_EQ(run.status, 0) << run.out;
  const std::size_t from = run.out.find(" X(");
  ASSERT_NE(from, std::string::npos) << run.out;
  const std::string shown = run.out.substr(from, run.out.find("ZUVO:", from) - from);
  std::map<std::string, double> sums;
  int count = 0;
  const std::vector<std::string> lines = lines_of(shown);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const std::string& l = lines[k];
    if (l.empty()) continue;
    EXPECT_LE(l.size(), 80u) << l;
    const std::string margin = k == 0 ? " " : "    ";
    ASSERT_EQ(l.rfind(margin + "X(", 0), 0u) << l << "\n" << shown;
    // Whole items X(phase,component)=value separated by ", ", the line's
    // last one followed by "," when more lines follow.
    std::string body = l.substr(margin.size());
    if (body.back() == ',') body.pop_back();
    for (std::size_t at = 0; at < body.size();) {
      const std::size_t end = std::min(body.find(", ", at), body.size());
      const std::string piece = body.substr(at, end - at);
      const std::size_t equals = piece.find(")=");
      ASSERT_TRUE(piece.rfind("X(", 0) == 0 && equals != std::string::npos) << piece << "\n" << shown;
      const char* value = piece.c_str() + equals + 2;
      char* stop = nullptr;
      sums[piece.substr(2, piece.find(',') - 2)] += std::strtod(value, &stop);
      EXPECT_TRUE(stop != value && *stop == '\0') << piece << "\n" << shown;
      ++count;
      at = end + 2;
    }
  }
  // Two stable phases, each with the mole fractions of its three
  // components, which sum to 1.
  EXPECT_EQ(count, 6) << shown;
  EXPECT_EQ(sums.size(), 2u) << shown;
  for (const auto& [phase, sum] : sums) EXPECT_NEAR(sum, 1.0, 1e-7) << phase;
}

}  // namespace
}  // namespace vn::testing
