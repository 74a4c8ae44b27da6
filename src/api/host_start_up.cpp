#include "api/host_start_up.hpp"

#include <algorithm>

#include "api/host_conventions.hpp"
#include "api/interface_databases.hpp"
#include "api/start_up.hpp"
#include "numerics/numerics.hpp"
#include "rez/data/data.hpp"
#include "support/support.hpp"
#include "zuvo/console/console.hpp"

namespace vn {

VersioBlock versio;

namespace {

constexpr i64 kStartUpFailed = 9999;
constexpr std::size_t kDatabaseLine = 256;
constexpr std::size_t kShortName = 8;
constexpr std::size_t kLineAsGiven = 512;
// A command line whose command ROVA-3 does not know.
constexpr i64 kNoSuchCommand = 1699;

i64 start_up(std::string_view log_folder, std::string_view database_folder, bool logging) {
  set_is_graphicalmode();
  if (is_true(versio.first_start)) {
    versio.first_start = kFalse;
    std::string revision(80, ' ');
    svnver(revision);
    host::put(versio.build, host::given(revision), true);
    cfdata(versio.version);
    if (error_pending()) return kStartUpFailed;
  }
  // Every module workspace is brought up anew, the REZ workspace too
  // (which start-up otherwise keeps once it is formatted).
  xagain.initialised = kFalse;
  rez507.initialised = kFalse;
  vninit(log_folder, database_folder, logging);
  if (error_pending()) return kStartUpFailed;
  const std::string current = host::current_database(kDatabaseLine);
  if (error_pending()) return host::result();
  host::to_database("REJECT_SYSTEM,,,,,,,, !;", current.substr(0, kShortName), false,
                    kDatabaseLine);
  host::to_rova3("REINITIATE_MODULE,,,,,,!;", kDatabaseLine);
  reserr();
  return 0;
}

// Runs a prepared line; the first failing command's code, recorded by
// ROVA-3's command entry, is the one the host gets. A command that ROVA-3
// does not know did nothing: the line went on past it, but the host gets
// an error for it rather than a success.
i64 run_line(std::string& line) {
  vokdbg.failure_code = 0;
  i64 pos = 0;
  qequic(line, pos, host::rova3(), host::scratch(), host::rez(), static_cast<i64>(line.size()));
  if (vokdbg.failure_code != 0) fel1.code = vokdbg.failure_code;
  const std::string& unknown = unknown_command_of_last_line();
  if (!error_pending() && !unknown.empty()) {
    st2err(kNoSuchCommand, "CFP3C", concat({"No such command: ", unknown}));
  }
  return host::result();
}

}  // namespace

i64 cfvni0() { return start_up(" ", " ", true); }

i64 cfvni3(std::string_view log_folder, std::string_view database_folder, i64 logging) {
  return start_up(host::given(log_folder), host::given(database_folder), is_true(logging));
}

i64 cfver(std::string& text) {
  host::put(text, versio.version, false);
  return 0;
}

i64 cfbld(std::string& text) {
  host::put(text, versio.build, false);
  return 0;
}

i64 cfdata(std::string& text) {
  std::string date(19, ' ');
  lnkdat(date);
  host::put(text, concat({"S ", date}), true);
  return 0;
}

i64 cfp3c(std::string_view command) {
  std::string line = fixed_width(concat({host::given(command), " ;!"}), command.size() + 5);
  return run_line(line);
}

i64 cfp3ct(std::string_view command) {
  const std::string_view g = host::given(command);
  std::string line = fixed_width(g.substr(0, std::min(g.size(), kLineAsGiven)), kLineAsGiven);
  return run_line(line);
}

i64 cfp3c_no_error_throwing(std::string_view command) {
  const bool throwing = is_throw_exception_on_error();
  unset_throw_exception_on_error();
  const i64 code = cfp3c(command);
  if (throwing) set_throw_exception_on_error();
  return code;
}

i64 cf_set_interrupt_file(std::string_view name) {
  set_interrupt_file(host::given(name));
  return 0;
}

i64 cfssfn(std::string_view name) {
  kzsstfn(host::at_least_one(name));
  return 0;
}

i64 cf_set_working_dir_to_vnpath() {
  std::string folder(512, ' ');
  getvnp(folder);
  setwd(trim_blanks(folder));
  return 0;
}

}  // namespace vn
