// The result buffer that the Java side's getResults hands back for one
// phase and composition set, and the caches of the Java side's state.
//
// The buffer (native byte order, 4-byte integers, 8-byte reals):
//   integer 0  the number of property types, 48
//   integer 1  R, the values per property type
//   integer 2  the index of the pressure among the potentials, -1 if none
//   integer 3  the index of the temperature among the potentials, -1 if none
//   byte 16 on 48 blocks of 2 metadata reals and R values (type 0 is G)
//   then       8 integers: offsets of the values in a block (entry 2 the
//              value, 3 first potential derivatives, 4 second ones, 5 first
//              constituent derivatives, 6 second ones, 7 constituent-
//              potential derivatives)
//   then       K and K integers: the start of row i in packed symmetric
//              storage
//   then       S (at most 40) and per sublattice a count c and c integers:
//              the positions of its constituents in the phase
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "support/types.hpp"

namespace vn {

inline constexpr i64 kResultPropertyTypes = 48;
inline constexpr i64 kResultMetadataPerType = 2;
inline constexpr i64 kResultMaxSublattices = 40;

// What a checked buffer holds; the reals are read in place.
struct ResultLayout {
  const unsigned char* data = nullptr;
  i64 values_per_type = 0;
  i64 pressure_index = -1;
  i64 temperature_index = -1;
  i64 potentials = 0;
  std::array<i64, 8> offsets{};
  std::vector<i64> packed_rows;
  std::vector<std::vector<i64>> sublattices;
};

// Reads the layout of a buffer of `capacity` bytes. False, and layout as it
// was, when the buffer is not one: a type count other than 48, a negative
// count, potential indices other than -1, 0 and 1, more than 40
// sublattices, or counts that reach past its end.
bool read_result_buffer(const void* data, i64 capacity, ResultLayout& layout);

// Positions in a block of values (counted from 0 after the metadata);
// nullopt when an index lies outside the tables.
std::optional<i64> value_position(const ResultLayout& r);
std::optional<i64> potential_position(const ResultLayout& r, i64 i);
std::optional<i64> potential2_position(const ResultLayout& r, i64 i, i64 j);
std::optional<i64> constituent_position(const ResultLayout& r, i64 k);
std::optional<i64> constituent2_position(const ResultLayout& r, i64 k, i64 l);
std::optional<i64> mixed_position(const ResultLayout& r, i64 k, i64 p);
// The constituent of sublattice s, position m (both from 1).
std::optional<i64> constituent_of(const ResultLayout& r, i64 s, i64 m);
// Value number position of block type; nullopt outside the block.
std::optional<double> result_value(const ResultLayout& r, i64 type, std::optional<i64> position);

// The layout of the Java side's results for phase and composition set,
// asked of getResults only when the pair differs from the last one; the
// current block becomes type. None after an error (a rejected buffer gives
// error 404 of routine "Java").
const ResultLayout* get_results(i64 type, i64 phase, i64 set);
// The current block's type.
i64 cached_property_type();

// The next getter asks getResults again.
void invalidate_result_caches();
// Temperature, pressure and gas constant are asked again.
void invalidate_data_caches();

// Cached temperature, pressure and gas constant of the Java side (0 for
// unknown).
struct JavaDataCache {
  double temperature = 0.0;
  double pressure = 0.0;
  double rsi = 0.0;
};
extern JavaDataCache java_data_cache;

}  // namespace vn
