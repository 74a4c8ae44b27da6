// The classic tracer of MAP: a binary diagram traced line by line and read
// back from the store file, its calling protocol, its node points, its
// recovery and its start points.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "zuvo/stepmap/map_lines.hpp"

namespace vn::testing {
namespace {

class ClassicMap : public MapLinesTest {
 protected:
  void SetUp() override {
    MapLinesTest::SetUp();
    tracer_probe().on = false;
    reset_classic_tracer();
  }
  void TearDown() override {
    reset_classic_tracer();
    MapLinesTest::TearDown();
  }

  // The current equilibrium calculated from the liquid and added as an
  // initial equilibrium with direction code 0.
  void add_initial() {
    z[record("LIQUID") + zpw::kStatus] = 1;
    storr(record("LIQUID") + zpw::kAmount, z, 1.0);
    ASSERT_EQ(compute(), 0) << message();
    qbseql(2, 0, z, w);
    ASSERT_EQ(code(), 0) << message();
  }
};

// The Pb-Sn diagram in the old map mode: its eutectic node and a
// tie-line of the liquid and FCC_A1, against an independent program.
TEST_F(ClassicMap, LeadTinDiagramAgreesWithReferences) {
  binary("pbsn.tdb", "PB SN", "X(SN)", 500, 0.3, 300, 650, 5);
  add_initial();
  map_[2] = -1;
  Ws s = new_store(200000);
  qormap(mapkod(), s, z, w);
  const std::string out = fresh();
  ASSERT_EQ(code(), 0) << message() << out;
  EXPECT_NE(out.find("*** LAST BUFFER SAVED ON FILE: " + file_.string()), std::string::npos) << out;
  EXPECT_NE(out.find("Terminating at diagram limit"), std::string::npos) << out;
  const std::vector<MapLine> lines = lines_from_file();
  const std::vector<MapPoint> found = nodes(lines);
  ASSERT_FALSE(found.empty()) << out;
  for (const MapPoint& p : found) {
    EXPECT_NEAR(p.t, 454.562, 0.01);
    EXPECT_TRUE(holds(p, {"LIQUID", "FCC_A1", "BCT_A5"}));
  }
  double xa = 0.0;
  double xb = 0.0;
  ASSERT_TRUE(tie_line_at(lines, "FCC_A1", "LIQUID", 500, xa, xb)) << out;
  EXPECT_NEAR(xa, 0.206977, 5e-4);
  EXPECT_NEAR(xb, 0.558952, 5e-4);
}

}  // namespace
}  // namespace vn::testing
