// The module's own error record, which the host reads and clears.
#include "precipitation/numerics/error_record.hpp"

#include <algorithm>
#include <string>

#include "support/text.hpp"

namespace vn {

namespace {
// Holds one global record of the last error: tkserr overwrites the earlier one, tkcerr and tkcer2
// read it without clearing it, and tkrerr empties it.
constexpr std::size_t kErrorWidth = 80;
}  // namespace

TkerrBlock tkerr;

void tkserr(std::string_view message, i64 code) {
  tkerr.code = code;
  tkerr.message = fixed_width(message, kErrorWidth);
}

bool tkcerr(std::string& message, i64& code) {
  code = tkerr.code;
  const std::size_t n = std::min(message.size(), kErrorWidth);
  // A string of 100 characters gets the 80 stored ones and 20 blanks.
  message = fixed_width(std::string_view(tkerr.message).substr(0, n), message.size());
  return tkerr.code != 0;
}

bool tkcer2(i64& code) {
  code = tkerr.code;
  return tkerr.code != 0;
}

void tkrerr() {
  tkerr.code = 0;
  tkerr.message.assign(kErrorWidth, ' ');
}

}  // namespace vn
