// Statuses of components, species and phase records and their
// consequences; composition-set records; the rank-detecting solver.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "zuvo/zuvo_fixture.hpp"

namespace vn::testing {
namespace {

// Checks how status changes of components, species and phases spread through the records of the
// current equilibrium, how composition sets trade their contents, how energy additions are looked
// up, and how two linear-equation routines treat dependent rows. The fixture tests load a system,
// call read_system() and then compare words of z directly, with the helpers here finding the
// records. Status scales differ: components and species use 1 for entered and 0 for suspended,
// while a phase is entered at 0 and suspended or excluded below it. The solver test works on plain
// arrays and needs no fixture.
class Statuses : public ZuvoTest {
 protected:
  // Walks the component chain until the element matches. A miss is reported as a failure but
  // returns 0, so later checks through that address mean nothing.
  i64 component_record(i64 element) {
    for (const i64 r : records(eq() + eqw::kComponents)) {
      if (z[r + cmw::kElement] == element) return r;
    }
    ADD_FAILURE() << element;
    return 0;
  }
  // The same search over the species chain, keyed by the species index and not by a record
  // address.
  i64 species_record(i64 species) {
    for (const i64 r : records(eq() + eqw::kSpecies)) {
      if (z[r + spw::kSpecies] == species) return r;
    }
    ADD_FAILURE() << species;
    return 0;
  }
  i64 potential_of(i64 element) {
    i64 loc = 0;
    qpfind(loc, 7, element, z);
    return loc;
  }
  double amount(i64 loc) { return loadr(loc + zpw::kAmount, z); }
  double driving_force(i64 loc) { return loadr(loc + zpw::kDrivingForce, z); }
};

TEST_F(Statuses, SuspendingAComponentReachesSpeciesAndPhases) {
  fe_c_va();
  read_system();
  i64 carbon = 0;
  gsela("C", carbon, w);
  ASSERT_EQ(code(), 0);
  set_is_console();
  const i64 cem = record("CEMENTITE");
  ASSERT_EQ(z[cem + zpw::kStatus], 0);

  qelsts(carbon, 0, z, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(z[component_record(carbon) + cmw::kStatus], 0);
  EXPECT_EQ(z[potential_of(carbon) + ptw::kStatus], -1);
  // Bit 2 follows carbon: suspending clears it and entering sets it again further down.
  EXPECT_FALSE(testb(2, z.at(eq() + eqw::kBits)));
  EXPECT_EQ(z[eq() + eqw::kEnteredComponents], 2);  // FE and the vacancy
  EXPECT_EQ(z[species_record(species_index("C")) + spw::kStatus], 0);
  EXPECT_FALSE(qspent(species_index("C"), eq(), z));
  EXPECT_TRUE(qspent(species_index("FE"), eq(), z));
  EXPECT_EQ(z[cem + zpw::kStatus], -100);
  EXPECT_TRUE(is_phase_suspended(cem, z));
  // The liquid keeps its status, with all of its carbon gone.
  const i64 liq = record("LIQUID");
  EXPECT_EQ(z[liq + zpw::kStatus], 0);
  // Iron takes over the share that carbon gives up, so the fractions still sum to 1.
  EXPECT_EQ(loadr(liq + zpw::kFirstFraction, z), 0.0);  // C
  EXPECT_EQ(loadr(liq + zpw::kFirstFraction + 1, z), 1.0);
  std::string name(25, ' ');
  // The name field of the message is 25 wide, so CEMENTITE is followed by 16 blanks.
  name.replace(0, 9, "CEMENTITE");
  EXPECT_NE(output().find(name + " REMOVED. IT CAN NOT FORM."), std::string::npos) << output();

  // Starts at -7 so that the 0 has to come from qelstg.
  i64 status = -7;
  qelstg(carbon, status, z, w);
  EXPECT_EQ(status, 0);

  // Entering carbon again also brings CEMENTITE back from -100 to 0; no separate call for the
  // phase is needed.
  qelsts(carbon, 1, z, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(z[cem + zpw::kStatus], 0);
  EXPECT_EQ(z[potential_of(carbon) + ptw::kStatus], 0);
  EXPECT_TRUE(testb(2, z.at(eq() + eqw::kBits)));
  EXPECT_EQ(z[eq() + eqw::kEnteredComponents], 3);
  EXPECT_EQ(z[species_record(species_index("C")) + spw::kStatus], 1);
}

TEST_F(Statuses, SpeciesStatusChangesItsOwnBit) {
  fe_c_va();
  read_system();
  const i64 carbon = species_index("C");
  const i64 entered = z[eq() + eqw::kEnteredSpecies];
  qspsts(carbon, 0, z, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_FALSE(qspent(carbon, eq(), z));
  EXPECT_TRUE(qspent(species_index("FE"), eq(), z));
  EXPECT_EQ(z[record("CEMENTITE") + zpw::kStatus], -100);
  // Species index 0 is not a single species: this call enters carbon without naming it.
  qspsts(0, 1, z, w);
  EXPECT_TRUE(qspent(carbon, eq(), z));
  EXPECT_EQ(z[record("CEMENTITE") + zpw::kStatus], 0);
  // The count follows the component-derived statuses.
  qspchk(z, w);
  EXPECT_EQ(z[eq() + eqw::kEnteredSpecies], entered);
}

TEST_F(Statuses, PhaseStatusSelectorsAndAmounts) {
  fe_c_va();
  read_system(1);  // every phase SUSPENDED
  const i64 liq = record("LIQUID");
  const i64 fcc = record("FCC");
  const i64 cem = record("CEMENTITE");
  z[cem + zpw::kStatus] = -4;  // excluded
  // Selector -13 reaches both suspended phases in one call. They become entered with amount 0 and
  // driving force -10, while CEMENTITE at -4 is passed over.
  qphsts(-13, 1, 0, 0.0, z, w);
  ASSERT_EQ(code(), 0) << message();
  for (const i64 r : {liq, fcc}) {
    EXPECT_EQ(z[r + zpw::kStatus], 0);
    EXPECT_EQ(amount(r), 0.0);
    EXPECT_EQ(driving_force(r), -10.0);
  }
  EXPECT_EQ(z[cem + zpw::kStatus], -4);

  const i64 fcc_index = index_of("FCC");
  // Status 1 needs a positive amount to hold: asked for with 0.0 the record ends at 0, with 2.5 it
  // ends at 1.
  qphsts(fcc_index, 1, 1, 0.0, z, w);
  EXPECT_EQ(z[fcc + zpw::kStatus], 0);
  qphsts(fcc_index, 1, 1, 2.5, z, w);
  EXPECT_EQ(z[fcc + zpw::kStatus], 1);
  EXPECT_EQ(amount(fcc), 2.5);
  qphsts(fcc_index, 1, 2, 1.5, z, w);
  EXPECT_EQ(z[fcc + zpw::kStatus], 2);

  // A negative amount is refused before the record changes.
  qphsts(fcc_index, 1, -3, -1.0, z, w);
  EXPECT_EQ(code(), 1667);
  EXPECT_EQ(message(), "VALUE OUT OF RANGE");
  EXPECT_EQ(z[fcc + zpw::kStatus], 2);
  EXPECT_EQ(amount(fcc), 1.5);
  reserr();

  // CEMENTITE is still excluded, so even a request by its own index is refused with 1608 and
  // leaves -4 in place.
  qphsts(index_of("CEMENTITE"), 1, 1, 1.0, z, w);
  EXPECT_EQ(code(), 1608);
  EXPECT_EQ(z[cem + zpw::kStatus], -4);
  reserr();

  double total = 0.0;
  // Written straight into the record because qphsts refuses negative amounts. The 1.5 in the total
  // is what FCC kept from its last accepted call.
  z[liq + zpw::kStatus] = 1;
  storr(liq + zpw::kAmount, z, -0.5);
  gettotalamount(total, z);
  EXPECT_DOUBLE_EQ(total, 2.0);  // |−0.5| + 1.5
}

TEST_F(Statuses, SwitchingTwoSetsTwiceRestoresThem) {
  fe_c_va();
  const i64 fcc_index = index_of("FCC");
  i64 set = 0;
  // The second set has to exist before the equilibrium is read, so that record("FCC", 2) finds a
  // record of its own.
  newcs(fcc_index, set, w);
  ASSERT_EQ(code(), 0) << message();
  ASSERT_EQ(set, 2);
  read_system();
  qnewpb(eq(), z, w);
  const i64 a = record("FCC", 1);
  const i64 b = record("FCC", 2);
  ASSERT_NE(a, b);
  fractions(rec_of("FCC"), {1.0, 0.2, 0.8}, 1);
  fractions(rec_of("FCC"), {1.0, 0.6, 0.4}, 2);
  // Both calls come before the copies below are taken, so that each record already holds the
  // fractions of its set.
  qtrany(a, z, w);
  qtrany(b, z, w);
  z[a + zpw::kStatus] = 1;
  storr(a + zpw::kAmount, z, 3.0);
  storr(b + zpw::kDrivingForce, z, -0.25);
  // Whole records are kept, kSize words each, so that the second switch is checked on words that
  // no single check names.
  const std::vector<i64> before_a(z.at(a), z.at(a) + z[a + zpw::kSize]);
  const std::vector<i64> before_b(z.at(b), z.at(b) + z[b + zpw::kSize]);

  // The contents change places while the records stay where they are: a is still set 1 but now
  // holds what b held. The fractions kept in w are exchanged as well.
  switchcs(fcc_index, 1, 2, z, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(z[b + zpw::kStatus], 1);
  EXPECT_EQ(loadr(b + zpw::kAmount, z), 3.0);
  EXPECT_EQ(loadr(a + zpw::kDrivingForce, z), -0.25);
  EXPECT_EQ(loadr(a + zpw::kFirstFraction + 1, z), 0.6);
  EXPECT_EQ(fraction(list(rec_of("FCC"), 2)[0], 1), 0.6);

  switchcs(fcc_index, 1, 2, z, w);
  EXPECT_EQ(std::vector<i64>(z.at(a), z.at(a) + z[a + zpw::kSize]), before_a);
  EXPECT_EQ(std::vector<i64>(z.at(b), z.at(b) + z[b + zpw::kSize]), before_b);
  EXPECT_EQ(fraction(list(rec_of("FCC"), 2)[0], 1), 0.2);
  EXPECT_EQ(fraction(list(rec_of("FCC"), 2)[0], 2), 0.6);

  // No new records when every set has one.
  const i64 count = records(eq() + eqw::kPhases).size();
  qnewpb(eq(), z, w);
  EXPECT_EQ(static_cast<i64>(records(eq() + eqw::kPhases).size()), count);
  EXPECT_EQ(z[eq() + eqw::kPhaseCount], count);
}

TEST_F(Statuses, GibbsEnergyAdditionFollowsItsSymbol) {
  fe_c_va();
  read_system();
  const i64 fcc = record("FCC");
  double v = 1.0;
  qcphad(fcc, v, z, w);
  EXPECT_EQ(v, 0.0);
  // With -1 in place of a symbol the number itself is stored. With a symbol address the value
  // comes from the symbol, and the 0.0 passed further down is not used.
  qsphad(fcc, -1, -1500.0, z);
  qcphad(fcc, v, z, w);
  EXPECT_EQ(v, -1500.0);
  const i64 symbol = symbol_record("GADD", 42.0);
  qsphad(fcc, symbol, 0.0, z);
  // Changes the symbol behind the back of the phase; qcphad returns 43.5, so it reads the symbol
  // at each call and keeps no copy of the 42.
  storr(symbol + 4, z, 43.5);
  qcphad(fcc, v, z, w);
  EXPECT_EQ(v, 43.5);
  qsphad(record("LIQUID"), -1, -1500.0, z);
  // FCC has its addition from a symbol and LIQUID has a plain number, so both forms are listed;
  // CEMENTITE has none and is left out.
  qphadw(6, z, w);
  ASSERT_EQ(code(), 0) << message();
  const std::string listing = output();
  EXPECT_NE(listing.find("Phase"), std::string::npos) << listing;
  EXPECT_NE(listing.find("Gibbs Energy Addition, J/mol formula unit"), std::string::npos);
  EXPECT_NE(listing.find("GADD=43.5"), std::string::npos) << listing;
  EXPECT_NE(listing.find("-1500"), std::string::npos) << listing;
  EXPECT_EQ(listing.find("CEMENTITE"), std::string::npos) << listing;
}

TEST(RankSolvers, DeterminedAndUndeterminedUnknowns) {
  // Full rank: 2x + y = 5, x + 3y = 10 -> x = 1, y = 3.
  double a[4] = {2.0, 1.0, 1.0, 3.0};
  double b[2] = {5.0, 10.0};
  i64 w1[2];
  i64 w2[2];
  i64 rank = 0;
  // The solution replaces the right-hand side in b. The odd fill value 1.23456789 is not a result
  // of these equations, so finding it marks an unknown left free.
  qlineq(a, 2, 2, b, w1, w2, 1e-4, 1.23456789, rank);
  EXPECT_EQ(rank, 2);
  EXPECT_NEAR(b[0], 1.0, 1e-12);
  EXPECT_NEAR(b[1], 3.0, 1e-12);

  // x + y + 0z = 2 twice, and z = 4: y and x tie, one is undetermined.
  // The one left free takes the fill value and the other is solved with
  // it, so that the equations still hold.
  double c[9] = {1.0, 1.0, 0.0, 1.0, 1.0, 0.0, 0.0, 0.0, 1.0};
  double d[3] = {2.0, 2.0, 4.0};
  i64 v1[3];
  i64 v2[3];
  qlineq(c, 3, 3, d, v1, v2, 1e-4, 1.23456789, rank);
  EXPECT_EQ(rank, 2);
  EXPECT_NEAR(d[2], 4.0, 1e-12);
  const i64 filled = (d[0] == 1.23456789) + (d[1] == 1.23456789);
  EXPECT_EQ(filled, 1);
  // If x is the free one, y must come out as 2 - 1.23456789 = 0.76543211, and the other way round.
  EXPECT_NEAR(d[0] + d[1], 2.0, 1e-12);

  // The free unknown in every row of a rank-2 system of three: 2x + y + z
  // = 7, x + 3y + 2z = 13, 3x + 4y + 3z = 20 (the sum of the first two).
  // Whichever unknown is left free, the solution meets all three rows.
  const double m[9] = {2.0, 1.0, 3.0, 1.0, 3.0, 4.0, 1.0, 2.0, 3.0};
  const double rhs[3] = {7.0, 13.0, 20.0};
  double work[9];
  // The solver gets copies, so m and rhs are unchanged when the rows are checked.
  std::copy_n(m, 9, work);
  double x[3] = {rhs[0], rhs[1], rhs[2]};
  qlineq(work, 3, 3, x, v1, v2, 0.0, 1.23456789, rank);
  EXPECT_EQ(rank, 2);
  EXPECT_EQ((x[0] == 1.23456789) + (x[1] == 1.23456789) + (x[2] == 1.23456789), 1);
  for (int row = 0; row < 3; ++row) {
    // Coefficients are stored by columns: row 0 uses m[0], m[3] and m[6], which is 2x + y + z.
    EXPECT_NEAR(m[row] * x[0] + m[row + 3] * x[1] + m[row + 6] * x[2], rhs[row], 1e-12) << row;
  }

  // Dependent and inconsistent rows counted.
  double e[6] = {1.0, 2.0, 1.0, 1.0, 2.0, 1.0};  // rows (1,1),(2,2),(1,1)
  // Row 2 is twice row 1 and its 2 is twice 1, so it is dependent but consistent. Row 3 repeats
  // row 1 with 5 instead of 1, so it counts as dependent and also as inconsistent.
  double f[3] = {1.0, 2.0, 5.0};
  i64 r[3];
  i64 k[2];
  i64 dependent = 0;
  i64 inconsistent = 0;
  qlindp(e, 3, 3, 2, f, r, k, 1e-6, dependent, inconsistent);
  EXPECT_EQ(dependent, 2);
  EXPECT_EQ(inconsistent, 1);
}

}  // namespace
}  // namespace vn::testing
