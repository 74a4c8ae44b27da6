// Interpolated potentials and mobilities of the homogenization model.
#include "diffusion/homogenization/potentials_and_mobilities.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/mobility_adjustments.hpp"
#include "diffusion/data/mobility_evaluation.hpp"
#include "diffusion/homogenization/grid_point_cache.hpp"
#include "diffusion/homogenization/solver_records.hpp"
#include "ips/ips.hpp"
#include "ips/numeric_routines.hpp"
#include "ips/scheme_root.hpp"
#include "support/expressions.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

// The point (n composition values, T, P) and the values of the last
// look-up; they grow to what the branch delivers and never shrink.
std::vector<double> lookup_point;
// Values lie in a fixed order: n potentials, n mobilities for each phase that delivers them, n m
// phase compositions, m phase fractions, then the optional blocks for volumes, potential slopes,
// derivatives and the added contribution. These vectors are shared by all calls, so each look-up
// overwrites the one before.
std::vector<double> lookup_values;
std::vector<double> values_at_t5;
std::vector<i64> branch_counts;
// Where each phase's mobility values begin in the values (0 = none).
std::vector<i64> mobility_start;

void say(std::string_view text) {
  logtofileandfirelogevent(output_unit(), list_directed({text}));
}

void say_point(i64 n) {
  for (i64 i = 0; i < n + 2; ++i) {
    logtofileandfirelogevent(output_unit(), list_directed({lookup_point[static_cast<std::size_t>(i)]}));
  }
}

bool bad(double v) { return double_is_inf_or_nan(v) != 0; }

// The number of values one look-up of the branch delivers (0 when the
// scheme does not know it).
i64 values_of_branch(i64 branch) {
  // The counts are indexed by branch number itself, so the buffer needs highest + 1 entries; a
  // branch outside 1..highest returns before it is indexed.
  i64 highest = 0;
  query_highest_branch_number(highest);
  if (branch < 1 || branch > highest) return 0;
  branch_counts.assign(static_cast<std::size_t>(highest + 1), 0);
  query_nr_of_function_values_per_branch(branch_counts.data());
  return branch_counts[static_cast<std::size_t>(branch)];
}

template <typename T>
void ensure(std::vector<T>& v, i64 size) {
  if (static_cast<i64>(v.size()) < size) v.resize(static_cast<std::size_t>(size), T{});
}

// Reduces whatever error code came in to 1 and clears the pending library error. The printed point
// is the one last looked up, so after a failure of the second look-up it shows T + 5.
void lookup_failed(i64 n, i64& error) {
  error = 1;
  say("ERROR COMPUTING THERMODYNAMIC DATA");
  reserr();
  say_point(n);
}

// Views of the records one call needs, plus lookups from the 1-based element and phase numbers
// used here to the indices stored in the workspace.
struct Context {
  Ws iw;
  RecordView<HomRootRecord> root;
  RecordView<HomSystemRecord> system;
  RecordView<HomGridSettings> integration;
  RecordView<HomUtilitiesSettings> options;
  i64 element(i64 k) const { return iw[system[hsys::kElementIndices] + k - 1]; }
  i64 phase(i64 p) const { return iw[system[hsys::kPhaseIndices] + p - 1]; }
};

Context context_of(Ws iw) {
  RecordView<HomRootRecord> root(iw, iw[dws::kHomogenization]);
  return {iw, root, RecordView<HomSystemRecord>(iw, root[hroot::kSystemRecord]),
          RecordView<HomGridSettings>(iw, root[hroot::kGridSettings]),
          RecordView<HomUtilitiesSettings>(iw, root[hroot::kUtilitiesSettings])};
}

}  // namespace

// Corrects one bulk mobility in place for fast paths. The two mobilities give the line M = m0
// exp(s / T), and each path reuses m0 with s scaled by its own activation factor. The 5 K here
// must equal the step added to the temperature for the second look-up. If either mobility is not
// positive, the bulk value stays as it is.
void mrxmurmob2_1(double t, i64 gb, double& mobility, Ws iw, double mobility_t5) {
  // The Arrhenius slope needs both logarithms.
  if (!(mobility > 0.0) || !(mobility_t5 > 0.0)) return;
  const Context c = context_of(iw);
  RecordView<HomGrainBoundaryRecord> rec(iw, gb);
  const double s = (std::log(mobility) - std::log(mobility_t5)) / (1.0 / t - 1.0 / (t + 5.0));
  const double m0 = mobility / std::exp(s / t);
  const double time = RecordView<HomCellSetRecord>(iw, c.root[hroot::kCellSet])[hcellset::kTime];
  const std::array<double, 3> vars = {t, c.system[hsys::kPressure], time};
  const i64 grain = rec[hgb::kGrainSize];
  const i64 dislocation = rec[hgb::kDislocationDensity];
  const double delta = rec[hgb::kThickness];
  const double cb = rec[hgb::kBoundaryActivation];
  const double b = rec[hgb::kBurgersVector];
  const double e = rec[hgb::kDislocationActivation];
  const bool with_grain = grain >= 1;
  const bool with_dislocations = dislocation >= 1;
  // The boundary share is thickness over grain size: 1e-9 over 1e-6 gives 0.001. Without
  // dislocations, 0.999 of the bulk mobility then remains in the final sum.
  const double boundary_share = with_grain ? delta / evalf(grain, vars, iw) : 0.0;
  const double dislocation_share = with_dislocations ? evalf(dislocation, vars, iw) * b * b : 0.0;
  if (!with_grain && !with_dislocations) return;
  double fast = 0.0;
  // For a mobility that rises with temperature s is negative, so a factor cb below 1 makes the
  // exponential larger than the bulk one: with s / t = -20 and cb = 0.5 it is exp(-10) instead of
  // exp(-20).
  if (with_grain) fast += std::exp(cb * s / t) * boundary_share;
  if (with_dislocations) fast += std::exp(e * s / t) * dislocation_share;
  mobility = m0 * fast + (1.0 - boundary_share - dislocation_share) * mobility;
}

// Makes one look-up and unpacks it with a single running cursor, then corrects the mobilities,
// changes the basis of the fractions and multiplies the mobilities by the u-fractions. These steps
// depend on their order. On an error return, outputs already written keep partial results.
void mrxmurmob2(i64 n, i64 m, i64& grid_point, i64 mode_word, i64 branch, i64 mole_fraction_basis,
                i64& error, const double* composition, double* mu, double* mobility,
                double* fractions, double* phase_x, double* phase_u, double* content_derivatives,
                const i64* substitutional, const i64* included, const i64* kinds, i64 region,
                double t, i64 thermal_gradient, double* dmu_dt, double* heats,
                double substitutional_floor, double* molar_volume_data, i64 keep_frame, Ws rova3,
                Ws /*scratch*/, Ws rez, Ws iw) {
  const Context c = context_of(iw);
  const i64 mode = mode_word == 0 ? 1 : (mode_word == -1 ? -1 : 0);
  const bool contribution = c.options[hutil::kPotentialContribution] == 1;

  // What the reader consumes; the arrays take whichever is more, this or
  // what the branch delivers.
  i64 with_values = 0;
  // This test must stay the same as has_values below, since it decides how many mobility values
  // are counted as present.
  for (i64 p = 1; p <= m; ++p) with_values += kinds[p - 1] != 3 && included[p - 1] == 1 ? 1 : 0;
  // With n = 3, m = 2, both phases delivering mobilities and no optional block this is 3 + 6 + 6 +
  // 2 = 17; a negative region adds 18 derivatives. A new block in the look-up needs a term here
  // and a read at the matching place below.
  const i64 expected = n + n * with_values + n * m + m + (keep_frame != 0 ? m : 0) +
                       (thermal_gradient == 1 ? n : 0) + (region < 0 ? n * n * m : 0) +
                       (contribution ? 1 : 0);
  // All growth comes before the data pointers are taken, because a resize would leave them
  // dangling.
  ensure(lookup_values, std::max(expected, values_of_branch(branch)));
  ensure(lookup_point, n + 2);
  ensure(mobility_start, m + 1);
  double* values = lookup_values.data();
  double* point = lookup_point.data();

  for (i64 k = 0; k < n; ++k) point[k] = composition[k];
  point[n] = t;
  point[n + 1] = c.system[hsys::kPressure];

  // The cache fills the same buffer in the same order, so the unpacking below does not depend on
  // the source. The point is filled in either case, as the messages and the second look-up use it.
  if (c.integration[hgrid::kCacheInUse] == 1 && c.integration[hgrid::kCacheValid] == 1) {
    mrxcollect_cache_data(values, grid_point, error);
  } else {
    get_value(rez, rova3, branch, mode, point, values, error, grid_point);
  }
  if (error != 0) {
    lookup_failed(n, error);
    return;
  }

  i64 cursor = 0;  // 0-based position of the next value
  for (i64 k = 0; k < n; ++k) {
    mu[k] = values[cursor++];
    if (bad(mu[k])) {
      say("function_value (mur) NaN");
      say("variable values:");
      say_point(n);
      error = 1;
      return;
    }
  }

  const i64 source = c.options[hutil::kConstantMobility];
  const bool prefactors = c.options[hutil::kMobilityPrefactors] == 1;
  const double tp[2] = {t, point[n + 1]};
  for (i64 p = 1; p <= m; ++p) {
    const bool has_values = kinds[p - 1] != 3 && included[p - 1] == 1;
    // Stored 1-based so that 0 can mean no values. With n = 3 and both phases delivering, the
    // starts are 4 and 7.
    mobility_start[static_cast<std::size_t>(p)] = has_values ? cursor + 1 : 0;
    const i64 ph = c.phase(p);
    for (i64 k = 1; k <= n; ++k) {
      const i64 el = c.element(k);
      double gamma = 0.0;
      i64 found = 0;
      double estimate = 0.0;
      // An estimate that is not found falls through to the looked-up value, or to 0 if the phase
      // has none.
      if (source == 1) estimate = dgmest(el, ph, found, tp, iw);
      if (source == 1 && found != 0) {
        gamma = estimate;
        // The looked-up value is skipped even when it is replaced; otherwise every later value
        // would be read from the wrong position.
        if (has_values) ++cursor;
      } else if (source == 2 && iw[c.options[hutil::kElementConstantFlags] + el - 1] == 1) {
        gamma = loadr(c.options[hutil::kElementConstants] + el - 1, iw);
        if (has_values) ++cursor;
      } else if (has_values) {
        double v = values[cursor++];
        // Unlike a potential or a composition, an unusable mobility does not stop the run: it
        // counts as 0, as does a negative one.
        if (bad(v)) v = 0.0;
        gamma = std::max(0.0, v * dgmefc(el, ph, iw));
      }
      // The prefactor also scales estimated and constant mobilities, not only looked-up ones.
      if (prefactors) gamma *= loadr(c.options[hutil::kPrefactorValues] + el - 1, iw);
      mobility[(p - 1) * n + k - 1] = gamma;
    }
  }

  const double replacement = c.system[hsys::kSharingFloor];
  for (i64 i = 0; i < n * m; ++i) {
    double x = values[cursor++];
    if (bad(x)) {
      say("function_value (x2) NaN");
      say_point(n);
      error = 1;
      return;
    }
    // Negative contents from the look-up are replaced before the phase is scaled to sum 1: 0.7,
    // 0.31, -0.01 with a tiny replacement becomes about 0.693, 0.307 and nearly 0.
    phase_x[i] = x < 0.0 ? replacement : x;
  }
  for (i64 p = 0; p < m; ++p) {
    double sum = 0.0;
    for (i64 k = 0; k < n; ++k) sum += phase_x[p * n + k];
    if (sum == 0.0 || n < 1) {
      error = 1;
      say("ERROR EXTRACTING PHASE COMPOSITION");
      return;
    }
    for (i64 k = 0; k < n; ++k) phase_x[p * n + k] /= sum;
  }

  double total = 0.0;
  for (i64 p = 0; p < m; ++p) {
    const double f = values[cursor++];
    if (bad(f)) {
      say("function_value (np2) NaN");
      say_point(n);
      error = 1;
      return;
    }
    // Negative fractions are cut to 0 and the rest rescaled: 0.6, 0.42, -0.02 becomes about 0.588,
    // 0.412, 0.
    fractions[p] = std::max(0.0, f);
    total += fractions[p];
  }
  if (total == 0.0) {
    say("ERROR OBTAINING PHASE FRACTIONS");
    error = 1;
    return;
  }
  for (i64 p = 0; p < m; ++p) fractions[p] /= total;

  double* vpm = molar_volume_data + 1;
  // The array receives the mean volume, m phase volumes, m mole-based phase fractions and n m
  // mobilities, so it needs 1 + 2 m + n m entries. The mobilities are stored before the fast-path
  // correction and before the u-fraction factor.
  if (keep_frame != 0) {
    double mean = 0.0;
    for (i64 p = 0; p < m; ++p) {
      // The mobilities are divided by this volume at the end, so a zero is replaced first.
      if (values[cursor] == 0.0) values[cursor] = 1.0e-5;
      vpm[p] = values[cursor++];
      mean += fractions[p] * vpm[p];
    }
    molar_volume_data[0] = mean;
    for (i64 p = 0; p < m; ++p) molar_volume_data[1 + m + p] = fractions[p];
    for (i64 i = 0; i < n * m; ++i) molar_volume_data[1 + 2 * m + i] = mobility[i];
  }
  if (thermal_gradient == 1) {
    for (i64 k = 0; k < n; ++k) {
      dmu_dt[k] = values[cursor++];
      if (bad(dmu_dt[k])) {
        say("function_value (dmu) NaN");
        say_point(n);
        error = 1;
        return;
      }
    }
  }
  if (region < 0) {
    for (i64 i = 0; i < n * n * m; ++i) {
      content_derivatives[i] = values[cursor++];
      if (bad(content_derivatives[i])) {
        say("function_value (dfdn) NaN");
        say_point(n);
        error = 1;
        return;
      }
    }
    // The weights appended here are the normalised fractions before any change to the
    // substitutional or volume basis.
    for (i64 p = 0; p < m; ++p) content_derivatives[n * n * m + p] = fractions[p];
  }
  if (contribution) {
    const double v = values[cursor++];
    if (bad(v)) {
      say("function_value (chem zur contr) NaN");
      error = 1;
    }
    // The same amount goes onto every potential, so differences between elements do not change.
    for (i64 k = 0; k < n; ++k) mu[k] += v;
  }

  // Grain-boundary and dislocation paths, from a second look-up at T + 5 K.
  const i64 gb_flags = c.system[hsys::kGrainBoundaryFlags];
  const i64 gb_records = c.system[hsys::kGrainBoundaryRecords];
  bool boundaries = false;
  // The second look-up is made only if some phase has both looked-up mobilities and its flag set.
  for (i64 p = 1; p <= m; ++p) {
    boundaries = boundaries || (mobility_start[static_cast<std::size_t>(p)] > 0 && iw[gb_flags + p - 1] != 0);
  }
  if (boundaries) {
    point[n] = t + 5.0;
    // A copy of the hint keeps the caller's grid point at the one found for T, not T + 5.
    i64 hint = grid_point;
    ensure(values_at_t5, static_cast<i64>(lookup_values.size()));
    get_value(rez, rova3, branch, mode, point, values_at_t5.data(), error, hint);
    if (error != 0) {
      lookup_failed(n, error);
      return;
    }
    point[n] = t;
    for (i64 p = 1; p <= m; ++p) {
      const i64 start = mobility_start[static_cast<std::size_t>(p)];
      if (start == 0 || iw[gb_flags + p - 1] == 0) continue;
      for (i64 k = 1; k <= n; ++k) {
        mrxmurmob2_1(t, iw[gb_records + p - 1], mobility[(p - 1) * n + k - 1], iw,
                     values_at_t5[static_cast<std::size_t>(start + k - 2)]);
      }
    }
  }

  if (mole_fraction_basis == 0) {
    double sum = 0.0;
    for (i64 p = 0; p < m; ++p) {
      // What remains after subtracting the interstitials is the phase's substitutional content.
      // For fractions 0.5 and 0.5 with interstitial contents 0 and 0.2, s is 1 and 0.8, the
      // fractions become 0.556 and 0.444, and the interstitial's u-fraction in the second phase is
      // 0.2 / 0.8 = 0.25.
      double s = 1.0;
      for (i64 k = 0; k < n; ++k) {
        if (substitutional[k] == 0) s -= phase_x[p * n + k];
      }
      fractions[p] *= s;
      // A phase without substitutional content gets weight 0, and the floor keeps its u-fractions
      // from a division by zero.
      const double divisor = s > 0.0 ? s : substitutional_floor;
      for (i64 k = 0; k < n; ++k) phase_u[p * n + k] = phase_x[p * n + k] / divisor;
      sum += fractions[p];
    }
    if (sum != 0.0) {
      for (i64 p = 0; p < m; ++p) fractions[p] /= sum;
    }
  } else {
    for (i64 i = 0; i < n * m; ++i) phase_u[i] = phase_x[i];
  }

  if (keep_frame != 0) {
    double sum = 0.0;
    for (i64 p = 0; p < m; ++p) {
      // Volume fractions replace the result of the basis step, starting again from the saved
      // mole-based ones: 0.5 and 0.5 with volumes 7e-6 and 1.4e-5 give 1/3 and 2/3.
      fractions[p] = molar_volume_data[1 + m + p] * vpm[p];
      sum += fractions[p];
    }
    for (i64 p = 0; p < m; ++p) fractions[p] /= sum;
  }

  for (i64 p = 0; p < m; ++p) {
    for (i64 k = 0; k < n; ++k) {
      double& g = mobility[p * n + k];
      // This has to follow the fast-path correction, whose Arrhenius slope is taken from
      // mobilities without the u-fraction factor.
      g *= phase_u[p * n + k];
      if (keep_frame != 0) g /= vpm[p];
    }
  }

  // The root record's flag decides this, not the thermal_gradient argument, so heats must have
  // room for n m values whenever that flag is 1.
  if (c.root[hroot::kNonIsothermal] == 1) {
    for (i64 p = 1; p <= m; ++p) {
      for (i64 k = 1; k <= n; ++k) dgtqp(heats[(p - 1) * n + k - 1], c.element(k), c.phase(p), iw);
    }
  }
}

}  // namespace vn
