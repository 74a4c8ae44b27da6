// A small system (A, B and the interstitial C in FCC_A1 and BCC_A2, C alone
// in GRAPH) with its ROVA-3 workspace, a diffusion workspace with a main
// record, and builders of regions and phase records, for the tests of the
// boundary routines. The ROVA-3 line double records the command lines.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/rova3_line_double.hpp"
#include "database/get_data_fixture.hpp"
#include "diffusion/diffusion.hpp"
#include "diffusion/record_builders.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn::testing {

// C is the interstitial of both phases.
inline constexpr const char* kBoundaryDatabase =
    " TYPE_DEFINITION % SEQ * !\n"
    " ELEMENT VA VACUUM 0 0 0 !\n"
    " ELEMENT A FCC_A1 10 0 0 !\n"
    " ELEMENT B FCC_A1 20 0 0 !\n"
    " ELEMENT C GRAPHITE 12 0 0 !\n"
    " ZEROVOLUME_SPECIES C VA !\n"
    " PHASE FCC_A1 % 2 1 1 !\n"
    " CONSTITUENT FCC_A1 :A,B : C,VA : !\n"
    " PHASE BCC_A2 % 2 1 3 !\n"
    " CONSTITUENT BCC_A2 :A,B : C,VA : !\n"
    " PHASE GRAPH % 1 1 !\n"
    " CONSTITUENT GRAPH :C : !\n"
    " PARAMETER G(BCC_A2,A:VA;0) 298.15 +5000; 6000 N !\n"
    " PARAMETER G(BCC_A2,B:VA;0) 298.15 +5000; 6000 N !\n"
    " PHASE ZEROV % 1 1 !\n"
    " CONSTITUENT ZEROV :A,B : !\n"
    " PARAMETER VS(FCC_A1) 298.15 7E-6; 6000 N !\n"
    " PARAMETER VS(ZEROV) 298.15 0; 6000 N !\n"
    " ENDOFFILE !\n";

class BoundaryFixture : public GetDataTest {
 protected:
  static constexpr i64 kDiffusionWords = 20'000;
  static constexpr i64 kRova3Words = 200'000;
  static constexpr i64 kPoints = 3;

  void SetUp() override {
    GetDataTest::SetUp();
    const std::string out = retrieve(file("abc.tdb", database()), elements());
    ASSERT_EQ(code(), 0) << message() << out;
    deldpst();
    qinit(kRova3Words, p3());
    qcinit(p3(), w);
    ASSERT_EQ(code(), 0) << message();
    iw_.assign(kDiffusionWords + 1, 0);
    winit(kDiffusionWords, dws::kHeaderWords, iw());
    dtake(main_, mainrec::kWords, iw());
    iw()[dws::kMainRecord] = main_;
    qequic_lines().clear();
    qequic_runs_lines() = false;
    qequic_reaction() = nullptr;
    vokdbg.level = 0;
    vokdbg.failure_code = 0;
    fresh();
  }
  void TearDown() override {
    qequic_reaction() = nullptr;
    qequic_runs_lines() = false;
    qequic_lines().clear();
    vokdbg.level = 0;
    vokdbg.failure_code = 0;
    GetDataTest::TearDown();
  }

  virtual const char* database() const { return kBoundaryDatabase; }
  virtual std::string elements() const { return "A B C VA"; }
  Ws iw() { return Ws(iw_.data(), static_cast<i64>(iw_.size())); }
  Ws p3() { return Ws(p3_.data()); }
  Ws ws2() { return Ws(ws2_.data()); }
  i64 el(const std::string& name) {
    i64 index = 0;
    gsela(name, index, w);
    EXPECT_EQ(code(), 0) << name;
    return index;
  }
  i64 take(i64 n) { return take_record(iw(), n); }
  i64 region() {
    const i64 r = add_region(iw(), 0, "");
    RegionView(iw(), r)[regrec::kPoints] = kPoints;
    return r;
  }
  // A phase record appended to region r, with its element records (B the
  // dependent element) and site fractions y[c] at every point.
  i64 phase_record(i64 r, const std::string& phase, i64 type, const std::vector<double>& y) {
    const PhaseView ph(iw(), take(phrec::kWords));
    ph[phrec::kPhase] = phase_index(phase);
    ph[phrec::kSet] = 1;
    ph[phrec::kType] = type;
    dcrlci(ph.address(), el("B"), iw(), w);
    EXPECT_EQ(code(), 0) << message();
    const i64 nc = static_cast<i64>(y.size());
    const i64 a = take(nc * kPoints + 2);
    iw()[a + kArrayCount] = nc;
    for (i64 c = 1; c <= nc; ++c) {
      for (i64 p = 1; p <= kPoints; ++p) {
        storr(a + kArrayCount + (c - 1) * kPoints + p, iw(), y[static_cast<std::size_t>(c - 1)]);
      }
    }
    ph[phrec::kSiteFractions] = a;
    append_record(iw(), r + regrec::kFirstPhase, ph.address());
    return ph.address();
  }
  i64 element_record(i64 lap, i64 iel) {
    for (const i64 e : chain<DiffusionRecord>(iw(), PhaseView(iw(), lap)[phrec::kElements])) {
      if (ElementView(iw(), e)[elrec::kElement] == iel) return e;
    }
    return 0;
  }
  void set_constitution(const std::string& phase, std::vector<double> y) {
    i64 set = 1;
    gspyf(phase_index(phase), set, y.data(), w);
    ASSERT_EQ(code(), 0) << message();
  }
  i64 sp(const std::string& name) {
    i64 index = 0;
    gsspa(name, index, w);
    EXPECT_EQ(code(), 0) << name;
    return index;
  }
  // Site records of lap: constituent c (running number c) is species
  // names[c-1] on sublattice subs[c-1].
  void site_records(i64 lap, const std::vector<std::string>& names, const std::vector<i64>& subs) {
    // The new chain replaces whatever the phase record held.
    i64 link = lap + phrec::kSites;
    for (std::size_t c = 0; c < names.size(); ++c) {
      const SiteView site(iw(), take(siterec::kWords));
      site[siterec::kSpecies] = sp(names[c]);
      site[siterec::kSublattice] = subs[c];
      site[siterec::kRunning] = static_cast<i64>(c) + 1;
      iw()[link] = site.address();
      link = site.address() + siterec::kNext;
    }
  }
  static i64 lines_with(const std::string& part) {
    i64 n = 0;
    for (const std::string& l : qequic_lines()) n += l.find(part) != std::string::npos ? 1 : 0;
    return n;
  }
  std::string routine() const { return std::string(trim_blanks(fel2.name)); }

  std::vector<i64> iw_;
  std::vector<i64> p3_ = std::vector<i64>(kRova3Words + 1, 0);
  std::vector<i64> ws2_ = std::vector<i64>(200, 0);
  i64 main_ = 0;
};

}  // namespace vn::testing
