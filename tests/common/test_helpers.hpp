// Small helpers shared by the test programs: whole files and captured
// output as text, environment variables set for the length of a test, and
// the engine's own definition of a routine that a test program interposes.
#pragma once

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace vn::testing {

// The whole content of a file ("" when it cannot be read).
inline std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The lines of a text, without their line ends.
inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// A file or folder name in the test temporary folder that is this process's
// own: two test runs on one machine (two build trees, or two checkouts)
// would otherwise write, and remove, each other's files.
inline std::filesystem::path own_temp_path(std::string_view name) {
  std::string own(name);
  own += '_';
  own += std::to_string(static_cast<long long>(::getpid()));
  return std::filesystem::path(::testing::TempDir()) / own;
}

// A name followed by a number ("S" and 12: "S12").
inline std::string numbered(std::string_view stem, long long k) {
  std::string name(stem);
  name += std::to_string(k);
  return name;
}

// How often `part` stands in `text` (overlapping places counted).
inline std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + 1)) ++n;
  return n;
}

inline bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Whether an error code stands in the text as a number of its own, after a
// blank and before a character that is no digit, as error lines write it.
// The same digits inside a name (the log file's process number, a
// temporary folder) do not count.
inline bool names_code(const std::string& text, int code) {
  const std::string digits = std::to_string(code);
  for (std::size_t p = text.find(digits); p != std::string::npos; p = text.find(digits, p + 1)) {
    const std::size_t end = p + digits.size();
    const bool after_blank = p > 0 && text[p - 1] == ' ';
    const bool number_ends = end == text.size() || text[end] < '0' || text[end] > '9';
    if (after_blank && number_ends) return true;
  }
  return false;
}

// The definition that a routine interposed by the test program replaces
// (the engine's own), by its mangled name.
template <class Fn>
Fn next_definition(const char* symbol) {
  void* f = ::dlsym(RTLD_NEXT, symbol);
  if (f == nullptr) std::abort();
  return reinterpret_cast<Fn>(f);
}

// Sets an environment variable for the life of the object and puts the old
// value back afterwards (std::nullopt: unset).
class EnvOverride {
 public:
  EnvOverride(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
    if (const char* old = std::getenv(name_.c_str())) old_ = old;
    if (value) {
      ::setenv(name_.c_str(), value->c_str(), 1);
    } else {
      ::unsetenv(name_.c_str());
    }
  }
  ~EnvOverride() {
    if (old_) {
      ::setenv(name_.c_str(), old_->c_str(), 1);
    } else {
      ::unsetenv(name_.c_str());
    }
  }
  EnvOverride(const EnvOverride&) = delete;
  EnvOverride& operator=(const EnvOverride&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

}  // namespace vn::testing
