/*
 * Turns kinetic state variables of the matrix phase into arrays of diffusivities and mobilities,
 * each multiplied by a common factor. matrix_diffusivities chooses between the user's binary
 * coefficient and getdc, which sends an even selector to getdijda and an odd one to getmobda;
 * qdijd handles both cases by itself. The readers first ask whether the phase has diffusion data,
 * then build variable names from the phase and element names and evaluate them one at a time.
 * Failures are passed on through the pending error state and may leave an array partly written, so
 * callers must check error_pending() before using the values.
 */
#include "precipitation/core/kinetic_data.hpp"

#include <string>
#include <string_view>
#include <vector>

#include "diffusion/data/diffusion_data_lookup.hpp"
#include "diffusion/data/phase_definition.hpp"
#include "precipitation/core/element_utilities.hpp"
#include "precipitation/core/precipitation_records.hpp"
#include "precipitation/core/run_services.hpp"
#include "precipitation/core/single_phase_states.hpp"
#include "rez/data/elements.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/units.hpp"
#include "support/text.hpp"
#include "zuvo/equilibrium/state_variable_values.hpp"
#include "zuvo/equilibrium/text_writers.hpp"

namespace vn {

// getdc reads the factor from this shared block at each call; getdijda, getchmob, getmobda and
// qdijd take theirs as an argument.
DijmodBlock dijmod;

namespace {

// Limits both the buffer that receives the phase name and the finished variable name.
constexpr std::size_t kNameWidth = 36;
constexpr i64 kFailed = 3411;

// What one reader calls its data in its messages.
struct Reader {
  std::string_view routine;      // "GETDIJDA"
  std::string_view variable;     // "DC(" or "LB("
  std::string_view missing;      // the message of a phase without data
  std::string_view failure;      // the error message
  std::string_view warning;      // the warning of a failed evaluation
};

constexpr Reader kDiffusivity{"GETDIJDA", "DC(",
                              "GETDIJDA: No diffusivity data for the matrix          phase. Stop!",
                              "FAILED TO GET DIFFUSIVITY DATA",
                              "GETDIJDA: FAILED TO GET DIFFUSIVITY DATA"};
constexpr Reader kChemicalMobility{
    "GETCHMOB", "LB(", "GETCHMOB: No chemical mobility data for the           matrix phase. Stop!",
    "FAILED TO GET CHEMICAL MOBILITY          DATA", "GETCHMOB: FAILED TO GET CHEMICAL MOBILITY DATA"};
constexpr Reader kMobility{"GETMOBDA", "M(",
                           "GETMOBDA: No mobility data for the matrix          phase. Stop!",
                           "FAILED TO GET MOBILITY DATA", "GETMOBDA: FAILED TO GET MOBILITY DATA"};

// The names of the matrix phase (with its composition set) and of the
// elements, from which the variables are named.
class Names {
 public:
  // elements is the total count, n + 1, because the dependent element also appears in the names,
  // as the reference. The buffers go out blank-filled and are trimmed afterwards, since padding
  // left inside a name would change the variable that is asked for.
  Names(i64 phase, i64 set, i64 elements, Ws rova3, Ws rez) {
    std::string text(kNameWidth, ' ');
    i64 pos = 1;
    qphasw(phase, set, text, pos, rova3, rez);
    phase_ = std::string(trim_blanks(text));
    for (i64 e = 1; e <= elements; ++e) {
      std::string name(24, ' ');
      gselb(name, e, rez);
      elements_.emplace_back(trim_blanks(name));
    }
  }
  // Element numbers run from 1 to the count given to the constructor, without a range check.
  const std::string& element(i64 e) const { return elements_[static_cast<std::size_t>(e - 1)]; }
  // "DC(phase,a,b,ref)" cut to 36 characters.
  std::string matrix_entry(std::string_view variable, i64 a, i64 b, i64 ref) const {
    return cut(concat({variable, phase_, ",", element(a), ",", element(b), ",", element(ref), ")"}));
  }
  std::string mobility(i64 e) const { return cut(concat({"M(", phase_, ",", element(e), ")"})); }

 private:
  static std::string cut(std::string name) {
    if (name.size() > kNameWidth) name.resize(kNameWidth);
    return name;
  }
  std::string phase_;
  std::vector<std::string> elements_;
};

// The kind of the phase's diffusion data; a phase without any is refused
// (the caller's process goes on) and gives -1.
i64 data_kind(i64 phase, const Reader& reader, Ws rez) {
  i64 ldd = 0;
  if (!dfddph(phase, ldd, rez)) {
    // The reset has to come before st2err, or it would wipe out the 3411 that tells the caller of
    // the refusal.
    reserr();
    swarnmes(reader.missing);
    st2err(kFailed, reader.routine, reader.missing);
    return -1;
  }
  return igpmod(phase, rez);
}

constexpr Reader kCombinedDiffusivity{"QDIJD", "DC(", "No diffusivity data for the matrix phase. Stop!",
                                      "FAILED TO GET DIFFUSIVITY DATA",
                                      "QDIJD: FAILED TO GET DIFFUSIVITY DATA"};
constexpr Reader kCombinedMobility{"QDIJD", "M(", "No diffusivity data for the matrix phase. Stop!",
                                   "FAILED TO GET MOBILITY DATA",
                                   "QDIJD: FAILED TO GET MOBILITY DATA"};

// For these kinds read_matrix writes n diagonal values instead of n x n, and no trial evaluation
// comes first.
bool diagonal_only(i64 kind) { return kind == 1 || kind == 2; }

// The value of the named variable; false with the reader's error set and
// reported when it cannot be evaluated.
bool evaluate(const std::string& name, double& value, const Reader& reader, Ws rova3, Ws rez) {
  // Failure is judged by the pending error state after the call, not by the value. The
  // evaluation's own error is then replaced by 3411, so callers see one code whatever went wrong.
  qgval(name, value, rova3, rez);
  if (!error_pending()) return true;
  reserr();
  st1err(kFailed, reader.routine, reader.failure);
  swarnmes(reader.warning);
  return false;
}

void read_matrix(const Reader& reader, i64 phase, i64 set, i64 dependent, i64 n, const i64* is,
                 double* dij, double factor, Ws rova3, Ws rez) {
  const i64 kind = data_kind(phase, reader, rez);
  if (kind < 0) return;
  const Names names(phase, set, n + 1, rova3, rez);
  double value = 0.0;
  if (!diagonal_only(kind)) {
    // A trial on the first diagonal entry: if it fails, the function leaves before dij is touched.
    // The value is dropped, as the loop evaluates the same entry again.
    if (!evaluate(names.matrix_entry(reader.variable, is[0], is[0], dependent), value, reader,
                  rova3, rez))
      return;
    for (i64 a = 1; a <= n; ++a) {
      for (i64 b = 1; b <= n; ++b) {
        if (!evaluate(names.matrix_entry(reader.variable, is[a - 1], is[b - 1], dependent), value,
                      reader, rova3, rez))
          return;
        dij[(a - 1) + kDiffusionLead * (b - 1)] = value * factor;
      }
    }
    return;
  }
  i64 k = 0;
  // Rows are counted by skipping the dependent element, without consulting is. With three elements
  // and dependent = 2, elements 1 and 3 get k = 1 and 2 and land at offsets 0 and 20 of dij.
  for (i64 e = 1; e <= n + 1; ++e) {
    if (e == dependent) continue;
    ++k;
    if (!evaluate(names.matrix_entry(reader.variable, e, e, dependent), value, reader, rova3, rez))
      return;
    dij[(k - 1) + kDiffusionLead * (k - 1)] = value * factor;
  }
}

}  // namespace

void getdijda(i64 phase, i64 set, i64 dependent, i64 n, const i64* is, double* dij,
              double factor, Ws rova3, Ws rez) {
  read_matrix(kDiffusivity, phase, set, dependent, n, is, dij, factor, rova3, rez);
}

void getchmob(i64 phase, i64 set, i64 dependent, i64 n, const i64* is, double* dij,
              double factor, Ws rova3, Ws rez) {
  read_matrix(kChemicalMobility, phase, set, dependent, n, is, dij, factor, rova3, rez);
}

void getmobda(i64 phase, i64 set, i64 dependent, i64 n, const i64* is, double* mobilities,
              double factor, Ws rova3, Ws rez) {
  const i64 kind = data_kind(phase, kMobility, rez);
  if (kind < 0) return;
  const Names names(phase, set, n + 1, rova3, rez);
  double value = 0.0;
  // The trial evaluates a diffusivity, yet a failure is reported with the GETMOBDA messages
  // because kMobility is passed. Nothing has been written to mobilities at that point.
  if (!diagonal_only(kind) &&
      !evaluate(names.matrix_entry("DC(", is[0], is[0], dependent), value, kMobility, rova3, rez))
    return;
  // The dependent element is included here, so mobilities needs room for n + 1 values and is
  // indexed by element number, not by matrix row.
  for (i64 e = 1; e <= n + 1; ++e) {
    if (!evaluate(names.mobility(e), value, kMobility, rova3, rez)) return;
    mobilities[e - 1] = value * factor;
  }
}

void getdc(i64 root, i64 phase, i64 set, i64 n, i64 dependent, double* dij, double* mobilities,
           i64 selector, Ws rova3, Ws rez, Ws w) {
  std::vector<i64> interstitials(static_cast<std::size_t>(n + 1), 0);
  i64 count = 0;
  fnumz(root, interstitials.data(), count, w);
  std::vector<i64> is;
  // This ascending order agrees with the k count in the diagonal branch of read_matrix, so a row
  // stands for the same element whatever the kind of data.
  for (i64 e = 1; e <= n + 1; ++e) {
    if (e != dependent) is.push_back(e);
  }
  if (is.empty()) is.push_back(0);
  // A factor left at 0 would turn every value into 0, so it is replaced by 1 before it is passed
  // on.
  const double factor = dijmod.mobility_factor == 0.0 ? 1.0 : dijmod.mobility_factor;
  // In C++ the remainder of a negative odd number is -1, so the test against 0 makes the selector
  // -1 from matrix_diffusivities count as odd.
  if (selector % 2 != 0) {
    getmobda(phase, set, dependent, n, is.data(), mobilities, factor, rova3, rez);
  } else {
    getdijda(phase, set, dependent, n, is.data(), dij, factor, rova3, rez);
  }
}

void qdijd(i64 selector, i64 phase, i64 set, i64 dependent, i64 n, const i64* is, double* dij,
           double* mobilities, double factor, Ws rova3, Ws rez) {
  const bool mobility = selector % 2 != 0;
  const Reader& reader = mobility ? kCombinedMobility : kCombinedDiffusivity;
  i64 ldd = 0;
  if (!dfddph(phase, ldd, rez)) {
    // The caller's process goes on: the run ends on this error instead.
    write_list(output_unit(), {reader.missing});
    st2err(kFailed, reader.routine, reader.missing);
    return;
  }
  const i64 kind = igpmod(phase, rez);
  const Names names(phase, set, n + 1, rova3, rez);
  double value = 0.0;
  // For kinds other than 1, 2, 6 and 7 this evaluation also fills the cache read at the end of the
  // function, so it must stay ahead of the dcdd_at calls.
  if (!diagonal_only(kind) &&
      !evaluate(names.matrix_entry("DC(", is[0], is[0], dependent), value, reader, rova3, rez))
    return;
  // The branches below can ignore the result: evaluate has already set the error, and they return
  // straight afterwards.
  const auto mobilities_by_name = [&] {
    for (i64 e = 1; e <= n + 1; ++e) {
      if (!evaluate(names.mobility(e), value, reader, rova3, rez)) return false;
      mobilities[e - 1] = value * factor;
    }
    return true;
  };
  if (diagonal_only(kind)) {
    if (mobility) {
      mobilities_by_name();
      return;
    }
    i64 k = 0;
    for (i64 e = 1; e <= n + 1; ++e) {
      if (e == dependent) continue;
      ++k;
      if (!evaluate(names.matrix_entry("DC(", e, e, dependent), value, reader, rova3, rez)) return;
      dij[(k - 1) + kDiffusionLead * (k - 1)] = value * factor;
    }
    return;
  }
  if (kind == 6 || kind == 7) {
    if (mobility) {
      mobilities_by_name();
      return;
    }
    // Rows follow is in this branch, and off-diagonal entries keep what the caller put there.
    for (i64 a = 1; a <= n; ++a) {
      if (!evaluate(names.matrix_entry("DC(", is[a - 1], is[a - 1], dependent), value, reader,
                    rova3, rez))
        return;
      dij[(a - 1) + kDiffusionLead * (a - 1)] = value * factor;
    }
    return;
  }
  // The test evaluation left the phase's matrices of this state in the
  // diffusion cache.
  const auto refuse_zero = [&](double v) {
    // The test covers off-diagonal flux entries too. Values stored before the zero was met stay in
    // the output array.
    if (v != 0.0) return false;
    st1err(kFailed, reader.routine, reader.failure);
    swarnmes(reader.warning);
    return true;
  };
  if (mobility) {
    for (i64 e = 1; e <= n + 1; ++e) {
      const double v = dcdd_at(dcddw::kLMatrix, e, e);
      if (refuse_zero(v)) return;
      mobilities[e - 1] = v * factor;
    }
    return;
  }
  for (i64 a = 1; a <= n; ++a) {
    for (i64 b = 1; b <= n; ++b) {
      // The cache is indexed by element number while dij is compact. With is = {1, 3}, a = 1 and b
      // = 2 read cache entry (1, 3) and write offset 19.
      const double v = dcdd_at(dcddw::kFlux, is[a - 1], is[b - 1]);
      if (refuse_zero(v)) return;
      dij[(a - 1) + kDiffusionLead * (b - 1)] = v * factor;
    }
  }
}

void matrix_diffusivities(i64 root, i64 matrix, i64 matrix_set, i64 elements, i64 dependent,
                          double* dij, double* mjj, bool mobilities, Ws rova3, Ws rez, Ws w) {
  // This path is given only dij, so mjj keeps the caller's values even when mobilities is true.
  if (condition_of(root, w)[pcond::kBinaryPrefactor] != 0.0) {
    calcdc(elements - 1, dij, w);
    return;
  }
  getdc(root, matrix, matrix_set, elements - 1, dependent, dij, mjj, 0, rova3, rez, w);
  // Skipped after a failed first reading, so that the mobility messages do not follow on an error
  // from the diffusivities.
  if (mobilities && !error_pending())
    getdc(root, matrix, matrix_set, elements - 1, dependent, dij, mjj, -1, rova3, rez, w);
}

}  // namespace vn
