// Components defined as species: the definitions, the stoichiometry of every
// species in the new components, and the refusals.
#include <gtest/gtest.h>

#include <vector>

#include "zuvo/zuvo_fixture.hpp"

namespace vn::testing {
namespace {

class ComponentDefinitions : public ZuvoTest {
 protected:
  // The index of the species of exactly this name.
  i64 index_of_species(std::string_view name) {
    i64 index = 0;
    gsspa(fixed_width(name, 24), index, w);
    EXPECT_EQ(code(), 0) << name;
    return index;
  }
  // The stoichiometry record of a species: (component, factor) pairs.
  std::vector<std::pair<i64, double>> entries(i64 species, double* sum = nullptr) {
    std::vector<std::pair<i64, double>> out;
    for (const i64 r : records(r3h::kSpeciesStoichiometry)) {
      if (z[r + ssw::kSpecies] != species) continue;
      for (i64 k = 0; k < z[r + ssw::kCount]; ++k) {
        out.emplace_back(z[z[r + ssw::kComponents] + 1 + k],
                         loadr(z[r + ssw::kAmounts] + 1 + k, z));
      }
      if (sum != nullptr) *sum = loadr(r + 6, z);
    }
    return out;
  }
  std::vector<i64> definition_species() {
    std::vector<i64> out;
    for (const i64 r : records(r3h::kComponentDefinitions)) {
      if (z[r + cdw::kElement] > 0) out.push_back(z[r + cdw::kSpecies]);
    }
    return out;
  }
};

TEST_F(ComponentDefinitions, TwoSpeciesOfThreeComponents) {
  fe_c_va();
  element("O");
  species("FEO", {"FE", "O"}, {1.0, 1.0});
  species("CO2", {"C", "O"}, {1.0, 2.0});
  read_system();
  const i64 feo = index_of_species("FEO");
  const i64 co2 = index_of_species("CO2");
  ASSERT_NE(z[r3h::kEquilibria], 0);
  const i64 chosen[2] = {feo, co2};
  qsetcm(2, chosen, z, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(z[r3h::kEquilibriaCreated], 0);
  EXPECT_EQ(z[r3h::kEquilibria], 0);
  EXPECT_EQ(definition_species(), (std::vector<i64>{feo, co2, index_of_species("O")}));
  // The definitions in list order (elements C, FE, O) took FEO and CO2;
  // a component is numbered by its definition's element. Pure FE is FEO
  // less O; pure C is CO2 less 2 O.
  std::vector<i64> number;
  for (const i64 r : records(r3h::kComponentDefinitions)) {
    if (z[r + cdw::kElement] > 0) number.push_back(z[r + cdw::kElement]);
  }
  ASSERT_EQ(number.size(), 3u);
  double sum = 0.0;
  const auto iron = entries(index_of_species("FE"), &sum);
  ASSERT_EQ(iron.size(), 2u);
  EXPECT_EQ(iron[0].first, number[0]);
  EXPECT_NEAR(iron[0].second, 1.0, 1e-12);
  EXPECT_EQ(iron[1].first, number[2]);
  EXPECT_NEAR(iron[1].second, -1.0, 1e-12);
  EXPECT_NEAR(sum, 0.0, 1e-12);
  const auto carbon = entries(index_of_species("C"));
  ASSERT_EQ(carbon.size(), 2u);
  EXPECT_EQ(carbon[0].first, number[1]);
  EXPECT_NEAR(carbon[0].second, 1.0, 1e-12);
  EXPECT_NEAR(carbon[1].second, -2.0, 1e-12);
  // A chosen species is its own component.
  const auto own = entries(co2);
  ASSERT_EQ(own.size(), 1u);
  EXPECT_EQ(own[0].first, number[1]);
}

TEST_F(ComponentDefinitions, FactorsInTheNewComponents) {
  element("FE");
  element("O");
  species("O2", {"O"}, {2.0});
  species("FEO", {"FE", "O"}, {1.0, 1.0});
  read_system();
  const i64 o2 = index_of_species("O2");
  const i64 feo = index_of_species("FEO");
  const i64 chosen[2] = {index_of_species("FE"), o2};
  qsetcm(2, chosen, z, w);
  ASSERT_EQ(code(), 0) << message();
  double sum = 0.0;
  const auto e = entries(feo, &sum);
  ASSERT_EQ(e.size(), 2u);
  EXPECT_NEAR(e[0].second, 1.0, 1e-12);
  EXPECT_NEAR(e[1].second, 0.5, 1e-12);
  EXPECT_NEAR(sum, 1.5, 1e-12);
}

// The engine defines the same components again and again, and the
// solutions for them are kept: a definition in other species between two
// of the same must have its own stoichiometry, and the second of the same
// the bits of the first.
TEST_F(ComponentDefinitions, SameComponentsAgainAfterOthers) {
  fe_c_va();
  element("O");
  species("FEO", {"FE", "O"}, {1.0, 1.0});
  species("CO2", {"C", "O"}, {1.0, 2.0});
  read_system();
  const i64 fe = index_of_species("FE");
  const i64 feo = index_of_species("FEO");
  const i64 co2 = index_of_species("CO2");
  // Every stoichiometry record's words, lists included.
  const auto stoichiometry = [&] {
    std::vector<i64> words;
    for (const i64 r : records(r3h::kSpeciesStoichiometry)) {
      for (i64 k = 1; k < ssw::kSize; ++k) words.push_back(z[r + k]);
      for (i64 k = 1; k <= z[r + ssw::kCount]; ++k) {
        words.push_back(z[z[r + ssw::kComponents] + k]);
        words.push_back(z[z[r + ssw::kAmounts] + k]);
      }
    }
    return words;
  };
  const i64 oxides[2] = {feo, co2};
  qsetcm(2, oxides, z, w);
  ASSERT_EQ(code(), 0) << message();
  const std::vector<i64> first = stoichiometry();
  const auto iron_in_oxides = entries(fe);
  ASSERT_EQ(iron_in_oxides.size(), 2u);
  EXPECT_NEAR(iron_in_oxides[1].second, -1.0, 1e-12);

  const i64 elements[3] = {index_of_species("C"), fe, index_of_species("O")};
  qsetcm(3, elements, z, w);
  ASSERT_EQ(code(), 0) << message();
  const auto iron = entries(fe);
  ASSERT_EQ(iron.size(), 1u);
  EXPECT_NEAR(iron[0].second, 1.0, 1e-12);
  const auto oxide = entries(feo);
  ASSERT_EQ(oxide.size(), 2u);
  EXPECT_NEAR(oxide[0].second, 1.0, 1e-12);
  EXPECT_NEAR(oxide[1].second, 1.0, 1e-12);

  qsetcm(2, oxides, z, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(stoichiometry(), first);
}

TEST_F(ComponentDefinitions, Refusals) {
  element("FE");
  element("O");
  element("C");
  species("FEO", {"FE", "O"}, {1.0, 1.0});
  species("FE2O3", {"FE", "O"}, {2.0, 3.0});
  species("FE3O4", {"FE", "O"}, {3.0, 4.0});
  read_system();
  const i64 a = index_of_species("FEO");
  const i64 b = index_of_species("FE2O3");
  const i64 c = index_of_species("FE3O4");
  const i64 dependent[3] = {a, b, c};
  qsetcm(3, dependent, z, w);
  EXPECT_EQ(code(), 1620);
  EXPECT_EQ(message(), "DEPENDENT COMPONENTS");
  reserr();
  const i64 too_many[4] = {a, b, c, a};
  qsetcm(4, too_many, z, w);
  EXPECT_EQ(code(), 1621);
  reserr();
}

}  // namespace
}  // namespace vn::testing
