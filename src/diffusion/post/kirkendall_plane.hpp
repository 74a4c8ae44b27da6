// The Kirkendall plane: inert markers put at x0 at time zero move with the
// local lattice velocity, and at time t sit where the velocity curve v(x)
// of the stored profile meets the line (x - x0)/(2t) of a plane moving
// parabolically from x0. While a zero plane is set, every evaluated time
// appends its planes to a list of (time, position, stability) records in
// the post-processor's workspace.
#pragma once

#include <optional>

#include "support/record_view.hpp"
#include "support/types.hpp"

namespace vn {

// The head of the plane list (2 words, header word 36 of the
// post-processor's workspace) and its plane records (4 words each,
// appended at the end of the chain).
struct [[gnu::visibility("hidden")]] KirkendallListHead : RecordKind {
  static constexpr std::string_view kName = "Kirkendall-plane list head";
};
struct [[gnu::visibility("hidden")]] KirkendallPlaneRecord : RecordKind {
  static constexpr std::string_view kName = "Kirkendall-plane record";
};
namespace kirkhead {
inline constexpr i64 kWords = 2;
constexpr RealWord<KirkendallListHead> kZeroPlane{0};
constexpr IntWord<KirkendallListHead> kFirstPlane{1};
}  // namespace kirkhead
namespace kirkplane {
inline constexpr i64 kWords = 4;
constexpr IntWord<KirkendallPlaneRecord> kNext{0};
constexpr RealWord<KirkendallPlaneRecord> kTime{1};
// The missing-value marker when either step lacks the plane.
constexpr RealWord<KirkendallPlaneRecord> kPosition{2};
// 1 stable, -1 unstable, 0 undetermined.
constexpr IntWord<KirkendallPlaneRecord> kStability{3};
}  // namespace kirkplane

// Where the velocity line through (x1, y1), (x2, y2) crosses the marker
// line y = a x + b inside [x1, x2]: its position, and the stability (1
// when the velocity falls with x, else -1). Nothing for parallel lines,
// a degenerate interval or a crossing outside the interval.
struct MarkerCrossing {
  double position;
  i64 stability;
};
std::optional<MarkerCrossing> marker_crossing(double x1, double y1, double x2, double y2, double a,
                                              double b);

// Starts tracking from zero plane x0: any list there is released with its
// planes and a new, empty one made.
void dpinkp(double x0, Ws diri);

// Releases every record (of `size` words, linked through the word at
// `link_offset`) of the chain from `first`, and sets `first` to 0.
void pdlrec(i64& first, i64 size, i64 link_offset, Ws w);

// Tracking off: releases the plane list and its head.
void release_kirkendall_planes(Ws diri);

// The Kirkendall planes at time steps lts1 and lts2 (each 0 when not
// given). Mode 0: t must lie between the steps' times; the planes of both
// steps, interpolated to t, are appended once per time. Mode 1: result is
// the first plane of step lts1, the missing-value marker when there is
// none. Nothing happens while no zero plane is set.
void dpkirk(i64 mode, double& result, double t, i64 lts1, i64 lts2, Ws iw, Ws rez, Ws diri, Ws p3);

}  // namespace vn
