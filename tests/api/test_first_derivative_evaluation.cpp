// The first-derivative evaluation of a phase against the engine's full
// evaluation, on every phase of the public Cu-Ni and Pb-Sn databases.
#include <string>
#include <vector>

#include "api/first_derivative_copies.hpp"
#include "interface_fixture.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"

namespace vn::testing {
namespace {

// Adds PBSN and WILD to the databases the base fixture's directory names, so that a test can pick
// them through read_system.
class FirstDerivativeEvaluation : public InterfaceTest {
 protected:
  std::string directory_text() const override {
    // The override is const while write is not, hence the cast; the wildcard database has to exist
    // as a file before the directory text can name it.
    const std::string wild =
        const_cast<FirstDerivativeEvaluation*>(this)->write("wild.tdb", kWildcardPhase);
    return InterfaceTest::directory_text() + "PBSN " + shared("pbsn.tdb") + " Pb-Sn !\n" +
           "WILD " + wild + " wildcard !\n";
  }

  // A two-sublattice phase with an interaction parameter whose second
  // sublattice is the wildcard.
  static constexpr const char* kWildcardPhase =
      " ELEMENT /-   ELECTRON_GAS  0.0 0.0 0.0 !\n"
      " ELEMENT VA   VACUUM        0.0 0.0 0.0 !\n"
      " ELEMENT CU   FCC_A1        6.3546E+01 5.0041E+03 3.3150E+01 !\n"
      " ELEMENT NI   FCC_A1        5.8690E+01 4.7870E+03 2.9796E+01 !\n"
      " TYPE_DEFINITION % SEQ *!\n"
      " DEFINE_SYSTEM_DEFAULT ELEMENT 2 !\n"
      " DEFAULT_COMMAND DEF_SYS_ELEMENT VA /- !\n"
      " PHASE TWO %  2  1.0  1.0 !\n"
      "    CONSTITUENT TWO :CU,NI : CU,NI :  !\n"
      " PARAMETER G(TWO,CU:CU;0) 298.15 -1000; 6000 N !\n"
      " PARAMETER G(TWO,NI:NI;0) 298.15 -2000; 6000 N !\n"
      " PARAMETER G(TWO,CU,NI:*;0) 298.15 5000; 6000 N !\n";

  // Sets the temperature in K at a fixed pressure of 101325 Pa, which the next evaluation reads
  // from the REZ workspace.
  void at(double t) {
    const double tp[2] = {t, 101325.0};
    puttp(tp, rez());
  }

  // Record of every REZ phase.
  std::vector<i64> records() {
    std::vector<i64> out;
    i64 phases = 0;
    kzgnp(phases, rez(), rova3());
    for (i64 p = 1; p <= phases; ++p) {
      // Phase numbers that cannot be made current are skipped, so the result can be shorter than
      // the phase count.
      if (kz2().set(p) != 1) continue;
      i64 rec = 0;
      ixind(kz2().phase(p), rezh::kPhaseTable, rec, rez());
      out.push_back(rec);
    }
    return out;
  }
};

// The full evaluation at 800 K gives the reference. A second one at 700 K then overwrites the
// shared blocks, so the short evaluation at 800 K has to bring back values and first derivatives
// while the other columns still show 700 K. A call that did nothing, or one that also wrote second
// derivatives, would be noticed.
TEST_F(FirstDerivativeEvaluation, ValuesAndFirstDerivativesOfTheFullEvaluation) {
  const struct {
    const char* database;
    std::vector<std::string> elements;
  } systems[] = {{"CUNI", {"CU", "NI"}}, {"PBSN", {"PB", "SN"}}};
  for (const auto& system : systems) {
    read_system(system.database, system.elements);
    for (const i64 rec : records()) {
      const std::string where = std::string(system.database) + " phase record " + std::to_string(rec);
      i64 ics = 1;
      at(800.0);
      gzqall(rec, ics, rez());
      ASSERT_EQ(code(), 0) << where << " " << message();
      const i64 n = gsq5.count;
      std::vector<double> values, firsts;
      // Stored slot by slot, with n first derivatives after one another for a slot; the indices i
      // and j below rely on this same order.
      for (i64 s = 1; s <= kPropertySlots; ++s) {
        values.push_back(gsq0(s, 1));
        for (i64 k = 1; k <= n; ++k) firsts.push_back(gsq1(k, s, 1));
      }
      // The last full calculation at another temperature.
      at(700.0);
      gzqall(rec, ics, rez());
      // A copy of the block by value, since the next evaluation writes to the same global.
      const Gsq0Block kept0 = gsq0;
      std::vector<double> kept1, kept2;
      for (i64 k = 1; k <= n; ++k) {
        for (i64 s = 1; s <= kPropertySlots; ++s) {
          kept1.push_back(gsq1(k, s, 2));
          kept1.push_back(gsq1(k, s, 3));
        }
      }
      // Second derivatives are held as a packed triangle: two constituents give 2 * 3 / 2 = 3
      // entries.
      for (i64 b = 1; b <= n * (n + 1) / 2; ++b) kept2.push_back(gsq2(b, 1));

      at(800.0);
      gzqall2(rec, ics, rez());
      ASSERT_EQ(code(), 0) << where << " " << message();
      std::size_t i = 0;
      std::size_t j = 0;
      for (i64 s = 1; s <= kPropertySlots; ++s) {
        // The absolute part of the tolerance keeps the comparison usable where the reference value
        // is zero.
        EXPECT_NEAR(gsq0(s, 1), values[i], 1e-12 * std::abs(values[i]) + 1e-12) << where << " " << s;
        ++i;
        for (i64 k = 1; k <= n; ++k, ++j) {
          EXPECT_NEAR(gsq1(k, s, 1), firsts[j], 1e-12 * std::abs(firsts[j]) + 1e-12) << where;
        }
        // Columns 2 to 6 must be the 700 K numbers bit for bit. The block has six columns per
        // slot, so slot 2, column 3 is element 1 * 6 + 2 = 8.
        for (i64 d = 2; d <= 6; ++d) {
          EXPECT_EQ(gsq0(s, d), kept0.r[(s - 1) * 6 + (d - 1)]) << where;
        }
      }
      // kept1 was filled with k outside, s inside and two numbers per step, so the loops must nest
      // the same way here.
      std::size_t m = 0;
      for (i64 k = 1; k <= n; ++k) {
        for (i64 s = 1; s <= kPropertySlots; ++s) {
          EXPECT_EQ(gsq1(k, s, 2), kept1[m++]) << where;
          EXPECT_EQ(gsq1(k, s, 3), kept1[m++]) << where;
        }
      }
      for (i64 b = 1; b <= n * (n + 1) / 2; ++b) {
        EXPECT_EQ(gsq2(b, 1), kept2[static_cast<std::size_t>(b - 1)]) << where;
      }
    }
  }
}

TEST_F(FirstDerivativeEvaluation, WildcardInteractionWarnsAtEveryCall) {
  read_system("WILD", {"CU", "NI"});
  const i64 rec = records().front();
  const std::string line = "Warning L(phase,a,b,*) give errors\n";
  for (int call = 0; call < 2; ++call) {
    // Empties the captured output, so that what is read after the call belongs to this call alone.
    fresh();
    i64 ics = 1;
    gzqall2(rec, ics, rez());
    EXPECT_EQ(code(), 0) << message();
    // CU and NI on the second sublattice give two lines. The second round shows that the warning
    // is not limited to the first call.
    EXPECT_EQ(fresh(), line + line) << call;  // one line per constituent of the wildcard sublattice
  }
}

TEST_F(FirstDerivativeEvaluation, ModelOutsideTheOnePhaseEntriesIsRefused) {
  read_system("CUNI", {"CU", "NI"});
  const i64 rec = records().front();
  const i64 model = rez()[rec + phw::kExcessModel];
  rez()[rec + phw::kExcessModel] = 30;
  i64 ics = 0;
  gzqall2(rec, ics, rez());
  // The model word is put back before the expectations, so the record is whole again whatever they
  // find.
  rez()[rec + phw::kExcessModel] = model;
  EXPECT_EQ(ics, 1);
  EXPECT_EQ(code(), 1144);
  EXPECT_EQ(routine(), "GZQALL");  // six characters of GZQALL2
  EXPECT_EQ(message(), "NOT WITH TURBO");
  reserr();
}

// The copy of the end-member evaluation takes the types of the one-phase
// entries only: type 11 (segment sizes) comes back negated and is not
// evaluated, a type outside 1..11 is an error under the engine routine's
// name. A record of a scratch workspace stands for a parameter record.
TEST(FirstDerivativeCopies, EndMemberTypesOfTheOnePhaseEntries) {
  std::vector<i64> words(64, 0);
  const Ws w(words.data());
  const i64 lokpr = 10;
  struct Case {
    i64 type;
    i64 iptype;
    i64 code;
  };
  for (const Case c : {Case{11, -11, 0}, Case{0, 0, 1146}, Case{12, 12, 1146}, Case{22, 22, 1146}}) {
    w[lokpr + prw::kType] = c.type;
    // A starting value that no case expects, so an argument left unwritten would fail the
    // comparison.
    i64 iptype = 99;
    gsqcg2(lokpr, iptype, w);
    i64 code = 0;
    std::string name(6, ' ');
    std::string message(40, ' ');
    sg3err(code, name, message);
    EXPECT_EQ(code, c.code) << c.type;
    EXPECT_EQ(iptype, c.iptype) << c.type;
    if (c.code != 0) {
      EXPECT_EQ(trim_blanks(name), "GSQCG");
      EXPECT_EQ(trim_blanks(message), "ILLEGAL PROPERTY TYPE");
    }
    reserr();
  }
}

}  // namespace
}  // namespace vn::testing
