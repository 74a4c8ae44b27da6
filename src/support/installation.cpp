#include "support/installation.hpp"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "support/text.hpp"

namespace vn {

namespace {

constexpr std::size_t kEnvironmentBuffer = 2048;

}  // namespace

i64 find_string_in_string(const char* text, const char* pattern) {
  if (text == nullptr || pattern == nullptr) return -1;
  const char* found = std::strstr(text, pattern);
  return found == nullptr ? -1 : static_cast<i64>(found - text);
}

bool is_vn_home_string(const char* name) {
  if (name == nullptr || std::strncmp(name, "VN", 2) != 0) return false;
  const char* home = std::strstr(name, "_HOME");
  return home != nullptr && home[5] == '\0';
}

i64 fix_vnpath() {
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (std::strstr(*entry, "VNPATH") != nullptr && std::strchr(*entry, '=') != nullptr) return 0;
  }
  std::string best_name;
  std::string best_value;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const char* equals = std::strchr(*entry, '=');
    if (equals == nullptr || equals - *entry < 3) continue;
    const std::size_t name_length = static_cast<std::size_t>(equals - *entry);
    const std::size_t value_length = std::strlen(equals + 1);
    // Longer entries than the name and value buffers hold are passed over.
    if (name_length >= kEnvironmentBuffer || value_length >= kEnvironmentBuffer) continue;
    const std::string name(*entry, name_length);
    if (is_vn_home_string(name.c_str()) && name > best_name) {
      best_name = name;
      best_value.assign(equals + 1, value_length);
    }
  }
  if (best_value.empty()) return -1;
  ::setenv("VNPATH", best_value.c_str(), 0);
  return 0;
}

// ---------------------------------------------------------------------------
// Version texts.

void lnkdat(std::string& out) {
  // __DATE__ is "Mmm dd yyyy", __TIME__ "hh:mm:ss".
  constexpr const char* kMonths = "JanFebMarAprMayJunJulAugSepOctNovDec";
  const std::string date = __DATE__;
  const std::string month_name = date.substr(0, 3);
  int month = 1;
  for (int m = 0; m < 12; ++m) {
    if (month_name == std::string_view(kMonths + 3 * m, 3)) month = m + 1;
  }
  std::string day = date.substr(4, 2);
  if (day[0] == ' ') day[0] = '0';
  char text[20];
  std::snprintf(text, sizeof text, "%s-%02d-%s %s", day.c_str(), month,
                date.substr(7, 4).c_str(), __TIME__);
  copy_to_width(out, text);
}

void osname(std::string& out) { copy_to_width(out, "Linux"); }

void svnver(std::string& out) { copy_to_width(out, fixed_width("00001", 5)); }

void cmpver(std::string& out) {
#if defined(__clang__)
  const std::string compiler = std::string("clang ") + __clang_version__;
#elif defined(__GNUC__)
  const std::string compiler = std::string("GNU C++ ") + __VERSION__;
#else
  const std::string compiler = "C++";
#endif
  copy_to_width(out, fixed_width(compiler, 29));
}

}  // namespace vn

extern "C" int fix_vnpath() { return static_cast<int>(vn::fix_vnpath()); }
