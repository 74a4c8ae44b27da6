// Diffusivities and mobilities of the matrix phase of the A-B system,
// whose mobilities are D0/RT for both elements (MQ = RT ln D0): the
// diffusion matrix is D0 at every composition.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "common/rova3_line_double.hpp"
#include "common/test_helpers.hpp"
#include "precipitation/core/ab_system_fixture.hpp"
#include "precipitation/core/system_fixture.hpp"
#include "support/engine_workspaces.hpp"
#include "database/mobility_parameters.hpp"
#include "diffusion/data/chemical_diffusivities.hpp"
#include "diffusion/data/diffusion_data_lookup.hpp"
#include "diffusion/data/phase_definition.hpp"

namespace vn::testing {
namespace {

constexpr double kT = 773.0;
constexpr double kD0 = 1e-14;

class KineticData : public AbSystem {
 protected:
  void SetUp() override {
    AbSystem::SetUp();
    if (HasFatalFailure()) return;
    qneweq(2, 1, p3(), w);
    ASSERT_EQ(code(), 0) << message();
    // The kinetic variables are evaluated in scratch equilibria that the
    // diffusion data set up by command lines.
    qequic_runs_lines() = true;
    winit(dws::kWords, dws::kHeaderWords, vokpar());
    i64 main = 0;
    dtake(main, mainrec::kWords, vokpar());
    vokpar()[dws::kMainRecord] = main;
    std::array<double, 80> y{};
    y[0] = 0.8;
    y[1] = 0.2;
    const std::array<double, 3> cond = {kT, 101325.0, 1.0};
    const std::array<double, 2> x = {0.8, 0.2};
    singphas(phase_index("FCC_A1"), 1, y.data(), el("A"), cond.data(), x.data(), 2, p3(), ws2(),
             w);
    ASSERT_EQ(code(), 0) << message();
    iniwst(pw);
    const i64 classes = 1;
    const i64 sizes = 1;
    alldat2(root, 1, &classes, &sizes, 2, pw);
    ASSERT_EQ(code(), 0) << message();
    dijmod.mobility_factor = 0.0;
  }
  void TearDown() override {
    dijmod.mobility_factor = 0.0;
    winit(dws::kWords, dws::kHeaderWords, vokpar());
    AbSystem::TearDown();
  }
  std::vector<i64> words_ = std::vector<i64>(kPrecipitationWords, 0);
  Ws pw{words_.data(), kPrecipitationWords};
  i64 root = 0;
};

TEST_F(KineticData, DiffusionMatrixAndMobilities) {
  const i64 fcc = phase_index("FCC_A1");
  for (const double scale : {0.0, 3.0}) {
    dijmod.mobility_factor = scale;
    const double f = scale == 0.0 ? 1.0 : scale;
    std::vector<double> dij(kDiffusionLead * kDiffusionLead, 0.0);
    std::array<double, 20> m{};
    getdc(root, fcc, 1, 1, el("A"), dij.data(), m.data(), 0, p3(), w, pw);
    ASSERT_EQ(code(), 0) << message() << fresh();
    EXPECT_NEAR(dij[0] / (f * kD0), 1.0, 1e-8);
    EXPECT_EQ(m[0], 0.0);
    getdc(root, fcc, 1, 1, el("A"), dij.data(), m.data(), 1, p3(), w, pw);
    ASSERT_EQ(code(), 0) << message();
    for (const i64 e : {0, 1}) EXPECT_NEAR(m[e] / (f * kD0 / (8.31451 * kT)), 1.0, 1e-10) << e;
    EXPECT_EQ(m[2], 0.0);
  }
}

TEST_F(KineticData, CombinedReader) {
  const i64 fcc = phase_index("FCC_A1");
  const i64 is[1] = {el("B")};
  i64 ldd = 0;
  ASSERT_TRUE(dfddph(fcc, ldd, w));
  const i64 kind = w[ldd + mobrec::kType];
  std::vector<double> dij(kDiffusionLead * kDiffusionLead, 0.0);
  std::array<double, 20> m{};
  // Kinds 6 and 7 read the diagonal and the mobilities by name.
  w[ldd + mobrec::kType] = 6;
  qdijd(0, fcc, 1, el("A"), 1, is, dij.data(), m.data(), 2.0, p3(), w);
  EXPECT_EQ(code(), 0) << message() << fresh();
  EXPECT_NEAR(dij[0] / (2.0 * kD0), 1.0, 1e-8);
  qdijd(1, fcc, 1, el("A"), 1, is, dij.data(), m.data(), 1.0, p3(), w);
  EXPECT_EQ(code(), 0) << message();
  for (const i64 e : {0, 1}) EXPECT_NEAR(m[e] / (kD0 / (8.31451 * kT)), 1.0, 1e-8) << e;
  w[ldd + mobrec::kType] = kind;
  // Other kinds take the matrix that the test evaluation leaves in the
  // diffusion cache, whatever was there before, and refuse an entry of 0,
  // which NONE data give.
  dcdd_at(dcddw::kFlux, el("B"), el("B")) = -1.0;
  qdijd(0, fcc, 1, el("A"), 1, is, dij.data(), m.data(), 3.0, p3(), w);
  EXPECT_EQ(code(), 0) << message();
  EXPECT_NEAR(dij[0] / (3.0 * kD0), 1.0, 1e-8);
  // The matrix stored for the mobility data would answer at this state.
  ddcdim(vokpar());
  w[ldd + mobrec::kType] = mobtype::kNone;
  qdijd(0, fcc, 1, el("A"), 1, is, dij.data(), m.data(), 3.0, p3(), w);
  w[ldd + mobrec::kType] = kind;
  EXPECT_EQ(code(), 3411);
  EXPECT_EQ(routine(), "QDIJD");
  EXPECT_EQ(message(), "FAILED TO GET DIFFUSIVITY DATA");
  reserr();
}

// FCC_A1 of the A-B-C system with its diffusion-data record detached
// from the phase: the readers refuse the matrix with an error instead of
// ending the process.
class NoDiffusionData : public PrecipitationSystem {
 protected:
  void SetUp() override {
    PrecipitationSystem::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(dfddph(phase_index("FCC_A1"), ldd_, w)) << message();
    w[ldd_ + mobrec::kPhase] = 0;
  }
  void TearDown() override {
    if (ldd_ > 0) w[ldd_ + mobrec::kPhase] = phase_index("FCC_A1");
    PrecipitationSystem::TearDown();
  }
  i64 ldd_ = 0;
};

TEST_F(NoDiffusionData, MatrixWithoutDiffusionDataIsAnError) {
  const i64 fcc = phase_index("FCC_A1");
  const i64 is[1] = {el("B")};
  std::vector<double> dij(kDiffusionLead * kDiffusionLead, -1.0);
  std::array<double, 20> m{};
  struct Case {
    void (*read)(i64, i64, i64, i64, const i64*, double*, double, Ws, Ws);
    std::string routine;
    std::string message;
  };
  const std::vector<Case> cases = {
      {getdijda, "GETDIJ", "GETDIJDA: No diffusivity data for the matrix          phase. Stop!"},
      {getchmob, "GETCHM",
       "GETCHMOB: No chemical mobility data for the           matrix phase. Stop!"},
      {getmobda, "GETMOB", "GETMOBDA: No mobility data for the matrix          phase. Stop!"}};
  for (const Case& c : cases) {
    c.read(fcc, 1, el("A"), 1, is, c.read == getmobda ? m.data() : dij.data(), 1.0, p3(), w);
    EXPECT_EQ(code(), 3411);
    EXPECT_EQ(routine(), c.routine);
    EXPECT_EQ(message(), c.message);
    reserr();
  }
  EXPECT_EQ(dij[0], -1.0);
  qdijd(0, fcc, 1, el("A"), 1, is, dij.data(), m.data(), 1.0, p3(), w);
  EXPECT_EQ(code(), 3411);
  EXPECT_EQ(routine(), "QDIJD");
  EXPECT_EQ(message(), "No diffusivity data for the matrix phase. Stop!");
  EXPECT_TRUE(has(fresh(), "No diffusivity data for the matrix phase. Stop!"));
  reserr();
  EXPECT_EQ(mdilute(fcc, w), kFalse);
  EXPECT_EQ(code(), 3411);
  EXPECT_EQ(routine(), "MDILUT");
  reserr();
}

}  // namespace
}  // namespace vn::testing
