// The store of stroke fonts: slots with font numbers, height units, stroke
// indexes and widths, the stroke area, and the built-in font 1.
#pragma once

#include <cstddef>
#include <cstdint>

#include "plot/device_model.hpp"

namespace vn {

inline constexpr i64 kFontSlots = 50;
// Width tables of the slots 2 to 50, 95 bytes each, then the stroke area.
inline constexpr i64 kWidthTableBytes = 95 * kFontSlots;
// Bytes of the stroke area shared by all loaded fonts.
inline constexpr i64 kStrokeAreaSize = 307200;
inline constexpr unsigned char kPenUp = 192;

// The slots of the stroke-font store. The 4,853 4-byte words stay in this
// order (a copy is compared word for word in the tests).
struct GcfontBlock {
  // The current font: the slot that holds it with stroke fonts, the font
  // number itself in a hardware-text mode.
  std::int32_t current_font = 0;
  std::int32_t slots_in_use = 0;
  std::int32_t font_numbers[kFontSlots] = {};  // the font each slot holds
  std::int32_t height_units[kFontSlots] = {};  // the height unit of each slot
  // 96 stroke positions per slot: entry k begins the strokes of the
  // character of code 32 + k (codes 33 to 127) and entry 96 ends them; the
  // last entry of a slot is the first of the next one.
  std::int32_t stroke_indexes[95 * kFontSlots + 1] = {};

  // Slots and entries numbered from 1.
  std::int32_t& slot_font(i64 s) { return font_numbers[s - 1]; }
  std::int32_t& slot_height_unit(i64 s) { return height_units[s - 1]; }
  std::int32_t& stroke_entry(i64 s, i64 k) { return stroke_indexes[95 * (s - 1) + (k - 1)]; }
};
static_assert(sizeof(GcfontBlock) == 4853 * sizeof(std::int32_t));
static_assert(offsetof(GcfontBlock, font_numbers) == 2 * sizeof(std::int32_t) &&
              offsetof(GcfontBlock, height_units) == 52 * sizeof(std::int32_t) &&
              offsetof(GcfontBlock, stroke_indexes) == 102 * sizeof(std::int32_t));
extern GcfontBlock gcfont;

// The width tables and the strokes of the fonts.
struct GcfoncBlock {
  unsigned char widths[kWidthTableBytes] = {};  // in font units
  unsigned char strokes[kStrokeAreaSize] = {};

  // The width of the character of code 33 to 127 in slot 2 to 50.
  unsigned char& width(i64 slot, i64 code) { return widths[95 * (slot - 2) + (code - 33)]; }
  // Stroke positions numbered from 1.
  unsigned char& stroke(i64 p) { return strokes[p - 1]; }
};
extern GcfoncBlock gcfonc;

// The bytes that stand for the coordinates and for lifting the pen.
struct Chrbk2Block {
  unsigned char coordinates[12] = {};  // 0 to 8, -2, -3 and -4
  unsigned char pen_up = 0;
};
extern Chrbk2Block chrbk2;

// Puts the store into its initial state: only font 1, in slot 1 and current.
void reset_stroke_font_store();

}  // namespace vn
