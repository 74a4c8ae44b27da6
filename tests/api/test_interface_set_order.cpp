// Composition-set reordering on the Al-Zn miscibility gap of the public
// database (two FCC_A1 sets at T=600, X(ZN)=0.4), the assignment on
// hand-made distance tables, and the one-phase entries on a second set.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "interface_fixture.hpp"
#include "rez/data/data.hpp"
#include "support/text.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn::testing {
namespace {

// A global minimisation splits FCC_A1 into two composition sets, whose interface indices the
// fixture keeps for the tests. The reordering test stores a reference composition for each set in
// ws_, swaps the sets and expects kzorder to restore their numbers; ws_ must be initialised by
// kzroinit before anything is stored or listed. Other tests cover energies on the second set,
// refused names and mobility queries. The last one drives the assignment step directly with
// distance tables, without any thermodynamic system.
class InterfaceSetOrder : public InterfaceTest {
 protected:
  std::string directory_text() const override {
    // The inherited entries stay in place and one line is added, so both ALZN and ALFE can be
    // opened.
    return InterfaceTest::directory_text() + "ALFE " + shared("alfe.tdb") + " Al-Fe !\n";
  }

  // The gap by global minimisation; fcc1_, fcc2_ the two interface phases.
  void compute_gap() {
    read_system("ALZN", {"AL", "ZN"});
    kzgsci(zn_, "ZN", rez(), rova3());
    i64 number = 0;
    kzsetc("T", -1, -1, 600.0, number, rez(), rova3());
    kzsetc("P", -1, -1, 101325.0, number, rez(), rova3());
    kzsetc("N", -1, -1, 1.0, number, rez(), rova3());
    kzsetc("X", -1, zn_, 0.4, number, rez(), rova3());
    kzceg(rez(), rova3());
    ASSERT_EQ(code(), 0) << routine() << ": " << message();
    i64 phases = 0;
    kzgnp(phases, rez(), rova3());
    // The new set stands at the end of the phase table.
    for (i64 p = 1; p <= phases; ++p) {
      if (phase_name(p) == "FCC_A1") fcc1_ = p;
      if (phase_name(p) == "FCC_A1#2") fcc2_ = p;
    }
    ASSERT_GT(fcc1_, 0);
    ASSERT_GT(fcc2_, 0);
    // Both sets belong to this one phase number. switchcs and the listing use it, while the kz
    // entries take the interface index of a single set.
    fcc_phase_ = kz2().phase(fcc1_);
  }

  // Components count from 1 and the vector from 0, so x[0] is AL and x[1] is ZN.
  std::vector<double> x_of(i64 index) {
    std::vector<double> x(2);
    for (i64 k = 1; k <= 2; ++k) kzget1("X", index, k, x[static_cast<std::size_t>(k - 1)], rez(), rova3());
    return x;
  }

  Ws ws() { return Ws(ws_.data()); }

  // The length must agree with the 5000 words passed to kzroinit.
  std::vector<i64> ws_ = std::vector<i64>(5000, 0);
  i64 zn_ = 0;
  i64 fcc1_ = 0;
  i64 fcc2_ = 0;
  i64 fcc_phase_ = 0;
};

TEST_F(InterfaceSetOrder, SwappedSetsGetTheirNumbersBack) {
  compute_gap();
  const std::vector<double> x1 = x_of(fcc1_);
  const std::vector<double> x2 = x_of(fcc2_);
  // Sets with nearly equal compositions would make a swap impossible to detect.
  ASSERT_GT(std::abs(x1[1] - x2[1]), 0.05) << "two distinct sets expected";
  kzroinit(5000, ws(), rez(), rova3());
  kzsetrx("FCC_A1", x1.data(), ws(), rez(), rova3());
  kzsetrx("FCC_A1#2", x2.data(), ws(), rez(), rova3());
  ASSERT_EQ(code(), 0) << message();

  // The two workspaces come in the opposite order to the kz entries. The next check confirms that
  // the swap took effect, so that kzorder has something to undo.
  switchcs(fcc_phase_, 1, 2, rova3(), rez());
  EXPECT_NEAR(x_of(fcc1_)[1], x2[1], 1e-9);
  kzorder(ws(), rez(), rova3());
  ASSERT_EQ(code(), 0) << message();
  EXPECT_NEAR(x_of(fcc1_)[1], x1[1], 1e-9);
  EXPECT_NEAR(x_of(fcc2_)[1], x2[1], 1e-9);
  // A second call finds the sets already in place and must not swap them again.
  kzorder(ws(), rez(), rova3());
  EXPECT_NEAR(x_of(fcc1_)[1], x1[1], 1e-9);
  EXPECT_NEAR(x_of(fcc2_)[1], x2[1], 1e-9);

  // A second store for set 1 overwrites; the listing shows each set once.
  kzsetrx("FCC_A1#1", x1.data(), ws(), rez(), rova3());
  // This discards text written so far, so that the comparison below sees the listing alone.
  fresh();
  kzlrox(ws(), rez(), rova3());
  const std::string expected =
      "PHASE: " + fmt_i(fcc_phase_, 4) + " FCC_A1\n" +
      "CS: 1 X()=  AL " + fmt_f(x1[0], 7, 4) + " ZN " + fmt_f(x1[1], 7, 4) + " \n" +
      "CS: 2 X()=  AL " + fmt_f(x2[0], 7, 4) + " ZN " + fmt_f(x2[1], 7, 4) + " \n";
  EXPECT_EQ(fresh(), expected);
}

TEST_F(InterfaceSetOrder, EnergyOnASecondSetWritesSetOne) {
  compute_gap();
  std::vector<i64> counts(10);
  std::vector<double> sites(10), before(2), after(2), unused(10), set1(2);
  i64 nsub = 0;
  kzgpd(fcc2_, nsub, counts.data(), sites.data(), before.data(), unused.data(), rez(), rova3());
  const double tp[2] = {600.0, 101325.0};
  const double y[2] = {0.5, 0.5};
  double g2 = 0.0;
  kzgma(fcc2_, tp, y, g2, rez(), rova3());
  ASSERT_EQ(code(), 0) << message();
  kzgpd(fcc2_, nsub, counts.data(), sites.data(), after.data(), unused.data(), rez(), rova3());
  EXPECT_EQ(after, before);
  kzgpd(fcc1_, nsub, counts.data(), sites.data(), set1.data(), unused.data(), rez(), rova3());
  // The fractions passed for the second set landed in set 1, while those of set 2 are unchanged.
  EXPECT_NEAR(set1[0], 0.5, 1e-12);
  double g1 = 0.0;
  // kzgmb takes no fractions and uses those just written to set 1, which is why it reproduces g2.
  kzgmb(fcc1_, tp, g1, rez(), rova3());
  EXPECT_NEAR(g1, g2, 1e-9 * std::abs(g1));
}

TEST_F(InterfaceSetOrder, NamesThatStoreNothing) {
  read_system("ALFE", {"AL", "FE"});
  kzroinit(5000, ws(), rez(), rova3());
  const double x[2] = {0.5, 0.5};
  for (const char* name : {"AL5FE", "FCC_A1#12", "FCC_A1#0"}) {
    reserr();
    kzsetrx(name, x, ws(), rez(), rova3());
    EXPECT_NE(code(), 0) << name;
    // A zero here means that no phase was entered in the store, which the empty listing below
    // confirms.
    EXPECT_EQ(reorder::ph1(ws()), 0) << name;
  }
  reserr();
  fresh();
  kzlrox(ws(), rez(), rova3());
  EXPECT_EQ(fresh(), "");
}

// The mobility queries, also on a workspace without diffusion data.
TEST_F(InterfaceSetOrder, MobilityQueries) {
  compute_gap();
  i64 zn = 0;
  // The abbreviation Z must find the same species as the full name given to gsspa.
  kzgsspi("Z", zn, rez(), rova3());
  ASSERT_EQ(code(), 0) << message();
  i64 exact = 0;
  gsspa("ZN", exact, rez());
  EXPECT_EQ(zn, exact);
  EXPECT_EQ(mobility_variable(fcc2_, zn, rez(), rova3()), "M(FCC_A1#2,ZN)");
  EXPECT_EQ(mobility_variable(fcc1_, zn, rez(), rova3()), "M(FCC_A1,ZN)");
  // The retrieval keeps a mobility record for every phase.
  EXPECT_EQ(kzcmobb(fcc1_, rez(), rova3()), -1);
  EXPECT_EQ(kzcmoba(fcc1_, zn, rez()), -1);
  ASSERT_EQ(code(), 0);
  // A workspace without diffusion data (header word 35 empty).
  rez()[35] = 0;
  fresh();
  EXPECT_EQ(kzcmobb(fcc1_, rez(), rova3()), 0);
  EXPECT_EQ(routine(), "DMCALC");
  EXPECT_EQ(message(), "No diffusion data");
  // The query sets the error but writes no text, so a caller can ask without producing output.
  EXPECT_FALSE(written());
  reserr();
  EXPECT_EQ(kzcmoba(fcc1_, zn, rez()), 0);
  EXPECT_EQ(message(), "No diffusion data");
  reserr();
  EXPECT_EQ(fresh(), "");
}

TEST(SetAssignment, HandMadeDistanceTables) {
  struct Case {
    const char* what;
    i64 ncs, m;
    std::vector<double> d;  // d(j, k), by columns of set entries
    std::vector<i64> status, numbers, expected;  // expected: a[1..3]
  };
  // In the swap case, keeping the order costs 0.5 + 0.5 = 1 and exchanging costs 0.01 + 0.01 =
  // 0.02, so entry 1 gets set 2. In the tie case sets 2 and 3 both lie at distance 1, and the
  // lower number wins. Dormant and suspended sets get nothing even at distance 0.
  const Case cases[] = {
      {"equal totals keep the first", 2, 2, {1, 1, 1, 1}, {1, 1}, {1, 2}, {1, 2, 0}},
      {"more stable sets than entries, ties", 3, 1, {2, 1, 1}, {1, 1, 1}, {1}, {2, 0, 0}},
      {"swap", 2, 2, {0.5, 0.01, 0.01, 0.5}, {1, 2}, {1, 2}, {2, 1, 0}},
      {"totals of 10 or more", 2, 2, {20, 20, 20, 20}, {1, 1}, {1, 2}, {0, 0, 0}},
      {"metastable fills the left entry", 2, 2, {0.5, 0.01, 0.01, 0.5}, {1, 0}, {1, 2}, {2, 1, 0}},
      {"dormant and suspended sets", 2, 2, {0, 0, 0, 0}, {-1, -3}, {1, 2}, {0, 0, 0}},
      {"stored numbers above the sets", 1, 2, {0.1, 0.0}, {1}, {1, 3}, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    // The result is indexed by stored set number, not by position in the table: with numbers 1 and
    // 3, the only set goes to a[3] and a[1] becomes 0.
    std::vector<i64> a(10, -1);
    reorder::assign(c.ncs, c.m, c.d.data(), c.status.data(), c.numbers.data(), a.data());
    for (i64 t = 1; t <= 3; ++t) {
      const bool stored = std::find(c.numbers.begin(), c.numbers.end(), t) != c.numbers.end();
      // Numbers that were not stored are left out of the comparison, such as 2 in the last case.
      if (!stored) continue;
      EXPECT_EQ(a[static_cast<std::size_t>(t)], c.expected[static_cast<std::size_t>(t - 1)])
          << c.what << " " << t;
    }
  }
}

}  // namespace
}  // namespace vn::testing
