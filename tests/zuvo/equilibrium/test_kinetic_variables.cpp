// The kinetic variables of the diffusion data as the equilibrium module
// reaches them: through the hooks the diffusion data fill at library load,
// and with a plain error while nothing is registered.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "zuvo/equilibrium/kinetic_variables.hpp"
#include "zuvo/equilibrium/outside_services.hpp"
#include "zuvo/zuvo_fixture.hpp"

namespace vn::testing {
namespace {

// Empties the hooks for the life of the object and puts the library's back.
class NoDiffusionData {
 public:
  // The member initializer copies the hooks before the body empties them. Done the other way
  // round, the destructor would put back an empty set and later tests would find nothing
  // registered.
  NoDiffusionData() : registered_(kinetic_variable_hooks) { kinetic_variable_hooks = {}; }
  ~NoDiffusionData() { kinetic_variable_hooks = registered_; }
  // A copy would restore the hooks when it died, while the first object still counted on them
  // being empty.
  NoDiffusionData(const NoDiffusionData&) = delete;
  NoDiffusionData& operator=(const NoDiffusionData&) = delete;

 private:
  KineticVariableHooks registered_;
};

// Nothing is set up here: the entries must already be filled when the test starts, in whatever
// order the tests run.
TEST(KineticVariables, TheDiffusionDataRegisterEveryEntry) {
  EXPECT_NE(kinetic_variable_hooks.qexfnd, nullptr);
  EXPECT_NE(kinetic_variable_hooks.qexvaw, nullptr);
  EXPECT_NE(kinetic_variable_hooks.qexcal, nullptr);
  EXPECT_NE(kinetic_variable_hooks.qwestv, nullptr);
}

TEST(KineticVariables, WithNothingRegisteredEachCallFailsAndChangesNothing) {
  // The object needs a name: an unnamed temporary would put the hooks back at the end of this
  // statement, before any call is made.
  const NoDiffusionData none;
  std::array<i64, 4> indices{1, 2, 3, 4};
  std::array<i64, 8> w_words{};
  std::array<i64, 8> g_words{};
  const Ws w(w_words.data(), static_cast<i64>(w_words.size()));
  const Ws g(g_words.data(), static_cast<i64>(g_words.size()));
  struct Case {
    const char* routine;
    // A plain function pointer accepts only lambdas without captures, so whatever a call needs
    // arrives as an argument.
    void (*call)(std::string& text, i64& pos, i64& code, i64* indices, Ws w, Ws g);
  };
  const Case cases[] = {
      {"QEXFND",
       [](std::string& text, i64& pos, i64& code, i64* ix, Ws w, Ws g) {
         find_kinetic_variable(text, pos, code, ix, w, g);
       }},
      {"QEXVAW",
       [](std::string& text, i64& pos, i64& code, i64* ix, Ws w, Ws g) {
         write_kinetic_variable_name(text, pos, code, ix, w, g);
       }},
      {"QEXCAL",
       [](std::string&, i64&, i64& code, i64* ix, Ws w, Ws g) {
         // 7.0 is a marker: finding it again after the call shows that the failing call did not
         // write its result.
         double value = 7.0;
         kinetic_variable_value(code, ix, value, w, g);
         EXPECT_EQ(value, 7.0);
       }},
      {"QEXCAL",
       [](std::string& text, i64& pos, i64& code, i64* ix, Ws w, Ws g) {
         i64 count = 0;
         write_kinetic_variable_column(text, pos, count, 0, 0, 0, code, ix, w, g);
         EXPECT_EQ(count, 0);
       }},
  };
  for (const Case& c : cases) {
    // Clears the error left by the case before, so that the code and texts checked below come from
    // this call alone.
    reserr();
    // The trailing blanks take part in the comparison below, so a call that trimmed or padded the
    // text would be noticed.
    std::string text = "DC(FCC_A1,C,C,FE)   ";
    i64 pos = 1;
    i64 code = -10001;
    c.call(text, pos, code, indices.data(), w, g);
    EXPECT_EQ(fel1.code, 1661) << c.routine;
    EXPECT_EQ(trim_blanks(fel2.name), c.routine);
    EXPECT_EQ(trim_blanks(fel2.message), "NO DIFFUSION DATA") << c.routine;
    EXPECT_EQ(text, "DC(FCC_A1,C,C,FE)   ") << c.routine;
    EXPECT_EQ(pos, 1) << c.routine;
    EXPECT_EQ(code, -10001) << c.routine;
    // Leaves no error behind for the next case or, after the last one, for the next test.
    reserr();
  }
}

}  // namespace
}  // namespace vn::testing
