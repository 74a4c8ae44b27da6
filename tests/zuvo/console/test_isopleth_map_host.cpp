// MAP of an isopleth at `vn`: the Cr-Ti-V section at X(V) = 0.1, whose
// lines are zero-phase-fraction lines.
#include <gtest/gtest.h>

#include <string>

#include "common/console_host_fixture.hpp"

namespace vn::testing {
namespace {

using IsoplethHost = ConsoleHost;

TEST_F(IsoplethHost, MapTracesTheCrTiVIsopleth) {
  const std::string input = std::string("GOTO_MODULE TDB\nSWITCH_DATABASE USER ") + VN_SHARED_TDB_DIR +
                            "/crtiv_ghosh.tdb\n"
                            "DEFINE_ELEMENTS CR TI V\n"
                            "GET_DATA\n"
                            "GOTO_MODULE ROVA3\n"
                            "SET_CONDITION T=2000 P=101325 N=1 X(TI)=0.3 X(V)=0.1\n"
                            "SET_AXIS_VARIABLE 1 X(TI) 0 0.9 0.01\n"
                            "SET_AXIS_VARIABLE 2 T 1500 2300 10\n"
                            "MAP\nEXIT\n";
  const RunResult run = vn(input);
  const std::string& out = run.out;
  EXPECT_EQ(run.status, 0) << out;
  EXPECT_TRUE(has(out, "Tie-lines not in the plane of calculation")) << out;
  // Every boundary names its phase held at zero, marked "  ** ".
  std::size_t boundaries = 0;
  for (std::size_t at = out.find(" Phase region boundary"); at != std::string::npos;
       at = out.find(" Phase region boundary", at + 1)) {
    ++boundaries;
    // The boundary line, then one line per phase of its set.
    std::string block;
    for (std::size_t line = out.find('\n', at) + 1; line < out.size() && line != 0;) {
      const std::size_t end = out.find('\n', line);
      const std::string text = out.substr(line, end - line);
      if (text.rfind("     ", 0) != 0 && text.rfind("  ** ", 0) != 0) break;
      block += text + "\n";
      line = end == std::string::npos ? 0 : end + 1;
    }
    EXPECT_TRUE(has(block, "  ** ")) << out.substr(at, 300);
  }
  EXPECT_GT(boundaries, 3u) << out;
  EXPECT_TRUE(has(out, "*** BUFFER SAVED ON FILE: ")) << out;
  EXPECT_TRUE(has(out, "CPU time for mapping")) << out;
  EXPECT_FALSE(has(out, "ISOPLETH TRACER NOT AVAILABLE")) << out;
}

}  // namespace
}  // namespace vn::testing
