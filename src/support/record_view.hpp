// Typed views of workspace records. A record layout is a kind (a struct
// naming the record and its link word) and a set of named words, each
// declared with what it holds:
//
//   struct RegionRecord : RecordKind {
//     static constexpr std::string_view kName = "region record";
//     static constexpr i64 kLink = 1;
//   };
//   namespace region {
//   inline constexpr IntWord<RegionRecord> kPoints{5};
//   inline constexpr RealWord<RegionRecord> kWidth{7};
//   inline constexpr TextWords<RegionRecord> kName{2, 3};  // 3 words, 24 characters
//   }
//
// RecordView<RegionRecord> rec(w, at) then reads and writes them by name:
// rec[region::kPoints] is the integer word (an i64&), rec[region::kWidth] the
// real stored by bit copy, rec.text(region::kName) the packed text. A real
// word does not convert to an integer, no real accessor takes an integer
// word, and a word of one kind is no index of another kind's view, so a word
// read as the wrong type or through the wrong record does not compile.
//
// Word k of the record at address A is workspace word A + k - Kind::kOrigin
// (kOrigin 0: the word at the address is word 0, as in the ROVA-3 and
// diffusion records; kOrigin 1: it is word 1). In the checked build every
// access through a view of a workspace of known size is checked; one that
// falls outside stops with the record kind and the word's number.
#pragma once

#include <bit>
#include <concepts>
#include <string>
#include <string_view>

#include "support/packed_text.hpp"
#include "support/types.hpp"

namespace vn {

// Defaults of a record kind: the word at the address is word 0, and a chain
// of such records links through it.
struct RecordKind {
  static constexpr i64 kOrigin = 0;
  static constexpr i64 kLink = 0;
};

// A word holding an integer (a count, a code, a record address).
template <class Kind>
struct IntWord {
  i64 word;
  constexpr operator i64() const { return word; }  // NOLINT: the word's number
};
// A word holding a real by bit copy.
template <class Kind>
struct RealWord {
  i64 word;
  constexpr operator i64() const { return word; }  // NOLINT: the word's number
};
// `words` words from `word` on holding packed text, eight characters a word.
template <class Kind>
struct TextWords {
  i64 word;
  i64 words;
  constexpr operator i64() const { return word; }  // NOLINT: the word's number
  constexpr i64 characters() const { return 8 * words; }
};

// A real kept in a word by bit copy: reads as a double, takes a double, and
// never passes for an integer.
class RealRef {
 public:
  explicit RealRef(i64& word) : word_(word) {}
  operator double() const { return std::bit_cast<double>(word_); }  // NOLINT
  template <std::integral T>
  operator T() const = delete;
  const RealRef& operator=(double r) const {
    word_ = std::bit_cast<i64>(r);
    return *this;
  }
  const RealRef& operator=(const RealRef& other) const { return *this = double(other); }
  const RealRef& operator+=(double r) const { return *this = double(*this) + r; }
  const RealRef& operator-=(double r) const { return *this = double(*this) - r; }
  const RealRef& operator*=(double r) const { return *this = double(*this) * r; }

 private:
  i64& word_;
};

template <class Kind>
class RecordView {
 public:
  RecordView() = default;
  RecordView(Ws w, i64 address) : w_(w), at_(address) {}

  i64 address() const { return at_; }
  Ws workspace() const { return w_; }
  // True for a record (address above 0), false for an empty link.
  explicit operator bool() const { return at_ > 0; }

  i64& operator[](IntWord<Kind> f) const { return word(f.word); }
  RealRef operator[](RealWord<Kind> f) const { return RealRef(word(f.word)); }
  // Address of the integer words from f on (an array the layout keeps there).
  i64* words_from(IntWord<Kind> f) const {
    check(f.word);
    return w_.at(index(f.word));
  }

  std::string text(TextWords<Kind> f) const {
    check(f.word + f.words - 1);
    return loadc(f.characters(), &word(f.word));
  }
  void set_text(TextWords<Kind> f, std::string_view text) const {
    check(f.word + f.words - 1);
    storc(f.characters(), &word(f.word), text);
  }

  // The record this one links to (0 or less for none).
  i64 next() const { return word(Kind::kLink); }

 private:
  i64 index(i64 k) const { return at_ + k - Kind::kOrigin; }
  void check([[maybe_unused]] i64 k) const {
#if VN_CHECKED_WORDS
    const i64 i = index(k);
    if (w_.size() > 0 && (i < 1 || i > w_.size()))
      word_outside_workspace(Kind::kName, k, i, w_.size());
#endif
  }
  i64& word(i64 k) const {
    check(k);
    return w_.data()[index(k) - 1];
  }

  Ws w_;
  i64 at_ = 0;
};

}  // namespace vn
