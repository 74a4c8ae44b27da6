// Reads a binary greyscale image (PGM "P5", maximum 255) as Ghostscript's
// pgmraw device writes it: width, height and one byte a pixel, row by row.
#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vn::testing {

inline bool read_pgm(const std::string& file, int& width, int& height,
                     std::vector<unsigned char>& pixels) {
  std::ifstream in(file, std::ios::binary);
  std::string magic;
  int maximum = 0;
  in >> magic;
  while (in >> std::ws && in.peek() == '#') {
    std::string comment;
    std::getline(in, comment);
  }
  in >> width >> height >> maximum;
  if (!in || magic != "P5" || maximum != 255) return false;
  in.get();
  pixels.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return pixels.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}

}  // namespace vn::testing
