#include "zuvo/console_variable_names.hpp"

#include <algorithm>
#include <string>

#include "support/error_state.hpp"
#include "support/text.hpp"

namespace vn {

void qbidsv(std::string_view name, i64& pos, i64& code, i64* indices, Ws /*rova3*/, Ws /*rez*/) {
  std::fill(indices, indices + 12, 0);
  code = 0;
  const std::size_t from = static_cast<std::size_t>(std::clamp<i64>(pos, 0, static_cast<i64>(name.size())));
  std::string word = to_upper(trim_blanks(name.substr(from)));
  const std::size_t first = word.find_first_not_of(' ');
  word = first == std::string::npos ? std::string() : word.substr(first);
  pos = static_cast<i64>(name.size());
  if (word == "T") {
    code = qbid_code::kTemperature;
  } else if (word == "P") {
    code = qbid_code::kPressure;
  } else if (word == "N") {
    code = qbid_code::kAmount;
  } else if (word.size() > 3 && std::isalpha(static_cast<unsigned char>(word[0])) &&
             word.find('(') != std::string::npos && word.back() == ')') {
    code = qbid_code::kWithArguments;
  } else {
    st2err(1002, "QBIDSV", "NO SUCH VARIABLE/SYMBOL DEFINED");
  }
}

}  // namespace vn
