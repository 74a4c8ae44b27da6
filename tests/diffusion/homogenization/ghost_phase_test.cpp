// The ghost phase: when it is defined, what it is made of, and its function.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "diffusion/data/phase_lookup.hpp"
#include "diffusion/homogenization/phase_system_fixture.hpp"
#include "diffusion/homogenization/scheme_recorder.hpp"

namespace vn::testing {
namespace {

constexpr const char* kBinary =
    " TYPE_DEFINITION % SEQ * !\n"
    " ELEMENT VA VACUUM 0 0 0 !\n"
    " ELEMENT A FCC_A1 10 0 0 !\n"
    " ELEMENT C GRAPHITE 12 0 0 !\n"
    " PHASE FCC % 1 1 !\n"
    " CONSTITUENT FCC :A,C : !\n"
    " PARAMETER G(FCC,A;0) 298.15 -10000; 6000 N !\n"
    " PARAMETER G(FCC,C;0) 298.15 -12000; 6000 N !\n"
    " PHASE AC % 2 1 1 !\n"
    " CONSTITUENT AC :A : C : !\n"
    " PARAMETER G(AC,A:C;0) 298.15 -50000; 6000 N !\n"
    " ENDOFFILE !\n";

constexpr double kR = 8.31451;

class GhostPhaseTest : public HomPhaseSystem {
 protected:
  void SetUp() override {
    GetDataTest::SetUp();
    set_up(kBinary, "A C VA", {"A", "C"}, {"FCC", "AC"});
  }
  void define(bool forced, i64 expected_status = 0) {
    i64 status = 0;
    mrxvolkenghost(forced, iw(), p3(), w, scratch(), status);
    EXPECT_EQ(status, expected_status);
  }
  // The phase list in iterator order: FCC kept, the compound marked.
  std::vector<i64> marked_list() {
    std::vector<i64> expected;
    i64 p = 0;
    for (ffph(p, w); p != kMissingInt && p > 0; fnph(p, w)) expected.push_back(p == phase_index("AC") ? -p : p);
    return expected;
  }
  std::vector<i64> phase_list() {
    const i64 list = iw()[s.system + hsys::kGhostPhaseList.word];
    const i64 n = iw()[s.system + hsys::kGhostPhaseListLength.word];
    std::vector<i64> entries;
    for (i64 k = 0; k + 1 < n; ++k) entries.push_back(iw()[list + k]);
    return entries;
  }
  // G of the phase at the site fractions y and T = 1000 K.
  double gibbs(const std::string& phase, std::vector<double> y) {
    const double tp[2] = {1000.0, 1e5};
    puttp(tp, w);
    i64 set = 1;
    gspyf(phase_index(phase), set, y.data(), w);
    double g = 0.0;
    gmc(phase_index(phase), 1, g, w);
    EXPECT_EQ(code(), 0) << message();
    return g;
  }
};

TEST_F(GhostPhaseTest, CompoundWithoutSolubilityGetsTheGhost) {
  EXPECT_EQ(get_ghost_phase_index(w), 0);
  EXPECT_EQ(code(), 0);
  const std::vector<i64> marked = marked_list();
  scheme_recorder.log.clear();
  define(false);
  ASSERT_EQ(code(), 0) << message();
  const std::string out = fresh();
  EXPECT_NE(out.find("A FALLBACK PHASE ZZVOLKEN_GHOST WILL BE DEFINED"), std::string::npos) << out;
  const i64 ghost = get_ghost_phase_index(w);
  ASSERT_GT(ghost, 0);
  // FCC dissolves both elements, the compound neither.
  EXPECT_EQ(phase_list(), marked);
  // ROVA-3 keeps it suspended.
  EXPECT_EQ(scheme_recorder.log, (std::vector<std::string>{"qequic CH-ST PH ZZVOLKEN_GHOST=SUS;!"}));
  // One G parameter per element (GHOSTFUN, still 0) and L = -1.
  const double g = gibbs("ZZVOLKEN_GHOST", {0.5, 0.5});
  EXPECT_NEAR(g, kR * 1000.0 * std::log(0.5) - 0.25, 1e-6);
  // Forced again with the phase present: that message and nothing more.
  define(true);
  EXPECT_EQ(fresh(), " GHOST PHASE ALREADY ENTERED\n");
  // The list was made for two phases; it has grown to hold the ghost too.
  EXPECT_EQ(phase_list().size(), 3u);
}

TEST_F(GhostPhaseTest, GhostFunctionFromTheLargestEnergyPerAtom) {
  define(false);
  ASSERT_EQ(code(), 0) << message();
  const std::vector<i64> pairs{phase_index("FCC"), phase_index("AC")};
  mrxvolkenghost_2(s.root, 2, pairs.data(), p3(), w, iw(), 1e5, 1e5, 1000.0, 1000.0);
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(iw()[s.system + hsys::kGhostFunctionDone.word], 1);
  // The largest G per atom: FCC next to pure A (the compound gives
  // -25000 per atom).
  const double t = 1e-8;
  const double rt = kR * 1000.0;
  const double fcc_a = (1 - t) * -10000.0 + t * -12000.0 + rt * ((1 - t) * std::log(1 - t) + t * std::log(t));
  const double ghostfun = fcc_a - rt * std::log(1.0 / 2.0);
  EXPECT_NEAR(gibbs("ZZVOLKEN_GHOST", {0.5, 0.5}), ghostfun + rt * std::log(0.5) - 0.25, 1e-4);
  // Computed once per system record.
  amend_ghostfun("0.0", w);
  mrxvolkenghost_2(s.root, 2, pairs.data(), p3(), w, iw(), 1e5, 1e5, 1000.0, 1000.0);
  EXPECT_NEAR(gibbs("ZZVOLKEN_GHOST", {0.5, 0.5}), rt * std::log(0.5) - 0.25, 1e-6);
}

TEST_F(GhostPhaseTest, ExclusionSwitchStillMarksTheList) {
  iw()[s.utilities + hutil::kExcludeGhost.word] = 1;
  for (const bool forced : {false, true}) {
    define(forced);
    EXPECT_EQ(get_ghost_phase_index(w), 0);
    EXPECT_EQ(phase_list(), marked_list());
  }
  EXPECT_EQ(fresh(), "");
}

constexpr const char* kSoluble =
    " TYPE_DEFINITION % SEQ * !\n"
    " ELEMENT VA VACUUM 0 0 0 !\n"
    " ELEMENT A FCC_A1 10 0 0 !\n"
    " ELEMENT C GRAPHITE 12 0 0 !\n"
    " PHASE FCC % 1 1 !\n"
    " CONSTITUENT FCC :A,C : !\n"
    " PHASE BCC % 2 1 3 !\n"
    " CONSTITUENT BCC :A,C : C,VA : !\n"
    " ENDOFFILE !\n";

class SolubleSystemTest : public HomPhaseSystem {
 protected:
  void SetUp() override {
    GetDataTest::SetUp();
    set_up(kSoluble, "A C VA", {"A", "C"}, {"FCC", "BCC"});
  }
};

TEST_F(SolubleSystemTest, NothingDefinedUnlessForced) {
  i64 status = 0;
  mrxvolkenghost(false, iw(), p3(), w, scratch(), status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(fresh(), "");
  EXPECT_EQ(get_ghost_phase_index(w), 0);
  mrxvolkenghost(true, iw(), p3(), w, scratch(), status);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_NE(fresh().find("PHASE ZZVOLKEN_GHOST ENTERED"), std::string::npos);
  EXPECT_GT(get_ghost_phase_index(w), 0);
}

}  // namespace
}  // namespace vn::testing
