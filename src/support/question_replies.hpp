// How many questions in a row have taken the end of a line-only entry's
// line as their reply: with the line, what the next questions give depends
// on it, so a caller that keeps the answers of a line for a later sending
// of it looks at it before and after the questions. With it, the one test
// of whether a line's answers may be kept, and the store they are kept in.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "support/types.hpp"

namespace vn {

// 0 once a question has read an item of the line.
i64 line_end_replies_in_a_row();

// The line up to its last non-blank character when the answers its
// questions take may be kept for a later sending of the same text: a
// line-only entry with no end-of-line reply before, and no help ("?"),
// directive ("@") or macro parameter ("#") in the text. Such questions read
// nothing but that text, so the same text gives the same answers.
std::optional<std::string_view> keepable_line_text(std::string_view line);

// The answers kept for texts sent again, each with what keys it; the
// oldest are forgotten together once 32 are kept. Callers keep one store
// each, for the length of the process.
template <class Kept>
class KeptTextAnswers {
 public:
  // The first kept entry for which same(entry) holds, null when none does.
  template <class Same>
  const Kept* find(Same same) const {
    for (const Kept& k : kept_) {
      if (same(k)) return &k;
    }
    return nullptr;
  }
  void keep(Kept k) {
    if (kept_.size() >= kMostKept) kept_.clear();
    kept_.push_back(std::move(k));
  }

 private:
  static constexpr std::size_t kMostKept = 32;
  std::vector<Kept> kept_;
};

}  // namespace vn
