// The Cu-Ni system of the public database read through the programming
// interface, with an empty interpolation scheme, the ROVA-3 command lines
// that reach the one-line entry recorded (and run), and the message lines
// of the scheme captured.
#pragma once

#include <string>
#include <vector>

#include "api/interface_fixture.hpp"
#include "common/rova3_line_double.hpp"
#include "ips/ips.hpp"
#include "ips/scheme_doubles.hpp"
#include "ips/scheme_records.hpp"

namespace vn::testing {

class CuNiScheme : public InterfaceTest {
 protected:
  void SetUp() override {
    InterfaceTest::SetUp();
    ips::ipsroot() = ips::IpsRoot{};
    read_system("CUNI", {"CU", "NI"});
    qequic_runs_lines() = true;
    qequic_lines().clear();
    dscond_calls().clear();
    qneweq_numbers().clear();
    qbensy_lines().clear();
    getmem_free_megabytes() = -1;
    analytic_values() = nullptr;
    analytic_failure() = nullptr;
    sc_ce_points().clear();
    fresh();
  }

  void TearDown() override {
    ips::ipsroot() = ips::IpsRoot{};
    qequic_runs_lines() = false;
    qequic_lines().clear();
    getmem_free_megabytes() = -1;
    analytic_values() = nullptr;
    analytic_failure() = nullptr;
    sc_ce_points().clear();
    InterfaceTest::TearDown();
  }

  // init_top on the given phase names (24 characters each).
  i64 top(const std::vector<std::string>& phases, i64 elements = 2) {
    std::string names;
    for (const std::string& p : phases) names += fixed_width(p, 24);
    i64 err = 0;
    init_top(rez(), rova3(), elements, static_cast<i64>(phases.size()), names.data(), err, 24);
    return err;
  }

  // A branch over x(NI) and T at fixed P, both phases entered, its slots
  // allowed a negligible share of the free memory; returns its number, or
  // 0 with the error flag in `err`.
  i64 branch(i64& err, i64 discretization = 1, std::vector<i64> status = {1, 1},
             i64 resolution = 100) {
    const i64 axes[2] = {kFalse, kTrue};
    const double x_min[2] = {0.0, 0.0};
    const double x_max[2] = {1.0, 1.0};
    i64 number = 0;
    err = 0;
    status.resize(ips::ipsroot().phase_indices.size(), 1);
    const std::vector<double> amounts(status.size(), 1.0);
    init_branch(rez(), rova3(), kTrue, kFalse, kTrue, kTrue, axes, discretization, resolution,
                status.data(), 1000.0, 500.0, 2000.0, 1e5, 1e5, 1e5, 1e-9, amounts.data(), x_min,
                x_max, number, err);
    return err == 0 ? number : 0;
  }

  i64 branch() {
    i64 err = 0;
    const i64 n = branch(err);
    EXPECT_EQ(err, 0) << fresh();
    return n;
  }

  static ips::Branch& branch_record(i64 number) { return *ips::find_branch(number); }
};

}  // namespace vn::testing
