#include "zuvo/global/refinement.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "bridge/bridge.hpp"
#include "rez/gibbs/models.hpp"
#include "support/record_chain.hpp"
#include "zuvo/global/composition_set_order.hpp"
#include "zuvo/global/distance_bins.hpp"
#include "zuvo/global/grid_storage.hpp"
#include "zuvo/global/lowest_hyperplane.hpp"
#include "zuvo/global/plane_distances.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/console/console.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/global/global.hpp"

namespace vn {

namespace {

constexpr i64 kBins = kDistanceBins;
constexpr i64 kMostCandidates = 1000;
constexpr i64 kMostRefined = 100;
constexpr i64 kStoredFractions = 20;
constexpr std::size_t kMostLimits = 20;
constexpr i64 kCrowdedFirstBin = 990;
constexpr double kSameConstitution = 0.06;
constexpr double kSameProperty = 0.001;
constexpr double kOnThePlane = 1e-6;
constexpr double kClearForce = 1e-4;
// A state counts as moved little from an earlier call's when T differs by
// at most kCloseTemperature K, P not at all, no potential (divided by RT) by
// more than kClosePotential, and the equilibrium has the same phase records
// with the same statuses and stable sets. A 0.25 K step of a compute moves
// the potentials by about 2e-3.
constexpr double kCloseTemperature = 1.0;
constexpr double kClosePotential = 0.01;
// A run started from an earlier constitution that ends farther from it than
// this in any fraction has met a changed landscape (a minimum that moves
// fast near a gap's top, or another basin): the candidate is refined again
// from its grid point.
constexpr double kMovedLittle = 0.01;
// Two runs of one phase whose starts differ by no more than this in any
// fraction reach the same constitution: the second takes the first's end.
constexpr double kSameStart = 1e-10;
// Earlier calls whose refinements may start a call's candidates: a compute
// tests its result several times as its phase set grows.
constexpr std::size_t kKeptCalls = 4;
struct Candidate {
  i64 point = 0;
  i64 phase = 0;
  double distance = 0.0;
};

struct Refined {
  i64 point = 0;
  i64 phase = 0;
  i64 count = 0;
  std::array<double, kStoredFractions> y{};
};

// Whether no fraction of a differs from b's by more than tolerance; a
// difference that is not a number is passed over. The look ends at the
// first difference above it.
bool within(const double* a, const double* b, i64 n, double tolerance) {
  for (i64 i = 0; i < n; ++i) {
    if (std::abs(a[i] - b[i]) > tolerance) return false;
  }
  return true;
}

bool same_property(double a, double refined) {
  return std::abs(a - refined) <= kSameProperty * std::max(1.0, std::abs(refined));
}

// Element fractions, G and S of a taking-part composition set, read once
// per refinement: the refinement changes only set 1 of a candidate's phase
// and puts it back before the sets are compared, and T and P stay, so what
// the Gibbs energy system gives for a set does not change within one call.
struct SetProperties {
  i64 phase = 0;
  i64 set = 0;
  bool valid = false;
  std::vector<double> x;
  double gibbs = 0.0;
  double entropy = 0.0;
};

// The sets read so far in one call: the first `count` entries of `sets`,
// whose storage stays from call to call.
struct KnownSets {
  std::vector<SetProperties> sets;
  std::size_t count = 0;
};

const SetProperties& properties_of(i64 phase, i64 set, KnownSets& known, Ws g) {
  for (std::size_t k = 0; k < known.count; ++k) {
    const SetProperties& p = known.sets[k];
    if (p.phase == phase && p.set == set) return p;
  }
  if (known.count == known.sets.size()) known.sets.emplace_back();
  SetProperties& p = known.sets[known.count++];
  p.phase = phase;
  p.set = set;
  p.x.assign(static_cast<std::size_t>(kMaxElementIndex + 1), 0.0);
  gsgxf(phase, set, p.x.data(), g);
  gmc(phase, set, p.gibbs, g);
  smc(phase, set, p.entropy, g);
  p.valid = !error_pending();
  reserr();
  return p;
}

// True when the refined phase (element fractions x, G, S) matches a
// taking-part composition set of the phase; known keeps the sets' values
// met so far.
bool matches_a_set(i64 phase, const std::vector<double>& x, double gibbs, double entropy, i64 nel,
                   KnownSets& known, Ws w, Ws g) {
  const i64 eq = w[r3h::kCurrent];
  for (const i64 loc : chain(w, w[eq + eqw::kPhases])) {
    if (w[loc + zpw::kPhase] != phase || w[loc + zpw::kStatus] < 0) continue;
    const SetProperties& p = properties_of(phase, w[loc + zpw::kSet], known, g);
    if (!p.valid) continue;
    if (within(p.x.data(), x.data(), nel, kSameProperty) &&
        same_property(p.gibbs, gibbs) && same_property(p.entropy, entropy)) {
      return true;
    }
  }
  return false;
}

// A refined candidate as a later call may start from it: the candidate,
// the site fractions of its grid point when it was refined, and what the
// refinement reached.
struct Remembered {
  RefinedCandidate refined;
  std::vector<double> grid_y;
};

// What one call refined, for later calls: the first `count` entries of
// `entries`, the workspaces and Gibbs energy system they were refined in,
// and the state they were refined at (T, P, the potentials and the phase
// records of the equilibrium as phase, set, status and whether stable).
struct Refinements {
  std::vector<Remembered> entries;
  std::size_t count = 0;
  const i64* rova3 = nullptr;
  const i64* rez = nullptr;
  i64 stamp = 0;
  i64 elements = 0;
  double t = 0.0;
  double p = 0.0;
  std::vector<double> potentials;
  std::vector<i64> phase_set;
};

// A run of the current call started from an earlier constitution: the
// start, whether it converged, what it reached and left, and the amount,
// element fractions, G and S of the refined set when they were read.
struct WarmRun {
  i64 phase = 0;
  std::vector<double> start;
  bool converged = false;
  double force = 0.0;
  std::vector<double> reached;
  bool properties = false;
  double moles = 0.0;
  double gibbs = 0.0;
  double entropy = 0.0;
  std::vector<double> xr;
};

// A second run of the single-set iteration in the current call: the
// constitution of set 1 it started from (where the first run of its
// candidate ended), whether it converged, the driving force, the
// constitution and the iteration counter it left.
struct SecondRun {
  i64 phase = 0;
  std::vector<double> start;
  bool converged = false;
  double force = 0.0;
  std::vector<double> reached;
  i64 iterations = 0;
};

// What one call knows of a phase: whether it is ideal, where its grid is
// and which refined candidates are its own, each with the number of the
// call that found it (0: none).
struct PhaseLook {
  i64 ideal_call = 0;
  bool ideal = false;
  i64 grid_call = 0;
  grid::phasegrid_t* grid = nullptr;
  // The places of the phase's candidates among those the call refined.
  i64 tried_call = 0;
  std::vector<std::size_t> tried;
};

std::vector<std::size_t>& tried_of(PhaseLook& look, i64 call) {
  if (look.tried_call != call) {
    look.tried.clear();
    look.tried_call = call;
  }
  return look.tried;
}

// Storage of the refinement kept from call to call, so that a test
// allocates nothing once the grid is built and its sizes have been met:
// the distances of the grid points from the plane (and those of the
// usable points, in the order a selection leaves them), the candidates and
// their work arrays, and the refinements of the last call beside those of
// the current one.
struct Scratch {
  std::vector<grid::phasegrid_t*> grids;
  std::vector<double> distances;
  std::vector<double> counted;
  std::vector<Candidate> cands;
  std::vector<double> dist;
  std::vector<i64> order;
  std::vector<Refined> tried;
  std::vector<double> y, other, saved, reached, xr;
  KnownSets sets;
  // The refinements of the last calls, the latest first, and those of the
  // current call.
  std::array<Refinements, kKeptCalls> last;
  Refinements now;
  // The runs of the current call from earlier constitutions: the first
  // `warm_used` entries.
  std::vector<WarmRun> warm;
  std::size_t warm_used = 0;
  // The second runs of the current call: the first `second_used` entries,
  // and the constitution a first run reached.
  std::vector<SecondRun> second;
  std::size_t second_used = 0;
  std::vector<double> first_end;
  std::vector<i64> phase_set;
  // The constitutions of taking-part sets that the nearness test read since
  // the last refinement changed a constitution: the first `reads_used`
  // entries hold, each the record, the count and the fractions as read.
  struct SetRead {
    i64 loc = 0;
    i64 count = 0;
    std::vector<double> y;
  };
  std::vector<SetRead> reads;
  std::size_t reads_used = 0;
  // What was looked up of each phase, by phase index, and the number of
  // the current call.
  std::vector<PhaseLook> looks;
  i64 calls = 0;
};

Scratch& scratch() {
  static Scratch s;
  return s;
}

PhaseLook& phase_look(Scratch& s, i64 phase) {
  if (phase < 1) {
    // Nothing kept for such an index: every look is made again.
    static PhaseLook none;
    none = PhaseLook{};
    return none;
  }
  const auto at = static_cast<std::size_t>(phase);
  if (at >= s.looks.size()) s.looks.resize(at + 1);
  return s.looks[at];
}

// The phase records of equilibrium eq as the refinements' state counts
// them: phase, set, status and whether stable, record after record.
void phase_set_of(i64 eq, std::vector<i64>& out, Ws w) {
  out.clear();
  for (const i64 loc : chain(w, w[eq + eqw::kPhases])) {
    out.push_back(w[loc + zpw::kPhase]);
    out.push_back(w[loc + zpw::kSet]);
    out.push_back(w[loc + zpw::kStatus]);
    out.push_back(w[loc + zpw::kStablePosition] > 0 ? 1 : 0);
  }
}

// Whether the refinements of an earlier call were made at this state
// (exact) or at one moved little from it, with the same phase set (close).
enum class Nearness { none, close, exact };

Nearness nearness(const Refinements& r, const double* tp, const double* potentials, i64 n,
                  const std::vector<i64>& phase_set) {
  if (r.count == 0 || static_cast<i64>(r.potentials.size()) != n || r.p != tp[1]) {
    return Nearness::none;
  }
  bool exact = r.t == tp[0];
  double moved = 0.0;
  for (i64 i = 0; i < n; ++i) {
    const double d = std::abs(r.potentials[static_cast<std::size_t>(i)] - potentials[i]);
    exact = exact && d == 0.0;
    // A potential that is not a number never counts as close.
    moved = std::isnan(d) ? kClosePotential + 1.0 : std::max(moved, d);
  }
  if (exact) return Nearness::exact;
  if (std::abs(r.t - tp[0]) <= kCloseTemperature && moved <= kClosePotential &&
      r.phase_set == phase_set) {
    return Nearness::close;
  }
  return Nearness::none;
}

// The refinement of an earlier call that may start this candidate: the
// same grid point with the same site fractions, refined in these
// workspaces and this Gibbs energy system at this state or one moved
// little from it (the latest such call that refined it); exact tells which.
const Remembered* earlier_refinement(const Scratch& s, i64 phase, i64 point,
                                     const std::vector<double>& y, i64 count, const double* tp,
                                     const double* potentials, i64 n, std::size_t rows,
                                     bool& exact) {
  for (const Refinements& last : s.last) {
    const Nearness near = nearness(last, tp, potentials, n, s.phase_set);
    if (near == Nearness::none) continue;
    for (std::size_t k = 0; k < last.count; ++k) {
      const Remembered& r = last.entries[k];
      if (r.refined.phase != phase || r.refined.point != point) continue;
      if (static_cast<i64>(r.grid_y.size()) != count || r.refined.y.size() != rows ||
          !std::equal(r.grid_y.begin(), r.grid_y.end(), y.begin())) {
        break;
      }
      exact = near == Nearness::exact;
      return &r;
    }
  }
  return nullptr;
}

// Begins the refinements of a call: those of the last calls may serve only
// in the same workspaces and Gibbs energy system with the same elements.
void begin_refinements(Scratch& s, i64 n, const double* tp, const double* potentials, i64 eq,
                       Ws w, Ws g) {
  const i64 stamp = g[rezh::kStamp];
  for (Refinements& last : s.last) {
    if (last.rova3 != w.data() || last.rez != g.data() || last.stamp != stamp ||
        last.elements != n) {
      last.count = 0;
    }
  }
  s.now.count = 0;
  s.now.rova3 = w.data();
  s.now.rez = g.data();
  s.now.stamp = stamp;
  s.now.elements = n;
  s.now.t = tp[0];
  s.now.p = tp[1];
  s.now.potentials.assign(potentials, potentials + n);
  phase_set_of(eq, s.phase_set, w);
  s.now.phase_set.assign(s.phase_set.begin(), s.phase_set.end());
  s.warm_used = 0;
  s.second_used = 0;
}

// Notes a refined candidate among the refinements of the current call.
void remember(Refinements& now, const Refined& t, bool from_earlier, double force,
              const std::vector<double>& reached, const std::vector<double>& grid_y, i64 count) {
  if (now.count == now.entries.size()) now.entries.emplace_back();
  Remembered& r = now.entries[now.count++];
  r.refined.phase = t.phase;
  r.refined.point = t.point;
  r.refined.from_earlier = from_earlier;
  r.refined.force = force;
  r.refined.y.assign(reached.begin(), reached.end());
  r.grid_y.assign(grid_y.begin(), grid_y.begin() + count);
}

// Ends a call: its refinements become the latest that later calls may
// start from, and the oldest kept are dropped (their storage serves the
// next call).
struct HandOver {
  Scratch& s;
  ~HandOver() {
    std::swap(s.last.back(), s.now);
    std::rotate(s.last.begin(), s.last.end() - 1, s.last.end());
  }
};

i64 total_points(const std::vector<grid::phasegrid_t*>& grids) {
  i64 n = 0;
  for (const grid::phasegrid_t* pg : grids) n += std::max<i64>(pg->noPoints, 0);
  return n;
}

}  // namespace

namespace {

// The runs of the single-set iteration on one record, one after the
// other: the counts of sets to add and remove carry from run to run.
struct SingleSetRuns {
  i64 add = 0;
  i64 remove = 0;
  // One run; true when it ended without an error.
  bool run(i64 loc, Ws w, Ws g) {
    i64 counter = 0;
    i64 flag = 1;
    qthisss(loc, 1, counter, flag, add, remove, w, g);
    return !error_pending();
  }
};

// The two single-set runs of refined_driving_force; converged := both ended
// without an error.
double refine_record(i64 loc, i64 eq, bool& converged, Ws w, Ws g) {
  w[eq + eqw::kIterations] = 0;
  SingleSetRuns runs;
  converged = runs.run(loc, w, g) && runs.run(loc, w, g);
  reserr();
  return loadr(loc + zpw::kDrivingForce, w);
}

// refine_record for set 1 of phase ph (rows site fractions) within one
// call of roptstz2: runs of candidates that led to one minimum end their
// first runs at one constitution, and a second run from where an earlier
// one started is not made again; its end is given to set 1 and the record.
double refine_set_one(i64 loc, i64 eq, i64 ph, std::size_t rows, bool& converged, Scratch& s, Ws w,
                      Ws g) {
  w[eq + eqw::kIterations] = 0;
  SingleSetRuns runs;
  converged = runs.run(loc, w, g);
  if (!converged) {
    reserr();
    return loadr(loc + zpw::kDrivingForce, w);
  }
  std::vector<double>& start = s.first_end;
  start.assign(rows, 0.0);
  i64 got = 0;
  gsphgy(ph, 1, got, start.data(), g);
  const bool known_start = !error_pending() && got == static_cast<i64>(rows);
  reserr();
  if (known_start) {
    for (std::size_t k = 0; k < s.second_used; ++k) {
      const SecondRun& r = s.second[k];
      if (r.phase != ph || r.start.size() != rows ||
          !within(r.start.data(), start.data(), static_cast<i64>(rows), kSameStart)) {
        continue;
      }
      converged = r.converged;
      if (r.reached.size() == rows) {
        i64 set = 1;
        gspyf(ph, set, r.reached.data(), g);
        if (!error_pending()) qtrany(loc, w, g);
        reserr();
      }
      w[eq + eqw::kIterations] = r.iterations;
      return r.force;
    }
  }
  converged = runs.run(loc, w, g);
  reserr();
  const double force = loadr(loc + zpw::kDrivingForce, w);
  if (!known_start) return force;
  if (s.second_used == s.second.size()) s.second.emplace_back();
  SecondRun& r = s.second[s.second_used++];
  r.phase = ph;
  r.start.assign(start.begin(), start.end());
  r.converged = converged;
  r.force = force;
  r.reached.assign(rows, 0.0);
  got = 0;
  gsphgy(ph, 1, got, r.reached.data(), g);
  if (error_pending() || got != static_cast<i64>(rows)) r.reached.clear();
  reserr();
  r.iterations = w[eq + eqw::kIterations];
  return force;
}

}  // namespace

double refined_driving_force(i64 loc, i64 eq, Ws w, Ws g) {
  bool converged = false;
  return refine_record(loc, eq, converged, w, g);
}

std::vector<RefinedCandidate> last_refined_candidates() {
  const Refinements& last = scratch().last.front();
  std::vector<RefinedCandidate> out;
  for (std::size_t k = 0; k < last.count; ++k) out.push_back(last.entries[k].refined);
  return out;
}

void forget_refined_candidates() {
  Scratch& s = scratch();
  for (Refinements& last : s.last) last.count = 0;
  s.now.count = 0;
}

void roptstz2(i64& point, i64& phase, const double* potentials, Ws w, Ws g) {
  const i64 n = nelnova(g);
  Scratch& scratch_of_calls = scratch();
  std::vector<grid::phasegrid_t*>& grids = scratch_of_calls.grids;
  const i64 total = equilibrium_grids(grids, w);
  if (total == 0) {
    st2err(3045, "ROPTSTZ", "NO GRIDPOINTS");
    return;
  }
  if (n < 1) {
    st2err(3046, "ROPTSTZ", "NO ELEMENTS");
    return;
  }
  // The distances of the points from the plane, grid after grid, for the
  // choice of candidates; the farthest point is noted on the way.
  point = 0;
  phase = 0;
  double farthest = 0.0;
  bool first = true;
  std::vector<double>& distances = scratch_of_calls.distances;
  std::vector<double>& counted = scratch_of_calls.counted;
  distances.resize(static_cast<std::size_t>(total_points(grids)));
  counted.resize(distances.size());
  std::size_t kept = 0;
  i64 far_point = 0;
  i64 far_phase = 0;
  i64 on_the_plane = 0;
  std::size_t at = 0;
  for (const grid::phasegrid_t* pg : grids) {
    if (pg->noPoints > 0) plane_distances(*pg, n, potentials, distances.data() + at);
    const std::uint8_t* marks = pg->pointflags.data();
    const double* d_of = distances.data();
    for (i64 p = 1; p <= pg->noPoints; ++p, ++at) {
      if (grid::phasegrid_t::invalid_at(marks, p)) continue;
      const double d = d_of[at];
      // Potentials or grid energies that are not finite (a damaged
      // workspace from a file) place no point.
      if (!std::isfinite(d)) {
        st2err(3051, "ROPTSTZ", "DISTANCE TO GRID POINT NOT FINITE");
        point = 0;
        phase = 0;
        return;
      }
      counted[kept++] = d;
      if (first || d > farthest) {
        first = false;
        farthest = d;
        far_point = p;
        far_phase = pg->phaseIndex;
      }
      if (in_first_distance_bin(d)) ++on_the_plane;
    }
  }
  point = far_point;
  phase = far_phase;
  counted.resize(kept);

  double best = -1.0;
  i64 best_point = 0;
  i64 best_phase = 0;
  const auto no_result = [&] {
    point = 0;
    phase = 0;
    i64 add = 0;
    qptest_at_current_constitutions(add, w, g);
    reserr();
  };
  // Too many points on the plane to tell: nothing is handed on.
  if (on_the_plane >= kCrowdedFirstBin) return no_result();

  // The first bin whose running count of the histogram passes the most
  // candidates: that of the distance with that many below it, since the
  // bins rise with the distance.
  i64 k = kBins;
  if (static_cast<i64>(counted.size()) > kMostCandidates) {
    const auto kth = counted.begin() + kMostCandidates;
    std::nth_element(counted.begin(), kth, counted.end());
    k = distance_bin(*kth);
  }
  const double threshold = 1e-6 * std::pow(1.2, static_cast<double>(k - 1));
  std::vector<Candidate>& cands = scratch_of_calls.cands;
  cands.clear();
  cands.reserve(kMostCandidates);
  at = 0;
  for (const grid::phasegrid_t* pg : grids) {
    const std::size_t next = at + static_cast<std::size_t>(std::max<i64>(pg->noPoints, 0));
    for (i64 p = 1; p <= pg->noPoints && static_cast<i64>(cands.size()) < kMostCandidates;
         ++p, ++at) {
      if (pg->invalid(p)) continue;
      const double d = distances[at];
      if (d < threshold) cands.push_back({p, pg->phaseIndex, d});
    }
    at = next;
  }
  std::vector<double>& dist = scratch_of_calls.dist;
  dist.resize(cands.size());
  for (std::size_t c = 0; c < cands.size(); ++c) dist[c] = cands[c].distance;
  std::vector<i64>& order = scratch_of_calls.order;
  order.resize(cands.size());
  if (!cands.empty()) sortdx(static_cast<i64>(cands.size()), dist.data(), order.data());

  const i64 eq = w[r3h::kCurrent];
  double tp[2] = {0.0, 0.0};
  gettp(tp, g);
  i64 refined = 0;
  const i64 most_refined = std::max<i64>(10, 65 * n - 95);
  std::vector<Refined>& tried = scratch_of_calls.tried;
  tried.clear();
  tried.reserve(kMostRefined + 1);
  std::vector<double>& y = scratch_of_calls.y;
  std::vector<double>& other = scratch_of_calls.other;
  std::vector<double>& saved = scratch_of_calls.saved;
  std::vector<double>& reached = scratch_of_calls.reached;
  std::vector<double>& xr = scratch_of_calls.xr;
  xr.assign(static_cast<std::size_t>(kMaxElementIndex + 1), 0.0);
  KnownSets& sets = scratch_of_calls.sets;
  sets.count = 0;
  // The refinements change constitutions only: T, P and every function
  // stay, so each parameter's function is evaluated once for all of them.
  const TpValueMemory same_t_and_p;
  begin_refinements(scratch_of_calls, n, tp, potentials, eq, w, g);
  const HandOver hand_over{scratch_of_calls};
  const i64 call = ++scratch_of_calls.calls;
  // The look of the phase of the last candidate (the candidates come phase
  // by phase).
  i64 look_phase = 0;
  PhaseLook* look_of = nullptr;
  scratch_of_calls.reads_used = 0;
  // The constitution of a taking-part set (gsphgy into `into`, which holds
  // as many zeros as the phase's grid has fractions), given again as it was
  // read while no refinement has changed a constitution since; a read with
  // an error pending, or one that sets an error, is not kept.
  const auto read_taking_part = [&](i64 loc, i64 phase, i64 set, i64& m,
                                    std::vector<double>& into) {
    auto& reads = scratch_of_calls.reads;
    if (!error_pending()) {
      for (std::size_t k = 0; k < scratch_of_calls.reads_used; ++k) {
        if (reads[k].loc != loc || reads[k].y.size() != into.size()) continue;
        m = reads[k].count;
        std::copy(reads[k].y.begin(), reads[k].y.end(), into.begin());
        return;
      }
    }
    const bool keep = !error_pending();
    gsphgy(phase, set, m, into.data(), g);
    if (!keep || error_pending()) return;
    if (scratch_of_calls.reads_used == reads.size()) reads.emplace_back();
    auto& r = reads[scratch_of_calls.reads_used++];
    r.loc = loc;
    r.count = m;
    r.y.assign(into.begin(), into.end());
  };

  for (const i64 idx : order) {
    const Candidate& cand = cands[static_cast<std::size_t>(idx - 1)];
    const double s = cand.distance;
    if (best > kClearForce && s > kOnThePlane) break;
    if ((best <= kClearForce && refined >= most_refined && s > kOnThePlane) ||
        refined > kMostRefined - 1) {
      break;
    }
    const i64 ph = cand.phase;
    // Whether the phase is ideal, and its grid, are looked up once per
    // phase and call: the refinements change no model and no grid. An
    // answer given with an error pending is not kept.
    if (look_of == nullptr || ph != look_phase) {
      look_of = &phase_look(scratch_of_calls, ph);
      look_phase = ph;
    }
    PhaseLook& look = *look_of;
    bool ideal = look.ideal;
    if (look.ideal_call != call || error_pending()) {
      ideal = gstsph(1, ph, g);
      look.ideal = ideal;
      look.ideal_call = error_pending() ? 0 : call;
    }
    if (ideal) continue;
    if (look.grid_call != call) {
      grid::locatephasegrid(look.grid, ph);
      look.grid_call = call;
    }
    const grid::phasegrid_t* pg = look.grid;
    if (pg == nullptr || !pg->sitefractions) continue;
    const grid::realmatrix_t& sites = pg->sitefractions->y;
    const auto rows = static_cast<std::size_t>(sites.rows);
    other.assign(rows, 0.0);
    // The site fractions of the candidate's point, read where the grid
    // keeps them; they are copied out only for a candidate that is refined.
    // A point outside the grid has none (count 0, every fraction zero).
    const bool in_grid = cand.point >= 1 && cand.point <= sites.cols;
    const i64 count = in_grid ? sites.rows : 0;
    if (!in_grid) y.assign(rows, 0.0);
    const double* point_y = in_grid ? sites.column(cand.point) : y.data();

    // Near a taking-part composition set of the phase, or an earlier
    // refined candidate: not refined again.
    bool near = false;
    for (const i64 loc : chain(w, w[eq + eqw::kPhases])) {
      if (near) break;
      if (w[loc + zpw::kPhase] != ph || w[loc + zpw::kStatus] < 0) continue;
      i64 m = 0;
      read_taking_part(loc, ph, w[loc + zpw::kSet], m, other);
      if (m == count && within(point_y, other.data(), count, kSameConstitution)) {
        near = true;
      }
    }
    const auto near_tried = [&](const Refined& t) {
      const i64 stored = std::min(count, kStoredFractions);
      if (!within(point_y, t.y.data(), stored, kSameConstitution)) return false;
      if (count <= kStoredFractions) return true;
      // The tried point's fractions in the grid (a point outside it would
      // leave the work array as it is).
      const double* tried_y =
          t.point >= 1 && t.point <= sites.cols ? sites.column(t.point) : other.data();
      return within(point_y, tried_y, count, kSameConstitution);
    };
    if (ph >= 1) {
      // The earlier candidates of this phase, in the order they were refined.
      for (const std::size_t k : tried_of(look, call)) {
        if (near) break;
        near = near_tried(tried[k]);
      }
    } else {
      for (const Refined& t : tried) {
        if (near) break;
        if (t.phase == ph) near = near_tried(t);
      }
    }
    reserr();
    if (near) continue;
    if (in_grid) {
      y.assign(rows, 0.0);
      std::copy_n(point_y, count, y.begin());
    }
    // The refinement below changes set 1 and puts it back through the Gibbs
    // energy system: what was read of the sets is read again.
    scratch_of_calls.reads_used = 0;

    // Refine the candidate in set 1 and put set 1 back afterwards. A
    // candidate that an earlier call refined at this state, or at one moved
    // little from it, starts from the constitution it reached then.
    saved.assign(rows, 0.0);
    i64 m = 0;
    gsphgy(ph, 1, m, saved.data(), g);
    i64 loc = 0;
    qffind(loc, ph, 1, w);
    if (loc <= 0) {
      st2err(3050, "ROPTSTZ", "Phase not found in list");
      return;
    }
    const i64 saved_force = w[loc + zpw::kDrivingForce];
    const i64 saved_gibbs = w[loc + zpw::kGibbsEnergy];
    bool converged = false;
    double force = 0.0;
    // The amount, element fractions, G and S of the refined set only
    // decide whether a force above the best may replace it: a force that
    // is not above the best needs none of them.
    bool may_replace = false;
    double moles = 0.0;
    double gibbs = 0.0;
    double entropy = 0.0;
    bool touched = false;
    // One refinement of set 1 from start; the constitution reached is read
    // for later calls to start from.
    const auto run_from = [&](const double* start) {
      touched = true;
      i64 set = 1;
      gspyf(ph, set, start, g);
      reserr();
      qtrany(loc, w, g);
      force = refine_set_one(loc, eq, ph, rows, converged, scratch_of_calls, w, g);
      if (converged) {
        reached.assign(rows, 0.0);
        i64 got = 0;
        gsphgy(ph, 1, got, reached.data(), g);
        converged = !error_pending() && got == static_cast<i64>(rows);
        reserr();
      }
      may_replace = force > best;
      if (may_replace) {
        qpmass(0, -1, ph, 1, moles, w, g);
        std::fill(xr.begin(), xr.end(), 0.0);
        gsgxf(ph, 1, xr.data(), g);
        gmc(ph, 1, gibbs, g);
        smc(ph, 1, entropy, g);
        reserr();
      }
    };
    bool exact = false;
    const Remembered* earlier = earlier_refinement(scratch_of_calls, ph, cand.point, y, count, tp,
                                                   potentials, n, rows, exact);
    bool from_earlier = false;
    if (earlier != nullptr) {
      const std::vector<double>& start = earlier->refined.y;
      from_earlier = true;
      // Candidates whose earlier runs reached one constitution start the
      // same run: it is made once.
      WarmRun* same = nullptr;
      for (std::size_t k = 0; k < scratch_of_calls.warm_used && same == nullptr; ++k) {
        WarmRun& r = scratch_of_calls.warm[k];
        if (r.phase == ph && r.start.size() == rows &&
            within(r.start.data(), start.data(), static_cast<i64>(rows), kSameStart)) {
          same = &r;
        }
      }
      if (same != nullptr && (same->force <= best || same->properties)) {
        converged = same->converged;
        force = same->force;
        reached.assign(same->reached.begin(), same->reached.end());
        may_replace = force > best;
        if (may_replace) {
          moles = same->moles;
          gibbs = same->gibbs;
          entropy = same->entropy;
          std::copy(same->xr.begin(), same->xr.end(), xr.begin());
        }
      } else {
        run_from(start.data());
        if (same == nullptr) {
          auto& warm = scratch_of_calls.warm;
          if (scratch_of_calls.warm_used == warm.size()) warm.emplace_back();
          same = &warm[scratch_of_calls.warm_used++];
        }
        same->phase = ph;
        same->start.assign(start.begin(), start.end());
        same->converged = converged;
        same->force = force;
        same->reached.assign(reached.begin(), reached.end());
        same->properties = may_replace;
        same->moles = moles;
        same->gibbs = gibbs;
        same->entropy = entropy;
        same->xr.assign(xr.begin(), xr.end());
      }
      // A run that did not converge, or that went far from where it
      // started after the state moved, is made again from the grid point.
      const bool far = !exact && converged &&
                       !within(reached.data(), start.data(), static_cast<i64>(rows), kMovedLittle);
      if (!converged || far) {
        from_earlier = false;
        run_from(y.data());
      }
    } else {
      run_from(y.data());
    }
    // Set 1 back as it was: its constitution, its driving force and the
    // Gibbs energy of that constitution, which the stability test of the
    // result reads with it (a Gibbs energy left from the refined
    // constitution gives the spare set a false positive force).
    if (touched) {
      w[loc + zpw::kDrivingForce] = saved_force;
      w[loc + zpw::kGibbsEnergy] = saved_gibbs;
      i64 set = 1;
      gspyf(ph, set, saved.data(), g);
      if (!error_pending()) qtrany(loc, w, g);
    }
    if (error_pending()) return;
    Refined t;
    t.point = cand.point;
    t.phase = ph;
    t.count = count;
    std::copy_n(y.begin(), std::min(count, kStoredFractions), t.y.begin());
    tried.push_back(t);
    if (ph >= 1) tried_of(look, call).push_back(tried.size() - 1);
    ++refined;
    if (converged) remember(scratch_of_calls.now, t, from_earlier, force, reached, y, count);

    if (!may_replace || std::abs(moles) < 0.01) continue;
    i64 nlim = 0;
    std::array<i64, kMostLimits> le{};
    std::array<double, kMostLimits> lo{};
    std::array<double, kMostLimits> hi{};
    gsecl(ph, nlim, le.data(), lo.data(), hi.data(), g);
    reserr();
    bool outside = false;
    for (i64 l = 0; l < nlim; ++l) {
      const i64 e = le[static_cast<std::size_t>(l)];
      const double v = e >= 1 && e <= kMaxElementIndex ? xr[static_cast<std::size_t>(e - 1)] : 0.0;
      if (v < lo[static_cast<std::size_t>(l)] || v > hi[static_cast<std::size_t>(l)]) outside = true;
    }
    if (outside) continue;
    if (matches_a_set(ph, xr, gibbs, entropy, n, sets, w, g)) continue;
    if (force > best) {
      best = force;
      best_point = cand.point;
      best_phase = ph;
    }
  }
  if (best >= kOnThePlane) {
    point = best_point;
    phase = best_phase;
    return;
  }
  no_result();
}

}  // namespace vn
