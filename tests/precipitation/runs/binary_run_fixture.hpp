// Precipitation runs end to end on a binary A-B system whose answers are
// known in closed form, set up through the module's host setters as a host
// sets one up and run by the simulation entry in a working folder of its
// own; the results read back from the result file's stored workspaces.
//
// FCC_A1 (A,B) is ideal with end members of Gibbs energy 0; BETA (B) has
// G = G_BETA, so that the solubility of B beside it is x_e = exp(G_BETA /
// RT) and BETA holds x_p = 1; both mobilities of FCC_A1 are MQ = RT
// ln(1e-16), so that D = 1e-16 m2/s. Molar volumes of 7e-6 m3/mol, the
// interfacial energy 0.2 J/m2, 773 K.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "api/host_session_fixture.hpp"
#include "api/vn_ft.h"
#include "precipitation/precipitation.hpp"
#include "precipitation/runs/abprec_tdb.hpp"
#include "support/support.hpp"

namespace vn::testing {

// One stored record: its time, the matrix's B and amount, the system's
// size and the size classes of the one class.
struct StoredSizeClass {
  double radius = 0.0;
  double particles = 0.0;
  double b_moles = 0.0;
};
struct StoredRecord {
  double time = 0.0;
  double matrix_b = 0.0;       // x_B of the matrix (time word 16)
  double matrix_moles = 0.0;   // time word 37
  double system_moles = 0.0;   // condition word 15
  std::vector<StoredSizeClass> size_classes;
  double particles() const {
    double n = 0.0;
    for (const StoredSizeClass& s : size_classes) n += s.particles;
    return n;
  }
  // The number-weighted mean radius (0 without particles).
  double mean_radius() const {
    double n = 0.0;
    double nr = 0.0;
    for (const StoredSizeClass& s : size_classes) {
      n += s.particles;
      nr += s.particles * s.radius;
    }
    return n > 0.0 ? nr / n : 0.0;
  }
  double b_in_particles() const {
    double b = 0.0;
    for (const StoredSizeClass& s : size_classes) b += s.b_moles;
    return b;
  }
};

// The LSW size distribution g(u), u = r / rbar, below u = 1.5.
inline double lsw(double u) {
  if (u <= 0.0 || u >= 1.5) return 0.0;
  return 4.0 / 9.0 * u * u * std::pow(3.0 / (3.0 + u), 7.0 / 3.0) * std::pow(1.5 / (1.5 - u), 11.0 / 3.0) *
         std::exp(-u / (1.5 - u));
}

// The least-squares slope of y against x.
inline double slope(const std::vector<double>& x, const std::vector<double>& y) {
  const double n = static_cast<double>(x.size());
  double sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    sx += x[i];
    sy += y[i];
    sxx += x[i] * x[i];
    sxy += x[i] * y[i];
  }
  return (n * sxy - sx * sy) / (n * sxx - sx * sx);
}

class BinaryRun : public HostSession {
 protected:
  static constexpr double kR = 8.31451;
  static constexpr double kT = 773.0;
  static constexpr double kGBeta = -29600.0;
  static constexpr double kD = 1e-16;
  static constexpr double kVm = 7e-6;
  static constexpr double kSigma = 0.2;

  static std::int64_t len(const std::string& s) { return static_cast<std::int64_t>(s.size()); }
  static double xe() { return std::exp(kGBeta / (kR * kT)); }

  void SetUp() override {
    HostSession::SetUp();
    if (HasFatalFailure()) return;
    fresh_module();
    const std::filesystem::path tdb = folder_ / "abprec.tdb";
    std::ofstream(tdb) << kAbprecDatabase;
    std::ofstream(folder_ / "data" / "vn_initd.tdb", std::ios::app)
        << "ABPREC " + tdb.string() + " A-B !\n";
    // The directory is read again with the new entry.
    forget_databases();
    run_folder_ = folder_ / "run";
    std::filesystem::create_directories(run_folder_);
    saved_.assign(256, ' ');
    getwd(saved_);
    ASSERT_EQ(setwd(run_folder_.string()), 0);
  }
  void TearDown() override {
    setwd(trim_blanks(saved_));
    fresh_module();
    HostSession::TearDown();
  }
  static void fresh_module() {
    tkapid.workspace_initiated() = 0;
    tkapid.structures_initiated() = 0;
    tkapid.workspace()[kRootWord] = 0;
    tkrerr();
    clmessc();
    setabort(0);
    reserr();
  }
  static std::string module_message() {
    std::string buffer(80, ' ');
    std::int64_t code = -1;
    ::ftcerr(buffer.data(), &code, len(buffer));
    return std::string(trim_blanks(buffer.substr(0, buffer.find('\0'))));
  }
  static Ws pw() { return tkapid.workspace(); }
  static i64 root() { return pw()[kRootWord]; }

  // The set-up: the alloy at x(B) = x0, one BETA class, bulk nucleation
  // on or off, the end time.
  void set_up(double x0, bool nucleation, double end_time) {
    ASSERT_EQ(::ftinit(), 0);
    const std::string db = "ABPREC";
    const std::string elements = "A B";
    std::int64_t two = 2;
    std::int64_t one = 1;
    ASSERT_EQ(::ftspd(db.data(), elements.data(), &two, len(db), len(elements)), 0) << module_message();
    ASSERT_EQ(fel1.code, 0) << message();
    std::int64_t classes[] = {1};
    ASSERT_EQ(::ftsuda(&one, classes, &two), 0) << module_message();
    ASSERT_EQ(::ftsdef(), 0) << module_message();
    ASSERT_EQ(::ftsele(elements.data(), &two, len(elements)), 0) << module_message();
    const std::string beta = "BETA";
    ASSERT_EQ(::ftspre(&one, beta.data(), len(beta)), 0) << module_message();
    const std::string fcc = "FCC_A1";
    ASSERT_EQ(::ftsmat(fcc.data(), len(fcc)), 0) << module_message();
    double x[] = {1.0 - x0, x0};
    ASSERT_EQ(::ftscom(elements.data(), x, &two, len(elements)), 0) << module_message();
    const std::string a = "A";
    ASSERT_EQ(::ftsdpc(a.data(), len(a)), 0) << module_message();
    double vm = kVm;
    ASSERT_EQ(::ftsmvol(&vm), 0) << module_message();
    std::int64_t bulk = 0;
    ASSERT_EQ(::ftspvol(&vm, beta.data(), &bulk, len(beta)), 0) << module_message();
    double sigma = kSigma;
    ASSERT_EQ(::ftsfse(&sigma, beta.data(), &bulk, len(beta)), 0) << module_message();
    std::int64_t model = nucleation ? 1 : 0;
    ASSERT_EQ(::ftsnuc(&model, beta.data(), &bulk, len(beta)), 0) << module_message();
    stempk(root(), kT, pw());
    sftime(root(), end_time, pw());
  }
  static constexpr double kX0 = 0.02;
  static constexpr double kR0 = 5e-7;

  // The Zener set-up of the isothermal runs: one size class of radius r0
  // in a matrix of x(B) = 0.02, no nucleation, 773 K set through the host
  // without a table, the end time through the host.
  void zener_set_up(double end) {
    set_up(kX0, false, end);
    if (HasFatalFailure()) return;
    initial_particles({0.99 * kR0, 1.01 * kR0}, {1.0}, 1e-6);
    if (HasFatalFailure()) return;
    double t = kT;
    ASSERT_EQ(::ftstem(&t), 0);
    ASSERT_EQ(::ftseti(&end), 0);
  }
  // An initial distribution of the class: the histogram over the radii
  // and the volume fraction it fills.
  void initial_particles(std::vector<double> radii, std::vector<double> values, double fraction) {
    const std::string beta = "BETA";
    std::int64_t bulk = 0;
    std::int64_t n = static_cast<std::int64_t>(radii.size());
    ASSERT_EQ(::ftsipsd(&n, radii.data(), values.data(), beta.data(), &bulk, len(beta)), 0)
        << module_message();
    ASSERT_EQ(::ftsifra(&fraction, beta.data(), &bulk, len(beta)), 0) << module_message();
  }
  void numerical_parameter(std::int64_t key, double value) {
    ASSERT_EQ(::ftsnup(&key, &value), 0) << module_message();
  }

  // The coarsening set-up: an LSW distribution of mean radius kLswRbar0
  // filling 1e-3 of the volume, in a matrix in equilibrium with particles
  // of that radius, no nucleation, re-binned coarser (merging below 40 and
  // splitting above 20 size classes a decade) to keep the run short.
  static constexpr double kLswRbar0 = 2e-8;
  // The matrix's x(B): x_e raised by Gibbs-Thomson at kLswRbar0, plus the
  // B of the particles (BETA holds x_p = 1).
  static double lsw_x0() {
    const double l = 2.0 * kSigma * kVm / (kR * kT);
    const double xm = xe() * std::exp(l / kLswRbar0);
    return xm + 1e-3 * (1.0 - xm);
  }
  // The LSW rate K of rbar^3 = rbar0^3 + K t for x_p = 1:
  // (8/9) D sigma Vm x_e (1 - x_e) / ((1 - x_e)^2 R T).
  static double lsw_rate() { return 8.0 / 9.0 * kD * kSigma * kVm * xe() / ((1.0 - xe()) * kR * kT); }
  void lsw_set_up(double end_time) {
    set_up(lsw_x0(), false, end_time);
    if (HasFatalFailure()) return;
    std::vector<double> radii;
    std::vector<double> values;
    constexpr int n = 30;
    for (int i = 0; i <= n; ++i) radii.push_back(kLswRbar0 * (0.05 + 1.44 * i / n));
    for (int i = 0; i < n; ++i) values.push_back(lsw(0.5 * (radii[i] + radii[i + 1]) / kLswRbar0));
    initial_particles(radii, values, 1e-3);
    if (HasFatalFailure()) return;
    numerical_parameter(7, 40.0);
    numerical_parameter(8, 20.0);
  }
  i64 run() {
    i64 r = 0;
    i64 status = -1;
    tksim2(0, r, status, p3pwrk(), Ws(p3pwrk().at(kRezFirstWord)), pw(), vokstp());
    return status;
  }

  // Every record stored in the result file, in time order, each once.
  std::vector<StoredRecord> stored_records() {
    std::vector<StoredRecord> out;
    std::vector<i64> image(static_cast<std::size_t>(kPrecipitationWords), 0);
    const Ws iw(image.data(), kPrecipitationWords);
    i64 mode = 0;
    for (int entries = 0; entries < 100000; ++entries) {
      i64 entry = 0;
      tkread(mode, iw, entry);
      if (mode < 0) break;
      mode = 1;
      const i64 r = iw[kRootWord];
      const PrecipitationConditionView c = condition_of(r, iw);
      // The one class's states from the image's first time record on,
      // along their newer copies.
      i64 l = ClassView(iw, RootView(iw, r)[proot::kFirstClass])[pclass::kStartState];
      for (int k = 0; l > 0 && k < 100000; ++k, l = StateView(iw, l)[pstate::kNewerCopy]) {
        const StateView state(iw, l);
        const TimeView tr(iw, state[pstate::kTimeRecord]);
        StoredRecord rec;
        rec.time = tr[ptime::kTime];
        if (!out.empty() && rec.time <= out.back().time) continue;
        rec.matrix_b = tr[nth(ptime::kMatrixComposition, 2)];
        rec.matrix_moles = tr[ptime::kMatrixMoles];
        rec.system_moles = c[pcond::kSystemSize];
        for (const i64 y : chain<SizeClass>(iw, state[pstate::kFirstSizeClass])) {
          const SizeClassView z(iw, y);
          if (z[psize::kParticles] < 0.0) continue;
          rec.size_classes.push_back({z[psize::kRadius], z[psize::kParticles], z[nth(psize::kElementMoles, 2)]});
        }
        out.push_back(rec);
      }
    }
    return out;
  }

  std::filesystem::path run_folder_;
  std::string saved_;
};

}  // namespace vn::testing
