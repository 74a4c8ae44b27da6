#include "installation_folders.hpp"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/support.hpp"

namespace vn_host {

namespace {

// Folders above the program's folder that are searched for a build inside
// the source tree (build/<kind>/host/vn is three below it).
constexpr int kFoldersAbove = 3;

std::string program_folder() {
  std::string folder(4096, ' ');
  vn::getprogpath(folder);
  return std::string(vn::trim_blanks(folder.substr(0, folder.find('\0'))));
}

std::string parent_of(const std::string& dir) {
  const std::size_t slash = dir.rfind('/');
  return slash == std::string::npos || slash == 0 ? std::string() : dir.substr(0, slash);
}

// The folders that may hold data/ and help/, in the order they are tried.
std::vector<std::string> candidate_folders() {
  std::vector<std::string> folders;
  std::string dir = program_folder();
  if (!dir.empty()) {
    folders.push_back((std::filesystem::path(dir) / VN_SHARE_FROM_BIN).lexically_normal().string());
    for (int up = 0; up <= kFoldersAbove && !dir.empty(); ++up) {
      folders.push_back(dir);
      dir = parent_of(dir);
    }
  }
  folders.push_back(VN_SOURCE_TREE);
  return folders;
}

// Sets the variable to the first candidate that holds the marker file,
// unless it is set already.
void locate(const char* variable, const char* marker, const std::vector<std::string>& folders) {
  if (std::getenv(variable) != nullptr) return;
  for (const std::string& folder : folders) {
    if (::access((folder + "/" + marker).c_str(), R_OK) == 0) {
      ::setenv(variable, folder.c_str(), 0);
      return;
    }
  }
}

}  // namespace

void locate_installation_folders() {
  vn::fix_vnpath();
  const std::vector<std::string> folders = candidate_folders();
  locate("VNPATH", "data/vn_initd.tdb", folders);
  locate("VN23A_HOME", "help/sysmon.hlp", folders);
}

}  // namespace vn_host
