// Grids of uncharged phases: sizes for the grid-size setting, the points
// and their energies and mole fractions against closed forms, the invalid
// marks, and what a second build recomputes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "grid_fixture.hpp"

namespace vn::testing {
namespace {

constexpr double kGFe = -12000.0;  // G(LIQ,FE), J per mole

class PhaseGrids : public GridTest {
 protected:
  // LIQ (CR,FE,NI) with one constant end-member parameter.
  i64 liquid() {
    const i64 rec = phase_rec("LIQ", {1.0}, "CR FE NI");
    param("G", "LIQ", {"FE"}, {}, {}, {"-12000"});
    return rec;
  }
  // Place of species `name` in sublattice 1 of the phase record.
  std::size_t place(i64 rec, const std::string& name) {
    const std::vector<std::string> n = names(rec, 1);
    return static_cast<std::size_t>(std::find(n.begin(), n.end(), name) - n.begin());
  }
  void set_t(double t) { set_tp(t); }
};

TEST_F(PhaseGrids, SizesFollowTheGridSetting) {
  liquid();
  phase_rec("BIN", {1.0}, "FE NI");
  phase_rec("SUB", {1.0, 1.0}, "CR FE ; NI VA");
  phase_rec("STO", {1.0, 1.0}, "FE ; NI");
  read_system();
  EXPECT_EQ(build(), 1965 + 209 + 1952 + 1);
  EXPECT_EQ(grid_of("LIQ").noPoints, 1965);
  EXPECT_EQ(grid_of("LIQ").sitefractions->ndiv, 61);
  EXPECT_EQ(grid_of("BIN").noPoints, 209);
  EXPECT_EQ(grid_of("BIN").sitefractions->ndiv, 200);
  EXPECT_EQ(grid_of("SUB").noPoints, 1952);
  EXPECT_EQ(grid_of("SUB").sitefractions->ndiv, 43);
  EXPECT_EQ(grid_of("STO").noPoints, 1);
  EXPECT_EQ(trim_blanks(grid_of("STO").phaseName), "STO");

  // Divisions 1 and 2 add no points near the end members, 3 does; a setting
  // of 0 or less gives the end members.
  struct Case {
    i64 setting;
    i64 ndiv;
    i64 points;
  };
  for (const Case c : {Case{5, 1, 3}, Case{20, 2, 6}, Case{25, 3, 10 + 12}, Case{0, 1, 3},
                       Case{-7, 1, 3}}) {
    SCOPED_TRACE(c.setting);
    roptim1.grid_points = c.setting;
    build();
    EXPECT_EQ(grid_of("LIQ").sitefractions->ndiv, c.ndiv);
    EXPECT_EQ(grid_of("LIQ").noPoints, c.points);
    EXPECT_EQ(grid_of("STO").noPoints, 1);
  }
}

TEST_F(PhaseGrids, PointsEnergiesAndMoleFractions) {
  const i64 rec = liquid();
  read_system();
  roptim1.grid_points = 25;  // 3 divisions: 10 mesh points, 12 near the end members
  fractions(rec, {0.2, 0.3, 0.5});
  build();
  const grid::phasegrid_t& pg = grid_of("LIQ");
  ASSERT_EQ(pg.noPoints, 22);
  const std::size_t fe = place(rec, "FE");
  const i64 elements[3] = {element_index("CR"), element_index("FE"), element_index("NI")};
  const std::vector<std::string> order = names(rec, 1);
  // The first mesh point is the first constituent with the others at 1E-12;
  // the first end-member point uses 1E-6.
  EXPECT_NEAR(point(pg, 1)[0], 1.0 - 2e-12, 1e-15);
  EXPECT_DOUBLE_EQ(point(pg, 1)[1], 1e-12);
  EXPECT_DOUBLE_EQ(point(pg, 11)[1], 1e-6);
  EXPECT_DOUBLE_EQ(point(pg, 14)[1], 1e-2);
  // (1, 1, 1) / 3 is the sixth mesh point in odometer order.
  EXPECT_NEAR(point(pg, 6)[0], 1.0 / 3.0, 1e-14);
  EXPECT_NEAR(point(pg, 6)[2], 1.0 / 3.0, 1e-14);
  for (i64 p = 1; p <= pg.noPoints; ++p) {
    const std::vector<double> y = point(pg, p);
    EXPECT_FALSE(pg.invalid(p)) << p;
    EXPECT_NEAR(pg.energies[static_cast<std::size_t>(p - 1)],
                ideal_energy(y, y[fe], kGFe, 1000.0), 1e-9)
        << p;
    for (std::size_t k = 0; k < 3; ++k) {
      const std::size_t e = static_cast<std::size_t>(element_index(order[k]) - 1);
      EXPECT_NEAR(pg.molefractions(static_cast<i64>(e) + 1, p), y[k], 1e-14);
    }
  }
  (void)elements;
  // The phase's own constitution is the one it had before the build.
  const std::vector<i64> cons = list(rec, 1);
  EXPECT_DOUBLE_EQ(fraction(cons[0]), 0.2);
  EXPECT_DOUBLE_EQ(fraction(cons[1]), 0.3);
  EXPECT_DOUBLE_EQ(fraction(cons[2]), 0.5);
}

// Sites (2, 1), a species of two elements and the vacancy: per point
// n(FE) = 2 y(FE), n(NI) = 2 y(NI) + 2 y(CRNI2), n(CR) = y(CRNI2), and x is
// n over their sum.
TEST_F(PhaseGrids, MoleFractionsWeighSitesAndSpeciesFormulae) {
  species("CRNI2", {"CR", "NI"}, {1.0, 2.0});
  const i64 rec = phase_rec("TWO", {2.0, 1.0}, "FE NI ; CRNI2 VA");
  read_system();
  roptim1.grid_points = 200;
  build();
  const grid::phasegrid_t& pg = grid_of("TWO");
  ASSERT_GT(pg.noPoints, 20);
  const std::vector<std::string> first = names(rec, 1);
  const std::vector<std::string> second = names(rec, 2);
  ASSERT_EQ(first.size() + second.size(), 4u);
  const i64 cr = element_index("CR");
  const i64 fe = element_index("FE");
  const i64 ni = element_index("NI");
  for (i64 p = 1; p <= pg.noPoints; ++p) {
    ASSERT_FALSE(pg.invalid(p)) << p;
    const std::vector<double> y = point(pg, p);
    double n_fe = 0.0;
    double n_ni = 0.0;
    double n_cr = 0.0;
    for (std::size_t k = 0; k < first.size(); ++k) {
      (first[k] == "FE" ? n_fe : n_ni) += 2.0 * y[k];
    }
    for (std::size_t k = 0; k < second.size(); ++k) {
      if (second[k] != "CRNI2") continue;
      const double v = y[first.size() + k];
      n_cr += v;
      n_ni += 2.0 * v;
    }
    const double total = n_fe + n_ni + n_cr;
    EXPECT_NEAR(pg.molefractions(fe, p), n_fe / total, 1e-14) << p;
    EXPECT_NEAR(pg.molefractions(ni, p), n_ni / total, 1e-14) << p;
    EXPECT_NEAR(pg.molefractions(cr, p), n_cr / total, 1e-14) << p;
  }
}

TEST_F(PhaseGrids, SecondBuildRecomputesOnlyWhatChanged) {
  const i64 rec = liquid();
  read_system();
  roptim1.grid_points = 25;
  EXPECT_EQ(build(), 22);
  EXPECT_EQ(build(), 0);
  // Temperatures within 1E-8 of the one the energies were computed at count
  // as the same.
  grid::phasegrid_t& pg = grid_of("LIQ");
  pg.temperature = 1000.0 - 1e-9;
  EXPECT_EQ(build(), 0);
  pg.temperature = 1000.0 - 1e-6;
  EXPECT_EQ(build(), 22);
  EXPECT_DOUBLE_EQ(pg.temperature, 1000.0);

  // A point changed by hand and an energy of an invalid point show what a
  // refresh keeps: the points stay, only valid energies are recomputed.
  const std::size_t fe = place(rec, "FE");
  double* y5 = pg.sitefractions->y.column(5);
  y5[0] = 0.1;
  y5[1] = 0.6;
  y5[2] = 0.3;
  std::vector<double> y(3);
  for (std::size_t k = 0; k < 3; ++k) y[k] = y5[k];
  pg.set_flags(7, true, false);
  pg.energies[6] = 123.0;
  pg.set_flags(8, false, true);
  set_t(1100.0);
  EXPECT_EQ(build(), 22);
  EXPECT_NEAR(pg.energies[4], ideal_energy(y, y[fe], kGFe, 1100.0), 1e-12);
  EXPECT_DOUBLE_EQ(y5[1], 0.6);
  EXPECT_TRUE(pg.invalid(7));
  EXPECT_EQ(pg.energies[6], 123.0);
  EXPECT_FALSE(pg.excluded(8));
  EXPECT_EQ(build(), 0);

  // A change of the system counter runs the structural test: nothing changed,
  // the energies are valid, nothing is computed.
  roptim1.system_changes += 1;
  EXPECT_EQ(build(), 0);
  EXPECT_DOUBLE_EQ(y5[1], 0.6);
  // A new grid size makes the points anew.
  roptim1.grid_points = 5;
  EXPECT_EQ(build(), 3);
}

TEST_F(PhaseGrids, TwoCompositionSetsGiveOneGrid) {
  liquid();
  read_system();
  roptim1.grid_points = 25;
  i64 set = 0;
  newcs(index_of("LIQ"), set, w);
  ASSERT_EQ(code(), 0) << message();
  qnewpb(eq(), z, w);
  ASSERT_EQ(code(), 0) << message();
  ASSERT_NE(record("LIQ", 2), 0);
  EXPECT_EQ(build(), 22);
  std::vector<grid::phasegrid_t*> grids;
  grid::locatemesh(grids, z);
  ASSERT_EQ(grids.size(), 1u);
  EXPECT_EQ(grids[0], &grid_of("LIQ"));
  EXPECT_EQ(grid::getnopointsinmesh(z, 0), 22);
  i64 sum = 0;
  EXPECT_EQ(grid::nogridpoints(sum, grids), 1);
  EXPECT_EQ(sum, 22);
}

TEST_F(PhaseGrids, EmptySublatticeGivesNoPoint) {
  const i64 rec = phase_rec("EMP", {1.0, 1.0}, "FE ; CR NI");
  read_system();
  const i64 loc = record("EMP");
  const i64 sub = w[rec + phw::kSublattices];
  for (i64 c = w[sub + 3 * 2]; c > 0; c = w[c]) {
    suspend_constituents::zuvo_suspend_constituent(w[w[c + 1] + 3], 2, loc, z, w);
  }
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(build(), 0);
  EXPECT_EQ(grid_of("EMP").noPoints, 0);
  EXPECT_EQ(grid_of("EMP").sitefractions->ndiv, 1);
}

TEST_F(PhaseGrids, InvalidPointsAreMarkedAndSkipped) {
  // Atoms per formula unit from 0 (VA:VA) to 2: the poorest end member with
  // atoms has 1, so points with fewer than 0.5 atoms are invalid.
  gsxsts(0, 1, 0, w);
  const i64 vac = phase_rec("VAC", {1.0, 1.0}, "FE VA ; NI VA");
  // LIQ with the nickel fraction limited to 0.5.
  const i64 liq = liquid();
  i64 limits = 0;
  wtake(limits, 6, w);
  w[limits + addw::kType] = kFractionLimitsAddition;
  w[limits + 2] = 1;
  w[limits + 3] = element_index("NI");
  w[limits + 4] = 0;
  w[limits + 5] = 500;
  w[limits + addw::kNext] = w[liq + phw::kAdditions];
  w[liq + phw::kAdditions] = limits;
  read_system();
  roptim1.grid_points = 300;
  build();

  const grid::phasegrid_t& pv = grid_of("VAC");
  const std::vector<std::string> s1 = names(vac, 1);
  const std::vector<std::string> s2 = names(vac, 2);
  const std::size_t fe = s1[0] == "FE" ? 0 : 1;
  const std::size_t ni = 2 + (s2[0] == "NI" ? 0 : 1);
  i64 invalid = 0;
  for (i64 p = 1; p <= pv.noPoints; ++p) {
    const std::vector<double> y = point(pv, p);
    const double atoms = y[fe] + y[ni];
    if (atoms < 0.499) {
      EXPECT_TRUE(pv.invalid(p)) << p;
    }
    if (atoms > 0.501) {
      EXPECT_FALSE(pv.invalid(p)) << p;
    }
    invalid += pv.invalid(p) ? 1 : 0;
  }
  EXPECT_GT(invalid, 0);

  const grid::phasegrid_t& pl = grid_of("LIQ");
  const std::size_t nip = place(liq, "NI");
  invalid = 0;
  for (i64 p = 1; p <= pl.noPoints; ++p) {
    const double x = point(pl, p)[nip];
    if (std::abs(x - 0.5) > 1e-9) {
      EXPECT_EQ(pl.invalid(p), x > 0.5) << p;
    }
    invalid += pl.invalid(p) ? 1 : 0;
  }
  EXPECT_GT(invalid, 0);
}

TEST_F(PhaseGrids, ChargedPointsOfAPhaseWithoutChargeBalanceAreInvalid) {
  const i64 rec = wustite();
  read_system();
  roptim1.grid_points = 50;
  // Without the charge balance the phase is gridded like any other and its
  // charged points are invalid.
  zuvo_phase_bits::set_have_charge_constraint(false, record("WUSTITE"), z);
  build();
  const std::size_t fe3 = place(rec, "FE+3");
  const grid::phasegrid_t& pg = grid_of("WUSTITE");
  ASSERT_GT(pg.noPoints, 2);
  for (i64 p = 1; p <= pg.noPoints; ++p) {
    EXPECT_EQ(pg.invalid(p), point(pg, p)[fe3] > 1e-10) << p;
  }
  // With the charge balance only its one neutral end member is a point.
  zuvo_phase_bits::set_have_charge_constraint(true, record("WUSTITE"), z);
  roptim1.system_changes += 1;
  EXPECT_EQ(build(), 1);
  ASSERT_EQ(pg.noPoints, 1);
  EXPECT_FALSE(pg.invalid(1));
  EXPECT_NEAR(point(pg, 1)[fe3], 1e-12, 1e-20);
}

TEST_F(PhaseGrids, ReleasedGridIsMadeAnew) {
  liquid();
  read_system();
  roptim1.grid_points = 25;
  EXPECT_EQ(build(), 22);
  deallocateglobalgridwrapper();
  EXPECT_EQ(grid::griddata(), nullptr);
  EXPECT_EQ(build(), 22);
  std::vector<double> y(3, -1.0);
  i64 count = 0;
  grid::copysitefraction(y.data(), count, index_of("LIQ"), 22);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(y, point(grid_of("LIQ"), 22));
  grid::copysitefraction(y.data(), count, index_of("LIQ"), 23);
  EXPECT_EQ(count, 0);
}

}  // namespace
}  // namespace vn::testing
