// Trailing blanks and controls cut from fixed-width texts, and the first
// non-blank of a line: every length of blank run around the blocks of
// eight and 32 characters that are passed over whole, against the answer
// found character by character.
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
        EXPECT_EQ(no_visible_text(s), without_trailing_controls(s).empty());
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

// The first non-blank of a line, found character by character.
std::size_t first_non_blank_by_characters(const std::string& s, std::size_t from) {
  std::size_t p = from;
  while (p < s.size() && (s[p] == ' ' || s[p] == '\t')) ++p;
  return p;
}

// The upper-case form, character by character.
std::string upper_by_characters(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

TEST(TextTrimming, TheFirstNonBlankIsFoundAcrossTheBlocks) {
  // Blanks, and blanks with a tab in them, of every length around the
  // blocks of eight and of 32 characters before a word, or to the end of
  // the line.
  const std::string fills[] = {" ", "       \t"};
  const std::string words[] = {"", "N(CU)", "\t"};
  for (const std::string& fill : fills) {
    for (const std::string& word : words) {
      for (std::size_t lead = 0; lead <= 100; ++lead) {
        std::string s;
        while (s.size() < lead) s += fill;
        s.resize(lead);
        s = "X" + s + word + std::string(11, ' ');
        for (std::size_t from = 0; from <= s.size(); ++from) {
          SCOPED_TRACE(testing::Message()
                       << "lead " << lead << " word \"" << word << "\" from " << from);
          EXPECT_EQ(first_non_blank(s, from), first_non_blank_by_characters(s, from));
        }
        // Letters after the run are raised, whatever its length.
        std::string lower = s + "n(cu)\tx";
        capson(lower);
        EXPECT_EQ(lower, upper_by_characters(s + "n(cu)\tx")) << "lead " << lead;
        EXPECT_EQ(to_upper(s + "n(cu)\tx"), lower) << "lead " << lead;
      }
    }
  }
}

TEST(TextTrimming, EveryLetterIsRaisedAndNothingElseChanges) {
  // Letters and their neighbours in the code table ("`" before a, "{"
  // after z, "@" and "[" around the capitals), a byte above 127, at every
  // place of texts of every length around the blocks of 16 characters.
  const std::string pattern = std::string("az`{AZ@[m q_-\t") + static_cast<char>(0xE1) + "b";
  for (std::size_t length = 0; length <= 70; ++length) {
    std::string text;
    while (text.size() < length) text += pattern;
    text.resize(length);
    const std::string expected = upper_by_characters(text);
    std::string raised = text;
    capson(raised);
    EXPECT_EQ(raised, expected) << "length " << length;
    EXPECT_EQ(to_upper(text), expected) << "length " << length;
    // The same text with a blank rest, short and long: raised alike.
    constexpr std::size_t kRests[] = {1, 30, 64, 500};
    for (const std::size_t rest : kRests) {
      std::string padded = text + std::string(rest, ' ');
      capson(padded);
      EXPECT_EQ(padded, expected + std::string(rest, ' '))
          << "length " << length << " rest " << rest;
    }
    // Only the first k characters when asked so.
    for (std::size_t k = 0; k <= length; k += 7) {
      std::string part = text;
      raise_letters(part, k);
      EXPECT_EQ(part, expected.substr(0, k) + text.substr(k)) << "length " << length << " k " << k;
    }
  }
}

TEST(TextTrimming, TheEndOfLineTestStopsAtTheGivenLength) {
  // A character beyond the given length is not part of the line.
  const std::string line = "A" + std::string(20, ' ') + "B";
  i64 pos = 2;
  EXPECT_TRUE(eolch(line, pos, 21));
  EXPECT_EQ(pos, 22);
  pos = 2;
  EXPECT_FALSE(eolch(line, pos, 22));
  EXPECT_EQ(pos, 22);
  pos = 0;
  EXPECT_FALSE(eolch(line, pos));
  EXPECT_EQ(pos, 1);
}

}  // namespace
}  // namespace vn
