// The back-diffusion correction of a Scheil step on Pb-Sn with scripted
// diffusion coefficients and primary-phase fractions: the flux from the
// closed form, its cap, the cases without a correction, and the terms that
// would divide by zero.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/unit_capture.hpp"
#include "modules/scheil/scheil_backdiffusion.hpp"
#include "rez/data/outside_services.hpp"
#include "scheil_run_doubles.hpp"
#include "support/text.hpp"
#include "zuvo/equilibrium_fixture.hpp"

namespace vn::testing {
namespace {

class ScheilBackDiffusion : public EquilibriumTest {
 protected:
  void SetUp() override {
    EquilibriumTest::SetUp();
    scheil_run_doubles().clear();
    load(shared_tdb("pbsn.tdb"), "PB SN");
    fcc_ = phase_index("FCC_A1");
    std::string text(26, ' ');
    qbphn1(fcc_, 1, text, w);
    primary_ = std::string(trim_blanks(text));
  }
  void TearDown() override {
    scheil_run_doubles().clear();
    EquilibriumTest::TearDown();
  }
  i64 fcc_ = 0;
  std::string primary_;
};

TEST_F(ScheilBackDiffusion, FluxIntoThePrimaryPhase) {
  // Liquid 0.5 PB + 0.3 SN (x(SN) 0.375, 0.35 before); primary x(SN) 0.15
  // before; fs 0.3 after 0.2; step time 1 s, arm spacing 1e-4 m.
  const double total = 0.8;
  const double x = 0.375;
  const double x_old = 0.35;
  const double big_x_old = 0.15;
  const double fs = 0.3;
  const double df = 0.1;
  const double lambda2 = 1e-8;
  struct Case {
    const char* what;
    i64 primary;
    double primary_amount;
    double fs_old;
    double big_x;  // X(primary, SN) now
    double dc;     // DC(primary, SN, SN, PB)
    bool dc_fails;
    bool corrected;
    double flux;  // expected J
  };
  const auto free_flux = [&](double big_x, double dc) {
    return (big_x / x) * dc * (x - x_old) * 1.0 / (lambda2 * df);
  };
  const Case cases[] = {
      {"below the cap", fcc_, 0.2, 0.2, 0.16, 1e-13, false, true, free_flux(0.16, 1e-13)},
      // The solid there before the step (fs old) rises to the new X.
      {"cut to the cap", fcc_, 0.2, 0.2, 0.16, 1e-9, false, true, (0.16 - big_x_old) * 0.2},
      {"negative flux", fcc_, 0.2, 0.2, 0.16, -1e-13, false, true, 0.0},
      {"negative cap", fcc_, 0.2, 0.2, 0.14, 1e-13, false, true, 0.0},
      {"no rise of the primary phase", fcc_, 0.2, 0.2, big_x_old, 1e-13, false, true, 0.0},
      {"no solid before the step", fcc_, 0.2, 0.0, 0.16, 1e-9, false, true, 0.0},
      {"failing query", fcc_, 0.2, 0.2, 0.16, 1e-13, true, true, 0.0},
      {"no primary phase", -1, 0.2, 0.2, 0.16, 1e-13, false, false, 0.0},
      {"no primary amount", fcc_, 1e-12, 0.2, 0.16, 1e-13, false, false, 0.0},
      {"no solid formed", fcc_, 0.2, fs - 1e-13, 0.16, 1e-13, false, false, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto& d = scheil_run_doubles();
    d.clear();
    d.script_values = true;
    const std::string dc = "DC(" + primary_ + ",SN,SN,PB)";
    d.values["X(" + primary_ + ",PB)"] = 1.0 - c.big_x;
    d.values["X(" + primary_ + ",SN)"] = c.big_x;
    d.values[dc] = c.dc;
    if (c.dc_fails) d.failing.push_back(dc);
    std::vector<double> amounts = {0.5, 0.3};
    std::vector<double> liquid = {1.0 - x_old, x_old};
    std::vector<double> primary = {1.0 - big_x_old, big_x_old};
    UnitCapture out(output_unit());
    scheil_backdiffusion_correction(amounts, liquid, primary, 2, 2, c.primary, 1, {"PB", "SN"},
                                    {false, true}, fs, c.fs_old, c.primary_amount, 0, 1.0, 1e-4,
                                    total, w, z);
    EXPECT_EQ(code(), 0) << message();
    const double xsn = x - c.flux / (1.0 - fs);
    if (c.corrected) {
      EXPECT_NEAR(amounts[1], xsn * total, 1e-15);
      EXPECT_NEAR(amounts[0], (1.0 - xsn) * total, 1e-15);
    } else {
      EXPECT_EQ(amounts, (std::vector<double>{0.5, 0.3}));
    }
    // The step's liquid before the correction: the next rise starts there.
    EXPECT_NEAR(liquid[1], x, 1e-15);
    if (c.primary == -1 || c.primary_amount <= 1e-12) {
      EXPECT_TRUE(d.asked.empty());
      EXPECT_EQ(primary, (std::vector<double>{1.0 - big_x_old, big_x_old}));
    } else {
      EXPECT_DOUBLE_EQ(primary[1], c.big_x);
    }
    if (c.dc_fails) {
      EXPECT_NE(out.text().find("Erroneous query was for " + dc + "\n"), std::string::npos);
    }
  }
}

// A component absent from the liquid and a fraction solid of 1 would
// divide by zero: the term is left out, and at fs = 1 nothing is
// corrected.
TEST_F(ScheilBackDiffusion, NoDivisionByZero) {
  auto& d = scheil_run_doubles();
  d.script_values = true;
  d.values["X(" + primary_ + ",PB)"] = 0.84;
  d.values["X(" + primary_ + ",SN)"] = 0.16;
  d.values["DC(" + primary_ + ",SN,SN,PB)"] = 1e-9;
  struct Case {
    const char* what;
    std::vector<double> amounts;
    double fs;
  };
  for (const Case& c : {Case{"no SN in the liquid", {0.8, 0.0}, 0.3},
                        Case{"all solid", {0.5, 0.3}, 1.0 - 1e-13}}) {
    SCOPED_TRACE(c.what);
    std::vector<double> amounts = c.amounts;
    std::vector<double> liquid = {0.65, 0.35};
    std::vector<double> primary = {0.85, 0.15};
    scheil_backdiffusion_correction(amounts, liquid, primary, 2, 2, fcc_, 1, {"PB", "SN"},
                                    {false, true}, c.fs, 0.2, 0.2, 0, 1.0, 1e-4, 0.8, w, z);
    for (const double v : amounts) EXPECT_TRUE(std::isfinite(v));
    for (const double v : liquid) EXPECT_TRUE(std::isfinite(v));
    EXPECT_NEAR(amounts[0], c.amounts[0], 1e-15);
    EXPECT_NEAR(amounts[1], c.amounts[1], 1e-15);
  }
}

}  // namespace
}  // namespace vn::testing
