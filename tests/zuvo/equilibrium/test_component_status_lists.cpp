// Status lists of the components and species of the current equilibrium.
#include <gtest/gtest.h>

#include <string>

#include "common/test_helpers.hpp"
#include "common/unit_capture.hpp"
#include "zuvo/equilibrium_fixture.hpp"

namespace vn::testing {
namespace {

using List = void (*)(i64, i64, Ws, Ws);

class ComponentLists : public CopperNickel {
 protected:
  std::string listed(List list, i64 kind) {
    UnitCapture out(6);
    list(kind, 6, z, w);
    return out.text();
  }
  i64 element(const char* name) {
    i64 index = 0;
    gsela(name, index, w);
    return index;
  }
};

// An 80-column line with the pieces from their columns, as the wrapping
// writer puts it out (one blank in front, trailing blanks dropped).
std::string columns(std::initializer_list<std::pair<std::size_t, std::string>> pieces) {
  std::string line(80, ' ');
  for (const auto& [column, text] : pieces) line.replace(column - 1, text.size(), text);
  return concat({" ", trim_blanks(line), "\n"});
}

TEST_F(ComponentLists, ComponentsWithReferenceStates) {
  // CU referred to FCC_A1 at the current temperature and 1E5 Pa.
  qsetre(element("CU"), phase_index("FCC_A1"), kMissingReal, 1e5, z, w);
  ASSERT_EQ(code(), 0) << message();
  const std::string head = columns({{1, "COMPONENT"}, {25, "STATUS"}, {35, "REF. STATE"}, {50, "T(K)"}, {65, "P(Pa)"}});
  EXPECT_EQ(listed(native_qwcstr, 0),
            " *** STATUS FOR ALL COMPONENTS\n" + head + columns({{1, "/-"}, {25, "SUSPENDED"}, {35, "SER"}}) +
                columns({{1, "VA"}, {25, "ENTERED"}, {35, "SER"}}) +
                columns({{1, "CU"}, {25, "ENTERED"}, {35, "FCC_A1"}, {50, "*"}, {65, "100000"}}) +
                columns({{1, "NI"}, {25, "ENTERED"}, {35, "SER"}}));
  EXPECT_EQ(listed(native_qwcstr, 1),
            " SUSPENDED COMPONENTS\n" + head + columns({{1, "/-"}, {25, "SUSPENDED"}, {35, "SER"}}));
  // No special component: the headings alone.
  EXPECT_EQ(listed(native_qwcstr, 3), " SPECIAL COMPONENTS\n" + head);
  EXPECT_EQ(code(), 0) << message();
}

TEST_F(ComponentLists, SpeciesAndCompactComponentsInColumns) {
  // Names of two characters: 78 div 13 = 6 entries a row with status.
  EXPECT_EQ(listed(native_qwssts, 0),
            " *** STATUS FOR ALL SPECIES\n CU ENTERED    NI ENTERED    VA ENTERED   \n");
  const i64 eq = z[r3h::kCurrent];
  z[z[eq + eqw::kSpecies] + spw::kStatus] = 0;
  EXPECT_EQ(listed(native_qwssts, 1), " SUSPENDED SPECIES\n CU \n");
  EXPECT_EQ(listed(native_qwssts, 2), " ENTERED SPECIES\n NI  VA \n");
  EXPECT_EQ(listed(native_qwssts, 3), "");
  EXPECT_EQ(listed(qwcsts, 0),
            " *** STATUS FOR ALL COMPONENTS\n /- SUSPENDED  VA ENTERED    CU ENTERED    NI ENTERED   \n");
  EXPECT_EQ(listed(qwcsts, 1), " SUSPENDED COMPONENTS\n /- \n");
  EXPECT_EQ(code(), 0) << message();
}

}  // namespace
}  // namespace vn::testing
