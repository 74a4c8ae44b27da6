// Fuzz target of the ROVA-3 save file: the input is a whole save file, read
// by READ_WORKSPACES (the ROVA-3 workspace of list 1, the REZ workspace of
// list 2, the stored results of list 3) and then used by
// COMPUTE_EQUILIBRIUM and SHOW_VALUE. A damaged file must be refused with
// an error, leaving every live workspace as it was, or read whole: never a
// signal or a sanitizer report.
//
// The engine runs once per process on its own arrays: Cu-Ni of the public
// database (cuni_nims.tdb) at X(NI)=0.4 and 1000 K, computed and saved with
// SAVE_WORKSPACES. With `--mutations N SEED` the program changes one word
// of that file N times (in turn in its ROVA-3 and REZ parts, a word and a
// value drawn from a fixed seed: 0, -1, a huge count, a NaN, the largest
// integer, a bit flipped ...), reads each, and then reads the sound file
// and computes it again; it ends with a non-zero status when a refused
// file changed a live workspace or the sound read failed.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "api/vn_kz.h"
#include "support/support.hpp"
#include "zuvo/console/console.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/stepmap/stepmap.hpp"

namespace vn::fuzz {
namespace {

constexpr std::int64_t kRezWords = 200'000;
constexpr std::int64_t kRova3Words = 200'000;
constexpr std::int64_t kStoreWords = 40'000;
constexpr std::size_t kRecordWords = 512;
// A unit of the file range for the output that nobody reads.
constexpr i64 kQuietUnit = 61;

struct Session {
  std::vector<std::int64_t> rez = std::vector<std::int64_t>(kRezWords, 0);
  std::vector<std::int64_t> rova3 = std::vector<std::int64_t>(kRova3Words, 0);
  std::vector<i64> store = std::vector<i64>(kStoreWords, 0);
  std::string folder;
  std::string good;  // the sound save file
  std::string bad;   // the file each input is written to
  std::vector<char> sound;
  double gm = 0.0;  // GM of the saved equilibrium
  bool ready = false;
  std::string failure;

  void note_failure(const std::string& step) {
    if (failure.empty() && error_pending()) {
      failure = concat({step, ": ", std::to_string(fel1.code), " ",
                        std::string(trim_blanks(fel2.message))});
    }
  }
  Ws z() { return Ws(rova3.data()); }
  Ws g() { return Ws(rez.data()); }
  Ws s() { return Ws(store.data()); }

  // One ROVA-3 command line; false when it left an error (kept pending).
  bool run(const std::string& text) {
    std::string line = fixed_width(text, text.size() + 80);
    i64 pos = 0;
    qequic(line, pos, z(), s(), g());
    note_failure(text);
    return !error_pending();
  }
  double gibbs_energy() {
    double v = 0.0;
    qgval("GM", v, z(), g());
    return v;
  }
};

Session& session() {
  static Session* s = [] {
    auto* made = new Session;
    // The files go into the process's private folder, which goes at exit.
    made->folder = private_temp_folder();
    if (made->folder.empty()) return made;
    made->good = made->folder + "cuni.ROVA3";
    made->bad = made->folder + "damaged.ROVA3";
    // The source tree is the installation folder: its data/ lists the
    // databases.
    kz_ini3(VN_SOURCE_DIR, made->folder.c_str(), kRezWords, kRova3Words, made->rez.data(),
            made->rova3.data());
    mlopen(kQuietUnit, "/dev/null", "", 0, 0, 0);
    set_output_unit(kQuietUnit);
    set_error_unit(kQuietUnit);
    made->note_failure("start");
    const std::string user = std::string("USER ") + VN_SHARED_TDB_DIR + "/cuni_nims.tdb";
    kz_opdb(user.c_str(), made->rez.data(), made->rova3.data());
    kz_defel("CU", made->rez.data(), made->rova3.data());
    kz_defel("NI", made->rez.data(), made->rova3.data());
    kz_gdat(made->rez.data(), made->rova3.data());
    made->note_failure("data");
    qsinit(kStoreWords, made->s());
    made->ready = !error_pending() && made->run("SET_CONDITION T=1000 P=101325 N=1 X(NI)=0.4") &&
                  made->run("COMPUTE_EQUILIBRIUM") &&
                  made->run("SAVE_WORKSPACES " + made->good);
    made->gm = made->gibbs_energy();
    made->ready = made->ready && !error_pending() && std::isfinite(made->gm);
    reserr();
    std::ifstream in(made->good, std::ios::binary);
    made->sound.assign(std::istreambuf_iterator<char>(in), {});
    made->ready = made->ready && made->sound.size() >= 3 * kRecordWords * 8;
    return made;
  }();
  return *s;
}

void write_file(const std::string& path, const char* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(data, static_cast<std::streamsize>(size));
}

// Reads the file as a user does and computes with what was read; false
// when a refused file changed a live workspace.
bool read_and_compute(Session& s) {
  reserr();
  const std::vector<i64> rova3 = s.rova3;
  const std::vector<i64> rez = s.rez;
  const std::vector<i64> store = s.store;
  const bool read = s.run("READ_WORKSPACES " + s.bad);
  const bool kept = read || (s.rova3 == rova3 && s.rez == rez && s.store == store);
  if (!read && std::getenv("VN_FUZZ_TRACE") != nullptr) {
    std::printf("  refused: %ld %s %s\n", static_cast<long>(fel1.code),
                std::string(trim_blanks(fel2.name)).c_str(),
                std::string(trim_blanks(fel2.message)).c_str());
  }
  reserr();
  if (read) {
    s.run("COMPUTE_EQUILIBRIUM");
    reserr();
    s.run("SHOW_VALUE GM NP(*) X(*)");
  }
  reserr();
  return kept;
}

// The words of the file: word k (from 1) of record r (from 1).
struct WordFile {
  std::vector<char>& bytes;
  std::int64_t get(std::int64_t record, std::int64_t k) const {
    std::int64_t v = 0;
    const std::size_t at = (static_cast<std::size_t>(record - 1) * kRecordWords +
                            static_cast<std::size_t>(k - 1)) * 8;
    if (at + 8 <= bytes.size()) std::memcpy(&v, bytes.data() + at, 8);
    return v;
  }
  void set(std::int64_t record, std::int64_t k, std::int64_t v) {
    const std::size_t at = (static_cast<std::size_t>(record - 1) * kRecordWords +
                            static_cast<std::size_t>(k - 1)) * 8;
    if (at + 8 <= bytes.size()) std::memcpy(bytes.data() + at, &v, 8);
  }
};

// A saved workspace of the file: the record its words start in and their
// number. The file header holds, from word 4 on, the first entry of each
// list (three words a list); an entry's header record holds in word 4 the
// words stored, which follow from the next record on.
struct Part {
  const char* what;
  std::int64_t first_record;
  std::int64_t words;
};

std::vector<Part> parts_of(std::vector<char>& bytes) {
  WordFile f{bytes};
  std::vector<Part> parts;
  for (const auto& [what, list] : {std::pair{"ROVA-3", 1}, std::pair{"REZ", 2}}) {
    const std::int64_t e = f.get(1, 4 + 3 * (list - 1));
    if (e > 0 && f.get(e, 4) > 0) parts.push_back({what, e + 1, f.get(e, 4)});
  }
  return parts;
}

std::int64_t bits(double x) {
  std::int64_t v = 0;
  std::memcpy(&v, &x, 8);
  return v;
}

std::vector<char> mutant(const std::vector<char>& sound, const Part& part, std::mt19937_64& rng) {
  std::vector<char> bytes = sound;
  WordFile f{bytes};
  const std::int64_t k = std::uniform_int_distribution<std::int64_t>(1, part.words)(rng);
  const std::int64_t record = part.first_record + (k - 1) / static_cast<std::int64_t>(kRecordWords);
  const std::int64_t word = (k - 1) % static_cast<std::int64_t>(kRecordWords) + 1;
  const std::int64_t old = f.get(record, word);
  constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();
  std::int64_t value = 0;
  switch (std::uniform_int_distribution<int>(0, 10)(rng)) {
    case 0: value = -1; break;
    case 1: value = 0; break;
    case 2: value = std::int64_t{1} << 40; break;
    case 3: value = old + 1; break;
    case 4: value = old + 2; break;
    case 5: value = bits(1e300); break;
    case 6: value = bits(std::nan("")); break;
    case 7: value = kLargest; break;
    case 8: value = kLargest - 7; break;
    case 9: value = std::numeric_limits<std::int64_t>::min(); break;
    default: value = old ^ (std::int64_t{1} << std::uniform_int_distribution<int>(0, 63)(rng)); break;
  }
  f.set(record, word, value);
  // VN_FUZZ_TRACE names each change, for finding the one that failed.
  if (std::getenv("VN_FUZZ_TRACE") != nullptr) {
    std::printf("%s word %ld: %ld -> %ld\n", part.what, static_cast<long>(k),
                static_cast<long>(old), static_cast<long>(value));
    std::fflush(stdout);
  }
  return bytes;
}

// The sound file read back and computed: the GM of the save.
bool sound_read(Session& s) {
  write_file(s.bad, s.sound.data(), s.sound.size());
  reserr();
  if (!s.run("READ_WORKSPACES " + s.bad) || !s.run("COMPUTE_EQUILIBRIUM")) return false;
  const double gm = s.gibbs_energy();
  return !error_pending() && std::fabs(gm - s.gm) <= 1e-6 * std::fabs(s.gm);
}

int mutations(Session& s, long count, unsigned long seed) {
  std::vector<Part> parts = parts_of(s.sound);
  if (parts.size() < 2) {
    std::printf("the save file lacks a part: %zu found\n", parts.size());
    return 1;
  }
  std::mt19937_64 rng(seed);
  int changed = 0;
  for (long i = 0; i < count; ++i) {
    const Part& part = parts[static_cast<std::size_t>(i) % parts.size()];
    const std::vector<char> bytes = mutant(s.sound, part, rng);
    write_file(s.bad, bytes.data(), bytes.size());
    if (!read_and_compute(s)) {
      std::printf("mutation %ld of the %s part was refused but changed a workspace\n", i,
                  part.what);
      ++changed;
    }
    // Every damaged file is read over the sound session.
    if (!sound_read(s)) {
      std::printf("the sound read after mutation %ld failed: %ld %s\n", i,
                  static_cast<long>(fel1.code), std::string(trim_blanks(fel2.message)).c_str());
      return 1;
    }
  }
  std::printf("%ld damaged save files read, %d changed a workspace when refused\n", count,
              changed);
  return changed == 0 ? 0 : 1;
}

}  // namespace
}  // namespace vn::fuzz

// Sets the session up before the first input. `--write-seeds <folder>`
// writes the sound save file as a seed; `--mutations N SEED` runs the
// mutations instead of replaying (see the file comment). A session that
// cannot be set up fails rather than letting every input pass unread.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  using namespace vn;
  fuzz::Session& s = fuzz::session();
  if (!s.ready) {
    std::printf("the engine session of the target could not be set up: %s\n", s.failure.c_str());
    return 1;
  }
  if (*argc == 3 && std::string((*argv)[1]) == "--write-seeds") {
    const std::filesystem::path file = std::filesystem::path((*argv)[2]) / "cuni";
    fuzz::write_file(file.string(), s.sound.data(), s.sound.size());
    std::exit(0);
  }
  if (*argc == 4 && std::string((*argv)[1]) == "--mutations") {
    std::exit(fuzz::mutations(s, std::strtol((*argv)[2], nullptr, 10),
                              std::strtoul((*argv)[3], nullptr, 10)));
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vn;
  fuzz::Session& s = fuzz::session();
  if (!s.ready) return 0;
  fuzz::write_file(s.bad, reinterpret_cast<const char*>(data), size);
  if (!fuzz::read_and_compute(s)) std::abort();
  return 0;
}
