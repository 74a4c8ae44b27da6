// Grids of the systems in the public TDB files: every valid point's mole
// fractions are those the data model gives for the point's constitution
// (gsgxf after the fractions are set), to the last bit, in phases with
// several sublattices, ordering, vacancies and molecular species. After a
// change of T the energies refreshed in a batch are those the engine gives
// point by point, to the last bit, in magnetic phases of either kind of
// factor as well.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "database/database_fixture.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/magnetic_ordering.hpp"
#include "rez/gibbs/stability_test.hpp"
#include "support/record_chain.hpp"
#include "zuvo/equilibrium_fixture.hpp"
#include "zuvo/global/global.hpp"
#include "zuvo/global/grid_energy_batch.hpp"

namespace vn::testing {
namespace {

struct PublicSystem {
  const char* file;
  const char* elements;
  i64 batched_phases = 0;  // phases whose energies are refreshed in a batch
};

class PublicGrids : public EquilibriumTest {
 protected:
  void TearDown() override {
    grid::deallocateglobalgrid();
    EquilibriumTest::TearDown();
  }

  // Builds the grids at 1000 K, then refreshes them after changes of T and
  // compares every valid point's energy with the engine's, point by point;
  // counts the phases refreshed in a batch and the points compared.
  void refresh_and_compare(i64& batched, i64& compared) {
    conditions(1000.0, 1e5, 1.0);
    grid::getgrid(z[r3h::kCurrent], z, w);
    ASSERT_EQ(code(), 0) << message();
    // Small and large steps, below and above the range limits of common
    // functions, and back to the first T.
    for (double t : {1000.25, 700.0, 1900.0, 298.15, 1000.0}) {
      conditions(t, 1e5, 1.0);
      grid::getgrid(z[r3h::kCurrent], z, w);
      ASSERT_EQ(code(), 0) << message();
      const grid::systemgrid_t* sg = grid::griddata();
      ASSERT_NE(sg, nullptr);
      for (const auto& owned : sg->phases) {
        grid::phasegrid_t* pg = owned.get();
        if (pg == nullptr || !pg->sitefractions) continue;
        if (grid::energies_refresh_in_batch(*pg)) ++batched;
        const std::vector<double> refreshed = pg->energies;
        for (i64 p = 1; p <= pg->noPoints; ++p) {
          if (pg->invalid(p)) continue;
          grid::updategridpointenergy(*pg, p, w);
          ASSERT_EQ(code(), 0) << message();
          const auto k = static_cast<std::size_t>(p - 1);
          ASSERT_EQ(std::memcmp(&refreshed[k], &pg->energies[k], sizeof(double)), 0)
              << pg->phaseName << " point " << p << " at T=" << t << ": " << refreshed[k]
              << " refreshed, " << pg->energies[k] << " point by point";
          ++compared;
        }
      }
    }
  }
};

class GridsOfPublicSystems : public PublicGrids,
                             public ::testing::WithParamInterface<PublicSystem> {};

TEST_P(GridsOfPublicSystems, MoleFractionsAreThoseOfThePointsConstitution) {
  load(shared_tdb(GetParam().file), GetParam().elements);
  conditions(1000.0, 1e5, 1.0);
  grid::getgrid(z[r3h::kCurrent], z, w);
  ASSERT_EQ(code(), 0) << message();
  const grid::systemgrid_t* sg = grid::griddata();
  ASSERT_NE(sg, nullptr);
  i64 compared = 0;
  for (const auto& owned : sg->phases) {
    grid::phasegrid_t* pg = owned.get();
    if (pg == nullptr || !pg->sitefractions) continue;
    const i64 phase = pg->phaseIndex;
    for (i64 p = 1; p <= pg->noPoints; ++p) {
      if (pg->invalid(p)) continue;
      i64 set = 1;
      gspyf(phase, set, pg->sitefractions->y.column(p), w);
      std::array<double, kMaxElementIndex + 1> x{};
      gsgxf(phase, 1, x.data(), w);
      ASSERT_EQ(code(), 0) << message();
      for (i64 e = 1; e <= pg->molefractions.rows; ++e) {
        ASSERT_EQ(pg->molefractions(e, p), x[static_cast<std::size_t>(e - 1)])
            << pg->phaseName << " point " << p << " element " << e;
      }
      ++compared;
    }
  }
  EXPECT_GT(compared, 300);
}

TEST_P(GridsOfPublicSystems, EnergiesRefreshedAfterAChangeOfTAreThoseOfTheEngine) {
  load(shared_tdb(GetParam().file), GetParam().elements);
  i64 batched = 0;
  i64 compared = 0;
  refresh_and_compare(batched, compared);
  // Every phase, an ordered one with its disordered part among them, is
  // refreshed in the batch at every T.
  EXPECT_EQ(batched, 5 * GetParam().batched_phases);
  EXPECT_GT(compared, 1000);
}

// With the check of the kind of ordering on, the ordered phase's energy may
// come from its disordered part alone: that phase is refreshed point by
// point, the others still in the batch.
TEST_F(PublicGrids, AnOrderedPhaseWithItsOrderingCheckedIsRefreshedPointByPoint) {
  load(shared_tdb("alfe.tdb"), "AL FE");
  struct CheckOn {
    i64 saved = gzdis.ordering_check;
    CheckOn() { gzdis.ordering_check = logical_word(true); }
    ~CheckOn() { gzdis.ordering_check = saved; }
  } check;
  i64 batched = 0;
  i64 compared = 0;
  refresh_and_compare(batched, compared);
  EXPECT_EQ(batched, 5 * 7);
  EXPECT_GT(compared, 1000);
}

// Two magnetic phases of (A,B): MAGA with the factor 0, where a negative TC
// or BMAGN counts as 0 and a Neel temperature adds a second term, and MAGB
// with the factor -3, where a negative TC or BMAGN is divided by it. Across
// each grid TC and NT change sign, so that between the temperatures of the
// refresh tau lies below 1, above 1 and above 10 in one grid.
constexpr const char* kMagneticPhases =
    " TYPE_DEFINITION & GES A_P_D MAGA MAGNETIC 0.0 0.4 !\n"
    " TYPE_DEFINITION ( GES A_P_D MAGB MAGNETIC -3.0 0.28 !\n"
    " PHASE MAGA %& 1 1 !\n CONSTITUENT MAGA :A,B : !\n"
    " PARAMETER G(MAGA,A;0) 298.15 -1000-2*T; 6000 N !\n"
    " PARAMETER G(MAGA,B;0) 298.15 -1500-T; 6000 N !\n"
    " PARAMETER G(MAGA,A,B;0) 298.15 -4000; 6000 N !\n"
    " PARAMETER TC(MAGA,A;0) 298.15 1400; 6000 N !\n"
    " PARAMETER TC(MAGA,B;0) 298.15 -900; 6000 N !\n"
    " PARAMETER TC(MAGA,A,B;0) 298.15 500; 6000 N !\n"
    " PARAMETER BMAGN(MAGA,A;0) 298.15 2.2; 6000 N !\n"
    " PARAMETER BMAGN(MAGA,B;0) 298.15 -0.8; 6000 N !\n"
    " PARAMETER NT(MAGA,A;0) 298.15 -300; 6000 N !\n"
    " PARAMETER NT(MAGA,B;0) 298.15 1800; 6000 N !\n"
    " PHASE MAGB %( 1 1 !\n CONSTITUENT MAGB :A,B : !\n"
    " PARAMETER G(MAGB,A;0) 298.15 -800-2*T; 6000 N !\n"
    " PARAMETER G(MAGB,B;0) 298.15 -1200-T; 6000 N !\n"
    " PARAMETER TC(MAGB,A;0) 298.15 1600; 6000 N !\n"
    " PARAMETER TC(MAGB,B;0) 298.15 -2400; 6000 N !\n"
    " PARAMETER BMAGN(MAGB,A;0) 298.15 1.7; 6000 N !\n"
    " PARAMETER BMAGN(MAGB,B;0) 298.15 -2.1; 6000 N !\n";

// The critical temperature, moment and Neel temperature (or 0) that phase
// `name`'s magnetic record holds from its last calculation.
std::array<double, 3> magnetic_words(const std::string& name, i64 phase, Ws w) {
  i64 rec = 0;
  ixind(phase, rezh::kPhaseTable, rec, w);
  const i64 lad = find_in_chain(w, w[rec + phw::kAdditions],
                                [&](i64 a) { return w[a + addw::kType] == kMagneticAddition; });
  EXPECT_GT(lad, 0) << name;
  if (lad <= 0) return {};
  return {loadr(lad + 7, w), loadr(lad + 8, w), loadr(lad + 9, w)};
}

TEST_F(PublicGrids, MagneticPhasesOfEitherFactorAreRefreshedInTheBatch) {
  load(binary_tdb(kMagneticPhases), "A B");
  i64 batched = 0;
  i64 compared = 0;
  refresh_and_compare(batched, compared);
  EXPECT_EQ(batched, 5 * 2);
  EXPECT_GT(compared, 100);
  // After a refresh in the batch each record holds what the engine leaves
  // when it calculates the grid's last point.
  conditions(1200.0, 1e5, 1.0);
  grid::getgrid(z[r3h::kCurrent], z, w);
  ASSERT_EQ(code(), 0) << message();
  for (const auto& owned : grid::griddata()->phases) {
    grid::phasegrid_t* pg = owned.get();
    if (pg == nullptr || !pg->sitefractions) continue;
    ASSERT_TRUE(grid::energies_refresh_in_batch(*pg)) << pg->phaseName;
    const auto refreshed = magnetic_words(pg->phaseName, pg->phaseIndex, w);
    i64 last = pg->noPoints;
    while (last > 0 && pg->invalid(last)) --last;
    grid::updategridpointenergy(*pg, last, w);
    ASSERT_EQ(code(), 0) << message();
    const auto engine = magnetic_words(pg->phaseName, pg->phaseIndex, w);
    for (std::size_t k = 0; k < 3; ++k) {
      EXPECT_EQ(std::memcmp(&refreshed[k], &engine[k], sizeof(double)), 0)
          << pg->phaseName << " word " << 7 + k << ": " << refreshed[k] << " refreshed, "
          << engine[k] << " by the engine";
    }
  }
}

// While the stability test of every calculation is on (as it is while a
// map is traced), the grids are still refreshed in the batch, with the
// engine's energies, and a refresh leaves the stability value that the
// engine leaves after calculating the last grid's last point.
TEST_F(PublicGrids, WithTheStabilityTestOnTheRefreshLeavesTheEnginesStabilityValue) {
  load(shared_tdb("alzn_mey.tdb"), "AL ZN");
  struct TestOn {
    Ws w;
    explicit TestOn(Ws w) : w(w) { gstaba(w); }
    ~TestOn() { gstabb(w); }
  } on(w);
  i64 batched = 0;
  i64 compared = 0;
  refresh_and_compare(batched, compared);
  EXPECT_EQ(batched, 5 * 3);
  EXPECT_GT(compared, 300);
  for (double t : {1200.0, 640.5}) {
    conditions(t, 1e5, 1.0);
    grid::getgrid(z[r3h::kCurrent], z, w);
    ASSERT_EQ(code(), 0) << message();
    double refreshed = 0.0;
    ASSERT_TRUE(native_gstabt(refreshed, w));
    grid::phasegrid_t* last_grid = nullptr;
    for (const auto& owned : grid::griddata()->phases) {
      if (owned && owned->sitefractions) last_grid = owned.get();
    }
    ASSERT_NE(last_grid, nullptr);
    i64 last = last_grid->noPoints;
    while (last > 0 && last_grid->invalid(last)) --last;
    ASSERT_GT(last, 0);
    grid::updategridpointenergy(*last_grid, last, w);
    ASSERT_EQ(code(), 0) << message();
    double engine = 0.0;
    ASSERT_TRUE(native_gstabt(engine, w));
    EXPECT_EQ(std::memcmp(&refreshed, &engine, sizeof(double)), 0)
        << "at T=" << t << ": " << refreshed << " refreshed, " << engine << " by the engine";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, GridsOfPublicSystems,
    ::testing::Values(PublicSystem{"alfe.tdb", "AL FE", 8},
                      PublicSystem{"crtiv_ghosh.tdb", "CR TI V", 6},
                      PublicSystem{"pbsn.tdb", "PB SN", 3},
                      PublicSystem{"alzn_mey.tdb", "AL ZN", 3},
                      PublicSystem{"crfenb_jacob2016.tdb", "CR FE NB", 7},
                      PublicSystem{"nbre_liu.tdb", "NB RE", 6},
                      PublicSystem{"cuni_nims.tdb", "CU NI", 2}));

}  // namespace
}  // namespace vn::testing
