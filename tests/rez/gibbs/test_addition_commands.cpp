// The glass-transition and ZrO2 additions that database type definitions
// give a phase through the restricted REZ command line.

#include <gtest/gtest.h>

#include <cmath>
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
    gscmnd_database_line(line, pos, w, Ws(), static_cast<i64>(line.size()));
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

// The phase engine calls the volume contribution only for a V0 above
// 1E-10: at 1 GPa a V0 of 1E-10 adds nothing, 2E-10 adds (P - P0) V0.
TEST_F(AdditionCommands, TheEngineAddsAVolumeOnlyAboveTheSmallestV0) {
  const i64 rec = phase_rec("LIQ", {1.0}, "FE NI");
  param("G", "LIQ", {"FE"}, {}, {}, {"-1000"});
  param("G", "LIQ", {"NI"}, {}, {}, {"-1000"});
  param("V0", "LIQ", {"FE"}, {}, {}, {"1E-10"});
  param("V0", "LIQ", {"NI"}, {}, {}, {"1E-10"});
  fractions(rec, {0.5, 0.5});
  set_tp(1000.0, 1.0e9);
  ASSERT_TRUE(calculate(rec));
  EXPECT_EQ(gsq0(1, 4), 0.0);
  param("V0", "LIQ", {"NI"}, {}, {}, {"3E-10"});
  ASSERT_TRUE(calculate(rec));
  EXPECT_NEAR(gsq0(1, 4) * kR * 1000.0, 2.0e-10, 1e-22);
  // With the ideal mixing of the two constituents at y = 0.5.
  EXPECT_NEAR(gsq0(1, 1) * kR * 1000.0,
              -1000.0 + kR * 1000.0 * std::log(0.5) + (1.0e9 - 1.0e5) * 2.0e-10, 1e-8);
}

}  // namespace
}  // namespace vn::testing
