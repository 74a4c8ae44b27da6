// Element fraction limits: the dialogue that builds the addition record and
// the reader that finds it in a phase's addition chain.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rez/phase_fixture.hpp"

namespace vn::testing {
namespace {

// One stored limit: element name and the two limits in thousandths.
struct Limit {
  std::string element;
  i64 low = 0;
  i64 high = 0;
  bool operator==(const Limit&) const = default;
};

class FractionLimitsTest : public PhaseTest {
 protected:
  void SetUp() override {
    PhaseTest::SetUp();
    for (const char* e : {"CR", "FE", "NI"}) element(e);
  }

  // Runs the dialogue on the line; record keeps `start` when none is made.
  i64 dialogue(std::string_view answers, i64 start = -7) {
    line_ = fixed_width(answers, 400);
    pos_ = 0;
    i64 record = start;
    gsscl(line_, pos_, record, w);
    return record;
  }
  std::vector<Limit> limits(i64 rec) {
    std::vector<Limit> out;
    EXPECT_EQ(w[rec + 1], kFractionLimitsAddition);
    for (i64 i = 0; i < w[rec + 2]; ++i) {
      std::string name(2, ' ');
      gselb(name, w[rec + 3 + 3 * i], w);
      out.push_back({std::string(trim_blanks(name)), w[rec + 4 + 3 * i], w[rec + 5 + 3 * i]});
    }
    return out;
  }

  // The head of the workspace's free list and the first words of that area.
  std::vector<i64> free_area() { return {w[1], w[w[1]], w[w[1] + 1]}; }

  std::string line_;
  i64 pos_ = 0;
};

TEST_F(FractionLimitsTest, DialogueStoresRoundedThousandths) {
  struct Case {
    const char* answers;
    std::vector<Limit> stored;
    const char* notice;  // expected on the output unit ("" for none)
  };
  const std::vector<Case> cases = {
      {"FE 0.0005 0.9 CR 0.0004 1 ,", {{"FE", 1, 900}, {"CR", 0, 1000}}, ""},
      // Defaults: 0 and 1.
      {"NI , , ,", {{"NI", 0, 1000}}, ""},
      // An upper limit below the lower one is asked again; the lower stays.
      {"FE 0.3 0.2 0.6 ,", {{"FE", 300, 600}}, "Fraction must be between low limit and 1"},
      {"FE 0.3 1.2 0.6 ,", {{"FE", 300, 600}}, "Fraction must be between low limit and 1"},
      // A lower limit outside 0..1 goes back to the element question.
      {"FE 1.5 CR 0.1 0.2 ,", {{"CR", 100, 200}}, "Fraction must be between 0 and 1"},
      {"FE -0.1 CR 0.1 0.2 ,", {{"CR", 100, 200}}, "Fraction must be between 0 and 1"},
      // An unknown element's limits are asked for and dropped silently.
      {"XX 0.1 0.2 FE 0.1 0.3 ,", {{"FE", 100, 300}}, ""},
      // Element names are upper-cased.
      {"fe 0.25 0.75 ,", {{"FE", 250, 750}}, ""},
  };
  for (const Case& c : cases) {
    const std::string before = output();
    const i64 rec = dialogue(c.answers);
    ASSERT_EQ(code(), 0) << c.answers << ": " << message();
    ASSERT_GT(rec, 0) << c.answers;
    EXPECT_EQ(w[rec], 0) << c.answers;
    EXPECT_EQ(w[rec + 2], static_cast<i64>(c.stored.size())) << c.answers;
    EXPECT_EQ(limits(rec), c.stored) << c.answers;
    const std::string said = output().substr(before.size());
    if (*c.notice != '\0') {
      EXPECT_NE(said.find(c.notice), std::string::npos) << c.answers << ": " << said;
    } else {
      EXPECT_EQ(said.find("Fraction must"), std::string::npos) << c.answers << ": " << said;
    }
  }
}

TEST_F(FractionLimitsTest, NoKnownElementMakesNoRecord) {
  for (const char* answers : {",", "XX 0.1 0.2 ,"}) {
    const std::vector<i64> before = free_area();
    EXPECT_EQ(dialogue(answers, -7), -7) << answers;
    EXPECT_EQ(code(), 0) << answers;
    EXPECT_EQ(free_area(), before) << answers << ": no workspace taken";
  }
}

TEST_F(FractionLimitsTest, InputEndsAfterTheTwentiethElement) {
  const char* names[] = {"H", "HE", "LI", "BE", "B", "C", "N", "O", "F", "NE", "NA", "MG",
                         "AL", "SI", "P", "S", "CL", "AR", "K", "CA", "SC"};
  std::string answers;
  for (const char* e : names) {
    element(e);
    answers += std::string(e) + " 0.01 0.5 ";
  }
  const i64 rec = dialogue(answers);
  ASSERT_EQ(code(), 0) << message();
  ASSERT_GT(rec, 0);
  EXPECT_EQ(w[rec + 2], 20);
  const std::vector<Limit> got = limits(rec);
  EXPECT_EQ(got.front(), (Limit{"H", 10, 500}));
  EXPECT_EQ(got.back(), (Limit{"CA", 10, 500}));
  // The 21st element is left unread on the line.
  EXPECT_EQ(std::string(trim_blanks(line_.substr(static_cast<std::size_t>(pos_)))), "SC 0.01 0.5");
}

TEST_F(FractionLimitsTest, InputThatRunsDryEndsWithAnError) {
  // The console input is empty: every further line reads "EXIT", which is
  // neither an element nor a number.
  const i64 rec = dialogue("FE", -7);
  EXPECT_EQ(rec, -7);
  EXPECT_EQ(code(), 1414);
  EXPECT_EQ(message(), "Too many refused answers");
}

class FractionLimitsReaderTest : public FractionLimitsTest {
 protected:
  // Links a record at the head of the phase's addition chain.
  void push(i64 phase_rec, i64 add) {
    w[add + addw::kNext] = w[phase_rec + phw::kAdditions];
    w[phase_rec + phw::kAdditions] = add;
  }
  i64 other_addition(i64 type) {
    i64 add = 0;
    wtake(add, 4, w);
    EXPECT_EQ(code(), 0);
    w[add + addw::kType] = type;
    return add;
  }
};

TEST_F(FractionLimitsReaderTest, ReadsTheFirstLimitsRecordOfTheChain) {
  const i64 rec = phase("FCC", "", {1.0}, "CR FE NI");
  const i64 first = dialogue("FE 0.0005 0.9 NI 0.2 0.35 ,");
  const i64 second = dialogue("CR 0.5 0.5 ,");
  // Chain: magnetic (type 1) -> limits FE, NI -> limits CR.
  push(rec, second);
  push(rec, first);
  push(rec, other_addition(1));

  i64 n = -1;
  i64 elements[20] = {};
  double lower[20] = {};
  double upper[20] = {};
  gsecl(index_of("FCC"), n, elements, lower, upper, w);
  ASSERT_EQ(code(), 0) << message();
  ASSERT_EQ(n, 2);
  EXPECT_EQ(elements[0], element_index("FE"));
  EXPECT_EQ(elements[1], element_index("NI"));
  EXPECT_DOUBLE_EQ(lower[0], 0.001);
  EXPECT_DOUBLE_EQ(upper[0], 0.9);
  EXPECT_DOUBLE_EQ(lower[1], 0.2);
  EXPECT_DOUBLE_EQ(upper[1], 0.35);
}

TEST_F(FractionLimitsReaderTest, NoRecordBadCountAndBadPhase) {
  const i64 rec = phase("FCC", "", {1.0}, "CR FE NI");
  i64 n = -1;
  i64 elements[20] = {};
  double lower[20] = {};
  double upper[20] = {};
  gsecl(index_of("FCC"), n, elements, lower, upper, w);
  EXPECT_EQ(code(), 0);
  EXPECT_EQ(n, 0);

  push(rec, other_addition(1));
  gsecl(index_of("FCC"), n, elements, lower, upper, w);
  EXPECT_EQ(code(), 0);
  EXPECT_EQ(n, 0);

  const i64 limits_rec = dialogue("FE 0.1 0.2 ,");
  push(rec, limits_rec);
  for (const i64 bad : {0, 21}) {
    w[limits_rec + 2] = bad;
    n = -1;
    gsecl(index_of("FCC"), n, elements, lower, upper, w);
    EXPECT_EQ(code(), 1414) << bad;
    EXPECT_EQ(message(), "Too many elements") << bad;
    EXPECT_EQ(std::string(trim_blanks(fel2.name)), "GSECL") << bad;
    EXPECT_EQ(n, 0) << bad;
    reserr();
  }

  gsecl(99, n, elements, lower, upper, w);
  EXPECT_EQ(code(), 1023);
  EXPECT_EQ(n, 0);
}

}  // namespace
}  // namespace vn::testing
