// The store of stroke fonts: slots with font numbers, height units, stroke
// indexes and widths, the stroke area, and the built-in font 1.
#pragma once

#include <cstdint>

#include "plot/device_model.hpp"

namespace vn {

inline constexpr i64 kFontSlots = 50;
inline constexpr i64 kStrokeAreaStart = 4750;  // stroke position p is byte 4750 + p
inline constexpr unsigned char kPenUp = 192;

// Word 1 current font (slot in stroke mode), word 2 slots in use, words
// 3-52 font numbers of the slots, 53-102 their height units, 103-4853 the
// stroke indexes (slot s, entry k at word 7 + 95 s + k).
struct GcfontBlock {
  std::int32_t w[4853] = {};
  std::int32_t& operator[](i64 k) { return w[k - 1]; }
};
extern GcfontBlock gcfont;

// Bytes 1-4750 the width tables of slots 2-50, then the stroke area.
struct GcfoncBlock {
  unsigned char b[311950] = {};
  unsigned char& operator[](i64 k) { return b[k - 1]; }
};
extern GcfoncBlock gcfonc;

// The coordinates 0..8, -2, -3, -4 and the pen-up marker.
struct Chrbk2Block {
  unsigned char b[13] = {};
  unsigned char& operator[](i64 k) { return b[k - 1]; }
};
extern Chrbk2Block chrbk2;

// Puts the store into its initial state: only font 1, in slot 1 and current.
void reset_stroke_font_store();

}  // namespace vn
