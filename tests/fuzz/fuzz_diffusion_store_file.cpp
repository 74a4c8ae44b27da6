// Fuzz target of the diffusion store file as a host reads it: the input is
// a whole store file, read by cfdrw (the diffusion module's
// READ_WORKSPACES: the REZ, diffusion, ROVA-3 and scratch workspaces of its
// first entry) and walked by cfdnumts and cfdsts (every stored time step,
// one of them kept and the others deleted). A damaged file must be refused
// with an error or read whole: never a signal, a sanitizer report or the
// fatal stop of a broken record tree. A refused file leaves the store file
// of before, whose steps the walk then reads.
//
// The engine runs once per process: the two-element couple of the example
// (examples/couple.vnm on examples/ab_mobility.tdb) is set up through the
// host interface, saved and run for a short time, so that the store file
// holds the set-up and the stored steps of a run. With `--mutations N
// SEED` the program changes one word of that file N times (in turn in its
// REZ, ROVA-3, scratch and diffusion parts and in a stored step, a word
// and a value drawn from a fixed seed), reads each, and then makes a sound
// run in the same process; it ends with a non-zero status when any read
// met the fatal stop or the sound run failed.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "api/vn_cf.h"
#include "fuzz/host_fuzz_session.hpp"
#include "diffusion/diffusion.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/save_files.hpp"

namespace vn::fuzz {
namespace {

constexpr std::size_t kRecordWords = 512;


struct Session {
  std::string folder;
  std::string good;  // the sound store file
  std::string bad;   // the file each input is written to
  std::vector<char> sound;
  bool ready = false;
  std::string failure;

  void note(const std::string& step) {
    if (failure.empty() && error_pending()) {
      failure = concat({step, ": ", std::to_string(fel1.code), " ",
                        std::string(trim_blanks(fel2.message))});
    }
  }
  bool line(const std::string& text) {
    std::int64_t initialise = 1;
    const std::int64_t code = ::cfdmon(&initialise, text.data(), length(text));
    note(text);
    const bool ok = code == 0 && !error_pending();
    reserr();
    return ok;
  }
};

// The couple of the example, saved and run.
bool set_up(Session& s) {
  if (!start_quiet_host(s.folder, s.failure)) return false;
  const std::string database = std::string("USER ") + VN_SOURCE_DIR + "/examples/ab_mobility.tdb";
  if (::cfopda(database.data(), length(database)) != 0 || ::cfsele("A B", 3) != 0 ||
      ::cfgdat() != 0) {
    s.note("database");
    return false;
  }
  for (const char* text :
       {"ENTER_REGION ALPHA", "ENTER_GRID_COORDINATES ALPHA 1E-4 LINEAR 41",
        "ENTER_PHASE_IN_REGION ACTIVE ALPHA MATRIX ALPHA",
        "ENTER_COMPOSITIONS ALPHA ALPHA A MOLE_FRACTION B FUNCTION 0.2+0.1*SIGN(X-5E-5);",
        "SET_CONDITION GLOBAL T 0 1000; * N", "SET_SIMULATION_TIME 1E3 YES 250 1E-4 1E-7"}) {
    if (!s.line(text)) return false;
  }
  if (::cfdsw(s.good.data(), length(s.good)) != 0) {
    s.note("save");
    return false;
  }
  if (!s.line("SIMULATE_REACTION Y")) return false;
  std::ifstream in(s.good + ".VOK", std::ios::binary);
  s.sound.assign(std::istreambuf_iterator<char>(in), {});
  return s.sound.size() >= 2 * kRecordWords * 8;
}

Session& session() {
  static Session* s = [] {
    auto* made = new Session;
    // The files go into the process's private folder, which goes at exit.
    made->folder = private_temp_folder();
    if (made->folder.empty()) return made;
    made->good = made->folder + "couple";
    made->bad = made->folder + "damaged";
    made->ready = set_up(*made);
    reserr();
    return made;
  }();
  return *s;
}


// Reads the file as a host does; false when a read met the fatal stop or
// a refused file became the store file (whose steps the walk would read).
bool read_as_host(Session& s) {
  bool stopped = false;
  reserr();
  const std::string before(trim_blanks(vokfil.store_file));
  const std::int64_t code = ::cfdrw(s.bad.data(), length(s.bad));
  stopped = stopped || fatal_stop();
  const bool refused = code != 0 || error_pending();
  reserr();
  const std::string after(trim_blanks(vokfil.store_file));
  if (refused ? after != before : after != s.bad + ".VOK") {
    std::printf("the store file after a %s read is %s\n", refused ? "refused" : "sound",
                after.c_str());
    return false;
  }
  const std::int64_t steps = ::cfdnumts();
  stopped = stopped || fatal_stop();
  reserr();
  if (steps > 0) {
    std::int64_t step = steps > 1 ? 2 : 1;
    ::cfdsts(&step);
    stopped = stopped || fatal_stop();
  }
  reserr();
  return !stopped;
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
// number. The file header holds, from word 4 on, the first entry, last
// entry and read cursor of each list; an entry's header record holds its
// next entry and, in word 4, the words stored, which follow from the next
// record on.
struct Part {
  const char* what;
  std::int64_t first_record;
  std::int64_t words;
};

std::vector<Part> parts_of(std::vector<char>& bytes) {
  WordFile f{bytes};
  auto entry = [&](std::int64_t list, int which) {
    std::int64_t e = f.get(1, 4 + 3 * (list - 1));
    for (int k = 0; k < which && e > 0; ++k) e = f.get(e, 1);
    return e;
  };
  std::vector<Part> parts;
  const std::pair<const char*, std::pair<std::int64_t, int>> wanted[] = {
      {"REZ", {1, 0}}, {"ROVA-3", {4, 0}}, {"scratch", {5, 0}}, {"diffusion", {3, 0}},
      {"stored step", {3, 1}}};
  for (const auto& [what, at] : wanted) {
    const std::int64_t e = entry(at.first, at.second);
    if (e > 0 && f.get(e, 4) > 0) parts.push_back({what, e + 1, f.get(e, 4)});
  }
  return parts;
}

std::int64_t bits(double x) {
  std::int64_t v = 0;
  std::memcpy(&v, &x, 8);
  return v;
}

// One word of one part changed to a value that leads nowhere, breaks a
// count or is an outlandish real.
std::vector<char> mutant(const std::vector<char>& sound, const Part& part, std::mt19937_64& rng) {
  std::vector<char> bytes = sound;
  WordFile f{bytes};
  const std::int64_t k = std::uniform_int_distribution<std::int64_t>(1, part.words)(rng);
  const std::int64_t record = part.first_record + (k - 1) / static_cast<std::int64_t>(kRecordWords);
  const std::int64_t word = (k - 1) % static_cast<std::int64_t>(kRecordWords) + 1;
  const std::int64_t old = f.get(record, word);
  std::int64_t value = 0;
  switch (std::uniform_int_distribution<int>(0, 7)(rng)) {
    case 0: value = -1; break;
    case 1: value = 0; break;
    case 2: value = std::int64_t{1} << 40; break;
    case 3: value = old + 1; break;
    case 4: value = old + (std::int64_t{1} << 30); break;
    case 5: value = bits(1e300); break;
    case 6: value = bits(std::nan("")); break;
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

void write_file(const std::string& path, const char* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(data, static_cast<std::streamsize>(size));
}

// A sound run after the damaged files: the set-up read back and simulated
// to its end time.
bool sound_run(Session& s) {
  reserr();
  if (::cfdrw(s.good.data(), length(s.good)) != 0 || error_pending()) return false;
  if (!s.line("SET_SIMULATION_TIME 1E3 YES 250 1E-4 1E-7")) return false;
  if (!s.line("SIMULATE_REACTION Y")) return false;
  vokfil.store_file = fixed_width(s.good + ".VOK", 256);
  std::int64_t count = 0;
  std::vector<double> times(1000, 0.0);
  if (::cfdlts(&count, times.data()) != 0 || count < 2) return false;
  return times[static_cast<std::size_t>(count - 1)] == 1e3;
}

int mutations(Session& s, long count, unsigned long seed) {
  std::vector<Part> parts = parts_of(s.sound);
  if (parts.size() < 5) {
    std::printf("the store file lacks a part: %zu found\n", parts.size());
    return 1;
  }
  std::mt19937_64 rng(seed);
  int stopped = 0;
  for (long i = 0; i < count; ++i) {
    const Part& part = parts[static_cast<std::size_t>(i) % parts.size()];
    const std::vector<char> bytes = mutant(s.sound, part, rng);
    write_file(s.bad + ".VOK", bytes.data(), bytes.size());
    if (!read_as_host(s)) {
      std::printf("mutation %ld of the %s part met the fatal stop or kept a refused file\n", i,
                  part.what);
      ++stopped;
    }
  }
  return mutation_summary(count, stopped, sound_run(s), "files");
}

}  // namespace
}  // namespace vn::fuzz

// Sets the session up before the first input. `--write-seeds <folder>`
// writes the sound store file as a seed; `--mutations N SEED` runs the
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
    const std::filesystem::path file = std::filesystem::path((*argv)[2]) / "couple";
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
  fuzz::write_file(s.bad + ".VOK", reinterpret_cast<const char*>(data), size);
  if (!fuzz::read_as_host(s)) std::abort();
  return 0;
}
