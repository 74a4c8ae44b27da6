// Scratch phase records made for diffusivities asked outside a simulation:
// the record and its site and element records, the count of independent
// constituent fractions, reuse, and the refusal of a phase without any.
#include <array>
#include <vector>

#include "diffusion/mobility_fixture.hpp"
#include "diffusion/data/scratch_phase_records.hpp"
#include "diffusion/data/diffusion_records.hpp"

namespace vn::testing {
namespace {

class ScratchPhaseRecordTest : public MobilityTest {
 protected:
  static constexpr i64 kWords = 20'000;
  void SetUp() override {
    MobilityTest::SetUp();
    words_.assign(kWords + 1, 0);
    winit(kWords, dws::kHeaderWords, iw());
  }
  Ws iw() { return Ws(words_.data()); }
  i64 el(const std::string& name) {
    i64 index = 0;
    gsela(name, index, w);
    return index;
  }
  // dmklap with the dependent species dep; nind and the structure keep the
  // marker -7 when they are not filled.
  i64 make(const std::string& phase, const std::string& dep) {
    const i64 indy[8] = {ph(phase), 0, 0, sp(dep), 1, 0, 0, 0};
    nind = -7;
    out.sublattices = -7;
    counts.fill(-7);
    out.counts = counts.data();
    out.species = species.data();
    out.sites = sites.data();
    out.fractions = fractions.data();
    out.sums = sums.data();
    i64 lap = -1;
    dmklap(ph(phase), lap, indy, nind, out, rova3(), w, iw());
    return lap;
  }
  std::vector<i64> chain(i64 from) {
    std::vector<i64> r;
    for (i64 x = from; x > 0; x = iw()[x + 1]) r.push_back(x);
    return r;
  }
  i64 nind = 0;
  PhaseStructureOut out;
  std::array<i64, 80> counts{};
  std::array<i64, 1000> species{};
  std::array<double, 80> sites{};
  std::array<double, 1000> fractions{};
  std::array<double, 3> sums{};

 private:
  std::vector<i64> words_;
};

TEST_F(ScratchPhaseRecordTest, RecordSitesAndElementsOfAnInterstitialPhase) {
  interstitial("FECP", 0.1);
  const i64 lap = make("FECP", "FE");
  ASSERT_EQ(code(), 0) << message();
  ASSERT_GT(lap, 0);
  EXPECT_EQ(pstiwk.phase_structure_read, 1);
  EXPECT_EQ(iw()[dws::kScratchPhases], lap);
  EXPECT_EQ(iw()[lap + phrec::kPhase], ph("FECP"));
  EXPECT_EQ(iw()[lap + phrec::kSet], 1);
  EXPECT_EQ(iw()[lap + phrec::kType], phrec::kMatrix);
  EXPECT_EQ(loadr(lap + phrec::kFirstSublatticeSites, iw()), 1.0);
  // (FE)(C,VA) with FE dependent: C counts, the vacancy does not.
  EXPECT_EQ(nind, 1);
  EXPECT_EQ(out.sublattices, 2);
  const std::vector<i64> s = chain(iw()[lap + phrec::kSites]);
  ASSERT_EQ(s.size(), 3u);
  const std::array<i64, 3> sub = {1, 2, 2};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(iw()[s[i] + siterec::kSublattice], sub[i]);
    EXPECT_EQ(iw()[s[i] + siterec::kRunning], static_cast<i64>(i + 1));
    EXPECT_EQ(loadr(s[i] + siterec::kRatio, iw()), 1.0);
  }
  EXPECT_EQ(iw()[s[1] + siterec::kSpecies], sp("C"));
  // Elements of the phase only, in element order: the vacancy element,
  // C (zero-volume) and FE (fixed stoichiometry, so not independent);
  // the vacancy element is never independent.
  const std::vector<i64> e = chain(iw()[lap + phrec::kElements]);
  ASSERT_EQ(e.size(), 3u);
  struct Expected {
    const char* element;
    i64 role, running, zero_volume, fixed;
  };
  const std::array<Expected, 3> table = {{
      {"VA", 0, 0, 2, 0},
      {"C", 1, 1, 2, 0},
      {"FE", 0, 1, 1, 1},
  }};
  for (std::size_t i = 0; i < 3; ++i) {
    const Expected& x = table[i];
    EXPECT_EQ(iw()[e[i] + elrec::kElement], el(x.element)) << x.element;
    EXPECT_EQ(iw()[e[i] + elrec::kRole], x.role) << x.element;
    EXPECT_EQ(iw()[e[i] + elrec::kRunning], x.running) << x.element;
    EXPECT_EQ(iw()[e[i] + elrec::kZeroVolume], x.zero_volume) << x.element;
    EXPECT_EQ(iw()[e[i] + elrec::kFixed], x.fixed) << x.element;
  }
}

TEST_F(ScratchPhaseRecordTest, IndependentFractionsAndReuse) {
  binary("FCC_A1", 0.3);
  // One sublattice of two constituents: the dependent species is not
  // counted; a dependent species outside the phase leaves both.
  EXPECT_GT(make("FCC_A1", "B"), 0);
  EXPECT_EQ(nind, 1);
  binary("BCC_A2", 0.3);
  const i64 bcc = make("BCC_A2", "FE");
  EXPECT_GT(bcc, 0);
  EXPECT_EQ(nind, 2);
  // A second call returns the record without reading the phase.
  const i64 again = make("BCC_A2", "A");
  EXPECT_EQ(again, bcc);
  EXPECT_EQ(pstiwk.phase_structure_read, 1);
  EXPECT_EQ(nind, -7);
  EXPECT_EQ(out.sublattices, -7);
  EXPECT_EQ(counts[0], -7);
  EXPECT_EQ(chain(iw()[dws::kScratchPhases]).size(), 2u);
}

TEST_F(ScratchPhaseRecordTest, PhaseWithoutIndependentFractionsLeavesNoRecord) {
  binary("FCC_A1", 0.3);
  const i64 fcc = make("FCC_A1", "B");
  ASSERT_GT(fcc, 0);
  // The place the next phase record would take.
  i64 probe = 0;
  dtake(probe, phrec::kWords, iw());
  drels(probe, phrec::kWords, iw());
  // (FE)(C,VA) with C dependent: FE is alone, C is the dependent species
  // and the vacancy does not count.
  interstitial("FECP", 0.1);
  EXPECT_EQ(make("FECP", "C"), 0);
  EXPECT_EQ(code(), 1001);
  EXPECT_EQ(message(), "PHASE IS STOCHIOMETRIC");
  EXPECT_EQ(routine(), "DMKLAP");
  EXPECT_EQ(pstiwk.phase_structure_read, 0);
  reserr();
  // The record is given back and the list ends at the first record.
  i64 again = 0;
  dtake(again, phrec::kWords, iw());
  EXPECT_EQ(again, probe);
  drels(again, phrec::kWords, iw());
  EXPECT_EQ(chain(iw()[dws::kScratchPhases]), std::vector<i64>{fcc});
  // The list still grows: another phase is linked after the first record.
  binary("BCC_A2", 0.3);
  const i64 bcc = make("BCC_A2", "B");
  EXPECT_EQ(chain(iw()[dws::kScratchPhases]), (std::vector<i64>{fcc, bcc}));
  // The refused phase is refused again, not found in the list.
  EXPECT_EQ(make("FECP", "C"), 0);
  EXPECT_EQ(code(), 1001);
}

}  // namespace
}  // namespace vn::testing
