#include "zuvo/equilibrium/component_definitions.hpp"

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "rez/data/data.hpp"
#include "support/error_state.hpp"
#include "support/packed_text.hpp"
#include "support/record_chain.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/equilibrium_records.hpp"
#include "zuvo/equilibrium/linear_rank_solvers.hpp"
#include "zuvo/equilibrium/phase_structure.hpp"
#include "zuvo/equilibrium/record_lists.hpp"
#include "zuvo/equilibrium/rova3_layout.hpp"
#include "zuvo/equilibrium/rova3_options.hpp"
#include "zuvo/equilibrium/rova3_setup.hpp"

namespace vn {

namespace {

constexpr double kRankTolerance = 1.0e-4;
constexpr double kUndetermined = 1.23456789;
constexpr i64 kStoichiometryWords = ssw::kSize;

struct Formula {
  i64 n = 0;
  i64 elements[kMaxSpeciesElements] = {};
  double factors[kMaxSpeciesElements] = {};
  double atoms = 0.0;
  double charge = 0.0;
};

bool formula(i64 species, Formula& f, Ws g) {
  gssps(species, f.n, f.elements, f.factors, f.atoms, f.charge, g);
  return !error_pending();
}

void invalid() { st2err(1622, "QSETCM", "INVALID COMPONENT"); }

// Position (from 0) of the element among the component definitions, -1
// when it is not one of them.
i64 row_of(i64 element, const std::vector<i64>& elements) {
  for (std::size_t k = 0; k < elements.size(); ++k) {
    if (elements[k] == element) return static_cast<i64>(k);
  }
  return -1;
}

// Appends a record of count + 1 words: the count, then the values.
i64 list_record(i64 count, Ws w) {
  i64 rec = 0;
  wtake(rec, count + 1, w);
  if (error_pending()) return 0;
  w[rec] = count;
  return rec;
}

// The work arrays of express, kept from one species to the next: each
// use sets every entry it reads.
struct ExpressWork {
  std::vector<i64> numbers;
  std::vector<double> amounts;
  std::vector<double> b;
  std::vector<double> m;
  std::vector<i64> w1;
  std::vector<i64> w2;
};

// The same bits in two lists of reals.
bool same_bits(const std::vector<double>& x, const std::vector<double>& y) {
  return x.size() == y.size() && std::memcmp(x.data(), y.data(), x.size() * sizeof(double)) == 0;
}

// The solutions of the components' matrix kept from one definition to the
// next: the engine defines the same components again and again (for the
// scratch equilibrium of every back conversion), and what qlineq gives, the
// solution and the rank, follows from the matrix and the right-hand side
// alone. A solution is taken for the same bits of both; a new matrix drops
// them all.
class KeptSolutions {
 public:
  // b becomes the solution of a x = b for a of nc components, as qlineq
  // leaves it, and rank the matrix's rank; the error set when qlineq fails.
  void solve(const std::vector<double>& a, i64 nc, std::vector<double>& b, ExpressWork& work,
             i64& rank) {
    if (nc != nc_ || !same_bits(a, a_)) {
      a_ = a;
      nc_ = nc;
      kept_.clear();
    }
    for (const Kept& k : kept_) {
      if (same_bits(k.b, b)) {
        b = k.x;
        rank = k.rank;
        return;
      }
    }
    Kept k;
    k.b = b;
    std::vector<double>& m = work.m;
    m.assign(a.begin(), a.end());
    std::vector<i64>& w1 = work.w1;
    std::vector<i64>& w2 = work.w2;
    w1.assign(static_cast<std::size_t>(nc), 0);
    w2.assign(static_cast<std::size_t>(nc), 0);
    qlineq(m.data(), nc, nc, b.data(), w1.data(), w2.data(), kRankTolerance, kUndetermined, rank);
    if (error_pending()) return;
    if (kept_.size() >= kMaxKept) kept_.clear();
    k.x = b;
    k.rank = rank;
    kept_.push_back(std::move(k));
  }

 private:
  static constexpr std::size_t kMaxKept = 1000;
  struct Kept {
    std::vector<double> b;
    std::vector<double> x;
    i64 rank = 0;
  };
  i64 nc_ = -1;
  std::vector<double> a_;
  std::vector<Kept> kept_;
};

KeptSolutions& kept_solutions() {
  static KeptSolutions kept;
  return kept;
}

// Expresses one species in the components; false with the error set.
bool express(i64 species, const std::vector<i64>& elements, const std::vector<double>& a,
             ExpressWork& work, Ws w, Ws g) {
  Formula f;
  if (!formula(species, f, g)) return false;
  const i64 rec = append_record(r3h::kSpeciesStoichiometry, kStoichiometryWords, w);
  if (rec == 0) return false;
  w[rec + ssw::kSpecies] = species;
  storr(rec + ssw::kCharge, w, f.charge);
  std::vector<i64>& numbers = work.numbers;
  std::vector<double>& amounts = work.amounts;
  numbers.clear();
  amounts.clear();
  if (f.n == 1 && f.elements[0] == 0) {
    numbers.push_back(0);
    amounts.push_back(f.factors[0]);
  } else {
    const auto nc = static_cast<i64>(elements.size());
    std::vector<double>& b = work.b;
    b.assign(static_cast<std::size_t>(nc), 0.0);
    double vacancy = 0.0;
    for (i64 k = 0; k < f.n; ++k) {
      const i64 e = f.elements[k];
      if (e < 0) continue;  // the electron
      if (e == 0) {
        vacancy += f.factors[k];
        continue;
      }
      const i64 row = row_of(e, elements);
      if (row < 0) {
        invalid();
        return false;
      }
      b[static_cast<std::size_t>(row)] += f.factors[k];
    }
    i64 rank = 0;
    kept_solutions().solve(a, nc, b, work, rank);
    if (error_pending()) return false;
    if (rank < nc) {
      st2err(1620, "QSETCM", "DEPENDENT COMPONENTS");
      return false;
    }
    if (vacancy != 0.0) {
      numbers.push_back(0);
      amounts.push_back(vacancy);
    }
    const double accuracy = loadr(r3h::kAccuracy, w);
    for (i64 v = 0; v < nc; ++v) {
      const double x = b[static_cast<std::size_t>(v)];
      if (std::fabs(x) < accuracy) continue;
      numbers.push_back(elements[static_cast<std::size_t>(v)]);
      amounts.push_back(x);
    }
  }
  const auto count = static_cast<i64>(numbers.size());
  double sum = 0.0;
  for (i64 k = 0; k < count; ++k) {
    if (numbers[static_cast<std::size_t>(k)] != 0) sum += amounts[static_cast<std::size_t>(k)];
  }
  w[rec + ssw::kCount] = count;
  storr(rec + ssw::kAtoms, w, sum);
  const i64 ints = list_record(count, w);
  if (ints == 0) return false;
  w[rec + ssw::kComponents] = ints;
  const i64 reals = list_record(count, w);
  if (reals == 0) return false;
  w[rec + ssw::kAmounts] = reals;
  for (i64 k = 0; k < count; ++k) {
    w[ints + 1 + k] = numbers[static_cast<std::size_t>(k)];
    storr(reals + 1 + k, w, amounts[static_cast<std::size_t>(k)]);
  }
  return true;
}

}  // namespace

void qsetcm(i64 n, const i64* species, Ws w, Ws g) {
  if (n <= 0) return;
  if (n > w[r3h::kComponentCount]) {
    st2err(kTooManySublattices, "QSETCM", "TOO MANY COMPONENTS");
    return;
  }
  const bool global_off = rova3_option_set(w, rova3_option::kGlobalOff);
  const bool global_off_by_user = rova3_option_set(w, rova3_option::kGlobalOffByUser);
  qinit(w[2], w);
  if (error_pending()) return;
  qcinit(w, g);
  if (error_pending()) return;
  if (global_off) set_rova3_option(w, rova3_option::kGlobalOff, true);
  if (global_off_by_user) set_rova3_option(w, rova3_option::kGlobalOffByUser, true);

  // The definitions, their elements and the matrix, kept from one call to
  // the next: each call fills them anew.
  static std::vector<i64> definitions;
  static std::vector<i64> elements;
  static std::vector<double> a;
  definitions.clear();
  for (const i64 rec : chain(w, w[r3h::kComponentDefinitions])) {
    if (w[rec + cdw::kElement] > 0) definitions.push_back(rec);
  }
  for (i64 k = 0; k < n && k < static_cast<i64>(definitions.size()); ++k) {
    w[definitions[static_cast<std::size_t>(k)] + cdw::kSpecies] = species[k];
  }
  const auto nc = static_cast<i64>(definitions.size());
  elements.clear();
  for (const i64 rec : definitions) elements.push_back(w[rec + cdw::kElement]);
  // A(e, v): element e in the species of component v.
  a.assign(static_cast<std::size_t>(nc * nc), 0.0);
  for (i64 v = 0; v < nc; ++v) {
    Formula f;
    if (!formula(w[definitions[static_cast<std::size_t>(v)] + cdw::kSpecies], f, g)) return;
    for (i64 k = 0; k < f.n; ++k) {
      if (f.elements[k] <= 0) continue;
      const i64 row = row_of(f.elements[k], elements);
      if (row < 0) {
        invalid();
        return;
      }
      a[static_cast<std::size_t>(row + v * nc)] += f.factors[k];
    }
  }
  static ExpressWork work;
  i64 s = 0;
  for (ffsp(s, g); s != kMissingInt && s > 0; fnsp(s, g)) {
    if (!express(s, elements, a, work, w, g)) return;
  }
}

}  // namespace vn
