// Components, phases and constituents by stable numbers; the phase table;
// new components.
#include <cmath>
#include <string>
#include <vector>

#include "api/interface_fixture.hpp"
#include "zuvo/console/console.hpp"

namespace vn::testing {
namespace {

using InterfaceSystem = InterfaceTest;

std::vector<std::string> names_of(const std::vector<char>& buffer, i64 width, i64 count) {
  std::vector<std::string> out;
  for (i64 k = 0; k < count; ++k) {
    out.emplace_back(trim_blanks(std::string_view(buffer.data() + k * width, static_cast<std::size_t>(width))));
  }
  return out;
}

TEST_F(InterfaceSystem, ComponentsOfCuNi) {
  read_system("CUNI", {"CU", "NI"});
  fresh();
  i64 n = 0;
  kzgnc(n, rez(), rova3());
  EXPECT_EQ(n, 2);
  std::vector<char> names(25 * 10, ' ');
  std::vector<double> matrix(100, 7.0);
  kzgcomx(n, TextList{names.data(), 25}, matrix.data(), rez(), rova3());
  EXPECT_EQ(names_of(names, 25, n), (std::vector<std::string>{"CU", "NI"}));
  double sum = 0.0;
  for (double v : matrix) sum += v;
  EXPECT_EQ(sum, 2.0);
  EXPECT_EQ(matrix[0], 1.0);       // CU in component 1
  EXPECT_EQ(matrix[1 + 10], 1.0);  // NI in component 2

  i64 index = 0;
  kzgsci(index, "NI", rez(), rova3());
  EXPECT_EQ(index, 2);
  kzgsci(index, "ZN", rez(), rova3());
  EXPECT_EQ(index, -1);
  EXPECT_EQ(code(), 7000);
  EXPECT_EQ(routine(), "KZGSCI");
  EXPECT_EQ(message(), "NO SUCH COMPONENT");
  EXPECT_FALSE(written());
  EXPECT_EQ(fresh(), "");
  reserr();

  std::string name(10, 'x');
  kzgscn(3, name, rez(), rova3());
  EXPECT_EQ(code(), 7000);
  EXPECT_EQ(name, std::string(10, ' '));
  reserr();

  // NI: 58.69 g/mol in the database, the default mass unit is the kilogram.
  i64 count = 0;
  std::vector<char> elements(2 * 10, ' ');
  std::vector<double> factors(10, 0.0);
  double mass = 0.0;
  kzgccf(2, count, TextList{elements.data(), 2}, factors.data(), mass, rez(), rova3());
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(count, 1);
  EXPECT_EQ(names_of(elements, 2, 1), std::vector<std::string>{"NI"});
  EXPECT_EQ(factors[0], 1.0);
  EXPECT_NEAR(mass, 0.05869, 1e-12);
  kzssu("MASS", "GRAM", rez(), rova3());
  kzgccf(2, count, TextList{elements.data(), 2}, factors.data(), mass, rez(), rova3());
  EXPECT_NEAR(mass, 58.69, 1e-9);
  kzgccf(9, count, TextList{elements.data(), 2}, factors.data(), mass, rez(), rova3());
  EXPECT_EQ(code(), 1000);
  EXPECT_EQ(routine(), "KZGCCF");
}

TEST_F(InterfaceSystem, ConstitutionOfFccInCuNi) {
  read_system("CUNI", {"CU", "NI"});
  i64 fcc = 0;
  kzgpi(fcc, "FCC", rez(), rova3());
  ASSERT_GT(fcc, 0);
  EXPECT_EQ(phase_name(fcc), "FCC_A1");

  i64 constituent = 0;
  kzgpci(fcc, constituent, "VA#2", rez(), rova3());
  EXPECT_EQ(constituent, 3);
  kzgpci(fcc, constituent, "NI", rez(), rova3());
  EXPECT_EQ(constituent, 2);
  kzgpci(fcc, constituent, "VA", rez(), rova3());
  EXPECT_NE(code(), 0);
  EXPECT_EQ(constituent, 2);
  reserr();

  std::string name(24, ' ');
  kzgpcn(fcc, 3, name, rez(), rova3());
  EXPECT_EQ(name, fixed_width("VA#2", 24));
  kzgpcn(fcc, 1, name, rez(), rova3());
  EXPECT_EQ(name, fixed_width("CU", 24));
  kzgpcn(fcc, 4, name, rez(), rova3());
  EXPECT_EQ(code(), 1100);
  EXPECT_EQ(message(), "NO SUCH CONSTITUENT INDEX");
  reserr();

  i64 n = 0;
  kzgnpc(fcc, n, rez(), rova3());
  EXPECT_EQ(n, 3);
  i64 sublattices = 0;
  std::vector<i64> counts(10, 0);
  std::vector<double> sites(10, 0.0);
  std::vector<double> y(10, -1.0);
  kzgpd(fcc, sublattices, counts.data(), sites.data(), y.data(), nullptr, rez(), rova3());
  EXPECT_EQ(sublattices, 2);
  EXPECT_EQ(counts[0], 2);
  EXPECT_EQ(counts[1], 1);
  EXPECT_EQ(sites[0], 1.0);
  EXPECT_EQ(sites[1], 1.0);
  EXPECT_EQ(y[2], 1.0);

  // The vacancy has no elements and no mass; NI is element 2.
  std::vector<double> stoichiometry(2, 9.0);
  double mass = 1.0;
  kzgpcs(fcc, 3, stoichiometry.data(), mass, rez(), rova3());
  EXPECT_EQ(stoichiometry, (std::vector<double>{0.0, 0.0}));
  EXPECT_EQ(mass, 0.0);
  kzgpcs(fcc, 2, stoichiometry.data(), mass, rez(), rova3());
  EXPECT_EQ(stoichiometry, (std::vector<double>{0.0, 1.0}));
  EXPECT_NEAR(mass, 0.05869, 1e-12);

  for (const i64 bad : {i64{0}, i64{3}}) {
    kzgnpc(bad, n, rez(), rova3());
    EXPECT_EQ(code(), 7000);
    EXPECT_EQ(routine(), "KZGNPC");
    EXPECT_EQ(message(), "No phase with this index");
    reserr();
  }
}

TEST_F(InterfaceSystem, PhaseNamesAndStamp) {
  read_system("CUNI", {"CU", "NI"});
  i64 index = -1;
  kzgpi(index, "NOSUCH", rez(), rova3());
  EXPECT_EQ(index, 0);
  EXPECT_NE(fresh().find(" NO PHASE NAMED NOSUCH"), std::string::npos);
  reserr();
  kzgpi(index, "LIQUID#X", rez(), rova3());
  EXPECT_EQ(index, 0);
  EXPECT_EQ(phase_name(3), "");
  EXPECT_EQ(code(), 7000);
  EXPECT_EQ(routine(), "KZGPN");
  reserr();

  i64 first = 0;
  i64 second = 1;
  kzsame(first, rez(), rova3());
  kzsame(second, rez(), rova3());
  EXPECT_EQ(first, second);
}

// A table P#1, Q#1, P#2, Q#2: "Q#2" is the fourth entry; the entry one
// after Q's first is P#2, which is not Q's.
TEST_F(InterfaceSystem, PhaseWithSetSuffixIsFoundOnlyAmongItsOwnEntries) {
  read_system("CUNI", {"CU", "NI"});
  const i64 p = kz2().phase(1);
  const i64 q = kz2().phase(2);
  kz2().count = 4;
  kz2().phase(3) = p;
  kz2().set(3) = 2;
  kz2().phase(4) = q;
  kz2().set(4) = 2;
  i64 index = -1;
  kzgpi(index, phase_name(2) + "#2", rez(), rova3());
  EXPECT_EQ(index, 0);
  EXPECT_NE(fresh().find(" NO PHASE NAMED"), std::string::npos);
  kzgpi(index, phase_name(1) + "#2", rez(), rova3());
  EXPECT_EQ(index, 0);
  kzgpi(index, phase_name(2) + "#1", rez(), rova3());
  EXPECT_EQ(index, 2);
}

TEST_F(InterfaceSystem, SetCreatedByACalculationIsAppended) {
  read_system("ALZN", {"AL", "ZN"});
  i64 n = 0;
  kzgnp(n, rez(), rova3());
  ASSERT_EQ(n, 3);
  std::vector<std::string> before;
  for (i64 i = 1; i <= n; ++i) before.push_back(phase_name(i));
  // Inside the fcc miscibility gap.
  std::string line =
      fixed_width("SET_CONDITION T=590,P=1E5,N=1,X(ZN)=0.4; COMPUTE_EQUILIBRIUM; !;", 256);
  i64 pos = 0;
  qequic(line, pos, rova3(), kz1(), rez());
  ASSERT_EQ(code(), 0) << message();
  kzgnp(n, rez(), rova3());
  ASSERT_EQ(n, 4);
  for (i64 i = 1; i <= 3; ++i) EXPECT_EQ(phase_name(i), before[static_cast<std::size_t>(i - 1)]);
  EXPECT_EQ(phase_name(4), "FCC_A1#2");
  // The new set does not follow the phase's first entry: not found by name.
  i64 index = -1;
  kzgpi(index, "FCC_A1#2", rez(), rova3());
  EXPECT_EQ(index, 0);
}

TEST_F(InterfaceSystem, NewComponentsFromSpecies) {
  read_system("CUNI", {"CU", "NI"});
  std::vector<char> names(25 * 2, ' ');
  TextList list{names.data(), 25};
  list.put(1, "CU");
  list.put(2, "CUNI");
  // Row i: the new component i in the current ones (column-major 2 x 2).
  const std::vector<double> s = {1.0, 1.0, 0.0, 1.0};
  kzscom(1, list, s.data(), rez(), rova3());
  EXPECT_EQ(code(), 9999);
  EXPECT_EQ(message(), "The new component number is wrong !");
  reserr();
  kzscom(2, list, s.data(), rez(), rova3());
  ASSERT_EQ(code(), 0) << message();
  std::vector<char> out(25 * 4, ' ');
  i64 n = 0;
  kzgcom(n, TextList{out.data(), 25}, rez(), rova3());
  EXPECT_EQ(names_of(out, 25, n), (std::vector<std::string>{"CU", "CUNI"}));
  i64 count = 0;
  std::vector<char> elements(2 * 4, ' ');
  std::vector<double> factors(4, 0.0);
  double mass = 0.0;
  kzgccf(2, count, TextList{elements.data(), 2}, factors.data(), mass, rez(), rova3());
  EXPECT_EQ(count, 2);
  EXPECT_NEAR(mass, (63.546 + 58.69) / 1000.0, 1e-12);
}

// Generated databases: eleven elements and a gas of all of them; a
// database of 501 phases.
class InterfaceSystemLimits : public InterfaceTest {
 protected:
  std::string directory_text() const override {
    std::string elements;
    std::string gas;
    for (const char* e : {"H", "HE", "LI", "BE", "B", "C", "N", "O", "F", "NE", "NA"}) {
      elements += std::string(" ELEMENT ") + e + " GAS 1.0 0.0 0.0 !\n";
      if (!gas.empty()) gas += ',';
      gas += e;
    }
    std::string head = " ELEMENT /- ELECTRON_GAS 0.0 0.0 0.0 !\n ELEMENT VA VACUUM 0.0 0.0 0.0 !\n" +
                       elements + " TYPE_DEFINITION % SEQ * !\n";
    std::ofstream(folder_ / "gas.tdb") << head << " PHASE GAS:G % 1 1.0 !\n CONSTITUENT GAS:G :"
                                        << gas << ": !\n";
    std::ofstream big(folder_ / "big.tdb");
    big << head;
    for (int k = 1; k <= 501; ++k) {
      big << " PHASE P" << k << " % 1 1.0 !\n CONSTITUENT P" << k << " :H: !\n";
    }
    return "GAS " + (folder_ / "gas.tdb").string() + " Gas !\nBIG " + (folder_ / "big.tdb").string() +
           " Big !\n";
  }
};

TEST_F(InterfaceSystemLimits, MoreThanTenComponentsAreAnErrorNotAnOverrun) {
  read_system("GAS", {"H", "HE", "LI", "BE", "B", "C", "N", "O", "F", "NE", "NA"});
  i64 n = 0;
  kzgnc(n, rez(), rova3());
  ASSERT_EQ(n, 11);
  std::vector<char> names(25 * 11, ' ');
  std::vector<double> matrix(100 + 10, 5.0);
  kzgcomx(n, TextList{names.data(), 25}, matrix.data(), rez(), rova3());
  EXPECT_EQ(code(), 7003);
  EXPECT_EQ(routine(), "KZGCOM");
  for (double v : matrix) EXPECT_EQ(v, 5.0);
  reserr();
  std::vector<double> s(121, 0.0);
  kzscom(11, TextList{names.data(), 25}, s.data(), rez(), rova3());
  EXPECT_EQ(code(), 7003);
  EXPECT_EQ(routine(), "KZSCOM");
}

TEST_F(InterfaceSystemLimits, MoreThanFiveHundredPhasesAreAnError) {
  kzopdb("BIG", rez(), rova3());
  kzdefel("H", rez(), rova3());
  kzgdat(rez(), rova3());
  EXPECT_EQ(code(), 7002);
  EXPECT_EQ(routine(), "KZGDAT");
  EXPECT_EQ(kz2().count, 500);
}

}  // namespace
}  // namespace vn::testing
