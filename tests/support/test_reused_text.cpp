// Reused blank texts: each one taken is blank at the width asked for, even
// in storage an earlier one wrote into, and a text taken while another is
// held never shares its storage.
#include <gtest/gtest.h>

#include <string>

#include "support/reused_text.hpp"

namespace vn {
namespace {

TEST(ReusedText, NestedTextsAreApartAndEachStartsBlank) {
  ReusedText outer(6);
  outer.text().replace(0, 6, "OUTER!");
  {
    ReusedText inner(4);
    EXPECT_EQ(inner.text(), "    ");
    inner.text().replace(0, 4, "XXXX");
    {
      ReusedText innermost(2);
      EXPECT_EQ(innermost.text(), "  ");
      innermost.text().replace(0, 2, "YY");
      EXPECT_EQ(inner.text(), "XXXX");
    }
    EXPECT_EQ(inner.text(), "XXXX");
    EXPECT_EQ(outer.text(), "OUTER!");
  }
  // In the storage the inner texts wrote into: blank again, as wide as
  // asked, and the held text untouched.
  ReusedText again(3);
  EXPECT_EQ(again.text(), "   ");
  ReusedText wider(9);
  EXPECT_EQ(wider.text(), std::string(9, ' '));
  EXPECT_EQ(outer.text(), "OUTER!");
}

}  // namespace
}  // namespace vn
