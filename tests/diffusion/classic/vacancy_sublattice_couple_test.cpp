// Couples of an ideal Cu-Ni solution in an FCC_A1 of two sublattices,
// (CU,NI)1(VA)1, with every mobility giving D = 1E-14 m2/s, set up and run
// through the diffusion monitor's command lines: a couple with a pure end
// and one with an end of x(Ni) = 1E-3, with the trapezoidal rule and fully
// implicit. The amount of each element in the system stays what it was at
// the start, and the pure end's profile is the error function of the
// step, x(Ni) = 0.25 (1 - erf((x - x0) / (2 sqrt(D t)))).
#include <cmath>
#include <fstream>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "diffusion/classic/classic_run_session.hpp"
#include "diffusion/console/console.hpp"
#include "support/engine_workspaces.hpp"

namespace vn::testing {
namespace {

constexpr const char* kVacancySublatticeTdb =
    " ELEMENT /-   ELECTRON_GAS  0.0 0.0 0.0 !\n"
    " ELEMENT VA   VACUUM        0.0 0.0 0.0 !\n"
    " ELEMENT CU   FCC_A1        63.546 0.0 0.0 !\n"
    " ELEMENT NI   FCC_A1        58.69 0.0 0.0 !\n"
    " TYPE_DEFINITION % SEQ * !\n"
    " PHASE FCC_A1 % 2 1 1 !\n"
    " CONSTITUENT FCC_A1 :CU,NI:VA: !\n"
    " PARAMETER G(FCC_A1,CU:VA;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(FCC_A1,NI:VA;0) 298.15 0; 6000 N !\n"
    " PARAMETER MQ(FCC_A1&CU,CU:VA;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n"
    " PARAMETER MQ(FCC_A1&CU,NI:VA;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n"
    " PARAMETER MQ(FCC_A1&NI,CU:VA;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n"
    " PARAMETER MQ(FCC_A1&NI,NI:VA;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n";

constexpr double kD = 1e-14;
constexpr double kWidth = 1e-4;
// The step of the start profile, half-way between two grid points (the
// SIGN(X-4.95E-5) of its function).
constexpr double kMiddle = 4.95e-5;
constexpr double kEndTime = 8000.0;
constexpr i64 kPoints = 101;

struct Case {
  const char* name;
  double end;        // x(Ni) of the right-hand end
  const char* rule;  // degree of implicitness
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class VacancySublatticeCouple : public ClassicRunSession,
                                public ::testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {
    ClassicRunSession::SetUp();
    if (HasFatalFailure()) return;
    const std::string tdb = (folder_ / "cuni_va.tdb").string();
    std::ofstream(tdb) << kVacancySublatticeTdb;
    read_system(tdb, "CU NI VA");
  }

  static i64 command(const std::string& text) {
    std::string line = text;
    i64 pos = 0;
    i64 lts = 0;
    vokent(line, pos, lts, rez(), p3(), iw(), ws2(), pstwrk(), vndata(), kLargeScratchWords,
           large_scratch(), small_scratch(), static_cast<i64>(line.size()));
    return fel1.code;
  }
  static void commands(const std::vector<std::string>& lines) {
    for (const std::string& l : lines) ASSERT_EQ(command(l), 0) << l << ": " << message();
  }

  // The region's grid and its u-fractions of Cu and Ni at time step lts.
  struct Profile {
    std::vector<double> x, cu, ni;
  };
  static Profile profile_of(i64 lts) {
    const Ws w = iw();
    const i64 d = w[w[w[lts + tsrec::kFirstCell] + cellrec::kFirstLink] + linkrec::kRegion];
    const i64 n = w[d + regrec::kPoints];
    const i64 a = w[w[d + regrec::kFirstPhase] + phrec::kSiteFractions];
    Profile p;
    for (i64 k = 1; k <= n; ++k) {
      const double y_cu = loadr(a + yfarr::kFirstValue + (k - 1), w);
      const double y_ni = loadr(a + yfarr::kFirstValue + n + (k - 1), w);
      p.x.push_back(loadr(w[d + regrec::kGrid] + k, w));
      p.cu.push_back(y_cu / (y_cu + y_ni));
      p.ni.push_back(y_ni / (y_cu + y_ni));
    }
    return p;
  }
};

TEST_P(VacancySublatticeCouple, KeepsTheAmountsAndThePureEndFollowsTheErf) {
  const Case& c = GetParam();
  const double mean = 0.5 * (0.5 + c.end);
  const double half = 0.5 * (0.5 - c.end);
  commands({"ENTER_REGION R",
            "ENTER_GRID_COORDINATES R " + std::to_string(kWidth) + " LINEAR " +
                std::to_string(kPoints),
            "ENTER_PHASE_IN_REGION ACTIVE R MATRIX FCC_A1",
            "ENTER_COMPOSITIONS R FCC_A1 CU MOLE_FRACTION NI FUNCTION " + std::to_string(mean) +
                "-" + std::to_string(half) + "*SIGN(X-4.95E-5);",
            "SET_CONDITION GLOBAL T 0 1273; * N",
            "SET_SIMULATION_TIME " + std::to_string(kEndTime) + " YES 50 1E-2 1E-7",
            std::string("SET_SIMULATION_CONDITION 0 1 2 AUTO ACT YES NO ") + c.rule +
                " 2 AUTO YES NO"});
  const i64 first = word(mainrec::kCurrentTimeStep);
  ASSERT_GT(first, 0);
  const Profile start = profile_of(first);
  ASSERT_EQ(start.ni.size(), static_cast<std::size_t>(kPoints));
  EXPECT_NEAR(start.ni.front(), 0.5, 1e-12);
  EXPECT_NEAR(start.ni.back(), c.end, 1e-11);
  word(mainrec::kQuiet) = 1;
  command("SIMULATE_REACTION Y");
  // The time-step selection after the run may refuse; only the run counts.
  if (fel1.code == 1234 && trim_blanks(fel2.name) == "DSELTS") reserr();
  ASSERT_EQ(fel1.code, 0) << message();
  ASSERT_EQ(vokfil.status, 0);
  const i64 last = word(mainrec::kCurrentTimeStep);
  ASSERT_GT(last, 0);
  EXPECT_NEAR(time_of(last), kEndTime, 1e-9 * kEndTime);
  const Profile end = profile_of(last);
  ASSERT_EQ(end.ni.size(), start.ni.size());
  // The amount of each element: the trapezoid integral of its u-fraction
  // over the grid.
  for (const auto& [before, after, element] :
       {std::tuple{integral(start.x, start.ni), integral(end.x, end.ni), "Ni"},
        std::tuple{integral(start.x, start.cu), integral(end.x, end.cu), "Cu"}}) {
    EXPECT_NEAR(after, before, 1e-8 * before) << element;
  }
  if (c.end != 0.0) return;
  const double spread = 2.0 * std::sqrt(kD * kEndTime);
  for (std::size_t k = 0; k < end.x.size(); ++k) {
    const double exact = mean - half * std::erf((end.x[k] - kMiddle) / spread);
    EXPECT_NEAR(end.ni[k], exact, 1e-4) << end.x[k];
  }
}

INSTANTIATE_TEST_SUITE_P(Ends, VacancySublatticeCouple,
                         ::testing::Values(Case{"PureTrapezoidal", 0.0, "0.5"},
                                           Case{"PureImplicit", 0.0, "1"},
                                           Case{"DiluteTrapezoidal", 1e-3, "0.5"},
                                           Case{"DiluteImplicit", 1e-3, "1"}),
                         [](const ::testing::TestParamInfo<Case>& i) { return i.param.name; });

}  // namespace
}  // namespace vn::testing
