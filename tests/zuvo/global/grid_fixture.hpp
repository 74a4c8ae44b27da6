// A REZ workspace with phases and parameters entered through the data
// model's own routines, a ROVA-3 workspace read from it, and helpers that
// build the grid and read it back.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/global/global.hpp"
#include "zuvo/stepmap/stepmap.hpp"
#include "zuvo/console/console.hpp"
#include "rez/gibbs_fixture.hpp"
#include "zuvo/zuvo_fixture.hpp"

namespace vn::testing {

class GridTest : public GibbsTest {
 protected:
  static constexpr i64 kZuvoWords = 200'000;

  void SetUp() override {
    GibbsTest::SetUp();
    saved_roptim1_ = roptim1;
    zwords_.assign(kZuvoWords, 0);
    z = Ws(zwords_.data());
    grid::deallocateglobalgrid();
  }
  void TearDown() override {
    grid::deallocateglobalgrid();
    roptim1 = saved_roptim1_;
    GibbsTest::TearDown();
  }

  // Reads the entered system into the ROVA-3 workspace as a new system.
  void read_system() {
    read_new_system(kZuvoWords, 2, z, w);
    ASSERT_EQ(code(), 0) << message();
  }
  i64 eq() const { return z[r3h::kCurrent]; }
  i64 record(std::string_view name, i64 set = 1) { return phase_record(index_of(name), set, z); }

  // Fe-O with the charged phase WUSTITE (FE+2,FE+3)(O-2); its record.
  i64 wustite() {
    element("O");
    species("FE+2", {"FE", "/-"}, {1.0, -2.0});
    species("FE+3", {"FE", "/-"}, {1.0, -3.0});
    species("O-2", {"O", "/-"}, {1.0, 2.0});
    const i64 rec = phase_rec("WUSTITE", {1.0, 1.0}, "FE+2 FE+3 ; O-2");
    i64 set = 1;
    const double y[3] = {1.0, 0.0, 1.0};
    gspyf(w[rec + phw::kIndex], set, y, w);
    EXPECT_EQ(code(), 0) << message();
    return rec;
  }

  // Builds the grid of the current equilibrium; the points computed.
  i64 build() {
    grid::getgrid(eq(), z, w);
    EXPECT_EQ(code(), 0) << message();
    return grid::getnumberofcalculatedpoints();
  }
  grid::phasegrid_t& grid_of(std::string_view name) {
    grid::phasegrid_t* pg = nullptr;
    grid::locatephasegrid(pg, index_of(name));
    EXPECT_NE(pg, nullptr) << name;
    return *pg;
  }
  // Column p of a grid's points.
  static std::vector<double> point(const grid::phasegrid_t& pg, i64 p) {
    const grid::realmatrix_t& y = pg.sitefractions->y;
    return {y.column(p), y.column(p) + y.rows};
  }
  // G = y_FE * gfe + RT sum y ln y for a one-sublattice phase with one
  // parameter: G / RT per mole of atoms.
  static double ideal_energy(const std::vector<double>& y, double yfe, double gfe, double t) {
    double s = 0.0;
    for (const double v : y) {
      if (v > 0.0) s += v * std::log(v);
    }
    return yfe * gfe / (kR * t) + s;
  }

  static constexpr std::size_t zwords() { return kZuvoWords; }

  Ws z;

 private:
  std::vector<i64> zwords_;
  Roptim1Block saved_roptim1_;
};

}  // namespace vn::testing
