// The set-up of a coarsening run on an ideal binary A-B system, shared by
// the precipitation benchmarks: the engine started once on a private folder
// holding the database, and an LSW distribution of mean radius 2e-8 m
// (volume fraction 1e-3) at 773 K set up through the host setters.
#pragma once

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "api/vn_cf.h"
#include "api/vn_ft.h"
#include "precipitation/precipitation.hpp"
#include "precipitation/runs/abprec_tdb.hpp"
#include "support/support.hpp"

namespace lsw_run {

using vn::i64;

constexpr double kR = 8.31451;
constexpr double kT = 773.0;
constexpr double kGBeta = -29600.0;
constexpr double kD = 1e-16;
constexpr double kVm = 7e-6;
constexpr double kSigma = 0.2;
constexpr double kRbar0 = 2e-8;
constexpr double kFraction = 1e-3;

inline std::int64_t len(const std::string& s) { return static_cast<std::int64_t>(s.size()); }

inline double lsw(double u) {
  if (u <= 0.0 || u >= 1.5) return 0.0;
  return 4.0 / 9.0 * u * u * std::pow(3.0 / (3.0 + u), 7.0 / 3.0) * std::pow(1.5 / (1.5 - u), 11.0 / 3.0) *
         std::exp(-u / (1.5 - u));
}

// The engine started once on a private folder holding the database.
inline bool start_engine() {
  static bool started = false;
  if (started) return true;
  char pattern[] = "/tmp/vn_bench_lsw_XXXXXX";
  if (mkdtemp(pattern) == nullptr) return false;
  const std::string folder = pattern;
  // The folder goes when the program ends (the run's files are in it).
  static std::string made;
  made = folder;
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(made, ignored);
  });
  const std::string data = folder + "/data";
  const std::string run = folder + "/run";
  if (::mkdir(data.c_str(), 0700) != 0 || ::mkdir(run.c_str(), 0700) != 0) return false;
  const std::string tdb = folder + "/abprec.tdb";
  std::ofstream(tdb) << vn::testing::kAbprecDatabase;
  std::ofstream(data + "/vn_initd.tdb") << "ABPREC " + tdb + " A-B !\n";
  std::int64_t logging = vn::kFalse;
  if (::cfvni3(folder.data(), folder.data(), &logging, len(folder), len(folder)) != 0) return false;
  if (::chdir(run.c_str()) != 0) return false;
  started = true;
  return true;
}

// The set-up of the run; false when a setter refuses.
inline bool set_up(double end) {
  const double xe = std::exp(kGBeta / (kR * kT));
  const double l = 2.0 * kSigma * kVm / (kR * kT);
  const double xm = xe * std::exp(l / kRbar0);
  const double x0 = xm + kFraction * (1.0 - xm);
  const std::string db = "ABPREC", elements = "A B", beta = "BETA", fcc = "FCC_A1", a = "A";
  std::int64_t two = 2, one = 1, bulk = 0, off = 0, classes[] = {1};
  double x[] = {1.0 - x0, x0};
  double vm = kVm, sigma = kSigma, fraction = kFraction;
  bool ok = ::ftinit() == 0 && ::ftspd(db.data(), elements.data(), &two, len(db), len(elements)) == 0 &&
            ::ftsuda(&one, classes, &two) == 0 && ::ftsdef() == 0 &&
            ::ftsele(elements.data(), &two, len(elements)) == 0 && ::ftspre(&one, beta.data(), len(beta)) == 0 &&
            ::ftsmat(fcc.data(), len(fcc)) == 0 && ::ftscom(elements.data(), x, &two, len(elements)) == 0 &&
            ::ftsdpc(a.data(), len(a)) == 0 && ::ftsmvol(&vm) == 0 &&
            ::ftspvol(&vm, beta.data(), &bulk, len(beta)) == 0 &&
            ::ftsfse(&sigma, beta.data(), &bulk, len(beta)) == 0 &&
            ::ftsnuc(&off, beta.data(), &bulk, len(beta)) == 0;
  std::vector<double> radii, values;
  constexpr int n = 30;
  for (int i = 0; i <= n; ++i) radii.push_back(kRbar0 * (0.05 + 1.44 * i / n));
  for (int i = 0; i < n; ++i) values.push_back(lsw(0.5 * (radii[i] + radii[i + 1]) / kRbar0));
  std::int64_t points = n + 1;
  std::int64_t merge_key = 7, split_key = 8;
  double merge = 40.0, split = 20.0;
  ok = ok && ::ftsipsd(&points, radii.data(), values.data(), beta.data(), &bulk, len(beta)) == 0 &&
       ::ftsifra(&fraction, beta.data(), &bulk, len(beta)) == 0 && ::ftsnup(&merge_key, &merge) == 0 &&
       ::ftsnup(&split_key, &split) == 0;
  const vn::Ws w = vn::tkapid.workspace();
  vn::stempk(w[vn::kRootWord], kT, w);
  vn::sftime(w[vn::kRootWord], end, w);
  return ok && vn::fel1.code == 0;
}

}  // namespace lsw_run
