// Looking up times in the stored results: the records of a class around a
// requested time, the lists of stored times (all of them, or those at
// which a class has particles worth reporting), the value test of a
// record, and the linear interpolation and extrapolation between records.
#include <cmath>
#include <limits>
#include <string_view>
#include <vector>

#include "precipitation/core/core.hpp"
#include "precipitation/core/results.hpp"
#include "precipitation/core/stored_image_walk.hpp"
#include "support/engine_workspaces.hpp"
#include "support/fortran_format.hpp"
#include "support/units.hpp"

namespace vn {

namespace {

using stored_images::inside;
using stored_images::Start;

// Without the tolerance of the size-class scheme two times this close are
// one (s).
constexpr double kCoarseTolerance = 5.0;
// The mean radius a record needs, relative to the smallest radius of a
// size class.
constexpr double kValueFraction = 0.01;
constexpr i64 kMostTimes = 10'000;

Ws rez_workspace() {
  const Ws main = p3pwrk();
  return main ? Ws(main.at(kRezFirstWord)) : Ws();
}

bool stored_on_file() { return tkwfil.written == 1; }
void not_stored_for_list() { write_list(output_unit(), {"ERROR IN RTIME, WORKSPACE NOT STORED ON FILE"}); }
void not_stored_for_count() { write_list(output_unit(), {"ERROR IN NRTIMES, WORKSPACE NOT STORED ON FILE"}); }

double time_of(i64 state, Ws w) { return TimeView(w, StateView(w, state)[pstate::kTimeRecord])[ptime::kTime]; }

// The walks of the time lists own one read workspace each.
stored_images::ReadWorkspace rtime_workspace;
stored_images::ReadWorkspace nrtimes_workspace;
stored_images::ReadWorkspace nrti_ba_workspace;

// The class of the phase name and class number in the live workspace,
// whose root becomes the interface's root: -1 with error 3 when the phase
// is no precipitate, 0 without an error when it has no such class.
i64 class_of_phase(std::string_view phase, i64 class_number) {
  const Ws w = tkapid.workspace();
  tkapid.root() = w[kRootWord];
  const i64 root = tkapid.root();
  if (!inside<RootRecord>(root, w)) {
    tkserr("NO SUCH PHASE INDEX IN LIST", 3);
    return -1;
  }
  i64 iph = 0;
  i64 ics = 0;
  get_phas_comp_ind(phase, iph, ics, rez_workspace());
  const i64 nprec = condition_of(root, w)[pcond::kPrecipitates];
  for (const SetNamed by : kSetNamings) {
    i64 walked = 0;
    for (const i64 p : chain<PrecipitateRecord>(w, RootView(w, root)[proot::kFirstPrecipitate])) {
      if (++walked > nprec || !inside<PrecipitateRecord>(p, w)) break;
      if (!is_named_phase(p, iph, ics, by, w)) continue;
      i64 klass = 0;
      getlpnpt(p, class_number, klass, w);
      return klass;
    }
  }
  tkserr("NO SUCH PHASE INDEX IN LIST", 3);
  return -1;
}

// The stored times of the class at which it has a value, at most `most`
// of them kept (into times when given); their number.
i64 valued_times(i64 klass, i64 most, double* times) {
  const Ws w = tkapid.workspace();
  i64 n = 0;
  stored_images::walk(klass, Start::kFirstTimeRecord, false, w, [&](i64 state, i64 record) {
    if (!hasvalue(w[kRootWord], state, w)) return true;
    if (n >= most) return false;
    if (times != nullptr) times[n] = TimeView(w, record)[ptime::kTime];
    ++n;
    return true;
  });
  return n;
}

}  // namespace

bool hasvalue(i64 root, i64 state, Ws w) {
  const StateView s(w, state);
  const double r = s[pstate::kMeanRadius] * boundary_radius_scale(s[pstate::kClass], w);
  return r >= kValueFraction * double(condition_of(root, w)[pcond::kSmallestClassRadius]);
}

void getlpnpt(i64 precipitate, i64 class_number, i64& class_record, Ws w) {
  i64 found = 0;
  getclpn(precipitate, class_number, found, w);
  if (found > 0) class_record = found;
}

void findt(i64 root, double t, i64 class_record, i64& a, i64& b, i64& extrapolated, Ws w) {
  extrapolated = 0;
  const PrecipitationConditionView c = condition_of(root, w);
  const double tol = c[pcond::kSizeClassMode] != 0 ? double(c[pcond::kTolerance]) : kCoarseTolerance;
  a = 0;
  b = 0;
  if (!stored_on_file()) return;
  i64 last = 0;
  double last_time = 0.0;
  i64 mode = 0;
  i64 entry = 0;
  // Its own loop: with no image stored nothing is looked up in w as it stands.
  for (;;) {
    tkread(mode, w, entry);
    if (mode != 1) break;
    if (!inside<ClassRecord>(class_record, w)) continue;
    i64 state = ClassView(w, class_record)[pclass::kStartState];
    if (entry > stored_images::kFirstImageRecord && inside<ClassState>(state, w)) {
      state = StateView(w, state)[pstate::kNewerCopy];
    }
    bool first = true;
    double previous_time = 0.0;
    for (; inside<ClassState>(state, w); state = StateView(w, state)[pstate::kNewerCopy]) {
      const double tf = time_of(state, w);
      if (first) {
        // The record before the image's first is the one it passed over
        // (the previous image's last); without one, the record itself.
        const i64 older = StateView(w, state)[pstate::kOlderCopy];
        previous_time = inside<ClassState>(older, w) ? time_of(older, w) : tf;
      }
      first = false;
      if (tf >= t) {
        // The record before, where the found one has one in the image.
        const i64 older = StateView(w, state)[pstate::kOlderCopy];
        const i64 before = older > 0 ? older : state;
        if (tf == t) {
          a = b = state;
        } else if (std::abs(previous_time - t) <= tol) {
          a = b = before;
        } else if (std::abs(tf - t) <= tol) {
          a = b = state;
        } else {
          a = before;
          b = state;
        }
        return;
      }
      previous_time = tf;
      last = state;
      last_time = tf;
    }
  }
  if (last == 0) return;
  a = b = last;
  extrapolated = 1;
  write_list(output_unit(),
             {"T LARGER THAN LAST TIMESTEP STORED ON FILE, EXTRAPOL     ATING FROM ", last_time, " TO ", t});
}

void rtime(i64 /*root*/, i64& n, double* times) {
  if (!stored_on_file()) {
    not_stored_for_list();
    return;
  }
  const Ws w = rtime_workspace.image("RTIME");
  if (!w) return;
  n = 0;
  stored_images::walk(0, Start::kFirstTimeRecord, false, w, [&](i64, i64 record) {
    if (n >= kMostTimes) return false;
    times[n++] = TimeView(w, record)[ptime::kTime];
    return true;
  });
}

void nrtimes(i64 /*root*/, i64& n) {
  if (!stored_on_file()) {
    not_stored_for_count();
    return;
  }
  const Ws w = nrtimes_workspace.image("NRTIMES");
  if (!w) return;
  n = 0;
  stored_images::walk(0, Start::kFirstTimeRecord, false, w, [&](i64, i64) {
    ++n;
    return true;
  });
}

void rtime2(std::string_view phase, i64 class_number, i64& n, double* times) {
  if (!stored_on_file()) {
    not_stored_for_list();
    return;
  }
  const i64 klass = class_of_phase(phase, class_number);
  if (klass < 0) return;
  n = klass == 0 ? 0 : valued_times(klass, kMostTimes, times);
}

void nrtimes2(std::string_view phase, i64 class_number, i64& n) {
  if (!stored_on_file()) {
    not_stored_for_count();
    return;
  }
  const i64 klass = class_of_phase(phase, class_number);
  if (klass < 0) return;
  n = klass == 0 ? 0 : valued_times(klass, std::numeric_limits<i64>::max(), nullptr);
}

void nrti_ba(i64 /*root*/, i64& n) {
  if (!stored_on_file()) {
    not_stored_for_count();
    return;
  }
  const Ws w = nrti_ba_workspace.image("NRTI_BA");
  if (!w) return;
  n = 0;
  stored_images::for_each_image(w, [&](bool, bool repeats_first) {
    const i64 root = w[kRootWord];
    if (inside<RootRecord>(root, w)) {
      i64 record = RootView(w, root)[proot::kStartTime];
      if (repeats_first && inside<TimeRecord>(record, w)) record = TimeView(w, record)[ptime::kNext];
      i64 left = w.size();
      for (; inside<TimeRecord>(record, w) && left-- > 0; record = TimeView(w, record)[ptime::kNext]) ++n;
    }
    return true;
  });
}

void selt(i64 /*root*/, double t, i64 start, i64& previous, i64& found, Ws w) {
  if (!stored_on_file()) return;
  const auto largest = [](double time) {
    write_list(output_unit(), {"** SET TO THE LARGEST TIMESTEP, i.e. ", time});
  };
  double last_time = 0.0;
  i64 p = 0;
  i64 mode = 0;
  i64 entry = 0;
  // Its own loop: with no image stored nothing is looked up in w as it stands.
  for (;;) {
    tkread(mode, w, entry);
    if (mode != 1) break;
    if (!inside<ClassState>(start, w)) continue;
    p = StateView(w, start)[pstate::kNewerCopy];
    i64 l = p;
    if (entry > stored_images::kFirstImageRecord && inside<ClassState>(l, w)) l = StateView(w, l)[pstate::kNewerCopy];
    if (!inside<ClassState>(l, w)) {
      largest(last_time);
      found = previous = p;
      write_list(output_unit(), {"** SET TO T=", last_time});
      return;
    }
    bool first = true;
    for (;;) {
      last_time = time_of(l, w);
      if (last_time >= t) {
        found = l;
        previous = p;
        write_list(output_unit(), {"** SET TO T=", first ? last_time : time_of(p, w)});
        return;
      }
      first = false;
      p = l;
      l = StateView(w, l)[pstate::kNewerCopy];
      if (!inside<ClassState>(l, w)) break;
    }
  }
  found = previous = p;
  largest(last_time);
}

void interp(double t1, double t2, double t, const double* x1, const double* x2, double* x, i64 n) {
  if (t > t2) {
    write_list(output_unit(), {"ERROR IN INTERP, T LARGER THAN UPPER TIME LIMIT"});
    return;
  }
  if (t < t1) {
    write_list(output_unit(), {"ERROR IN INTERP, T SMALLER THAN LOWER TIME LIMIT"});
    return;
  }
  for (i64 i = 0; i < n; ++i) {
    if (t == t1) {
      x[i] = x1[i];
    } else if (t == t2) {
      x[i] = x2[i];
    } else {
      x[i] = x2[i] - (x2[i] - x1[i]) * (t2 - t) / (t2 - t1);
    }
  }
}

void extrap(double ta, double tb, double t, const double* ya, const double* yb, double* y, i64 n) {
  if (tb > t) {
    write_list(output_unit(), {"ERROR IN EXTRAP, T SMALLER THAN FIRST T"});
    return;
  }
  if (ta > t) {
    write_list(output_unit(), {"ERROR IN EXTRAP, T SMALLER THAN SECOND T"});
    return;
  }
  // Two records of one time give no slope: the later values hold.
  const bool no_slope = t == tb || ta == tb;
  for (i64 i = 0; i < n; ++i) y[i] = no_slope ? yb[i] : yb[i] + (yb[i] - ya[i]) / (tb - ta) * (t - tb);
}

void rlnolti(i64 /*unused*/, i64& l1, i64 l2, i64 mode, i64 n, double* numbers, double* values, Ws w) {
  // The particle numbers of the first n size classes of a state; false
  // when its list is shorter.
  const auto particles_of = [&](i64 state, std::vector<double>& out) {
    i64 k = 0;
    for (const i64 sc : chain<SizeClass>(w, StateView(w, state)[pstate::kFirstSizeClass])) {
      if (k >= n) break;
      out[static_cast<std::size_t>(k++)] = SizeClassView(w, sc)[psize::kParticles];
    }
    return k >= n;
  };
  if (n <= 0) return;
  if (mode == 1) {
    const i64 older = StateView(w, l2)[pstate::kOlderCopy];
    l1 = older != 0 ? older : l2;
    std::vector<double> ya(static_cast<std::size_t>(n), 0.0);
    std::vector<double> yb(static_cast<std::size_t>(n), 0.0);
    if (!particles_of(l1, ya) || !particles_of(l2, yb)) {
      write_list(output_unit(), {"ERROR IN RLNOLTI, LPTPOI EQUAL ZERO"});
      return;
    }
    // The numbers are carried on to the present simulated time.
    extrap(StateView(w, l1)[pstate::kIncubationClock], StateView(w, l2)[pstate::kIncubationClock],
           tkguipipe.time.load(), ya.data(), yb.data(), numbers, n);
    return;
  }
  i64 k = 0;
  for (const i64 sc : chain<SizeClass>(w, StateView(w, l1)[pstate::kFirstSizeClass])) {
    if (k >= n) break;
    const SizeClassView z(w, sc);
    numbers[k] = z[psize::kParticles];
    values[k] = double(z[psize::kParticles]) / double(z[psize::kRadius]);
    ++k;
  }
  for (; k < n; ++k) numbers[k] = values[k] = 0.0;
}

}  // namespace vn
