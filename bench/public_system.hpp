// Reads elements of a TDB file or text into a REZ workspace and starts a
// ROVA-3 workspace on them (with equilibrium 1 for a public system), for
// benchmarks that work on a system without the console. The database folder is a scratch
// folder of its own, so that no installed database is read.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "database/database.hpp"
#include "rez/data/data.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn_bench {

// The TDB file at path and the elements ("CU NI") read into g (rez_words
// long) and a fresh ROVA-3 workspace w (zuvo_words long) started on them;
// false when anything failed.
inline bool load_system_file(const std::string& path, const std::string& elements,
                             vn::i64 rez_words, vn::Ws g, vn::i64 zuvo_words, vn::Ws w) {
  vn::reserr();
  vn::set_output_unit(0);
  vn::set_error_unit(0);
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("vn_bench_db_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "vn_initd.tdb") << "TINY tiny.tdb Tiny database !\n";
  std::ofstream(folder / "tiny.tdb") << " ELEMENT VA VACUUM 0 0 0 !\n";
  vn::set_database_directory(folder.string());
  vn::rez507.initialised = vn::kFalse;
  vn::gsini(rez_words, g);
  vn::tdbmon_memory().autapp = vn::fixed_width("NONE", 8);
  std::string text =
      vn::fixed_width(std::string("USER ") + path, 256);
  vn::i64 pos = 0;
  vn::i64 mode = -1;
  vn::sgtbeg(text, pos, vn::Ws(), mode, false);
  std::string line = vn::fixed_width("DEFINE_ELEMENTS " + elements + "; GET_DATA !", 2000);
  std::string name = vn::fixed_width("USER", 256);
  std::vector<vn::i64> spare(100, 0);
  pos = 0;
  vn::tdbcma(line, pos, name, g, vn::Ws(spare.data()), vn::Ws(spare.data()),
             vn::Ws(spare.data()));
  vn::qinit(zuvo_words, w);
  vn::qcinit(w, g);
  std::filesystem::remove_all(folder);
  return !vn::error_pending();
}

// The same with equilibrium 1 made in w.
inline bool read_system_file(const std::string& path, const std::string& elements,
                             vn::i64 rez_words, vn::Ws g, vn::i64 zuvo_words, vn::Ws w) {
  if (!load_system_file(path, elements, rez_words, g, zuvo_words, w)) return false;
  vn::qneweq(2, 1, w, g);
  vn::qspini(w, g);
  return !vn::error_pending();
}

// The TDB text tdb loaded as load_system_file loads a file.
inline bool load_system_text(const char* tdb, const std::string& elements, vn::i64 rez_words,
                             vn::Ws g, vn::i64 zuvo_words, vn::Ws w) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("vn_bench_text_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = folder / "system.tdb";
  std::ofstream(file) << tdb;
  const bool loaded = load_system_file(file.string(), elements, rez_words, g, zuvo_words, w);
  std::filesystem::remove_all(folder);
  return loaded;
}

// The same for a file of the public TDB folder.
inline bool read_public_system(const std::string& file, const std::string& elements,
                               vn::i64 rez_words, vn::Ws g, vn::i64 zuvo_words, vn::Ws w) {
  return read_system_file(std::string(VN_SHARED_TDB_DIR) + "/" + file, elements, rez_words, g,
                          zuvo_words, w);
}

}  // namespace vn_bench
