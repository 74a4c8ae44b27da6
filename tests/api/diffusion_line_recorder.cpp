/*
 * Both vokent entries pass through record and differ only in the initialise flag it stores; dselts
 * keeps its answers apart. All of them write to one static recorder, so entries pile up from test
 * to test until clear is called.
 */
#include "api/diffusion_line_recorder.hpp"

#include <algorithm>
#include <filesystem>

#include "diffusion/diffusion.hpp"
#include "support/support.hpp"

namespace vn::testing {

DiffusionLineRecorder& diffusion_lines() {
  static DiffusionLineRecorder r;
  return r;
}

}  // namespace vn::testing

namespace vn {

namespace {

void record(const std::string& line, i64 length, bool initialise) {
  auto& r = testing::diffusion_lines();
  // A negative length gives an empty text, and one beyond the buffer gives the whole line.
  const std::string text(trim_blanks(std::string_view(line).substr(
      0, static_cast<std::size_t>(std::clamp<i64>(length, 0, static_cast<i64>(line.size()))))));
  std::error_code ec;
  // Stored before the failure check, so a line made to fail is listed too.
  r.commands.push_back({text, initialise, std::filesystem::current_path(ec).string()});
  if (!r.fail_on.empty() && text.find(r.fail_on) != std::string::npos) {
    st1err(4343, "VOKENT", "FAILED BY THE TEST");
  }
}

}  // namespace

void vokent(std::string& line, i64&, i64&, Ws, Ws, Ws, Ws, Ws, Ws, i64, Ws, Ws, i64 length) {
  record(line, length, true);
}

void vokent_no_initialization(std::string& line, i64&, i64&, Ws, Ws, Ws, Ws, Ws, Ws, i64, Ws,
                              Ws, i64 length) {
  record(line, length, false);
}

void dselts(std::string& line, i64& pos, Ws, Ws) {
  // pos counts from 1: pos 5 skips four characters.
  testing::diffusion_lines().selections.emplace_back(
      trim_blanks(std::string_view(line).substr(static_cast<std::size_t>(std::max<i64>(pos - 1, 0)))));
}

}  // namespace vn
