// The Gibbs energy benchmarks over a small A-B-C system with the phases
// AB_C (A,B)(C) and ABC_VA (A,B,C)(VA): the test constitutions, the states
// and number of evaluations of a timed run, its report, the calls of one
// evaluation with derivatives, and the limits of the run's arrays. This
// program's kzgmc1, gmc, dgmc, d2gmc and puttp stand in front of the
// library's and record what the benchmarks ask while the probe is on.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "common/test_helpers.hpp"
#include "common/unit_capture.hpp"
#include "zuvo/equilibrium_fixture.hpp"

namespace vn {

namespace testing {
namespace {

struct Call {
  std::string routine;
  i64 phase = 0;
  std::vector<i64> key;
  double t = 0.0;
  double p = 0.0;
};

struct Probe {
  bool on = false;
  int depth = 0;
  double t = 0.0;
  double p = 0.0;
  std::vector<Call> calls;
  // Run before a recorded kzgmc1 is handed on; may set an error.
  std::function<void()> before_energy;
};

Probe& probe() {
  static Probe p;
  return p;
}

// Records the outermost calls only: the engine's own calls below them are
// not the benchmark's.
class Recorded {
 public:
  Recorded(const char* routine, i64 phase, const i64* key, int key_words) {
    Probe& p = probe();
    record_ = p.on && p.depth == 0;
    ++p.depth;
    if (record_) {
      Call c{routine, phase, {}, p.t, p.p};
      if (key != nullptr) c.key.assign(key, key + key_words);
      p.calls.push_back(c);
    }
  }
  ~Recorded() { --probe().depth; }
  Recorded(const Recorded&) = delete;
  Recorded& operator=(const Recorded&) = delete;
  bool recorded() const { return record_; }

 private:
  bool record_ = false;
};

}  // namespace
}  // namespace testing

void kzgmc1(i64 phase, i64 set, double& g, Ws w) {
  using Fn = void (*)(i64, i64, double&, Ws);
  static const Fn engine = testing::next_definition<Fn>("_ZN2vn6kzgmc1EllRdNS_2WsE");
  testing::Recorded r("KZGMC1", phase, nullptr, 0);
  if (r.recorded() && testing::probe().before_energy) {
    testing::probe().before_energy();
    if (error_pending()) return;
  }
  engine(phase, set, g, w);
}

void gmc(i64 phase, i64 set, double& g, Ws w) {
  using Fn = void (*)(i64, i64, double&, Ws);
  static const Fn engine = testing::next_definition<Fn>("_ZN2vn3gmcEllRdNS_2WsE");
  testing::Recorded r("GMC", phase, nullptr, 0);
  engine(phase, set, g, w);
}

void dgmc(i64 phase, i64 set, const i64* kd, double& v, Ws w) {
  using Fn = void (*)(i64, i64, const i64*, double&, Ws);
  static const Fn engine = testing::next_definition<Fn>("_ZN2vn4dgmcEllPKlRdNS_2WsE");
  testing::Recorded r("DGMC", phase, kd, 2);
  engine(phase, set, kd, v, w);
}

void d2gmc(i64 phase, i64 set, const i64* kd, double& v, Ws w) {
  using Fn = void (*)(i64, i64, const i64*, double&, Ws);
  static const Fn engine = testing::next_definition<Fn>("_ZN2vn5d2gmcEllPKlRdNS_2WsE");
  testing::Recorded r("D2GMC", phase, kd, 4);
  engine(phase, set, kd, v, w);
}

void puttp(const double* tp, Ws w) {
  using Fn = void (*)(const double*, Ws);
  static const Fn engine = testing::next_definition<Fn>("_ZN2vn5puttpEPKdNS_2WsE");
  testing::probe().t = tp[0];
  testing::probe().p = tp[1];
  engine(tp, w);
}

namespace testing {
namespace {

const char* const kAbcTdb =
    " TYPE_DEFINITION % SEQ * !\n"
    " ELEMENT VA VACUUM 0 0 0 !\n"
    " ELEMENT A SOLID 10 0 0 !\n"
    " ELEMENT B SOLID 20 0 0 !\n"
    " ELEMENT C SOLID 30 0 0 !\n"
    " PHASE ABC_VA % 2 1 1 !\n CONSTITUENT ABC_VA :A,B,C : VA : !\n"
    " PHASE AB_C % 2 1 1 !\n CONSTITUENT AB_C :A,B : C : !\n"
    " PARAMETER G(ABC_VA,A:VA;0) 298.15 1000; 6000 N !\n"
    " PARAMETER G(ABC_VA,B:VA;0) 298.15 2000; 6000 N !\n"
    " PARAMETER G(ABC_VA,C:VA;0) 298.15 3000; 6000 N !\n"
    " PARAMETER G(AB_C,A:C;0) 298.15 -1000; 6000 N !\n"
    " PARAMETER G(AB_C,B:C;0) 298.15 -2000; 6000 N !\n"
    " ENDOFFILE !\n";

class Benchmarks : public EquilibriumTest {
 protected:
  void SetUp() override {
    EquilibriumTest::SetUp();
    load(kAbcTdb, "VA A B C");
    probe() = Probe{};
  }
  void TearDown() override {
    probe() = Probe{};
    EquilibriumTest::TearDown();
  }
  std::vector<Call> run(const std::function<void()>& body) {
    probe().calls.clear();
    probe().on = true;
    body();
    probe().on = false;
    return probe().calls;
  }
  i64 species_of(const std::string& name) {
    i64 s = 0;
    gsspa(name, s, w);
    EXPECT_EQ(code(), 0) << message();
    return s;
  }
  std::string out_;
};

TEST_F(Benchmarks, TestConstitutionsAndStates) {
  struct Case {
    const char* phase;
    double smallest;
    std::vector<double> a;
    std::vector<double> b;
  };
  const double sixth = 0.5 / 3.0;
  // Raised to 0.2 and scaled to a sum of 1.
  const double raised = 0.2 / (1.0 - 2 * sixth + 0.4);
  const double rest = (1.0 - 2 * sixth) / (1.0 - 2 * sixth + 0.4);
  const std::vector<Case> cases = {
      {"AB_C", 1e-12, {0.75, 0.25, 1.0}, {0.25, 0.75, 1.0}},
      {"ABC_VA", 1e-12, {1.0 - 2 * sixth, sixth, sixth, 1.0}, {sixth, sixth, 1.0 - 2 * sixth, 1.0}},
      {"ABC_VA", 0.2, {rest, raised, raised, 1.0}, {raised, raised, rest, 1.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.phase);
    storr(r3h::kSmallestFraction, z, c.smallest);
    std::vector<double> a(kBenchmarkFractions, -1.0);
    std::vector<double> b(kBenchmarkFractions, -1.0);
    getyfractionsab(a, b, phase_index(c.phase), z, w);
    ASSERT_EQ(code(), 0) << message();
    for (std::size_t k = 0; k < c.a.size(); ++k) {
      EXPECT_NEAR(a[k], c.a[k], 1e-12) << k;
      EXPECT_NEAR(b[k], c.b[k], 1e-12) << k;
    }
    EXPECT_EQ(a[c.a.size()], -1.0);
  }
  // Arrays too short for the phase: an error, nothing written past them.
  std::vector<double> a(4, -1.0);
  std::vector<double> b(4, -1.0);
  getyfractionsab(std::span(a).first(3), std::span(b).first(3), phase_index("ABC_VA"), z, w);
  EXPECT_EQ(code(), 1622);
  EXPECT_EQ(message(), "TOO MANY CONSTITUENTS");
  reserr();
  EXPECT_EQ(a, std::vector<double>(4, -1.0));

  double sa[2];
  double sb[2];
  gettpab(sa, sb);
  EXPECT_EQ(std::vector<double>(sa, sa + 2), (std::vector<double>{1000.0, 101025.0}));
  EXPECT_EQ(std::vector<double>(sb, sb + 2), (std::vector<double>{1500.0, 101025.0}));
}

TEST_F(Benchmarks, EnergyRunEvaluatesEachPhaseOnRepeatableStates) {
  // A dormant phase is left out.
  z[record("ABC_VA") + zpw::kStatus] = -1;
  std::string text;
  const auto first = run([&] {
    UnitCapture out(output_unit());
    benchmark_rez(3, z, w);
    text = out.text();
  });
  ASSERT_EQ(code(), 0) << message();
  ASSERT_EQ(first.size(), 4u);
  for (const Call& c : first) {
    EXPECT_EQ(c.routine, "KZGMC1");
    EXPECT_EQ(c.phase, phase_index("AB_C"));
    EXPECT_EQ(c.p, 101025.0);
    EXPECT_GE(c.t, 500.0);
    EXPECT_LT(c.t, 1500.0);
  }
  EXPECT_NE(first[0].t, first[1].t);
  // The report: the count, the time and the time per evaluation (of 3).
  const std::vector<std::string> lines = lines_of(text);
  ASSERT_EQ(lines.size(), 3u) << text;
  EXPECT_EQ(lines[0], "Evaluating Gm only for phase:       AB_C          3 Times");
  ASSERT_TRUE(lines[1].starts_with("Took: ") && lines[1].ends_with(" seconds.")) << text;
  const std::string per = " seconds per evaluation for phase: AB_C";
  ASSERT_TRUE(lines[2].starts_with("      ") && lines[2].ends_with(per)) << text;
  EXPECT_EQ(lines[1].size(), 6u + 11u + 9u);
  const double took = std::stod(lines[1].substr(6, 11));
  const double each = std::stod(lines[2].substr(6, 11));
  EXPECT_NEAR(each, took / 3.0, 1e-3 * took + 1e-15);

  // Both phases now, in the order of the list, each on the temperatures of
  // the first run: every phase's run starts the generator anew.
  z[record("ABC_VA") + zpw::kStatus] = 0;
  std::vector<i64> order;
  for (i64 loc = z[z[r3h::kCurrent] + eqw::kPhases]; loc > 0; loc = z[loc]) {
    order.push_back(z[loc + zpw::kPhase]);
  }
  ASSERT_EQ(order.size(), 2u);
  const auto second = run([&] { benchmark_rez(3, z, w); });
  ASSERT_EQ(second.size(), 8u);
  for (std::size_t k = 0; k < 8; ++k) {
    EXPECT_EQ(second[k].t, first[k % 4].t) << k;
    EXPECT_EQ(second[k].phase, order[k / 4]) << k;
  }
}

TEST_F(Benchmarks, EvaluationErrorEndsTheRun) {
  int energies = 0;
  probe().before_energy = [&] {
    if (++energies == 2) st2err(4000, "KZGMC1", "PROBE FAILURE");
  };
  const auto calls = run([&] {
    UnitCapture out(output_unit());
    benchmark_rez(6, z, w);
  });
  EXPECT_EQ(code(), 4000);
  EXPECT_EQ(message(), "PROBE FAILURE");
  reserr();
  EXPECT_EQ(calls.size(), 2u);
}

TEST_F(Benchmarks, DerivativeEvaluationOfEveryConstituentPair) {
  const i64 phase = phase_index("ABC_VA");
  const i64 a = species_of("A");
  const i64 b = species_of("B");
  const i64 c = species_of("C");
  const double tp[2] = {1200.0, 101025.0};
  const double y[4] = {0.5, 0.3, 0.2, 1.0};
  std::vector<double> results(20, 0.0);
  const auto calls = run([&] { benchmark2_evaluate(phase, 1, tp, y, results, w); });
  ASSERT_EQ(code(), 0) << message();
  // 1 + 3 + 6 calls: G, then each constituent's first derivative followed
  // by its second derivatives with itself and the later ones.
  std::vector<std::string> routines;
  std::vector<std::vector<i64>> keys;
  for (const Call& k : calls) {
    routines.push_back(k.routine);
    keys.push_back(k.key);
    EXPECT_EQ(k.t, 1200.0);
  }
  EXPECT_EQ(routines, (std::vector<std::string>{"GMC", "DGMC", "D2GMC", "D2GMC", "D2GMC", "DGMC",
                                                "D2GMC", "D2GMC", "DGMC", "D2GMC"}));
  EXPECT_EQ(keys, (std::vector<std::vector<i64>>{{},
                                                 {1, a},
                                                 {1, a, 1, a},
                                                 {1, a, 1, b},
                                                 {1, a, 1, c},
                                                 {1, b},
                                                 {1, b, 1, b},
                                                 {1, b, 1, c},
                                                 {1, c},
                                                 {1, c, 1, c}}));
  // The ideal solution: G = sum y G_i + RT sum y ln y, dG/dy_i = G_i +
  // RT (ln y_i + 1), d2G/dy_i^2 = RT/y_i, no cross terms.
  const double rt = R * 1200.0;
  const double gi[3] = {1000.0, 2000.0, 3000.0};
  double g = 0.0;
  for (int i = 0; i < 3; ++i) g += y[i] * gi[i] + rt * y[i] * std::log(y[i]);
  const std::vector<double> expected = {g,
                                        gi[0] + rt * (std::log(y[0]) + 1.0),
                                        rt / y[0],
                                        0.0,
                                        0.0,
                                        gi[1] + rt * (std::log(y[1]) + 1.0),
                                        rt / y[1],
                                        0.0,
                                        gi[2] + rt * (std::log(y[2]) + 1.0),
                                        rt / y[2]};
  for (std::size_t k = 0; k < expected.size(); ++k) {
    EXPECT_NEAR(results[k], expected[k], 1e-8 * std::abs(expected[k]) + 1e-8) << k;
  }

  // A result array too short: an error and no evaluation.
  const auto none = run([&] { benchmark2_evaluate(phase, 1, tp, y, std::span(results).first(9), w); });
  EXPECT_EQ(code(), 1622);
  EXPECT_EQ(message(), "TOO MANY DERIVATIVES");
  reserr();
  EXPECT_TRUE(none.empty());
}

TEST_F(Benchmarks, DerivativeRunOverAllPhases) {
  for (const i64 passes : {2, 3}) {
    SCOPED_TRACE(passes);
    std::string logged;
    const auto calls = run([&] {
      UnitCapture out(output_unit());
      benchmark2_rez(passes, z, w);
      logged = out.text();
    });
    ASSERT_EQ(code(), 0) << message();
    // Per pass AB_C (1 + 2 + 3 calls) and ABC_VA (1 + 3 + 6).
    EXPECT_EQ(calls.size(), static_cast<std::size_t>(passes * 16));
    EXPECT_EQ(has(logged, " Evaluating Gm, dGm/dyi and d2Gm/dyidyj for\n"), passes > 2) << logged;
    EXPECT_EQ(has(logged, "\n ABC_VA\n"), passes > 2) << logged;
    EXPECT_TRUE(has(logged, " Number of iterations: ")) << logged;
    EXPECT_TRUE(has(logged, " Evaluation for all phases in each iteration\n")) << logged;
    EXPECT_TRUE(has(logged, " seconds per iteration.\n")) << logged;
  }
}

}  // namespace
}  // namespace testing
}  // namespace vn
