#include "api/start_up.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bridge/bridge.hpp"
#include "diffusion/diffusion.hpp"
#include "modules/modules.hpp"
#include "plot/plot.hpp"
#include "post/post.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/console/console.hpp"
#include "rez/gibbs/models.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/global/global.hpp"
#include "zuvo/stepmap/stepmap.hpp"
#include "zuvo/console/console.hpp"

namespace vn {

namespace {

constexpr i64 kDefaultPlotDevice = 12;
constexpr i64 kLastFallbackNumber = 98;
constexpr i64 kDiffusionLayoutCode = 28;

char file_separator = '/';

std::string trimmed(std::string_view s) { return std::string(trim_blanks(s)); }

std::string cut(std::string s, std::size_t width) {
  if (s.size() > width) s.resize(width);
  return s;
}

// Database folder: the default under the installation folder, or the
// argument with "data" added as a last component unless it mentions it.
void fix_database_folder(std::string_view argument) {
  const std::string folder = cut(trimmed(argument), kFileNameWidth);
  if (folder.empty()) {
    std::string standard(kFileNameWidth, ' ');
    get_default_database_directory(standard);
    set_database_directory(standard);
    return;
  }
  if (folder.find("data") != std::string::npos) {
    set_database_directory(folder);
  } else {
    set_database_directory(folder + file_separator + "data");
  }
}

// Log folder: the given folder made absolute, else VNTESTPATH, each ending
// with "/" (a folder named without its separator holds the log, rather than
// giving its name as a prefix to a file beside it); "/tmp/" when blank.
std::string log_folder_of(std::string_view argument) {
  std::string folder;
  const std::string given = cut(trimmed(argument), kFileNameWidth);
  if (given.empty()) {
    const char* variable = std::getenv("VNTESTPATH");
    folder = variable != nullptr ? cut(trimmed(variable), kFileNameWidth) : std::string();
    if (!folder.empty() && folder.back() != '/') folder = cut(folder + "/", kFileNameWidth);
  } else {
    std::string absolute = fixed_width(given, kFileNameWidth);
    if (given.find('/') == std::string::npos) cfpspn(absolute);
    folder = trimmed(absolute);
    if (folder.back() != '/') folder = cut(folder + "/", kFileNameWidth);
  }
  if (folder.empty()) {
    std::string temp(kFileNameWidth, ' ');
    get_temp_path(temp);
    folder = trimmed(temp);
  }
  return folder;
}

constexpr std::string_view kFirstLogLine = " LOG FILE INIT\n";

// Writes the first line of the log; false when it cannot be written.
bool write_first_log_line() {
  std::FILE* fp = unit_stream(kLogUnit);
  if (fp == nullptr) return false;
  const bool written = std::fputs(std::string(kFirstLogLine).c_str(), fp) >= 0;
  return std::fflush(fp) == 0 && written;
}

// A fresh start of the same process (the programming and host interfaces
// clear the initialised flag) finds its own log still open on the log unit.
// It is taken up again from its beginning, as reopening that name would do,
// through the descriptor already held: the name itself is never opened a
// second time, so the exclusive creation of log files stays intact and
// repeated starts neither leave a new file each nor use up the names.
// A log whose name has gone meanwhile is not taken up: it is created anew.
bool reuse_own_log(const std::string& name) {
  const MlopenUnitInfo open_log = mlopen_unit_info(kLogUnit);
  if (open_log.name.empty() || open_log.name != expand_file_name(name, "LOG")) return false;
  struct stat st {};
  if (::lstat(open_log.name.c_str(), &st) != 0) return false;
  unit_rewind(kLogUnit);
  return true;
}

// Opens the log file on the log unit, trying the fallback names in the same
// folder when the first cannot be opened or written.
void open_log_file(std::string_view log_folder_argument) {
  const std::string folder = log_folder_of(log_folder_argument);
  const bool folder_given = !trim_blanks(log_folder_argument).empty();
  std::string stem = (folder_given ? "VN-API_" : "VNTEST_") + std::to_string(::getpid());
  i64 counter = 0;
  for (;;) {
    const std::string name = folder + stem;
    if (!reuse_own_log(name)) mlopen_exclusive(kLogUnit, name, "LOG");
    if (!error_pending() && !write_first_log_line()) {
      st2err(1234, "VNINIT", " ERROR WRITING TO FILE");
      unit_close(kLogUnit);
    }
    if (!error_pending()) {
      // A log that holds nothing beyond its first line when the process
      // ends normally goes, like the private temporary folder.
      remove_log_file_at_exit(mlopen_unit_info(kLogUnit).name, static_cast<i64>(kFirstLogLine.size()));
      return;
    }
    if (counter > kLastFallbackNumber) return;
    reserr();
    stem = "VNTEST_" + std::to_string(counter);
    ++counter;
  }
}

}  // namespace

void vninitall(std::string_view log_folder, std::string_view database_folder, bool log_flag,
               Ws support1, i64 support1_size, Ws diffusion, i64 diffusion_size, Ws rova3,
               i64 rova3_size, Ws rez, i64 rez_size, Ws diri, i64 diri_size, Ws ruride,
               i64 ruride_size, Ws second_record, i64 second_record_size, Ws support2,
               i64 support2_size) {
  get_file_separator(file_separator);
  p3dtl.flag = 0;

  const bool first_start = !is_true(xagain.initialised);
  if (first_start) {
    i64 seconds = 0;
    syscpu(-1, seconds);
  }

  inicxy();  // the colour tables (inirgb) among the plot tables
  sioini();

  if (first_start) {
    create_default_store_file_names(log_folder);
    fix_database_folder(database_folder);
    if (log_flag) {
      open_log_file(log_folder);
    } else {
      mlopen(kLogUnit, "/dev/null", "", 0, 0, 0);
    }
  }

  set_output_unit(kLogUnit);
  set_error_unit(kLogUnit);
  allbl2.default_output = kLogUnit;
  allbl2.default_error = kLogUnit;
  outun.unit = kLogUnit;

  if (error_pending()) return;

  doc1.unit = kHelpFileUnit;

  dpfini(diffusion_size, diffusion);
  winit(support1_size, 20, support1);
  winit(support2_size, 20, support2);
  gsini(rez_size, rez);
  qinit(rova3_size, rova3);
  qpinit(ruride_size, ruride, rez);
  winit(second_record_size, 10, second_record);
  winit(diri_size, 40, diri);

  cbrini(rova3);
  Ws labels = support1;
  snrwsl(1, labels);

  // Layout code of the diffusion data, also kept in the diffusion-data
  // record of the REZ workspace when that record exists. Without the record
  // (address 0) the word would fall into the REZ header, so it is skipped.
  if (diffusion_size >= 5) {
    diffusion[3] = kDiffusionLayoutCode;
    diffusion[4] = 1;
    diffusion[5] = 9;
  }
  const i64 record = lgwvok(rez);
  if (record >= 1 && record + ddr::kVersion <= rez_size)
    rez[record + ddr::kVersion] = kDiffusionLayoutCode;

  const i64 minimisation_mode = roptim2.mode;
  const bool keep_options = rova3_size >= 7;
  const i64 calculation_options = keep_options ? rova3[7] : 0;
  std::string line(256, ' ');
  std::string text(256, ' ');
  i64 lts = 0;
  i64 lcell = 0;
  // After a failed step the diffusion records are not made: a record take
  // would count the pending error as its own and replace it.
  if (!error_pending()) dmnini(1, lts, lcell, line, text, diffusion, rez, rova3);
  roptim2.mode = minimisation_mode;
  if (keep_options) rova3[7] = calculation_options;

  xagain.initialised = kTrue;
  gdebug.trace_unit = 0;
}

void vninit(std::string_view log_folder, std::string_view database_folder, bool log_flag) {
  postck.default_device = kDefaultPlotDevice;
  postck.pseudo_name_count = 0;
  const Ws main = p3pwrk();
  const Ws diffusion = vokpar();
  const Ws second_record = vokstp();
  const Ws diri = pstwrk();
  const Ws small = vndata();
  if (!main || !diffusion || !second_record || !diri || !small) {
    st1err(1006, "VNINIT", "NO SPACE AVAILABLE ");
    return;
  }
  vninitall(log_folder, database_folder, log_flag,
            small.at(kSupport1FirstWord), kSupport1Words,
            diffusion, kDiffusionWords,
            main, kRova3Words,
            main.at(kRezFirstWord), kRezWords,
            diri, kDiriWords,
            small.at(kRurideFirstWord), kRurideWords,
            second_record, kSecondRecordWords,
            small.at(kSupport2FirstWord), kSupport2Words);
}

void cfstop() {
  java_prepare_exit();
  std::exit(0);
}

}  // namespace vn
