/*
 * Locates planes where markers laid at x0 move with the lattice, as crossings of the
 * lattice-velocity profile with the line (x - x0) / (2t). dpinkp must run first: it opens an empty
 * list whose head holds x0, and without that head dpkirk does nothing. dpkirk searches one stored
 * step and returns the first position, or searches two, interpolates each pair of planes to time t
 * and appends them to the list. Errors inside the search are cleared at once, while those of
 * storage calls stay pending for the caller.
 */
#include "diffusion/post/kirkendall_plane.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/molar_volumes.hpp"
#include "diffusion/data/time_functions.hpp"
#include "diffusion/pearlite/outside_services.hpp"
#include "diffusion/post/diffusional_flux.hpp"
#include "diffusion/post/stored_records.hpp"
#include "post/post_records.hpp"
#include "rez/data/rez_workspace.hpp"
#include "rez/gibbs/outside_services.hpp"
#include "support/error_state.hpp"
#include "support/record_chain.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

// In this mode dpkirk returns a position in result and leaves the list alone; in the others it
// appends to the list and result stays the marker.
constexpr i64 kAxisMode = 1;

using Head = RecordView<KirkendallListHead>;
using Plane = RecordView<KirkendallPlaneRecord>;

// A failure inside the search is reported and cleared; the search goes on
// with the values at hand.
void report_and_clear() {
  i64 code = 0;
  if (sg1err(code)) reserr();
}

// Temperature depends on time and place, pressure on time only, so this is repeated for the grid
// points as the search moves along.
void hand_over_conditions(double ts, double x, Ws iw, Ws rez) {
  i64 ierr = 0;
  std::array<double, 3> tpt = {dctemp(ts, x, ierr, iw), 0.0, ts};
  report_and_clear();
  tpt[1] = dcpres(ts, ierr, iw);
  report_and_clear();
  puttp(tpt.data(), rez);
  report_and_clear();
}

struct Found {
  double position;
  i64 stability;
};

// The planes of one stored time step, walking every region of every cell
// from left to right; in the axis mode only the first.
std::vector<Found> planes_of_step(i64 lts, double x0, bool first_only, Ws iw, Ws rez, Ws p3) {
  std::vector<Found> found;
  const double ts = RecordView<StoredTimeStep>(iw, lts)[sts::kTime];
  // Markers that have not moved for a positive time mark no plane yet.
  if (!(ts > 0.0) || !std::isfinite(ts)) return found;
  hand_over_conditions(ts, 0.0, iw, rez);
  // Slope and intercept of the marker line. With x0 = 1 and ts = 2 they are 0.25 and -0.25, so the
  // line is 0 at x = 1 and 0.5 at x = 3, which is (3 - 1) / (2 × 2).
  const double a = 0.5 / ts;
  const double b = -0.5 * x0 / ts;
  // The lattice velocity: the lattice-fixed flux of the vacancies that
  // balance the elements' fluxes.
  std::array<i64, 13> selector{};
  selector[1] = -1;
  selector[4] = kLatticeFixedFlux;
  selector[7] = 1;
  selector[3] = kLatticeVelocityComponent;
  std::vector<double> x;
  for (const i64 cell : chain<StoredCell>(iw, RecordView<StoredTimeStep>(iw, lts)[sts::kFirstCell])) {
    for (const i64 link : chain<StoredRegion>(iw, RecordView<StoredCell>(iw, cell)[scell::kFirstRegion])) {
      const i64 def = RecordView<StoredRegion>(iw, link)[sreg::kDefinition];
      if (def <= 0) continue;
      const RecordView<StoredRegionDefinition> region(iw, def);
      const i64 n = region[sdef::kPoints];
      const i64 grid = region[sdef::kGrid];
      // A crossing needs an interval, hence two points at least, and the leading word of the grid
      // block must exceed n before entries 1 to n are read.
      if (grid <= 0 || n < 2 || iw[grid] <= n) continue;
      x.resize(static_cast<std::size_t>(n) + 1);
      for (i64 i = 1; i <= n; ++i) x[static_cast<std::size_t>(i)] = loadr(grid + i, iw);
      i64 lap = 0;
      for (const i64 r : chain<StoredPhase>(iw, region[sdef::kFirstPhase]))
        if (RecordView<StoredPhase>(iw, r)[sphase::kType] == phrec::kMatrix) {
          lap = r;
          break;
        }
      // Only the first matrix phase of a region is searched; a region without one contributes no
      // plane.
      if (lap == 0) continue;
      const i64 iph = RecordView<StoredPhase>(iw, lap)[sphase::kPhase];
      double tp[2] = {0.0, 0.0};
      gettp(tp, rez);
      const std::array<double, 3> tpt = {tp[0], tp[1], ts};
      double vm = 0.0;
      dgtvol(iph, vm, tpt, rez);
      report_and_clear();
      const auto flux = [&](i64 i) {
        double j = kMissingReal;
        // A copy for each call, so that lap keeps its value whatever calflx does to its argument.
        i64 l = lap;
        calflx(lts, def, l, i, n, j, selector.data(), rez, p3, iw);
        report_and_clear();
        return j;
      };
      double j1 = kMissingReal;
      for (i64 i = 2; i <= n; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        hand_over_conditions(ts, x[k], iw, rez);
        if (i == 2) j1 = flux(1);
        const double j2 = flux(i);
        // An interval with a missing flux at either end is skipped and the search goes on.
        if (j1 != kMissingReal && j2 != kMissingReal) {
          // Flux times molar volume is the lattice velocity, taken as linear between two
          // neighbouring grid points.
          const auto cross = marker_crossing(x[k - 1], j1 * vm, x[k], j2 * vm, a, b);
          if (cross) {
            found.push_back({cross->position, cross->stability});
            if (first_only) return found;
          }
        }
        // The right end becomes the left end of the next interval, so the flux is not computed
        // twice for a point.
        j1 = j2;
      }
    }
  }
  return found;
}

bool time_listed(double t, i64 first, Ws diri) {
  // For ordinary times so narrow a tolerance amounts to exact equality.
  for (const i64 r : chain<KirkendallPlaneRecord>(diri, first))
    if (std::abs(double(Plane(diri, r)[kirkplane::kTime]) - t) <= 1e-36) return true;
  return false;
}

// Needs an existing list head. If no storage is obtained the list is unchanged and the error stays
// pending.
void append_plane(double t, double position, i64 stability, Ws diri) {
  i64 at = 0;
  wtake(at, kirkplane::kWords, diri);
  if (error_pending()) return;
  // Zeroing also clears the link word, which marks the record as the end of the list.
  std::fill(diri.at(at), diri.at(at + kirkplane::kWords), 0);
  const Plane p(diri, at);
  p[kirkplane::kTime] = t;
  p[kirkplane::kPosition] = position;
  p[kirkplane::kStability] = stability;
  const Head head(diri, diri[psth::kKirkendallList]);
  // Following the address of the link word treats an empty list like any other: the first record
  // goes straight into the head's link.
  i64* link = &head[kirkhead::kFirstPlane];
  while (*link > 0) link = &Plane(diri, *link)[kirkplane::kNext];
  *link = at;
}

}  // namespace

std::optional<MarkerCrossing> marker_crossing(double x1, double y1, double x2, double y2, double a,
                                              double b) {
  // Written as a negation so that an interval of zero width and a NaN are refused as well.
  if (!(x2 > x1)) return std::nullopt;
  const double k = (y2 - y1) / (x2 - x1);
  const double m = y1 - k * x1;
  // From k·x + m = a·x + b. Velocities 1 at x = 1 and 0 at x = 3 give k = -0.5 and m = 1.5; with a
  // = 0.25 and b = -0.25 the crossing lies at 1.75 / 0.75, about 2.33. Both ends of the interval
  // count as inside.
  const double x = (m - b) / (a - k);
  // Parallel lines give no finite crossing.
  if (!std::isfinite(x) || x < x1 || x > x2) return std::nullopt;
  // Stability is 1 where the velocity falls with x, so that markers on both sides are carried
  // towards the plane; a constant or rising velocity gives -1.
  return MarkerCrossing{x, k < 0.0 ? 1 : -1};
}

void pdlrec(i64& first, i64 size, i64 link_offset, Ws w) {
  // Walked by hand: the link word is the caller's, and each record is
  // released once its link is read.
  i64 r = first;
  while (r > 0) {
    const i64 next = w[r + link_offset];
    wrels(r, size, w);
    if (error_pending()) return;
    r = next;
  }
  first = 0;
}

void release_kirkendall_planes(Ws diri) {
  const i64 at = diri[psth::kKirkendallList];
  if (at <= 0) return;
  // The planes go before the head that leads to them. The link offset 0 must agree with
  // kirkplane::kNext, through which append_plane chains the records.
  pdlrec(Head(diri, at)[kirkhead::kFirstPlane], kirkplane::kWords, 0, diri);
  if (error_pending()) return;
  wrels(at, kirkhead::kWords, diri);
  if (error_pending()) return;
  // Cleared last, so that a repeated call finds no list and returns at once.
  diri[psth::kKirkendallList] = 0;
}

void dpinkp(double x0, Ws diri) {
  // Releasing first keeps a single list in diri; the word is overwritten below and would otherwise
  // lose the old one.
  release_kirkendall_planes(diri);
  if (error_pending()) return;
  i64 at = 0;
  wtake(at, kirkhead::kWords, diri);
  if (error_pending()) return;
  std::fill(diri.at(at), diri.at(at + kirkhead::kWords), 0);
  Head(diri, at)[kirkhead::kZeroPlane] = x0;
  diri[psth::kKirkendallList] = at;
}

void dpkirk(i64 mode, double& result, double t, i64 lts1, i64 lts2, Ws iw, Ws rez, Ws diri,
            Ws p3) {
  const i64 head_at = diri[psth::kKirkendallList];
  // Without a list result keeps the caller's value; the later returns leave the marker or a
  // position.
  if (head_at <= 0) return;
  const Head head(diri, head_at);
  const double x0 = head[kirkhead::kZeroPlane];
  result = kMissingReal;
  const double t1 = lts1 > 0 ? double(RecordView<StoredTimeStep>(iw, lts1)[sts::kTime]) : kMissingReal;
  double t2 = kMissingReal;
  if (mode != kAxisMode) {
    t2 = lts2 > 0 ? double(RecordView<StoredTimeStep>(iw, lts2)[sts::kTime]) : kMissingReal;
    if (t1 == kMissingReal || t2 == kMissingReal) return;
    // The two steps may come in either order, but t must lie between them: planes are
    // interpolated, not extrapolated.
    if (t < std::min(t1, t2) || t > std::max(t1, t2)) return;
  } else if (t1 == kMissingReal) {
    return;
  }
  const bool first_only = mode == kAxisMode;
  const std::vector<Found> p1 = planes_of_step(lts1, x0, first_only, iw, rez, p3);
  std::vector<Found> p2;
  if (mode != kAxisMode) p2 = planes_of_step(lts2, x0, false, iw, rez, p3);
  // Checked once before the loop, so a time is not entered by a second call, while several planes
  // of one call may share it. In the axis mode a listed time leaves result missing.
  if (time_listed(t, head[kirkhead::kFirstPlane], diri)) return;
  if (mode == kAxisMode) {
    if (!p1.empty()) result = p1.front().position;
    return;
  }
  // Planes are paired by their order along the search, which makes sense only if both steps have
  // the same number.
  if (p1.size() != p2.size() || p1.empty()) return;
  for (std::size_t i = 0; i < p1.size(); ++i) {
    double position = p1[i].position;
    if (p1[i].position == kMissingReal || p2[i].position == kMissingReal) {
      position = kMissingReal;
    } else if (t1 != t2) {
      // Positions 2 at time 10 and 3 at time 20 give 2.4 at time 14. Equal step times would divide
      // by zero and keep the first position.
      position = p1[i].position + (p1[i].position - p2[i].position) * (t - t1) / (t1 - t2);
    }
    const i64 s1 = p1[i].stability, s2 = p2[i].stability;
    // The stability is kept only where both steps agree; 1 and -1 together give 0.
    const i64 stability = s1 == 1 && s2 == 1 ? 1 : (s1 == -1 && s2 == -1 ? -1 : 0);
    append_plane(t, position, stability, diri);
    if (error_pending()) return;
  }
}

}  // namespace vn
