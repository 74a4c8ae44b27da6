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

#include "api/host_diffusion_setup.hpp"
#include "api/host_session_fixture.hpp"
#include "diffusion/classic_run_services.hpp"
#include "diffusion/diffusion.hpp"
#include "bridge/bridge.hpp"
#include "rez/data/data.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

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

class OneRegionRun : public HostSession {
 protected:
  void SetUp() override {
    HostSession::SetUp();
    if (HasFatalFailure()) return;
    const std::string tdb = (folder_ / "ab.tdb").string();
    std::ofstream(tdb) << tdb_text_;
    read_system(tdb, "A B");
    if (HasFatalFailure()) return;
    build();
  }
  void TearDown() override {
    vokdbg[1] = 0;
    vokdbg[2] = 0;
    vokfil.status = 0;
    HostSession::TearDown();
  }

  static Ws iw() { return host::diffusion(); }
  static Ws p3() { return host::rova3(); }
  static Ws ws2() { return host::scratch(); }
  static Ws rez() { return host::rez(); }
  i64 main() const { return iw()[dws::kMainRecord]; }
  i64& word(i64 k) const { return iw()[main() + k]; }
  double real(i64 k) const { return loadr(main() + k, iw()); }
  void set_real(i64 k, double v) const { storr(main() + k, iw(), v); }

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
    lts_ = take(tsrec::kWords);
    w[dws::kFirstTimeStep] = lts_;
    word(mainrec::kCurrentTimeStep) = lts_;
    w[lts_ + tsrec::kCells] = 1;
    cell_ = take(cellrec::kWords);
    w[lts_ + tsrec::kFirstCell] = cell_;
    w[cell_ + cellrec::kNumber] = 1;
    storr(cell_ + cellrec::kWeight, w, 1.0);
    links_[0] = take(linkrec::kWords);
    links_[1] = take(linkrec::kWords);
    w[cell_ + cellrec::kFirstLink] = links_[0];
    w[links_[0] + 1] = links_[1];
    storr(links_[1] + linkrec::kPosition, w, kRegionWidth);
    region_ = take(regrec::kWords);
    w[links_[0] + linkrec::kRegion] = region_;
    storc(24, w.at(region_ + regrec::kName), fixed_width("ALPHA", 24));
    lap_ = take(phrec::kWords);
    w[region_ + regrec::kFirstPhase] = lap_;
    gspha("ALPHA", w[lap_ + phrec::kPhase], rez());
    w[lap_ + phrec::kSet] = 1;
    w[lap_ + phrec::kType] = phrec::kMatrix;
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

  // The global function "T": one range of TIME from 0 without upper limit.
  static void temperature_function(double t) {
    const Ws w = iw();
    i64 f = 0;
    dtake(f, funcrec::kWords, w);
    storc(1, w.at(f + funcrec::kName), "T");
    w[f + 1] = w[dws::kFunctions];
    w[dws::kFunctions] = f;
    std::string line = fixed_width("0 " + std::to_string(t) + "; * N", 80);
    i64 pos = 0;
    dprmp3("T", line, pos, f + funcrec::kFirstRange, w);
  }

  static i64 take(i64 n) {
    i64 l = 0;
    dtake(l, n, iw());
    return l;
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
    for (i64 p = 1; p <= n; ++p) x[static_cast<std::size_t>(p - 1)] = loadr(w[d + regrec::kGrid] + p, w);
    return x;
  }
  // Trapezoid integral of u over x.
  static double integral(const std::vector<double>& x, const std::vector<double>& u) {
    double s = 0.0;
    for (std::size_t k = 1; k < x.size(); ++k) s += 0.5 * (u[k] + u[k - 1]) * (x[k] - x[k - 1]);
    return s;
  }
  // The time steps of the run, first to last.
  static std::vector<i64> time_steps() {
    std::vector<i64> out;
    for (i64 t = iw()[dws::kFirstTimeStep]; t > 0; t = iw()[t + 1]) out.push_back(t);
    return out;
  }
  static double time_of(i64 lts) { return loadr(lts + tsrec::kTime, iw()); }

  // SIMULATE_REACTION's run of the classic model, with the work areas a
  // caller hands through.
  i64 simulate() {
    i64 result = -1;
    dmnsr(result, iw(), p3(), ws2(), rez(), Ws(cmpw_.data()), a_.data(),
          static_cast<i64>(w_.size()), w_.data(), b_.data());
    return result;
  }

  // The database text; a test may set another one in its constructor.
  std::string tdb_text_ = kIdealBinaryTdb;
  i64 lts_ = 0, cell_ = 0, region_ = 0, lap_ = 0;
  i64 links_[2] = {0, 0};
  // The work areas of SIMULATE_REACTION: the step output's, the
  // composition vector, the diffusion step's and the coordinates.
  std::vector<i64> cmpw_ = std::vector<i64>(10'000, 0);
  std::vector<double> a_ = std::vector<double>(100'000, 0.0);
  std::vector<double> w_ = std::vector<double>(200'000, 0.0);
  std::vector<double> b_ = std::vector<double>(100'000, 0.0);
};

}  // namespace vn::testing
