// The terminal drivers: Tektronix 4010 and its emulations, the 4105 and
// 4107 colour terminals, and ReGIS, byte for byte.
#include <string>

#include "driver_fixture.hpp"

namespace vn::testing {
namespace {

// Drives the terminal drivers through their operation codes and compares the bytes they send with
// literal strings. A test starts a driver, issues operations through op(), colour() or cursor(),
// and reads with drawn() what has been sent since the previous look. The expectations therefore
// depend on order: a drawn() whose result is ignored discards output that would otherwise turn up
// in the next comparison. The Tektronix drivers also leave out address bytes that repeat the
// previous point, so each expected address depends on the one before it.
const std::string kEsc = "\x1b";
const std::string kGs = "\x1d";

std::string bytes(std::initializer_list<int> codes) {
  std::string s;
  for (int c : codes) s += static_cast<char>(c);
  return s;
}

class TerminalTest : public StreamDriverTest {
 protected:
  void SetUp() override {
    StreamDriverTest::SetUp();
    // The remembered address outlives a driver, so without this reset the first address of a test
    // could come out shortened by what an earlier test drew.
    reset_tektronix_address_memory();
  }
  double colour(double c, double query = 0) {
    // A non-zero a2[0] turns the call into a query answered in a1[0]. The -5 is a marker that
    // shows whether the driver wrote the previous colour into a2[1].
    double a1[2] = {c, 0}, a2[2] = {query, -5};
    entry_(8, a1, a2);
    previous_ = a2[1];
    return a1[0];
  }
  // Graphic input with the terminal's report on the input unit.
  std::vector<double> cursor(const std::string& report) {
    UnitInput in(5, report);
    double a1[3] = {}, a2[1] = {};
    entry_(9, a1, a2);
    return {a1[0], a1[1], a1[2]};
  }
  double previous_ = 0;
};

TEST_F(TerminalTest, Tektronix4010Vectors) {
  start(gd4010);
  EXPECT_EQ(out_.text(), "");
  op(3, 0, 0);
  EXPECT_EQ(drawn(), "");
  op(4, 0.5, 0.5);
  // Addresses go as high Y, low Y, high X, low X with offsets 32, 96, 32, 64. The origin takes all
  // four; 0.5 * 47.6 rounds to 24, which changes only the low bytes, 96 + 24 and 64 + 24.
  EXPECT_EQ(drawn(), kGs + bytes({32, 96, 32, 64, 120, 88}));
  // The second draw repeats the shared point: only its low-X byte.
  op(4, 1, 1);
  EXPECT_EQ(drawn(), kGs + bytes({88, 33, 112, 33, 80}));
  op(5);
  // High Y 55 and low Y 127 give 23 * 32 + 31 = 767, with X 0: the top left corner.
  EXPECT_EQ(drawn(), kGs + bytes({55, 127, 32, 64}));
  op(2);
  EXPECT_EQ(drawn(), kEsc + "\x0c \r");
  const auto in = cursor(bytes({65, 33, 48, 34, 40}) + "\n");
  EXPECT_EQ(in[0], 65.0);
  // X is (33 - 32) * 32 + (48 - 32) = 48 units, Y is 2 * 32 + 8 = 72; the driver divides both by
  // its 47.6 units per centimetre.
  EXPECT_DOUBLE_EQ(in[1], 48 / 47.6);
  EXPECT_DOUBLE_EQ(in[2], 72 / 47.6);
}

TEST_F(TerminalTest, EmulationsSwitchModesAndWaitForReturn) {
  start(gdvtxx);
  EXPECT_EQ(out_.text(), kEsc + "[?38h");
  {
    // The end of the input ends the wait for RETURN.
    UnitInput none(5, "");
    op(6);
  }
  EXPECT_EQ(drawn(), kEsc + "[?38l");
  start(gdcmps);
  op(6);
  EXPECT_EQ(drawn(), kEsc + "2");
  start(gdtand);
  {
    UnitInput enter(5, "\n");
    op(6);
  }
  EXPECT_EQ(drawn(), bytes({31, 27, 12, 24}) + kEsc + "Q" + kEsc + "[;67;l" + kEsc + "\\" + kEsc +
                         "[;66;l" + kEsc);
  const std::vector<std::pair<PlotDriver, std::vector<double>>> cases = {
      {gdvtxx, {4010.05, 21.492, 16.114, 47.6, 47.6, 1, 130, 1}},
      {gdcmps, {4010.02, 21.878, 16.681, 46.76, 46.76, 1, 130, 1}},
      {gdelit, {4010.04, 21.492, 16.114, 47.6, 47.6, 1, 131, 1}},
      {gdfaci, {4010.01, 26.904, 19.942, 30.915, 31.8, 1, 19, 1}}};
  for (const auto& [entry, expected] : cases) {
    double a1[8] = {}, a2[2] = {};
    // Calls the entry directly: gdelit and gdfaci answer the query without having been started in
    // this test.
    entry(7, a1, a2);
    for (int k = 0; k < 8; ++k) EXPECT_EQ(a1[k], expected[static_cast<std::size_t>(k)]) << k;
  }
}

TEST_F(TerminalTest, Tektronix4100Series) {
  start(gd4107);
  const std::string strini =
      kEsc + "%!0" + kEsc + "KA1" + kEsc + "LM0" + kEsc + "ML1" + kEsc + "NU:" + kEsc + "SK1" +
      kEsc + "SO1" + kEsc + "NT1=";
  // Window (0, 0) to (639, 479).
  EXPECT_EQ(out_.text(), strini + kEsc + "RW" + bytes({32, 96, 32, 64, 46, 127, 51, 95}));
  reset_tektronix_address_memory();
  start(gd4105);
  // The last eight bytes are the window corners (0, 0) and (479, 359): 14 * 32 + 31 and 11 * 32 +
  // 7.
  EXPECT_EQ(out_.text().substr(out_.text().size() - 8), bytes({32, 96, 32, 64, 43, 103, 46, 95}));
  // Colours 5 and 7 are exchanged; a query answers the exchanged value.
  colour(7);
  EXPECT_EQ(drawn(), kEsc + "ML5");
  EXPECT_EQ(colour(0, 1), 5.0);
  colour(5);
  EXPECT_EQ(drawn(), kEsc + "ML7");
  colour(9);
  EXPECT_EQ(drawn(), "");
  EXPECT_EQ(colour(0, 1), 9.0);
  // A triangle fill in colour 0, left in the buffer; 1025 and 1026 nothing.
  colour(0);
  drawn();
  reset_tektronix_address_memory();
  double xs[3] = {0, 1, 0}, ys[3] = {0, 0, 1};
  gd4105(1024 + 3, xs, ys);
  // The sum counts the bytes of the string expected next, piece by piece, and has to be checked
  // before drawn() empties the buffer.
  EXPECT_EQ(gbbufr.fill_position - 1, 4 + 3 + 4 + 1 + 1 + 1 + 2 + 4);
  EXPECT_EQ(drawn(), kEsc + "MPP" + kEsc + "LP" + bytes({32, 96, 32, 64}) + kGs + bytes({84}) +
                         kGs + bytes({116, 64}) + "\x1f" + kEsc + "LE");
  gd4105(1024 + 2, xs, ys);
  gd4105(1024 + 1, xs, ys);
  EXPECT_EQ(drawn(), "");
  colour(3);
  drawn();
  gd4105(1024 + 3, xs, ys);
  // Colour 3 selects the fill pattern byte 32 + 3 = 35.
  EXPECT_EQ(drawn().substr(0, 4), kEsc + "MP" + bytes({35}));
  const auto in = cursor(bytes({66, 33, 48, 34, 40, 13}) + "\n");
  EXPECT_EQ(in[0], 66.0);
  EXPECT_DOUBLE_EQ(in[1], 48 / 19.5);
  op(6);
  EXPECT_EQ(drawn().substr(0, 3), kEsc + "SX");
}

TEST_F(TerminalTest, Regis) {
  start(gdregi);
  EXPECT_EQ(out_.text(), kEsc + "P1pS(A[0,479][799,0])S(I14)W(I0)");
  op(3, 1, 1);
  // The move "P[ 33, 32]" is ten characters and is still waiting in the buffer.
  EXPECT_EQ(gbbufr.fill_position - 1, 10);
  op(4, 2, 1);
  EXPECT_EQ(drawn(), "P[ 33, 32]V[ 67, 32]");
  colour(0);
  // Colours 0 and 1 map to the intensities 7 and 0, and the start string has already selected 0.
  EXPECT_EQ(drawn(), "W(I7)");
  colour(1);
  EXPECT_EQ(drawn(), "W(I0)");
  colour(9);
  EXPECT_EQ(drawn(), "");
  EXPECT_EQ(colour(0, 1), 9.0);
  colour(2);
  EXPECT_EQ(previous_, 9.0);
  drawn();
  // A new page drops the moves not yet sent.
  op(3, 1, 1);
  op(2);
  EXPECT_EQ(drawn(), "S(E)");
  op(3, 100, 1);
  op(4, 1, 1);
  // A coordinate too wide for its three places is sent as asterisks.
  EXPECT_EQ(drawn(), "P[***, 32]V[ 33, 32]");
  {
    UnitInput none(5, "");
    op(6);
  }
  EXPECT_EQ(drawn(), "S(C0)" + kEsc + "\\");
}

}  // namespace
}  // namespace vn::testing
