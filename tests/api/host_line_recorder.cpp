#include "api/host_line_recorder.hpp"

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "database/database.hpp"
#include "support/support.hpp"
#include "zuvo/console/console.hpp"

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

std::string from(const std::string& line, i64 pos, i64 length) {
  const i64 end = length < 0 ? static_cast<i64>(line.size())
                             : std::clamp<i64>(length, 0, static_cast<i64>(line.size()));
  const i64 start = std::clamp<i64>(pos, 0, end);
  std::string_view text = trim_blanks(
      std::string_view(line).substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
  text.remove_prefix(std::min(text.size(), text.find_first_not_of(' ')));
  return std::string(text);
}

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
  r.rova3_length = length;
  r.rova3_size = line.size();
  if (fails(text)) return;
  library(line, pos, rova3, store, rez, length);
}

void tdbcmd(std::string& line, i64& pos, std::string& db_name, Ws rez, Ws diffusion, Ws rova3,
            Ws scratch) {
  static const DatabaseEntry library = library_definition<DatabaseEntry>(&tdbcmd);
  database_line(library, false, line, pos, db_name, rez, diffusion, rova3, scratch);
}

void tdbcma(std::string& line, i64& pos, std::string& db_name, Ws rez, Ws diffusion, Ws rova3,
            Ws scratch) {
  static const DatabaseEntry library = library_definition<DatabaseEntry>(&tdbcma);
  database_line(library, true, line, pos, db_name, rez, diffusion, rova3, scratch);
}

}  // namespace vn

extern "C" void throw_exception(std::int64_t code, const char* /*text*/) {
  vn::testing::host_lines().exceptions.push_back(code);
}
