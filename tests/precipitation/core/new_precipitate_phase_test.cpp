// Precipitate phases that the database does not hold.
#include <gtest/gtest.h>

#include "precipitation/core/system_fixture.hpp"

namespace vn::testing {
namespace {

class NewPrecipitatePhase : public PrecipitationSystem {};

TEST_F(NewPrecipitatePhase, EnteredOnceInUpperCase) {
  tknewph("newph", "A", "B", w);
  ASSERT_EQ(code(), 0) << message() << fresh();
  const i64 phase = phase_index("NEWPH");
  ASSERT_GT(phase, 0);
  i64 nsub = 0;
  getnosl(nsub, phase, w);
  EXPECT_EQ(nsub, 1);
  // Again: the phase is there once, no error left.
  tknewph("NEWPH", "A", "B", w);
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(phase_index("NEWPH"), phase);
  // A long name is cut to 24 characters; an empty second constituent.
  tknewph("ABCDEFGHIJKLMNOPQRSTUVWXYZ", "B", "", w);
  EXPECT_EQ(code(), 0) << message();
  EXPECT_GT(phase_index("ABCDEFGHIJKLMNOPQRSTUVWX"), 0);
}

TEST_F(NewPrecipitatePhase, ConstituentTextsMustBeOneKnownSpecies) {
  struct Case {
    const char* first;
    const char* second;
    const char* message;
  };
  const std::string long_name(45, 'Q');
  for (const Case c : {Case{"A;SAVE", "B", "ILLEGAL CHARACTER IN NAME: A;SAVE"},
                       Case{"A B", "", "ILLEGAL CHARACTER IN NAME: A B"},
                       Case{"A", "@ls", "ILLEGAL CHARACTER IN NAME: @ls"},
                       Case{"", "B", "NO CONSTITUENT GIVEN"},
                       Case{long_name.c_str(), long_name.c_str(),
                            "CONSTITUENT LINE LONGER THAN 80 CHARACTERS"}}) {
    reserr();
    tknewph("BADPH", c.first, c.second, w);
    EXPECT_EQ(code(), 1235) << c.first;
    EXPECT_TRUE(has(message(), c.message)) << message();
    reserr();
    EXPECT_EQ(phase_index("BADPH"), 0) << c.first;
  }
  // A species the system does not hold: the data model's own error, and
  // no phase.
  tknewph("BADPH", "A", "ZZ", w);
  EXPECT_NE(code(), 0);
  reserr();
  EXPECT_EQ(phase_index("BADPH"), 0);
}

}  // namespace
}  // namespace vn::testing
