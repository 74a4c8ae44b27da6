// The module's own error record.
#include <gtest/gtest.h>

#include <string>

#include "precipitation/numerics/error_record.hpp"
#include "support/support.hpp"

namespace vn::testing {
namespace {

TEST(ErrorRecord, StoredCutToEightyUntilCleared) {
  EXPECT_EQ(tkerr.code, 0);
  EXPECT_EQ(tkerr.message, std::string(80, ' '));
  // The cut at 80 falls just after the X, so a cut one character off would change the stored text.
  const std::string hundred = std::string(79, 'M') + "XYZ" + std::string(18, 'N');
  tkserr(hundred, 205);
  EXPECT_EQ(tkerr.message, hundred.substr(0, 80));
  i64 code = 0;
  EXPECT_TRUE(tkcer2(code));
  EXPECT_EQ(code, 205);
  // tkcerr keeps the length of the caller's string: 10 characters receive a prefix, 100 receive
  // the stored 80 and 20 blanks.
  std::string shorter(10, '?');
  EXPECT_TRUE(tkcerr(shorter, code));
  EXPECT_EQ(shorter, std::string(10, 'M'));
  std::string wider(100, '?');
  tkcerr(wider, code);
  EXPECT_EQ(wider, hundred.substr(0, 80) + std::string(20, ' '));
  // The engine's error state is not touched.
  EXPECT_EQ(fel1.code, 0);
  // A shorter message must blank out the whole of the longer one before it.
  tkserr("SHORT", 3);
  EXPECT_EQ(tkerr.message, fixed_width("SHORT", 80));
  tkrerr();
  EXPECT_FALSE(tkcer2(code));
  EXPECT_EQ(code, 0);
  EXPECT_EQ(tkerr.message, std::string(80, ' '));
}

}  // namespace
}  // namespace vn::testing
