// One planar cell of any number of regions, set up as a program sets it
// up: the engine started through the host interface, the system read from
// a TDB text, the time step, cell, region links, regions and their matrix
// phase records made as the region and phase commands make them, then the
// grids, the site-fraction profiles (linear from the first point's values
// to the last point's), the simulation time and the settings through the
// host's direct entries. Both outer ends are closed.
//
// The default system is an ideal quaternary (A,B,C,D)1 (ideal_tdb makes
// the same for other elements) with three phases:
// GAMMA is a copy of ALPHA, and BETA differs from both by constant lattice
// stabilities (A -4000, B, C and D +6000 J/mol), so either interface has
// x_A(ALPHA) = (1 - K_s)/(K_A - K_s), K = exp(-dG/RT), and two free
// potentials. Every mobility is D/RT (MQ = RT ln D).
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "diffusion/classic/classic_run_session.hpp"
#include "diffusion/classic/couple_fixture.hpp"

namespace vn::testing {

inline std::string ideal_phase_text(const std::string& phase, const std::vector<std::string>& els,
                                    double a, double others) {
  std::string list;
  for (const std::string& e : els) list += (list.empty() ? "" : ",") + e;
  std::string t = " PHASE " + phase + " % 1 1 !\n CONSTITUENT " + phase + " :" + list + " : !\n";
  for (const std::string& e : els) {
    const double g = e == "A" ? a : others;
    t += " PARAMETER G(" + phase + "," + e + ";0) 298.15 " + std::to_string(g) + "; 6000 N !\n";
    for (const std::string& s : els) {
      t += " PARAMETER MQ(" + phase + "&" + e + "," + s +
           ";0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n";
    }
  }
  return t;
}

// The element lines and type definition of a system of the elements.
inline std::string ideal_elements_text(const std::vector<std::string>& els) {
  std::string t =
      " ELEMENT /-   ELECTRON_GAS  0.0 0.0 0.0 !\n"
      " ELEMENT VA   VACUUM        0.0 0.0 0.0 !\n";
  double mass = 10.0;
  for (const std::string& e : els) {
    t += " ELEMENT " + e + "    FCC_A1        " + std::to_string(mass) + " 0.0 0.0 !\n";
    mass += 10.0;
  }
  return t + " TYPE_DEFINITION % SEQ * !\n";
}

// The ideal system of the elements (A first): ALPHA, BETA and GAMMA.
inline std::string ideal_tdb(const std::vector<std::string>& els) {
  return ideal_elements_text(els) + ideal_phase_text("ALPHA", els, 0.0, 0.0) +
         ideal_phase_text("BETA", els, -4000.0, 6000.0) + ideal_phase_text("GAMMA", els, 0.0, 0.0);
}

// One region of the cell: its name, its matrix phase, the dependent
// element, its grid (offsets from its lower end) and the site fractions
// of the phase at its first and its last point.
struct ChainRegion {
  std::string name;
  std::string phase;
  std::string dependent;
  std::vector<double> grid;
  std::vector<double> first;
  std::vector<double> last;
  i64 cell = 1;  // cells are numbered 1, 2, ... in the order they first occur
};

class RegionChain : public ClassicRunSession {
 protected:
  // The system and the regions; a test overrides them.
  virtual std::string tdb() const { return ideal_tdb({"A", "B", "C", "D"}); }
  virtual std::string elements() const { return "A B C D"; }
  virtual std::vector<ChainRegion> regions() const = 0;

  void SetUp() override {
    ClassicRunSession::SetUp();
    if (HasFatalFailure()) return;
    const std::string file = (folder_ / "chain.tdb").string();
    std::ofstream(file) << tdb();
    read_system(file, elements());
    if (HasFatalFailure()) return;
    regions_ = regions();
    build();
  }

  void build() {
    const Ws w = iw();
    ASSERT_GT(main(), 0) << "the start-up makes the main record";
    std::string line(80, ' ');
    std::string name(24, ' ');
    i64 lts = 0, lcell = 0;
    dmnini(1, lts, lcell, line, name, w, rez(), p3());
    ASSERT_EQ(fel1.code, 0) << message();
    temperature_function(kCoupleTemperature);
    lts_ = take(tsrec::kWords);
    w[dws::kFirstTimeStep] = lts_;
    word(mainrec::kCurrentTimeStep) = lts_;
    // Every cell: its region links and the closing link at its upper end.
    i64* next_cell = &w[lts_ + tsrec::kFirstCell];
    i64* next_link = nullptr;
    i64 cells = 0;
    for (std::size_t k = 0; k <= regions_.size(); ++k) {
      const bool new_cell = k < regions_.size() && (k == 0 || regions_[k].cell != regions_[k - 1].cell);
      if (k == regions_.size() || new_cell) {
        if (next_link != nullptr) *next_link = take(linkrec::kWords);  // the closing link
      }
      if (k == regions_.size()) break;
      if (new_cell) {
        const i64 c = take(cellrec::kWords);
        w[c + cellrec::kNumber] = ++cells;
        storr(c + cellrec::kWeight, w, 1.0);
        *next_cell = c;
        next_cell = &w[c + 1];
        cells_.push_back(c);
        next_link = &w[c + cellrec::kFirstLink];
      }
      const i64 l = take(linkrec::kWords);
      *next_link = l;
      next_link = &w[l + 1];
      links_.push_back(l);
    }
    w[lts_ + tsrec::kCells] = cells;
    cell_ = cells_.front();
    for (std::size_t k = 0; k < regions_.size(); ++k) {
      const ChainRegion& r = regions_[k];
      const i64 lrg = take(regrec::kWords);
      region_.push_back(lrg);
      w[links_[k] + linkrec::kRegion] = lrg;
      storc(24, w.at(lrg + regrec::kName), fixed_width(r.name, 24));
      const i64 lap = take(phrec::kWords);
      lap_.push_back(lap);
      w[lrg + regrec::kFirstPhase] = lap;
      gspha(r.phase, w[lap + phrec::kPhase], rez());
      w[lap + phrec::kSet] = 1;
      w[lap + phrec::kType] = phrec::kMatrix;
      ASSERT_EQ(fel1.code, 0) << message();
    }

    ASSERT_EQ(cfdege(0), 0) << message();
    for (const ChainRegion& r : regions_) {
      const i64 n = static_cast<i64>(r.grid.size());
      ASSERT_EQ(cfd_enter_grid(r.cell, r.name, n, r.grid.data()), 0) << message();
      std::vector<double> y;
      for (i64 p = 0; p < n; ++p) {
        const double t = n > 1 ? static_cast<double>(p) / static_cast<double>(n - 1) : 0.0;
        for (std::size_t j = 0; j < r.first.size(); ++j) {
          y.push_back(r.first[j] + t * (r.last[j] - r.first[j]));
        }
      }
      ASSERT_EQ(cfd_enter_compositions(r.cell, r.name, r.phase, r.dependent,
                                       static_cast<i64>(r.first.size()), n, y.data()),
                0)
          << message();
    }
    ASSERT_EQ(cfdsst(1e4, 0, 1e2, 1e-6, 1.0), 0) << message();
    set_real(mainrec::kImplicity, 0.5);
    word(mainrec::kInterpolationAllowed) = -1;
    word(mainrec::kQuiet) = 0;
    word(mainrec::kTemperatureSource) = 0;
    ASSERT_EQ(fel1.code, 0) << message();
  }

  // The simulation's equilibria of every boundary and their start values,
  // as the time loop makes them before its first step.
  void define_equilibria() {
    i64 number = 0;
    for (const i64 c : cells_) {
      for (i64 l = iw()[c + cellrec::kFirstLink]; l > 0; l = iw()[l + 1]) {
        defint(l, c, number, iw(), p3(), ws2(), rez());
      }
    }
    ASSERT_EQ(fel1.code, 0) << message();
    dstrtv(iw(), p3(), ws2(), rez());
    ASSERT_EQ(fel1.code, 0) << message();
  }

  std::vector<ChainRegion> regions_;
  i64 lts_ = 0, cell_ = 0;
  std::vector<i64> cells_;
  std::vector<i64> links_;  // the region links, in region order (no closing links)
  std::vector<i64> region_, lap_;
};

}  // namespace vn::testing
