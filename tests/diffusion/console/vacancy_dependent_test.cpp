// A system of one element and the vacancy: a matrix phase that mixes the
// vacancy with the element on its sublattice takes the vacancy as its
// dependent component, without the question "DEPENDENT COMPONENT ?".
#include <string>

#include "diffusion/console/composition_entry.hpp"
#include "diffusion/console/monitor_session.hpp"
#include "rez/data/elements.hpp"
#include "rez/data/outside_services.hpp"

namespace vn::testing {
namespace {

constexpr const char* kElementAndVacancyTdb =
    " ELEMENT /-   ELECTRON_GAS  0.0 0.0 0.0 !\n"
    " ELEMENT VA   VACUUM        0.0 0.0 0.0 !\n"
    " ELEMENT A    FCC_A1        10.0 0.0 0.0 !\n"
    " TYPE_DEFINITION % SEQ * !\n"
    " PHASE ALPHA % 1 1 !\n"
    " CONSTITUENT ALPHA :A,VA : !\n"
    " PARAMETER G(ALPHA,A;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(ALPHA,VA;0) 298.15 0; 6000 N !\n"
    " PARAMETER MQ(ALPHA&A,A;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n"
    " PARAMETER MQ(ALPHA&A,VA;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n";

class ElementAndVacancy : public MonitorSession {
 protected:
  const char* tdb_text() const override { return kElementAndVacancyTdb; }
  const char* system_elements() const override { return "A VA"; }
};

TEST_F(ElementAndVacancy, TheVacancyIsDependentWithoutAQuestion) {
  i64 phase = 0;
  dgspha("ALPHA", phase, rez());
  ASSERT_EQ(fel1.code, 0) << message();
  i64 vacancy = -1;
  gsela("VA", vacancy, rez());
  ASSERT_EQ(fel1.code, 0) << message();
  // An answer the question would take (and refuse: no element is named
  // so); unasked, it stays on the line.
  std::string line = "XX";
  i64 pos = 0;
  i64 dependent = -99;
  std::string prompt(80, ' ');
  dgtdel(line, pos, phase, 1, dependent, prompt, iw(), p3(), rez());
  EXPECT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(dependent, vacancy);
  EXPECT_EQ(pos, 0);
}

}  // namespace
}  // namespace vn::testing
