#include "zuvo/rova3_command_line.hpp"

#include <algorithm>

#include "support/error_state.hpp"
#include "support/number_reading.hpp"
#include "support/text.hpp"
#include "zuvo/equilibrium_services.hpp"

namespace vn {

std::vector<std::string>& qequic_lines() {
  static std::vector<std::string> lines;
  return lines;
}

void qequic(std::string& line, i64& pos, Ws /*rova3*/, Ws /*scratch*/, Ws /*rez*/, i64 length) {
  const i64 end = std::clamp<i64>(length, 0, static_cast<i64>(line.size()));
  const i64 from = std::clamp<i64>(pos, 0, end);
  auto& lines = qequic_lines();
  if (lines.size() >= 100) lines.erase(lines.begin());
  std::string_view text = trim_blanks(
      std::string_view(line).substr(static_cast<std::size_t>(from), static_cast<std::size_t>(end - from)));
  text.remove_prefix(std::min(text.size(), text.find_first_not_of(' ')));
  lines.emplace_back(text);
  pos = end;
  // A created equilibrium can be selected afterwards.
  const std::string& kept = lines.back();
  const std::string create = "CREATE_NEW_EQUIL ";
  if (to_upper(kept).starts_with(create)) {
    i64 at = static_cast<i64>(create.size()) + 1;
    i64 number = 0;
    getint(kept, at, number);
    if (error_pending()) {
      reserr();
    } else {
      qcreeq(number);
    }
  }
}

}  // namespace vn
