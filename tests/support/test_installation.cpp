// The installation folder's fallback and the version texts.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/test_helpers.hpp"
#include "support/support.hpp"

namespace vn {
namespace {

using testing::EnvOverride;

// Environment for fix_vnpath: every entry that mentions VNPATH or begins
// with "VN" is taken out, then the given ones are set.
class VnpathEnvironment {
 public:
  using Settings = std::vector<std::pair<std::string, std::string>>;
  explicit VnpathEnvironment(const Settings& set) {
    std::vector<std::string> names;
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string entry = *e;
      const std::string name = entry.substr(0, entry.find('='));
      if (name.starts_with("VN") || entry.find("VNPATH") != std::string::npos) {
        names.push_back(name);
      }
    }
    for (const std::string& n : names) overrides_.push_back(std::make_unique<EnvOverride>(n, std::nullopt));
    for (const auto& [n, v] : set) overrides_.push_back(std::make_unique<EnvOverride>(n, v));
  }
  ~VnpathEnvironment() {
    while (!overrides_.empty()) overrides_.pop_back();
  }

 private:
  std::vector<std::unique_ptr<EnvOverride>> overrides_;
};

TEST(FixVnpath, DerivesTheInstallationFolder) {
  {
    VnpathEnvironment env(VnpathEnvironment::Settings{{"VNPATH", "/set"}, {"VN2023A_HOME", "/b"}});
    EXPECT_EQ(fix_vnpath(), 0);
    EXPECT_STREQ(std::getenv("VNPATH"), "/set");
  }
  {
    VnpathEnvironment env(VnpathEnvironment::Settings{{"VN2021A_HOME", "/a"}, {"VN2023A_HOME", "/b"}, {"VN2022B_HOME", "/c"}});
    EXPECT_EQ(fix_vnpath(), 0);
    EXPECT_STREQ(std::getenv("VNPATH"), "/b");
  }
  {
    VnpathEnvironment env(VnpathEnvironment::Settings{{"VNX_HOME_OLD", "/x"}});
    EXPECT_EQ(fix_vnpath(), -1);
    EXPECT_EQ(std::getenv("VNPATH"), nullptr);
  }
  {
    VnpathEnvironment env(VnpathEnvironment::Settings{{"VN23A_HOME", "/from/home"}});
    std::string out(64, ' ');
    getvnp(out);
    EXPECT_EQ(trim_blanks(out), "/from/home");
    EXPECT_EQ(::fix_vnpath(), 0);  // the C form: VNPATH is now set
  }
}

TEST(FixVnpath, NameAndTextHelpers) {
  EXPECT_TRUE(is_vn_home_string("VN2023A_HOME"));
  EXPECT_TRUE(is_vn_home_string("VN_HOME"));
  EXPECT_FALSE(is_vn_home_string("VNX_HOME_OLD"));
  EXPECT_FALSE(is_vn_home_string("XVN_HOME"));
  EXPECT_FALSE(is_vn_home_string("VN2023A"));
  EXPECT_EQ(find_string_in_string("ABCABC", "CA"), 2);
  EXPECT_EQ(find_string_in_string("ABC", "X"), -1);
}

TEST(VersionTexts, FixedWidths) {
  std::string date(19, ' ');
  lnkdat(date);
  ASSERT_EQ(date.size(), 19u);
  EXPECT_EQ(date[2], '-');
  EXPECT_EQ(date[5], '-');
  EXPECT_EQ(date[10], ' ');
  EXPECT_EQ(date[13], ':');
  EXPECT_EQ(date[16], ':');
  std::string os(8, 'x');
  osname(os);
  EXPECT_EQ(os, "Linux   ");
  std::string revision(5, ' ');
  svnver(revision);
  EXPECT_EQ(trim_blanks(revision).size(), 5u);
  std::string compiler(40, 'x');
  cmpver(compiler);
  EXPECT_EQ(compiler.substr(29), std::string(11, ' '));
  EXPECT_FALSE(trim_blanks(compiler).empty());
}

}  // namespace
}  // namespace vn
