// The two start-value searches of an inner interface on the ternary
// FCC | BCC cell (A, B and the interstitial C): their values, what they do
// with values already stored, the planned work, and the values they leave
// undetermined.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "common/unit_capture.hpp"
#include "diffusion/interface_equilibria_fixture.hpp"
#include "diffusion/interface/interface_start_schemes.hpp"
#include "diffusion/interface/reference_states.hpp"
#include "support/process_services.hpp"
#include "zuvo/equilibrium/state_variable_values.hpp"

namespace vn::testing {
namespace {

constexpr i64 kOut = 77;

// The outcome of one search.
struct Result {
  i64 n = -1, status = -1, pl = -1, pr = -1;
  std::array<i64, 80> icarr{};
  std::array<double, 80> rmuval{};
};

class StartSchemes : public InterfaceCell {
 protected:
  const char* database() const override { return kIdealTernary; }
  std::string elements() const override { return "A B C VA"; }
  bool ternary() const override { return true; }
  void SetUp() override {
    InterfaceCell::SetUp();
    if (HasFatalFailure()) return;
    saved_ = sgteio;
    set_output_unit(kOut);
    capture_ = std::make_unique<UnitCapture>(kOut);
  }
  void TearDown() override {
    capture_.reset();
    sgteio = saved_;
    reset_cancellation();
    InterfaceCell::TearDown();
  }

  // The search at the inner interface (link 2); nc counts the vacancy, so
  // that the ternary has one value to determine.
  Result new_scheme(i64 nc = 4, i64 ieq = 0) {
    Result r;
    std::string cmd(256, ' ');
    dchipt(lts_, cell_, links_[1], nc, cmd, r.n, r.icarr.data(), r.rmuval.data(), r.pl, r.pr, ieq, 0, 0, iw(), w,
           p3(), ws2(), 256);
    return r;
  }
  Result old_scheme(i64 nc = 4, i64 ieq = 0) {
    Result r;
    std::string cmd(256, ' ');
    dchpto(r.status, lts_, cell_, links_[1], nc, cmd, r.n, r.icarr.data(), r.rmuval.data(), r.pl, r.pr, ieq, 0,
           0, iw(), w, p3(), ws2(), 256);
    return r;
  }
  Result scheme(bool old, i64 nc = 4) { return old ? old_scheme(nc) : new_scheme(nc); }

  // A determined potential entry of the interface for element `element`.
  void potential(const char* element, double value) {
    add_potential_start(iw(), start_values_of(iw(), lts_), value, el(element), 1, 2, 0,
                        phase_index("FCC_A1"), phase_index("BCC_A2"));
  }

  // Two-phase equilibrium 1002 with both phases fixed and the potential of
  // `element` at `value`: does it converge?
  bool converges(i64 element, double value) {
    qseleq(1002, p3());
    qequic_runs_lines() = true;
    bool ok = run_rova3_line("set-condition *=none;!", p3(), ws2(), w) &&
              run_rova3_line("change-status phase FCC_A1 BCC_A2=fix 1;!", p3(), ws2(), w) &&
              run_rova3_line("set-condition T=1000 P=1E5;!", p3(), ws2(), w);
    std::string name(24, ' ');
    gselb(name, element, w);
    dscond(concat({"MUR(", trim_blanks(name), ")"}), value, p3(), w);
    ok = ok && code() == 0 && run_rova3_line("COMPUTE_EQUILIBRIUM - ;!", p3(), ws2(), w);
    qequic_runs_lines() = false;
    return ok;
  }
  double mur(const char* element) {
    double v = 0.0;
    qgval(concat({"MUR(", element, ")"}), v, p3(), w);
    return v;
  }
  // Makes the line about to run fail.
  static void fail() { st2err(1234, "TEST", "NO EQUILIBRIUM"); }
  std::string out() { return capture_->text(); }
  void recapture() {
    capture_.reset();
    capture_ = std::make_unique<UnitCapture>(kOut);
  }
  static i64 lines_starting(const std::string& head) {
    i64 n = 0;
    for (const std::string& l : qequic_lines()) n += l.starts_with(head) ? 1 : 0;
    return n;
  }

  SgteioBlock saved_;
  std::unique_ptr<UnitCapture> capture_;
};

TEST_F(StartSchemes, BothSchemesGiveValuesOfAConvergingTwoPhaseEquilibrium) {
  for (const bool old : {false, true}) {
    SCOPED_TRACE(old ? "old scheme" : "new scheme");
    reserr();
    recapture();
    qequic_runs_lines() = true;
    const Result r = scheme(old);
    qequic_runs_lines() = false;
    ASSERT_EQ(code(), 0) << message();
    EXPECT_EQ(r.pl, phase_index("FCC_A1"));
    EXPECT_EQ(r.pr, phase_index("BCC_A2"));
    ASSERT_EQ(r.n, 1);
    if (old) {
      EXPECT_EQ(r.status, 0);
    }
    EXPECT_GE(r.icarr[0], el("A"));
    EXPECT_LE(r.icarr[0], el("C"));
    EXPECT_TRUE(std::isfinite(r.rmuval[0]));
    EXPECT_NE(r.rmuval[0], kMissingReal);
    const std::string text = out();
    EXPECT_NE(text.find(" GENERATING STARTING VALUES FOR CELL #  1 INTERFACE #  2\n"), std::string::npos) << text;
    EXPECT_NE(text.find("DETERMINED POTENTIALS "), std::string::npos) << text;
    EXPECT_TRUE(converges(r.icarr[0], r.rmuval[0])) << r.icarr[0] << " " << r.rmuval[0] << " " << message();
  }
}

TEST_F(StartSchemes, StoredValuesCoveringTheInterfaceSendNoLine) {
  potential("C", -38000.0);
  for (const bool old : {false, true}) {
    const Result r = scheme(old);
    EXPECT_EQ(code(), 0) << message();
    EXPECT_EQ(r.n, 0) << old;
    EXPECT_TRUE(qequic_lines().empty()) << old;
  }
}

TEST_F(StartSchemes, ANewRegionWorksInTheExistingScratchEquilibrium) {
  // The scratch equilibrium exists already; a reference state is recorded.
  const i64 rs = take(refrec::kWords);
  iw()[dws::kReferenceStates] = rs;
  iw()[rs + refrec::kSpecies] = sp("A");
  iw()[rs + refrec::kPhase] = phase_index("FCC_A1");
  storr1(iw()[rs + refrec::kTemperature], kMissingReal);
  storr1(iw()[rs + refrec::kPressure], kMissingReal);
  qequic_runs_lines() = true;
  ASSERT_TRUE(run_rova3_line("CREATE_NEW_EQUILIBRIUM 100002 1; !", p3(), ws2(), w)) << message();
  // The interface equilibrium holds a converged state to start from.
  const Result first = new_scheme();
  ASSERT_EQ(code(), 0) << message();
  ASSERT_EQ(first.n, 1);
  ASSERT_TRUE(converges(first.icarr[0], first.rmuval[0]));
  qequic_lines().clear();
  recapture();
  iw()[right_ + regrec::kMadeBySimulation] = 1;
  qequic_runs_lines() = true;
  const Result r = new_scheme();
  qequic_runs_lines() = false;
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(r.n, 1);
  EXPECT_EQ(lines_with("CREATE_NEW"), 0);
  EXPECT_EQ(lines_with("SET-REFERENCE-STATE"), 0);
  // No mole-fraction search: only the 9 scaled trials and the 3 checks.
  EXPECT_EQ(lines_starting("set-condition X("), 0);
  EXPECT_NE(out().find("CALCULATING STARTING VALUES:        12   EQUILIBRIUM CALCULATIONS"), std::string::npos)
      << out();
  EXPECT_TRUE(converges(r.icarr[0], r.rmuval[0]));
  EXPECT_EQ(iw()[right_ + regrec::kMadeBySimulation], 1);

  // The old scheme works there too.
  qequic_lines().clear();
  qequic_runs_lines() = true;
  const Result o = old_scheme();
  qequic_runs_lines() = false;
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(o.n, 1);
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(lines_with("CREATE_NEW"), 0);
  EXPECT_EQ(lines_with("SET-REFERENCE-STATE"), 0);
  EXPECT_TRUE(converges(o.icarr[0], o.rmuval[0]));
}

TEST_F(StartSchemes, TrialsFarFromTheExistingEquilibriumAreRejected) {
  // The interface equilibrium of a new region holds a one-phase FCC state
  // rich in B: its potential of B is far from any two-phase state's, so
  // every scaled trial converges (a failed one would list its conditions
  // at this debug level) and is rejected, and the value of A is the
  // existing equilibrium's alone.
  qequic_runs_lines() = true;
  ASSERT_TRUE(run_rova3_line("CREATE_NEW_EQUILIBRIUM 100002 1; !", p3(), ws2(), w)) << message();
  ASSERT_EQ(new_scheme().n, 1) << message();
  qseleq(1002, p3());
  ASSERT_TRUE(
      run_rova3_line("set-condition *=none;!", p3(), ws2(), w) &&
      run_rova3_line("change-status phase BCC_A2=suspend;!", p3(), ws2(), w) &&
      run_rova3_line("change-status phase FCC_A1=entered 1;!", p3(), ws2(), w) &&
      run_rova3_line("set-condition T=1000 P=1E5 N=1 X(B)=0.98 X(C)=1E-3;!", p3(), ws2(), w) &&
      run_rova3_line("COMPUTE_EQUILIBRIUM - ;!", p3(), ws2(), w))
      << message();
  const double existing = mur("A");
  qequic_lines().clear();
  iw()[right_ + regrec::kMadeBySimulation] = 1;
  vokdbg.level = 1;
  const Result r = new_scheme();
  vokdbg.level = 0;
  qequic_runs_lines() = false;
  ASSERT_EQ(code(), 0) << message();
  EXPECT_GE(lines_starting("COMPUTE_EQUILIBRIUM"), 9);
  EXPECT_EQ(lines_starting("LI-COND"), 0);
  ASSERT_EQ(r.n, 1);
  EXPECT_EQ(r.icarr[0], el("A"));
  EXPECT_NEAR(r.rmuval[0], existing, 1e-12 * std::fabs(existing));
}

TEST_F(StartSchemes, WithoutAcceptedScaledTrialsTheFirstSearchMeanIsReturned) {
  // The six mole-fraction trials run; every later equilibrium fails. The
  // potential of A after each converged trial is read before its condition
  // goes (at a debug level a failed trial lists the conditions first).
  std::vector<double> first;
  i64 computed = 0;
  bool failed = false;
  qequic_reaction() = [&](const std::string& line) {
    if (line == "COMPUTE_EQUILIBRIUM - ;!") {
      failed = false;
      if (++computed > 6) fail();
    }
    if (line.starts_with("LI-COND")) failed = true;
    if (line.starts_with("set-condition X(") && !failed) first.push_back(mur("A"));
  };
  qequic_runs_lines() = true;
  vokdbg.level = 1;
  const Result r = new_scheme();
  vokdbg.level = 0;
  qequic_runs_lines() = false;
  qequic_reaction() = nullptr;
  ASSERT_EQ(code(), 0) << message();
  // Four to nine accepted: the largest and the smallest are dropped.
  ASSERT_GE(first.size(), 4U);
  ASSERT_LE(first.size(), 6U);
  std::sort(first.begin(), first.end());
  const double mean = std::accumulate(first.begin() + 1, first.end() - 1, 0.0) / static_cast<double>(first.size() - 2);
  ASSERT_EQ(r.n, 1);
  EXPECT_EQ(r.icarr[0], el("A"));
  EXPECT_NEAR(r.rmuval[0], mean, 1e-9 * std::fabs(mean));
  EXPECT_EQ(iw()[main_ + mainrec::kVaryingSwitch], 0);
}

TEST_F(StartSchemes, AValueNoEquilibriumGaveStaysUndetermined) {
  for (const bool old : {false, true}) {
    SCOPED_TRACE(old ? "old scheme" : "new scheme");
    qequic_reaction() = [](const std::string& line) {
      if (line == "COMPUTE_EQUILIBRIUM - ;!") fail();
    };
    qequic_runs_lines() = true;
    const Result r = scheme(old);
    qequic_runs_lines() = false;
    qequic_reaction() = nullptr;
    EXPECT_EQ(code(), 0) << message();
    ASSERT_EQ(r.n, 1);
    EXPECT_EQ(r.rmuval[0], kMissingReal);
    if (old) {
      EXPECT_EQ(r.status, 1);
    }
  }
}

TEST_F(StartSchemes, TheOldSchemeReturnsEveryMissingValueBesideTheStoredOnes) {
  // Four components besides the vacancy for the count, one of them
  // stored: two values are missing.
  potential("B", -5000.0);
  qequic_runs_lines() = true;
  const Result r = old_scheme(6);
  qequic_runs_lines() = false;
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(r.n, 2);
  EXPECT_NE(r.icarr[0], el("B"));
  EXPECT_NE(r.icarr[1], el("B"));
  EXPECT_NE(out().find("MUR(B)  -5000"), std::string::npos) << out();
}

TEST_F(StartSchemes, OldSchemeWithOneSubsetOfOneValuePlansThreeCalculations) {
  // Two stored values leave one element and one value to find.
  // No line runs: every one of them succeeds.
  potential("A", -4000.0);
  potential("B", -6000.0);
  const Result r = old_scheme(6);
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(r.n, 1);
  EXPECT_EQ(r.icarr[0], el("C"));
  const std::string text = out();
  EXPECT_NE(text.find("CALCULATING STARTING VALUES:       3   EQUILIBRIUM CALCULATIONS"), std::string::npos) << text;
  EXPECT_EQ(text.find(" DONE "), std::string::npos) << text;
  EXPECT_EQ(lines_starting("SET_CONDITION MUR(C)=NONE;!"), 1);
}

TEST_F(StartSchemes, CancellationEndsEitherSearchWithoutValues) {
  for (const bool old : {false, true}) {
    iw()[main_ + mainrec::kSearchCancelled] = 0;
    iw()[left_ + regrec::kMadeBySimulation] = 0;
    set_cancellation_in_progress(true);
    qequic_runs_lines() = true;
    const Result r = scheme(old);
    qequic_runs_lines() = false;
    reset_cancellation();
    EXPECT_EQ(r.n, 0) << old;
    EXPECT_EQ(iw()[main_ + mainrec::kSearchCancelled], 1) << old;
  }
}

TEST_F(StartSchemes, OldSchemeStartsFromTheNewRegionsOwnEquilibrium) {
  // Equilibrium 1002 holds a converged interface state.
  qequic_runs_lines() = true;
  const Result first = new_scheme();
  ASSERT_EQ(code(), 0) << message();
  ASSERT_TRUE(converges(first.icarr[0], first.rmuval[0]));
  const std::array<double, 3> mu = {mur("A"), mur("B"), mur("C")};
  qequic_lines().clear();
  recapture();
  qequic_runs_lines() = true;
  const Result r = old_scheme(4, 1002);
  qequic_runs_lines() = false;
  ASSERT_EQ(code(), 0) << message();
  // No amount or site-fraction stage, no announcement: the scaled trials
  // of the three potentials, each pair in turn.
  EXPECT_EQ(lines_with("N("), 0);
  EXPECT_EQ(lines_with("Y("), 0);
  EXPECT_EQ(out().find("GENERATING STARTING VALUES"), std::string::npos);
  EXPECT_NE(out().find("CALCULATING STARTING VALUES:       9   EQUILIBRIUM CALCULATIONS"), std::string::npos) << out();
  ASSERT_EQ(r.n, 1);
  EXPECT_EQ(r.status, 0);
  const i64 k = r.icarr[0] - el("A");
  ASSERT_GE(k, 0);
  ASSERT_LE(k, 2);
  EXPECT_DOUBLE_EQ(r.rmuval[0], mu[static_cast<std::size_t>(k)]);
}

TEST_F(StartSchemes, ErrorsEndTheSearchUnderTheSchemesName) {
  struct Case {
    bool old;
    bool no_region;
    i64 nc;
    const char* routine;
    const char* message;
  };
  for (const Case& c : {Case{false, true, 4, "DCHPOT", "NO REGIONS"}, Case{true, true, 4, "DCHPTO", "NO REGIONS"},
                        // Three values to find need five amounts; A, B and C give four.
                        Case{true, false, 6, "DCHPTO", "NOT ENOUGH CONDITIONS"}}) {
    reserr();
    iw()[links_[1] + linkrec::kRegion] = c.no_region ? 0 : right_;
    qequic_runs_lines() = true;
    const Result r = scheme(c.old, c.nc);
    qequic_runs_lines() = false;
    EXPECT_EQ(code(), 1234) << c.message;
    EXPECT_EQ(routine(), c.routine) << c.message;
    EXPECT_EQ(std::string(trim_blanks(message())), c.message);
    EXPECT_EQ(r.n, 0) << c.message;
  }
  reserr();
}

// 35 elements besides the vacancy, each in both phases of the ternary's
// structure with mobility data, BCC_A2 above or below FCC_A1 by turns.
std::vector<std::string> many_elements() {
  // Two letters, never the same one twice.
  std::vector<std::string> names = {"A", "B"};
  for (char c = 'A'; c <= 'Z'; ++c) {
    if (c != 'Q') names.push_back(std::string("Q") + c);
  }
  for (char c = 'A'; c <= 'H'; ++c) names.push_back(std::string("R") + c);
  return names;
}

class ManyComponentSchemes : public StartSchemes {
 protected:
  const char* database() const override {
    static const std::string text = [] {
      const std::vector<std::string> names = many_elements();
      std::string list, tdb = " TYPE_DEFINITION % SEQ * !\n ELEMENT VA VACUUM 0 0 0 !\n";
      for (const std::string& n : names) {
        tdb += " ELEMENT " + n + " FCC_A1 10 0 0 !\n";
        list += (list.empty() ? "" : ",") + n;
      }
      tdb += " ZEROVOLUME_SPECIES VA !\n";
      // The constituent list goes on over lines of at most 80 characters.
      for (std::size_t at = 60; at < list.size(); at += 60) {
        at = list.find(',', at);
        if (at == std::string::npos) break;
        list.insert(at + 1, "\n  ");
      }
      tdb += " PHASE FCC_A1 % 2 1 1 !\n CONSTITUENT FCC_A1 :" + list + " : VA : !\n";
      tdb += " PHASE BCC_A2 % 2 1 3 !\n CONSTITUENT BCC_A2 :" + list + " : VA : !\n";
      for (std::size_t k = 0; k < names.size(); ++k) {
        tdb += " PARAMETER G(BCC_A2," + names[k] + ":VA;0) 298.15 " + (k % 2 == 0 ? "+1000" : "-1000") +
               "; 6000 N !\n";
        for (const char* phase : {"FCC_A1", "BCC_A2"}) {
          tdb += " PARAMETER MQ(" + std::string(phase) + "&" + names[k] + ",A:VA;0) 298.15 -200000; 6000 N !\n";
        }
      }
      return tdb + " ENDOFFILE !\n";
    }();
    return text.c_str();
  }
  std::string elements() const override {
    std::string list;
    for (const std::string& n : many_elements()) list += n + " ";
    return list + "VA";
  }
  SiteLayout site_layout() const override {
    SiteLayout l;
    for (const std::string& n : many_elements()) {
      l.species.push_back(n);
      l.sublattices.push_back(1);
    }
    l.species.push_back("VA");
    l.sublattices.push_back(2);
    const double y = 1.0 / static_cast<double>(many_elements().size());
    l.left.assign(l.species.size() - 1, y);
    l.left.push_back(1.0);
    l.right = l.left;
    return l;
  }
};

// 36 components with the vacancy: the systematic search has 3(NC - 1) = 105
// scaled candidates and as many interface elements, more than a table of
// 100 holds. 32 stored potentials leave one value to find, so each
// candidate is one trial. No line runs: every one of them succeeds.
TEST_F(ManyComponentSchemes, EveryScaledCandidateOfALargeSystemIsTried) {
  const std::vector<std::string> names = many_elements();
  ASSERT_EQ(names.size(), 35U);
  for (std::size_t k = 2; k < 34; ++k) potential(names[k].c_str(), -1000.0 * static_cast<double>(k));
  const Result r = new_scheme(36);
  ASSERT_EQ(code(), 0) << message();
  ASSERT_EQ(r.n, 1);
  EXPECT_EQ(r.icarr[0], el("A"));
  // 70 mole-fraction trials, 105 scaled ones and the check's 3.
  EXPECT_NE(out().find("CALCULATING STARTING VALUES:       178   EQUILIBRIUM CALCULATIONS"), std::string::npos)
      << out();
  EXPECT_EQ(lines_starting("COMPUTE_EQUILIBRIUM"), 178);
  // Each element's potential was set (and removed) in each of the three
  // scaled passes.
  for (const std::string& n : names) EXPECT_GE(lines_starting("set-condition MUR(" + n + ")=NONE;!"), 3) << n;
  EXPECT_EQ(lines_starting("set-condition MUR("), 105 + 3);
}

class TwoComponentSchemes : public InterfaceCell {};

TEST_F(TwoComponentSchemes, NewSchemeReturnsNothingWhenOnlyTwoComponentsOccur) {
  Result r;
  std::string cmd(256, ' ');
  dchipt(lts_, cell_, links_[1], 4, cmd, r.n, r.icarr.data(), r.rmuval.data(), r.pl, r.pr, 0, 0, 0, iw(), w, p3(),
         ws2(), 256);
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(r.n, 0);
  EXPECT_EQ(lines_with("COMPUTE_EQUILIBRIUM"), 0);
}

TEST(TrimmedMean, DropsExtremesByTheNumberOfValues) {
  struct Case {
    i64 values;
    i64 dropped;
  };
  for (const Case c : {Case{3, 0}, Case{4, 1}, Case{9, 1}, Case{10, 4}, Case{19, 4}, Case{25, 8}, Case{70, 20}}) {
    // 1..n-1 and one far outlier, added out of order: the mean of the
    // values left after dropping `dropped` from each end, sorted by hand.
    TrimmedMean m;
    std::vector<double> v(static_cast<std::size_t>(c.values));
    std::iota(v.begin(), v.end(), 1.0);
    v.back() = 1000.0;
    std::rotate(v.begin(), v.begin() + c.values / 2, v.end());
    for (const double x : v) m.add(x);
    EXPECT_EQ(m.trimmed(), c.dropped) << c.values;
    std::sort(v.begin(), v.end());
    const auto d = static_cast<std::ptrdiff_t>(c.dropped);
    const double expected = std::accumulate(v.begin() + d, v.end() - d, 0.0) / static_cast<double>(c.values - 2 * c.dropped);
    EXPECT_DOUBLE_EQ(m.mean(), expected) << c.values;
  }
}

}  // namespace
}  // namespace vn::testing
