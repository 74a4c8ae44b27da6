/*
 * Cuts a database file path down to a short upper-case name by dropping the folder, then a setup
 * marker or the extension.
 */
#include "database/database_code_name.hpp"

#include "support/text.hpp"

namespace vn {

std::string tdbgcn(std::string_view path) {
  const std::string p = to_upper(trim_blanks(path));
  const std::size_t slash = p.find_last_of("/:\\");
  const std::size_t start = slash == std::string::npos ? 0 : slash + 1;  // s (0-based s + 1)
  std::size_t end = std::string::npos;  // 0-based index just past the code name
  // For "/db/abcsetup.tdb" the name starts at 4 and "SETUP." is found at 7, which leaves "ABC".
  for (const char* marker : {"SETUP.", "SETU.", "SET."}) {
    const std::size_t at = p.find(marker);
    if (at != std::string::npos && at > 0) {
      end = at;
      break;
    }
  }
  if (end == std::string::npos) {
    const std::size_t dot = p.find('.');
    if (dot != std::string::npos && dot > 0) end = p.rfind('.');
  }
  if (end == std::string::npos) end = p.size();
  if (end <= start) return "";
  return p.substr(start, end - start);
}

}  // namespace vn
