// The temperature at which a phase appears, found through console command
// lines, and the names those lines refuse.
#include <gtest/gtest.h>

#include "common/test_helpers.hpp"
#include "common/unit_capture.hpp"
#include "zuvo/stepmap/stepmap_fixture.hpp"

namespace vn::testing {
namespace {

using TZeroLines = StepMapTest;

// FCC_A1 fixed at zero amount with T free: the liquidus of X(NI) = 0.5;
// the phase is then entered again and T set to the value found.
TEST_F(TZeroLines, PhaseAppearanceTemperatureByCommandLines) {
  binary("cuni_nims.tdb", "CU NI", "NI", 0.5, 1700);
  Ws store = new_store(100000);
  i64 all_species = 0;
  rova3_console_state().kgsama = kgsame(all_species, w);
  UnitCapture out(output_unit());
  qsdumm("FCC_A1", store, z, w);
  ASSERT_EQ(code(), 0) << message() << out.text();
  EXPECT_NEAR(value("T"), 1584.987, 0.01);
  const i64 lc = condition_record(1);
  ASSERT_GT(lc, 0);
  EXPECT_NE(z[lc + cnw::kStatus], 0);
  EXPECT_NEAR(loadr(lc + cnw::kValue, z), 1584.987, 0.01);
  EXPECT_NEAR(value("NP(FCC_A1)"), 0.0, 1e-6);
  for (i64 loc = z[eq() + eqw::kPhases]; loc > 0; loc = z[loc]) EXPECT_NE(z[loc + zpw::kStatus], 2);
  // Names that could carry a further command are refused before any line
  // runs: T keeps its condition.
  for (const char* bad : {"FCC_A1;SAVE X", "FCC_A1!", "@rm", "", "NOSUCH"}) {
    qsdumm(bad, store, z, w);
    EXPECT_NE(code(), 0) << bad;
    reserr();
    EXPECT_NE(z[lc + cnw::kStatus], 0) << bad;
  }
}

}  // namespace
}  // namespace vn::testing
