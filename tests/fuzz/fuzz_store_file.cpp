// Fuzz target of the store-file reader: the input is a whole store file.
// AMEND_STORED_EQUILIBRIA (the listing) and TABULATE read it block by block,
// as they read the file that STEP or MAP wrote; a damaged file must end
// them with an error, never a crash or a sanitizer report.
//
// The engine runs once per process on its own arrays, with the Pb-Sn system
// of the public database, conditions set, a computed equilibrium and a
// table of T and GM, so that a sound block is loaded and tabulated in full.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "api/vn_kz.h"
#include "support/support.hpp"
#include "zuvo/console/console.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/stepmap/stepmap.hpp"

namespace vn::fuzz {
namespace {

constexpr std::int64_t kRezWords = 1'000'000;
constexpr std::int64_t kRova3Words = 1'000'000;
constexpr std::int64_t kStoreWords = 40'000;
// A unit of the file range for the output that nobody reads.
constexpr i64 kQuietUnit = 61;

struct Session {
  std::vector<std::int64_t> rez = std::vector<std::int64_t>(kRezWords, 0);
  std::vector<std::int64_t> rova3 = std::vector<std::int64_t>(kRova3Words, 0);
  std::vector<i64> store = std::vector<i64>(kStoreWords, 0);
  std::string folder;
  std::string file;
  bool ready = false;
  // What went wrong first in setting the session up.
  std::string failure;

  void note_failure(const std::string& step) {
    if (failure.empty() && error_pending()) {
      failure = concat({step, ": ", std::to_string(fel1.code), " ", std::string(trim_blanks(fel2.message))});
    }
  }

  Ws z() { return Ws(rova3.data()); }
  Ws g() { return Ws(rez.data()); }
  Ws s() { return Ws(store.data()); }

  // One ROVA-3 command line; false when it left an error.
  bool run(const std::string& text) {
    std::string line = fixed_width(text, text.size() + 80);
    i64 pos = 0;
    qequic(line, pos, z(), s(), g());
    const bool ok = !error_pending();
    note_failure(text);
    reserr();
    return ok;
  }
};

Session& session() {
  static Session* s = [] {
    auto* made = new Session;
    // The files go into the process's private folder, which goes at exit.
    made->folder = private_temp_folder();
    if (made->folder.empty()) return made;
    made->file = made->folder + "store.ROVA3";
    // The source tree is the installation folder: its data/ lists the
    // databases.
    kz_ini3(VN_SOURCE_DIR, made->folder.c_str(), kRezWords, kRova3Words, made->rez.data(), made->rova3.data());
    mlopen(kQuietUnit, "/dev/null", "", 0, 0, 0);
    set_output_unit(kQuietUnit);
    set_error_unit(kQuietUnit);
    const std::string user = std::string("USER ") + VN_SHARED_TDB_DIR + "/pbsn.tdb";
    made->note_failure("start");
    kz_opdb(user.c_str(), made->rez.data(), made->rova3.data());
    made->note_failure("database");
    kz_defel("PB", made->rez.data(), made->rova3.data());
    kz_defel("SN", made->rez.data(), made->rova3.data());
    made->note_failure("elements");
    kz_gdat(made->rez.data(), made->rova3.data());
    made->note_failure("data");
    qsinit(kStoreWords, made->s());
    made->ready = !error_pending() && made->run("SET_CONDITION T=450 P=101325 N=1 X(SN)=0.3") &&
                  made->run("COMPUTE_EQUILIBRIUM") && made->run("ENTER_SYMBOL TABLE TAB1=T GM;");
    reserr();
    return made;
  }();
  return *s;
}

}  // namespace

// Writes a store file holding one block of a short STEP of the session (as
// list 3), or that block with two words damaged; false when it fails.
bool write_store_file_seed(const std::string& path, bool damaged) {
  Session& s = session();
  if (!s.ready) return false;
  // A short STEP in T whose points stay in the store workspace.
  istfil.in_use = 0;
  qsinit(kStoreWords, s.s());
  const bool stepped = s.run("SET_AXIS_VARIABLE 1 T 440 470 10") && s.run("STEP_WITH_OPTIONS NORMAL");
  istfil.in_use = 1;
  if (!stepped) return false;
  std::vector<i64> words(s.store.begin(), s.store.end());
  const Ws block(words.data());
  if (damaged) {
    // A region's first point on the header, a phase entry's link far
    // outside the workspace.
    const i64 first = block[3];
    if (first <= 0) return false;
    const i64 last = block[first + 2];
    if (last > 0 && block[last + 12] > 0) block[block[last + 12]] = i64{1} << 40;
    block[first + 1] = 3;
  }
  fsinit(istfil.unit, path, istfil.file_type);
  if (!error_pending()) fsopen(istfil.unit, path, istfil.file_type);
  if (!error_pending()) fsaddw(istfil.unit, 3, block);
  unit_close(istfil.unit);
  const bool ok = !error_pending();
  reserr();
  return ok;
}

}  // namespace vn::fuzz

// Sets the session up before the first input. The replay program runs it
// too: `replay_store_file --write-seeds <folder>` writes the corpus' seeds
// from a short STEP instead of replaying, and a session that cannot be set
// up fails the replay rather than letting every input pass unread.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  using namespace vn;
  fuzz::Session& s = fuzz::session();
  if (*argc == 3 && std::string((*argv)[1]) == "--write-seeds") {
    const std::filesystem::path folder = (*argv)[2];
    const bool ok = fuzz::write_store_file_seed((folder / "step_block").string(), false) &&
                    fuzz::write_store_file_seed((folder / "two_words_damaged").string(), true);
    if (!ok) std::printf("no seeds: %s\n", s.failure.c_str());
    std::exit(ok ? 0 : 1);
  }
  if (!s.ready) {
    std::printf("the engine session of the target could not be set up: %s\n", s.failure.c_str());
    return 1;
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vn;
  fuzz::Session& s = fuzz::session();
  if (!s.ready) return 0;
  {
    std::ofstream out(s.file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const std::string saved_name = sstfil.current;
  const i64 saved_flag = istfil.in_use;
  sstfil.current = fixed_width(s.file, 256);
  istfil.in_use = 1;
  s.run("AMEND_STORED_EQUILIBRIA L * SCREEN");
  s.run("TABULATE TAB1 SCREEN");
  sstfil.current = saved_name;
  istfil.in_use = saved_flag;
  return 0;
}
