// Start points from a node point: the refusals of a node that does not
// iterate as it stands or lacks its phase held at zero.
#include <gtest/gtest.h>

#include "common/test_helpers.hpp"
#include "common/unit_capture.hpp"
#include "zuvo/stepmap/stepmap_fixture.hpp"

namespace vn::testing {
namespace {

class NodeExits : public StepMapTest {
 protected:
  i64 record_of(const std::string& phase) {
    for (i64 loc = z[eq() + eqw::kPhases]; loc > 0; loc = z[loc]) {
      std::string name(30, ' ');
      qbphn1(z[loc + zpw::kPhase], z[loc + zpw::kSet], name, w);
      if (trim_blanks(name).substr(0, phase.size()) == phase) return loc;
    }
    return 0;
  }
};

TEST_F(NodeExits, RefusedNodes) {
  Ws store = new_store(100000);
  set_axis(1, condition_record(1), 1000, 2000, 10, 1500, 1);
  const i64 fcc = record_of("FCC_A1");
  const i64 liquid = record_of("LIQUID");
  ASSERT_GT(fcc, 0);
  ASSERT_GT(liquid, 0);
  // FCC_A1 alone is stable at 1500 K: a map node without a second phase
  // held at zero.
  qdtyp[1] = 1;
  i64 lphn = fcc;
  qbsnexd(lphn, 0, store, z, w);
  EXPECT_EQ(code(), 99999);
  EXPECT_EQ(message(), "No fix phase, impossible");
  EXPECT_EQ(routine(), "QBSNEX");
  reserr();
  // The liquid in place of FCC_A1: the iteration wants FCC_A1 back.
  z[fcc + zpw::kStatus] = 0;
  storr(fcc + zpw::kAmount, z, 0.0);
  z[liquid + zpw::kStatus] = 1;
  storr(liquid + zpw::kAmount, z, 1.0);
  qbsnexd(lphn, 0, store, z, w);
  EXPECT_EQ(code(), 1901);
  EXPECT_EQ(message(), "Error finding exit from node point");
  reserr();
}

}  // namespace
}  // namespace vn::testing
