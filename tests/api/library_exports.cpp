/*
 * Locates the file that holds kz_setc in the running process and collects the names from nm's
 * listing of it.
 */
#include "api/library_exports.hpp"

#include <dlfcn.h>

#include <cstdio>
#include <sstream>

#include "api/vn_kz.h"

namespace vn::testing {

std::set<std::string> exported_names() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&kz_setc), &info) == 0 || info.dli_fname == nullptr) return {};
  const std::string command = std::string("nm -D --defined-only '") + info.dli_fname + "'";
  std::set<std::string> names;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return {};
  char line[4096];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    // A listed line has address, kind and name; a line with fewer fields is skipped, and the set
    // drops repeats.
    std::istringstream fields(line);
    std::string address, kind, name;
    if (fields >> address >> kind >> name) names.insert(name);
  }
  ::pclose(pipe);
  return names;
}

}  // namespace vn::testing
