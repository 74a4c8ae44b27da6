#include "modules/diri_entry_doubles.hpp"

#include "post/post_monitor.hpp"
#include "support/text.hpp"

namespace vn {

namespace testing {

DiriEntryDouble& diri_entry_double() {
  static DiriEntryDouble state;
  return state;
}

}  // namespace testing

void cpostp(std::string_view line, Ws, Ws, Ws, Ws, Ws, i64& module, i64 flag) {
  testing::diri_entry_double().lines.emplace_back(trim_blanks(line));
  testing::diri_entry_double().flags.push_back(flag);
  module = 0;
}

void lpostp(i64& module, Ws, Ws, Ws, Ws, Ws, i64& key, i64) {
  testing::diri_entry_double().keys.push_back(key);
  module = 0;
}

}  // namespace vn
