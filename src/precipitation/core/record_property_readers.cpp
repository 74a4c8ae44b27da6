// Readers that give one property of the matrix or of a precipitate class
// for every time record stored in the result file: each image is read into
// a workspace of the reader's own and walked in time order. Every image
// after the file's first lists begins with the record the image before it
// ended with, so the walk of such an image starts one record further.
// Addresses read from an image are checked against the workspace before
// they are followed.
#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "precipitation/core/composition_conversions.hpp"
#include "precipitation/core/mass_balance.hpp"
#include "precipitation/core/nucleation_sites.hpp"
#include "precipitation/core/precipitation_records.hpp"
#include "precipitation/core/results.hpp"
#include "precipitation/core/stored_image_walk.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/units.hpp"

namespace vn {

namespace {

// The most entries a reader with a count returns.
constexpr i64 kMaxEntries = 10'000;
// Size classes reported per row by rlptprop.
constexpr i64 kNeighbours = 5;
constexpr double kSphereVolumeFactor = 4.188790204786386;
// The time taken for a record at time 0 in the transient nucleation rate.
constexpr double kSmallestTime = 1e-10;
// A time record holds the matrix composition of this many elements.
constexpr i64 kTimeRecordElements = ptime::kUserVolume - ptime::kMatrixComposition;

using stored_images::inside;
using OwnWorkspace = stored_images::ReadWorkspace;

// Runs walk(w, skip) over every stored image read into the reader's own
// workspace; `skip` tells that the image's first record repeats the one
// before. With no image stored the walk runs once over the workspace as
// it stands. A walk returns false to end the reading. The routine's
// message goes to the output unit when nothing was written to the file.
bool written(std::string_view routine) {
  if (tkwfil.written == 1) return true;
  output_line(concat({" ERROR IN ", routine, ", NO WORKSPACE STORED ON FILE"}));
  return false;
}

template <class Walk>
void read_images(OwnWorkspace& own, std::string_view routine, Walk walk) {
  if (!written(routine)) return;
  const Ws w = own.image(routine);
  if (w.size() == 0) return;
  stored_images::for_each_image(w, [&](bool, bool repeats_first) { return walk(w, repeats_first); });
}

// The image's root record, 0 when its address lies outside.
i64 image_root(Ws w) {
  const i64 root = w[kRootWord];
  if (!inside<RootRecord>(root, w) || !inside<PrecipitationConditionRecord>(RootView(w, root)[proot::kCondition], w))
    return 0;
  return root;
}

// The class's state records in time order over every stored image (each
// image from the class's state in its first time record, passed over when
// it repeats the image before), read into the reader's own workspace; the
// visit sees the state and the image and returns false to stop.
template <class Visit>
void along_states(OwnWorkspace& own, std::string_view routine, i64 class_record, Visit visit) {
  if (!written(routine)) return;
  const Ws w = own.image(routine);
  if (w.size() == 0) return;
  stored_images::walk(class_record, stored_images::Start::kClassState, false, w,
                      [&](i64 state, i64) { return visit(state, w); });
}

// Stores value as entry k (from 1) of a capped list: false, with n =
// 10,000, once the list is full.
bool store_capped(double* values, i64& k, i64& n, double value) {
  if (k >= kMaxEntries) {
    n = kMaxEntries;
    return false;
  }
  values[k++] = value;
  n = k;
  return true;
}

// The position (from 1) of the element record in the element list, 0
// when it is not in it.
i64 element_position(i64 root, i64 element, Ws w) {
  const i64 nel = element_count(root, w);
  i64 position = 0;
  for (const i64 e : chain<PrecipitationElementRecord>(w, RootView(w, root)[proot::kFirstElement])) {
    if (++position > nel || !inside<PrecipitationElementRecord>(e, w)) return 0;
    if (e == element) return position;
  }
  return 0;
}

// The matrix composition of every stored time record through `convert`
// (NEL u-fractions in, NEL values out); entry = the element's value.
template <class Convert>
void matrix_series(OwnWorkspace& own, std::string_view routine, i64 element, i64& n, double* values,
                   Convert convert) {
  i64 k = 0;
  read_images(own, routine, [&](Ws w, bool skip) {
    const i64 root = image_root(w);
    if (root == 0) return true;
    const i64 nel = element_count(root, w);
    const i64 i = element_position(root, element, w);
    if (i < 1 || nel > kTimeRecordElements) return true;
    std::vector<double> u(static_cast<std::size_t>(nel));
    std::vector<double> out(static_cast<std::size_t>(nel));
    i64 tr = RootView(w, root)[proot::kStartTime];
    if (skip && inside<TimeRecord>(tr, w)) tr = TimeView(w, tr)[ptime::kNext];
    for (i64 left = w.size() / TimeRecord::kWords; inside<TimeRecord>(tr, w) && left > 0; --left) {
      const TimeView t(w, tr);
      for (i64 j = 1; j <= nel; ++j) u[static_cast<std::size_t>(j - 1)] = t[nth(ptime::kMatrixComposition, j)];
      convert(root, nel, u.data(), out.data(), w);
      if (!store_capped(values, k, n, out[static_cast<std::size_t>(i - 1)])) return false;
      tr = t[ptime::kNext];
    }
    return true;
  });
}

}  // namespace

void rmfmat(i64, i64 element, i64& n, double* values) {
  static OwnWorkspace own;
  matrix_series(own, "RMFMAT", element, n, values, [](i64, i64 nel, const double* u, double* out, Ws) {
    std::copy_n(u, nel, out);
  });
}

void rwfmat(i64, i64 element, i64& n, double* values, Ws rova3, Ws rez, Ws) {
  static OwnWorkspace own;
  matrix_series(own, "RWFMAT", element, n, values,
                [&](i64 root, i64, const double* u, double* out, Ws w) { u2w(root, out, u, rova3, rez, w); });
}

void rmfvel(i64, i64& n, double* values) {
  static OwnWorkspace own;
  i64 k = 0;
  read_images(own, "RMFVEL", [&](Ws w, bool skip) {
    const i64 root = image_root(w);
    if (root == 0) return true;
    i64 l = RootView(w, root)[proot::kFirstStartState];
    if (skip && inside<ClassState>(l, w)) l = StateView(w, l)[pstate::kNewerCopy];
    if (!inside<ClassState>(l, w)) return true;
    i64 p = StateView(w, l)[pstate::kFirstSizeClass];
    for (i64 left = w.size() / SizeClass::kWords; inside<SizeClass>(p, w) && left > 0; --left) {
      const SizeClassView z(w, p);
      if (!store_capped(values, k, n, z[psize::kRate])) return false;
      p = z[psize::kNewerCopy];
    }
    return true;
  });
}

void rlptprop(i64 class_record, i64& n, double* radii, double* numbers, double* rates) {
  static OwnWorkspace own;
  i64 k = 0;
  read_images(own, "RLPTPROP", [&](Ws w, bool skip) {
    if (!inside<ClassRecord>(class_record, w)) return true;
    i64 p = ClassView(w, class_record)[pclass::kFirstSizeClass];
    if (skip && inside<SizeClass>(p, w)) p = SizeClassView(w, p)[psize::kNewerCopy];
    for (i64 left = w.size() / SizeClass::kWords; inside<SizeClass>(p, w) && left > 0; --left) {
      i64 q = p;
      for (i64 column = 0; column < kNeighbours; ++column) {
        const i64 at = k * kNeighbours + column;
        if (inside<SizeClass>(q, w)) {
          const SizeClassView z(w, q);
          radii[at] = z[psize::kRadius];
          numbers[at] = z[psize::kParticles];
          rates[at] = z[psize::kRate];
          q = z[psize::kNext];
        } else {
          radii[at] = numbers[at] = rates[at] = 0.0;
        }
      }
      n = ++k;
      p = SizeClassView(w, p)[psize::kNewerCopy];
    }
    return true;
  });
}

void rmpr(i64 class_record, i64& n, double* mean, double* critical) {
  static OwnWorkspace own;
  i64 k = 0;
  along_states(own, "RMPR", class_record, [&](i64 l, Ws w) {
    if (k >= kMaxEntries) {
      n = kMaxEntries;
      return false;
    }
    const StateView s(w, l);
    mean[k] = s[pstate::kMeanRadius];
    critical[k] = s[pstate::kCriticalRadius];
    n = ++k;
    return true;
  });
}

void rcrr(i64, i64 class_record, i64, double* values) {
  static OwnWorkspace own;
  i64 k = 0;
  along_states(own, "RCRR", class_record, [&](i64 l, Ws w) {
    values[k++] = StateView(w, l)[pstate::kCriticalRadius];
    return true;
  });
}

void rmpr2(i64, i64 class_record, i64, double* values) {
  static OwnWorkspace own;
  i64 k = 0;
  along_states(own, "RMPR2", class_record, [&](i64 l, Ws w) {
    values[k++] = StateView(w, l)[pstate::kMeanRadius];
    return true;
  });
}

void rvfp(i64, i64 class_record, i64, double* values) {
  static OwnWorkspace own;
  i64 k = 0;
  along_states(own, "RVFP", class_record, [&](i64 l, Ws w) {
    double system = 0.0;
    double particles = 0.0;
    calvsys(w[kRootWord], l, system, particles, w);
    values[k++] = system != 0.0 ? particles / system : 0.0;
    return true;
  });
}

void rsvpj(i64, i64 class_record, i64& n, double* amounts, double* fractions, double* densities, double* rates,
           double* transient) {
  static OwnWorkspace own;
  i64 k = 0;
  along_states(own, "RSVPJ", class_record, [&](i64 l, Ws w) {
    if (k >= kMaxEntries) {
      n = kMaxEntries;
      return false;
    }
    const StateView s(w, l);
    const i64 tr = s[pstate::kTimeRecord];
    double system = 0.0;
    double particles = 0.0;
    calvsys(w[kRootWord], l, system, particles, w);
    const double volume = s[pstate::kVolume];
    const double mean = s[pstate::kMeanRadius];
    const double one_particle = mean * mean * mean * kSphereVolumeFactor;
    const i64 klass = s[pstate::kClass];
    const double sites = inside<ClassRecord>(klass, w) ? getsn(klass, tr, w) : 0.0;
    double time = TimeView(w, tr)[ptime::kTime];
    if (time == 0.0) time = kSmallestTime;
    amounts[k] = s[pstate::kMoles];
    fractions[k] = system != 0.0 ? volume / system : 0.0;
    densities[k] = one_particle != 0.0 && system != 0.0 ? volume / one_particle / system : 0.0;
    rates[k] = system != 0.0 ? double(s[pstate::kRatePerSite]) * sites / system : 0.0;
    transient[k] = rates[k] * std::exp(-std::abs(double(s[pstate::kIncubationTime])) / time);
    n = ++k;
    return true;
  });
}

void rri(i64 root, i64 class_record, double t, i64& n, double* radii, Ws w) {
  i64 a = 0;
  i64 b = 0;
  i64 extrapolated = 0;
  findt(root, t, class_record, a, b, extrapolated, w);
  if (a <= 0) return;
  n = StateView(w, a)[pstate::kSizeClassCount];
  rpsv(root, a, n, radii, w);
}

void rpsv(i64 root, i64 state, i64 n, double* radii, Ws w) {
  const StateView s(w, state);
  if (condition_of(root, w)[pcond::kSizeClassMode] == 0) {
    i64 k = 0;
    for (const i64 p : chain<SizeClass>(w, s[pstate::kFirstSizeClass])) {
      if (!inside<SizeClass>(p, w) || k >= kMaxEntries) break;
      radii[k++] = SizeClassView(w, p)[psize::kRadius];
    }
    return;
  }
  if (s[pstate::kSizeClassCount] != n) {
    output_line(" ERROR IN RPSV, WRONG NUMBER OF SIZE CLASSES");
    return;
  }
  i64 g = PrecipitateView(w, s[pstate::kPrecipitate])[pprec::kFirstCompanion];
  for (i64 k = 0; k < n; ++k) {
    if (!inside<CompanionRecord>(g, w)) {
      output_line(" ERROR IN RPSV, LPS POINTER EQUAL TO ZERO");
      return;
    }
    const CompanionView grid(w, g);
    radii[k] = (double(grid[pgrid::kLowerRadius]) + double(grid[pgrid::kUpperRadius])) * 0.5;
    g = grid[pgrid::kNext];
  }
}

}  // namespace vn
