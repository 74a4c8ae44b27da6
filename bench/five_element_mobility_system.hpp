// A five-component substitutional phase (A,B,C,D,E)(VA) read from a
// mobility database written for the benchmark: every end member and the
// binary interactions of A, MQ and MF. The workspaces are read once and the
// phase is left at a fixed constitution, 1200 K and 1e5 Pa.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bridge/bridge.hpp"
#include "database/database.hpp"
#include "rez/data/data.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn::bench {

// Writes a small synthetic database to a scratch folder, loads it through the ordinary database
// commands, and leaves two filled workspaces ready for timing. The element list drives the
// generated text, while the DEFINE_ELEMENTS command and the constitution spell out the same five
// elements again, so a change to one must be carried through to the others. The constructor does
// all the work in a fixed order: database, Gibbs energy workspace, equilibrium workspace, then
// constitution, temperature and pressure.
inline const char* const kFiveElements[] = {"A", "B", "C", "D", "E"};

inline std::string five_element_mobility_database() {
  std::string text = " ELEMENT /- ELECTRON_GAS 0 0 0 !\n ELEMENT VA VACUUM 0 0 0 !\n";
  for (const char* e : kFiveElements) text += std::string(" ELEMENT ") + e + " FCC_A1 10 0 0 !\n";
  text +=
      " TYPE_DEFINITION % SEQ * !\n PHASE FCC_A1 % 2 1 1 !\n"
      " CONSTITUENT FCC_A1 :A,B,C,D,E : VA : !\n";
  int k = 0;
  for (const char* s : kFiveElements) {
    for (const char* e : kFiveElements) {
      // k runs from 1 to 25 over the pairs, so no two end members share a value: the first pair
      // (A,A) gets MQ = -141000-70*T and MF = -31*T, the last (E,E) -165000-70*T and -55*T.
      ++k;
      const std::string p = std::string("FCC_A1&") + s + "," + e + ":VA;0)";
      text += " PARAMETER MQ(" + p + " 298.15 -" + std::to_string(140000 + 1000 * k) +
              "-70*T; 6000 N !\n";
      text += " PARAMETER MF(" + p + " 298.15 -" + std::to_string(30 + k) + "*T; 6000 N !\n";
    }
    for (const char* e : kFiveElements) {
      // Skips A with itself, leaving the pairs A,B to A,E, each with an order 0 and an order 1
      // term for every s.
      if (std::string(e) <= std::string("A")) continue;
      const std::string p = std::string("FCC_A1&") + s + ",A," + e + ":VA;";
      text += " PARAMETER MQ(" + p + "0) 298.15 20000-5*T; 6000 N !\n";
      text += " PARAMETER MQ(" + p + "1) 298.15 -3000; 6000 N !\n";
    }
  }
  return text + " ENDOFFILE !\n";
}

struct FiveElementMobilitySystem {
  static constexpr i64 kRezWords = 2'000'000;
  static constexpr i64 kRova3Words = 400'000;
  std::vector<i64> rez = std::vector<i64>(kRezWords, 0);
  std::vector<i64> rova3 = std::vector<i64>(kRova3Words, 0);
  // g and w point into the vectors above, which must therefore be declared first and never
  // resized; a copied struct would still point at the source's words.
  Ws g{rez.data()};
  Ws w{rova3.data()};
  i64 phase = 0;    // FCC_A1
  i64 species = 0;  // A
  bool ok = false;

  // `tag` names the scratch folder the database is written into.
  explicit FiveElementMobilitySystem(const std::string& tag) {
    reserr();
    set_output_unit(0);
    set_error_unit(0);
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / (tag + "_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "vn_initd.tdb") << "TINY tiny.tdb Tiny database !\n";
    std::ofstream(folder / "tiny.tdb") << " ELEMENT VA VACUUM 0 0 0 !\n";
    std::ofstream(folder / "mob.tdb") << five_element_mobility_database();
    set_database_directory(folder.string());
    rez507.initialised = kFalse;
    gsini(kRezWords, g);
    tdbmon_memory().autapp = fixed_width("NONE", 8);
    std::string text = fixed_width("USER " + (folder / "mob.tdb").string(), 256);
    i64 pos = 0;
    i64 mode = -1;
    sgtbeg(text, pos, Ws(), mode, false);
    std::string line = fixed_width("DEFINE_ELEMENTS A B C D E VA; GET_DATA !", 2000);
    std::string name = fixed_width("USER", 256);
    std::vector<i64> spare(100, 0);
    // pos was last used on the USER line and must restart at 0 for the new command line.
    pos = 0;
    tdbcma(line, pos, name, g, Ws(spare.data()), Ws(spare.data()), Ws(spare.data()));
    qinit(kRova3Words, w);
    qcinit(w, g);
    qneweq(2, 1, w, g);
    qspini(w, g);
    std::filesystem::remove_all(folder);
    gzpha("FCC_A1", phase, g);
    gsspa("A", species, g);
    // Fractions in constituent order: A to E sum to 1 on the first sublattice, then VA fills the
    // second.
    const double y[6] = {0.3, 0.25, 0.2, 0.15, 0.1, 1.0};
    i64 set = 1;
    gspyf(phase, set, y, g);
    const double tp[2] = {1200.0, 1e5};
    puttp(tp, g);
    ok = !error_pending();
  }
};

}  // namespace vn::bench
