// A system read from TDB text with the older grid of its current
// equilibrium: build it, regenerate a point's site fractions, and work out
// a point's G/RT per mole of atoms by hand for ideal one-sublattice phases.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "zuvo/equilibrium_fixture.hpp"

namespace vn::testing {

class OlderGridTest : public EquilibriumTest {
 protected:
  static constexpr double kT = 1150.0;
  static constexpr double kP = 1e5;

  // Mode 1 at kT, kP; the error code. ng_ the points, ne_ the elements.
  i64 build(i64 stic, i64 mnrgpt = 2000, i64 capacity = 4000) {
    const auto cap = static_cast<std::size_t>(capacity);
    gval_.assign(cap, 0.0);
    xmf_.assign(cap * 8, -1.0f);
    ident_.assign(2 * cap, 0);
    ng_ = capacity;
    ne_ = -1;
    stic_ = stic;
    mnrgpt_ = mnrgpt;
    i64 eq = iqpreq(z);
    const double tp[2] = {kT, kP};
    qmjbsv2(1, eq, tp, ng_, ne_, gval_.data(), xmf_.data(), ident_.data(), nullptr, mnrgpt_,
            stic_, z, w);
    return code();
  }
  // Mode 2 of point p of the grid built.
  std::vector<double> regenerate(i64 p) {
    std::vector<double> y(1000, -1.0);
    i64 point = p;
    i64 count = -1;
    i64 eq = 0;
    qmjbsv2(2, eq, nullptr, point, count, gval_.data(), xmf_.data(), ident_.data(), y.data(),
            mnrgpt_, stic_, z, w);
    y.resize(static_cast<std::size_t>(std::max<i64>(count, 0)));
    return y;
  }
  double x(i64 p, i64 k) const {
    return static_cast<double>(xmf_[static_cast<std::size_t>((p - 1) * ne_ + k)]);
  }
  i64 phase_of(i64 p) const { return ident_[static_cast<std::size_t>(2 * (p - 1))]; }
  i64 serial(i64 p) const { return ident_[static_cast<std::size_t>(2 * (p - 1) + 1)]; }
  // Points of a phase, in grid order.
  std::vector<i64> points_of(const std::string& phase) {
    std::vector<i64> out;
    const i64 ph = phase_index(phase);
    for (i64 p = 1; p <= ng_; ++p) {
      if (phase_of(p) == ph) out.push_back(p);
    }
    return out;
  }
  // Site fractions of set 1 of a phase.
  std::vector<double> set1(const std::string& phase, std::size_t n) {
    std::vector<double> y(n, 0.0);
    i64 count = 0;
    gsphgy(phase_index(phase), 1, count, y.data(), w);
    return y;
  }

  std::vector<double> gval_;
  std::vector<float> xmf_;
  std::vector<i64> ident_;
  i64 ng_ = 0;
  i64 ne_ = 0;
  i64 stic_ = 0;
  i64 mnrgpt_ = 2000;
};

// G/RT per mole of atoms of an ideal one-sublattice phase at y with the
// end-member energies ga (J/mol).
inline double ideal_g_rt(const std::vector<double>& y, const std::vector<double>& ga, double t) {
  double g = 0.0;
  for (std::size_t i = 0; i < y.size(); ++i) {
    g += y[i] * ga[i] / (R * t) + y[i] * std::log(y[i]);
  }
  return g;
}

}  // namespace vn::testing
