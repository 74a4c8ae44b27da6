#include "plot/laserjet_raster_driver.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "plot/device_switch.hpp"
#include "plot/output_buffer.hpp"

namespace vn {

namespace {

constexpr char kEsc = '\x1b';
// ESC *b: the start of each row's transfer.
constexpr char kRowPrefix[] = "\x1b*b";

RasterBitmap bmap = {};
// The current point in dots; 16-bit, as the printer's raster addresses.
std::int16_t current_x = 0, current_y = 0;

// Both entries convert at 27 dots per cm (100 dots per inch). A point beyond
// the 16-bit range is held at its end; its dots lie off the bitmap anyway.
std::int16_t to_dots(double cm) {
  const double dots = std::clamp(std::trunc(27.0 * cm + 0.5), -32767.0, 32767.0);
  return static_cast<std::int16_t>(dots);
}

// A point that is not a number cannot be converted: an error, and the pen
// stays where it was.
bool finite_point(const double* a1, const double* a2) {
  if (std::isfinite(a1[0]) && std::isfinite(a2[0])) return true;
  st2err(kNumberOutOfRange, "GDHPJ", "NUMBER OUT OF RANGE");
  return false;
}

void put_escape(const char* text) {
  gbinsr(kEsc);
  gbistr(text);
}

void initialise(double* a1, double* a2) {
  gbzint('\0', "", a1, a2);
  if (a2[0] != 0.0) return;
  put_escape("E");
  put_escape("*t100R");
  gbempt();
  put_escape("*r0A");
  gbempt();
  for (auto& row : bmap)
    for (auto& word : row) word = 0;
}

// A Bresenham line from the current point; ties go to the y-major form.
void draw_to(std::int16_t x1, std::int16_t y1) {
  const i64 dx = x1 - current_x, dy = y1 - current_y;
  const i64 sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
  const i64 a = std::abs(dx), b = std::abs(dy);
  const bool x_major = a > b;
  const i64 major = x_major ? a : b, minor = x_major ? b : a;
  i64 x = current_x, y = current_y;
  i64 e = 2 * minor - major;
  for (i64 k = 0; k <= major; ++k) {
    hpjmap(x, y, bmap, kRasterRowWords - 1);
    if (k == major) break;
    if (e < 0) {
      if (x_major) {
        x += sx;
      } else {
        y += sy;
      }
      e += 2 * minor;
    } else {
      x += sx;
      y += sy;
      e += 2 * minor - 2 * major;
    }
  }
  current_x = x1;
  current_y = y1;
}

void release() {
  gbempt();
  hpjwrm(bmap, kRasterRowWords - 1, kRowPrefix);
  put_escape("*rB");
  gbinsr('\f');
  put_escape("E");
  gbempt();
  gbzfn("");
}

void run(bool large, i64 operation, double* a1, double* a2) {
  switch (operation) {
    case 1: initialise(a1, a2); return;
    case 2: gbnwbf(); return;
    case 3:
      if (!finite_point(a1, a2)) return;
      current_x = to_dots(a1[0]);
      current_y = to_dots(a2[0]);
      return;
    case 4:
      if (finite_point(a1, a2)) draw_to(to_dots(a1[0]), to_dots(a2[0]));
      return;
    case 5: gbempt(); return;
    case 6: release(); return;
    case 7: {
      const double small[8] = {101.0, 26.0, 18.0, 27.0, 27.0, 1.0, 19.0, 1.0};
      const double big[8] = {101.0, 17.0, 17.0, 40.0, 40.0, 1.0, 19.0, 1.0};
      for (int k = 0; k < 8; ++k) a1[k] = large ? big[k] : small[k];
      return;
    }
    default: return;
  }
}

}  // namespace

void hpjmap(i64 x, i64 y, RasterBitmap& bitmap, i64 last_word) {
  const i64 rows = 16 * last_word + 1;
  const i64 columns = 16 * (last_word + 1);
  if (x < 0 || x >= rows || y < 0 || y >= columns || last_word >= kRasterRowWords) return;
  bitmap[x][y / 16] = static_cast<std::uint16_t>(bitmap[x][y / 16] | (0x8000u >> (y % 16)));
}

void hpjwrm(const RasterBitmap& bitmap, i64 last_word, const char* prefix) {
  const i64 rows = 16 * last_word + 1;
  for (i64 r = 0; r < rows && r < kRasterRows; ++r) {
    i64 k = last_word;
    while (k >= 0 && bitmap[r][k] == 0) --k;
    gbistr(prefix);
    std::string count(16, ' ');
    numstr(2 * (k + 1) + 2, count);
    gbistr(count);
    gbinsr('W');
    // Two zero bytes: 16 blank dots at the start of every row.
    gbinsr('\0');
    gbinsr('\0');
    gbempt();
    for (i64 w = 0; w <= k; ++w) {
      gbinsr(static_cast<char>(bitmap[r][w] >> 8));
      gbinsr(static_cast<char>(bitmap[r][w] & 0xff));
    }
    gbempt();
  }
}

const RasterBitmap& laserjet_bitmap() { return bmap; }

void gdhpj(i64 operation, double* a1, double* a2) { run(false, operation, a1, a2); }
void gdhpjl(i64 operation, double* a1, double* a2) { run(true, operation, a1, a2); }

}  // namespace vn
