// One planar region of an ideal binary, set up in the engine's own
// workspaces as a program sets it up: the engine started through the host
// interface, the system read from a TDB text, the records that the region
// and phase commands make, then the grid, the compositions, the simulation
// time and the settings through the host's direct entries.
//
// The phase (A,B)1 is ideal and both mobilities are D0/RT (MQ = RT ln D0),
// so the interdiffusion coefficient is D0 at every composition. The region
// ALPHA spans 100 um with 101 points, u(B) is 0.1 left of the middle, 0.3
// right of it and 0.2 at the middle point; both ends are closed.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "diffusion/classic/classic_run_session.hpp"
#include "diffusion/record_builders.hpp"

namespace vn::testing {

inline constexpr double kD0 = 1e-14;            // m2/s
inline constexpr double kRegionWidth = 100e-6;  // m
inline constexpr i64 kRegionPoints = 101;
inline constexpr double kTemperature = 1000.0;
// sqrt(D0 t) = 10 um at the end time.
inline constexpr double kEndTime = 10e-6 * 10e-6 / kD0;

inline constexpr const char* kIdealBinaryTdb =
    " ELEMENT /-   ELECTRON_GAS  0.0 0.0 0.0 !\n"
    " ELEMENT VA   VACUUM        0.0 0.0 0.0 !\n"
    " ELEMENT A    FCC_A1        10.0 0.0 0.0 !\n"
    " ELEMENT B    FCC_A1        20.0 0.0 0.0 !\n"
    " TYPE_DEFINITION % SEQ * !\n"
    " PHASE ALPHA % 1 1 !\n"
    " CONSTITUENT ALPHA :A,B : !\n"
    " PARAMETER G(ALPHA,A;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(ALPHA,B;0) 298.15 0; 6000 N !\n"
    " PARAMETER MQ(ALPHA&A,A;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n"
    " PARAMETER MQ(ALPHA&A,B;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n"
    " PARAMETER MQ(ALPHA&B,A;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n"
    " PARAMETER MQ(ALPHA&B,B;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n";

class OneRegionRun : public ClassicRunSession {
 protected:
  void SetUp() override {
    ClassicRunSession::SetUp();
    if (HasFatalFailure()) return;
    const std::string tdb = (folder_ / "ab.tdb").string();
    std::ofstream(tdb) << tdb_text_;
    read_system(tdb, elements_);
    if (HasFatalFailure()) return;
    build();
  }

  // u(B) at the start of the run: 0.1 left of the middle, 0.3 right.
  static double start_value(i64 point) {
    const i64 middle = (kRegionPoints + 1) / 2;
    return point < middle ? 0.1 : point > middle ? 0.3 : 0.2;
  }
  static double position(i64 point) {
    return kRegionWidth * static_cast<double>(point - 1) / static_cast<double>(kRegionPoints - 1);
  }

  // The region in the workspace, as the region and phase commands make
  // it: a time step at time 0 with one cell of two region links (ALPHA and
  // the closing link at the upper end) and the phase record of ALPHA in
  // the region; then the host's direct entries.
  void build() {
    const Ws w = iw();
    ASSERT_GT(main(), 0) << "the start-up makes the main record";
    std::string line(80, ' ');
    std::string name(24, ' ');
    i64 lts = 0, lcell = 0;
    dmnini(1, lts, lcell, line, name, w, rez(), p3());
    ASSERT_EQ(fel1.code, 0) << message();
    temperature_function(kTemperature);
    lts_ = first_time_step(w, 1);
    cell_ = add_cell(w, lts_, 1);
    links_[0] = add_link(w, cell_, 0.0);
    links_[1] = add_link(w, cell_, kRegionWidth);
    // The boundaries numbered as the region commands leave them.
    LinkView(w, links_[0])[linkrec::kBoundary] = 1;
    LinkView(w, links_[1])[linkrec::kBoundary] = 2;
    region_ = add_region(w, links_[0], "ALPHA");
    i64 alpha = 0;
    gspha("ALPHA", alpha, rez());
    lap_ = add_matrix_phase(w, region_, alpha);
    ASSERT_EQ(fel1.code, 0) << message();

    ASSERT_EQ(cfdege(0), 0) << message();
    std::vector<double> x(kRegionPoints);
    for (i64 p = 1; p <= kRegionPoints; ++p) x[static_cast<std::size_t>(p - 1)] = position(p);
    ASSERT_EQ(cfd_enter_grid(1, "ALPHA", kRegionPoints, x.data()), 0) << message();
    // Site fractions y(A), y(B) point by point; A is the dependent element.
    std::vector<double> y;
    for (i64 p = 1; p <= kRegionPoints; ++p) {
      y.push_back(1.0 - start_value(p));
      y.push_back(start_value(p));
    }
    ASSERT_EQ(cfd_enter_compositions(1, "ALPHA", "ALPHA", "A", 2, kRegionPoints, y.data()), 0)
        << message();
    ASSERT_EQ(cfdsst(kEndTime, 0, kEndTime / 100.0, 1e-6, 1.0), 0) << message();
    set_real(mainrec::kImplicity, 0.5);
    word(mainrec::kInterpolationAllowed) = -1;
    word(mainrec::kQuiet) = 0;
    word(mainrec::kTemperatureSource) = 0;
    ASSERT_EQ(fel1.code, 0) << message();
  }

  // The stored u(B) (= y(B)) profile of the region in time step lts.
  static std::vector<double> profile(i64 lts) {
    const Ws w = iw();
    const i64 link = w[w[lts + tsrec::kFirstCell] + cellrec::kFirstLink];
    const i64 d = w[link + linkrec::kRegion];
    const i64 n = w[d + regrec::kPoints];
    const i64 a = w[w[d + regrec::kFirstPhase] + phrec::kSiteFractions];
    std::vector<double> u(static_cast<std::size_t>(n));
    for (i64 p = 1; p <= n; ++p) u[static_cast<std::size_t>(p - 1)] = loadr(a + 1 + n + p, w);
    return u;
  }
  // The grid of that region, offsets from its first point.
  static std::vector<double> grid(i64 lts) {
    const Ws w = iw();
    const i64 link = w[w[lts + tsrec::kFirstCell] + cellrec::kFirstLink];
    const i64 d = w[link + linkrec::kRegion];
    const i64 n = w[d + regrec::kPoints];
    std::vector<double> x(static_cast<std::size_t>(n));
    for (i64 p = 1; p <= n; ++p)
      x[static_cast<std::size_t>(p - 1)] = loadr(w[d + regrec::kGrid] + p, w);
    return x;
  }

  // The boundary numbers and equilibria the time loop gives the links
  // before its first step.
  void define_links() {
    i64 number = 0;
    for (const i64 link : links_) defint(link, cell_, number, iw(), p3(), ws2(), rez());
    ASSERT_EQ(fel1.code, 0) << message();
  }
  // The same and the start values of the equilibria.
  void define_equilibria() {
    define_links();
    if (HasFatalFailure()) return;
    dstrtv(iw(), p3(), ws2(), rez());
    ASSERT_EQ(fel1.code, 0) << message();
  }

  // The database text; a test may set another one in its constructor.
  std::string tdb_text_ = kIdealBinaryTdb;
  // The elements selected from it.
  std::string elements_ = "A B";
  i64 lts_ = 0, cell_ = 0, region_ = 0, lap_ = 0;
  i64 links_[2] = {0, 0};
};

}  // namespace vn::testing
