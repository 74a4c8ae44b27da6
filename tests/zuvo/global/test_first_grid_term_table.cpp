// The first grid of a phase formed from its term table: for every point of
// the public systems' grids the table forms the numbers the engine records
// for that point (configurational part, products, powers), to the last bit,
// the first grid's energies are those the engine gives point by point, and
// the atoms per formula unit that the element map gives (so that the
// fractions need not be set) are those setting the fractions gives.
// Ordered phases with disordered parts, series of several orders, ternary
// and reciprocal interactions, several sublattices and vacancies are among
// them; a phase the table does not serve (an ordered phase whose kind of
// ordering is checked) keeps the engine.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "database/database_fixture.hpp"
#include "rez/data/phase_element_map.hpp"
#include "rez/gibbs/term_table.hpp"
#include "zuvo/equilibrium_fixture.hpp"
#include "zuvo/global/global.hpp"

namespace vn::testing {
namespace {

struct PublicSystem {
  std::string file;
  const char* elements;
  i64 table_phases = 0;  // phases the table serves
};

// What the recipes of the served phases hold, summed over the phases.
struct Kinds {
  i64 averaged = 0;      // ordered phases with a subtracted averaged sum
  i64 high_orders = 0;   // series powers of order 2 or more
  i64 ternaries = 0;     // ternary weights
  i64 reciprocals = 0;   // powers of a reciprocal parameter
  i64 sublattices = 0;   // phases whose products take fractions of two or more sublattices
};

void count_kinds(const SummationRecord& r, Kinds& k) {
  if (r.parts == SummationParts::kLessAveragedFractions) ++k.averaged;
  for (const PowerRecipe& p : r.recipe.powers) {
    if (p.form == PowerForm::kSeries && p.exponent >= 2) ++k.high_orders;
    if (p.form == PowerForm::kTernaryWeight) ++k.ternaries;
    if (p.form == PowerForm::kPower) ++k.reciprocals;
  }
  for (const ProductStep& s : r.recipe.steps) {
    if (s.parent >= 0 && r.recipe.steps[static_cast<std::size_t>(s.parent)].parent < 0) {
      ++k.sublattices;
      break;
    }
  }
}

class FirstGridTable : public EquilibriumTest {
 protected:
  void TearDown() override {
    grid::deallocateglobalgrid();
    EquilibriumTest::TearDown();
  }

  void make_grid(double t) {
    grid::deallocateglobalgrid();
    conditions(t, 1e5, 1.0);
    grid::getgrid(z[r3h::kCurrent], z, w);
    ASSERT_EQ(code(), 0) << message();
  }

  // Builds each phase's table from its first valid point at 1000 K and
  // compares the numbers it forms at every valid point with those the
  // engine records there; counts the phases served and the points compared.
  void compare_numbers(i64& served, i64& compared, Kinds& kinds) {
    make_grid(1000.0);
    const grid::systemgrid_t* sg = grid::griddata();
    ASSERT_NE(sg, nullptr);
    for (const auto& owned : sg->phases) {
      const grid::phasegrid_t* pg = owned.get();
      if (pg == nullptr || !pg->sitefractions) continue;
      TermTable table;
      SummationRecord record;
      bool first = true;
      for (i64 p = 1; p <= pg->noPoints; ++p) {
        if (pg->invalid(p)) continue;
        i64 set = 1;
        gspyf(pg->phaseIndex, set, pg->sitefractions->y.column(p), w);
        record_next_calculation(&record);
        double g = 0.0;
        kzgmc1(pg->phaseIndex, 1, g, w);
        record_next_calculation(nullptr);
        ASSERT_EQ(code(), 0) << message();
        if (first) {
          first = false;
          if (!table.build(record)) break;
          ++served;
          count_kinds(record, kinds);
        }
        ASSERT_TRUE(record.usable) << pg->phaseName << " point " << p;
        std::vector<double> engine(record.numbers_per_point());
        record.copy_numbers(engine.data());
        std::vector<double> formed(table.numbers_per_point());
        ASSERT_EQ(formed.size(), engine.size()) << pg->phaseName;
        table.form_numbers(w, formed.data());
        for (std::size_t k = 0; k < engine.size(); ++k) {
          ASSERT_EQ(std::memcmp(&engine[k], &formed[k], sizeof(double)), 0)
              << pg->phaseName << " point " << p << " number " << k << ": " << formed[k]
              << " formed, " << engine[k] << " recorded";
        }
        ++compared;
      }
    }
  }

  // Makes the first grid at each T and compares every valid point's energy
  // with the engine's for that point.
  void compare_first_energies(i64& compared) {
    for (double t : {1000.0, 298.15, 1900.0}) {
      make_grid(t);
      const grid::systemgrid_t* sg = grid::griddata();
      ASSERT_NE(sg, nullptr);
      for (const auto& owned : sg->phases) {
        grid::phasegrid_t* pg = owned.get();
        if (pg == nullptr || !pg->sitefractions) continue;
        const std::vector<double> first = pg->energies;
        for (i64 p = 1; p <= pg->noPoints; ++p) {
          if (pg->invalid(p)) continue;
          grid::updategridpointenergy(*pg, p, w);
          ASSERT_EQ(code(), 0) << message();
          const auto k = static_cast<std::size_t>(p - 1);
          ASSERT_EQ(std::memcmp(&first[k], &pg->energies[k], sizeof(double)), 0)
              << pg->phaseName << " point " << p << " at T=" << t << ": " << first[k]
              << " first, " << pg->energies[k] << " engine";
          ++compared;
        }
      }
    }
  }
};

class FirstGridOfSystems : public FirstGridTable,
                           public ::testing::WithParamInterface<PublicSystem> {};

TEST_P(FirstGridOfSystems, TableFormsTheNumbersTheEngineRecordsAtEveryPoint) {
  load(GetParam().file, GetParam().elements);
  i64 served = 0;
  i64 compared = 0;
  Kinds kinds;
  compare_numbers(served, compared, kinds);
  EXPECT_EQ(served, GetParam().table_phases);
  EXPECT_GT(compared, 50);
  const std::string& file = GetParam().file;
  if (file.find("alfe.tdb") != std::string::npos) {
    EXPECT_GT(kinds.averaged, 0);
  }
  if (file.find("crtiv") != std::string::npos) {
    EXPECT_GT(kinds.high_orders, 0);
    EXPECT_GT(kinds.ternaries, 0);
    EXPECT_GT(kinds.sublattices, 0);
  }
  if (file.find("RECI") != std::string::npos) {
    EXPECT_GT(kinds.reciprocals, 0);
  }
}

// The atoms per formula unit from the phase's element map are those setting
// the fractions gives, and its fraction words are those the fractions are
// set into, at every valid point.
TEST_P(FirstGridOfSystems, AtomsAndWordsOfTheElementMapAreThoseOfSettingTheFractions) {
  load(GetParam().file, GetParam().elements);
  make_grid(1000.0);
  const grid::systemgrid_t* sg = grid::griddata();
  ASSERT_NE(sg, nullptr);
  i64 compared = 0;
  for (const auto& owned : sg->phases) {
    const grid::phasegrid_t* pg = owned.get();
    if (pg == nullptr || !pg->sitefractions) continue;
    PhaseElementMap map;
    if (!read_phase_element_map(pg->phaseIndex, map, w)) continue;
    ASSERT_EQ(static_cast<i64>(map.words.size()), map.places) << pg->phaseName;
    for (i64 p = 1; p <= pg->noPoints; ++p) {
      if (pg->invalid(p)) continue;
      const double* y = pg->sitefractions->y.column(p);
      i64 set = 1;
      double amounts[4] = {0.0, 0.0, 0.0, 0.0};
      gspyfg(pg->phaseIndex, set, y, amounts, w);
      ASSERT_EQ(code(), 0) << message();
      const double atoms = atoms_from_map(map, y);
      ASSERT_EQ(std::memcmp(&atoms, &amounts[1], sizeof atoms), 0)
          << pg->phaseName << " point " << p << ": " << atoms << " from the map, " << amounts[1];
      for (i64 k = 0; k < map.places; ++k) {
        const double word = loadr(map.words[static_cast<std::size_t>(k)], w);
        ASSERT_EQ(std::memcmp(&word, &y[k], sizeof word), 0) << pg->phaseName << " place " << k;
      }
      ++compared;
    }
  }
  EXPECT_GT(compared, 50);
}

// The grid's first energies, made from the table, are the engine's at
// temperatures below and above the range limits of common functions.
TEST_P(FirstGridOfSystems, FirstEnergiesAreThoseOfTheEngine) {
  load(GetParam().file, GetParam().elements);
  i64 compared = 0;
  compare_first_energies(compared);
  EXPECT_GT(compared, 150);
}

// With the check of the kind of ordering on, the ordered phase may take its
// disordered part's energy alone: the table refuses it, the engine makes
// its points, and the other phases still take their tables.
TEST_F(FirstGridTable, AnOrderedPhaseWithItsOrderingCheckedKeepsTheEngine) {
  load(shared_tdb("alfe.tdb"), "AL FE");
  struct CheckOn {
    i64 saved = gzdis.ordering_check;
    CheckOn() { gzdis.ordering_check = logical_word(true); }
    ~CheckOn() { gzdis.ordering_check = saved; }
  } check;
  i64 served = 0;
  i64 compared = 0;
  Kinds kinds;
  compare_numbers(served, compared, kinds);
  EXPECT_EQ(served, 7);
  compared = 0;
  compare_first_energies(compared);
  EXPECT_GT(compared, 1000);
}

// A reciprocal interaction of orders 1 and 2 and a ternary series on two
// sublattices with an interstitial vacancy.
const char* const kReciprocal =
    " ELEMENT VA VACUUM 0 0 0 !\n"
    " ELEMENT A SOLID 10 0 0 !\n"
    " ELEMENT B SOLID 20 0 0 !\n"
    " ELEMENT C SOLID 30 0 0 !\n"
    " PHASE RECI % 2 1 1 !\n"
    " CONSTITUENT RECI :A,B,C : A,B,VA : !\n"
    " PARAMETER G(RECI,A:A;0) 298.15 -1000-T; 6000 N !\n"
    " PARAMETER G(RECI,A:B;0) 298.15 -3000; 6000 N !\n"
    " PARAMETER G(RECI,B:A;0) 298.15 -2000; 6000 N !\n"
    " PARAMETER G(RECI,B:B;0) 298.15 -1500; 6000 N !\n"
    " PARAMETER G(RECI,C:VA;0) 298.15 -500; 6000 N !\n"
    " PARAMETER G(RECI,A,B:A,B;0) 298.15 4000; 6000 N !\n"
    " PARAMETER G(RECI,A,B:A,B;1) 298.15 1500; 6000 N !\n"
    " PARAMETER G(RECI,A,B:A,B;2) 298.15 -700; 6000 N !\n"
    " PARAMETER G(RECI,A,B,C:VA;0) 298.15 900; 6000 N !\n"
    " PARAMETER G(RECI,A,B,C:VA;1) 298.15 -400; 6000 N !\n"
    " PARAMETER G(RECI,A,B,C:VA;2) 298.15 250; 6000 N !\n"
    " PARAMETER G(RECI,A,C:VA;3) 298.15 -300*T; 6000 N !\n"
    " ENDOFFILE !\n";

INSTANTIATE_TEST_SUITE_P(
    Files, FirstGridOfSystems,
    ::testing::Values(PublicSystem{shared_tdb("alfe.tdb"), "AL FE", 8},
                      PublicSystem{shared_tdb("crtiv_ghosh.tdb"), "CR TI V", 6},
                      PublicSystem{shared_tdb("pbsn.tdb"), "PB SN", 3},
                      PublicSystem{shared_tdb("alzn_mey.tdb"), "AL ZN", 3},
                      PublicSystem{shared_tdb("crfenb_jacob2016.tdb"), "CR FE NB", 7},
                      PublicSystem{shared_tdb("nbre_liu.tdb"), "NB RE", 6},
                      PublicSystem{shared_tdb("cuni_nims.tdb"), "CU NI", 2},
                      PublicSystem{kReciprocal, "A B C", 1}));

}  // namespace
}  // namespace vn::testing
