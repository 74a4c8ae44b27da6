// End-member tables for the global minimiser: counts, site fractions, the
// table of energies and element fractions, and its limits.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "bridge/bridge.hpp"
#include "rez/gibbs/models.hpp"
#include "rez/gibbs_fixture.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/console/console.hpp"

namespace vn::testing {
namespace {

// Checks the routines that count a phase's end members, give their site fractions and tabulate
// their energies, atoms and element fractions. The tests build a phase in the workspace w and
// compare results with numbers worked out by hand or by walking the phase's end-member list, so
// table rows must come in list order. Energies are expected divided by RT and per mole of atoms.
// Capacity arguments go in as the room available and come back as the count found. Refusals are
// checked by code and message, then cleared with reserr.
class EndMemberTables : public GibbsTest {
 protected:
  double rt() { return kR * temperature(); }
  // The table of phase iph with room for `room` end members.
  void table(i64 iph, i64 room) {
    nem = room;
    gem.assign(static_cast<std::size_t>(room), 0.0);
    // Rows are packed by the element count nel that gsmem returns, not by the 50 reserved here:
    // element e of row k is read at k * nel + e - 1.
    xem.assign(static_cast<std::size_t>(room) * 50, 0.0);
    nat.assign(static_cast<std::size_t>(room), 0.0);
    qem.assign(static_cast<std::size_t>(room), 0.0);
    gsmem(iph, nem, gem.data(), nel, xem.data(), nat.data(), qem.data(), w);
  }
  i64 nem = 0;
  i64 nel = 0;
  std::vector<double> gem;
  std::vector<double> xem;
  std::vector<double> nat;
  std::vector<double> qem;
};

TEST_F(EndMemberTables, CountsAndSiteFractions) {
  element("C");
  const i64 rec = phase_rec("P", {1.0, 1.0}, "FE NI ; CR CO C");
  const i64 iph = index_of("P");
  i64 nem = 0;
  gsnem(iph, nem, w);
  // Two constituents on the first sublattice times three on the second.
  EXPECT_EQ(nem, 6);
  std::vector<double> y(8, -1.0);
  i64 iem = -1;
  i64 ny = 8;
  gsmemy(iph, iem, ny, y.data(), w);
  ASSERT_EQ(code(), 0) << message();
  // Called with iem -1, gsmemy hands back the counts: 6 end members, and 2 + 3 = 5 fractions in
  // place of the room of 8 passed in ny.
  EXPECT_EQ(iem, 6);
  EXPECT_EQ(ny, 5);

  // IEM 0 and 1: the first end member of the list.
  const i64 first = w[rec + phw::kEndMembers];
  for (const i64 which : {0, 1}) {
    iem = which;
    ny = 8;
    gsmemy(iph, iem, ny, y.data(), w);
    ASSERT_EQ(code(), 0) << message();
    std::vector<double> expected(5, 1.0e-30);
    i64 k = 0;
    for (i64 s = 1; s <= 2; ++s) {
      for (const i64 c : list(rec, s)) {
        // Word first + 2 + s holds the constituent the end member has on sublattice s. Its
        // fraction is 1; the others are expected at 1.0e-30 rather than zero, which keeps their
        // logarithm finite.
        if (c == w[first + 2 + s]) expected[static_cast<std::size_t>(k)] = 1.0;
        ++k;
      }
    }
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(y[i], expected[i]) << which << " " << i;
  }
  ny = 4;
  iem = 1;
  gsmemy(iph, iem, ny, y.data(), w);
  EXPECT_EQ(code(), 1777);
  EXPECT_EQ(message(), "TOO MANY CONSTITUENTS");
  reserr();
}

TEST_F(EndMemberTables, EnergiesAndElementFractions) {
  const i64 rec = phase_rec("CARB", {1.0, 3.0}, "FE ; NI VA");
  param("G", "CARB", {"FE", "NI"}, {}, {}, {"-8000"});
  param("G", "CARB", {"FE", "VA"}, {}, {}, {"-1000"});
  const i64 iph = index_of("CARB");
  table(iph, 4);
  ASSERT_EQ(code(), 0) << message();
  ASSERT_EQ(nem, 2);
  const i64 fe = element_index("FE");
  const i64 ni = element_index("NI");
  i64 k = 0;
  for (i64 em = w[rec + phw::kEndMembers]; em > 0; em = w[em], ++k) {
    const auto uk = static_cast<std::size_t>(k);
    // Word em + 4 leads to the constituent on sublattice 2, whose word 1 leads to the species; the
    // name is stored in 24 characters, so padding is trimmed before comparing.
    const bool with_ni = trim_blanks(loadc(24, w.at(w[w[em + 4] + 1]))) == "NI";
    if (with_ni) {
      // FE:NI has 1 + 3 = 4 atoms, hence fractions 1/4 and 3/4 and an energy divided by 4.
      EXPECT_DOUBLE_EQ(nat[uk], 4.0);
      EXPECT_DOUBLE_EQ(xem[uk * static_cast<std::size_t>(nel) + static_cast<std::size_t>(fe - 1)], 0.25);
      EXPECT_DOUBLE_EQ(xem[uk * static_cast<std::size_t>(nel) + static_cast<std::size_t>(ni - 1)], 0.75);
      EXPECT_NEAR(gem[uk], -8000.0 / rt() / 4.0, 1e-12);
    } else {
      // The vacancy counts as no atom: FE:VA has one atom, all iron, in spite of the site ratio 3.
      EXPECT_DOUBLE_EQ(nat[uk], 1.0);
      EXPECT_DOUBLE_EQ(xem[uk * static_cast<std::size_t>(nel) + static_cast<std::size_t>(fe - 1)], 1.0);
      EXPECT_NEAR(gem[uk], -1000.0 / rt(), 1e-12);
    }
    EXPECT_EQ(qem[uk], 0.0);
  }

  // Too small a capacity: error 1781, the capacity kept.
  table(iph, 1);
  EXPECT_EQ(code(), 1781);
  EXPECT_EQ(message(), "Too many end members");
  EXPECT_EQ(nem, 1);
  reserr();
}

TEST_F(EndMemberTables, AllWildcardRecordAddsToTheEarlierEntries) {
  const i64 rec = phase_rec("CARB", {1.0, 3.0}, "FE ; NI VA");
  param("G", "CARB", {"FE", "NI"}, {}, {}, {"-8000"});
  param("G", "CARB", {"FE", "VA"}, {}, {}, {"-1000"});
  param("G", "CARB", {"*", "*"}, {}, {}, {"-400"});
  // The atoms of the end member met last before the wildcard record.
  double last_nat = 1.0;
  i64 before = 0;
  for (i64 em = w[rec + phw::kEndMembers]; em > 0; em = w[em]) {
    // No constituent on either sublattice marks the wildcard record, where the walk stops.
    if (w[em + 3] <= 0 && w[em + 4] <= 0) break;
    last_nat = trim_blanks(loadc(24, w.at(w[w[em + 4] + 1]))) == "NI" ? 4.0 : 1.0;
    ++before;
  }
  table(index_of("CARB"), 4);
  ASSERT_EQ(code(), 0) << message();
  // The wildcard record gets no row of its own; it shows up only in the energies of the others.
  ASSERT_EQ(nem, before);
  // The same amount is added to both rows, scaled by last_nat and not by the row's own atoms.
  const double add = -400.0 / rt() / last_nat;
  for (i64 k = 0; k < nem; ++k) {
    const auto uk = static_cast<std::size_t>(k);
    // The atom count tells the rows apart: 4 for FE:NI, 1 for FE:VA.
    const double own = nat[uk] == 4.0 ? -8000.0 / rt() / 4.0 : -1000.0 / rt();
    EXPECT_NEAR(gem[uk], own + add, 1e-12) << k;
  }
}

TEST_F(EndMemberTables, MoreElementsThanTheTableHolds) {
  for (int k = 0; k < 40; ++k) {
    // Gives 40 distinct names, AA to AT for k below 20 and BA to BT from there on.
    const std::string name = std::string(1, static_cast<char>('A' + k / 20)) +
                             std::string(1, static_cast<char>('A' + k % 20));
    element(name);
  }
  phase_rec("FCC", {1.0}, "FE NI");
  table(index_of("FCC"), 4);
  EXPECT_EQ(code(), 1779);
  EXPECT_EQ(message(), "TOO MANY ELEMENTS");
  EXPECT_GT(nel, kTableElements);
  reserr();
}


TEST_F(EndMemberTables, PartitionedPhaseAddsItsDisorderedPart) {
  const i64 op = phase_rec("B2", {0.5, 0.5}, "FE NI ; FE NI");
  phase_rec("A2", {1.0}, "FE NI");
  std::string line = "A2";
  i64 pos = 0;
  // Ties A2 to B2 as its disordered part, so both phases must exist by now.
  gzdis2(line, pos, op, w);
  ASSERT_EQ(code(), 0) << message();
  param("G", "A2", {"FE"}, {}, {}, {"-2000"});
  param("G", "A2", {"NI"}, {}, {}, {"-3000"});
  param("L", "A2", {"FE"}, {1}, {"NI"}, {"-8000"});
  param("G", "B2", {"FE", "NI"}, {}, {}, {"-4000"});
  table(index_of("B2"), 4);
  ASSERT_EQ(code(), 0) << message();
  ASSERT_EQ(nem, 4);
  i64 k = 0;
  for (i64 em = w[op + phw::kEndMembers]; em > 0; em = w[em], ++k) {
    const std::string a(trim_blanks(loadc(24, w.at(w[w[em + 3] + 1]))));
    const std::string b(trim_blanks(loadc(24, w.at(w[w[em + 4] + 1]))));
    // The disordered fractions of the end member A:B.
    const double xfe = 0.5 * (a == "FE" ? 1.0 : 0.0) + 0.5 * (b == "FE" ? 1.0 : 0.0);
    const double xni = 1.0 - xfe;
    const double own = a == "FE" && b == "NI" ? -4000.0 : 0.0;
    const double dis = xfe * -2000.0 + xni * -3000.0 + xfe * xni * -8000.0;
    EXPECT_NEAR(gem[static_cast<std::size_t>(k)], (own + dis) / rt(), 1e-12) << a << ":" << b;
    EXPECT_EQ(nat[static_cast<std::size_t>(k)], 1.0);
  }
}

}  // namespace
}  // namespace vn::testing
