// What the benchmarks driving the diffusion monitor by its command lines
// share: one line through the monitor's entry, SIMULATE_REACTION, the console output sent to
// the null device or kept in memory for one run, the steps a homogenization
// run started, and a read-back set-up's run sent to a store file of its own.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "api/api.hpp"
#include "diffusion/console/console.hpp"
#include "diffusion/diffusion.hpp"
#include "support/engine_workspaces.hpp"
#include "support/support.hpp"

namespace vn::bench {

inline constexpr i64 kNullUnit = 97;

// The console output goes to the null device while the benchmarks run.
inline void silence() {
  static std::FILE* null = std::fopen("/dev/null", "w");
  if (null == nullptr) return;
  vn::unit_attach(kNullUnit, null, false);
  vn::set_output_unit(kNullUnit);
}

// One command line through the monitor's entry; false when it left an error.
inline bool monitor_command(const std::string& text) {
  std::string line = text;
  i64 pos = 0;
  i64 lts = 0;
  vn::vokent(line, pos, lts, vn::host::rez(), vn::host::rova3(), vn::host::diffusion(),
             vn::host::scratch(), vn::pstwrk(), vn::vndata(), vn::kLargeScratchWords,
             vn::large_scratch(), vn::small_scratch(), static_cast<i64>(line.size()));
  return !vn::error_pending();
}

// The next run's results go to `store` (a new file), the run kept quiet.
inline void send_run_to(const std::string& store) {
  const vn::MainView m(vn::host::diffusion(), vn::host::diffusion()[vn::dws::kMainRecord]);
  m.set_text(vn::mainrec::kStoreFileName, store);
  m[vn::mainrec::kStoreFileState] = 0;
  m[vn::mainrec::kQuiet] = 1;
}

// SIMULATE_REACTION through the monitor. The time-step selection after
// the run may refuse; only the run counts.
inline bool simulate() {
  monitor_command("SIMULATE_REACTION Y");
  vn::reserr();
  return vn::vokfil.status == 0;
}

// The steps of a homogenization run: the steps its output starts.
inline double homogenization_steps(const std::string& out) {
  double n = 0.0;
  for (std::size_t at = out.find("Starting time-step"); at != std::string::npos;
       at = out.find("Starting time-step", at + 1))
    n += 1.0;
  return n;
}

// The console output of one run, kept in memory; silenced again after it.
class RunOutput {
 public:
  RunOutput() {
    stream_ = open_memstream(&buffer_, &length_);
    if (stream_ != nullptr) vn::unit_attach(kRunUnit, stream_, false);
    vn::set_output_unit(kRunUnit);
  }
  RunOutput(const RunOutput&) = delete;
  RunOutput& operator=(const RunOutput&) = delete;
  ~RunOutput() {
    silence();
    vn::unit_close(kRunUnit);
    if (stream_ != nullptr) std::fclose(stream_);
    std::free(buffer_);
  }
  std::string text() {
    if (stream_ == nullptr) return {};
    std::fflush(stream_);
    return std::string(buffer_, length_);
  }

 private:
  static constexpr i64 kRunUnit = 96;
  std::FILE* stream_ = nullptr;
  char* buffer_ = nullptr;
  std::size_t length_ = 0;
};

}  // namespace vn::bench
