// Systems of the public TDB files (Cr-Ti-V of crtiv_ghosh.tdb among them)
// read into workspaces of their own at 1000 K, for the benchmarks of the
// grids of phase constitutions.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "database/database.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "public_system.hpp"

namespace vn_bench {

using vn::i64;

constexpr i64 kRezWords = 3'000'000;
constexpr i64 kZuvoWords = 200'000;

// A system of a public TDB file read at 1000 K.
struct PublicGridSystem {
  std::vector<i64> rez = std::vector<i64>(kRezWords, 0);
  std::vector<i64> zuvo = std::vector<i64>(kZuvoWords, 0);
  vn::Ws g{rez.data()};
  vn::Ws w{zuvo.data()};
  bool ok = false;

  PublicGridSystem(const char* file, const char* elements) {
    ok = read_public_system(file, elements, kRezWords, g, kZuvoWords, w);
    if (!ok) return;
    set_t(1000.0);
    ok = vn::fel1.code == 0;
  }

  void set_t(double t) {
    const double tp[2] = {t, 1.0e5};
    vn::puttp(tp, g);
  }
};

struct CrTiVSystem : PublicGridSystem {
  CrTiVSystem() : PublicGridSystem("crtiv_ghosh.tdb", "CR TI V") {}
};

}  // namespace vn_bench
