// A system of 81 elements besides the vacancy (80 and ZE, the most REZ
// holds): the kinetic coefficients, which list every element of the system
// and whose buffers hold 80, refuse it with an error instead of writing
// past their matrices. The database reader takes fewer elements; the
// last ones are entered into REZ afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "database/get_data_fixture.hpp"
#include "diffusion/diffusion.hpp"
#include "diffusion/data/kinetic_coefficients.hpp"
#include "rez/data/elements.hpp"

namespace vn::testing {
namespace {

class ElementLimit : public GetDataTest {
 protected:
  void SetUp() override {
    GetDataTest::SetUp();
    std::string db = " TYPE_DEFINITION % SEQ * !\n ELEMENT VA VACUUM 0 0 0 !\n"
                     " ELEMENT FE BCC_A2 55.847 0 0 !\n ELEMENT CR BCC_A2 51.996 0 0 !\n";
    std::string elements = "VA FE CR";
    for (int i = 0; i < 77; ++i) {
      // Two different letters: a doubled one is no element name.
      const std::string e = std::string(1, char('A' + i / 25)) +
                            char('A' + i % 25 + (i % 25 >= i / 25 ? 1 : 0));
      db += " ELEMENT " + e + " FCC_A1 10 0 0 !\n";
      elements += " " + e;
    }
    db += " PHASE BCC_A2 % 1 1 !\n CONSTITUENT BCC_A2 :CR,FE : !\n ENDOFFILE !\n";
    const std::string out = retrieve(file("limit.tdb", db), elements);
    ASSERT_EQ(code(), 0) << message() << out;
    deldpst();
    iw_.assign(kWords + 1, 0);
    winit(kWords, dws::kHeaderWords, iw());
    fresh();
  }
  Ws iw() { return Ws(iw_.data()); }
  i64 elements() {
    i64 count = 0;
    i64 e = 0;
    for (ffel(e, w); e != kMissingInt; fnel(e, w)) count += e > 0 ? 1 : 0;
    return count;
  }
  static constexpr i64 kWords = 20'000;
  std::vector<i64> iw_;
};

TEST_F(ElementLimit, MoreThanEightyElementsAreRefused) {
  i64 iph = 0;
  gzpha("BCC_A2", iph, w);
  i64 dep = 0;
  gsela("FE", dep, w);
  ASSERT_EQ(code(), 0) << message();
  std::vector<std::vector<double>> m(4, std::vector<double>(kMatrixBuffer, -1.0));
  double tp[2] = {};
  auto coefficients = [&] {
    for (auto& x : m) std::fill(x.begin(), x.end(), -1.0);
    dlbisc(mobtype::kNone + 1, 1, tp, iph, 1, dep, m[0].data(), m[1].data(), m[2].data(),
           m[3].data(), w, Ws(), iw());
  };
  // 80 elements: accepted (NONE gives zero matrices).
  i64 el = 0;
  i64 sp = 0;
  for (char second = 'A'; elements() < 80 && second <= 'Z'; ++second) {
    gselnw(std::string("Q") + second, el, sp, w);
    ASSERT_EQ(code(), 0) << message();
  }
  ASSERT_EQ(elements(), 80);
  deldpst();
  coefficients();
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(m[0][0], 0.0);
  // 81: refused, the matrices zero.
  gselnw("ZE", el, sp, w);
  ASSERT_EQ(code(), 0) << message();
  deldpst();
  ASSERT_EQ(elements(), 81);
  coefficients();
  EXPECT_EQ(code(), 1234);
  EXPECT_EQ(message(), "MORE THAN 80 ELEMENTS");
  for (const auto& x : m) EXPECT_TRUE(std::all_of(x.begin(), x.end(), [](double v) { return v == 0.0; }));
  reserr();
}

}  // namespace
}  // namespace vn::testing
