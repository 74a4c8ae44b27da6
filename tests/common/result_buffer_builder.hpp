// Builds the bytes of a result buffer as the Java side's getResults hands
// it over: a header of four integers, 48 blocks of 2 metadata reals and R
// values, the offset table, the packed-row table and the sublattice lists
// (native byte order).
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace vn::testing {

struct ResultBufferBuilder {
  std::int32_t types = 48;
  std::int32_t values = 0;
  std::int32_t pressure = -1;
  std::int32_t temperature = -1;
  std::vector<double> reals;  // 48 blocks of 2 + values
  std::array<std::int32_t, 8> offsets{};
  std::vector<std::int32_t> packed_rows;
  std::vector<std::vector<std::int32_t>> sublattices;

  explicit ResultBufferBuilder(std::int32_t r) : values(r), reals(48 * (2 + r), 0.0) {}

  // Value number position (from 0) of block type.
  void set(int type, int position, double v) { reals[type * (2 + values) + 2 + position] = v; }

  std::vector<unsigned char> bytes() const {
    std::vector<unsigned char> out;
    const auto put = [&out](const void* p, std::size_t n) {
      const std::size_t at = out.size();
      out.resize(at + n);
      std::memcpy(out.data() + at, p, n);
    };
    const auto put_int = [&put](std::int32_t v) { put(&v, sizeof v); };
    for (std::int32_t v : {types, values, pressure, temperature}) put_int(v);
    put(reals.data(), reals.size() * sizeof(double));
    for (std::int32_t v : offsets) put_int(v);
    put_int(static_cast<std::int32_t>(packed_rows.size()));
    for (std::int32_t v : packed_rows) put_int(v);
    put_int(static_cast<std::int32_t>(sublattices.size()));
    for (const auto& list : sublattices) {
      put_int(static_cast<std::int32_t>(list.size()));
      for (std::int32_t v : list) put_int(v);
    }
    return out;
  }
};

// Two potentials (T index 0, P index 1) and three constituents, two on
// sublattice 1 (positions 0, 1) and one on sublattice 2 (position 2). The
// values lie at 0 (G), 1-2 (dG/dT, dG/dP), 3-5 (second potential
// derivatives, packed), 6-8 (dG/dy), 9-14 (second constituent derivatives,
// packed), 15-20 (constituent k, potential p at 15 + 2k + p). Value i of
// block 0 is 100 + i; block 1 holds -1 throughout.
inline ResultBufferBuilder two_potential_results() {
  ResultBufferBuilder b(21);
  b.temperature = 0;
  b.pressure = 1;
  b.offsets = {0, 0, 0, 1, 3, 6, 9, 15};
  b.packed_rows = {0, 1, 3};
  b.sublattices = {{0, 1}, {2}};
  for (int i = 0; i < 21; ++i) {
    b.set(0, i, 100.0 + i);
    b.set(1, i, -1.0);
  }
  return b;
}

}  // namespace vn::testing
