// Grids of the systems in the public TDB files: every valid point's mole
// fractions are those the data model gives for the point's constitution
// (gsgxf after the fractions are set), to the last bit, in phases with
// several sublattices, ordering, vacancies and molecular species.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "database/database_fixture.hpp"
#include "zuvo/equilibrium_fixture.hpp"
#include "zuvo/global/global.hpp"

namespace vn::testing {
namespace {

struct PublicSystem {
  const char* file;
  const char* elements;
};

class GridsOfPublicSystems : public EquilibriumTest,
                             public ::testing::WithParamInterface<PublicSystem> {
 protected:
  void TearDown() override {
    grid::deallocateglobalgrid();
    EquilibriumTest::TearDown();
  }
};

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

INSTANTIATE_TEST_SUITE_P(
    Files, GridsOfPublicSystems,
    ::testing::Values(PublicSystem{"alfe.tdb", "AL FE"}, PublicSystem{"crtiv_ghosh.tdb", "CR TI V"},
                      PublicSystem{"pbsn.tdb", "PB SN"}, PublicSystem{"alzn_mey.tdb", "AL ZN"},
                      PublicSystem{"crfenb_jacob2016.tdb", "CR FE NB"},
                      PublicSystem{"nbre_liu.tdb", "NB RE"}));

}  // namespace
}  // namespace vn::testing
