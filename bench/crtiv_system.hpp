// The Cr-Ti-V system of crtiv_ghosh.tdb read into workspaces of their own at
// 1000 K, for the benchmarks of the grids of phase constitutions.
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

namespace vn_bench {

using vn::i64;

constexpr i64 kRezWords = 3'000'000;
constexpr i64 kZuvoWords = 200'000;

struct CrTiVSystem {
  std::vector<i64> rez = std::vector<i64>(kRezWords, 0);
  std::vector<i64> zuvo = std::vector<i64>(kZuvoWords, 0);
  std::vector<i64> spare = std::vector<i64>(100, 0);
  vn::Ws g{rez.data()};
  vn::Ws w{zuvo.data()};
  bool ok = false;

  CrTiVSystem() {
    vn::reserr();
    vn::sgteio[2] = 0;
    vn::sgteio[3] = 0;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("vn_bench_crtiv_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "vn_initd.tdb") << "TINY tiny.tdb Tiny database !\n";
    std::ofstream(folder / "tiny.tdb") << " ELEMENT VA VACUUM 0 0 0 !\n";
    vn::set_database_directory(folder.string());
    vn::rez507.initialised = vn::kFalse;
    vn::gsini(kRezWords, g);
    vn::tdbmon_memory().autapp = vn::fixed_width("NONE", 8);
    std::string text = vn::fixed_width(
        std::string("USER ") + VN_SHARED_TDB_DIR + "/crtiv_ghosh.tdb", 256);
    i64 pos = 0;
    i64 mode = -1;
    vn::sgtbeg(text, pos, vn::Ws(), mode, false);
    std::string line = vn::fixed_width("DEFINE_ELEMENTS CR TI V; GET_DATA !", 2000);
    std::string name = vn::fixed_width("USER", 256);
    pos = 0;
    vn::tdbcma(line, pos, name, g, vn::Ws(spare.data()), vn::Ws(spare.data()),
               vn::Ws(spare.data()));
    vn::qinit(kZuvoWords, w);
    vn::qcinit(w, g);
    vn::qneweq(2, 1, w, g);
    vn::qspini(w, g);
    set_t(1000.0);
    ok = vn::fel1.code == 0;
    std::filesystem::remove_all(folder);
  }

  void set_t(double t) {
    const double tp[2] = {t, 1.0e5};
    vn::puttp(tp, g);
  }
};

}  // namespace vn_bench
