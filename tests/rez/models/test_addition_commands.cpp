// The glass-transition and ZrO2 additions that database type definitions
// give a phase through the restricted REZ command line.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rez/console/console.hpp"
#include "rez/gibbs_fixture.hpp"

namespace vn::testing {
namespace {

using AdditionCommands = GibbsTest;

TEST_F(AdditionCommands, GlassAndZrO2AdditionsReplaceOnlyTheirOwnType) {
  const i64 rec = phase_rec("LIQ", {1.0}, "FE NI");
  magnetic(rec, 0.28, -3.0);
  for (const char* text : {"AMEND_PHASE_DESCRIPTION LIQ GLASS_TRANSITION !",
                           "AMEND_PHASE_DESCRIPTION LIQ ZRO2_TRANSITION !",
                           "A_P_D LIQ GLASS !"}) {
    std::string line = text;
    i64 pos = 0;
    gscmnd(line, pos, w, Ws(), static_cast<i64>(line.size()));
    ASSERT_EQ(code(), 0) << text << ": " << message();
  }
  std::vector<i64> types;
  for (i64 lad = w[rec + phw::kAdditions]; lad > 0; lad = w[lad]) types.push_back(w[lad + 1]);
  EXPECT_EQ(types, (std::vector<i64>{kGlassAddition, kZrO2Addition, kMagneticAddition}));
  // The second glass transition replaced the first, with a warning.
  const std::string said = output();
  EXPECT_NE(said.find(" *** WARNING ***\n REPLACING PREVIOUS ADDITION\n"), std::string::npos)
      << said;
  EXPECT_EQ(said.find("REPLACING"), said.rfind("REPLACING")) << said;
}

}  // namespace
}  // namespace vn::testing
