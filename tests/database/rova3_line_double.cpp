#include "database/rova3_line_double.hpp"

#include <algorithm>

#include "support/support.hpp"
#include "zuvo/zuvo.hpp"

namespace vn {

namespace testing {

std::vector<std::string>& qequic_lines() {
  static std::vector<std::string> lines;
  return lines;
}

}  // namespace testing

void qequic(std::string& line, i64& pos, Ws, Ws, Ws, i64 length) {
  const i64 end = length < 0 ? static_cast<i64>(line.size())
                             : std::clamp<i64>(length, 0, static_cast<i64>(line.size()));
  const i64 from = std::clamp<i64>(pos, 0, end);
  std::string_view text = trim_blanks(
      std::string_view(line).substr(static_cast<std::size_t>(from), static_cast<std::size_t>(end - from)));
  text.remove_prefix(std::min(text.size(), text.find_first_not_of(' ')));
  testing::qequic_lines().emplace_back(text);
  pos = end;
}

}  // namespace vn
