// The interpolation scheme's look-ups and file refuse every request: each
// sets the error state and a non-zero status, so that no caller reads a
// refusal as success, and none writes its outputs.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ips/ips.hpp"
#include "support/support.hpp"

namespace vn::testing {
namespace {

struct Refusal {
  const char* routine;
  std::function<void(i64& err)> call;
};

TEST(SchemeRefusals, EveryEntrySetsTheErrorAndItsStatus) {
  std::vector<i64> rez(16, 0);
  std::vector<i64> rova3(16, 0);
  const Ws g(rez.data());
  const Ws w(rova3.data());
  const double reals[3] = {0.1, 0.2, 0.3};
  std::vector<double> out(3, 7.0);
  i64 number = 7;
  i64 hint = 7;
  const std::vector<Refusal> cases = {
      {"GET_VALUE", [&](i64& e) { get_value(g, w, 1, 0, reals, out.data(), e, hint); }},
      {"GET_N_VALUES",
       [&](i64& e) { get_n_values(g, w, 1, 0, 1, 3, 3, reals, out.data(), e, hint); }},
      {"GET_N_VALUES_EXT",
       [&](i64& e) { get_n_values_ext(g, w, &number, 0, 1, reals, out.data(), e, &hint); }},
      {"READ_IPS_DATA_FROM_FILE",
       [&](i64& e) { read_ips_data_from_file(g, w, std::string(256, ' '), 0.0, e); }},
      {"WRITE_IPS_DATA_TO_FILE",
       [&](i64& e) { write_ips_data_to_file(g, w, std::string(256, ' '), e); }},
  };
  ASSERT_EQ(cases.size(), 5u);
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.routine);
    reserr();
    i64 err = 0;
    c.call(err);
    EXPECT_EQ(err, 1);
    EXPECT_EQ(fel1.code, 1000);
    EXPECT_EQ(trim_blanks(fel2.name), "IPS");
    EXPECT_EQ(trim_blanks(fel2.message), std::string(c.routine) + " NOT IMPLEMENTED YET");
    EXPECT_EQ(fel3.written, 0);
  }
  reserr();
  EXPECT_EQ(out, std::vector<double>(3, 7.0));
  EXPECT_EQ(number, 7);
  EXPECT_EQ(hint, 7);
  EXPECT_EQ(rez, std::vector<i64>(16, 0));
  EXPECT_EQ(rova3, std::vector<i64>(16, 0));
}

}  // namespace
}  // namespace vn::testing
