// Basic types shared by the whole engine: 8-byte integers, logical words,
// the missing-value markers and the 1-based workspace view.
#pragma once

#include <cstdint>
#include <string_view>

namespace vn {

// Integers passed between routines, stored in workspaces or handed to hosts.
using i64 = std::int64_t;

// Logical words: true is all bits set, false is 0; tests look at bit 0.
inline constexpr i64 kTrue = -1;
inline constexpr i64 kFalse = 0;
inline constexpr i64 logical_word(bool b) { return b ? kTrue : kFalse; }
inline constexpr bool is_true(i64 word) { return (word & 1) != 0; }

// "NONE" typed or given as a default stands for these missing values.
inline constexpr i64 kMissingInt = -2147483647;
inline constexpr double kMissingReal = -1.0e-36;
inline constexpr std::string_view kMissingText = "NONE";

// Non-owning view of a workspace (or any array of words) whose operator[]
// takes the 1-based word number used throughout the engine's record layouts:
// w[1] is the first word. Never mix this with 0-based indices.
class Ws {
 public:
  constexpr Ws() = default;
  constexpr Ws(i64* first_word) : p_(first_word) {}  // NOLINT: implicit on purpose

  i64& operator[](i64 k) const { return p_[k - 1]; }
  // Address of word k, for routines that take "the words starting at k".
  i64* at(i64 k) const { return p_ + (k - 1); }
  i64* data() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  i64* p_ = nullptr;
};

// A global block of n integer words, numbered from 1 like the workspace.
template <int N>
struct WordBlock {
  i64 w[N] = {};
  i64& operator[](i64 k) { return w[k - 1]; }
  const i64& operator[](i64 k) const { return w[k - 1]; }
  static constexpr int size() { return N; }
};

// A block of n reals numbered from 1.
template <int N>
struct RealBlock {
  double r[N] = {};
  double& operator[](i64 k) { return r[k - 1]; }
  const double& operator[](i64 k) const { return r[k - 1]; }
  double* at(i64 k) { return r + (k - 1); }
  static constexpr int size() { return N; }
};

}  // namespace vn
