// Potentials and activities from an equilibrium in a private copy of the
// caller's ROVA-3 workspace, against the regular solution's closed forms.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "diffusion/interface/reference_states.hpp"
#include "diffusion/regular_solution_fixture.hpp"
#include "diffusion/data/rova3_lines.hpp"
#include "zuvo/equilibrium/conditions.hpp"
#include "zuvo/equilibrium/rova3_layout.hpp"

namespace vn::testing {
namespace {

class ScratchPotentials : public RegularSolution {
 protected:
  void SetUp() override {
    RegularSolution::SetUp();
    if (HasFatalFailure()) return;
    qequic_runs_lines() = true;
  }
  using Entry = void (*)(i64, i64, i64, i64, double&, Ws, Ws, Ws);
  double value(Entry entry, const std::string& phase, const std::string& element, i64 iref) {
    double v = 0.0;
    entry(phase_index(phase), 1, el(element), iref, v, p3(), iw(), w);
    return v;
  }
  // A reference-state record as the SET_REFERENCE_STATE command leaves it.
  void reference_record(i64 species, i64 phase) {
    const i64 r = take(refrec::kWords);
    iw()[r + refrec::kSpecies] = species;
    iw()[r + refrec::kPhase] = phase;
    storr1(iw()[r + refrec::kTemperature], kMissingReal);
    storr1(iw()[r + refrec::kPressure], 1e5);
    i64* link = &iw()[dws::kReferenceStates];
    while (*link > 0) link = &iw()[*link + refrec::kNext];
    *link = r;
  }
  // The active conditions of the current equilibrium of the copy.
  static std::vector<std::string> scratch_conditions(Ws g) {
    const Ws s = scratch_potential_workspace();
    std::vector<std::string> out;
    for (i64 r = s[s[r3h::kCurrent] + eqw::kConditions]; r > 0; r = s[r]) {
      if (s[r + cnw::kStatus] == 0) continue;
      std::string text(120, ' ');
      i64 pos = 1;
      qwcond(0, pos, text, r, s, g);
      out.emplace_back(trim_blanks(text));
    }
    return out;
  }
};

TEST_F(ScratchPotentials, ValuesOfTheEquilibriumAtThePhasesConstitution) {
  const double ya = 0.3, yb = 0.7;
  set_constitution("LIQ", {ya, yb});
  const std::vector<i64> before = p3_;
  // No reference state set: measured from the elements' defaults.
  EXPECT_NEAR(value(nack, "LIQ", "B", 1), yb * std::exp(kL * ya * ya / rt()), 1e-9) << message();
  EXPECT_NEAR(value(nmuk, "LIQ", "A", 0), rt() * std::log(ya) + kL * yb * yb, 1e-3) << message();
  EXPECT_NEAR(value(nlnack, "LIQ", "A", 0), std::log(ya) + kL * yb * yb / rt(), 1e-9);
  EXPECT_EQ(code(), 0) << message();
  // The caller's workspace, much smaller than the engine's, is read only as far
  // as its own size and left word for word.
  EXPECT_TRUE(p3_ == before);
  EXPECT_EQ(scratch_potential_workspace()[2], p3()[2]);
  EXPECT_EQ(scratch_conditions(w), (std::vector<std::string>{"X(A)", "X(B)", "P", "T", "N"}));
}

TEST_F(ScratchPotentials, ReferenceStatesAreReplayedOnlyForValuesAgainstThem) {
  reference_record(sp("B"), phase_index("PURE"));
  set_constitution("LIQ", {0.3, 0.7});
  const double mu_b = value(nmuk, "LIQ", "B", 0);
  EXPECT_EQ(lines_with("set-ref"), 0);
  // Pure B in PURE, G = +3000 above B's default.
  EXPECT_NEAR(value(nmuk, "LIQ", "B", 1), mu_b - 3000.0, 1e-3) << message();
  EXPECT_EQ(lines_with("set-ref B PURE,,,"), 1);
  // A later record for all components puts B back on SER.
  reference_record(-1, 0);
  EXPECT_NEAR(value(nmuk, "LIQ", "B", 1), mu_b, 1e-3) << message();
  EXPECT_EQ(lines_with("set-ref * SER,,,"), 1);
  // A record that names no species stops a value against the reference
  // states, not one without them.
  iw()[iw()[dws::kReferenceStates] + refrec::kSpecies] = 9999;
  EXPECT_EQ(value(nmuk, "LIQ", "B", 1), kMissingReal);
  EXPECT_NE(code(), 0);
  reserr();
  EXPECT_NEAR(value(nmuk, "LIQ", "B", 0), mu_b, 1e-6) << message();
}

TEST_F(ScratchPotentials, SuccessiveCallsForDifferentPhasesAreIndependent) {
  set_constitution("LIQ", {0.3, 0.7});
  set_constitution("REG", {0.6, 0.4, 1.0});
  const double liq = value(nmuk, "LIQ", "A", 0);
  const double reg = value(nmuk, "REG", "A", 0);
  EXPECT_NEAR(liq, rt() * std::log(0.3) + kL * 0.7 * 0.7, 1e-3) << message();
  EXPECT_NEAR(reg, rt() * std::log(0.6) + kL * 0.4 * 0.4, 1e-3) << message();
  EXPECT_NEAR(value(nmuk, "LIQ", "A", 0), liq, 1e-9);
}

TEST_F(ScratchPotentials, AFailingCalculationLeavesTheMarkerAndTheError) {
  set_constitution("LIQ", {0.3, 0.7});
  // The calculation fails without an error of its own.
  qequic_reaction() = [](const std::string& line) {
    if (!line.starts_with("COMPUTE_EQUILIBRIUM")) return;
    qequic_runs_lines() = false;
    vokdbg.failure_code = 1;
  };
  EXPECT_EQ(value(nack, "LIQ", "B", 0), kMissingReal);
  EXPECT_NE(code(), 0);
  qequic_reaction() = nullptr;
  reserr();
  qequic_runs_lines() = true;
  EXPECT_NE(value(nack, "LIQ", "B", 0), kMissingReal) << message();
}

// A and the vacancy alone.
class OneElementScratchPotentials : public ScratchPotentials {
 protected:
  std::string elements() const override { return "A VA"; }
};

TEST_F(OneElementScratchPotentials, OnlyPressureTemperatureAndAmountAreSet) {
  set_constitution("LIQ", {1.0});
  EXPECT_NEAR(value(nmuk, "LIQ", "A", 0), 0.0, 1e-6) << message();
  EXPECT_EQ(scratch_conditions(w), (std::vector<std::string>{"P", "T", "N"}));
}

}  // namespace
}  // namespace vn::testing
