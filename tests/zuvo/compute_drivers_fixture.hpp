// The compute drivers over a small A-B system read from TDB text: LIQUID
// (A,B) with a positive interaction, ideal FCC_A1 (A,B) and the compound
// AB2 (A)1(B)2; or ALPHA (A,B) alone with a miscibility gap. The test
// program plays qequil and qstart through EquilibriumProbe: it records the
// state at every calculation and may script the calculation itself.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "equilibrium_fixture.hpp"

namespace vn::testing {

struct EquilibriumProbe {
  // Per calculation: the status of every phase record in chain order, the
  // iteration limit (header word 23), the temperature record's value and
  // the iterations it took.
  struct Call {
    std::vector<i64> statuses;
    i64 limit = 0;
    double t = 0.0;
    i64 iterations = 0;  // the record's count when it ended
  };
  bool on = false;
  std::vector<Call> calls;
  // When set, replaces the engine's calculation.
  std::function<void(Ws, Ws)> script;
  // The answer lines handed to qstart.
  std::vector<std::string> start_lines;
  // The global minimiser (its first arguments) and the test of a result:
  // played while the probe is on, the minimiser by `global` when set
  // (else the engine's), the test doing nothing but setting test_code.
  std::vector<i64> global_modes;
  std::function<void(Ws, Ws)> global;
  i64 tests = 0;
  i64 test_code = 0;
};
EquilibriumProbe& equilibrium_probe();

inline std::string ab_tdb() {
  return binary_tdb(
      " PHASE LIQUID % 1 1 !\n CONSTITUENT LIQUID :A,B : !\n"
      " PARAMETER G(LIQUID,A;0) 298.15 +10000-10*T; 6000 N !\n"
      " PARAMETER G(LIQUID,B;0) 298.15 +14000-10*T; 6000 N !\n"
      " PARAMETER G(LIQUID,A,B;0) 298.15 +30000; 6000 N !\n"
      " PHASE FCC_A1 % 1 1 !\n CONSTITUENT FCC_A1 :A,B : !\n"
      " PARAMETER G(FCC_A1,A;0) 298.15 0; 6000 N !\n"
      " PARAMETER G(FCC_A1,B;0) 298.15 0; 6000 N !\n"
      " PHASE AB2 % 2 1 2 !\n CONSTITUENT AB2 :A : B : !\n"
      " PARAMETER G(AB2,A:B;0) 298.15 -30000; 6000 N !\n");
}

inline std::string gap_tdb() {
  return binary_tdb(
      " PHASE ALPHA % 1 1 !\n CONSTITUENT ALPHA :A,B : !\n"
      " PARAMETER G(ALPHA,A;0) 298.15 0; 6000 N !\n"
      " PARAMETER G(ALPHA,B;0) 298.15 0; 6000 N !\n"
      " PARAMETER G(ALPHA,A,B;0) 298.15 +20000; 6000 N !\n");
}

class DriverTest : public EquilibriumTest {
 protected:
  void TearDown() override {
    equilibrium_probe() = EquilibriumProbe{};
    EquilibriumTest::TearDown();
  }
  // T, P, N and X(B) as conditions.
  void at(double t, double xb) {
    conditions(t, 1e5, 1);
    condition("X(B)", xb);
  }
  void set_status(const std::string& phase, i64 s, i64 set = 1) {
    z[record(phase, set) + zpw::kStatus] = s;
  }
  std::vector<i64> statuses() {
    std::vector<i64> out;
    for (i64 p = z[z[r3h::kCurrent] + eqw::kPhases]; p > 0; p = z[p]) out.push_back(z[p + zpw::kStatus]);
    return out;
  }
  // Phase names in chain order (set suffix for sets above 1).
  std::vector<std::string> chain() {
    std::vector<std::string> out;
    for (i64 p = z[z[r3h::kCurrent] + eqw::kPhases]; p > 0; p = z[p]) {
      std::string name(26, ' ');
      qbphn1(z[p + zpw::kPhase], z[p + zpw::kSet], name, w);
      out.emplace_back(trim_blanks(name));
    }
    return out;
  }
  EquilibriumProbe& probe() { return equilibrium_probe(); }
};

}  // namespace vn::testing
