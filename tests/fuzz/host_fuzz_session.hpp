// What the fuzz targets that drive the engine through its host interface
// share: the quiet start of a session on the source tree, the test for the
// diffusion module's fatal stop, and the summary of a mutation run.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "api/vn_cf.h"
#include "diffusion/diffusion.hpp"
#include "support/support.hpp"

namespace vn::fuzz {

// A unit of the file range for the output that nobody reads.
inline constexpr i64 kQuietUnit = 61;

inline std::int64_t length(const std::string& s) { return static_cast<std::int64_t>(s.size()); }

// Starts the engine with its log in `folder` and the source tree as the
// installation folder (its data/ lists the databases); the output goes
// nowhere. False with `failure` set when the start fails.
inline bool start_quiet_host(const std::string& folder, std::string& failure) {
  std::int64_t logging = 0;
  const std::string installation = VN_SOURCE_DIR;
  if (::cfvni3(folder.data(), installation.data(), &logging, length(folder), length(installation)) != 0) {
    failure = "start: " + std::string(trim_blanks(fel2.message));
    return false;
  }
  mlopen(kQuietUnit, "/dev/null", "", 0, 0, 0);
  set_output_unit(kQuietUnit);
  set_error_unit(kQuietUnit);
  return true;
}

// The error the diffusion module's fatal stop leaves in a host's process.
inline bool fatal_stop() { return fel1.code == kFatalStopCode && trim_blanks(fel2.name) == "DSTOP"; }

// The end of a mutation run: its lines and the program's status.
inline int mutation_summary(long count, int stopped, bool sound_ok, const char* what) {
  if (!sound_ok) {
    std::printf("the sound run after the damaged %s failed: %ld %s\n", what, static_cast<long>(fel1.code),
                std::string(trim_blanks(fel2.message)).c_str());
    return 1;
  }
  std::printf("%ld damaged %s read, %d met the fatal stop\n", count, what, stopped);
  return stopped == 0 ? 0 : 1;
}

}  // namespace vn::fuzz
