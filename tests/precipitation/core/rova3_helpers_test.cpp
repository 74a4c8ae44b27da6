// The ROVA-3 utilities of the precipitation code on the A-B-C system (C
// zero-volume, GRAPH holding C alone).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "precipitation/core/system_fixture.hpp"
#include "zuvo/equilibrium/equilibrium_records.hpp"
#include "zuvo/equilibrium/rova3_options.hpp"
#include "zuvo/equilibrium/statuses.hpp"

namespace vn::testing {
namespace {

class Rova3Helpers : public PrecipitationSystem {
 protected:
  void SetUp() override {
    PrecipitationSystem::SetUp();
    // A failed ASSERT in the base SetUp returns from that function only, so without this check the
    // set-up would go on with an unusable system.
    if (HasFatalFailure()) return;
    qneweq(2, 1, p3(), w);
    ASSERT_EQ(code(), 0) << message();
  }
};

TEST_F(Rova3Helpers, SubstitutionalAtomsPerFormulaUnit) {
  // FCC_A1 (A,B)1 (C,VA)1: only the first sublattice counts.
  set_constitution("FCC_A1", {0.3, 0.7, 0.4, 0.6});
  // Starts at a value no phase can give, so a result left unwritten cannot pass. The first
  // sublattice gives 0.3 + 0.7 = 1; the 0.4 of C on the second adds nothing.
  double n = -1.0;
  qcgnss(phase_index("FCC_A1"), 1, n, w);
  EXPECT_EQ(code(), 0) << message();
  EXPECT_NEAR(n, 1.0, 1e-15);
  qcgnss(phase_index("GRAPH"), 1, n, w);
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(n, 0.0);
}

TEST_F(Rova3Helpers, StartConstitutionAndEnergyAddition) {
  const i64 fcc = phase_index("FCC_A1");
  // In the order A, B, C, VA: each sublattice sums to 1, as 0.25 + 0.75 and 0.1 + 0.9.
  const std::vector<double> y = {0.25, 0.75, 0.1, 0.9};
  sgyfr(fcc, 1, y.data(), p3(), w);
  EXPECT_EQ(code(), 0) << message();
  i64 set = 1;
  i64 nsub = 0;
  i64 counts[10] = {};
  std::vector<i64> species(100, 0);
  std::vector<double> back(100, 0.0);
  double sites[10] = {};
  double sums[3] = {};
  gsphs(fcc, set, nsub, counts, species.data(), back.data(), sites, sums, w);
  for (std::size_t k = 0; k < y.size(); ++k) EXPECT_NEAR(back[k], y[k], 1e-12) << k;

  qcgmad(fcc, 1, 1234.5, p3(), w);
  EXPECT_EQ(code(), 0) << message();
  i64 loc = 0;
  // qcphad reads by the location of the phase's record, not by phase number. The location found
  // here serves again after the second change.
  qffind(loc, fcc, 1, p3());
  double addition = 0.0;
  qcphad(loc, addition, p3(), w);
  EXPECT_EQ(addition, 1234.5);
  // A new addition replaces the old one instead of being summed with it, so 0.0 removes the
  // 1234.5.
  qcgmad(fcc, 1, 0.0, p3(), w);
  qcphad(loc, addition, p3(), w);
  EXPECT_EQ(addition, 0.0);
}

TEST_F(Rova3Helpers, RetriedEquilibriumKeepsTheOptionBitAndTheError) {
  // Without conditions the calculation fails; its error comes back.
  for (const bool bit : {true, false}) {
    set_rova3_option(p3(), rova3_option::kPositiveHessian, bit);
    i64 result = 0;
    // The plain calculation supplies the reference code and text, so the test does not depend on
    // which error it is.
    qequil(0, result, p3(), w);
    const i64 expected = code();
    ASSERT_NE(expected, 0);
    const std::string text = message();
    qfhqeui(p3(), w);
    EXPECT_EQ(code(), expected);
    EXPECT_EQ(message(), text);
    EXPECT_EQ(rova3_option_set(p3(), rova3_option::kPositiveHessian), bit);
    reserr();
  }
}

}  // namespace
}  // namespace vn::testing
