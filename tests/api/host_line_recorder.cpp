#include "api/host_line_recorder.hpp"

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "zuvo/equilibrium/run_mode_entries.hpp"
#include "database/database.hpp"
#include "numerics/solver_status.hpp"
#include "post/post_monitor.hpp"
#include "support/support.hpp"
#include "zuvo/console/console.hpp"
#include "zuvo/console/symbol_entry.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/global/global_minimiser.hpp"
#include "zuvo/global/new_phase_list.hpp"
#include "zuvo/stepmap/mapping_setup.hpp"

namespace vn::testing {

HostLineRecorder& host_lines() {
  static HostLineRecorder r;
  return r;
}

}  // namespace vn::testing

namespace vn {

namespace {

// The library's definition of a function this program also defines: the
// next one in the dynamic linker's search order.
template <class Fn>
Fn library_definition(Fn self) {
  Dl_info info{};
  dladdr(reinterpret_cast<void*>(self), &info);
  void* next = info.dli_sname != nullptr ? dlsym(RTLD_NEXT, info.dli_sname) : nullptr;
  if (next == nullptr) {
    std::fputs("host_line_recorder: a library function was not found\n", stderr);
    std::abort();
  }
  return reinterpret_cast<Fn>(next);
}

// Cuts the part of a command line that the callee would read; pos counts from 0, and a negative
// length means up to the end of the buffer. For "GO  LIST " with pos 2 and length -1, end is 9,
// the cut is "  LIST " and the result "LIST".
std::string from(const std::string& line, i64 pos, i64 length) {
  const i64 end = length < 0 ? static_cast<i64>(line.size())
                             : std::clamp<i64>(length, 0, static_cast<i64>(line.size()));
  const i64 start = std::clamp<i64>(pos, 0, end);
  std::string_view text = trim_blanks(
      std::string_view(line).substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
  // For an empty text find_first_not_of gives npos, which min turns into a removal of nothing.
  text.remove_prefix(std::min(text.size(), text.find_first_not_of(' ')));
  return std::string(text);
}

// Not a pure test: on a match it also sets the error state, so the caller has to return without
// forwarding.
bool fails(const std::string& text) {
  const std::string& f = testing::host_lines().fail_on;
  if (f.empty() || text.find(f) == std::string::npos) return false;
  st2err(4242, "RECORD", "FAILED BY THE TEST");
  return true;
}

using DatabaseEntry = void (*)(std::string&, i64&, std::string&, Ws, Ws, Ws, Ws);

void database_line(DatabaseEntry library, bool keep_case, std::string& line, i64& pos,
                   std::string& db_name, Ws rez, Ws diffusion, Ws rova3, Ws scratch) {
  auto& r = testing::host_lines();
  const std::string text = from(line, pos, -1);
  r.database.push_back(text);
  r.kept_case.push_back(keep_case);
  // fails comes first, so a matching line leaves error 4242 even while database lines are
  // swallowed.
  if (fails(text) || r.swallow_database) return;
  library(line, pos, db_name, rez, diffusion, rova3, scratch);
}

}  // namespace

void qequic(std::string& line, i64& pos, Ws rova3, Ws store, Ws rez, i64 length) {
  using Fn = void (*)(std::string&, i64&, Ws, Ws, Ws, i64);
  static const Fn library = library_definition<Fn>(&qequic);
  auto& r = testing::host_lines();
  const std::string text = from(line, pos, length);
  r.rova3.push_back(text);
  // The length is kept as given, before from clamps it, so a test can compare it with the buffer
  // size.
  r.rova3_length = length;
  r.rova3_size = line.size();
  if (fails(text)) return;
  library(line, pos, rova3, store, rez, length);
}

void qbensy(std::string& line, i64& pos, i64 mode, Ws w, Ws g) {
  using Fn = void (*)(std::string&, i64&, i64, Ws, Ws);
  static const Fn library = library_definition<Fn>(&qbensy);
  testing::host_lines().symbols.push_back(from(line, pos, -1));
  library(line, pos, mode, w, g);
}

void qmbmap(Ws mapkod, Ws store, Ws w, Ws g) {
  using Fn = void (*)(Ws, Ws, Ws, Ws);
  static const Fn library = library_definition<Fn>(&qmbmap);
  auto& r = testing::host_lines();
  if (!r.map_scripted) {
    library(mapkod, store, w, g);
    return;
  }
  // The incoming code is noted here because mapkod[1] is overwritten with the scripted one below.
  r.map_codes_given.push_back(mapkod[1]);
  r.step_size_control_during_map.push_back(testb(9, w.at(r3h::kOptions)));
  if (r.map_script.empty()) {
    st2err(4245, "RECORD", "MAPPING STEP NOT SCRIPTED");
    return;
  }
  // A copy, not a reference: the erase that follows would leave a reference to the front entry
  // invalid.
  const testing::HostLineRecorder::MapCall call = r.map_script.front();
  r.map_script.erase(r.map_script.begin());
  mapkod[1] = call.returns;
  // The returned code is already in place, so a scripted error reaches the caller together with
  // it.
  if (call.error != 0) st2err(call.error, "QORMAP", "SCRIPTED MAPPING ERROR");
}

void qmjbsv1(i64 mode, i64 message, i64* newphl, Ws w, Ws g) {
  using Fn = void (*)(i64, i64, i64*, Ws, Ws);
  static const Fn library = library_definition<Fn>(&qmjbsv1);
  auto& r = testing::host_lines();
  // Taken before the push, so k is the zero-based number of this call. With the script {0, -1,
  // 1600} the first call runs, the second returns at once, the third fails with 1600 and the
  // fourth runs again.
  const std::size_t k = r.global_calls.size();
  r.global_calls.push_back(
      {mode, message, newphl != nullptr ? NewPhaseListView(newphl).record() : 0});
  const i64 decision = k < r.global_script.size() ? r.global_script[k] : 0;
  if (decision == 0) {
    library(mode, message, newphl, w, g);
  } else if (decision > 0) {
    st2err(decision, "RECORD", "GLOBAL MINIMISATION FAILED BY THE TEST");
  }
}

void qequil(i64 mode, i64& result, Ws zw, Ws w) {
  using Fn = void (*)(i64, i64&, Ws, Ws);
  static const Fn library = library_definition<Fn>(&qequil);
  auto& r = testing::host_lines();
  // Counts down once per failed call: set to 2, two calls fail and the third reaches the library.
  // A failed call leaves result untouched.
  if (r.failing_equilibria > 0) {
    --r.failing_equilibria;
    st2err(4244, "RECORD", "CALCULATION FAILED BY THE TEST");
    return;
  }
  library(mode, result, zw, w);
}

void cpostp(std::string_view line, Ws post, Ws console, Ws rova3, Ws store, Ws rez, i64& module,
            i64 store_flag) {
  using Fn = void (*)(std::string_view, Ws, Ws, Ws, Ws, Ws, i64&, i64);
  static const Fn library = library_definition<Fn>(&cpostp);
  auto& r = testing::host_lines();
  const std::string text = from(std::string(line), 0, -1);
  r.post.push_back(text);
  r.post_flags.push_back(store_flag);
  r.post_folders.push_back(std::filesystem::current_path().string());
  // The empty check is needed because find with an empty text matches every line. The failure is
  // left in vokdbg only; the error state is not set here.
  if (!r.post_rova3_fails_on.empty() && text.find(r.post_rova3_fails_on) != std::string::npos) {
    vokdbg.failure_code = r.post_rova3_code;
    return;
  }
  library(line, post, console, rova3, store, rez, module, store_flag);
}

void tdbcmd(std::string& line, i64& pos, std::string& db_name, Ws rez, Ws diffusion, Ws rova3,
            Ws scratch) {
  // tdbcmd and tdbcma each look up their own library function, and the flag tells the recorder
  // which one was used.
  static const DatabaseEntry library = library_definition<DatabaseEntry>(&tdbcmd);
  database_line(library, false, line, pos, db_name, rez, diffusion, rova3, scratch);
}

void tdbcma(std::string& line, i64& pos, std::string& db_name, Ws rez, Ws diffusion, Ws rova3,
            Ws scratch) {
  static const DatabaseEntry library = library_definition<DatabaseEntry>(&tdbcma);
  database_line(library, true, line, pos, db_name, rez, diffusion, rova3, scratch);
}

}  // namespace vn

// C linkage gives the unmangled name that callers link to. Only the code is kept, and the event
// goes no further.
extern "C" void throw_exception(std::int64_t code, const char* /*text*/) {
  vn::testing::host_lines().exceptions.push_back(code);
}
