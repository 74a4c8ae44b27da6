// Fuzz target of the mobility records of a TDB file: the input is the text
// of a database, opened as a user database, its elements A and B selected
// and its data read (GET_DATA), then a diffusion couple set up on what was
// read and run for a moment, so that every mobility read is evaluated. A
// damaged record must be refused with an error or read: never a signal, a
// sanitizer report or the fatal stop of the diffusion module.
//
// With `--mutations N SEED` the program changes the mobility records of
// examples/ab_mobility.tdb N times (a number made outlandish, a character
// dropped or doubled, a line cut short, a stray separator, with a word
// and a change drawn from a fixed seed), reads each, and then reads and
// runs the sound file in the same process; it ends with a non-zero status
// when any run met the fatal stop or the sound run failed.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "api/host_conventions.hpp"
#include "api/vn_cf.h"
#include "fuzz/host_fuzz_session.hpp"
#include "diffusion/diffusion.hpp"
#include "support/diffusion_files.hpp"
#include "support/support.hpp"

namespace vn::fuzz {
namespace {



struct Session {
  std::string folder;
  std::string file;   // the database each input is written to
  std::string sound;  // the text of the example database
  bool ready = false;
  std::string failure;
};


// One diffusion command line; false when it met the fatal stop.
bool line(const std::string& text) {
  std::int64_t initialise = 1;
  ::cfdmon(&initialise, text.data(), length(text));
  const bool stopped = fatal_stop();
  reserr();
  return !stopped;
}

// Reads the database of the session's file and runs a couple on it; false
// when a step met the fatal stop. `ran` tells whether every step worked.
bool read_and_run(Session& s, bool& ran) {
  reserr();
  ran = false;
  const std::string database = "USER " + s.file;
  bool ok = ::cfopda(database.data(), length(database)) == 0 && ::cfsele("A B", 3) == 0 &&
            ::cfgdat() == 0 && !error_pending();
  if (fatal_stop()) return false;
  reserr();
  if (!ok) return true;
  // Each database gets a diffusion set-up of its own.
  const Ws iw = host::diffusion();
  const i64 size = iw[2];
  std::fill(iw.at(1), iw.at(size + 1), 0);
  dpfini(size, iw);
  std::int64_t initialise = 1;
  for (const char* text :
       {"ENTER_REGION ALPHA", "ENTER_GRID_COORDINATES ALPHA 1E-4 LINEAR 21",
        "ENTER_PHASE_IN_REGION ACTIVE ALPHA MATRIX ALPHA",
        "ENTER_COMPOSITIONS ALPHA ALPHA A MOLE_FRACTION B FUNCTION 0.2+0.1*SIGN(X-5E-5);",
        "SET_CONDITION GLOBAL T 0 1000; * N", "SET_SIMULATION_TIME 10 YES 5 1E-4 1E-7"}) {
    ::cfdmon(&initialise, text, static_cast<std::int64_t>(std::string_view(text).size()));
    if (fatal_stop()) return false;
    if (error_pending() && std::getenv("VN_FUZZ_TRACE") != nullptr) {
      std::printf("%s: %ld %s\n", text, static_cast<long>(fel1.code), std::string(trim_blanks(fel2.message)).c_str());
    }
    ok = ok && !error_pending();
    reserr();
  }
  // The run's time steps go to a store file of the set-up.
  const std::string store = s.folder + "couple";
  ::cfdsw(store.data(), length(store));
  if (fatal_stop()) return false;
  ok = ok && !error_pending();
  reserr();
  const std::string simulate = "SIMULATE_REACTION Y";
  ::cfdmon(&initialise, simulate.data(), length(simulate));
  if (fatal_stop()) return false;
  ok = ok && !error_pending();
  reserr();
  if (!line("LIST_MOBILITY_DATA")) return false;
  ran = ok;
  return true;
}

Session& session() {
  static Session* s = [] {
    auto* made = new Session;
    made->folder = private_temp_folder();
    if (made->folder.empty()) return made;
    made->file = made->folder + "mobility.tdb";
    std::ifstream in(std::string(VN_SOURCE_DIR) + "/examples/ab_mobility.tdb");
    made->sound.assign(std::istreambuf_iterator<char>(in), {});
    if (made->sound.empty() || !start_quiet_host(made->folder, made->failure)) return made;
    made->ready = true;
    reserr();
    return made;
  }();
  return *s;
}

void write_file(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// One change inside the mobility records of the text.
std::string mutant(const std::string& sound, std::mt19937_64& rng) {
  std::vector<std::size_t> starts;
  for (std::size_t at = sound.find(" PARAMETER MQ"); at != std::string::npos;
       at = sound.find(" PARAMETER MQ", at + 1)) {
    starts.push_back(at);
  }
  if (starts.empty()) return sound;
  const std::size_t begin = starts[std::uniform_int_distribution<std::size_t>(0, starts.size() - 1)(rng)];
  const std::size_t end = sound.find('\n', begin);
  std::string text = sound;
  const std::size_t at =
      std::uniform_int_distribution<std::size_t>(begin + 1, (end == std::string::npos ? sound.size() : end) - 1)(rng);
  static const char* const numbers[] = {"1E300", "-1E300", "NAN", "1E-300", "0", "-1", "99999999999999999999"};
  static const char* const strays[] = {";", "!", "(", ")", ",", ":", "&", "*", "**", "$", "#"};
  switch (std::uniform_int_distribution<int>(0, 4)(rng)) {
    case 0: {  // a number replaced
      const std::size_t from = text.find_first_of("0123456789", at);
      if (from == std::string::npos || from >= end) break;
      const std::size_t to = text.find_first_not_of("0123456789.E", from);
      text.replace(from, (to == std::string::npos ? text.size() : to) - from,
                   numbers[std::uniform_int_distribution<int>(0, 6)(rng)]);
      break;
    }
    case 1: text.erase(at, 1); break;
    case 2: text.insert(at, 1, text[at]); break;
    case 3: text.erase(at, (end == std::string::npos ? text.size() : end) - at); break;
    default: text.insert(at, strays[std::uniform_int_distribution<int>(0, 10)(rng)]); break;
  }
  return text;
}

int mutations(Session& s, long count, unsigned long seed) {
  std::mt19937_64 rng(seed);
  int stopped = 0;
  for (long i = 0; i < count; ++i) {
    write_file(s.file, mutant(s.sound, rng));
    bool ran = false;
    if (!read_and_run(s, ran)) {
      std::printf("mutation %ld met the fatal stop\n", i);
      ++stopped;
    }
  }
  write_file(s.file, s.sound);
  bool ran = false;
  const bool sound = read_and_run(s, ran) && ran;
  return mutation_summary(count, stopped, sound, "databases");
}

}  // namespace
}  // namespace vn::fuzz

// Sets the session up before the first input; `--mutations N SEED` runs
// the mutations instead of replaying (see the file comment).
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  using namespace vn;
  fuzz::Session& s = fuzz::session();
  if (!s.ready) {
    std::printf("the engine session of the target could not be set up: %s\n", s.failure.c_str());
    return 1;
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
  fuzz::write_file(s.file, std::string(reinterpret_cast<const char*>(data), size));
  bool ran = false;
  if (!fuzz::read_and_run(s, ran)) std::abort();
  return 0;
}
