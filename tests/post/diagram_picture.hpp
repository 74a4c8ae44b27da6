// A PostScript page rendered by Ghostscript (72 dpi, greyscale) and read
// back: the diagram frame found as the longest dark runs, world values
// mapped linearly inside it, and the ink near a point.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/pgm_image.hpp"

namespace vn::testing {

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> pixels;
  // Frame: left and right columns, top and bottom rows.
  int left = 0, right = 0, top = 0, bottom = 0;
  double x0 = 0, x1 = 1, y0 = 0, y1 = 1;  // world values at the frame's edges

  bool dark(int row, int column) const {
    if (row < 0 || column < 0 || row >= height || column >= width) return false;
    return pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(column)] < 128;
  }
  // Any dark pixel within `reach` pixels of the point.
  bool ink_near(double x, double y, int reach) const {
    const int c = column(x), r = row(y);
    for (int i = r - reach; i <= r + reach; ++i)
      for (int j = c - reach; j <= c + reach; ++j)
        if (dark(i, j)) return true;
    return false;
  }
  int column(double x) const {
    return static_cast<int>(left + (x - x0) / (x1 - x0) * (right - left) + 0.5);
  }
  int row(double y) const {
    return static_cast<int>(bottom - (y - y0) / (y1 - y0) * (bottom - top) + 0.5);
  }
  double dark_share() const {
    const auto n = std::count_if(pixels.begin(), pixels.end(), [](unsigned char p) { return p < 128; });
    return static_cast<double>(n) / static_cast<double>(pixels.size());
  }

  // The longest dark run of a row (columns) or a column (rows).
  int run_in_row(int r) const {
    int best = 0, now = 0;
    for (int c = 0; c < width; ++c) best = std::max(best, now = dark(r, c) ? now + 1 : 0);
    return best;
  }
  int run_in_column(int c) const {
    int best = 0, now = 0;
    for (int r = 0; r < height; ++r) best = std::max(best, now = dark(r, c) ? now + 1 : 0);
    return best;
  }
  // The frame: the outermost rows and columns whose dark runs come within
  // 2 % of the longest.
  void find_frame() {
    std::vector<int> rows(static_cast<std::size_t>(height)), columns(static_cast<std::size_t>(width));
    for (int r = 0; r < height; ++r) rows[static_cast<std::size_t>(r)] = run_in_row(r);
    for (int c = 0; c < width; ++c) columns[static_cast<std::size_t>(c)] = run_in_column(c);
    const int row_best = *std::max_element(rows.begin(), rows.end());
    const int column_best = *std::max_element(columns.begin(), columns.end());
    top = height, bottom = -1, left = width, right = -1;
    for (int r = 0; r < height; ++r)
      if (rows[static_cast<std::size_t>(r)] >= 0.98 * row_best) top = std::min(top, r), bottom = std::max(bottom, r);
    for (int c = 0; c < width; ++c)
      if (columns[static_cast<std::size_t>(c)] >= 0.98 * column_best) left = std::min(left, c), right = std::max(right, c);
  }
};

// Renders the page as a greyscale raster (and as a colour PNG beside the
// pictures the integrator looks at) and reads it back.
inline bool render(const std::filesystem::path& page, Picture& p, const std::filesystem::path& png = {}) {
  const std::filesystem::path raster = page.string() + ".pgm";
  const std::string command = "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pgmraw -r72 -o '" +
                              raster.string() + "' '" + page.string() + "' > /dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return false;
  if (!png.empty()) {
    std::filesystem::create_directories(png.parent_path());
    const std::string colour = "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r72 -o '" + png.string() +
                               "' '" + page.string() + "' > /dev/null 2>&1";
    if (std::system(colour.c_str()) != 0) return false;
  }
  return read_pgm(raster.string(), p.width, p.height, p.pixels);
}

// Width and height from a PNG file's header.
inline bool png_size(const std::filesystem::path& file, int& width, int& height) {
  std::ifstream in(file, std::ios::binary);
  unsigned char h[24] = {};
  if (!in.read(reinterpret_cast<char*>(h), 24)) return false;
  if (h[1] != 'P' || h[2] != 'N' || h[3] != 'G') return false;
  width = (h[16] << 24) | (h[17] << 16) | (h[18] << 8) | h[19];
  height = (h[20] << 24) | (h[21] << 16) | (h[22] << 8) | h[23];
  return true;
}

// Where the rendered pictures stay for a person to look at.
inline std::filesystem::path picture_folder() { return std::filesystem::current_path() / "post_pictures"; }

}  // namespace vn::testing
