// The host interface's start-up and command passing: bringing the engine up
// for a graphical host, the version and build texts, the host's own ROVA-3
// command lines, the interrupt file, the default store-file name and the
// working folder.
#pragma once

#include <string>
#include <string_view>

#include "support/types.hpp"

namespace vn {

// The first-start flag and the version and build texts (80 characters
// each, zero bytes until the first start-up).
struct VersioBlock {
  i64 first_start = kTrue;
  std::string version = std::string(80, '\0');
  std::string build = std::string(80, '\0');
};
extern VersioBlock versio;

// Brings the engine up in graphical mode: every module workspace anew,
// the current (or the directory's default) database open, no system
// selected, ROVA-3 reinitiated. 9999 when the engine start-up failed, the
// database module's code when no database could be opened, else 0 (errors
// of the system rejection and of the reinitiation are cleared). cfvni0
// takes the default folders and logs; cfvni3 takes the host's log folder
// (log files "VN-API_" and the process number), database folder and
// logging switch (a logical word).
i64 cfvni0();
i64 cfvni3(std::string_view log_folder, std::string_view database_folder, i64 logging);
// The version and build texts, 80 characters, into the host's text.
i64 cfver(std::string& text);
i64 cfbld(std::string& text);
// "S", a blank and the library's build date and time, cut to the host's
// text, NUL-terminated where there is room.
i64 cfdata(std::string& text);
// One ROVA-3 command line: cfp3c appends " ;!", cfp3ct hands the line as
// given (at most 512 characters). The result is the code of the first
// command of the line that failed, else the pending error's code, else 0.
i64 cfp3c(std::string_view command);
i64 cfp3ct(std::string_view command);
// cfp3c with the host's exception events off for the call.
i64 cfp3c_no_error_throwing(std::string_view command);
i64 cf_set_interrupt_file(std::string_view name);
// The default result-store file name.
i64 cfssfn(std::string_view name);
// The installation folder (VNPATH) becomes the working folder.
i64 cf_set_working_dir_to_vnpath();

}  // namespace vn
