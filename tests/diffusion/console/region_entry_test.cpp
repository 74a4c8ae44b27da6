// ENTER_REGION at the diffusion monitor: the names it refuses and the
// workspace list of region names, which holds each region once.
#include <string>

#include "diffusion/console/monitor_session.hpp"

namespace vn::testing {
namespace {

class RegionEntry : public MonitorSession {
 protected:
  // How often the list of region names holds `name`.
  static int listed(const std::string& name) {
    const Ws w = iw();
    int count = 0;
    for (i64 e = w[dws::kRegionNames]; e > 0; e = w[e + 1]) {
      std::string stored(24, ' ');
      loadc(24, w.at(e + 3), stored);
      if (trim_blanks(stored) == name) ++count;
    }
    return count;
  }
};

TEST_F(RegionEntry, NamesThatCannotStandInACommandAreRefused) {
  for (const char* name : {"FIRSTREG", "LAST", "\"A;B\"", "\"A!B\"", "\"A,B\"", "\"A B\"", "@A"}) {
    EXPECT_EQ(command(std::string("ENTER_REGION ") + name), 1700) << name;
    EXPECT_EQ(message(), "ILLEGAL REGION NAME") << name;
    reserr();
  }
  EXPECT_EQ(iw()[dws::kFirstTimeStep], 0);
  ASSERT_EQ(command("ENTER_REGION FIRS"), 0) << message();
}

TEST_F(RegionEntry, EachRegionIsListedOnce) {
  commands({"ENTER_REGION ALPHA"});
  EXPECT_EQ(listed("ALPHA"), 1);
  commands({"ENTER_REGION BETA ALPHA YES"});
  EXPECT_EQ(listed("ALPHA"), 1);
  EXPECT_EQ(listed("BETA"), 1);
}

TEST_F(RegionEntry, APhaseTypeOfNoKindIsRefused) {
  commands({"ENTER_REGION R"});
  for (const char* type : {"CRYSTAL", "X"}) {
    EXPECT_EQ(command(std::string("ENTER_PHASE_IN_REGION ACTIVE R ") + type + " ALPHA"), 1722)
        << type;
    EXPECT_EQ(message(), "NO SUCH PHASE TYPE") << type;
    reserr();
    EXPECT_EQ(iw()[region_of(current()) + regrec::kFirstPhase], 0) << type;
  }
}

}  // namespace
}  // namespace vn::testing
