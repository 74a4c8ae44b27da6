// The settings accessors that the host setters and hosts use on a set-up.
#include <gtest/gtest.h>

#include <string>

#include "precipitation/core/setup_fixture.hpp"
#include "precipitation/precipitation.hpp"

namespace vn::testing {
namespace {

using HostSettingsAccessors = PrecipitationSetup;

TEST_F(HostSettingsAccessors, StepBoundsAndTheirMark) {
  allocate({1}, 2);
  struct Case {
    i64 key;
    double upper;
    double lower;
  };
  const Case cases[] = {{1, 7.0, 0.0}, {2, 0.0, 7.0}, {3, 0.0, 0.0}};
  for (const Case& c : cases) {
    dtcontrol[3] = 0.0;
    dtcontrol[4] = 0.0;
    cond()[pcond::kAccuracy] = 9;
    setac(root, c.key, 7.0, w);
    EXPECT_EQ(dtcontrol[4], c.upper) << c.key;
    EXPECT_EQ(dtcontrol[3], c.lower) << c.key;
    EXPECT_EQ(cond()[pcond::kAccuracy], 0) << c.key;
  }
}

TEST_F(HostSettingsAccessors, NucleationModelsByNameInChainOrder) {
  allocate({1, 1, 1}, 2);
  for (i64 k = 1; k <= 3; ++k) {
    PrecipitateView(w, precipitate(k))[pprec::kPhase] = 10 + k;
    PrecipitateView(w, precipitate(k))[pprec::kNucleationFlag] = 2;
  }
  const i64 phases[] = {11, 12, 13};
  const std::string names[] = {"standard", "none  model", "CLASSICAL"};
  snucmod(root, phases, 3, names, w);
  EXPECT_EQ(PrecipitateView(w, precipitate(1))[pprec::kNucleationFlag], 1);
  EXPECT_EQ(PrecipitateView(w, precipitate(2))[pprec::kNucleationFlag], 0);
  EXPECT_EQ(PrecipitateView(w, precipitate(3))[pprec::kNucleationFlag], 2);
  // A phase missing from the chain ends the search without a change.
  const i64 missing[] = {99, 11};
  const std::string none[] = {"NONE", "NONE"};
  snucmod(root, missing, 2, none, w);
  EXPECT_EQ(PrecipitateView(w, precipitate(1))[pprec::kNucleationFlag], 1);
}

TEST_F(HostSettingsAccessors, MatrixPhaseAndElementLists) {
  allocate({1}, 3);
  cond()[pcond::kSecondMatrixPhase] = 4;
  cond()[pcond::kSecondMatrixSet] = 2;
  smpind_singl_mat(root, 7, 1, w);
  EXPECT_EQ(start()[ptime::kMatrixPhase], 7);
  EXPECT_EQ(cond()[pcond::kSecondMatrixPhase], 0);
  EXPECT_EQ(cond()[pcond::kSecondMatrixSet], 0);

  const i64 in[] = {5, 6, 8};
  selind(root, in, w);
  i64 out[3] = {};
  gelind(root, out, w);
  EXPECT_EQ(std::vector<i64>(out, out + 3), std::vector<i64>(in, in + 3));
  i64 n = -1;
  i64 zv[3] = {};
  gizve(root, n, zv, w);
  EXPECT_EQ(n, 0);
  PrecipitationElementView(w, element(2))[pelem::kZeroVolume] = 1;
  gizve(root, n, zv, w);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(zv[0], 6);
}

TEST(LowerCaseSymbol, FirstTwoCharactersInLowerCase) {
  EXPECT_EQ(getlcase("Fe      "), "fe");
  EXPECT_EQ(getlcase("C"), "c ");
  EXPECT_EQ(getlcase("NI"), "ni");
  EXPECT_EQ(getlcase(""), "  ");
}

}  // namespace
}  // namespace vn::testing
