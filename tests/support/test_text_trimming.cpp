// Trailing blanks and controls cut from fixed-width texts: every length of
// blank tail around the blocks of eight and 32 characters passed over whole,
// against the cut found character by character.
#include <gtest/gtest.h>

#include <string>

#include "support/support.hpp"

namespace vn {
namespace {

std::string without_trailing_blanks(const std::string& s) {
  return s.substr(0, s.find_last_not_of(' ') + 1);
}

std::string without_trailing_controls(const std::string& s) {
  std::size_t n = s.size();
  while (n > 0 && static_cast<unsigned char>(s[n - 1]) <= 32) --n;
  return s.substr(0, n);
}

TEST(TextTrimming, EveryTailAroundTheBlocksIsCutWhereTheTextEnds) {
  const std::string heads[] = {"", "A", "AB CD", "X(LIQUID,CR)", std::string(17, 'Z'), " LEADING"};
  // What comes before the blank tail: nothing, a tab and a newline (kept
  // by the blank trim, cut by the control trim), a NUL.
  const std::string joints[] = {"", "\t", "\n ", std::string(1, '\0')};
  for (const std::string& head : heads) {
    for (const std::string& joint : joints) {
      for (std::size_t tail = 0; tail <= 80; ++tail) {
        const std::string s = head + joint + std::string(tail, ' ');
        SCOPED_TRACE(testing::Message()
                     << "head \"" << head << "\" joint " << joint.size() << " tail " << tail);
        EXPECT_EQ(std::string(trim_blanks(s)), without_trailing_blanks(s));
        EXPECT_EQ(std::string(trim_controls(s)), without_trailing_controls(s));
        EXPECT_EQ(lens(s), static_cast<i64>(without_trailing_controls(s).size()));
        EXPECT_TRUE(same_text(s, without_trailing_blanks(s)));
      }
    }
  }
}

TEST(TextTrimming, ALongBlankBufferKeepsItsLastCharacter) {
  // A function text of the database reader: a few characters at the head
  // of a 25000-character buffer, and one character at its very end.
  std::string text(25000, ' ');
  text.replace(0, 8, "+1.5*T;");
  EXPECT_EQ(trim_blanks(text), "+1.5*T;");
  text.back() = ';';
  EXPECT_EQ(trim_blanks(text).size(), text.size());
  EXPECT_FALSE(same_text(text, "+1.5*T;"));
  EXPECT_EQ(trim_blanks(std::string(25000, ' ')), "");
}

}  // namespace
}  // namespace vn
