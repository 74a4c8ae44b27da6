// Engine start-up and shut-down: fixing the folders, opening the log file,
// pointing the console's output and error units at it and creating every
// module workspace in a fixed order; the stop routine for a host. Start-up
// calls into every subsystem, so it lives above them all, beside the host
// interface.
#pragma once

#include <string_view>

#include "support/types.hpp"

namespace vn {

// Brings the engine up. Log folder and database folder may be blank; the
// log flag false sends all output to the null device. The workspaces come
// in (workspace, size) pairs. Failures are left in the error state; when no
// log file can be opened the workspaces are not initialised.
void vninitall(std::string_view log_folder, std::string_view database_folder, bool log_flag,
               Ws support1, i64 support1_size, Ws diffusion, i64 diffusion_size, Ws rova3,
               i64 rova3_size, Ws rez, i64 rez_size, Ws diri, i64 diri_size, Ws ruride,
               i64 ruride_size, Ws second_record, i64 second_record_size, Ws support2,
               i64 support2_size);
// Sets the default plot device (12) and brings the engine up with its own
// workspaces (support/engine_workspaces.hpp). When their storage cannot be
// reserved, error 1006 "NO SPACE AVAILABLE " is set and nothing else is
// done.
void vninit(std::string_view log_folder, std::string_view database_folder, bool log_flag);
// Tells the Java side to prepare for exit and ends the process normally.
[[noreturn]] void cfstop();

}  // namespace vn
