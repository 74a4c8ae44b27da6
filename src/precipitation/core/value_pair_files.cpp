// Readers of the value-pair text files that the export files are written
// in (one pair of reals a line), and a finder of a free unit.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "precipitation/core/results.hpp"
#include "support/text.hpp"
#include "support/units.hpp"

namespace vn {

namespace {

constexpr i64 kPairUnit = 2010;
constexpr std::size_t kNameWidth = 256;
constexpr i64 kFirstFreeUnit = 200;
constexpr i64 kLastFreeUnit = 1000;

// Reads pairs into x and y until `limit` (no limit when negative) or the
// end of the file; the number of complete pairs read.
i64 read_pairs(std::string_view name, double* x, double* y, i64 limit) {
  tkwio.opened = fixed_width(trim_blanks(name), kNameWidth);
  std::string path(trim_blanks(name));
  fixpath(path);
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return 0;
  if (!unit_open(kPairUnit, path, UnitAccess::read)) return 0;
  i64 n = 0;
  std::string line;
  while ((limit < 0 || n < limit) && unit_read_line(kPairUnit, line)) {
    char* end = nullptr;
    const double a = std::strtod(line.c_str(), &end);
    if (end == line.c_str()) break;
    const char* second = end;
    const double b = std::strtod(second, &end);
    if (end == second) break;
    x[n] = a;
    y[n] = b;
    ++n;
  }
  unit_close(kPairUnit);
  return n;
}

}  // namespace

i64 rrfile(std::string_view name, double* x, double* y, i64 n) { return read_pairs(name, x, y, n); }

i64 nrrfile(std::string_view name, double* x, double* y) { return read_pairs(name, x, y, -1); }

i64 newunit(i64* unit) {
  for (i64 u = kFirstFreeUnit; u <= kLastFreeUnit; ++u) {
    if (!unit_is_open(u)) {
      if (unit != nullptr) *unit = u;
      return u;
    }
  }
  return -1;
}

}  // namespace vn
