// Ternary extrapolation lists and binary excess series on the extension
// records of a liquid's binaries.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "rez/console/excess_extensions.hpp"
#include "rez/console/rez_console_fixture.hpp"

namespace vn::testing {
namespace {

class ExcessExtensions : public RezConsoleTest {
 protected:
  // A liquid of AL CR FE NI with a parameter on each binary but FE-NI.
  void SetUp() override {
    RezConsoleTest::SetUp();
    line("ENTER_ELEMENT AL CR FE NI", true);
    line("ENTER_PHASE LIQUID L 1 AL CR FE NI ; N N", true);
    for (const char* binary : {"AL,CR", "AL,FE", "CR,FE", "AL,NI", "CR,NI"}) {
      line(concat({"ENTER_PARAMETER L(LIQUID,", binary, ";0) 298.15 -1000; 6000 N"}), true);
    }
    ASSERT_EQ(code(), 0) << message();
    liquid = rec_of("LIQUID");
  }
  i64 constituent(std::string_view name) {
    for (const i64 c : list(liquid, 1)) {
      if (trim_blanks(loadc(24, w.at(w[c + 1]))) == name) return c;
    }
    ADD_FAILURE() << name;
    return 0;
  }
  // The interaction record of binary a-b (a the earlier constituent).
  i64 interaction(std::string_view a, std::string_view b) {
    const i64 ca = constituent(a);
    const i64 cb = constituent(b);
    for (i64 em = w[liquid + phw::kEndMembers]; em > 0; em = w[em]) {
      if (w[em + 3] != ca) continue;
      for (i64 ir = w[em + 1]; ir > 0; ir = w[ir]) {
        if (w[ir + 3] == cb) return ir;
      }
    }
    ADD_FAILURE() << a << "-" << b;
    return 0;
  }
  struct Extension {
    i64 code = 0;
    std::array<std::vector<std::string>, 3> lists;
  };
  // The extension record of a-b as code and species names per list; code 0
  // when the binary links straight to its parameters.
  Extension extension(std::string_view a, std::string_view b) {
    Extension e;
    const i64 ext = extension_of(interaction(a, b), w);
    if (ext == 0) return e;
    e.code = w[ext + 1];
    i64 at = ext + 5;
    for (i64 l = 0; l < 3; ++l) {
      for (i64 k = 0; k < w[ext + 2 + l]; ++k) {
        e.lists[static_cast<std::size_t>(l)].emplace_back(trim_blanks(loadc(24, w.at(w[w[at++] + 1]))));
      }
    }
    return e;
  }
  using Names = std::vector<std::string>;
  i64 liquid = 0;
};

TEST_F(ExcessExtensions, ToopKohlerPutsEachThirdConstituentInItsList) {
  // FE, the last one typed, is the Toop constituent.
  line("AMEND_PHASE_DESCRIPTION LIQUID TERNARY_EXTRAPOLAT TOOP-KOHLER AL CR FE", true);
  ASSERT_EQ(code(), 0) << message();
  const Extension ab = extension("AL", "CR");
  const Extension ac = extension("AL", "FE");
  const Extension bc = extension("CR", "FE");
  EXPECT_EQ(ab.code, -1);
  EXPECT_EQ(ab.lists, (std::array<Names, 3>{Names{}, Names{}, Names{"FE"}}));
  EXPECT_EQ(ac.lists, (std::array<Names, 3>{Names{"CR"}, Names{}, Names{}}));
  EXPECT_EQ(bc.lists, (std::array<Names, 3>{Names{"AL"}, Names{}, Names{}}));
  // The parameter chain follows the extension record.
  const i64 ext = extension_of(interaction("AL", "CR"), w);
  EXPECT_GT(w[w[ext] + 1], 0);
}

TEST_F(ExcessExtensions, KohlerForAllIgnoresTheTypedOrderAndRefusesARepeat) {
  line("AMEND_PHASE_DESCRIPTION LIQUID TERNARY_EXTRAPOLAT KOHLER-ALL FE AL CR", true);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(extension("AL", "CR").lists[2], Names{"FE"});
  EXPECT_EQ(extension("AL", "FE").lists[2], Names{"CR"});
  EXPECT_EQ(extension("CR", "FE").lists[2], Names{"AL"});
  const std::string out = line("AMEND_PHASE_DESCRIPTION LIQUID TERNARY_EXTRAPOLAT KOHLER AL CR FE", true);
  EXPECT_EQ(code(), 1905);
  EXPECT_EQ(message(), "Ternary extrapolation already entered");
  reserr();
  // A Toop entry for a ternary already extrapolated is refused as well, so
  // that no binary is extrapolated two ways.
  line("AMEND_PHASE_DESCRIPTION LIQUID TERNARY_EXTRAPOLAT TOOP AL CR FE", true);
  EXPECT_EQ(code(), 1905);
  reserr();
  EXPECT_EQ(extension("AL", "CR").lists, (std::array<Names, 3>{Names{}, Names{}, Names{"FE"}}));
}

TEST_F(ExcessExtensions, MuggianuRestoredTakesEntriesOutAlsoFromTheMiddle) {
  line("AMEND_PHASE_DESCRIPTION LIQUID TERNARY_EXTRAPOLAT KOHLER-ALL AL CR FE", true);
  line("AMEND_PHASE_DESCRIPTION LIQUID TERNARY_EXTRAPOLAT KOHLER-ALL AL CR NI", true);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(extension("AL", "CR").lists[2], (Names{"FE", "NI"}));
  const i64 chain = w[extension_of(interaction("AL", "FE"), w)];
  line("AMEND_PHASE_DESCRIPTION LIQUID TERNARY_EXTRAPOLAT MUGGIANU_RESTOR AL CR FE", true);
  ASSERT_EQ(code(), 0) << message();
  const Extension ab = extension("AL", "CR");
  EXPECT_EQ(ab.code, -1);
  EXPECT_EQ(ab.lists, (std::array<Names, 3>{Names{}, Names{}, Names{"NI"}}));
  // Emptied records are gone: the binaries link to their parameters again.
  EXPECT_EQ(extension("AL", "FE").code, 0);
  EXPECT_EQ(w[interaction("AL", "FE") + 2], chain);
  EXPECT_EQ(extension("CR", "FE").code, 0);
  EXPECT_EQ(extension("AL", "NI").lists[2], Names{"CR"});
}

TEST_F(ExcessExtensions, TernaryOnOneSublatticeOfTwo) {
  line("ENTER_ELEMENT VA", true);
  line("ENTER_PHASE FCC_A1 A 2 1 1 AL CR FE ; VA ; N N", true);
  for (const char* binary : {"AL,CR:VA", "AL,FE:VA", "CR,FE:VA"}) {
    line(concat({"ENTER_PARAMETER L(FCC_A1,", binary, ";0) 298.15 -1000; 6000 N"}), true);
  }
  ASSERT_EQ(code(), 0) << message();
  // The first sublattice carries the ternary, VA answers the second.
  line("AMEND_PHASE_DESCRIPTION FCC_A1 TERNARY_EXTRAPOLAT KOHLER-ALL CR AL FE VA", true);
  ASSERT_EQ(code(), 0) << message();
  const i64 fcc = rec_of("FCC_A1");
  i64 listed = 0;
  for (i64 em = w[fcc + phw::kEndMembers]; em > 0; em = w[em]) {
    for (i64 ir = w[em + 1]; ir > 0; ir = w[ir]) {
      const i64 ext = extension_of(ir, w);
      if (ext == 0) continue;
      EXPECT_EQ(w[ext + 4], 1);
      ++listed;
    }
  }
  EXPECT_EQ(listed, 3);
  // The liquid is untouched.
  EXPECT_EQ(extension("AL", "CR").code, 0);
}

TEST_F(ExcessExtensions, TernaryQuestionErrors) {
  struct Case {
    std::string answers;
    i64 code;
  };
  const std::vector<Case> cases = {
      {"KOHLER-ALL AL", 1901},        // no interaction constituent
      {"KOHLER-ALL AL CR", 1905},     // the second one asked for in vain
      {"KOHLER-ALL AL AL CR", 1905},  // the same constituent twice
      {"KOHLER-ALL", 1902},           // nothing given
  };
  for (const Case& c : cases) {
    line("AMEND_PHASE_DESCRIPTION LIQUID TERNARY_EXTRAPOLAT " + c.answers, true);
    EXPECT_EQ(code(), c.code) << c.answers;
    reserr();
  }
  // An unknown species in a handed-in line ends the command quietly.
  line("AMEND_PHASE_DESCRIPTION LIQUID TERNARY_EXTRAPOLAT KOHLER-ALL AL XX CR", true);
  EXPECT_EQ(code(), 0);
  EXPECT_EQ(extension("AL", "CR").code, 0);
  const std::string out = line("AMEND_PHASE_DESCRIPTION LIQUID TERNARY_EXTRAPOLAT SIDEWAYS", true);
  EXPECT_NE(out.find("No such ternary extrapolation method"), std::string::npos) << out;
}

TEST_F(ExcessExtensions, BinarySeriesKeepOrDropTheLists) {
  line("AMEND_PHASE_DESCRIPTION LIQUID TERNARY_EXTRAPOLAT KOHLER-ALL AL CR FE", true);
  // AL comes before CR: Legendre with the lists kept ends in 1.
  line("AMEND_PHASE_DESCRIPTION LIQUID EXCESS_MODEL MIX AL CR L", true);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(w[liquid + phw::kExcessModel], 4);
  EXPECT_EQ(extension("AL", "CR").code, -31);
  EXPECT_EQ(extension("AL", "CR").lists[2], Names{"FE"});
  // FE (independent) comes after AL: polynomial, no lists.
  line("AMEND_PHASE_DESCRIPTION LIQUID EXCESS_MODEL MIX FE AL P NI AL P", true);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(extension("AL", "NI").code, -20);
  // "R" takes the record out with its lists.
  line("AMEND_PHASE_DESCRIPTION LIQUID EXCESS_MODEL MIX AL CR R", true);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(extension("AL", "CR").code, 0);
  // A binary without parameters, and an unknown species skipping its
  // binary in a handed-in line.
  line("AMEND_PHASE_DESCRIPTION LIQUID EXCESS_MODEL MIX XX AL P CR NI L", true);
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(extension("CR", "NI").code, -30);
  line("AMEND_PHASE_DESCRIPTION LIQUID EXCESS_MODEL MIX FE NI L", true);
  EXPECT_EQ(code(), 1413);
  EXPECT_EQ(message(), "No interaction record, do this AFTER entering parameters");
}

TEST_F(ExcessExtensions, SeriesNeedOneSublatticeBeforeAnyQuestion) {
  line("ENTER_PHASE FCC_A1 A 2 1 1 AL CR ; VA ; N N", true);
  ASSERT_EQ(code(), 0) << message();
  const std::size_t before = output().size();
  std::string text(80, ' ');
  i64 pos = 0;
  gzxfx(text, pos, rec_of("FCC_A1"), 1, w);
  EXPECT_EQ(code(), 1412);
  EXPECT_EQ(message(), "Only legal with no sublattices");
  EXPECT_EQ(output().substr(before), "");
}

}  // namespace
}  // namespace vn::testing
