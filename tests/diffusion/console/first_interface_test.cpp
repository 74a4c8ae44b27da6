// SET_FIRST_INTERFACE at the diffusion monitor: the first interface moves
// and the regions behind it follow at their widths; a cell without a
// region has no interface to move.
#include <string>
#include <vector>

#include "diffusion/console/monitor_session.hpp"

namespace vn::testing {
namespace {

class FirstInterface : public MonitorSession {
 protected:
  // The lower-interface positions of the region records of the current
  // time step's first cell, the closing record's last.
  static std::vector<double> interfaces(i64 lts) {
    const Ws w = iw();
    std::vector<double> out;
    for (i64 r = w[w[lts + tsrec::kFirstCell] + cellrec::kFirstLink]; r > 0; r = w[r + 1]) {
      out.push_back(loadr(r + linkrec::kPosition, w));
    }
    return out;
  }
};

TEST_F(FirstInterface, RegionsFollowTheFirstInterface) {
  commands({"ENTER_REGION A", "ENTER_REGION B A YES", "ENTER_GRID_COORDINATES A 2E-6 LINEAR 3",
            "ENTER_GRID_COORDINATES B 3E-6 LINEAR 3"});
  ASSERT_EQ(command("SET_FIRST_INTERFACE 1E-6"), 0) << message();
  const std::vector<double> x = interfaces(current());
  ASSERT_EQ(x.size(), 3u);
  EXPECT_DOUBLE_EQ(x[0], 1e-6);
  EXPECT_DOUBLE_EQ(x[1], 3e-6);
  EXPECT_DOUBLE_EQ(x[2], 6e-6);
  // The default is the current position.
  ASSERT_EQ(command("SET_FIRST_INTERFACE ,"), 0) << message();
  EXPECT_DOUBLE_EQ(interfaces(current())[0], 1e-6);
}

TEST_F(FirstInterface, NoRegionNoInterface) {
  EXPECT_EQ(command("SET_FIRST_INTERFACE 1E-6"), 1711);
  EXPECT_EQ(message(), "NO INTERFACE DEFINED");
  EXPECT_EQ(trim_blanks(fel2.name), "dmsfi");
  reserr();
}

}  // namespace
}  // namespace vn::testing
