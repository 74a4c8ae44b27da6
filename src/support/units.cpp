#include "support/units.hpp"

#include <cstdint>
#include <cstdio>
#include <map>

namespace vn {

SgteioBlock sgteio = [] {
  SgteioBlock b;
  b.input() = 5;
  b[SgteioBlock::kOutput] = 6;
  b[SgteioBlock::kError] = 6;
  b.language() = 1;
  b.list() = 50;
  b.macro_echo() = 1;
  return b;
}();

namespace {

struct Connection {
  std::FILE* stream = nullptr;
  bool owned = false;
  std::string path;
  std::uint64_t number = 0;
};

// Numbers of the connections made so far: each new stream on a unit gets
// the next one, so that a connection can be told from a later one whose
// stream the C library placed at the same address.
std::uint64_t connections_made = 0;

// Unit number -> connection. Units 5 and 6 fall back to standard input and
// output when nothing else is connected to them.
std::map<i64, Connection>& table() {
  static std::map<i64, Connection> units;
  return units;
}

void release(Connection& c) {
  if (c.owned && c.stream != nullptr) std::fclose(c.stream);
  c = Connection{};
}

const char* mode_of(UnitAccess access) {
  switch (access) {
    case UnitAccess::read: return "rb";
    case UnitAccess::write: return "wb";
    case UnitAccess::append: return "ab";
    case UnitAccess::read_write: return "r+b";
  }
  return "rb";
}

}  // namespace

void unit_attach(i64 unit, std::FILE* stream, bool owned) {
  Connection& c = table()[unit];
  if (c.stream != stream) {
    release(c);
    c.number = ++connections_made;
  }
  c.stream = stream;
  c.owned = owned;
  c.path.clear();
}

bool unit_open(i64 unit, const std::string& path, UnitAccess access) {
  // Output still buffered for the unit's present file goes out before the
  // new file is opened: opening the same name for writing truncates it, and
  // a later flush of the old buffer would write stale bytes into the new
  // contents.
  if (auto it = table().find(unit); it != table().end() && it->second.stream != nullptr)
    std::fflush(it->second.stream);
  std::FILE* fp = std::fopen(path.c_str(), mode_of(access));
  if (fp == nullptr) return false;
  unit_attach(unit, fp, true);
  table()[unit].path = path;
  return true;
}

void unit_close(i64 unit) {
  auto it = table().find(unit);
  if (it == table().end()) return;
  release(it->second);
  table().erase(it);
}

bool unit_is_open(i64 unit) { return unit_stream(unit) != nullptr; }

i64 next_file_unit() {
  auto kept = [](i64 unit) {
    return unit == kStdinUnit || unit == kStdoutUnit || unit == kHelpFileUnit || unit == kSettingsUnit ||
           unit == kLogUnit || unit == kProbeUnit || unit_is_open(unit);
  };
  while (kept(sgteio.list())) sgteio.list() += 1;
  return sgteio.list();
}

std::FILE* unit_stream(i64 unit) {
  if (unit <= 0) return nullptr;
  auto it = table().find(unit);
  if (it != table().end() && it->second.stream != nullptr) return it->second.stream;
  if (unit == kStdinUnit) return stdin;
  if (unit == kStdoutUnit) return stdout;
  return nullptr;
}

std::uint64_t unit_connection(i64 unit) {
  auto it = table().find(unit);
  return it == table().end() || it->second.stream == nullptr ? 0 : it->second.number;
}

std::string unit_path(i64 unit) {
  auto it = table().find(unit);
  return it == table().end() ? std::string() : it->second.path;
}

void unit_write(i64 unit, std::string_view text) {
  std::FILE* fp = unit_stream(unit);
  if (fp == nullptr) return;
  std::fwrite(text.data(), 1, text.size(), fp);
}

void unit_write_line(i64 unit, std::string_view text) {
  std::FILE* fp = unit_stream(unit);
  if (fp == nullptr) return;
  std::fwrite(text.data(), 1, text.size(), fp);
  std::fputc('\n', fp);
}

void unit_flush(i64 unit) {
  if (std::FILE* fp = unit_stream(unit)) std::fflush(fp);
}

bool unit_read_line(i64 unit, std::string& line) {
  line.clear();
  std::FILE* fp = unit_stream(unit);
  if (fp == nullptr) return false;
  // The stream is locked once for the line instead of once a character
  // (database files are read this way, line after line).
  flockfile(fp);
  int ch;
  bool any = false;
  while ((ch = getc_unlocked(fp)) != EOF) {
    any = true;
    if (ch == '\n') break;
    line.push_back(static_cast<char>(ch));
  }
  funlockfile(fp);
  return any;
}

void unit_rewind(i64 unit) {
  if (std::FILE* fp = unit_stream(unit)) std::rewind(fp);
}

}  // namespace vn
