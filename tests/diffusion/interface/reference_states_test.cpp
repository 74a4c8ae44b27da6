// The SET_REFERENCE_STATE command of the diffusion monitor: the ROVA-3
// line it hands to equilibrium 300 and the list it records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diffusion/interface/reference_states.hpp"
#include "diffusion/regular_solution_fixture.hpp"
#include "diffusion/data/rova3_lines.hpp"
#include "support/questions.hpp"

namespace vn::testing {
namespace {

struct Record {
  i64 species, phase;
  double t, p;
  bool operator==(const Record&) const = default;
};

class ReferenceStates : public RegularSolution {
 protected:
  void SetUp() override {
    RegularSolution::SetUp();
    if (HasFatalFailure()) return;
    qneweq(2, kReferenceStateEquilibrium, p3(), w);
    ASSERT_EQ(code(), 0) << message();
  }
  // The command with its answers on the line.
  void command(const std::string& answers) {
    AnswersFromLineOnly line_only;
    std::string cmd = fixed_width(answers, 2048);
    i64 pos = 0;
    voksrs(cmd, pos, iw(), w, p3(), 2048);
  }
  std::vector<Record> records() {
    std::vector<Record> out;
    for (i64 r = iw()[dws::kReferenceStates]; r > 0; r = iw()[r + refrec::kNext]) {
      out.push_back({iw()[r + refrec::kSpecies], iw()[r + refrec::kPhase],
                     loadr1(iw()[r + refrec::kTemperature]), loadr1(iw()[r + refrec::kPressure])});
    }
    return out;
  }
  static std::string line(const std::string& head, const std::string& t, double p) {
    return head + " " + t + " " + twelve_digit_text(p) + " ;!";
  }
};

TEST_F(ReferenceStates, ChoicesAreSetInEquilibrium300AndRecordedOncePerComponent) {
  // "SER" asks for no temperature or pressure: the 500 and 7 that follow
  // on the line are never read.
  command("a SER 500 7");
  EXPECT_EQ(code(), 0) << message();
  command("B REG * 2E5");
  command("* SER");
  command("B REG 800");
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(qequic_lines(),
            (std::vector<std::string>{
                line("SET-REFERENCE-STATE A SER", twelve_digit_text(298.15), 1e5),
                line("SET-REFERENCE-STATE B REG", "*", 2e5),
                line("SET-REFERENCE-STATE * SER", twelve_digit_text(298.15), 1e5),
                line("SET-REFERENCE-STATE B REG", twelve_digit_text(800), 1e5)}));
  const i64 reg = phase_index("REG");
  EXPECT_EQ(records(), (std::vector<Record>{{sp("A"), 0, 298.15, 1e5},
                                            {sp("B"), reg, 800.0, 1e5},
                                            {-1, 0, 298.15, 1e5}}));
  // The list replayed in another equilibrium, in its order.
  qequic_lines().clear();
  EXPECT_TRUE(replay_reference_states(iw(), p3(), ws2(), w));
  EXPECT_EQ(qequic_lines(), (std::vector<std::string>{"set-ref A SER,,,,,,,,,,,,,,,,,!;",
                                                      "set-ref B REG,,,,,,,,,,,,,,,,,!;",
                                                      "set-ref * SER,,,,,,,,,,,,,,,,,!;"}));
}

TEST_F(ReferenceStates, RefusedOrFailingCommandsRecordNothing) {
  struct Case {
    std::string answers;
    i64 code;
    std::string routine, text;
  };
  const std::vector<Case> cases = {
      // "V" only begins the name "VA".
      {"V SER", 1234, "VOKSRS", " NO SUCH COMPONENT"},
      // A text that would end the line and start another command.
      {"*;EXIT SER", 1235, "VOKSRS", "ILLEGAL CHARACTER IN NAME: *;EXIT"},
  };
  for (const Case& c : cases) {
    command(c.answers);
    EXPECT_EQ(code(), c.code) << c.answers;
    EXPECT_EQ(routine(), c.routine);
    EXPECT_EQ(message(), c.text);
    reserr();
  }
  EXPECT_TRUE(qequic_lines().empty());
  qequic_reaction() = [](const std::string& l) {
    if (l.starts_with("SET-REFERENCE-STATE")) vokdbg.failure_code = 1;
  };
  command("A SER");
  qequic_reaction() = nullptr;
  EXPECT_EQ(lines_with("SET-REFERENCE-STATE A SER"), 1);
  EXPECT_TRUE(records().empty());
  reserr();
}

// Without equilibrium 300.
class ReferenceStatesFirstUse : public RegularSolution {};

TEST_F(ReferenceStatesFirstUse, EquilibriumThreeHundredIsMadeAndTheStateSetInIt) {
  qequic_runs_lines() = true;
  {
    AnswersFromLineOnly line_only;
    std::string cmd = fixed_width("B PURE * 1E5", 2048);
    i64 pos = 0;
    voksrs(cmd, pos, iw(), w, p3(), 2048);
  }
  ASSERT_EQ(code(), 0) << message();
  ASSERT_GE(qequic_lines().size(), 2u);
  EXPECT_EQ(qequic_lines()[0], "CREATE_NEW_EQUIL 300 2;!");
  qseleq(kReferenceStateEquilibrium, p3());
  ASSERT_EQ(code(), 0) << message();
  // Pure B in PURE (G = +3000) is B's reference state there.
  set_constitution("LIQ", {0.3, 0.7});
  double mu = 0.0, mur = 0.0;
  muk(phase_index("LIQ"), 1, sp("B"), 0, mu, w, 0, p3());
  muk(phase_index("LIQ"), 1, sp("B"), 1, mur, w, 0, p3());
  EXPECT_NEAR(mu - mur, 3000.0, 1e-6) << message();
}

}  // namespace
}  // namespace vn::testing
