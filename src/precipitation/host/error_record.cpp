// The module's own error record, which the host reads and clears, and the
// line writer of timed messages.
#include <algorithm>
#include <string>

#include "precipitation/host/host.hpp"
#include "support/fortran_format.hpp"
#include "support/text.hpp"

namespace vn {

namespace {
constexpr std::size_t kErrorWidth = 80;
constexpr std::size_t kReportLine = 256;
}  // namespace

TkerrBlock tkerr;

void tkserr(std::string_view message, i64 code) {
  tkerr.code = code;
  tkerr.message = fixed_width(message, kErrorWidth);
}

bool tkcerr(std::string& message, i64& code) {
  code = tkerr.code;
  const std::size_t n = std::min(message.size(), kErrorWidth);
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

void report2file(std::string_view text, double seconds) {
  // The seconds in a field of 10 (1PE10.3).
  const std::string line =
      fixed_width(concat({trim_blanks(text), fmt_e(seconds, 10, 3, 1), " secs"}), kReportLine);
  smessc(line);
}

}  // namespace vn
