// The hand-over of stored site fractions to the Gibbs-energy system:
// negative fractions become 0 and every sublattice is scaled to sum 1.
#include <array>
#include <fstream>
#include <string>
#include <vector>

#include "api/host_session_fixture.hpp"
#include "diffusion/system_enthalpy.hpp"
#include "rez/data/phase_queries.hpp"

namespace vn::testing {
namespace {

// GAMMA has two sublattices of one site each, A and B on the first, C and VA on the second. This
// order is the one the stored fractions below follow.
inline constexpr const char* kTwoSublatticeTdb =
    " ELEMENT /-   ELECTRON_GAS  0.0 0.0 0.0 !\n"
    " ELEMENT VA   VACUUM        0.0 0.0 0.0 !\n"
    " ELEMENT A    FCC_A1        10.0 0.0 0.0 !\n"
    " ELEMENT B    FCC_A1        20.0 0.0 0.0 !\n"
    " ELEMENT C    GRAPHITE      12.0 0.0 0.0 !\n"
    " TYPE_DEFINITION % SEQ * !\n"
    " PHASE GAMMA % 2 1 1 !\n"
    " CONSTITUENT GAMMA :A,B : C,VA : !\n"
    " PARAMETER G(GAMMA,A:VA;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(GAMMA,B:VA;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(GAMMA,A:C;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(GAMMA,B:C;0) 298.15 0; 6000 N !\n";

class StoredFractions : public HostSession {
 protected:
  void SetUp() override {
    HostSession::SetUp();
    // A fatal assertion in the base SetUp only leaves that function, so it has to be asked for
    // here.
    if (HasFatalFailure()) return;
    const std::string tdb = (folder_ / "abc2.tdb").string();
    // The unnamed stream closes at the end of this statement, so the text is on disk before
    // read_system opens the file.
    std::ofstream(tdb) << kTwoSublatticeTdb;
    read_system(tdb, "A B C VA");
    if (HasFatalFailure()) return;
    gspha("GAMMA", phase_, host::rez());
    ASSERT_EQ(fel1.code, 0) << message();
  }
  // The constitution the REZ holds, constituents in order.
  std::vector<double> constitution() const {
    i64 set = 1, nsub = 0;
    std::array<i64, 10> counts{};
    std::array<i64, 10> species{};
    std::array<double, 10> fractions{};
    std::array<double, 10> sites{};
    std::array<double, 3> sums{};
    gsphs(phase_, set, nsub, counts.data(), species.data(), fractions.data(), sites.data(),
          sums.data(), host::rez());
    // The fractions of both sublattices lie one after the other, so the two counts, 2 + 2 here,
    // give the length to keep.
    return {fractions.begin(), fractions.begin() + counts[0] + counts[1]};
  }
  i64 phase_ = 0;
};

TEST_F(StoredFractions, NegativeFractionsAreZeroAndEachSublatticeSumsToOne) {
  struct Case {
    std::array<double, 4> stored;  // y(A), y(B) : y(C), y(VA)
    std::array<double, 4> expected;
  };
  // First case: 0.49 / 0.98 = 0.5 for A and B. Second: -0.01 becomes 0 before the sum is taken, so
  // VA is 0.98 / 0.98 = 1; dividing by the unclipped sum 0.97 would give about 1.01. Third: 0.3 /
  // 0.6 = 0.5 on the second sublattice.
  const Case cases[] = {
      {{0.49, 0.49, 0.2, 0.8}, {0.5, 0.5, 0.2, 0.8}},
      {{0.7, 0.3, -0.01, 0.98}, {0.7, 0.3, 0.0, 1.0}},
      {{-1e-9, 1.0, 0.3, 0.3}, {0.0, 1.0, 0.5, 0.5}},
  };
  for (const Case& c : cases) {
    dgspyf(phase_, 1, c.stored.data(), host::rez());
    ASSERT_EQ(fel1.code, 0) << message();
    const std::vector<double> y = constitution();
    ASSERT_EQ(y.size(), 4U);
    for (std::size_t k = 0; k < 4; ++k) EXPECT_NEAR(y[k], c.expected[k], 1e-14) << k;
  }
}

}  // namespace
}  // namespace vn::testing
