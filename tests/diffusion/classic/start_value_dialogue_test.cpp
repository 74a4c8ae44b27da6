// SET_ALL_START_VALUES on real cells: one region (nothing to ask), a
// ternary ALPHA/BETA couple (one velocity and one potential at its
// interface) and a quaternary ALPHA/BETA/GAMMA cell after solved steps
// (two interfaces of two potentials each). Answers come from the command
// line or are typed on the input unit; the prompts and headings are read
// from the output unit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/unit_capture.hpp"
#include "diffusion/classic/one_region_fixture.hpp"
#include "diffusion/classic/region_chain_fixture.hpp"

namespace vn::testing {
namespace {

constexpr i64 kIn = 3472;

struct Velocity {
  double value;
  i64 boundary, cell, left, right;
};
struct Potential {
  double value;
  i64 boundary, element, cell, index, left, right;
};

std::vector<Velocity> velocities(i64 lts) {
  std::vector<Velocity> out;
  const Ws w = host::diffusion();
  const i64 lsv = w[lts + tsrec::kStartValues];
  for (i64 e = lsv > 0 ? w[lsv + startrec::kInterfaces] : 0; e > 0; e = w[e + 1]) {
    out.push_back({loadr(e + 2, w), w[e + 3], w[e + 4], w[e + 5], w[e + 6]});
  }
  return out;
}
std::vector<Potential> potentials(i64 lts) {
  std::vector<Potential> out;
  const Ws w = host::diffusion();
  const i64 lsv = w[lts + tsrec::kStartValues];
  for (i64 e = lsv > 0 ? w[lsv + startrec::kPotentials] : 0; e > 0; e = w[e + 1]) {
    out.push_back({loadr(e + 2, w), w[e + 3], w[e + 4], w[e + 5], w[e + 6], w[e + 7], w[e + 8]});
  }
  return out;
}

// The dialogue with `on_line` as the command line and `typed` on the input
// unit; what it wrote on the output unit.
std::string converse(i64 lts, const std::string& on_line, const std::string& typed,
                     bool silent = false) {
  const i64 saved = sgteio.input();
  sgteio.input() = kIn;
  std::string line = fixed_width(on_line, 200);
  i64 last = 0;
  UnitCapture out(output_unit());
  {
    UnitInput in(kIn, typed);
    if (silent) {
      dssisf(line, last, lts, host::diffusion(), host::rova3(), host::rez());
    } else {
      dssisv(line, last, lts, host::diffusion(), host::rova3(), host::rez());
    }
  }
  sgteio.input() = saved;
  return out.text();
}

i64 element(const char* name) {
  i64 e = 0;
  gsela(name, e, host::rez());
  return e;
}

using OneRegionDialogue = OneRegionRun;

TEST_F(OneRegionDialogue, NothingIsAskedAndTheRecordIsEmpty) {
  const std::string text = converse(lts_, "", "");
  ASSERT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(text, "");
  const i64 lsv = iw()[lts_ + tsrec::kStartValues];
  ASSERT_GT(lsv, 0);
  for (i64 k = 1; k <= 4; ++k) EXPECT_EQ(iw()[lsv + k], 0) << k;
}

// The ternary couple: ALPHA (0, 1 um) and BETA (1 um, 101 um).
class TernaryCouple : public RegionChain {
 protected:
  std::string tdb() const override { return ideal_tdb({"A", "B", "C"}); }
  std::string elements() const override { return "A B C"; }
  void SetUp() override {
    RegionChain::SetUp();
    word(mainrec::kUnknownKind) = 0;
  }
  std::vector<ChainRegion> regions() const override {
    return {{"ALPHA", "ALPHA", "A", spread_grid(1e-6, 11), {0.45, 0.3, 0.25}, {0.45, 0.3, 0.25}},
            {"BETA", "BETA", "A", spread_grid(100e-6, 51), {0.72, 0.15, 0.13}, {0.72, 0.15, 0.13}}};
  }
  i64 alpha() const { return iw()[lap_[0] + phrec::kPhase]; }
  i64 beta() const { return iw()[lap_[1] + phrec::kPhase]; }
};

TEST_F(TernaryCouple, HeadingsAndPromptsFollowTheUnknownKind) {
  const std::string heading = " START VALUE(S) FOR INTERFACE #2 ALPHA/BETA, CELL #1";
  struct Case {
    i64 kind;
    const char* prompt;
  };
  for (const Case& c : {Case{0, "POTENTIAL #1"}, Case{1, "ACTIVITY #1"}, Case{2, "LN(ACTIVITY) #1"}}) {
    SCOPED_TRACE(c.prompt);
    word(mainrec::kUnknownKind) = c.kind;
    // Typed answers: the velocity's default, then AUTOMATIC.
    const std::string text = converse(lts_, "", "\n\n");
    ASSERT_EQ(fel1.code, 0) << message();
    EXPECT_NE(text.find(heading + "\n " + std::string(heading.size() - 1, '-') + "\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(" VELOCITY "), std::string::npos) << text;
    EXPECT_NE(text.find(std::string(c.prompt) + " /AUTOMATIC/:"), std::string::npos) << text;
    // No outer boundary takes part: one heading only.
    EXPECT_EQ(text.find("START VALUE(S)", text.find(heading) + heading.size()), std::string::npos)
        << text;
  }
  // Answers on the command line: no heading.
  const std::string text = converse(lts_, "1E-9 AUTO", "");
  ASSERT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(text.find("START VALUE(S)"), std::string::npos) << text;
}

TEST_F(TernaryCouple, ValuesAndElementsAreSavedAndOfferedAgain) {
  converse(lts_, "2.5E-9 -5000 C", "");
  ASSERT_EQ(fel1.code, 0) << message();
  std::vector<Velocity> v = velocities(lts_);
  std::vector<Potential> p = potentials(lts_);
  ASSERT_EQ(v.size(), 1u);
  ASSERT_EQ(p.size(), 1u);
  EXPECT_DOUBLE_EQ(v[0].value, 2.5e-9);
  EXPECT_EQ(v[0].boundary, 2);
  EXPECT_EQ(v[0].cell, 1);
  EXPECT_EQ(v[0].left, alpha());
  EXPECT_EQ(v[0].right, beta());
  EXPECT_DOUBLE_EQ(p[0].value, -5000.0);
  EXPECT_EQ(p[0].element, element("C"));
  EXPECT_EQ(p[0].boundary, 2);
  EXPECT_EQ(p[0].cell, 1);
  EXPECT_EQ(p[0].index, 1);
  EXPECT_EQ(p[0].left, alpha());
  EXPECT_EQ(p[0].right, beta());

  // The next run offers them; AUTO stores the marker and element 0.
  std::string text = converse(lts_, "", "\nAUTO\n");
  ASSERT_EQ(fel1.code, 0) << message();
  EXPECT_NE(text.find(" VELOCITY /2.5E-09/:"), std::string::npos) << text;
  EXPECT_NE(text.find("POTENTIAL #1 (C) /-5000/:"), std::string::npos) << text;
  EXPECT_EQ(text.find("VARYING ELEMENT"), std::string::npos) << text;
  p = potentials(lts_);
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].value, kMissingReal);
  EXPECT_EQ(p[0].element, 0);

  // Then AUTOMATIC is the default, without an element.
  text = converse(lts_, "", "\n\n");
  ASSERT_EQ(fel1.code, 0) << message();
  EXPECT_NE(text.find("POTENTIAL #1 /AUTOMATIC/:"), std::string::npos) << text;
  // A typed number asks for its element, offering the first component
  // other than the vacancy.
  text = converse(lts_, "", "\n-7000\nB\n");
  ASSERT_EQ(fel1.code, 0) << message();
  EXPECT_NE(text.find("VARYING ELEMENT IN INTERFACE /A/:"), std::string::npos) << text;
  p = potentials(lts_);
  ASSERT_EQ(p.size(), 1u);
  EXPECT_DOUBLE_EQ(p[0].value, -7000.0);
  EXPECT_EQ(p[0].element, element("B"));
}

TEST_F(TernaryCouple, ListShowsTheInterfaceEquilibriumAndAsksAgain) {
  define_equilibria();
  const std::string text = converse(lts_, "", "\nLIST\nAUTO\n");
  ASSERT_EQ(fel1.code, 0) << message();
  const std::size_t list = text.find("\n LISTING POTENTIALS IN EQUILIBRIUM:1002\n");
  ASSERT_NE(list, std::string::npos) << text;
  for (const char* e : {"A", "B", "C"}) {
    EXPECT_NE(text.find(" MUR(" + std::string(e) + ") = ", list), std::string::npos) << e;
  }
  EXPECT_EQ(text.find("MUR(VA)"), std::string::npos) << text;
  // The question comes again after the listing.
  EXPECT_NE(text.find("POTENTIAL #1 /AUTOMATIC/:", list), std::string::npos) << text;
  EXPECT_EQ(potentials(lts_).size(), 1u);
}

TEST_F(TernaryCouple, FailuresLeaveWhatThePartSays) {
  converse(lts_, "3E-9 -5000 C", "");
  ASSERT_EQ(fel1.code, 0) << message();
  // An unknown element: no saved start values at all, silently.
  std::string text = converse(lts_, "1E-9 -6000 Q", "");
  EXPECT_EQ(fel1.code, 1);
  EXPECT_EQ(routine(), "DSSISV");
  EXPECT_EQ(message(), "NO STARTVALUES SAVED");
  EXPECT_EQ(iw()[lts_ + tsrec::kStartValues], 0);
  reserr();
  // A number that cannot be read: its error, the entries made so far kept.
  converse(lts_, "1E-9 XYZ", "");
  EXPECT_NE(fel1.code, 0);
  EXPECT_NE(fel1.code, 1);
  reserr();
  ASSERT_GT(iw()[lts_ + tsrec::kStartValues], 0);
  EXPECT_EQ(velocities(lts_).size(), 1u);
  EXPECT_TRUE(potentials(lts_).empty());
}

TEST_F(TernaryCouple, WithoutQuestionsTheDefaultsOrTheirSignsAreKept) {
  converse(lts_, "-3.5E-9 -5000 C", "");
  ASSERT_EQ(fel1.code, 0) << message();
  // vokio set: nothing written, every default taken.
  vokio.fall_back = kTrue;
  std::string text = converse(lts_, "", "");
  vokio.fall_back = kFalse;
  ASSERT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(text, "");
  ASSERT_EQ(velocities(lts_).size(), 1u);
  EXPECT_DOUBLE_EQ(velocities(lts_)[0].value, -3.5e-9);
  ASSERT_EQ(potentials(lts_).size(), 1u);
  EXPECT_DOUBLE_EQ(potentials(lts_)[0].value, -5000.0);
  EXPECT_EQ(potentials(lts_)[0].element, element("C"));
  // The non-interactive entry: the sign of the velocity, AUTOMATIC.
  text = converse(lts_, "", "", true);
  ASSERT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(text, "");
  EXPECT_DOUBLE_EQ(velocities(lts_)[0].value, -1.0);
  EXPECT_EQ(potentials(lts_)[0].value, kMissingReal);
  EXPECT_EQ(potentials(lts_)[0].element, 0);
}

// Two cells of one ALPHA region each: only the cell boundaries are asked,
// once for both, and always as potentials.
class TwoCells : public RegionChain {
 protected:
  std::string tdb() const override { return ideal_tdb({"A", "B", "C"}); }
  std::string elements() const override { return "A B C"; }
  std::vector<ChainRegion> regions() const override {
    const std::vector<double> y = {0.5, 0.3, 0.2};
    return {{"LEFT", "ALPHA", "A", spread_grid(10e-6, 11), y, y, 1},
            {"RIGHT", "ALPHA", "A", spread_grid(10e-6, 11), y, y, 2}};
  }
};

TEST_F(TwoCells, CellBoundariesAreAskedOnceAsPotentials) {
  word(mainrec::kUnknownKind) = 1;
  const std::string text = converse(lts_, "", "\n-5000\nB\n");
  ASSERT_EQ(fel1.code, 0) << message() << text;
  EXPECT_NE(text.find(" START VALUE(S) FOR CELL BOUNDARIES\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("INTERFACE #"), std::string::npos) << text;
  EXPECT_EQ(text.find("ACTIVITY"), std::string::npos) << text;
  EXPECT_NE(text.find("POTENTIAL #1 /AUTOMATIC/:"), std::string::npos) << text;
  EXPECT_NE(text.find("POTENTIAL #2 /AUTOMATIC/:"), std::string::npos) << text;
  EXPECT_NE(text.find("VARYING ELEMENT IN INTERFACE MU(i)-MU(VA/"), std::string::npos) << text;
  EXPECT_EQ(text.find("POTENTIAL #3"), std::string::npos) << text;
  const Ws w = iw();
  const i64 lsv = w[lts_ + tsrec::kStartValues];
  ASSERT_GT(lsv, 0);
  const i64 first = w[lsv + startrec::kCellBoundaries];
  ASSERT_GT(first, 0);
  const i64 second = w[first + 1];
  ASSERT_GT(second, 0);
  EXPECT_EQ(w[second + 1], 0);
  EXPECT_EQ(loadr(first + 2, w), kMissingReal);
  EXPECT_EQ(w[first + 4], 1);
  EXPECT_DOUBLE_EQ(loadr(second + 2, w), -5000.0);
  EXPECT_EQ(w[second + 3], element("B"));
  EXPECT_EQ(w[second + 4], 2);
  EXPECT_EQ(w[lts_ + tsrec::kCells], 2);
}

// A grid over [0, width] that is fine at its upper end.
std::vector<double> fine_at_upper_end(double width, i64 points, double ratio) {
  const std::vector<double> x = spread_grid(width, points, ratio);
  std::vector<double> out;
  for (auto it = x.rbegin(); it != x.rend(); ++it) out.push_back(width - *it);
  return out;
}
// Fine at both ends.
std::vector<double> fine_at_both_ends(double width, i64 half_points, double ratio) {
  std::vector<double> out = spread_grid(width / 2.0, half_points, ratio);
  const std::vector<double> upper = fine_at_upper_end(width / 2.0, half_points, ratio);
  for (std::size_t k = 1; k < upper.size(); ++k) out.push_back(width / 2.0 + upper[k]);
  return out;
}

// BETA, slightly supersaturated in B, C and D, between ALPHA and GAMMA at
// the compositions of its tie-lines: two interfaces of two potentials.
class QuaternaryCell : public RegionChain {
 protected:
  std::vector<ChainRegion> regions() const override {
    const std::vector<double> alpha = {0.45414, 0.2, 0.2, 0.14586};
    const double s = 0.27 / 0.54586;
    const std::vector<double> beta = {0.73, 0.2 * s, 0.2 * s, 0.14586 * s};
    return {{"ALPHA", "ALPHA", "A", fine_at_upper_end(2e-6, 11, 1.2), alpha, alpha},
            {"BETA", "BETA", "A", fine_at_both_ends(50e-6, 31, 1.1), beta, beta},
            {"GAMMA", "GAMMA", "A", spread_grid(2e-6, 11, 1.2), alpha, alpha}};
  }
};

TEST_F(QuaternaryCell, AllDefaultsKeepTheValuesSavedBySolvedSteps) {
  set_real(mainrec::kEndTime, 1.0);
  // The varying elements stay those of the first step.
  word(mainrec::kVaryingSwitch) = 1;
  {
    UnitCapture out(output_unit());
    simulate();
    ASSERT_EQ(fel1.code, 0) << message() << "\n" << out.text();
  }
  const i64 last = time_steps().back();
  ASSERT_GT(time_of(last), 0.0);
  // The start values as the last solve saves them.
  deq2sv(last, iw());
  const std::vector<Velocity> v0 = velocities(last);
  const std::vector<Potential> p0 = potentials(last);
  ASSERT_EQ(v0.size(), 2u);
  ASSERT_EQ(p0.size(), 4u);
  for (const Potential& p : p0) ASSERT_NE(p.value, kMissingReal);
  EXPECT_EQ(p0[2].boundary, 3);

  // Every question answered with its default: two velocities, and four
  // potentials with their elements.
  std::string typed;
  for (int k = 0; k < 2 + 4 * 2; ++k) typed += "\n";
  const std::string text = converse(time_steps().front(), "", typed);
  ASSERT_EQ(fel1.code, 0) << message() << text;
  const std::vector<Velocity> v1 = velocities(last);
  const std::vector<Potential> p1 = potentials(last);
  ASSERT_EQ(v1.size(), v0.size());
  ASSERT_EQ(p1.size(), p0.size());
  for (std::size_t k = 0; k < v0.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(v1[k].value, v0[k].value);
    EXPECT_EQ(v1[k].boundary, v0[k].boundary);
    EXPECT_EQ(v1[k].left, v0[k].left);
    EXPECT_EQ(v1[k].right, v0[k].right);
  }
  for (std::size_t k = 0; k < p0.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(p1[k].value, p0[k].value);
    EXPECT_EQ(p1[k].element, p0[k].element);
    EXPECT_EQ(p1[k].boundary, p0[k].boundary);
    EXPECT_EQ(p1[k].left, p0[k].left);
    EXPECT_EQ(p1[k].right, p0[k].right);
  }
}

}  // namespace
}  // namespace vn::testing
