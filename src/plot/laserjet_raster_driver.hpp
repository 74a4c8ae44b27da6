// The LaserJet II raster driver: lines are drawn into a one-bit bitmap in
// memory, which is sent as PCL raster graphics when the device is released.
#pragma once

#include <cstdint>

#include "plot/device_model.hpp"

namespace vn {

inline constexpr i64 kRasterRows = 705;
inline constexpr i64 kRasterRowWords = 45;

// Row r holds the dots of x coordinate r; dot y is bit 32768 >> (y % 16) of
// word y / 16 of the row.
using RasterBitmap = std::uint16_t[kRasterRows][kRasterRowWords];

void gdhpj(i64 operation, double* a1, double* a2);   // device 11
void gdhpjl(i64 operation, double* a1, double* a2);  // device 18, large
// Sets dot (x, y); dots outside the bitmap are dropped.
void hpjmap(i64 x, i64 y, RasterBitmap& bitmap, i64 last_word);
// Sends the bitmap row by row, each row after the prefix, its byte count
// and "W".
void hpjwrm(const RasterBitmap& bitmap, i64 last_word, const char* prefix);
// The driver's bitmap, for tests.
const RasterBitmap& laserjet_bitmap();

}  // namespace vn
