// R*T at the REZ temperature, and the element check against the selected
// database's element table.
#include <gtest/gtest.h>

#include <string>

#include "common/unit_capture.hpp"
#include "database/database.hpp"
#include "zuvo/zuvo_fixture.hpp"

namespace vn::testing {
namespace {

using CurrentRt = ZuvoTest;

TEST_F(CurrentRt, GasConstantTimesTheCurrentTemperature) {
  const double tp[2] = {1234.5, 1.0e5};
  puttp(tp, w);
  ASSERT_EQ(code(), 0);
  EXPECT_NEAR(qrt(w), 8.31451 * 1234.5, 1e-6);
}

TEST(DatabaseElements, NamesOfTheSelectedDatabase) {
  tdb_reset_tables();
  tdbiii.elements = 2;
  tdbnm1[1] = "FE";
  tdbnm1[2] = "C ";
  UnitCapture out(output_unit());
  EXPECT_TRUE(chkdat("FE"));
  EXPECT_TRUE(chkdat("c"));
  EXPECT_EQ(out.text(), "");
  EXPECT_FALSE(chkdat("CR"));
  EXPECT_EQ(out.text(), " No such element in the database !\n");
  tdb_reset_tables();
}

}  // namespace
}  // namespace vn::testing
