// The lines that a MAP has stored, and the test whether an equilibrium
// lies on one of them: Cu-Ni tie-lines of LIQUID and FCC_A1 stored as a
// line at 1480 to 1510 K.
#include <gtest/gtest.h>

#include <string>

#include "zuvo/stepmap/result_store.hpp"
#include "zuvo/stepmap/result_store_layout.hpp"
#include "zuvo/stepmap/store_lines.hpp"
#include "zuvo/stepmap/stepmap_fixture.hpp"
#include "zuvo/stepmap/traced_lines.hpp"

namespace vn::testing {
namespace {

class TracedLinesTest : public StepMapTest {
 protected:
  void at(double t, double x) {
    condition("T", t);
    condition("X(NI)", x);
    ASSERT_EQ(compute(), 0) << message();
  }
  // The tie-lines at 1480, 1490, 1500 and 1510 K stored as one line.
  Ws stored_line() {
    Ws s = new_store(200000);
    for (const double t : {1480.0, 1490.0, 1500.0, 1510.0}) {
      at(t, 0.3);
      qbsave(0, t == 1480.0 ? 1 : -1, z, w, s);
      EXPECT_EQ(code(), 0) << message();
    }
    return s;
  }
};

TEST_F(TracedLinesTest, AnEquilibriumInsideAStoredLineIsOnItAndOneAtItsEndsOrBeyondIsNot) {
  TracedLines traced;
  note_traced_lines(traced, stored_line(), z, false);
  ASSERT_EQ(traced.lines.size(), 1u);
  struct Case {
    double t, x;
    bool on;
  };
  const Case cases[] = {
      {1495, 0.3, true},
      {1500, 0.3, true},   // a stored point inside the line
      {1505, 0.35, true},  // the same tie-line at another overall composition
      {1480, 0.3, false},  // its first point: the other half of a start point begins there
      {1510, 0.3, false},  // its last point
      {1520, 0.3, false},  // beyond it
      {1495, 0.9, false},  // one phase: another phase set
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.t) + " " + std::to_string(c.x));
    at(c.t, c.x);
    EXPECT_EQ(on_traced_line(traced, z), c.on);
  }
}

// Lines that an earlier STEP or MAP left in the store are not this MAP's.
TEST_F(TracedLinesTest, RegionsInTheStoreWhenTheMapStartsAreLeftOut) {
  Ws s = stored_line();
  TracedLines traced;
  start_traced_lines(traced, s);
  note_traced_lines(traced, s, z, false);
  at(1495, 0.3);
  EXPECT_FALSE(on_traced_line(traced, z));
  // The same line stored again by this MAP counts.
  for (const double t : {1480.0, 1490.0, 1500.0, 1510.0}) {
    at(t, 0.3);
    qbsave(0, t == 1480.0 ? 2 : -1, z, w, s);
  }
  note_traced_lines(traced, s, z, false);
  at(1495, 0.3);
  EXPECT_TRUE(on_traced_line(traced, z));
}

TEST_F(TracedLinesTest, SuspendedRegionsAreLeftOutAndWrittenBuffersKept) {
  Ws s = stored_line();
  TracedLines traced;
  rword(s, s[storeh::kCurrentRegion], region::kSuspended) = 1;
  note_traced_lines(traced, s, z, false);
  EXPECT_TRUE(traced.lines.empty());

  rword(s, s[storeh::kCurrentRegion], region::kSuspended) = 0;
  note_traced_lines(traced, s, z, true);  // the buffer goes to the file
  qsinit(s[2], s);
  note_traced_lines(traced, s, z, false);  // the emptied store adds nothing
  at(1495, 0.3);
  EXPECT_TRUE(on_traced_line(traced, z));
  traced.clear();
  EXPECT_FALSE(on_traced_line(traced, z));
}

}  // namespace
}  // namespace vn::testing
