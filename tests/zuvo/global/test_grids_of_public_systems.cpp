// Grids of the systems in the public TDB files: every valid point's mole
// fractions are those the data model gives for the point's constitution
// (gsgxf after the fractions are set), to the last bit, in phases with
// several sublattices, ordering, vacancies and molecular species. After a
// change of T the energies refreshed in a batch are those the engine gives
// point by point, to the last bit.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "database/database_fixture.hpp"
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
    i64 saved = gzdis[6];
    CheckOn() { gzdis[6] = logical_word(true); }
    ~CheckOn() { gzdis[6] = saved; }
  } check;
  i64 batched = 0;
  i64 compared = 0;
  refresh_and_compare(batched, compared);
  EXPECT_EQ(batched, 5 * 7);
  EXPECT_GT(compared, 1000);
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
