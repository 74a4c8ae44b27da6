// The dependent components of a region's matrix phase on the
// substitutional and the interstitial sublattice.
#include <array>
#include <fstream>
#include <string>

#include "database/mobility_parameters.hpp"
#include "diffusion/classic/classic_run_session.hpp"
#include "diffusion/console/dependent_components.hpp"
#include "diffusion/record_builders.hpp"
#include "rez/data/iterators.hpp"
#include "rez/data/phase_queries.hpp"

namespace vn::testing {
namespace {

// ALPHA (A,B)1 and BETA (A,B)1(C,VA)1 with mobility data for both.
constexpr const char* kTdb =
    " ELEMENT /-   ELECTRON_GAS  0.0 0.0 0.0 !\n"
    " ELEMENT VA   VACUUM        0.0 0.0 0.0 !\n"
    " ELEMENT A    FCC_A1        10.0 0.0 0.0 !\n"
    " ELEMENT B    FCC_A1        20.0 0.0 0.0 !\n"
    " ELEMENT C    GRAPHITE      12.0 0.0 0.0 !\n"
    " TYPE_DEFINITION % SEQ * !\n"
    " PHASE ALPHA % 1 1 !\n"
    " CONSTITUENT ALPHA :A,B : !\n"
    " PHASE BETA % 2 1 1 !\n"
    " CONSTITUENT BETA :A,B : C,VA : !\n"
    " PARAMETER G(ALPHA,A;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(ALPHA,B;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(BETA,A:VA;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(BETA,B:VA;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(BETA,A:C;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(BETA,B:C;0) 298.15 0; 6000 N !\n"
    " PARAMETER MQ(ALPHA&A,A;0) 298.15 -100000; 6000 N !\n"
    " PARAMETER MQ(BETA&A,A:VA;0) 298.15 -100000; 6000 N !\n"
    " ZEROVOLUME_SPECIES C !\n";

class DependentComponents : public ClassicRunSession {
 protected:
  void SetUp() override {
    ClassicRunSession::SetUp();
    if (HasFatalFailure()) return;
    const std::string tdb = (folder_ / "abc.tdb").string();
    std::ofstream(tdb) << kTdb;
    read_system(tdb, "A B C");
    if (HasFatalFailure()) return;
    const Ws w = iw();
    if (w[dws::kMainRecord] == 0) {
      i64 m = 0;
      dtake(m, mainrec::kWords, w);
      w[dws::kMainRecord] = m;
    }
    const i64 lts = first_time_step(w, 1);
    cell_ = add_cell(w, lts, 1);
  }
  static i64 phase(const std::string& name) {
    i64 p = 0;
    for (ffph(p, rez()); p != kMissingInt; fnph(p, rez())) {
      std::string n(24, ' ');
      gsphb(n, p, rez());
      if (trim_blanks(n) == name) return p;
    }
    return 0;
  }
  static i64 species(const std::string& name) {
    i64 s = 0;
    gsspax(name, s, rez());
    return s;
  }
  // A region whose matrix phase has element records of the species given
  // (role 0, the word-14 mark where asked).
  i64 region(const std::string& phase_name, const std::vector<std::pair<i64, bool>>& elements) {
    const Ws w = iw();
    const i64 link = add_link(w, cell_, 0.0);
    const i64 d = add_region(w, link, phase_name);
    const i64 lap = add_matrix_phase(w, d, phase(phase_name));
    for (const auto& [component, marked] : elements) {
      const i64 el = take_record(w, elrec::kWords);
      w[el + elrec::kSpecies] = component;
      w[el + elrec::kFixed] = marked ? 1 : 0;
      append_record(w, lap + phrec::kElements, el);
    }
    return link;
  }
  // Flags species s zero-volume in the REZ diffusion data.
  static bool flag_zero_volume(i64 s) {
    const i64 header = lgwvok(rez());
    if (header <= 0) return false;
    const i64 flags = rez()[header + ddr::kZeroVolumeSpecies];
    if (flags <= 0 || s > rez()[flags + 1]) return false;
    rez()[flags + 1 + s] = 1;
    return true;
  }
  i64 cell_ = 0;
};

TEST_F(DependentComponents, OneSublatticeHoldsEveryComponent) {
  ASSERT_GT(lgwvok(rez()), 0);
  const i64 a = species("A");
  const i64 b = species("B");
  flag_zero_volume(b);
  const i64 link = region("ALPHA", {{a, false}, {b, false}});
  std::array<i64, 2> result{};
  i64 n = 0;
  dgetdc(link, link, result, n, iw(), rez());
  ASSERT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(n, 1);
  EXPECT_EQ(result, (std::array<i64, 2>{b, 0}));  // the later record wins
  dgtdc3(iw()[iw()[link + linkrec::kRegion] + regrec::kFirstPhase], result, n, iw(), rez());
  EXPECT_EQ(result, (std::array<i64, 2>{b, 0}));
}

TEST_F(DependentComponents, AZeroVolumeInterstitialIsTheSecond) {
  const i64 a = species("A");
  const i64 c = species("C");
  ASSERT_TRUE(flag_zero_volume(c));
  const i64 link = region("BETA", {{a, false}, {c, true}});
  std::array<i64, 2> result{};
  i64 n = 0;
  dgetdc(link, link, result, n, iw(), rez());
  ASSERT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(n, 2);
  EXPECT_EQ(result, (std::array<i64, 2>{a, c}));
}

TEST_F(DependentComponents, ADiffusionNonePhaseOrNoMatrixPhaseIsRefused) {
  const i64 a = species("A");
  const i64 link = region("ALPHA", {{a, false}});
  const i64 header = lgwvok(rez());
  for (i64 r = rez()[header + ddr::kMobilityChain]; r > 0; r = rez()[r + mobrec::kNext])
    if (rez()[r + mobrec::kPhase] == phase("ALPHA")) rez()[r + mobrec::kType] = mobtype::kNone;
  std::array<i64, 2> result{};
  i64 n = 0;
  for (const i64 region_link : {link, i64{0}}) {
    dgetdc(region_link, region_link, result, n, iw(), rez());
    EXPECT_EQ(fel1.code, 1234);
    EXPECT_EQ(routine(), "DGETDC");
    EXPECT_EQ(message(), "FATAL ERROR IN DGETDC");
    reserr();
  }
}

}  // namespace
}  // namespace vn::testing
