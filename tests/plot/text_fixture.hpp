// Shared set-up of the text and font tests: an installation folder with a
// fonts folder, tiny stroke-font files written by the tests, and a driver
// that records moves, draws and hardware text.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <vector>

#include "plot_fixture.hpp"

namespace vn::testing {

// What the text driver saw.
struct TextLog {
  struct Point {
    i64 operation;
    double x, y;
  };
  std::vector<Point> points;         // moves (3) and draws (4)
  std::vector<DriverCall> hardware;  // operation 11 with its sub-code
  std::vector<std::string> strings;  // hardware-text strings, one per string
  double size = 68.0;                // answer to the size query
  double largest_font = 20.0;        // answer to the font-count query
};
inline TextLog text_log;

inline void text_driver(i64 operation, double* a1, double* a2) {
  if (operation == 7) {
    recording_driver(operation, a1, a2);
    return;
  }
  if (operation == 1) a2[0] = 0.0;
  if (operation == 3 || operation == 4) text_log.points.push_back({operation, a1[0], a2[0]});
  if (operation != 11) return;
  text_log.hardware.push_back({operation, a1[0], a1[1], a2[0]});
  const i64 sub = std::lround(a1[0]);
  if (sub == 13) a2[0] = text_log.size;
  if (sub == 15) a2[0] = text_log.largest_font;
  if (sub == 1) text_log.strings.emplace_back();
  if ((sub == 1 || sub == 0) && !text_log.strings.empty())
    text_log.strings.back() += static_cast<char>(std::lround(a1[1]));
}

// A stroke-font file: glyphs by character code (width, stroke bytes).
struct FontGlyph {
  int width;
  std::vector<unsigned char> strokes;
};

inline void put_int(std::vector<unsigned char>& b, std::size_t at, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int k = 0; k < 4; ++k) b[at + static_cast<std::size_t>(k)] = static_cast<unsigned char>(u >> (8 * k));
}

// The bytes of a font file; `height` its height unit.
inline std::vector<unsigned char> font_bytes(std::int32_t height, const std::map<int, FontGlyph>& glyphs) {
  std::vector<unsigned char> strokes;
  std::vector<unsigned char> file(512, 0);
  for (int code = 33; code <= 127; ++code) {
    put_int(file, 8 + 4 * static_cast<std::size_t>(code - 33), static_cast<std::int32_t>(strokes.size() + 1));
    const auto g = glyphs.find(code);
    if (g == glyphs.end()) continue;
    file[392 + static_cast<std::size_t>(code - 33)] = static_cast<unsigned char>(g->second.width);
    strokes.insert(strokes.end(), g->second.strokes.begin(), g->second.strokes.end());
  }
  const auto n = static_cast<std::int32_t>(strokes.size());
  put_int(file, 0, n);
  put_int(file, 4, height);
  put_int(file, 8 + 4 * 95, n + 1);
  file.insert(file.end(), strokes.begin(), strokes.end());
  file.resize(512 + (strokes.size() + 511) / 512 * 512, 0);
  return file;
}

class TextTest : public PlotTest {
 protected:
  void SetUp() override {
    PlotTest::SetUp();
    const char* old = std::getenv("VNPATH");
    saved_vnpath_ = old != nullptr ? old : "";
    had_vnpath_ = old != nullptr;
    std::filesystem::create_directories(folder_ / "fonts");
    ::setenv("VNPATH", folder_.c_str(), 1);
    text_log = TextLog{};
    set_device_driver(12, text_driver);
    i64 status = 1;
    devsel(12, -1, status);
    ASSERT_EQ(status, 0);
    postps.text_mode = 0;
    inicxy();
    text_log = TextLog{};
  }
  void TearDown() override {
    postps.text_mode = 0;
    if (had_vnpath_)
      ::setenv("VNPATH", saved_vnpath_.c_str(), 1);
    else
      ::unsetenv("VNPATH");
    PlotTest::TearDown();
  }
  void write_font(const std::string& name, const std::vector<unsigned char>& bytes) {
    std::ofstream(folder_ / "fonts" / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // Points the output unit at a file and returns its lines afterwards.
  void capture_output() {
    saved_out_ = output_unit();
    ASSERT_TRUE(unit_open(97, path("out.txt"), UnitAccess::write));
    set_output_unit(97);
  }
  std::vector<std::string> captured_lines() {
    unit_close(97);
    set_output_unit(saved_out_);
    std::vector<std::string> lines;
    std::ifstream in(path("out.txt"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

 private:
  std::string saved_vnpath_;
  bool had_vnpath_ = false;
  i64 saved_out_ = 0;
};

}  // namespace vn::testing
