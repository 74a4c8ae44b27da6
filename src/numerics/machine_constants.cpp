#include "numerics/machine_constants.hpp"

#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "support/fortran_format.hpp"
#include "support/units.hpp"

namespace vn {

double d1mach(i64 i) {
  switch (i) {
    case 1:
      return std::numeric_limits<double>::min();  // 2^-1022
    case 2:
      return std::numeric_limits<double>::max();
    case 3:
      return std::ldexp(1.0, -53);
    case 4:
      return std::numeric_limits<double>::epsilon();  // 2^-52
    case 5:
      return 0.3010299956639812;  // log10(2)
    default:
      return 0.0;
  }
}

i64 i1mcr1(i64& a, i64& a1, i64 b, i64 c, i64 d) {
  a1 = b * (i64{1} << 24) + c;
  a = a1 * (i64{1} << 24) + d;
  return a;
}

i64 i1mcry(i64& a, i64& a1, i64 b, i64 c, i64 d) { return i1mcr1(a, a1, b, c, d); }

namespace {

struct I1machTable {
  i64 value[16] = {};
  bool filled = false;
};

I1machTable& i1mach_table() {
  static I1machTable t;
  return t;
}

// Recognises the arithmetic from the bit pattern of the double 1234567.0
// and fills the table; an unknown machine ends the process.
void fill_i1mach_table(I1machTable& t) {
  const i64 bits = std::bit_cast<i64>(1234567.0);
  i64 rest = bits;
  i64 rem[3];
  for (i64& r : rem) {
    r = rest % 10000000;
    rest /= 10000000;
  }
  if (rem[0] == 9777664 && rem[1] == 5323660 && rem[2] == 46980) {
    // 64-bit integers, IEEE double precision.
    const i64 ieee[16] = {5, 6,  0,     0,    64, 8,     2,   63, std::numeric_limits<i64>::max(),
                          2, 53, -1021, 1024, 53, -1021, 1024};
    for (int k = 0; k < 16; ++k) t.value[k] = ieee[k];
  } else {
    i64 cray = 0;
    i64 part = 0;
    i1mcr1(cray, part, 16405, 9876536, 0);
    if (bits != cray) {
      const i64 unit = output_unit();
      unit_write_line(unit, "");
      unit_write_line(unit, " Adjust I1MACH by uncommenting data statements");
      unit_write_line(unit, " appropriate for your machine.");
      unit_flush(unit);
      std::exit(777);
    }
    // Cray 64-bit floating-point format.
    const i64 other[16] = {5, 6,  102,   6,    46, 8,     2,   45, (i64{1} << 46) - 1,
                           2, 47, -8188, 8189, 94, -8141, 8189};
    for (int k = 0; k < 16; ++k) t.value[k] = other[k];
  }
  t.filled = true;
}

}  // namespace

i64 i1mach(i64 i) {
  I1machTable& t = i1mach_table();
  if (!t.filled) fill_i1mach_table(t);
  if (i < 1 || i > 16) {
    // Every caller passes a constant index; a bad one is a defect of the
    // calling code, not of any input, so the process ends (non-zero status).
    const i64 unit = output_unit();
    write_list(unit, {"I1MACH(I): I =", i, " is out of bounds."});
    unit_flush(unit);
    std::exit(1);
  }
  return t.value[i - 1];
}

i64 i7mdcn(i64 k) {
  static constexpr i64 mdperm[3] = {2, 4, 1};
  if (k < 1 || k > 3) return 0;
  return i1mach(mdperm[k - 1]);
}

namespace {

struct Dr7mdcSaved {
  double big = 0.0;
  double eta = 0.0;
  double machep = 0.0;
};

}  // namespace

double dr7mdc(i64 k) {
  static Dr7mdcSaved s;
  if (s.big <= 0.0) {
    s.big = d1mach(2);
    s.eta = d1mach(1);
    s.machep = d1mach(4);
  }
  switch (k) {
    case 2:
      return std::sqrt(256.0 * s.eta) / 16.0;
    case 3:
      return s.machep;
    case 4:
      return std::sqrt(s.machep);
    case 5:
      return std::sqrt(s.big / 256.0) * 16.0;
    case 6:
      return s.big;
    default:
      return s.eta;
  }
}

bool stopx(i64 /*dummy*/) { return false; }

}  // namespace vn
