// A ternary ideal system A-B-C and, built by hand in the engine's
// workspaces, one planar cell of two regions of ALPHA (links L0 and L1 at 0
// and 50 um, closing link L2 at 100 um) with helpers for the unknown
// records of the interface at L1. The side values, the volume check and
// the flux correction come from the doubles of interface_sides_double.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "api/host_session_fixture.hpp"
#include "diffusion/classic/classic_step_services.hpp"
#include "database/component_queries.hpp"
#include "diffusion/diffusion.hpp"
#include "diffusion/record_builders.hpp"
#include "diffusion/classic/interface_assembly.hpp"
#include "diffusion/interface/unknown_layout.hpp"
#include "diffusion/classic/interface_sides_double.hpp"
#include "rez/data/data.hpp"
#include "support/workspace.hpp"

namespace vn::testing {

inline constexpr const char* kTernaryTdb =
    " ELEMENT /-   ELECTRON_GAS  0.0 0.0 0.0 !\n"
    " ELEMENT VA   VACUUM        0.0 0.0 0.0 !\n"
    " ELEMENT A    FCC_A1        10.0 0.0 0.0 !\n"
    " ELEMENT B    FCC_A1        20.0 0.0 0.0 !\n"
    " ELEMENT C    FCC_A1        30.0 0.0 0.0 !\n"
    " TYPE_DEFINITION % SEQ * !\n"
    " PHASE ALPHA % 1 1 !\n"
    " CONSTITUENT ALPHA :A,B,C : !\n"
    " PARAMETER G(ALPHA,A;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(ALPHA,B;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(ALPHA,C;0) 298.15 0; 6000 N !\n";

inline constexpr double kDt = 0.5;
inline constexpr double kInterface = 50e-6;

class TwoRegionRecords : public HostSession {
 protected:
  void SetUp() override {
    HostSession::SetUp();
    if (HasFatalFailure()) return;
    const std::string tdb = (folder_ / "abc.tdb").string();
    std::ofstream(tdb) << kTernaryTdb;
    read_system(tdb, "A B C");
    if (HasFatalFailure()) return;
    build();
  }
  void TearDown() override {
    boundary_double() = BoundaryDouble{};
    vokrsu.state = 0;
    vokitr.state = 0;
    HostSession::TearDown();
  }

  static Ws iw() { return host::diffusion(); }
  static Ws rez() { return host::rez(); }
  i64 main() const { return iw()[dws::kMainRecord]; }
  static i64 take(i64 n) {
    i64 l = 0;
    dtake(l, n, iw());
    return l;
  }
  static i64 element(const char* name) {
    i64 e = 0;
    EXPECT_FALSE(dcma2(name, e, rez())) << name;
    return e;
  }

  // A region of `points` points over `width` holding a matrix ALPHA.
  i64 region(double width, i64 points) {
    const Ws w = iw();
    const RegionView d(w, add_region(w, 0, ""));
    i64 alpha = 0;
    gspha("ALPHA", alpha, rez());
    add_matrix_phase(w, d.address(), alpha);
    d[regrec::kPoints] = points;
    d[regrec::kGrid] = take(points + 1);
    for (i64 p = 1; p <= points; ++p) {
      storr(d[regrec::kGrid] + p, w,
            width * static_cast<double>(p - 1) / static_cast<double>(points - 1));
    }
    return d.address();
  }

  void build() {
    const Ws w = iw();
    ASSERT_GT(main(), 0);
    std::string line(80, ' ');
    std::string name(24, ' ');
    i64 lts = 0, lcell = 0;
    dmnini(1, lts, lcell, line, name, w, rez(), host::rova3());
    ASSERT_EQ(fel1.code, 0) << message();
    lts_ = first_time_step(w, 0);
    cell_ = add_cell(w, lts_, 1);
    CellView(w, cell_)[cellrec::kLastBoundary] = 3;
    for (i64 k = 0; k < 3; ++k) {
      links_[k] = add_link(w, cell_, kInterface * static_cast<double>(k));
      LinkView(w, links_[k])[linkrec::kBoundary] = k + 1;
    }
    LinkView(w, links_[0])[linkrec::kRegion] = region(kInterface, 5);
    LinkView(w, links_[1])[linkrec::kRegion] = region(kInterface, 5);
    w[main() + mainrec::kFluxCorrection] = 0;
    w[dws::kGeometry] = 0;
    a_ = element("A");
    b_ = element("B");
    c_ = element("C");
    // The side vectors hold A, B and C at consecutive positions.
    ASSERT_EQ(b_, a_ + 1);
    ASSERT_EQ(c_, a_ + 2);
  }

  // One unknown record per element of `elements` for the interface of
  // link `right` (the first carries the velocity unknown 1 of scale vs),
  // chained from main-record word 12, and the scale record of the
  // equations.
  void equations(i64 right, i64 left, const std::vector<i64>& elements, double vs,
                 const std::vector<double>& scales) {
    const Ws w = iw();
    i64 prev = 0;
    i64 velocity = 0;
    for (std::size_t k = 0; k < elements.size(); ++k) {
      const i64 r = take(unkrec::kWords);
      if (k == 0) {
        velocity = r;
        w[r + unkrec::kKind] = unkrec::kVelocity;
        w[r + unkrec::kVelocityIndex] = 1;
        storr(r + unkrec::kScale, w, vs);
        w[r + unkrec::kRightRegion] = right;
        w[r + unkrec::kLeftRegion] = left;
        w[main() + mainrec::kInterfaces] = r;
      } else {
        w[r + unkrec::kKind] = unkrec::kPotential;
        w[r + unkrec::kIndex] = static_cast<i64>(k + 1);
        w[prev + unkrec::kNext] = r;
      }
      w[r + unkrec::kComponent] = elements[k];
      w[r + unkrec::kVelocityRecord] = velocity;
      w[r + unkrec::kCell] = 1;
      w[r + unkrec::kBoundary] = w[right + linkrec::kBoundary];
      prev = r;
    }
    add_scale_record(w, scales.data(), static_cast<i64>(scales.size()));
  }

  // Side values of element e (position in ALPHA: A 1, B 2, C 3).
  static std::size_t slot(i64 e, i64 a) { return static_cast<std::size_t>(e - a); }
  void side(bool right, i64 link, i64 e, double c, double j) {
    SideValues& v = right ? boundary_double().right[link] : boundary_double().left[link];
    v.cex[slot(e, a_)] = c;
    v.fex[slot(e, a_)] = j;
  }

  std::vector<double> assemble(std::vector<double> x, i64 n) {
    std::vector<double> fvec(static_cast<std::size_t>(n), -7.0);
    std::vector<double> u(1000, 0.0);
    std::vector<double> gridw(1000, 0.0);
    TrialState trial;
    trial.dt = kDt;
    trial.tnew = kDt;
    assemble_interface_residual(n, x.data(), fvec.data(), trial, iw(), host::rova3(),
                                host::scratch(), rez(), u.data(), gridw.data());
    return fvec;
  }

  i64 lts_ = 0, cell_ = 0;
  i64 links_[3] = {0, 0, 0};
  i64 a_ = 0, b_ = 0, c_ = 0;
};

}  // namespace vn::testing
