// A system read from TDB text whose phase grids are filled by hand: every
// phase is (elements)1(VA)1, so a point's site fractions are its mole
// fractions followed by 1, and its energy is chosen by the test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/global/global.hpp"
#include "zuvo/stepmap/stepmap.hpp"
#include "zuvo/console/console.hpp"
#include "zuvo/equilibrium_fixture.hpp"

namespace vn::testing {

// Elements A, B (and C) with the one-sublattice phases named.
inline std::string hand_grid_tdb(const std::vector<std::string>& phases, bool ternary) {
  std::string text =
      " TYPE_DEFINITION % SEQ * !\n ELEMENT VA VACUUM 0 0 0 !\n"
      " ELEMENT A SOLID 10 0 0 !\n ELEMENT B SOLID 20 0 0 !\n";
  if (ternary) text += " ELEMENT C SOLID 30 0 0 !\n";
  const std::string cons = ternary ? "A,B,C" : "A,B";
  for (const std::string& p : phases) {
    text += " PHASE " + p + " % 2 1 1 !\n CONSTITUENT " + p + " :" + cons + " : VA : !\n";
  }
  return text + " ENDOFFILE !\n";
}

class HandGridTest : public EquilibriumTest {
 protected:
  struct Point {
    std::vector<double> x;
    double g;
  };

  void TearDown() override {
    grid::deallocateglobalgrid();
    EquilibriumTest::TearDown();
  }

  void system(const std::vector<std::string>& phases, bool ternary) {
    load(hand_grid_tdb(phases, ternary), ternary ? "VA A B C" : "VA A B");
    grid::deallocateglobalgrid();
    grid::initgriddata(w);
    n_ = ternary ? 3 : 2;
  }

  // Gives the phase exactly these grid points.
  grid::phasegrid_t& points(const std::string& phase, const std::vector<Point>& pts) {
    grid::phasegrid_t* pg = nullptr;
    grid::locatephasegrid(pg, phase_index(phase));
    EXPECT_NE(pg, nullptr);
    const auto np = static_cast<i64>(pts.size());
    pg->phaseIndex = phase_index(phase);
    pg->noPoints = np;
    pg->capacity = np;
    pg->energies.assign(pts.size(), 0.0);
    pg->molefractions.resize(n_, np);
    pg->pointflags.assign(2 * pts.size(), 0);
    pg->sitefractions = std::make_unique<grid::sitefractions_t>();
    pg->sitefractions->nsubl = 2;
    pg->sitefractions->ncl = {n_, 1};
    pg->sitefractions->y.resize(n_ + 1, np);
    for (i64 p = 1; p <= np; ++p) {
      const Point& q = pts[static_cast<std::size_t>(p - 1)];
      pg->energies[static_cast<std::size_t>(p - 1)] = q.g;
      for (i64 i = 1; i <= n_; ++i) {
        pg->molefractions(i, p) = q.x[static_cast<std::size_t>(i - 1)];
        pg->sitefractions->y(i, p) = q.x[static_cast<std::size_t>(i - 1)];
      }
      pg->sitefractions->y(n_ + 1, p) = 1.0;
    }
    return *pg;
  }

  i64 n_ = 2;
};

}  // namespace vn::testing
