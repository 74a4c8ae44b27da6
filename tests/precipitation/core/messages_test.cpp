// The module's message buffer, the events it sends the host, and the
// run-control words.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "precipitation/core/host_event_recorder.hpp"
#include "precipitation/precipitation.hpp"
#include "support/support.hpp"

namespace vn::testing {
namespace {

// Drives the shared message buffer tksmes through the calls that write it and through rmessc,
// which copies it out. A message takes the next slot of the buffer and is also recorded as a host
// event, so the tests compare the two records of one call. Both outlive a test, so the fixture
// clears them before each one, and counts and event indices start from nothing.
class Messages : public ::testing::Test {
 protected:
  void SetUp() override {
    clmessc();
    host_events().clear();
  }
  void TearDown() override { clmessc(); }
  // k counts from 1, so slot(50) reads slots[49].
  static std::string slot(i64 k) { return tksmes.slots[static_cast<std::size_t>(k - 1)]; }
};

TEST_F(Messages, HostGetsTheWholeTextTheBufferSixtyCharacters) {
  const std::string eighty = std::string(40, 'A') + std::string(40, 'B');
  smessc(eighty + "   ");
  ASSERT_EQ(host_events().size(), 1u);
  EXPECT_EQ(host_events()[0].code, 1000);
  EXPECT_EQ(host_events()[0].text, eighty);
  EXPECT_EQ(slot(1), eighty.substr(0, 60));
  // Sixty characters are kept whole, the NUL falling outside the slot;
  // shorter ones end with a NUL and blanks.
  const std::string sixty(60, 'S');
  swarnmes(sixty);
  EXPECT_EQ(host_events()[1].code, 1001);
  EXPECT_EQ(slot(2), sixty);
  std::string text = "SHORT WARNING   ";
  const std::string before = text;
  swarnmes(text);
  EXPECT_EQ(text, before);  // the caller's text stays as it was
  // The three trailing blanks are cut before storing: 13 characters, the NUL and 46 blanks fill
  // the 60.
  EXPECT_EQ(slot(3), std::string("SHORT WARNING") + '\0' + std::string(46, ' '));
  EXPECT_EQ(host_events()[2].text, "SHORT WARNING");
  EXPECT_EQ(tksmes.count, 3);
}

TEST_F(Messages, FullBufferOverwritesItsLastSlot) {
  for (int i = 1; i <= 51; ++i) smessc("MESSAGE " + std::to_string(i));
  EXPECT_EQ(tksmes.count, 50);
  EXPECT_EQ(host_events().size(), 51u);
  EXPECT_EQ(slot(49).substr(0, 10), "MESSAGE 49");
  // Message 51 replaces message 50 in the last slot; the count stays at 50 while the host still
  // gets all 51 events.
  EXPECT_EQ(slot(50).substr(0, 11), std::string("MESSAGE 51") + '\0');
  std::array<std::string, kMessageSlots> copy;
  i64 count = 0;
  rmessc(copy, count);
  EXPECT_EQ(count, 50);
  EXPECT_EQ(copy[49], slot(50));
  // Reading does not empty the buffer.
  EXPECT_EQ(tksmes.count, 50);
}

TEST_F(Messages, EmptyBufferLeavesTheCallersMessages) {
  EXPECT_EQ(slot(1), std::string(1, '\0') + std::string(59, ' '));
  std::array<std::string, kMessageSlots> mine;
  // "MINE" and -1 are markers: rmessc must overwrite the count with 0 yet leave the caller's
  // entries alone.
  mine.fill("MINE");
  i64 count = -1;
  rmessc(mine, count);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(mine[0], "MINE");
  EXPECT_EQ(mine[49], "MINE");
}

TEST_F(Messages, BusyFlagAndRunControl) {
  EXPECT_EQ(islocked(), kFalse);
  aqlock();
  EXPECT_EQ(islocked(), kTrue);
  rellock();
  EXPECT_EQ(islocked(), kFalse);
  i64 flag = -1;
  setabort(2);
  getabort(flag);
  EXPECT_EQ(flag, 2);
  setabort(0);
  getabort(flag);
  EXPECT_EQ(flag, 0);
  sdebugmes("nothing comes of this");
  EXPECT_TRUE(host_events().empty());
  EXPECT_EQ(tkwfil.unit, 53);
  EXPECT_EQ(tkwfil.type_code, 492);
  EXPECT_EQ(tkwfil.workspace_list, 3);
  EXPECT_EQ(tkwfil.written, 0);
}

TEST_F(Messages, TimedMessage) {
  clmessc();
  report2file("AT TIME =    ", 100.0);
  EXPECT_EQ(tksmes.count, 1);
  // The label's run of trailing blanks shrinks to one before the number; the text is 24
  // characters, so the NUL is the 25th.
  EXPECT_EQ(tksmes.slots[0], fixed_width(std::string("AT TIME = 1.000E+02 secs") + '\0', 60));
  clmessc();
}

}  // namespace
}  // namespace vn::testing
