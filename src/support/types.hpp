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

// The test build (AddressSanitizer on) checks every word index that a
// workspace view of known size is given; the release build does not.
#if defined(__SANITIZE_ADDRESS__)
#define VN_CHECKED_WORDS 1
#else
#define VN_CHECKED_WORDS 0
#endif

// Stops the process with a message naming the word that lies outside a
// workspace of `size` words: `what` says whose word it is (a record kind,
// or "workspace" for a plain view), `word` its number there and `index` the
// workspace word it stands for. Only the checked build calls it.
[[noreturn]] void word_outside_workspace(std::string_view what, i64 word, i64 index, i64 size);

// Non-owning view of a workspace (or any array of words) whose operator[]
// takes the 1-based word number used throughout the engine's record layouts:
// w[1] is the first word. Never mix this with 0-based indices.
// A view made with its size knows how many words it covers; in the checked
// build an index outside 1..size stops the process with a message. A view
// made from a bare pointer has size 0, which means "not known" and is not
// checked.
class Ws {
 public:
  constexpr Ws() = default;
  constexpr Ws(i64* first_word) : p_(first_word) {}  // NOLINT: implicit on purpose
  constexpr Ws(i64* first_word, i64 size) : p_(first_word), n_(size) {}

  i64& operator[](i64 k) const {
#if VN_CHECKED_WORDS
    if (n_ > 0 && (k < 1 || k > n_)) word_outside_workspace("workspace", k, k, n_);
#endif
    return p_[k - 1];
  }
  // Address of word k, for routines that take "the words starting at k".
  i64* at(i64 k) const { return p_ + (k - 1); }
  // The n words from word k on, as a view of their own (word k is its
  // word 1), checked like this one.
  Ws part(i64 k, i64 n) const {
#if VN_CHECKED_WORDS
    if (n_ > 0 && k < 1) word_outside_workspace("workspace", k, k, n_);
    if (n_ > 0 && k + n - 1 > n_) word_outside_workspace("workspace", k + n - 1, k + n - 1, n_);
#endif
    return Ws(p_ + (k - 1), n);
  }
  i64* data() const { return p_; }
  // The number of words the view covers, 0 when not known.
  i64 size() const { return n_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  i64* p_ = nullptr;
  i64 n_ = 0;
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
