// The host entries beside the classic run: the stand-alone driver's
// argument checks and work length, and the disordered-part query.
#include <string>
#include <vector>

#include "diffusion/console/diffusion_equation_driver.hpp"
#include "diffusion/console/monitor_session.hpp"
#include "diffusion/console/simulation_run.hpp"
#include "rez/data/index_tables.hpp"
#include "rez/data/rez_workspace.hpp"

namespace vn::testing {
namespace {

TEST(DiffusionEquationDriver, ChecksItsArgumentsBeforeTouchingTheWork) {
  struct Case {
    i64 info_in, m, geometry;
    std::vector<double> x;
    i64 lw, info_out;
  };
  // 9·N·M² + 7·N·M + 5·N + 3·M² + 10·M words: 76 for M = 1, N = 3 and
  // 307 for M = 2, N = 5.
  const std::vector<Case> cases = {
      {5, 1, 0, {0.0, 1.0, 2.0}, 0, 5},         // a code on entry: nothing is done
      {0, 1, 0, {-1.0, 0.0, 1.0}, 75, 76},      // planar takes a negative start
      {0, 1, 1, {-1.0, 0.0, 1.0}, 75, 6},       // cylindrical does not
      {0, 1, 0, {0.0, 1.0}, 75, 7},             // two points
      {0, 1, 0, {0.0, 1.0, 1.0}, 75, 8},        // equal coordinates
      {0, 2, 0, {0.0, 1.0, 2.0, 3.0, 4.0}, 306, 307},
  };
  for (const Case& c : cases) {
    std::vector<double> w(400, 7.0);
    std::vector<double> u(2 * c.x.size(), 0.5), flux(4, 0.0), rout(4, 0.0);
    i64 info = c.info_in;
    i64 iterations = 0;
    csmpdf(c.m, c.geometry, nullptr, nullptr, nullptr, 0.0, 1.0, u.data(), c.m,
           static_cast<i64>(c.x.size()), c.x.data(), 0.5, 1e-8, 1e-16, 1, montr, 2, rout.data(),
           w.data(), c.lw, -1, iterations, info, flux.data(), 0, 0, 0, false, false, Ws(), Ws(),
           Ws());
    EXPECT_EQ(info, c.info_out) << c.lw;
    EXPECT_EQ(w, std::vector<double>(400, 7.0)) << c.info_out;
    EXPECT_EQ(fel1.code, 0);
  }
}

using DisorderedPart = MonitorSession;

TEST_F(DisorderedPart, IsTheStatusBitOfThePhase) {
  i64 alpha = 0, rec = 0;
  gspha("ALPHA", alpha, rez());
  ixind(alpha, rezh::kPhaseTable, rec, rez());
  ASSERT_GT(rec, 0);
  i64 result = 5;
  check_for_disordered_contr(result, alpha, rez());
  EXPECT_EQ(result, 0);
  setb(23, rez().at(rec + 12));
  check_for_disordered_contr(result, alpha, rez());
  clrb(23, rez().at(rec + 12));
  EXPECT_EQ(result, -1);
  result = 5;
  check_for_disordered_contr(result, 999, rez());
  EXPECT_EQ(result, 0);
  EXPECT_NE(fel1.code, 0) << "the look-up's error stays";
  reserr();
}

}  // namespace
}  // namespace vn::testing
