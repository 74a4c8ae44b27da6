#include "zuvo/global_minimiser_glue.hpp"

#include <array>
#include <cmath>
#include <vector>

#include "bridge/bridge.hpp"
#include "numerics/numerics.hpp"
#include "rez/rez.hpp"
#include "support/support.hpp"
#include "zuvo/zuvo.hpp"

namespace vn {

namespace {

// Condition codes the target composition is made from.
constexpr i64 kCodeT = 1;
constexpr i64 kCodeP = 2;
constexpr i64 kCodeX = 102;
constexpr i64 kCodeW = 113;
constexpr i64 kCodeN = 121;

// Components 1..n of the header's component list with their species.
struct ComponentList {
  i64 count = 0;
  std::array<i64, kGlobalMaxElements + 1> species{};
  bool consistent = true;
};

ComponentList component_species(Ws w) {
  ComponentList out;
  for (i64 r = w[r3h::kComponentDefinitions]; r > 0; r = w[r]) {
    const i64 c = w[r + cdw::kElement];
    if (c < 1) continue;
    ++out.count;
    if (c > kGlobalMaxElements) {
      out.consistent = false;
      continue;
    }
    out.species[static_cast<std::size_t>(c)] = w[r + cdw::kSpecies];
  }
  if (out.count != w[r3h::kComponentCount]) out.consistent = false;
  return out;
}

}  // namespace

void iselementsuspended(bool& flag, i64 element, Ws w) {
  flag = false;
  const i64 eq = iqpreq(w);
  if (eq <= 0) return;
  for (i64 c = w[eq + eqw::kComponents]; c > 0; c = w[c]) {
    if (w[c + cmw::kElement] == element) {
      flag = w[c + cmw::kStatus] == 0;
      return;
    }
  }
}

i64 nphi(Ws g, i64 /*unused*/) {
  i64 highest = 0;
  i64 phase = 0;
  ffph(phase, g);
  while (phase > 0 && phase != kMissingInt) {
    highest = std::max(highest, phase);
    fnph(phase, g);
  }
  return highest;
}

void qbzmbv3(i64& code, double* target, Ws w, Ws g) {
  code = 0;
  const ComponentList comps = component_species(w);
  const i64 n = comps.count;
  const auto fail = [&code](i64 c, const char* routine, const char* text) {
    st2err(c, routine, text);
    code = c;
  };
  if (!comps.consistent) return fail(2141, "QMJBSV2", "Number of components inconsistent");
  const i64 eq = iqpreq(w);
  if (eq <= 0) {
    sg2err(code);
    return;
  }
  std::array<double, kGlobalMaxElements + 1> given{};
  std::array<bool, kGlobalMaxElements + 1> has{};
  bool t_set = false;
  bool unsupported = false;
  bool mole = false;
  bool mass = false;
  double tp[2] = {0.0, 1e5};
  for (i64 c = w[eq + eqw::kConditions]; c > 0; c = w[c]) {
    if (w[c + cnw::kStatus] == 0) continue;
    const i64 term = w[c + cnw::kTerms];
    const bool single = term > 0 && w[term] <= 0 && loadr(term + cnw::kTermFactor, w) == 1.0;
    const i64 kind = w[c + cnw::kCode];
    const double value = loadr(c + cnw::kValue, w);
    if (!single) {
      unsupported = true;
    } else if (kind == kCodeT) {
      t_set = true;
      tp[0] = value;
    } else if (kind == kCodeP) {
      tp[1] = value;
    } else if (kind == kCodeN) {
      // The size of the system does not change the target.
    } else if (kind == kCodeX || kind == kCodeW) {
      const i64 comp = w[term + 1];
      if (comp < 1 || comp > n) {
        unsupported = true;
        continue;
      }
      const auto k = static_cast<std::size_t>(comp);
      if (has[k]) return fail(1313, "QBZMBV3", "REDUNDANT CONDITION FOUND");
      has[k] = true;
      given[k] = value;
      (kind == kCodeX ? mole : mass) = true;
    } else {
      unsupported = true;
    }
  }
  if (!t_set) return fail(1313, "QBZMBV3", "TEMPERATURE NOT SET");
  i64 missing = 0;
  double rest = 1.0;
  for (i64 c = 1; c <= n; ++c) {
    if (has[static_cast<std::size_t>(c)]) {
      rest -= given[static_cast<std::size_t>(c)];
    } else {
      ++missing;
    }
  }
  if (missing > 1) return fail(1314, "QBZMBV3", "Condition for a component missing");
  if (unsupported || (mole && mass)) {
    return fail(2004, "QBZMBV3", "Condition not supported for global equilibrium");
  }
  for (i64 c = 1; c <= n; ++c) {
    const auto k = static_cast<std::size_t>(c);
    target[c - 1] = has[k] ? given[k] : rest;
  }
  if (mass) {
    // Mass fractions into mole fractions through the components' masses.
    double sum = 0.0;
    for (i64 c = 1; c <= n; ++c) {
      const double m = wspa(comps.species[static_cast<std::size_t>(c)], g);
      target[c - 1] = m > 0.0 ? target[c - 1] / m : 0.0;
      sum += target[c - 1];
    }
    for (i64 c = 1; c <= n; ++c) target[c - 1] = sum > 0.0 ? target[c - 1] / sum : 0.0;
  }
  puttp(tp, g);
  sg2err(code);
}

void qbzmbv2(i64& n, double* x, Ws w, Ws g) {
  n = w[r3h::kComponentCount];
  for (i64 c = 1; c <= n; ++c) {
    const i64 indices[4] = {c, 0, 0, 0};
    double v = 0.0;
    qvacal(0, kCodeX, indices, v, w, g);
    if (error_pending()) return;
    x[c - 1] = v;
  }
}

void rc2a(double* x, Ws w, Ws g) {
  const ComponentList comps = component_species(w);
  if (!comps.consistent) {
    st2err(2141, "QMJBSV2", "Number of components inconsistent");
    return;
  }
  const i64 nel = nelnova(g);
  std::array<double, kGlobalMaxElements> out{};
  for (i64 c = 1; c <= comps.count; ++c) {
    i64 ne = 0;
    std::array<i64, kMaxSpeciesElements> elements{};
    std::array<double, kMaxSpeciesElements> factors{};
    double atoms = 0.0;
    double charge = 0.0;
    gssps(comps.species[static_cast<std::size_t>(c)], ne, elements.data(), factors.data(), atoms,
          charge, g);
    if (error_pending()) return;
    for (i64 k = 0; k < ne; ++k) {
      const i64 e = elements[static_cast<std::size_t>(k)];
      if (e < 1) continue;  // the vacancy
      if (e > nel || e > kGlobalMaxElements) {
        st2err(2141, "QMJBSV2", "Problem converting component to atomic fractions");
        return;
      }
      out[static_cast<std::size_t>(e - 1)] += x[c - 1] * factors[static_cast<std::size_t>(k)];
    }
  }
  double sum = 0.0;
  for (i64 e = 0; e < nel; ++e) sum += out[static_cast<std::size_t>(e)];
  if (!(sum > 0.0)) {
    st2err(2141, "QMJBSV2", "Problem converting component to atomic fractions");
    return;
  }
  for (i64 e = 0; e < nel; ++e) x[e] = out[static_cast<std::size_t>(e)] / sum;
}

void rp3zur(const double* mu, Ws w, Ws g) {
  const i64 n = nelnova(g);
  const i64 eq = iqpreq(w);
  if (eq <= 0) return;
  i64 count = 0;
  for (i64 p = w[eq + eqw::kPotentials]; p > 0; p = w[p]) {
    if (w[p + ptw::kKind] == 7 && w[p + ptw::kComponent] >= 1) ++count;
  }
  if (count != n) {
    st2err(2141, "RP3ZUR", "POTENTIAL inconsistency");
    return;
  }
  for (i64 p = w[eq + eqw::kPotentials]; p > 0; p = w[p]) {
    const i64 c = w[p + ptw::kComponent];
    if (w[p + ptw::kKind] == 7 && c >= 1 && c <= n) storr(p + ptw::kValue, w, mu[c - 1]);
  }
}

void rx2x(i64 n, const double* a, double* y, const double* b, i64& status) {
  status = 0;
  if (n > kGlobalMaxElements) {
    st2err(2004, "RX2X", "Recompile needed for this number of elements");
    return;
  }
  static thread_local ExpertLinearSolver solver;
  if (solver.order() != n) solver.resize(n);
  status = solver.solve(a, b, y, false).info;
}

void qbsncs(i64 phase, i64& set, i64 /*flag*/, i64 give, const double* y, Ws w, Ws g) {
  set = nocs(phase, g) + 1;
  newcs(phase, set, g);
  if (error_pending()) return;
  const i64 eq = iqpreq(w);
  if (eq <= 0) return;
  qnewpb(eq, w, g);
  if (error_pending()) return;
  qdwrek(w);
  qcwrec(w, g);
  if (error_pending() || give <= 0) return;
  i64 s = set;
  gspyf(phase, s, y, g);
  if (error_pending()) return;
  gssmc(phase, set, g);
  i64 loc = 0;
  qffind(loc, phase, set, w);
  if (loc > 0) qtrany(loc, w, g);
}

void qbsacs(i64 /*unused*/, Ws /*w*/, Ws /*g*/) {}

void qsstor(i64 /*index*/, i64 /*a*/, i64 /*b*/, Ws /*w*/, Ws /*w2*/, Ws /*g*/) {}

void qbrsph2(double* /*work*/, i64 /*eq*/, Ws /*w*/, Ws /*g*/) {}

namespace {

void older_grid_missing(const char* routine) {
  st2err(2016, routine, "Older grid minimiser not available");
}

}  // namespace

void qmjbsv2(i64 /*mode*/, i64 /*equilibrium*/, const double* /*tp*/, i64& /*count1*/,
             i64& /*count2*/, double* /*energies*/, float* /*molefractions*/,
             i64* /*identifiers*/, double* /*fractions*/, i64 /*mnrgpt*/, i64& /*stic*/,
             Ws /*w*/, Ws /*g*/) {
  older_grid_missing("QMJBSV2");
}

void roptim(i64 /*mode*/, i64 /*ng*/, i64 /*ne*/, const double* /*energies*/,
            const float* /*molefractions*/, const double* /*target*/,
            const i64* /*identifiers*/, i64* /*members*/, double* /*amounts*/, i64 /*mnrgpt*/,
            i64 /*stic*/, double* /*potentials*/, Ws /*w*/, Ws /*g*/) {
  older_grid_missing("ROPTIM");
}

void roptst(i64 /*ne*/, i64 /*ng*/, const float* /*molefractions*/, const double* /*energies*/,
            const double* /*potentials*/, i64& result) {
  result = 0;
  older_grid_missing("ROPTST");
}

void roptstz(i64& result, i64 /*ne*/, i64 /*ng*/, const float* /*molefractions*/,
             const double* /*energies*/, const double* /*potentials*/,
             const i64* /*identifiers*/, i64 /*mnrgpt*/, i64 /*stic*/, Ws /*w*/, Ws /*g*/) {
  result = 0;
  older_grid_missing("ROPTSTZ");
}

}  // namespace vn
