// The equilibrium listing on a computed equilibrium.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "common/unit_capture.hpp"
#include "equilibrium_fixture.hpp"

namespace vn::testing {
namespace {

class CopperNickelListing : public CopperNickel {
 protected:
  void SetUp() override {
    CopperNickel::SetUp();
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no listing runs without a
    // computed equilibrium.
    ASSERT_EQ(compute(), 0) << message();
  }
  // Passes the answers as one input line read from position 0, and returns what unit 6 received
  // during this call.
  std::string list(const std::string& answers) {
    UnitCapture out(6);
    std::string line = answers;
    i64 pos = 0;
    qresls(line, pos, z, w);
    return out.text();
  }
};

TEST_F(CopperNickelListing, Explore) {
  std::cout << sgteio[2] << " " << sgteio[3] << std::endl;
  sgteio[2] = 6;
  std::cout << list("SCREEN VWCS") << "\n---\n" << list("SCREEN AXNP") << message() << std::endl;
  // Clears the error state so that the next message printed belongs to the next routine alone.
  reserr();
  // One capture spans all the calls below; its text is read once, at the end.
  UnitCapture out(6);
  native_qwpsts(0, 6, z, w);
  std::cout << message() << std::endl; reserr();
  native_qwcstr(0, 6, z, w);
  std::cout << message() << std::endl; reserr();
  native_qwssts(0, 6, z, w);
  std::cout << message() << std::endl; reserr();
  qwcsts(0, 6, z, w);
  std::cout << message() << std::endl; reserr();
  std::string t(200, ' ');
  qsacnd(t, z, w);
  std::cout << out.text() << "[" << t << "]" << message() << std::endl;
}

}  // namespace
}  // namespace vn::testing
