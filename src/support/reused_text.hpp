// Blank texts whose storage is kept from one use to the next.
#pragma once

#include <cstddef>
#include <string>

namespace vn {

// A blank text of a given width for the length of a scope, in storage that
// is kept for the next one: routines run by the thousand (the commands of
// the lines the engine hands to its consoles) fill the same storage again
// instead of allocating it. A text taken while another is held gets storage
// of its own, so scopes may nest (they end in reverse order, as scopes do).
class ReusedText {
 public:
  explicit ReusedText(std::size_t width);
  ~ReusedText();
  ReusedText(const ReusedText&) = delete;
  ReusedText& operator=(const ReusedText&) = delete;
  std::string& text() { return *text_; }

 private:
  std::string* text_;
};

}  // namespace vn
