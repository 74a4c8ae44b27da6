// Start values kept with a time step: the record rebuilt from the unknowns
// of a solve, the profile ends written into the saved start constitutions,
// the matrix phase of a region, and the major constituents of a phase
// record set as a start constitution.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diffusion/boundary_fixture.hpp"
#include "diffusion/interface_equilibria_fixture.hpp"
#include "support/packed_text.hpp"

namespace vn::testing {
namespace {

// Words of an unknown record.
constexpr i64 kVelocity = 3, kValue = 5, kElement = 7, kKind = 8, kRight = 10, kLeft = 11, kCell = 14,
              kBoundary = 15, kUnknownWords = 16;

class SavedStartValues : public BoundaryFixture {
 protected:
  void SetUp() override {
    BoundaryFixture::SetUp();
    if (HasFatalFailure()) return;
    lts_ = take(tsrec::kWords);
    const i64 cell = take(cellrec::kWords);
    iw()[lts_ + tsrec::kFirstCell] = cell;
    iw()[cell + cellrec::kNumber] = 1;
    // Three regions FCC_A1 | BCC_A2 | FCC_A1 between four boundaries; the
    // inner two move.
    regions_ = {region(), region(), region()};
    laps_ = {phase_record(regions_[0], "FCC_A1", phrec::kMatrix, {0.5, 0.5, 0.1, 0.9}),
             phase_record(regions_[1], "BCC_A2", phrec::kMatrix, {0.5, 0.5, 0.1, 0.9}),
             phase_record(regions_[2], "FCC_A1", phrec::kMatrix, {0.5, 0.5, 0.1, 0.9})};
    i64* next = &iw()[cell + cellrec::kFirstLink];
    for (i64 h = 1; h <= 4; ++h) {
      const i64 l = take(linkrec::kWords);
      iw()[l + linkrec::kRegion] = h <= 3 ? regions_[static_cast<std::size_t>(h - 1)] : 0;
      iw()[l + linkrec::kBoundary] = h;
      *next = l;
      next = &iw()[l + 1];
      links_.push_back(l);
    }
  }
  // Appends an unknown record of the kind to the main record's chain.
  i64 unknown(i64 kind, i64 cell, i64 boundary, double value, i64 element = 0) {
    const i64 u = take(kUnknownWords);
    iw()[u + kKind] = kind;
    iw()[u + kCell] = cell;
    iw()[u + kBoundary] = boundary;
    iw()[u + kElement] = element;
    storr1(iw()[u + (kind == 1 ? kVelocity : kValue)], value);
    if (kind == 1 && boundary >= 2) {
      iw()[u + kLeft] = links_[static_cast<std::size_t>(boundary - 2)];
      iw()[u + kRight] = links_[static_cast<std::size_t>(boundary - 1)];
    }
    i64* link = &iw()[main_ + mainrec::kInterfaces];
    while (*link > 0) link = &iw()[*link + 1];
    *link = u;
    if (kind == 0 && iw()[main_ + mainrec::kInnerPotentials] == 0) iw()[main_ + mainrec::kInnerPotentials] = u;
    return u;
  }
  std::vector<i64> entries(i64 chain) {
    std::vector<i64> out;
    const i64 lsv = iw()[lts_ + tsrec::kStartValues];
    for (i64 e = lsv > 0 ? iw()[lsv + chain] : 0; e > 0; e = iw()[e + 1]) out.push_back(e);
    return out;
  }
  double real(i64 word) { return loadr1(iw()[word]); }

  i64 lts_ = 0;
  std::vector<i64> regions_, laps_, links_;
};

TEST_F(SavedStartValues, UnknownsOfTwoInterfacesInOneCell) {
  const i64 fcc = phase_index("FCC_A1");
  const i64 bcc = phase_index("BCC_A2");
  // An old record with one velocity entry is replaced whole.
  deq2sv(lts_, iw());
  const i64 old = iw()[lts_ + tsrec::kStartValues];
  ASSERT_GT(old, 0);
  iw()[old + startrec::kInterfaces] = take(startrec::kInterfaceWords);
  const i64 a = el("A"), c = el("C");
  unknown(1, 1, 2, 2.0);
  unknown(1, 1, 3, -4.0);
  unknown(0, 1, 2, -30000.0, a);
  unknown(0, 1, 2, -40000.0, c);
  unknown(0, 1, 3, -31000.0, a);
  unknown(0, 1, 3, -41000.0, c);
  unknown(3, 0, 0, -50000.0, c);
  unknown(4, 0, 0, 0.25, a);
  unknown(5, 0, 0, 3.0);
  deq2sv(lts_, iw());
  ASSERT_EQ(code(), 0) << message();

  const std::vector<i64> v = entries(startrec::kInterfaces);
  ASSERT_EQ(v.size(), 2u);
  EXPECT_DOUBLE_EQ(real(v[0] + 2), 1.96);
  EXPECT_DOUBLE_EQ(real(v[1] + 2), -3.92);
  EXPECT_EQ(std::vector<i64>(&iw()[v[0]], &iw()[v[0]] + 7),
            (std::vector<i64>{startrec::kInterfaceWords, v[1], iw()[v[0] + 2], 2, 1, fcc, bcc}));
  EXPECT_EQ(std::vector<i64>(&iw()[v[1] + 3], &iw()[v[1] + 3] + 4), (std::vector<i64>{3, 1, bcc, fcc}));

  // Potentials unchanged, numbered per interface, with the phases of the
  // interface's velocity unknown.
  const std::vector<i64> p = entries(startrec::kPotentials);
  ASSERT_EQ(p.size(), 4u);
  const std::vector<double> values = {-30000.0, -40000.0, -31000.0, -41000.0};
  const std::vector<std::vector<i64>> words = {
      {2, a, 1, 1, fcc, bcc}, {2, c, 1, 2, fcc, bcc}, {3, a, 1, 1, bcc, fcc}, {3, c, 1, 2, bcc, fcc}};
  for (std::size_t k = 0; k < p.size(); ++k) {
    EXPECT_EQ(real(p[k] + 2), values[k]) << k;
    EXPECT_EQ(std::vector<i64>(&iw()[p[k] + 3], &iw()[p[k] + 3] + 6), words[k]) << k;
  }

  const std::vector<i64> cb = entries(startrec::kCellBoundaries);
  ASSERT_EQ(cb.size(), 1u);
  EXPECT_DOUBLE_EQ(real(cb[0] + 2), -49000.0);
  EXPECT_EQ(iw()[cb[0] + 3], c);
  EXPECT_EQ(iw()[cb[0] + 4], 1);
  const std::vector<i64> ac = entries(startrec::kOuterBoundaries);
  ASSERT_EQ(ac.size(), 1u);
  EXPECT_EQ(real(ac[0] + 2), 0.25);
  EXPECT_EQ(std::vector<i64>(&iw()[ac[0] + 3], &iw()[ac[0] + 3] + 3), (std::vector<i64>{a, 0, 1}));
}

TEST_F(SavedStartValues, NoUnknownsGiveAnEmptyRecord) {
  deq2sv(lts_, iw());
  const i64 lsv = iw()[lts_ + tsrec::kStartValues];
  ASSERT_GT(lsv, 0);
  EXPECT_EQ(std::vector<i64>(&iw()[lsv], &iw()[lsv] + 5), (std::vector<i64>{startrec::kWords, 0, 0, 0, 0}));
}

TEST_F(SavedStartValues, ProfileEndsRefreshOnlyExistingStartConstitutions) {
  // The site fractions of the BCC_A2 region change from point to point.
  const i64 lap = laps_[1];
  const i64 y = iw()[lap + phrec::kSiteFractions];
  for (i64 j = 1; j <= 4; ++j) {
    for (i64 i = 1; i <= kPoints; ++i) storr1(iw()[y + 1 + (j - 1) * kPoints + i], 0.1 * static_cast<double>(j) + 0.01 * static_cast<double>(i));
  }
  const i64 lower = take(6);
  counted_reals(iw(), lower).count() = 4;
  iw()[lap + phrec::kLowerStartConstitution] = lower;
  deq2sv(lts_, iw());
  ASSERT_EQ(code(), 0) << message();
  for (i64 j = 1; j <= 4; ++j) EXPECT_DOUBLE_EQ(real(lower + 1 + j), 0.1 * static_cast<double>(j) + 0.01) << j;
  EXPECT_EQ(iw()[lap + phrec::kUpperStartConstitution], 0);
  for (const i64 other : {laps_[0], laps_[2]}) {
    EXPECT_EQ(iw()[other + phrec::kLowerStartConstitution], 0);
    EXPECT_EQ(iw()[other + phrec::kUpperStartConstitution], 0);
  }
  // The upper one takes the last point.
  const i64 upper = take(6);
  counted_reals(iw(), upper).count() = 4;
  iw()[lap + phrec::kUpperStartConstitution] = upper;
  deq2sv(lts_, iw());
  for (i64 j = 1; j <= 4; ++j) EXPECT_DOUBLE_EQ(real(upper + 1 + j), 0.1 * static_cast<double>(j) + 0.03) << j;
}

TEST_F(SavedStartValues, MatrixPhaseOfARegion) {
  struct Case {
    std::vector<std::pair<std::string, i64>> phases;  // {phase, type}; "" for phase 0
    i64 expected;                                     // 1-based record; 0 none
  };
  const std::vector<Case> cases = {
      {{{"GRAPH", 2}, {"BCC_A2", 3}, {"FCC_A1", 1}}, 3},
      {{{"GRAPH", 2}, {"BCC_A2", 3}}, 1},
      {{{"", 2}, {"BCC_A2", 3}}, 2},
      {{}, 0},
  };
  for (const Case& t : cases) {
    const i64 r = region();
    std::vector<i64> laps;
    i64* link = &iw()[r + regrec::kFirstPhase];
    for (std::size_t k = 0; k < t.phases.size(); ++k) {
      const i64 lap = take(phrec::kWords);
      iw()[lap + phrec::kPhase] = t.phases[k].first.empty() ? 0 : phase_index(t.phases[k].first);
      iw()[lap + phrec::kSet] = static_cast<i64>(k) + 2;
      iw()[lap + phrec::kType] = t.phases[k].second;
      *link = lap;
      link = &iw()[lap + 1];
      laps.push_back(lap);
    }
    i64 ics = -5;
    const i64 iph = iofmp(r, ics, iw());
    if (t.expected == 0) {
      EXPECT_EQ(iph, 0);
      EXPECT_EQ(ics, -5);
      continue;
    }
    const i64 lap = laps[static_cast<std::size_t>(t.expected - 1)];
    EXPECT_EQ(iph, iw()[lap + phrec::kPhase]) << t.expected;
    EXPECT_EQ(ics, t.expected + 1);
  }
}

// The equilibria of a cell of the ideal binary, FCC_A1 (A,B:VA) on the
// left.
using MajorConstituents = InterfaceCell;

TEST_F(MajorConstituents, SetAsTheStartConstitution) {
  const i64 lap = fcc_;
  const i64 iph = phase_index("FCC_A1");
  auto constitution = [&] {
    std::vector<double> y(3, 0.0);
    i64 nsub = 0, set = 1;
    std::vector<i64> counts(10), species(10);
    std::vector<double> sites(10), sums(3);
    gsphs(iph, set, nsub, counts.data(), species.data(), y.data(), sites.data(), sums.data(), w);
    return y;
  };
  // Nothing set for lap 0 and for a record without a text.
  set_constitution("FCC_A1", {0.5, 0.5, 1.0});
  dsmajc(0, iw(), w, p3());
  dsmajc(lap, iw(), w, p3());
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(constitution(), (std::vector<double>{0.5, 0.5, 1.0}));
  // B named, with or without the closing semicolon: B becomes the major
  // constituent of its sublattice.
  for (const char* text : {"B", "B;"}) {
    set_constitution("FCC_A1", {0.5, 0.5, 1.0});
    storc(24, &iw()[lap + phrec::kMajorText], text);
    dsmajc(lap, iw(), w, p3());
    ASSERT_EQ(code(), 0) << message() << fresh();
    const std::vector<double> y = constitution();
    EXPECT_GT(y[1], 0.9) << text;
    EXPECT_LT(y[0], 0.1) << text;
  }
  // A phase record whose phase does not exist: the error is reported.
  iw()[lap + phrec::kPhase] = 999;
  dsmajc(lap, iw(), w, p3());
  EXPECT_NE(code(), 0);
  reserr();
  fresh();
}

}  // namespace
}  // namespace vn::testing
